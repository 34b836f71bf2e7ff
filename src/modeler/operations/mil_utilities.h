#pragma once

// Free modelling utilities: planar faces facing a direction, parallel and extreme faces, the
// depth of a prismatic opening, the nearest parallel face, body boxes and the largest body,
// chaining edges into a profile, a line through two points and imprinting faces on faces.
// Output lists are appended to, never emptied first. A face's reference point is the start
// of the first coedge of its external loop.

#include "base/FRExport.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

class MOD_BODY;
class MOD_CURVE;
class MOD_EDGE;
class MOD_FACE;
class MOD_LOOP;
class MODENT_LIST;

// Adds each planar face (a plane, or a surface the simplification types as one) whose
// normal lies along or against the direction (|n . d| > 0.9999), each once. Always 1.
FR_API int milGetAllNormalFaces(MOD_BODY body, FRUnitVector direction, MODENT_LIST& faces);
// The depth of the prismatic opening whose rim is the loop: every wall leads, two coedges
// on from the rim, to one planar bottom face. 1 with the height, 0 (height unwritten) when
// the shape does not fit.
FR_API int milGetHoleHeight(MOD_LOOP loop, double& height);
// One planar face per distinct plane normal to the X, Y and Z axes, into the three lists
// (faces already listed count as present).
FR_API void mil_find_parallel_faces(int& bodyTag, MODENT_LIST& xFaces, MODENT_LIST& yFaces,
                                    MODENT_LIST& zFaces);
// The faces whose reference points have the greatest and least x (y, z) coordinate, the
// earliest among equals; nothing is written for an empty list.
FR_API void mil_find_extreme_xfaces(MODENT_LIST& faces, MOD_FACE& maxFace, MOD_FACE& minFace);
FR_API void mil_find_extreme_yfaces(MODENT_LIST& faces, MOD_FACE& maxFace, MOD_FACE& minFace);
FR_API void mil_find_extreme_zfaces(MODENT_LIST& faces, MOD_FACE& maxFace, MOD_FACE& minFace);
// The planar face of the body parallel to the planar face and nearest to its plane; empty
// when there is none.
FR_API MOD_FACE mil_get_nearest_face(MOD_BODY& body, MOD_FACE& face);
// The kernel's box of the body; the empty box when the kernel cannot give one.
FR_API FRBox mil_get_bodybox(MOD_BODY& body);
// The body with the longest box diagonal (the earliest among equals; bodies without a box
// are passed over); largest is not written when no body qualifies.
FR_API void mil_get_largest_body(MODENT_LIST& bodies, MOD_BODY& largest);
// The planar faces farthest along (highFace) and against (lowFace) the direction (three
// doubles); empty handles when there is none.
FR_API void mil_find_extreme_faces_in_direction(MOD_BODY body, MOD_FACE& lowFace,
                                                MOD_FACE& highFace, double* direction);
// 1 when every edge touches the next; closed is then 1 when the chain also closes.
FR_API int CheckConnectivity(const MODENT_LIST& edges, int& closed);
// 1 when the edges share an end point (edge1's start preferred), written to shared when it
// is not null.
FR_API int AreConnected(const MOD_EDGE& edge1, const MOD_EDGE& edge2, FRPosition* shared);
// The edges in one end-to-end chain grown from the first in both directions: 1, or 0 when
// some edge connects to none (ordered keeps the edges placed).
FR_API int ArrangeEdgesForProfile(MODENT_LIST edges, MODENT_LIST& ordered);
// An unbounded line through start towards end; empty when the points coincide.
FR_API MOD_CURVE CreateLinearCurve(FRPosition start, FRPosition end);
// Imprints where the target and tool faces meet (targets only). Appended: new edges on the
// targets to result1, on the tools to result2, new vertices on the targets to result3, on
// the tools to result4.
FR_API int mil_imprint_faces(const MODENT_LIST& targets, const MODENT_LIST& tools,
                             MODENT_LIST& result1, MODENT_LIST& result2, MODENT_LIST& result3,
                             MODENT_LIST& result4);
