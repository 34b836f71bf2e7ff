// Building a revolved face chain: growing it across end coedges and flat steps, its capping
// and revolved end faces, and its order by adjacency.

#include "base/geometry/FRConstants.h"
#include "geomutil/FRRevFaceUtil.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"

#include <cmath>

namespace {

// Within FR_RESABS of +1 or -1.
bool Aligned(double dot) {
  return std::fabs(dot - 1.0) <= FR_RESABS || std::fabs(dot + 1.0) <= FR_RESABS;
}

MILSurfaceType SecondType(const MOD_FACE& face) {
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int isSimplified = 0;
  (void)MILFace(face.data()).GetSimplifiedSurfaceType2(type, isSimplified);
  return type;
}

}  // namespace

// Grows the chain into the member lists, then walks face adjacency from one chain face to put the
// revolved and intermediate planar faces in neighbour order. A null or planar seed gives 0, and
// out is appended to only when the walk has reached every face.
int FRRevFaceUtil::FRBuildRevChain(int seed, AFRList<int>& out) {
  const MOD_FACE face(seed);
  if (face.isNULL() || MILFace(seed).is_planar().GetValue() == 1) return 0;
  // Without a volume type the grown chain is taken whole; with one, FRBuildChain2 also clips and
  // validates it for that type.
  const int built = m_volType == FR_VOLUME_TYPE_NOT_SET ? FRBuildChain(face) : FRBuildChain2(face);
  if (!built) return 0;
  const AFRList<int> revolved(m_revFaces);
  const AFRList<int> planar(m_intmPlanarFaces);
  const int n = revolved.num_entry();
  if (n == 0) return 0;
  const int total = n + planar.num_entry();

  AFRList<int> ordered;
  MOD_FACE current(revolved[n - 1]);
  ordered.push(current.data());
  // i counts the faces already expanded and is also the index of the next one. If ordered holds
  // just i faces, none is waiting and the rest cannot be reached: with total 4 and still 2 faces
  // after expanding two, the result is 0.
  for (int i = 1;; ++i) {
    AFRList<int> group;
    CollectGroup(current, group);
    for (int k = 0; k < group.num_entry(); ++k) {
      if (revolved.find(group[k])) (void)ordered.add(group[k]);
    }
    MODENT_LIST around;
    (void)current.get_adjacent_faces(around);
    for (int k = 0; k < around.num_ents(); ++k) {
      if (revolved.find(around.get(k))) (void)ordered.add(around.get(k));
    }
    for (int k = 0; k < around.num_ents(); ++k) {
      if (planar.find(around.get(k))) (void)ordered.add(around.get(k));
    }
    if (ordered.num_entry() == total) break;
    if (i >= total || ordered.num_entry() == i) return 0;
    current = MOD_FACE(ordered[i]);
  }
  out.push(ordered);
  return 1;
}

// Fixes the axis line from the seed, grows the chain over its end coedges, then looks for capping
// and end faces, which need the grown lists. An axis already set is kept, and a seed that has an
// axis of its own must be parallel or antiparallel to it.
int FRRevFaceUtil::FRBuildChain(const MOD_FACE& seed) {
  FRUnitVector axis;
  FRPosition point;
  if (!IsFaceRevolved(seed.data(), axis, &point)) return 0;
  if (m_axis == FRNullVector) {
    m_axis = axis;
  } else if (!(axis == FRNullVector) && !Aligned(m_axis % axis)) {
    return 0;
  }
  MOD_FACE s = seed;
  AFRList<int> group;
  (void)CollectSplitHolesFaces(s, group);
  // Puts the reference point on the axis, at the foot of the seed's first loop vertex. The growth
  // below measures coaxiality against the line through m_refPos along m_axis, so both are set
  // before it starts.
  m_refPos = seed.loop().start().start_pos().project(point, m_axis);
  (void)m_revFaces.add(seed.data());
  (void)m_revFaces.add(group);
  int result = GetChainedFaces(seed);
  if (result == 1) {
    (void)FindCappingFaces();
    (void)FindRevEndFaces();
  }
  if (m_axis == FRNullVector && m_revFaces.num_entry() == 1 &&
      FaceType(m_revFaces[0]) == MIL_SURFACE_SPHERE) {
    // A lone sphere has no axis of its own: any direction through its centre serves.
    m_axis = FRUnitVector(1.0, 0.0, 0.0);
    double radius = 0.0;
    FRPosition centre;
    (void)MOD_FACE(m_revFaces[0]).geometry().get_sphere_params(centre, radius);
    // The centre becomes the reference point so that the axis chosen above runs through it. The
    // sphere then counts as built even if the growth gave 0.
    m_refPos = centre;
    result = 1;
  }
  return result;
}

// Each step feeds the next: the clip works on the grown lists, the pruning shortens the clipped
// list, the validation judges what is left, and only then are the member lists filtered.
// Validation can turn success into failure but never the reverse.
int FRRevFaceUtil::FRBuildChain2(const MOD_FACE& seed) {
  int built = FRBuildChain(seed);
  AFRList<int> clipped;
  (void)ClipChainedFaces(seed, clipped, m_volType);
  RemoveRadiallyFarthestFacesFromBossChain(clipped, m_volType);
  const int valid = ValidateChain(seed, clipped, m_volType);
  RemoveFileterdFacesFromChain(clipped);
  if (!valid) {
    built = 0;
    m_revFaces.clear();
    m_intmPlanarFaces.clear();
    m_cappingFaces.clear();
    m_revEndFaces.clear();
  }
  return built;
}

// Depth-first growth: each face accepted across an end coedge is grown from in turn. AddNextFace
// refuses a face the chain already holds, which stops the recursion on closed or branching chains.
// The result is 1 once end coedges are found, even if no face was added.
int FRRevFaceUtil::GetChainedFaces(const MOD_FACE& face) {
  MODENT_LIST ends;
  if (!GetEndCoedgesOfFace(face, ends, m_refPos, m_axis)) return 0;
  MOD_FACE next;
  for (int i = 0; i < ends.num_ents(); ++i) {
    if (GetNextRevFace(MOD_COEDGE(ends.get(i)), next) != 1 || AddNextFace(next) != 1) continue;
    AFRList<int> group;
    (void)CollectSplitHolesFaces(next, group);
    (void)m_revFaces.add(group);
    (void)GetChainedFaces(next);
  }
  return 1;
}

// Finds the revolved face that continues the chain across a coedge. A curved neighbour is itself
// the candidate; a flat one is a step, so the candidate is looked for on its far side and the flat
// face is filed as intermediate or terminating. out is set only when the result is 1.
int FRRevFaceUtil::GetNextRevFace(const MOD_COEDGE& coedge, MOD_FACE& out) {
  const MOD_COEDGE b = coedge.partner();
  if (b.isNULL()) return 0;
  MOD_FACE a = b.owner_face();
  MODENT_LIST outerLoops, innerLoops;
  a.all_loops(outerLoops, innerLoops);
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int isSimplified = 0;
  (void)MILFace(a.data()).GetSimplifiedSurfaceType(type, isSimplified);
  if (type == MIL_SURFACE_OTHER || type == MIL_SURFACE_EXTRUDE || type == MIL_SURFACE_REVOLVE) {
    type = SecondType(a);
  }

  MOD_FACE candidate;
  if (type != MIL_SURFACE_PLANE) {
    candidate = a;
  } else {
    AFRList<int> coplanar;
    (void)CollectSplitPlanarFaces(a, coplanar);
    MODENT_LIST rim;
    if (outerLoops.num_ents() > 0) (void)MOD_LOOP(outerLoops.get(0)).all_coedges(rim);
    const int n = rim.num_ents();
    const int inner = innerLoops.num_ents();
    if (inner > 1) return 0;
    // A flat face without a hole whose rim is one or two coedges, such as a disc bounded by a
    // circle or two half circles, offers no way on, so the chain ends here.
    if (inner == 0 && (n == 1 || n == 2)) {
      (void)m_terminatingFaces.add(a.data());
      (void)m_terminatingFaces.add(coplanar);
      return 0;
    }
    if (inner == 0 && n >= 3) {
      // Across a flat step to a coaxial circle of another radius. Only a circle has a centre
      // to compare: any other curve would match every circle centred at the origin.
      FRPosition centre;
      FRVector radial;
      if (b.analytic_curve_type(&centre, &radial) == mil_curve_circle) {
        for (int i = 0; i < n; ++i) {
          const MOD_COEDGE e(rim.get(i));
          if (e.data() == b.data()) continue;
          FRPosition c;
          FRVector r;
          if (e.analytic_curve_type(&c, &r) != mil_curve_circle) continue;
          // An equal radius means another piece of the same circle, so only a different one
          // crosses the step: from an arc of radius 5, a concentric arc of 8 qualifies and one of
          // 5 does not. The scan runs on after a match, so the last match wins.
          if (c == centre && std::fabs(r.len() - radial.len()) >= FR_RESABS) {
            candidate = e.owner_face_partner();
          }
        }
      }
    } else if (inner == 1 && b.loop().external()) {
      // Entered over the outer rim of a face with one hole, so the way on is through the hole.
      const MOD_FACE across = MOD_LOOP(innerLoops.get(0)).start().owner_face_partner();
      if (CheckRevFaceAndAxis(across)) candidate = across;
    } else if (inner == 1 && n == 1) {
      // Entered from the hole, so the way on is over the outer rim, tried only when a single
      // coedge forms that rim.
      const MOD_FACE across = MOD_COEDGE(rim.get(0)).owner_face_partner();
      if (CheckRevFaceAndAxis(across)) candidate = across;
    }
    if (candidate.isNULL()) {
      if (IsTerminatingFace(a, coedge)) {
        (void)m_terminatingFaces.add(a.data());
        (void)m_terminatingFaces.add(coplanar);
      }
      return 0;
    }
    AFRList<int>& into =
        Aligned(a.planar_normal() % m_axis) ? m_intmPlanarFaces : m_terminatingFaces;
    (void)into.add(a.data());
    (void)into.add(coplanar);
  }

  if (type == MIL_SURFACE_SPHERE) {
    if (m_axis == FRNullVector) return 0;
    FRPosition centre;
    double radius = 0.0;
    (void)a.get_analytic_sphere_params(centre, radius);
    // A sphere fits any axis through its centre, so it is enough that the centre lies on the
    // chain's axis line.
    if (centre.distance(centre.project(m_refPos, m_axis)) < FR_RESABS) {
      out = a;
      return 1;
    }
    return 0;
  }
  if (CheckRevFaceAndAxis(candidate)) {
    out = candidate;
    return 1;
  }
  return 0;
}

// Tests whether a face is revolved about the chain's axis line. It also changes state: while
// m_axis is unset, the first revolved face tested supplies both m_axis and m_refPos.
int FRRevFaceUtil::CheckRevFaceAndAxis(const MOD_FACE& face) {
  if (face.isNULL()) return 0;
  FRUnitVector axis;
  FRPosition point;
  if (!IsFaceRevolved(face.data(), axis, &point)) return 0;
  if (m_axis == FRNullVector) {
    m_axis = axis;
    m_refPos = point;
  }
  // Parallel axes are not enough; the lines must coincide. With the chain on z through the origin
  // and the face on z through (3,0,0), a reference point (0,0,5) projects to (3,0,5) and the face
  // is refused.
  if (Aligned(m_axis % axis)) return m_refPos.project(point, axis) == m_refPos ? 1 : 0;
  return FaceType(face.data()) == MIL_SURFACE_SPHERE && point.is_on_line(m_axis, m_refPos) ? 1 : 0;
}

int FRRevFaceUtil::AddNextFace(MOD_FACE& face) {
  FRPosition c1, c2;
  if (!GetCentres(face, m_axis, c1, c2)) return 0;
  const FRVector toRef = m_refPos - c1;
  const FRVector between = c1 - c2;
  // The face's two axial centres must line up with the reference point. Coincident points give no
  // direction to compare, so the test is skipped for them.
  if (toRef.len() > FR_RESABS && between.len() > FR_RESABS &&
      !Aligned(normalise(toRef) % normalise(between))) {
    return 0;
  }
  return m_revFaces.add(face.data());
}

int FRRevFaceUtil::GetCentres(MOD_FACE& face, FRUnitVector& axis, FRPosition& first,
                              FRPosition& second) {
  double r1 = 0.0, r2 = 0.0;
  switch (FaceType(face.data())) {
    case MIL_SURFACE_CONE:
      return face.getConeParamsAxialExtents(first, second, r1, r2) == 1 ? 1 : 0;
    case MIL_SURFACE_SPHERE:
      // The caller's axis is passed in because a sphere has no direction of its own along which to
      // measure extents.
      return face.getSphereParamsAxialExtents(axis, first, second, r1, r2) == 1 ? 1 : 0;
    case MIL_SURFACE_TORUS:
      return face.getTorusParamsAxialExtents(first, second, r1, r2) == 1 ? 1 : 0;
    case MIL_SURFACE_REVOLVE:
      return MILFace(face.data()).GetRevolveParamsAxialExtents(first, second, r1, r2).GetValue() ==
                     1
                 ? 1
                 : 0;
    default:
      return 1;
  }
}

// A flat face ends the chain when each of its corners belongs to the split group of the chain face
// beside it or lies on the axis, and its plane is not parallel to the axis.
int FRRevFaceUtil::IsTerminatingFace(const MOD_FACE& planarFace, const MOD_COEDGE& coedge) {
  MOD_FACE current = coedge.owner_face();
  AFRList<int> group;
  (void)CollectSplitHolesFaces(current, group);
  MODENT_LIST vertices;
  for (int i = 0; i < group.num_entry(); ++i) {
    MODENT_LIST own;
    (void)MOD_FACE(group[i]).all_vertices(own);
    for (int j = 0; j < own.num_ents(); ++j) {
      if (own.get(j) != 0) (void)vertices.add(own.get(j));
    }
  }
  return CheckAllVertsOfFace(planarFace, vertices) &&
                 perpendicular(m_axis, planarFace.planar_normal()) == 0
             ? 1
             : 0;
}

int FRRevFaceUtil::CheckAllVertsOfFace(const MOD_FACE& face, const MODENT_LIST& vertices) {
  MODENT_LIST own;
  (void)face.all_vertices(own);
  for (int i = 0; i < own.num_ents(); ++i) {
    const int v = own.get(i);
    if (v == 0 || vertices.find(v)) continue;
    const FRPosition p = MOD_VERTEX(v).get_point();
    // Corners on the axis are allowed because a sector of a disc has one there that no revolved
    // wall shares.
    if (!(p == p.project(m_refPos, m_axis))) return 0;
  }
  return 1;
}

// Returns 1 when every terminating face caps the chain, which includes having none.
int FRRevFaceUtil::FindCappingFaces() {
  int all = 1;
  for (int i = 0; i < m_terminatingFaces.num_entry(); ++i) {
    if (IsCappingFace(MOD_FACE(m_terminatingFaces[i]))) {
      m_cappingFaces.push(m_terminatingFaces[i]);
    } else {
      all = 0;
    }
  }
  return all;
}

int FRRevFaceUtil::IsCappingFace(const MOD_FACE& face) {
  MODENT_LIST around;
  (void)face.get_adjacent_faces(around);
  MOD_FACE r;
  for (int i = 0; i < around.num_ents() && r.isNULL(); ++i) {
    if (m_revFaces.find(around.get(i))) r = MOD_FACE(around.get(i));
  }
  // A face next to no face of the chain closes nothing of it.
  if (r.isNULL()) return 0;
  const MILSurfaceType type = SecondType(r);
  if (type == MIL_SURFACE_SPHERE || type == MIL_SURFACE_TORUS) return 1;
  const int cls = r.find_common_coedge(face).edge_mid_convexity();
  const FRPosition q = r.getPointOnFace();
  const FRUnitVector towardsAxis = normalise(q.project(m_refPos, m_axis) - q);
  const bool facesAxis = !(towardsAxis % r.normal(q) < -FR_RESABS);
  // The cylinder of a boss faces away from the axis and meets its top along a convex edge; the
  // wall of a blind hole faces the axis and meets its floor along a concave one. Both flats cap.
  // The plane round the hole's mouth meets the wall along a convex edge and does not.
  return (cls == MIL_EDGE_CONVEX && !facesAxis) || (cls == MIL_EDGE_CONCAVE && facesAxis) ? 1 : 0;
}

// Collects neighbours and vertices over the whole chain before testing, since an end face may have
// corners on several chain faces, like the flat cut through a stepped half shaft. Faces already
// filed as steps or terminators are skipped, so this runs after the growth.
int FRRevFaceUtil::FindRevEndFaces() {
  MODENT_LIST around, vertices;
  for (int i = 0; i < m_revFaces.num_entry(); ++i) {
    const MOD_FACE r(m_revFaces[i]);
    (void)r.get_adjacent_faces(around);
    (void)r.all_vertices(vertices);
  }
  int added = 0;
  for (int i = 0; i < around.num_ents(); ++i) {
    const MOD_FACE f(around.get(i));
    if (SecondType(f) != MIL_SURFACE_PLANE || f.num_internal_loops() != 0) continue;
    if (m_intmPlanarFaces.find(f.data()) || m_terminatingFaces.find(f.data())) continue;
    if (CheckAllVertsOfFace(f, vertices) && m_revEndFaces.add(f.data())) added = 1;
  }
  return added;
}
