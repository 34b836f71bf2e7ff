#include "kernel/fr_face_point.h"
#include "kernel/fr_face_tell.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Convert.h"
#include "kernel/occt/FaceClassifiers.h"
#include "kernel/occt/FaceRays.h"
#include "kernel/occt/FarLoops.h"
#include "kernel/occt/GeomQuery.h"
#include "kernel/occt/Support.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <ElSLib.hxx>
#include <Extrema_ExtPC.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

// How far a point must keep from every edge for a face to be told by a ray.
constexpr double kClearance = 1e-6;

// The face's topology, refused with the kernel's usual codes for a tag that is not a face or a
// face without geometry.
PK_ERROR_code_t faceWithGeometry(PK_FACE_t face, TopolShape& t) {
  const PK_ERROR_code_t err = topolShapeOf(face, t);
  if (err != PK_ERROR_no_errors) return err;
  if (t.kind != Kind::face) return PK_ERROR_wrong_class;
  if (!hasGeometry(t)) return PK_ERROR_no_geometry;
  return PK_ERROR_no_errors;
}

// Where the parameter point (u, v) of the face lies: IN when told it lies in the face, OUT
// when told it lies clear outside, UNKNOWN when not told. The face's kept boundary classifier
// where there is one (its boundary counts as in); building one costs more than a
// nearest-point search, so otherwise the exact classifier, trusted only well inside or out.
TopAbs_State parameterState(const TopolShape& t, const Handle(Geom_Surface) & s, double u,
                            double v) {
  const BodyView& view = *t.view;
  if (const BRepTopAdaptor_FClass2d* kept = keptFaceClassifier(t.body, view, t.index)) {
    const TopAbs_State state = kept->Perform(gp_Pnt2d(u, v));
    return state == TopAbs_ON ? TopAbs_IN : state;
  }
  const TopoDS_Face& shape = TopoDS::Face(view.faces[t.index].shape);
  // A plane face of lines, arcs and splines clear of the ray, or a cylinder's bounded by its
  // circles and lines, tells most points by a ray.
  TopAbs_State state = TopAbs_UNKNOWN;
  if (const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(s)) {
    state = planarState(shape, plane->Pln(), s->Value(u, v), kClearance);
  } else if (const Handle(Geom_CylindricalSurface) cylinder =
                 Handle(Geom_CylindricalSurface)::DownCast(s)) {
    state = cylinderState(shape, cylinder->Radius(), u, v, kClearance);
  }
  if (state == TopAbs_IN || state == TopAbs_OUT) return state;
  const BRepClass_FaceClassifier exact(shape, gp_Pnt2d(u, v), Precision::Confusion());
  const TopAbs_State told = exact.State();
  return told == TopAbs_IN || told == TopAbs_OUT ? told : TopAbs_UNKNOWN;
}

// The face's surface, null when it has none the classifiers can use.
Handle(Geom_Surface) surfaceOf(const TopolShape& t, int* tag) {
  const BodyView& view = *t.view;
  const int surfaceIndex = view.faces[t.index].surface;
  if (surfaceIndex < 0) return nullptr;
  const GeomRec& surface = view.surfaces[surfaceIndex];
  if (tag) *tag = surface.tag;
  return Handle(Geom_Surface)::DownCast(surface.geom);
}

}  // namespace

// A point within tolerance of the face's surface, at a parameter point in the face, is within
// tolerance of the face: the nearest-point query finds a point at least that near, by its
// general search or by the same projection and kept classifier used here.
PK_ERROR_code_t FR_KERNEL_FACE_holds_vector(PK_FACE_t face, PK_VECTOR_t point, double tolerance,
                                            PK_LOGICAL_t* on) {
  return guarded([&] {
    if (!on) return PK_ERROR_null_arg;
    *on = PK_LOGICAL_false;
    if (!finite(point)) return PK_ERROR_bad_value;
    TopolShape t;
    const PK_ERROR_code_t err = faceWithGeometry(face, t);
    if (err != PK_ERROR_no_errors) return err;
    int tag = 0;
    const Handle(Geom_Surface) s = surfaceOf(t, &tag);
    if (s.IsNull()) return PK_ERROR_no_errors;
    const gp_Pnt p = toPnt(point);
    if (fartherFromSurface(s, p, tolerance)) return PK_ERROR_no_errors;
    double u = 0, v = 0, distance = 0;
    if (!nearestOnSurface(tag, s, p, u, v, distance)) return PK_ERROR_no_errors;
    if (!(s->Value(u, v).Distance(p) < tolerance)) return PK_ERROR_no_errors;
    if (parameterState(t, s, u, v) == TopAbs_IN) *on = PK_LOGICAL_true;
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t FR_KERNEL_FACE_classify_uv(PK_FACE_t face, PK_UV_t uv, PK_LOGICAL_t* on,
                                           PK_LOGICAL_t* out) {
  return guarded([&] {
    if (!on) return PK_ERROR_null_arg;
    *on = PK_LOGICAL_false;
    if (out) *out = PK_LOGICAL_false;
    if (!std::isfinite(uv.param[0]) || !std::isfinite(uv.param[1])) return PK_ERROR_bad_value;
    TopolShape t;
    const PK_ERROR_code_t err = faceWithGeometry(face, t);
    if (err != PK_ERROR_no_errors) return err;
    const Handle(Geom_Surface) s = surfaceOf(t, nullptr);
    if (s.IsNull()) return PK_ERROR_no_errors;
    const TopAbs_State state = parameterState(t, s, uv.param[0], uv.param[1]);
    if (state == TopAbs_IN) *on = PK_LOGICAL_true;
    if (out && state == TopAbs_OUT) *out = PK_LOGICAL_true;
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t FR_KERNEL_FACE_holds_uv(PK_FACE_t face, PK_UV_t uv, PK_LOGICAL_t* on) {
  return FR_KERNEL_FACE_classify_uv(face, uv, on, nullptr);
}

namespace {

// The point lies farther than the distance from every point of the circle.
bool farFromCircle(const gp_Circ& circle, const gp_Pnt& p, double distance) {
  const gp_Vec from(circle.Location(), p);
  const double along = from.Dot(gp_Vec(circle.Axis().Direction()));
  const double across = std::sqrt(std::max(0.0, from.SquareMagnitude() - along * along));
  const double off = across - circle.Radius();
  return off * off + along * along > distance * distance;
}

// The least distance from the point to the face's boundary edges, ends included, where it is
// no more than beyond; a distance past beyond when every edge lies farther.
// The edges are given to the ray, when there is one, on the way.
double distanceToBoundary(const TopoDS_Face& face, const gp_Pnt& p, double beyond, PlaneRay* ray) {
  double least = std::numeric_limits<double>::infinity();
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    if (BRep_Tool::Degenerated(edge)) {
      if (ray) ray->add(edge, BRepAdaptor_Curve());
      continue;
    }
    const BRepAdaptor_Curve curve(edge);
    const std::optional<gp_Circ> circle =
        curve.GetType() == GeomAbs_Circle ? std::optional<gp_Circ>(curve.Circle()) : std::nullopt;
    if (ray) ray->add(edge, curve, circle ? &*circle : nullptr);
    // The point's distance from the whole circle bounds it from the arc below: an arc
    // farther than that cannot bring the least distance within the distances asked about.
    if (circle && farFromCircle(*circle, p, beyond)) continue;
    least = std::min({least, p.Distance(curve.Value(curve.FirstParameter())),
                      p.Distance(curve.Value(curve.LastParameter()))});
    if (curve.GetType() == GeomAbs_Line) {
      const gp_Lin line = curve.Line();
      const double along = gp_Vec(line.Location(), p).Dot(gp_Vec(line.Direction()));
      const double at = std::clamp(along, curve.FirstParameter(), curve.LastParameter());
      least = std::min(least, p.Distance(curve.Value(at)));
      continue;
    }
    const Extrema_ExtPC extrema(p, curve);
    if (!extrema.IsDone()) {
      // A point on a circle's axis lies as far from every point of it as from its ends.
      if (curve.GetType() == GeomAbs_Circle) continue;
      return -1.0;  // not known: the caller cannot tell
    }
    for (int i = 1; i <= extrema.NbExt(); ++i) {
      least = std::min(least, std::sqrt(extrema.SquareDistance(i)));
    }
  }
  return least;
}

}  // namespace

// On a plane, and on a cylinder off its axis, the point's foot is the one point of the surface
// where its distance has a minimum. A foot outside the face puts the face's nearest point on
// its boundary; a foot inside puts it at the foot. So the distance to the face is the foot's
// distance or the boundary's, and only answers clear of the tolerance are given.
PK_ERROR_code_t FR_KERNEL_FACE_tells_vector(PK_FACE_t face, PK_VECTOR_t point, double tolerance,
                                            int* answer) {
  return guarded([&] {
    if (!answer) return PK_ERROR_null_arg;
    *answer = -1;
    if (!finite(point) || !std::isfinite(tolerance) || !(tolerance > 0)) return PK_ERROR_bad_value;
    TopolShape t;
    const PK_ERROR_code_t err = faceWithGeometry(face, t);
    if (err != PK_ERROR_no_errors) return err;
    const BodyView& view = *t.view;
    if (view.faces[t.index].surface < 0) return PK_ERROR_no_errors;
    const TopoDS_Face& shape = TopoDS::Face(view.faces[t.index].shape);
    const BRepAdaptor_Surface surface(shape, Standard_False);
    const gp_Pnt p = toPnt(point);
    // The point's distance from the surface, and its foot there in the face's parameters.
    double offSurface = 0, u = 0, v = 0;
    gp_Pnt foot;
    std::optional<PlaneRay> ray;
    const BRepTopAdaptor_FClass2d* kept = keptFaceClassifier(t.body, view, t.index);
    if (surface.GetType() == GeomAbs_Plane) {
      const gp_Pln plane = surface.Plane();
      offSurface = plane.Distance(p);
      ElSLib::Parameters(plane, p, u, v);
      foot = ElSLib::Value(u, v, plane);
      // A plane face of lines and arcs tells most points by a ray, cast as the boundary is
      // measured.
      if (!kept) ray.emplace(plane, foot, kClearance);
    } else if (surface.GetType() == GeomAbs_Cylinder) {
      const gp_Cylinder cylinder = surface.Cylinder();
      const double fromAxis = gp_Lin(cylinder.Axis()).Distance(p);
      // On the axis every point of the circle round it is a foot.
      if (!(fromAxis > 2 * tolerance)) return PK_ERROR_no_errors;
      offSurface = std::abs(fromAxis - cylinder.Radius());
      ElSLib::Parameters(cylinder, p, u, v);
      // Into the face's own turn of the surface.
      double u0, u1, v0, v1;
      BRepTools::UVBounds(shape, u0, u1, v0, v1);
      const double turn = 2 * M_PI;
      u += turn * std::floor((u0 - u) / turn + 1e-12);
      if (u < u0) u += turn;
    } else {
      return PK_ERROR_no_errors;
    }
    if (offSurface > 2 * tolerance) {
      *answer = 0;
      return PK_ERROR_no_errors;
    }
    const double toBoundary = distanceToBoundary(shape, p, 4 * tolerance, ray ? &*ray : nullptr);
    if (toBoundary < 0) return PK_ERROR_no_errors;
    if (toBoundary < 0.5 * tolerance) {
      *answer = 1;
      return PK_ERROR_no_errors;
    }
    if (toBoundary <= 2 * tolerance) return PK_ERROR_no_errors;
    TopAbs_State state = TopAbs_UNKNOWN;
    if (kept) {
      state = kept->Perform(gp_Pnt2d(u, v));
    } else {
      if (ray) state = ray->state();
      if (surface.GetType() == GeomAbs_Cylinder)
        state = cylinderState(shape, surface.Cylinder().Radius(), u, v, kClearance);
      if (state == TopAbs_UNKNOWN) {
        // Clear of every edge, the foot lies inside the face just when it lies inside the face
        // without the holes far from it: a plate's many holes need not all be crossed.
        const TopoDS_Shape near = surface.GetType() == GeomAbs_Plane
                                      ? withoutFarHoles(shape, foot, tolerance)
                                      : TopoDS_Shape();
        state = BRepClass_FaceClassifier(near.IsNull() ? shape : TopoDS::Face(near), gp_Pnt2d(u, v),
                                         Precision::Confusion())
                    .State();
      }
    }
    if (state == TopAbs_OUT) {
      *answer = 0;
    } else if (state == TopAbs_IN) {
      if (offSurface < 0.5 * tolerance) *answer = 1;
    }
    return PK_ERROR_no_errors;
  });
}
