#include "kernel/occt/SplineFollow.h"

#include "kernel/occt/GeomQuery.h"
#include "kernel/occt/SplineKnots.h"

#include <BSplCLib.hxx>
#include <BSplSLib.hxx>
#include <Geom2dAPI_Interpolate.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Line.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>
#include <gp_Dir2d.hxx>
#include <gp_Lin.hxx>
#include <gp_Vec.hxx>
#include <gp_Vec2d.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

namespace fr::kernel::occt {

namespace {

// A step of the search that moves the surface's point less than this has settled: far below
// any modelling tolerance, well above the arithmetic's noise on a part a metre across. Off the
// surface the squared distance tells steps apart only down to this share of the gap.
constexpr double kSettled = 1e-13;
constexpr double kTold = 1e-6;
constexpr int kSteps = 40;
// A point farther than this from the surface is off it, beyond the arithmetic's rounding.
constexpr double kOff = 1e-12;
// A curve on the surface may stray from the curve in space by this many times the tolerance
// (its points are found no nearer than the tolerance).
constexpr double kLoose = 10.0;

}  // namespace

SplineFoot::SplineFoot(const Handle(Geom_BSplineSurface) & spline) : spline_(spline) {
  first_[0] = spline->FirstUKnotIndex();
  first_[1] = spline->FirstVKnotIndex();
  for (int i = first_[0]; i <= spline->LastUKnotIndex(); ++i) knots_[0].push_back(spline->UKnot(i));
  for (int i = first_[1]; i <= spline->LastVKnotIndex(); ++i) knots_[1].push_back(spline->VKnot(i));
  // The search may run past the surface's bounds by an end patch's width, as the library's
  // own step does: a curve along the edge of a face made to meet it may lie just beyond.
  for (int k = 0; k < 2; ++k) {
    const std::vector<double>& knots = knots_[k];
    if (knots.size() < 2) continue;
    low_[k] = 2 * knots.front() - knots[1];
    high_[k] = 2 * knots.back() - knots[knots.size() - 2];
  }
}

SplineFoot::Patch SplineFoot::patchOf(const gp_Pnt2d& uv) const {
  Patch patch{};
  for (int k = 0; k < 2; ++k) {
    const std::vector<double>& knots = knots_[k];
    const int last = static_cast<int>(knots.size()) - 2;
    const int i = static_cast<int>(std::upper_bound(knots.begin(), knots.end(), uv.Coord(k + 1)) -
                                   knots.begin()) -
                  1;
    patch.span[k] = std::clamp(i, 0, std::max(last, 0));
  }
  return patch;
}

const SplineFoot::Polynomial& SplineFoot::polynomialOf(const Patch& patch) const {
  const size_t across = knots_[1].size() - 1;
  if (polynomials_.empty()) polynomials_.resize((knots_[0].size() - 1) * across);
  Polynomial& made = polynomials_[static_cast<size_t>(patch.span[0]) * across +
                                  static_cast<size_t>(patch.span[1])];
  if (!made.poles.IsNull()) return made;
  const int degree[2] = {spline_->UDegree(), spline_->VDegree()};
  const int most = std::max(degree[0], degree[1]), least = std::min(degree[0], degree[1]);
  for (int k = 0; k < 2; ++k) {
    made.start[k] = knots_[k][patch.span[k]];
    made.length[k] = knots_[k][patch.span[k] + 1] - made.start[k];
  }
  const TColStd_Array2OfReal* weights = spline_->Weights();
  const bool rational = weights && (spline_->IsURational() || spline_->IsVRational());
  made.poles = new TColgp_HArray2OfPnt(1, most + 1, 1, least + 1);
  if (rational) made.weights = new TColStd_HArray2OfReal(1, most + 1, 1, least + 1);
  const int u = BSplCLib::FlatIndex(degree[0], first_[0] + patch.span[0],
                                    spline_->UMultiplicities(), Standard_False);
  const int v = BSplCLib::FlatIndex(degree[1], first_[1] + patch.span[1],
                                    spline_->VMultiplicities(), Standard_False);
  BSplSLib::BuildCache(made.start[0], made.start[1], made.length[0], made.length[1], Standard_False,
                       Standard_False, degree[0], degree[1], u, v, spline_->UKnotSequence(),
                       spline_->VKnotSequence(), spline_->Poles(), rational ? weights : nullptr,
                       made.poles->ChangeArray2(),
                       rational ? &made.weights->ChangeArray2() : nullptr);
  return made;
}

gp_Pnt SplineFoot::valueOn(const Polynomial& poly, const gp_Pnt2d& uv) const {
  gp_Pnt p;
  BSplSLib::CacheD0(uv.X(), uv.Y(), spline_->UDegree(), spline_->VDegree(), poly.start[0],
                    poly.start[1], poly.length[0], poly.length[1], poly.poles->Array2(),
                    poly.weights.IsNull() ? nullptr : &poly.weights->Array2(), p);
  return p;
}

gp_Pnt SplineFoot::value(const gp_Pnt2d& uv) const {
  return valueOn(polynomialOf(patchOf(uv)), uv);
}

bool SplineFoot::settle(const Patch& patch, const gp_Pnt& point, const bool fixed[2], gp_Pnt2d& uv,
                        int out[2]) const {
  // The patch's polynomial from its Taylor form: the library's evaluation at given spans
  // works out the patch's basis anew at every point.
  const Polynomial& poly = polynomialOf(patch);
  const int du = spline_->UDegree(), dv = spline_->VDegree();
  const TColStd_Array2OfReal* weights = poly.weights.IsNull() ? nullptr : &poly.weights->Array2();
  double low[2], high[2];
  for (int k = 0; k < 2; ++k) {
    low[k] = patch.span[k] == 0 ? low_[k] : knots_[k][patch.span[k]];
    high[k] = patch.span[k] + 2 == static_cast<int>(knots_[k].size())
                  ? high_[k]
                  : knots_[k][patch.span[k] + 1];
    out[k] = 0;
  }
  const auto at = [&](const gp_Pnt2d& p) { return valueOn(poly, p); };
  const auto inside = [&](gp_Pnt2d p) {
    for (int k = 0; k < 2; ++k) {
      if (!fixed[k]) p.SetCoord(k + 1, std::clamp(p.Coord(k + 1), low[k], high[k]));
    }
    return p;
  };
  uv = inside(uv);
  for (int step = 0; step < kSteps; ++step) {
    gp_Pnt s;
    gp_Vec d[2], dd[3];
    BSplSLib::CacheD2(uv.X(), uv.Y(), du, dv, poly.start[0], poly.start[1], poly.length[0],
                      poly.length[1], poly.poles->Array2(), weights, s, d[0], d[1], dd[0], dd[2],
                      dd[1]);
    const gp_Vec r(point, s);
    const double g[2] = {r.Dot(d[0]), r.Dot(d[1])};
    // Newton's matrix of the squared distance; where it is not positive, the first
    // derivatives' alone (the distance taken as nearly zero).
    double h[2][2] = {{d[0].Dot(d[0]) + r.Dot(dd[0]), d[0].Dot(d[1]) + r.Dot(dd[2])},
                      {0.0, d[1].Dot(d[1]) + r.Dot(dd[1])}};
    h[1][0] = h[0][1];
    if (!(h[0][0] > 0.0 && h[1][1] > 0.0 && h[0][0] * h[1][1] - h[0][1] * h[0][1] > 0.0)) {
      h[0][0] = d[0].Dot(d[0]);
      h[1][1] = d[1].Dot(d[1]);
      h[0][1] = h[1][0] = d[0].Dot(d[1]);
    }
    // Held: a direction fixed, or at a side of the patch the descent would leave by.
    bool held[2];
    for (int k = 0; k < 2; ++k) {
      const double x = uv.Coord(k + 1);
      out[k] = x <= low[k] && g[k] > 0.0 ? -1 : (x >= high[k] && g[k] < 0.0 ? 1 : 0);
      held[k] = fixed[k] || out[k] != 0;
    }
    double move[2] = {0.0, 0.0};
    if (held[0] && held[1]) return true;
    if (held[0] || held[1]) {
      const int k = held[0] ? 1 : 0;
      if (!(h[k][k] > 0.0)) return false;
      move[k] = -g[k] / h[k][k];
    } else {
      const double det = h[0][0] * h[1][1] - h[0][1] * h[1][0];
      if (!(std::abs(det) > 0.0)) return false;
      move[0] = -(h[1][1] * g[0] - h[0][1] * g[1]) / det;
      move[1] = -(h[0][0] * g[1] - h[1][0] * g[0]) / det;
    }
    gp_Pnt2d next = inside(gp_Pnt2d(uv.X() + move[0], uv.Y() + move[1]));
    const double ahead = (d[0] * (next.X() - uv.X()) + d[1] * (next.Y() - uv.Y())).Magnitude();
    if (ahead < kSettled) {
      uv = next;
      // Settled against a side: the descent leaves there.
      for (int k = 0; k < 2; ++k) {
        const double x = uv.Coord(k + 1);
        if (fixed[k] || out[k] != 0) continue;
        out[k] = x <= low[k] && g[k] > 0.0 ? -1 : (x >= high[k] && g[k] < 0.0 ? 1 : 0);
      }
      return true;
    }
    // A step that takes the point farther is shortened until it does not; one shortened
    // below what the squared distance can tell (off the surface, its rounding grows with the
    // gap) has settled.
    const double was = r.SquareMagnitude();
    const double told = kSettled + kTold * std::sqrt(was);
    double share = 1.0;
    while (at(next).SquareDistance(point) > was) {
      share *= 0.5;
      if (share * ahead < told) return true;
      next = inside(gp_Pnt2d(uv.X() + share * move[0], uv.Y() + share * move[1]));
    }
    uv = next;
  }
  return false;
}

bool SplineFoot::descend(const gp_Pnt& point, gp_Pnt2d& uv, Patch patch) const {
  bool fixed[2] = {false, false};
  int came[2] = {0, 0};  // the way the search last moved in each direction
  const int most = static_cast<int>(knots_[0].size() + knots_[1].size()) + 4;
  for (int moves = 0;; ++moves) {
    int out[2];
    if (moves == most || !settle(patch, point, fixed, uv, out)) return false;
    bool moved = false;
    for (int k = 0; k < 2; ++k) {
      if (fixed[k] || out[k] == 0) continue;
      const int next = patch.span[k] + out[k];
      // At the surface's bound the search stops there.
      if (next < 0 || next + 1 >= static_cast<int>(knots_[k].size())) continue;
      if (came[k] == -out[k]) {
        // The patch across sent the search back: the nearest point lies on the knot line
        // between, where both give the same points.
        uv.SetCoord(k + 1, knots_[k][std::max(next, patch.span[k])]);
        fixed[k] = true;
      } else {
        patch.span[k] = next;
        came[k] = out[k];
      }
      moved = true;
    }
    // A knot line the search was held on is left where a patch beside it takes the point
    // nearer from there (the crossing was only on the way to a third patch).
    for (int k = 0; k < 2 && !moved; ++k) {
      if (!fixed[k]) continue;
      const auto line = std::lower_bound(knots_[k].begin(), knots_[k].end(), uv.Coord(k + 1));
      const int j = static_cast<int>(line - knots_[k].begin());
      for (const int side : {j - 1, j}) {
        if (side < 0 || side + 1 >= static_cast<int>(knots_[k].size())) continue;
        Patch beside = patch;
        beside.span[k] = side;
        const int u1 = first_[0] + beside.span[0], v1 = first_[1] + beside.span[1];
        gp_Pnt s;
        gp_Vec d[2];
        spline_->LocalD1(uv.X(), uv.Y(), u1, u1 + 1, v1, v1 + 1, s, d[0], d[1]);
        const double g = gp_Vec(point, s).Dot(d[k]) * (side < j ? 1.0 : -1.0);
        if (g > kSettled * d[k].Magnitude()) {
          fixed[k] = false;
          patch = beside;
          came[k] = 0;
          moved = true;
          break;
        }
      }
    }
    if (!moved) break;
  }
  return true;
}

bool SplineFoot::find(const gp_Pnt& point, gp_Pnt2d& uv, double& gap) const {
  for (int k = 0; k < 2; ++k) {
    if (knots_[k].size() < 2) return false;
    uv.SetCoord(k + 1, std::clamp(uv.Coord(k + 1), low_[k], high_[k]));
  }
  const Patch patch = patchOf(uv);
  if (!descend(point, uv, patch)) return false;
  gap = point.Distance(value(uv));
  if (!(gap > kOff)) return true;
  // Off the surface, a point over a crease that folds towards it has a nearest place on each
  // side: the patch across a knot line nearer than the gap is searched too.
  const Patch at = patchOf(uv);
  const int u1 = first_[0] + at.span[0], v1 = first_[1] + at.span[1];
  gp_Pnt s;
  gp_Vec d[2];
  spline_->LocalD1(uv.X(), uv.Y(), u1, u1 + 1, v1, v1 + 1, s, d[0], d[1]);
  const gp_Pnt2d here = uv;
  for (int k = 0; k < 2; ++k) {
    for (const int side : {-1, 1}) {
      const int across = at.span[k] + side;
      if (across < 0 || across + 1 >= static_cast<int>(knots_[k].size())) continue;
      const double line = knots_[k][side < 0 ? at.span[k] : at.span[k] + 1];
      if (std::abs(here.Coord(k + 1) - line) * d[k].Magnitude() > gap) continue;
      gp_Pnt2d other = here;
      other.SetCoord(k + 1, line);
      Patch beyond = at;
      beyond.span[k] = across;
      if (!descend(point, other, beyond)) continue;
      const double otherGap = point.Distance(value(other));
      if (otherGap < gap) {
        gap = otherGap;
        uv = other;
      }
    }
  }
  return true;
}

namespace {

// A step of the follower on the view: the point's nearest place on the surface searched for
// from previous; where that does not settle near enough for the follower to go on, over the
// whole surface as well (narrowed down after), and the nearer kept.
gp_Pnt2d nextOn(const SurfaceView& view, const gp_Pnt2d& previous, const gp_Pnt& point,
                double tolerance, double& gap) {
  gp_Pnt2d uv = previous;
  const bool found = view.foot->find(point, uv, gap);
  if (found && gap <= kLoose * tolerance) return uv;
  gp_Pnt2d wide = view.view->ValueOfUV(point, tolerance);
  double wideGap = view.view->Gap();
  gp_Pnt2d narrowed = wide;
  double narrowedGap = 0.0;
  if (view.foot->find(point, narrowed, narrowedGap) && narrowedGap < wideGap) {
    wide = narrowed;
    wideGap = narrowedGap;
  }
  if (found && gap <= wideGap) return uv;
  gap = wideGap;
  return wide;
}

// The view of a spline surface. The library's search starts again over the whole surface at
// every step from a knot line of a spline that is C0 anywhere in that direction: the view
// holds a copy without the knots the surface does not need, which has the same points at the
// same parameters, and searches each patch's polynomial itself.
SurfaceView& viewOf(const Handle(Geom_BSplineSurface) & surface, SurfaceViews& views) {
  SurfaceView& kept = views[surface.get()];
  if (kept.view.IsNull()) {
    kept.surface = surface;
    const Handle(Geom_BSplineSurface) lighter = withoutSpareKnots(surface);
    const Handle(Geom_BSplineSurface) used = lighter.IsNull() ? surface : lighter;
    kept.view = new ShapeAnalysis_Surface(used);
    kept.foot = std::make_shared<SplineFoot>(used);
  }
  return kept;
}

// Where a curve's start lies on the surface, searched for over the whole surface at the first
// asking only: every try of the interpolation, and the search for knot crossings, starts from
// that one point, and the search lays its grid over the whole surface each time.
class StartOn {
 public:
  StartOn(SurfaceView& view, const gp_Pnt& start, double tolerance)
      : view_(view), start_(start), tolerance_(tolerance) {}
  const gp_Pnt2d& uv() {
    find();
    return uv_;
  }
  // How far the surface's point there lies from the start.
  double gap() {
    find();
    return gap_;
  }

 private:
  void find() {
    if (found_) return;
    found_ = true;
    // From where a curve followed before starts or ends at this point, the nearest place is
    // found without the whole surface's search.
    for (const auto& [point, uv] : view_.ends) {
      if (point.Distance(start_) > tolerance_) continue;
      gp_Pnt2d near = uv;
      double nearGap = 0.0;
      if (view_.foot->find(start_, near, nearGap) && nearGap <= tolerance_) {
        uv_ = near;
        gap_ = nearGap;
        return;
      }
    }
    // A point on the surface is settled by the local search from the nearest point of a
    // coarse grid; only one it leaves off the surface goes to the library's search over the
    // whole surface, which lays out its fine grid at every call.
    gp_Pnt2d coarse;
    double coarseGap = 0.0;
    if (coarseStartOn(view_.surface, start_, coarse) &&
        view_.foot->find(start_, coarse, coarseGap) && coarseGap <= tolerance_) {
      uv_ = coarse;
      gap_ = coarseGap;
      view_.ends.emplace_back(start_, uv_);
      return;
    }
    uv_ = view_.view->ValueOfUV(start_, tolerance_);
    gap_ = view_.view->Gap();
    gp_Pnt2d narrowed = uv_;
    double narrowedGap = 0.0;
    if (view_.foot->find(start_, narrowed, narrowedGap) && narrowedGap < gap_) {
      uv_ = narrowed;
      gap_ = narrowedGap;
    }
    view_.ends.emplace_back(start_, uv_);
  }
  SurfaceView& view_;
  gp_Pnt start_;
  double tolerance_;
  gp_Pnt2d uv_;
  double gap_ = 0.0;
  bool found_ = false;
};

// Where the point lies on the surface, to tell which side of a knot line: the search from
// previous wherever it settles (a curve that leaves the surface there is not followed, but its
// path still crosses the lines), over the whole surface only where it does not.
gp_Pnt2d sideOf(const SurfaceView& view, const gp_Pnt2d& previous, const gp_Pnt& point,
                double tolerance) {
  gp_Pnt2d uv = previous;
  double gap = 0.0;
  return view.foot->find(point, uv, gap) ? uv : nextOn(view, previous, point, tolerance, gap);
}

// The parameters in (first, last) where the curve's path over the spline surface crosses one
// of its inner knot lines, found between samples of the path and narrowed down: there the
// path turns less smoothly (a line over a surface of C1 patches bends anew on each) than one
// interpolation through points on both sides can follow.
std::vector<double> knotCrossings(const Handle(Geom_Curve) & curve, double first, double last,
                                  const Handle(Geom_BSplineSurface) & surface,
                                  const SurfaceView& view, StartOn& start, double tolerance) {
  constexpr int kSamples = 128;
  constexpr int kHalvings = 40;
  // Crossings closer than this share of the range to an end or to each other make no piece.
  constexpr double kShortest = 1e-6;
  std::vector<double> knots[2];
  for (int i = 2; i < surface->NbUKnots(); ++i) knots[0].push_back(surface->UKnot(i));
  for (int i = 2; i < surface->NbVKnots(); ++i) knots[1].push_back(surface->VKnot(i));
  std::vector<double> found;
  if (knots[0].empty() && knots[1].empty()) return found;
  gp_Pnt2d previous = start.uv();
  double before = first;
  for (int i = 1; i <= kSamples; ++i) {
    const double t = first + (last - first) * i / kSamples;
    const gp_Pnt2d uv = sideOf(view, previous, curve->Value(t), tolerance);
    for (int k = 0; k < 2; ++k) {
      for (const double knot : knots[k]) {
        const double side = previous.Coord(k + 1) - knot;
        if (!(side * (uv.Coord(k + 1) - knot) < 0.0)) continue;
        double lo = before, hi = t;
        for (int h = 0; h < kHalvings; ++h) {
          const double mid = 0.5 * (lo + hi);
          const gp_Pnt2d at = sideOf(view, previous, curve->Value(mid), tolerance);
          ((at.Coord(k + 1) - knot) * side > 0.0 ? lo : hi) = mid;
        }
        found.push_back(0.5 * (lo + hi));
      }
    }
    previous = uv;
    before = t;
  }
  std::sort(found.begin(), found.end());
  std::vector<double> kept;
  const double shortest = kShortest * (last - first);
  for (const double t : found) {
    if (t - first < shortest || last - t < shortest) continue;
    if (!kept.empty() && t - kept.back() < shortest) continue;
    kept.push_back(t);
  }
  return kept;
}

// Curves of one degree, each starting where the one before ends, as one spline through them
// all (its parameters theirs): null when they are not such.
Handle(Geom2d_BSplineCurve) joined(const std::vector<Handle(Geom2d_BSplineCurve)>& pieces) {
  if (pieces.empty()) return nullptr;
  if (pieces.size() == 1) return pieces.front();
  const int degree = pieces.front()->Degree();
  std::vector<gp_Pnt2d> poles;
  std::vector<double> knots;
  std::vector<int> mults;
  for (const Handle(Geom2d_BSplineCurve) & piece : pieces) {
    if (piece.IsNull() || piece->Degree() != degree || piece->IsPeriodic() || piece->IsRational() ||
        piece->Multiplicity(1) != degree + 1 ||
        piece->Multiplicity(piece->NbKnots()) != degree + 1) {
      return nullptr;
    }
    const bool more = !poles.empty();
    if (more && (poles.back().Distance(piece->Pole(1)) > Precision::PConfusion() ||
                 std::abs(knots.back() - piece->Knot(1)) > Precision::PConfusion())) {
      return nullptr;
    }
    for (int i = more ? 2 : 1; i <= piece->NbPoles(); ++i) poles.push_back(piece->Pole(i));
    // Where two pieces meet the joined curve only runs on through the point.
    if (more) mults.back() = degree;
    for (int i = more ? 2 : 1; i <= piece->NbKnots(); ++i) {
      knots.push_back(piece->Knot(i));
      mults.push_back(piece->Multiplicity(i));
    }
  }
  TColgp_Array1OfPnt2d polesArray(1, static_cast<int>(poles.size()));
  for (size_t i = 0; i < poles.size(); ++i) polesArray.SetValue(static_cast<int>(i) + 1, poles[i]);
  TColStd_Array1OfReal knotsArray(1, static_cast<int>(knots.size()));
  TColStd_Array1OfInteger multsArray(1, static_cast<int>(mults.size()));
  for (size_t i = 0; i < knots.size(); ++i) {
    knotsArray.SetValue(static_cast<int>(i) + 1, knots[i]);
    multsArray.SetValue(static_cast<int>(i) + 1, mults[i]);
  }
  return new Geom2d_BSplineCurve(polesArray, knotsArray, multsArray, degree);
}

// The (u, v) of the samples as an affine map of their parameters, where they are one to the
// last bits: a line where the map keeps the pace (a unit of parameter a unit of (u, v)), else
// a straight B-curve of degree one; null where they are not.
Handle(Geom2d_Curve)
    straightOver(const TColgp_Array1OfPnt2d& points, const TColStd_Array1OfReal& params) {
  const int lo = points.Lower(), hi = points.Upper();
  const double t0 = params(lo), t1 = params(hi);
  if (!(t1 > t0)) return nullptr;
  const gp_XY from = points(lo).XY();
  const gp_XY pace = (points(hi).XY() - from) / (t1 - t0);
  const double scale =
      std::max(1.0, std::max(std::abs(from.X()), std::abs(from.Y())) + pace.Modulus() * (t1 - t0));
  for (int i = lo + 1; i < hi; ++i) {
    const gp_XY on = from + pace * (params(i) - t0);
    if ((points(i).XY() - on).Modulus() > 1e-12 * scale) return nullptr;
  }
  const double speed = pace.Modulus();
  if (speed < gp::Resolution()) return nullptr;
  if (std::abs(speed - 1.0) <= 1e-12) {
    return new Geom2d_Line(gp_Pnt2d(from - pace * t0), gp_Dir2d(pace));
  }
  TColgp_Array1OfPnt2d poles(1, 2);
  poles(1) = points(lo);
  poles(2) = points(hi);
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = t0;
  knots(2) = t1;
  TColStd_Array1OfInteger mults(1, 2);
  mults.Init(2);
  return new Geom2d_BSplineCurve(poles, knots, mults, 1);
}

// Whether the samples' first and last (u, v) differ in one parameter only, to the last bits.
bool alongOneParameter(const TColgp_Array1OfPnt2d& points) {
  const gp_Vec2d across(points(points.Lower()), points(points.Upper()));
  return std::min(std::abs(across.X()), std::abs(across.Y())) <=
         1e-12 * std::max(1.0, across.Magnitude());
}

constexpr int kFewest = 32, kMost = 512;

// The best interpolation met so far, and how far it strays.
struct Interpolated {
  Handle(Geom2d_Curve) curve;
  double off = std::numeric_limits<double>::max();
};

// The i-th of n + 1 samples over [first, last], gathered towards the ends.
double sampleAt(double first, double last, int i, int n) {
  return first + 0.5 * (last - first) * (1.0 - std::cos(M_PI * i / n));
}

// The most the surface's point at the curve on it strays from the curve halfway between each
// two of the n + 1 samples over [first, last], where an interpolation strays most; at least
// off. pointAt gives the surface's point at (u, v).
template <typename PointAt>
double strayedBetween(const Handle(Geom_Curve) & curve, const Handle(Geom2d_Curve) & made,
                      double first, double last, int n, double off, PointAt pointAt) {
  for (int i = 0; i < n; ++i) {
    const double t = 0.5 * (sampleAt(first, last, i, n) + sampleAt(first, last, i + 1, n));
    off = std::max(off, curve->Value(t).Distance(pointAt(made->Value(t))));
  }
  return off;
}

// The curve's points found on the surface one after the next and interpolated, each stretch
// between two breaks apart, from fewest points on, doubled up to most while the interpolation
// strays between them by more than the tolerance and gets nearer with more. The points gather
// towards the ends of each stretch, where a few evenly spread were seen to let the curve stray
// by up to fifty times the tolerance. best starts as what an earlier try reached.
void interpolatedOn(const Handle(Geom_Curve) & curve, const std::vector<double>& breaks,
                    const SurfaceView& view, StartOn& start, double tolerance, int fewest, int most,
                    Interpolated& best) {
  const auto onSurface = [&view](const gp_Pnt2d& uv) { return view.foot->value(uv); };
  for (int n = fewest; n <= most; n *= 2) {
    std::vector<Handle(Geom2d_BSplineCurve)> pieces;
    gp_Pnt2d previous;
    double off = 0.0;
    bool done = true;
    for (size_t piece = 0; piece + 1 < breaks.size() && done; ++piece) {
      const double first = breaks[piece], last = breaks[piece + 1];
      Handle(TColgp_HArray1OfPnt2d) points = new TColgp_HArray1OfPnt2d(1, n + 1);
      Handle(TColStd_HArray1OfReal) params = new TColStd_HArray1OfReal(1, n + 1);
      for (int i = 0; i <= n; ++i) {
        const double t = sampleAt(first, last, i, n);
        // A stretch starts at the point the one before ends at.
        if (piece == 0 && i == 0) {
          previous = start.uv();
          if (start.gap() > kLoose * tolerance) return;
          off = std::max(off, start.gap());
        } else if (i > 0) {
          double gap = 0.0;
          previous = nextOn(view, previous, curve->Value(t), tolerance, gap);
          if (gap > kLoose * tolerance) return;
          off = std::max(off, gap);
        }
        points->SetValue(i + 1, previous);
        params->SetValue(i + 1, t);
      }
      // A path along one of the surface's parameters at the curve's own pace (an edge along
      // a knot or iso line) is the line through its points, where it keeps to the curve
      // between them.
      if (n == fewest && breaks.size() == 2 && alongOneParameter(*points)) {
        if (const Handle(Geom2d_Curve) straight = straightOver(*points, *params)) {
          const double between = strayedBetween(curve, straight, first, last, n, off, onSurface);
          if (between <= tolerance && between < best.off) {
            best.curve = straight;
            best.off = between;
            return;
          }
        }
      }
      Geom2dAPI_Interpolate interpolation(points, params, Standard_False, 1e-12);
      interpolation.Perform();
      done = interpolation.IsDone();
      if (!done) break;
      const Handle(Geom2d_BSplineCurve) made(interpolation.Curve());
      off = strayedBetween(curve, made, first, last, n, off, onSurface);
      pieces.push_back(made);
    }
    if (!done) break;
    const Handle(Geom2d_BSplineCurve) made = joined(pieces);
    if (made.IsNull()) break;
    const bool nearer = off < 0.7 * best.off;
    if (off < best.off) {
      best.curve = made;
      best.off = off;
    }
    if (best.off <= tolerance || !nearer) break;
  }
}

}  // namespace

Handle(Geom2d_Curve) followedOn(const Handle(Geom_Curve) & curve, double first, double last,
                                const Handle(Geom_Surface) & surface, double tolerance,
                                SurfaceViews& views, double& reached) {
  reached = 0.0;
  const Handle(Geom_BSplineSurface) spline = Handle(Geom_BSplineSurface)::DownCast(surface);
  if (spline.IsNull() || spline->IsUPeriodic() || spline->IsVPeriodic() || !(last > first)) {
    return nullptr;
  }
  Handle(Geom2d_Curve) made;
  try {
    SurfaceView& view = viewOf(spline, views);
    StartOn start(view, curve->Value(first), tolerance);
    Interpolated whole;
    interpolatedOn(curve, {first, last}, view, start, tolerance, kFewest, kFewest, whole);
    // Where the path crosses the surface's knot lines it bends anew on each patch, and one
    // interpolation over all of it only halves its error as its points double: each stretch
    // between crossings is interpolated apart, and only a path crossing none is taken further
    // whole.
    if (whole.curve.IsNull() || whole.off > tolerance) {
      std::vector<double> breaks =
          knotCrossings(curve, first, last, spline, view, start, tolerance);
      Interpolated pieces;
      if (!breaks.empty()) {
        breaks.insert(breaks.begin(), first);
        breaks.push_back(last);
        interpolatedOn(curve, breaks, view, start, tolerance, kFewest, kMost, pieces);
      }
      if (!whole.curve.IsNull() && (pieces.curve.IsNull() || pieces.off > tolerance)) {
        interpolatedOn(curve, {first, last}, view, start, tolerance, 2 * kFewest, kMost, whole);
      }
      if (!pieces.curve.IsNull() && pieces.off < whole.off) whole = pieces;
    }
    if (!whole.curve.IsNull() && whole.off <= kLoose * tolerance) {
      made = whole.curve;
      reached = whole.off;
    }
    if (!made.IsNull()) view.ends.emplace_back(curve->Value(last), made->Value(last));
  } catch (const Standard_Failure&) {
    return nullptr;
  }
  return made;
}

Handle(Geom2d_Curve)
    followedOnElementary(const Handle(Geom_Curve) & curve, double first, double last,
                         const Handle(Geom_Surface) & surface, double tolerance, double& reached) {
  reached = 0.0;
  if (curve.IsNull() || surface.IsNull() || !(last > first)) return nullptr;
  try {
    const GeomAdaptor_Surface a(surface);
    const GeomAbs_SurfaceType type = a.GetType();
    if (type != GeomAbs_Cylinder && type != GeomAbs_Cone && type != GeomAbs_Sphere &&
        type != GeomAbs_Torus) {
      return nullptr;
    }
    // Near a cone's apex or a sphere's poles a step along the curve turns u by a great angle.
    gp_Ax1 axis;
    double near = 0.0;
    if (type == GeomAbs_Cone) {
      axis = gp_Ax1(a.Cone().Apex(), a.Cone().Axis().Direction());
      near = std::max(1e3 * tolerance, 1e-3 * std::abs(a.Cone().RefRadius()));
    } else if (type == GeomAbs_Sphere) {
      axis = a.Sphere().Position().Axis();
      near = std::max(1e3 * tolerance, 1e-3 * a.Sphere().Radius());
    }
    const auto uvOf = [&](const gp_Pnt& p) {
      double u = 0, v = 0;
      (void)elementaryParameters(a, p, u, v);
      return gp_Pnt2d(u, v);
    };
    const bool vPeriodic = type == GeomAbs_Torus;
    // The angle brought within half a period of the one before.
    const auto onPeriodOf = [](double value, double before) {
      return value + 2.0 * M_PI * std::round((before - value) / (2.0 * M_PI));
    };
    Interpolated best;
    for (int n = kFewest; n <= kMost; n *= 2) {
      Handle(TColgp_HArray1OfPnt2d) points = new TColgp_HArray1OfPnt2d(1, n + 1);
      Handle(TColStd_HArray1OfReal) params = new TColStd_HArray1OfReal(1, n + 1);
      double off = 0.0;
      gp_Pnt2d previous;
      for (int i = 0; i <= n; ++i) {
        const double t = sampleAt(first, last, i, n);
        const gp_Pnt p = curve->Value(t);
        if (type == GeomAbs_Sphere && gp_Lin(axis).Distance(p) < near) return nullptr;
        if (type == GeomAbs_Cone && p.Distance(axis.Location()) < near) return nullptr;
        gp_Pnt2d uv = uvOf(p);
        if (i > 0) {
          uv.SetX(onPeriodOf(uv.X(), previous.X()));
          if (vPeriodic) uv.SetY(onPeriodOf(uv.Y(), previous.Y()));
          // A quarter turn between two samples: the curve runs round the axis, not on it.
          if (std::abs(uv.X() - previous.X()) > 0.5 * M_PI) return nullptr;
        }
        off = std::max(off, a.Value(uv.X(), uv.Y()).Distance(p));
        if (off > kLoose * tolerance) return nullptr;
        points->SetValue(i + 1, uv);
        params->SetValue(i + 1, t);
        previous = uv;
      }
      // A line along the axis, or a circle about it, runs straight over (u, v), at a pace set
      // by the curve's parameter: a line then, light for all that reads it after.
      if (n == kFewest) {
        if (const Handle(Geom2d_Curve) straight = straightOver(*points, *params)) {
          reached = off;
          return straight;
        }
      }
      Geom2dAPI_Interpolate interpolation(points, params, Standard_False, 1e-12);
      interpolation.Perform();
      if (!interpolation.IsDone()) break;
      const Handle(Geom2d_BSplineCurve) made = interpolation.Curve();
      off = strayedBetween(curve, made, first, last, n, off,
                           [&a](const gp_Pnt2d& uv) { return a.Value(uv.X(), uv.Y()); });
      const bool nearer = off < 0.7 * best.off;
      if (off < best.off) {
        best.curve = made;
        best.off = off;
      }
      if (best.off <= tolerance || !nearer) break;
    }
    if (best.curve.IsNull() || best.off > kLoose * tolerance) return nullptr;
    reached = best.off;
    return best.curve;
  } catch (const Standard_Failure&) {
    return nullptr;
  }
}

}  // namespace fr::kernel::occt
