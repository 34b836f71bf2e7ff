#include "kernel/occt/PlaneLoops.h"

#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Plane.hxx>
#include <NCollection_DataMap.hxx>
#include <Precision.hxx>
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
};

// A line or an arc of a loop, run from a to b.
struct Piece {
  bool arc = false;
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
};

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

// Whether the loops keep farther apart than either's margin.
bool apart(const Loop& x, const Loop& y) {
  const double gap = std::max(x.margin, y.margin);
  if (x.box.apart(y.box, gap)) return true;
  for (const Piece& p : x.pieces) {
    if (p.box.apart(y.box, gap)) continue;
    for (const Piece& q : y.pieces) {
      if (!p.box.apart(q.box, gap) && !(between(p, q) > gap)) return false;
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
  // The polygon's sense is the loop's only while the area it can gain or lose is less than
  // the loop's, and the classifier samples it no finer while it is no thinner than its sag.
  const double lost = 2 * loop.length * loop.stray + kSlack * loop.length;
  if (!(std::abs(loop.area) > lost)) return false;
  const double thick = 2 * (std::abs(loop.area) - lost) / (loop.length + n * gap + kSlack);
  if (loop.stray - gap > std::max(thick, 1e-7)) return false;
  if (!(loop.box.u1 - loop.box.u0 > loop.margin && loop.box.v1 - loop.box.v0 > loop.margin)) {
    return false;
  }
  loop.sample = samplePoint(wire, face);
  return true;
}

bool laidOut(const TopoDS_Face& face) {
  if (face.IsNull() || face.Infinite()) return false;
  TopLoc_Location location;
  const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
  if (surface.IsNull() || surface->DynamicType() != STANDARD_TYPE(Geom_Plane)) return false;
  const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  std::vector<Loop> loops;
  NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> owner;
  for (TopoDS_Iterator it(forward); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_WIRE) return false;
    loops.emplace_back();
    if (!readLoop(forward, it.Value(), static_cast<int>(loops.size()) - 1, loops.back(), owner)) {
      return false;
    }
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
  for (size_t i = 0; i < loops.size(); ++i) {
    for (size_t j = i + 1; j < loops.size(); ++j) {
      if (!apart(loops[i], loops[j])) return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace planeloops

bool loopsClearlyLaidOut(const TopoDS_Face& face) { return planeloops::laidOut(face); }

}  // namespace fr::kernel::occt
