/*
 * Tells whether two curves, surfaces or points lie in the same place within a tolerance, however
 * they are parametrised. sameGeometry first tries the analytic comparison, whose return value says
 * whether it applied and whose result argument carries the answer. Pairs it does not cover are
 * sampled, each on the other, through nearestOnCurve or nearestOnSurface, and points are compared
 * by distance.
 */
#include "kernel/occt/GeomCompare.h"

#include "kernel/occt/GeomQuery.h"

#include <Geom_CartesianPoint.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_Surface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Precision.hxx>
#include <gp_Circ.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Elips.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <algorithm>

namespace fr::kernel::occt {
namespace {

// Samples across each parameter; enough to tell apart surfaces that meet along a line.
constexpr int kSamples = 9;
// Where a parameter runs without end, samples are taken this far either side of 0.
constexpr double kWindow = 1.0;

// The cross product of two unit vectors is as long as the sine of their angle, so opposite
// directions pass too. The length tolerance serves here as an angle: 1e-6 allows about 1e-6
// radians.
bool parallel(const gp_Dir& a, const gp_Dir& b, double tolerance) {
  return a.XYZ().Crossed(b.XYZ()).Modulus() <= tolerance;
}

// Opposite directions differ by a vector of length 2 and so fail, unlike in parallel; for small
// angles the length is the angle in radians.
bool sameDirection(const gp_Dir& a, const gp_Dir& b, double tolerance) {
  return (a.XYZ() - b.XYZ()).Modulus() <= tolerance;
}

bool near(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }

// The range sampled along a parameter: the whole of a bounded one, a window of an unbounded
// one.
void sampled(double& low, double& high) {
  if (Precision::IsInfinite(low)) low = -kWindow;
  if (Precision::IsInfinite(high)) high = kWindow;
}

bool bounded(const Geom_Curve& c) {
  return !Precision::IsInfinite(c.FirstParameter()) && !Precision::IsInfinite(c.LastParameter());
}

bool bounded(const Geom_Surface& s) {
  double u0, u1, v0, v1;
  s.Bounds(u0, u1, v0, v1);
  return !Precision::IsInfinite(u0) && !Precision::IsInfinite(u1) && !Precision::IsInfinite(v0) &&
         !Precision::IsInfinite(v1);
}

// Every sample of a lies on b.
bool curveOnCurve(const Handle(Geom_Curve) & a, const Handle(Geom_Curve) & b, double tolerance) {
  double t0 = a->FirstParameter(), t1 = a->LastParameter();
  sampled(t0, t1);
  for (int i = 0; i < kSamples; ++i) {
    double t = 0, distance = 0;
    // Nine points from end to end: a range of 0 to 4 is sampled at 0, 0.5, 1 and so on up to 4.
    // The product with i is a double, so the division keeps its fraction.
    const gp_Pnt p = a->Value(t0 + (t1 - t0) * i / (kSamples - 1));
    if (!nearestOnCurve(0, b, p, t, distance) || distance > tolerance) return false;
  }
  return true;
}

bool surfaceOnSurface(const Handle(Geom_Surface) & a, const Handle(Geom_Surface) & b,
                      double tolerance) {
  double u0, u1, v0, v1;
  a->Bounds(u0, u1, v0, v1);
  sampled(u0, u1);
  sampled(v0, v1);
  for (int i = 0; i < kSamples; ++i) {
    for (int j = 0; j < kSamples; ++j) {
      double u = 0, v = 0, distance = 0;
      const gp_Pnt p =
          a->Value(u0 + (u1 - u0) * i / (kSamples - 1), v0 + (v1 - v0) * j / (kSamples - 1));
      // A projection that fails counts as a mismatch. Passing shows only that a lies on b, as a
      // small patch does on a larger one, hence the second call with the two exchanged.
      if (!nearestOnSurface(0, b, p, u, v, distance) || distance > tolerance) return false;
    }
  }
  return true;
}

// Answers through result when the pair is of one analytic class; false otherwise.
bool analyticCurves(const Handle(Geom_Curve) & a, const Handle(Geom_Curve) & b, double tol,
                    bool& result) {
  // Trimmed and spline curves share a type without matching a cast below, so they too return false
  // and go on to sampling.
  if (a->DynamicType() != b->DynamicType()) return false;
  if (const Handle(Geom_Line) la = Handle(Geom_Line)::DownCast(a); !la.IsNull()) {
    const gp_Lin lb = Handle(Geom_Line)::DownCast(b)->Lin();
    result = parallel(la->Lin().Direction(), lb.Direction(), tol) &&
             la->Lin().Distance(lb.Location()) <= tol;
    return true;
  }
  if (const Handle(Geom_Circle) ca = Handle(Geom_Circle)::DownCast(a); !ca.IsNull()) {
    const gp_Circ cb = Handle(Geom_Circle)::DownCast(b)->Circ();
    result = ca->Circ().Location().Distance(cb.Location()) <= tol &&
             near(ca->Radius(), cb.Radius(), tol) &&
             parallel(ca->Circ().Axis().Direction(), cb.Axis().Direction(), tol);
    return true;
  }
  if (const Handle(Geom_Ellipse) ea = Handle(Geom_Ellipse)::DownCast(a); !ea.IsNull()) {
    const gp_Elips eb = Handle(Geom_Ellipse)::DownCast(b)->Elips();
    const gp_Elips e = ea->Elips();
    // The X axis fixes where the major radius points; a half turn leaves the ellipse as it was, so
    // parallel is enough.
    result = e.Location().Distance(eb.Location()) <= tol &&
             near(e.MajorRadius(), eb.MajorRadius(), tol) &&
             near(e.MinorRadius(), eb.MinorRadius(), tol) &&
             parallel(e.Axis().Direction(), eb.Axis().Direction(), tol) &&
             parallel(e.XAxis().Direction(), eb.XAxis().Direction(), tol);
    return true;
  }
  return false;
}

// The axis of a cone, towards growing radius.
gp_Dir wideningAxis(const Geom_ConicalSurface& c) {
  const gp_Dir axis = c.Position().Direction();
  // A cone's radius changes with the sine of its half angle, so a negative angle narrows along the
  // axis: -0.5 about +Z widens towards -Z, as 0.5 about -Z does.
  return c.SemiAngle() < 0 ? axis.Reversed() : axis;
}

bool analyticSurfaces(const Handle(Geom_Surface) & a, const Handle(Geom_Surface) & b, double tol,
                      bool& result) {
  if (a->DynamicType() != b->DynamicType()) return false;
  if (const Handle(Geom_Plane) pa = Handle(Geom_Plane)::DownCast(a); !pa.IsNull()) {
    const gp_Pln pb = Handle(Geom_Plane)::DownCast(b)->Pln();
    result = parallel(pa->Pln().Axis().Direction(), pb.Axis().Direction(), tol) &&
             pa->Pln().Distance(pb.Location()) <= tol;
    return true;
  }
  if (const auto ca = Handle(Geom_CylindricalSurface)::DownCast(a); !ca.IsNull()) {
    const gp_Cylinder cb = Handle(Geom_CylindricalSurface)::DownCast(b)->Cylinder();
    const gp_Lin axis(ca->Cylinder().Axis());
    // The location may sit anywhere along the axis, so it is measured to the axis line: origins at
    // (0, 0, 0) and (0, 0, 50) on the Z axis give the same cylinder when the radii agree.
    result = parallel(axis.Direction(), cb.Axis().Direction(), tol) &&
             axis.Distance(cb.Location()) <= tol && near(ca->Radius(), cb.Radius(), tol);
    return true;
  }
  if (const auto ca = Handle(Geom_ConicalSurface)::DownCast(a); !ca.IsNull()) {
    const auto cb = Handle(Geom_ConicalSurface)::DownCast(b);
    // The apex is used since the same cone can be given by different reference radii and origins.
    // The direction then tells apart two cones opening opposite ways from one apex.
    result = ca->Apex().Distance(cb->Apex()) <= tol &&
             sameDirection(wideningAxis(*ca), wideningAxis(*cb), tol) &&
             near(std::abs(ca->SemiAngle()), std::abs(cb->SemiAngle()), tol);
    return true;
  }
  if (const auto sa = Handle(Geom_SphericalSurface)::DownCast(a); !sa.IsNull()) {
    const auto sb = Handle(Geom_SphericalSurface)::DownCast(b);
    result =
        sa->Location().Distance(sb->Location()) <= tol && near(sa->Radius(), sb->Radius(), tol);
    return true;
  }
  if (const auto ta = Handle(Geom_ToroidalSurface)::DownCast(a); !ta.IsNull()) {
    const auto tb = Handle(Geom_ToroidalSurface)::DownCast(b);
    result = ta->Location().Distance(tb->Location()) <= tol &&
             parallel(ta->Axis().Direction(), tb->Axis().Direction(), tol) &&
             near(ta->MajorRadius(), tb->MajorRadius(), tol) &&
             near(ta->MinorRadius(), tb->MinorRadius(), tol);
    return true;
  }
  return false;
}

}  // namespace

bool sameGeometry(const Handle(Geom_Geometry) & a, const Handle(Geom_Geometry) & b,
                  double tolerance) {
  if (a.IsNull() || b.IsNull()) return false;
  if (a == b) return true;
  bool result = false;
  const Handle(Geom_Curve) ca = Handle(Geom_Curve)::DownCast(a);
  const Handle(Geom_Curve) cb = Handle(Geom_Curve)::DownCast(b);
  if (!ca.IsNull() && !cb.IsNull()) {
    if (analyticCurves(ca, cb, tolerance, result)) return result;
    // An unbounded curve is sampled only in a window about 0, so a line and its piece from -1 to 1
    // would match both ways; the extents decide first.
    if (bounded(*ca) != bounded(*cb)) return false;
    return curveOnCurve(ca, cb, tolerance) && curveOnCurve(cb, ca, tolerance);
  }
  const Handle(Geom_Surface) sa = Handle(Geom_Surface)::DownCast(a);
  const Handle(Geom_Surface) sb = Handle(Geom_Surface)::DownCast(b);
  if (!sa.IsNull() && !sb.IsNull()) {
    if (analyticSurfaces(sa, sb, tolerance, result)) return result;
    if (bounded(*sa) != bounded(*sb)) return false;
    return surfaceOnSurface(sa, sb, tolerance) && surfaceOnSurface(sb, sa, tolerance);
  }
  const Handle(Geom_CartesianPoint) pa = Handle(Geom_CartesianPoint)::DownCast(a);
  const Handle(Geom_CartesianPoint) pb = Handle(Geom_CartesianPoint)::DownCast(b);
  // A curve against a surface ends here as well, with both casts null, and answers false.
  return !pa.IsNull() && !pb.IsNull() && pa->Pnt().Distance(pb->Pnt()) <= tolerance;
}

}  // namespace fr::kernel::occt
