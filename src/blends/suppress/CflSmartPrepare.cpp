// The faces round a chain made ready for surgery: surfaces that can grow over the blend's
// place, and exact lines and circles on the boundary edges that are only approximations.

#include "base/geometry/FRConstants.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "blends/suppress/detail/SuppressSupport.h"
#include "kernel/fr_kernel_euler.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/MilEulerOperators.h"
#include "modeler/operations/MilIntersectors.h"
#include "modeler/operations/MilSetGeometry.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"

#include <memory>
#include <vector>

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

namespace fr::blends::detail {

MOD_CURVE CornerCurveNear(const MOD_FACE& a, const MOD_FACE& b, const FRPosition& near) {
  MODENT_LIST curves;
  MOD_CURVE copy;
  if (!MilIntersectors().IntersectSurfaceWithSurface(a.geometry(), b.geometry(), curves)) {
    return copy;
  }
  int chosen = 0;
  double best = 0.0;
  for (int i = 0; i < curves.num_ents(); ++i) {
    FRPosition closest;
    double t = 0.0;
    if (!MOD_CURVE(curves.get(i)).GetClosestPoint(near, closest, t)) continue;
    const double d = closest.distance(near);
    if (chosen == 0 || d < best) {
      best = d;
      chosen = curves.get(i);
    }
  }
  if (chosen != 0) copy = MOD_CURVE(chosen).copy();
  for (int i = 0; i < curves.num_ents(); ++i) (void)MOD_CURVE(curves.get(i)).delete_curve();
  return copy;
}

}  // namespace fr::blends::detail

int CflSmartSuppressor::OpenMitreCorners(CflChainInfo* info) {
  if (!info) return 0;
  MilEulerOperators euler;
  for (const auto& cross : info->crossInfos) {
    if (!cross) continue;
    if (cross->collapseEdge != 0) {
      // The merge and the point given again make one change: the vertex kept has to lie on
      // the curve of the corner's new edge.
      PK_LOGICAL_t given = PK_LOGICAL_false;
      const FRPosition& p = cross->collapsePoint;
      if (FR_KERNEL_EDGE_merge_vertices_at(cross->collapseEdge, cross->collapseVertex,
                                           PK_VECTOR_t{{p.x(), p.y(), p.z()}},
                                           &given) != PK_ERROR_no_errors ||
          !given) {
        return 0;
      }
      cross->collapseEdge = 0;
      cross->collapseVertex = 0;
    }
    for (const CflCrossInfo::Corner& corner : cross->corners) {
      const MOD_COEDGE fin1(corner.fin1);
      const MOD_COEDGE fin2(corner.fin2);
      const MOD_VERTEX vertex = fr::blends::detail::CoedgeEndVertex(fin1);
      if (vertex.isNULL()) return 0;
      const FRPosition at = vertex.get_point();
      // The new edge lies where the support and the end face meet, through the vertex kept.
      MOD_CURVE curve = fr::blends::detail::CornerCurveNear(fin1.owner_face(), fin2.owner_face(), at);
      if (curve.isNULL()) return 0;
      auto geom = std::make_unique<CflCreatedEdgeGeom>();
      geom->curve = curve.data();
      geom->position = at;
      double t = 0.0;
      FRPosition closest;
      FRUnitVector tangent;
      MOD_EDGE made;
      MOD_VERTEX moved;
      if (!curve.GetClosestPoint(at, closest, t) || closest.distance(at) > FR_RESABS ||
          !curve.GetTangent(t, tangent) ||
          !euler.OpenVertexIntoEdge(vertex, fin1, fin2, made, moved)) {
        return 0;
      }
      // Its curve is attached with the points, once the new vertex has left the one kept: it
      // runs from the vertex kept towards the run, round whose middle the new corner comes.
      const bool along = tangent % (cross->midPoint - at) > 0.0;
      const bool fromKept = made.start_vertex().data() == vertex.data();
      geom->edge = made.data();
      geom->sense = along == fromKept ? 1 : 0;
      info->createdEdgeGeoms.push_back(geom.get());
      info->ownEdgeGeoms.push_back(std::move(geom));
    }
  }
  return 1;
}

int CflSmartSuppressor::ExtendNeighbourSurfaces(CflChainInfo* info) {
  if (!info) return 0;
  FRBox box;
  bool boxed = false;
  MilSetGeometry setter;
  const AFRList<int> faces = info->adjacentFaces;
  // Each face grows from its own surface alone, so all go in one change: each change
  // rebuilds the body's view.
  std::vector<int> growing, grown, senses;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    const MOD_SURFACE surface = face.geometry();
    if (surface.isNULL()) continue;
    if (IsUnbounded(surface)) continue;
    MOD_SURFACE extended;
    // Before the box is measured, a spline's own reach decides most of it: only neighbours
    // that could reach past it are measured, and the surface grows as over the whole box.
    if (!boxed && m_boxPending && m_boxFaces.num_entry() != 0) {
      std::vector<int> around(static_cast<size_t>(m_boxFaces.num_entry()));
      for (int k = 0; k < m_boxFaces.num_entry(); ++k)
        around[static_cast<size_t>(k)] = m_boxFaces[k];
      (void)MIL_MODELER::mil_modeler.CreateSurfaceExtendedOverFaces(surface, around, FR_RESABS,
                                                                    extended);
    }
    if (extended.isNULL()) {
      if (!boxed) {
        box = GetNeighbourBox();
        box.expand(FR_RESABS);
        boxed = true;
      }
      (void)MIL_MODELER::mil_modeler.CreateExtendedSurface(face.body(), surface, box, extended);
    }
    if (extended.isNULL() || extended.data() == surface.data()) continue;
    growing.push_back(face.data());
    grown.push_back(extended.data());
    senses.push_back(face.sense());
  }
  if (setter.SetFaceGeometries(growing, grown, senses)) return 1;
  // Refused together: one face at a time, as far as they go.
  for (size_t k = 0; k < growing.size(); ++k) {
    if (!setter.SetFaceGeometry(MOD_FACE(growing[k]), MOD_SURFACE(grown[k]), senses[k])) {
      for (size_t j = k; j < grown.size(); ++j) (void)MOD_SURFACE(grown[j]).delete_surf();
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
