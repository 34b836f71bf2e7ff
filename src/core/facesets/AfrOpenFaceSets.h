#pragma once

// Face sets grown from a planar floor whose sides are partly open (a depression open at one
// or more sides such as a step or corner slot; an open blind slot, a pocket with several
// openings or a groove), and the generic blind hole grown from an inner loop of the face it
// opens into, ring by ring, whatever its cross-section. Each answers 1 with a new face set
// (the caller's) or 0 with nothing made and out untouched; nothing is reported.

class AFR_BODY;
class AFR_CLUE_FACESET;
class AFR_FACE;
class AFR_LOOP;
class AFR_Lin_List;

// Walls rising from the floor along concave edges to one common top face; the other sides
// leave the floor along convex edges. A blind corner slot, depression.
int depression_corner_slot_faceset(AFR_FACE* floor, AFR_BODY* body, AFR_CLUE_FACESET*& out);
// Four-edged walls, two or more open sides, coplanar faces beyond the walls, the walls and
// open sides forming one closed ring. A blind slot, depression. The floor's face type is the
// same after the call as before it.
int open_slot_groove_faceset(AFR_FACE* floor, AFR_BODY* body, AFR_CLUE_FACESET*& out);

// A generic blind hole (or boss) opening from the loop: floor faces are the last ring the
// flood reaches, walls the rest.
int gbh_faceset(AFR_LOOP* loop, AFR_CLUE_FACESET*& out);
// 1 when every record of the ring has the first record's convexity (a ring that breaks off
// counts as far as it goes); sense 1 for a non-convex first record, 0 otherwise (left alone
// without records).
int loop_convexity_uniform(AFR_LOOP* loop, int& sense);
int gbh_grow_walls(AFR_FACE* start, AFR_LOOP* loop, AFR_Lin_List& walls, AFR_Lin_List& floors,
                   int sense);
