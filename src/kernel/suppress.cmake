# Going back to a mark while keeping bodies made since (the solid of a suppressed feature),
# and setting the precision of faces back to what their geometry needs.
target_sources(fr_kernel PRIVATE ${CMAKE_CURRENT_LIST_DIR}/PkMarkKeep.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/PkTolerance.cpp)
