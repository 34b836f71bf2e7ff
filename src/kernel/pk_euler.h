#pragma once

// Euler operators: small changes of a body's topology that keep it a valid topology, step by
// step, while its geometry may lag behind (new edges and vertices may have none until it is
// attached, see pk_modify.h). Each fails with the body as it was when its entities do not
// fit (PK_ERROR_bad_value: a fin of another loop, a vertex that is not an end of the edge,
// PK_ERROR_not_in_body: entities of two bodies) and writes its outputs only on success.
// Entities the operator does not delete keep their tags; new ones get new tags.
//
// Fins here are the kernel's: a loop runs with its face on its left; a fin "ends" at the
// vertex its loop reaches next. Ring edges (closed, without a vertex) cannot be split apart
// into fins with vertices, except by PK_EDGE_euler_split.

#include "kernel/pk_export.h"
#include "kernel/pk_types.h"

// Splits the edge at the middle of its parameter range with a new vertex. The new edge is
// the piece at the edge's start when new_at_start is true, else the piece at its end; the
// edge keeps the other piece, both on its curve. A ring edge gets its vertex back instead
// (the edge stays one edge, closed at the new vertex) and new_edge is null.
PK_API PK_ERROR_code_t PK_EDGE_euler_split(PK_EDGE_t edge, PK_LOGICAL_t new_at_start,
                                           PK_VERTEX_t* new_vertex, PK_EDGE_t* new_edge);

// Deletes the vertex between two edges: the given edge takes the other's place and keeps its
// direction. When both lie on one curve the merged edge does too; otherwise it has no
// geometry. A vertex where one closed edge meets itself goes, leaving a ring edge.
PK_API PK_ERROR_code_t PK_VERTEX_euler_merge_edges(PK_VERTEX_t vertex, PK_EDGE_t edge);

// Deletes the edge and its given end vertex: the edges there move to the other end, which
// keeps its point (their curves are not changed).
PK_API PK_ERROR_code_t PK_EDGE_euler_merge_vertices(PK_EDGE_t edge, PK_VERTEX_t vertex);

// Deletes the edge and one of its two faces, which joins the other across it (its loops
// become the surviving face's; the surviving face keeps its surface). delete_positive: the
// face of the edge's positive fin goes, else the face of its negative fin.
PK_API PK_ERROR_code_t PK_EDGE_euler_delete_with_face(PK_EDGE_t edge, PK_LOGICAL_t delete_positive);
// The same for a ring edge.
PK_API PK_ERROR_code_t PK_EDGE_euler_delete_ring_face(PK_EDGE_t edge, PK_LOGICAL_t delete_positive);

// Deletes an edge with both fins in one loop; the loop falls into two. new_loop is the part
// that does not keep the loop's tag. An edge whose fins follow each other (a spur) is
// refused: delete its end vertex (PK_VERTEX_euler_delete).
// positive_first is accepted and ignored: which part keeps the loop's tag follows the tag
// tracking every change obeys (the first part of the face, outer loops first, that shares an
// edge with the old loop), not a side chosen by the caller; take the new part from new_loop.
PK_API PK_ERROR_code_t PK_EDGE_euler_delete_make_loop(PK_EDGE_t edge, PK_LOGICAL_t positive_first,
                                                      PK_LOOP_t* new_loop);

// Deletes a face of one loop of two edges and one of them; the other, the given edge, takes
// its place in the face beyond.
PK_API PK_ERROR_code_t PK_FACE_euler_unslit(PK_FACE_t face, PK_EDGE_t edge);

// Deletes a vertex that ends one open edge only (a spur's free end) with that edge.
PK_API PK_ERROR_code_t PK_VERTEX_euler_delete(PK_VERTEX_t vertex);

// Opens the edge like a zip from the vertex at the fin's end: the fin moves to a new edge
// running the same way, whose end is a new vertex at the same point; the edges met going
// round that vertex from the fin's side up to the free edge there move to the new vertex.
// The vertex must be on a free edge (or a slit) reached that way. Both new entities take
// the old ones' geometry.
PK_API PK_ERROR_code_t PK_EDGE_euler_open_zip(PK_EDGE_t edge, PK_FIN_t fin, PK_VERTEX_t* new_vertex,
                                              PK_EDGE_t* new_edge);

// Splits a vertex between two fins ending there: the edges met going round the vertex from
// fin_1's face to fin_2's (fin_2's edge included) move to a new vertex at the same point,
// and a new edge without geometry joins the two, after fin_1 in its loop (from the vertex to
// the new one) and after fin_2 in its loop.
PK_API PK_ERROR_code_t PK_VERTEX_euler_split(PK_VERTEX_t vertex, PK_FIN_t fin_1, PK_FIN_t fin_2,
                                             PK_VERTEX_t* new_vertex, PK_EDGE_t* new_edge);

// A new edge without geometry from the vertex at fin_1's end to the vertex at fin_2's end,
// both fins in the loop, splitting its face: the face keeps fin_1's side, the new face (on
// the same surface) takes the fins after fin_1 up to fin_2.
PK_API PK_ERROR_code_t PK_LOOP_euler_make_edge_face(PK_LOOP_t loop, PK_FIN_t fin_1, PK_FIN_t fin_2,
                                                    PK_FACE_t* new_face, PK_EDGE_t* new_edge);

// A new edge without geometry from the vertex at fin_1's end (in loop_1) to the vertex at
// fin_2's end (in loop_2, another loop of the same face), joining the loops into loop_1.
PK_API PK_ERROR_code_t PK_LOOP_euler_delete_make_edge(PK_LOOP_t loop_1, PK_FIN_t fin_1,
                                                      PK_LOOP_t loop_2, PK_FIN_t fin_2,
                                                      PK_EDGE_t* new_edge);

// A new spur edge without geometry in the loop, from the vertex at the fin's end to a new
// vertex without geometry (at the same place).
PK_API PK_ERROR_code_t PK_LOOP_euler_make_edge(PK_LOOP_t loop, PK_FIN_t fin,
                                               PK_VERTEX_t* new_vertex, PK_EDGE_t* new_edge);

// Slits a manifold edge: the face of its fin of the given sense (positive when
// keep_positive) keeps the edge, the other face takes a new edge on the same curve, and a new
// face without geometry of no area lies between the two.
PK_API PK_ERROR_code_t PK_EDGE_euler_slit(PK_EDGE_t edge, PK_LOGICAL_t keep_positive,
                                          PK_FACE_t* new_face, PK_EDGE_t* new_edge);
