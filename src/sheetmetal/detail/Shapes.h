#pragma once

// Small shape predicates that several sheet-metal sources share.

#include "sheetmetal/infrastructure/SMFRUtil.h"

namespace fr::sheetmetal::detail {

constexpr double kRightAngle = 1.5707963267949;

inline bool IsWallPlanar(const MOD_FACE& face) { return SMFRUtil().IsWallPlanarFace(face) != 0; }

}  // namespace fr::sheetmetal::detail
