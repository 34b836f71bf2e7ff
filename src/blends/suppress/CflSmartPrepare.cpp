// The faces round a chain made ready for surgery: surfaces that can grow over the blend's
// place, and exact lines and circles on the boundary edges that are only approximations.

#include "base/geometry/FRConstants.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/MilSetGeometry.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

namespace {

// Planes, cylinders, cones, spheres and tori have no bounds to grow past: an extended copy
// would be the same surface.
bool IsUnbounded(const MOD_SURFACE& surface) {
  PK_CLASS_t cls = 0;
  if (PK_ENTITY_ask_class(surface.data(), &cls) != PK_ERROR_no_errors) return false;
  return cls == PK_CLASS_plane || cls == PK_CLASS_cyl || cls == PK_CLASS_cone ||
         cls == PK_CLASS_sphere || cls == PK_CLASS_torus;
}

}  // namespace

int CflSmartSuppressor::ExtendNeighbourSurfaces(CflChainInfo* info) {
  if (!info) return 0;
  FRBox box;
  bool boxed = false;
  MilSetGeometry setter;
  const AFRList<int> faces = info->adjacentFaces;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    const MOD_SURFACE surface = face.geometry();
    if (surface.isNULL()) continue;
    if (IsUnbounded(surface)) continue;
    if (!boxed) {
      box = GetNeighbourBox();
      box.expand(FR_RESABS);
      boxed = true;
    }
    MOD_SURFACE extended;
    (void)MIL_MODELER::mil_modeler.CreateExtendedSurface(face.body(), surface, box, extended);
    if (extended.isNULL() || extended.data() == surface.data()) continue;
    if (!setter.SetFaceGeometry(face, extended, face.sense())) {
      (void)extended.delete_surf();
      return 0;
    }
  }
  return 1;
}

int CflSmartSuppressor::SnapBoundaryEdgeCurves(CflChainInfo* info) {
  if (!info) return 0;
  AFRList<int> treated;
  MilSetGeometry setter;
  const AFRList<int> coedges = info->boundaryCoedges;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const MOD_EDGE edge = MOD_COEDGE(coedges[i]).edge();
    if (edge.isNULL() || treated.find(edge.data())) continue;
    const MOD_CURVE curve = edge.geometry();
    if (curve.isNULL()) continue;
    const int sense = edge.sense();
    MILCurveType kind = MIL_CURVE_NONE;
    (void)MILCurve(curve.data()).GetType(kind);
    if (kind != MIL_CURVE_NONE) continue;
    const FRPosition start = edge.start_pos();
    const FRPosition end = edge.end_pos();
    MILCurveType fitted = MIL_CURVE_NONE;
    if (!MILEdge(edge.data()).GetSimplifiedCurveType(fitted, 0).GetValue()) continue;
    MOD_CURVE made;
    int newSense = sense;
    if (fitted == MIL_CURVE_LINE) {
      made = MIL_MODELER::mil_modeler.CreateLineSegment(start, end);
      newSense = 1;
    } else if (fitted == MIL_CURVE_CIRCLE) {
      const FRPosition mid = edge.mid_pos();
      double t0 = 0.0;
      FRUnitVector before;
      if (!curve.GetParam(mid, t0) || !curve.GetTangent(t0, before)) continue;
      FRPosition centre;
      FRVector axis;
      double radius = 0.0;
      if (!edge.getAnalyticCircleParams(centre, axis, radius)) continue;
      made = MIL_MODELER::mil_modeler.CreateCircle(centre, axis.normalize(), radius, start);
      if (made.isNULL()) continue;
      FRPosition closest;
      double t1 = 0.0;
      FRUnitVector after;
      if (!made.GetClosestPoint(mid, closest, t1) || !made.GetTangent(t1, after)) {
        (void)made.delete_curve();
        continue;
      }
      if (before % after < 0.0) newSense = sense ? 0 : 1;
    } else {
      continue;
    }
    if (made.isNULL()) continue;
    treated.add(edge.data());
    if (!setter.SetEdgeGeometry(edge, made, newSense)) {
      (void)made.delete_curve();
      return 0;
    }
  }
  return 1;
}
