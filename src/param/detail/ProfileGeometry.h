#pragma once

// Reading profile segments as geometry: their end positions, the curve point halfway
// between them and points along them, always in the segment's own direction (from its
// start to its end along its curve).

#include "base/geometry/FRPosition.h"
#include "features/FRProfileSegment.h"
#include "modeler/topology/MDLCurve.h"

#include <vector>

namespace fr::param::detail {

FRPosition StartOf(const FRProfileSegment& segment);
FRPosition EndOf(const FRProfileSegment& segment);
// The curve point halfway in parameter from start to end (round the seam of a closed
// curve); false when the curve cannot be read there.
bool MidPointOf(const FRProfileSegment& segment, FRPosition& mid);
// Appends the start and n - 1 points at equal parameter steps towards the end (the end
// itself is the next segment's start); a line or an unreadable curve gives its start only.
void AppendSamples(const FRProfileSegment& segment, int n, std::vector<FRPosition>& points);

// The unit tangent of the curve at the curve point of the position; false for a null curve
// or when the curve cannot be read there.
bool TangentAt(const MOD_CURVE& curve, const FRPosition& point, FRUnitVector& tangent);

// Of a closed curve, the arc from t1 to t2 (swapped first when swap is set) or the other one,
// (t2, t1 + period): the other when the running surface parameter m of the curve point
// halfway between t1 and t2 lies outside the span from s (at the start) to e (at the end),
// the end below the start meaning the span wraps round.
void ChooseArc(double s, double e, double m, bool swap, double period, double& t1, double& t2);

}  // namespace fr::param::detail
