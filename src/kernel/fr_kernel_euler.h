#pragma once

// Euler steps joined with the geometry they are followed by, in one change of the body.

#include "kernel/pk_types.h"

// PK_EDGE_euler_merge_vertices(edge, vertex), then a new point at position (PK_POINT_create)
// given to the surviving vertex by FR_KERNEL_VERTEX_replace_points, in one change: the body,
// its tags and the geometry left free come out as after those calls. When the merge is
// refused nothing changes and its error is answered. When the point cannot be made or given
// the merge alone is made, no point is left behind and point_given (may be null) is false.
PK_ERROR_code_t FR_KERNEL_EDGE_merge_vertices_at(PK_EDGE_t edge, PK_VERTEX_t vertex,
                                                 PK_VECTOR_t position, PK_LOGICAL_t* point_given);

// FR_KERNEL_EDGE_merge_vertices_at for each (edges[i], vertices[i], positions[i]), in one change,
// as the calls one after the other would leave the body and its tags. Merges that share an
// edge or a vertex, or that a point cannot follow, are refused with nothing changed, so the
// caller can make them one at a time.
PK_ERROR_code_t FR_KERNEL_EDGE_merge_vertices_at_each(int n_edges, const PK_EDGE_t* edges,
                                                      const PK_VERTEX_t* vertices,
                                                      const PK_VECTOR_t* positions);
