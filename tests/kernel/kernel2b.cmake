# Face deletion, surface replacement, geometry attachment and Euler operators.
target_sources(fr_kernel_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AttachTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EulerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FaceDeleteTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplaceTest.cpp
)
