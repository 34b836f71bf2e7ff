# Geometry queries, measurement, checks and the inspect command of the host program.
target_sources(fr_kernel_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CheckTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeometryChecks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeometryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InspectRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InspectTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeasureTest.cpp
)
# The tests run the host program as a user does.
add_dependencies(fr_kernel_tests fabscape)
target_compile_definitions(fr_kernel_tests PRIVATE FR_FABSCAPE="$<TARGET_FILE:fabscape>")

# The inspect command and the geometry conventions on every part of the corpus: a binary of
# its own, labelled "corpus" like the kernel's corpus suite.
add_executable(fr_kernel_geometry_corpus_tests
  ${CMAKE_CURRENT_LIST_DIR}/KernelTestSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeometryChecks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeometryCorpusTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InspectRun.cpp)
target_link_libraries(fr_kernel_geometry_corpus_tests PRIVATE fr_kernel GTest::gtest_main)
add_dependencies(fr_kernel_geometry_corpus_tests fabscape)
target_compile_definitions(fr_kernel_geometry_corpus_tests PRIVATE
  FR_CORPUS_DIR="${FR_CORPUS_DIR}" FR_FABSCAPE="$<TARGET_FILE:fabscape>")
gtest_discover_tests(fr_kernel_geometry_corpus_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                     PROPERTIES LABELS corpus)
