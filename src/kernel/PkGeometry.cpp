// Geometry queries and evaluation. Routines still answering PK_ERROR_not_implemented are
// declared for the geometry work that follows.

#include "kernel/ki.h"
#include "kernel/occt/Api.h"
#include "kernel/pk_geometry.h"

#include <gp_Ax2.hxx>
#include <gp_Dir.hxx>
#include <gp_Vec.hxx>

using namespace fr::kernel;

PK_ERROR_code_t PK_VECTOR_perpendicular(PK_VECTOR_t v1, PK_VECTOR_t v2, PK_VECTOR_t* perp) {
  return guarded([&] {
    if (!perp) return PK_ERROR_null_arg;
    const gp_Vec a(v1.coord[0], v1.coord[1], v1.coord[2]);
    const gp_Vec b(v2.coord[0], v2.coord[1], v2.coord[2]);
    // Below this a vector has no direction.
    constexpr double kNoDirection = 1.0e-12;
    if (a.Magnitude() <= kNoDirection) return PK_ERROR_bad_value;
    gp_Vec cross = a.Crossed(b);
    gp_Dir d;
    if (b.Magnitude() > kNoDirection && cross.Magnitude() > kNoDirection * b.Magnitude()) {
      d = gp_Dir(cross);
    } else {
      // A frame about v1 picks its x direction the same way every time.
      d = gp_Ax2(gp::Origin(), gp_Dir(a)).XDirection();
    }
    *perp = PK_VECTOR_t{{d.X(), d.Y(), d.Z()}};
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_LINE_ask(PK_LINE_t, PK_LINE_sf_t*) { return PK_ERROR_not_implemented; }
PK_ERROR_code_t PK_CIRCLE_ask(PK_CIRCLE_t, PK_CIRCLE_sf_t*) { return PK_ERROR_not_implemented; }
PK_ERROR_code_t PK_ELLIPSE_ask(PK_ELLIPSE_t, PK_ELLIPSE_sf_t*) { return PK_ERROR_not_implemented; }
PK_ERROR_code_t PK_BCURVE_ask(PK_BCURVE_t, PK_BCURVE_sf_t*) { return PK_ERROR_not_implemented; }
PK_ERROR_code_t PK_TRCURVE_ask(PK_TRCURVE_t, PK_TRCURVE_sf_t*) { return PK_ERROR_not_implemented; }
PK_ERROR_code_t PK_CURVE_eval(PK_CURVE_t, double, int, PK_VECTOR_t*) {
  return PK_ERROR_not_implemented;
}
PK_ERROR_code_t PK_CURVE_eval_with_tangent(PK_CURVE_t, double, int, PK_VECTOR_t*, PK_VECTOR_t*) {
  return PK_ERROR_not_implemented;
}
PK_ERROR_code_t PK_CURVE_find_length(PK_CURVE_t, PK_INTERVAL_t, double*) {
  return PK_ERROR_not_implemented;
}
PK_ERROR_code_t PK_CURVE_ask_interval(PK_CURVE_t, PK_INTERVAL_t*) {
  return PK_ERROR_not_implemented;
}
PK_ERROR_code_t PK_CURVE_find_vector_interval(PK_CURVE_t, PK_VECTOR_t, PK_VECTOR_t,
                                              PK_INTERVAL_t*) {
  return PK_ERROR_not_implemented;
}
PK_ERROR_code_t PK_CURVE_parameterise_vector(PK_CURVE_t, PK_VECTOR_t, double*) {
  return PK_ERROR_not_implemented;
}
namespace {
// Both parameterisations are the curve's own.
PK_ERROR_code_t sameParameter(PK_CURVE_t curve, double in, double* out) {
  if (!out) return PK_ERROR_null_arg;
  EntityRef ref;
  const PK_ERROR_code_t err = session().lookup(curve, Kind::curve, ref);
  if (err != PK_ERROR_no_errors) return err;
  *out = in;
  return PK_ERROR_no_errors;
}
}  // namespace

PK_ERROR_code_t PK_CURVE_convert_parm_to_ki(PK_CURVE_t curve, double t, double* ki_t) {
  return sameParameter(curve, t, ki_t);
}
PK_ERROR_code_t PK_CURVE_convert_parm_to_pk(PK_CURVE_t curve, double ki_t, double* t) {
  return sameParameter(curve, ki_t, t);
}
PK_ERROR_code_t PK_CURVE_output_vectors(PK_CURVE_t, PK_INTERVAL_t,
                                        const PK_CURVE_output_vectors_o_t*, int*, PK_VECTOR_t**,
                                        double**) {
  return PK_ERROR_not_implemented;
}
PK_ERROR_code_t PK_PLANE_ask(PK_PLANE_t, PK_PLANE_sf_t*) { return PK_ERROR_not_implemented; }
PK_ERROR_code_t PK_CYL_ask(PK_CYL_t, PK_CYL_sf_t*) { return PK_ERROR_not_implemented; }
PK_ERROR_code_t PK_CONE_ask(PK_CONE_t, PK_CONE_sf_t*) { return PK_ERROR_not_implemented; }
PK_ERROR_code_t PK_SPHERE_ask(PK_SPHERE_t, PK_SPHERE_sf_t*) { return PK_ERROR_not_implemented; }
PK_ERROR_code_t PK_TORUS_ask(PK_TORUS_t, PK_TORUS_sf_t*) { return PK_ERROR_not_implemented; }
PK_ERROR_code_t PK_BSURF_ask(PK_BSURF_t, PK_BSURF_sf_t*) { return PK_ERROR_not_implemented; }
PK_ERROR_code_t PK_SURF_ask_uvbox(PK_SURF_t, PK_UVBOX_t*) { return PK_ERROR_not_implemented; }
PK_ERROR_code_t PK_SURF_eval_with_normal(PK_SURF_t, PK_UV_t, int, int, PK_LOGICAL_t, PK_VECTOR_t*,
                                         PK_VECTOR_t*) {
  return PK_ERROR_not_implemented;
}
PK_ERROR_code_t PK_SURF_eval_curvature(PK_SURF_t, PK_UV_t, PK_VECTOR_t*, PK_VECTOR_t*, PK_VECTOR_t*,
                                       double*, double*) {
  return PK_ERROR_not_implemented;
}
PK_ERROR_code_t PK_SURF_parameterise_vector(PK_SURF_t, PK_VECTOR_t, PK_UV_t*) {
  return PK_ERROR_not_implemented;
}

void OUTCUR(KI_tag_t, int*, double*, double*, double*, int* ifail) {
  if (ifail) *ifail = PK_ERROR_not_implemented;
}
void OUTSUR(KI_tag_t, int*, double*, double*, double*, int* ifail) {
  if (ifail) *ifail = PK_ERROR_not_implemented;
}
void ENEQGE(KI_tag_t, KI_tag_t, int*, int* ifail) {
  if (ifail) *ifail = PK_ERROR_not_implemented;
}
void ENPOGC(KI_tag_t, const double*, double*, int* ifail) {
  if (ifail) *ifail = PK_ERROR_not_implemented;
}
