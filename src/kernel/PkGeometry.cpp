// Perpendicular vectors and parameter conversion; curves and surfaces are asked in
// PkCurve.cpp and PkSurface.cpp.

#include "kernel/occt/Api.h"
#include "kernel/occt/Convert.h"
#include "kernel/pk_geometry.h"

#include <gp_Ax2.hxx>
#include <gp_Dir.hxx>
#include <gp_Vec.hxx>

using namespace fr::kernel;
using namespace fr::kernel::occt;

PK_ERROR_code_t PK_VECTOR_perpendicular(PK_VECTOR_t v1, PK_VECTOR_t v2, PK_VECTOR_t* perp) {
  return guarded([&] {
    if (!perp) return PK_ERROR_null_arg;
    const gp_Vec a = toVec(v1), b = toVec(v2);
    if (a.Magnitude() <= kNoDirection) return PK_ERROR_bad_value;
    gp_Vec cross = a.Crossed(b);
    gp_Dir d;
    if (b.Magnitude() > kNoDirection && cross.Magnitude() > kNoDirection * b.Magnitude()) {
      d = gp_Dir(cross);
    } else {
      // A frame about v1 picks its x direction the same way every time.
      d = gp_Ax2(gp::Origin(), gp_Dir(a)).XDirection();
    }
    *perp = toVector(d);
    return PK_ERROR_no_errors;
  });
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
