/*
 * Sorts faces into cone and torus walls and measures them: axis, sweep, ends, neighbours across
 * the ends, and whether a wall bounds a hole or a boss. The kind comes first, because it selects
 * the parameter call in FGHoleGetAxisParams, and the axis found there feeds the end search and the
 * hole-or-boss test. FGHoleGetVolumeType ties these steps together by comparing the face normal at
 * a sample point with the direction to the axis. Status values differ: the kind, axis and volume
 * queries return 0 on success, while FGHoleEndCoedgeSets returns 1. The kind is kept on the face
 * as an attribute, so later queries read it from there.
 */
#include "holes/generic/FGHoleFaceKinds.h"

#include "base/geometry/FRConstants.h"
#include "core/control/AfrMarkers.h"
#include "holes/generic/FGHoleRecognizer.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>
#include <vector>

namespace {

// Slightly above pi, so a rim whose sweep comes out as pi does not count as more than half a turn
// in FGHoleGetVolumeType.
constexpr double kGhPi = 3.1415926535898;

// Rounding can take the product of two unit vectors just past 1, for example to 1.0000000002; the
// clamp keeps the result a valid cosine.
double clampedDot(const FRVector& a, const FRVector& b) {
  const double d = a % b;
  return d > 1.0 ? 1.0 : (d < -1.0 ? -1.0 : d);
}

// The point of the loop's edges nearest to the target: the first coedge's closest point, a
// later one only when nearer by more than the tolerance.
bool nearestLoopPoint(const MOD_LOOP& loop, const FRPosition& target, FRPosition& best) {
  MODENT_LIST coedges;
  (void)loop.all_coedges(coedges);
  bool found = false;
  double bestDist = 0.0;
  for (int k = 0; k < coedges.num_ents(); ++k) {
    FRPosition p;
    double t = 0.0;
    if (!MOD_COEDGE(coedges.get(k)).edge().getClosestPointOn(target, p, t)) continue;
    const double d = (p - target).len();
    // The margin makes near ties go to the earlier coedge, so rounding noise cannot switch the
    // chosen point. When no edge yields a point, best stays as the caller set it and the result is
    // false.
    if (!found || d < bestDist - FR_RESABS) {
      best = p;
      bestDist = d;
      found = true;
    }
  }
  return found;
}

// The start of the loop's first coedge; the apex for a fin-less loop at a cone's apex.
FRPosition loopStartPoint(const MOD_LOOP& loop) {
  const MOD_COEDGE first = loop.start();
  if (!first.isNULL()) return first.start_pos();
  FRPosition apex;
  (void)loop.cone_apex_pos(apex);
  return apex;
}

}  // namespace

int FGHoleGetFaceKind(const MOD_FACE& face, FAtomicFeatureType& kind, int* surfaceType) {
  // The attribute is read before the geometry, so a face whose surface changes keeps its old kind
  // for as long as the attribute stays on it.
  if (const GHLFACE_ATTRIB* cached = afr_find_ghlface_attrib(face)) {
    kind = static_cast<FAtomicFeatureType>(cached->GetCode());
    if (surfaceType) *surfaceType = cached->GetSurfaceKind();
    return 0;
  }
  kind = FATOMIC_NONE;
  const MOD_SURFACE surface = face.geometry();
  if (surface.isNULL()) return 1;
  mil_surf_type type = surface.type();
  bool simplified = false;
  // A surface of no standard type is judged by the analytic type the face reports. The SIMPLIFIED
  // kinds record this, so that FGHoleGetAxisParams later takes the parameters from the face and
  // not from the surface.
  if (type == mil_surf_other) {
    simplified = true;
    type = face.analytic_type();
  }
  if (type == mil_surf_cone) {
    kind = simplified ? FATOMIC_CONE_SIMPLIFIED : FATOMIC_CONE;
  } else if (type == mil_surf_torus) {
    kind = simplified ? FATOMIC_TORUS_SIMPLIFIED : FATOMIC_TORUS;
  }
  if (surfaceType) *surfaceType = static_cast<int>(type);
  // FATOMIC_NONE is stored too, so planes and other faces without a hole kind are classified once.
  // A face without geometry has returned 1 before this and gets no attribute.
  afr_add_ghlface_attrib(face, kind, static_cast<int>(type));
  return 0;
}

int FGHoleGetAxisParams(const MOD_FACE& face, FAtomicFeatureType kind, FRPosition& axisPoint,
                        FRUnitVector& axis, double& first, double& second) {
  const MOD_SURFACE surface = face.geometry();
  if (surface.isNULL()) return 1;
  // Cleared before the switch, so a kind without an axis returns 1 without leaving the caller's
  // old values in the outputs.
  axisPoint = FRPosition();
  axis = FRUnitVector();
  first = 0.0;
  second = 0.0;
  switch (kind) {
    case FATOMIC_CYLINDER:
    case FATOMIC_CONE:
      (void)surface.get_cyl_params(axisPoint, first, second, axis);
      return 0;
    case FATOMIC_CYLINDER_SIMPLIFIED:
    case FATOMIC_CONE_SIMPLIFIED:
      (void)face.get_analytic_cyl_params(axisPoint, first, second, axis);
      return 0;
    case FATOMIC_TORUS:
      (void)surface.get_torus_params(axisPoint, first, second, axis);
      return 0;
    case FATOMIC_TORUS_SIMPLIFIED:
      (void)face.get_analytic_torus_params(axisPoint, first, second, axis);
      return 0;
    default:
      return 1;
  }
}

// Adds the angle from start to middle and from middle to end of each coedge, seen from point,
// which should be the centre of the arcs. Each half yields at most pi, so splitting at the middle
// measures arcs beyond half a turn: 270 degrees gives 135 + 135, where start to end alone would
// give 90. A full circle gives 180 + 180.
void FGHoleGetSweepAngle(const MODENT_LIST& coedges, const FRPosition& point, double& angle) {
  angle = 0.0;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE c(coedges.get(i));
    if (c.isNULL()) continue;
    const FRUnitVector e = normalise(c.end_pos() - point);
    const FRUnitVector m = normalise(c.mid_pos() - point);
    const FRUnitVector s = normalise(c.start_pos() - point);
    angle +=
        std::atan2((e * m).len(), clampedDot(e, m)) + std::atan2((m * s).len(), clampedDot(m, s));
  }
}

int FGHoleAreCoaxial(const FRUnitVector& axis, const FRPosition& point, const FRUnitVector& other,
                     const FRPosition& otherPoint) {
  // Projects the other axis point onto this axis. Both tests are needed: parallel axes may lie
  // apart, and an axis through this line may be tilted.
  const FRPosition foot = otherPoint.project(point, axis);
  if ((otherPoint - foot).len() >= FR_RESABS) return 0;
  return parallel(axis, other) ? 1 : 0;
}

int FGHoleIsConvexEdge(const MOD_COEDGE& coedge) {
  return MILIsConvexEdgeClass(coedge.edge_mid_convexity()) ? 1 : 0;
}

int FGHoleEndCoedgeSets(const MOD_FACE& face, MODENT_LIST& set1, MODENT_LIST& set2) {
  MODENT_LIST outer, inner;
  face.all_loops(outer, inner);
  // A face without outer loops succeeds with both sets empty, so callers must check for entries
  // before reading the first one.
  if (outer.num_ents() == 0) return 1;
  if (outer.num_ents() == 2) {
    (void)MOD_LOOP(outer.get(0)).all_coedges(set1);
    (void)MOD_LOOP(outer.get(1)).all_coedges(set2);
    return 1;
  }
  FAtomicFeatureType kind = FATOMIC_NONE;
  (void)FGHoleGetFaceKind(face, kind);
  FRPosition axisPoint;
  FRUnitVector axis;
  double r1 = 0.0, r2 = 0.0;
  (void)FGHoleGetAxisParams(face, kind, axisPoint, axis, r1, r2);
  MODENT_LIST coedges;
  (void)MOD_LOOP(outer.get(0)).all_coedges(coedges);
  if (coedges.num_ents() == 0) return 0;
  std::vector<FRPosition> centroids;
  int bi = 0, bj = 0;
  if (!FGHoleFarthestEndCoedges(coedges, axisPoint, axis, centroids, bi, bj)) {
    set1.push(coedges.get(0));
    // The empty entry keeps set 2 at one element; FGHoleGetVolumeType tests it for 0 and then uses
    // the first end's point for both ends.
    set2.push(0);
  } else {
    set1.push(coedges.get(bi));
    set2.push(coedges.get(bj));
  }
  return 1;
}

bool FGHoleFarthestEndCoedges(const MODENT_LIST& coedges, const FRPosition& axisPoint,
                              const FRUnitVector& axis, std::vector<FRPosition>& centroids, int& i,
                              int& j) {
  const int n = coedges.num_ents();
  centroids.clear();
  for (int k = 0; k < n; ++k) {
    const MOD_COEDGE c(coedges.get(k));
    double t0 = 0.0, t1 = 0.0;
    FRPosition p0, p1;
    (void)c.start_end_params_pos(&t0, &t1, &p0, &p1);
    const FRPosition a = p0.project(axisPoint, axis);
    const FRPosition b = p1.project(axisPoint, axis);
    const FRPosition m = c.mid_pos().project(axisPoint, axis);
    // On a half cylinder from height 0 to 10 the arcs get centroids at 0 and 10 and each straight
    // side gets (0 + 10 + 5) / 3 = 5. The arcs are 10 apart and every other pair at most 5, so the
    // arcs are taken as the ends.
    centroids.emplace_back((a.x() + b.x() + m.x()) / 3.0, (a.y() + b.y() + m.y()) / 3.0,
                           (a.z() + b.z() + m.z()) / 3.0);
  }
  double best = 0.0;
  i = j = 0;
  bool found = false;
  for (int a = 0; a < n; ++a) {
    for (int b = a + 1; b < n; ++b) {
      const double d = (centroids[b] - centroids[a]).len();
      // Strictly greater, so the first of several equally distant pairs wins and centroids that
      // all coincide leave found false.
      if (d > best) {
        best = d;
        i = a;
        j = b;
        found = true;
      }
    }
  }
  return found;
}

void FGHoleEndExtremes(const MODENT_LIST& set, int count, const FRUnitVector& dir,
                       const FRPosition& fallback, FRPosition& hi, FRPosition& lo) {
  hi = lo = fallback;
  bool first = true;
  for (int i = 0; i < count && i < set.num_ents(); ++i) {
    const MOD_COEDGE c(set.get(i));
    if (c.isNULL()) continue;
    FRPosition u, v;
    c.get_maxmin_points(dir, u, v);
    // The first usable coedge replaces the fallback without a margin test, since the fallback need
    // not lie on the set and must not compete with real points.
    if (first) {
      hi = u;
      lo = v;
      first = false;
      continue;
    }
    if ((u - hi) % dir > FR_RESABS) hi = u;
    if ((lo - v) % dir > FR_RESABS) lo = v;
  }
}

FHoleFaceNode* FGHoleFacesAcross(const MODENT_LIST& set, int count) {
  FHoleFaceNode* head = nullptr;
  for (int i = 0; i < count && i < set.num_ents(); ++i) {
    const MOD_COEDGE c(set.get(i));
    // An empty entry still gets a node, with a null face, so the list has one node for each entry
    // read.
    head = new FHoleFaceNode(c.isNULL() ? MOD_FACE() : c.owner_face_partner(), head);
  }
  return head;
}

FLoopExten* FGHoleAddInnerLoops(const MOD_FACE& face, FLoopExten* chain) {
  MODENT_LIST outer, inner;
  face.all_loops(outer, inner);
  // Without inner loops the chain comes back unchanged, so the result can be passed on from face
  // to face.
  for (int i = 0; i < inner.num_ents(); ++i) {
    MODENT_LIST coedges;
    (void)MOD_LOOP(inner.get(i)).all_coedges(coedges);
    chain = new FLoopExten(coedges, chain);
  }
  return chain;
}

namespace {

// The torus probe: the sample point sits where the normal is parallel to the axis, so a
// point off the crest, inside the tube's cross-section plane, decides.
int torusProbe(const MOD_FACE& face, const MOD_LOOP& loop1, const FRPosition& p0,
               const FRPosition& axisPoint, const FRUnitVector& axis, double major, double minor) {
  const double tol = FR_RESABS;
  FRPosition f;
  if (!nearestLoopPoint(loop1, p0, f)) f = p0;
  // The midpoint between the two rims; its distance from the axis, compared with the major radius,
  // tells on which side of the tube's centre circle it lies.
  const FRPosition i((p0.x() + f.x()) / 2.0, (p0.y() + f.y()) / 2.0, (p0.z() + f.z()) / 2.0);
  const FRPosition j = i.project(axisPoint, axis);
  const FRUnitVector k = normalise(f - i);
  const FRUnitVector l = normalise(j - i);
  const FRUnitVector m = normalise(k * l);
  const bool inside = major - tol > (i - j).len();
  const FRUnitVector r = normalise(j - i);
  auto probe = [&](const FRUnitVector& n) {
    const FRPosition q = i + (1.2 * minor) * n;
    const FRPosition onFace = face.get_closest_point(q);
    return clampedDot(r, face.normal(onFace));
  };
  // Both products are perpendicular to the rim-to-rim direction in the plane through the axis
  // point. m * k leans towards the axis and k * m away from it, so the first probe goes towards
  // the axis from an inside midpoint and outwards from an outside one.
  const FRUnitVector n1 = inside ? normalise(m * k) : normalise(k * m);
  const double m2 = probe(n1);
  if (m2 < -tol) return 2;
  // The normal is again square to the axis direction, so the opposite side is probed. Only a
  // clearly negative value there gives 2.
  if (m2 > -tol && m2 < tol) {
    const FRUnitVector n2 = inside ? normalise(k * m) : normalise(m * k);
    return probe(n2) < -tol ? 2 : 1;
  }
  return 1;
}

}  // namespace

int FGHoleGetVolumeType(const MOD_FACE& face, FVolumeType& volumeType, FAtomicFeatureType kind) {
  const double tol = FR_RESABS;
  volumeType = FVOLUME_NONE;
  if (face.geometry().isNULL()) return 1;
  // A kind of 0 asks for the lookup; a caller that already knows the kind passes it and saves the
  // step.
  if (kind == 0 && FGHoleGetFaceKind(face, kind) != 0) return 1;
  FRPosition axisPoint;
  FRUnitVector axis;
  double first = 0.0, second = 0.0;
  if (FGHoleGetAxisParams(face, kind, axisPoint, axis, first, second) != 0) return 1;
  const bool torus = FGHoleIsTorusKind(kind);

  MODENT_LIST outer, inner;
  face.all_loops(outer, inner);
  FRPosition p0, p1;
  int wrap = 1;
  if (outer.num_ents() == 2) {
    const MOD_LOOP l0(outer.get(0)), l1(outer.get(1));
    if (!torus) {
      p0 = loopStartPoint(l0);
      p1 = loopStartPoint(l1);
    } else {
      (void)nearestLoopPoint(l0, axisPoint, p0);
      (void)nearestLoopPoint(l1, axisPoint, p1);
      MODENT_LIST coedges;
      (void)l0.all_coedges(coedges);
      double sweep = 0.0;
      FGHoleGetSweepAngle(coedges, p0.project(axisPoint, axis), sweep);
      // A full rim sweeps 2 pi and clears wrap; a rim of half a turn or less keeps it at 1, which
      // reverses how the torus normal is read below.
      if (sweep > kGhPi) wrap = 0;
    }
  } else {
    MODENT_LIST set1, set2;
    if (!FGHoleEndCoedgeSets(face, set1, set2)) return 1;
    // Must come before the reads below, because the sets are empty for a face without outer loops.
    if (outer.num_ents() == 0) {
      volumeType = FVOLUME_DEPRESSION;
      return 1;
    }
    p0 = MOD_COEDGE(set1.get(0)).start_pos();
    p1 = set2.get(0) != 0 ? MOD_COEDGE(set2.get(0)).start_pos() : p0;
  }

  const FRUnitVector n = face.normal(p0);
  const FRUnitVector r = normalise(p0.project(axisPoint, axis) - p0);
  const double m = clampedDot(n, r);
  int decided = 0;
  // A normal pointing towards the axis gives 1, a hole, and one pointing away gives 2, a boss; a
  // torus with wrap still 1 swaps the two.
  if (m < -tol) {
    decided = (torus && wrap == 1) ? 1 : 2;
  } else if (m > tol) {
    decided = (torus && wrap == 1) ? 2 : 1;
  } else if (m > -tol && m < tol) {
    if (torus) {
      decided = outer.num_ents() == 1
                    ? 1
                    : torusProbe(face, MOD_LOOP(outer.num_ents() > 1 ? outer.get(1) : 0), p0,
                                 axisPoint, axis, first, second);
    } else {
      // At a cone's apex the start point lies on the axis and gives no direction, so a second
      // sample is taken halfway between the ends. With the apex at height 0 and the rim at 10, it
      // is the surface point closest to the axis point at 5.
      const FRPosition g = p0.project(axisPoint, axis);
      const FRPosition h = p1.project(axisPoint, axis);
      const FRPosition mid = g + 0.5 * (h - g);
      FRPosition p;
      face.getclosestPointOnSurf(mid, &p);
      const FRUnitVector k = normalise(p.project(axisPoint, axis) - p);
      const double m2 = clampedDot(face.normal(p), k);
      decided = (m2 >= tol || m2 == -tol) ? 1 : 2;
    }
  }
  volumeType = static_cast<FVolumeType>(decided);
  return 0;
}
