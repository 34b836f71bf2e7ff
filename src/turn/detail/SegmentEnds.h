#pragma once

// The two ends of a profile segment as positions.

#include "base/geometry/FRPosition.h"
#include "features/FRProfileSegment.h"

namespace fr::turn {

inline FRPosition SegmentStart(const FRProfileSegment* segment) {
  double p[3];
  segment->GetStartPos(p);
  return FRPosition(p);
}

inline FRPosition SegmentEnd(const FRProfileSegment* segment) {
  double p[3];
  segment->GetEndPos(p);
  return FRPosition(p);
}

}  // namespace fr::turn
