#pragma once

// Where a point lies against a face told by a ray, without building a classifier: a planar
// face bounded by lines and circle arcs (and spline edges the ray passes clear of), a
// cylindrical face bounded by its circles and lines. A ray from the point crosses the
// boundary an odd number of times just when the point is inside. The ray is cast in a
// direction unlikely to graze a vertex or touch a circle; when it passes near either, when
// the point lies near an edge, or when an edge is of another kind, the answer is
// TopAbs_UNKNOWN and left to a full classifier.

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <ElSLib.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TopAbs_State.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>

namespace fr::kernel::occt {

// The direction of the rays below, in a face's plane or parameters: an angle of no simple
// ratio to the axes that drawings favour.
inline constexpr double kRayX = 0.8253356149096783, kRayY = 0.5646424733950354;

// Whether the ray from p crosses the segment from a to b: 1 it does, 0 it does not, -1 not
// clear (p within margin of the segment, or the ray passing within margin of an end, where a
// vertex may be crossed once or twice).
inline int rayCrosses(double px, double py, double ax, double ay, double bx, double by,
                      double margin) {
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
// and circle arcs, or splines the ray passes clear of, and the point keeps clear of every one
// of them by the clearance (more for an edge of wider tolerance): a ray from the point crosses
// the boundary an odd number of times just when the point is inside. The ray is cast in a
// direction unlikely to graze a vertex or touch a circle; when it passes near either, or
// meets another kind of edge, the answer is left to the full classifier (TopAbs_UNKNOWN). The
// edges are given one by one.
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
    if (curve.GetType() == GeomAbs_BSplineCurve) return missesPoles(curve, margin);
    return false;
  }

  // A spline edge lies within the hull of its poles (its weights are all positive): where
  // they all lie clear to one side of the ray's line, or behind the point, the ray misses it
  // and the point keeps clear of it.
  bool missesPoles(const BRepAdaptor_Curve& curve, double margin) {
    const Handle(Geom_BSplineCurve) spline = curve.BSpline();
    if (spline.IsNull()) return false;
    bool left = true, right = true, behind = true;
    for (int i = 1; i <= spline->NbPoles(); ++i) {
      double x = 0, y = 0;
      ElSLib::Parameters(plane_, spline->Pole(i), x, y);
      const double side = (x - px_) * kRayY - (y - py_) * kRayX;
      left = left && side > margin;
      right = right && side < -margin;
      behind = behind && (x - px_) * kRayX + (y - py_) * kRayY < -margin;
    }
    return left || right || behind;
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

// The point's place against a planar face by PlaneRay alone.
TopAbs_State planarState(const TopoDS_Face& face, const gp_Pln& plane, const gp_Pnt& point,
                         double clearance);

// Where the point at (u, v) of a cylindrical face (in the face's own turn) lies against it,
// when every edge's curve on the face is a line in its parameters (the circles round the axis
// and the lines along it, the seam among them): by a ray in the parameters, as PlaneRay. The
// margins are taken in the parameters, an angle's as well as a length's.
TopAbs_State cylinderState(const TopoDS_Face& face, double radius, double u, double v,
                           double clearance);

}  // namespace fr::kernel::occt
