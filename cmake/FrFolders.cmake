# The build's whole vocabulary: a library per folder of src/, a test binary per folder of
# tests/, a benchmark program per file group of bench/. docs/layering.md says how to use it.

# fr_folder_library(<folder> [DEPENDS <folder>...] SOURCES <file>... [AT_LOAD <file>...])
#
# Called from src/<folder>/CMakeLists.txt. Makes the static library fr_<folder> from the
# sources (nested folders' sources included, by their path). Its include root, a directory
# of the build tree holding only a link named <folder> to this folder, reaches exactly the
# targets that link fr_<folder>, so "<folder>/..." resolves only for the folder itself, the
# folders that list it in DEPENDS (directly or through another) and their tests. DEPENDS
# names every folder this one includes from; all sit on lower levels of docs/layering.md,
# which the Layering test checks.
#
# AT_LOAD lists the sources whose only job is done while the library loads (a message
# module's table, a hook an upper folder registers): a program takes an archive's object
# only when it needs one of its symbols, so these are compiled apart (fr_<folder>_at_load)
# and every program that links the folder gets them whole, as the shared library does.
function(fr_folder_library name)
  cmake_parse_arguments(F "" "" "DEPENDS;SOURCES;AT_LOAD" ${ARGN})
  if(F_UNPARSED_ARGUMENTS OR NOT F_SOURCES)
    message(FATAL_ERROR "fr_folder_library(${name} ...): write it as "
                        "fr_folder_library(${name} DEPENDS <folder>... SOURCES <file>... "
                        "[AT_LOAD <file>...]), see docs/layering.md")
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

  add_library(fr_${name} STATIC ${F_SOURCES})
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)
  target_include_directories(fr_${name} PUBLIC ${root})
  list(TRANSFORM F_DEPENDS PREPEND fr_ OUTPUT_VARIABLE dep_targets)
  target_link_libraries(fr_${name} PUBLIC ${dep_targets})
  fr_unity(fr_${name})

  if(F_AT_LOAD)
    add_library(fr_${name}_at_load OBJECT ${F_AT_LOAD})
    target_include_directories(fr_${name}_at_load PRIVATE ${root})
    target_link_libraries(fr_${name}_at_load PRIVATE ${dep_targets})
    fr_unity(fr_${name}_at_load)
    set_property(GLOBAL PROPERTY FR_AT_LOAD_${name} fr_${name}_at_load)
    set_property(GLOBAL PROPERTY FR_AT_LOAD_FILES_${name} ${F_AT_LOAD})
  endif()

  set_property(GLOBAL APPEND PROPERTY FR_FOLDERS ${name})
  set_property(GLOBAL PROPERTY FR_DEPENDS_${name} ${F_DEPENDS})
  fr_header_check(${name})
endfunction()

# A unity build of the target when FR_UNITY_BUILD is on. Names in anonymous namespaces then
# share a unit with those of the other files of the batch: keep them apart within a folder
# (within a test program too).
function(fr_unity target)
  if(FR_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                                               UNITY_BUILD_BATCH_SIZE ${FR_UNITY_BATCH})
  endif()
endfunction()

# Every header of the folder compiled on its own, twice over in one unit (so a missing
# guard shows), with only what the folder's own target sees: fr_<folder>_headers, part of
# the umbrella target fr_headers. Only whether each header compiles matters, so the compiler
# stops after the syntax check (cmake/SyntaxOnly.sh) and nothing is generated.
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
  target_compile_options(fr_${name}_headers PRIVATE -fno-sanitize=all -O0 -g0)
  set_target_properties(fr_${name}_headers PROPERTIES
    CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/SyntaxOnly.sh
    UNITY_BUILD OFF PRECOMPILE_HEADERS "")
  if(NOT TARGET fr_headers)
    add_custom_target(fr_headers ALL)
  endif()
  add_dependencies(fr_headers fr_${name}_headers)
endfunction()

# The folders a folder needs at link time: itself and everything below it.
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
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Links a program or the shared library to the folders named and everything below them:
# each folder's archive, and the objects of every AT_LOAD source among them, whole. With
# WHOLE the archives go in whole too (the shared library, which must hold every folder).
function(fr_link_folders target)
  cmake_parse_arguments(L "WHOLE" "" "" ${ARGN})
  fr_folder_closure(folders ${L_UNPARSED_ARGUMENTS})
  foreach(folder IN LISTS folders)
    get_property(at_load GLOBAL PROPERTY FR_AT_LOAD_${folder})
    if(at_load)
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:${at_load}>)
      add_dependencies(${target} ${at_load})
    endif()
    if(L_WHOLE)
      target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,fr_${folder}>")
    else()
      target_link_libraries(${target} PRIVATE fr_${folder})
    endif()
  endforeach()
endfunction()

# The code of a test program is run once and briefly, while its compilation is most of a test
# build: it is compiled without optimisation (the library and the fixtures keep theirs) and,
# with FR_UNITY_BUILD, in batches like the folders. (A precompiled GoogleTest header saved
# nothing measurable on top of the batches, so there is none.)
function(fr_test_program target)
  target_compile_options(${target} PRIVATE -O0)
  fr_unity(${target})
endfunction()

# fr_folder_tests(<folder> [CORPUS] [FIXTURES] [USES <folder>...] SOURCES <file>...)
#
# Called from tests/<folder>/CMakeLists.txt. Makes the GoogleTest binary fr_<folder>_tests,
# or with CORPUS fr_<folder>_corpus_tests: the suite of real parts from the shared corpus,
# labelled "corpus", whose cases skip when no corpus was found. It links the folder's
# library with everything below it, the parts built in code with FIXTURES, and the libraries
# of the folders USES names when the tests reach further (a folder of tests/ with no library
# of its own, such as tools).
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
  if(T_FIXTURES)
    list(APPEND folders kernel)
  endif()
  if(T_CORPUS)
    set(target fr_${name}_corpus_tests)
  else()
    set(target fr_${name}_tests)
  endif()

  add_executable(${target} ${T_SOURCES})
  if(T_FIXTURES)
    target_link_libraries(${target} PRIVATE fr_fixtures)
  endif()
  fr_link_folders(${target} ${folders})
  target_link_libraries(${target} PRIVATE GTest::gtest_main GTest::gmock)
  target_compile_definitions(${target} PRIVATE FR_CORPUS_DIR="${FR_CORPUS_DIR}"
                                               FR_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  fr_test_program(${target})
  if(T_CORPUS)
    set(labels LABELS corpus)
  endif()
  if(FR_TEST_EACH_CASE)
    # Cases are listed when ctest runs, not at build time, so a sanitized binary never runs
    # during the build.
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         PROPERTIES ${labels})
  else()
    add_test(NAME ${target} COMMAND ${target} ${FR_TEST_ARGS})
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
  if(B_NAME)
    set(target fr_${name}_${B_NAME}_bench)
  else()
    set(target fr_${name}_bench)
  endif()
  add_executable(${target} ${B_SOURCES})
  set(folders ${name})
  if(B_FIXTURES)
    target_link_libraries(${target} PRIVATE fr_fixtures)
    list(APPEND folders kernel)
  endif()
  fr_link_folders(${target} ${folders})
  target_link_libraries(${target} PRIVATE benchmark::benchmark)
  target_compile_definitions(${target} PRIVATE FR_CORPUS_DIR="${FR_CORPUS_DIR}")
endfunction()

# Written once every folder is known, for the Layering test: each folder with the folders it
# lists, and (in at_load_file) with its AT_LOAD sources.
function(fr_write_folder_depends file at_load_file)
  get_property(folders GLOBAL PROPERTY FR_FOLDERS)
  set(text "")
  set(at_load_text "")
  foreach(folder IN LISTS folders)
    get_property(deps GLOBAL PROPERTY FR_DEPENDS_${folder})
    string(APPEND text "${folder}:${deps}\n")
    get_property(at_load GLOBAL PROPERTY FR_AT_LOAD_FILES_${folder})
    string(APPEND at_load_text "${folder}:${at_load}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}")
  file(CONFIGURE OUTPUT ${at_load_file} CONTENT "${at_load_text}")
endfunction()
