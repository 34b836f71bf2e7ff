# The Exports test: the shared library exports its interface (what carries FR_API or PK_API)
# and keeps the rest hidden. Run as
#   cmake -DLIBRARY=<libfabscape.so> -DNM=<nm> -P CheckExports.cmake

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${NM} -DC --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()

set(faults "")
# The host's entries, one of each kind: the manager, the core's flat functions, the kernel,
# the modeler's handles, the value types, a chamfer and fillet entry, the generic holes.
foreach(name "CFabscapeManager::RunProcess" "CMfgAutomaticProcess::CMfgAutomaticProcess"
             " afr_initialize" " afr_recog_atomic_features" " PK_PART_receive" "MOD_FACE::"
             "FROutcome::" "FRVector::" " CflRecognizeFilletsAndChamfers" "FGHoleManager::"
             " FRErrorModule")
  string(FIND "${symbols}" "${name}" at)
  if(at EQUAL -1)
    string(APPEND faults "  not exported: ${name}\n")
  endif()
endforeach()
# Internals: the kernel's OpenCASCADE layer, a mapper, the core's face records.
foreach(name "fr::kernel::occt::" "CMfgHoleMapper::" "AFR_FACE::")
  string(FIND "${symbols}" "${name}" at)
  if(NOT at EQUAL -1)
    string(APPEND faults "  exported, though internal: ${name}\n")
  endif()
endforeach()

if(faults)
  message(FATAL_ERROR "Exports of ${LIBRARY}:\n${faults}")
endif()
message(STATUS "The library exports its interface only")
