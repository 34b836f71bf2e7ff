#pragma once

// Face deletion that grows the neighbours (PK_FACE_delete with PK_FACE_heal_grow,
// PK_FACE_delete_blends) first heals a piece of the body cut round the faces and splices it
// back, and heals the whole body only when the piece cannot decide. Its check measures the
// body's volume on the faces changed since the body was last measured, when that is cheaper.
// The result is the same either way; these let tests and benchmarks compare and see which ran.

#include "kernel/pk_types.h"

// Whether the piece is tried first (on by default; off: the whole body every time).
void FR_KERNEL_set_local_face_delete(PK_LOGICAL_t on);

// How many deletions the piece has decided since the process began.
int FR_KERNEL_ask_local_face_deletes();

// Whether the last face deletion that grows the neighbours failed because the modelling
// library refused the faces (it could not grow the neighbours over them), not for want of
// work or time: the same faces of a body that holds them and their neighbours alike would be
// refused too.
PK_LOGICAL_t FR_KERNEL_ask_face_delete_refused();

// Opens (PK_LOGICAL_true) or closes a span, such as one recognition run, in which deletions
// that grow the neighbours and were refused, or stopped for working far slower than their
// work counts, are remembered by the shape they worked on: the same faces of a shape alike in
// its vertices, edges and faces (a piece of the body cut again round them after a change
// elsewhere) fail again at once and are charged as the first was. Spans nest.
void FR_KERNEL_keep_face_delete_endings(PK_LOGICAL_t keep);

// Work for growing neighbours over deleted faces, counted as the library's reports of its
// progress (so the same removal stops at the same point on any machine, however loaded): each
// removal may do the work of a read of what it works on (estimated from its faces and edges,
// and the kinds of its faces), and a removal stopped is charged all it was given; so is the
// cut of the piece of the body a removal runs on. Only as a guard against the library working
// on for long between two reports, a removal is also stopped after a generous share of
// processor time. An allowance opened round several deletions is shared by them all: `reads`
// times the body's estimated read, an inner one never more than the outer has left.
// PK_ERROR_bad_value for anything but a body or a negative count.
PK_ERROR_code_t FR_KERNEL_open_removal_allowance(PK_BODY_t body, double reads);
// The work a read of the body is estimated at (before the least an allowance counts): a share
// for each face and edge, less the more of its faces lie on neither a plane nor a cylinder,
// as the library's removal works more slowly on those.
PK_ERROR_code_t FR_KERNEL_ask_removal_read(PK_BODY_t body, double* work);
// Closes the innermost allowance opened, answering what it had left in reads of its body
// (reads_left may be null); PK_ERROR_bad_value when none is open.
PK_ERROR_code_t FR_KERNEL_close_removal_allowance(double* reads_left);
// How many removals have been stopped for their allowance since the process began.
int FR_KERNEL_ask_removal_time_stops();

// How many checks after a change measured a solid's volume on the faces that changed since the
// body was last measured, instead of on the whole body (the answer is the same).
int FR_KERNEL_ask_volumes_from_change();

// The body's volume (a single solid) as that check measures it, and remembered as it is.
PK_ERROR_code_t FR_KERNEL_BODY_check_volume(PK_BODY_t body, double* volume);

// The solid that deleting the faces of a through notch and growing the neighbours over it
// would add to the body, made straight from the faces: the faces are a chain of walls
// (planes and cylinders) running in one direction between two parallel planar caps, square to
// them or at a slant, the chain's two ends meet two faces on one plane and every wall lies
// behind that plane; no other face of the body comes near. The solid's walls are the faces
// turned round; its caps and the face over the opening lie on the caps' and the ends'
// surfaces. faces and sources (n each) are the solid's faces and the body's faces they stand
// for. PK_ERROR_bad_value, with nothing made, when the faces are not such a notch or the solid
// does not come out closed and valid, and, where the ends' planes run along the walls too (a
// prism), of the volume of its profile times its height.
PK_ERROR_code_t FR_KERNEL_FACE_make_notch_fill(int n_faces, const PK_FACE_t* faces_in,
                                               PK_BODY_t* solid, int* n, PK_FACE_t** faces,
                                               PK_FACE_t** sources);

// The same for a notch whose chain's two ends meet faces on two planes that cross along a line
// between the caps, every wall behind both: deleting the walls grows those two faces over the
// opening until they meet (a step cut along an edge of the body). The solid's faces over the
// opening lie on the two ends' surfaces, each standing for its own end. PK_ERROR_bad_value,
// with nothing made, when the faces are not such a notch or the solid does not come out as
// the notch's does.
PK_ERROR_code_t FR_KERNEL_FACE_make_corner_fill(int n_faces, const PK_FACE_t* faces_in,
                                                PK_BODY_t* solid, int* n, PK_FACE_t** faces,
                                                PK_FACE_t** sources);

// When the faces are the walls of a through notch (as for the notch fill) whose walls are planes
// running across the caps, one end on a cylinder along them and the other on a plane: left_out
// gets the other end's face if growing the cylinder round its circle over the opening meets a
// wall before it reaches that plane. Deleting the walls then closes the opening without that
// face, so no face of the solid the deletion adds lies on its plane. 0 otherwise (also for
// faces that are no such notch).
PK_ERROR_code_t FR_KERNEL_FACE_ask_notch_end_left_out(int n_faces, const PK_FACE_t* faces_in,
                                                      PK_FACE_t* left_out);

// The same for a depression whose walls and every face across their edges are planes and
// that is convex: growing those faces over the opening fills the region in front of every
// wall and of every face across a concave edge (standing beside the depression, cut back by
// the filling), and behind every face across a convex edge. The solid's faces lie on the walls'
// planes (standing for the walls) and those faces' (standing for them; a face on the plane of
// one beside the depression is turned round as the walls are and stands for none, source 0).
// PK_ERROR_bad_value, with nothing made, when the faces are no such depression, or the solid
// is not closed and valid.
PK_ERROR_code_t FR_KERNEL_FACE_make_planar_fill(int n_faces, const PK_FACE_t* faces_in,
                                                PK_BODY_t* solid, int* n, PK_FACE_t** faces,
                                                PK_FACE_t** sources);

// The same for plane faces cut across a corner of the body (chamfers between planes), no two
// of them meeting: every face across their edges is a plane, and growing those faces over the
// opening fills the corner the faces cut off: in front of every face, behind every face across
// a convex edge and in front of every face across a concave one (the end wall of a chamfer
// along a pocket's rim, which the filling cuts back), between the faces across the ends
// however they face. PK_ERROR_bad_value, with nothing made, when the faces are not such, the
// corner does not close (the faces across never meet beyond a face: it runs out to a knife
// edge) or does not keep every face whole, another face of the body comes near it, or the
// solid is not valid.
PK_ERROR_code_t FR_KERNEL_FACE_make_raised_fill(int n_faces, const PK_FACE_t* faces_in,
                                                PK_BODY_t* solid, int* n, PK_FACE_t** faces,
                                                PK_FACE_t** sources);
