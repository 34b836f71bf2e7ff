#pragma once

// The volume by which the comparison ranks boxes: the product of the three extents, an
// extent below FR_RESABS in magnitude counting as 1 so that the flat boxes of planar faces
// compare by their area rather than all being 0.

#include "base/geometry/FRBox.h"
#include "base/geometry/FRConstants.h"

#include <cmath>

namespace fr::compare::detail {

inline double RankingExtent(const FRInterval& range) {
  const double length = range.length();
  return std::fabs(length) < FR_RESABS ? 1.0 : length;
}

inline double RankingVolume(const FRBox& box) {
  return RankingExtent(box.x_range()) * RankingExtent(box.y_range()) * RankingExtent(box.z_range());
}

}  // namespace fr::compare::detail
