#pragma once

// Small shared pieces of the hole recogniser and chain builder.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLLoop.h"

class FRHoleParam;

namespace fr::holes::detail {

// The full turn the wrap angles are capped at and that a closed segment gets.
constexpr double kFullTurn = 6.2831853071796;
// Pi as the controls and the suppression write it.
constexpr double kPi = 3.1415926535898;

// The loop's coedges in walk order (none for an empty loop or one without fins).
AFRList<int> CoedgesOfLoop(const MOD_LOOP& loop);
// The coedges of the face's non-degenerate loops, outer loops first.
AFRList<int> CoedgesOfFace(int face);
// Coordinatewise: every component of v strictly within tol of 0.
bool IsNullWithin(const FRVector& v, double tol);
// The convexity class of the coedge's edge at its middle (MILEdgeAngleType values).
int MidClass(const MOD_COEDGE& coedge);
// Halfway between the segment's lower and upper extents.
FRPosition SegmentMid(const FRHoleParam* p);

}  // namespace fr::holes::detail
