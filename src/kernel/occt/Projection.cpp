/*
 * Projects a curve onto a surface through the library while metering how much evaluating that
 * takes. The curve and surface are wrapped in adaptors that draw on one shared budget, sized
 * beforehand from their pole counts. Once it is spent, an adaptor throws out of the library's own
 * loops, and projectWithin turns that, like a library failure, into a null curve. When a first
 * attempt over a whole spline surface yields nothing, a second runs over the part round the curve,
 * on what is left of the same budget.
 */
#include "kernel/occt/Projection.h"

#include "kernel/occt/Budget.h"
#include "kernel/occt/GeomQuery.h"

#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SweptSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <ProjLib.hxx>
#include <ProjLib_ProjectedCurve.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>

namespace fr::kernel::occt {
namespace {

// Evaluations any projection may spend, and more for each pole of the curve and the surface.
// The dearest projections seen on real parts spent about 80,000 (a curve and a surface of
// 200 poles between them); these leave them more than ten times that, about a second.
constexpr double kProjectionBase = 500000.0;
constexpr double kProjectionPerPole = 5000.0;

// Thrown from an evaluation once the budget is spent: not a Standard_Failure, so that no
// handler inside the library takes it for a failure of its own and carries on.
struct OutOfWork {};

// Looks through trims and offsets to the curve that carries the poles. Null, a curve of another
// kind, or wrappers nested more than eight deep count as 1, so the result is always at least
// usable as a size; it feeds the budget and nothing else.
long polesOf(const Handle(Geom_Curve) & curve, int depth = 0) {
  if (curve.IsNull() || depth > 8) return 1;
  if (const auto b = Handle(Geom_BSplineCurve)::DownCast(curve); !b.IsNull()) return b->NbPoles();
  if (const auto b = Handle(Geom_BezierCurve)::DownCast(curve); !b.IsNull()) return b->NbPoles();
  if (const auto t = Handle(Geom_TrimmedCurve)::DownCast(curve); !t.IsNull())
    return polesOf(t->BasisCurve(), depth + 1);
  if (const auto o = Handle(Geom_OffsetCurve)::DownCast(curve); !o.IsNull())
    return polesOf(o->BasisCurve(), depth + 1);
  return 1;
}

long polesOf(const Handle(Geom_Surface) & surface, int depth = 0) {
  if (surface.IsNull() || depth > 8) return 1;
  if (const auto b = Handle(Geom_BSplineSurface)::DownCast(surface); !b.IsNull())
    return static_cast<long>(b->NbUPoles()) * b->NbVPoles();
  if (const auto b = Handle(Geom_BezierSurface)::DownCast(surface); !b.IsNull())
    return static_cast<long>(b->NbUPoles()) * b->NbVPoles();
  if (const auto t = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface); !t.IsNull())
    return polesOf(t->BasisSurface(), depth + 1);
  if (const auto o = Handle(Geom_OffsetSurface)::DownCast(surface); !o.IsNull())
    return polesOf(o->BasisSurface(), depth + 1);
  // An extruded or revolved surface is sized by the curve it sweeps; the depth carries over into
  // the curve overload, so the limit holds across both.
  if (const auto s = Handle(Geom_SweptSurface)::DownCast(surface); !s.IsNull())
    return polesOf(s->BasisCurve(), depth + 1);
  return 1;
}

// A curve and a surface whose every evaluation spends a unit of the budget.
class CountedCurve : public GeomAdaptor_Curve {
 public:
  CountedCurve(const Handle(Geom_Curve) & curve, double first, double last,
               const Handle(BudgetIndicator) & budget)
      : GeomAdaptor_Curve(curve, first, last), budget_(budget) {}

  // The library works on copies and trimmed pieces of the adaptors it is given. The base class
  // would return a plain GeomAdaptor_Curve here, whose evaluations go uncounted; this copy holds
  // the same budget handle, so its spending adds to the original's.
  Handle(Adaptor3d_Curve) ShallowCopy() const override {
    return new CountedCurve(Curve(), FirstParameter(), LastParameter(), budget_);
  }
  Handle(Adaptor3d_Curve) Trim(const Standard_Real first, const Standard_Real last,
                               const Standard_Real) const override {
    return new CountedCurve(Curve(), first, last, budget_);
  }
  gp_Pnt Value(const Standard_Real u) const override {
    spend();
    return GeomAdaptor_Curve::Value(u);
  }
  void D0(const Standard_Real u, gp_Pnt& p) const override {
    spend();
    GeomAdaptor_Curve::D0(u, p);
  }
  void D1(const Standard_Real u, gp_Pnt& p, gp_Vec& v) const override {
    spend();
    GeomAdaptor_Curve::D1(u, p, v);
  }
  void D2(const Standard_Real u, gp_Pnt& p, gp_Vec& v1, gp_Vec& v2) const override {
    spend();
    GeomAdaptor_Curve::D2(u, p, v1, v2);
  }
  void D3(const Standard_Real u, gp_Pnt& p, gp_Vec& v1, gp_Vec& v2, gp_Vec& v3) const override {
    spend();
    GeomAdaptor_Curve::D3(u, p, v1, v2, v3);
  }
  gp_Vec DN(const Standard_Real u, const Standard_Integer n) const override {
    spend();
    return GeomAdaptor_Curve::DN(u, n);
  }

 private:
  // Called before the evaluation, so the one that finds the budget spent is not carried out. Const
  // because the evaluators are: the count changes in the shared indicator, not in the adaptor.
  void spend() const {
    if (budget_->spend()) throw OutOfWork{};
  }
  Handle(BudgetIndicator) budget_;
};

class CountedSurface : public GeomAdaptor_Surface {
 public:
  CountedSurface(const Handle(Geom_Surface) & surface, double u0, double u1, double v0, double v1,
                 const Handle(BudgetIndicator) & budget)
      : GeomAdaptor_Surface(surface, u0, u1, v0, v1), budget_(budget) {}

  // As for the curve, copies and trims must stay counted and share the one budget; UTrim and VTrim
  // each keep the other direction's present range.
  Handle(Adaptor3d_Surface) ShallowCopy() const override {
    return new CountedSurface(Surface(), FirstUParameter(), LastUParameter(), FirstVParameter(),
                              LastVParameter(), budget_);
  }
  Handle(Adaptor3d_Surface) UTrim(const Standard_Real first, const Standard_Real last,
                                  const Standard_Real) const override {
    return new CountedSurface(Surface(), first, last, FirstVParameter(), LastVParameter(), budget_);
  }
  Handle(Adaptor3d_Surface) VTrim(const Standard_Real first, const Standard_Real last,
                                  const Standard_Real) const override {
    return new CountedSurface(Surface(), FirstUParameter(), LastUParameter(), first, last, budget_);
  }
  gp_Pnt Value(const Standard_Real u, const Standard_Real v) const override {
    spend();
    return GeomAdaptor_Surface::Value(u, v);
  }
  void D0(const Standard_Real u, const Standard_Real v, gp_Pnt& p) const override {
    spend();
    GeomAdaptor_Surface::D0(u, v, p);
  }
  void D1(const Standard_Real u, const Standard_Real v, gp_Pnt& p, gp_Vec& du,
          gp_Vec& dv) const override {
    spend();
    GeomAdaptor_Surface::D1(u, v, p, du, dv);
  }
  void D2(const Standard_Real u, const Standard_Real v, gp_Pnt& p, gp_Vec& du, gp_Vec& dv,
          gp_Vec& duu, gp_Vec& dvv, gp_Vec& duv) const override {
    spend();
    GeomAdaptor_Surface::D2(u, v, p, du, dv, duu, dvv, duv);
  }
  void D3(const Standard_Real u, const Standard_Real v, gp_Pnt& p, gp_Vec& du, gp_Vec& dv,
          gp_Vec& duu, gp_Vec& dvv, gp_Vec& duv, gp_Vec& duuu, gp_Vec& dvvv, gp_Vec& duuv,
          gp_Vec& duvv) const override {
    spend();
    GeomAdaptor_Surface::D3(u, v, p, du, dv, duu, dvv, duv, duuu, dvvv, duuv, duvv);
  }
  gp_Vec DN(const Standard_Real u, const Standard_Real v, const Standard_Integer nu,
            const Standard_Integer nv) const override {
    spend();
    return GeomAdaptor_Surface::DN(u, v, nu, nv);
  }

 private:
  void spend() const {
    if (budget_->spend()) throw OutOfWork{};
  }
  Handle(BudgetIndicator) budget_;
};

}  // namespace

long projectionWork(const Handle(Geom_Curve) & curve, const Handle(Geom_Surface) & surface) {
  // Both counts are at least 1. At a scale of 1, a line on a plane gets 500000 + 5000 * 2 =
  // 510,000 evaluations, and 200 poles between the two get 1,500,000.
  const double poles = static_cast<double>(polesOf(curve) + polesOf(surface));
  const double work = budgetScale() * (kProjectionBase + kProjectionPerPole * poles);
  // Clamped before the cast: however small the scale, one unit is left.
  return static_cast<long>(std::clamp(work, 1.0, 1.0e15));
}

namespace {

// The curve projected onto the surface over the box [u0, u1] x [v0, v1] of its parameters.
void projectOver(const Handle(Geom_Curve) & curve, double first, double last,
                 const Handle(Geom_Surface) & surface, double u0, double u1, double v0, double v1,
                 double tolerance, const Handle(BudgetIndicator) & indicator, Projected& out) {
  const Handle(CountedCurve) along = new CountedCurve(curve, first, last, indicator);
  const Handle(CountedSurface) onto = new CountedSurface(surface, u0, u1, v0, v1, indicator);
  ProjLib_ProjectedCurve projection(onto, along, tolerance);
  // GeomAbs_OtherCurve means the projection found no curve of a kind that can be made; out is then
  // left as it was, and its null curve is what lets the caller try again.
  if (projection.GetType() != GeomAbs_OtherCurve) {
    Handle(Geom2d_Curve) made;
    ProjLib::MakePCurveOfType(projection, made);
    out.curve = made;
    out.tolerance = projection.GetTolerance();
  }
}

// The box of the surface's parameters where the curve's points lie, grown a little, within
// the surface's bounds; false when a point does not lie on the surface.
bool boxOfCurve(const Handle(Geom_Curve) & curve, double first, double last,
                const Handle(Geom_Surface) & surface, double tolerance, double box[4]) {
  // Seventeen points, both ends included. They are evaluated on the bare curve and surface, so
  // this search does not draw on the budget.
  constexpr int kSamples = 16;
  double lo[2] = {0, 0}, hi[2] = {0, 0};
  for (int i = 0; i <= kSamples; ++i) {
    const gp_Pnt p = curve->Value(first + (last - first) * i / kSamples);
    double uv[2] = {0, 0}, distance = 0;
    if (!nearestOnSurface(0, surface, p, uv[0], uv[1], distance) ||
        distance > std::max(tolerance, kOnGeometry)) {
      return false;
    }
    for (int k = 0; k < 2; ++k) {
      // The first sample sets the range; starting from the zeros above would stretch the box to
      // the parameter origin.
      lo[k] = i == 0 ? uv[k] : std::min(lo[k], uv[k]);
      hi[k] = i == 0 ? uv[k] : std::max(hi[k], uv[k]);
    }
  }
  double bounds[4] = {0, 0, 0, 0};
  surface->Bounds(bounds[0], bounds[1], bounds[2], bounds[3]);
  for (int k = 0; k < 2; ++k) {
    // A tenth of the curve's own extent plus a thousandth of the surface's. For samples from 2 to
    // 4 on a surface from 0 to 10, that is 0.2 + 0.01, giving 1.79 to 4.21. The second term keeps
    // the box from having no width when the curve runs along a constant parameter.
    const double grow = 0.1 * (hi[k] - lo[k]) + 1e-3 * (bounds[2 * k + 1] - bounds[2 * k]);
    box[2 * k] = std::max(bounds[2 * k], lo[k] - grow);
    box[2 * k + 1] = std::min(bounds[2 * k + 1], hi[k] + grow);
  }
  return true;
}

}  // namespace

// Null input gives an empty result with outOfWork false. A library failure also comes back as a
// null curve rather than an exception, so callers test the curve first and outOfWork to learn why.
Projected projectWithin(const Handle(Geom_Curve) & curve, double first, double last,
                        const Handle(Geom_Surface) & surface, double tolerance) {
  Projected out;
  if (curve.IsNull() || surface.IsNull()) return out;
  // One budget covers both attempts: what the first spends is not given back to the second.
  Budget budget(projectionWork(curve, surface));
  const Handle(BudgetIndicator)& indicator = budget.indicator();
  try {
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    surface->Bounds(u0, u1, v0, v1);
    projectOver(curve, first, last, surface, u0, u1, v0, v1, tolerance, indicator, out);
    // Over a spline grown far past the curve (to meet a neighbour) the projection can find
    // nothing for a curve that lies on it: it is tried again over the part of the surface
    // round the curve only.
    double box[4] = {0, 0, 0, 0};
    if (out.curve.IsNull() && !surface->IsUPeriodic() && !surface->IsVPeriodic() &&
        surface->IsKind(STANDARD_TYPE(Geom_BSplineSurface)) &&
        boxOfCurve(curve, first, last, surface, tolerance, box)) {
      // Reached only for surfaces periodic in neither direction: across a seam, neighbouring
      // points can have parameters a whole period apart, and a box from their least to their
      // greatest would not follow the curve.
      projectOver(curve, first, last, surface, box[0], box[1], box[2], box[3], tolerance, indicator,
                  out);
    }
  } catch (const OutOfWork&) {
    out.curve.Nullify();
  } catch (const Standard_Failure&) {
    out.curve.Nullify();
  }
  // Asked of the budget itself rather than noted in the handler, so it also holds if the exception
  // never got this far; a curve returned in spite of that is dropped, and outOfWork always comes
  // with a null curve.
  out.outOfWork = budget.exceeded();
  if (out.outOfWork) out.curve.Nullify();
  return out;
}

}  // namespace fr::kernel::occt
