# Part files: the names a file gives its faces.
target_sources(fr_kernel PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PkFaceName.cpp
  ${CMAKE_CURRENT_LIST_DIR}/occt/FaceNames.cpp
)
