#pragma once

// Changing faces of a body: deleting them (closing the openings or not), deleting blends,
// replacing their surfaces, and attaching or detaching the geometry of faces, edges and
// vertices.
//
// Each routine changes one body and writes its outputs only on success. It fails without
// changing anything when its entities are not all in one body (PK_ERROR_not_in_body) or when
// the modelling library cannot do the change. Entities it does not touch keep their tags; an
// entity that is changed keeps its tag; new ones get new tags.
//
// Faces, edges and vertices may have no geometry for a while (after PK_TOPOL_detach_geom, a
// covering face deletion or an Euler operator): queries answer no geometry, and the routines
// that need the whole body's geometry (growing, blend deletion, surface replacement) refuse
// such a body with PK_ERROR_no_geometry.

#include "kernel/ki.h"
#include "kernel/pk_export.h"
#include "kernel/pk_types.h"

// Deletes faces of one body and closes the openings they leave, heal_action saying how:
// - PK_FACE_heal_grow: the neighbouring faces grow over each opening until they meet. A
//   solid only. A face whose opening cannot be closed that way makes the whole call fail
//   (PK_ERROR_modeller_failure) with the body as it was.
// - PK_FACE_heal_cover: each opening gets a new face without geometry, bounded by the edges
//   the deleted faces shared with the kept ones (the kept faces and those edges are not
//   changed). With heal_loops_independently every boundary loop gets its own face; without,
//   one face takes every loop of a connected region of deleted faces. An opening that reaches
//   a sheet's free boundary is left open.
// With local_check, the changed faces of each resulting body are checked (PK_local_check_ok,
// _failed, or _open when a solid is left open or inside out); without, each result is
// PK_local_check_not_done. A failed check does not undo the change: the caller decides.
// The outputs: the bodies (the body itself first; a deletion that leaves separate pieces
// makes the other pieces new bodies) and one check result per body. bodies and
// check_results may be null when not wanted.
PK_API PK_ERROR_code_t PK_FACE_delete(int n_faces, const PK_FACE_t* faces, PK_TOKEN_t heal_action,
                                      PK_LOGICAL_t heal_loops_independently,
                                      PK_LOGICAL_t local_check, int* n_bodies, PK_BODY_t** bodies,
                                      PK_TOKEN_t** check_results);

// Blend deletion: the neighbours of each blend face grow over it until they meet again, so
// the sharp edge the blend replaced comes back.
constexpr PK_TOKEN_t PK_blend_unblend_sharp = 22361;

typedef struct PK_FACE_delete_blends_o_s {
  int o_t_version = 2;
  PK_TOKEN_t local_check = PK_local_check_yes;  // or PK_local_check_no
  PK_TOKEN_t unblend = PK_blend_unblend_sharp;  // the only way there is
} PK_FACE_delete_blends_o_t;

// Deletes blend faces of one solid (fillets, chamfers, and the faces where blends meet),
// restoring the sharp edges. tolerance (metres) bounds how far the regrown faces may miss
// each other; 0 takes the modelling library's own. local_check_result is PK_local_status_ok
// (or _failed when the check finds a fault; the change stays) or _not_checked. tracking
// (may be null) lists the deleted faces (PK_TOPOL_track_delete), the faces that grew
// (_modify) and the edges made (_create). options may be null.
PK_API PK_ERROR_code_t PK_FACE_delete_blends(int n_faces, const PK_FACE_t* faces, double tolerance,
                                             const PK_FACE_delete_blends_o_t* options,
                                             PK_TOPOL_track_r_t* tracking,
                                             PK_TOKEN_t* local_check_result);

typedef struct PK_FACE_delete_from_sheet_o_s {
  int o_t_version = 1;
  // The faces left may fall into separate pieces: the body keeps the piece holding its first
  // remaining face, every other piece becomes a new sheet body. Off, such a deletion fails.
  PK_LOGICAL_t allow_disjoint = PK_LOGICAL_false;
} PK_FACE_delete_from_sheet_o_t;

// Deletes faces of one sheet body, leaving the openings open. Deleting every face fails.
// sheets (may be null) lists the resulting sheets, the body itself first. options may be null.
PK_API PK_ERROR_code_t PK_FACE_delete_from_sheet(int n_faces, const PK_FACE_t* faces,
                                                 const PK_FACE_delete_from_sheet_o_t* options,
                                                 int* n_sheets, PK_BODY_t** sheets);

// Deletes one face of a sheet body; fails when the sheet would fall apart or lose its last
// face.
PK_API PK_ERROR_code_t PK_FACE_delete_from_sheet_body(PK_FACE_t face);

// Surface replacement: the edges of a replaced face are made again where its new surface
// meets its neighbours' surfaces (the only way there is).
constexpr PK_TOKEN_t PK_replace_edges_intersect = 22660;

typedef struct PK_FACE_replace_surfs_o_s {
  int o_t_version = 5;
  PK_TOKEN_t local_check = PK_local_check_yes;  // or PK_local_check_no
  int reserved_1[4] = {0, 0, 0, 0};
  PK_TOKEN_t edges = PK_replace_edges_intersect;
  int reserved_2[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  PK_TOKEN_t reserved_3[3] = {22300, 22651, 22731};  // accepted as they come
} PK_FACE_replace_surfs_o_t;

// Gives each face a new surface (senses[i] true: the face normal follows the surface's).
// Every edge of a replaced face takes the curve where the two surfaces it lies between meet,
// the branch nearest to where it was; every vertex of those edges moves to where its edges
// meet again. A surface already used by another face is shared. tolerance (metres) is how far
// a new edge may be from the surfaces it lies on before the change fails. Fails with the
// body as it was when an edge or vertex cannot be found again. local_check_result is
// PK_local_status_ok, _failed (the change stays) or _not_checked; tracking (may be null)
// lists the faces, edges and vertices changed (PK_TOPOL_track_modify). options may be null.
PK_API PK_ERROR_code_t PK_FACE_replace_surfs_3(int n_faces, const PK_FACE_t* faces,
                                               const PK_SURF_t* surfs, const PK_LOGICAL_t* senses,
                                               double tolerance,
                                               const PK_FACE_replace_surfs_o_t* options,
                                               PK_TOPOL_track_r_t* tracking,
                                               PK_TOKEN_t* local_check_result);

// Attaching geometry to faces, edges and vertices that have none (PK_ERROR_geom_attached for
// one that has). A free curve, surface or point joins the body under its tag; a curve or
// surface of another entity is shared; a point of another vertex is copied.
// A face's boundary must lie on its new surface: an edge or vertex with geometry further
// than 1e-5 m (or its tolerance) from it fails with PK_ERROR_not_on_geometry, nothing
// changed. senses[i] true: the face normal follows the surface's.
PK_API PK_ERROR_code_t PK_FACE_attach_surfs(int n_faces, const PK_FACE_t* faces,
                                            const PK_SURF_t* surfs, const PK_LOGICAL_t* senses);
// The edge keeps its direction from its start vertex to its end vertex: it runs over the
// stretch of the curve between the points of its vertices (on a closed curve, forwards from
// the start), and when the curve runs the other way the edge takes a reversed copy of it (a
// new curve). Vertices without geometry are put on the curve's nearest points; a vertex
// with a point must be on the curve (1e-5 m), and the curve on the surfaces of the edge's
// faces that have one (five points, 1e-5 m or the edge's tolerance), else
// PK_ERROR_not_on_geometry.
PK_API PK_ERROR_code_t PK_EDGE_attach_curves(int n_edges, const PK_EDGE_t* edges,
                                             const PK_CURVE_t* curves);
// The vertex moves to the point; its edges keep their curves (an edge without geometry
// follows its vertices).
PK_API PK_ERROR_code_t PK_VERTEX_attach_points(int n_vertices, const PK_VERTEX_t* vertices,
                                               const PK_POINT_t* points);

// Removes the geometry of faces, edges and vertices, which keep their topology. The geometry
// is not deleted: what no other entity uses becomes free geometry under its tag. Fins have
// no geometry of their own here: they are accepted and left as they are. All entities must be
// in one body.
PK_API PK_ERROR_code_t PK_TOPOL_detach_geom(int n_topols, const PK_TOPOL_t* topols);

// The older routine: attaches a surface to a face (sense 1: the face normal follows the
// surface's), a curve to an edge or a point to a vertex, as the routines above do.
PK_API void ATTGEO(KI_tag_t topol, KI_tag_t geom, int sense, int* ifail);

// Deletes faces of a solid whose openings are each a whole inner loop of one kept face,
// bordered by deleted faces only (a hole drilled into a face, a boss standing on one): the
// loops go with the faces, and each opened face covers its openings on its own surface, as
// PK_FACE_delete with PK_FACE_heal_grow would make it. Only the opened faces change; they keep
// their tags. PK_ERROR_bad_value, the body as it was, when an opening is not such a loop or
// the opened faces or shells do not come out valid and closed.
PK_API PK_ERROR_code_t FR_KERNEL_FACE_delete_enclosed(int n_faces, const PK_FACE_t* faces);
// The same for each edge-connected group of the faces on its own: the groups that go so are
// deleted in one change, and the faces of the others come back in left (PK_MEMORY_free; null
// when n_left is 0) for another road. A group goes only when its openings are bordered by its
// own faces alone. Refusing every group is no error: the body is as it was and every face is
// left. An error (bad arguments, the body not a solid, every face chosen) leaves the body too.
PK_API PK_ERROR_code_t FR_KERNEL_FACE_delete_enclosed_groups(int n_faces, const PK_FACE_t* faces,
                                                             int* n_left, PK_FACE_t** left);
