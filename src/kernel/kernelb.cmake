# Geometry queries, measurement, checks and the built-in sample part.
target_sources(fr_kernel PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KiGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkCurve.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkOrphans.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkRange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkSample.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkSurface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/occt/GeomCompare.cpp
  ${CMAKE_CURRENT_LIST_DIR}/occt/GeomQuery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/occt/Support.cpp
)
