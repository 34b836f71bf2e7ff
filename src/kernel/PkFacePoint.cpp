#include "kernel/fr_face_point.h"
#include "kernel/fr_face_tell.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Convert.h"
#include "kernel/occt/FaceClassifiers.h"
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

// The direction of the rays below, in a face's plane or parameters: an angle of no simple
// ratio to the axes that drawings favour.
constexpr double kRayX = 0.8253356149096783, kRayY = 0.5646424733950354;

// Whether the ray from p crosses the segment from a to b: 1 it does, 0 it does not, -1 not
// clear (p within margin of the segment, or the ray passing within margin of an end, where a
// vertex may be crossed once or twice).
int rayCrosses(double px, double py, double ax, double ay, double bx, double by, double margin) {
  const double ex = bx - ax, ey = by - ay;
  const double length = std::hypot(ex, ey);
  if (!(length > margin)) return -1;
  const double along = std::clamp(((px - ax) * ex + (py - ay) * ey) / (length * length), 0.0, 1.0);
  if (!(std::hypot(ax + along * ex - px, ay + along * ey - py) > margin)) return -1;
  // The ends' sides of the ray's line: both well on one side, the ray misses.
  const double sa = (ax - px) * kRayY - (ay - py) * kRayX;
  const double sb = (bx - px) * kRayY - (by - py) * kRayX;
  if ((sa > margin && sb > margin) || (sa < -margin && sb < -margin)) return 0;
  if (!(std::abs(sa) > margin && std::abs(sb) > margin)) return -1;
  // The ends lie on either side: the line crosses at s = sa / (sa - sb) along the segment,
  // ahead of the point or behind it.
  const double s = sa / (sa - sb);
  return (ax + s * ex - px) * kRayX + (ay + s * ey - py) * kRayY > 0 ? 1 : 0;
}

// Where a point of a planar face's plane lies against the face, when all its edges are lines
// and circle arcs and the point keeps clear of every one of them by the clearance (more for
// an edge of wider tolerance): a ray from the point crosses the boundary an odd number of
// times just when the point is inside. The ray is cast in a direction unlikely to graze a
// vertex or touch a circle; when it passes near either, or meets another kind of edge, the
// answer is left to the full classifier (TopAbs_UNKNOWN). The edges are given one by one.
class PlaneRay {
 public:
  PlaneRay(const gp_Pln& plane, const gp_Pnt& point, double clearance)
      : plane_(plane), point_(point), clearance_(clearance) {
    ElSLib::Parameters(plane, point, px_, py_);
  }

  // circle: the curve's circle when the caller has read it already.
  void add(const TopoDS_Edge& edge, const BRepAdaptor_Curve& curve,
           const gp_Circ* circle = nullptr) {
    if (!known_) return;
    known_ = !BRep_Tool::Degenerated(edge) && cross(curve, circle, margin(edge));
  }

  TopAbs_State state() const {
    if (!known_) return TopAbs_UNKNOWN;
    return crossings_ % 2 == 1 ? TopAbs_IN : TopAbs_OUT;
  }

 private:
  // The classifier follows the edge's curve on the face, within the edge's tolerance.
  double margin(const TopoDS_Edge& edge) const {
    return std::max(clearance_, 10 * BRep_Tool::Tolerance(edge));
  }

  // Counts the ray's crossings of the edge; false when they are not clear.
  bool cross(const BRepAdaptor_Curve& curve, const gp_Circ* circle, double margin) {
    if (curve.GetType() == GeomAbs_Line) return crossLine(curve, margin);
    if (curve.GetType() == GeomAbs_Circle)
      return crossArc(curve, circle ? *circle : curve.Circle(), margin);
    return false;
  }

  bool crossLine(const BRepAdaptor_Curve& curve, double margin) {
    double ax = 0, ay = 0, bx = 0, by = 0;
    ElSLib::Parameters(plane_, curve.Value(curve.FirstParameter()), ax, ay);
    ElSLib::Parameters(plane_, curve.Value(curve.LastParameter()), bx, by);
    const int crosses = rayCrosses(px_, py_, ax, ay, bx, by, margin);
    crossings_ += std::max(crosses, 0);
    return crosses >= 0;
  }

  bool crossArc(const BRepAdaptor_Curve& curve, const gp_Circ& circle, double margin) {
    const double radius = circle.Radius();
    // A circle of the face lies in its plane.
    if (std::abs(gp_Vec(circle.Axis().Direction()).Dot(gp_Vec(plane_.Axis().Direction()))) <
            1 - 1e-9 ||
        plane_.Distance(circle.Location()) > margin)
      return false;
    double cx = 0, cy = 0;
    ElSLib::Parameters(plane_, circle.Location(), cx, cy);
    const double first = curve.FirstParameter();
    const double span = curve.LastParameter() - first;
    if (!(span > 0) || span > 2 * M_PI + 1e-12) return false;
    const bool whole = span >= 2 * M_PI - 1e-12;
    const double fx = px_ - cx, fy = py_ - cy;
    // Clearance from the arc: its nearest point lies at the point's angle (as far as the
    // whole circle) or at an end.
    if (!(std::abs(std::hypot(fx, fy) - radius) > margin)) return false;
    if (!whole && (!(point_.Distance(curve.Value(first)) > margin) ||
                   !(point_.Distance(curve.Value(curve.LastParameter())) > margin)))
      return false;
    // The circle's centre from the ray's line: a circle the line touches is not clear.
    const double h = std::abs(fx * kRayY - fy * kRayX);
    if (std::abs(h - radius) <= margin) return false;
    if (h > radius) return true;
    // The line meets the circle at t^2 + 2 b t + c = 0.
    const double b = fx * kRayX + fy * kRayY;
    const double c = fx * fx + fy * fy - radius * radius;
    const double root = std::sqrt(std::max(0.0, b * b - c));
    for (double t : {-b - root, -b + root}) {
      if (t <= 0) continue;
      if (whole) {
        ++crossings_;
        continue;
      }
      // Where the crossing lies along the arc: well inside or well outside it.
      double w =
          ElCLib::Parameter(circle, ElSLib::Value(px_ + t * kRayX, py_ + t * kRayY, plane_)) -
          first;
      w -= 2 * M_PI * std::floor(w / (2 * M_PI));
      const double near = margin / radius;
      if (w < span - near && w > near) {
        ++crossings_;
      } else if (!(w > span + near && w < 2 * M_PI - near)) {
        return false;
      }
    }
    return true;
  }

  const gp_Pln plane_;
  const gp_Pnt point_;
  const double clearance_;
  double px_ = 0, py_ = 0;
  int crossings_ = 0;
  bool known_ = true;
};

// The point's place against the face by PlaneRay alone.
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

// Where the point at (u, v) of a cylindrical face lies against it, when every edge's curve on
// the face is a line in its parameters (the circles round the axis and the lines along it,
// the seam among them) and the point keeps clear of them: by a ray in the parameters, as
// PlaneRay. The margins are taken in the parameters, an angle's as well as a length's.
TopAbs_State cylinderState(const TopoDS_Face& face, double radius, double u, double v,
                           double clearance) {
  const double scale = std::max(1.0, 1.0 / radius);
  int crossings = 0;
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    if (BRep_Tool::Degenerated(edge)) return TopAbs_UNKNOWN;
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

// Whether the parameter point (u, v) of the face lies in it: true when told so, false when
// out or not told. The face's kept boundary classifier where there is one; building one costs
// more than a nearest-point search, so otherwise the exact classifier, trusted only well
// inside.
bool holdsParameters(const TopolShape& t, const Handle(Geom_Surface) & s, double u, double v) {
  const BodyView& view = *t.view;
  if (const BRepTopAdaptor_FClass2d* kept = keptFaceClassifier(t.body, view, t.index)) {
    return insideFace(*kept, u, v);
  }
  const TopoDS_Face& shape = TopoDS::Face(view.faces[t.index].shape);
  // A plane face of lines and arcs, or a cylinder's bounded by its circles and lines,
  // tells most points by a ray.
  TopAbs_State state = TopAbs_UNKNOWN;
  if (const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(s)) {
    state = planarState(shape, plane->Pln(), s->Value(u, v), kClearance);
  } else if (const Handle(Geom_CylindricalSurface) cylinder =
                 Handle(Geom_CylindricalSurface)::DownCast(s)) {
    state = cylinderState(shape, cylinder->Radius(), u, v, kClearance);
  }
  if (state != TopAbs_UNKNOWN) return state == TopAbs_IN;
  BRepClass_FaceClassifier exact(shape, gp_Pnt2d(u, v), Precision::Confusion());
  return exact.State() == TopAbs_IN;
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
    if (holdsParameters(t, s, u, v)) *on = PK_LOGICAL_true;
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t FR_KERNEL_FACE_holds_uv(PK_FACE_t face, PK_UV_t uv, PK_LOGICAL_t* on) {
  return guarded([&] {
    if (!on) return PK_ERROR_null_arg;
    *on = PK_LOGICAL_false;
    if (!std::isfinite(uv.param[0]) || !std::isfinite(uv.param[1])) return PK_ERROR_bad_value;
    TopolShape t;
    const PK_ERROR_code_t err = faceWithGeometry(face, t);
    if (err != PK_ERROR_no_errors) return err;
    const Handle(Geom_Surface) s = surfaceOf(t, nullptr);
    if (s.IsNull()) return PK_ERROR_no_errors;
    if (holdsParameters(t, s, uv.param[0], uv.param[1])) *on = PK_LOGICAL_true;
    return PK_ERROR_no_errors;
  });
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
