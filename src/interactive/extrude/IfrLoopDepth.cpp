// Side faces of a profile loop and how far they reach along the profile face's normal.

#include "base/geometry/FRConstants.h"
#include "interactive/detail/IfrTopology.h"
#include "interactive/extrude/IfrExtrusionWorker.h"
#include "modeler/topology/MDLLoop.h"

#include <algorithm>
#include <cmath>

using namespace fr::interactive;

namespace {

// Lengths below this count as zero when a point is compared with the reference point or a height
// is taken.
constexpr double kNearPoint = 1e-8;

// The last coedge of the run from the coedge along one neighbouring face, forwards or
// backwards; the coedge itself when the run goes round the whole loop.
MOD_COEDGE RunLast(const MOD_COEDGE& start, bool forward) {
  // Neighbouring faces run along a shared edge in opposite directions, so while this loop steps to
  // next(), the partner has to step to previous(). If coedges A and B have partners A' and B', B
  // belongs to A's run only when A'.previous() is B'. A missing partner or any other neighbour
  // ends the run at the coedge reached so far.
  MOD_COEDGE current = start;
  for (;;) {
    const MOD_COEDGE step = forward ? current.next() : current.previous();
    if (step.isNULL()) return current;
    if (step.data() == start.data()) return start;
    const MOD_COEDGE stepPartner = step.partner();
    const MOD_COEDGE partner = current.partner();
    if (stepPartner.isNULL() || partner.isNULL()) return current;
    const MOD_COEDGE expected = forward ? partner.previous() : partner.next();
    if (stepPartner.data() != expected.data()) return current;
    current = step;
  }
}

bool SameVertex(const MOD_VERTEX& vertex, const MOD_VERTEX& a0, const MOD_VERTEX& a1) {
  // A ring edge has no vertex: an empty handle touches nothing.
  if (vertex.isNULL()) return false;
  return vertex.data() == a0.data() || vertex.data() == a1.data();
}

}  // namespace

// Takes the end of the whole run, so a wall edge split into several pieces is measured as one.
FRPosition IfrRunEndPosition(const MOD_COEDGE& coedge) { return RunLast(coedge, true).end_pos(); }

FRPosition IfrRunStartPosition(const MOD_COEDGE& coedge) {
  return RunLast(coedge, false).start_pos();
}

MOD_VERTEX IfrRunEndVertex(const MOD_EDGE& edge) {
  const MOD_COEDGE first = edge.coedge();
  const MOD_COEDGE last = RunLast(first, true);
  return last.sense() == first.sense() ? edge.end_vertex() : edge.start_vertex();
}

MOD_VERTEX IfrRunStartVertex(const MOD_EDGE& edge) {
  const MOD_COEDGE first = edge.coedge();
  const MOD_COEDGE last = RunLast(first, false);
  return last.sense() == first.sense() ? edge.start_vertex() : edge.end_vertex();
}

// Gathers the faces across the coedges that fit the volume type: concave ones for type 0, convex
// ones for type 1, and for both types those that are neither. Returns the size of sideFaces, so 0
// means no side was found. The caller's volumeType changes only when a switch is allowed and
// yields faces.
int IfrExtrusionWorker::CollectSideFaces(const MODENT_LIST& coedges, MOD_FACE& profileFace,
                                         int& volumeType, MODENT_LIST& sideFaces,
                                         int allowSwitch) const {
  bool wholeOuterLoop = false;
  if (coedges.num_ents() > 0) {
    const MOD_LOOP loop = MOD_COEDGE(coedges.get(0)).loop();
    // Comparing counts is enough, since the coedges come from one loop: 4 coedges of an outer loop
    // of 4 are the whole of it, 3 are not. The whole outer loop never switches the type; an inner
    // loop or a part of the outer one may.
    wholeOuterLoop = loop.external() && LoopCoedges(loop).num_ents() == coedges.num_ents();
  }
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE coedge(coedges.get(i));
    const int cls = MidConvexity(coedge);
    const bool concave = IsConcaveLike(cls);
    const bool convex = IsConvexLike(cls);
    if ((concave && volumeType == 0) || (convex && volumeType == 1) || (!concave && !convex)) {
      const MOD_FACE side = coedge.owner_face_partner();
      if (!side.isNULL()) sideFaces.add(side.data());
    }
  }
  if (sideFaces.num_ents() == 0 && allowSwitch == 1 && !wholeOuterLoop) {
    // Every edge meets the profile face the other way: the feature is of the other sense.
    for (int i = 0; i < coedges.num_ents(); ++i) {
      const MOD_FACE side = MOD_COEDGE(coedges.get(i)).owner_face_partner();
      if (!side.isNULL()) sideFaces.add(side.data());
    }
    // The type flips only once a face was found, so a failed second pass leaves the caller's type
    // alone.
    if (sideFaces.num_ents() > 0) volumeType = volumeType == 0 ? 1 : 0;
  }
  if (coedges.num_ents() > 0) profileFace = MOD_COEDGE(coedges.get(0)).owner_face();
  return sideFaces.num_ents();
}

// Measures one coedge of the side face as a level above the start of the common coedge, along the
// normal. The result says whether height holds a value, not whether this coedge changed it.
int IfrExtrusionWorker::MeasureLineEdgeHeight(const PlaneExtent& extent, double draft,
                                              const MOD_FACE& side, double& height,
                                              const MOD_COEDGE& common, const MOD_COEDGE& coedge,
                                              const FRUnitVector& normal, int nearest,
                                              int convex) const {
  const FRPosition p0 = common.start_pos();
  FRPosition q = IfrRunStartPosition(coedge);
  FRPosition foot = q.project(p0, normal);
  // A start at the reference point or on its level says nothing about the height, so the other end
  // is tried. With p0 (0,0,0), normal +z and a coedge from (4,0,0) to (4,0,10), the start projects
  // onto p0; the end gives foot (0,0,10) and a length of 10.
  if (q == p0 || foot == p0) {
    q = IfrRunEndPosition(coedge);
    foot = q.project(p0, normal);
    if ((p0 - q).len() < kNearPoint || (p0 - foot).len() < kNearPoint) return 0;
  }
  // Without draft the walls stand square to the profile, so a point that drops outside its extent
  // belongs to something else. With draft the walls lean and the test would turn good points away.
  if (std::fabs(draft) < FR_RESABS && side.num_external_loops() == 1) {
    if (!extent.Holds(q.project_on_plane(p0, normal))) return 0;
  }
  const FRVector w = foot - p0;
  const double length = w.len();
  // A height of rounding alone is none: whether a side face gave one moved with the way the
  // part lies, and the least of them made a feature of no depth.
  if (length < kNearPoint) return 0;
  // A height of 0.0 stands for nothing measured yet. In nearest mode 10 followed by 7 gives 7, and
  // a later 12 changes nothing but still reports success.
  if (nearest) {
    if (length >= height && height != 0.0) return 1;
  } else if (length <= height) {
    return height != 0.0 ? 1 : 0;
  }
  const FRVector u = w / length;
  // The foot has to lie on the feature's side of the profile: against the normal for convex, along
  // it otherwise. A level on the other side leaves height as it was.
  if (convex == 1) {
    if ((u + normal).len() <= FR_RESABS) height = length;
  } else if ((u - normal).len() <= FR_RESABS) {
    height = length;
  }
  return height != 0.0 ? 1 : 0;
}

int IfrExtrusionWorker::MeasureCurveEdgeHeight(const PlaneExtent& extent, double draft,
                                               const MOD_FACE& side, FRVector& nearestVector,
                                               FRVector& farthestVector, const MOD_COEDGE& common,
                                               const MOD_COEDGE& coedge, const FRUnitVector& normal,
                                               int nearest, int convex) const {
  const FRPosition p0 = common.start_pos();
  FRPosition q = coedge.start_pos();
  FRPosition foot = q.project(p0, normal);
  if (q == p0 || foot == p0) {
    q = coedge.end_pos();
    foot = q.project(p0, normal);
    if ((p0 - q).len() < kNearPoint || (p0 - foot).len() < kNearPoint) return 0;
  }
  if (std::fabs(draft) < FR_RESABS && side.num_external_loops() == 1) {
    if (!extent.Holds(q.project_on_plane(p0, normal))) return 0;
  }
  const FRUnitVector direction = convex == 0 ? normal : -normal;
  FRPosition highest, lowest;
  // A curve can reach beyond both its ends: a half circle of radius 5 standing on level 10 goes up
  // to 15. The extreme points are therefore used, with the direction set so that highest is the
  // one farthest along the feature.
  coedge.get_maxmin_points(direction, highest, lowest);
  const FRVector w = (nearest ? lowest : highest).project(p0, normal) - p0;
  const double length = w.len();
  if (length < kNearPoint) return 0;
  // Unlike the line version, a curve that does not improve on the kept vector returns 0; the
  // caller's flag stays set from the curve accepted before it.
  if (nearest) {
    if (!(nearestVector.len() == 0.0 || nearestVector.len() > length)) return 0;
  } else if (!(length > farthestVector.len())) {
    return 0;
  }
  const FRVector u = w / length;
  const bool wrong = (convex == 1 && (u + normal).len() > FR_RESABS) ||
                     (convex == 0 && (u - normal).len() > FR_RESABS);
  // A vector no longer than FR_RESABS is let through whatever its direction, which at that length
  // is mostly rounding.
  if (wrong && length > FR_RESABS) return 0;
  (nearest ? nearestVector : farthestVector) = w;
  return 1;
}

double IfrExtrusionWorker::MeasureSideFaceHeight(const MOD_FACE& profileFace, const MOD_FACE& side,
                                                 int volumeType, int nearest) const {
  const MOD_COEDGE common = profileFace.find_common_coedge(side);
  if (common.isNULL()) return 0.0;
  double alpha = 0.0;
  const int cls = MidConvexity(common, &alpha);
  const double draft = IfrDraftValue(cls, alpha);
  const PlaneExtent extent(profileFace);
  int convex = 0;
  if (!profileFace.IsAdjacent(side, convex)) return 0.0;
  if (!((volumeType == 0 && cls == 1) || (volumeType == 1 && cls == 0))) return 0.0;
  // A planar face closed by two edges, such as a half disc of one line and one arc, is not taken
  // as a wall.
  if (IsPlanarFace(side) && side.num_edges() <= 2) return 0.0;

  // The partner is the common edge as seen from the side face. It supplies the reference point,
  // and both loops below skip it because it lies in the profile's plane.
  const MOD_COEDGE partner = common.partner();
  const MOD_EDGE commonEdge = common.edge();
  const MOD_VERTEX a0 = commonEdge.start_vertex();
  const MOD_VERTEX a1 = commonEdge.end_vertex();
  MODENT_LIST outer, inner;
  side.all_coedges(&outer, &inner);
  const FRUnitVector normal = profileFace.planar_normal();
  const int outerLoops = side.num_external_loops();

  double height = 0.0;
  FRVector nearestVector, farthestVector;
  bool lineAccepted = false, curveAccepted = false;
  const auto line = [&](const MOD_COEDGE& coedge) {
    if (MeasureLineEdgeHeight(extent, draft, side, height, partner, coedge, normal, nearest,
                              convex))
      lineAccepted = true;
  };
  const auto curve = [&](const MOD_COEDGE& coedge) {
    if (MeasureCurveEdgeHeight(extent, draft, side, nearestVector, farthestVector, partner, coedge,
                               normal, nearest, convex))
      curveAccepted = true;
  };
  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_COEDGE coedge(outer.get(i));
    if (coedge.data() == partner.data()) continue;
    const bool straight = coedge.curve_type() == mil_curve_line;
    if (outerLoops == 2) {
      straight ? line(coedge) : curve(coedge);
    } else {
      const MOD_EDGE edge = coedge.edge();
      // An edge whose run meets the common edge at a vertex is measured by its run's ends even
      // when it is curved; elsewhere the curve type decides.
      if (SameVertex(IfrRunStartVertex(edge), a0, a1) || SameVertex(IfrRunEndVertex(edge), a0, a1))
        line(coedge);
      else
        straight ? line(coedge) : curve(coedge);
    }
  }
  if (m_bUseInnerLoops) {
    for (int i = 0; i < inner.num_ents(); ++i) {
      const MOD_COEDGE coedge(inner.get(i));
      if (coedge.data() == partner.data()) continue;
      coedge.curve_type() == mil_curve_line ? line(coedge) : curve(coedge);
    }
  }
  if (!curveAccepted) return height;
  // Lines and curves are collected apart and joined here: 10 from lines and 8 from curves give 8
  // for nearest and 10 for farthest. If only one kind was accepted its value stands alone, so the
  // other's unset zero cannot win.
  const double curved = nearest ? nearestVector.len() : farthestVector.len();
  if (!lineAccepted) return curved;
  if (nearest) return curved < height ? curved : height;
  return curved > height ? curved : height;
}

int MeasureSweepDistance(const PlaneExtent& extent, double draft, const MOD_COEDGE& reference,
                         const MOD_COEDGE& coedge, double& distance, const FRUnitVector& normal,
                         int nearest, int reverse) {
  const FRPosition p0 = reference.start_pos();
  const FRPosition q0 = coedge.start_pos();
  const FRPosition q1 = coedge.end_pos();
  FRPosition q = q0.project_on_plane(p0, normal);
  if (p0 == q0) q = q1.project_on_plane(p0, normal);
  if (std::fabs(draft) < FR_RESABS && !extent.Holds(q)) return 0;
  if (coedge.curve_type() == mil_curve_line) {
    // Each end's distance from the profile's plane: ends at 4 and 10 give 4 for nearest and 10 for
    // farthest. The sign is dropped, so a caller who needs the side has to test it separately, as
    // EndFaceAhead does.
    const double a = std::fabs((p0 - q0) % normal);
    const double b = std::fabs((p0 - q1) % normal);
    distance = nearest ? std::min(a, b) : std::max(a, b);
    return 1;
  }
  const FRUnitVector direction = reverse ? -normal : normal;
  FRPosition highest, lowest;
  coedge.get_maxmin_points(direction, highest, lowest);
  // A curve touching the profile's plane is as far from it as a line lying in it: none. Told
  // apart from a curve a rounding error off it, it came and went with the way the part lies.
  distance = ((nearest ? lowest : highest).project(p0, normal) - p0).len();
  return 1;
}

// The farthest any accepted coedge of the face lies from the profile's plane, or 0.0 when none is
// accepted.
double IfrCapDistance(const MOD_FACE& face, const PlaneExtent& extent, double draft,
                      const MOD_COEDGE& reference, const FRUnitVector& normal, int reverse) {
  MODENT_LIST coedges;
  (void)face.GetAllCoedges(&coedges);
  double cap = 0.0;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    double d = 0.0;
    if (MeasureSweepDistance(extent, draft, reference, MOD_COEDGE(coedges.get(i)), d, normal, 0,
                             reverse)) {
      cap = std::max(cap, d);
    }
  }
  return cap;
}

// Returns 0 without touching volumeType or depth when the loop has no side faces; otherwise both
// are set, even if the depth is 0.0.
int IfrExtrusionWorker::MeasureLoopDepth(const MODENT_LIST& coedges, int& volumeType, double& depth,
                                         MODENT_LIST& sideFaces, int allowSwitch) const {
  int effective = volumeType;
  MOD_FACE profileFace;
  if (CollectSideFaces(coedges, profileFace, effective, sideFaces, allowSwitch) == 0) return 0;

  MODENT_LIST neighbours;
  bool sideWithInnerLoops = false;
  for (int i = 0; i < sideFaces.num_ents(); ++i) {
    const MOD_FACE side(sideFaces.get(i));
    // One side face with inner loops settles the matter: its neighbours include faces that are not
    // beyond the profile, so the search for a far face is given up and the nearest level is used.
    if (side.num_internal_loops() != 0) {
      sideWithInnerLoops = true;
      break;
    }
    MODENT_LIST adjacent;
    (void)side.get_adjacent_faces(adjacent);
    AddAll(neighbours, adjacent);
  }
  if (!sideWithInnerLoops) {
    (void)neighbours.remove(profileFace.data());
    for (int i = 0; i < sideFaces.num_ents(); ++i) (void)neighbours.remove(sideFaces.get(i));
  }
  // One face beyond every side face: the feature reaches it, so the sides are measured to
  // their far ends and capped by it.
  const bool farthest = !sideWithInnerLoops && neighbours.num_ents() == 1;
  const int nearest = farthest ? 0 : 1;
  volumeType = effective;

  double height =
      MeasureSideFaceHeight(profileFace, MOD_FACE(sideFaces.get(0)), effective, nearest);
  for (int i = 1; i < sideFaces.num_ents(); ++i) {
    const MOD_FACE side(sideFaces.get(i));
    // A side lying in the profile's own surface has no height, and its zero would win in nearest
    // mode.
    if (side.geometry_is_same(profileFace)) continue;
    const double d = MeasureSideFaceHeight(profileFace, side, effective, nearest);
    // Differences within FR_RESABS are ignored. Walls of 10, 10 and 6 give 6 in nearest mode and
    // 10 in farthest mode.
    if (d + FR_RESABS <= height || d - FR_RESABS >= height) {
      if (nearest && d < height) height = d;
      if (!nearest && d > height) height = d;
    }
  }
  if (farthest) {
    const MOD_FACE far(neighbours.get(0));
    const FRUnitVector normal = profileFace.planar_normal();
    const PlaneExtent extent(profileFace);
    const MOD_COEDGE reference(coedges.get(0));
    double alpha = 0.0;
    const int cls = MidConvexity(reference, &alpha);
    const double draft = IfrDraftValue(cls, alpha);
    const double cap =
        IfrCapDistance(far, extent, draft, reference, normal, effective == 1 ? 1 : 0);
    // Walls may run past the far face, so sides measured at 12 with a far face at 10 give 10.
    if (cap < height) height = cap;
  }
  depth = height;
  return 1;
}
