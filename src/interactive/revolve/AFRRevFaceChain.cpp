/*
 * Grows, from a picked face, the set of connected faces that turn about one axis, and sorts them
 * into revolved faces, planes between them, capping planes and end planes. BuildCoaxialChain fixes
 * the axis and collects candidates by stepping over end edges. GrowRegion then walks again from
 * the seed through those candidates, and the later steps of BuildChain trim, check and clip the
 * result. The joining tests compare against the chain's ends and largest radius, so these are
 * measured first. Mode, 0 for a depression chain and 1 otherwise, decides which edge convexity and
 * normal direction are accepted.
 */
#include "interactive/revolve/AFRRevFaceChain.h"

#include "base/geometry/FRConstants.h"
#include "geomutil/FRRegion.h"
#include "interactive/detail/IfrTopology.h"
#include "interactive/revolve/IfrRevolveUtil.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"

#include <cfloat>
#include <cmath>
#include <vector>

using namespace fr::interactive;

namespace {

bool Planar(int face) { return IfrSurfaceKind(face) == MIL_SURFACE_PLANE; }

// Asks for the second form of simplification, which may name a different kind than IfrSurfaceKind.
// A null face and a failed call both give the unknown kind.
MILSurfaceType SecondKind(int face) {
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  if (face == 0 || !MILFace(face).GetSimplifiedSurfaceType2(type, simplified).GetValue()) {
    return MIL_SURFACE_UNKNOWN;
  }
  return type;
}

// The coedges of the outer (and, when asked, inner) boundary loops of a face set.
AFRList<int> BoundaryCoedges(const AFRList<int>& faces, bool inner) {
  const FRRegion region(faces);
  AFRList<int> coedges;
  GetBoundaryCoedgesOfLoops(region.GetOuterLoops(), coedges);
  if (inner) GetBoundaryCoedgesOfLoops(region.GetInnerLoops(), coedges);
  return coedges;
}

// Gathers the neighbouring faces that lie on the same surface as this one, so that a surface split
// into several faces is handled as one piece.
AFRList<int> SplitSet(int face) {
  AFRList<int> set;
  if (Planar(face)) {
    (void)CollectCoplanarFaces(MOD_FACE(face), set);
  } else {
    (void)CollectSameSurfaceFaces(MOD_FACE(face), set);
  }
  return set;
}

// Collected and rejected together act as the visited list, which ends the recursion. A rejected
// face need not be tested again from another member, because the members all share one surface.
void SameSurfaceFlood(const MOD_FACE& current, AFRList<int>& collected, AFRList<int>& rejected) {
  AFRList<int> around;
  IfrRevolveUtil().GetVertexAdjacentFaces(current, around);
  for (int i = 0; i < around.num_entry(); ++i) {
    const int face = around[i];
    if (face == 0 || collected.find(face) || rejected.find(face)) continue;
    if (current.geometry_is_same2(MOD_FACE(face))) {
      collected.append(face);
      SameSurfaceFlood(MOD_FACE(face), collected, rejected);
    } else {
      rejected.append(face);
    }
  }
}

// Crosses only edges of the outer loop, and stops at faces that do not have exactly one outer
// loop. A face is appended before the recursion, so the list also marks what has been visited.
void CoplanarFlood(const MOD_FACE& face, AFRList<int>& faces) {
  if (face.num_external_loops() != 1) return;
  const MODENT_LIST coedges = LoopCoedges(face.external_loop());
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_FACE across = MOD_COEDGE(coedges.get(i)).owner_face_partner();
    if (across.isNULL() || faces.find(across.data())) continue;
    if (across.num_external_loops() != 1 || !face.geometry_is_same2(across)) continue;
    faces.append(across.data());
    CoplanarFlood(across, faces);
  }
}

}  // namespace

int IfrSurfaceKind(int face) {
  if (face == 0) return MIL_SURFACE_UNKNOWN;
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  if (!MILFace(face).GetSimplifiedSurfaceType(type, simplified).GetValue()) {
    return MIL_SURFACE_UNKNOWN;
  }
  // For these general kinds the second query decides, and its answer is returned even when it is
  // unknown.
  if (type == MIL_SURFACE_OTHER || type == MIL_SURFACE_EXTRUDE || type == MIL_SURFACE_REVOLVE) {
    return SecondKind(face);
  }
  return type;
}

// Adds to the list without clearing it, so a caller can gather several surfaces in one list.
int CollectSameSurfaceFaces(const MOD_FACE& face, AFRList<int>& faces) {
  if (face.isNULL()) return 0;
  AFRList<int> collected, rejected;
  SameSurfaceFlood(face, collected, rejected);
  for (int i = 0; i < collected.num_entry(); ++i) faces.add(collected[i]);
  // The flood does not record its starting face by itself, so the face is added here.
  faces.add(face.data());
  return 1;
}

int CollectCoplanarFaces(const MOD_FACE& face, AFRList<int>& faces) {
  // Added before the tests, so a caller that ignores the result still finds the face in its list,
  // and the flood does not collect it a second time.
  faces.add(face.data());
  if (face.isNULL() || face.num_external_loops() != 1) return 0;
  CoplanarFlood(face, faces);
  return 1;
}

// Collects the faces around each vertex of the face, including those that touch it in a point
// without sharing an edge. Same-surface pieces that meet only at a corner are found this way.
void IfrRevolveUtil::GetVertexAdjacentFaces(const MOD_FACE& face, AFRList<int>& faces) const {
  MODENT_LIST vertices;
  (void)face.all_vertices(vertices);
  for (int v = 0; v < vertices.num_ents(); ++v) {
    if (vertices.get(v) == 0) continue;
    MODENT_LIST edges;
    (void)MOD_VERTEX(vertices.get(v)).all_edges(edges);
    for (int e = 0; e < edges.num_ents(); ++e) {
      const MOD_COEDGE coedge = MOD_EDGE(edges.get(e)).coedge();
      const MOD_FACE owner = coedge.owner_face();
      const MOD_FACE across = coedge.owner_face_partner();
      if (owner.data() == face.data()) {
        // When the edge belongs to the face itself, the neighbour is taken only if the edge lies
        // on the face's outer loop. The next branch applies the same rule when the edge is stored
        // from the neighbour's side.
        if (!across.isNULL() && coedge.loop().external()) faces.add(across.data());
      } else if (across.data() == face.data()) {
        if (!owner.isNULL() && coedge.partner().loop().external()) faces.add(owner.data());
      } else {
        // The edge meets the face only at the vertex, so the faces on both sides of it are
        // neighbours.
        if (!owner.isNULL()) faces.add(owner.data());
        if (!across.isNULL()) faces.add(across.data());
      }
    }
  }
}

// Measures a split surface as one: it takes the two axial ends of each piece and keeps the pair of
// points farthest apart. With pieces from 0 to 4 and from 4 to 10, the points are 0, 4, 4 and 10,
// and the pair 0 and 10 wins. Which end comes first does not follow the axis direction.
int IfrRevolveUtil::GetAxialExtentsOfSplitFace(const MOD_FACE& face, const FRUnitVector& axis,
                                               FRPosition& end1, FRPosition& end2, double& radius1,
                                               double& radius2) const {
  const MILSurfaceType kind = SecondKind(face.data());
  if (kind == MIL_SURFACE_PLANE || kind == MIL_SURFACE_OTHER || kind == MIL_SURFACE_EXTRUDE ||
      kind == MIL_SURFACE_UNKNOWN) {
    return 0;
  }
  AFRList<int> set;
  (void)CollectSameSurfaceFaces(face, set);
  std::vector<FRPosition> points;
  std::vector<double> radii;
  for (int i = 0; i < set.num_entry(); ++i) {
    const MOD_FACE f(set[i]);
    FRPosition p1, p2;
    double r1 = 0.0, r2 = 0.0;
    int got = 0;
    switch (SecondKind(f.data())) {
      case MIL_SURFACE_CONE:
        got = f.getConeParamsAxialExtents(p1, p2, r1, r2);
        break;
      case MIL_SURFACE_SPHERE:
        got = f.getSphereParamsAxialExtents(axis, p1, p2, r1, r2);
        break;
      case MIL_SURFACE_TORUS:
        got = f.getTorusParamsAxialExtents(p1, p2, r1, r2);
        break;
      case MIL_SURFACE_REVOLVE:
        got = MILFace(f.data()).GetRevolveParamsAxialExtents(p1, p2, r1, r2).GetValue();
        break;
      default:
        break;
    }
    if (!got) {
      p1 = p2 = FRPosition();
      r1 = r2 = 0.0;
    }
    points.push_back(p1);
    radii.push_back(r1);
    points.push_back(p2);
    radii.push_back(r2);
  }
  if (points.size() < 2) return 0;
  size_t a = 0, b = 1;
  double best = points[0].distance(points[1]);
  for (size_t i = 0; i < points.size(); ++i) {
    for (size_t j = i + 1; j < points.size(); ++j) {
      const double d = points[i].distance(points[j]);
      if (d > best) {
        best = d;
        a = i;
        b = j;
      }
    }
  }
  end1 = points[a];
  end2 = points[b];
  // Points and radii were pushed in step, so the same index gives the radius that belongs to the
  // end.
  radius1 = radii[a];
  radius2 = radii[b];
  return 1;
}

int IfrGetRevolveAxis(int face, FRUnitVector* axis, FRPosition* point) {
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  FRPosition p;
  FRUnitVector a;
  double d1 = 0.0, d2 = 0.0;
  const int value =
      face == 0 ? 0
                : MILFace(face).GetSimplifiedSurfParams2(type, simplified, p, a, d1, d2).GetValue();
  // The axis is written even when the function then returns 0, while the point is written only on
  // success, so callers must test the result before using either.
  if (axis) *axis = a;
  if (value != 1 || type == MIL_SURFACE_PLANE || type == MIL_SURFACE_OTHER ||
      type == MIL_SURFACE_EXTRUDE || type == MIL_SURFACE_UNKNOWN) {
    return 0;
  }
  if (point) *point = p;
  return 1;
}

// Finds the edges at the two axial ends of a face, which are where the chain can continue. A
// planar face has no axial ends, so its whole outer boundary is returned.
int IfrGetEndCoedgesOfFace(const MOD_FACE& face, MODENT_LIST& coedges, FRPosition axisPoint,
                           const FRUnitVector& axis) {
  const int outer = face.num_external_loops();
  if (outer != 1 && outer != 2) return 0;
  if (IfrSurfaceKind(face.data()) == MIL_SURFACE_PLANE) {
    AFRList<int> set;
    (void)CollectCoplanarFaces(face, set);
    const AFRList<int> boundary = BoundaryCoedges(set, false);
    for (int i = 0; i < boundary.num_entry(); ++i) coedges.add(boundary[i]);
    return 1;
  }
  AFRList<int> set;
  (void)CollectSameSurfaceFaces(face, set);
  const AFRList<int> boundary = BoundaryCoedges(set, false);
  // A surface with no outer boundary edges has no ends to continue from. A closed sphere is such a
  // case, which BuildCoaxialChain handles separately.
  if (boundary.num_entry() == 0) return 0;
  std::vector<int> recorded;
  std::vector<FRPosition> stations;
  for (int i = 0; i < boundary.num_entry(); ++i) {
    const MOD_COEDGE coedge(boundary[i]);
    if (coedge.isNULL()) continue;
    // Start, end and middle are projected onto the axis and averaged into one station per edge. On
    // a cylinder from 0 to 10 the end circles get stations 0 and 10, and a seam running between
    // them gets (0 + 10 + 5) / 3 = 5, so it is not taken for an end.
    const FRPosition s = coedge.start_pos().project(axisPoint, axis);
    const FRPosition e = coedge.end_pos().project(axisPoint, axis);
    const FRPosition m = coedge.mid_pos().project(axisPoint, axis);
    recorded.push_back(coedge.data());
    stations.emplace_back((s.x() + e.x() + m.x()) / 3.0, (s.y() + e.y() + m.y()) / 3.0,
                          (s.z() + e.z() + m.z()) / 3.0);
  }
  int first = -1, second = -1;
  double best = 0.0;
  for (size_t i = 0; i < recorded.size(); ++i) {
    for (size_t j = i + 1; j < recorded.size(); ++j) {
      const double d = stations[i].distance(stations[j]);
      // Edges that share a station never beat the starting value of 0, so first stays -1 when
      // there is no axial spread.
      if (d > best + FR_KERN_RESABS) {
        best = d;
        first = static_cast<int>(i);
        second = static_cast<int>(j);
      }
    }
  }
  // One coedge, or two at one station: the first stands for both ends.
  if (first < 0 && (recorded.size() == 1 || recorded.size() == 2)) first = second = 0;
  // Without an axis the stations say nothing about ends, so every boundary edge of the sphere is
  // offered.
  if (IfrSurfaceKind(face.data()) == MIL_SURFACE_SPHERE && axis == FRNullVector) {
    for (const int c : recorded) coedges.add(c);
  }
  if (first >= 0) {
    coedges.add(recorded[static_cast<size_t>(first)]);
    coedges.add(recorded[static_cast<size_t>(second)]);
    // An end circle may be split into several arcs; those at the same station as either chosen
    // edge are ends too.
    for (size_t i = 0; i < recorded.size(); ++i) {
      if (stations[i].distance(stations[static_cast<size_t>(first)]) < FR_RESABS ||
          stations[i].distance(stations[static_cast<size_t>(second)]) < FR_RESABS) {
        coedges.add(recorded[i]);
      }
    }
  }
  return 1;
}

// Accepts both senses, so (0,0,1) and (0,0,-1) count as parallel. The arguments must be of unit
// length: (0,0,1) and (0,0,2) give a product of 2 and fail.
bool AFRRevFaceChain::ParallelByDot(const FRVector& a, const FRVector& b) const {
  const double d = a % b;
  return (1.0 - FR_RESABS < d && d < 1.0 + FR_RESABS) ||
         (-1.0 - FR_RESABS < d && d < -1.0 + FR_RESABS);
}

double AFRRevFaceChain::Radius(const FRPosition& point) const {
  return point.distance(point.project(m_axisPoint, m_axis));
}

// Besides testing, this adopts the face's axis when the chain has none yet, so a query can change
// the chain.
int AFRRevFaceChain::IsCoaxialFace(int face) {
  FRUnitVector v;
  FRPosition q;
  if (!IfrGetRevolveAxis(face, &v, &q)) return 0;
  if (m_axis == FRNullVector) {
    m_axis = v;
    m_axisPoint = q;
  }
  // With parallel directions, the face is coaxial if the chain's axis point already lies on the
  // face's own axis line.
  if (ParallelByDot(m_axis, v)) return m_axisPoint.project(q, v) == m_axisPoint ? 1 : 0;
  // Any line through its centre is an axis of a sphere, so only the centre has to lie on the
  // chain's axis.
  if (IfrSurfaceKind(face) == MIL_SURFACE_SPHERE) return q.is_on_line(m_axis, m_axisPoint);
  return 0;
}

// Fixes the axis from the seed, unless one is already set, and then grows outwards. A seed with a
// null axis passes the direction test, while any other seed must be parallel to an axis set
// before.
int AFRRevFaceChain::BuildCoaxialChain(int seed) {
  FRUnitVector v;
  FRPosition q;
  if (!IfrGetRevolveAxis(seed, &v, &q)) return 0;
  if (m_axis == FRNullVector) {
    m_axis = v;
  } else if (!(v == FRNullVector) && !ParallelByDot(m_axis, v)) {
    return 0;
  }
  const MOD_LOOP loop = MOD_FACE(seed).loop();
  const MOD_COEDGE start = loop.isNULL() ? MOD_COEDGE() : loop.start();
  // Moves the axis point along the axis to the level of the seed's first edge, so that it lies by
  // the face and not wherever the surface has its origin.
  m_axisPoint = start.isNULL() ? q : start.start_pos().project(q, m_axis);
  m_revFaces.add(seed);
  AFRList<int> set;
  (void)CollectSameSurfaceFaces(MOD_FACE(seed), set);
  AddAll(m_revFaces, set);
  int ok = GrowFromFace(seed);
  // The planes are classified only after growth, because both searches look at the complete list
  // of revolved faces.
  if (ok) {
    (void)FindCappingFaces();
    (void)FindRevEndFaces();
  }
  if (m_axis == FRNullVector && m_revFaces.num_entry() == 1 &&
      IfrSurfaceKind(seed) == MIL_SURFACE_SPHERE) {
    // A lone sphere has no axis of its own.
    m_axis = FRUnitVector(1.0, 0.0, 0.0);
    double radius = 0.0;
    (void)MOD_FACE(seed).geometry().get_sphere_params(m_axisPoint, radius);
    // Growth may have failed for want of boundary edges, yet the sphere alone is a complete chain.
    ok = 1;
  }
  return ok;
}

// Steps over each end edge and recurses into the face found there. The recursion depends on what
// m_revFaces.add returns through AddIfAxiallyInline. A failure further along is ignored, so 0
// means that this face's own ends could not be found.
int AFRRevFaceChain::GrowFromFace(int face) {
  MODENT_LIST ends;
  if (!IfrGetEndCoedgesOfFace(MOD_FACE(face), ends, m_axisPoint, m_axis)) return 0;
  for (int i = 0; i < ends.num_ents(); ++i) {
    int next = 0;
    if (GetNextChainFace(MOD_COEDGE(ends.get(i)), next) && AddIfAxiallyInline(next)) {
      AFRList<int> set;
      (void)CollectSameSurfaceFaces(MOD_FACE(next), set);
      // The other pieces of the new surface are recorded before recursing, so that they already
      // belong to the chain when the walk meets them.
      AddAll(m_revFaces, set);
      (void)GrowFromFace(next);
    }
  }
  return 1;
}

// Finds the face that continues the chain across an end edge. A curved neighbour is the candidate
// itself. A plane is treated as a shoulder: the code looks for a coaxial face on its other
// boundary, and otherwise considers the plane as a cap. The output is written only on success.
int AFRRevFaceChain::GetNextChainFace(const MOD_COEDGE& end, int& next) {
  const MOD_COEDGE partner = end.partner();
  if (partner.isNULL()) return 0;
  const MOD_FACE plane = partner.owner_face();
  const int kind = IfrSurfaceKind(plane.data());
  int candidate = 0;
  if (kind != MIL_SURFACE_PLANE) {
    candidate = plane.data();
  } else {
    AFRList<int> split;
    (void)CollectCoplanarFaces(plane, split);
    const int inner = plane.num_internal_loops();
    const MODENT_LIST outer = LoopCoedges(plane.external_loop());
    const int n = outer.num_ents();
    // Records the plane and its coplanar neighbours as candidates only; IsCappingFace decides on
    // them once the chain is complete.
    const auto capping = [&] {
      AddAll(m_cappingCandidates, split);
      m_cappingCandidates.add(plane.data());
    };
    // With several holes there is no single inner boundary to follow, so the walk ends and the
    // plane is not recorded.
    if (inner > 1) return 0;
    if (inner == 1) {
      MODENT_LIST outerLoops, innerLoops;
      FaceLoops(plane, outerLoops, innerLoops);
      int across = 0;
      // On a ring, arriving over the outer boundary leads to the face in the hole. Arriving from
      // the hole leads outwards, provided the outer boundary is a single edge.
      if (partner.loop().external()) {
        across = MOD_LOOP(innerLoops.get(0)).start().owner_face_partner().data();
      } else if (n == 1) {
        across = MOD_COEDGE(outer.get(0)).owner_face_partner().data();
      }
      if (across != 0 && IsCoaxialFace(across)) candidate = across;
      if (candidate == 0) {
        if (IsStopPlane(plane, end)) capping();
        return 0;
      }
    } else {
      // A plane without holes and with one or two outer edges, such as a disc whose circle is
      // whole or cut in two, has no second boundary to cross and closes the chain.
      if (n == 1 || n == 2) {
        capping();
        return 0;
      }
      FRPosition c2;
      FRVector r2;
      const bool circle = partner.analytic_curve_type(&c2, &r2) == mil_curve_circle;
      // Looks for a second arc with the same centre and another radius, as on a ring sector. With
      // arcs of radius 5 and 3, arriving over the one of radius 5 leads to the face beyond the one
      // of radius 3.
      for (int i = 0; i < n && circle; ++i) {
        const MOD_COEDGE x(outer.get(i));
        if (x.data() == partner.data()) continue;
        FRPosition c1;
        FRVector r1;
        if (x.analytic_curve_type(&c1, &r1) == mil_curve_circle && c1 == c2 &&
            std::fabs(r1.len() - r2.len()) >= FR_RESABS) {
          candidate = x.owner_face_partner().data();
        }
      }
      if (candidate == 0) {
        if (IsStopPlane(plane, end)) capping();
        return 0;
      }
    }
    // Only a plane square to the axis counts as lying between revolved faces. A tilted one becomes
    // a cap candidate, although the face beyond it is still followed.
    if (ParallelByDot(plane.planar_normal(), m_axis)) {
      m_intmPlanarFaces.add(plane.data());
      AddAll(m_intmPlanarFaces, split);
    } else {
      capping();
    }
  }
  if (candidate == 0) return 0;
  // Here the candidate is the sphere itself. It is accepted by its centre lying on the axis, which
  // requires that the chain already has one.
  if (kind == MIL_SURFACE_SPHERE) {
    FRPosition centre;
    double radius = 0.0;
    if (m_axis == FRNullVector || !MOD_FACE(candidate).geometry().get_sphere_params(centre, radius))
      return 0;
    if (centre.distance(centre.project(m_axisPoint, m_axis)) >= FR_RESABS) return 0;
  } else if (!IsCoaxialFace(candidate)) {
    return 0;
  }
  next = candidate;
  return 1;
}

int AFRRevFaceChain::GetAxialExtents(int face, FRPosition& end1, FRPosition& end2) {
  const MOD_FACE f(face);
  double r1 = 0.0, r2 = 0.0;
  switch (IfrSurfaceKind(face)) {
    case MIL_SURFACE_CONE:
      return f.getConeParamsAxialExtents(end1, end2, r1, r2);
    case MIL_SURFACE_SPHERE:
      return f.getSphereParamsAxialExtents(m_axis, end1, end2, r1, r2);
    case MIL_SURFACE_TORUS:
      return f.getTorusParamsAxialExtents(end1, end2, r1, r2);
    case MIL_SURFACE_REVOLVE:
      return MILFace(face).GetRevolveParamsAxialExtents(end1, end2, r1, r2).GetValue();
    default:
      // Other kinds report success with two equal points. AddIfAxiallyInline lets these pass,
      // since a span of zero length has no direction to compare.
      end1 = end2 = FRPosition();
      return 1;
  }
}

// Checks that the line from the face's first end to the axis point runs parallel to the face's own
// span, in either sense. Spans within tolerance of zero skip the check, since they have no usable
// direction.
int AFRRevFaceChain::AddIfAxiallyInline(int face) {
  FRPosition p1, p2;
  if (!GetAxialExtents(face, p1, p2)) return 0;
  const FRVector u = m_axisPoint - p1;
  const FRVector w = p1 - p2;
  if (u.len() > FR_RESABS && w.len() > FR_RESABS && !ParallelByDot(normalise(u), normalise(w))) {
    return 0;
  }
  return m_revFaces.add(face);
}

// Vertices of the plane that are not in the given list must lie on the axis. A sector-shaped plane
// passes when its arc ends are in the list and its tip is on the axis.
int AFRRevFaceChain::AreFreeVerticesOnAxis(const MOD_FACE& plane, const MODENT_LIST& vertices) {
  MODENT_LIST own;
  (void)plane.all_vertices(own);
  for (int i = 0; i < own.num_ents(); ++i) {
    if (own.get(i) == 0 || Contains(vertices, own.get(i))) continue;
    const FRPosition p = MOD_VERTEX(own.get(i)).get_point();
    if (!(p == p.project(m_axisPoint, m_axis))) return 0;
  }
  return 1;
}

// A plane can stop the chain if its corners belong to the surface it was reached from or lie on
// the axis, and if it does not run parallel to the axis. The vertices come from the whole split
// surface, as the plane may border several of its pieces.
int AFRRevFaceChain::IsStopPlane(const MOD_FACE& plane, const MOD_COEDGE& end) {
  const MOD_FACE face = end.owner_face();
  AFRList<int> set;
  (void)CollectSameSurfaceFaces(face, set);
  MODENT_LIST vertices;
  for (int i = 0; i < set.num_entry(); ++i) {
    MODENT_LIST own;
    (void)MOD_FACE(set[i]).all_vertices(own);
    AddAll(vertices, own);
  }
  return AreFreeVerticesOnAxis(plane, vertices) && !perpendicular(plane.planar_normal(), m_axis)
             ? 1
             : 0;
}

int AFRRevFaceChain::IsCappingFace(int face) {
  const MODENT_LIST adjacent = AdjacentFaces(MOD_FACE(face));
  int revolved = 0;
  for (int i = 0; i < adjacent.num_ents() && revolved == 0; ++i) {
    if (m_revFaces.find(adjacent.get(i))) revolved = adjacent.get(i);
  }
  // With no neighbour in the chain, the last adjacent face is used for the test instead.
  if (revolved == 0 && adjacent.num_ents() > 0) revolved = adjacent.get(adjacent.num_ents() - 1);
  if (revolved == 0) return 0;
  const MILSurfaceType kind = SecondKind(revolved);
  // For a sphere or torus the plane is accepted without the convexity test below.
  if (kind == MIL_SURFACE_SPHERE || kind == MIL_SURFACE_TORUS) return 1;
  const MOD_FACE r(revolved);
  const MOD_COEDGE common = r.find_common_coedge(MOD_FACE(face));
  if (common.isNULL()) return 0;
  const int cls = MidConvexity(common);
  const FRPosition t = r.getPointOnFace();
  // Points from the surface towards the axis, so a negative product with the normal means that the
  // face looks away from the axis.
  const FRUnitVector d = normalise(t.project(m_axisPoint, m_axis) - t);
  const FRUnitVector n = r.normal(t);
  const bool facesAxis = !(n % d < -FR_RESABS);
  // The edge class and the normal direction must match: class 0 needs a face looking away from the
  // axis, class 1 one that does not.
  return (cls == 0 && !facesAxis) || (cls == 1 && facesAxis) ? 1 : 0;
}

// Returns 0 as soon as one candidate is refused, but the accepted ones are kept all the same.
int AFRRevFaceChain::FindCappingFaces() {
  int all = 1;
  for (int i = 0; i < m_cappingCandidates.num_entry(); ++i) {
    if (IsCappingFace(m_cappingCandidates[i])) {
      m_cappingFaces.add(m_cappingCandidates[i]);
    } else {
      all = 0;
    }
  }
  return all;
}

// Finds the flat sides that close a partial turn. Their corners may lie on several revolved faces,
// so the vertices of the whole chain are gathered before any plane is tested.
int AFRRevFaceChain::FindRevEndFaces() {
  MODENT_LIST adjacent, vertices;
  for (int i = 0; i < m_revFaces.num_entry(); ++i) {
    AddAll(adjacent, AdjacentFaces(MOD_FACE(m_revFaces[i])));
    MODENT_LIST own;
    (void)MOD_FACE(m_revFaces[i]).all_vertices(own);
    AddAll(vertices, own);
  }
  int added = 0;
  for (int i = 0; i < adjacent.num_ents(); ++i) {
    const MOD_FACE q(adjacent.get(i));
    if (SecondKind(q.data()) != MIL_SURFACE_PLANE || q.num_internal_loops() != 0) continue;
    // A plane already sorted as a shoulder or a cap candidate keeps that role, even if the
    // candidate was refused as a cap.
    if (m_intmPlanarFaces.find(q.data()) || m_cappingCandidates.find(q.data())) continue;
    if (m_revFaces.find(q.data())) continue;
    if (!AreFreeVerticesOnAxis(q, vertices)) continue;
    added += m_revEndFaces.add(q.data());
  }
  return added > 0 ? 1 : 0;
}

// Measures each split surface once and widens the two chain ends to cover it. The ends are ordered
// along the axis, with end A at the low side and end B at the high side.
void AFRRevFaceChain::FindChainExtents() {
  AFRList<int> work = m_revFaces;
  bool first = true;
  while (work.num_entry() > 0) {
    const int face = work[0];
    FRPosition p1, p2;
    double r1 = 0.0, r2 = 0.0;
    const int got =
        IfrRevolveUtil().GetAxialExtentsOfSplitFace(MOD_FACE(face), m_axis, p1, p2, r1, r2);
    AFRList<int> set;
    (void)CollectSameSurfaceFaces(MOD_FACE(face), set);
    // The whole surface leaves the work list at once. The face itself is removed as well, so that
    // each pass shortens the list and the loop ends.
    work.remove(set);
    work.remove(face);
    if (!got) continue;
    // Turns the piece so that it runs along the axis, carrying the radii with their points; the
    // comparisons below rely on this order.
    if (parallel(p2 - p1, m_axis) == -1) {
      std::swap(p1, p2);
      std::swap(r1, r2);
    }
    if (first) {
      m_endA = p1;
      m_endB = p2;
      first = false;
    } else {
      // If the chain spans 0 to 4 and the next piece spans -2 to 0, end A moves to -2 and end B
      // stays at 4.
      if (parallel(p1 - m_endA, m_axis) == -1) m_endA = p1;
      if (parallel(p2 - m_endB, m_axis) == 1) m_endB = p2;
    }
    // Only radii at the axial ends count here; a surface that bulges between its ends can reach
    // farther, which CheckRadialExtents allows for.
    if (r1 > m_largestRadius + FR_KERN_RESABS) m_largestRadius = r1;
    if (r2 > m_largestRadius + FR_KERN_RESABS) m_largestRadius = r2;
  }
}

// Walks outwards from the seed over faces the chain has already collected, joining a neighbour
// only when CanJoinRegion agrees. The extents are computed first because those tests read them.
// The region list doubles as the queue, so faces appended in the loop are visited later.
AFRList<int> AFRRevFaceChain::GrowRegion(int seed, int mode) {
  FindChainExtents();
  AFRList<int> members = m_revFaces;
  AddAll(members, m_intmPlanarFaces);
  AddAll(members, m_cappingFaces);
  AFRList<int> region;
  region.add(seed);
  for (int index = 0; index < region.num_entry(); ++index) {
    const int face = region[index];
    AFRList<int> set = SplitSet(face);
    set.add(face);
    AddAll(region, set);
    // Inner loops are followed for planes only, since the next revolved face may sit in the hole
    // of a shoulder.
    const AFRList<int> coedges = BoundaryCoedges(set, Planar(face));
    AFRList<int> joined;
    for (int i = 0; i < coedges.num_entry(); ++i) {
      const MOD_COEDGE across(coedges[i]);
      const int next = across.owner_face_partner().data();
      if (next == 0 || !members.find(next) || region.find(next) || joined.find(next)) continue;
      if (CanJoinRegion(next, face, across, mode)) {
        AddAll(joined, SplitSet(next));
        joined.add(next);
      }
    }
    AddAll(region, joined);
  }
  return region;
}

int AFRRevFaceChain::CanJoinRegion(int next, int from, const MOD_COEDGE& across, int mode) {
  if (Planar(next)) return CanJoinPlanarFace(next, from, across, mode);
  // The axial test runs first and leaves marks on the chain ends, so the order in which neighbours
  // are met can influence later answers.
  return CheckAxialEnds(next, from, across, mode) && CheckRadialExtents(next, from, across, mode);
}

int AFRRevFaceChain::CanJoinPlanarFace(int next, int /*from*/, const MOD_COEDGE& across, int mode) {
  const int cls = MidConvexity(across);
  // Mode 0 expects a concave-like edge and mode 1 a convex-like one. The wrong side alone does not
  // refuse a plane; it does so only at a chain end or at the largest radius.
  const bool wrongSide = mode == 0 ? !IsConcaveLike(cls) : !IsConvexLike(cls);
  const MOD_FACE plane(next);
  if (parallel(plane.planar_normal(), m_axis) == 0) return 0;
  const MOD_LOOP loop = plane.loop();
  if (!loop.isNULL() && !loop.start().isNULL()) {
    // For a plane square to the axis, one projected edge point is enough to tell where along the
    // axis the whole plane lies.
    const FRPosition m = loop.start().mid_pos().project(m_axisPoint, m_axis);
    if ((m == m_endA || m == m_endB) && wrongSide) return 0;
  }
  if (std::fabs(Radius(across.mid_pos()) - m_largestRadius) < FR_KERN_RESABS && wrongSide) return 0;
  return 1;
}

// Allows each end of the chain to be claimed once over an edge of the wrong convexity. The claims
// are kept in members, so they carry over from one call to the next within the region walk.
int AFRRevFaceChain::CheckAxialEnds(int next, int from, const MOD_COEDGE& across, int mode) {
  if (Planar(next)) return 0;
  const int cls = MidConvexity(across);
  const IfrRevolveUtil util;
  FRPosition p1, p2, q1, q2;
  double r = 0.0;
  (void)util.GetAxialExtentsOfSplitFace(MOD_FACE(next), m_axis, p1, p2, r, r);
  // The face already in the region claims the ends it touches before the new face is judged.
  if (!Planar(from) && util.GetAxialExtentsOfSplitFace(MOD_FACE(from), m_axis, q1, q2, r, r)) {
    if (q1 == m_endA || q2 == m_endA) m_endATaken = 1;
    if (q1 == m_endB || q2 == m_endB) m_endBTaken = 1;
  }
  if ((mode == 0 && IsConcaveLike(cls)) || (mode == 1 && IsConvexLike(cls))) return 1;
  int result = 1;
  bool setA = false, setB = false;
  if (p1 == m_endA || p2 == m_endA) {
    if (m_endATaken) {
      result = 0;
    } else {
      m_endATaken = 1;
      setA = true;
    }
  }
  if (p1 == m_endB || p2 == m_endB) {
    if (m_endBTaken) {
      result = 0;
    } else {
      m_endBTaken = 1;
      setB = true;
    }
  }
  // A refused face must not keep a claim made in this call. If it touches both ends and only B was
  // taken, A is marked above and released again here.
  if (result == 0) {
    if (setA) m_endATaken = 0;
    if (setB) m_endBTaken = 0;
  }
  return result;
}

// Gives the farthest point from the axis and its radius; the nearest ones are computed by the
// kernel but dropped. Planes and other kinds not listed return 0 with radius 0.
int AFRRevFaceChain::GetRadialExtents(int face, FRPosition& point, double& radius) {
  const MILFace f(face);
  FRPosition nearPoint;
  double nearRadius = DBL_MAX;
  radius = 0.0;
  switch (IfrSurfaceKind(face)) {
    case MIL_SURFACE_CONE:
      return f.GetRadialExtentsOfConicalFace(nearPoint, nearRadius, point, radius).GetValue();
    case MIL_SURFACE_SPHERE:
      return f.GetRadialExtentsOfSphericalFace(m_axis, nearPoint, nearRadius, point, radius)
          .GetValue();
    case MIL_SURFACE_TORUS:
      return f.GetRadialExtentsOfToroidalFace(nearPoint, nearRadius, point, radius, 5, 5)
          .GetValue();
    case MIL_SURFACE_REVOLVE:
      return f.GetRadialExtentsOfRevolveFace(nearPoint, nearRadius, point, radius, 5, 5).GetValue();
    default:
      return 0;
  }
}

int AFRRevFaceChain::FindFarthestRadialPoint(int face, FRPosition& point, double& radius,
                                             int& found) {
  if (Planar(face)) return 0;
  AFRList<int> set;
  (void)CollectSameSurfaceFaces(MOD_FACE(face), set);
  bool have = false;
  for (int i = 0; i < set.num_entry(); ++i) {
    FRPosition p;
    double r = 0.0;
    if (!GetRadialExtents(set[i], p, r)) continue;
    // The first measured piece is taken unconditionally, so the incoming radius is not compared
    // until it has been set here. The outputs stay untouched when no piece can be measured.
    if (!have || r > radius + FR_KERN_RESABS) {
      point = p;
      radius = r;
      found = set[i];
      have = true;
    }
  }
  return have ? 1 : 0;
}

// Keeps the faces that reach the greatest radius, within tolerance. Radii 3, 5, 5 and 4 leave the
// two faces of 5. The result is always 1, so callers test whether the list is empty.
int AFRRevFaceChain::FindFarthestRadialFaces(const AFRList<int>& faces, AFRList<int>& farthest,
                                             FRPosition& point) {
  double maximum = 0.0;
  for (int i = 0; i < faces.num_entry(); ++i) {
    FRPosition p;
    double r = 0.0;
    if (!GetRadialExtents(faces[i], p, r)) continue;
    if (r > maximum + FR_KERN_RESABS) {
      maximum = r;
      point = p;
      farthest.clear();
      farthest.append(faces[i]);
    } else if (std::fabs(r - maximum) < FR_KERN_RESABS) {
      farthest.add(faces[i]);
    }
  }
  return 1;
}

// Returns 0 when the face's normal points towards the axis at the point, 1 when it points away and
// 2 when neither can be told.
int AFRRevFaceChain::GetNormalSense(int face, const FRPosition& point) {
  if (face == 0 || Planar(face)) return 2;
  const MOD_FACE f(face);
  const MILSurface surface(f.geometry().data());
  const auto sense = [&](const FRPosition& p) {
    const FRUnitVector d = normalise(p - p.project(m_axisPoint, m_axis));
    FRUnitVector n;
    if (!surface.EvalNormalAtPos(p, n).GetValue()) return 2;
    // The surface normal is reversed for a face of opposite sense, so that the test uses the
    // normal of the face and not of its surface.
    if (f.sense() == 0) n = -n;
    const double dot = FRVector(n) % d;
    if (dot < -FR_KERN_RESABS) return 0;
    if (dot > FR_KERN_RESABS) return 1;
    return 2;
  };
  const int first = sense(point);
  if (first != 2) return first;
  // At the given point the normal may be square to the radial direction or not computable, so the
  // middle of the parameter range is tried once instead.
  double uv[4] = {0.0, 0.0, 0.0, 0.0};
  if (!f.GetUVBounds(uv)) return 2;
  FRPosition middle;
  FRUnitVector d1, d2, normal;
  if (!f.geometry().eval_UVparam_deriv((uv[0] + uv[1]) / 2, (uv[2] + uv[3]) / 2, &middle, &d1, &d2,
                                       &normal)) {
    return 2;
  }
  return sense(middle);
}

// Compares how far both faces reach from the axis with the radius of the edge between them, d. The
// new face's reach and normal sense are gN and sN, and those of the face already in the region are
// gR and sR. For a planar face on the region side gR stays 0, so the tests that need it to pass d
// do not apply.
int AFRRevFaceChain::CheckRadialExtents(int next, int from, const MOD_COEDGE& across, int mode) {
  if (Planar(next)) return 0;
  constexpr double tol = 1e-8;
  const int cls = MidConvexity(across);
  const double d = Radius(across.mid_pos());
  FRPosition pN, pR;
  double gN = 0.0, gR = 0.0;
  int fN = 0, fR = 0;
  const int sN = FindFarthestRadialPoint(next, pN, gN, fN) ? GetNormalSense(fN, pN) : 2;
  int sR = 2;
  if (!Planar(from) && FindFarthestRadialPoint(from, pR, gR, fR)) sR = GetNormalSense(fR, pR);
  const double m = m_largestRadius;
  double mMax = m;
  if (gN > mMax + tol) mMax = gN;
  if (gR > mMax + tol) mMax = gR;
  // Accepts at once when the edge lies inside the largest radius and neither face reaches beyond
  // it. With a largest radius of 10, an edge at 6 and reaches of 10 and 8 the face joins; a reach
  // of 12 goes on to the tests below.
  if (m - tol > d && m > mMax - tol) return 1;
  const bool concave = IsConcaveLike(cls);
  if (mode == 0 && !concave) {
    // Over an edge that is not concave, a depression refuses a face that reaches the edge radius
    // or more unless its normal points towards the axis. The next test refuses when the new face
    // tops out at the edge but the old one goes beyond it and looks outwards.
    if (gN > d - tol && sN != 0) return 0;
    if (std::fabs(gN - d) < tol && gR > d + tol && sR == 1) return 0;
  }
  // The mirror case for mode 1: here faces looking towards the axis are the ones refused.
  if (mode == 1 && concave) {
    if (gN > d - tol && sN == 0) return 0;
    if (std::fabs(gN - d) < tol && gR > d + tol && sR == 0) return 0;
  }
  if (mode == 0 && concave) {
    const IfrRevolveUtil util;
    FRPosition a, b;
    double e1 = 0.0, e2 = 0.0, f1 = 0.0, f2 = 0.0;
    (void)util.GetAxialExtentsOfSplitFace(MOD_FACE(next), m_axis, a, b, e1, e2);
    if (!Planar(from)) (void)util.GetAxialExtentsOfSplitFace(MOD_FACE(from), m_axis, a, b, f1, f2);
    // A reach that equals neither end radius means that the face bulges between its ends. Such a
    // bulge beyond the edge, looking outwards, does not fit a depression.
    if (gN - tol > d && std::fabs(gN - e1) > tol && std::fabs(gN - e2) > tol && sN == 1) return 0;
    if (gR - tol > d && std::fabs(gR - f1) > tol && std::fabs(gR - f2) > tol && sR == 1) return 0;
  }
  return 1;
}

// Applies to mode 1 only. It peels off faces at the greatest radius that look towards the axis,
// then repeats, because each removal can bring a new set of faces to the greatest radius.
void AFRRevFaceChain::RemoveInnerFarthestFaces(AFRList<int>& region, int mode) {
  if (mode == 0) return;
  AFRList<int> planar;
  for (int i = 0; i < region.num_entry(); ++i) {
    if (Planar(region[i])) planar.append(region[i]);
  }
  for (;;) {
    AFRList<int> farthest;
    FRPosition point;
    (void)FindFarthestRadialFaces(region, farthest, point);
    if (farthest.num_entry() == 0) return;
    AFRList<int> inward, outward, sorted;
    for (int i = 0; i < farthest.num_entry(); ++i) {
      const int face = farthest[i];
      if (sorted.find(face)) continue;
      FRPosition p;
      double r = 0.0;
      if (!GetRadialExtents(face, p, r)) continue;
      const int s = GetNormalSense(face, p);
      // A face whose direction cannot be told is put in neither group, so it neither causes a
      // removal nor protects another face.
      if (s == 2) continue;
      AFRList<int> set;
      (void)CollectSameSurfaceFaces(MOD_FACE(face), set);
      AddAll(sorted, set);
      AddAll(s == 0 ? inward : outward, set);
    }
    if (inward.num_entry() == 0) return;
    AFRList<int> removed, handled;
    for (int i = 0; i < inward.num_entry(); ++i) {
      if (handled.find(inward[i])) continue;
      AFRList<int> set;
      (void)CollectSameSurfaceFaces(MOD_FACE(inward[i]), set);
      AddAll(handled, set);
      const AFRList<int> coedges = BoundaryCoedges(set, false);
      bool stays = false;
      for (int c = 0; c < coedges.num_entry() && !stays; ++c) {
        const MOD_COEDGE coedge(coedges[c]);
        const MOD_FACE across = coedge.owner_face_partner();
        int convex = 0;
        // An inward surface stays if it meets an outward one of the same radius along a convex
        // edge.
        stays = !across.isNULL() && outward.find(across.data()) &&
                across.IsAdjacent(coedge.owner_face(), convex) && convex == 1;
      }
      if (!stays) AddAll(removed, set);
    }
    // Planes that touch a removed face go with it, and then planes that touch those. The scan
    // restarts after each removal because the list it walks has changed.
    for (bool grew = true; grew;) {
      grew = false;
      for (int i = 0; i < planar.num_entry(); ++i) {
        const MODENT_LIST adjacent = AdjacentFaces(MOD_FACE(planar[i]));
        bool touches = false;
        for (int j = 0; j < adjacent.num_ents() && !touches; ++j)
          touches = removed.find(adjacent.get(j));
        if (touches) {
          removed.add(planar[i]);
          planar.remove(planar[i]);
          grew = true;
          break;
        }
      }
    }
    // Without a removal the next pass would find the same faces again and never end.
    if (removed.num_entry() == 0) return;
    region.remove(removed);
    if (region.num_entry() == 0) return;
  }
}

// Checks that the faces at the greatest radius look the way the mode needs and that the seed is
// still in the region.
int AFRRevFaceChain::ValidateRegion(int seed, const AFRList<int>& region, int mode) {
  int ok = 1;
  AFRList<int> seedSet;
  (void)CollectSameSurfaceFaces(MOD_FACE(seed), seedSet);
  AFRList<int> farthest;
  FRPosition point;
  (void)FindFarthestRadialFaces(region, farthest, point);
  if (farthest.num_entry() == 0) return 0;
  const double rmax = Radius(point);
  AFRList<int> inward, outward;
  for (int i = 0; i < farthest.num_entry(); ++i) {
    FRPosition p;
    double r = 0.0;
    if (!GetRadialExtents(farthest[i], p, r)) continue;
    const int s = GetNormalSense(farthest[i], p);
    if (s == 0) inward.append(farthest[i]);
    if (s == 1) outward.append(farthest[i]);
  }
  if (mode == 0 && outward.num_entry() > 0) {
    // Equal counts mean that the region consists of nothing but the seed's own split surface,
    // which gets a stricter test than a larger region.
    if (region.num_entry() == seedSet.num_entry()) {
      for (int i = 0; i < outward.num_entry() && ok; ++i) {
        if (!seedSet.find(outward[i])) continue;
        const MOD_FACE face(outward[i]);
        mil_surf_type type = mil_surf_unknown;
        int simplified = 0;
        FRPosition p;
        FRUnitVector a;
        double d1 = 0.0, d2 = 0.0;
        if (face.surf_params(type, simplified, p, a, d1, d2) && type == mil_surf_cone) {
          if (std::fabs(d2) < FR_KERN_RESNOR) ok = 0;
        } else {
          FRPosition e1, e2;
          double r1 = 0.0, r2 = 0.0;
          // Refuses a single surface that bulges between its ends. A greatest radius of 10 with
          // end radii 8 and 7 fails, while end radii 10 and 7 pass.
          if (IfrRevolveUtil().GetAxialExtentsOfSplitFace(face, m_axis, e1, e2, r1, r2) &&
              rmax > r1 + FR_KERN_RESABS && rmax > r2 + FR_KERN_RESABS) {
            ok = 0;
          }
        }
      }
    }
  } else if ((mode == 0 && inward.num_entry() == 0) || (mode == 1 && outward.num_entry() == 0)) {
    // No face at the greatest radius has the needed direction: towards the axis for mode 0, or
    // away from it for mode 1.
    ok = 0;
  }
  // RemoveInnerFarthestFaces may have taken the seed out of the region.
  if (!region.find(seed)) ok = 0;
  return ok;
}

// Drops the faces that did not make it into the region and keeps the order of the rest. The end
// faces are left alone, because GrowRegion does not draw on them.
void AFRRevFaceChain::ClipToRegion(const AFRList<int>& region) {
  const auto keep = [&](AFRList<int>& list) {
    AFRList<int> kept;
    for (int i = 0; i < list.num_entry(); ++i) {
      if (region.find(list[i])) kept.append(list[i]);
    }
    list = kept;
  };
  keep(m_revFaces);
  keep(m_intmPlanarFaces);
  keep(m_cappingFaces);
}

// The region steps run even when BuildCoaxialChain fails, but they cannot turn its 0 into success.
int AFRRevFaceChain::BuildChain(int seed) {
  int ok = BuildCoaxialChain(seed);
  const int mode = m_depression ? 0 : 1;
  AFRList<int> region = GrowRegion(seed, mode);
  RemoveInnerFarthestFaces(region, mode);
  const int valid = ValidateRegion(seed, region, mode);
  ClipToRegion(region);
  if (!valid) {
    ok = 0;
    // A refused chain hands back empty lists, so a caller that merges them gets nothing from it.
    m_revFaces.clear();
    m_intmPlanarFaces.clear();
    m_cappingFaces.clear();
    m_revEndFaces.clear();
  }
  return ok;
}

namespace {

// A null target is skipped, which makes the axis outputs of both entry functions optional.
void Write3(double* out, double x, double y, double z) {
  if (!out) return;
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

}  // namespace

int IfrChainRevolvedFaces(const AFRList<int>& picked, AFRList<int>& revolved, AFRList<int>& planar,
                          AFRList<int>& capping, AFRList<int>& revEnd, int volumeType,
                          double* axisOut, double* axisPointOut) {
  // 2 is the default volume type of the parameter records, meaning not set. It returns before any
  // output is touched.
  if (volumeType == 2) return 0;
  int ok = 0;
  FRUnitVector axis;
  FRPosition point;
  for (int i = 0; i < picked.num_entry(); ++i) {
    // A picked face the chain already holds (a shoulder, a cap) is part of it, not a
    // second chain.
    if (revolved.find(picked[i]) || planar.find(picked[i]) || capping.find(picked[i]) ||
        revEnd.find(picked[i])) {
      continue;
    }
    AFRRevFaceChain chain(volumeType == 0);
    if (!ok) ok = chain.BuildChain(picked[i]);
    AddAll(revolved, chain.GetRevFaces());
    AddAll(planar, chain.GetIntmPlanarFaces());
    AddAll(capping, chain.GetCappingFaces());
    AddAll(revEnd, chain.GetRevEndFaces());
    axis = chain.GetAxis();
    point = chain.GetAxisPosition();
  }
  // A result without revolved faces is not a success, whatever the chain reported.
  if (revolved.num_entry() == 0) ok = 0;
  Write3(axisOut, axis.x(), axis.y(), axis.z());
  Write3(axisPointOut, point.x(), point.y(), point.z());
  return ok;
}

// Stops after the coaxial growth, without the region and validation steps of BuildChain, so faces
// those would drop are still returned.
int IfrBuildCoaxialChain(const AFRList<int>& picked, AFRList<int>& revolved, AFRList<int>& planar,
                         AFRList<int>& capping, AFRList<int>& revEnd, double* axisOut,
                         double* axisPointOut) {
  AFRRevFaceChain chain(false);
  int ok = 0;
  // One chain object serves all picks, so an axis set by a pick that failed still binds the next
  // one. The loop ends at the first success.
  for (int i = 0; i < picked.num_entry() && !ok; ++i) ok = chain.BuildCoaxialChain(picked[i]);
  // The outputs are left as they were in this case. Otherwise the lists are replaced, not
  // extended, and they can be filled even when the result is 0.
  if (chain.GetRevFaces().num_entry() == 0) return 0;
  revolved = chain.GetRevFaces();
  planar = chain.GetIntmPlanarFaces();
  capping = chain.GetCappingFaces();
  revEnd = chain.GetRevEndFaces();
  const FRUnitVector axis = chain.GetAxis();
  const FRPosition point = chain.GetAxisPosition();
  Write3(axisOut, axis.x(), axis.y(), axis.z());
  Write3(axisPointOut, point.x(), point.y(), point.z());
  return ok;
}
