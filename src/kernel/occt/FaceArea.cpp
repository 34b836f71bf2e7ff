#include "kernel/occt/FaceArea.h"

#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_Surface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <NCollection_DataMap.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec2d.hxx>
#include <gp_XY.hxx>
#include <math.hxx>
#include <math_Vector.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace fr::kernel::occt {
namespace {

// Bounds are used only when one face is this many times the other: far more than the
// measure's own error or any rounding here.
constexpr double kPlainRatio = 2.0;

Handle(Geom_Curve) basisOf(Handle(Geom_Curve) curve) {
  while (!curve.IsNull() && curve->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) {
    curve = Handle(Geom_TrimmedCurve)::DownCast(curve)->BasisCurve();
  }
  return curve;
}

bool sameXYZ(const gp_XYZ& a, const gp_XYZ& b) {
  return a.X() == b.X() && a.Y() == b.Y() && a.Z() == b.Z();
}

// The plane's place: the origin and axes in which a loop's terms are worked out.
struct Frame {
  gp_Pnt origin;
  gp_Dir xDir, yDir;

  [[nodiscard]] bool same(const Frame& o) const {
    return sameXYZ(origin.XYZ(), o.origin.XYZ()) && sameXYZ(xDir.XYZ(), o.xDir.XYZ()) &&
           sameXYZ(yDir.XYZ(), o.yDir.XYZ());
  }
};

// What an edge adds to the two sums.
struct EdgeTerms {
  double polygon = 0.0;
  double segment = 0.0;  // signed as the face uses the arc
  bool arc = false;
  double slack = 0.0;
};

// How many times its own estimate a quadrature's error is taken to be at most.
constexpr double kQuadratureMargin = 16.0;

// Sums a curve's terms by Gauss-Legendre rules of two orders on each of its smooth spans, each
// cut in cuts: rule(points, weights, a, b, sum, reach) gives a piece's terms. Adds the finer
// rule's sums and how far the coarser falls from it; false where the rules cannot be had.
template <typename Adaptor, typename Rule>
bool byTwoRules(const Adaptor& adaptor, double first, double last, int cuts, int coarse,
                Rule&& rule, double& sum, double& length, double& error) {
  int spans = adaptor.NbIntervals(GeomAbs_C2);
  TColStd_Array1OfReal breaks(1, std::max(2, spans + 1));
  if (spans >= 1) {
    adaptor.Intervals(breaks, GeomAbs_C2);
  } else {
    spans = 1;
    breaks(1) = first;
    breaks(2) = last;
  }
  const int fine = std::min(61, 2 * coarse);
  math_Vector cx(1, coarse), cw(1, coarse), fx(1, fine), fw(1, fine);
  if (!math::OrderedGaussPointsAndWeights(coarse, cx, cw) ||
      !math::OrderedGaussPointsAndWeights(fine, fx, fw))
    return false;
  for (int s = 1; s <= spans; ++s) {
    const double lo = std::max(first, breaks(s)), hi = std::min(last, breaks(s + 1));
    for (int c = 0; c < cuts && hi > lo; ++c) {
      const double a = lo + (hi - lo) * c / cuts, b = lo + (hi - lo) * (c + 1) / cuts;
      double sum1 = 0.0, reach1 = 0.0, sum2 = 0.0, reach2 = 0.0;
      rule(cx, cw, a, b, sum1, reach1);
      rule(fx, fw, a, b, sum2, reach2);
      sum += sum2;
      length += reach2;
      error += std::abs(sum2 - sum1);
    }
  }
  return true;
}

// Twice the signed area a curve sweeps round the frame's origin in the frame's plane, from
// first to last, its length, and an estimate of the error of both: Gauss-Legendre rules of
// two orders on each of the curve's smooth spans (polynomial spans are integrated exactly
// by the finer one). False where the curve cannot be walked so.
bool sweptByQuadrature(const Handle(Geom_Curve) & curve, const gp_Trsf& trsf, double first,
                       double last, const Frame& frame, double& swept, double& length,
                       double& error) {
  if (!(last > first) || Precision::IsInfinite(first) || Precision::IsInfinite(last)) return false;
  const GeomAdaptor_Curve adaptor(curve, first, last);
  // Curves with no spans of their own (conics, offsets) are cut into a few.
  const int cuts = curve->IsKind(STANDARD_TYPE(Geom_BSplineCurve)) ? 1 : 8;
  const int degree = curve->IsKind(STANDARD_TYPE(Geom_BSplineCurve))
                         ? Handle(Geom_BSplineCurve)::DownCast(curve)->Degree()
                         : 6;
  const int coarse = std::min(30, degree + 2);
  const gp_Vec x(frame.xDir), y(frame.yDir);
  auto rule = [&](const math_Vector& at, const math_Vector& w, double a, double b, double& area,
                  double& reach) {
    area = 0.0;
    reach = 0.0;
    const double half = 0.5 * (b - a), mid = 0.5 * (a + b);
    for (int i = at.Lower(); i <= at.Upper(); ++i) {
      gp_Pnt p;
      gp_Vec d;
      curve->D1(mid + half * at(i), p, d);
      p.Transform(trsf);
      d.Transform(trsf);
      const gp_Vec r(frame.origin, p);
      area += w(i) * (r.Dot(x) * d.Dot(y) - r.Dot(y) * d.Dot(x));
      reach += w(i) * d.Magnitude();
    }
    area *= half;
    reach *= half;
  };
  swept = length = error = 0.0;
  if (!byTwoRules(adaptor, first, last, cuts, coarse, rule, swept, length, error)) return false;
  return std::isfinite(swept) && std::isfinite(length) && std::isfinite(error);
}

// One loop's terms, edge by edge, in the plane's frame and under the loop's sense as its face
// holds it.
struct LoopTerms {
  Frame frame;
  TopAbs_Orientation orientation = TopAbs_FORWARD;
  bool bounded = false;  // false: an edge whose terms cannot be worked out
  std::vector<EdgeTerms> edges;
};

LoopTerms termsOf(const TopoDS_Shape& loop, const Frame& frame) {
  LoopTerms terms;
  terms.frame = frame;
  terms.orientation = loop.Orientation();
  const gp_Pnt& origin = frame.origin;
  const gp_Dir& xDir = frame.xDir;
  const gp_Dir& yDir = frame.yDir;
  auto u = [&](const gp_Pnt& p) { return gp_Vec(origin, p).Dot(gp_Vec(xDir)); };
  auto v = [&](const gp_Pnt& p) { return gp_Vec(origin, p).Dot(gp_Vec(yDir)); };
  auto uv = [&](const gp_Pnt& p) { return gp_XY(u(p), v(p)); };
  auto dir = [&](const gp_Dir& d) { return gp_XY(d.Dot(xDir), d.Dot(yDir)); };

  // Twice the signed area of the polygon through each edge's vertices, in the edge's sense
  // as the face uses it (the loops close at shared vertices, so the sum does not hang on
  // the origin), and of the segments arcs cut off their chords. What the curves' ends lie
  // off their vertices is the slack.
  for (TopExp_Explorer ex(loop, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    if (BRep_Tool::Degenerated(edge)) return terms;
    TopLoc_Location curveLocation;
    double first = 0.0, last = 0.0;
    const Handle(Geom_Curve) curve = basisOf(BRep_Tool::Curve(edge, curveLocation, first, last));
    if (curve.IsNull() || std::abs(curveLocation.Transformation().ScaleFactor() - 1.0) > 1e-12) {
      return terms;
    }
    const TopoDS_Vertex start = TopExp::FirstVertex(edge, Standard_True);
    const TopoDS_Vertex end = TopExp::LastVertex(edge, Standard_True);
    if (start.IsNull() || end.IsNull()) return terms;
    EdgeTerms& e = terms.edges.emplace_back();
    const gp_Pnt p0 = BRep_Tool::Pnt(start);
    const gp_Pnt p1 = BRep_Tool::Pnt(end);
    e.polygon = u(p0) * v(p1) - u(p1) * v(p0);
    // The curve's ends lie within the tolerances of the vertices; the strips between them
    // and the chord are bounded by those tolerances times the edge's reach.
    const double tolerance = std::max(
        {BRep_Tool::Tolerance(edge), BRep_Tool::Tolerance(start), BRep_Tool::Tolerance(end)});
    const double chord = p0.Distance(p1);
    if (curve->IsKind(STANDARD_TYPE(Geom_Line))) {
      e.slack = 2.0 * tolerance * (chord + 2.0 * tolerance);
    } else if (curve->IsKind(STANDARD_TYPE(Geom_Circle))) {
      // The segment an arc (at most once round) cuts off its own chord, twice and signed:
      // what the arc sweeps round the plane's origin less what its chord sweeps, which does
      // not hang on the origin.
      if (std::abs(last - first) > 2.0 * M_PI + 1e-9) return terms;
      const gp_Trsf trsf = curveLocation.Transformation();
      const gp_Circ circle = Handle(Geom_Circle)::DownCast(curve)->Circ().Transformed(trsf);
      const gp_XY c = uv(circle.Location()), x = dir(circle.XAxis().Direction()),
                  y = dir(circle.YAxis().Direction());
      const double r = circle.Radius();
      const double swept = r * (c ^ x) * (std::cos(last) - std::cos(first)) +
                           r * (c ^ y) * (std::sin(last) - std::sin(first)) +
                           r * r * (x ^ y) * (last - first);
      const gp_XY a = uv(ElCLib::Value(first, circle)), b = uv(ElCLib::Value(last, circle));
      const double segment = swept - (a ^ b);
      e.arc = true;
      e.segment = edge.Orientation() == TopAbs_REVERSED ? -segment : segment;
      e.slack = 2.0 * tolerance * (2.0 * r + 2.0 * tolerance);
    } else {
      // Any other curve: the same difference, its sweep integrated span by span.
      const gp_Trsf trsf = curveLocation.Transformation();
      double swept = 0.0, length = 0.0, error = 0.0;
      if (!sweptByQuadrature(curve, trsf, first, last, frame, swept, length, error)) return terms;
      gp_Pnt a = curve->Value(first), b = curve->Value(last);
      a.Transform(trsf);
      b.Transform(trsf);
      const double segment = swept - (uv(a) ^ uv(b));
      e.arc = true;
      e.segment = edge.Orientation() == TopAbs_REVERSED ? -segment : segment;
      e.slack = 2.0 * tolerance * (length + 2.0 * tolerance) + kQuadratureMargin * error;
    }
  }
  terms.bounded = true;
  return terms;
}

// Loops' terms kept from one call to the next: a fill leaves a plate's face with all its
// loops but one, each as it was, and shapes are never changed in place. The key holds the
// loop, so a freed loop's address never passes for a kept one. Two generations bound what
// is kept: a loop not asked for since the last turn goes at the next.
class LoopStore {
 public:
  void startFace() {
    if (now_.Extent() < kTurn) return;
    before_.Exchange(now_);
    now_.Clear();
  }

  const LoopTerms& of(const TopoDS_Shape& loop, const Frame& frame) {
    if (LoopTerms* known = now_.ChangeSeek(loop)) {
      if (!fits(*known, loop, frame)) *known = termsOf(loop, frame);
      return *known;
    }
    if (LoopTerms* earlier = before_.ChangeSeek(loop)) {
      LoopTerms* kept = now_.Bound(loop, std::move(*earlier));
      (void)before_.UnBind(loop);
      if (!fits(*kept, loop, frame)) *kept = termsOf(loop, frame);
      return *kept;
    }
    return *now_.Bound(loop, termsOf(loop, frame));
  }

 private:
  static constexpr int kTurn = 4096;

  // The same loop in a face on other axes, or turned the other way, adds other terms.
  static bool fits(const LoopTerms& terms, const TopoDS_Shape& loop, const Frame& frame) {
    return terms.orientation == loop.Orientation() && terms.frame.same(frame);
  }

  NCollection_DataMap<TopoDS_Shape, LoopTerms, TopTools_ShapeMapHasher> now_, before_;
};

LoopStore& loopStore() {
  static LoopStore store;
  return store;
}

// What a face's loops add up to, for a face in a frame and sense.
struct FaceSums {
  Frame frame;
  TopAbs_Orientation orientation = TopAbs_FORWARD;
  double twiceArea = 0.0;
  double slack = 0.0;
  std::size_t edges = 0;

  void add(const LoopTerms& terms, double sign) {
    for (const EdgeTerms& e : terms.edges) {
      twiceArea += sign * e.polygon;
      if (e.arc) twiceArea += sign * e.segment;
      slack += sign * e.slack;
    }
    // Removed loops take their edges away again.
    edges = sign > 0 ? edges + terms.edges.size() : edges - terms.edges.size();
  }
};

// Faces' sums kept from one call to the next, two generations as the loops' are: a fill
// makes a plate's face anew without one loop, and its sums are the holder's less that
// loop's, where a walk of every loop again looked up thousands. The key holds the face.
class FaceSumStore {
 public:
  [[nodiscard]] const FaceSums* find(const TopoDS_Shape& face, const Frame& frame) const {
    for (const auto* map : {&now_, &before_}) {
      const FaceSums* known = map->Seek(face);
      if (known && known->orientation == face.Orientation() && known->frame.same(frame))
        return known;
    }
    return nullptr;
  }
  void keep(const TopoDS_Shape& face, const FaceSums& sums) {
    if (now_.Extent() >= kTurn) {
      before_.Exchange(now_);
      now_.Clear();
    }
    now_.Bind(face, sums);
  }

 private:
  // Few: a fill asks for the face the last fill made, and a kept face keeps all its loops.
  static constexpr int kTurn = 16;
  NCollection_DataMap<TopoDS_Shape, FaceSums, TopTools_ShapeMapHasher> now_, before_;
};

FaceSumStore& faceSums() {
  static FaceSumStore store;
  return store;
}

// The frame of a plane face's surface in place; false for any other face.
bool frameOf(const TopoDS_Face& face, Frame& frame) {
  TopLoc_Location location;
  const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
  const Geom_Plane* plane = dynamic_cast<const Geom_Plane*>(surface.get());
  if (!plane || std::abs(location.Transformation().ScaleFactor() - 1.0) > 1e-12) return false;
  gp_Ax3 axes = plane->Position();
  if (!location.IsIdentity()) axes.Transform(location.Transformation());
  frame = Frame{axes.Location(), axes.XDirection(), axes.YDirection()};
  return true;
}

// A curved surface whose area element hangs on v alone, g(v) = a + b v + c cos v: cylinder
// (R), cone (R + v sin), sphere (R^2 cos v), torus (r R + r^2 cos v). Its v-lines have the
// constant speed pv, its u-lines g / pv.
struct AreaElement {
  double a = 0.0, b = 0.0, c = 0.0, pv = 1.0;
  bool sphere = false;
  // A torus whose tube reaches its axis: g is negative about v = pi, on the part of the tube
  // inside the axis's crossing (a lemon between two tips), and positive on the outer part.
  bool folds = false;

  [[nodiscard]] double g(double v) const { return a + b * v + c * std::cos(v); }
  // The primitive of g that is 0 at v = 0.
  [[nodiscard]] double G(double v) const { return a * v + 0.5 * b * v * v + c * std::sin(v); }
  // G's mean on the straight way from v0 to v1, exact.
  [[nodiscard]] double meanG(double v0, double v1) const {
    const double mid = 0.5 * (v0 + v1), half = 0.5 * (v1 - v0);
    const double sinc = std::abs(half) < 1e-4 ? 1.0 - half * half / 6.0 : std::sin(half) / half;
    return a * mid + b * (v0 * v0 + v0 * v1 + v1 * v1) / 6.0 + c * std::sin(mid) * sinc;
  }
  // The most g reaches between v0 and v1: its larger end's for a cone or cylinder (linear),
  // at most a + |c| otherwise.
  [[nodiscard]] double gMost(double v0, double v1) const {
    return c != 0.0 ? a + std::abs(c) : std::max(g(v0), g(v1));
  }
};

Handle(Geom2d_Curve) basisOf2d(Handle(Geom2d_Curve) curve) {
  while (!curve.IsNull() && curve->IsKind(STANDARD_TYPE(Geom2d_TrimmedCurve))) {
    curve = Handle(Geom2d_TrimmedCurve)::DownCast(curve)->BasisCurve();
  }
  return curve;
}

// The area element of a face's surface; false for surfaces without one here, or placed
// with a scale.
bool elementOf(const TopoDS_Face& face, AreaElement& e) {
  TopLoc_Location location;
  Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
  if (surface.IsNull() || std::abs(location.Transformation().ScaleFactor() - 1.0) > 1e-12)
    return false;
  while (surface->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface)))
    surface = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface)->BasisSurface();
  if (const auto* cylinder = dynamic_cast<const Geom_CylindricalSurface*>(surface.get())) {
    e.a = cylinder->Radius();
  } else if (const auto* cone = dynamic_cast<const Geom_ConicalSurface*>(surface.get())) {
    e.a = cone->RefRadius();
    e.b = std::sin(cone->SemiAngle());
  } else if (const auto* sphere = dynamic_cast<const Geom_SphericalSurface*>(surface.get())) {
    e.c = sphere->Radius() * sphere->Radius();
    e.pv = sphere->Radius();
    e.sphere = true;
  } else if (const auto* torus = dynamic_cast<const Geom_ToroidalSurface*>(surface.get())) {
    e.folds = !(torus->MajorRadius() > torus->MinorRadius());
    e.a = torus->MinorRadius() * torus->MajorRadius();
    e.c = torus->MinorRadius() * torus->MinorRadius();
    e.pv = torus->MinorRadius();
  } else {
    return false;
  }
  return e.pv > 0.0 && std::isfinite(e.a) && std::isfinite(e.b) && std::isfinite(e.c);
}

// What one use of a pcurve adds: the integral of -G(v) du along it (Green's theorem turns
// the face's area, the integral of g over its uv domain, into this), its move in uv, its
// length on the surface and the error of the quadrature.
struct PcurveTerms {
  double integral = 0.0, length = 0.0, error = 0.0;
  gp_XY move;
  double vLow = 0.0, vHigh = 0.0;
};

// A line along u.
bool isoV(const Handle(Geom2d_Curve) & pcurve) {
  const Handle(Geom2d_Line) line = Handle(Geom2d_Line)::DownCast(basisOf2d(pcurve));
  return !line.IsNull() && std::abs(line->Direction().Y()) <= 1e-12;
}

bool pcurveTerms(const Handle(Geom2d_Curve) & pcurve, double first, double last,
                 const AreaElement& el, PcurveTerms& t) {
  if (!(last > first) || Precision::IsInfinite(first) || Precision::IsInfinite(last)) return false;
  const Handle(Geom2d_Curve) basis = basisOf2d(pcurve);
  const gp_Pnt2d p0 = pcurve->Value(first), p1 = pcurve->Value(last);
  t.move = p1.XY() - p0.XY();
  t.vLow = std::min(p0.Y(), p1.Y());
  t.vHigh = std::max(p0.Y(), p1.Y());
  if (basis->IsKind(STANDARD_TYPE(Geom2d_Line))) {
    t.integral = -el.meanG(p0.Y(), p1.Y()) * t.move.X();
    const double gMax = el.gMost(p0.Y(), p1.Y());
    t.length = gMax / el.pv * std::abs(t.move.X()) + el.pv * std::abs(t.move.Y());
    return std::isfinite(t.integral) && std::isfinite(t.length);
  }
  // Other pcurves: Gauss-Legendre rules of two orders on each smooth span, as for plane
  // curves.
  const Geom2dAdaptor_Curve adaptor(pcurve, first, last);
  const bool spline = basis->IsKind(STANDARD_TYPE(Geom2d_BSplineCurve));
  const int cuts = spline ? 2 : 8;
  const int degree = spline ? Handle(Geom2d_BSplineCurve)::DownCast(basis)->Degree() : 6;
  const int coarse = std::min(30, 2 * degree + 2);
  bool positive = true;
  auto rule = [&](const math_Vector& at, const math_Vector& w, double a, double b, double& sum,
                  double& reach) {
    sum = reach = 0.0;
    const double half = 0.5 * (b - a), mid = 0.5 * (a + b);
    for (int i = at.Lower(); i <= at.Upper(); ++i) {
      gp_Pnt2d p;
      gp_Vec2d d;
      pcurve->D1(mid + half * at(i), p, d);
      const double g = el.g(p.Y());
      positive = positive && g >= 0.0 && (!el.sphere || std::abs(p.Y()) <= M_PI_2 + 1e-9);
      t.vLow = std::min(t.vLow, p.Y());
      t.vHigh = std::max(t.vHigh, p.Y());
      sum -= w(i) * el.G(p.Y()) * d.X();
      const double du = g / el.pv * d.X(), dv = el.pv * d.Y();
      reach += w(i) * std::sqrt(du * du + dv * dv);
    }
    sum *= half;
    reach *= half;
  };
  if (!byTwoRules(adaptor, first, last, cuts, coarse, rule, t.integral, t.length, t.error))
    return false;
  return positive && std::isfinite(t.integral) && std::isfinite(t.length) && std::isfinite(t.error);
}

// Bounds on a curved face's area from its pcurves. Each loop must close in uv, or go once
// round the axis (u short by whole turns) where the face's loops' turns cancel: a cap round a
// pole or apex left open, or a loop round a torus's tube, is not bounded. Of the loops that
// close, the outer is the one that adds area (with no loop going round) and the holes take
// it away; faces oriented otherwise are not bounded.
bool curvedAreaBounds(const TopoDS_Face& face, double& low, double& high) {
  AreaElement el;
  if (!elementOf(face, el)) return false;
  const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  // On a folded torus a face of the inner part has g below zero all over: its area is the
  // integral of -g.
  bool inner = false;
  if (el.folds) {
    TopExp_Explorer ex(forward, TopAbs_EDGE);
    if (!ex.More()) return false;
    double first = 0.0, last = 0.0;
    const Handle(Geom2d_Curve) pcurve =
        BRep_Tool::CurveOnSurface(TopoDS::Edge(ex.Current()), forward, first, last);
    if (pcurve.IsNull() || Precision::IsInfinite(first) || Precision::IsInfinite(last))
      return false;
    inner = el.g(pcurve->Value(0.5 * (first + last)).Y()) < 0.0;
    if (inner) {
      el.a = -el.a;
      el.c = -el.c;
    }
  }
  double area = 0.0, slack = 0.0;
  int turns = 0, roundLoops = 0, outerLoops = 0;
  std::size_t edges = 0;
  double vLow = std::numeric_limits<double>::infinity(), vHigh = -vLow;
  struct Loop {
    double integral, uMiss, vMiss, tolerance;
  };
  std::vector<Loop> loops;
  for (TopoDS_Iterator w(forward); w.More(); w.Next()) {
    if (w.Value().ShapeType() != TopAbs_WIRE) return false;
    Loop loop{0.0, 0.0, 0.0, 0.0};
    gp_XY move(0.0, 0.0);
    for (TopExp_Explorer ex(w.Value(), TopAbs_EDGE); ex.More(); ex.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
      if (edge.Orientation() != TopAbs_FORWARD && edge.Orientation() != TopAbs_REVERSED)
        return false;
      double first = 0.0, last = 0.0;
      const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, forward, first, last);
      if (pcurve.IsNull()) return false;
      // A pole's or apex's edge closes the loop in uv along its v-line, where G is not 0.
      if (BRep_Tool::Degenerated(edge) && !isoV(pcurve)) return false;
      PcurveTerms t;
      if (!pcurveTerms(pcurve, first, last, el, t)) return false;
      const double sign = edge.Orientation() == TopAbs_REVERSED ? -1.0 : 1.0;
      loop.integral += sign * t.integral;
      move += sign * t.move;
      vLow = std::min(vLow, t.vLow);
      vHigh = std::max(vHigh, t.vHigh);
      TopoDS_Vertex start, end;
      TopExp::Vertices(edge, start, end);
      double tolerance = BRep_Tool::Tolerance(edge);
      for (const TopoDS_Vertex& v : {start, end})
        if (!v.IsNull()) tolerance = std::max(tolerance, BRep_Tool::Tolerance(v));
      loop.tolerance = std::max(loop.tolerance, tolerance);
      slack += 2.0 * tolerance * (t.length + 2.0 * tolerance) + kQuadratureMargin * t.error;
      ++edges;
    }
    const int k = static_cast<int>(std::lround(move.X() / (2.0 * M_PI)));
    loop.uMiss = std::abs(move.X() - 2.0 * M_PI * k);
    loop.vMiss = std::abs(move.Y());
    turns += k;
    if (k != 0) {
      ++roundLoops;
    } else if (loop.integral > 0.0) {
      ++outerLoops;
    }
    area += loop.integral;
    loops.push_back(loop);
  }
  if (edges == 0 || turns != 0 || !(vHigh >= vLow)) return false;
  if (outerLoops != (roundLoops == 0 ? 1 : 0)) return false;
  // g must not change sign on the face: linear on a cone, and a sphere's v stays within
  // its poles. It is 0, to rounding, at a pole, an apex and a folded torus's tip.
  const double zero = -1e-12 * (std::abs(el.a) + std::abs(el.b) + std::abs(el.c));
  if (el.g(vLow) < zero || el.g(vHigh) < zero) return false;
  // Nor on a folded torus between them, where it is least at odd multiples of pi (even ones
  // on the inner part).
  const double least = inner ? 0.0 : M_PI;
  if (el.folds && least + 2.0 * M_PI * std::ceil((vLow - least) / (2.0 * M_PI)) <= vHigh)
    return false;
  if (el.sphere && std::max(std::abs(vLow), std::abs(vHigh)) > M_PI_2 + 1e-9) return false;
  // A loop's ends apart by what its edges' tolerances allow: the gap closed straight adds
  // at most G's largest times its run in u, and a step in v its height times g's largest.
  const double gMax = el.gMost(vLow, vHigh);
  const double vFar = std::max(std::abs(vLow), std::abs(vHigh));
  const double GMax = std::abs(el.a) * vFar + 0.5 * std::abs(el.b) * vFar * vFar + std::abs(el.c);
  for (const Loop& loop : loops) {
    if (loop.uMiss * gMax / el.pv > 100.0 * loop.tolerance + 1e-12 ||
        loop.vMiss * el.pv > 100.0 * loop.tolerance + 1e-12)
      return false;
    slack += GMax * loop.uMiss + gMax * 2.0 * M_PI * loop.vMiss;
  }
  if (!(area > 0.0) || !std::isfinite(area) || !std::isfinite(slack)) return false;
  low = std::max(0.0, area - slack);
  high = area + slack;
  return true;
}

}  // namespace

bool faceAreaBounds(const TopoDS_Face& face, double& low, double& high) {
  Frame frame;
  if (!frameOf(face, frame)) return curvedAreaBounds(face, low, high);
  FaceSums sums;
  if (const FaceSums* known = faceSums().find(face, frame)) {
    sums = *known;
  } else {
    // The sums run over the edges in the face's order, loop after loop, so that kept terms
    // add up to what a fresh walk gives.
    sums.frame = frame;
    sums.orientation = face.Orientation();
    LoopStore& store = loopStore();
    store.startFace();
    for (TopoDS_Iterator loop(face); loop.More(); loop.Next()) {
      const LoopTerms& terms = store.of(loop.Value(), frame);
      if (!terms.bounded) return false;
      sums.add(terms, 1.0);
    }
    if (sums.edges == 0) return false;
    faceSums().keep(face, sums);
  }
  const double twiceArea = sums.twiceArea;
  const double slack = std::max(0.0, sums.slack);
  const double area = 0.5 * std::abs(twiceArea);
  low = std::max(0.0, area - slack);
  high = area + slack;
  return true;
}

void faceAreaWithout(const TopoDS_Face& image, const TopoDS_Face& holder,
                     const std::vector<TopoDS_Shape>& removed) {
  Frame frame;
  if (!frameOf(holder, frame) || image.Orientation() != holder.Orientation()) return;
  const FaceSums* known = faceSums().find(holder, frame);
  Frame imageFrame;
  if (!known || !frameOf(image, imageFrame) || !imageFrame.same(frame)) return;
  FaceSums sums = *known;
  LoopStore& store = loopStore();
  for (const TopoDS_Shape& loop : removed) {
    const LoopTerms& terms = store.of(loop, frame);
    if (!terms.bounded) return;
    sums.add(terms, -1.0);
  }
  if (sums.edges == 0) return;
  faceSums().keep(image, sums);
}

int plainlyLarger(double lowA, double highA, double lowB, double highB) {
  if (lowA > kPlainRatio * highB) return 1;
  if (lowB > kPlainRatio * highA) return -1;
  return 0;
}

}  // namespace fr::kernel::occt
