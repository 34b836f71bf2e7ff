/*
 * Evaluates a coedge together with the surface of its face and builds on that a few measurements:
 * curvature, direction along parameter lines, angle between faces and length order. A fraction is
 * first turned into a curve parameter, the coedge then supplies point, tangent and (u, v) there,
 * and the surface is evaluated at that (u, v). The middle of the coedge is the usual sampling
 * place, so results that rest on it say nothing about the rest of the coedge. The class keeps no
 * state between calls.
 */
#include "geomutil/FRCoedgeUtil.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRCurveParam.h"
#include "geomutil/FRSurfaceUtil.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>
#include <unordered_map>

namespace {

// The coedge's parameter at a fraction of its range, in its own direction.
bool ParamAt(const MOD_COEDGE& coedge, double fraction, double& t) {
  double t0 = 0.0, t1 = 0.0;
  if (!coedge.start_end_params_pos(&t0, &t1, nullptr, nullptr)) return false;
  // For a range from 2 to 6 a fraction of 0.25 gives 3. The fraction is not clamped, so values
  // outside 0 to 1 extrapolate beyond the coedge's ends.
  t = t0 + (t1 - t0) * fraction;
  return true;
}

// The coedge's point, unit tangent (in its direction) and owning face's (u, v) at t.
struct OnCoedge {
  FRPosition point;
  FRUnitVector tangent;
  double uv[2] = {0.0, 0.0};
};

OnCoedge At(const MOD_COEDGE& coedge, double t) {
  const MILCoEdge mil(coedge.data());
  OnCoedge on;
  (void)mil.GetParamInfo2(t, &on.point, &on.tangent, nullptr);
  (void)mil.GetSurfaceParams(t, on.uv);
  return on;
}

}  // namespace

void FRCoedgeUtil::GetCoedgeParam(const MOD_COEDGE& coedge, double fraction, FRCoedgeParam* out) {
  if (!out || coedge.isNULL()) return;
  double t = 0.0;
  (void)ParamAt(coedge, fraction, t);
  EvaluateAtParam(coedge, t, out);
}

// Expects a coedge and an out pointer that the caller has already checked for null.
void FRCoedgeUtil::EvaluateAtParam(const MOD_COEDGE& coedge, double t, FRCoedgeParam* out) {
  const OnCoedge on = At(coedge, t);
  FRSurfParam surf;
  FRSurfaceUtil().GetSurfaceParam(coedge.owner_face().geometry(), 2,
                                  FRParPosition(on.uv[0], on.uv[1]), &surf);
  *out = FRCoedgeParam(FRCurveParam(t, on.point, on.tangent), surf);
}

void FRCoedgeUtil::GetCoedgeMidParam(const MOD_COEDGE& coedge, FRCoedgeParam* out) {
  GetCoedgeParam(coedge, 0.5, out);
}

// The double means something else here than in the overload without a face: it is a curve
// parameter, not a fraction. On a range from 2 to 6, 0.5 means the middle at 4 there but the
// parameter 0.5 here. The (u, v) comes from projecting the point onto the given face's surface, as
// the coedge's own parameters belong to its owning face.
void FRCoedgeUtil::GetCoedgeParam(const MOD_COEDGE& coedge, double t, const MOD_FACE& face,
                                  FRCoedgeParam* out) {
  if (!out || coedge.isNULL()) return;
  FRPosition point;
  FRUnitVector tangent;
  (void)coedge.extract_info(t, &point, &tangent, nullptr);
  const MOD_SURFACE surface = face.geometry();
  double uv[2] = {0.0, 0.0};
  (void)surface.param(point, uv);
  FRSurfParam surf;
  FRSurfaceUtil().GetSurfaceParam(surface, 2, FRParPosition(uv[0], uv[1]), &surf);
  *out = FRCoedgeParam(FRCurveParam(t, point, tangent), surf);
}

void FRCoedgeUtil::GetCoedgeCrvts(const MOD_COEDGE& coedge, double& fraction, FRCoedgeCrvt* out) {
  if (!out || coedge.isNULL()) return;
  double t = 0.0;
  (void)ParamAt(coedge, fraction, t);
  const OnCoedge on = At(coedge, t);
  const MOD_FACE face = coedge.owner_face();
  FRUnitVector axis1, axis2, normal;
  double k1 = 0.0, k2 = 0.0;
  (void)MILSurface(face.geometry().data())
      .EvalAtUVParam(on.uv[0], on.uv[1], axis1, k1, axis2, k2, normal);
  // Only the signs change, not the axes: a curvature of 0.2 becomes -0.2 on a face of sense 0.
  if (face.sense() == 0) {
    k1 = -k1;
    k2 = -k2;
  }
  *out = FRCoedgeCrvt(on.point, on.tangent, FRSurfPrinCrvts(k1, axis1, k2, axis2));
}

int FRCoedgeUtil::CheckIsoParametericCoedge(const MOD_COEDGE& coedge, double& value,
                                            MIL_PARAM_ENUM& direction, double tol) {
  if (coedge.isNULL()) return 0;
  FRCoedgeParam p;
  GetCoedgeMidParam(coedge, &p);
  const double a = std::fabs(p.tangent() % p.UDirection());
  const double b = std::fabs(p.tangent() % p.VDirection());
  // Either sign of a constant-u line suffices: the tangent is perpendicular to the u direction or
  // parallel to the v direction, which differ where the two directions are not at right angles.
  // With tol = 0.01, a = 0.005 or b = 0.995 passes. Constant u is tested first and wins if both
  // cases hold.
  if (a < tol || (b > 1.0 - tol && b < 1.0 + tol)) {
    direction = MIL_PARAM_U;
    value = p.ParamU();
    return 1;
  }
  if (b < tol || (a > 1.0 - tol && a < 1.0 + tol)) {
    direction = MIL_PARAM_V;
    value = p.ParamV();
    return 1;
  }
  return 0;
}

double FRCoedgeUtil::GetAngleBetweenFaces(const MOD_COEDGE& first, const MOD_COEDGE& second) const {
  if (first.isNULL() || second.isNULL()) return 0.0;
  const FRUnitVector n1 = first.mid_norm();
  FRUnitVector n2 = second.mid_norm();
  // A coedge that is its own next is the only one in its loop. Without such a coedge, or between
  // partners, both normals are taken at the middles.
  const bool alone = first.next().data() == first.data() || second.next().data() == second.data();
  if (second.data() != first.partner().data() && alone) {
    // A closed coedge's middle need not face the other one's: take the normal where the
    // second comes nearest.
    FRPosition closest;
    double t = 0.0;
    if (second.edge().getClosestPointOn(first.mid_pos(), closest, t)) n2 = second.param_norm(t);
  }
  double angle = 0.0;
  (void)n1.angle(n2, angle);
  return angle;
}

void FRCoedgeUtil::SortCoedgesBasedOnLength(AFRList<int>& coedges) const {
  if (coedges.num_entry() == 0) return;
  std::unordered_map<int, double> length;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const MOD_COEDGE c(coedges[i]);
    // Lengths are measured once per tag before sorting, so repeated entries cost nothing more and
    // the comparison finds a stored length for each element.
    if (length.count(c.data())) continue;
    double t0 = 0.0, t1 = 0.0;
    (void)c.start_end_params_pos(&t0, &t1, nullptr, nullptr);
    length[c.data()] = std::fabs(c.edge().geometry().length(t0, t1));
  }
  coedges.qsort(
      [&length](int pivot, int element) { return length[pivot] >= length[element] ? 1 : -1; });
}
