# The build's whole vocabulary: a library per folder of src/, a test binary per folder of
# tests/, a benchmark program per file group of bench/. docs/layering.md says how to use it.

# fr_folder_library(<folder> [DEPENDS <folder>...] SOURCES <file>...)
#
# Called from src/<folder>/CMakeLists.txt. Makes the OBJECT library fr_<folder> from the
# sources (nested folders' sources included, by their path). Its include root, a directory
# of the build tree holding only a link named <folder> to this folder, reaches exactly the
# targets that link fr_<folder>, so "<folder>/..." resolves only for the folder itself, the
# folders that list it in DEPENDS (directly or through another) and their tests. DEPENDS
# names every folder this one includes from; all sit on lower levels of docs/layering.md,
# which the Layering test checks.
function(fr_folder_library name)
  cmake_parse_arguments(F "" "" "DEPENDS;SOURCES" ${ARGN})
  if(F_UNPARSED_ARGUMENTS OR NOT F_SOURCES)
    message(FATAL_ERROR "fr_folder_library(${name} ...): write it as "
                        "fr_folder_library(${name} DEPENDS <folder>... SOURCES <file>...), "
                        "see docs/layering.md")
  endif()
  get_filename_component(here ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(NOT here STREQUAL name)
    message(FATAL_ERROR "fr_folder_library(${name}) belongs in src/${name}/CMakeLists.txt")
  endif()
  foreach(dep IN LISTS F_DEPENDS)
    if(NOT TARGET fr_${dep})
      message(FATAL_ERROR "fr_${name} depends on '${dep}', which is no folder library yet: "
                          "add_subdirectory() the lower folders first (src/CMakeLists.txt)")
    endif()
  endforeach()

  add_library(fr_${name} OBJECT ${F_SOURCES})
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)
  target_include_directories(fr_${name} PUBLIC ${root})
  list(TRANSFORM F_DEPENDS PREPEND fr_ OUTPUT_VARIABLE dep_targets)
  target_link_libraries(fr_${name} PUBLIC ${dep_targets})
  fr_unity(fr_${name})

  set_property(GLOBAL APPEND PROPERTY FR_FOLDERS ${name})
  set_property(GLOBAL PROPERTY FR_DEPENDS_${name} ${F_DEPENDS})
  fr_header_check(${name})
endfunction()

# A unity build of the target when FR_UNITY_BUILD is on. Names in anonymous namespaces then
# share a unit with those of the other files of the batch: keep them apart within a folder.
function(fr_unity target)
  if(FR_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                                               UNITY_BUILD_BATCH_SIZE ${FR_UNITY_BATCH})
  endif()
endfunction()

# Every header of the folder compiled on its own, twice over in one unit (so a missing
# guard shows), with only what the folder's own target sees: fr_<folder>_headers, part of
# the umbrella target fr_headers.
function(fr_header_check name)
  if(NOT FR_CHECK_HEADERS)
    return()
  endif()
  file(GLOB_RECURSE headers RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(units)
  foreach(header IN LISTS headers)
    set(unit ${PROJECT_BINARY_DIR}/header_check/${name}/${header}.cpp)
    file(CONFIGURE OUTPUT ${unit}
         CONTENT "#include \"${name}/${header}\"\n#include \"${name}/${header}\"\n")
    list(APPEND units ${unit})
  endforeach()
  if(NOT units)
    return()
  endif()
  add_library(fr_${name}_headers OBJECT ${units})
  target_link_libraries(fr_${name}_headers PRIVATE fr_${name})
  # Only whether each header compiles matters: no sanitizers, no optimisation, no debug
  # information.
  target_compile_options(fr_${name}_headers PRIVATE -fno-sanitize=all -O0 -g0)
  if(NOT TARGET fr_headers)
    add_custom_target(fr_headers ALL)
  endif()
  add_dependencies(fr_headers fr_${name}_headers)
endfunction()

# The folders a folder's objects need at link time: itself and everything below it.
function(fr_folder_closure out)
  set(result)
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo folder)
    if(NOT folder IN_LIST result)
      list(APPEND result ${folder})
      get_property(deps GLOBAL PROPERTY FR_DEPENDS_${folder})
      list(APPEND todo ${deps})
    endif()
  endwhile()
  list(TRANSFORM result PREPEND fr_)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The libraries a test or benchmark program links: the folders with everything below them,
# and with fixtures true the parts built in code, which need the kernel.
function(fr_program_libs out fixtures)
  set(folders ${ARGN})
  if(fixtures)
    list(APPEND folders kernel)
  endif()
  fr_folder_closure(libs ${folders})
  if(fixtures)
    list(APPEND libs fr_fixtures)
  endif()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# fr_folder_tests(<folder> [CORPUS] [FIXTURES] [USES <folder>...] SOURCES <file>...)
#
# Called from tests/<folder>/CMakeLists.txt. Makes the GoogleTest binary fr_<folder>_tests,
# or with CORPUS fr_<folder>_corpus_tests: the suite of real parts from the shared corpus,
# labelled "corpus", whose cases skip when no corpus was found. It links the folder's
# library with everything below it (object files reach only their direct linkers), the
# parts built in code with FIXTURES, and the libraries of the folders USES names when the
# tests reach further (a folder of tests/ with no library of its own, such as tools).
function(fr_folder_tests name)
  cmake_parse_arguments(T "CORPUS;FIXTURES" "" "USES;SOURCES" ${ARGN})
  if(T_UNPARSED_ARGUMENTS OR NOT T_SOURCES)
    message(FATAL_ERROR "fr_folder_tests(${name} ...): write it as "
                        "fr_folder_tests(${name} [CORPUS] [FIXTURES] SOURCES <file>...)")
  endif()
  set(folders ${T_USES})
  if(TARGET fr_${name})
    list(APPEND folders ${name})
  endif()
  fr_program_libs(libs "${T_FIXTURES}" ${folders})
  if(T_CORPUS)
    set(target fr_${name}_corpus_tests)
  else()
    set(target fr_${name}_tests)
  endif()

  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${libs} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${target} PRIVATE FR_CORPUS_DIR="${FR_CORPUS_DIR}"
                                               FR_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  if(T_CORPUS)
    set(labels LABELS corpus)
  endif()
  if(FR_TEST_EACH_CASE)
    # Cases are listed when ctest runs, not at build time, so a sanitized binary never runs
    # during the build.
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         PROPERTIES ${labels})
  else()
    add_test(NAME ${target} COMMAND ${target})
    if(labels)
      set_tests_properties(${target} PROPERTIES ${labels})
    endif()
  endif()
endfunction()

# fr_folder_bench(<folder> [NAME <name>] [FIXTURES] SOURCES <file>...)
#
# Called from bench/<folder>/CMakeLists.txt: the Google Benchmark program fr_<folder>_bench,
# or fr_<folder>_<name>_bench, linking the folder's library with everything below it.
function(fr_folder_bench name)
  cmake_parse_arguments(B "FIXTURES" "NAME" "SOURCES" ${ARGN})
  if(B_UNPARSED_ARGUMENTS OR NOT B_SOURCES)
    message(FATAL_ERROR "fr_folder_bench(${name} ...): write it as "
                        "fr_folder_bench(${name} [NAME <name>] [FIXTURES] SOURCES <file>...)")
  endif()
  fr_program_libs(libs "${B_FIXTURES}" ${name})
  if(B_NAME)
    set(target fr_${name}_${B_NAME}_bench)
  else()
    set(target fr_${name}_bench)
  endif()
  add_executable(${target} ${B_SOURCES})
  target_link_libraries(${target} PRIVATE ${libs} benchmark::benchmark)
  target_compile_definitions(${target} PRIVATE FR_CORPUS_DIR="${FR_CORPUS_DIR}")
endfunction()

# Written once every folder is known: each folder with the folders it lists, for the
# Layering test.
function(fr_write_folder_depends file)
  get_property(folders GLOBAL PROPERTY FR_FOLDERS)
  set(text "")
  foreach(folder IN LISTS folders)
    get_property(deps GLOBAL PROPERTY FR_DEPENDS_${folder})
    string(APPEND text "${folder}:${deps}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}")
endfunction()
