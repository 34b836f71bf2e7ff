# The names a part file gives its faces; part files with one known fault each.
target_sources(fr_kernel_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/DamagedFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FaceNameTest.cpp)

# Damaged copies of real parts read under the sanitizers: a binary of its own, so a crash
# names it.
add_executable(fr_kernel_damaged_tests
  ${CMAKE_CURRENT_LIST_DIR}/KernelTestSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PartDamage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DamagedPartTest.cpp)
target_link_libraries(fr_kernel_damaged_tests PRIVATE fr_kernel fr_fixtures GTest::gtest_main)
target_compile_definitions(fr_kernel_damaged_tests PRIVATE FR_CORPUS_DIR="${FR_CORPUS_DIR}")
gtest_discover_tests(fr_kernel_damaged_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                     PROPERTIES TIMEOUT 300)
