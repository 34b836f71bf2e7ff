#pragma once

// Making bodies: primitive solids, wire bodies from curves, sheets from surfaces, faces and
// explicit topology, faces from wires, solids from faces, revolved bodies, lofts, sweeps
// along a path and outlines; and moving bodies by a transform.
//
// New bodies have new tags throughout. Routines that turn a body into another kind (a wire
// into a sheet, a sheet into a solid) keep the body's tag and those of the entities they
// keep. On an error nothing is made and nothing changes.

#include "kernel/pk_export.h"
#include "kernel/pk_types.h"

// Primitive solids on a frame: the block stands on the frame's location (its base centred
// there, x along ref_direction, z along the axis); the cylinder and cone rise from their base
// circle at the location along the axis (the cone narrows to its apex at height h when
// semi_angle = atan(radius / h), else to a flat top); the sphere and torus are centred there.
PK_API PK_ERROR_code_t PK_BODY_create_solid_block(double x, double y, double z,
                                                  const PK_AXIS2_sf_t* basis_set, PK_BODY_t* body);
PK_API PK_ERROR_code_t PK_BODY_create_solid_cyl(double radius, double height,
                                                const PK_AXIS2_sf_t* basis_set, PK_BODY_t* body);
PK_API PK_ERROR_code_t PK_BODY_create_solid_cone(double radius, double height, double semi_angle,
                                                 const PK_AXIS2_sf_t* basis_set, PK_BODY_t* body);
PK_API PK_ERROR_code_t PK_BODY_create_solid_sphere(double radius, const PK_AXIS2_sf_t* basis_set,
                                                   PK_BODY_t* body);
PK_API PK_ERROR_code_t PK_BODY_create_solid_torus(double major_radius, double minor_radius,
                                                  const PK_AXIS2_sf_t* basis_set, PK_BODY_t* body);

// A wire body of one edge along the curve over the interval.
PK_API PK_ERROR_code_t PK_CURVE_make_wire_body(PK_CURVE_t curve, PK_INTERVAL_t interval,
                                               PK_BODY_t* body);

typedef struct PK_CURVE_make_wire_body_o_s {
  int o_t_version = 1;
  double tolerance = 1.0e-6;  // ends closer than this are joined
  // Curves that do not join into one wire give separate pieces of one body; off, they fail.
  PK_LOGICAL_t allow_disjoint = PK_LOGICAL_false;
} PK_CURVE_make_wire_body_o_t;

// A wire body of one edge per curve, in curve order: edge i runs over intervals[i], and runs
// against its curve when the interval is given high end first (its curve is then the
// reversed curve, a new one). Ends within the tolerance share a vertex. new_edges[i] is the
// edge of curve edge_index[i] (the identity here); both may be null. options may be null.
PK_API PK_ERROR_code_t PK_CURVE_make_wire_body_2(int n_curves, const PK_CURVE_t* curves,
                                                 const PK_INTERVAL_t* intervals,
                                                 const PK_CURVE_make_wire_body_o_t* options,
                                                 PK_BODY_t* body, int* n_new_edges,
                                                 PK_EDGE_t** new_edges, int** edge_index);

// A sheet of one face on the surface over the box (u low, v low, u high, v high); the face
// normal is the surface's.
PK_API PK_ERROR_code_t PK_SURF_make_sheet_body(PK_SURF_t surf, PK_UVBOX_t uvbox, PK_BODY_t* body);

// A sheet body of a copy of the face; the face stays in its body and the copy keeps its
// normal.
PK_API PK_ERROR_code_t PK_FACE_make_sheet_body(PK_FACE_t face, PK_BODY_t* body);

// Turns closed loops of a wire body into faces without geometry: the loop through edges[i],
// run along the edge when senses[i] is true, bounds a new face, or joins the face of entry
// shared_loops[i] (an earlier entry) as one more loop when that is not -1. The wire body
// becomes a sheet (same tag, its edges and vertices kept); faces[i] (may be null) is the
// face of entry i. Attach a surface afterwards (PK_FACE_attach_surfs or
// PK_FACE_attach_surf_fitting).
PK_API PK_ERROR_code_t PK_EDGE_make_faces_from_wire(int n_edges, const PK_EDGE_t* edges,
                                                    const PK_LOGICAL_t* senses,
                                                    const int* shared_loops, PK_FACE_t* faces);

// Gives the face a surface fitted to its boundary, replacing any it had: a plane when the
// boundary is flat, else a surface filling it. The face keeps its side. With local_check the
// face must pass the modelling library's check afterwards, else nothing changes.
PK_API PK_ERROR_code_t PK_FACE_attach_surf_fitting(PK_FACE_t face, PK_LOGICAL_t local_check);

// How the openings of faces that do not close a volume are filled.
constexpr PK_TOKEN_t PK_FACE_heal_fill = 18081;  // a surface through each opening's edges
constexpr PK_TOKEN_t PK_FACE_heal_cap = 18083;   // a plane on each flat opening

// New solids from copies of the faces (their bodies are not changed): the copies are sewn,
// the openings healed as heal_action says, and every closed shell becomes a solid looking
// outwards. With local_check each solid must pass the modelling library's check. Fails when
// no closed volume comes out.
PK_API PK_ERROR_code_t PK_FACE_make_solid_bodies(int n_faces, const PK_FACE_t* faces,
                                                 PK_TOKEN_t heal_action, PK_LOGICAL_t local_check,
                                                 int* n_bodies, PK_BODY_t** bodies);

// Explicit topology: entities numbered from 0 with their classes (PK_CLASS_shell, _face,
// _loop, _edge, _vertex), and relations parent -> child with a sense: shell -> face, face ->
// loop, loop -> edge (the fins in loop order; PK_TOPOL_sense_negative when the loop runs
// against the edge), edge -> vertex (its start vertex, then its end vertex; none for a ring
// edge). The body has no geometry yet: attach points, curves and surfaces afterwards.
// PK_BODY_ask_edges lists the edges in entity order and the vertices of edge i start from its
// first vertex relation. A sheet needs every loop to close; with no face it is a wire body.
constexpr PK_TOKEN_t PK_TOPOL_sense_none = 18540;
constexpr PK_TOKEN_t PK_TOPOL_sense_negative = 18541;
constexpr PK_TOKEN_t PK_TOPOL_sense_positive = 18542;

PK_API PK_ERROR_code_t PK_BODY_create_sheet_topology(int n_topols, const PK_CLASS_t* classes,
                                                     int n_relations, const int* parents,
                                                     const int* children, const PK_TOKEN_t* senses,
                                                     PK_BODY_t* body);

// Outline of a body seen along a direction: the loops round its shadow on the plane through
// the position normal to the direction.
constexpr PK_TOKEN_t PK_outline_silhouette = 22171;

typedef struct PK_BODY_make_curves_outline_o_s {
  int o_t_version = 1;
  PK_TOKEN_t method = PK_outline_silhouette;
  PK_VECTOR_t position = {{0, 0, 0}};
  double tolerance = 1.0e-5;
  PK_LOGICAL_t not_used = PK_LOGICAL_false;
} PK_BODY_make_curves_outline_o_t;

// New free curves of the loops round the shadow of the bodies (transforms, one per body, may
// be null) on the plane through options.position normal to the direction: each curve with
// its interval and the index of its loop (loops come one after the other, the outer loop of
// each shadow first). The shadow is made from the faces that do not stand along the
// direction; a curved face seen from its side (a cylinder across the view) is not followed
// to its silhouette. outline_tolerance is the tolerance the curves meet at.
PK_API PK_ERROR_code_t PK_BODY_make_curves_outline(
    int n_bodies, const PK_BODY_t* bodies, const PK_TRANSF_t* transforms, PK_VECTOR_t direction,
    const PK_BODY_make_curves_outline_o_t* options, int* n_curves, PK_CURVE_t** curves,
    PK_INTERVAL_t** intervals, int** loop_index, double* outline_tolerance);

// Revolves a sheet (into a solid) or a wire (into a sheet) about the axis by angle (radians,
// either sign; a whole turn or more closes it round). The body keeps its tag; its faces stay
// as the start of the revolution. laterals are the faces swept by the profile's edges and
// bases[i] the edge laterals[i] came from; both may be null. A spin that would enclose no
// volume or cover no area (a flat profile turned about its normal) fails with
// PK_ERROR_bad_value.
PK_API PK_ERROR_code_t PK_BODY_spin(PK_BODY_t body, const PK_AXIS1_sf_t* axis, double angle,
                                    PK_LOGICAL_t local_check, int* n_laterals,
                                    PK_TOPOL_t** laterals, PK_TOPOL_t** bases);

// Lofts and sweeps.
constexpr PK_TOKEN_t PK_BODY_loft_not_periodic = 18020;
constexpr PK_TOKEN_t PK_BODY_loft_periodic = 18021;
constexpr PK_TOKEN_t PK_BODY_loft_clamped = 21530;
constexpr PK_TOKEN_t PK_BODY_loft_unclamped = 21531;
constexpr PK_TOKEN_t PK_BODY_loft_no_derivatives = 21540;
constexpr PK_TOKEN_t PK_BODY_loft_derivatives = 21541;
constexpr PK_TOKEN_t PK_BODY_result_sheet_or_solid = 21830;
constexpr PK_TOKEN_t PK_BODY_result_solid = 21832;  // closed profiles give a solid

typedef struct PK_BODY_loft_end_s {
  PK_TOKEN_t clamp = PK_BODY_loft_unclamped;
  PK_TOKEN_t derivative = PK_BODY_loft_no_derivatives;
  int n_derivatives = 0;
  const PK_VECTOR_t* derivatives = nullptr;
} PK_BODY_loft_end_t;

typedef struct PK_BODY_make_lofted_body_o_s {
  int o_t_version = 1;
  PK_TOKEN_t result = PK_BODY_result_sheet_or_solid;
  PK_TOKEN_t periodic = PK_BODY_loft_not_periodic;
  PK_BODY_loft_end_t start;
  PK_BODY_loft_end_t end;
} PK_BODY_make_lofted_body_o_t;

typedef struct PK_BODY_tracked_loft_r_s {
  PK_BODY_t body = 0;
} PK_BODY_tracked_loft_r_t;
typedef PK_BODY_tracked_loft_r_t PK_BODY_tracked_sweep_r_t;

// A new body through the profiles (wire or sheet bodies, each one loop) in order; its start
// vertices (one per profile, may be null) line the profiles up. A closed profile with
// PK_BODY_result_solid gives a solid, else a sheet. A periodic loft (three profiles or more,
// each with the same number of edges) closes round from the last profile back to the first,
// smoothly: one face per edge position, through the k-th edges of every profile. Derivative
// end conditions are not offered here (PK_ERROR_not_implemented). The profiles are not
// changed.
PK_API PK_ERROR_code_t PK_BODY_make_lofted_body(int n_profiles, const PK_BODY_t* profiles,
                                                const PK_VERTEX_t* start_vertices,
                                                const PK_BODY_make_lofted_body_o_t* options,
                                                PK_BODY_tracked_loft_r_t* result);

typedef struct PK_BODY_make_swept_body_o_s {
  int o_t_version = 1;
  PK_TOKEN_t result = PK_BODY_result_sheet_or_solid;
} PK_BODY_make_swept_body_o_t;

// A new body made by moving the profile (a wire or sheet body) along the path (a wire body
// of tangent-continuous edges), starting at path_vertex (or the path's start when null).
PK_API PK_ERROR_code_t PK_BODY_make_swept_body(PK_BODY_t profile, PK_BODY_t path,
                                               PK_VERTEX_t path_vertex,
                                               const PK_BODY_make_swept_body_o_t* options,
                                               PK_BODY_tracked_sweep_r_t* result);

// Moves a body by the transform; every entity keeps its tag and attributes; a reflection
// leaves a solid looking outwards. A shear or non-uniform scale turns its geometry into
// B-splines. tolerance is not needed here.
PK_API PK_ERROR_code_t PK_BODY_transform(PK_BODY_t body, PK_TRANSF_t transf, double tolerance);
