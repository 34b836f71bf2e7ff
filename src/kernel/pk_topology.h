#pragma once

// Topology queries in the kernel's view: no seam edges; a closed edge on its own (a ring
// edge) has no vertex; a cone apex or sphere pole is a loop with no fins; fins are the uses
// of an edge by a loop, two of opposite sense on a manifold edge; the outer loop comes first
// and loops run with the face's material on their left seen from the face normal's side;
// face normals of a solid point out of the material. Every list comes in a fixed order that
// stays the same while the body is unchanged. Where an array output may be null the routine
// answers the count only.

#include "kernel/pk_export.h"
#include "kernel/pk_types.h"

// Bodies.
PK_API PK_ERROR_code_t PK_BODY_ask_type(PK_BODY_t body, PK_TOKEN_t* body_type);
PK_API PK_ERROR_code_t PK_BODY_ask_shells(PK_BODY_t body, int* n_shells, PK_SHELL_t** shells);
PK_API PK_ERROR_code_t PK_BODY_ask_faces(PK_BODY_t body, int* n_faces, PK_FACE_t** faces);
PK_API PK_ERROR_code_t PK_BODY_ask_loops(PK_BODY_t body, int* n_loops, PK_LOOP_t** loops);
PK_API PK_ERROR_code_t PK_BODY_ask_fins(PK_BODY_t body, int* n_fins, PK_FIN_t** fins);
PK_API PK_ERROR_code_t PK_BODY_ask_edges(PK_BODY_t body, int* n_edges, PK_EDGE_t** edges);
PK_API PK_ERROR_code_t PK_BODY_ask_vertices(PK_BODY_t body, int* n_vertices,
                                            PK_VERTEX_t** vertices);
// Null when the body has none.
PK_API PK_ERROR_code_t PK_BODY_ask_first_face(PK_BODY_t body, PK_FACE_t* face);
PK_API PK_ERROR_code_t PK_BODY_ask_first_edge(PK_BODY_t body, PK_EDGE_t* edge);

// The body of any topological entity.
PK_API PK_ERROR_code_t PK_TOPOL_ask_body(PK_TOPOL_t topol, PK_BODY_t* body);

// Shells.
PK_API PK_ERROR_code_t PK_SHELL_ask_body(PK_SHELL_t shell, PK_BODY_t* body);
PK_API PK_ERROR_code_t PK_SHELL_ask_faces(PK_SHELL_t shell, int* n_faces, PK_FACE_t** faces);

// Faces.
PK_API PK_ERROR_code_t PK_FACE_ask_body(PK_FACE_t face, PK_BODY_t* body);
PK_API PK_ERROR_code_t PK_FACE_ask_shell(PK_FACE_t face, PK_SHELL_t* shell);
// Null after the body's last face; the order of PK_BODY_ask_faces.
PK_API PK_ERROR_code_t PK_FACE_ask_next_in_body(PK_FACE_t face, PK_FACE_t* next);
PK_API PK_ERROR_code_t PK_FACE_ask_loops(PK_FACE_t face, int* n_loops, PK_LOOP_t** loops);
PK_API PK_ERROR_code_t PK_FACE_ask_first_loop(PK_FACE_t face, PK_LOOP_t* loop);
// Each edge once, in loop and fin order.
PK_API PK_ERROR_code_t PK_FACE_ask_edges(PK_FACE_t face, int* n_edges, PK_EDGE_t** edges);
PK_API PK_ERROR_code_t PK_FACE_ask_vertices(PK_FACE_t face, int* n_vertices,
                                            PK_VERTEX_t** vertices);
// Null surface when the face has none; orientation true when the face normal is the
// surface normal.
PK_API PK_ERROR_code_t PK_FACE_ask_surf(PK_FACE_t face, PK_SURF_t* surf);
PK_API PK_ERROR_code_t PK_FACE_ask_oriented_surf(PK_FACE_t face, PK_SURF_t* surf,
                                                 PK_LOGICAL_t* orientation);

// Loops.
PK_API PK_ERROR_code_t PK_LOOP_ask_face(PK_LOOP_t loop, PK_FACE_t* face);
PK_API PK_ERROR_code_t PK_LOOP_ask_type(PK_LOOP_t loop, PK_TOKEN_t* loop_type);
PK_API PK_ERROR_code_t PK_LOOP_ask_fins(PK_LOOP_t loop, int* n_fins, PK_FIN_t** fins);
// Null for a loop without fins.
PK_API PK_ERROR_code_t PK_LOOP_ask_first_fin(PK_LOOP_t loop, PK_FIN_t* fin);
// Null after the face's last loop.
PK_API PK_ERROR_code_t PK_LOOP_ask_next_in_face(PK_LOOP_t loop, PK_LOOP_t* next);
PK_API PK_ERROR_code_t PK_LOOP_ask_edges(PK_LOOP_t loop, int* n_edges, PK_EDGE_t** edges);
// The vertices met going round the loop; the apex of a loop without fins.
PK_API PK_ERROR_code_t PK_LOOP_ask_vertices(PK_LOOP_t loop, int* n_vertices,
                                            PK_VERTEX_t** vertices);

// Fins.
PK_API PK_ERROR_code_t PK_FIN_ask_loop(PK_FIN_t fin, PK_LOOP_t* loop);
PK_API PK_ERROR_code_t PK_FIN_ask_edge(PK_FIN_t fin, PK_EDGE_t* edge);
PK_API PK_ERROR_code_t PK_FIN_ask_face(PK_FIN_t fin, PK_FACE_t* face);
// Cyclic: a loop of one fin answers the fin itself.
PK_API PK_ERROR_code_t PK_FIN_ask_next_in_loop(PK_FIN_t fin, PK_FIN_t* next);
PK_API PK_ERROR_code_t PK_FIN_ask_previous_in_loop(PK_FIN_t fin, PK_FIN_t* previous);
// The next fin round the edge; the fin itself on a laminar edge.
PK_API PK_ERROR_code_t PK_FIN_ask_next_of_edge(PK_FIN_t fin, PK_FIN_t* next);
// True when the fin runs along its edge.
PK_API PK_ERROR_code_t PK_FIN_is_positive(PK_FIN_t fin, PK_LOGICAL_t* is_positive);
// The fin's curve is its edge's curve; sense true when the fin runs along the curve.
PK_API PK_ERROR_code_t PK_FIN_ask_oriented_curve(PK_FIN_t fin, PK_CURVE_t* curve,
                                                 PK_LOGICAL_t* sense);
// Curve, its class, the two ends and the parameter interval in the curve's order (written
// only when want_interval is true; each of ends and interval may then be null), and the
// sense. A ring fin has equal ends.
PK_API PK_ERROR_code_t PK_FIN_ask_geometry(PK_FIN_t fin, PK_LOGICAL_t want_interval,
                                           PK_CURVE_t* curve, PK_CLASS_t* curve_class,
                                           PK_VECTOR_t* ends, PK_INTERVAL_t* interval,
                                           PK_LOGICAL_t* sense);

// Edges.
PK_API PK_ERROR_code_t PK_EDGE_ask_body(PK_EDGE_t edge, PK_BODY_t* body);
PK_API PK_ERROR_code_t PK_EDGE_ask_fins(PK_EDGE_t edge, int* n_fins, PK_FIN_t** fins);
// Null for a wire edge.
PK_API PK_ERROR_code_t PK_EDGE_ask_first_fin(PK_EDGE_t edge, PK_FIN_t* fin);
// Faces of the edge's fins in fin order, each once.
PK_API PK_ERROR_code_t PK_EDGE_ask_faces(PK_EDGE_t edge, int* n_faces, PK_FACE_t** faces);
// Start and end vertex in the edge's direction; both null for a ring edge.
PK_API PK_ERROR_code_t PK_EDGE_ask_vertices(PK_EDGE_t edge, PK_VERTEX_t vertices[2]);
// Null curve when the edge has none; sense true when the edge runs along its curve.
PK_API PK_ERROR_code_t PK_EDGE_ask_curve(PK_EDGE_t edge, PK_CURVE_t* curve);
PK_API PK_ERROR_code_t PK_EDGE_ask_oriented_curve(PK_EDGE_t edge, PK_CURVE_t* curve,
                                                  PK_LOGICAL_t* sense);
// As PK_FIN_ask_geometry, for the edge.
PK_API PK_ERROR_code_t PK_EDGE_ask_geometry(PK_EDGE_t edge, PK_LOGICAL_t want_interval,
                                            PK_CURVE_t* curve, PK_CLASS_t* curve_class,
                                            PK_VECTOR_t* ends, PK_INTERVAL_t* interval,
                                            PK_LOGICAL_t* sense);
// The edge's parameter interval on its curve, low <= high.
PK_API PK_ERROR_code_t PK_EDGE_find_interval(PK_EDGE_t edge, PK_INTERVAL_t* interval);

typedef struct PK_EDGE_type_s {
  PK_TOKEN_t closure;    // PK_EDGE_closure_open or PK_EDGE_closure_closed
  PK_TOKEN_t fins;       // PK_EDGE_fins_*
  PK_LOGICAL_t is_ring;  // closed with no vertex
} PK_EDGE_type_t;
PK_API PK_ERROR_code_t PK_EDGE_ask_type(PK_EDGE_t edge, PK_EDGE_type_t* edge_type);

// 0 for an exact edge or vertex: tolerances at or below 1e-7 m, the modelling library's
// default, are reported as 0; larger ones as they are.
PK_API PK_ERROR_code_t PK_EDGE_ask_precision(PK_EDGE_t edge, double* precision);
PK_API PK_ERROR_code_t PK_VERTEX_ask_precision(PK_VERTEX_t vertex, double* precision);

// Vertices.
PK_API PK_ERROR_code_t PK_VERTEX_ask_body(PK_VERTEX_t vertex, PK_BODY_t* body);
// Edges at the vertex in a fixed order; an edge with both ends there comes twice.
// orientations[i] is true when the edge starts at the vertex; it may be null.
PK_API PK_ERROR_code_t PK_VERTEX_ask_oriented_edges(PK_VERTEX_t vertex, int* n_edges,
                                                    PK_EDGE_t** edges, PK_LOGICAL_t** orientations);
PK_API PK_ERROR_code_t PK_VERTEX_ask_faces(PK_VERTEX_t vertex, int* n_faces, PK_FACE_t** faces);
PK_API PK_ERROR_code_t PK_VERTEX_ask_point(PK_VERTEX_t vertex, PK_POINT_t* point);

// Points.
typedef struct PK_POINT_sf_s {
  PK_VECTOR_t position;
} PK_POINT_sf_t;
PK_API PK_ERROR_code_t PK_POINT_ask(PK_POINT_t point, PK_POINT_sf_t* point_sf);
