#pragma once

// Changing bodies by other bodies: booleans, sewing and knitting, orientation, sections by a
// surface and imprinting.
//
// A change is made whole or not at all: on an error the model is exactly as before the call.
// Entities a change does not touch keep their tags; a split face or edge keeps its tag on the
// largest piece. Where a result falls into several bodies, the first keeps the changed
// body's tag and the others are new bodies whose entities all have new tags. Tool bodies are
// consumed: they are deleted once the change is made.

#include "kernel/pk_export.h"
#include "kernel/pk_types.h"

// Boolean functions.
constexpr PK_TOKEN_t PK_boolean_intersect = 15901;
constexpr PK_TOKEN_t PK_boolean_subtract = 15902;
constexpr PK_TOKEN_t PK_boolean_unite = 15903;

// How the arguments of a boolean meet (the glue field of the options).
constexpr PK_TOKEN_t PK_boolean_glue_none = 15930;
constexpr PK_TOKEN_t PK_boolean_glue_coincident = 15931;

// The option record in field order; fields marked "not used" are accepted as any value so a
// caller may fill the record positionally.
typedef struct PK_BODY_boolean_o_s {
  int o_t_version = 1;
  PK_TOKEN_t function = PK_boolean_unite;
  int not_used_1[2] = {0, 0};
  PK_LOGICAL_t not_used_2[3] = {PK_LOGICAL_false, PK_LOGICAL_false, PK_LOGICAL_false};
  PK_TOKEN_t not_used_3 = 18212;
  PK_LOGICAL_t not_used_4[2] = {PK_LOGICAL_true, PK_LOGICAL_false};
  PK_TOKEN_t not_used_5 = 21801;
  // Gaps and overlaps up to this distance count as touching (0: the bodies' own precision).
  double tolerance = 0;
  int not_used_6[2] = {0, 0};
  PK_LOGICAL_t not_used_7[3] = {PK_LOGICAL_false, PK_LOGICAL_false, PK_LOGICAL_false};
  PK_TOKEN_t not_used_8[5] = {22780, 22780, 22832, 22832, 22922};
  // How the arguments are known to meet. PK_boolean_glue_coincident: only on faces that
  // coincide wholly or in part, no face crossing another, the tool of a unite outside the
  // target and that of a subtraction inside it (a plug in its hole, a body less a copy of
  // it with some faces healed over); the kernel then skips the search for crossings. Should
  // the glued boolean fail, leave an open body or not add or take away the tool's whole
  // volume, the plain one runs. Intersections always run plain.
  PK_TOKEN_t glue = PK_boolean_glue_none;
} PK_BODY_boolean_o_t;

constexpr PK_TOKEN_t PK_boolean_result_success = 15920;
constexpr PK_TOKEN_t PK_boolean_result_no_body = 15921;  // done, and nothing is left

typedef struct PK_boolean_r_s {
  PK_TOKEN_t result = 0;
  int n_bodies = 0;
  PK_BODY_t* bodies = nullptr;  // the target's tag first when anything is left of it
} PK_boolean_r_t;

// Releases the bodies array of a result and empties it; null is accepted.
PK_API PK_ERROR_code_t PK_boolean_r_f(PK_boolean_r_t* results);

// Combines the target with the tools by the option's function. Solids with solids and
// sheets with sheets (a unite of coplanar sheets joins them). The result may be one body,
// several (a subtraction that cuts the target in two, a unite of bodies that do not touch) or
// none (nothing of the target is left: it is deleted, result PK_boolean_result_no_body).
// The tools are deleted. tracking may be null (nothing is tracked here); options may be null.
PK_API PK_ERROR_code_t PK_BODY_boolean_2(PK_BODY_t target, int n_tools, const PK_BODY_t* tools,
                                         const PK_BODY_boolean_o_t* options,
                                         PK_TOPOL_track_r_t* tracking, PK_boolean_r_t* results);

// The same with the default options. bodies may be null to ask for the count only.
PK_API PK_ERROR_code_t PK_BODY_unite_bodies(PK_BODY_t target, int n_tools, const PK_BODY_t* tools,
                                            int* n_bodies, PK_BODY_t** bodies);
PK_API PK_ERROR_code_t PK_BODY_subtract_bodies(PK_BODY_t target, int n_tools,
                                               const PK_BODY_t* tools, int* n_bodies,
                                               PK_BODY_t** bodies);
PK_API PK_ERROR_code_t PK_BODY_intersect_bodies(PK_BODY_t target, int n_tools,
                                                const PK_BODY_t* tools, int* n_bodies,
                                                PK_BODY_t** bodies);

// Sewing sheets along edges closer than gap_width into as few bodies as the gaps allow: a
// closed result becomes a solid (outward normals), an open one a sheet. The sheets given are
// consumed. options may be null.
typedef struct PK_BODY_sew_bodies_o_s {
  int o_t_version = 1;
  PK_LOGICAL_t allow_disjoint_result = PK_LOGICAL_true;  // several bodies may come out
} PK_BODY_sew_bodies_o_t;

PK_API PK_ERROR_code_t PK_BODY_sew_bodies(int n_bodies, const PK_BODY_t* bodies, double gap_width,
                                          const PK_BODY_sew_bodies_o_t* options, int* n_sewn_bodies,
                                          PK_BODY_t** sewn_bodies);

// Turns a body inside out: every face normal reversed (a solid's volume would come out
// negative until turned back). Tags are kept.
PK_API PK_ERROR_code_t PK_BODY_reverse_orientation(PK_BODY_t body);

// Reverses an edge: it runs the other way (its vertices swap, its fins' senses flip); its
// curve becomes the reversed curve, so the edge still runs along it. Tags are kept.
PK_API PK_ERROR_code_t PK_EDGE_reverse(PK_EDGE_t edge);

// Makes the other edges of the edge's wire body run on from it end to start, reversing those
// that run against it. Only wire bodies.
PK_API PK_ERROR_code_t PK_EDGE_propagate_orientation(PK_EDGE_t edge);

// Sections. The body is cut by the surface (a plane, cylinder, cone, sphere, torus or a
// bounded surface) into pieces: front_bodies are those on the side the surface normal points
// to, back_bodies the others. The body is consumed: its tag goes to the first front piece
// (the first back piece when no piece is in front). A surface that misses the body leaves it
// whole, in one of the lists.
typedef struct PK_BODY_section_o_s {
  int o_t_version = 1;
  PK_TOKEN_t not_used_1 = 18202;
  int not_used_2 = 0;
  PK_LOGICAL_t not_used_3[3] = {PK_LOGICAL_false, PK_LOGICAL_false, PK_LOGICAL_false};
  PK_TOKEN_t not_used_4 = 21811;
  double tolerance = 1.0e-5;  // pieces thinner than this are not made
  int not_used_5[2] = {0, 0};
  PK_LOGICAL_t not_used_6[2] = {PK_LOGICAL_false, PK_LOGICAL_false};
} PK_BODY_section_o_t;

typedef struct PK_section_r_s {
  int n_front_bodies = 0;
  PK_BODY_t* front_bodies = nullptr;
  int n_back_bodies = 0;
  PK_BODY_t* back_bodies = nullptr;
} PK_section_r_t;

PK_API PK_ERROR_code_t PK_section_r_f(PK_section_r_t* results);

PK_API PK_ERROR_code_t PK_BODY_section_with_surf(PK_BODY_t body, PK_SURF_t surf,
                                                 const PK_BODY_section_o_t* options,
                                                 PK_TOPOL_track_r_t* tracking,
                                                 PK_section_r_t* results);

// Imprinting: the faces of the targets are split along the lines where the tools meet them
// (and the tools' faces along the same lines when imprint_tool is set); no volume is cut.
// Results, in this order: new edges on the targets, new edges on the tools, new vertices on
// the targets, new vertices on the tools. A split edge's extra pieces are not new edges.
typedef struct PK_imprint_o_s {
  int o_t_version = 1;
  PK_LOGICAL_t imprint_target = PK_LOGICAL_true;
  PK_LOGICAL_t imprint_tool = PK_LOGICAL_false;
  int not_used_1 = 0;
  PK_TOKEN_t not_used_2[4] = {22780, 22790, 22780, 22790};
} PK_imprint_o_t;
typedef PK_imprint_o_t PK_BODY_imprint_o_t;

typedef struct PK_FACE_imprint_o_s {
  int o_t_version = 1;
  PK_LOGICAL_t imprint_target = PK_LOGICAL_true;
  PK_LOGICAL_t imprint_tool = PK_LOGICAL_false;
  PK_LOGICAL_t not_used_1 = PK_LOGICAL_false;
  int not_used_2 = 0;
  PK_TOKEN_t not_used_3[4] = {22780, 22790, 22780, 22790};
} PK_FACE_imprint_o_t;

typedef struct PK_imprint_r_s {
  PK_EDGE_t* target_edges = nullptr;
  int n_target_edges = 0;
  PK_EDGE_t* tool_edges = nullptr;
  int n_tool_edges = 0;
  PK_VERTEX_t* target_vertices = nullptr;
  int n_target_vertices = 0;
  PK_VERTEX_t* tool_vertices = nullptr;
  int n_tool_vertices = 0;
} PK_imprint_r_t;

PK_API PK_ERROR_code_t PK_imprint_r_f(PK_imprint_r_t* results);

// Two different bodies; the tool is not consumed.
PK_API PK_ERROR_code_t PK_BODY_imprint_body(PK_BODY_t target, PK_BODY_t tool,
                                            const PK_BODY_imprint_o_t* options,
                                            PK_imprint_r_t* results);
// Faces of one or two bodies; targets and tools must not share a face.
PK_API PK_ERROR_code_t PK_FACE_imprint_faces(int n_targets, const PK_FACE_t* targets, int n_tools,
                                             const PK_FACE_t* tools,
                                             const PK_FACE_imprint_o_t* options,
                                             PK_imprint_r_t* results);

// Imprints the curve over the interval where it lies on the body's faces or crosses its
// edges: faces are split along it, edges where it crosses them (a wire body's edges too).
// new_edges are the edges along the curve, new_vertices the vertices made; each array may be
// null when not wanted.
PK_API PK_ERROR_code_t PK_BODY_imprint_curve(PK_BODY_t body, PK_CURVE_t curve,
                                             PK_INTERVAL_t interval, int* n_new_edges,
                                             PK_EDGE_t** new_edges, int* n_new_vertices,
                                             PK_VERTEX_t** new_vertices);
// As above, limited to one face: only the part of the curve on the face is imprinted. The
// face keeps its tag on its largest piece.
PK_API PK_ERROR_code_t PK_FACE_imprint_curve(PK_FACE_t face, PK_CURVE_t curve,
                                             PK_INTERVAL_t interval, int* n_new_edges,
                                             PK_EDGE_t** new_edges, int* n_new_vertices,
                                             PK_VERTEX_t** new_vertices);

typedef struct PK_BODY_imprint_cus_normal_o_s {
  int o_t_version = 1;
} PK_BODY_imprint_cus_normal_o_t;

// Projects the curves (each over its interval) onto the body along the body's normals and
// imprints what lands on it. A curve that lands nowhere is an error. tolerance <= 0: 1e-6.
PK_API PK_ERROR_code_t PK_BODY_imprint_cus_normal(PK_BODY_t body, int n_curves,
                                                  const PK_CURVE_t* curves,
                                                  const PK_INTERVAL_t* intervals, double tolerance,
                                                  const PK_BODY_imprint_cus_normal_o_t* options);

// Splits the edge at the point (on it, strictly between its ends): new_vertex is there; the
// edge keeps its tag on the longer piece and new_edge is the other.
PK_API PK_ERROR_code_t PK_EDGE_imprint_point(PK_EDGE_t edge, PK_POINT_t point,
                                             PK_VERTEX_t* new_vertex, PK_EDGE_t* new_edge);
