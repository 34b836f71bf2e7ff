#pragma once

// Angles along the boundary of an opening: the signed angle between two directions about a
// normal, how far a coedge turns, the corner between two coedges (with or without a gap
// between them), and the bookkeeping of how far proposed corners overrun the turning a face
// allows. Angles in radians; on a face that is not planar the directions are taken in the
// face's parameter plane, about (0, 0, 1), or (0, 0, -1) for a face of sense 0.

#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

namespace fr::suppress {

// The angle from a to b in (-pi, pi]: its magnitude atan2(|a x b|, a . b), negative only
// when (a x b) . normal is below -FR_RESABS, so two opposite directions give +pi.
double GetSignedAngle(const FRVector& a, const FRVector& b, const FRVector& normal);

// The turning of the coedge on the face, from its start direction to its end direction; a
// straight coedge and a full circle turn by 0.
double ComputeCoedgeAngle(const MOD_COEDGE& coedge, const MOD_FACE& face);

// The corner from the first coedge's end direction to the second's start direction, about
// the face's normal at the first coedge's end. A forward flag of 0 reverses that coedge's
// direction first.
double ComputeAngleBetweenCoedges(const MOD_COEDGE& first, const MOD_COEDGE& second,
                                  const MOD_FACE& face, int firstForward, int secondForward);

// The same for two coedges whose end and start need not meet: with g the direction of the
// gap from the first's end to the second's start, part1 is the angle from the first
// direction to g, part2 from g to the second; the result is |part1| + |part2|. Where the
// two points coincide it is the plain corner and the parts are left as they were.
double ComputeAngleBetweenCoedges2(const MOD_COEDGE& first, const MOD_COEDGE& second,
                                   const MOD_FACE& face, int firstForward, int secondForward,
                                   double& part1, double& part2);

// Takes step off remaining and adds what it overruns to variation: when both have the same
// sign (both above 0, or both 0 or below) the part of |step| beyond |remaining|, else all of
// |step|.
void AccumulateAngleVariation(double& remaining, double step, double& variation);

// Moves angle by a full turn (towards 0) when that brings sum closer to remaining.
void AdjustAngleByFullTurn(double remaining, double sum, double& angle);

}  // namespace fr::suppress
