# Face deletion and surface replacement, geometry attachment and the Euler operators.
target_sources(fr_kernel PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PkAttach.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkEuler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkFaceDelete.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkReplace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/occt/Change.cpp
  ${CMAKE_CURRENT_LIST_DIR}/occt/EulerEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/occt/FaceBuild.cpp
  ${CMAKE_CURRENT_LIST_DIR}/occt/GeometryEdit.cpp
)
