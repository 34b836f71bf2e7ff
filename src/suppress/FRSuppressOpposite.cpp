// What the extension of a loop hole's start edge meets: opposite faces and codefined
// opposite edges, with the tests that weigh them and the order they are tried in.

#include "base/geometry/FRCoedgeParam.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRInterval.h"
#include "geomutil/FRCoedgeUtil.h"
#include "geomutil/FRFaceUtil.h"
#include "modeler/operations/MilIntersectors.h"
#include "modeler/topology/MDLSurface.h"
#include "suppress/FRSmartSuppressor.h"
#include "suppress/SuppressGeometry.h"
#include "suppress/detail/ListIndex.h"

#include <cmath>
#include <memory>
#include <vector>

using fr::suppress::detail::IndexOf;
using fr::suppress::detail::Wrap;

namespace {

// The parameter of the curve's point nearest to p (0 when there is none).
double ParamOf(const MOD_CURVE& curve, const FRPosition& p) {
  FRPosition closest;
  double t = 0.0;
  if (curve.isNULL() || !curve.GetClosestPoint(p, closest, t)) return 0.0;
  return t;
}

bool OnCurve(const MOD_CURVE& curve, const FRPosition& p, double tolerance) {
  FRPosition closest;
  double t = 0.0;
  return !curve.isNULL() && curve.GetClosestPoint(p, closest, t) && POSEQ(closest, p, tolerance);
}

bool OnSurface(const MOD_SURFACE& surface, const FRPosition& p, double tolerance) {
  FRPosition closest;
  return !surface.isNULL() && surface.GetClosestPoint(p, closest) && POSEQ(closest, p, tolerance);
}

// Points handed out by the intersectors, owned until copied out.
std::vector<FRPosition> TakePoints(int ok, int count, FRPosition* points) {
  std::unique_ptr<FRPosition[]> owner(points);
  std::vector<FRPosition> out;
  if (ok && points) out.assign(points, points + count);
  return out;
}

std::vector<FRPosition> SurfaceCurvePoints(const MOD_SURFACE& surface, const MOD_CURVE& curve) {
  if (surface.isNULL() || curve.isNULL()) return {};
  int count = 0;
  FRPosition* points = nullptr;
  const int ok = MilIntersectors().IntersectSurfaceWithCurve(surface, curve, count, points);
  return TakePoints(ok, count, points);
}

std::vector<FRPosition> CurveCurvePoints(const MOD_CURVE& a, const MOD_CURVE& b) {
  if (a.isNULL() || b.isNULL()) return {};
  int count = 0;
  FRPosition* points = nullptr;
  const int ok = MilIntersectors().IntersectCurveWithCurve(a, b, count, points);
  return TakePoints(ok, count, points);
}

double Diagonal(const FRBox& box) {
  if (box.empty()) return 0.0;
  return box.low().distance(box.high());
}

// The order of opposite results: 1 when a goes before b, else -1 (never 0).
int CompareOpposites(FROppositeResult* a, FROppositeResult* b) {
  if (a->penaltyCount != b->penaltyCount) return a->penaltyCount < b->penaltyCount ? 1 : -1;
  const double da = std::fabs(a->distance);
  const double db = std::fabs(b->distance);
  if (a->adjacentFace) return da < db + FR_RESNOR ? 1 : -1;
  if (b->adjacentFace) return da > db - FR_RESNOR ? -1 : 1;
  return std::fabs(a->faceDistance) + da < std::fabs(b->faceDistance) + db + FR_RESNOR ? 1 : -1;
}

}  // namespace

int FRSmartSuppressor::FindOppositeEntity(FRLoopHole* hole, AFRList<FROppositeResult*>& results) {
  if (!hole || !hole->GetStartEdge()) return 0;
  FRExternalEdge* start = hole->GetStartEdge();
  AFRList<FROppositeResult*> all;
  auto search = [&](FRLoopHole* searched) {
    AFRList<FROppositeResult*> faces, edges;
    (void)FindOppositeFaces(start, searched, faces);
    (void)FindOppositeEdges(start, searched, edges);
    all.push(faces);
    all.push(edges);
  };
  search(hole);
  if (m_controls.separateLoopHoles == 0) {
    for (int i = 0; i < m_loopHoles.num_entry(); ++i) {
      FRLoopHole* other = m_loopHoles[i];
      if (!other || other == hole || other->GetLoopProcess() || other->GetLoopDone()) continue;
      search(other);
    }
  }
  if (all.num_entry() > 1) all.qsort(CompareOpposites);
  results.push(all);
  return all.num_entry() > 0 ? 1 : 0;
}

int FRSmartSuppressor::FindOppositeFaces(FRExternalEdge* start, FRLoopHole* hole,
                                         AFRList<FROppositeResult*>& results) {
  if (!start || !hole || start->IsDummy()) return 0;
  const double reach = Diagonal(m_bodyBox);
  const double posTol = m_controls.positionTolerance;
  const double tanTol = m_controls.tangencyTolerance;
  const FRPosition v = start->GetVertex().get_point();
  const MOD_COEDGE sCoedge = start->GetCoedge();
  const FRUnitVector d = sCoedge.end_dir();
  const MOD_FACE left = start->GetLeftFace();
  const MOD_FACE right = start->GetRightFace();
  MOD_CURVE c;
  int cSense = 1;
  (void)GetExternalEdgeGeometry(start->GetEdge(), start->GetTrailing(), c, cSense);

  const AFRList<FRExternalEdge*>& edges = hole->GetExternalEdges();
  const AFRList<FRExternalFace*>& faces = hole->GetExternalFaces();
  const int n = edges.num_entry();
  const int h = IndexOf(edges, start);
  const bool own = h >= 0 && faces.num_entry() == n && n > 0;
  FRExternalFace* fPrev = own ? faces[Wrap(h - 2, n)] : nullptr;
  FRExternalFace* fNext = own ? faces[Wrap(h + 1, n)] : nullptr;
  FRExternalEdge* ePrev = own ? edges[Wrap(h - 1, n)] : nullptr;
  FRExternalEdge* eNext = own ? edges[Wrap(h + 1, n)] : nullptr;
  auto future = [&](FRExternalEdge* e) {
    MOD_CURVE curve;
    int sense = 1;
    if (e && !e->IsDummy())
      (void)GetExternalEdgeGeometry(e->GetEdge(), e->GetTrailing(), curve, sense);
    return curve;
  };

  // The end of a curved iso-parameter future curve, where the extension may just touch a
  // face tangentially.
  bool tangentTest = false;
  FRPosition q;
  FRUnitVector qTangent;
  if (start->GetIso() && !c.isNULL()) {
    const mil_curve_type kind = c.type();
    if (kind != mil_curve_line && kind != mil_curve_circle && kind != mil_curve_ellipse) {
      FRInterval interval;
      if (c.getInterval(interval)) {
        const double t = sCoedge.sense() == cSense ? interval.end_pt() : interval.start_pt();
        q = c.eval_position(t, &qTangent);
        tangentTest = true;
      }
    }
  }

  const AFRList<FRExternalFace*>& forbidden = hole->GetForbiddenFaces();
  for (int k = 0; k < faces.num_entry(); ++k) {
    FRExternalFace* x = faces[k];
    if (!x || forbidden.find(x)) continue;
    const MOD_FACE xf = x->GetFace();
    if (xf.isNULL() || xf.data() == left.data() || xf.data() == right.data()) continue;
    const MOD_SURFACE xs = xf.geometry();
    const int sameL = own && left.geometry_is_same(xf) == 1 ? 1 : 0;
    const int sameR = own && right.geometry_is_same(xf) == 1 ? 1 : 0;
    const bool same = sameL || sameR;
    std::vector<FRPosition> points;

    if (tangentTest && !same) {
      FRPosition r;
      FRUnitVector normal;
      if (xs.GetClosestPoint(q, r) &&
          MILSurface(xs.data()).EvalNormalAtPos(r, normal).GetStatus() == 0 &&
          perpendicular(normal, qTangent, tanTol) && POSEQ(r, q, posTol)) {
        points.push_back(r);
      }
    }
    if (points.empty()) {
      FRExternalEdge* partner = nullptr;
      if (x == fPrev) partner = ePrev;
      if (x == fNext) partner = eNext;
      if (own && !start->IsRedundant() && n > 0) {
        FRExternalEdge* after = edges[Wrap(k + 1, n)];
        FRExternalEdge* before = edges[Wrap(k, n)];
        if (sameL && after && after->IsRedundant()) {
          partner = after;
        } else if (sameR && before && before->IsRedundant()) {
          partner = before;
        }
      }
      if (partner) {
        const std::vector<FRPosition> met = CurveCurvePoints(c, future(partner));
        for (const FRPosition& p : met) {
          if (OnSurface(xs, p, posTol) && OnSurface(left.geometry(), p, posTol) &&
              OnSurface(right.geometry(), p, posTol)) {
            points = met;
            break;
          }
        }
      }
    }
    if (points.empty() && !same) {
      const std::vector<FRPosition> met = SurfaceCurvePoints(xs, c);
      FRExternalEdge* guard = x == fPrev ? ePrev : (x == fNext ? eNext : nullptr);
      if (x == fPrev || x == fNext) {
        const MOD_CURVE g = future(guard);
        for (const FRPosition& p : met) {
          if (OnCurve(g, p, posTol)) {
            points = met;
            break;
          }
        }
      } else {
        points = met;
      }
    }
    if (points.empty() && !sameR && own && x == fPrev) {
      const std::vector<FRPosition> met = SurfaceCurvePoints(right.geometry(), future(ePrev));
      for (const FRPosition& p : met) {
        if (OnCurve(c, p, posTol)) {
          points = met;
          break;
        }
      }
    }
    if (points.empty() && !sameL && own && x == fNext) {
      const std::vector<FRPosition> met = SurfaceCurvePoints(left.geometry(), future(eNext));
      for (const FRPosition& p : met) {
        if (OnCurve(c, p, posTol)) {
          points = met;
          break;
        }
      }
    }
    if (points.empty() && !same) {
      FRPosition r;
      FRUnitVector normal;
      if (xs.GetClosestPoint(v, r) && POSEQ(r, v, FR_KERN_RESABS) &&
          MILSurface(xs.data()).EvalNormalAtPos(r, normal).GetStatus() == 0 &&
          perpendicular(normal, d, tanTol)) {
        points.push_back(r);
        if (!x->GetStartCoedge().isNULL()) {
          const FRPosition a = x->GetStartCoedge().end_pos();
          if (OnCurve(c, a, FR_KERN_RESABS)) points.push_back(a);
        }
        if (!x->GetEndCoedge().isNULL()) {
          const FRPosition b = x->GetEndCoedge().start_pos();
          if (OnCurve(c, b, FR_KERN_RESABS)) points.push_back(b);
        }
      }
    }

    for (const FRPosition& p : points) {
      double distance = p.distance(v);
      if (distance > reach) continue;
      int penalty = 0;
      const int e = CheckEdgeExtension(start, p);
      if (e == 0) {
        if (!start->GetTrailing()) continue;
        distance = -distance;
        penalty = 1;
      } else if (e == -1) {
        distance = -distance;
      }
      if (!GetBoundaryType(x, p)) ++penalty;
      if (!start->GetTrailing()) {
        if (!GetBoundaryType(start->GetRightExternalFace(), p)) ++penalty;
        if (!GetBoundaryType(start->GetLeftExternalFace(), p)) ++penalty;
      }
      FROppositeResult* r = new FROppositeResult();
      r->isFace = 1;
      r->loopHole = hole;
      r->face = x;
      r->point = p;
      r->distance = distance;
      r->faceDistance = x->GetClosestDistance(p);
      r->adjacentFace = own && (k == Wrap(h - 2, n) || k == Wrap(h + 1, n)) ? 1 : 0;
      r->parameterBox = IsInParameterBox(xf, p);
      r->penaltyCount = penalty;
      results.push(r);
    }
  }
  return results.num_entry() > 0 ? 1 : 0;
}

int FRSmartSuppressor::FindOppositeEdges(FRExternalEdge* start, FRLoopHole* hole,
                                         AFRList<FROppositeResult*>& results) {
  if (!start || !hole || start->IsDummy()) return 0;
  const FRPosition v = start->GetVertex().get_point();
  const AFRList<FRExternalEdge*>& edges = hole->GetExternalEdges();
  const int n = edges.num_entry();
  FRExternalEdge* best = nullptr;
  double bestDistance = 0.0;
  bool bestBehind = true;
  for (int i = 0; i < n; ++i) {
    FRExternalEdge* x = edges[i];
    if (!x || x == start || x->IsDummy() || !AreExternalEdgesCodefined(start, x)) continue;
    const FRPosition p = x->GetVertex().get_point();
    const double distance = p.distance(v);
    const bool behind = CheckEdgeExtension(start, p) == -1;
    // An edge ahead of the start edge's vertex beats any behind it, whatever the distance:
    // taking the smallest signed distance let the nearest edge behind win.
    const bool better = !best || (bestBehind && !behind) ||
                        (bestBehind == behind && distance < std::fabs(bestDistance));
    if (better) {
      best = x;
      bestDistance = behind ? -distance : distance;
      bestBehind = behind;
    }
  }
  if (!best) return 0;
  const FRPosition point = best->GetVertex().get_point();
  int penalty = 0;
  if (!start->GetTrailing()) {
    if (!GetBoundaryType(start->GetRightExternalFace(), point)) ++penalty;
    if (!GetBoundaryType(start->GetLeftExternalFace(), point)) ++penalty;
  } else if (start->GetParentEdge() && start->GetParentEdge() == best->GetParentEdge()) {
    penalty = 1;
  }
  const int h = IndexOf(edges, start);
  const int j = IndexOf(edges, best);
  FROppositeResult* r = new FROppositeResult();
  r->isFace = 0;
  r->loopHole = hole;
  r->edge = best;
  r->point = point;
  r->distance = bestDistance;
  r->adjacentFace = h >= 0 && (std::abs(h - j) == 1 || std::abs(h - j) == n - 1) ? 1 : 0;
  r->penaltyCount = penalty;
  results.push(r);
  return 1;
}

int FRSmartSuppressor::CheckEdgeExtension(FRExternalEdge* edge, const FRPosition& point) {
  if (!edge || edge->IsDummy()) return 0;
  const MOD_COEDGE coedge = edge->GetCoedge();
  const FRPosition v = edge->GetVertex().get_point();
  const FRUnitVector d = coedge.end_dir();
  const FRPosition s0 = coedge.start_pos();
  MOD_CURVE k;
  int sense = 1;
  (void)GetExternalEdgeGeometry(edge->GetEdge(), edge->GetTrailing(), k, sense);
  if (k.isNULL()) return 0;
  const double uP = ParamOf(k, point);
  const double uV = ParamOf(k, v);
  FRUnitVector t;
  (void)k.eval_position(uP, &t);
  bool closed = false;
  FRInterval interval;
  if (k.getInterval(interval)) {
    closed = POSEQ(k.eval_position(interval.start_pt()), k.eval_position(interval.end_pt()),
                   FR_KERN_RESABS) == 1;
  }
  const bool atV = POSEQ(point, v, FR_KERN_RESABS) == 1;
  bool behind = false;
  if (!edge->GetTrailing()) {
    behind = edge->GetEdge().is_on_edge(point) == 1 && !atV;
    const bool atStart = POSEQ(point, s0, FR_KERN_RESABS) == 1;
    bool beyond = false;
    if (!closed) {
      const double uS = ParamOf(k, s0);
      if ((uV - uS) * (uV - uP) > FR_RESNOR && !atV) behind = true;
      beyond = (uV - uS) * (uS - uP) > FR_RESNOR && !atStart;
    }
    if (atStart &&
        coedge.owner_face_partner().data() != coedge.previous().owner_face_partner().data()) {
      return 0;
    }
    if (beyond) return 0;
  } else if (!closed && !atV) {
    const bool along = t % d > 0.0;
    const bool ahead = uP - uV > FR_RESNOR;
    if (along != ahead) return 0;
  }
  return behind ? -1 : 1;
}

int FRSmartSuppressor::GetBoundaryType(FRExternalFace* face, const FRPosition& point) {
  if (!face) return 0;
  const MOD_COEDGE a = face->GetOriginalStartCoedge();
  const MOD_COEDGE b = face->GetOriginalEndCoedge();
  // A closed face borders the hole with its whole loop: no side to be on.
  if (a.isNULL() || b.isNULL()) return 1;
  const FRPosition e1 = a.end_pos();
  const FRPosition e2 = b.start_pos();
  if (POSEQ(point, e1, FR_KERN_RESABS) || POSEQ(point, e2, FR_KERN_RESABS)) return 1;
  auto skip = [&](const MOD_COEDGE& c) {
    if (c.edge().is_on_edge(point) == 1) return false;
    MOD_CURVE curve;
    int sense = 1;
    (void)GetExternalEdgeGeometry(c.edge(), 0, curve, sense);
    return OnCurve(curve, point, FR_KERN_RESABS);
  };
  const bool skipA = skip(a);
  const bool skipB = skip(b);
  const MOD_FACE g = face->GetFace();
  FRVector t1, t2, n1, n2, toP, fromP, span;
  if (g.analytic_type() == mil_surf_plane) {
    t1 = a.end_dir();
    t2 = b.start_dir();
    n1 = g.normal(e1);
    n2 = g.normal(e2);
    toP = point - e1;
    fromP = e2 - point;
    span = e2 - e1;
  } else {
    FRCoedgeParam pa, pb;
    FRCoedgeUtil coedgeUtil;
    coedgeUtil.GetCoedgeParam(a, 1.0, &pa);
    coedgeUtil.GetCoedgeParam(b, 0.0, &pb);
    t1 = pa.ParametricTangent();
    t2 = pb.ParametricTangent();
    n1 = n2 = g.sense() == 0 ? FRVector(0, 0, -1) : FRVector(0, 0, 1);
    double uvP[2] = {0.0, 0.0}, uv1[2] = {0.0, 0.0}, uv2[2] = {0.0, 0.0};
    const FRFaceUtil faceUtil;
    if (!faceUtil.GetSurfaceParam(g, point, uvP)) return 0;
    (void)faceUtil.GetSurfaceParam(g, e1, uv1);
    (void)faceUtil.GetSurfaceParam(g, e2, uv2);
    toP = normalise(FRVector(uvP[0] - uv1[0], uvP[1] - uv1[1], 0.0));
    fromP = normalise(FRVector(uv2[0] - uvP[0], uv2[1] - uvP[1], 0.0));
    span = normalise(FRVector(uv2[0] - uv1[0], uv2[1] - uv1[1], 0.0));
  }
  if (!skipA && (t1 * toP) % n1 < -FR_RESABS && !((t1 * span) % n1 < -FR_RESABS)) return 0;
  if (!skipB && (fromP * t2) % n2 < -FR_RESABS && !((span * t2) % n2 < -FR_RESABS)) return 0;
  return 1;
}

int FRSmartSuppressor::IsInParameterBox(const MOD_FACE& face, const FRPosition& point) {
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  if (!face.GetUVBounds(box)) return 0;
  double uv[2] = {0.0, 0.0};
  if (!FRFaceUtil().GetSurfaceParam(face, point, uv)) return 0;
  return uv[0] > box[0] - FR_RESABS && uv[0] < box[1] + FR_RESABS && uv[1] > box[2] - FR_RESABS &&
                 uv[1] < box[3] + FR_RESABS
             ? 1
             : 0;
}

int FRSmartSuppressor::ComputeIntersectionPoint(const MOD_FACE& face, const MOD_CURVE& curve,
                                                const FRPosition& near, FRPosition& out) {
  int count = 0;
  FRPosition* points = nullptr;
  const int ok = MilIntersectors().IntersectSurfaceWithCurve(face.geometry(), curve, count, points);
  const std::vector<FRPosition> met = TakePoints(ok, count, points);
  out = FRPosition();
  double best = -1.0;
  for (const FRPosition& p : met) {
    const double d = p.distance(near);
    if (best < 0.0 || d < best) {
      best = d;
      out = p;
    }
  }
  return ok;
}
