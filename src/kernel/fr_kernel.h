#pragma once

// Routines of this kernel that the original interface does not have: whose free geometry a
// clean-up may delete, the built-in sample part, the names a part file gives faces and why
// one could not be read.

#include "kernel/pk_export.h"
#include "kernel/pk_types.h"

// Free curves, surfaces and points made while a library scope is open are the library's;
// DLORPH deletes only such geometry, never the host's. Scopes nest; ending one that is not
// open fails with PK_ERROR_bad_value.
PK_API PK_ERROR_code_t FR_KERNEL_begin_library_scope();
PK_API PK_ERROR_code_t FR_KERNEL_end_library_scope();
PK_API PK_ERROR_code_t FR_KERNEL_is_library_scope(PK_LOGICAL_t* open);

// The sample part, a new solid body: a 100 x 60 x 30 mm block standing on the origin corner,
// a through hole of radius 5 mm at (50, 30) mm counterbored from the top to radius 9 mm and
// 8 mm deep, the vertical edge at (100, 60) mm rounded with radius 8 mm and the vertical edge
// at (0, 60) mm chamfered 4 mm; a blind pocket milled from the top over [10, 34] x [15, 45] mm,
// 10 mm deep, its vertical corners rounded with radius 5 mm; a slot 6 mm deep over
// 70 <= x <= 82 mm running across the block along y. Lengths in metres as always.
PK_API PK_ERROR_code_t FR_KERNEL_make_sample_part(PK_BODY_t* body);

// The name the part file gave the face when it was read (a STEP file's ADVANCED_FACE name):
// a new string the caller releases with PK_MEMORY_free, "" when the file named no face or
// the face came from elsewhere. The name stays with the face while it keeps its tag; a copy
// of the body has none.
PK_API PK_ERROR_code_t FR_KERNEL_ask_face_name(PK_FACE_t face, char** name);

// A point the partition can be put back to exactly, with rollback on or off (no mark is made,
// and it costs what a mark does), for a change that must leave the model as it was when it
// fails. Closing it goes back to it when undo is true, and lets it go either way, with every
// point opened after it. PK_ERROR_bad_value for a point not open.
PK_API PK_ERROR_code_t FR_KERNEL_open_change_point(int* point);
PK_API PK_ERROR_code_t FR_KERNEL_close_change_point(int point, PK_LOGICAL_t undo);

// Goes back to the mark as PK_PMARK_goto does, except that the given bodies come through
// it: each is made again as it is now, as a new body with new tags (the body itself goes
// back like everything else). kept receives the new bodies in order. Bodies with faces,
// edges or vertices without geometry are refused (PK_ERROR_no_geometry) and nothing
// changes; so does any other error.
PK_API PK_ERROR_code_t FR_KERNEL_PMARK_goto_keeping(PK_PMARK_t pmark, int n_bodies,
                                                    const PK_BODY_t* bodies, PK_BODY_t* kept);

// Sets the precision of the faces, their edges and their vertices back to what their
// geometry needs: changes made while faces had no geometry can leave them far wider. Edges
// whose curves do not match their faces' surfaces, or vertices off their edges, keep the
// precision that covers the gap. All faces in one body, with geometry; tags and attributes
// stay. On an error nothing changes.
PK_API PK_ERROR_code_t FR_KERNEL_FACE_reset_precision(int n_faces, const PK_FACE_t* faces);

// Writes the bodies as a STEP file (AP214, millimetres) at exactly the given path (one body as
// itself, several as a compound). The file is written in full beside the target and then
// renamed over it, so a failed write leaves any existing file as it was.
PK_API PK_ERROR_code_t FR_KERNEL_transmit_step(int n_parts, const PK_PART_t* parts,
                                               const char* file_name);

// Why the last PK_PART_receive failed, where its error code alone does not say: for a file
// refused as damaged, the file and what is wrong where (a STEP file's entity number and its
// check message, a BRep file's line). A new string the caller releases with PK_MEMORY_free;
// "" when there is nothing to add.
PK_API PK_ERROR_code_t FR_KERNEL_ask_receive_problem(char** message);

// The body's edges in the order TopExp::MapShapes lists the edges of its shape, seams and
// degenerated edges included, so that edge i here is the i-th edge a viewer of the shape
// numbers: the edge's tag, or PK_ENTITY_null where the kernel has no such edge (a seam alone,
// a degenerated edge). An array the caller releases with PK_MEMORY_free.
PK_API PK_ERROR_code_t FR_KERNEL_BODY_ask_mapped_edges(PK_BODY_t body, int* n_edges,
                                                       PK_EDGE_t** edges);

// The tag the next new entity of the session will have; tags count up and are never reused,
// so every entity made afterwards has one at least this.
PK_API PK_ERROR_code_t FR_KERNEL_SESSION_ask_next_tag(int* tag);

// The parts alive now whose tags are at least since (from FR_KERNEL_SESSION_ask_next_tag),
// in order of creation: what was made after that point and still lives, found without
// listing every part of the session. An array the caller releases with PK_MEMORY_free.
PK_API PK_ERROR_code_t FR_KERNEL_SESSION_ask_parts_since(int since, int* n_parts,
                                                         PK_PART_t** parts);

// A number that names the body as it is now: every change to the body gives it a new one,
// and going back to a mark gives back the one it had there. Two askings with the same answer
// saw the same faces, edges and geometry, so a caller can tell whether the body changed
// without listing its faces (a plate's thousands, asked for every candidate).
PK_API PK_ERROR_code_t FR_KERNEL_BODY_ask_version(PK_BODY_t body, long* version);

// The branch of where the two surfaces meet that passes nearest the point, when one is a
// plane, cylinder, cone, sphere or torus and the other a spline: traced along from the point
// over the spline's bounds rather than found with every other branch, as PK_SURF_intersect_surf
// does at many times the cost; it ends at the bounds or where the surfaces touch (where it meets
// another branch). A new free curve. PK_ERROR_not_implemented for any other pair,
// PK_ERROR_modeller_failure where the branch cannot be traced cleanly (they do not cross, it
// closes on itself, bends sharply or runs where the surfaces nearly touch without touching):
// PK_SURF_intersect_surf answers those.
PK_API PK_ERROR_code_t FR_KERNEL_SURF_intersect_surf_near(PK_SURF_t surf_1, PK_SURF_t surf_2,
                                                          PK_VECTOR_t near, PK_CURVE_t* curve);

// The number a part file gives a face or an edge read from it: its 1-based position in
// TopExp::MapShapes(shape, TopAbs_FACE) (or TopAbs_EDGE) of the file's whole shape as read,
// whatever bodies were made of it, so a face two solids share has one number and a sheet
// left out of the bodies still takes its own. 0 for an entity a change made since, or one of
// a body not read from a file.
PK_API PK_ERROR_code_t FR_KERNEL_ENTITY_ask_file_index(PK_ENTITY_t entity, int* index);

// The faces of the file the last PK_PART_receive read but left out of its bodies, by their
// numbers in the file: free faces and sheets beside solids (where a file has solids, only its
// solids become bodies). An array the caller releases with PK_MEMORY_free; none after a failed
// read.
PK_API PK_ERROR_code_t FR_KERNEL_ask_receive_left_out(int* n_faces, int** faces);
