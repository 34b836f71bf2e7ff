# Deleting a hole's faces through the kernel layer beside the same defeaturing called directly.
fr_add_bench(fr_kernel_facedelete_bench LIBS fr_kernel fr_fixtures
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/FaceDeleteBench.cpp)
