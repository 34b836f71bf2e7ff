# Modelling operations: booleans and guarded changes, face operations, sheets and profiles,
# sampling about an axis, lofts and sweeps, Euler operators, assemblies and free utilities.
target_sources(fr_modeler_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AssemblyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BodyOpsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EulerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FaceDeletionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FaceOpsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModelerObjectTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SamplingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SheetsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UtilitiesTest.cpp
)
