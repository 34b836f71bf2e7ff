#pragma once

// The walks and tests the clue face-set algorithms share over the face model: collecting
// faces round a seed by their classification, checking that the edges between two groups
// are equally convex, picking a face from a list, moving faces between the lists of a face
// set under construction, and checking that everything round a seed is accounted for.
// Lists are AFR_Lin_Lists of face records; "add" skips a face already present, "push"
// appends. Convexities are the core's (AfrTypes.h): 1 for an edge the modeler classes
// convex, 0 for any other, 2 for none. Null faces, missing loops, records or partners are
// plain negative results; nothing is reported. Nothing keeps state.

#include "base/containers/AFR_Lin_List.h"

class AFR_FACE;
class AFR_LOOP;

// The face is there and lies on a plane.
bool faceset_is_planar(const AFR_FACE* face);
// 1 when every blend-adjacent pair (b of B, a of A) with b's dts6 0 and b not closed meets
// convexly (1) through blends, or when there is no such pair.
int faceset_convexity_agrees(const AFR_Lin_List& a, const AFR_Lin_List& b);
// Over edge-adjacent such pairs, plain convexity: 1 when they all meet with convexity 0 and
// sense is 1, or all with 1 and sense is 0; 0 otherwise or without a pair.
int faceset_convexity_check(const AFR_Lin_List& a, const AFR_Lin_List& b, int sense);
// 0 when two edge-adjacent faces of the list both have dts6 0.
int faceset_adjacent_walls_have_dts6(const AFR_Lin_List& faces);
// Faces blend-adjacent to no face of the reference list move to the destination with face
// type S_CSF; 1.
int faceset_move_detached_walls(AFR_Lin_List& faces, const AFR_Lin_List& reference,
                                AFR_Lin_List& destination);
// The convexity (through blends) of the face's record towards the listed faces: the first
// found (all 0) or the one common to all found (all 1); 2 when they differ or none is found.
int faceset_edge_convexity_through_blends(AFR_FACE* face, const AFR_Lin_List& faces, int all);
// Adds the neighbours (through blends) of the listed faces that lie beyond them: not in the
// list, and touching the seed not at all or only through another of its loops. The size of
// out.
int faceset_collect_outer_neighbours(const AFR_Lin_List& faces, AFR_FACE* seed, AFR_Lin_List& out);
// For a CEF seed: adds its outer-loop neighbours (through blends) whose dfs0 is 1; 1 (0 for a
// null seed).
int faceset_collect_dfs0_walls(AFR_FACE* seed, AFR_Lin_List& out);
// For a CEF seed: pushes its outer-loop neighbours (through blends) whose dfs0 is 0, or all
// of them when its clue type is UNKNOWN_CLUE.
void faceset_collect_open_sides(AFR_FACE* seed, AFR_Lin_List& out);
// The faces across the loop, which must meet it with one convexity: dfs0 1 faces to walls;
// the others, in mode 1, to others (the result becomes 0), in any other mode to walls
// unless they have inner loops or concave vertex chains (then 0). 0 on a break.
int loop_collect_wall_ring(AFR_LOOP* loop, AFR_Lin_List& walls, int mode, AFR_Lin_List& others);
// The walls hang together (each touches, through blends, or shares its surface with another)
// and all their edges to the ends have one convexity.
int faceset_walls_consistent(const AFR_Lin_List& walls, const AFR_Lin_List& ends, AFR_FACE* seed);
// A planar face of the list with the seed's clue type, at least as many coedges and fewer
// convexity changes; among several the one with the most coedges and fewest changes
// (the earlier on a tie). 1 with it in out.
int faceset_pick_simplest_face(AFR_FACE* seed, const AFR_Lin_List& faces, AFR_FACE*& out);
// Every face round the seed's outer loop (through blends, and blend faces met at a corner
// with their cross faces) lies in a, b or c.
int faceset_contour_closed(AFR_FACE* seed, const AFR_Lin_List& a, const AFR_Lin_List& b,
                           const AFR_Lin_List& c);
// For a CEF seed: walls touching a face that meets the seed only at a corner, unless planar
// and meeting the seed between two right angles, move to the destination.
void faceset_split_right_angle_walls(AFR_FACE* seed, AFR_Lin_List& walls,
                                     AFR_Lin_List& destination);
// The only face of the list as both; otherwise the first two faces of the list that touch the
// reference list (through blends).
void faceset_pick_two_touching(const AFR_Lin_List& reference, const AFR_Lin_List& faces,
                               AFR_FACE*& first, AFR_FACE*& second);
