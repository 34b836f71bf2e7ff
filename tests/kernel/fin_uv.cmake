# A fin's surface parameters from its face's curve of the edge.
target_sources(fr_kernel_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FinUvTest.cpp)
