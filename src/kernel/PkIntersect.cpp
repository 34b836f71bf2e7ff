// Intersections of free or attached curves and surfaces.

#include "kernel/occt/Api.h"
#include "kernel/occt/Convert.h"
#include "kernel/occt/SurfaceMarch.h"
#include "kernel/pk_create.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <Extrema_ExtCS.hxx>
#include <Extrema_POnCurv.hxx>
#include <Extrema_POnSurf.hxx>
#include <GeomAPI_IntCS.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <IntTools_CommonPrt.hxx>
#include <IntTools_EdgeEdge.hxx>
#include <IntTools_SequenceOfCommonPrts.hxx>
#include <Precision.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

struct Meeting {
  gp_Pnt point;
  double t1 = 0;  // on the first curve
  double t2 = 0;  // on the second curve, or surface u
  double v = 0;   // surface v
  PK_TOKEN_t type = PK_intersect_simple;
};

double toleranceOf(const PK_CURVE_intersect_curve_o_t* options) {
  const double tol = options ? options->tolerance : 0.0;
  return std::isfinite(tol) && tol > 0 ? tol : kPointTolerance;
}

TopoDS_Edge edgeOver(const Handle(Geom_Curve) & curve, double t0, double t1, double tol) {
  TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(curve, t0, t1);
  // The edge is ours alone, so its tolerance may be set directly.
  BRep_Builder().UpdateEdge(edge, tol);
  return edge;
}

bool tangent(const Handle(Geom_Curve) & c1, double t1, const Handle(Geom_Curve) & c2, double t2) {
  gp_Pnt p;
  gp_Vec d1, d2;
  c1->D1(t1, p, d1);
  c2->D1(t2, p, d2);
  if (d1.Magnitude() <= kNoDirection || d2.Magnitude() <= kNoDirection) return false;
  return d1.IsParallel(d2, 1e-9);
}

// Points in increasing parameter on the first curve, repeats within tolerance dropped.
void order(std::vector<Meeting>& meetings, double tol) {
  std::stable_sort(meetings.begin(), meetings.end(),
                   [](const Meeting& a, const Meeting& b) { return a.t1 < b.t1; });
  // A closed curve meets the other at its closure twice, at both ends of its period.
  std::vector<Meeting> kept;
  for (const Meeting& m : meetings) {
    const bool seen = std::any_of(kept.begin(), kept.end(), [&](const Meeting& k) {
      return k.type == m.type && k.point.Distance(m.point) <= tol;
    });
    if (!seen) kept.push_back(m);
  }
  meetings.swap(kept);
}

// The box of a spline surface's poles, which holds the whole surface; void for any other.
Bnd_Box polesBox(const Handle(Geom_Surface) & s) {
  Handle(Geom_Surface) basis = s;
  if (const auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)) {
    basis = trimmed->BasisSurface();
  }
  Bnd_Box box;
  if (const auto spline = Handle(Geom_BSplineSurface)::DownCast(basis)) {
    for (int i = 1; i <= spline->NbUPoles(); ++i)
      for (int j = 1; j <= spline->NbVPoles(); ++j) box.Add(spline->Pole(i, j));
  } else if (const auto bezier = Handle(Geom_BezierSurface)::DownCast(basis)) {
    for (int i = 1; i <= bezier->NbUPoles(); ++i)
      for (int j = 1; j <= bezier->NbVPoles(); ++j) box.Add(bezier->Pole(i, j));
  }
  return box;
}

// The stretch [t0, t1] of a line that passes the box of a spline surface's poles, widened by
// margin; false when the line misses the box there. The library samples a line over its whole
// range: a line of a million metres each way, met with a face of a part of millimetres, took
// it a second.
bool lineWithinPoles(const Handle(Geom_Curve) & c, const Bnd_Box& poles, double margin, double& t0,
                     double& t1) {
  const Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(c);
  if (line.IsNull() || poles.IsVoid()) return true;
  Bnd_Box box = poles;
  box.Enlarge(margin);
  double low[3], high[3];
  box.Get(low[0], low[1], low[2], high[0], high[1], high[2]);
  const gp_XYZ at = line->Position().Location().XYZ();
  const gp_XYZ along = line->Position().Direction().XYZ();
  double from = t0, to = t1;
  for (int k = 0; k < 3; ++k) {
    const double a = at.Coord(k + 1), d = along.Coord(k + 1);
    if (std::abs(d) < 1e-12) {
      if (a < low[k] || a > high[k]) return false;
      continue;
    }
    double enter = (low[k] - a) / d, leave = (high[k] - a) / d;
    if (enter > leave) std::swap(enter, leave);
    from = std::max(from, enter);
    to = std::min(to, leave);
  }
  if (from > to) return false;
  t0 = from;
  t1 = to;
  return true;
}

// Below this size of a spline surface's poles the library's intersection with a curve slows
// by a thousand times (its tolerances are lengths): a fillet face under a millimetre across
// took it a second. Such a surface is met at this size, scaled about its centre.
constexpr double kSmallSpline = 0.01;

// The meetings of the curve's stretch [t0, t1] with the surface, by the library; false when it
// failed. A small spline surface and the curve are scaled up first, and what they meet in is
// taken back to the curve and surface as given.
bool curveMeetsSurface(const Handle(Geom_Curve) & c, double t0, double t1,
                       const Handle(Geom_Surface) & s, const Bnd_Box& poles,
                       std::vector<Meeting>& meetings) {
  gp_Trsf up;
  if (!poles.IsVoid()) {
    const double size = std::sqrt(poles.SquareExtent());
    if (size > Precision::Confusion() && size < kSmallSpline) {
      double x0, y0, z0, x1, y1, z1;
      poles.Get(x0, y0, z0, x1, y1, z1);
      up.SetScale(gp_Pnt((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2), kSmallSpline / size);
    }
  }
  const bool scaled = up.Form() != gp_Identity;
  const gp_Trsf back = up.Inverted();
  const Handle(Geom_Curve) curve = scaled ? Handle(Geom_Curve)::DownCast(c->Transformed(up)) : c;
  const Handle(Geom_Surface) surface =
      scaled ? Handle(Geom_Surface)::DownCast(s->Transformed(up)) : s;
  const double a = scaled ? c->TransformedParameter(t0, up) : t0;
  const double b = scaled ? c->TransformedParameter(t1, up) : t1;
  // A parameter of the scaled curve or surface on the one given.
  const auto onCurve = [&](double w) { return scaled ? curve->TransformedParameter(w, back) : w; };
  const auto onSurface = [&](double& u, double& v) {
    if (scaled) surface->TransformParameters(u, v, back);
  };
  GeomAPI_IntCS inter(new Geom_TrimmedCurve(curve, a, b), surface);
  if (!inter.IsDone()) return false;
  for (int i = 1; i <= inter.NbPoints(); ++i) {
    Meeting m;
    double w = 0;
    inter.Parameters(i, m.t2, m.v, w);
    m.t1 = onCurve(w);
    onSurface(m.t2, m.v);
    m.point = scaled ? inter.Point(i).Transformed(back) : inter.Point(i);
    meetings.push_back(m);
  }
  for (int i = 1; i <= inter.NbSegments(); ++i) {
    // A stretch of the curve lying in the surface: its two ends.
    double u0, v0, u1, v1;
    inter.Parameters(i, u0, v0, u1, v1);
    onSurface(u0, v0);
    onSurface(u1, v1);
    const Handle(Geom_Curve) piece = inter.Segment(i);
    const double w0 = onCurve(piece->FirstParameter()), w1 = onCurve(piece->LastParameter());
    meetings.push_back(Meeting{c->Value(w0), w0, u0, v0, PK_intersect_overlap_start});
    meetings.push_back(Meeting{c->Value(w1), w1, u1, v1, PK_intersect_overlap_end});
  }
  return true;
}

// Where a line touches a round surface within tol, added unless a meeting lies there already.
// The general intersection looks for two crossings, which merge at a touch: it finds the touch
// in some placings of the same two and misses it in others.
void addTouches(const Handle(Geom_Curve) & c, double t0, double t1, const Handle(Geom_Surface) & s,
                double tol, std::vector<Meeting>& meetings) {
  const GeomAdaptor_Curve curve(c, t0, t1);
  if (curve.GetType() != GeomAbs_Line) return;
  const GeomAdaptor_Surface surface(s);
  switch (surface.GetType()) {
    case GeomAbs_Cylinder:
    case GeomAbs_Cone:
    case GeomAbs_Sphere:
    case GeomAbs_Torus:
      break;
    default:
      return;
  }
  const Extrema_ExtCS nearest(curve, surface, tol, tol);
  if (!nearest.IsDone() || nearest.IsParallel()) return;
  const gp_Dir along = curve.Line().Direction();
  for (int i = 1; i <= nearest.NbExt(); ++i) {
    if (nearest.SquareDistance(i) > tol * tol) continue;
    Extrema_POnCurv onCurve;
    Extrema_POnSurf onSurface;
    nearest.Points(i, onCurve, onSurface);
    const double t = onCurve.Parameter();
    if (t < t0 - tol || t > t1 + tol) continue;
    const gp_Pnt at = onCurve.Value();
    const bool found = std::any_of(meetings.begin(), meetings.end(), [&](const Meeting& m) {
      return m.point.Distance(at) <= 10 * tol;
    });
    if (found) continue;
    double u = 0, v = 0;
    onSurface.Parameter(u, v);
    gp_Pnt p;
    gp_Vec du, dv;
    s->D1(u, v, p, du, dv);
    const gp_Vec normal = du.Crossed(dv);
    const bool touches = normal.Magnitude() > kNoDirection &&
                         std::abs(normal.Normalized().Dot(gp_Vec(along))) <= 1e-6;
    meetings.push_back(Meeting{at, t, u, v, touches ? PK_intersect_tangent : PK_intersect_simple});
  }
}

}  // namespace

PK_ERROR_code_t PK_CURVE_intersect_curve(PK_CURVE_t curve_1, PK_INTERVAL_t interval_1,
                                         PK_CURVE_t curve_2, PK_INTERVAL_t interval_2,
                                         const PK_CURVE_intersect_curve_o_t* options,
                                         int* n_vectors, PK_VECTOR_t** vectors, double** parms_1,
                                         double** parms_2, PK_TOKEN_t** types) {
  return guarded([&] {
    if (!n_vectors) return PK_ERROR_null_arg;
    Handle(Geom_Curve) c1, c2;
    double a0, a1, b0, b1;
    PK_ERROR_code_t err = curveOver(curve_1, interval_1, c1, a0, a1);
    if (err == PK_ERROR_no_errors) err = curveOver(curve_2, interval_2, c2, b0, b1);
    if (err != PK_ERROR_no_errors) return err;
    const double tol = toleranceOf(options);

    IntTools_EdgeEdge ee(edgeOver(c1, a0, a1, tol), edgeOver(c2, b0, b1, tol));
    ee.Perform();
    if (!ee.IsDone()) return PK_ERROR_modeller_failure;
    std::vector<Meeting> meetings;
    const IntTools_SequenceOfCommonPrts& parts = ee.CommonParts();
    for (int i = 1; i <= parts.Length(); ++i) {
      const IntTools_CommonPrt& part = parts(i);
      if (part.Type() == TopAbs_VERTEX) {
        Meeting m;
        m.t1 = part.VertexParameter1();
        m.t2 = part.VertexParameter2();
        m.point = c1->Value(m.t1);
        m.type = tangent(c1, m.t1, c2, m.t2) ? PK_intersect_tangent : PK_intersect_simple;
        meetings.push_back(m);
      } else if (part.Type() == TopAbs_EDGE && part.Ranges2().Length() > 0) {
        // An overlap: its two ends found on the second curve and placed on the first (the
        // range the common part gives for the first curve is not reliable).
        double s0, s1;
        part.Ranges2()(1).Range(s0, s1);
        Meeting ends[2];
        bool placed = true;
        for (int k = 0; k < 2; ++k) {
          ends[k].t2 = k == 0 ? s0 : s1;
          ends[k].point = c2->Value(ends[k].t2);
          GeomAPI_ProjectPointOnCurve onFirst(ends[k].point, c1, a0, a1);
          placed = placed && onFirst.NbPoints() > 0 && onFirst.LowerDistance() <= 10 * tol;
          if (placed) ends[k].t1 = onFirst.LowerDistanceParameter();
        }
        if (!placed) return PK_ERROR_modeller_failure;
        if (ends[0].t1 > ends[1].t1) std::swap(ends[0], ends[1]);
        ends[0].type = PK_intersect_overlap_start;
        ends[1].type = PK_intersect_overlap_end;
        meetings.push_back(ends[0]);
        meetings.push_back(ends[1]);
      }
    }
    order(meetings, tol);
    std::vector<PK_VECTOR_t> pts;
    std::vector<double> t1s, t2s;
    std::vector<PK_TOKEN_t> kinds;
    for (const Meeting& m : meetings) {
      pts.push_back(toVector(m.point));
      t1s.push_back(m.t1);
      t2s.push_back(m.t2);
      kinds.push_back(m.type);
    }
    if (vectors) *vectors = handOut(pts);
    if (parms_1) *parms_1 = handOut(t1s);
    if (parms_2) *parms_2 = handOut(t2s);
    if (types) *types = handOut(kinds);
    *n_vectors = static_cast<int>(meetings.size());
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_SURF_intersect_curve(PK_SURF_t surf, PK_CURVE_t curve, PK_INTERVAL_t interval,
                                        const PK_SURF_intersect_curve_o_t* options, int* n_vectors,
                                        PK_VECTOR_t** vectors, PK_UV_t** uvs, double** parms,
                                        PK_TOKEN_t** types) {
  return guarded([&] {
    if (!n_vectors) return PK_ERROR_null_arg;
    Handle(Geom_Surface) s;
    Handle(Geom_Curve) c;
    double t0, t1;
    PK_ERROR_code_t err = surfaceOf(surf, s);
    if (err == PK_ERROR_no_errors) err = curveOver(curve, interval, c, t0, t1);
    if (err != PK_ERROR_no_errors) return err;
    const double tol = toleranceOf(options);
    std::vector<Meeting> meetings;
    const Bnd_Box poles = polesBox(s);
    if (lineWithinPoles(c, poles, std::max(10 * tol, 1e-6), t0, t1)) {
      if (!curveMeetsSurface(c, t0, t1, s, poles, meetings)) return PK_ERROR_modeller_failure;
      addTouches(c, t0, t1, s, tol, meetings);
      order(meetings, tol);
    }
    std::vector<PK_VECTOR_t> pts;
    std::vector<PK_UV_t> uv;
    std::vector<double> ts;
    std::vector<PK_TOKEN_t> kinds;
    for (const Meeting& m : meetings) {
      pts.push_back(toVector(m.point));
      uv.push_back(PK_UV_t{{m.t2, m.v}});
      ts.push_back(m.t1);
      kinds.push_back(m.type);
    }
    if (vectors) *vectors = handOut(pts);
    if (uvs) *uvs = handOut(uv);
    if (parms) *parms = handOut(ts);
    if (types) *types = handOut(kinds);
    *n_vectors = static_cast<int>(meetings.size());
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_SURF_intersect_surf(PK_SURF_t surf_1, PK_SURF_t surf_2,
                                       const PK_SURF_intersect_surf_o_t* options, int* n_curves,
                                       PK_CURVE_t** curves, PK_INTERVAL_t** intervals) {
  return guarded([&] {
    if (!n_curves) return PK_ERROR_null_arg;
    Handle(Geom_Surface) s1, s2;
    PK_ERROR_code_t err = surfaceOf(surf_1, s1);
    if (err == PK_ERROR_no_errors) err = surfaceOf(surf_2, s2);
    if (err != PK_ERROR_no_errors) return err;
    std::vector<Handle(Geom_Curve)> met;
    if (!curvesWhereSurfacesMeet(s1, s2, toleranceOf(options), met)) {
      return PK_ERROR_modeller_failure;
    }
    std::vector<Handle(Geom_Curve)> found;
    std::vector<PK_INTERVAL_t> ranges;
    for (Handle(Geom_Curve) c : met) {
      if (c.IsNull()) continue;
      double t0 = c->FirstParameter(), t1 = c->LastParameter();
      // A trimmed result is reported as its basis over the trimmed interval.
      while (Handle(Geom_TrimmedCurve) trimmed = Handle(Geom_TrimmedCurve)::DownCast(c)) {
        c = trimmed->BasisCurve();
      }
      if (Precision::IsInfinite(t0)) t0 = -kUnbounded;
      if (Precision::IsInfinite(t1)) t1 = kUnbounded;
      found.push_back(c);
      ranges.push_back(PK_INTERVAL_t{{t0, t1}});
    }
    std::vector<PK_CURVE_t> tags;
    if (curves) {
      for (const Handle(Geom_Curve) & c : found) tags.push_back(addFree(c));
      *curves = handOut(tags);
    }
    if (intervals) *intervals = handOut(ranges);
    *n_curves = static_cast<int>(found.size());
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t FR_KERNEL_SURF_intersect_surf_near(PK_SURF_t surf_1, PK_SURF_t surf_2,
                                                   PK_VECTOR_t near, PK_CURVE_t* curve) {
  return guarded([&] {
    if (!curve) return PK_ERROR_null_arg;
    for (const double c : near.coord) {
      if (!std::isfinite(c)) return PK_ERROR_bad_value;
    }
    Handle(Geom_Surface) s1, s2;
    PK_ERROR_code_t err = surfaceOf(surf_1, s1);
    if (err == PK_ERROR_no_errors) err = surfaceOf(surf_2, s2);
    if (err != PK_ERROR_no_errors) return err;
    if (!tracesBranches(s1, s2)) return PK_ERROR_not_implemented;
    const Handle(Geom_Curve) c = branchNear(s1, s2, toPnt(near), kPointTolerance);
    if (c.IsNull()) return PK_ERROR_modeller_failure;
    *curve = addFree(c);
    return PK_ERROR_no_errors;
  });
}
