# Sections of sheets.
target_sources(fr_kernel_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SheetSectionTest.cpp)
