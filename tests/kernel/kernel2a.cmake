# Modelling routines: geometry creation, bodies, booleans, sweeps, sections, imprints and
# assemblies.
target_sources(fr_kernel_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AssemblyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BodyBuildTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BooleanTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CreateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SectionImprintTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SweepTest.cpp
)
