# The layer's cost around a boolean, beside the modelling library's own.
fr_add_bench(fr_kernel_boolean_bench LIBS fr_kernel fr_fixtures SOURCES
             ${CMAKE_CURRENT_LIST_DIR}/BooleanBench.cpp)
