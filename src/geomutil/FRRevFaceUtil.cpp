// The record's per-face queries and the split groups of FRRevFaceUtil.

#include "geomutil/FRRevFaceUtil.h"

#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLVertex.h"

#include <vector>

// Where the first query answers a general surface, an extrusion or a revolution, the second one
// decides. The status of the last query asked counts, so a failure there gives unknown even after
// a first answer.
MILSurfaceType FRRevFaceUtil::FaceType(int face) {
  const MILFace mil(face);
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int isSimplified = 0;
  MILReturn<int> asked = mil.GetSimplifiedSurfaceType(type, isSimplified);
  if (type == MIL_SURFACE_OTHER || type == MIL_SURFACE_EXTRUDE || type == MIL_SURFACE_REVOLVE) {
    asked = mil.GetSimplifiedSurfaceType2(type, isSimplified);
  }
  return asked.GetValue() == 1 ? type : MIL_SURFACE_UNKNOWN;
}

int FRRevFaceUtil::IsFaceRevolved(int face, FRUnitVector& axis, FRPosition* position) {
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int isSimplified = 0;
  FRPosition point;
  FRUnitVector found;
  double d1 = 0.0, d2 = 0.0;
  const MILReturn<int> asked =
      MILFace(face).GetSimplifiedSurfParams2(type, isSimplified, point, found, d1, d2);
  axis = found;
  const bool revolved =
      asked.GetValue() == 1 && (type == MIL_SURFACE_CONE || type == MIL_SURFACE_SPHERE ||
                                type == MIL_SURFACE_TORUS || type == MIL_SURFACE_REVOLVE);
  if (revolved && position) *position = point;
  return revolved ? 1 : 0;
}

void FRRevFaceUtil::GetExternalVertexAdjacentFaces(const MOD_FACE& face,
                                                   AFRList<int>& faces) const {
  MODENT_LIST vertices;
  (void)face.all_vertices(vertices);
  AFRList<int> edges;
  for (int i = 0; i < vertices.num_ents(); ++i) {
    if (vertices.get(i) == 0) continue;
    MODENT_LIST around;
    (void)MOD_VERTEX(vertices.get(i)).all_edges(around);
    for (int j = 0; j < around.num_ents(); ++j) {
      if (around.get(j) != 0) (void)edges.add(around.get(j));
    }
  }
  for (int i = 0; i < edges.num_entry(); ++i) {
    const MOD_COEDGE c = MOD_EDGE(edges[i]).coedge();
    if (c.isNULL()) continue;
    const MOD_FACE f1 = c.owner_face();
    const MOD_FACE f2 = c.owner_face_partner();
    // An edge of the face itself counts only when the coedge on the face's side lies in an
    // external loop, so a neighbour across an inner loop's edge is not brought in by that edge.
    if (f1.data() == face.data()) {
      if (c.loop().external() && !f2.isNULL()) (void)faces.add(f2.data());
    } else if (f2.data() == face.data()) {
      if (c.partner().loop().external() && !f1.isNULL()) (void)faces.add(f1.data());
    } else {
      // The edge touches the face only at a vertex, so the faces on both its sides are vertex
      // neighbours. This is how diagonal quarters of a split hole find each other.
      if (!f1.isNULL()) (void)faces.add(f1.data());
      if (!f2.isNULL()) (void)faces.add(f2.data());
    }
  }
}

// The recursion lists the starting face only if a neighbour leads back to it, so the closing add
// is what puts a face without split partners into its own group.
int FRRevFaceUtil::CollectSplitHolesFaces(MOD_FACE& face, AFRList<int>& list) {
  if (face.isNULL()) return 0;
  // Shared by the whole recursion: group members lie on one surface, so a face refused by one of
  // them need not be compared with the next.
  AFRList<int> rejected;
  (void)CollectSplitHolesFacesRecursive(face, list, rejected);
  (void)list.add(face.data());
  return 1;
}

int FRRevFaceUtil::CollectSplitHolesFacesRecursive(MOD_FACE& face, AFRList<int>& list,
                                                   AFRList<int>& rejected) {
  AFRList<int> around;
  GetExternalVertexAdjacentFaces(face, around);
  for (int i = 0; i < around.num_entry(); ++i) {
    MOD_FACE g(around[i]);
    if (g.isNULL() || IsFacePresentInList(g, list) || rejected.find(g.data())) continue;
    if (CompareSplitHoles(face, g)) {
      // Listed before the recursion enters it, so that its neighbours do not lead back into it
      // without end.
      list.push(g.data());
      (void)CollectSplitHolesFacesRecursive(g, list, rejected);
    } else {
      (void)rejected.add(g.data());
    }
  }
  return 1;
}

int FRRevFaceUtil::CompareSplitHoles(MOD_FACE& face, MOD_FACE& other) {
  return face.geometry_is_same2(other) != 0 ? 1 : 0;
}

int FRRevFaceUtil::IsFacePresentInList(MOD_FACE& face, AFRList<int>& list) {
  for (int i = 0; i < list.num_entry(); ++i) {
    if (MOD_FACE(list[i]).data() == face.data()) return 1;
  }
  return 0;
}

// The face is listed before its neighbours are visited, which keeps the walk from turning back: in
// a coplanar row A, B, C started at A, B is pushed, and the walk from B finds A listed and pushes
// C.
int FRRevFaceUtil::CollectSplitPlanarFaces(MOD_FACE& face, AFRList<int>& list) {
  (void)list.add(face.data());
  MODENT_LIST outer, inner;
  face.all_loops(outer, inner);
  if (outer.num_ents() != 1) return 0;
  MODENT_LIST coedges;
  (void)MOD_LOOP(outer.get(0)).all_coedges(coedges);
  for (int i = 0; i < coedges.num_ents(); ++i) {
    MOD_FACE g = MOD_COEDGE(coedges.get(i)).partner().owner_face();
    if (g.isNULL() || list.find(g.data())) continue;
    if (g.num_external_loops() == 1 && g.geometry_is_same2(face)) {
      list.push(g.data());
      (void)CollectSplitPlanarFaces(g, list);
    }
  }
  return 1;
}

void FRRevFaceUtil::CollectGroup(MOD_FACE& face, AFRList<int>& group) {
  if (FaceType(face.data()) == MIL_SURFACE_PLANE) {
    (void)CollectSplitPlanarFaces(face, group);
  } else {
    (void)CollectSplitHolesFaces(face, group);
  }
}

// Gathers two end points from each member of the split group and picks the farthest pair among
// them all. first and second follow the order found, not the axis direction;
// FindAxialRadialExtents turns them.
int FRRevFaceUtil::GetAxialExtentsOfSplitHoleFaces(MOD_FACE& face, FRUnitVector& axis,
                                                   FRPosition& first, FRPosition& second,
                                                   double& firstRadius, double& secondRadius) {
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int isSimplified = 0;
  (void)MILFace(face.data()).GetSimplifiedSurfaceType2(type, isSimplified);
  if (type == MIL_SURFACE_PLANE || type == MIL_SURFACE_OTHER || type == MIL_SURFACE_EXTRUDE) {
    return 0;
  }
  AFRList<int> group;
  (void)CollectSplitHolesFaces(face, group);
  std::vector<FRPosition> points;
  std::vector<double> radii;
  for (int i = 0; i < group.num_entry(); ++i) {
    const MOD_FACE member(group[i]);
    const MILFace mil(member.data());
    MILSurfaceType memberType = MIL_SURFACE_UNKNOWN;
    FRPosition point;
    FRUnitVector memberAxis;
    double d1 = 0.0, d2 = 0.0;
    (void)mil.GetSimplifiedSurfParams2(memberType, isSimplified, point, memberAxis, d1, d2);
    FRPosition a, b;
    double ra = 0.0, rb = 0.0;
    switch (memberType) {
      case MIL_SURFACE_CONE:
        (void)member.getConeParamsAxialExtents(a, b, ra, rb);
        break;
      // Only the sphere is given the caller's axis: it has none of its own, so that direction
      // picks its ends.
      case MIL_SURFACE_SPHERE:
        (void)member.getSphereParamsAxialExtents(axis, a, b, ra, rb);
        break;
      case MIL_SURFACE_TORUS:
        (void)member.getTorusParamsAxialExtents(a, b, ra, rb);
        break;
      case MIL_SURFACE_REVOLVE:
        (void)mil.GetRevolveParamsAxialExtents(a, b, ra, rb);
        break;
      default:
        break;
    }
    // points and radii grow in step, so one index gives an end and its radius.
    points.push_back(a);
    points.push_back(b);
    radii.push_back(ra);
    radii.push_back(rb);
  }
  std::size_t bi = 0, bj = 1;
  // Starting below zero lets even coincident ends form a pair. A hole split along its length into
  // 0 to 6 and 6 to 10 gives points 0, 6, 6, 10, and indices 0 and 3 win with distance 10; equal
  // distances keep the earlier pair.
  double best = -1.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      const double d = (points[j] - points[i]).len();
      if (d > best) {
        best = d;
        bi = i;
        bj = j;
      }
    }
  }
  first = points[bi];
  second = points[bj];
  firstRadius = radii[bi];
  secondRadius = radii[bj];
  return 1;
}
