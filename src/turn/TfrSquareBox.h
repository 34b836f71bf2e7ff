#pragma once

// Boxes round a turned part's faces and bodies, taken square to its turning axis.

#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

namespace fr::turn {

// The eight corners of a face's or body's box, boxed square to the axis, in the part's
// coordinates: corner i lies at the high end of the box's first direction where bit 0 of i is
// set, of its second where bit 1 is and of its third where bit 2 is, so corner 0 is the low
// corner and corner 7 the high one. The part's own box where the axis lies along one of the
// part's axes, else one in axes turned with it, the third along the axis. Round a part turned
// off its axes the plain box stands beyond its faces' ends along the axis, and its corners
// nearer the axis than the faces' radius.
template <typename Entity>
void CornersSquareTo(const Entity& entity, const FRUnitVector& axis, FRPosition corners[8]) {
  const bool plain = alongCoordinateAxis(axis) != 0;
  const FRUnitVector x = plain ? FRXAxis : squareTo(axis);
  const FRBox box = plain ? entity.get_box() : entity.get_box_in(axis, x);
  const FRPosition lo = box.low(), hi = box.high();
  const FRVector y = FRVector(axis) * FRVector(x);
  for (int i = 0; i < 8; ++i) {
    const FRPosition c(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z());
    corners[i] = plain ? c
                       : FRPosition(0.0, 0.0, 0.0) + c.x() * FRVector(x) + c.y() * y +
                             c.z() * FRVector(axis);
  }
}

// The low and high corners of that box (corners 0 and 7).
template <typename Entity>
void BoxEndsSquareTo(const Entity& entity, const FRUnitVector& axis, FRPosition& low,
                     FRPosition& high) {
  FRPosition corners[8];
  CornersSquareTo(entity, axis, corners);
  low = corners[0];
  high = corners[7];
}

}  // namespace fr::turn
