#pragma once

// New geometry for an edge and its vertices, or for vertices, in one change whether or not
// they hold geometry already: what detaching and attaching again would do, without the
// changes in between.

#include "kernel/pk_types.h"

// The open edge takes the curve and its two vertices the points, in one change. The curve
// is attached as PK_EDGE_attach_curves attaches it (a free curve joins the body under its
// tag, another edge's is shared, one running against the edge goes on as a reversed copy);
// each point as PK_VERTEX_attach_points attaches it. Geometry the edge and its vertices held
// before stays as free geometry under its tags when nothing else uses it, as after
// PK_TOPOL_detach_geom. Edges without geometry at a moved vertex follow it as lines. Fails,
// changing nothing, with PK_ERROR_bad_value for a closed edge or a ring and
// PK_ERROR_not_on_geometry when a point is more than 1e-5 m off the curve or the curve off
// the surface of one of the edge's faces. A vertex moving round a cylinder or cone takes the
// face's seam (which the kernel's topology hides) with it when the seam's other vertex can
// slide along its edges to the same line of the surface (a rim split at the seam): that
// vertex moves too and keeps its tag.
PK_ERROR_code_t FR_KERNEL_EDGE_replace_curve(PK_EDGE_t edge, PK_CURVE_t curve,
                                             const PK_POINT_t points[2]);

// As FR_KERNEL_EDGE_replace_curve for n edges of one body in one change: edge k takes curves[k]
// and its start and end vertices points[2k] and points[2k + 1]; the n_vertices other vertices
// (which may be 0) take their vertex_points in the same change, as
// FR_KERNEL_VERTEX_replace_points gives them. A vertex given more than once must be given the
// same point each time, and an edge's vertices must lie within 1e-5 m of its curve. Fails,
// changing nothing, with PK_ERROR_bad_value also for an edge or vertex given twice over, one
// point given to two vertices, or one free curve given to two edges.
PK_ERROR_code_t FR_KERNEL_EDGE_replace_curves(int n_edges, const PK_EDGE_t* edges,
                                              const PK_CURVE_t* curves, const PK_POINT_t* points,
                                              int n_vertices, const PK_VERTEX_t* vertices,
                                              const PK_POINT_t* vertex_points);

// PK_EDGE_set_precision for n edges, in one change for each body.
PK_ERROR_code_t FR_KERNEL_EDGE_set_precisions(int n_edges, const PK_EDGE_t* edges,
                                              double precision);

// Each vertex takes its point in one change, as PK_VERTEX_attach_points attaches it; points
// the vertices held before stay as free points under their tags. Edges without geometry at a
// moved vertex follow it as lines; seams follow moved vertices as above. On failure nothing
// changes.
PK_ERROR_code_t FR_KERNEL_VERTEX_replace_points(int n_vertices, const PK_VERTEX_t* vertices,
                                                const PK_POINT_t* points);
