#pragma once

// Readings of a coedge's attribute the recognisers share.

#include "blends/CflEdgeAttrib.h"

#include <algorithm>

namespace fr::blends {

// The own side's point at the middle when it could be computed; null otherwise.
inline const CflSurfacePoint* PointOf(const CflCoedge& coedge) {
  const CflSurfacePoint* sp = coedge.GetSurfacePoint();
  return sp && sp->IsValid() ? sp : nullptr;
}

// A dot product of unit vectors held to [-1, 1] before an inverse cosine.
inline double Clamp1(double x) { return std::max(-1.0, std::min(1.0, x)); }

}  // namespace fr::blends
