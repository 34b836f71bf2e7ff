#pragma once

// Making geometry: points, curves, surfaces and transforms as free entities, derived curves
// and surfaces, transformed copies, and the intersections of curves and surfaces.
//
// Every routine makes new free entities; nothing existing is changed except by
// PK_SURF_extend (a free surface replaced under its tag). Directions need not be unit
// vectors: they are normalised, and a zero one is refused with PK_ERROR_bad_value. A
// reference direction is made perpendicular to its axis; one parallel to the axis is
// refused. Radii and B-spline data out of range are refused with PK_ERROR_bad_value.

#include "kernel/pk_export.h"
#include "kernel/pk_geometry.h"
#include "kernel/pk_topology.h"
#include "kernel/pk_types.h"

PK_API PK_ERROR_code_t PK_POINT_create(const PK_POINT_sf_t* point_sf, PK_POINT_t* point);
PK_API PK_ERROR_code_t PK_LINE_create(const PK_LINE_sf_t* line_sf, PK_LINE_t* line);
// The circle starts at location + radius * ref_direction and runs anticlockwise about axis.
PK_API PK_ERROR_code_t PK_CIRCLE_create(const PK_CIRCLE_sf_t* circle_sf, PK_CIRCLE_t* circle);
// R1 >= R2 > 0; ref_direction along the major axis.
PK_API PK_ERROR_code_t PK_ELLIPSE_create(const PK_ELLIPSE_sf_t* ellipse_sf, PK_ELLIPSE_t* ellipse);
// B-spline vertices in homogeneous form (x w, y w, z w, w) when rational; distinct increasing
// knots whose multiplicities sum to n_vertices + degree + 1; when periodic, the knots but the
// last sum to n_vertices (the last closes the period with the first one's multiplicity).
PK_API PK_ERROR_code_t PK_BCURVE_create(const PK_BCURVE_sf_t* bcurve_sf, PK_BCURVE_t* bcurve);
// The basis curve limited to trim_interval (low < high, inside a bounded basis's interval).
PK_API PK_ERROR_code_t PK_TRCURVE_create(const PK_TRCURVE_sf_t* trcurve_sf, PK_TRCURVE_t* trcurve);

// Surfaces: the plane's normal is its axis; u runs along ref_direction.
PK_API PK_ERROR_code_t PK_PLANE_create(const PK_PLANE_sf_t* plane_sf, PK_PLANE_t* plane);
PK_API PK_ERROR_code_t PK_CYL_create(const PK_CYL_sf_t* cyl_sf, PK_CYL_t* cyl);
// 0 < semi_angle < pi/2, radius >= 0 at the location; the radius grows along the axis.
PK_API PK_ERROR_code_t PK_CONE_create(const PK_CONE_sf_t* cone_sf, PK_CONE_t* cone);
PK_API PK_ERROR_code_t PK_SPHERE_create(const PK_SPHERE_sf_t* sphere_sf, PK_SPHERE_t* sphere);
PK_API PK_ERROR_code_t PK_TORUS_create(const PK_TORUS_sf_t* torus_sf, PK_TORUS_t* torus);
PK_API PK_ERROR_code_t PK_BSURF_create(const PK_BSURF_sf_t* bsurf_sf, PK_BSURF_t* bsurf);

// A new curve running the other way over the same points.
PK_API PK_ERROR_code_t PK_CURVE_make_curve_reversed(PK_CURVE_t curve, PK_CURVE_t* reversed);

// A B-curve matching the curve over the interval within tolerance (0: exact where the curve
// allows it, else 1e-6). force_cubic asks for degree 3; force_non_rational drops weights.
PK_API PK_ERROR_code_t PK_CURVE_make_bcurve(PK_CURVE_t curve, PK_INTERVAL_t interval,
                                            PK_LOGICAL_t force_cubic,
                                            PK_LOGICAL_t force_non_rational, double tolerance,
                                            PK_BCURVE_t* bcurve);

// The surface swept by the curve along the direction (unbounded along it): u follows the
// curve, v the direction.
PK_API PK_ERROR_code_t PK_CURVE_sweep(PK_CURVE_t curve, PK_VECTOR_t direction, PK_SURF_t* surf);

// The surface offset by distance along its normal. A distance that makes the surface
// degenerate (a cylinder's radius reaching 0) fails.
PK_API PK_ERROR_code_t PK_SURF_offset(PK_SURF_t surf, double distance, PK_SURF_t* offset);

constexpr PK_TOKEN_t PK_SURF_extend_natural = 22030;  // analytic surfaces: unbounded already
constexpr PK_TOKEN_t PK_SURF_extend_to_box = 22032;   // far enough to cover the box

typedef struct PK_SURF_extend_o_s {
  int o_t_version = 1;
  PK_TOKEN_t extension = PK_SURF_extend_natural;
  PK_BOX_t box = {{0, 0, 0, 0, 0, 0}};  // with PK_SURF_extend_to_box
} PK_SURF_extend_o_t;

// Extends a free surface in place (its tag stays): analytic surfaces are unbounded already;
// B-surfaces grow at their four sides until their boundary passes the box. A surface used by
// a face is refused with PK_ERROR_geom_attached.
PK_API PK_ERROR_code_t PK_SURF_extend(PK_SURF_t surf, const PK_SURF_extend_o_t* options);
// The same to the box that holds the faces' tight boxes (as FR_KERNEL_FACE_find_union_box
// gives their union) grown by margin on every side. A B-surface grows by the reach of its own
// box and the faces' together, so only faces that could widen its own box are searched; the
// surface comes out as PK_SURF_extend to that box makes it. PK_ERROR_bad_value for no faces.
PK_API PK_ERROR_code_t FR_KERNEL_SURF_extend_over_faces(PK_SURF_t surf, int n_faces,
                                                        const PK_FACE_t* faces, double margin);

// The curve of constant u (or v) on the surface; the B-surface forms give a B-curve.
PK_API PK_ERROR_code_t PK_SURF_make_curve_u_isoparam(PK_SURF_t surf, double u, PK_CURVE_t* curve);
PK_API PK_ERROR_code_t PK_SURF_make_curve_v_isoparam(PK_SURF_t surf, double v, PK_CURVE_t* curve);
PK_API PK_ERROR_code_t PK_BSURF_make_bcurve_u_isoparam(PK_BSURF_t bsurf, double u,
                                                       PK_BCURVE_t* bcurve);
PK_API PK_ERROR_code_t PK_BSURF_make_bcurve_v_isoparam(PK_BSURF_t bsurf, double v,
                                                       PK_BCURVE_t* bcurve);

// End conditions of a lofted B-surface.
constexpr PK_TOKEN_t PK_BCURVE_loft_periodic = 18510;  // closes round on itself (both ends)
constexpr PK_TOKEN_t PK_BCURVE_loft_natural = 18511;
constexpr PK_TOKEN_t PK_BCURVE_loft_derivatives = 18512;  // the given cross derivatives

typedef struct PK_BCURVE_make_bsurf_lofted_o_s {
  int o_t_version = 1;
  PK_TOKEN_t start_condition = PK_BCURVE_loft_natural;
  int n_start_derivs = 0;  // vectors along the first curve, used with _derivatives
  const PK_VECTOR_t* start_derivs = nullptr;
  PK_TOKEN_t end_condition = PK_BCURVE_loft_natural;
  int n_end_derivs = 0;
  const PK_VECTOR_t* end_derivs = nullptr;
} PK_BCURVE_make_bsurf_lofted_o_t;

// A B-surface through the curves (bounded ones) in order: u along the curves, v across
// them. At least two curves. With both conditions periodic the surface closes round from the
// last curve back to the first, smoothly, curve i lying at v = i (rational curves are
// approximated to 1e-7 m); periodic at one end only is refused (PK_ERROR_bad_value).
// Derivative conditions answer PK_ERROR_not_implemented. options may be null.
PK_API PK_ERROR_code_t PK_BCURVE_make_bsurf_lofted(int n_curves, const PK_CURVE_t* curves,
                                                   const PK_BCURVE_make_bsurf_lofted_o_t* options,
                                                   PK_BSURF_t* bsurf);

// Transforms. matrix[r][c] maps column vectors: p' = (A p + t) / s with A = rows and columns 0
// to 2, t = column 3 of rows 0 to 2 and s = matrix[3][3] > 0; matrix[3][0..2] must be 0 and A
// invertible. A rigid motion, a reflection or a uniform scale keeps analytic geometry
// analytic; a shear or non-uniform scale turns it into B-splines.
typedef struct PK_TRANSF_sf_s {
  double matrix[4][4];
} PK_TRANSF_sf_t;

PK_API PK_ERROR_code_t PK_TRANSF_create(const PK_TRANSF_sf_t* transf_sf, PK_TRANSF_t* transf);
PK_API PK_ERROR_code_t PK_TRANSF_create_translation(PK_VECTOR_t translation, PK_TRANSF_t* transf);
PK_API PK_ERROR_code_t PK_TRANSF_ask(PK_TRANSF_t transf, PK_TRANSF_sf_t* transf_sf);

// A transformed copy of a curve, surface or point (free). tolerance bounds the error of a
// B-spline approximation where one is needed (<= 0: 1e-6).
PK_API PK_ERROR_code_t PK_GEOM_transform(PK_GEOM_t geom, PK_TRANSF_t transf, double tolerance,
                                         PK_GEOM_t* transformed);

// Intersections. Curves are taken over the given intervals (within their own); points come
// in increasing parameter on the first curve. A tangential meeting is one point. Curves that
// overlap along a stretch give that stretch's ends, typed PK_intersect_overlap_*.
constexpr PK_TOKEN_t PK_intersect_simple = 8851;
constexpr PK_TOKEN_t PK_intersect_tangent = 8852;
constexpr PK_TOKEN_t PK_intersect_overlap_start = 8853;
constexpr PK_TOKEN_t PK_intersect_overlap_end = 8854;

typedef struct PK_CURVE_intersect_curve_o_s {
  int o_t_version = 1;
  double tolerance = 0;  // <= 0: 1e-7
} PK_CURVE_intersect_curve_o_t;

// vectors, parms_1, parms_2 and types are handed out (each may be null when not wanted); no
// meeting is success with n_vectors 0. options may be null.
PK_API PK_ERROR_code_t PK_CURVE_intersect_curve(PK_CURVE_t curve_1, PK_INTERVAL_t interval_1,
                                                PK_CURVE_t curve_2, PK_INTERVAL_t interval_2,
                                                const PK_CURVE_intersect_curve_o_t* options,
                                                int* n_vectors, PK_VECTOR_t** vectors,
                                                double** parms_1, double** parms_2,
                                                PK_TOKEN_t** types);

typedef PK_CURVE_intersect_curve_o_t PK_SURF_intersect_curve_o_t;

// Points where the curve over the interval meets the surface, in increasing curve parameter,
// with their surface parameters and curve parameters. Arrays may be null when not wanted.
PK_API PK_ERROR_code_t PK_SURF_intersect_curve(PK_SURF_t surf, PK_CURVE_t curve,
                                               PK_INTERVAL_t interval,
                                               const PK_SURF_intersect_curve_o_t* options,
                                               int* n_vectors, PK_VECTOR_t** vectors, PK_UV_t** uvs,
                                               double** parms, PK_TOKEN_t** types);

typedef PK_CURVE_intersect_curve_o_t PK_SURF_intersect_surf_o_t;

// The curves where two surfaces meet, as new free curves with the interval each runs over
// (an unbounded line answers a large finite interval). Surfaces that do not meet give
// success and no curve; coincident surfaces give no curve either. curves and intervals may
// be null when not wanted (the curves are then not made).
PK_API PK_ERROR_code_t PK_SURF_intersect_surf(PK_SURF_t surf_1, PK_SURF_t surf_2,
                                              const PK_SURF_intersect_surf_o_t* options,
                                              int* n_curves, PK_CURVE_t** curves,
                                              PK_INTERVAL_t** intervals);
