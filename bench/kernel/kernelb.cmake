# Walking a real part through the kernel layer against reading it with the modelling library
# alone, and a mark with going back on a 600-face body.
fr_add_bench(fr_kernel_walk_bench LIBS fr_kernel fr_fixtures
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/WalkBench.cpp)
