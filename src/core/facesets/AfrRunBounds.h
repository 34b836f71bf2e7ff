#pragma once

// Helpers of the through-slot search. A run of coedges on the clue face whose two side faces
// lie on different surfaces may belong to a wider slot: the run is widened along the clue
// face's loop, past the faces beside it, to the faces that bound it on either side. After a
// search succeeds, the blend faces between its faces join its side faces or its walls.

class AFR_COEDGE;
class AFR_Lin_List;
class MOD_FACE;

// Walks from the run start back (and from the run end forward) along the loop, collecting
// the faces across it as passed, until a face across lies with every vertex of the first
// reference face's outer loop on or behind its plane: that face bounds the run on that side.
// With control 402 off a curved face on the way refuses the run; with it on a curved face is
// passed over and never bounds. 1 when both sides are bounded by one face or by two faces on
// one surface: before and after are then the coedges that start and end the widened run,
// passed is appended to passedOut and boundingOut holds the bounding faces. 0 otherwise,
// with the lists untouched.
int run_extend_to_bounding_faces(AFR_COEDGE* start, AFR_COEDGE* end, AFR_COEDGE*& before,
                                 AFR_COEDGE*& after, AFR_Lin_List& passedOut,
                                 AFR_Lin_List& boundingOut, const AFR_Lin_List& reference);

// 1 when every vertex of other's first loop lies on or behind face's tangent plane at the
// start of face's first coedge (within FR_RESABS); with control 402 on, 0 for a face that is
// not planar.
int face_lies_behind_plane(const MOD_FACE& face, const MOD_FACE& other);

// The blend faces between a side face and a seed or end face join the side faces; the other
// blend faces beside a wall (across its outer loop or at a vertex) join the walls. Each face
// once. Nothing changes while chamfers and fillets are not looked through (no face carries
// the blend mark).
void absorb_blend_faces(const AFR_Lin_List& seeds, const AFR_Lin_List& ends, AFR_Lin_List& walls,
                        AFR_Lin_List& sides);
