#include "kernel/occt/GeomQuery.h"

#include "kernel/occt/ShapeMeasures.h"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <ElSLib.hxx>
#include <Extrema_ExtPC.hxx>
#include <Extrema_GenLocateExtPS.hxx>
#include <Extrema_POnSurf.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace fr::kernel::occt {
namespace {

// The view and index of attached geometry; false for free geometry.
bool attached(int tag, Kind kind, BodyRef& ref) {
  return session().resolve(tag, kind, ref) == PK_ERROR_no_errors;
}

// Whole periods added to value to bring it into [low - slack, high + slack], if any do.
bool shiftInto(double& value, double period, double low, double high) {
  const double slack = 1.0e-9 * std::max(1.0, period);
  const double shifted = value + period * std::ceil((low - slack - value) / period);
  if (shifted > high + slack) return false;
  value = shifted;
  return true;
}

// Parameters at which to sample one direction of a surface for starting points: every knot
// of a B-spline and points between them, at most about kMaxSamples in all; evenly otherwise.
constexpr int kMaxSamples = 48;

std::vector<double> sampleParameters(const TColStd_Array1OfReal* knots, int degree, double first,
                                     double last) {
  std::vector<double> out;
  if (knots && knots->Length() >= 2) {
    const int spans = knots->Length() - 1;
    const int steps = std::clamp(kMaxSamples / spans, 1, std::max(2, degree + 1));
    // Too many spans for one sample each: every few knots.
    const int stride = std::max(1, (spans + kMaxSamples - 1) / kMaxSamples);
    for (int i = knots->Lower(); i < knots->Upper(); i += stride) {
      const double a = (*knots)(i), b = (*knots)(std::min(i + stride, knots->Upper()));
      for (int j = 0; j < steps; ++j) out.push_back(a + (b - a) * j / steps);
    }
    out.push_back(knots->Value(knots->Upper()));
    return out;
  }
  constexpr int kEven = 16;
  for (int j = 0; j <= kEven; ++j) out.push_back(first + (last - first) * j / kEven);
  return out;
}

// The analysis of a surface that projections onto it share, and a coarse grid of its points
// for starting a local search. The analysis's own global search builds a fine grid on every
// call, which costs far more than the search from the nearest coarse point; it stays the last
// resort. Projections onto elementary surfaces are in closed form and are not kept.
struct KeptProjection {
  Handle(Geom_Surface) surface;
  gp_Pnt middle;
  Handle(ShapeAnalysis_Surface) analysis;
  std::vector<double> us, vs;
  std::vector<gp_Pnt> points;  // points[i * vs.size() + j] at (us[i], vs[j])

  // The grid point nearest to point, built the first time it is asked for.
  gp_Pnt2d start(const gp_Pnt& point) {
    if (points.empty()) build();
    size_t best = 0;
    double bestSq = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < points.size(); ++k) {
      const double d = points[k].SquareDistance(point);
      if (d < bestSq) {
        bestSq = d;
        best = k;
      }
    }
    return gp_Pnt2d(us[best / vs.size()], vs[best % vs.size()]);
  }

  // Whether every point of the surface lies farther than distance from point, told from the
  // boxes of its spans' poles (each span lies within their hull); false when not known.
  bool fartherThan(const gp_Pnt& point, double distance) {
    if (!boxesBuilt) buildBoxes();
    if (boxes.empty()) return false;
    const double p[3] = {point.X(), point.Y(), point.Z()};
    const double within = distance * distance;
    for (const PoleBox& b : boxes) {
      double sq = 0;
      for (int k = 0; k < 3; ++k) {
        const double out = std::max({b.low[k] - p[k], p[k] - b.high[k], 0.0});
        sq += out * out;
      }
      if (sq <= within) return false;
    }
    return true;
  }

  struct PoleBox {
    double low[3], high[3];
  };
  std::vector<PoleBox> boxes;
  bool boxesBuilt = false;

  // A box for each span of a B-spline (all its poles when it is periodic), or round a
  // Bezier's poles; none for other surfaces.
  void buildBoxes() {
    boxesBuilt = true;
    const Handle(Geom_BSplineSurface) bs = Handle(Geom_BSplineSurface)::DownCast(surface);
    if (bs.IsNull()) {
      const Handle(Geom_BezierSurface) bz = Handle(Geom_BezierSurface)::DownCast(surface);
      if (!bz.IsNull()) addBox(bz->Poles(), 1, bz->NbUPoles(), 1, bz->NbVPoles());
      return;
    }
    const int nu = bs->NbUPoles(), nv = bs->NbVPoles();
    const int p = bs->UDegree(), q = bs->VDegree();
    if (bs->IsUPeriodic() || bs->IsVPeriodic()) {
      addBox(bs->Poles(), 1, nu, 1, nv);
      return;
    }
    TColStd_Array1OfReal uFlat(1, nu + p + 1), vFlat(1, nv + q + 1);
    bs->UKnotSequence(uFlat);
    bs->VKnotSequence(vFlat);
    const TColgp_Array2OfPnt& poles = bs->Poles();
    // The span from flat knot i to i + 1 is shaped by poles i - degree to i.
    for (int i = p + 1; i <= nu; ++i) {
      if (!(uFlat(i) < uFlat(i + 1))) continue;
      for (int j = q + 1; j <= nv; ++j) {
        if (vFlat(j) < vFlat(j + 1)) addBox(poles, i - p, i, j - q, j);
      }
    }
  }

  void addBox(const TColgp_Array2OfPnt& poles, int i0, int i1, int j0, int j1) {
    PoleBox b{{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
               std::numeric_limits<double>::infinity()},
              {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
               -std::numeric_limits<double>::infinity()}};
    for (int i = i0; i <= i1; ++i) {
      for (int j = j0; j <= j1; ++j) {
        const gp_Pnt& pole = poles(i, j);
        const double c[3] = {pole.X(), pole.Y(), pole.Z()};
        for (int k = 0; k < 3; ++k) {
          b.low[k] = std::min(b.low[k], c[k]);
          b.high[k] = std::max(b.high[k], c[k]);
        }
      }
    }
    boxes.push_back(b);
  }

  void build() {
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    surface->Bounds(u0, u1, v0, v1);
    const Handle(Geom_BSplineSurface) bs = Handle(Geom_BSplineSurface)::DownCast(surface);
    us = sampleParameters(bs.IsNull() ? nullptr : &bs->UKnots(), bs.IsNull() ? 0 : bs->UDegree(),
                          u0, u1);
    vs = sampleParameters(bs.IsNull() ? nullptr : &bs->VKnots(), bs.IsNull() ? 0 : bs->VDegree(),
                          v0, v1);
    points.reserve(us.size() * vs.size());
    for (double u : us) {
      for (double v : vs) points.push_back(surface->Value(u, v));
    }
  }
};

// The kept analysis of a non-elementary surface of finite parameters, null for others: the
// last 1024 are kept (a panel of spline-walled slots pairs hundreds of faces, and a sheet part
// exported with spline bends sweeps all of them in turn: a keep smaller than the sweep misses
// every time), each with the surface's middle point, so that a surface changed in place is
// analysed afresh. Single caller thread.
KeptProjection* keptAnalysis(const Handle(Geom_Surface) & surface) {
  if (surface->IsKind(STANDARD_TYPE(Geom_ElementarySurface))) return nullptr;
  constexpr size_t kKept = 1024;
  // Emptied at exit, before the leak check: the analyses hold arrays it could not trace.
  static std::vector<KeptProjection> kept;
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  surface->Bounds(u0, u1, v0, v1);
  if (!std::isfinite(u0) || !std::isfinite(u1) || !std::isfinite(v0) || !std::isfinite(v1) ||
      Precision::IsInfinite(u0) || Precision::IsInfinite(u1) || Precision::IsInfinite(v0) ||
      Precision::IsInfinite(v1)) {
    return nullptr;
  }
  const gp_Pnt middle = surface->Value(0.5 * (u0 + u1), 0.5 * (v0 + v1));
  for (size_t i = 0; i < kept.size(); ++i) {
    KeptProjection& k = kept[i];
    if (k.surface != surface) continue;
    if (k.middle.IsEqual(middle, 0.0)) {
      std::rotate(kept.begin() + static_cast<std::ptrdiff_t>(i),
                  kept.begin() + static_cast<std::ptrdiff_t>(i) + 1, kept.end());
      return &kept.back();
    }
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  if (kept.size() == kKept) kept.erase(kept.begin());
  KeptProjection made;
  made.surface = surface;
  made.middle = middle;
  made.analysis = new ShapeAnalysis_Surface(surface);
  kept.push_back(std::move(made));
  return &kept.back();
}

}  // namespace

double unwrap(double value, double reference, double period) {
  if (period <= 0) return value;
  return value - period * std::round((value - reference) / period);
}

double onGeometryTolerance(int tag) {
  BodyRef ref;
  if (attached(tag, Kind::curve, ref)) {
    return std::max(kOnGeometry, ref.view->curveTolerance(ref.index));
  }
  if (attached(tag, Kind::surface, ref)) {
    return std::max(kOnGeometry, ref.view->surfaceTolerance(ref.index));
  }
  return kOnGeometry;
}

bool withinCurve(const Geom_Curve& curve, double t0, double t1) {
  return curve.IsPeriodic() || (t0 >= curve.FirstParameter() - Precision::PConfusion() &&
                                t1 <= curve.LastParameter() + Precision::PConfusion());
}

bool nearestOnCurve(int tag, const Handle(Geom_Curve) & curve, const gp_Pnt& point, double& t,
                    double& distance) {
  const GeomAdaptor_Curve adaptor(curve);
  const double first = curve->FirstParameter();
  const double last = curve->LastParameter();
  bool found = false;
  double best = 0;
  auto consider = [&](double param) {
    const double d = curve->Value(param).Distance(point);
    if (!found || d < best) {
      found = true;
      best = d;
      t = param;
    }
  };
  Extrema_ExtPC extrema(point, adaptor);
  if (extrema.IsDone()) {
    for (int i = 1; i <= extrema.NbExt(); ++i) consider(extrema.Point(i).Parameter());
  }
  // A bounded curve may come nearest at an end, where no perpendicular meets it.
  if (!Precision::IsInfinite(first)) consider(first);
  if (!Precision::IsInfinite(last)) consider(last);
  if (!found) return false;
  distance = best;
  if (!curve->IsPeriodic()) return true;

  const double period = curve->Period();
  BodyRef ref;
  if (attached(tag, Kind::curve, ref)) {
    for (const EdgeRec& edge : ref.view->edges) {
      if (edge.curve != ref.index) continue;
      double a = 0, b = 0;
      BRep_Tool::Range(edge.shape, a, b);
      if (shiftInto(t, period, a, b)) return true;
    }
  }
  t = ElCLib::InPeriod(t, first, first + period);
  return true;
}

namespace {

// The (u, v) where a local search from start reaches point on the surface, a regular point
// of it within the bounds: a point of the surface is its own nearest. The analysis's own
// local step gives up near a spline's knot lines and searches the whole surface again,
// which costs a thousand times as much for the same point.
bool reachedOn(const GeomAdaptor_Surface& surface, const gp_Pnt2d& start, const gp_Pnt& point,
               gp_Pnt2d& uv) {
  Extrema_GenLocateExtPS search(surface);
  search.Perform(point, start.X(), start.Y());
  if (!search.IsDone() || !(search.SquareDistance() <= Precision::SquareConfusion())) {
    return false;
  }
  double u = 0, v = 0;
  search.Point().Parameter(u, v);
  if (!std::isfinite(u) || !std::isfinite(v)) return false;
  const double slack = Precision::PConfusion();
  if (u < surface.FirstUParameter() - slack || u > surface.LastUParameter() + slack ||
      v < surface.FirstVParameter() - slack || v > surface.LastVParameter() + slack) {
    return false;
  }
  // Where the surface degenerates (a spline's pole row) many (u, v) give the point.
  gp_Pnt at;
  gp_Vec du, dv;
  surface.D1(u, v, at, du, dv);
  if (!(du.Crossed(dv).Magnitude() > 1e-12 * du.Magnitude() * dv.Magnitude()) ||
      du.Magnitude() < gp::Resolution() || dv.Magnitude() < gp::Resolution()) {
    return false;
  }
  uv.SetCoord(u, v);
  return true;
}

}  // namespace

bool nearestOnSurface(int tag, const Handle(Geom_Surface) & surface, const gp_Pnt& point, double& u,
                      double& v, double& distance) {
  gp_Pnt2d uv;
  if (KeptProjection* kept = keptAnalysis(surface)) {
    // A local search from the nearest grid point answers a point on the surface; one it
    // leaves farther than the surface's tolerance goes to the global search, as one off the
    // surface, where a local minimum need not be the nearest, must.
    const gp_Pnt2d start = kept->start(point);
    if (!reachedOn(*kept->analysis->Adaptor3d(), start, point, uv)) {
      uv = kept->analysis->NextValueOfUV(start, point, Precision::Confusion(),
                                         onGeometryTolerance(tag));
    }
  } else {
    const Handle(ShapeAnalysis_Surface) analysis = new ShapeAnalysis_Surface(surface);
    uv = analysis->ValueOfUV(point, Precision::Confusion());
  }
  u = uv.X();
  v = uv.Y();
  if (!std::isfinite(u) || !std::isfinite(v)) return false;
  distance = surface->Value(u, v).Distance(point);
  const bool uPeriodic = surface->IsUPeriodic();
  const bool vPeriodic = surface->IsVPeriodic();
  if (!uPeriodic && !vPeriodic) return true;

  const double uPeriod = uPeriodic ? surface->UPeriod() : 0.0;
  const double vPeriod = vPeriodic ? surface->VPeriod() : 0.0;
  BodyRef ref;
  if (attached(tag, Kind::surface, ref)) {
    for (const FaceRec& face : ref.view->faces) {
      if (face.surface != ref.index) continue;
      double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
      BRepTools::UVBounds(face.shape, u0, u1, v0, v1);
      double su = u, sv = v;
      const bool inU =
          !uPeriodic ? (su >= u0 - 1e-9 && su <= u1 + 1e-9) : shiftInto(su, uPeriod, u0, u1);
      const bool inV =
          !vPeriodic ? (sv >= v0 - 1e-9 && sv <= v1 + 1e-9) : shiftInto(sv, vPeriod, v0, v1);
      if (inU && inV) {
        u = su;
        v = sv;
        return true;
      }
    }
  }
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  surface->Bounds(u0, u1, v0, v1);
  if (uPeriodic) u = ElCLib::InPeriod(u, u0, u0 + uPeriod);
  if (vPeriodic) v = ElCLib::InPeriod(v, v0, v0 + vPeriod);
  return true;
}

bool coarseStartOn(const Handle(Geom_Surface) & surface, const gp_Pnt& point, gp_Pnt2d& uv) {
  KeptProjection* kept = keptAnalysis(surface);
  if (!kept) return false;
  uv = kept->start(point);
  return true;
}

bool fartherFromSurface(const Handle(Geom_Surface) & surface, const gp_Pnt& point,
                        double distance) {
  KeptProjection* kept = keptAnalysis(surface);
  return kept && kept->fartherThan(point, distance);
}

Handle(Geom_Surface) untrimmed(Handle(Geom_Surface) surface) {
  while (!surface.IsNull() && surface->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface))) {
    surface = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface)->BasisSurface();
  }
  return surface;
}

bool onPlane(const TopoDS_Face& face) {
  TopLoc_Location location;
  const Handle(Geom_Surface) surface = untrimmed(BRep_Tool::Surface(face, location));
  return !surface.IsNull() && surface->IsKind(STANDARD_TYPE(Geom_Plane));
}

Handle(Geom2d_Curve)
    untrimmedPcurve(const TopoDS_Edge& edge, const TopoDS_Face& face, double& first, double& last) {
  Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, first, last);
  while (!curve.IsNull() && curve->IsKind(STANDARD_TYPE(Geom2d_TrimmedCurve)))
    curve = Handle(Geom2d_TrimmedCurve)::DownCast(curve)->BasisCurve();
  return curve;
}

double shapeVolume(const TopoDS_Shape& shape) { return volumeProps(shape).Mass(); }

bool elementaryParameters(const Adaptor3d_Surface& surface, const gp_Pnt& point, double& u,
                          double& v) {
  switch (surface.GetType()) {
    case GeomAbs_Plane:
      ElSLib::Parameters(surface.Plane(), point, u, v);
      return true;
    case GeomAbs_Cylinder:
      ElSLib::Parameters(surface.Cylinder(), point, u, v);
      return true;
    case GeomAbs_Cone:
      ElSLib::Parameters(surface.Cone(), point, u, v);
      return true;
    case GeomAbs_Sphere:
      ElSLib::Parameters(surface.Sphere(), point, u, v);
      return true;
    case GeomAbs_Torus:
      ElSLib::Parameters(surface.Torus(), point, u, v);
      return true;
    default:
      return false;
  }
}

TopoDS_Shape faceWithLoops(const TopoDS_Shape& face, const std::vector<TopoDS_Shape>& loops) {
  // The builder takes each loop into the face's own place and orientation.
  TopoDS_Shape made = face.Oriented(TopAbs_FORWARD).EmptyCopied();
  BRep_Builder make;
  for (const TopoDS_Shape& loop : loops) make.Add(made, loop);
  made.Orientation(face.Orientation());
  return made;
}

}  // namespace fr::kernel::occt
