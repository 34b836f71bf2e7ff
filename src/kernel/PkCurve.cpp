// Curve queries: standard forms, intervals, evaluation, lengths, parameters of points and
// polylines.

#include "kernel/occt/Api.h"
#include "kernel/occt/Convert.h"
#include "kernel/occt/GeomQuery.h"
#include "kernel/pk_geometry.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

// Highest derivative the evaluators answer; curves of machined parts need three at most.
constexpr int kMaxCurveDerivs = 8;

// The curve's own interval, with unbounded ends held at kUnbounded.
void naturalInterval(const Geom_Curve& curve, double& t0, double& t1) {
  // Geom_Line reports its ends as plus and minus 2e100, OCCT's value for infinity, so a line comes
  // back as -kUnbounded to kUnbounded while a circle keeps 0 to 2 pi. Each end is tested on its
  // own, so a curve open on one side keeps its other end as it is.
  t0 = curve.FirstParameter();
  t1 = curve.LastParameter();
  if (Precision::IsInfinite(t0)) t0 = -kUnbounded;
  if (Precision::IsInfinite(t1)) t1 = kUnbounded;
}

// Turns away NaN and infinities only. The order of the ends is left to the callers:
// PK_CURVE_find_length sorts them, PK_CURVE_output_vectors insists on the first being smaller.
bool finiteInterval(const PK_INTERVAL_t& interval) {
  return std::isfinite(interval.value[0]) && std::isfinite(interval.value[1]);
}

// The parameter of a point that lies on the curve.
PK_ERROR_code_t parameterOf(int tag, const Handle(Geom_Curve) & curve, const PK_VECTOR_t& point,
                            double& t) {
  // t may already hold a parameter when the distance turns out too large, so callers read it only
  // after PK_ERROR_no_errors.
  if (!finite(point)) return PK_ERROR_bad_value;
  double distance = 0;
  if (!nearestOnCurve(tag, curve, toPnt(point), t, distance)) return PK_ERROR_modeller_failure;
  // A point exactly at the tolerance still counts as on the curve. A miss and a search that failed
  // get different codes, so a caller can tell them apart.
  return distance <= onGeometryTolerance(tag) ? PK_ERROR_no_errors : PK_ERROR_not_on_geometry;
}

// Everything is worked out in locals and copied to p and tangent at the very end, so an error on
// the way leaves the caller's arrays as they were. p needs room for n_derivs + 1 vectors: with
// n_derivs 2 it receives the point, the first derivative and the second.
PK_ERROR_code_t evaluate(int tag, double t, int n_derivs, PK_VECTOR_t* p, PK_VECTOR_t* tangent) {
  if (!p) return PK_ERROR_null_arg;
  // This has to come before values is sized: an n_derivs of -1 would make an empty vector, and
  // writing values[0] would run out of bounds.
  if (n_derivs < 0 || n_derivs > kMaxCurveDerivs || !std::isfinite(t)) return PK_ERROR_bad_value;
  Handle(Geom_Curve) curve;
  const PK_ERROR_code_t err = curveOf(tag, curve);
  if (err != PK_ERROR_no_errors) return err;
  std::vector<PK_VECTOR_t> values(n_derivs + 1);
  values[0] = toVector(curve->Value(t));
  for (int k = 1; k <= n_derivs; ++k) values[k] = toVector(curve->DN(t, k));
  PK_VECTOR_t unit{};
  if (tangent) {
    // Where the first derivative vanishes (a cusp), the first that does not gives the way.
    bool found = false;
    // The search asks for derivatives 1 to 3 whatever n_derivs is, so a tangent can be had with
    // n_derivs 0. For the curve (t^2, t^3) at t = 0 the first derivative is zero and the second is
    // (2, 0), which gives the tangent (1, 0), the way the curve leaves the cusp.
    for (int k = 1; k <= 3 && !found; ++k) {
      const gp_Vec d = curve->DN(t, k);
      if (d.Magnitude() > kNoDirection) {
        unit = toVector(d.Normalized());
        found = true;
      }
    }
    if (!found) return PK_ERROR_modeller_failure;
  }
  std::copy(values.begin(), values.end(), p);
  if (tangent) *tangent = unit;
  return PK_ERROR_no_errors;
}

// A B-spline copy of a B-spline or Bezier curve, not periodic: its knots then count
// vertices + degree + 1, which is what readers of the standard form expect.
Handle(Geom_BSplineCurve) clampedBSpline(const Handle(Geom_Curve) & curve) {
  Handle(Geom_BSplineCurve) bs = Handle(Geom_BSplineCurve)::DownCast(curve);
  if (bs.IsNull()) {
    // bs is null here, and returning it tells PK_BCURVE_ask that the curve is neither a B-spline
    // nor a Bezier, which it answers with PK_ERROR_wrong_class.
    if (!curve->IsKind(STANDARD_TYPE(Geom_BezierCurve))) return bs;
    bs = GeomConvert::CurveToBSplineCurve(curve);
  } else {
    // DownCast yields another handle to the same object, and SetNotPeriodic below edits in place.
    // Without the copy, asking for the standard form would change the curve that was asked about.
    bs = Handle(Geom_BSplineCurve)::DownCast(bs->Copy());
  }
  if (bs->IsPeriodic()) bs->SetNotPeriodic();
  return bs;
}

}  // namespace

PK_ERROR_code_t PK_LINE_ask(PK_LINE_t line, PK_LINE_sf_t* line_sf) {
  return askGeometry<Geom_Line>(line, line_sf, [&](const Geom_Line& l) {
    line_sf->basis_set =
        PK_AXIS1_sf_t{toVector(l.Position().Location()), toVector(l.Position().Direction())};
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_CIRCLE_ask(PK_CIRCLE_t circle, PK_CIRCLE_sf_t* circle_sf) {
  return askGeometry<Geom_Circle>(circle, circle_sf, [&](const Geom_Circle& c) {
    circle_sf->basis_set = fromAx2(c.Position());
    circle_sf->radius = c.Radius();
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_ELLIPSE_ask(PK_ELLIPSE_t ellipse, PK_ELLIPSE_sf_t* ellipse_sf) {
  return askGeometry<Geom_Ellipse>(ellipse, ellipse_sf, [&](const Geom_Ellipse& e) {
    ellipse_sf->basis_set = fromAx2(e.Position());
    // OCCT does not let the major radius of an ellipse fall below the minor one, so R1 is at least
    // R2.
    ellipse_sf->R1 = e.MajorRadius();
    ellipse_sf->R2 = e.MinorRadius();
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_BCURVE_ask(PK_BCURVE_t bcurve, PK_BCURVE_sf_t* bcurve_sf) {
  return guarded([&] {
    if (!bcurve_sf) return PK_ERROR_null_arg;
    Handle(Geom_Curve) curve;
    const PK_ERROR_code_t err = curveOf(bcurve, curve);
    if (err != PK_ERROR_no_errors) return err;
    // Read from the curve as it stands, before the periodic form is dropped. Since is_periodic is
    // answered as false below, this flag is what still tells a reader that a periodic curve joins
    // up.
    const bool closed = curve->IsClosed();
    const Handle(Geom_BSplineCurve) bs = clampedBSpline(curve);
    if (bs.IsNull()) return PK_ERROR_wrong_class;
    const bool rational = bs->IsRational();
    const int dim = rational ? 4 : 3;
    const int n = bs->NbPoles();
    std::vector<double> vertex;
    vertex.reserve(static_cast<size_t>(n) * dim);
    for (int i = 1; i <= n; ++i) {
      const gp_Pnt p = bs->Pole(i);
      const double w = rational ? bs->Weight(i) : 1.0;
      // Rational vertices go out multiplied by their weight, with the weight as the fourth number:
      // the pole (2, 0, 1) of weight 0.5 becomes 1, 0, 0.5, 0.5. A reader divides by the fourth
      // number to get the pole back.
      vertex.insert(vertex.end(), {p.X() * w, p.Y() * w, p.Z() * w});
      if (rational) vertex.push_back(w);
    }
    std::vector<double> knot;
    std::vector<int> mult;
    // Knots are listed once each with their multiplicity beside them. A cubic with four vertices
    // and no inner knots on 0 to 1 gives knots 0, 1 and multiplicities 4, 4, which add up to 4 + 3
    // + 1 = 8.
    for (int i = 1; i <= bs->NbKnots(); ++i) {
      knot.push_back(bs->Knot(i));
      mult.push_back(bs->Multiplicity(i));
    }
    // Every array is handed out before any output is written, so a failure leaks nothing.
    double* vertexOut = handOut(vertex);
    double* knotOut = nullptr;
    int* multOut = nullptr;
    // The arrays are raw memory that nothing owns until bcurve_sf receives it, so a throw must
    // free those already made. If the knots are what failed, knotOut is still null, and freeing
    // null does nothing.
    try {
      knotOut = handOut(knot);
      multOut = handOut(mult);
    } catch (...) {
      std::free(vertexOut);
      std::free(knotOut);
      throw;
    }
    bcurve_sf->degree = bs->Degree();
    bcurve_sf->n_vertices = n;
    bcurve_sf->vertex_dim = dim;
    bcurve_sf->is_rational = rational ? PK_LOGICAL_true : PK_LOGICAL_false;
    bcurve_sf->vertex = vertexOut;
    bcurve_sf->is_periodic = PK_LOGICAL_false;
    bcurve_sf->is_closed = closed ? PK_LOGICAL_true : PK_LOGICAL_false;
    // This counts distinct knots, the length of both knot and knot_mult, and not the sum of the
    // multiplicities.
    bcurve_sf->n_knots = static_cast<int>(knot.size());
    bcurve_sf->knot_mult = multOut;
    bcurve_sf->knot = knotOut;
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_TRCURVE_ask(PK_TRCURVE_t trcurve, PK_TRCURVE_sf_t* trcurve_sf) {
  return askGeometry<Geom_TrimmedCurve>(trcurve, trcurve_sf, [&](const Geom_TrimmedCurve& c) {
    // The basis is a free curve of its own, made the first time it is asked for.
    const Handle(Geom_Curve) basis = c.BasisCurve();
    // The lookup goes by the address of the basis curve object, so a second call finds the tag
    // given by the first and does not add the curve again. Zero means it has no tag yet.
    int tag = session().freeObjectTag(basis.get());
    if (tag == 0) tag = session().addFreeGeometry(basis);
    trcurve_sf->basis_curve = tag;
    trcurve_sf->trim_interval = PK_INTERVAL_t{{c.FirstParameter(), c.LastParameter()}};
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_CURVE_eval(PK_CURVE_t curve, double t, int n_derivs, PK_VECTOR_t* p) {
  // A null tangent skips the search for a direction, so a point where the derivatives vanish can
  // still be evaluated here.
  return guarded([&] { return evaluate(curve, t, n_derivs, p, nullptr); });
}

PK_ERROR_code_t PK_CURVE_eval_with_tangent(PK_CURVE_t curve, double t, int n_derivs, PK_VECTOR_t* p,
                                           PK_VECTOR_t* tangent) {
  return guarded([&] {
    // evaluate reads a null tangent as none wanted and would report success without giving one, so
    // the missing pointer has to be caught here.
    if (!tangent) return PK_ERROR_null_arg;
    return evaluate(curve, t, n_derivs, p, tangent);
  });
}

PK_ERROR_code_t PK_CURVE_find_length(PK_CURVE_t curve, PK_INTERVAL_t interval, double* length) {
  return guarded([&] {
    if (!length) return PK_ERROR_null_arg;
    if (!finiteInterval(interval)) return PK_ERROR_bad_value;
    Handle(Geom_Curve) c;
    const PK_ERROR_code_t err = curveOf(curve, c);
    if (err != PK_ERROR_no_errors) return err;
    // The interval may be given backwards: 5 to 2 is measured from 2 to 5, so the length does not
    // turn negative. Equal ends answer 0 without any integration.
    const double t0 = std::min(interval.value[0], interval.value[1]);
    const double t1 = std::max(interval.value[0], interval.value[1]);
    if (!withinCurve(*c, t0, t1)) return PK_ERROR_bad_value;
    GeomAdaptor_Curve adaptor(c);
    // A relative error well below the parts' tolerances, also on rational curves.
    constexpr double kRelativeError = 1.0e-12;
    *length = t1 > t0 ? GCPnts_AbscissaPoint::Length(adaptor, t0, t1, kRelativeError) : 0.0;
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_CURVE_ask_interval(PK_CURVE_t curve, PK_INTERVAL_t* interval) {
  return guarded([&] {
    if (!interval) return PK_ERROR_null_arg;
    Handle(Geom_Curve) c;
    const PK_ERROR_code_t err = curveOf(curve, c);
    if (err != PK_ERROR_no_errors) return err;
    double t0 = 0, t1 = 0;
    naturalInterval(*c, t0, t1);
    *interval = PK_INTERVAL_t{{t0, t1}};
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_CURVE_find_vector_interval(PK_CURVE_t curve, PK_VECTOR_t p1, PK_VECTOR_t p2,
                                              PK_INTERVAL_t* interval) {
  return guarded([&] {
    if (!interval) return PK_ERROR_null_arg;
    Handle(Geom_Curve) c;
    PK_ERROR_code_t err = curveOf(curve, c);
    if (err != PK_ERROR_no_errors) return err;
    // The two parameters are found in locals, so interval stays untouched when either point is off
    // the curve.
    double t1 = 0, t2 = 0;
    err = parameterOf(curve, c, p1, t1);
    if (err == PK_ERROR_no_errors) err = parameterOf(curve, c, p2, t2);
    if (err != PK_ERROR_no_errors) return err;
    if (c->IsPeriodic()) {
      // Forwards from p1 to p2, round past the period's end; one point is the whole curve.
      const double period = c->Period();
      // The slack makes two parameters that differ by rounding count as one point, which gives a
      // full turn and not a sliver. On a circle, t1 = 6 and t2 = 1 become 6 to 7.283, and t1 = t2
      // = 1 becomes 1 to 7.283.
      const double slack = Precision::PConfusion();
      while (t2 <= t1 + slack) t2 += period;
      while (t2 > t1 + period + slack) t2 -= period;
    } else if (t2 < t1) {
      // Without a period there is one stretch between the points, so their order is dropped:
      // points at 5 and 2 give 2 to 5.
      std::swap(t1, t2);
    }
    *interval = PK_INTERVAL_t{{t1, t2}};
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_CURVE_parameterise_vector(PK_CURVE_t curve, PK_VECTOR_t vector, double* t) {
  return guarded([&] {
    if (!t) return PK_ERROR_null_arg;
    Handle(Geom_Curve) c;
    PK_ERROR_code_t err = curveOf(curve, c);
    if (err != PK_ERROR_no_errors) return err;
    double param = 0;
    err = parameterOf(curve, c, vector, param);
    if (err != PK_ERROR_no_errors) return err;
    *t = param;
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_CURVE_output_vectors(PK_CURVE_t curve, PK_INTERVAL_t interval,
                                        const PK_CURVE_output_vectors_o_t* options, int* n_vectors,
                                        PK_VECTOR_t** vectors, double** parameters) {
  return guarded([&] {
    if (!n_vectors || !vectors) return PK_ERROR_null_arg;
    const PK_CURVE_output_vectors_o_t defaults;
    const PK_CURVE_output_vectors_o_t& o = options ? *options : defaults;
    // The options are tested as !(x >= 0) because a comparison with NaN is false, so NaN is
    // refused along with negative values. A max_vectors of 0 means no limit, and 1 is refused
    // since a polyline has at least its two ends.
    if (!finiteInterval(interval) || !(interval.value[0] < interval.value[1]) ||
        !(o.chord_tol >= 0) || !(o.chord_ang >= 0) || !(o.chord_length >= 0) || o.max_vectors < 0 ||
        o.max_vectors == 1) {
      return PK_ERROR_bad_value;
    }
    Handle(Geom_Curve) c;
    const PK_ERROR_code_t err = curveOf(curve, c);
    if (err != PK_ERROR_no_errors) return err;
    const double t0 = interval.value[0], t1 = interval.value[1];
    if (!withinCurve(*c, t0, t1)) return PK_ERROR_bad_value;
    // Without any control, a tenth of a radian between chords gives a fair picture.
    constexpr double kDefaultAngle = 0.1;
    const double angle = o.chord_ang > 0 ? o.chord_ang : kDefaultAngle;
    // With no chord_tol the deflection is infinite, so the angle alone decides where the points
    // go.
    const double deflection = o.chord_tol > 0 ? o.chord_tol : Precision::Infinite();
    GeomAdaptor_Curve adaptor(c, t0, t1);
    GCPnts_TangentialDeflection sampler(adaptor, t0, t1, angle, deflection);
    std::vector<double> params;
    for (int i = 1; i <= sampler.NbPoints(); ++i) {
      const double t = sampler.Parameter(i);
      if (o.chord_length > 0 && !params.empty()) {
        // Chords longer than asked are cut into equal steps of parameter.
        const double prev = params.back();
        const double chord = c->Value(prev).Distance(c->Value(t));
        // A chord of 2.5 with chord_length 1 gives three pieces: between parameters 0 and 3 the
        // values 1 and 2 are put in, and 3 follows below. A chord no longer than asked gives at
        // most one piece and adds nothing.
        const int pieces = static_cast<int>(std::ceil(chord / o.chord_length));
        for (int k = 1; k < pieces; ++k) params.push_back(prev + (t - prev) * k / pieces);
      }
      params.push_back(t);
    }
    // Too many points are an error and are not thinned out. The test comes before any memory is
    // handed out, so there is nothing to free.
    if (params.size() < 2 || (o.max_vectors > 0 && static_cast<int>(params.size()) > o.max_vectors))
      return PK_ERROR_bad_value;
    std::vector<PK_VECTOR_t> points;
    points.reserve(params.size());
    // Points are evaluated from the final parameter list, inserted ones included, so vectors and
    // parameters match index by index.
    for (double t : params) points.push_back(toVector(c->Value(t)));
    PK_VECTOR_t* pointsOut = handOut(points);
    try {
      // parameters may be null when the caller does not want them. Should this array fail, the
      // points are freed, as vectors has not been given them yet.
      if (parameters) *parameters = handOut(params);
    } catch (...) {
      std::free(pointsOut);
      throw;
    }
    *vectors = pointsOut;
    *n_vectors = static_cast<int>(points.size());
    return PK_ERROR_no_errors;
  });
}
