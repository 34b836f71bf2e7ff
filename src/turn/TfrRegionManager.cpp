/*
 * Cuts the faces of a turned body into regions lying one after another along the turning axis.
 * Boundaries, given as edges or positions or found by Init from the body's outer outline, are
 * first sorted by axial coordinate, since neighbours i and i + 1 then bound one slab. The faces in
 * or across a slab are collected, narrowed to those connected with its edges or its outermost
 * face, and wrapped in a TfrRegion. End regions can be extended around the end of the body, with
 * overlaps settled afterwards. The Init path also merges regions that share faces and sets their
 * types.
 */
#include "turn/TfrRegionManager.h"

#include "base/geometry/FRConstants.h"
#include "geomutil/FRBoundary.h"
#include "geomutil/FRRegion.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MilIntersectors.h"
#include "modeler/operations/mil_utilities.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "turn/TfrFeature.h"
#include "turn/TfrProfileUtils.h"
#include "turn/TfrSquareBox.h"
#include "turn/millturn/MillTurnProfile.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace {

// Faces travel through this code as integer handles, so lists can be searched and compared without
// wrapping each entry. A null body gives an empty list.
AFRList<int> FacesOf(const MOD_BODY& body) {
  MODENT_LIST faces;
  if (!body.isNULL()) (void)body.all_faces(faces);
  AFRList<int> out;
  for (int i = 0; i < faces.num_ents(); ++i) out.add(faces.get(i));
  return out;
}

AFRList<int> Neighbours(const MOD_FACE& face) {
  MODENT_LIST all;
  (void)face.get_adjacent_faces(all);
  AFRList<int> out;
  for (int i = 0; i < all.num_ents(); ++i) out.add(all.get(i));
  return out;
}

// Coedges of the outer loop come first, then those of the inner loops.
AFRList<int> CoedgesOf(const MOD_FACE& face) {
  MODENT_LIST outer, inner;
  face.all_coedges(&outer, &inner);
  AFRList<int> out;
  for (int i = 0; i < outer.num_ents(); ++i) out.add(outer.get(i));
  for (int i = 0; i < inner.num_ents(); ++i) out.add(inner.get(i));
  return out;
}

// The surface kind, or mil_surf_unknown for a null face or a failed query. The optional outputs
// are written only on success, so a caller must test the kind before it uses them.
mil_surf_type Kind(const MOD_FACE& face, FRPosition* point = nullptr,
                   FRUnitVector* direction = nullptr) {
  mil_surf_type kind = mil_surf_unknown;
  int simplified = 0;
  FRPosition p;
  FRUnitVector a;
  double d1 = 0.0, d2 = 0.0;
  if (face.isNULL() || face.surf_params(kind, simplified, p, a, d1, d2) != 1) {
    return mil_surf_unknown;
  }
  if (point) *point = p;
  if (direction) *direction = a;
  return kind;
}

void AddAll(AFRList<int>& to, const AFRList<int>& from) { to.add(from); }

}  // namespace

TfrRegionManager::TfrRegionManager(const MOD_BODY& b, const AFRList<int>& edges,
                                   const FRUnitVector& a, const FRPosition& reference, int extend)
    : boundaryCount(edges.num_entry()),
      boundaryEdges(edges),
      axis(a),
      body(b),
      referencePosition(reference),
      extendEndRegions(extend) {
  // Sorting has to come first: n boundaries give n - 1 regions, each between two neighbours in the
  // list.
  SortBoundaryEdges();
  result = CreateRegionsFromEdges();
}

TfrRegionManager::TfrRegionManager(const MOD_BODY& b, const AFRList<double*>& positions,
                                   const FRUnitVector& a, const FRPosition& reference, int extend)
    : boundaryCount(positions.num_entry()),
      boundaryPositions(positions),
      axis(a),
      body(b),
      referencePosition(reference),
      extendEndRegions(extend) {
  SortBoundaryPositions();
  result = CreateRegionsFromPositions();
}

TfrRegionManager::~TfrRegionManager() {
  regions.clear();
  FreeOwnPositions();
}

// Deletes only the arrays this class allocated; positions passed in by a caller stay in
// boundaryPositions untouched. Each pointer leaves boundaryPositions before its array is deleted,
// so that list never holds a dangling pointer.
void TfrRegionManager::FreeOwnPositions() {
  for (int i = 0; i < ownPositions.num_entry(); ++i) {
    boundaryPositions.remove(ownPositions[i]);
    delete[] ownPositions[i];
  }
  ownPositions.clear();
}

void TfrRegionManager::Init(const MOD_BODY& b, const FRUnitVector& a, const FRPosition& reference,
                            int extend) {
  body = b;
  axis = a;
  referencePosition = reference;
  extendEndRegions = extend;
  // The cached points are keyed by face handle and belong to the previous body.
  points.clear();
  result = CreateRegionsFromBody();
}

// Measured from the model origin and not from referencePosition, so the values serve for comparing
// positions with each other. With the axis along z, the point (3, 0, 12) gives 12.
double TfrRegionManager::Axial(const FRPosition& p) const {
  return FRVector(p.x(), p.y(), p.z()) % FRVector(axis);
}

FRPosition TfrRegionManager::Foot(const FRPosition& p) const {
  return p.project(referencePosition, axis);
}

// Asks the kernel once per face and keeps the answer, so each test on a face works with the same
// point.
FRPosition TfrRegionManager::PointOn(const MOD_FACE& face) const {
  const auto known = points.find(face.data());
  if (known != points.end()) return known->second;
  const FRPosition p = face.getPointOnFace();
  points.emplace(face.data(), p);
  return p;
}

// Edges take precedence: positions are read only when there are no boundary edges. The index is
// not checked and must be below the number of boundaries.
FRPosition TfrRegionManager::BoundaryPoint(int i) const {
  if (boundaryEdges.num_entry() > 0) return MOD_EDGE(boundaryEdges[i]).mid_pos();
  return TfrPositionFromArray(boundaryPositions[i]);
}

// Selection sort by the axial coordinate of the edge midpoints. For 30, 0, 12 the first pass swaps
// to 0, 30, 12 and the second to 0, 12, 30. A smaller value has to win by more than FR_RESABS, so
// rounding noise alone does not choose an edge.
void TfrRegionManager::SortBoundaryEdges() {
  const int n = boundaryEdges.num_entry();
  for (int i = 0; i < n; ++i) {
    int best = i;
    double value = Axial(MOD_EDGE(boundaryEdges[i]).mid_pos());
    for (int j = i + 1; j < n; ++j) {
      const double v = Axial(MOD_EDGE(boundaryEdges[j]).mid_pos());
      if (v < value - FR_RESABS) {
        best = j;
        value = v;
      }
    }
    if (best != i) boundaryEdges.swap(i, best);
  }
}

void TfrRegionManager::SortBoundaryPositions() {
  const int n = boundaryPositions.num_entry();
  for (int i = 0; i < n; ++i) {
    int best = i;
    double value = Axial(TfrPositionFromArray(boundaryPositions[i]));
    for (int j = i + 1; j < n; ++j) {
      const double v = Axial(TfrPositionFromArray(boundaryPositions[j]));
      if (v < value - FR_RESABS) {
        best = j;
        value = v;
      }
    }
    // Only the pointers change places, so the entries of ownPositions still match those of this
    // list.
    if (best != i) boundaryPositions.swap(i, best);
  }
}

// The vectors from p to the two planes point opposite ways exactly when p lies between them. With
// planes at 0 and 10, p at 4 gives -4 and 6, product -24, so 1; p at 12 gives -12 and -2, product
// 24, so 0. The order of the planes does not matter.
int TfrRegionManager::IsBetweenPlanes(const FRPosition& p, const FRPosition& p1,
                                      const FRPosition& p2) const {
  const FRVector to1 = p.project_on_plane(p1, axis) - p;
  const FRVector to2 = p.project_on_plane(p2, axis) - p;
  // A point on either plane counts as between, so a shoulder lying on a boundary belongs to the
  // slabs on both sides of it.
  if (to1.len() < FR_RESABS || to2.len() < FR_RESABS) return 1;
  return to1 % to2 < 0.0 ? 1 : 0;
}

// 0 only when there are points on both sides by more than FR_RESABS; points on the plane count for
// neither side. A box that merely touches a plane is therefore not cut by it.
int TfrRegionManager::IsOnOneSide(const FRPosition* points, int count,
                                  const FRPosition& plane) const {
  int above = 0, below = 0;
  for (int i = 0; i < count; ++i) {
    const double d = (points[i] - plane) % FRVector(axis);
    if (d > FR_RESABS) ++above;
    if (d < -FR_RESABS) ++below;
  }
  return above > 0 && below > 0 ? 0 : 1;
}

int TfrRegionManager::IsCutByPlanes(const FRBox& box, const FRPosition& p1,
                                    const FRPosition& p2) const {
  const FRPosition lo = box.low(), hi = box.high();
  FRPosition corners[8];
  // Bit 0 of i picks the high x, bit 1 the high y and bit 2 the high z: corner 5 is high x, low y,
  // high z. Corner 0 is then the low end and corner 7 the high end, as Centre expects.
  for (int i = 0; i < 8; ++i) {
    corners[i] =
        FRPosition(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z());
  }
  return IsCutByPlanes(corners, p1, p2);
}

int TfrRegionManager::IsCutByPlanes(const FRPosition corners[8], const FRPosition& p1,
                                    const FRPosition& p2) const {
  FRPosition points[9];
  for (int i = 0; i < 8; ++i) points[i] = corners[i];
  points[8] = Centre(corners);
  return !IsOnOneSide(points, 9, p1) || !IsOnOneSide(points, 9, p2) ? 1 : 0;
}

// Takes the midpoint of corners 0 and 7 alone, so these two must be opposite ends of a box
// diagonal.
FRPosition TfrRegionManager::Centre(const FRPosition corners[8]) {
  const FRPosition lo = corners[0], hi = corners[7];
  return FRPosition((lo.x() + hi.x()) / 2.0, (lo.y() + hi.y()) / 2.0, (lo.z() + hi.z()) / 2.0);
}

// Sorts each face by its box squared to the axis, into one list at most. For a slab from 0 to 10,
// a face from 2 to 14 has its centre at 8 and is inner; one from 6 to 30 has its centre at 18 but
// is cut at 10, so it is crossing; one from 12 to 30 is in neither.
void TfrRegionManager::CollectSlabFaces(const FRPosition& p1, const FRPosition& p2,
                                        AFRList<int>& inner, AFRList<int>& crossing) const {
  const AFRList<int> faces = FacesOf(body);
  for (int i = 0; i < faces.num_entry(); ++i) {
    FRPosition corners[8];
    fr::turn::CornersSquareTo(MOD_FACE(faces[i]), axis, corners);
    if (IsBetweenPlanes(Centre(corners), p1, p2)) {
      inner.add(faces[i]);
    } else if (IsCutByPlanes(corners, p1, p2)) {
      crossing.add(faces[i]);
    }
  }
}

// The result list is also the work queue: faces added in the loop are visited later in the same
// loop. It ends because an entry already listed is not added again. Only faces of the set are
// walked through, and a start outside the set gives an empty list.
AFRList<int> TfrRegionManager::GrowConnectedFaces(int start, const AFRList<int>& set) const {
  AFRList<int> out;
  if (!set.find(start)) return out;
  out.add(start);
  for (int i = 0; i < out.num_entry(); ++i) {
    const AFRList<int> next = Neighbours(MOD_FACE(out[i]));
    for (int k = 0; k < next.num_entry(); ++k) {
      if (set.find(next[k])) out.add(next[k]);
    }
  }
  return out;
}

// Grows from one side of the edge only. The second face is tried first and the first face serves
// when the second is null or outside the set; with neither in the set the result is empty.
AFRList<int> TfrRegionManager::ConnectedFacesAtEdge(const MOD_EDGE& edge,
                                                    const AFRList<int>& set) const {
  MOD_FACE first, second;
  edge.adjacent_faces(first, second);
  if (!second.isNULL() && set.find(second.data())) return GrowConnectedFaces(second.data(), set);
  if (!first.isNULL() && set.find(first.data())) return GrowConnectedFaces(first.data(), set);
  return AFRList<int>();
}

// A face counts as turned when it is a cone or torus about the turning axis, or a plane square to
// it. Other surface kinds give 0.
int TfrRegionManager::IsTurnFace(const MOD_FACE& face) const {
  FRPosition point;
  FRUnitVector direction;
  const mil_surf_type kind = Kind(face, &point, &direction);
  if (kind == mil_surf_cone || kind == mil_surf_torus) {
    return TfrAreAxesCoincident(axis, referencePosition, direction, point);
  }
  if (kind == mil_surf_plane) {
    FRPosition root;
    FRUnitVector normal;
    if (face.get_analytic_plane_params(root, normal) != 1) return 0;
    // The absolute value accepts planes facing either way along the axis.
    const double d = std::fabs(normal % axis);
    return d > 1.0 - FR_RESABS && d < 1.0 + FR_RESABS ? 1 : 0;
  }
  return 0;
}

int TfrRegionManager::HasTurnFace(const AFRList<int>& faces) const {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (IsTurnFace(MOD_FACE(faces[i]))) return 1;
  }
  return 0;
}

void TfrRegionManager::RemovePlanarFaces(AFRList<int>& faces) const {
  // Runs backwards so that removing an entry does not shift those still to be tested.
  for (int i = faces.num_entry() - 1; i >= 0; --i) {
    if (Kind(MOD_FACE(faces[i])) == mil_surf_plane) faces.remove_index(i);
  }
}

// Compares the normal with the direction from the axis to the face's point. A plane square to the
// axis has no radial part in its normal and so is not inward.
int TfrRegionManager::FacesInward(const MOD_FACE& face) const {
  const FRPosition p = PointOn(face);
  const FRVector radial = normalise(p - Foot(p));
  return face.normal(p) % radial < -FR_RESABS ? 1 : 0;
}

// Planes are left out although IsTurnFace accepts them: a shoulder alone does not make an outer
// turned surface.
int TfrRegionManager::HasOuterCoaxialFace(const AFRList<int>& faces) const {
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    FRPosition point;
    FRUnitVector direction;
    const mil_surf_type kind = Kind(face, &point, &direction);
    if ((kind == mil_surf_cone || kind == mil_surf_torus) &&
        TfrAreAxesCoincident(axis, referencePosition, direction, point) && FacesOutward(face)) {
      return 1;
    }
  }
  return 0;
}

// Walks the region's faces from the edge next towards ei and collects those that reach the axial
// position of ei. The extension is needed when a collected face that is not a plane is turned
// about the axis.
int TfrRegionManager::NeedsEndExtension(const MOD_EDGE& ei, const MOD_EDGE& next,
                                        const AFRList<int>& faces) const {
  const FRPosition target = Foot(ei.mid_pos());
  MOD_FACE first, second;
  next.adjacent_faces(first, second);
  // Zero stands for no face: when neither face at next belongs to the region there is nothing to
  // walk.
  int start = 0;
  if (!second.isNULL() && faces.find(second.data())) {
    start = second.data();
  } else if (!first.isNULL() && faces.find(first.data())) {
    start = first.data();
  }
  if (start == 0) return 0;
  AFRList<int> reached, collected;
  reached.add(start);
  for (int i = 0; i < reached.num_entry(); ++i) {
    const MOD_FACE face(reached[i]);
    const AFRList<int> coedges = CoedgesOf(face);
    bool atEnd = false;
    for (int k = 0; k < coedges.num_entry() && !atEnd; ++k) {
      // Both midpoints are dropped onto the axis, so only their axial positions are compared and
      // the radii play no part.
      atEnd = POSEQ(Foot(MOD_COEDGE(coedges[k]).mid_pos()), target, FR_RESABS) != 0;
    }
    // A face at the end is collected but not walked through, so the search does not run past the
    // end.
    if (atEnd) {
      collected.add(reached[i]);
      continue;
    }
    const AFRList<int> next2 = Neighbours(face);
    for (int k = 0; k < next2.num_entry(); ++k) {
      if (faces.find(next2[k])) reached.add(next2[k]);
    }
  }
  RemovePlanarFaces(collected);
  return HasTurnFace(collected);
}

// 1 when the face meets the axis between the feet of a and b, as the bottom of a blind bore does.
// The surface behind the face is intersected first, so each hit must then pass two tests: it lies
// within the segment and it lies on the face itself.
int TfrRegionManager::IntersectAxisSegment(const MOD_FACE& face, const FRPosition& a,
                                           const FRPosition& b) const {
  const FRPosition fa = Foot(a), fb = Foot(b);
  const MOD_CURVE line = CreateLinearCurve(fa, fb);
  if (line.isNULL()) return 0;
  int count = 0;
  FRPosition* points = nullptr;
  MilIntersectors intersectors;
  int on = 0;
  if (intersectors.IntersectSurfaceWithCurve(face.geometry(), line, count, points) == 1) {
    for (int i = 0; i < count && !on; ++i) {
      // The distance of the hit from fa along the segment; both ends count, with FR_RESABS to
      // spare.
      const double t = (points[i] - fa) % normalise(fb - fa);
      const bool within = t > -FR_RESABS && t < fa.distance(fb) + FR_RESABS;
      on = within && face.get_shortest_distance(points[i]) < FR_RESABS ? 1 : 0;
    }
    delete[] points;
  }
  (void)line.delete_curve();
  return on;
}

// Breadth-first walk from the outside face over turned neighbours, adding them to out. The inside
// face is marked as visited from the start, so the walk cannot turn back into the region through
// it.
void TfrRegionManager::ExtendEndFaces(const MOD_FACE& outside, const MOD_FACE& inside,
                                      const AFRList<int>& stopSet, int first,
                                      const FRPosition& farMid, AFRList<int>& out) const {
  const FRPosition e0 = BoundaryPoint(0), en = BoundaryPoint(boundaryCount - 1);
  const double farAxial = Axial(farMid);
  AFRList<int> visited, taken;
  visited.add(inside.data());
  visited.add(outside.data());
  if (IsTurnFace(outside)) out.add(outside.data());
  std::deque<int> queue{outside.data()};
  while (!queue.empty()) {
    const MOD_FACE current(queue.front());
    queue.pop_front();
    const AFRList<int> next = Neighbours(current);
    for (int k = 0; k < next.num_entry(); ++k) {
      const int d = next[k];
      if (visited.find(d) || taken.find(d)) continue;
      // Reaching a face at the far edge ends the scan of the current face's neighbours; faces
      // already queued are still walked.
      if (stopSet.find(d)) break;
      const MOD_FACE face(d);
      if (!IsTurnFace(face)) continue;
      if (IsBeyondEndPosition(face, first, farAxial)) taken.add(d);
      out.add(d);
      // A face that closes across the axis is kept but not queued, so the walk does not continue
      // through it.
      if (IntersectAxisSegment(face, e0, en)) break;
      visited.add(d);
      queue.push_back(d);
    }
  }
}

// Extends the region at the low end when first is set, otherwise at the high end. Of the two faces
// at the near edge, one is taken as inside the region and the walk starts at the other. 0 is
// returned before anything is added to out.
int TfrRegionManager::ExtendEndRegion(int first, AFRList<int>& out) const {
  const MOD_EDGE nearEdge(boundaryEdges[first ? 0 : boundaryCount - 1]);
  const MOD_EDGE farEdge(boundaryEdges[first ? boundaryCount - 1 : 0]);
  MOD_FACE f1, f2;
  nearEdge.adjacent_faces(f1, f2);
  if (f1.isNULL() || f2.isNULL()) return 0;
  const FRPosition start = nearEdge.start_pos();
  // The direction points away from the body at the chosen end, so one comparison of the normals
  // serves both ends.
  const FRUnitVector direction = first ? -axis : axis;
  const int rule = TfrCompareProfileDirections(direction, start, referencePosition,
                                               f1.normal(start), f2.normal(start));
  MOD_FACE outside, inside;
  if (rule == 1) {
    outside = f2;
    inside = f1;
  } else if (rule == 2) {
    outside = f1;
    // Equal angles leave the choice to the surface kinds: a plane f1 is the outside face,
    // otherwise f2 is, provided that both kinds can be turned faces.
    inside = f2;
  } else if (Kind(f1) == mil_surf_plane) {
    outside = f1;
    inside = f2;
  } else {
    const mil_surf_type k1 = Kind(f1), k2 = Kind(f2);
    if (k1 != mil_surf_cone && k1 != mil_surf_torus) return 0;
    if (k2 != mil_surf_plane && k2 != mil_surf_cone && k2 != mil_surf_torus) return 0;
    outside = f2;
    inside = f1;
  }
  MOD_FACE s1, s2;
  farEdge.adjacent_faces(s1, s2);
  // The faces at the far edge bound the walk, to keep it out of the region at the other end.
  AFRList<int> stopSet;
  if (!s1.isNULL()) stopSet.add(s1.data());
  if (!s2.isNULL()) stopSet.add(s2.data());
  ExtendEndFaces(outside, inside, stopSet, first, farEdge.mid_pos(), out);
  return 1;
}

// A face claimed by both end regions stays with the extended one; when both were extended, the
// first keeps it. With a single region both pointers would be the same and its faces would be
// removed from themselves, hence the test for two.
void TfrRegionManager::ResolveEndOverlap(int firstExtended, int lastExtended) {
  if (regions.num_entry() < 2) return;
  TfrRegion* r0 = regions[0];
  TfrRegion* rn = regions[regions.num_entry() - 1];
  if (firstExtended) {
    rn->faces.remove(r0->faces);
  } else if (lastExtended) {
    r0->faces.remove(rn->faces);
  }
}

// Returns a new region. The crossing list is stored whole, including faces that did not make it
// into faces. A single region is an end region, as its index is both 0 and count - 1.
TfrRegion* TfrRegionManager::MakeRegion(const AFRList<int>& faces, const AFRList<int>& crossing,
                                        int index, int count) const {
  auto* region = new TfrRegion(faces, 0);
  double a[3], p[3];
  (void)TfrPositionToArray(FRPosition(axis.x(), axis.y(), axis.z()), a);
  (void)TfrPositionToArray(referencePosition, p);
  region->SetAxis(a);
  region->SetReferencePosition(p);
  region->crossingFaces = crossing;
  region->SetRegionIndex(index);
  region->SetRegionCount(count);
  region->SetEndRegion(index == 0 || index == count - 1 ? 1 : 0);
  return region;
}

int TfrRegionManager::CreateRegionsFromEdges() {
  const int n = boundaryEdges.num_entry();
  int firstExtended = 0, lastExtended = 0;
  for (int i = 0; i + 1 < n; ++i) {
    const MOD_EDGE ei(boundaryEdges[i]), next(boundaryEdges[i + 1]);
    AFRList<int> inner, crossing;
    CollectSlabFaces(ei.mid_pos(), next.mid_pos(), inner, crossing);
    AFRList<int> slab(inner);
    AddAll(slab, crossing);
    // The slab can hold unconnected faces from elsewhere in the body, such as those of a bore.
    // Only the groups that reach one of the two bounding edges are kept.
    AFRList<int> faces = ConnectedFacesAtEdge(next, slab);
    AddAll(faces, ConnectedFacesAtEdge(ei, slab));
    if (i == 0 && extendEndRegions && NeedsEndExtension(ei, next, faces)) {
      (void)ExtendEndRegion(1, faces);
      firstExtended = 1;
    }
    // With two edges the only region is both first and last, and the step above has already dealt
    // with it; n != 2 prevents a second extension.
    if (i == n - 2 && n != 2 && extendEndRegions && NeedsEndExtension(ei, next, faces)) {
      // A failed extension at this end stops the whole run before the last region is added; the
      // first end ignores the result.
      if (!ExtendEndRegion(0, faces)) return 0;
      lastExtended = 1;
    }
    regions.add(MakeRegion(faces, crossing, i, n - 1));
  }
  if (n > 2) ResolveEndOverlap(firstExtended, lastExtended);
  return 1;
}

// The outermost face is the farthest from the axis among those facing away from it, the innermost
// the nearest among the rest. Outward faces at radii 20 and 35 with inward ones at 8 and 12 give
// 35 and 8. A plane square to the axis counts with the rest. 0 means none was found.
void TfrRegionManager::FindExtremeFaces(const AFRList<int>& faces, int& outermost,
                                        int& innermost) const {
  outermost = innermost = 0;
  double far = 0.0, near = std::numeric_limits<double>::max();
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    const FRPosition p = PointOn(face);
    const FRPosition g = Foot(p);
    const double d = p.distance(g);
    if (face.normal(p) % normalise(p - g) > 0.0) {
      if (d > far + FR_RESABS) {
        far = d;
        outermost = faces[i];
      }
    } else if (d < near - FR_RESABS) {
      near = d;
      innermost = faces[i];
    }
  }
}

AFRList<int> TfrRegionManager::OutermostFaceComponent(const AFRList<int>& faces) const {
  int outermost = 0, innermost = 0;
  FindExtremeFaces(faces, outermost, innermost);
  return outermost ? GrowConnectedFaces(outermost, faces) : AFRList<int>();
}

// Starts at the innermost face and walks over turned neighbours through the whole body, not just
// the given faces, within the first and last boundary. The result is empty when there is no
// innermost face.
AFRList<int> TfrRegionManager::ExtendEndRegionFromInside(const AFRList<int>& faces) const {
  AFRList<int> out;
  int outermost = 0, h = 0;
  FindExtremeFaces(faces, outermost, h);
  if (h == 0) return out;
  const FRPosition p0 = BoundaryPoint(0), pn = BoundaryPoint(boundaryCount - 1);
  const double low = Axial(p0), high = Axial(pn);
  out.add(h);
  AFRList<int> visited, taken;
  visited.add(h);
  {
    const AFRList<int> next = Neighbours(MOD_FACE(h));
    int nearest = 0;
    double best = std::numeric_limits<double>::max();
    for (int k = 0; k < next.num_entry(); ++k) {
      const FRPosition p = PointOn(MOD_FACE(next[k]));
      const double d = p.distance(Foot(p));
      if (d < best - FR_RESABS) {
        best = d;
        nearest = next[k];
      }
    }
    if (nearest && IsBeyondEndPosition(MOD_FACE(nearest), low, high)) taken.add(h);
  }
  std::deque<int> queue{h};
  while (!queue.empty()) {
    const MOD_FACE current(queue.front());
    queue.pop_front();
    const AFRList<int> next = Neighbours(current);
    for (int k = 0; k < next.num_entry(); ++k) {
      const int d = next[k];
      if (visited.find(d) || taken.find(d)) continue;
      const MOD_FACE face(d);
      if (!IsTurnFace(face)) continue;
      if (Kind(face) == mil_surf_plane) {
        // A plane counts only when a loop it does not share with the current face leads to
        // another turned face.
        MODENT_LIST loops;
        (void)face.all_loops(loops);
        // Loops shared with the current face are skipped, as they only lead back. A ring between
        // an outer face and a bore passes through its other loop; a disc with a single loop has
        // none left and is dropped.
        bool leads = false;
        for (int l = 0; l < loops.num_ents() && !leads; ++l) {
          MODENT_LIST coedges;
          (void)MOD_LOOP(loops.get(l)).all_coedges(coedges);
          bool shared = false;
          for (int c = 0; c < coedges.num_ents() && !shared; ++c) {
            shared = MOD_COEDGE(coedges.get(c)).owner_face_partner().data() == current.data();
          }
          for (int c = 0; c < coedges.num_ents() && !shared && !leads; ++c) {
            const MOD_FACE across = MOD_COEDGE(coedges.get(c)).owner_face_partner();
            leads = !across.isNULL() && across.data() != current.data() && IsTurnFace(across);
          }
        }
        if (!leads) continue;
      }
      // A face that reaches an end position is not walked through. It is kept only when it faces
      // the axis, so a bore running out at the end is included and the end plane is not.
      if (IsBeyondEndPosition(face, low, high)) {
        taken.add(d);
        if (FacesInward(face)) out.add(d);
        continue;
      }
      out.add(d);
      if (IntersectAxisSegment(face, p0, pn)) break;
      visited.add(d);
      queue.push_back(d);
    }
  }
  return out;
}

// The int in second place selects this overload; a double there would call the test against two
// limits below. One coedge midpoint at the far position is enough: with first set and farAxial 50,
// a coedge at 50 counts, one at 49 does not.
int TfrRegionManager::IsBeyondEndPosition(const MOD_FACE& face, int first, double farAxial) const {
  const AFRList<int> coedges = CoedgesOf(face);
  for (int k = 0; k < coedges.num_entry(); ++k) {
    const double a = Axial(MOD_COEDGE(coedges[k]).mid_pos());
    if (first ? a > farAxial - FR_RESABS : a < farAxial + FR_RESABS) return 1;
  }
  return 0;
}

// Here both limits apply, and a coedge lying on a limit counts as beyond it.
int TfrRegionManager::IsBeyondEndPosition(const MOD_FACE& face, double low, double high) const {
  const AFRList<int> coedges = CoedgesOf(face);
  for (int k = 0; k < coedges.num_entry(); ++k) {
    const double a = Axial(MOD_COEDGE(coedges[k]).mid_pos());
    if (a < low + FR_RESABS || a > high - FR_RESABS) return 1;
  }
  return 0;
}

// Looks across the outline of the connected faces for a neighbouring plane that is square to the
// axis and lies at a or b.
int TfrRegionManager::TouchesBoundaryPlane(const FRRegion& faces, double a, double b) const {
  AFRList<int> coedges;
  GetBoundaryCoedgesOfLoops(faces.GetOuterLoops(), coedges);
  GetBoundaryCoedgesOfLoops(faces.GetInnerLoops(), coedges);
  for (int c = 0; c < coedges.num_entry(); ++c) {
    const MOD_FACE across = MOD_COEDGE(coedges[c]).owner_face_partner();
    if (across.isNULL() || Kind(across) != mil_surf_plane || !IsTurnFace(across)) continue;
    const double at = Axial(PointOn(across));
    if (std::fabs(at - a) < FR_RESABS || std::fabs(at - b) < FR_RESABS) return 1;
  }
  return 0;
}

void TfrRegionManager::AxialExtent(const MOD_FACE& face, double& low, double& high) const {
  FRPosition corners[8];
  fr::turn::CornersSquareTo(face, axis, corners);
  // The extremes start reversed so that the first corner sets both.
  low = std::numeric_limits<double>::max();
  high = -low;
  for (const FRPosition& corner : corners) {
    const double a = Axial(corner);
    low = a < low ? a : low;
    high = a > high ? a : high;
  }
}

// An empty list leaves low above high.
void TfrRegionManager::AxialExtentOfFaces(const AFRList<int>& faces, double& low,
                                          double& high) const {
  low = std::numeric_limits<double>::max();
  high = -low;
  for (int i = 0; i < faces.num_entry(); ++i) {
    double a = 0.0, b = 0.0;
    AxialExtent(MOD_FACE(faces[i]), a, b);
    low = a < low ? a : low;
    high = b > high ? b : high;
  }
}

// Region i must still lie between boundaries i and i + 1, so this has to run before regions are
// merged. When a region falls into several parts, the longest along the axis that does not touch a
// boundary plane stays, and the others move to a neighbouring region. If every part touches one,
// nothing moves.
void TfrRegionManager::ReassignDisconnectedFaces() {
  const int n = regions.num_entry();
  for (int i = 0; i < n; ++i) {
    TfrRegion* region = regions[i];
    AFRList<FRRegion*> parts;
    (void)CreateRegions(region->faces, parts);
    if (parts.num_entry() > 1 && i + 1 < boundaryCount) {
      const double ai = Axial(BoundaryPoint(i)), aj = Axial(BoundaryPoint(i + 1));
      FRRegion* keep = nullptr;
      double longest = -1.0;
      for (int k = 0; k < parts.num_entry(); ++k) {
        if (TouchesBoundaryPlane(*parts[k], ai, aj)) continue;
        double low = 0.0, high = 0.0;
        AxialExtentOfFaces(parts[k]->GetFaces(), low, high);
        if (high - low > longest) {
          longest = high - low;
          keep = parts[k];
        }
      }
      for (int k = 0; keep && k < parts.num_entry(); ++k) {
        if (parts[k] == keep) continue;
        double low = 0.0, high = 0.0;
        AxialExtentOfFaces(parts[k]->GetFaces(), low, high);
        // Between boundaries 10 and 30, a part centred at 12 goes to the region before and one at
        // 28 to the region after. A part centred at 20, or one without a neighbour on its side,
        // stays where it is.
        const double centre = (low + high) / 2.0;
        TfrRegion* to = nullptr;
        if (std::fabs(centre - ai) < std::fabs(centre - aj)) {
          to = i > 0 ? regions[i - 1] : nullptr;
        } else if (std::fabs(centre - ai) > std::fabs(centre - aj)) {
          to = i + 1 < n ? regions[i + 1] : nullptr;
        }
        if (!to) continue;
        to->faces.add(parts[k]->GetFaces());
        region->faces.remove(parts[k]->GetFaces());
      }
    }
    // The parts were built only for this test; their faces have been copied into the region lists
    // by now.
    DeleteRegions(parts);
  }
}

// Gives each face to the first region that remains a single connected group with it. A face that
// fits nowhere stays unassigned.
void TfrRegionManager::AssignLeftoverFaces(const AFRList<int>& leftovers) {
  for (int f = 0; f < leftovers.num_entry(); ++f) {
    for (int i = 0; i < regions.num_entry(); ++i) {
      AFRList<int> together(regions[i]->faces);
      together.add(leftovers[f]);
      if (GetNumRegions(together) <= 1) {
        regions[i]->faces.add(leftovers[f]);
        break;
      }
    }
  }
}

int TfrRegionManager::CreateRegionsFromPositions() {
  const int n = boundaryPositions.num_entry();
  AFRList<int> leftovers;
  int firstExtended = 0, lastExtended = 0;
  for (int i = 0; i + 1 < n; ++i) {
    AFRList<int> inner, crossing;
    CollectSlabFaces(BoundaryPoint(i), BoundaryPoint(i + 1), inner, crossing);
    AFRList<int> slab(inner);
    AddAll(slab, crossing);
    // Faces not connected to the outer surface of one slab get another chance in the next; those
    // left after the last slab go to AssignLeftoverFaces.
    AddAll(slab, leftovers);
    leftovers.clear();
    AFRList<int> faces = OutermostFaceComponent(slab);
    for (int k = 0; k < slab.num_entry(); ++k) {
      if (!faces.find(slab[k])) leftovers.add(slab[k]);
    }
    if (i == 0 && extendEndRegions && HasOuterCoaxialFace(faces)) {
      AddAll(faces, ExtendEndRegionFromInside(faces));
      firstExtended = 1;
    }
    if (i == n - 2 && n != 2 && extendEndRegions && HasOuterCoaxialFace(faces)) {
      AddAll(faces, ExtendEndRegionFromInside(faces));
      lastExtended = 1;
    }
    regions.add(MakeRegion(faces, crossing, i, n - 1));
  }
  // Two positions give one region, which has no other end to overlap with and no neighbour to pass
  // faces to.
  if (n > 2) {
    ResolveEndOverlap(firstExtended, lastExtended);
    ReassignDisconnectedFaces();
  }
  if (leftovers.num_entry() > 0) AssignLeftoverFaces(leftovers);
  return 1;
}

// Walks the outline from startCoedge and records a position wherever it passes between turned and
// other faces, plus both ends. Turned faces over 0 to 20, another over 20 to 30 and a turned one
// over 30 to 40 give 0, 20, 30 and 40. Outline edges missing from edgeFaces are passed over. 0
// when there is no start or no edge was matched.
int TfrRegionManager::FindSplitPositions(int startCoedge, const FRMap<int, int>& edgeFaces,
                                         const AFRList<int>& turnedFaces) {
  if (startCoedge == 0) return 0;
  MOD_COEDGE coedge(startCoedge);
  int previous = 0;
  int previousIn = 0;
  FRPosition pendingEnd;
  bool any = false;
  auto addPosition = [&](const FRPosition& p) {
    auto* xyz = new double[3];
    (void)TfrPositionToArray(p, xyz);
    // The array goes into both lists: ownPositions marks it for deletion, boundaryPositions puts
    // it to use.
    ownPositions.add(xyz);
    boundaryPositions.add(xyz);
  };
  auto dropLastPosition = [&] {
    double* xyz = ownPositions[ownPositions.num_entry() - 1];
    ownPositions.remove(xyz);
    boundaryPositions.remove(xyz);
    delete[] xyz;
  };
  // The faces of the run of other faces since the split before them.
  std::vector<int> others;
  // 1 when the axial extent of face lies inside that of the other, ends included; radii are not
  // compared.
  auto within = [&](int face, int of) {
    double lo = 0.0, hi = 0.0, plo = 0.0, phi = 0.0;
    AxialExtent(MOD_FACE(face), lo, hi);
    AxialExtent(MOD_FACE(of), plo, phi);
    return lo > plo - FR_RESABS && hi < phi + FR_RESABS;
  };
  // A loop longer than the sheet has edges cannot come back to its start.
  for (int guard = 0; guard < 100000; ++guard) {
    int face = 0;
    if (edgeFaces.Lookup(coedge.edge().data(), face)) {
      const int in = turnedFaces.find(face) ? 1 : 0;
      if (!any) {
        addPosition(coedge.start_pos());
        pendingEnd = coedge.end_pos();
        previous = face;
        previousIn = in;
        any = true;
        if (!in) others.push_back(face);
      } else if (in == previousIn) {
        pendingEnd = coedge.end_pos();
        // The wider face is kept for the later comparisons: after one from 0 to 20, a face from 5
        // to 10 leaves previous as it was.
        if (!within(face, previous)) previous = face;
        if (!in) others.push_back(face);
      } else if (in && !others.empty() && std::all_of(others.begin(), others.end(), [&](int o) {
                   return within(o, face);
                 })) {
        // Other faces that lie along a turned face beside them take no split of their own,
        // whichever way round the outline is walked: met after it, they are passed over (the
        // branch below); met before it, their run goes back into it.
        dropLastPosition();
        // If the dropped position was the start of the outline, the list is empty now and the
        // outline must begin at this turned face instead.
        if (boundaryPositions.num_entry() == 0) addPosition(coedge.start_pos());
        pendingEnd = coedge.end_pos();
        previous = face;
        previousIn = in;
        others.clear();
      } else if (!(!in && within(face, previous))) {
        addPosition(coedge.start_pos());
        pendingEnd = coedge.end_pos();
        previous = face;
        previousIn = in;
        others.clear();
        if (!in) others.push_back(face);
      }
    }
    coedge = coedge.next();
    if (coedge.isNULL() || coedge.data() == startCoedge) break;
  }
  // Each split records only a start, so the end of the last counted edge closes the final slab.
  if (any) addPosition(pendingEnd);
  return any ? 1 : 0;
}

void TfrRegionManager::SetRegionCount() {
  for (int i = 0; i < regions.num_entry(); ++i) regions[i]->SetRegionCount(regions.num_entry());
}

// Joins neighbouring regions that have a face in common and numbers the rest anew from 0. The
// joined region is then compared with the one after it, so a bore through three regions makes them
// one. The absorbed region is deleted once its lists have been copied.
void TfrRegionManager::MergeRegions() {
  if (regions.num_entry() < 2) return;
  AFRList<TfrRegion*> out;
  TfrRegion* current = regions[0];
  int index = 0;
  // A plane square to the axis on a boundary falls into both slabs, so sharing one is normal and
  // does not call for a merge.
  auto acrossAxis = [&](int face) {
    FRPosition root;
    FRUnitVector normal;
    if (Kind(MOD_FACE(face)) != mil_surf_plane ||
        MOD_FACE(face).get_analytic_plane_params(root, normal) != 1) {
      return false;
    }
    return std::fabs(std::fabs(normal % axis) - 1.0) < FR_RESABS;
  };
  for (int i = 1; i < regions.num_entry(); ++i) {
    TfrRegion* following = regions[i];
    bool shared = false;
    for (int k = 0; k < current->faces.num_entry() && !shared; ++k) {
      const int face = current->faces[k];
      shared = !acrossAxis(face) && following->faces.find(face);
    }
    if (shared) {
      current->mergedFaces.add(following->mergedFaces);
      current->faces.add(following->faces);
      current->crossingFaces.add(following->crossingFaces);
      // The flag is only ever raised: a region that absorbs an end region becomes one.
      if (following->GetEndRegion()) current->SetEndRegion(1);
      delete following;
      continue;
    }
    current->SetRegionIndex(index++);
    out.add(current);
    current = following;
  }
  // The region still being built when the loop ends has not been stored yet.
  current->SetRegionIndex(index);
  out.add(current);
  regions = out;
  SetRegionCount();
}

// Type 2 when at least one face is in the turned list, otherwise 0.
void TfrRegionManager::SetRegionTypes(const AFRList<int>& turnedFaces) {
  for (int i = 0; i < regions.num_entry(); ++i) {
    TfrRegion* region = regions[i];
    int type = 0;
    for (int k = 0; k < region->faces.num_entry() && type == 0; ++k) {
      if (turnedFaces.find(region->faces[k])) type = 2;
    }
    region->SetRegionType(type);
  }
}

int TfrRegionManager::CreateRegionsFromBody() {
  AFRList<int> faces = FacesOf(body);
  double a[3], p[3];
  (void)TfrPositionToArray(FRPosition(axis.x(), axis.y(), axis.z()), a);
  (void)TfrPositionToArray(referencePosition, p);
  int sheet = 0, start = 0;
  FRMap<int, int> edgeFaces;
  AFRList<int> coaxial, other;
  if (!GetOuterRevolveProfile(faces, a, p, &sheet, &start, &edgeFaces, &coaxial, &other)) {
    return 0;
  }
  // The outline splits where it passes between faces turned about the axis and the envelope
  // of other faces; a region is turned when its outline has a turned face. Flats, cross holes
  // and pockets under the turned outline are milled features of a turned region.
  (void)FindSplitPositions(start, edgeFaces, coaxial);
  // The steps that follow read the last boundary through boundaryCount, so it must match the
  // positions just found.
  boundaryCount = boundaryPositions.num_entry();
  // The outline may run against the axis, while slabs need ascending positions.
  SortBoundaryPositions();
  const int ok = CreateRegionsFromPositions();
  if (ok) {
    // Types are set after merging, so that a region joined with a turned one is judged by all its
    // faces.
    MergeRegions();
    SetRegionTypes(coaxial);
  }
  // The sheet carries the outline coedges that FindSplitPositions walks, so it is deleted only
  // now.
  if (sheet != 0) (void)MOD_BODY(sheet).delete_body();
  FreeOwnPositions();
  return ok;
}
