# Suppression of recognised chamfer and fillet chains, part of the blends library.
target_sources(fr_blends PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CflSuppressor.cpp)
