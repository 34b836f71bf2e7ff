# OpenCASCADE 7.6 as Debian ships it. Its config checks the exact version, so none is asked
# for; its imported targets carry no include directory, so the kernel layer adds it itself.
find_package(OpenCASCADE REQUIRED COMPONENTS FoundationClasses ModelingData
             ModelingAlgorithms Visualization ApplicationFramework DataExchange)
if(NOT OpenCASCADE_MAJOR_VERSION EQUAL 7 OR OpenCASCADE_MINOR_VERSION LESS 6)
  message(FATAL_ERROR "OpenCASCADE 7.6 or later is needed")
endif()
set(FR_OCCT_LIBS ${OpenCASCADE_FoundationClasses_LIBRARIES}
                 ${OpenCASCADE_ModelingData_LIBRARIES}
                 ${OpenCASCADE_ModelingAlgorithms_LIBRARIES} TKXSBase TKSTEP TKSTEPBase
                 TKSTEPAttr TKSTEP209)
