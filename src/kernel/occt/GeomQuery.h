#pragma once

// What the geometry queries share: where a point counts as on a curve or surface, and which
// period a parameter of periodic geometry is reported in.
//
// A point is on geometry when it lies within kOnGeometry of it, or within the tolerance of
// the faces or edges the geometry carries when that is larger (parts read from files are
// only as exact as their tolerances say).

#include "kernel/occt/Api.h"
#include "kernel/pk_types.h"

#include <Adaptor3d_Surface.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>

#include <vector>

namespace fr::kernel::occt {

// Far below any feature of a machined part, far above the arithmetic's noise.
constexpr double kOnGeometry = 1.0e-6;

// The distance within which a point is on the curve or surface of the tag.
[[nodiscard]] double onGeometryTolerance(int tag);

// value shifted by whole periods to lie within half a period of reference; value itself
// when the period is not positive.
[[nodiscard]] double unwrap(double value, double reference, double period);

// The parameter of point on the curve and its distance from it, the nearest point when
// the point is off the curve. A periodic parameter lies in the range of an edge on the
// curve when one holds it, otherwise in the curve's first period. False when nothing was
// found.
[[nodiscard]] bool nearestOnCurve(int tag, const Handle(Geom_Curve) & curve, const gp_Pnt& point,
                                  double& t, double& distance);

// As nearestOnCurve for a surface; periodic parameters lie in the (u, v) box of a face on
// the surface when one holds them.
[[nodiscard]] bool nearestOnSurface(int tag, const Handle(Geom_Surface) & surface,
                                    const gp_Pnt& point, double& u, double& v, double& distance);

// The (u, v) of the point of a coarse grid over the surface nearest to point, the grid kept
// with the surface's analysis: the start of a local search. False for an elementary surface
// or one of infinite parameters.
[[nodiscard]] bool coarseStartOn(const Handle(Geom_Surface) & surface, const gp_Pnt& point,
                                 gp_Pnt2d& uv);

// Whether every point of the surface is known to lie farther than distance from point: told
// from boxes kept for a B-spline's or Bezier's poles, never true for other surfaces.
[[nodiscard]] bool fartherFromSurface(const Handle(Geom_Surface) & surface, const gp_Pnt& point,
                                      double distance);

// The surface with any rectangular trims taken off. A trim bounds only the parameters and
// answers not periodic; what lies on the surface and how loops go round it are its basis's.
[[nodiscard]] Handle(Geom_Surface) untrimmed(Handle(Geom_Surface) surface);

// The parameters of a point on a plane, cylinder, cone, sphere or torus (its foot on the
// surface's own form); false for other surfaces.
[[nodiscard]] bool elementaryParameters(const Adaptor3d_Surface& surface, const gp_Pnt& point,
                                        double& u, double& v);

// Whether the face lies on a plane, trimmed or not.
[[nodiscard]] bool onPlane(const TopoDS_Face& face);

// The parameter curve of an edge on a face, with its range, any trims taken off (a trim keeps
// its basis's parameters); null when the edge has none there.
[[nodiscard]] Handle(Geom2d_Curve)
    untrimmedPcurve(const TopoDS_Edge& edge, const TopoDS_Face& face, double& first, double& last);

// Calls take(curve, first, last, reversed) for each edge of shape (face, or a loop of it, as
// its forward form holds them) with the edge's untrimmed parameter curve on face. False at
// once for an edge neither forward nor reversed, one without a parameter curve there, or
// when take answers false.
template <typename Take>
bool eachPcurve(const TopoDS_Shape& shape, const TopoDS_Face& face, Take&& take) {
  const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    const TopAbs_Orientation o = edge.Orientation();
    if (o != TopAbs_FORWARD && o != TopAbs_REVERSED) return false;
    double first = 0.0, last = 0.0;
    const Handle(Geom2d_Curve) curve = untrimmedPcurve(edge, forward, first, last);
    if (curve.IsNull() || !take(curve, first, last, o == TopAbs_REVERSED)) return false;
  }
  return true;
}

// The volume the shape's faces bound, on the side their orientations give.
[[nodiscard]] double shapeVolume(const TopoDS_Shape& shape);

// The face with only the given loops, each as iterating the face's forward form gives it
// (with the face's place); oriented as the face.
[[nodiscard]] TopoDS_Shape faceWithLoops(const TopoDS_Shape& face,
                                         const std::vector<TopoDS_Shape>& loops);

// Runs ask on the curve or surface of tag when it is a T (a line, a plane...); anything else
// is of the wrong class. out is the caller's output, which must not be null.
template <typename T, typename Ask>
PK_ERROR_code_t askGeometry(int tag, const void* out, Ask&& ask) {
  return guarded([&] {
    if (!out) return PK_ERROR_null_arg;
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(tag, ref);
    if (err != PK_ERROR_no_errors) return err;
    const Handle(T) typed = Handle(T)::DownCast(session().geometry(tag));
    if (typed.IsNull()) return PK_ERROR_wrong_class;
    return ask(*typed);
  });
}

// Whether [t0, t1] lies within the curve's own range (any range on a periodic curve).
[[nodiscard]] bool withinCurve(const Geom_Curve& curve, double t0, double t1);

}  // namespace fr::kernel::occt
