#pragma once

// Taking one bend out of a solid by hand: the two planar faces it joins are grown to the line
// where their planes meet (the sharp corner), and the two planar faces closing the bend's ends
// are grown or trimmed to that corner along their edges with them. Only the faces round the
// bend change, so it costs little whatever the body's size; growing the neighbours over the
// deleted face (PK_FACE_delete) gives the same body far more dearly.

#include "kernel/pk_types.h"

// Deletes the bend face of a solid and closes the body at the sharp corner of its two sides.
// The bend must have one loop of four edges: two lines on the planar sides (not parallel) and
// two other edges on planar end faces. At each of the four vertices the side and the end face
// meet along one more edge, a line, which is drawn out to the corner; or other faces fan out
// between them there, which stay, and a new line from the vertex to the corner joins them.
// The sides, ends and drawn-out lines keep their tags. PK_ERROR_bad_value, with the body as it
// was, when the bend is not of that shape or the faces grown or trimmed would not be valid or
// would not close the body.
PK_ERROR_code_t FR_KERNEL_FACE_unbend_sharp(PK_FACE_t bend);

// Whether bends are taken out by hand (on by default; off: FR_KERNEL_FACE_unbend_sharp refuses
// every bend, so callers take the general deletion). Lets tests and benchmarks compare.
void FR_KERNEL_set_direct_unbend(PK_LOGICAL_t on);

// How many bends have been taken out by hand since the process began.
int FR_KERNEL_ask_direct_unbends();
