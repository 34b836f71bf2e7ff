// Curves and surfaces made from others: reversed and B-spline curves, swept and offset
// surfaces, extensions and isoparametric curves.

#include "kernel/occt/Api.h"
#include "kernel/occt/Convert.h"
#include "kernel/occt/FaceBoxes.h"
#include "kernel/occt/PlaneNormal.h"
#include "kernel/occt/SplineKnots.h"
#include "kernel/occt/Support.h"
#include "kernel/pk_create.h"

#include <BndLib_AddSurface.hxx>
#include <Bnd_Box.hxx>
#include <GeomAbs_Shape.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace fr::kernel;
using namespace fr::kernel::occt;

// OCCT's Reversed makes a new curve, so the one under the tag keeps its direction. Parameters
// change with it: t on a line becomes -t, and t on a circle becomes 2 pi - t.
PK_ERROR_code_t PK_CURVE_make_curve_reversed(PK_CURVE_t curve, PK_CURVE_t* reversed) {
  return guarded([&] {
    if (!reversed) return PK_ERROR_null_arg;
    Handle(Geom_Curve) c;
    const PK_ERROR_code_t err = curveOf(curve, c);
    if (err != PK_ERROR_no_errors) return err;
    *reversed = addFree(c->Reversed());
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_CURVE_make_bcurve(PK_CURVE_t curve, PK_INTERVAL_t interval,
                                     PK_LOGICAL_t force_cubic, PK_LOGICAL_t force_non_rational,
                                     double tolerance, PK_BCURVE_t* bcurve) {
  return guarded([&] {
    if (!bcurve) return PK_ERROR_null_arg;
    if (!std::isfinite(tolerance) || tolerance < 0) return PK_ERROR_bad_value;
    Handle(Geom_Curve) c;
    double t0 = 0, t1 = 0;
    const PK_ERROR_code_t err = curveOver(curve, interval, c, t0, t1);
    if (err != PK_ERROR_no_errors) return err;
    // Both routes below convert this trimmed piece and not the whole curve, so the spline covers
    // just t0 to t1.
    const Handle(Geom_TrimmedCurve) piece = new Geom_TrimmedCurve(c, t0, t1);
    Handle(Geom_BSplineCurve) spline;
    // The exact conversion offers no say over the degree and makes arcs of circles rational, so
    // either flag sends the curve straight to the approximation.
    const bool approximate = force_cubic || force_non_rational;
    if (!approximate) {
      // Exact for lines, conics and splines; offset and other curves are approximated.
      try {
        spline = GeomConvert::CurveToBSplineCurve(piece);
      } catch (const Standard_Failure&) {
        // A failed conversion is not an error yet: the null spline sends the curve on to the
        // approximation.
        spline.Nullify();
      }
    }
    if (spline.IsNull()) {
      // A tolerance of 0 asks for the default of 1e-6. It matters to the approximation alone, as
      // the exact route does not read it.
      const double tol = tolerance > 0 ? tolerance : 1e-6;
      // At most 200 spans with C2 continuity, of degree up to 3 when a cubic is forced and up to 8
      // otherwise. The approximation is polynomial, so its result is not rational whichever flag
      // asked for it.
      GeomConvert_ApproxCurve approx(piece, tol, GeomAbs_C2, 200, force_cubic ? 3 : 8);
      // A result may exist and still miss the tolerance. It is then refused, so the caller does
      // not get a looser spline than it asked for.
      if (!approx.HasResult() || approx.MaxError() > tol) return PK_ERROR_modeller_failure;
      spline = approx.Curve();
    }
    *bcurve = addFree(spline);
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_CURVE_sweep(PK_CURVE_t curve, PK_VECTOR_t direction, PK_SURF_t* surf) {
  return guarded([&] {
    if (!surf) return PK_ERROR_null_arg;
    gp_Dir dir;
    // A gp_Dir has unit length, so the length of direction is lost: (0, 0, 5) and (0, 0, 1) sweep
    // the same surface, and its v parameter measures distance along the sweep.
    if (!toDir(direction, dir)) return PK_ERROR_bad_value;
    Handle(Geom_Curve) c;
    const PK_ERROR_code_t err = curveOf(curve, c);
    if (err != PK_ERROR_no_errors) return err;
    // The surface keeps a copy: the curve's tag may be deleted afterwards.
    *surf =
        addFree(new Geom_SurfaceOfLinearExtrusion(Handle(Geom_Curve)::DownCast(c->Copy()), dir));
    return PK_ERROR_no_errors;
  });
}

namespace {

// The analytic surface at distance d along the normal, null when it degenerates; other
// surfaces become offset surfaces.
Handle(Geom_Surface) offsetSurface(const Handle(Geom_Surface) & s, double d) {
  if (Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(s)) {
    // Translate works in place, so it is applied to a copy and the surface passed in does not
    // move.
    Handle(Geom_Plane) moved = Handle(Geom_Plane)::DownCast(plane->Copy());
    moved->Translate(gp_Vec(planeNormal(plane->Pln())) * d);
    return moved;
  }
  // The natural normal of these surfaces points away from their axis in a right-handed frame
  // and towards it in a left-handed one.
  auto grown = [d](const gp_Ax3& frame, double radius) {
    return radius + (frame.Direct() ? d : -d);
  };
  if (Handle(Geom_CylindricalSurface) cyl = Handle(Geom_CylindricalSurface)::DownCast(s)) {
    const double r = grown(cyl->Position(), cyl->Radius());
    if (r <= kNoLength) return nullptr;
    return new Geom_CylindricalSurface(cyl->Position(), r);
  }
  if (Handle(Geom_SphericalSurface) sph = Handle(Geom_SphericalSurface)::DownCast(s)) {
    const double r = grown(sph->Position(), sph->Radius());
    if (r <= kNoLength) return nullptr;
    return new Geom_SphericalSurface(sph->Position(), r);
  }
  if (Handle(Geom_ToroidalSurface) tor = Handle(Geom_ToroidalSurface)::DownCast(s)) {
    const double r = grown(tor->Position(), tor->MinorRadius());
    // Only the tube's radius changes. For a major radius of 10 and a minor one of 3 in a
    // right-handed frame, d = 6 gives a tube of 9, while d = 7 is refused because the tube would
    // reach the axis.
    if (r <= kNoLength || r >= tor->MajorRadius()) return nullptr;
    return new Geom_ToroidalSurface(tor->Position(), tor->MajorRadius(), r);
  }
  // The last argument tells OCCT to skip its test for a basis of only C0 continuity, which would
  // otherwise throw here. The basis is copied so that the offset does not share the caller's
  // surface.
  Handle(Geom_OffsetSurface) offset =
      new Geom_OffsetSurface(Handle(Geom_Surface)::DownCast(s->Copy()), d, Standard_True);
  if (s->IsKind(STANDARD_TYPE(Geom_ConicalSurface))) {
    // An offset cone is a cone with its apex moved along the axis.
    const Handle(Geom_Surface) cone = offset->Surface();
    if (!cone.IsNull()) return cone;
  }
  return offset;
}

}  // namespace

PK_ERROR_code_t PK_SURF_offset(PK_SURF_t surf, double distance, PK_SURF_t* offset) {
  return guarded([&] {
    if (!offset) return PK_ERROR_null_arg;
    // Zero and negative distances are allowed: the sign chooses the side of the natural normal.
    if (!std::isfinite(distance)) return PK_ERROR_bad_value;
    Handle(Geom_Surface) s;
    const PK_ERROR_code_t err = surfaceOf(surf, s);
    if (err != PK_ERROR_no_errors) return err;
    const Handle(Geom_Surface) result = offsetSurface(s, distance);
    if (result.IsNull()) return PK_ERROR_bad_value;
    *offset = addFree(result);
    return PK_ERROR_no_errors;
  });
}

namespace {

// The free surface under the tag, for a change in place.
PK_ERROR_code_t freeSurface(PK_SURF_t surf, Handle(Geom_Surface) & s) {
  EntityRef ref;
  const PK_ERROR_code_t err = session().lookup(surf, ref);
  if (err != PK_ERROR_no_errors) return err;
  if (ref.kind != Kind::surface) return PK_ERROR_wrong_class;
  // A surface with a slot is attached, and changing it in place would change it under the topology
  // that uses it, so it gets an error code of its own.
  if (ref.slot >= 0) return PK_ERROR_geom_attached;
  return surfaceOf(surf, s);
}

// The free surface s (under the tag) grown in place to reach past its own box widened by
// widen: a B-surface (a Bezier one made one) grows on each side by the diagonal of
// everything, which carries its boundary past what widen added. Analytic, swept and offset
// surfaces have no boundary to move and stay as they are.
template <class Widen>
PK_ERROR_code_t growSpline(PK_SURF_t surf, const Handle(Geom_Surface) & s, Widen widen) {
  Handle(Geom_BSplineSurface) spline = Handle(Geom_BSplineSurface)::DownCast(s);
  if (spline.IsNull() && s->IsKind(STANDARD_TYPE(Geom_BezierSurface))) {
    spline = GeomConvert::SurfaceToBSplineSurface(s);
  }
  // Having no boundary to move counts as success, so callers cannot tell from the code whether the
  // surface grew.
  if (spline.IsNull()) return PK_ERROR_no_errors;
  Bnd_Box own;
  BndLib_AddSurface::Add(GeomAdaptor_Surface(spline), 0.0, own);
  widen(own);
  // The diagonal is at least the distance between any two points of the box, so it is long enough
  // for a side to get from one corner to the opposite one. A box of 3 by 4 by 12 gives 13.
  const double length = std::sqrt(own.SquareExtent());
  // The grown surface goes in under the same tag, so the caller's surf stays valid.
  session().replaceFreeGeometry(surf, grownSpline(spline, length));
  return PK_ERROR_no_errors;
}

}  // namespace

PK_ERROR_code_t PK_SURF_extend(PK_SURF_t surf, const PK_SURF_extend_o_t* options) {
  return guarded([&] {
    const PK_SURF_extend_o_t defaults;
    const PK_SURF_extend_o_t& o = options ? *options : defaults;
    if (o.extension != PK_SURF_extend_natural && o.extension != PK_SURF_extend_to_box) {
      return PK_ERROR_bad_value;
    }
    Handle(Geom_Surface) s;
    // The tag is checked before the kind of extension is looked at, so a natural extension of an
    // attached surface or of another class is still an error.
    const PK_ERROR_code_t err = freeSurface(surf, s);
    if (err != PK_ERROR_no_errors) return err;
    // A natural extension leaves the surface as it is. The box is not read in this case, so its
    // numbers may be anything.
    if (o.extension == PK_SURF_extend_natural) return PK_ERROR_no_errors;
    for (double c : o.box.coord) {
      if (!std::isfinite(c)) return PK_ERROR_bad_value;
    }
    return growSpline(surf, s, [&o](Bnd_Box& own) {
      // Bnd_Box::Update takes the three minima and then the three maxima, so box.coord must be in
      // that order. It enlarges the box and does not replace it.
      own.Update(o.box.coord[0], o.box.coord[1], o.box.coord[2], o.box.coord[3], o.box.coord[4],
                 o.box.coord[5]);
    });
  });
}

PK_ERROR_code_t FR_KERNEL_SURF_extend_over_faces(PK_SURF_t surf, int n_faces,
                                                 const PK_FACE_t* faces, double margin) {
  return guarded([&] {
    // A null list is a null argument only when faces are promised. A count of 0 falls to the next
    // test and is a bad value, with or without a list.
    if (n_faces > 0 && !faces) return PK_ERROR_null_arg;
    if (n_faces <= 0 || !std::isfinite(margin) || margin < 0.0) return PK_ERROR_bad_value;
    Handle(Geom_Surface) s;
    PK_ERROR_code_t err = freeSurface(surf, s);
    if (err != PK_ERROR_no_errors) return err;
    // The faces are resolved before the surface is touched, so a wrong tag or a face without
    // geometry halfway down the list leaves the surface unchanged.
    std::vector<TopoDS_Face> shapes;
    shapes.reserve(static_cast<size_t>(n_faces));
    for (int i = 0; i < n_faces; ++i) {
      TopolShape t;
      err = topolShapeOf(faces[i], t);
      if (err != PK_ERROR_no_errors) return err;
      if (t.kind != Kind::face) return PK_ERROR_wrong_class;
      if (!hasGeometry(t)) return PK_ERROR_no_geometry;
      shapes.push_back(TopoDS::Face(t.shape));
    }
    return growSpline(surf, s,
                      [&shapes, margin](Bnd_Box& own) { addGrownBoxes(shapes, margin, own); });
  });
}

namespace {

PK_ERROR_code_t isoCurve(int surf, double value, bool uIso, bool splineOnly, int* curve) {
  return guarded([&] {
    if (!curve) return PK_ERROR_null_arg;
    if (!std::isfinite(value)) return PK_ERROR_bad_value;
    Handle(Geom_Surface) s;
    const PK_ERROR_code_t err = surfaceOf(surf, s);
    if (err != PK_ERROR_no_errors) return err;
    // Only a surface that is already a B-spline passes. A Bezier surface is refused here, though
    // growSpline would convert one.
    if (splineOnly && !s->IsKind(STANDARD_TYPE(Geom_BSplineSurface))) return PK_ERROR_wrong_class;
    double u0, u1, v0, v1;
    s->Bounds(u0, u1, v0, v1);
    const bool periodic = uIso ? s->IsUPeriodic() : s->IsVPeriodic();
    const double lo = uIso ? u0 : v0, hi = uIso ? u1 : v1;
    // On a periodic surface any finite value names a curve, so the range is tested only when there
    // is no period.
    if (!periodic && (value < lo - kPointTolerance || value > hi + kPointTolerance)) {
      return PK_ERROR_bad_value;
    }
    // A value outside by no more than kPointTolerance was let through above and is moved onto the
    // boundary, so the surface is not evaluated beyond its edge.
    const double at = periodic ? value : std::clamp(value, lo, hi);
    *curve = addFree(uIso ? s->UIso(at) : s->VIso(at));
    return PK_ERROR_no_errors;
  });
}

}  // namespace

PK_ERROR_code_t PK_SURF_make_curve_u_isoparam(PK_SURF_t surf, double u, PK_CURVE_t* curve) {
  return isoCurve(surf, u, true, false, curve);
}

PK_ERROR_code_t PK_SURF_make_curve_v_isoparam(PK_SURF_t surf, double v, PK_CURVE_t* curve) {
  return isoCurve(surf, v, false, false, curve);
}

// An isoparametric curve of a B-spline surface is itself a B-spline curve, which is why the strict
// class test is enough to make the result a B-curve.
PK_ERROR_code_t PK_BSURF_make_bcurve_u_isoparam(PK_BSURF_t bsurf, double u, PK_BCURVE_t* bcurve) {
  return isoCurve(bsurf, u, true, true, bcurve);
}

PK_ERROR_code_t PK_BSURF_make_bcurve_v_isoparam(PK_BSURF_t bsurf, double v, PK_BCURVE_t* bcurve) {
  return isoCurve(bsurf, v, false, true, bcurve);
}
