# The names a part file gives its faces.
target_sources(fr_kernel_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FaceNameTest.cpp)
