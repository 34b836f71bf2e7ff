# The Layering test: every #include under SOURCE_ROOT, and every folder's DEPENDS, against
# the levels of LAYERING_DOC. Run as
#   cmake -DSOURCE_ROOT=<src> -DLAYERING_DOC=<docs/layering.md> -DDEPENDS_FILE=<file> -P CheckLayering.cmake
# DEPENDS_FILE holds one "folder:dep;dep" line per folder library (the build writes it).
#
# A folder may include from a folder only on a lower level that its fr_folder_library lists
# in DEPENDS; includes are folder-qualified ("holes/X.h"); a detail/ folder is seen only by
# its own folder's library; OpenCASCADE (kernel/occt/ and the .hxx headers) only by
# src/kernel.

cmake_minimum_required(VERSION 3.25)

foreach(var SOURCE_ROOT LAYERING_DOC DEPENDS_FILE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckLayering: ${var} is not set")
  endif()
  get_filename_component(${var} ${${var}} ABSOLUTE)
endforeach()
if(DEFINED PROJECT_ROOT)
  get_filename_component(PROJECT_ROOT ${PROJECT_ROOT} ABSOLUTE)
endif()

set(faults "")
macro(fault text)
  string(APPEND faults "  ${text}\n")
endmacro()

# Levels: the table rows of the layering document whose first cell is a number; the second
# cell names that level's folders in backticks (nested ones, such as blends/extractor, belong
# to their parent's library and are skipped).
file(STRINGS ${LAYERING_DOC} rows REGEX "^\\|[ ]*[0-9]+[ ]*\\|")
set(known_folders "")
foreach(row IN LISTS rows)
  string(REGEX MATCH "^\\|[ ]*([0-9]+)[ ]*\\|([^|]*)\\|" _ "${row}")
  set(level ${CMAKE_MATCH_1})
  string(REGEX MATCHALL "`[a-z0-9_/]+`" names "${CMAKE_MATCH_2}")
  foreach(quoted IN LISTS names)
    string(REPLACE "`" "" folder "${quoted}")
    if(NOT folder MATCHES "/")
      set(LEVEL_${folder} ${level})
      list(APPEND known_folders ${folder})
    endif()
  endforeach()
endforeach()

# Dependencies as the build declares them.
file(STRINGS ${DEPENDS_FILE} lines)
set(libraries "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^([^:]+):(.*)$" _ "${line}")
  set(folder ${CMAKE_MATCH_1})
  set(DEPS_${folder} "${CMAKE_MATCH_2}")
  list(APPEND libraries ${folder})
endforeach()

# Every folder of the source root has a level; every dependency goes down.
file(GLOB children LIST_DIRECTORIES true RELATIVE ${SOURCE_ROOT} ${SOURCE_ROOT}/*)
foreach(child IN LISTS children)
  if(IS_DIRECTORY ${SOURCE_ROOT}/${child} AND NOT DEFINED LEVEL_${child})
    fault("src/${child}: no level in docs/layering.md")
  endif()
endforeach()
foreach(folder IN LISTS libraries)
  foreach(dep IN LISTS DEPS_${folder})
    if(DEFINED LEVEL_${folder} AND DEFINED LEVEL_${dep}
       AND NOT LEVEL_${dep} LESS LEVEL_${folder})
      fault("fr_${folder} (level ${LEVEL_${folder}}) depends on ${dep} (level ${LEVEL_${dep}}), which is not below it")
    endif()
  endforeach()
endforeach()

# Every include line of every source and header.
file(GLOB_RECURSE files RELATIVE ${SOURCE_ROOT} ${SOURCE_ROOT}/*.h ${SOURCE_ROOT}/*.hpp
     ${SOURCE_ROOT}/*.cpp ${SOURCE_ROOT}/*.inc)
list(SORT files)
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" folder "${file}")
  file(STRINGS ${SOURCE_ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    if(line MATCHES "<([^>]+)>")
      set(system_header "${CMAKE_MATCH_1}")
      if(system_header MATCHES "\\.hxx$" AND NOT folder STREQUAL "kernel")
        fault("src/${file}: <${system_header}>: OpenCASCADE is seen only by src/kernel")
      endif()
      continue()
    endif()
    string(REGEX MATCH "\"([^\"]+)\"" _ "${line}")
    set(target "${CMAKE_MATCH_1}")
    string(REGEX MATCH "^[^/]+" target_folder "${target}")
    if(NOT target MATCHES "/" OR (NOT DEFINED LEVEL_${target_folder}
                                  AND NOT target_folder STREQUAL folder))
      fault("src/${file}: \"${target}\" is not folder-qualified (\"<folder>/...\")")
      continue()
    endif()
    if(NOT target_folder STREQUAL folder)
      if(NOT target_folder IN_LIST DEPS_${folder})
        fault("src/${file}: \"${target}\": fr_${folder} does not list ${target_folder} in DEPENDS")
      endif()
      if(DEFINED LEVEL_${folder} AND NOT LEVEL_${target_folder} LESS LEVEL_${folder})
        fault("src/${file}: \"${target}\" points up or sideways: ${target_folder} is level ${LEVEL_${target_folder}}, ${folder} level ${LEVEL_${folder}}")
      endif()
    endif()
    # A folder's detail/ (at any depth) and the kernel's occt/ are seen only by that folder.
    if((target MATCHES "/detail/" OR target MATCHES "^kernel/occt/")
       AND NOT target_folder STREQUAL folder)
      fault("src/${file}: \"${target}\" is private to src/${target_folder}")
    endif()
  endforeach()
endforeach()

# A source that does its work while the library loads (a message module, a registration) is
# built into every program that links its folder only when it is listed under AT_LOAD.
if(DEFINED AT_LOAD_FILE)
  get_filename_component(AT_LOAD_FILE ${AT_LOAD_FILE} ABSOLUTE)
  file(STRINGS ${AT_LOAD_FILE} lines)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^([^:]+):(.*)$" _ "${line}")
    set(AT_LOAD_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  endforeach()
  foreach(file IN LISTS files)
    if(NOT file MATCHES "\\.cpp$")
      continue()
    endif()
    string(REGEX MATCH "^([^/]+)/(.*)$" _ "${file}")
    set(folder ${CMAKE_MATCH_1})
    set(inside ${CMAKE_MATCH_2})
    file(STRINGS ${SOURCE_ROOT}/${file} loading REGEX
         "^(FRMessageModule [A-Za-z_]+\\(|(\\[\\[maybe_unused\\]\\] )?const (bool|int) [A-Za-z_]+ = \\[\\]|const [A-Za-z_]*Registration [A-Za-z_]+;)")
    if(loading AND NOT inside IN_LIST AT_LOAD_${folder})
      fault("src/${file}: works while the library loads: list it under AT_LOAD")
    endif()
  endforeach()
endif()

# One convention for build files: a folder's sources are listed in its own CMakeLists.txt,
# nested folders' in their parent's.
if(DEFINED PROJECT_ROOT)
  file(GLOB_RECURSE fragments RELATIVE ${PROJECT_ROOT} ${PROJECT_ROOT}/src/*.cmake
       ${PROJECT_ROOT}/tests/*.cmake ${PROJECT_ROOT}/bench/*.cmake)
  foreach(fragment IN LISTS fragments)
    fault("${fragment}: list the sources in the folder's CMakeLists.txt instead")
  endforeach()
  file(GLOB nested RELATIVE ${PROJECT_ROOT} ${SOURCE_ROOT}/*/*/CMakeLists.txt
       ${SOURCE_ROOT}/*/*/*/CMakeLists.txt)
  foreach(list_file IN LISTS nested)
    fault("${list_file}: a nested folder's sources go in its parent's CMakeLists.txt")
  endforeach()
endif()

if(faults)
  message(FATAL_ERROR "Layering faults (docs/layering.md):\n${faults}")
endif()
list(LENGTH files checked)
message(STATUS "Layering holds across ${checked} files")
