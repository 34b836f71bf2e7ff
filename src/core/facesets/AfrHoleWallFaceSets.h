#pragma once

// Round holes and bosses whose wall is one closed face (a cylinder, cone or sphere band
// bounded by two outer loops) or a chain of such faces end to end: the walk from one rim to
// the other, the face set of the faces met, and the test that rejects a wall cut between
// its rims by an edge of the wrong convexity. Each grower answers 1 with a new face set in
// out (the caller's), or 0 with out untouched. Virtual mode grows the walls of a virtual
// blind or through hole, whose far end opens onto several faces.

#include "modeler/topology/MDLCoEdge.h"

class AFR_CLUE_FACESET;
class AFR_COEDGE;
class AFR_FACE;
class AFR_LOOP;
class AFR_Lin_List;

// From a face at one end of the wall (a hole's floor, a drilled hole's cone, a boss's top,
// or a wall whose rim opens in the face around it): a blind hole or boss.
int closed_wall_blind_faceset(AFR_FACE* face, AFR_CLUE_FACESET*& out, int virtualMode);
// From the loop of the face a hole opens in: a through hole.
int closed_wall_through_faceset(AFR_LOOP* loop, AFR_CLUE_FACESET*& out, int virtualMode);
// The through face set of the loop in virtual mode.
int vth_faceset(AFR_LOOP* loop, AFR_CLUE_FACESET*& out);
// Every record of the loop borders the face across its first record.
int loop_borders_one_face(AFR_LOOP* loop);
// The faces across the loop: those across records of the reference convexity (2: the first
// record's) to matching, the others to mismatching (or dropped without it); a mismatch fails
// unless allowed or control 304 is on. 0 on a break (both lists emptied).
int loop_collect_rim_faces(AFR_LOOP* loop, AFR_Lin_List& matching, int reference,
                           AFR_Lin_List* mismatching, int allowMismatch);
// 1 when an inner-loop edge of the wall face owning first, of the wrong convexity for the
// sense, lies along the axis at or between the two rims (first's middle and second's, or
// the apex in apex mode); in virtual mode also an outer edge strictly between them.
int closed_wall_crossed_between_rims(AFR_COEDGE* first, AFR_COEDGE* second, int sense,
                                     int virtualMode, int apexMode);
