# Going back to a mark while keeping bodies made since (the solid of a suppressed feature).
target_sources(fr_kernel PRIVATE ${CMAKE_CURRENT_LIST_DIR}/PkMarkKeep.cpp)
