// The older routines that make geometry.

#include "kernel/ki_model.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Convert.h"
#include "kernel/pk_create.h"
#include "kernel/pk_geometry.h"
#include "kernel/pk_session.h"

using namespace fr::kernel;
using namespace fr::kernel::occt;

// The null tests come before the arrays are read. The direction goes to PK_LINE_create as given,
// and its error code is the answer.
void CRLICU(const double point[3], const double direction[3], KI_tag_t* line, int* ifail) {
  reportedMake(line, ifail, [&] {
    if (!point || !direction) return PK_ERROR_null_arg;
    PK_LINE_sf_t sf{{vectorOf(point), vectorOf(direction)}};
    return PK_LINE_create(&sf, line);
  });
}

void CRCICU(const double centre[3], const double axis[3], double radius, KI_tag_t* circle,
            int* ifail) {
  reportedMake(circle, ifail, [&] {
    if (!centre || !axis) return PK_ERROR_null_arg;
    gp_Dir dir;
    // A vector that yields no direction is refused before the frame is built. gp_Ax2 then picks an
    // X direction by itself, since the caller gives only the axis.
    if (!toDir(vectorOf(axis), dir)) return PK_ERROR_bad_value;
    PK_CIRCLE_sf_t sf{fromAx2(gp_Ax2(toPnt(vectorOf(centre)), dir)), radius};
    return PK_CIRCLE_create(&sf, circle);
  });
}

void CRELCU(const double centre[3], const double vector_1[3], double radius_1,
            const double vector_2[3], double radius_2, KI_tag_t* ellipse, int* ifail) {
  reportedMake(ellipse, ifail, [&] {
    if (!centre || !vector_1 || !vector_2) return PK_ERROR_null_arg;
    const gp_Vec a = toVec(vectorOf(vector_1)), b = toVec(vectorOf(vector_2));
    const gp_Vec normal = a.Crossed(b);
    // Scaling by both lengths makes this a test of the angle between the vectors, not of their
    // size. Parallel vectors fail it, and so does a zero vector, because 0 <= 0 holds.
    if (normal.Magnitude() <= kNoDirection * a.Magnitude() * b.Magnitude()) {
      return PK_ERROR_bad_value;
    }
    // The larger radius goes first, with its own vector as the reference direction. Radii 2 and 5
    // give major 5 along vector_2 and minor 2; equal radii keep vector_1.
    const bool firstMajor = radius_1 >= radius_2;
    PK_ELLIPSE_sf_t sf{{vectorOf(centre), toVector(normal), toVector(firstMajor ? a : b)},
                       firstMajor ? radius_1 : radius_2,
                       firstMajor ? radius_2 : radius_1};
    return PK_ELLIPSE_create(&sf, ellipse);
  });
}

void CRPLSU(const double point[3], const double normal[3], KI_tag_t* plane, int* ifail) {
  reportedMake(plane, ifail, [&] {
    if (!point || !normal) return PK_ERROR_null_arg;
    gp_Dir dir;
    if (!toDir(vectorOf(normal), dir)) return PK_ERROR_bad_value;
    PK_PLANE_sf_t sf{fromAx2(gp_Ax2(toPnt(vectorOf(point)), dir))};
    return PK_PLANE_create(&sf, plane);
  });
}

// The tag and the interval are not examined here; PK_TRCURVE_create decides whether they fit.
void CRTRCU(KI_tag_t curve, double t0, double t1, KI_tag_t* trimmed, int* ifail) {
  reportedMake(trimmed, ifail, [&] {
    PK_TRCURVE_sf_t sf{curve, {{t0, t1}}};
    return PK_TRCURVE_create(&sf, trimmed);
  });
}

void COPYEN(KI_tag_t entity, KI_tag_t* copy, int* ifail) {
  reportedMake(copy, ifail, [&] { return PK_ENTITY_copy(entity, copy); });
}

// Answers a parameter and not a new entity, hence reported where the makers above use
// reportedMake.
void ENPAPC(KI_tag_t curve, const double point[3], double* t, int* ifail) {
  reported(ifail, [&] {
    if (!point || !t) return PK_ERROR_null_arg;
    return PK_CURVE_parameterise_vector(curve, vectorOf(point), t);
  });
}
