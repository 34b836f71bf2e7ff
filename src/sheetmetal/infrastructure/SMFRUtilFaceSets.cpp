/*
 * Finds faces that lie between two sets of faces, and gathers or thins out faces that continue one
 * another smoothly. The searches between sets start from neighbouring faces and keep those whose
 * edges towards the sets pass tests of convexity, angle or thickness. The variants ending in Among
 * start from given candidates instead and, where they can, collect just the edges these share with
 * the sets. Tolerances and thickness come from the global SMFRTopFaceRecognizer, which must exist
 * or these edge tests accept nothing. The smooth searches rest on IsCoplanarNeighbour for planar
 * faces and on comparing surfaces for the others.
 */
#include "base/geometry/FRConstants.h"
#include "geomutil/FRCurveUtil.h"
#include "geomutil/FRRegion.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "sheetmetal/detail/Shapes.h"
#include "sheetmetal/detail/TagLists.h"
#include "sheetmetal/infrastructure/SMFROffsetTolerance.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

namespace {

// Coplanarity allows normals about 2.6 degrees apart and a slope of 0.001 between faces.
double CoplanarSlack() { return 10.0 * FR_RESABS; }

// Sets the process-wide partners-across-air switch for a scope and puts it back, also when
// an exception passes.
class PartnerAcrossAirScope {
 public:
  explicit PartnerAcrossAirScope(int value) : m_old(MILControls::setPartnerAcrossAirFlag(value)) {}
  // A copy would put the old value back a second time, possibly after another scope has set its
  // own.
  PartnerAcrossAirScope(const PartnerAcrossAirScope&) = delete;
  PartnerAcrossAirScope& operator=(const PartnerAcrossAirScope&) = delete;
  ~PartnerAcrossAirScope() { (void)MILControls::setPartnerAcrossAirFlag(m_old); }

 private:
  // The setting found on entry, as returned by the call that replaced it; nested scopes therefore
  // unwind to the outer value.
  int m_old;
};

// The edges of the faces that a face of the set also bounds: of the set's edges, those that
// questions about these faces' edges can meet, found without listing every edge of the set.
AFRList<int> EdgesSharedWith(const AFRList<int>& faces, const AFRList<int>& set) {
  // The faces must lie outside the set. An edge's users include the face it was reached from, so a
  // face inside the set would bring in all of its edges.
  AFRList<int> edges;
  for (int i = 0; i < faces.num_entry(); ++i) {
    MODENT_LIST faceEdges;
    MOD_FACE(faces[i]).all_edges(faceEdges);
    for (int k = 0; k < faceEdges.num_ents(); ++k) {
      const int edge = faceEdges.get(k);
      MODENT_LIST users;
      (void)MOD_EDGE(edge).GetAdjacentFaces(users);
      for (int u = 0; u < users.num_ents(); ++u) {
        if (set.find(users.get(u))) {
          edges.add(edge);
          break;
        }
      }
    }
  }
  return edges;
}

bool IsPlanar(const MOD_FACE& face) {
  return !face.isNULL() && MILFace(face.data()).is_planar().GetValue() != 0;
}

bool SameSurface(const MOD_FACE& a, const MOD_FACE& b) {
  return a.geometry_is_same(b) || a.geometry_is_same2(b);
}

}  // namespace

// ---- Faces between face sets ----

void SMFRUtil::GetCommonNeighbourFaces(const AFRList<int>& a, const AFRList<int>& b,
                                       AFRList<int>& out, int flag) const {
  // A face is common if it borders both sets and belongs to neither. With a non-zero flag, a
  // neighbour of one set also counts when it touches a neighbour of the other set at a vertex; the
  // test runs against the neighbour lists, not against the sets themselves.
  const AFRList<int> na = GetAllNonManifoldAdjacentFacesOfList(a);
  const AFRList<int> nb = GetAllNonManifoldAdjacentFacesOfList(b);
  auto outside = [&](int face) { return !a.find(face) && !b.find(face); };
  for (int i = 0; i < na.num_entry(); ++i) {
    if (outside(na[i]) && nb.find(na[i])) out.add(na[i]);
  }
  if (flag == 0) return;
  AFRList<int> ra = na;
  // Faces already accepted are dropped here, so the vertex test runs just for those still
  // undecided.
  ra.remove(out);
  AFRList<int> rb = nb;
  rb.remove(out);
  for (int i = 0; i < ra.num_entry(); ++i) {
    if (outside(ra[i]) && TouchesFacesAtVertex(MOD_FACE(ra[i]), nb)) out.add(ra[i]);
  }
  for (int i = 0; i < rb.num_entry(); ++i) {
    if (outside(rb[i]) && TouchesFacesAtVertex(MOD_FACE(rb[i]), na)) out.add(rb[i]);
  }
}

void SMFRUtil::GetNeighbourFacesOfFaceSets(const AFRList<int>& a, const AFRList<int>& b,
                                           AFRList<int>& out) const {
  out.add(GetAllNonManifoldAdjacentFacesOfList(a));
  out.remove(a);
  out.add(GetAllNonManifoldAdjacentFacesOfList(b));
  out.remove(b);
}

int SMFRUtil::IsRightAngleConvex(int convexity, double angle) const {
  if (!SMFRTopFaceRecognizer::GetGlobal()) return 0;
  SMFROffsetTolerance tolerance;
  SMFRTopFaceRecognizer::GetOffsetTolerance(tolerance);
  double t = 0.0;
  tolerance.GetAngleTolerance1(t);
  // Convexity codes 0 and 2 both count as convex here and in the inclined test. The angle limits
  // are inclusive: with t = 0.01, kRightAngle + 0.005 passes and kRightAngle + 0.02 fails.
  const bool convex = convexity == 0 || convexity == 2;
  return convex && angle >= fr::sheetmetal::detail::kRightAngle - t &&
                 angle <= fr::sheetmetal::detail::kRightAngle + t
             ? 1
             : 0;
}

int SMFRUtil::IsRightAngleConvexCoedge(const MOD_COEDGE& coedge) const {
  if (coedge.isNULL()) return 0;
  const MILCoEdge mil(coedge.data());
  // An edge with a face on one side alone has no angle between faces, so it is turned away before
  // the convexity is asked for.
  if (static_cast<int>(mil.GetFace()) == 0 || static_cast<int>(mil.GetPartnerFace()) == 0) return 0;
  double angle = 0.0;
  const int convexity = coedge.edge_mid_convexity(&angle);
  return IsRightAngleConvex(convexity, angle);
}

// Names both faces, which a non-manifold edge needs: more than two faces can meet there, so a
// single partner would not say which pair is meant.
int SMFRUtil::IsRightAngleConvexCoedgeBetween(const MOD_COEDGE& coedge, const MOD_FACE& first,
                                              const MOD_FACE& second) const {
  if (coedge.isNULL()) return 0;
  double angle = 0.0;
  const int convexity = coedge.edge_mid_convexity(&angle, first, second);
  return IsRightAngleConvex(convexity, angle);
}

// Hands over the whole set that holds a null-radius face, not just that face. Set a wins if both
// hold one; without a recogniser or such a face, nothing is added.
void SMFRUtil::SelectFaceSetWithNullRadiusFace(const AFRList<int>& a, const AFRList<int>& b,
                                               AFRList<int>& out) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return;
  auto holdsNullRadius = [recogniser](const AFRList<int>& set) {
    for (int i = 0; i < set.num_entry(); ++i) {
      if (recogniser->IsNullRadiusFace(MOD_FACE(set[i]))) return true;
    }
    return false;
  };
  if (holdsNullRadius(a)) {
    out.push(a);
  } else if (holdsNullRadius(b)) {
    out.push(b);
  }
}

void SMFRUtil::GetFacesBetweenFaceSets(const AFRList<int>& a, const AFRList<int>& b,
                                       AFRList<int>& out, int flag) const {
  AFRList<int> common;
  GetCommonNeighbourFaces(a, b, common, flag);
  KeepFacesBetweenFaceSets(a, b, common, out);
}

void SMFRUtil::GetFacesBetweenFaceSetsAmong(const AFRList<int>& a, const AFRList<int>& b,
                                            const AFRList<int>& candidates, AFRList<int>& out,
                                            int flag) const {
  // Vertex contact is judged against the full neighbour lists of both sets, so these are built
  // first and cut down to the candidates afterwards. With flag 0 the work can start from the
  // candidates and need not list the edges of both sets.
  if (flag != 0) {
    AFRList<int> common;
    GetCommonNeighbourFaces(a, b, common, flag);
    KeepFacesBetweenFaceSets(a, b, OnlyFacesIn(common, candidates), out);
    return;
  }
  const AFRList<int> common = CommonNeighboursAmong(a, b, candidates);
  // Must stand before the edges are gathered, so that collecting and testing them run under the
  // same setting, as in KeepFacesBetweenFaceSets.
  const PartnerAcrossAirScope noAirPartners(0);
  KeepFacesMeetingEdges(a, b, EdgesSharedWith(common, a), EdgesSharedWith(common, b), common, out);
}

AFRList<int> SMFRUtil::CommonNeighboursAmong(const AFRList<int>& a, const AFRList<int>& b,
                                             const AFRList<int>& candidates) const {
  AFRList<int> out;
  for (int i = 0; i < candidates.num_entry(); ++i) {
    const int face = candidates[i];
    if (a.find(face) || b.find(face)) continue;
    AFRList<int> around;
    GetAllNonManifoldAdjacentFaces(MOD_FACE(face), around);
    bool meetsA = false;
    bool meetsB = false;
    // Stops as soon as both sets have been met, since further neighbours cannot change the answer.
    for (int k = 0; k < around.num_entry() && !(meetsA && meetsB); ++k) {
      meetsA = meetsA || a.find(around[k]) != 0;
      meetsB = meetsB || b.find(around[k]) != 0;
    }
    if (meetsA && meetsB) out.add(face);
  }
  return out;
}

AFRList<int> SMFRUtil::OnlyFacesIn(const AFRList<int>& faces, const AFRList<int>& kept) {
  AFRList<int> out;
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (kept.find(faces[i])) out.push(faces[i]);
  }
  return out;
}

void SMFRUtil::KeepFacesBetweenFaceSets(const AFRList<int>& a, const AFRList<int>& b,
                                        const AFRList<int>& common, AFRList<int>& out) const {
  const PartnerAcrossAirScope noAirPartners(0);
  AFRList<int> ea;
  AFRList<int> eb;
  GetEdgesOfFaces(a, ea);
  GetEdgesOfFaces(b, eb);
  KeepFacesMeetingEdges(a, b, ea, eb, common, out);
}

// Keeps a common face that has a convex right-angled edge towards each set. One such edge is
// enough if the face across the coedge at hand belongs to the set chosen for its null-radius face.
// The edge lists may cover just the edges shared with the common faces, because no other edges are
// looked up in them.
void SMFRUtil::KeepFacesMeetingEdges(const AFRList<int>& a, const AFRList<int>& b,
                                     const AFRList<int>& ea, const AFRList<int>& eb,
                                     const AFRList<int>& common, AFRList<int>& out) const {
  AFRList<int> nullRadiusSet;
  SelectFaceSetWithNullRadiusFace(a, b, nullRadiusSet);
  for (int i = 0; i < common.num_entry(); ++i) {
    const MOD_FACE face(common[i]);
    MODENT_LIST coedges;
    face.GetAllCoedges(&coedges);
    int hitA = 0;
    int hitB = 0;
    int taken = 0;
    for (int k = 0; k < coedges.num_ents() && !taken; ++k) {
      const MOD_COEDGE coedge(coedges.get(k));
      const int edge = coedge.edge().data();
      const bool inA = ea.find(edge) != 0;
      const bool inB = eb.find(edge) != 0;
      if (!inA && !inB) continue;
      // Each coedge is tested for one side. An edge in both lists counts for a until a has its
      // hit, and for b after that.
      if (inA && hitA == 0) {
        hitA = IsRightAngleConvexCoedge(coedge);
      } else if (inB && hitB == 0) {
        hitB = IsRightAngleConvexCoedge(coedge);
      }
      if (hitA && hitB) {
        taken = 1;
      } else if ((hitA || hitB) && nullRadiusSet.find(coedge.owner_face_partner().data())) {
        taken = 1;
      }
    }
    if (taken) out.add(common[i]);
  }
}

void SMFRUtil::GetInclinedFacesBetweenFaceSets(const AFRList<int>& a, const AFRList<int>& b,
                                               AFRList<int>& out) const {
  AFRList<int> common;
  GetCommonNeighbourFaces(a, b, common, 0);
  KeepInclinedFacesBetweenFaceSets(a, b, common, out);
}

void SMFRUtil::GetInclinedFacesBetweenFaceSetsAmong(const AFRList<int>& a, const AFRList<int>& b,
                                                    const AFRList<int>& candidates,
                                                    AFRList<int>& out) const {
  const AFRList<int> common = CommonNeighboursAmong(a, b, candidates);
  KeepInclinedFacesMeetingEdges(EdgesSharedWith(common, a), EdgesSharedWith(common, b), common,
                                out);
}

void SMFRUtil::KeepInclinedFacesBetweenFaceSets(const AFRList<int>& a, const AFRList<int>& b,
                                                const AFRList<int>& common,
                                                AFRList<int>& out) const {
  AFRList<int> ea;
  AFRList<int> eb;
  GetEdgesOfFaces(a, ea);
  GetEdgesOfFaces(b, eb);
  KeepInclinedFacesMeetingEdges(ea, eb, common, out);
}

// Keeps a common face as soon as one edge shared with either set is convex and not at a right
// angle. Unlike KeepFacesMeetingEdges it does not ask for an edge towards each set.
void SMFRUtil::KeepInclinedFacesMeetingEdges(const AFRList<int>& ea, const AFRList<int>& eb,
                                             const AFRList<int>& common, AFRList<int>& out) const {
  AFRList<int> taken;
  for (int i = 0; i < common.num_entry(); ++i) {
    MODENT_LIST edges;
    MOD_FACE(common[i]).all_edges(edges);
    for (int k = 0; k < edges.num_ents(); ++k) {
      const int edge = edges.get(k);
      if (!ea.find(edge) && !eb.find(edge)) continue;
      double angle = 0.0;
      const int convexity = MOD_EDGE(edge).coedge().edge_mid_convexity(&angle);
      if (!SMFRTopFaceRecognizer::GetGlobal()) {
        out.add(taken);
        return;
      }
      SMFROffsetTolerance tolerance;
      SMFRTopFaceRecognizer::GetOffsetTolerance(tolerance);
      double t = 0.0;
      tolerance.GetAngleTolerance1(t);
      // The limits are strict here but inclusive in IsRightAngleConvex, so an angle exactly on a
      // limit counts as right-angled there and as inclined here. With t = 0.01, kRightAngle +
      // 0.005 is skipped and kRightAngle + 0.3 goes on to the convexity test.
      if (angle > fr::sheetmetal::detail::kRightAngle - t &&
          angle < fr::sheetmetal::detail::kRightAngle + t)
        continue;
      if (convexity != 0 && convexity != 2) continue;
      taken.add(common[i]);
      break;
    }
  }
  out.add(taken);
}

// Looks for faces that rise at a convex right angle from one of the sets, are as wide as the sheet
// is thick, and run on smoothly beyond their far edge. The width is the offset distance between
// the edge at the set and the farthest edge parallel to it on the same face.
void SMFRUtil::GetThicknessSideFaces(const AFRList<int>& a, const AFRList<int>& b,
                                     AFRList<int>& out) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return;
  const double thickness = recogniser->GetThickness();
  AFRList<int> candidates;
  GetNeighbourFacesOfFaceSets(a, b, candidates);
  AFRList<int> ea;
  AFRList<int> eb;
  GetEdgesOfFaces(a, ea);
  GetEdgesOfFaces(b, eb);
  FRCurveUtil curves;
  for (int i = 0; i < candidates.num_entry(); ++i) {
    const MOD_FACE face(candidates[i]);
    MODENT_LIST coedges;
    face.GetAllCoedges(&coedges);
    for (int k = 0; k < coedges.num_ents(); ++k) {
      const MOD_COEDGE coedge(coedges.get(k));
      const MOD_EDGE edge = coedge.edge();
      if (!ea.find(edge.data()) && !eb.find(edge.data())) continue;
      MODENT_LIST edgeFaces;
      if (edge.GetAdjacentFaces(edgeFaces) == 0) continue;
      // The first face at this edge, other than the candidate, that belongs to a or b; it is the
      // second face of the angle test when the edge is non-manifold.
      MOD_FACE set;
      for (int m = 0; m < edgeFaces.num_ents() && set.isNULL(); ++m) {
        const int other = edgeFaces.get(m);
        if (other == face.data()) continue;
        if (a.find(other) || b.find(other)) set = MOD_FACE(other);
      }
      if (set.isNULL()) continue;
      const int rightAngle = MILEdge(edge.data()).IsNonManifold()
                                 ? IsRightAngleConvexCoedgeBetween(coedge, set, face)
                                 : IsRightAngleConvexCoedge(coedge);
      if (!rightAngle) continue;
      MOD_COEDGE best;
      double bestDistance = 0.0;
      // The farthest offset edge decides alone. With a thickness of 2, offsets of 1.5 and 2 lead
      // to 2 and pass, but offsets of 2 and 5 lead to 5 and fail. Negative distances are ignored
      // because bestDistance starts at 0.
      for (int m = 0; m < coedges.num_ents(); ++m) {
        const MOD_COEDGE far(coedges.get(m));
        const MOD_EDGE farEdge = far.edge();
        if (farEdge.data() == edge.data()) continue;
        double d = 0.0;
        if (curves.AreCurvesOffset(edge, farEdge, d, FR_RESABS) && d >= bestDistance) {
          best = far;
          bestDistance = d;
        }
      }
      if (best.isNULL()) continue;
      if (!(bestDistance > thickness - FR_KERN_RESABS &&
            bestDistance < thickness + FR_KERN_RESABS)) {
        continue;
      }
      // The next step needs one definite face on the other side, which a non-manifold edge does
      // not offer.
      if (MILEdge(best.edge().data()).IsNonManifold()) continue;
      const MOD_FACE p = best.owner_face();
      const MOD_FACE q = best.owner_face_partner();
      // Two planar faces are compared with the coplanarity tolerances; any other pair must lie on
      // the same surface.
      if (IsPlanar(p) && IsPlanar(q)) {
        if (IsCoplanarNeighbour(p, q)) out.add(face.data());
      } else if (!q.isNULL() && SameSurface(p, q)) {
        out.add(face.data());
      }
    }
  }
}

// ---- Smooth and coplanar faces ----

int SMFRUtil::IsCoplanarNeighbour(const MOD_FACE& first, const MOD_FACE& second) const {
  if (first.data() == second.data()) return 0;
  int convex = 0;
  if (!first.IsAdjacent(second, convex)) return 0;
  AFRList<int> pair;
  pair.push(first.data());
  pair.push(second.data());
  return AreFacesCoplanar(pair);
}

// Compares each face with the first one, not with the others, so the first face sets the reference
// plane. An empty list gives 0, a single planar face gives 1.
int SMFRUtil::AreFacesCoplanar(const AFRList<int>& faces) const {
  if (faces.num_entry() == 0) return 0;
  const MOD_FACE first(faces[0]);
  FRPosition root;
  FRUnitVector n;
  if (!IsPlanar(first) ||
      MILFace(first.data()).GetSimplifiedPlaneParams(root, n).GetStatus() != MIL_STATUS_OK) {
    return 0;
  }
  for (int i = 1; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    FRUnitVector m;
    if (!IsPlanar(face) ||
        MILFace(face.data()).GetSimplifiedPlaneParams(root, m).GetStatus() != MIL_STATUS_OK) {
      return 0;
    }
    FRPosition p;
    FRPosition q;
    // The two points are taken away from the common edge because points on it lie in both planes
    // and would show no offset or slope between the faces.
    GetFacePointOffCommonEdges(first, face, p);
    GetFacePointOffCommonEdges(face, first, q);
    // The cosine between the normals is clamped since rounding can push it slightly past 1.
    // Normals pointing opposite ways give about -1 and fail, so the two sides of a thin plate are
    // not coplanar.
    double d1 = n % m;
    if (d1 > 1.0) d1 = 1.0;
    if (d1 < -1.0) d1 = -1.0;
    if (d1 < 1.0 - CoplanarSlack() || d1 > 1.0 + CoplanarSlack()) return 0;
    const FRVector pq = q - p;
    // Points closer than FR_RESABS give no usable direction, so they are not normalised.
    const FRUnitVector w = pq.len() > FR_RESABS ? normalise(pq) : FRUnitVector();
    // Measures the slope from one face to the other. With a slack of 0.001, a rise of 0.005 over a
    // distance of 10 gives 0.0005 and passes, while a rise of 0.05 gives 0.005 and fails.
    const double d2 = n % w;
    if (d2 < -CoplanarSlack() || d2 > CoplanarSlack()) return 0;
  }
  return 1;
}

void SMFRUtil::GetFacePointOffCommonEdges(const MOD_FACE& face, const MOD_FACE& other,
                                          FRPosition& point) const {
  // The first coedge of the outer loops, then of the inner ones, whose partner is not the
  // other face; walked in place, since listing every coedge of a face with hundreds of holes
  // costs far more than the few steps taken.
  MDLEntList outer;
  MDLEntList inner;
  (void)MILFace(face.data()).GetAllNDGLoops(&outer, &inner);
  for (const MDLEntList* loops : {&outer, &inner}) {
    for (int i = 0; i < loops->GetNumEnts(); ++i) {
      const MILLoop loop((*loops)[i]);
      const int n = loop.GetNumCoEdges().GetValue();
      MILCoEdge c = loop.GetFirstCoEdge();
      // The coedges form a ring, so the count ends the walk, not a null successor.
      for (int k = 0; k < n; ++k, c = c.GetNext()) {
        if (c.GetPartnerFace() == MILFace(other.data())) continue;
        point = c.GetMidPos().GetValue();
        return;
      }
    }
  }
  // Reached when each coedge borders the other face, as for a disc that fills a hole in it; any
  // point on the face has to do then.
  point = face.getPointOnFace();
}

// A neighbour counts as smooth if it is coplanar, or if both faces are non-planar and share a
// surface; a planar and a curved face never match. A non-zero topBottomOnly first drops neighbours
// that are neither top nor bottom faces.
void SMFRUtil::GetSmoothAdjacentFaces(const MOD_FACE& face, AFRList<int>& faces,
                                      const int& topBottomOnly) const {
  AFRList<int> neighbours;
  GetNonManifoldAdjacentFaces(face, neighbours);
  const bool planar = IsPlanar(face);
  for (int i = 0; i < neighbours.num_entry(); ++i) {
    const MOD_FACE n(neighbours[i]);
    if (topBottomOnly && !IsTopOrBottomFace(n)) continue;
    if (IsCoplanarNeighbour(face, n)) {
      faces.push(n.data());
    } else if (!planar && !IsPlanar(n) && SameSurface(face, n)) {
      faces.push(n.data());
    }
  }
}

void SMFRUtil::GetSmoothAdjacentCflFaces(const MOD_FACE& face, AFRList<int>& faces,
                                         const int& topBottomOnly) const {
  AFRList<int> neighbours;
  GetNonManifoldAdjacentFaces(face, neighbours);
  AFRList<int> cfl;
  // Narrowing to marked faces comes first, so the geometric tests run on chamfer and fillet faces
  // alone.
  GetChamferAndFilletFaces(neighbours, cfl);
  const bool planar = IsPlanar(face);
  for (int i = 0; i < cfl.num_entry(); ++i) {
    const MOD_FACE n(cfl[i]);
    if (topBottomOnly && !IsTopOrBottomFace(n)) continue;
    if (IsCoplanarNeighbour(face, n)) {
      faces.push(n.data());
    } else if (!planar && !IsPlanar(n) && SameSurface(face, n)) {
      faces.push(n.data());
    }
  }
}

void SMFRUtil::GetConnectedSmoothFaces(const MOD_FACE& face, AFRList<int>& faces,
                                       const int& topBottomOnly) const {
  AFRList<int> reached;
  reached.push(face.data());
  // The list serves as queue and result at once and grows while it is walked. If A touches B and B
  // touches C, it goes from A to A, B and then to A, B, C. The walk ends because add leaves out
  // faces already reached. The start face is part of the result.
  for (int i = 0; i < reached.num_entry(); ++i) {
    AFRList<int> smooth;
    GetSmoothAdjacentFaces(MOD_FACE(reached[i]), smooth, topBottomOnly);
    reached.add(smooth);
  }
  faces.push(reached);
}

void SMFRUtil::GrowSmoothFaceSet(const MOD_FACE& face, AFRList<int>& faces) const {
  GrowSmooth(face, faces);
}

// Follows smooth neighbours in depth, using the list as both result and record of visited faces.
// The start face is not entered here, so a caller who leaves it out can get it back through a
// neighbour. Faces without exactly one external loop are neither entered nor crossed.
void SMFRUtil::GrowSmooth(const MOD_FACE& face, AFRList<int>& faces) {
  if (face.num_external_loops() != 1) return;
  AFRList<int> one;
  one.push(face.data());
  const FRRegion region(one);
  AFRList<int> adjacent;
  AFRList<int> coedges;
  if (!region.GetAdjacentFacesAndCoedges(adjacent, coedges)) return;
  const SMFRUtil util;
  const bool planar = IsPlanar(face);
  for (int i = 0; i < adjacent.num_entry(); ++i) {
    const MOD_FACE n(adjacent[i]);
    // The membership test before each step keeps the recursion finite.
    if (faces.find(n.data()) || n.num_external_loops() != 1) continue;
    const bool both = planar && IsPlanar(n);
    if ((both && util.IsCoplanarNeighbour(face, n)) || (!both && face.geometry_is_same(n))) {
      // The face has to be in the list before the recursion, or its neighbours would step back
      // onto it.
      faces.push(n.data());
      GrowSmooth(n, faces);
    }
  }
}

// Planar faces without a coplanar neighbour in the list go straight to the output, and non-planar
// faces are dropped. The rest are thinned out: for two coplanar neighbours A and B, paired holds A
// and B, kept starts with A, B is passed over, and A alone is added.
void SMFRUtil::GetDistinctPlanarFaces(const AFRList<int>& faces, AFRList<int>& out) const {
  AFRList<int> paired;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE a(faces[i]);
    if (!IsPlanar(a)) continue;
    bool met = false;
    for (int j = 0; j < faces.num_entry(); ++j) {
      if (j == i || !IsPlanar(MOD_FACE(faces[j]))) continue;
      if (IsCoplanarNeighbour(a, MOD_FACE(faces[j]))) {
        paired.add(faces[i]);
        paired.add(faces[j]);
        met = true;
      }
    }
    if (!met) out.add(faces[i]);
  }
  // Needed before paired[0] is read below.
  if (paired.num_entry() == 0) return;
  AFRList<int> kept;
  kept.push(paired[0]);
  for (int i = 1; i < paired.num_entry(); ++i) {
    const MOD_FACE x(paired[i]);
    for (int k = 0; k < kept.num_entry(); ++k) {
      if (kept[k] != x.data() && !IsCoplanarNeighbour(x, MOD_FACE(kept[k]))) kept.add(x.data());
    }
  }
  out.add(kept);
}
