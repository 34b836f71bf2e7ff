/*
 * Places a point in or out of a face by walking its edges and counting ray crossings: planarState
 * leaves the count to PlaneRay, cylinderState sums rayCrosses in (u, v), and both stop at the
 * first unclear edge.
 */
#include "kernel/occt/FaceRays.h"

#include <BRepAdaptor_Curve2d.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>

namespace fr::kernel::occt {

TopAbs_State planarState(const TopoDS_Face& face, const gp_Pln& plane, const gp_Pnt& point,
                         double clearance) {
  PlaneRay ray(plane, point, clearance);
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    ray.add(edge, BRepAdaptor_Curve(edge));
    if (ray.state() == TopAbs_UNKNOWN) break;
  }
  return ray.state();
}

TopAbs_State cylinderState(const TopoDS_Face& face, double radius, double u, double v,
                           double clearance) {
  // A length on the cylinder turns u by length / radius: at radius 0.5 a margin of 0.01 becomes
  // 0.02. From radius 1 up it stays unscaled, as v needs.
  const double scale = std::max(1.0, 1.0 / radius);
  int crossings = 0;
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    if (BRep_Tool::Degenerated(edge)) return TopAbs_UNKNOWN;
    // A seam is met twice, once in each orientation, and gives a different line each time, a
    // period apart in u.
    const BRepAdaptor_Curve2d curve(edge, face);
    if (curve.GetType() != GeomAbs_Line) return TopAbs_UNKNOWN;
    const gp_Pnt2d a = curve.Value(curve.FirstParameter()), b = curve.Value(curve.LastParameter());
    const double margin = std::max(clearance, 10 * BRep_Tool::Tolerance(edge)) * scale;
    const int crosses = rayCrosses(u, v, a.X(), a.Y(), b.X(), b.Y(), margin);
    if (crosses < 0) return TopAbs_UNKNOWN;
    crossings += crosses;
  }
  return crossings % 2 == 1 ? TopAbs_IN : TopAbs_OUT;
}

}  // namespace fr::kernel::occt
