# Part files: the names a file gives its faces, damaged STEP and BRep files
# refused before the modelling library reads them.
target_sources(fr_kernel PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PkPartFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/occt/BrepCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/occt/FaceNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/occt/StepCheck.cpp
)
