#include "kernel/occt/SurfaceMarch.h"

#include "kernel/occt/Budget.h"
#include "kernel/occt/Convert.h"

#include <GeomAPI_IntSS.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Hyperbola.hxx>
#include <Geom_Line.hxx>
#include <Geom_Parabola.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <IntAna_QuadQuadGeo.hxx>
#include <IntSurf_Quadric.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_HArray1OfBoolean.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array1OfVec.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>
#include <gp_Vec.hxx>
#include <gp_Vec2d.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace fr::kernel::occt {
namespace {

// Below this sine of the angle between the two surfaces' normals they are taken to touch: the
// meeting is ill-defined there and the general intersection judges it.
constexpr double kSlant = 1e-3;
// The most the tangent turns over one step; well below it the step grows.
const double kTurn = std::cos(6.0 * M_PI / 180.0);
const double kStraight = std::cos(2.0 * M_PI / 180.0);
constexpr int kMostPoints = 4000;
constexpr int kRefits = 4;

bool implicitOf(const Handle(Geom_Surface) & s, IntSurf_Quadric& q) {
  const GeomAdaptor_Surface a(s);
  switch (a.GetType()) {
    case GeomAbs_Plane:
      q.SetValue(a.Plane());
      return true;
    case GeomAbs_Cylinder:
      q.SetValue(a.Cylinder());
      return true;
    case GeomAbs_Cone:
      q.SetValue(a.Cone());
      return true;
    case GeomAbs_Sphere:
      q.SetValue(a.Sphere());
      return true;
    case GeomAbs_Torus:
      q.SetValue(a.Torus());
      return true;
    default:
      return false;
  }
}

// The spline and its bounds, which the meeting is traced within.
bool splineOf(const Handle(Geom_Surface) & s, Handle(Geom_BSplineSurface) & spline,
              double bounds[4]) {
  spline = Handle(Geom_BSplineSurface)::DownCast(s);
  if (spline.IsNull()) return false;
  spline->Bounds(bounds[0], bounds[1], bounds[2], bounds[3]);
  return bounds[1] > bounds[0] && bounds[3] > bounds[2];
}

// The implicit surface and the spline of the pair, whichever comes first.
bool pairOf(const Handle(Geom_Surface) & a, const Handle(Geom_Surface) & b, IntSurf_Quadric& q,
            Handle(Geom_BSplineSurface) & spline, double bounds[4]) {
  if (a.IsNull() || b.IsNull()) return false;
  return (implicitOf(a, q) && splineOf(b, spline, bounds)) ||
         (implicitOf(b, q) && splineOf(a, spline, bounds));
}

struct Sample {
  gp_Pnt2d uv;
  gp_Pnt p;
  bool touch = false;  // where the surfaces touch: the branch's tangent is ill-defined there
};

// The implicit surface's value (about a distance) over the spline's (u, v), with what tracing
// needs at a point.
class Meeting {
 public:
  Meeting(const Handle(Geom_BSplineSurface) & s, const IntSurf_Quadric& q, const double bounds[4],
          double tolerance)
      : s_(s), q_(q), tolerance_(tolerance) {
    std::copy(bounds, bounds + 4, bounds_);
    periodic_[0] = s->IsUPeriodic();
    periodic_[1] = s->IsVPeriodic();
  }

  struct At {
    double f = 0;
    gp_Vec2d g;  // the gradient of f over (u, v)
    gp_Pnt p;
    gp_Vec su, sv, grad;
  };
  At at(const gp_Pnt2d& uv) const {
    At a;
    s_->D1(uv.X(), uv.Y(), a.p, a.su, a.sv);
    q_.ValAndGrad(a.p, a.f, a.grad);
    a.g.SetCoord(a.grad.Dot(a.su), a.grad.Dot(a.sv));
    return a;
  }
  // The move from uv, halved up to tries - 1 times until what measure tells of the point
  // falls below what it tells of a: uv and a are then that point; false when no try does.
  template <typename Measure>
  bool lessened(gp_Pnt2d& uv, At& a, gp_XY move, int tries, Measure measure) const {
    const double before = measure(a);
    for (int k = 0; k < tries; ++k, move *= 0.5) {
      const gp_Pnt2d tried(uv.XY() + move);
      const At b = at(tried);
      if (measure(b) < before) {
        uv = tried;
        a = b;
        return true;
      }
    }
    return false;
  }
  // Whether the two surfaces cross cleanly there.
  bool slanted(const At& a) const {
    const gp_Vec n = a.su.Crossed(a.sv);
    const double nn = n.Magnitude(), gn = a.grad.Magnitude();
    if (nn < gp::Resolution() || gn < gp::Resolution()) return false;
    return n.Crossed(a.grad).Magnitude() > kSlant * nn * gn;
  }
  // The point of the meeting reached from uv by the least moves over (u, v); false when
  // Newton's steps do not settle, or, when asked, the surfaces cross there at too low a slant.
  // Each step is halved until the value falls, and none goes farther than a fiftieth of the
  // bounds: Newton's full step runs far where the gradient is small.
  bool settle(gp_Pnt2d& uv, At& a, bool slant = true) const {
    a = at(uv);
    const double far = 0.02 * std::max(bounds_[1] - bounds_[0], bounds_[3] - bounds_[2]);
    for (int k = 0; k < 16; ++k) {
      if (std::abs(a.f) < 1e-3 * tolerance_) return !slant || slanted(a);
      const double gg = a.g.SquareMagnitude();
      if (gg < std::numeric_limits<double>::min()) return false;
      gp_XY move = a.g.XY() * (-a.f / gg);
      if (move.Modulus() > far) move *= far / move.Modulus();
      // No step lessens it: as near as the numbers go.
      if (!lessened(uv, a, move, 6, [](const At& x) { return std::abs(x.f); })) break;
    }
    return std::abs(a.f) < 1e-2 * tolerance_ && (!slant || slanted(a));
  }
  // The same along one side of the bounds, the parameter there held (0 for u, 1 for v).
  bool settleOnSide(gp_Pnt2d& uv, int held, At& a) const {
    const int free = 1 - held;
    for (int k = 0; k < 12; ++k) {
      a = at(uv);
      if (std::abs(a.f) < 1e-3 * tolerance_) return inside(uv) && slanted(a);
      const double d = free == 0 ? a.g.X() : a.g.Y();
      if (std::abs(d) < std::numeric_limits<double>::min()) return false;
      if (free == 0) {
        uv.SetX(uv.X() - a.f / d);
      } else {
        uv.SetY(uv.Y() - a.f / d);
      }
    }
    return false;
  }
  // Where the surfaces touch ahead of from, the branch running on by duv a unit of length:
  // the value's gradient over (u, v) falls to nought there. Started from the least gradient
  // met along the way ahead, within reach, and polished by Newton's steps that lessen it; the
  // value there must lie within the tolerance.
  bool touchAhead(const Sample& from, const gp_Vec2d& duv, double least, double reach,
                  Sample& out) const {
    At a = at(from.uv);
    const double now = a.g.Magnitude();
    gp_Pnt2d uv = from.uv;
    for (double s = 0.25 * least; s <= reach; s *= 1.5) {
      gp_Pnt2d tried(from.uv.XY() + duv.XY() * s);
      if (!inside(tried)) break;
      At b;
      if (!settle(tried, b, false)) continue;
      if (b.g.Magnitude() < a.g.Magnitude()) {
        uv = tried;
        a = b;
      }
    }
    if (uv.IsEqual(from.uv, 0.0)) return false;
    const double e[2] = {1e-7 * (bounds_[1] - bounds_[0]), 1e-7 * (bounds_[3] - bounds_[2])};
    for (int k = 0; k < 8 && a.g.Magnitude() > 1e-9 * now; ++k) {
      gp_Vec2d d[2];
      for (int c = 0; c < 2; ++c) {
        const gp_XY step = c == 0 ? gp_XY(e[0], 0.0) : gp_XY(0.0, e[1]);
        d[c] = (at(gp_Pnt2d(uv.XY() + step)).g - at(gp_Pnt2d(uv.XY() - step)).g) / (2.0 * e[c]);
      }
      const double det = d[0].X() * d[1].Y() - d[1].X() * d[0].Y();
      if (std::abs(det) < std::numeric_limits<double>::min()) break;
      const gp_XY move((-a.g.X() * d[1].Y() + a.g.Y() * d[1].X()) / det,
                       (-a.g.Y() * d[0].X() + a.g.X() * d[0].Y()) / det);
      // Only steps that lessen the gradient are taken.
      if (!lessened(uv, a, move, 10, [](const At& x) { return x.g.Magnitude(); })) break;
    }
    // Else the least met was no touch, only the surfaces coming close to it.
    if (a.g.Magnitude() > 1e-5 * now) return false;
    if (std::abs(a.f) > tolerance_ || !inside(uv) || a.p.Distance(from.p) > reach) return false;
    out = Sample{uv, a.p, true};
    return true;
  }
  bool inside(const gp_Pnt2d& uv) const {
    const double pu = Precision::PConfusion();
    return (periodic_[0] || (uv.X() >= bounds_[0] - pu && uv.X() <= bounds_[1] + pu)) &&
           (periodic_[1] || (uv.Y() >= bounds_[2] - pu && uv.Y() <= bounds_[3] + pu));
  }
  // Where the move from a to b first leaves the bounds: the fraction of it and the parameter
  // held there (0 for u, 1 for v); false when it stays inside.
  bool leaves(const gp_Pnt2d& a, const gp_Pnt2d& b, double& fraction, int& held) const {
    fraction = 1.0;
    held = -1;
    for (int k = 0; k < 2; ++k) {
      if (periodic_[k]) continue;
      const double from = a.Coord(k + 1), to = b.Coord(k + 1);
      const double low = bounds_[2 * k], high = bounds_[2 * k + 1];
      double s = 2.0;
      if (to < low && from > to) s = (from - low) / (from - to);
      if (to > high && to > from) s = (high - from) / (to - from);
      if (s < fraction) {
        fraction = std::max(0.0, s);
        held = k;
      }
    }
    return held >= 0;
  }
  // The unit tangent in space along which the meeting runs, the way given, and the move over
  // (u, v) of one unit along it.
  bool tangent(const At& a, double way, gp_Vec& t, gp_Vec2d& duv) const {
    duv.SetCoord(-way * a.g.Y(), way * a.g.X());
    t = a.su * duv.X() + a.sv * duv.Y();
    const double m = t.Magnitude();
    if (m < gp::Resolution()) return false;
    t /= m;
    duv /= m;
    return true;
  }
  const double* bounds() const { return bounds_; }
  double tolerance() const { return tolerance_; }
  const IntSurf_Quadric& implicit() const { return q_; }
  const Handle(Geom_BSplineSurface) & spline() const { return s_; }

 private:
  Handle(Geom_BSplineSurface) s_;
  const IntSurf_Quadric& q_;
  double bounds_[4] = {0, 0, 0, 0};
  bool periodic_[2] = {false, false};
  double tolerance_;
};

// The start of the branch nearest the point: of the places a grid over the spline's bounds
// sees the sign change between two neighbours, the one nearest it, settled onto the meeting.
// size: about how large the spline's bounds are in space.
bool startNear(const Meeting& m, const gp_Pnt& near, Sample& start, double& size) {
  const double* b = m.bounds();
  const Handle(Geom_BSplineSurface)& s = m.spline();
  const int n[2] = {std::clamp(4 * (s->NbUKnots() - 1) * s->UDegree(), 16, 64),
                    std::clamp(4 * (s->NbVKnots() - 1) * s->VDegree(), 16, 64)};
  std::vector<double> f(static_cast<size_t>((n[0] + 1) * (n[1] + 1)));
  std::vector<gp_Pnt> p(f.size());
  auto uvAt = [&](double i, double j) {
    return gp_Pnt2d(b[0] + (b[1] - b[0]) * i / n[0], b[2] + (b[3] - b[2]) * j / n[1]);
  };
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (int j = 0; j <= n[1]; ++j) {
    for (int i = 0; i <= n[0]; ++i) {
      const size_t k = static_cast<size_t>(j * (n[0] + 1) + i);
      const gp_Pnt2d uv = uvAt(i, j);
      p[k] = s->Value(uv.X(), uv.Y());
      f[k] = m.implicit().Distance(p[k]);
      for (int c = 0; c < 3; ++c) {
        lo[c] = std::min(lo[c], p[k].Coord(c + 1));
        hi[c] = std::max(hi[c], p[k].Coord(c + 1));
      }
    }
  }
  size = gp_Pnt(lo[0], lo[1], lo[2]).Distance(gp_Pnt(hi[0], hi[1], hi[2]));
  // Each crossing's distance from the point, nearest first; the first that settles cleanly
  // starts the branch.
  struct Crossing {
    double distance;
    gp_Pnt2d a, b;  // the grid's neighbours either side
    double fa, fb;
  };
  std::vector<Crossing> crossings;
  auto consider = [&](int i0, int j0, int i1, int j1) {
    const size_t a = static_cast<size_t>(j0 * (n[0] + 1) + i0);
    const size_t c = static_cast<size_t>(j1 * (n[0] + 1) + i1);
    if (!(f[a] * f[c] < 0.0) && f[a] != 0.0) return;
    const double t = f[a] == 0.0 ? 0.0 : f[a] / (f[a] - f[c]);
    const gp_Pnt q = p[a].XYZ() + (p[c].XYZ() - p[a].XYZ()) * t;
    crossings.push_back(Crossing{q.Distance(near), uvAt(i0, j0), uvAt(i1, j1), f[a], f[c]});
  };
  for (int j = 0; j <= n[1]; ++j) {
    for (int i = 0; i <= n[0]; ++i) {
      if (i < n[0]) consider(i, j, i + 1, j);
      if (j < n[1]) consider(i, j, i, j + 1);
    }
  }
  if (size <= 0.0) return false;
  const size_t tried = std::min<size_t>(crossings.size(), 8);
  std::partial_sort(crossings.begin(), crossings.begin() + static_cast<std::ptrdiff_t>(tried),
                    crossings.end(),
                    [](const Crossing& x, const Crossing& y) { return x.distance < y.distance; });
  for (size_t k = 0; k < tried; ++k) {
    // The sign change narrowed along the grid line (the Illinois form of false position),
    // then settled.
    Crossing c = crossings[k];
    gp_Pnt2d chosen = c.a;
    int side = 0;
    for (int it = 0; it < 60 && c.fa != 0.0; ++it) {
      const double t = c.fa / (c.fa - c.fb);
      chosen.SetXY(c.a.XY() + (c.b.XY() - c.a.XY()) * t);
      const double fc = m.at(chosen).f;
      if (std::abs(fc) < 1e-3 * m.tolerance()) break;
      if (fc * c.fb < 0.0) {
        c.a = c.b;
        c.fa = c.fb;
        if (side == 1) c.fb *= 0.5;  // a stale end is weighed down
        side = 1;
      } else {
        if (side == 0) c.fa *= 0.5;
        side = 0;
      }
      c.b = chosen;
      c.fb = fc;
    }
    Meeting::At a;
    if (!m.settle(chosen, a) || !m.inside(chosen)) continue;
    start = Sample{chosen, a.p};
    return true;
  }
  return false;
}

// Samples of the branch from here on to its end, which lies ahead where the surfaces touch
// (and no step is taken cleanly, the slant being too low): points evenly along the way over
// (u, v) settled onto the meeting, each near the chord and turning little from the last, else
// the end is not where this branch runs and false.
bool runsTo(const Meeting& m, const Sample& here, const Sample& end, double least,
            std::vector<Sample>& out) {
  const double length = here.p.Distance(end.p);
  const int n = std::clamp(static_cast<int>(std::ceil(length / (2.0 * least))), 1, 64);
  const gp_Vec chord(here.p, end.p);
  std::vector<Sample> way;
  Sample last = here;
  gp_Vec before;
  for (int k = 1; k < n; ++k) {
    gp_Pnt2d uv(here.uv.XY() + (end.uv.XY() - here.uv.XY()) * (double(k) / n));
    Meeting::At a;
    if (!m.settle(uv, a, false) || !m.inside(uv)) return false;
    const gp_Vec from(here.p, a.p);
    const double along = from.Dot(chord) / (length * length);
    if (along <= 0.0 || along >= 1.0 || (from - chord * along).Magnitude() > 0.25 * length) {
      return false;
    }
    const gp_Vec step(last.p, a.p);
    if (step.Magnitude() > 0.0 && before.Magnitude() > 0.0 &&
        step.Normalized().Dot(before.Normalized()) < kTurn) {
      return false;
    }
    before = step;
    last = Sample{uv, a.p};
    way.push_back(last);
  }
  out.insert(out.end(), way.begin(), way.end());
  out.push_back(end);
  return true;
}

// The branch traced from the start one way (+1 or -1) to where it leaves the bounds, the start
// not included; false when it does not get there cleanly.
bool traceOneWay(const Meeting& m, const Sample& start, double way, double size,
                 std::vector<Sample>& out) {
  // Samples closer than a few tolerances would only trouble the fit.
  const double most = size / 64.0, least = std::max(size * 1e-4, 20.0 * Precision::Confusion());
  double h = most / 4.0;
  Sample here = start;
  Meeting::At a = m.at(here.uv);
  gp_Vec t;
  gp_Vec2d duv;
  if (!m.tangent(a, way, t, duv)) return false;
  double travelled = 0.0;
  while (out.size() < static_cast<size_t>(kMostPoints)) {
    gp_Pnt2d next(here.uv.XY() + duv.XY() * h);
    Meeting::At b;
    gp_Vec t1;
    gp_Vec2d duv1;
    bool ok = m.settle(next, b) && m.tangent(b, way, t1, duv1);
    const double chord = ok ? b.p.Distance(here.p) : 0.0;
    // The spline's speed may change across a knot line (where a grown spline's extension
    // starts, say), so the chord is held only loosely to the step.
    ok = ok && t.Dot(t1) >= kTurn && chord > 0.3 * h && chord < 3.0 * h;
    // The step's middle settles near the chord's, or the step went over to another branch
    // lying near (as two do where they meet).
    if (ok) {
      gp_Pnt2d mid((here.uv.XY() + next.XY()) * 0.5);
      Meeting::At c;
      ok = m.settle(mid, c, false) &&
           c.p.Distance(gp_Pnt((here.p.XYZ() + b.p.XYZ()) * 0.5)) < 0.25 * chord;
    }
    if (!ok) {
      h *= 0.5;
      if (h >= least) continue;
      // The surfaces come to touch ahead, where the branch meets another: it ends there. Else
      // a sharp bend, which the general intersection judges.
      Sample end;
      if (!m.touchAhead(here, duv, least, 4.0 * most, end)) return false;
      // A touch met just past the last sample takes its place.
      const bool close = end.p.Distance(here.p) < 0.25 * least;
      if (close && out.empty()) return false;
      if (close) {
        out.back() = end;
        return true;
      }
      return runsTo(m, here, end, least, out);
    }
    double fraction = 1.0;
    int held = -1;
    if (m.leaves(here.uv, next, fraction, held)) {
      gp_Pnt2d side(here.uv.XY() + (next.XY() - here.uv.XY()) * fraction);
      const double* bd = m.bounds();
      const double edge =
          next.Coord(held + 1) < here.uv.Coord(held + 1) ? bd[2 * held] : bd[2 * held + 1];
      if (held == 0) {
        side.SetX(edge);
      } else {
        side.SetY(edge);
      }
      Meeting::At c;
      if (!m.settleOnSide(side, held, c)) return false;
      // A side met just past the last sample takes its place.
      const bool close = c.p.Distance(here.p) < 0.25 * least;
      if (close && !out.empty()) {
        out.back() = Sample{side, c.p};
      } else if (!close) {
        out.push_back(Sample{side, c.p});
      }
      return true;
    }
    travelled += chord;
    // Back where it started: a closed branch, left to the general intersection.
    if (travelled > 4.0 * h && b.p.Distance(start.p) < 1.5 * h) return false;
    here = Sample{next, b.p};
    out.push_back(here);
    if (t.Dot(t1) > kStraight) h = std::min(most, 1.5 * h);
    t = t1;
    duv = duv1;
  }
  return false;
}

// The distance from the point to the spline, searched from uv.
double offSpline(const Handle(Geom_BSplineSurface) & s, gp_Pnt2d uv, const gp_Pnt& point) {
  double gap = 0.0;
  for (int k = 0; k < 6; ++k) {
    gp_Pnt p;
    gp_Vec su, sv;
    s->D1(uv.X(), uv.Y(), p, su, sv);
    const gp_Vec r(p, point);
    gap = r.Magnitude();
    const double a = su.Dot(su), b = su.Dot(sv), c = sv.Dot(sv);
    const double det = a * c - b * b;
    if (std::abs(det) < std::numeric_limits<double>::min()) break;
    const double x = r.Dot(su), y = r.Dot(sv);
    const double du = (c * x - b * y) / det, dv = (a * y - b * x) / det;
    uv.SetCoord(uv.X() + du, uv.Y() + dv);
    // Settled: the move is far below anything the gap is measured against.
    if ((su * du + sv * dv).SquareMagnitude() < 1e-24) break;
  }
  return gap;
}

// A cubic through the samples, with the branch's own tangents at its ends; refined where it
// strays from either surface between samples. Null when it will not come within the
// tolerance.
Handle(Geom_Curve) fitted(const Meeting& m, std::vector<Sample> samples) {
  for (int round = 0; round <= kRefits; ++round) {
    const int n = static_cast<int>(samples.size());
    if (n < 2) return nullptr;
    Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, n);
    Handle(TColStd_HArray1OfReal) params = new TColStd_HArray1OfReal(1, n);
    double t = 0.0;
    for (int i = 0; i < n; ++i) {
      if (i > 0) t += samples[i].p.Distance(samples[i - 1].p);
      points->SetValue(i + 1, samples[i].p);
      params->SetValue(i + 1, t);
    }
    Handle(Geom_BSplineCurve) curve;
    try {
      GeomAPI_Interpolate interpolate(points, params, Standard_False, Precision::Confusion());
      // The branch's own tangents at its ends, where it has one.
      TColgp_Array1OfVec tangents(1, n);
      Handle(TColStd_HArray1OfBoolean) given = new TColStd_HArray1OfBoolean(1, n, Standard_False);
      for (int e = 0; e < 2; ++e) {
        const int i = e == 0 ? 0 : n - 1;
        const Sample& next = samples[e == 0 ? 1 : n - 2];
        gp_Vec t;
        gp_Vec2d unused;
        if (samples[i].touch || !m.tangent(m.at(samples[i].uv), 1.0, t, unused)) continue;
        const gp_Vec chord = e == 0 ? gp_Vec(samples[i].p, next.p) : gp_Vec(next.p, samples[i].p);
        tangents.SetValue(i + 1, t.Dot(chord) < 0.0 ? -t : t);
        given->SetValue(i + 1, Standard_True);
      }
      if (given->Value(1) || given->Value(n)) interpolate.Load(tangents, given, Standard_False);
      interpolate.Perform();
      if (!interpolate.IsDone()) return nullptr;
      curve = interpolate.Curve();
    } catch (const Standard_Failure&) {
      return nullptr;
    }
    // Each stretch between samples measured at its quarters against both surfaces: the cubic
    // runs free between them.
    std::vector<Sample> refined;
    refined.reserve(samples.size() * 2);
    bool strays = false;
    for (int i = 0; i + 1 < n; ++i) {
      refined.push_back(samples[i]);
      double off = 0.0;
      for (const double q : {0.25, 0.5, 0.75}) {
        const double at = params->Value(i + 1) + q * (params->Value(i + 2) - params->Value(i + 1));
        const gp_Pnt c = curve->Value(at);
        const gp_Pnt2d uvq(samples[i].uv.XY() * (1.0 - q) + samples[i + 1].uv.XY() * q);
        off = std::max({off, std::abs(m.implicit().Distance(c)), offSpline(m.spline(), uvq, c)});
      }
      const gp_Pnt2d uv((samples[i].uv.XY() + samples[i + 1].uv.XY()) * 0.5);
      if (off <= m.tolerance()) continue;
      strays = true;
      // Taken however low the slant there: the stretch was traced already.
      gp_Pnt2d between = uv;
      Meeting::At a;
      if (!m.settle(between, a, false)) return nullptr;
      refined.push_back(Sample{between, a.p});
    }
    if (!strays) return curve;
    refined.push_back(samples.back());
    samples.swap(refined);
  }
  return nullptr;
}

}  // namespace

bool tracesBranches(const Handle(Geom_Surface) & a, const Handle(Geom_Surface) & b) {
  IntSurf_Quadric q;
  Handle(Geom_BSplineSurface) spline;
  double bounds[4];
  return pairOf(a, b, q, spline, bounds);
}

Handle(Geom_Curve) branchNear(const Handle(Geom_Surface) & a, const Handle(Geom_Surface) & b,
                              const gp_Pnt& near, double tolerance) {
  if (!(tolerance > 0.0)) return nullptr;
  try {
    IntSurf_Quadric q;
    Handle(Geom_BSplineSurface) spline;
    double bounds[4];
    if (!pairOf(a, b, q, spline, bounds)) return nullptr;
    const Meeting m(spline, q, bounds, tolerance);
    Sample start;
    double size = 0.0;
    if (!startNear(m, near, start, size)) return nullptr;
    std::vector<Sample> forward, backward;
    if (!traceOneWay(m, start, 1.0, size, forward) ||
        !traceOneWay(m, start, -1.0, size, backward)) {
      return nullptr;
    }
    std::vector<Sample> samples(backward.rbegin(), backward.rend());
    samples.push_back(start);
    samples.insert(samples.end(), forward.begin(), forward.end());
    return fitted(m, std::move(samples));
  } catch (const Standard_Failure&) {
    return nullptr;
  }
}

namespace {

// The two circles where a plane through a torus's axis cuts it, each round one of the tube's
// centres. The plane is taken to hold the axis when tilting it onto the axis moves no point of
// the torus by more than the tolerance; the circles then lie in the plane as given. Each is
// framed as the library frames it for a plane that holds the axis exactly (about the plane's
// normal, starting from the tube's point farthest from the axis, its first direction against
// the torus's axis), so where the library answers, the answer is the same. False for a torus
// whose tube is centred on its axis or a plane that does not hold the axis.
bool circlesOfTorusCut(const gp_Pln& p, const gp_Torus& t, double tolerance,
                       std::vector<Handle(Geom_Curve)>& circles) {
  const gp_Dir& normal = p.Axis().Direction();
  const gp_Dir& axis = t.Axis().Direction();
  const double reach = t.MajorRadius() + t.MinorRadius();
  if (t.MajorRadius() <= tolerance || std::abs(axis.Dot(normal)) * reach > tolerance ||
      p.Distance(t.Location()) > tolerance) {
    return false;
  }
  const gp_Vec across = gp_Vec(normal).Crossed(gp_Vec(axis));
  if (across.Magnitude() < 0.5) return false;
  const gp_Dir outwards(across);
  // Down the axis, as seen in the plane; the circles' second direction is then inwards, so a
  // tube's farthest point from the axis lies a quarter turn round (three on the inward side).
  const gp_Dir first(gp_Vec(normal).Crossed(gp_Vec(outwards)));
  const gp_Vec toPlane(normal.XYZ() * -(gp_Vec(p.Location(), t.Location()).Dot(gp_Vec(normal))));
  const gp_Pnt centre = t.Location().Translated(toPlane);
  for (const double side : {-1.0, 1.0}) {
    const gp_Pnt tube = centre.Translated(gp_Vec(outwards) * (side * t.MajorRadius()));
    const Handle(Geom_Circle) circle =
        new Geom_Circle(gp_Ax2(tube, normal, first), t.MinorRadius());
    const double start = side < 0.0 ? M_PI / 2.0 : 3.0 * M_PI / 2.0;
    circles.push_back(new Geom_TrimmedCurve(circle, start, start + 2.0 * M_PI));
  }
  return true;
}

// The first of the two surfaces that is of kind Kind, with the other one; null when neither is.
template <class Kind>
Handle(Kind) oneOfKind(const Handle(Geom_Surface) & a, const Handle(Geom_Surface) & b,
                       Handle(Geom_Surface) & other) {
  if (Handle(Kind) first = Handle(Kind)::DownCast(a)) {
    other = b;
    return first;
  }
  other = a;
  return Handle(Kind)::DownCast(b);
}

// The lines or circles (kind) of a closed-form meeting, none where the surfaces miss; false,
// curves untouched, when it failed or met in curves of another kind.
bool curvesOfMeeting(const IntAna_QuadQuadGeo& meeting, IntAna_ResultType kind,
                     std::vector<Handle(Geom_Curve)>& curves) {
  if (!meeting.IsDone()) return false;
  std::vector<Handle(Geom_Curve)> found;
  if (meeting.TypeInter() == kind) {
    for (int i = 1; i <= meeting.NbSolutions(); ++i) {
      if (kind == IntAna_Line) {
        found.push_back(new Geom_Line(meeting.Line(i)));
      } else {
        found.push_back(new Geom_Circle(meeting.Circle(i)));
      }
    }
  } else if (meeting.TypeInter() != IntAna_Empty) {
    return false;
  }
  curves = std::move(found);
  return true;
}

// The closed form's curves where a plane meets a cylinder along its axis or a cone through its
// axis and apex (lines), or a torus through its axis (circles), none where they miss; false,
// curves untouched, for any other pair.
bool curvesOfClosedForm(const Handle(Geom_Surface) & a, const Handle(Geom_Surface) & b,
                        double tolerance, std::vector<Handle(Geom_Curve)>& curves) {
  Handle(Geom_Surface) other;
  const Handle(Geom_Plane) plane = oneOfKind<Geom_Plane>(a, b, other);
  if (plane.IsNull()) return false;
  const gp_Pln p = plane->Pln();
  const gp_Dir& normal = p.Axis().Direction();
  IntAna_QuadQuadGeo meeting;
  if (const auto cylinder = Handle(Geom_CylindricalSurface)::DownCast(other)) {
    const gp_Cylinder c = cylinder->Cylinder();
    if (std::abs(c.Axis().Direction().Dot(normal)) > Precision::Angular()) return false;
    meeting.Perform(p, c, Precision::Angular(), tolerance);
  } else if (const auto cone = Handle(Geom_ConicalSurface)::DownCast(other)) {
    const gp_Cone c = cone->Cone();
    if (std::abs(c.Axis().Direction().Dot(normal)) > Precision::Angular() ||
        p.Distance(c.Apex()) > tolerance) {
      return false;
    }
    meeting.Perform(p, c, Precision::Angular(), tolerance);
  } else if (const auto torus = Handle(Geom_ToroidalSurface)::DownCast(other)) {
    std::vector<Handle(Geom_Curve)> circles;
    if (!circlesOfTorusCut(p, torus->Torus(), tolerance, circles)) return false;
    curves = std::move(circles);
    return true;
  } else {
    return false;
  }
  return curvesOfMeeting(meeting, IntAna_Line, curves);
}

// The point of the axis nearest p.
gp_Pnt footOnAxis(const gp_Ax1& axis, const gp_Pnt& p) {
  const gp_Vec along(axis.Direction());
  return axis.Location().Translated(along * gp_Vec(axis.Location(), p).Dot(along));
}

// The circles where a sphere meets a cylinder or cone whose axis runs through its centre,
// none where they miss; false, curves untouched, for any other pair. The centre is put on the
// axis first: a part mirrored or moved leaves it off by rounding alone, and the library's own
// intersection then marches the circles as pieces of splines that need not close.
bool circlesOfSphereOnAxis(const Handle(Geom_Surface) & a, const Handle(Geom_Surface) & b,
                           double tolerance, std::vector<Handle(Geom_Curve)>& curves) {
  Handle(Geom_Surface) other;
  const Handle(Geom_SphericalSurface) sphere = oneOfKind<Geom_SphericalSurface>(a, b, other);
  if (sphere.IsNull()) return false;
  // The sphere with its centre on the axis; false when it lies farther off than the tolerance.
  gp_Sphere snapped = sphere->Sphere();
  const auto onAxis = [&](const gp_Ax1& axis) {
    if (gp_Lin(axis).Distance(snapped.Location()) > tolerance) return false;
    snapped.SetLocation(footOnAxis(axis, snapped.Location()));
    return true;
  };
  IntAna_QuadQuadGeo meeting;
  if (const auto cylinder = Handle(Geom_CylindricalSurface)::DownCast(other)) {
    const gp_Cylinder c = cylinder->Cylinder();
    if (!onAxis(c.Axis())) return false;
    meeting.Perform(c, snapped, tolerance);
  } else if (const auto cone = Handle(Geom_ConicalSurface)::DownCast(other)) {
    const gp_Cone c = cone->Cone();
    if (!onAxis(c.Axis())) return false;
    meeting.Perform(snapped, c, tolerance);
  } else {
    return false;
  }
  return curvesOfMeeting(meeting, IntAna_Circle, curves);
}

// The circles where a cone meets a cylinder or another cone on its axis, or none; false,
// curves untouched, for any other pair. The library's own intersection of two cones on one
// axis can search the surfaces' bounds without end; its closed form answers at once, once the
// other surface is put on the cone's axis: off it by a file's rounding, the closed form answers
// with ellipses, framed anyhow.
bool circlesOfConesOnOneAxis(const Handle(Geom_Surface) & a, const Handle(Geom_Surface) & b,
                             double tolerance, std::vector<Handle(Geom_Curve)>& curves) {
  Handle(Geom_Surface) other;
  const Handle(Geom_ConicalSurface) cone = oneOfKind<Geom_ConicalSurface>(a, b, other);
  if (cone.IsNull()) return false;
  const gp_Ax1 axis = cone->Axis();
  // The other's frame put on the cone's axis; none when it lies farther off than the tolerance.
  const auto onAxis = [&](gp_Ax3 frame) {
    if (!axis.IsParallel(frame.Axis(), Precision::Angular()) ||
        gp_Lin(axis).Distance(frame.Location()) > tolerance)
      return std::optional<gp_Ax3>();
    const bool sameWay = frame.Direction().Dot(axis.Direction()) > 0.0;
    const gp_Dir way = sameWay ? axis.Direction() : axis.Direction().Reversed();
    // The first direction made square to the axis again.
    const gp_Vec first = gp_Vec(way).Crossed(gp_Vec(frame.XDirection())).Crossed(gp_Vec(way));
    if (first.Magnitude() < 0.5) return std::optional<gp_Ax3>();
    return std::optional<gp_Ax3>(gp_Ax3(footOnAxis(axis, frame.Location()), way, gp_Dir(first)));
  };
  IntAna_QuadQuadGeo meeting;
  if (const auto cylinder = Handle(Geom_CylindricalSurface)::DownCast(other)) {
    const std::optional<gp_Ax3> frame = onAxis(cylinder->Position());
    if (!frame) return false;
    meeting.Perform(gp_Cylinder(*frame, cylinder->Radius()), cone->Cone(), tolerance);
  } else if (const auto second = Handle(Geom_ConicalSurface)::DownCast(other)) {
    const std::optional<gp_Ax3> frame = onAxis(second->Position());
    if (!frame) return false;
    meeting.Perform(cone->Cone(), gp_Cone(*frame, second->SemiAngle(), second->RefRadius()),
                    tolerance);
  } else {
    return false;
  }
  return curvesOfMeeting(meeting, IntAna_Circle, curves);
}

// A cone bounded along its axis to the kernel's reach, whole round it (cut at its seam, every
// circle and ellipse it meets another surface in would come back in pieces). The library's
// search of where two cones meet walks the lines bounding each one's parameters, and an
// unbounded line it stretches a million kilometres each way and steps along at a fixed pace:
// two cones of one angle side by side on parallel axes kept it an hour and more.
Handle(Geom_Surface) boundedCone(const Handle(Geom_ConicalSurface) & cone) {
  return new Geom_RectangularTrimmedSurface(cone, -kUnbounded, kUnbounded, Standard_False);
}

// The library's general search of where two surfaces meet; false when it fails.
bool curvesOfSearch(const Handle(Geom_Surface) & a, const Handle(Geom_Surface) & b,
                    double tolerance, std::vector<Handle(Geom_Curve)>& curves) {
  GeomAPI_IntSS meeting(a, b, tolerance);
  if (!meeting.IsDone()) return false;
  for (int i = 1; i <= meeting.NbLines(); ++i) curves.push_back(meeting.Line(i));
  return true;
}

}  // namespace

bool curvesWhereSurfacesMeet(const Handle(Geom_Surface) & a, const Handle(Geom_Surface) & b,
                             double tolerance, std::vector<Handle(Geom_Curve)>& curves) {
  curves.clear();
  if (curvesOfClosedForm(a, b, tolerance, curves)) return true;
  if (circlesOfSphereOnAxis(a, b, tolerance, curves)) return true;
  if (circlesOfConesOnOneAxis(a, b, tolerance, curves)) return true;
  const auto coneA = Handle(Geom_ConicalSurface)::DownCast(a);
  const auto coneB = Handle(Geom_ConicalSurface)::DownCast(b);
  if (coneA.IsNull() || coneB.IsNull()) return curvesOfSearch(a, b, tolerance, curves);
  // Two cones are met as they are while the search keeps to its time; else bounded.
  auto found = std::make_shared<std::vector<Handle(Geom_Curve)>>();
  auto met = std::make_shared<bool>(false);
  if (runWatched(
          [a, b, tolerance, found, met] { *met = curvesOfSearch(a, b, tolerance, *found); })) {
    curves = *found;
    return *met;
  }
  if (!curvesOfSearch(boundedCone(coneA), boundedCone(coneB), tolerance, curves)) return false;
  // Lines and open conics cut at the bounds run on as they did on the cones themselves.
  for (Handle(Geom_Curve) & line : curves) {
    const auto cut = Handle(Geom_TrimmedCurve)::DownCast(line);
    if (cut.IsNull()) continue;
    const Handle(Geom_Curve)& basis = cut->BasisCurve();
    if (basis->IsKind(STANDARD_TYPE(Geom_Line)) || basis->IsKind(STANDARD_TYPE(Geom_Hyperbola)) ||
        basis->IsKind(STANDARD_TYPE(Geom_Parabola)))
      line = basis;
  }
  return true;
}

}  // namespace fr::kernel::occt
