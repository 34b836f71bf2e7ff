#pragma once

// Measurement, ranges, containment, picking, checks and clean-up.

#include "kernel/pk_export.h"
#include "kernel/pk_types.h"

// A tight axis-aligned box (no tolerance enlargement): the unit cube gives [0,1]^3.
PK_API PK_ERROR_code_t PK_TOPOL_find_box(PK_TOPOL_t topol, PK_BOX_t* box);
PK_API PK_ERROR_code_t PK_FACE_find_uvbox(PK_FACE_t face, PK_UVBOX_t* uvbox);
// A box that holds the entity, found without a search: the tight box is a global search over
// each torus or spline face, which can cost more than all else a caller does with it. It is
// larger than the tight box by the tolerances and, on such faces, up to their control points'
// or whole surface's reach; for a caller that only needs the entity inside.
PK_API PK_ERROR_code_t FR_KERNEL_TOPOL_find_cover_box(PK_TOPOL_t topol, PK_BOX_t* box);
// The union of the faces' tight boxes, as PK_TOPOL_find_box gives them one by one; faces that
// cannot widen it are not searched.
PK_API PK_ERROR_code_t FR_KERNEL_FACE_find_union_box(int n_faces, const PK_FACE_t* faces,
                                                     PK_BOX_t* box);
// The tight box of the entity in the frame's coordinates: along its ref_direction, its axis
// crossed with that, and its axis, from its location. A box square to the part's axes swells
// round a feature on a part turned off them; one square to the feature's own directions does
// not. PK_ERROR_bad_value for a frame whose directions are not unit and square to each other.
PK_API PK_ERROR_code_t FR_KERNEL_TOPOL_find_box_in(PK_TOPOL_t topol, const PK_AXIS2_sf_t* frame,
                                                   PK_BOX_t* box);

// The face's point furthest along d1; ties broken by d2, then d3 (a circle or a face of
// ties gives one point). topol is the face, edge or vertex the point lies on.
PK_API PK_ERROR_code_t PK_FACE_find_extreme(PK_FACE_t face, PK_VECTOR1_t d1, PK_VECTOR1_t d2,
                                            PK_VECTOR1_t d3, PK_VECTOR_t* position,
                                            PK_TOPOL_t* topol);

typedef struct PK_range_end_s {
  PK_VECTOR_t vector;    // the nearest point on the entity
  PK_ENTITY_t entity;    // the entity (face, edge or vertex) it lies on
  double parameters[2];  // curve parameter, or surface u, v
} PK_range_end_t;

typedef struct PK_range_1_r_s {
  double distance;
  PK_range_end_t end;
} PK_range_1_r_t;

typedef struct PK_TOPOL_range_vector_o_s {
  int o_t_version = 1;
  double tolerance = 0;  // 0: the kernel's own
} PK_TOPOL_range_vector_o_t;
typedef PK_TOPOL_range_vector_o_t PK_GEOM_range_vector_o_t;

// Nearest point of a face, edge, vertex or body to the vector; result
// PK_range_result_found when one was found. options may be null.
PK_API PK_ERROR_code_t PK_TOPOL_range_vector(PK_TOPOL_t topol, PK_VECTOR_t vector,
                                             const PK_TOPOL_range_vector_o_t* options,
                                             PK_TOKEN_t* result, PK_range_1_r_t* range);
// As above for unbounded geometry (curve, surface, point).
PK_API PK_ERROR_code_t PK_GEOM_range_vector(PK_GEOM_t geom, PK_VECTOR_t vector,
                                            const PK_GEOM_range_vector_o_t* options,
                                            PK_TOKEN_t* result, PK_range_1_r_t* range);

typedef struct PK_TOPOL_eval_mass_props_o_s {
  int o_t_version = 2;
  PK_TOKEN_t mass = PK_mass_mass;  // PK_mass_mass, _c_of_g or _m_of_i
  PK_TOKEN_t periphery = PK_mass_periphery_no;
  PK_TOKEN_t bound = PK_mass_bound_no;
} PK_TOPOL_eval_mass_props_o_t;
// amount is the volume of solids, the area of faces and sheets, the length of wires; mass
// is amount at unit density; periphery is the boundary's area (or length). The inertia
// m_of_i (3 x 3, row major) is about the centre of gravity. Outputs not selected are left
// alone and may be null.
PK_API PK_ERROR_code_t PK_TOPOL_eval_mass_props(int n_topols, const PK_TOPOL_t* topols,
                                                double accuracy,
                                                const PK_TOPOL_eval_mass_props_o_t* options,
                                                double* amount, double* mass, PK_VECTOR_t* c_of_g,
                                                double* m_of_i, double* periphery);

// PK_enclosure_inside, _outside or _on; topol is the face, edge or vertex the point is on
// (null otherwise; may be a null pointer). A point within 1e-6 m of the boundary is on it; a
// sheet or wire body has no inside.
PK_API PK_ERROR_code_t PK_BODY_contains_vector(PK_BODY_t body, PK_VECTOR_t vector,
                                               PK_TOKEN_t* enclosure, PK_TOPOL_t* topol);
// The edge or one of its vertices when the point lies on it within the edge's (or vertex's)
// tolerance, and never less than 1e-6 m; null otherwise.
PK_API PK_ERROR_code_t PK_EDGE_contains_vector(PK_EDGE_t edge, PK_VECTOR_t vector,
                                               PK_TOPOL_t* topol);

typedef struct PK_BODY_pick_topols_o_s {
  int o_t_version = 1;
  int max_faces = 1;  // face hits wanted
  int max_edges = 0;
  int max_vertices = 0;
  double max_edge_dist = 0;
  double max_vertex_dist = 0;
  PK_LOGICAL_t ignore_back_faces = PK_LOGICAL_false;
  PK_LOGICAL_t ray_is_line = PK_LOGICAL_false;  // also hits behind the start
  PK_TOKEN_t method = 20901;
  PK_TOKEN_t order = 22181;  // nearest first
} PK_BODY_pick_topols_o_t;

typedef struct PK_BODY_pick_s {
  PK_TOPOL_t topol;
  PK_VECTOR_t position;
  double distance;  // along the ray from its start
} PK_BODY_pick_t;

// Faces (and edges, vertices when asked) hit by the ray, nearest first, at or ahead of the
// start (a hit at the start counts); distances are along the ray. transforms may be null;
// an entry places its body (0: where it lies). picks is released with PK_MEMORY_free.
PK_API PK_ERROR_code_t PK_BODY_pick_topols(int n_bodies, const PK_BODY_t* bodies,
                                           const PK_TRANSF_t* transforms, PK_VECTOR_t point,
                                           PK_VECTOR1_t direction,
                                           const PK_BODY_pick_topols_o_t* options, int* n_picks,
                                           PK_BODY_pick_t** picks);

// Checks.
typedef struct PK_BODY_check_o_s {
  int o_t_version = 1;
  int max_faults = 0;  // 0 = all
  int n_selectors = 0;
  PK_TOKEN_t selectors[16] = {};  // PK_check_selector_first .. _last; none = every check
} PK_BODY_check_o_t;

typedef struct PK_check_fault_s {
  PK_TOKEN_t state;
  PK_ENTITY_t entity_1;
  PK_ENTITY_t entity_2;  // an edge for PK_check_state_edge_fault
  PK_VECTOR_t point;
  double value;
} PK_check_fault_t;

// Faults come in a fixed order: vertices off their edges, edges (alone, then on each face),
// faces, shells, the solid. PK_check_state_edge_fault names the context (face, vertex or
// body) first and the edge second: a repair of that edge mends it. A face's own fault, or a
// fault of a seam, is PK_check_state_face_fault; an open or inside-out solid
// PK_check_state_shell_fault (the shell or the body); other edge faults
// PK_check_state_other. Self-intersections are looked for when the session asks for it.
// No fault gives n_faults 0. faults is released with PK_MEMORY_free and may be null.
PK_API PK_ERROR_code_t PK_BODY_check(PK_BODY_t body, const PK_BODY_check_o_t* options,
                                     int* n_faults, PK_check_fault_t** faults);

typedef struct PK_EDGE_repair_o_s {
  int o_t_version = 2;
  PK_LOGICAL_t repair_tolerance = PK_LOGICAL_true;
  double max_tolerance = 1.0e-5;
  PK_LOGICAL_t replace_curves = PK_LOGICAL_false;
} PK_EDGE_repair_o_t;

// Same-parameter and tolerance repair of edges; a repair that would leave an edge or its
// vertices looser than max_tolerance (or than they were) fails and changes nothing. Tags
// and attributes stay. tracking (one modify record per edge) may be null.
PK_API PK_ERROR_code_t PK_EDGE_repair(int n_edges, const PK_EDGE_t* edges,
                                      const PK_EDGE_repair_o_t* options,
                                      PK_TOPOL_track_r_t* tracking);
// Precisions finer than 1e-7 m, the modelling library's own, are kept as 1e-7 (reported 0).
PK_API PK_ERROR_code_t PK_EDGE_set_precision(PK_EDGE_t edge, double precision);

// Removes edges and vertices of a body or face that separate nothing (faces on one surface
// merge across them; a face only across its own edges); surviving entities keep their tags,
// a merged face or edge the tag of its largest piece. Nothing to remove is no failure.
PK_API PK_ERROR_code_t PK_TOPOL_delete_redundant(PK_TOPOL_t topol);
// Merges away each edge (of one body) whose two faces lie on one surface, and then the vertices
// at its ends where the two edges left lie on one curve, as MERGEN on each edge and then on its
// vertices would, but working only on the faces at those edges and vertices. Surviving
// entities keep their tags, as there. PK_ERROR_bad_value when nothing merged (or the edges are
// of several bodies).
PK_API PK_ERROR_code_t FR_KERNEL_EDGE_merge_with_ends(int n_edges, const PK_EDGE_t* edges);
