# Modelling routines: geometry creation, bodies, booleans, sweeps, sections, imprints and
# assemblies.
target_sources(fr_kernel PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KiCreate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KiModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkAssembly.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkBoolean.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkBuild.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkCreate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkDerive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkIntersect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkLoft.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkOutline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkSew.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkSheetTopology.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkSweep.cpp
  ${CMAKE_CURRENT_LIST_DIR}/occt/Convert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/occt/Imprint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/occt/Modify.cpp
  ${CMAKE_CURRENT_LIST_DIR}/occt/Transf.cpp
)
