#pragma once

#include "kernel/pk_types.h"

// The solid that deleting walls running straight through a plate, between two parallel planar
// caps (its two flat faces), and growing the neighbours over the opening would add: the walls
// and the two side faces the chain of walls ends on are swept square to the caps (planes,
// cylinders, extrusions), each side face's trace on the caps a line or a circle, and growing
// the two side faces along their traces from the chain's ends closes the opening where they
// first meet. The solid is the prism of the region the walls' edges and the grown traces bound
// on a cap; its faces are the walls turned round, a face on each cap and one on each side
// face's grown surface. faces and sources (n each) are the solid's faces and the body's faces
// they stand for. PK_ERROR_bad_value, with nothing made, when the faces are no such walls, some
// other face of the body comes near the solid, or it does not come out closed, valid and of
// its profile's area times its height.
PK_ERROR_code_t FR_KERNEL_FACE_make_prism_fill(int n_faces, const PK_FACE_t* faces_in,
                                               PK_BODY_t* solid, int* n, PK_FACE_t** faces,
                                               PK_FACE_t** sources);

// Whether the faces are such walls (as for the prism fill) whose two side faces, grown along
// their traces, never meet: the whole lines or circles keep a clear gap (a tenth of a
// millimetre, for traces fitted to spline faces' edges) between them, so deleting the walls and
// growing the neighbours over the opening cannot close it. False when they meet or touch, pass
// closer, or the faces are no such walls.
PK_ERROR_code_t FR_KERNEL_FACE_ask_prism_never_closes(int n_faces, const PK_FACE_t* faces_in,
                                                      PK_LOGICAL_t* never);

// Whether the faces are the walls of a through notch as the notch fill takes them (each wall one
// loop of four edges, two on caps every wall meets, the walls one chain between two ends): the
// only faces of planes and cylinders whose solid may close its opening with faces larger than
// the opening, on the planes round it.
PK_ERROR_code_t FR_KERNEL_FACE_ask_notch_shape(int n_faces, const PK_FACE_t* faces_in,
                                               PK_LOGICAL_t* notch);
