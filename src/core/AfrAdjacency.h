#pragma once

// Adjacency between face records of the recognition core: whether two faces touch, along
// which coedge record and with which convexity, seeing two faces joined by a marked blend
// face as neighbours when chamfers and fillets are looked through (control 403). A null
// face answers 0, a null record or UNKNOWN_ANGLE.

#include "core/AfrTypes.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

class AFR_COEDGE;
class AFR_FACE;
class AFR_LOOP;
class AFR_Lin_List;

// A record of a has b across it.
int AreAdjacent(AFR_FACE* a, AFR_FACE* b);
// Adjacent, or, with control 403 on, joined by one marked blend face bordering a's outer
// loop.
int AreAdjacentThroughBlend(AFR_FACE* a, AFR_FACE* b);
// The kernel faces have a vertex in common.
int ShareVertex(AFR_FACE* a, AFR_FACE* b);
// The first record of a whose face across (with control 403 on: effective face across) is
// b, with its loop; null and null when none.
AFR_COEDGE* FindEffectiveCommonCoedge(AFR_FACE* a, AFR_FACE* b, AFR_LOOP** loop = nullptr);
// The first record FindEffectiveCommonCoedge finds of a towards the listed faces in order.
AFR_COEDGE* FindEffectiveCommonCoedgeToAny(const AFR_Lin_List& faces, AFR_FACE* a);
// The edge convexity between a and b, or the blend's when they meet through a marked
// blend face (control 403); UNKNOWN_ANGLE when they do not meet.
AFR_CONVEXITY ConvexityThroughBlend(AFR_FACE* a, AFR_FACE* b);
// b has a coedge at the end vertex of a coedge of a whose neighbours in b's loop do not
// border a: b meets a at a corner only, or along that one edge alone.
int TouchesAtCornerOnly(AFR_FACE* a, AFR_FACE* b);
// The first coedge of the face that starts or ends where the coedge starts (atStart 1) or
// ends (0), positions compared within FR_RESABS; a null handle when none.
MOD_COEDGE FindCoedgeAtPosition(const MOD_FACE& face, const MOD_COEDGE& coedge, int atStart);
// The list's face at the index; null when the index is outside the list.
AFR_FACE* GetListEntry(const AFR_Lin_List& faces, int index);
