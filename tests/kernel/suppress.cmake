# Going back to a mark keeping bodies, and Euler splits of faces without geometry.
target_sources(fr_kernel_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/MarkKeepTest.cpp)
