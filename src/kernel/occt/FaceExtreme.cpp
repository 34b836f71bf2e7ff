#include "kernel/occt/FaceExtreme.h"

#include "kernel/occt/FaceClassifiers.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <ElSLib.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace fr::kernel::occt {
namespace {

// The extreme along a direction tilted a hair towards d2 (and less towards d3) is the extreme
// along d1 with its ties broken by d2, then d3: a circle or a face of ties along d1 gives one
// point. The tilt moves the answer by a millionth of a curved face's radius at most.
constexpr double kTilt = 1.0e-6;
// Points within this of each other along a direction tie there (metres).
constexpr double kTie = 1.0e-9;
// Samples per span of a spline, and bounds on the samples of a curve or of a surface's side.
constexpr int kSamplesPerSpan = 4;
constexpr int kFewestSamples = 16;
constexpr int kMostSamples = 256;
constexpr int kFewestGrid = 8;
constexpr int kMostGrid = 64;
// Tops of a surface's sample grid climbed from, the highest first.
constexpr int kMostClimbs = 16;
// Steps of a climb: golden sections on a curve, trust-region steps on a surface.
constexpr int kSectionSteps = 80;
constexpr int kClimbSteps = 100;

constexpr double kTwoPi = 2.0 * M_PI;

// The best point offered so far, ranked by the directions in turn; an earlier offer keeps its
// place in a tie, so vertices come before edges and edges before the face's inside.
class Best {
 public:
  explicit Best(const gp_Dir dirs[3]) : dirs_(dirs) {}

  void offer(const gp_Pnt& p, int tag) {
    if (found_ && !better(p, point_)) return;
    found_ = true;
    point_ = p;
    holder_ = tag;
  }

  [[nodiscard]] bool found() const { return found_; }
  [[nodiscard]] const gp_Pnt& point() const { return point_; }
  [[nodiscard]] int holder() const { return holder_; }

 private:
  bool better(const gp_Pnt& a, const gp_Pnt& b) const {
    for (int k = 0; k < 3; ++k) {
      const double da = dirs_[k].XYZ().Dot(a.XYZ()), db = dirs_[k].XYZ().Dot(b.XYZ());
      if (std::abs(da - db) > kTie) return da > db;
    }
    return false;
  }

  const gp_Dir* dirs_;
  bool found_ = false;
  gp_Pnt point_;
  int holder_ = 0;
};

// The parameter in [first, first + period) of t on a periodic curve; true when it lies in
// [first, last].
bool inRange(double& t, double first, double last) {
  t = ElCLib::InPeriod(t, first, first + kTwoPi);
  return t <= last + 1.0e-12 * (1.0 + std::abs(last));
}

// The top of f between a and b (f rising towards it from both), by golden sections.
template <typename F>
double goldenTop(const F& f, double a, double b) {
  constexpr double kRatio = 0.6180339887498949;
  double x1 = b - kRatio * (b - a), x2 = a + kRatio * (b - a);
  double f1 = f(x1), f2 = f(x2);
  for (int i = 0; i < kSectionSteps && b - a > 1.0e-15 * (1.0 + std::abs(a)); ++i) {
    if (f1 < f2) {
      a = x1;
      x1 = x2;
      f1 = f2;
      x2 = a + kRatio * (b - a);
      f2 = f(x2);
    } else {
      b = x2;
      x2 = x1;
      f2 = f1;
      x1 = b - kRatio * (b - a);
      f1 = f(x1);
    }
  }
  return f1 < f2 ? x2 : x1;
}

// The points of the edge's curve furthest along the direction within its range, one per top:
// closed forms for lines (none: the ends answer), circles and ellipses; otherwise the highest
// of samples, several per span, refined between their neighbours.
void edgeTops(const TopoDS_Edge& edge, const gp_Vec& along, std::vector<gp_Pnt>& out) {
  const BRepAdaptor_Curve curve(edge);
  const double first = curve.FirstParameter(), last = curve.LastParameter();
  if (Precision::IsInfinite(first) || Precision::IsInfinite(last) || !(last > first)) return;
  switch (curve.GetType()) {
    case GeomAbs_Line:
      return;
    case GeomAbs_Circle: {
      const gp_Circ c = curve.Circle();
      double t = std::atan2(along.Dot(gp_Vec(c.YAxis().Direction())),
                            along.Dot(gp_Vec(c.XAxis().Direction())));
      if (inRange(t, first, last)) out.push_back(ElCLib::Value(t, c));
      return;
    }
    case GeomAbs_Ellipse: {
      const gp_Elips e = curve.Ellipse();
      double t = std::atan2(e.MinorRadius() * along.Dot(gp_Vec(e.YAxis().Direction())),
                            e.MajorRadius() * along.Dot(gp_Vec(e.XAxis().Direction())));
      if (inRange(t, first, last)) out.push_back(ElCLib::Value(t, e));
      return;
    }
    default:
      break;
  }
  auto height = [&](double t) { return along.Dot(gp_Vec(curve.Value(t).XYZ())); };
  std::vector<double> ts;
  sampledTops(height, first, last, curve.NbIntervals(GeomAbs_C2), ts);
  for (const double t : ts) out.push_back(curve.Value(t));
}

// What the climb works with at a point: the height, its gradient and its second derivatives,
// in the unit square the face's (u, v) box is scaled to.
struct Slope {
  double f = 0, gu = 0, gv = 0, huu = 0, huv = 0, hvv = 0;
};

// The tops of the surface inside the face's (u, v) box, for surfaces without a closed form:
// the highest points of a sample grid (several per span), each climbed to the top near it.
void gridTops(const BRepAdaptor_Surface& surface, const gp_Vec& along, double u0, double u1,
              double v0, double v1, std::vector<std::pair<double, double>>& out) {
  const double du = u1 - u0, dv = v1 - v0;
  if (!(du > 0) || !(dv > 0)) return;
  const int nu =
      std::clamp(kSamplesPerSpan * surface.NbUIntervals(GeomAbs_C2), kFewestGrid, kMostGrid);
  const int nv =
      std::clamp(kSamplesPerSpan * surface.NbVIntervals(GeomAbs_C2), kFewestGrid, kMostGrid);
  const bool uPeriodic = surface.IsUPeriodic(), vPeriodic = surface.IsVPeriodic();
  auto height = [&](double s, double t) {
    return along.Dot(gp_Vec(surface.Value(u0 + s * du, v0 + t * dv).XYZ()));
  };
  std::vector<double> grid((nu + 1) * (nv + 1));
  auto at = [&](int i, int j) -> double& { return grid[i * (nv + 1) + j]; };
  for (int i = 0; i <= nu; ++i) {
    for (int j = 0; j <= nv; ++j) at(i, j) = height(double(i) / nu, double(j) / nv);
  }
  std::vector<std::pair<double, std::pair<int, int>>> tops;
  for (int i = 0; i <= nu; ++i) {
    for (int j = 0; j <= nv; ++j) {
      bool top = true;
      for (int di = -1; di <= 1 && top; ++di) {
        for (int dj = -1; dj <= 1 && top; ++dj) {
          const int ii = i + di, jj = j + dj;
          if ((di == 0 && dj == 0) || ii < 0 || ii > nu || jj < 0 || jj > nv) continue;
          top = at(i, j) >= at(ii, jj);
        }
      }
      if (top) tops.push_back({at(i, j), {i, j}});
    }
  }
  std::sort(tops.begin(), tops.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  if (tops.size() > kMostClimbs) tops.resize(kMostClimbs);

  auto slope = [&](double s, double t) {
    gp_Pnt p;
    gp_Vec su, sv, suu, svv, suv;
    surface.D2(u0 + s * du, v0 + t * dv, p, su, sv, suu, svv, suv);
    Slope out;
    out.f = along.Dot(gp_Vec(p.XYZ()));
    out.gu = along.Dot(su) * du;
    out.gv = along.Dot(sv) * dv;
    out.huu = along.Dot(suu) * du * du;
    out.huv = along.Dot(suv) * du * dv;
    out.hvv = along.Dot(svv) * dv * dv;
    return out;
  };
  // A point that leaves a side of the box that is no period is on the face's boundary, where
  // the edges answer.
  auto clampTo = [](double x, bool periodic, bool& clamped) {
    if (periodic) return x;
    if (x < 0.0 || x > 1.0) clamped = true;
    return std::clamp(x, 0.0, 1.0);
  };
  const double spacing = 1.0 / std::max(nu, nv);
  for (const auto& top : tops) {
    double s = double(top.second.first) / nu, t = double(top.second.second) / nv;
    double radius = spacing;
    Slope here = slope(s, t);
    bool clamped = false;
    for (int step = 0; step < kClimbSteps && radius > 1.0e-15; ++step) {
      const double norm = std::hypot(here.gu, here.gv);
      if (!(norm > 0)) break;
      double ds = here.gu / norm * radius, dt = here.gv / norm * radius;
      const double det = here.huu * here.hvv - here.huv * here.huv;
      bool newton = false;
      if (here.huu < 0 && det > 0) {
        const double ns = (here.huv * here.gv - here.hvv * here.gu) / det;
        const double nt = (here.huv * here.gu - here.huu * here.gv) / det;
        const double length = std::hypot(ns, nt);
        if (length <= radius) {
          ds = ns;
          dt = nt;
          newton = true;
          if (length <= 1.0e-15) break;
        }
      }
      bool hit = false;
      const double s1 = clampTo(s + ds, uPeriodic, hit), t1 = clampTo(t + dt, vPeriodic, hit);
      const Slope there = slope(s1, t1);
      if (there.f >= here.f) {
        s = s1;
        t = t1;
        here = there;
        clamped = hit;
        if (!newton) radius *= 2.0;
      } else {
        radius *= 0.5;
      }
    }
    if (!clamped) out.push_back({u0 + s * du, v0 + t * dv});
  }
}

// The points of the surface where the height along the direction has a top, as (u, v) in
// or near the face's box: none for planes and cylinders (the boundary holds the extreme) and
// cones (their apex is a vertex); closed forms for spheres and tori; the grid's climbs for
// every other surface.
void surfaceTops(const BRepAdaptor_Surface& surface, const TopoDS_Face& face, const gp_Vec& along,
                 std::vector<std::pair<double, double>>& out) {
  switch (surface.GetType()) {
    case GeomAbs_Plane:
    case GeomAbs_Cylinder:
    case GeomAbs_Cone:
      return;
    default:
      break;
  }
  if (closedFormTops(surface, along, out)) return;
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  gridTops(surface, along, u0, u1, v0, v1, out);
}

}  // namespace

void sampledTops(const std::function<double(double)>& height, double first, double last, int spans,
                 std::vector<double>& out) {
  const int n = std::clamp(kSamplesPerSpan * std::max(1, spans), kFewestSamples, kMostSamples);
  std::vector<double> ts(n + 1), fs(n + 1);
  for (int i = 0; i <= n; ++i) {
    ts[i] = i == n ? last : first + (last - first) * i / n;
    fs[i] = height(ts[i]);
  }
  for (int i = 0; i <= n; ++i) {
    const bool up = i == 0 || fs[i] >= fs[i - 1];
    const bool down = i == n || fs[i] > fs[i + 1];
    if (!up || !down) continue;
    out.push_back(goldenTop(height, ts[std::max(i - 1, 0)], ts[std::min(i + 1, n)]));
  }
}

bool closedFormTops(const BRepAdaptor_Surface& surface, const gp_Vec& along,
                    std::vector<std::pair<double, double>>& out) {
  switch (surface.GetType()) {
    case GeomAbs_Sphere: {
      const gp_Sphere sphere = surface.Sphere();
      double u = 0, v = 0;
      ElSLib::Parameters(
          sphere, sphere.Location().Translated(gp_Vec(gp_Dir(along)) * sphere.Radius()), u, v);
      out.push_back({u, v});
      return true;
    }
    case GeomAbs_Torus: {
      // Height (R + r cos v) (a . e(u)) + r sin v (a . z): tops at the azimuth of the
      // direction and opposite it, each at the tube angle the direction leans to there.
      const gp_Torus torus = surface.Torus();
      const gp_Ax3& frame = torus.Position();
      const double ax = along.Dot(gp_Vec(frame.XDirection()));
      const double ay = along.Dot(gp_Vec(frame.YDirection()));
      const double az = along.Dot(gp_Vec(frame.Direction()));
      const double radial = std::hypot(ax, ay), u = std::atan2(ay, ax);
      out.push_back({u, std::atan2(az, radial)});
      out.push_back({u + M_PI, std::atan2(az, -radial)});
      return true;
    }
    default:
      return false;
  }
}

bool faceExtreme(int body, const BodyView& view, int fi, const gp_Dir dirs[3], gp_Pnt& point,
                 int& holder) {
  const FaceRec& face = view.faces[fi];
  if (face.surface < 0) return false;
  const gp_Vec along(gp_Dir(dirs[0].XYZ() + kTilt * dirs[1].XYZ() + kTilt * kTilt * dirs[2].XYZ()));
  Best best(dirs);
  // The corners: every vertex of the face's edges, and apexes and poles.
  std::vector<int> corners;
  for (int k = face.firstLoop; k < face.firstLoop + face.nLoops; ++k) {
    if (view.loops[k].vertex >= 0) corners.push_back(view.loops[k].vertex);
  }
  for (int k = face.firstEdge; k < face.firstEdge + face.nEdges; ++k) {
    for (int vi : view.edges[view.faceEdges[k]].vertex) {
      if (vi >= 0) corners.push_back(vi);
    }
  }
  std::sort(corners.begin(), corners.end());
  corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
  for (int vi : corners) best.offer(BRep_Tool::Pnt(view.vertices[vi].shape), view.vertices[vi].tag);
  // The edges: their tops, and the point where a ring starts (it has no vertex to offer).
  std::vector<gp_Pnt> tops;
  for (int k = face.firstEdge; k < face.firstEdge + face.nEdges; ++k) {
    const EdgeRec& edge = view.edges[view.faceEdges[k]];
    tops.clear();
    edgeTops(edge.shape, along, tops);
    if (edge.ring) {
      const TopoDS_Vertex start = TopExp::FirstVertex(edge.shape);
      if (!start.IsNull()) tops.push_back(BRep_Tool::Pnt(start));
    }
    for (const gp_Pnt& p : tops) best.offer(p, edge.tag);
  }
  // The inside: the surface's tops that lie in the face (on it counts: a seam is no edge).
  const BRepAdaptor_Surface surface(face.shape, Standard_False);
  std::vector<std::pair<double, double>> inside;
  surfaceTops(surface, face.shape, along, inside);
  if (!inside.empty()) {
    const BRepTopAdaptor_FClass2d& classifier = faceClassifier(body, view, fi);
    for (const auto& [u, v] : inside) {
      if (insideFace(classifier, u, v)) best.offer(surface.Value(u, v), face.tag);
    }
  }
  if (!best.found()) return false;
  point = best.point();
  holder = best.holder();
  return true;
}

}  // namespace fr::kernel::occt
