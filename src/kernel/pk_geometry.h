#pragma once

// Geometry queries and evaluation. Conventions: curvature is positive where the surface
// bends away from its normal (a sphere with outward normal has +1/R); a cone is given with
// a positive semi-angle and its axis towards growing radius; B-spline vertices come in
// homogeneous form (x w, y w, z w, w) when rational; a point that is not on a curve or
// surface fails to parameterise; the older (KI) and current parameterisations are the same.

#include "kernel/pk_export.h"
#include "kernel/pk_types.h"

typedef struct PK_LINE_sf_s {
  PK_AXIS1_sf_t basis_set;
} PK_LINE_sf_t;

typedef struct PK_CIRCLE_sf_s {
  PK_AXIS2_sf_t basis_set;
  double radius;
} PK_CIRCLE_sf_t;

typedef struct PK_ELLIPSE_sf_s {
  PK_AXIS2_sf_t basis_set;  // ref_direction along the major axis
  double R1;                // major radius
  double R2;                // minor radius
} PK_ELLIPSE_sf_t;

// Arrays are handed out and released with PK_MEMORY_free.
typedef struct PK_BCURVE_sf_s {
  int degree;
  int n_vertices;
  int vertex_dim;  // 3, or 4 when rational
  PK_LOGICAL_t is_rational;
  double* vertex;  // n_vertices * vertex_dim
  PK_LOGICAL_t is_periodic;
  PK_LOGICAL_t is_closed;
  int n_knots;  // distinct knots
  int* knot_mult;
  double* knot;
} PK_BCURVE_sf_t;

typedef struct PK_TRCURVE_sf_s {
  PK_CURVE_t basis_curve;
  PK_INTERVAL_t trim_interval;
} PK_TRCURVE_sf_t;

typedef struct PK_PLANE_sf_s {
  PK_AXIS2_sf_t basis_set;
} PK_PLANE_sf_t;

typedef struct PK_CYL_sf_s {
  PK_AXIS2_sf_t basis_set;
  double radius;
} PK_CYL_sf_t;

typedef struct PK_CONE_sf_s {
  PK_AXIS2_sf_t basis_set;  // axis towards growing radius
  double radius;            // at the location
  double semi_angle;        // > 0, radians
} PK_CONE_sf_t;

typedef struct PK_SPHERE_sf_s {
  PK_AXIS2_sf_t basis_set;
  double radius;
} PK_SPHERE_sf_t;

typedef struct PK_TORUS_sf_s {
  PK_AXIS2_sf_t basis_set;
  double major_radius;
  double minor_radius;
} PK_TORUS_sf_t;

typedef struct PK_BSURF_sf_s {
  int u_degree;
  int v_degree;
  int n_u_vertices;
  int n_v_vertices;
  int vertex_dim;  // 3, or 4 when rational
  PK_LOGICAL_t is_rational;
  double* vertex;  // u varies fastest; n_u_vertices * n_v_vertices * vertex_dim
  PK_LOGICAL_t is_u_periodic;
  PK_LOGICAL_t is_v_periodic;
  int n_u_knots;  // distinct
  int* u_knot_mult;
  double* u_knot;
  int n_v_knots;
  int* v_knot_mult;
  double* v_knot;
} PK_BSURF_sf_t;

PK_API PK_ERROR_code_t PK_LINE_ask(PK_LINE_t line, PK_LINE_sf_t* line_sf);
PK_API PK_ERROR_code_t PK_CIRCLE_ask(PK_CIRCLE_t circle, PK_CIRCLE_sf_t* circle_sf);
PK_API PK_ERROR_code_t PK_ELLIPSE_ask(PK_ELLIPSE_t ellipse, PK_ELLIPSE_sf_t* ellipse_sf);
PK_API PK_ERROR_code_t PK_BCURVE_ask(PK_BCURVE_t bcurve, PK_BCURVE_sf_t* bcurve_sf);
PK_API PK_ERROR_code_t PK_TRCURVE_ask(PK_TRCURVE_t trcurve, PK_TRCURVE_sf_t* trcurve_sf);

// Position and n_derivs derivatives at t: p has room for n_derivs + 1 vectors.
PK_API PK_ERROR_code_t PK_CURVE_eval(PK_CURVE_t curve, double t, int n_derivs, PK_VECTOR_t* p);
// As PK_CURVE_eval, with the unit tangent along the curve's direction.
PK_API PK_ERROR_code_t PK_CURVE_eval_with_tangent(PK_CURVE_t curve, double t, int n_derivs,
                                                  PK_VECTOR_t* p, PK_VECTOR_t* tangent);
PK_API PK_ERROR_code_t PK_CURVE_find_length(PK_CURVE_t curve, PK_INTERVAL_t interval,
                                            double* length);
// The curve's natural interval; a line answers a large finite one.
PK_API PK_ERROR_code_t PK_CURVE_ask_interval(PK_CURVE_t curve, PK_INTERVAL_t* interval);
// From p1 forwards to p2 (past the period's end on a closed curve); both on the curve.
PK_API PK_ERROR_code_t PK_CURVE_find_vector_interval(PK_CURVE_t curve, PK_VECTOR_t p1,
                                                     PK_VECTOR_t p2, PK_INTERVAL_t* interval);
PK_API PK_ERROR_code_t PK_CURVE_parameterise_vector(PK_CURVE_t curve, PK_VECTOR_t vector,
                                                    double* t);
PK_API PK_ERROR_code_t PK_CURVE_convert_parm_to_ki(PK_CURVE_t curve, double t, double* ki_t);
PK_API PK_ERROR_code_t PK_CURVE_convert_parm_to_pk(PK_CURVE_t curve, double ki_t, double* t);

typedef struct PK_CURVE_output_vectors_o_s {
  int o_t_version = 1;
  double chord_tol = 0;     // largest distance from chord to curve; 0 = none
  double chord_ang = 0;     // largest angle between chord and curve; 0 = none
  double chord_length = 0;  // largest chord; 0 = none
  int max_vectors = 0;      // 0 = no limit
} PK_CURVE_output_vectors_o_t;
// A polyline of the curve over the interval; parameters may be null.
PK_API PK_ERROR_code_t PK_CURVE_output_vectors(PK_CURVE_t curve, PK_INTERVAL_t interval,
                                               const PK_CURVE_output_vectors_o_t* options,
                                               int* n_vectors, PK_VECTOR_t** vectors,
                                               double** parameters);

PK_API PK_ERROR_code_t PK_PLANE_ask(PK_PLANE_t plane, PK_PLANE_sf_t* plane_sf);
PK_API PK_ERROR_code_t PK_CYL_ask(PK_CYL_t cyl, PK_CYL_sf_t* cyl_sf);
PK_API PK_ERROR_code_t PK_CONE_ask(PK_CONE_t cone, PK_CONE_sf_t* cone_sf);
PK_API PK_ERROR_code_t PK_SPHERE_ask(PK_SPHERE_t sphere, PK_SPHERE_sf_t* sphere_sf);
PK_API PK_ERROR_code_t PK_TORUS_ask(PK_TORUS_t torus, PK_TORUS_sf_t* torus_sf);
PK_API PK_ERROR_code_t PK_BSURF_ask(PK_BSURF_t bsurf, PK_BSURF_sf_t* bsurf_sf);
PK_API PK_ERROR_code_t PK_SURF_ask_uvbox(PK_SURF_t surf, PK_UVBOX_t* uvbox);

// (n_u_derivs + 1)(n_v_derivs + 1) vectors, position first, entry j (n_u_derivs + 1) + i
// holding d^(i+j)S / du^i dv^j; normal is the unit surface normal (Su x Sv).
PK_API PK_ERROR_code_t PK_SURF_eval_with_normal(PK_SURF_t surf, PK_UV_t uv, int n_u_derivs,
                                                int n_v_derivs, PK_LOGICAL_t triangular,
                                                PK_VECTOR_t* p, PK_VECTOR_t* normal);
// Unit normal, principal directions and curvatures (sign above).
PK_API PK_ERROR_code_t PK_SURF_eval_curvature(PK_SURF_t surf, PK_UV_t uv, PK_VECTOR_t* normal,
                                              PK_VECTOR_t* principal_direction_1,
                                              PK_VECTOR_t* principal_direction_2,
                                              double* principal_curvature_1,
                                              double* principal_curvature_2);
// Fails with PK_ERROR_not_on_geometry off the surface; periodic parameters fall in the
// period of the surface's faces' uv boxes.
PK_API PK_ERROR_code_t PK_SURF_parameterise_vector(PK_SURF_t surf, PK_VECTOR_t vector, PK_UV_t* uv);

// A unit vector perpendicular to v1 (and to v2 when v2 is not zero). The same v1 always
// gives the same answer; a zero v1 fails.
PK_API PK_ERROR_code_t PK_VECTOR_perpendicular(PK_VECTOR_t v1, PK_VECTOR_t v2, PK_VECTOR_t* perp);
