// Spherical faces have no axis of their own: it comes from a coaxial neighbour, a planar
// neighbour or the turn of the group's first boundary.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRIntersect.h"
#include "geomutil/FRBoundary.h"
#include "geomutil/FREdgeUtil.h"
#include "geomutil/FRRegion.h"
#include "holes/FRHoleRecognizer.h"
#include "modeler/topology/MDLEdge.h"

// Turns one spherical face into a hole segment, or returns 0. The order of steps matters: the
// region's boundaries are gathered first because the axis search may fall back on the first of
// them, and the axis must be set before the wrap angles and the coaxial test, which are handed the
// candidate. Outer loops go in ahead of inner ones, so the first boundary is an outer one whenever
// the region has any. A 0 can leave the candidate partly filled.
int FRHoleRecognizer::RecognizeSphericalSegment(const MOD_FACE& face, AFRList<int>& remaining,
                                                FRHoleCandidate& c) {
  AFRList<int> group;
  if (!StartShellGroup(face, c, group)) return 0;
  c.regionBoundaries.clear();
  c.regionBoundaries.push(c.region->GetOuterLoops());
  c.regionBoundaries.push(c.region->GetInnerLoops());
  if (c.regionBoundaries.num_entry() == 0) return 0;

  AFRList<int> neighbours;
  (void)GetFacesAcrossBoundaries(c, neighbours);
  int coaxial = 0;
  if (!GetSphereAxis(c, neighbours, coaxial)) return 0;

  AFRList<FRBoundary*> full;
  for (int i = 0; i < c.regionBoundaries.num_entry(); ++i) {
    if (IsFullTurn(GetBoundaryWrapAngle(c.regionBoundaries[i], c))) {
      full.push(c.regionBoundaries[i]);
    }
  }
  if (full.num_entry() == 0) return 0;
  if (!AreConcaveNeighboursCoaxial(c.regionBoundaries, c)) return 0;
  // Two full boundaries must yield both ends or the segment is refused. With one, the partner is
  // null and the result is ignored, so a segment with a single full boundary is still accepted.
  if (full.num_entry() == 2 && !SetEndsFromFullBoundaries(full[0], full[1], c)) return 0;
  if (full.num_entry() == 1) (void)SetEndsFromFullBoundaries(full[0], nullptr, c);
  // The faces leave the list only on success; every earlier return keeps them available.
  remaining.remove(group);
  return 1;
}

// The first neighbour whose axis line passes through the sphere's centre wins at once. Planes are
// only collected on the way, so a coaxial neighbour listed after a plane still beats it. The flag
// ends as 1 for a coaxial neighbour or a boundary turn and 0 for a plane.
int FRHoleRecognizer::GetSphereAxis(FRHoleCandidate& c, const AFRList<int>& neighbours, int& flag) {
  flag = 0;
  if (c.shellFaces.num_entry() == 0) return 0;
  FRPosition centre;
  double sphereRadius = 0.0;
  (void)MILFace(c.shellFaces[0]).GetSimplifiedSphereParams(centre, sphereRadius);
  c.axisPosition = centre;
  AFRList<int> planes;
  for (int i = 0; i < neighbours.num_entry(); ++i) {
    const MOD_FACE face(neighbours[i]);
    int kind = 0;
    (void)GetFaceKind(face, kind);
    if (kind >= 1 && kind <= 6) {
      double radius = 0.0, second = 0.0;
      FRUnitVector axis;
      FRPosition axisPosition;
      (void)GetFaceParams(face, kind, radius, second, axis, axisPosition);
      if (centre.is_on_line(axis, axisPosition)) {
        c.axis = axis;
        flag = 1;
        return 1;
      }
    } else if (MILFace(face.data()).IsPlanar().GetValue() == 1) {
      planes.add(face.data());
    }
  }
  if (planes.num_entry() > 0) {
    c.axis = -GetPlanarNormal(MOD_FACE(planes[0]));
    return 1;
  }
  // Neither: the turn of the first boundary about its own binormals.
  if (c.regionBoundaries.num_entry() == 0 || !c.regionBoundaries[0]) return 0;
  AFRList<int> coedges;
  c.regionBoundaries[0]->GetBoundaryCoedges(coedges);
  if (coedges.num_entry() == 0) return 0;
  const MOD_FACE sphere(c.shellFaces[0]);
  FRVector sum;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const MOD_COEDGE coedge(coedges[i]);
    const FRPosition start = coedge.start_pos();
    const FRPosition mid = coedge.mid_pos();
    const FRUnitVector b1 = normalise(coedge.start_dir() * GetFaceNormal(sphere, start));
    const FRUnitVector b2 = normalise(coedge.mid_tangent() * GetFaceNormal(sphere, mid));
    // Tangent cross normal has a part along the axis and a part across it; around a full circle
    // the cross parts cancel. For two half circles, the start and middle directions point to 0 and
    // 90 degrees, then 180 and 270, so only the axial part survives the sum.
    sum = sum + normalise(b1 + b2);
  }
  c.axis = -normalise(sum);
  flag = 1;
  return 1;
}

int FRHoleRecognizer::AreConcaveNeighboursCoaxial(const AFRList<FRBoundary*>& boundaries,
                                                  const FRHoleCandidate& c) {
  for (int i = 0; i < boundaries.num_entry(); ++i) {
    if (!boundaries[i]) continue;
    AFRList<int> coedges;
    boundaries[i]->GetBoundaryCoedges(coedges);
    for (int j = 0; j < coedges.num_entry(); ++j) {
      const MOD_COEDGE coedge(coedges[j]);
      const int cls = FREdgeUtil().GetMidConvexity(coedge.edge());
      // Only concave and smoothly concave edges count; a neighbour across another kind of edge may
      // have any axis.
      if (cls != kSmoothConcave && cls != kConcave) continue;
      const MILFace across = MILCoEdge(coedge.data()).GetPartnerFace();
      MILSurfaceType type = MIL_SURFACE_UNKNOWN;
      int simplified = 0;
      FRPosition position;
      FRUnitVector axis;
      double d1 = 0.0, d2 = 0.0;
      (void)across.GetSimplifiedSurfParams(type, simplified, position, axis, d1, d2);
      if (type == MIL_SURFACE_PLANE) {
        axis = GetPlanarNormal(MOD_FACE(static_cast<int>(across)));
        // A plane has a direction but no axis position, so it borrows the candidate's and only the
        // directions are compared.
        position = c.axisPosition;
      }
      const double tol = simplified ? FR_SPLINE_POS_TOL : FR_RESABS;
      if (!IdenticalAxis(position, axis, c.axisPosition, c.axis, tol)) return 0;
    }
  }
  return 1;
}
