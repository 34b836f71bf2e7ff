#include "kernel/occt/PlaneLoops.h"

#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_BezierCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Plane.hxx>
#include <NCollection_DataMap.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Circ2d.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec2d.hxx>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace fr::kernel::occt {
// Named apart: the kernel is compiled a few files to a unit.
namespace planeloops {
namespace {

constexpr double kTwoPi = 2 * M_PI;
// The fewest steps the library's classifier cuts an arc into (twenty samples, four times
// over, whatever the radius).
constexpr double kArcSteps = 79;
// Room for rounding and for the samples the classifier drops within the confusion tolerance
// of the one before.
constexpr double kSlack = 1e-6;

struct Box {
  double u0 = HUGE_VAL, v0 = HUGE_VAL, u1 = -HUGE_VAL, v1 = -HUGE_VAL;
  void add(const gp_Pnt2d& p) {
    u0 = std::min(u0, p.X());
    v0 = std::min(v0, p.Y());
    u1 = std::max(u1, p.X());
    v1 = std::max(v1, p.Y());
  }
  void add(const Box& b) {
    u0 = std::min(u0, b.u0);
    v0 = std::min(v0, b.v0);
    u1 = std::max(u1, b.u1);
    v1 = std::max(v1, b.v1);
  }
  [[nodiscard]] bool apart(const Box& b, double gap) const {
    return b.u0 > u1 + gap || b.u1 < u0 - gap || b.v0 > v1 + gap || b.v1 < v0 - gap;
  }
  [[nodiscard]] bool apart(const gp_Pnt2d& p, double gap) const {
    return p.X() > u1 + gap || p.X() < u0 - gap || p.Y() > v1 + gap || p.Y() < v0 - gap;
  }
  [[nodiscard]] double to(const Box& b) const {
    const double du = std::max({0.0, b.u0 - u1, u0 - b.u1});
    const double dv = std::max({0.0, b.v0 - v1, v0 - b.v1});
    return std::hypot(du, dv);
  }
};

struct Hull;

// A line or an arc of a loop, run from a to b; or a curve of another kind, known by boxes that
// hold its spans (over its parameters f..l).
struct Piece {
  bool arc = false;
  std::shared_ptr<const Hull> hull;
  gp_Pnt2d a, b;
  gp_Circ2d circle;  // the arc's, over its parameters f..l
  double f = 0, l = 0;
  int sense = 1;  // +1: run anticlockwise
  Box box;
};

struct Loop {
  std::vector<Piece> pieces;
  Box box;
  double area = 0;    // signed, anticlockwise positive
  double length = 0;
  double stray = 0;   // how far the classifier's polygon can lie from the loop
  double margin = 0;  // nearer than this to the loop, a point's side is the library's to say
  std::optional<gp_Pnt2d> sample;
  // For a loop with curves other than lines and arcs, the library's own classifier of its
  // polygon: the sense and the sides of points are taken from it, as the library takes them.
  std::shared_ptr<BRepTopAdaptor_FClass2d> classifier;
};

// Whether the loop has curves other than lines and arcs.
bool curved(const Loop& loop) {
  return std::any_of(loop.pieces.begin(), loop.pieces.end(),
                     [](const Piece& q) { return q.hull != nullptr; });
}

double cross(const gp_Vec2d& a, const gp_Vec2d& b) { return a.X() * b.Y() - a.Y() * b.X(); }

// Whether the point of the arc's circle at p's angle lies on the arc.
bool onArc(const Piece& q, const gp_Pnt2d& p) {
  double t = ElCLib::Parameter(q.circle, p);
  t -= kTwoPi * std::floor((t - q.f) / kTwoPi);
  return t <= q.l;
}

double toSegment(const gp_Pnt2d& p, const gp_Pnt2d& a, const gp_Pnt2d& b) {
  const gp_Vec2d ab(a, b), ap(a, p);
  const double l2 = ab.SquareMagnitude();
  const double s = l2 > 0 ? std::clamp(ap.Dot(ab) / l2, 0.0, 1.0) : 0.0;
  return p.Distance(a.Translated(s * ab));
}

double toPiece(const gp_Pnt2d& p, const Piece& q) {
  if (!q.arc) return toSegment(p, q.a, q.b);
  const double d = p.Distance(q.circle.Location());
  if (d > 0 && onArc(q, p)) return std::abs(d - q.circle.Radius());
  return std::min(p.Distance(q.a), p.Distance(q.b));
}

double orient(const gp_Pnt2d& a, const gp_Pnt2d& b, const gp_Pnt2d& c) {
  return cross(gp_Vec2d(a, b), gp_Vec2d(a, c));
}

// The least distance between two pieces (0 where they meet).
double between(const Piece& x, const Piece& y) {
  if (x.arc && !y.arc) return between(y, x);
  double d = std::min({toPiece(x.a, y), toPiece(x.b, y), toPiece(y.a, x), toPiece(y.b, x)});
  if (!x.arc) {
    if (orient(y.a, y.b, x.a) * orient(y.a, y.b, x.b) < 0 &&
        orient(x.a, x.b, y.a) * orient(x.a, x.b, y.b) < 0) {
      return 0;
    }
    if (!y.arc) return d;
    // A line against an arc: where the line cuts the circle, and the foot of the centre.
    const gp_Vec2d dir(x.a, x.b);
    const double l2 = dir.SquareMagnitude();
    const gp_Pnt2d& c = y.circle.Location();
    const double r = y.circle.Radius();
    const double s = gp_Vec2d(x.a, c).Dot(dir) / l2;
    const gp_Pnt2d foot = x.a.Translated(s * dir);
    const double h = foot.Distance(c);
    if (h <= r) {
      const double w = std::sqrt((r - h) * (r + h) / l2);
      for (const double t : {s - w, s + w}) {
        if (t >= 0 && t <= 1 && onArc(y, x.a.Translated(t * dir))) return 0;
      }
    }
    if (s > 0 && s < 1 && h > 0) {
      const gp_Pnt2d near = c.Translated(gp_Vec2d(c, foot) * (r / h));
      if (onArc(y, near)) d = std::min(d, std::abs(h - r));
    }
    return d;
  }
  // Two arcs: where the circles cut, and the points along the line of the centres.
  const gp_Pnt2d &c1 = x.circle.Location(), &c2 = y.circle.Location();
  const double r1 = x.circle.Radius(), r2 = y.circle.Radius();
  const gp_Vec2d join(c1, c2);
  const double D = join.Magnitude();
  if (!(D > 0)) {
    // One centre: the arcs face each other across |r1 - r2| where their angles overlap.
    const auto seen = [](const Piece& from, const Piece& on, const gp_Pnt2d& p) {
      const gp_Vec2d ray(from.circle.Location(), p);
      return onArc(on, on.circle.Location().Translated(ray));
    };
    if (seen(x, y, x.a) || seen(x, y, x.b) || seen(y, x, y.a) || seen(y, x, y.b)) {
      d = std::min(d, std::abs(r1 - r2));
    }
    return d;
  }
  const gp_Vec2d u = join / D;
  const gp_Vec2d n(-u.Y(), u.X());
  if (D <= r1 + r2 && D >= std::abs(r1 - r2)) {
    const double along = (D * D + r1 * r1 - r2 * r2) / (2 * D);
    const double h = std::sqrt(std::max(0.0, r1 * r1 - along * along));
    for (const double side : {-1.0, 1.0}) {
      const gp_Pnt2d p = c1.Translated(along * u + side * h * n);
      if (onArc(x, p) && onArc(y, p)) return 0;
    }
  }
  for (const double s1 : {-1.0, 1.0}) {
    const gp_Pnt2d p1 = c1.Translated(s1 * r1 * u);
    if (!onArc(x, p1)) continue;
    for (const double s2 : {-1.0, 1.0}) {
      const gp_Pnt2d p2 = c2.Translated(s2 * r2 * u);
      if (onArc(y, p2)) d = std::min(d, p1.Distance(p2));
    }
  }
  return d;
}

// The angle the piece turns through as seen from p (which lies off it).
double sweep(const Piece& q, const gp_Pnt2d& p) {
  const gp_Vec2d va(p, q.a), vb(p, q.b);
  const double alpha = std::atan2(cross(va, vb), va.Dot(vb));
  if (!q.arc || p.Distance(q.circle.Location()) >= q.circle.Radius()) return alpha;
  // From inside its circle an arc turns one way only, by less than a whole turn; its ends
  // are seen apart unless they nearly meet, when its span says which way round it went.
  double turn = q.sense > 0 ? alpha : -alpha;
  if (turn < 0) turn += kTwoPi;
  const double span = q.l - q.f;
  if (span > M_PI && turn < 0.5) turn += kTwoPi;
  if (span <= M_PI && turn > kTwoPi - 0.5) turn -= kTwoPi;
  return q.sense * turn;
}

// Whether p lies inside the loop; none when it is too near the loop to say.
std::optional<bool> inside(const gp_Pnt2d& p, const Loop& loop) {
  if (loop.box.apart(p, loop.margin)) return false;
  if (loop.classifier) {
    // The classifier tells the side of the face the wire alone bounds, which for a hole is
    // the plane outside it: the far point's side.
    const TopAbs_State state = loop.classifier->Perform(p, Standard_False);
    if (state != TopAbs_IN && state != TopAbs_OUT) return std::nullopt;
    return (state == TopAbs_IN) == (loop.area > 0);
  }
  double total = 0;
  for (const Piece& q : loop.pieces) {
    if (!q.box.apart(p, loop.margin) && !(toPiece(p, q) > loop.margin)) return std::nullopt;
    total += sweep(q, p);
  }
  const double turns = total / kTwoPi;
  const double whole = std::round(turns);
  if (!(std::abs(turns - whole) <= 0.1) || std::abs(whole) > 1) return std::nullopt;
  return whole != 0;
}

// A spline, a Bezier curve or an ellipse, boxed over any span of its parameters: a spline's
// or a Bezier curve's span by the poles of that span, an ellipse's arc by its ends and the
// points where it turns back in u or v.
struct Hull {
  Handle(Geom2d_BSplineCurve) spline;
  Handle(Geom2d_BezierCurve) bezier;
  Handle(Geom2d_Ellipse) ellipse;
  double tu = 0, tv = 0;  // the ellipse's turning parameters

  // Null for other curves, or a span the curve does not cover.
  static std::shared_ptr<const Hull> of(Handle(Geom2d_Curve) curve, double f, double l) {
    while (const auto trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(curve)) {
      curve = trimmed->BasisCurve();
    }
    auto hull = std::make_shared<Hull>();
    hull->spline = Handle(Geom2d_BSplineCurve)::DownCast(curve);
    hull->bezier = Handle(Geom2d_BezierCurve)::DownCast(curve);
    hull->ellipse = Handle(Geom2d_Ellipse)::DownCast(curve);
    if (!hull->spline.IsNull() && !hull->spline->IsPeriodic() &&
        (f < hull->spline->FirstParameter() - 1e-9 || l > hull->spline->LastParameter() + 1e-9)) {
      return nullptr;
    }
    if (!hull->bezier.IsNull() && (f < -1e-9 || l > 1 + 1e-9)) return nullptr;
    if (!hull->ellipse.IsNull()) {
      const gp_Elips2d e = hull->ellipse->Elips2d();
      const gp_Dir2d x = e.XAxis().Direction();
      const gp_Dir2d y = e.YAxis().Direction();
      const double a = e.MajorRadius(), b = e.MinorRadius();
      hull->tu = std::atan2(b * y.X(), a * x.X());
      hull->tv = std::atan2(b * y.Y(), a * x.Y());
    } else if (hull->spline.IsNull() && hull->bezier.IsNull()) {
      return nullptr;
    }
    return hull;
  }

  // The spans met are halved again and again against each piece near them: their boxes are
  // kept.
  bool box(double s, double t, Box& out) const {
    if (const auto known = boxes.find({s, t}); known != boxes.end()) {
      out = known->second;
      return true;
    }
    if (!made(s, t, out)) return false;
    boxes.emplace(std::pair{s, t}, out);
    return true;
  }

 private:
  mutable std::map<std::pair<double, double>, Box> boxes;

  bool made(double s, double t, Box& out) const {
    out = Box();
    try {
      if (!spline.IsNull()) {
        // An edge's whole spline, as most are, is held by its own poles.
        const bool whole = !spline->IsPeriodic() && s <= spline->FirstParameter() + 1e-12 &&
                           t >= spline->LastParameter() - 1e-12;
        const auto span = whole ? spline : Handle(Geom2d_BSplineCurve)::DownCast(spline->Copy());
        if (!whole) span->Segment(s, t);
        for (int i = 1; i <= span->NbPoles(); ++i) out.add(span->Pole(i));
      } else if (!bezier.IsNull()) {
        const auto span = Handle(Geom2d_BezierCurve)::DownCast(bezier->Copy());
        span->Segment(std::max(s, 0.0), std::min(t, 1.0));
        for (int i = 1; i <= span->NbPoles(); ++i) out.add(span->Pole(i));
      } else {
        out.add(ellipse->Value(s));
        out.add(ellipse->Value(t));
        for (const double turn : {tu, tu + M_PI, tv, tv + M_PI}) {
          const double at = turn + kTwoPi * std::ceil((s - turn) / kTwoPi);
          if (at <= t) out.add(ellipse->Value(at));
        }
      }
    } catch (const Standard_Failure&) {
      return false;
    }
    return true;
  }
};

// Whether two pieces, one of them or both boxed curves, keep farther apart than gap: the boxes
// of their spans are halved where they come nearer, the larger first, until they part. A line
// or an arc is kept whole, its distance from a box's middle less half the box's diagonal. False
// when the halving does not part them soon.
bool hullsApart(const Piece& x, const Piece& y, double gap) {
  struct Span {
    const Piece* piece;
    double s, t;
    Box box;
  };
  const auto size = [](const Box& b) { return std::hypot(b.u1 - b.u0, b.v1 - b.v0); };
  const auto near = [&](const Span& a, const Span& b) {
    if (a.box.to(b.box) > gap) return false;
    for (const auto& [boxed, whole] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
      if (whole->piece->hull) continue;
      const Box& box = boxed->box;
      const gp_Pnt2d middle((box.u0 + box.u1) / 2, (box.v0 + box.v1) / 2);
      if (toPiece(middle, *whole->piece) - size(box) / 2 > gap) return false;
    }
    return true;
  };
  std::vector<std::pair<Span, Span>> work{{{&x, x.f, x.l, x.box}, {&y, y.f, y.l, y.box}}};
  constexpr int kMostHalvings = 4096;
  for (int halvings = 0; !work.empty();) {
    auto [a, b] = work.back();
    work.pop_back();
    if (!near(a, b)) continue;
    Span& cut = !b.piece->hull || (a.piece->hull && size(a.box) >= size(b.box)) ? a : b;
    const double middle = (cut.s + cut.t) / 2;
    if (++halvings > kMostHalvings || !(middle > cut.s && middle < cut.t)) return false;
    Span first = cut, second = cut;
    first.t = second.s = middle;
    if (!cut.piece->hull->box(first.s, first.t, first.box) ||
        !cut.piece->hull->box(second.s, second.t, second.box)) {
      return false;
    }
    const Span& other = &cut == &a ? b : a;
    work.emplace_back(first, other);
    work.emplace_back(second, other);
  }
  return true;
}

// Whether the loops keep farther apart than either's margin.
bool apart(const Loop& x, const Loop& y) {
  const double gap = std::max(x.margin, y.margin);
  if (x.box.apart(y.box, gap)) return true;
  for (const Piece& p : x.pieces) {
    if (p.box.apart(y.box, gap)) continue;
    for (const Piece& q : y.pieces) {
      if (p.box.apart(q.box, gap)) continue;
      if (p.hull || q.hull ? !hullsApart(p, q, gap) : !(between(p, q) > gap)) return false;
    }
  }
  return true;
}

// The point of the wire the library's classification tests against the other wires: the
// middle of the first edge that is not too short by its measures.
std::optional<gp_Pnt2d> samplePoint(const TopoDS_Shape& wire, const TopoDS_Face& face) {
  for (TopExp_Explorer ex(wire, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    double f = 0, l = 0;
    const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, f, l);
    if (curve.IsNull() || Precision::IsNegativeInfinite(f) || Precision::IsPositiveInfinite(l)) {
      return std::nullopt;
    }
    const double t = (f + l) * 0.5;
    if (std::abs(t - f) < Precision::PConfusion()) continue;
    double f3 = 0, l3 = 0;
    const Handle(Geom_Curve) curve3d = BRep_Tool::Curve(edge, f3, l3);
    if (curve3d.IsNull()) continue;
    gp_Pnt p0, p1;
    curve3d->D0(f, p0);
    curve3d->D0((f3 + l3) / 2., p1);
    if (p0.Distance(p1) < Precision::Confusion()) continue;
    return curve->Value(t);
  }
  return std::nullopt;
}

// The wire as a closed chain of lines and arcs on the face; false when it is not one. Its
// vertices go to owner, which must not hold one already for another loop.
bool readLoop(const TopoDS_Face& face, const TopoDS_Shape& wire, int index, Loop& loop,
              NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher>& owner) {
  std::vector<TopoDS_Vertex> firsts, lasts;
  for (TopExp_Explorer ex(wire, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    const TopAbs_Orientation o = edge.Orientation();
    if (o != TopAbs_FORWARD && o != TopAbs_REVERSED) return false;
    if (BRep_Tool::Degenerated(edge) || BRep_Tool::IsClosed(edge, face)) return false;
    TopoDS_Vertex v1, v2;
    TopExp::Vertices(edge, v1, v2, Standard_True);
    if (v1.IsNull() || v2.IsNull()) return false;
    double f = 0, l = 0;
    const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, f, l);
    if (curve.IsNull() || Precision::IsInfinite(f) || Precision::IsInfinite(l) || !(l - f >= 1e-9)) {
      return false;
    }
    Piece q;
    q.a = curve->Value(f);
    q.b = curve->Value(l);
    const Geom2dAdaptor_Curve adaptor(curve, f, l);
    if (adaptor.GetType() == GeomAbs_Line) {
      if (!(q.a.Distance(q.b) > kSlack)) return false;
      loop.length += q.a.Distance(q.b);
      q.box.add(q.a);
      q.box.add(q.b);
    } else if (adaptor.GetType() == GeomAbs_Circle) {
      q.arc = true;
      q.circle = adaptor.Circle();
      q.f = f;
      q.l = l;
      const double r = q.circle.Radius();
      if (l - f > kTwoPi + 1e-9 || !(r * (l - f) > kSlack)) return false;
      const gp_Ax22d& axes = q.circle.Axis();
      q.sense = axes.XDirection().Crossed(axes.YDirection()) > 0 ? 1 : -1;
      loop.length += r * (l - f);
      loop.stray = std::max(loop.stray, r * (1 - std::cos((l - f) / kArcSteps)));
      q.box.add(q.a);
      q.box.add(q.b);
      const gp_Pnt2d& c = q.circle.Location();
      for (const gp_Vec2d& w : {gp_Vec2d(r, 0), gp_Vec2d(-r, 0), gp_Vec2d(0, r), gp_Vec2d(0, -r)}) {
        const gp_Pnt2d p = c.Translated(w);
        if (onArc(q, p)) q.box.add(p);
      }
    } else if ((q.hull = Hull::of(curve, f, l)) && q.hull->box(f, l, q.box)) {
      q.f = f;
      q.l = l;
    } else {
      return false;
    }
    if (o == TopAbs_REVERSED) {
      std::swap(q.a, q.b);
      q.sense = -q.sense;
    }
    loop.area += cross(gp_Vec2d(q.a.XY()), gp_Vec2d(q.b.XY())) / 2;
    if (q.arc) {
      const double r = q.circle.Radius(), span = q.l - q.f;
      loop.area += q.sense * r * r * (span - std::sin(span)) / 2;
    }
    loop.box.add(q.box);
    loop.pieces.push_back(q);
    firsts.push_back(v1);
    lasts.push_back(v2);
  }
  const int n = static_cast<int>(loop.pieces.size());
  if (n == 0) return false;
  // One closed chain: each vertex starts one edge and ends one, and following them from the
  // first edge comes back to it through all.
  NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> starts;
  for (int i = 0; i < n; ++i) {
    if (!starts.Bind(firsts[i], i)) return false;
    const int* other = owner.Seek(firsts[i]);
    if (other && *other != index) return false;
    owner.Bind(firsts[i], index);
  }
  double gap = 0;
  std::vector<char> seen(n, 0);
  int k = 0;
  for (int step = 0; step < n; ++step) {
    if (seen[k]) return false;
    seen[k] = 1;
    const int* next = starts.Seek(lasts[k]);
    if (!next) return false;
    gap = std::max(gap, loop.pieces[k].b.Distance(loop.pieces[*next].a));
    k = *next;
  }
  if (k != 0) return false;
  loop.stray += gap;
  loop.margin = 4 * loop.stray + kSlack;
  // A loop with other curves takes its sense from the library's classifier.
  if (!curved(loop)) {
    // The polygon's sense is the loop's only while the area it can gain or lose is less than
    // the loop's, and the classifier samples it no finer while it is no thinner than its sag.
    const double lost = 2 * loop.length * loop.stray + kSlack * loop.length;
    if (!(std::abs(loop.area) > lost)) return false;
    const double thick = 2 * (std::abs(loop.area) - lost) / (loop.length + n * gap + kSlack);
    if (loop.stray - gap > std::max(thick, 1e-7)) return false;
  }
  if (!(loop.box.u1 - loop.box.u0 > loop.margin && loop.box.v1 - loop.box.v0 > loop.margin)) {
    return false;
  }
  loop.sample = samplePoint(wire, face);
  return true;
}

// The library's classifier of the wire alone, and the loop's sense as it gives it (outside
// the outer loop lies the far point); false when it cannot tell.
bool classify(const TopoDS_Face& face, const TopoDS_Shape& wire, Loop& loop) {
  TopoDS_Shape alone = face.EmptyCopied();
  alone.Orientation(TopAbs_FORWARD);
  BRep_Builder().Add(alone, wire);
  try {
    loop.classifier =
        std::make_shared<BRepTopAdaptor_FClass2d>(TopoDS::Face(alone), Precision::PConfusion());
    const TopAbs_State far = loop.classifier->PerformInfinitePoint();
    if (far != TopAbs_IN && far != TopAbs_OUT) return false;
    loop.area = far == TopAbs_OUT ? 1 : -1;
    return true;
  } catch (const Standard_Failure&) {
    return false;
  }
}

bool laidOut(const TopoDS_Face& face) {
  if (face.IsNull() || face.Infinite()) return false;
  TopLoc_Location location;
  const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
  if (surface.IsNull() || surface->DynamicType() != STANDARD_TYPE(Geom_Plane)) return false;
  const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  std::vector<Loop> loops;
  std::vector<TopoDS_Shape> wires;
  NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> owner;
  for (TopoDS_Iterator it(forward); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_WIRE) return false;
    loops.emplace_back();
    wires.push_back(it.Value());
    if (!readLoop(forward, it.Value(), static_cast<int>(loops.size()) - 1, loops.back(), owner)) {
      return false;
    }
  }
  // Apart first: the classifiers cost more.
  for (size_t i = 0; i < loops.size(); ++i) {
    for (size_t j = i + 1; j < loops.size(); ++j) {
      if (!apart(loops[i], loops[j])) return false;
    }
  }
  for (size_t i = 0; i < loops.size(); ++i) {
    if (curved(loops[i]) && !classify(forward, wires[i], loops[i])) return false;
  }
  int outer = -1;
  for (size_t i = 0; i < loops.size(); ++i) {
    if (loops[i].area < 0) continue;
    if (outer >= 0) return false;
    outer = static_cast<int>(i);
  }
  if (outer < 0) return false;
  if (loops.size() == 1) return true;
  // The outer loop holds every other's sample, and no other loop holds another's.
  for (size_t i = 0; i < loops.size(); ++i) {
    if (!loops[i].sample) return false;
    for (size_t j = 0; j < loops.size(); ++j) {
      if (j == i) continue;
      const std::optional<bool> in = inside(*loops[i].sample, loops[j]);
      if (!in || *in != (static_cast<int>(j) == outer)) return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace planeloops

bool loopsClearlyLaidOut(const TopoDS_Face& face) { return planeloops::laidOut(face); }

}  // namespace fr::kernel::occt
