#pragma once

// Whether a face holds a point, as MILFace::IsOnFace(point, 0) answers, with points off the
// face's plane, cylinder or sphere turned away first: the general answer for such a point is
// a nearest-point search over the face, and the profiles ask it of every wall for every edge.

#include "base/geometry/FRPosition.h"

namespace fr::pocket {

bool FaceHoldsPoint(int face, const FRPosition& point);

}  // namespace fr::pocket
