/*
 * Finds new curves for edges whose faces have changed, and tests whether points and curves lie on
 * existing geometry. Incidence is judged by closest points at a few samples, with exact handling
 * for lines. The edge functions either recover a constant-parameter curve of a neighbouring
 * surface or intersect the two surfaces, then orient the result against the edge's present curve,
 * which must therefore still be attached. Curves handed back belong to the caller, while trial
 * curves are deleted here on success and failure alike.
 */
#include "suppress/SuppressGeometry.h"

#include "base/geometry/FRCoedgeParam.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRInterval.h"
#include "geomutil/FRCoedgeUtil.h"
#include "geomutil/FRCurveUtil.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/operations/MilIntersectors.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>

namespace fr::suppress {
namespace {

// Start, end and middle of the curve's interval; a closed curve's end sample moves to the
// middle of its second half, since its end is its start.
bool SampleCurve(const MOD_CURVE& curve, FRPosition samples[3]) {
  FRInterval interval;
  if (!curve.getInterval(interval)) return false;
  const double t0 = interval.start_pt();
  const double t1 = interval.end_pt();
  const double tm = interval.mid_pt();
  samples[0] = curve.eval_position(t0);
  samples[1] = curve.eval_position(t1);
  samples[2] = curve.eval_position(tm);
  // A circle over 0 to 2pi is sampled at 0, 3pi/2 and pi. Without the move two samples would be
  // one point, and a different circle through the two remaining points would pass.
  if (POSEQ(samples[0], samples[1], FR_KERN_RESABS)) {
    samples[1] = curve.eval_position((tm + t1) / 2.0);
  }
  return true;
}

bool OnCurve(const MOD_CURVE& curve, const FRPosition& point, double tolerance) {
  FRPosition closest;
  double t = 0.0;
  // A failed closest-point query counts as not on the curve, so a test built on this fails rather
  // than passes.
  if (!curve.GetClosestPoint(point, closest, t)) return false;
  return POSEQ(closest, point, tolerance) == 1;
}

bool OnSurface(const MOD_SURFACE& surface, const FRPosition& point, double tolerance) {
  FRPosition closest;
  if (!surface.GetClosestPoint(point, closest)) return false;
  return POSEQ(closest, point, tolerance) == 1;
}

// The unit tangent of the curve at the parameter of its point nearest to point.
bool TangentNear(const MOD_CURVE& curve, const FRPosition& point, FRUnitVector& tangent) {
  FRPosition closest;
  double t = 0.0;
  if (!curve.GetClosestPoint(point, closest, t)) return false;
  (void)curve.eval_position(t, &tangent);
  return true;
}

void DeleteAll(MODENT_LIST& curves) { FRCurveUtil::DeleteCurves(curves); }

// The unit tangent of the edge's present curve (in the curve's direction) at the edge's
// middle.
bool CurveTangentAtMiddle(const MOD_EDGE& edge, const FRPosition& mid, FRUnitVector& tangent) {
  // The edge's own direction may run against its curve. Callers therefore start from edge.sense()
  // when they turn this tangent into a sense for a new curve.
  const MOD_CURVE curve = edge.geometry();
  double t = 0.0;
  if (curve.isNULL() || !curve.GetParam(mid, t)) return false;
  (void)curve.eval_position(t, &tangent);
  return true;
}

}  // namespace

MOD_VERTEX StartVertexOf(const MOD_COEDGE& coedge) {
  return coedge.isNULL() ? MOD_VERTEX() : MOD_VERTEX(MILCoEdge(coedge.data()).GetStartVertex());
}

MOD_VERTEX EndVertexOf(const MOD_COEDGE& coedge) {
  return coedge.isNULL() ? MOD_VERTEX() : MOD_VERTEX(MILCoEdge(coedge.data()).GetEndVertex());
}

int TestCurveOnCurve(const MOD_CURVE& first, const MOD_CURVE& second, double positionTolerance) {
  if (first.isNULL() || second.isNULL()) return 0;
  const bool firstLine = first.isLine() == 1;
  const bool secondLine = second.isLine() == 1;
  if (firstLine && secondLine) {
    FRPosition root1, root2;
    FRVector dir1, dir2;
    if (!first.getLineParams(root1, dir1) || !second.getLineParams(root2, dir2)) return 0;
    // Two lines are taken as endless: they agree when they are parallel and the first root is its
    // own foot on the second. The position tolerance passed in plays no part in this branch.
    const FRPosition foot = root1.project(root2, dir2);
    return parallel(dir1, dir2) != 0 && (root1 == foot) ? 1 : 0;
  }
  // The sampled curve is never a line, since two lines were settled above. The test runs one way
  // only: the samples must lie on the other curve, which may reach further.
  const MOD_CURVE& sampled = firstLine ? second : first;
  const MOD_CURVE& other = firstLine ? first : second;
  FRPosition samples[3];
  if (!SampleCurve(sampled, samples)) return 0;
  for (const FRPosition& p : samples) {
    if (!OnCurve(other, p, positionTolerance)) return 0;
  }
  return 1;
}

int TestCurveOnSurface(const MOD_FACE& face, const MOD_CURVE& curve, const FRPosition& point,
                       double positionTolerance) {
  if (face.isNULL() || curve.isNULL()) return 0;
  const MOD_SURFACE surface = face.geometry();
  if (surface.isNULL()) return 0;
  if (curve.isLine() != 1) {
    FRPosition samples[3];
    if (!SampleCurve(curve, samples)) return 0;
    for (const FRPosition& p : samples) {
      if (!OnSurface(surface, p, positionTolerance)) return 0;
    }
    return 1;
  }
  FRPosition root;
  FRVector direction;
  // A direction of no length could pass the perpendicular test below without saying anything about
  // the line.
  if (!curve.getLineParams(root, direction) || direction.len() == 0.0) return 0;
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  const MILFace milFace(face.data());
  (void)milFace.GetSimplifiedSurfaceType(type, simplified);
  if (type == MIL_SURFACE_PLANE) {
    FRPosition planeRoot;
    FRUnitVector normal;
    if (milFace.GetSimplifiedPlaneParams(planeRoot, normal).GetStatus() != 0) return 0;
    // Only the direction is tested, so the caller has to know already that the line meets the
    // plane.
    return perpendicular(normal, direction);
  }
  double uv[2] = {0.0, 0.0};
  if (!surface.param(point, uv)) return 0;
  MODENT_LIST iso;
  // A straight line on a curved surface, such as a cylinder's ruling, is sought among the two
  // constant-parameter curves through the point. The point must lie on the line, or the wrong pair
  // is compared. Straight lines on the surface that follow neither parameter are not found.
  iso.push(surface.getConstParamCurve(MIL_PARAM_U, uv[0]).data());
  iso.push(surface.getConstParamCurve(MIL_PARAM_V, uv[1]).data());
  int result = TestCurveOnCurve(MOD_CURVE(iso.get(0)), curve, positionTolerance);
  if (!result) result = TestCurveOnCurve(MOD_CURVE(iso.get(1)), curve, positionTolerance);
  DeleteAll(iso);
  return result;
}

int TestPointOnEdges(const MOD_VERTEX& vertex, const FRPosition& position,
                     double positionTolerance) {
  MODENT_LIST edges;
  (void)vertex.all_edges(edges);
  // The position must lie on the curve of every edge at the vertex, so that the vertex could move
  // there without leaving one. A vertex without edges gives 1.
  for (int i = 0; i < edges.num_ents(); ++i) {
    if (!OnCurve(MOD_EDGE(edges.get(i)).geometry(), position, positionTolerance)) return 0;
  }
  return 1;
}

int ComputeIsoEdgeGeometry(const MOD_EDGE& edge, double positionTolerance, MOD_CURVE& curve,
                           int& sense) {
  const MOD_COEDGE a = edge.coedge();
  if (a.isNULL()) return 0;
  const MOD_COEDGE b = a.partner();
  const MOD_COEDGE coedges[2] = {a, b};
  bool isIso[2] = {false, false};
  double values[2] = {0.0, 0.0};
  MIL_PARAM_ENUM directions[2] = {MIL_PARAM_U, MIL_PARAM_U};
  FRCoedgeUtil coedgeUtil;
  for (int i = 0; i < 2; ++i) {
    if (coedges[i].isNULL()) continue;
    const MOD_SURFACE surface = coedges[i].owner_face().geometry();
    // A plane is left out as a source even when the edge is straight in it; the curve must come
    // from a curved neighbour.
    if (surface.isNULL() || surface.type() == mil_surf_plane) continue;
    isIso[i] = coedgeUtil.CheckIsoParametericCoedge(coedges[i], values[i], directions[i],
                                                    FR_KERN_RESABS) == 1;
  }
  if (!isIso[0] && !isIso[1]) return 0;

  int primary = isIso[0] ? 0 : 1;
  int secondary = -1;
  if (isIso[0] && isIso[1]) {
    double half = 0.5;
    FRCoedgeCrvt crvtA, crvtB;
    coedgeUtil.GetCoedgeCrvts(a, half, &crvtA);
    half = 0.5;
    coedgeUtil.GetCoedgeCrvts(b, half, &crvtB);
    const double kA = crvtA.AcrossCurvature();
    // When both sides qualify, a side that is flat across the edge yields to the curved one: 0
    // against 0.2 picks b. Otherwise the larger signed value wins, so -0.5 against 0.2 also picks
    // b. Two flat sides or equal values give no choice, and the function returns 0.
    const double kB = crvtB.AcrossCurvature();
    const bool flatA = std::fabs(kA) < FR_RESABS;
    const bool flatB = std::fabs(kB) < FR_RESABS;
    if (flatA && flatB) return 0;
    if (flatA && std::fabs(kB) > FR_RESABS) {
      primary = 1;
    } else if (flatB && std::fabs(kA) > FR_RESABS) {
      primary = 0;
    } else {
      if (kA == kB) return 0;
      primary = kA > kB ? 0 : 1;
    }
    secondary = 1 - primary;
  }

  // The middle and tangent are read before a curve is made, so a failure here leaves nothing to
  // delete.
  const FRPosition mid = edge.mid_pos();
  FRUnitVector tangent;
  if (!CurveTangentAtMiddle(edge, mid, tangent)) return 0;

  MOD_CURVE iso = coedges[primary].owner_face().geometry().getConstParamCurve(directions[primary],
                                                                              values[primary]);
  // The other side is tried only when it qualified too; otherwise its value and direction were
  // never established.
  if (iso.isNULL() && secondary >= 0) {
    iso = coedges[secondary].owner_face().geometry().getConstParamCurve(directions[secondary],
                                                                        values[secondary]);
  }
  if (iso.isNULL()) return 0;
  // The new curve must pass through the middle and both ends, since the edge keeps its vertices.
  const FRPosition checks[3] = {mid, edge.end_pos(), edge.start_pos()};
  for (const FRPosition& p : checks) {
    if (!OnCurve(iso, p, positionTolerance)) {
      (void)iso.delete_curve();
      return 0;
    }
  }
  FRUnitVector isoTangent;
  if (!TangentNear(iso, mid, isoTangent)) {
    (void)iso.delete_curve();
    return 0;
  }
  int s = edge.sense();
  // The sense flips when the new curve runs the other way, so the edge keeps its direction. With
  // sense 1 and tangents (1, 0, 0) and (-1, 0, 0) the product is -1 and the new sense is 0. Both
  // outputs are written only on success.
  if (tangent % isoTangent < 0.0) s = s ? 0 : 1;
  curve = iso;
  sense = s;
  return 1;
}

int ComputeIntersectedEdgeGeometry(const MOD_EDGE& edge, double positionTolerance, MOD_CURVE& curve,
                                   int& sense) {
  const MOD_COEDGE a = edge.coedge();
  // Two faces are needed to intersect, so an edge with one coedge is refused.
  if (a.isNULL() || a.partner().isNULL()) return 0;
  const FRPosition mid = edge.mid_pos();
  FRUnitVector tangent;
  if (!CurveTangentAtMiddle(edge, mid, tangent)) return 0;

  // The branch through the middle.
  MOD_CURVE copy;
  if (!MilIntersectors().IntersectSurfaceWithSurfaceNear(
          a.owner_face().geometry(), a.partner().owner_face().geometry(), mid, copy)) {
    return 0;
  }
  FRPosition closest;
  double t = 0.0;
  // The branch found near the middle may still miss it, so it is checked there. Unlike the
  // constant-parameter case, the ends are not checked.
  if (!copy.GetClosestPoint(mid, closest, t) || !POSEQ(closest, mid, positionTolerance)) {
    (void)copy.delete_curve();
    return 0;
  }
  FRUnitVector copyTangent;
  (void)copy.eval_position(t, &copyTangent);
  int s = edge.sense();
  if (tangent % copyTangent < 0.0) s = s ? 0 : 1;
  curve = copy;
  sense = s;
  return 1;
}

int ComputeSharpEdgeGeometry(const MOD_FACE& face1, const MOD_FACE& face2, const FRPosition& point,
                             double positionTolerance, double tangencyTolerance,
                             MODENT_LIST& curves, int& iso) {
  iso = 0;
  const MOD_SURFACE s1 = face1.geometry();
  const MOD_SURFACE s2 = face2.geometry();
  if (s1.isNULL() || s2.isNULL()) return 0;
  FRUnitVector n1, n2;
  const bool normals = MILSurface(s1.data()).EvalNormalAtPos(point, n1).GetStatus() == 0 &&
                       MILSurface(s2.data()).EvalNormalAtPos(point, n2).GetStatus() == 0;

  MODENT_LIST candidates;
  bool tangential = false;
  // Where the surfaces touch tangentially their intersection is poorly defined, so
  // constant-parameter curves of either surface that lie on the other are tried first. If none
  // does, or a normal could not be evaluated, the ordinary intersection below is used.
  if (normals && parallel(n1, n2, tangencyTolerance) != 0) {
    double uv1[2] = {0.0, 0.0};
    double uv2[2] = {0.0, 0.0};
    MODENT_LIST isoCurves;
    if (s1.param(point, uv1) && s2.param(point, uv2)) {
      isoCurves.push(s1.getConstParamCurve(MIL_PARAM_U, uv1[0]).data());
      isoCurves.push(s1.getConstParamCurve(MIL_PARAM_V, uv1[1]).data());
      isoCurves.push(s2.getConstParamCurve(MIL_PARAM_U, uv2[0]).data());
      isoCurves.push(s2.getConstParamCurve(MIL_PARAM_V, uv2[1]).data());
      for (int i = 0; i < 4; ++i) {
        const MOD_CURVE c(isoCurves.get(i));
        if (c.isNULL()) continue;
        // The first two curves come from face1 and are tested on face2, the last two the other way
        // round.
        const MOD_FACE& other = i < 2 ? face2 : face1;
        if (TestCurveOnSurface(other, c, point, positionTolerance)) {
          // A copy is kept because the whole trial list is deleted after the loop.
          const MOD_CURVE copy = c.copy();
          if (!copy.isNULL()) candidates.push(copy.data());
        }
      }
    }
    DeleteAll(isoCurves);
    if (candidates.num_ents() > 0) {
      // This tells where the candidates came from, and it stays 1 even if none of them passes the
      // point test below.
      iso = 1;
      tangential = true;
    }
  }
  if (!tangential) {
    (void)MilIntersectors().IntersectSurfaceWithSurface(s1, s2, candidates);
  }
  if (candidates.num_ents() == 0) return 0;
  for (int i = 0; i < candidates.num_ents(); ++i) {
    const MOD_CURVE c(candidates.get(i));
    // An intersection can have several branches; only those through the point are copied out, and
    // the caller must delete them.
    if (OnCurve(c, point, positionTolerance)) {
      const MOD_CURVE copy = c.copy();
      if (!copy.isNULL()) curves.push(copy.data());
    }
  }
  DeleteAll(candidates);
  // The count includes curves already in the list on entry, so the list must come in empty for the
  // result to speak of this call.
  return curves.num_ents() > 0 ? 1 : 0;
}

MOD_COEDGE GetStartVertexCoedge(const MOD_EDGE& edge, const MOD_VERTEX& vertex) {
  const MOD_COEDGE first = edge.coedge();
  if (first.isNULL()) return first;
  // The partner is returned without a check that it starts at the vertex, so the vertex must be an
  // end of the edge. On a closed edge the first coedge already matches and is returned.
  if (StartVertexOf(first).data() != vertex.data()) return first.partner();
  return first;
}

MOD_COEDGE GetEndVertexCoedge(const MOD_EDGE& edge, const MOD_VERTEX& vertex) {
  const MOD_COEDGE first = edge.coedge();
  if (first.isNULL()) return first;
  // The mirror of the function above: for an open edge and the same vertex, the two pick opposite
  // coedges.
  if (EndVertexOf(first).data() != vertex.data()) return first.partner();
  return first;
}

}  // namespace fr::suppress
