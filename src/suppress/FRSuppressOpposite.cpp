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
#include <functional>
#include <memory>
#include <utility>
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

// A null curve or a failed projection counts as not on the curve, so callers can pass a future
// curve that could not be found and simply get no match.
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
  // Ownership is taken before the status is looked at, so the array is freed even when the
  // intersector reports failure.
  std::unique_ptr<FRPosition[]> owner(points);
  std::vector<FRPosition> out;
  if (ok && points) out.assign(points, points + count);
  return out;
}

// Missing geometry, a failed intersection and no meeting all give an empty list. The search below
// relies on this to go on to its next way of meeting a face.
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
  // An empty box gives 0, which as the reach in FindOppositeFaces leaves only points lying exactly
  // at the start vertex.
  if (box.empty()) return 0.0;
  return box.low().distance(box.high());
}

// The order of opposite results: 1 when a goes before b, else -1 (never 0).
int CompareOpposites(FROppositeResult* a, FROppositeResult* b) {
  // Penalties outweigh distance: a result with none at distance 50 goes before one with a single
  // penalty at distance 2.
  if (a->penaltyCount != b->penaltyCount) return a->penaltyCount < b->penaltyCount ? 1 : -1;
  const double da = std::fabs(a->distance);
  const double db = std::fabs(b->distance);
  // A face or edge next to the start edge is compared by distance alone, and wins against a result
  // that is not adjacent when the two are equal within FR_RESNOR.
  if (a->adjacentFace) return da < db + FR_RESNOR ? 1 : -1;
  if (b->adjacentFace) return da > db - FR_RESNOR ? -1 : 1;
  // With neither adjacent, the distance to the face's boundary counts too: 3 + 4 = 7 loses to 0 +
  // 6 = 6, although 4 is the shorter distance along the extension.
  return std::fabs(a->faceDistance) + da < std::fabs(b->faceDistance) + db + FR_RESNOR ? 1 : -1;
}

}  // namespace

// Appends the opposites of the hole's start edge in the order they should be tried and returns 1
// if there are any. Faces and edges, from this hole and from others, share one ranking.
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
  // Unless holes are to be kept separate, the start edge may also end in another hole, provided
  // that one has been neither taken up nor done.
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

namespace {

// Where the extension of a start edge meets the faces of a loop hole. Each way of meeting a
// face is tried in turn, the first that finds points giving them.
class OppositeFaceSearch {
 public:
  using FutureCurve = std::function<MOD_CURVE(FRExternalEdge*)>;

  // The start edge and the hole are held by reference, so both must outlive the search. The
  // neighbours are looked up once here, because each face tested later is compared with them.
  OppositeFaceSearch(FRExternalEdge& start, FRLoopHole& hole,
                     const FRSmartSuppressorControls& controls, FutureCurve futureCurve,
                     const MOD_CURVE& extension, int extensionSense)
      : m_start(start),
        m_hole(hole),
        m_positionTolerance(controls.positionTolerance),
        m_tangencyTolerance(controls.tangencyTolerance),
        m_futureCurve(std::move(futureCurve)),
        m_vertexPoint(start.GetVertex().get_point()),
        m_direction(start.GetCoedge().end_dir()),
        m_left(start.GetLeftFace()),
        m_right(start.GetRightFace()),
        m_extension(extension) {
    const AFRList<FRExternalEdge*>& edges = hole.GetExternalEdges();
    const AFRList<FRExternalFace*>& faces = hole.GetExternalFaces();
    m_ringSize = edges.num_entry();
    m_startIndex = IndexOf(edges, &start);
    // Neighbours exist only if the start edge belongs to this hole and the ring has as many faces
    // as edges, since the index arithmetic pairs the two lists. When another hole is searched the
    // neighbour pointers stay null.
    m_ownRing = m_startIndex >= 0 && faces.num_entry() == m_ringSize && m_ringSize > 0;
    if (m_ownRing) {
      // Face k lies between edges k and k + 1, so edge i has faces i - 1 and i at its sides, and
      // the next ones out are i - 2 and i + 1. In a ring of 5 with the start at 0 these are faces
      // 3 and 1, with edges 4 and 1. In a ring of 3 both are the same face.
      m_previousFace = faces[Wrap(m_startIndex - 2, m_ringSize)];
      m_nextFace = faces[Wrap(m_startIndex + 1, m_ringSize)];
      m_previousEdge = edges[Wrap(m_startIndex - 1, m_ringSize)];
      m_nextEdge = edges[Wrap(m_startIndex + 1, m_ringSize)];
    }
    FindTangentEnd(extensionSense);
  }

  // Whether the face may be met at all: the hole's forbidden faces and the start edge's own
  // faces are not.
  bool MayMeet(const FRExternalFace* face) const {
    // The const_cast only suits the list's find, which takes a non-const pointer. The start edge's
    // own faces are told by tag, not by surface, so a different face on the same surface may still
    // be met.
    if (!face || m_hole.GetForbiddenFaces().find(const_cast<FRExternalFace*>(face))) return false;
    const MOD_FACE kernelFace = face->GetFace();
    return !kernelFace.isNULL() && kernelFace.data() != m_left.data() &&
           kernelFace.data() != m_right.data();
  }

  // The points where the extension meets the face at index k of the ring.
  std::vector<FRPosition> MeetingPoints(const FRExternalFace& face, int k) const {
    const MOD_FACE kernelFace = face.GetFace();
    const bool onLeftSurface = m_ownRing && m_left.geometry_is_same(kernelFace) == 1;
    const bool onRightSurface = m_ownRing && m_right.geometry_is_same(kernelFace) == 1;
    // The extension runs along the surfaces of the start edge's two faces. On a face sharing one
    // of those surfaces a crossing would give no definite point, so such a face is left to the
    // ways that use a neighbour's future edge.
    const bool onSideSurface = onLeftSurface || onRightSurface;
    const MOD_SURFACE surface = kernelFace.geometry();
    std::vector<FRPosition> points;
    if (m_tangentEnd && !onSideSurface) points = TouchingAtTheTangentEnd(surface);
    if (points.empty()) points = MeetingANeighboursFuture(face, k, onLeftSurface, onRightSurface);
    if (points.empty() && !onSideSurface) points = CrossingTheSurface(face, surface);
    if (points.empty() && !onRightSurface && m_ownRing && &face == m_previousFace)
      points = MeetingBesideTheNeighbour(m_right, m_previousEdge);
    if (points.empty() && !onLeftSurface && m_ownRing && &face == m_nextFace)
      points = MeetingBesideTheNeighbour(m_left, m_nextEdge);
    if (points.empty() && !onSideSurface) points = TouchingAtTheVertex(face, surface);
    return points;
  }

  // The face lies next to the start edge in its ring.
  bool IsNeighbour(int k) const {
    // The indices are those of the constructor, and the answer is false for each face of a hole
    // that is not the start edge's own.
    return m_ownRing &&
           (k == Wrap(m_startIndex - 2, m_ringSize) || k == Wrap(m_startIndex + 1, m_ringSize));
  }

 private:
  // The end of a curved iso-parameter future curve, where the extension may just touch a
  // face tangentially.
  void FindTangentEnd(int extensionSense) {
    // Each early return leaves m_tangentEnd false, which switches off the tangent test. Lines,
    // circles and ellipses are left out, as are edges that are not iso-parametric.
    if (!m_start.GetIso() || m_extension.isNULL()) return;
    const mil_curve_type kind = m_extension.type();
    if (kind == mil_curve_line || kind == mil_curve_circle || kind == mil_curve_ellipse) return;
    FRInterval interval;
    if (!m_extension.getInterval(interval)) return;
    // The end wanted is the one the start edge runs towards: the interval's end if coedge and
    // extension have the same sense, its start if they are opposed.
    const double t =
        m_start.GetCoedge().sense() == extensionSense ? interval.end_pt() : interval.start_pt();
    m_tangentEndPoint = m_extension.eval_position(t, &m_tangentEndDirection);
    m_tangentEnd = true;
  }

  std::vector<FRPosition> TouchingAtTheTangentEnd(const MOD_SURFACE& surface) const {
    FRPosition closest;
    FRUnitVector normal;
    // A surface normal at right angles to the curve's direction means the curve grazes the surface
    // there. The point given back is the one on the surface, within the position tolerance of the
    // curve's end.
    if (surface.GetClosestPoint(m_tangentEndPoint, closest) &&
        MILSurface(surface.data()).EvalNormalAtPos(closest, normal).GetStatus() == 0 &&
        perpendicular(normal, m_tangentEndDirection, m_tangencyTolerance) &&
        POSEQ(closest, m_tangentEndPoint, m_positionTolerance)) {
      return {closest};
    }
    return {};
  }

  // A face whose ring neighbour of the start edge (or a redundant edge beside a face on the
  // surface of one of the start edge's faces) runs on to meet the extension where all three
  // surfaces meet.
  std::vector<FRPosition> MeetingANeighboursFuture(const FRExternalFace& face, int k,
                                                   bool onLeftSurface, bool onRightSurface) const {
    FRExternalEdge* partner = nullptr;
    if (&face == m_previousFace) partner = m_previousEdge;
    if (&face == m_nextFace) partner = m_nextEdge;
    // A redundant edge beside the face replaces the ring neighbour as partner: the edge after the
    // face if it shares the left surface, the one before it if it shares the right. A redundant
    // start edge does not look for one.
    if (m_ownRing && !m_start.IsRedundant() && m_ringSize > 0) {
      const AFRList<FRExternalEdge*>& edges = m_hole.GetExternalEdges();
      FRExternalEdge* after = edges[Wrap(k + 1, m_ringSize)];
      FRExternalEdge* before = edges[Wrap(k, m_ringSize)];
      if (onLeftSurface && after && after->IsRedundant()) {
        partner = after;
      } else if (onRightSurface && before && before->IsRedundant()) {
        partner = before;
      }
    }
    if (!partner) return {};
    const MOD_SURFACE surface = face.GetFace().geometry();
    const std::vector<FRPosition> met = CurveCurvePoints(m_extension, m_futureCurve(partner));
    // One point on all three surfaces confirms the pairing, and then the whole set is returned.
    // FindOppositeFaces weighs each point by itself afterwards.
    for (const FRPosition& point : met) {
      if (OnSurface(surface, point, m_positionTolerance) &&
          OnSurface(m_left.geometry(), point, m_positionTolerance) &&
          OnSurface(m_right.geometry(), point, m_positionTolerance)) {
        return met;
      }
    }
    return {};
  }

  // The extension crosses the face's surface; at a ring neighbour of the start edge only where
  // the neighbour's own future edge passes too.
  std::vector<FRPosition> CrossingTheSurface(const FRExternalFace& face,
                                             const MOD_SURFACE& surface) const {
    const std::vector<FRPosition> met = SurfaceCurvePoints(surface, m_extension);
    if (&face != m_previousFace && &face != m_nextFace) return met;
    // If the neighbour has no future curve, no point can lie on it and the crossing is dropped.
    const MOD_CURVE guard = m_futureCurve(&face == m_previousFace ? m_previousEdge : m_nextEdge);
    for (const FRPosition& point : met) {
      if (OnCurve(guard, point, m_positionTolerance)) return met;
    }
    return {};
  }

  // The neighbour's future edge meets the surface of the start edge's face beside it on the
  // extension.
  std::vector<FRPosition> MeetingBesideTheNeighbour(const MOD_FACE& side,
                                                    FRExternalEdge* neighbour) const {
    // The roles are turned round here: the points come from the neighbour's curve, and the
    // extension is what confirms them.
    const std::vector<FRPosition> met =
        SurfaceCurvePoints(side.geometry(), m_futureCurve(neighbour));
    for (const FRPosition& point : met) {
      if (OnCurve(m_extension, point, m_positionTolerance)) return met;
    }
    return {};
  }

  // The face passes through the start vertex square to the start edge: the vertex, and the
  // face's boundary ends that lie on the extension.
  std::vector<FRPosition> TouchingAtTheVertex(const FRExternalFace& face,
                                              const MOD_SURFACE& surface) const {
    FRPosition closest;
    FRUnitVector normal;
    // The vertex must lie on the surface within the kernel's own resolution, not the looser
    // control tolerance. The normal being at right angles to the edge's end direction means the
    // surface runs along the edge there, where a plain crossing may not show.
    if (!surface.GetClosestPoint(m_vertexPoint, closest) ||
        !POSEQ(closest, m_vertexPoint, FR_KERN_RESABS) ||
        MILSurface(surface.data()).EvalNormalAtPos(closest, normal).GetStatus() != 0 ||
        !perpendicular(normal, m_direction, m_tangencyTolerance)) {
      return {};
    }
    // The vertex itself is at distance zero. The ends of the face's boundary give further places
    // along the extension where the edge could stop.
    std::vector<FRPosition> points{closest};
    if (!face.GetStartCoedge().isNULL()) {
      const FRPosition startEnd = face.GetStartCoedge().end_pos();
      if (OnCurve(m_extension, startEnd, FR_KERN_RESABS)) points.push_back(startEnd);
    }
    if (!face.GetEndCoedge().isNULL()) {
      const FRPosition endStart = face.GetEndCoedge().start_pos();
      if (OnCurve(m_extension, endStart, FR_KERN_RESABS)) points.push_back(endStart);
    }
    return points;
  }

  FRExternalEdge& m_start;
  FRLoopHole& m_hole;
  const double m_positionTolerance;
  const double m_tangencyTolerance;
  // Built in FindOppositeFaces, it calls back into the suppressor, which must therefore stay alive
  // as long as the search.
  const FutureCurve m_futureCurve;
  const FRPosition m_vertexPoint;
  const FRUnitVector m_direction;
  const MOD_FACE m_left;
  const MOD_FACE m_right;
  const MOD_CURVE m_extension;

  // The values here describe a start edge outside the ring; the constructor replaces the neighbour
  // pointers only when m_ownRing holds.
  int m_ringSize = 0;
  int m_startIndex = -1;
  bool m_ownRing = false;
  FRExternalFace* m_previousFace = nullptr;
  FRExternalFace* m_nextFace = nullptr;
  FRExternalEdge* m_previousEdge = nullptr;
  FRExternalEdge* m_nextEdge = nullptr;
  bool m_tangentEnd = false;
  FRPosition m_tangentEndPoint;
  FRUnitVector m_tangentEndDirection;
};

}  // namespace

// Turns each acceptable meeting point into a result of its own, so one face can give several.
// Nothing is sorted here; the signed distance and the penalties are what CompareOpposites ranks
// by.
int FRSmartSuppressor::FindOppositeFaces(FRExternalEdge* start, FRLoopHole* hole,
                                         AFRList<FROppositeResult*>& results) {
  if (!start || !hole || start->IsDummy()) return 0;
  // The curve an external edge runs on once its faces are extended; empty for none.
  const auto futureCurve = [this](FRExternalEdge* edge) {
    MOD_CURVE curve;
    int sense = 1;
    if (edge && !edge->IsDummy())
      (void)GetExternalEdgeGeometry(edge->GetEdge(), edge->GetTrailing(), curve, sense);
    return curve;
  };
  // The extension stays null when no geometry is found for the start edge. The curve intersections
  // then give nothing, and only the touch at the vertex can still produce points.
  MOD_CURVE extension;
  int extensionSense = 1;
  (void)GetExternalEdgeGeometry(start->GetEdge(), start->GetTrailing(), extension, extensionSense);
  const OppositeFaceSearch search(*start, *hole, m_controls, futureCurve, extension,
                                  extensionSense);
  // A meeting farther from the start vertex than the body's diagonal is ignored, as surfaces and
  // curves may meet far outside the body.
  const double reach = Diagonal(m_bodyBox);
  const FRPosition vertexPoint = start->GetVertex().get_point();

  const AFRList<FRExternalFace*>& faces = hole->GetExternalFaces();
  for (int k = 0; k < faces.num_entry(); ++k) {
    FRExternalFace* face = faces[k];
    if (!search.MayMeet(face)) continue;
    for (const FRPosition& point : search.MeetingPoints(*face, k)) {
      double distance = point.distance(vertexPoint);
      if (distance > reach) continue;
      int penalty = 0;
      const int extensionSide = CheckEdgeExtension(start, point);
      // A point the edge cannot reach is dropped for an ordinary edge but kept, with a penalty,
      // for a trailing one. A negative distance marks a point that is not ahead. For a trailing
      // edge and an unreachable point 8 away that is also outside the face's sides, the result has
      // distance -8 and penalty 2.
      if (extensionSide == 0) {
        if (!start->GetTrailing()) continue;
        distance = -distance;
        penalty = 1;
      } else if (extensionSide == -1) {
        distance = -distance;
      }
      if (!GetBoundaryType(face, point)) ++penalty;
      // An ordinary edge also answers for its own two faces, so its penalty can reach 3; a
      // trailing edge is spared these two tests.
      if (!start->GetTrailing()) {
        if (!GetBoundaryType(start->GetRightExternalFace(), point)) ++penalty;
        if (!GetBoundaryType(start->GetLeftExternalFace(), point)) ++penalty;
      }
      auto* result = new FROppositeResult();
      result->isFace = 1;
      result->loopHole = hole;
      result->face = face;
      result->point = point;
      result->distance = distance;
      result->faceDistance = face->GetClosestDistance(point);
      result->adjacentFace = search.IsNeighbour(k) ? 1 : 0;
      result->parameterBox = IsInParameterBox(face->GetFace(), point);
      result->penaltyCount = penalty;
      results.push(result);
    }
  }
  return results.num_entry() > 0 ? 1 : 0;
}

// Gives at most one result, the best of the codefined edges in the hole, unlike the face search,
// which keeps all its points.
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
    // Only -1 counts as behind, so a point for which CheckEdgeExtension gives 0 is ranked with
    // those ahead.
    const bool behind = CheckEdgeExtension(start, p) == -1;
    // An edge ahead of the start edge's vertex beats any behind it, whatever the distance:
    // taking the smallest signed distance let the nearest edge behind win.
    const bool better = !best || (bestBehind && !behind) ||
                        (bestBehind == behind && distance < std::fabs(bestDistance));
    if (better) {
      best = x;
      // The sign records the side, which is why the comparison above takes the absolute value.
      // With two edges on the same side and equally far, the earlier one stays.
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
    // Two pieces of one parent edge may be joined, but another ending is preferred where there is
    // one.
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
  // Neighbours in the ring differ by 1, or by n - 1 across the end of the list: in a ring of 5,
  // indices 0 and 4 are adjacent. A start edge from another hole has no index here and is never
  // adjacent.
  r->adjacentFace = h >= 0 && (std::abs(h - j) == 1 || std::abs(h - j) == n - 1) ? 1 : 0;
  r->penaltyCount = penalty;
  results.push(r);
  return 1;
}

// Returns 1 for a point the edge can be extended to, -1 for one lying back along the edge, and 0
// for one it cannot reach or when there is no curve to judge by. A trailing edge gives only 1 or
// 0.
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
  // On a closed curve the parameter order does not tell ahead from behind, so the parameter tests
  // are left out and an ordinary edge relies on whether the point is on the edge itself.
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
      // The products work for either direction of the curve. With the start at 0 and the vertex at
      // 10, a point at 4 gives 10 * 6 and is behind, one at 15 gives 10 * -5 and is ahead. One at
      // -3 is behind and also beyond the start, 10 * 3, and so cannot be reached.
      if ((uV - uS) * (uV - uP) > FR_RESNOR && !atV) behind = true;
      beyond = (uV - uS) * (uS - uP) > FR_RESNOR && !atStart;
    }
    // Going back to the edge's start is refused where the face across changes between this coedge
    // and the one before it.
    if (atStart &&
        coedge.owner_face_partner().data() != coedge.previous().owner_face_partner().data()) {
      return 0;
    }
    if (beyond) return 0;
  } else if (!closed && !atV) {
    // The sign of the dot product tells whether the parameter grows in the edge's direction. If it
    // does, a vertex at 2 and a point at 5 agree and the point is ahead, while a point at 1 does
    // not and gives 0.
    const bool along = t % d > 0.0;
    const bool ahead = uP - uV > FR_RESNOR;
    if (along != ahead) return 0;
  }
  return behind ? -1 : 1;
}

// Returns 1 if the point lies between the two coedges that bound the face at the hole, 0 if it is
// outside them. Callers count 0 as a penalty, so a missing face costs one too.
int FRSmartSuppressor::GetBoundaryType(FRExternalFace* face, const FRPosition& point) {
  if (!face) return 0;
  const MOD_COEDGE a = face->GetOriginalStartCoedge();
  const MOD_COEDGE b = face->GetOriginalEndCoedge();
  // A closed face borders the hole with its whole loop: no side to be on.
  if (a.isNULL() || b.isNULL()) return 1;
  const FRPosition e1 = a.end_pos();
  const FRPosition e2 = b.start_pos();
  if (POSEQ(point, e1, FR_KERN_RESABS) || POSEQ(point, e2, FR_KERN_RESABS)) return 1;
  // A point on the continuation of a coedge, but not on the edge itself, is right on the border.
  // Its side of a straight tangent would say nothing where the edge is curved, so that coedge's
  // test is dropped.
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
  // On a plane the side tests work directly in space. On other surfaces they are done in the
  // parameter plane, where directions are flat and a cross product has only a third component.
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
  // A negative triple product puts the point on the wrong side of the tangent. With normal
  // (0,0,1), tangent (1,0,0) and direction (2,-1,0) it is -1. That rejects the point if the span
  // to the other end is (3,1,0), giving 1, but not if it is (3,-1,0), where the far end lies on
  // that side as well.
  if (!skipA && (t1 * toP) % n1 < -FR_RESABS && !((t1 * span) % n1 < -FR_RESABS)) return 0;
  if (!skipB && (fromP * t2) % n2 < -FR_RESABS && !((span * t2) % n2 < -FR_RESABS)) return 0;
  return 1;
}

// The box holds low and high u, then low and high v, and is widened by FR_RESABS so that points on
// its rim count as inside. It bounds the face only roughly: a point in the box may still be
// outside the face's loops.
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

// Picks the meeting point closest to near. The return value is the intersector's own status, not
// whether a point was found: with no meeting, out is a default position.
int FRSmartSuppressor::ComputeIntersectionPoint(const MOD_FACE& face, const MOD_CURVE& curve,
                                                const FRPosition& near, FRPosition& out) {
  int count = 0;
  FRPosition* points = nullptr;
  const int ok = MilIntersectors().IntersectSurfaceWithCurve(face.geometry(), curve, count, points);
  const std::vector<FRPosition> met = TakePoints(ok, count, points);
  out = FRPosition();
  // A negative value means no point has been taken yet, since distances are not negative. Of two
  // points equally far the first one stays.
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
