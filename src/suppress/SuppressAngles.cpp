/*
 * Measures how a face's boundary turns, as signed angles that can be summed and compared with the
 * turning a face allows. Directions come from model space on a plane and from the parameter plane
 * on other surfaces; the normal is picked in the same branch, since a direction of one space has
 * no meaning about a normal of the other. The measuring functions all end in GetSignedAngle. The
 * last two functions hold no state: the caller carries the running totals from call to call.
 */
#include "suppress/SuppressAngles.h"

#include "base/geometry/FRCoedgeParam.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRPosition.h"
#include "geomutil/FRCoedgeUtil.h"
#include "geomutil/FRFaceUtil.h"
#include "modeler/handles/MILTypes.h"

#include <cmath>

namespace fr::suppress {
namespace {

bool IsPlanar(const MOD_FACE& face) { return face.analytic_type() == mil_surf_plane; }

FRVector ParameterPlaneNormal(const MOD_FACE& face) {
  return face.sense() == 0 ? FRVector(0, 0, -1) : FRVector(0, 0, 1);
}

// The coedge's tangent at curve parameter t in the face's parameter plane.
FRVector ParametricTangentAt(const MOD_COEDGE& coedge, double t, const MOD_FACE& face) {
  FRCoedgeParam param;
  FRCoedgeUtil().GetCoedgeParam(coedge, t, face, &param);
  return param.ParametricTangent();
}

double StartParam(const MOD_COEDGE& coedge) {
  double t0 = 0.0, t1 = 0.0;
  (void)coedge.start_end_params_pos(&t0, &t1, nullptr, nullptr);
  return t0;
}

double EndParam(const MOD_COEDGE& coedge) {
  double t0 = 0.0, t1 = 0.0;
  (void)coedge.start_end_params_pos(&t0, &t1, nullptr, nullptr);
  return t1;
}

// The directions of a corner: the first coedge's at its end, the second's at its start,
// each reversed for a forward flag of 0, with the normal they turn about.
void CornerDirections(const MOD_COEDGE& first, const MOD_COEDGE& second, const MOD_FACE& face,
                      int firstForward, int secondForward, FRVector& d1, FRVector& d2,
                      FRVector& normal) {
  if (IsPlanar(face)) {
    d1 = first.end_dir();
    d2 = second.start_dir();
    normal = face.normal(first.end_pos());
  } else {
    d1 = ParametricTangentAt(first, EndParam(first), face);
    d2 = ParametricTangentAt(second, StartParam(second), face);
    normal = ParameterPlaneNormal(face);
  }
  // The reversal follows both branches, so a flag of 0 acts alike on model-space and
  // parameter-plane directions.
  if (!firstForward) d1 = -d1;
  if (!secondForward) d2 = -d2;
}

}  // namespace

double GetSignedAngle(const FRVector& a, const FRVector& b, const FRVector& normal) {
  // On FRVector * is the cross product and % the dot product; atan2 of the two needs no unit
  // vectors. About (0, 0, 1), the turn from (1, 0, 0) to (0, 1, 0) is pi/2, and the swapped order
  // gives -pi/2.
  const FRVector cross = a * b;
  const double magnitude = std::atan2(cross.len(), a % b);
  return cross % normal < -FR_RESABS ? -magnitude : magnitude;
}

double ComputeCoedgeAngle(const MOD_COEDGE& coedge, const MOD_FACE& face) {
  if (IsPlanar(face)) {
    return GetSignedAngle(coedge.start_dir(), coedge.end_dir(), face.normal(coedge.start_pos()));
  }
  return GetSignedAngle(ParametricTangentAt(coedge, StartParam(coedge), face),
                        ParametricTangentAt(coedge, EndParam(coedge), face),
                        ParameterPlaneNormal(face));
}

double ComputeAngleBetweenCoedges(const MOD_COEDGE& first, const MOD_COEDGE& second,
                                  const MOD_FACE& face, int firstForward, int secondForward) {
  FRVector d1, d2, normal;
  CornerDirections(first, second, face, firstForward, secondForward, d1, d2, normal);
  return GetSignedAngle(d1, d2, normal);
}

double ComputeAngleBetweenCoedges2(const MOD_COEDGE& first, const MOD_COEDGE& second,
                                   const MOD_FACE& face, int firstForward, int secondForward,
                                   double& part1, double& part2) {
  FRVector d1, d2, normal;
  CornerDirections(first, second, face, firstForward, secondForward, d1, d2, normal);
  const FRPosition from = first.end_pos();
  const FRPosition to = second.start_pos();
  FRVector gap;
  if (IsPlanar(face)) {
    gap = normalise(to - from);
  } else {
    double uvFrom[2] = {0.0, 0.0};
    double uvTo[2] = {0.0, 0.0};
    const FRFaceUtil faceUtil;
    (void)faceUtil.GetSurfaceParam(face, from, uvFrom);
    (void)faceUtil.GetSurfaceParam(face, to, uvTo);
    gap = normalise(FRVector(uvTo[0] - uvFrom[0], uvTo[1] - uvFrom[1], 0.0));
  }
  // Only a real gap splits the corner. With d1 and d2 both (1, 0, 0), the gap (0, 1, 0) and the
  // normal (0, 0, 1), the parts are pi/2 and -pi/2 and the result is pi, where the plain corner
  // would be 0.
  if (gap.len() == 0.0) return GetSignedAngle(d1, d2, normal);
  part1 = GetSignedAngle(d1, gap, normal);
  part2 = GetSignedAngle(gap, d2, normal);
  return std::fabs(part1) + std::fabs(part2);
}

void AccumulateAngleVariation(double& remaining, double step, double& variation) {
  // With remaining 1.0, a step of 1.5 adds 0.5 and leaves -0.5; a following step of 0.3 now has
  // the other sign, so all 0.3 is added and -0.8 is left.
  const bool sameSign = (remaining > 0.0) == (step > 0.0);
  if (sameSign) {
    if (std::fabs(step) > std::fabs(remaining)) variation += std::fabs(step - remaining);
  } else {
    variation += std::fabs(step);
  }
  remaining -= step;
}

void AdjustAngleByFullTurn(double remaining, double sum, double& angle) {
  // With angle and sum 3pi/2 and remaining -pi/2, the turn of -2pi brings the sum onto remaining,
  // so angle becomes -pi/2. A tie or an angle of 0 changes nothing. The sum is passed by value, so
  // the caller has to correct its own.
  const double c = angle > 0.0 ? -2.0 * FR_PI : (angle < 0.0 ? 2.0 * FR_PI : 0.0);
  if (std::fabs(sum + c - remaining) < std::fabs(sum - remaining)) angle += c;
}

}  // namespace fr::suppress
