// The top-face recogniser's pair tests: whether two faces of the set lie across the sheet
// from each other (offset by the thickness and covering each other at least in part).

#include "base/geometry/FRConstants.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The tolerances of one test, read from the process's set.
struct PairTolerances {
  // Both values stay at zero until TolerancesOf fills them, so an unfilled set accepts nothing but
  // an exact landing.
  double distance = 0.0;
  double angle = 0.0;
};

// Selects which numbered group of the offset tolerance set applies: kPlanar reads group 1, kBend
// group 2 and kCurved group 3.
enum class PairFamily { kPlanar, kBend, kCurved };

// Fetches the recogniser's tolerance set afresh on each call and copies out the distance and angle
// of one family. With relaxed set, the scaled values of the same group are read, so the strict and
// relaxed tests differ only in these numbers.
PairTolerances TolerancesOf(PairFamily family, bool relaxed) {
  SMFROffsetTolerance set;
  SMFRTopFaceRecognizer::GetOffsetTolerance(set);
  PairTolerances t;
  switch (family) {
    case PairFamily::kPlanar:
      relaxed ? set.GetScaledDistanceTolerance1(t.distance) : set.GetDistanceTolerance1(t.distance);
      relaxed ? set.GetScaledAngleTolerance1(t.angle) : set.GetAngleTolerance1(t.angle);
      break;
    case PairFamily::kBend:
      relaxed ? set.GetScaledDistanceTolerance2(t.distance) : set.GetDistanceTolerance2(t.distance);
      relaxed ? set.GetScaledAngleTolerance2(t.angle) : set.GetAngleTolerance2(t.angle);
      break;
    case PairFamily::kCurved:
      relaxed ? set.GetScaledDistanceTolerance3(t.distance) : set.GetDistanceTolerance3(t.distance);
      relaxed ? set.GetScaledAngleTolerance3(t.angle) : set.GetAngleTolerance3(t.angle);
      break;
  }
  return t;
}

// Owns positions made for one test.
struct PointList {
  // Each position has its own heap allocation, so the raw pointers in list stay valid while this
  // vector grows. The list only borrows them and must not be used after the PointList is gone.
  std::vector<std::unique_ptr<FRPosition>> owned;
  AFRList<FRPosition*> list;
  void Add(const FRPosition& p) {
    owned.push_back(std::make_unique<FRPosition>(p));
    list.push(owned.back().get());
  }
};

// The point of the list farthest from the first; among near-equal distances the later point.
FRPosition GetFarthestPoint(const AFRList<FRPosition*>& points) {
  const FRPosition first = *points[0];
  FRPosition farthest = first;
  double most = 0.0;
  for (int i = 0; i < points.num_entry(); ++i) {
    const double d = points[i]->distance(first);
    // The second condition lets a later point within the resolution of the current maximum replace
    // it, even when it is slightly nearer. The maximum itself never drops, so a run of such ties
    // cannot drift downwards.
    if (d >= most + FR_KERN_RESABS || std::fabs(d - most) < FR_KERN_RESABS) {
      farthest = *points[i];
      most = std::max(most, d);
    }
  }
  return farthest;
}

// How far the point lies outside the box: 0 inside it.
double DistanceToBox(const FRBox& box, const FRPosition& p) {
  const FRPosition low = box.low();
  const FRPosition high = box.high();
  const double dx = std::max({low.x() - p.x(), 0.0, p.x() - high.x()});
  const double dy = std::max({low.y() - p.y(), 0.0, p.y() - high.y()});
  const double dz = std::max({low.z() - p.z(), 0.0, p.z() - high.z()});
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// Works from the chain information of both faces and then from their surface kinds; a face without
// chain information rules the pair out.
int SMFRTopFaceRecognizer::AreBendFilletKinds(const MOD_FACE& f1, const MOD_FACE& f2) const {
  const SMFRUtil util;
  int type1 = 0, angle1 = 0, type2 = 0, angle2 = 0;
  if (!util.GetFaceChainInfo(f1, type1, angle1) || !util.GetFaceChainInfo(f2, type2, angle2)) {
    return 0;
  }
  // The faces must share type 1 or type 2 yet report different angle values. Type 1 with values 3
  // and 4 goes on to the surface check, while type 1 with 3 and 3 is refused.
  if (angle1 == angle2 || type1 != type2 || (type1 != 1 && type1 != 2)) return 0;
  return SurfaceKind(f1) == MIL_SURFACE_CONE && SurfaceKind(f2) == MIL_SURFACE_CONE ? 1 : 0;
}

// Memoised by face tag, because the pair tests ask for the same face's kind many times over. An
// entry is not refreshed here, so it holds only as long as the face keeps its surface.
int SMFRTopFaceRecognizer::SurfaceKind(const MOD_FACE& face) const {
  const auto kept = m_surfaceKinds.find(face.data());
  if (kept != m_surfaceKinds.end()) return kept->second;
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  (void)MILFace(face.data()).GetSimplifiedSurfaceType2(type, simplified);
  // The status of the query is dropped and whatever type holds is kept, so a query that leaves it
  // untouched is remembered as MIL_SURFACE_UNKNOWN and not tried again.
  return m_surfaceKinds[face.data()] = static_cast<int>(type);
}

// Filters pairs by surface kind before any geometry is measured. Equal kinds pass only from 1 to
// 5; different kinds must appear in the table below.
int SMFRTopFaceRecognizer::AreMatchingCurvedKinds(const MOD_FACE& f1, const MOD_FACE& f2) const {
  const int a = SurfaceKind(f1);
  const int b = SurfaceKind(f2);
  if (a == b) return a >= 1 && a <= 5 ? 1 : 0;
  // Sorting the two kinds makes the test independent of face order, so each table row must have
  // its smaller number first. Kinds 5 and 3 become 3 and 5, which is listed; 3 and 2 become 2 and
  // 3, which is not.
  const int lo = std::min(a, b);
  const int hi = std::max(a, b);
  static const int kPairs[][2] = {{1, 5}, {3, 4}, {4, 5}, {3, 5}, {2, 4}, {1, 4}};
  for (const auto& pair : kPairs) {
    if (pair[0] == lo && pair[1] == hi) return 1;
  }
  return 0;
}

// One face must be of cone kind and the other of torus kind, in either order. Two faces of the
// same kind fail here and are left to AreMatchingCurvedKinds.
int SMFRTopFaceRecognizer::AreCylinderTorusKinds(const MOD_FACE& f1, const MOD_FACE& f2) const {
  const int a = SurfaceKind(f1);
  const int b = SurfaceKind(f2);
  return (a == MIL_SURFACE_CONE && b == MIL_SURFACE_TORUS) ||
                 (a == MIL_SURFACE_TORUS && b == MIL_SURFACE_CONE)
             ? 1
             : 0;
}

// Tries the planar, bend and curved tests in turn and stops at the first that holds. The tests are
// not pure: one that finds the offset right but no overlap may record the pair before the next is
// tried.
int SMFRTopFaceRecognizer::IsOppositeFacePair(const MOD_FACE& f1, const MOD_FACE& f2) {
  if (f1.isNULL() || f2.isNULL()) return 0;
  return IsOppositePlanarPair(f1, f2) || IsOppositeBendPair(f1, f2) || IsOppositeCurvedPair(f1, f2)
             ? 1
             : 0;
}

// Same sequence as IsOppositeFacePair with the scaled tolerances in the offset tests. The overlap
// tests take no relaxed flag; the grid version picks its tolerance from the option faces instead.
int SMFRTopFaceRecognizer::IsOppositeFacePairRelaxed(const MOD_FACE& f1, const MOD_FACE& f2) {
  if (f1.isNULL() || f2.isNULL()) return 0;
  return IsOppositePlanarPairRelaxed(f1, f2) || IsOppositeBendPairRelaxed(f1, f2) ||
                 IsOppositeCurvedPairRelaxed(f1, f2)
             ? 1
             : 0;
}

int SMFRTopFaceRecognizer::IsOppositePlanarPair(const MOD_FACE& f1, const MOD_FACE& f2) {
  if (f1.isNULL() || f2.isNULL() || !SMFRUtil().IsWallPlanarFace(f1) ||
      !SMFRUtil().IsWallPlanarFace(f2))
    return 0;
  // The offset is tested first, so DoPlanarFacesOverlap sees only nearly parallel faces one
  // thickness apart, and only such pairs can be recorded as not overlapping.
  return ArePlanarFacesOffset(f1, f2, m_thickness) && DoPlanarFacesOverlap(f1, f2) ? 1 : 0;
}

int SMFRTopFaceRecognizer::IsOppositePlanarPairRelaxed(const MOD_FACE& f1, const MOD_FACE& f2) {
  if (f1.isNULL() || f2.isNULL() || !SMFRUtil().IsWallPlanarFace(f1) ||
      !SMFRUtil().IsWallPlanarFace(f2))
    return 0;
  return ArePlanarFacesOffsetRelaxed(f1, f2, m_thickness) && DoPlanarFacesOverlap(f1, f2) ? 1 : 0;
}

namespace {

// The grid overlap of a bend, curved or cylinder-torus pair, recorded when it fails.
template <class Recogniser>
int GridOverlapOrRecord(Recogniser& r, const MOD_FACE& f1, const MOD_FACE& f2, double t) {
  // One direction is enough. When a small face lies across from a large one, the large face's grid
  // points may all miss the small one, while the small face's points land on the large one. The
  // pair is recorded only after both directions fail.
  if (r.DoFacesOverlapAtGridPointsKept(f1, f2, t) || r.DoFacesOverlapAtGridPointsKept(f2, f1, t))
    return 1;
  r.RecordNonOverlappingPair(f1, f2);
  return 0;
}

}  // namespace

int SMFRTopFaceRecognizer::IsOppositeBendPair(const MOD_FACE& f1, const MOD_FACE& f2) {
  if (f1.isNULL() || f2.isNULL() || !AreBendFilletKinds(f1, f2)) return 0;
  // A pair that fails the offset returns without being recorded: the record is for pairs at the
  // right distance that do not cover each other.
  if (!AreBendFacesOffset(f1, f2, m_thickness)) return 0;
  return GridOverlapOrRecord(*this, f1, f2, m_thickness);
}

int SMFRTopFaceRecognizer::IsOppositeBendPairRelaxed(const MOD_FACE& f1, const MOD_FACE& f2) {
  if (f1.isNULL() || f2.isNULL() || !AreBendFilletKinds(f1, f2)) return 0;
  if (!AreBendFacesOffsetRelaxed(f1, f2, m_thickness)) return 0;
  return GridOverlapOrRecord(*this, f1, f2, m_thickness);
}

int SMFRTopFaceRecognizer::IsOppositeCurvedPair(const MOD_FACE& f1, const MOD_FACE& f2) {
  if (f1.isNULL() || f2.isNULL() || !AreMatchingCurvedKinds(f1, f2)) return 0;
  if (!AreCurvedFacesOffset(f1, f2, m_thickness)) return 0;
  return GridOverlapOrRecord(*this, f1, f2, m_thickness);
}

int SMFRTopFaceRecognizer::IsOppositeCurvedPairRelaxed(const MOD_FACE& f1, const MOD_FACE& f2) {
  if (f1.isNULL() || f2.isNULL() || !AreMatchingCurvedKinds(f1, f2)) return 0;
  if (!AreCurvedFacesOffsetRelaxed(f1, f2, m_thickness)) return 0;
  return GridOverlapOrRecord(*this, f1, f2, m_thickness);
}

// Uses the curved family's offset tolerances and differs from IsOppositeCurvedPair only in the
// kinds it admits. IsOppositeFacePair does not call it, so a caller that wants this mixed pair
// must ask for it.
int SMFRTopFaceRecognizer::IsCylinderTorusOffsetPair(const MOD_FACE& f1, const MOD_FACE& f2) {
  if (f1.isNULL() || f2.isNULL() || !AreCylinderTorusKinds(f1, f2)) return 0;
  if (!AreCurvedFacesOffset(f1, f2, m_thickness)) return 0;
  return GridOverlapOrRecord(*this, f1, f2, m_thickness);
}

int SMFRTopFaceRecognizer::IsCylinderTorusOffsetPairRelaxed(const MOD_FACE& f1,
                                                            const MOD_FACE& f2) {
  if (f1.isNULL() || f2.isNULL() || !AreCylinderTorusKinds(f1, f2)) return 0;
  if (!AreCurvedFacesOffsetRelaxed(f1, f2, m_thickness)) return 0;
  return GridOverlapOrRecord(*this, f1, f2, m_thickness);
}

// Checks the offset from each face to the other, since the points and the normal come from the
// first argument only. One direction alone would leave the second face's normal untested.
int SMFRTopFaceRecognizer::ArePlanarFacesOffset(const MOD_FACE& f1, const MOD_FACE& f2, double t) {
  const PairTolerances tol = TolerancesOf(PairFamily::kPlanar, false);
  return IsPlanarFaceOffset(f1, f2, t, tol.distance, tol.angle) &&
                 IsPlanarFaceOffset(f2, f1, t, tol.distance, tol.angle)
             ? 1
             : 0;
}

int SMFRTopFaceRecognizer::ArePlanarFacesOffsetRelaxed(const MOD_FACE& f1, const MOD_FACE& f2,
                                                       double t) {
  const PairTolerances tol = TolerancesOf(PairFamily::kPlanar, true);
  return IsPlanarFaceOffset(f1, f2, t, tol.distance, tol.angle) &&
                 IsPlanarFaceOffset(f2, f1, t, tol.distance, tol.angle)
             ? 1
             : 0;
}

int SMFRTopFaceRecognizer::AreBendFacesOffset(const MOD_FACE& f1, const MOD_FACE& f2, double t) {
  const PairTolerances tol = TolerancesOf(PairFamily::kBend, false);
  // Both ways must hold, and neither test leaves anything behind: one known to fail decides.
  if (IsKnownNotOffset(f2, f1, t, tol.distance, tol.angle)) return 0;
  // A face without a usable grid point makes its direction answer 0, so here both faces must
  // supply points. CurvedOffset is more lenient towards its first face.
  return AreGridPointsOffsetOntoFace(f1, f2, t, tol.distance, tol.angle) &&
                 AreGridPointsOffsetOntoFace(f2, f1, t, tol.distance, tol.angle)
             ? 1
             : 0;
}

int SMFRTopFaceRecognizer::AreBendFacesOffsetRelaxed(const MOD_FACE& f1, const MOD_FACE& f2,
                                                     double t) {
  const PairTolerances tol = TolerancesOf(PairFamily::kBend, true);
  if (IsKnownNotOffset(f2, f1, t, tol.distance, tol.angle)) return 0;
  return AreGridPointsOffsetOntoFace(f1, f2, t, tol.distance, tol.angle) &&
                 AreGridPointsOffsetOntoFace(f2, f1, t, tol.distance, tol.angle)
             ? 1
             : 0;
}

namespace {

// The curved offset test: the first face's points, when it has any, and then the second's.
template <class Recogniser>
int CurvedOffset(Recogniser& r, const MOD_FACE& f1, const MOD_FACE& f2, double t,
                 const PairTolerances& tol) {
  // The answer is the second face's test whenever the first face's passes: when the second
  // face's is known to fail, so does the whole, and the tests leave nothing behind.
  if (r.IsKnownNotOffset(f2, f1, t, tol.distance, tol.angle)) return 0;
  FRPosition first;
  // Asking for point 0 tells whether the first face has grid points at all. Without this guard an
  // empty grid would give 0 from AreGridPointsOffsetOntoFace and refuse the pair. The second face
  // gets no such allowance: its test must return 1.
  if (r.GetGridPoint(f1, 0, first) &&
      !r.AreGridPointsOffsetOntoFace(f1, f2, t, tol.distance, tol.angle)) {
    return 0;
  }
  return r.AreGridPointsOffsetOntoFace(f2, f1, t, tol.distance, tol.angle);
}

}  // namespace

int SMFRTopFaceRecognizer::AreCurvedFacesOffset(const MOD_FACE& f1, const MOD_FACE& f2, double t) {
  return CurvedOffset(*this, f1, f2, t, TolerancesOf(PairFamily::kCurved, false));
}

int SMFRTopFaceRecognizer::AreCurvedFacesOffsetRelaxed(const MOD_FACE& f1, const MOD_FACE& f2,
                                                       double t) {
  return CurvedOffset(*this, f1, f2, t, TolerancesOf(PairFamily::kCurved, true));
}

namespace {

// Whether the point with the normal of its face there, moved by t into the material, lands on
// the surface within the tolerances; apart is set when the point itself is off the surface.
// hull, when given, holds the whole surface. The moved point is tried before the point itself
// is: most pairs fail there, and a projection onto a spline surface is dear.
bool LandsOnSurface(const FRPosition& p, const FRUnitVector& normal, const MOD_SURFACE& surface,
                    const FRBox* hull, double t, double distanceTolerance, double angleTolerance,
                    int& apart) {
  // The face normal points out of the material, so subtracting goes through the sheet. From a
  // point at z = 2 with normal +z and t = 2, the moved point is at z = 0.
  const FRPosition moved = p - t * normal;
  // The distance to a box that encloses the surface is never more than the distance to the surface
  // itself, so this refusal cannot lose a point that would have landed.
  if (hull && DistanceToBox(*hull, moved) > distanceTolerance) return false;
  FRPosition closest;
  if (!surface.GetClosestPoint(moved, closest)) return false;
  if (moved.distance(closest) > distanceTolerance) return false;
  double angle = 0.0;
  // Compares the direction of the move with the direction from the point to its landing place,
  // which catches a landing that is near enough but off to the side. When no angle can be formed,
  // the distance test alone decides.
  if ((moved - p).angle(closest - p, angle) && angle > angleTolerance) return false;
  // Once one point has set apart, this second projection is skipped for the rest. A failed
  // projection leaves apart as it was.
  if (!apart && surface.GetClosestPoint(p, closest) && p.distance(closest) > FR_KERN_RESABS) {
    apart = 1;
  }
  return true;
}

}  // namespace

// Answers 1 only when every non-null point lands on the second face's surface and at least one of
// them was off that surface to begin with. An empty list therefore gives 0. The surface is taken
// without its face's boundary, so coverage has to be tested separately.
int SMFRTopFaceRecognizer::ArePointsOffsetOntoFace(const AFRList<FRPosition*>& points,
                                                   const MOD_FACE& f1, const MOD_FACE& f2, double t,
                                                   double distanceTolerance,
                                                   double angleTolerance) const {
  if (f1.isNULL() || f2.isNULL()) return 0;
  const MOD_SURFACE surface = f2.geometry();
  int apart = 0;
  for (int i = 0; i < points.num_entry(); ++i) {
    const FRPosition* p = points[i];
    if (!p) continue;
    if (!LandsOnSurface(*p, f1.normal(*p), surface, nullptr, t, distanceTolerance, angleTolerance,
                        apart)) {
      return 0;
    }
  }
  // Returning apart rather than 1 refuses faces that share one surface. With t = 0.05 and a
  // distance tolerance of 0.1, points already on the surface would all land, yet apart stays 0.
  return apart;
}

// Lets two boundary points stand for the whole planar face: the first one collected and the one
// farthest from it. They depend on the face alone, so they are kept by face tag and serve every
// partner, thickness and tolerance.
int SMFRTopFaceRecognizer::IsPlanarFaceOffset(const MOD_FACE& f1, const MOD_FACE& f2, double t,
                                              double distanceTolerance,
                                              double angleTolerance) const {
  auto kept = m_planarOffsetPoints.find(f1.data());
  if (kept == m_planarOffsetPoints.end()) {
    // The entry goes in before the loops are read, so a face that yields no points is remembered
    // as empty and is refused at once on later calls.
    kept = m_planarOffsetPoints.emplace(f1.data(), std::vector<FRPosition>()).first;
    MODENT_LIST outer;
    MODENT_LIST inner;
    f1.all_loops(outer, inner);
    PointList points;
    for (const MODENT_LIST* loops : {&inner, &outer}) {
      for (int i = 0; i < loops->num_ents(); ++i) {
        MODENT_LIST coedges;
        (void)MOD_LOOP(loops->get(i)).all_coedges(coedges);
        for (int j = 0; j < coedges.num_ents(); ++j) {
          points.Add(MOD_COEDGE(coedges.get(j)).start_pos());
        }
      }
      // Inner-loop points when there are any, else the outer loops'.
      if (points.list.num_entry() > 0) break;
    }
    if (points.list.num_entry() > 0) {
      // A loop with a single coedge gives one start position, and both kept points are then the
      // same.
      kept->second = {*points.list[0], GetFarthestPoint(points.list)};
    }
  }
  if (kept->second.empty()) return 0;
  PointList ends;
  for (const FRPosition& p : kept->second) ends.Add(p);
  return ArePointsOffsetOntoFace(ends.list, f1, f2, t, distanceTolerance, angleTolerance);
}

// Tests every vertex of the first face instead of two chosen points, and keeps nothing between
// calls. A face without vertices gives an empty list and so 0.
int SMFRTopFaceRecognizer::IsFaceOffsetAtVertices(const MOD_FACE& f1, const MOD_FACE& f2, double t,
                                                  double distanceTolerance,
                                                  double angleTolerance) const {
  MODENT_LIST vertices;
  (void)f1.all_vertices(vertices);
  PointList points;
  for (int i = 0; i < vertices.num_ents(); ++i) {
    points.Add(MOD_VERTEX(vertices.get(i)).get_point());
  }
  return ArePointsOffsetOntoFace(points.list, f1, f2, t, distanceTolerance, angleTolerance);
}

int SMFRTopFaceRecognizer::DoPlanarFacesOverlap(const MOD_FACE& f1, const MOD_FACE& f2) {
  const FRPosition p1 = GetCachedPointOnFace(f1);
  const FRPosition p2 = GetCachedPointOnFace(f2);
  const FRUnitVector n1 = f1.normal(p1);
  const FRUnitVector n2 = f2.normal(p2);
  // The signed distance from the first point to the second face's plane, along that face's normal.
  // For p1 = (0, 0, 2) with normal +z and p2 = (5, 0, 0) with normal -z, d is 2, b becomes (0, 0,
  // 0) on the second plane and c becomes (5, 0, 2) on the first. The step for c relies on the
  // normals being opposed, which the offset test has established by then.
  const double d = (p2 - p1) % n2;
  const FRPosition b = p1 + d * n2;
  const FRPosition c = p2 + d * n1;
  FRBox box1 = MILFace(f1.data()).GetBox().GetValue();
  FRBox box2 = MILFace(f2.data()).GetBox().GetValue();
  // The boxes of two parallel faces stand apart by the sheet's thickness, so each is grown by d
  // before they are compared. A pair refused on its boxes returns without being recorded.
  box1.expand(d);
  box2.expand(d);
  if (!(box1 && box2)) return 0;
  // Cheap attempt first: one face's sample point carried across may already lie on the other. Both
  // can miss although the faces overlap in part, so the full intersection below has the last word.
  if (f2.isOnFace(b, 0) || f1.isOnFace(c, 0)) return 1;
  if (SMFRUtil().DoOffsetPlanarFacesIntersect(f1, f2, d)) return 1;
  RecordNonOverlappingPair(f1, f2);
  return 0;
}

// Walks the nine inner points of a grid that cuts the parameter range in four, leaving out its
// borders. The first point with a clear verdict settles the answer; undecided points pass on to
// the next, and if none decides the answer is 0.
int SMFRTopFaceRecognizer::DoFacesOverlapAtGridPoints(const MOD_FACE& f1, const MOD_FACE& f2,
                                                      double t) const {
  const SMFRUtil util;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      FRPosition point;
      if (!util.GetGridPointOnFace(f1, 4, i, j, point)) continue;
      const int verdict = TestGridPointOverlap(f1, f2, point, t);
      if (verdict == 2) return 0;
      if (verdict == 1) return 1;
    }
  }
  return 0;
}

// Returns 1 for overlap, 2 for no overlap and 0 for undecided. The caller stops on 1 and 2, so a
// change to these values must be made in both places.
int SMFRTopFaceRecognizer::TestGridPointOverlap(const MOD_FACE& f1, const MOD_FACE& f2,
                                                const FRPosition& point, double t) const {
  const FRPosition moved = point - t * f1.normal(point);
  if (f2.isOnFace(moved, 0)) return 1;
  const FRPosition closest = f2.get_closest_point(moved);
  MODENT_LIST outer;
  MODENT_LIST inner;
  f2.all_loops(outer, inner);
  const SMFRUtil util;
  for (const MODENT_LIST* loops : {&outer, &inner}) {
    for (int i = 0; i < loops->num_ents(); ++i) {
      // A closest point on a boundary loop means the moved point lies beside the face, past its
      // edge. That says nothing about the other grid points, so the verdict stays open.
      if (util.IsPointOnLoop(MOD_LOOP(loops->get(i)), closest)) return 0;
    }
  }
  const FRUnitVector a = (closest - point).normalize();
  const FRUnitVector b = (moved - point).normalize();
  // Rounding can push the product of two unit vectors just outside -1 to 1. The closest and the
  // moved point must lie on one line through the start point, or the miss is sideways and counts
  // as no overlap.
  const double c = std::clamp(a % b, -1.0, 1.0);
  if (std::fabs(c) > 1.0 - FR_KERN_RESABS && std::fabs(c) < 1.0 + FR_KERN_RESABS) {
    const bool option = IsOptionFace(f1.data()) || IsOptionFace(f2.data());
    // The bend family's distance is used for every pair that gets here, curved ones included. One
    // option face on either side is enough to switch to the scaled value.
    const double tolerance = TolerancesOf(PairFamily::kBend, option).distance;
    return tolerance + FR_KERN_RESABS > closest.distance(moved) ? 1 : 2;
  }
  return 2;
}

// Follows the same path as TestGridPointOverlap but hands back the remaining gap instead of
// judging it. On a return of 0 the closest point lies on a loop and distance is left unwritten.
int SMFRTopFaceRecognizer::GetGridPointOffsetDistance(const MOD_FACE& f1, const MOD_FACE& f2,
                                                      const FRPosition& point, double t,
                                                      double& distance) const {
  const FRPosition moved = point - t * f1.normal(point);
  if (f2.isOnFace(moved, 0)) {
    distance = 0.0;
    return 1;
  }
  const FRPosition closest = f2.get_closest_point(moved);
  MODENT_LIST outer;
  MODENT_LIST inner;
  f2.all_loops(outer, inner);
  const SMFRUtil util;
  for (const MODENT_LIST* loops : {&outer, &inner}) {
    for (int i = 0; i < loops->num_ents(); ++i) {
      if (util.IsPointOnLoop(MOD_LOOP(loops->get(i)), closest)) return 0;
    }
  }
  distance = moved.distance(closest);
  return 1;
}

// Builds a box around the place where the other side of the sheet is expected, using one normal
// for the whole face. A face at z = 2 spanning 0 to 10 in x, with normal +z and thickness 2, moves
// to z = 0 and grows to z from -2 to 2 and x from -2 to 12.
void SMFRTopFaceRecognizer::GetThicknessBox(const MOD_FACE& face, FRBox& box) const {
  const FRBox own = MILFace(face.data()).GetBox().GetValue();
  FRUnitVector n;
  if (SMFRUtil().IsWallPlanarFace(face)) {
    n = face.planar_normal();
  } else {
    // The normal at the point's own parameters: finding them again from the point would
    // project it onto the surface.
    const MILFace mil(face.data());
    double uv[2] = {};
    const MILReturn<FRPosition> point = mil.GetPointOnFace(uv);
    const bool placed = point.GetStatus() == MIL_STATUS_OK;
    const MILReturn<FRUnitVector> at =
        placed ? mil.GetNormalAt(uv[0], uv[1]) : MILReturn<FRUnitVector>();
    n = placed && at.GetStatus() == MIL_STATUS_OK ? at.GetValue() : face.normal(point.GetValue());
  }
  const FRPosition low = own.low() - m_thickness * n;
  const FRPosition high = own.high() - m_thickness * n;
  // Both corners moved by the same vector, so low and high keep their order.
  box = FRBox(low, high);
  box.expand(m_thickness);
}

FRPosition SMFRTopFaceRecognizer::GetCachedPointOnFace(const MOD_FACE& face) {
  // A reference to the map's slot: a new face gets a null pointer there, and the assignment below
  // fills the slot itself. Later calls return the same point without asking the modeler again.
  FRPosition*& cached = m_pointCache[face.data()];
  if (!cached) cached = new FRPosition(face.getPointOnFace());
  return *cached;
}

// Hands out the face's usable grid points by running number, not by grid cell: cells that fail to
// evaluate or lie off the face are skipped. Callers count up from 0 until the return is 0. Points
// are computed only as far as the requested index and then kept.
int SMFRTopFaceRecognizer::GetGridPoint(const MOD_FACE& face, int index, FRPosition& point,
                                        FRUnitVector* normal) {
  // The pairing cache is known to answer for this body only once a context was taken.
  fr::sheetmetal::FacePairingCache::Grid& grid =
      m_verdicts ? m_pairing->GridOf(face.data()) : m_grids[face.data()];
  if (!grid.started) {
    grid.started = true;
    // Marking all nine cells as tried leaves the grid empty for good, so later calls for this face
    // return 0 without further work.
    if (face.isNULL() || !face.GetUVBounds(grid.uv)) grid.tried = 9;
  }
  while (static_cast<int>(grid.points.size()) <= index && grid.tried < 9) {
    // The count of tried cells encodes row and column: 5 gives i = 2 and j = 3. With a u range
    // from 0 to 8 the step is 2, so that cell lies at u = 4.
    const int i = 1 + grid.tried / 3;
    const int j = 1 + grid.tried % 3;
    // Counted before the checks below, so a cell that is skipped by continue is not tried again
    // and the loop ends.
    ++grid.tried;
    const double du = (grid.uv[1] - grid.uv[0]) / 4.0;
    const double dv = (grid.uv[3] - grid.uv[2]) / 4.0;
    FRPosition position;
    FRUnitVector unused;
    const double u = grid.uv[0] + i * du;
    const double v = grid.uv[2] + j * dv;
    const MILFace mil(face.data());
    if (mil.GetSurface().EvalAtUVParam(u, v, position, unused).GetStatus() != MIL_STATUS_OK) {
      continue;
    }
    // The parameters are known: no projection of the point onto the surface, here or for the
    // normal below.
    if (mil.IsOnFaceAt(u, v, position, 1).GetValue() != 1) continue;
    // The four vectors grow together and share one index. The normal is only a placeholder until a
    // caller asks for it, and known tells the two states apart.
    grid.points.push_back(position);
    grid.params.push_back({u, v});
    grid.normals.emplace_back();
    grid.known.push_back(0);
  }
  if (index < 0 || index >= static_cast<int>(grid.points.size())) return 0;
  const auto at = static_cast<size_t>(index);
  point = grid.points[at];
  if (normal) {
    if (!grid.known[at]) {
      const MILReturn<FRUnitVector> n =
          MILFace(face.data()).GetNormalAt(grid.params[at][0], grid.params[at][1]);
      grid.normals[at] = n.GetStatus() == MIL_STATUS_OK ? n.GetValue() : face.normal(point);
      grid.known[at] = 1;
    }
    *normal = grid.normals[at];
  }
  return 1;
}

// Runs the landing test for each grid point of the first face against the second face's surface,
// stopping at the first miss. The result is kept per ordered pair and tolerances, so strict and
// relaxed answers, and the two directions, do not mix.
int SMFRTopFaceRecognizer::AreGridPointsOffsetOntoFace(const MOD_FACE& f1, const MOD_FACE& f2,
                                                       double t, double distanceTolerance,
                                                       double angleTolerance) {
  // The store of verdicts belongs to one thickness. For any other t it is neither read nor
  // written, since its answers would be for a different offset.
  const bool keep = m_verdicts && t == m_verdicts->Thickness();
  const int known =
      keep ? m_verdicts->FindOffset(f1.data(), f2.data(), distanceTolerance, angleTolerance) : -1;
  // A negative value means nothing was kept yet; 0 and 1 are both real answers.
  if (known >= 0) return known;
  int offset = 0;
  if (!f1.isNULL() && !f2.isNULL()) {
    const MOD_SURFACE surface = f2.geometry();
    // A spline surface lies inside its control points' box: a moved point farther than the
    // tolerance from that box cannot land on it, and the dear projection is spared.
    const FRBox* hull = m_verdicts ? m_pairing->HullBoxOf(f2.data()) : nullptr;
    int apart = 0;
    bool lands = true;
    FRPosition point;
    FRUnitVector normal;
    for (int i = 0; lands && GetGridPoint(f1, i, point, &normal); ++i) {
      lands =
          LandsOnSurface(point, normal, surface, hull, t, distanceTolerance, angleTolerance, apart);
    }
    // With no grid points the loop leaves lands true but apart at 0, so the result is still 0.
    offset = lands ? apart : 0;
  }
  if (keep) m_verdicts->KeepOffset(f1.data(), f2.data(), distanceTolerance, angleTolerance, offset);
  return offset;
}

// Only looks up and never computes. A return of 0 covers both a pair known to be offset and one
// not yet tested, so it must not be read as proof of an offset.
int SMFRTopFaceRecognizer::IsKnownNotOffset(const MOD_FACE& f1, const MOD_FACE& f2, double t,
                                            double distanceTolerance, double angleTolerance) const {
  return m_verdicts && t == m_verdicts->Thickness() &&
                 m_verdicts->FindOffset(f1.data(), f2.data(), distanceTolerance, angleTolerance) ==
                     0
             ? 1
             : 0;
}

int SMFRTopFaceRecognizer::DoFacesOverlapAtGridPointsKept(const MOD_FACE& f1, const MOD_FACE& f2,
                                                          double t) {
  const bool keep = m_verdicts && t == m_verdicts->Thickness();
  // The option faces choose the tolerance of the test.
  const int option = IsOptionFace(f1.data()) || IsOptionFace(f2.data()) ? 1 : 0;
  // The option flag is part of the key because it changes the tolerance: a verdict reached with
  // the strict value must not answer for the scaled one.
  const int known = keep ? m_verdicts->FindOverlap(f1.data(), f2.data(), option) : -1;
  if (known >= 0) return known;
  const int overlap = DoFacesOverlapAtGridPoints(f1, f2, t);
  if (keep) m_verdicts->KeepOverlap(f1.data(), f2.data(), option, overlap);
  return overlap;
}

// Enters each face in the other's list, so the pair can be found from either side. The counter
// rises once per call, not once per direction, and also when the same pair is recorded again.
void SMFRTopFaceRecognizer::RecordNonOverlappingPair(const MOD_FACE& f1, const MOD_FACE& f2) {
  ++m_nonOverlapRecords;
  for (const auto& [a, b] :
       {std::pair<int, int>{f1.data(), f2.data()}, std::pair<int, int>{f2.data(), f1.data()}}) {
    AFRList<int>*& list = m_nonOverlappingFaces[a];
    if (!list) list = new AFRList<int>();
    list->add(b);
  }
}
