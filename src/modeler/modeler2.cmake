# Modelling operations: bodies, faces and loops changed or made, the modeler object, Euler
# operators, geometry attachment, intersections, rollback marks and free utilities.
target_sources(fr_modeler PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/operations/DeleteCliffEdgeChamfil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operations/MDLAssemblyInstance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operations/MDLBodyOps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operations/MDLLoopOps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operations/MILModelerBrep.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operations/MILModelerLoft.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operations/MILModelerProfiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operations/MILModelerReplace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operations/MILModelerSampling.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operations/MILModelerSheets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operations/MIL_MODELER.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operations/MOD_FACEOps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operations/MilEulerOperators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operations/MilIntersectors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operations/MilRollback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operations/MilSetGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operations/detail/GuardedChange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operations/mil_utilities.cpp
)
