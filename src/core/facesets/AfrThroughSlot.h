#pragma once

// Through slots and corner slots: the clue face's outer loop shows where such a feature cuts
// through it, as a run of equally convex edges bounded by edges of the other convexity. The
// walk offers candidate runs to a callback; the search takes the faces across a run as the
// slot's walls, grows its opening, end and side faces from the walls' loops and decides slot
// or corner slot, depression or protrusion. 1 with a new face set (the caller's), else 0.

class AFR_CLUE_FACESET;
class AFR_COEDGE;
class AFR_FACE;

using AfrRunCallback = int (*)(AFR_COEDGE* first, AFR_COEDGE* last, int nonConvex,
                               AFR_CLUE_FACESET*& out);

int convexity_run_walk(AFR_FACE* face, AFR_CLUE_FACESET*& out, AfrRunCallback callback);
int convexity_run_pairs(AFR_COEDGE* first, AFR_COEDGE* last, AFR_CLUE_FACESET*& out,
                        AfrRunCallback callback);
// The search on one run; virtualCaller 1 for the virtual blind slot clue.
int thru_slot_search(AFR_COEDGE* first, AFR_COEDGE* last, int nonConvex, AFR_CLUE_FACESET*& out,
                     int virtualCaller);
// The face-set algorithms of the through-slot and the virtual blind slot clues.
int thru_slot_faceset(AFR_FACE* face, AFR_CLUE_FACESET*& out);
int vb_slot_thru_faceset(AFR_FACE* face, AFR_CLUE_FACESET*& out);
// Two side faces meet at a corner: not adjacent, their normals at the walls within 80 degrees
// of square.
int gen_thru_corner_test(AFR_FACE* s1, AFR_FACE* s2, AFR_FACE* w1, AFR_FACE* w2);
