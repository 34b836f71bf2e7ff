#pragma once

#include "base/FRExport.h"

// Removing cliff-edge chamfer and fillet faces by giving each blend face a wall standing on
// its neighbour face2 along the edge they share: the plane through that edge square to
// face2, or, when the edge does not lie in one such plane, the surface its curve sweeps
// against face2's normal. The kernel rebuilds the blend face's boundary; the body is checked
// afterwards. The option argument is not read.
//
// A call changes the model only when it succeeds: with the session's rollback on it works
// under a mark of its own (inside any the caller holds) and goes back to it on failure;
// with rollback off the whole change is first tried on a copy of the body and made only
// when the trial succeeds.

class MOD_FACE;
class MODENT_LIST;

// 1 when the blend took its wall and face1's body passes the check.
FR_API int DeleteCliffEdgeChamfil(MOD_FACE& blend, MOD_FACE& face1, MOD_FACE& face2, int option);
// extraFace is deleted first with healing; 1 when that, the wall and the check succeed.
FR_API int DeleteCliffEdgeChamfil(MOD_FACE& blend, MOD_FACE& face1, MOD_FACE& face2,
                                  MOD_FACE& extraFace, int option);
// The extra faces are deleted with healing, then blend i takes its wall on faces2[i] (a
// failure does not stop the others); faces1 and faces2 must be as long as blends, else 0
// with nothing changed. 1 when everything succeeded and the body passes the check.
FR_API int DeleteCliffEdgeChamfil(MODENT_LIST& blends, MODENT_LIST& faces1, MODENT_LIST& faces2,
                                  MODENT_LIST& extraFaces, int option);
