#pragma once

// Face sets of the blind and through clues: from a clue face (the floor of a blind hole,
// pocket or slot) or an inner loop of a face a hole passes through, the growers collect the
// feature's walls, the faces round its opening (top faces), its end faces and the blend
// faces that belong to it, check shape and convexities against the numbered controls, and
// answer 1 with a new face set (the caller's) or 0 with nothing made and out untouched.
// Faces are face records of one body; lists are AFR_Lin_Lists with set additions.
//
// Convexities are written as the core's values: 0 for an edge the modeler does not class
// convex (a pocket's floor-to-wall edge), 1 for a convex one, 2 when unknown or the faces
// do not meet. Feature types: 1 pocket or hole, 2 blind slot, 3 blind corner slot, 4 the
// through variant; sub-types 0 blind, 1 double blind, 2 through; volume types 0 depression,
// 1 protrusion, 2 undecided.

#include "base/geometry/FRVector.h"

class AFR_CLUE_FACESET;
class AFR_FACE;
class AFR_LOOP;
class AFR_Lin_List;

// A floor that is not a closed face: a round blind hole when its outer loop closes on one
// face, else a blind pocket (or the slot a better floor of it grows).
int GrowBlindPocketFaceSet(AFR_FACE* floor, AFR_CLUE_FACESET*& out);
// An inner loop of the clue face: a round through hole when the loop closes on one face,
// else a through pocket. The variant (1) also takes walls that are not simple faces.
int GrowThroughPocketFaceSet(AFR_LOOP* loop, AFR_CLUE_FACESET*& out, int variant);
int GrowBlindSlotFaceSet(AFR_FACE* floor, AFR_CLUE_FACESET*& out);
// outer: 1 from the clue, 0 for the recursive call on a neighbouring floor.
int GrowBlindCornerSlotFaceSet(AFR_FACE* floor, AFR_CLUE_FACESET*& out, int outer = 1);

// Blend faces of a blind feature: those between a top and an end face or two end faces
// join the ends; unexplained blend faces round the floor and the walls join the walls.
void AddBlendFacesOfBlindSet(AFR_FACE* floor, AFR_Lin_List& walls, const AFR_Lin_List& tops,
                             AFR_Lin_List& ends);
void AddBlendFacesOfThroughSet(const AFR_Lin_List& clueFaces, const AFR_Lin_List& tops,
                               AFR_Lin_List& walls, AFR_Lin_List& ends);
// With control 412 on: walls stacked in rings of the same size below one top face, the ring
// faces becoming walls and that face the only top; innerLoops (when given) is set when a
// face taken as a wall has inner loops. 0 when control 412 is off.
int CheckMultiChainWalls(AFR_Lin_List& walls, AFR_Lin_List& tops, int* innerLoops = nullptr);
// The loop is a round opening bounded by one face.
int LoopClosesOnOneFace(AFR_LOOP* loop);

// The base of a blind pocket-like feature among the gathered faces: a planar end face from
// which the walls run straight (preferring a uniform draft); the clue face when it
// qualifies, else the face with most coedges and fewest convexity changes. 1 with it.
int faceset_choose_extrusion_base(AFR_FACE* clue, const AFR_Lin_List& faces, AFR_FACE*& base);
// Planar end faces all parallel, and the walls an extrusion along their normal as the pocket
// parameteriser sees it (planar walls, or curved walls along parallel axes). The direction
// is not read.
int faceset_is_extrusion(const AFR_Lin_List& ends, const AFR_Lin_List& walls,
                         const FRUnitVector& direction);
// Every wall at one draft angle (radians, as the pocket parameteriser measures it) to the
// direction.
int faceset_uniform_draft(const AFR_Lin_List& walls, const FRUnitVector& direction, double& angle);
// Adds the planar faces of the list to out.
void faceset_planar_faces(const AFR_Lin_List& faces, AFR_Lin_List& out);
// Over the faces with a kernel face (a null direction taken from the first): 1 when every
// planar normal is parallel to the direction either way; 0 at the first that is not, or
// when no face has a kernel face.
int faces_normals_parallel(const AFR_Lin_List& faces, FRUnitVector& direction);
