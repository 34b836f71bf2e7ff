#pragma once

// Virtual blind holes and slots: a planar clue face ringed by walls whose far end is not a
// face of its own; the faces beyond the walls parallel to the clue face stand in for it (the
// virtual bottom analysis). A hole whose outer loop is a round rim goes to the closed-wall
// grower in virtual mode. Each answers 1 with a new face set (the caller's) or 0 with
// nothing made; face types set on the way may stay after a refusal.

class AFR_CLUE_FACESET;
class AFR_COEDGE;
class AFR_FACE;
class AFR_Lin_List;

// redirect 1: a pad whose planar neighbour is larger is looked at from that neighbour once
// more, and retry (when given) is set to 1.
int vbh_faceset(AFR_FACE* seed, AFR_CLUE_FACESET*& out, int redirect, int* retry);
// The faces across the seed's outer loop (through blends): walls have dfs0 set and dts6 0,
// the others go to others. 0 when one has inner loops, or (check) when one of the others
// borders the seed more than once.
int vbh_split_neighbours(AFR_FACE* seed, AFR_Lin_List& walls, AFR_Lin_List& others, int check);
// The end faces beyond the walls, and for a convex seed the overhang faces; met: the faces
// met across edges of the other convexity.
int vbh_grow_walls(AFR_FACE* seed, const AFR_Lin_List& others, const AFR_Lin_List& walls,
                   AFR_Lin_List& ends, AFR_Lin_List& extras, int convex, int& met);

int vb_slot_faceset(AFR_FACE* seed, AFR_CLUE_FACESET*& out);
// The ring round the seed's outer loop, which must close face to face: walls (concave to the
// seed), convex walls, open sides (convex) and other sides.
int vb_slot_classify_ring(AFR_FACE* seed, AFR_Lin_List& walls, AFR_Lin_List& openSides,
                          AFR_Lin_List& otherSides, AFR_Lin_List& convexWalls);
// The number of end faces found beyond the walls, the open faces passed over.
int vb_slot_grow_walls(AFR_FACE* seed, const AFR_Lin_List& open, const AFR_Lin_List& walls,
                       AFR_Lin_List& ends, int mode);
// 0 when the record, or its partner, runs on in the same direction into a record of the
// other convexity (all 1: of any convexity).
int coedge_pair_untangent(AFR_COEDGE* record, int all);
