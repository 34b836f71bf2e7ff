/*
 * Answers neighbourhood questions about two faces at two levels. The adjacency and convexity
 * queries work on face and coedge records, try a direct common coedge first and turn to a marked
 * blend face only when control 403 is on. The vertex and corner queries read the kernel topology
 * behind the records and ignore blends. Nothing is stored between calls.
 */
#include "core/AfrAdjacency.h"

#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRPosition.h"
#include "core/AfrCoedge.h"
#include "core/AfrFace.h"
#include "core/AfrFilletedFeature.h"
#include "core/AfrLoop.h"
#include "core/control/AfrControls.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLVertex.h"

namespace {

// The first marked blend face across a's outer loop whose far side, seen from a, holds b.
AFR_FACE* BlendBetween(AFR_FACE* a, AFR_FACE* b) {
  // An empty list becomes null through GetListEntry.
  return GetListEntry(BlendFacesBetween(a, b), 0);
}

}  // namespace

int AreAdjacent(AFR_FACE* a, AFR_FACE* b) {
  if (!a || !b) return 0;
  return FindCommonCoedge(a, b) ? 1 : 0;
}

int AreAdjacentThroughBlend(AFR_FACE* a, AFR_FACE* b) {
  if (!a || !b) return 0;
  if (FindCommonCoedge(a, b)) return 1;
  if (!fr::core::FilletedFeatureOn()) return 0;
  return BlendBetween(a, b) ? 1 : 0;
}

int ShareVertex(AFR_FACE* a, AFR_FACE* b) {
  if (!a || !b) return 0;
  MODENT_LIST outerA, innerA, outerB, innerB;
  a->GetFace().all_coedges(&outerA, &innerA);
  b->GetFace().all_coedges(&outerB, &innerB);
  // Inner loops count as well, so a vertex on the rim of a hole is also found.
  outerA.push(innerA);
  outerB.push(innerB);
  for (int i = 0; i < outerA.num_ents(); ++i) {
    const MOD_COEDGE ca(outerA.get(i));
    const int s = ca.edge().start_vertex().data(), e = ca.edge().end_vertex().data();
    for (int j = 0; j < outerB.num_ents(); ++j) {
      const int v = static_cast<int>(MILCoEdge(outerB.get(j)).GetStartVertex());
      // Tag 0 means no vertex; without the test, two edges without vertices would seem to share
      // one. Start vertices suffice for b, because in a closed loop each end is the start of the
      // next coedge.
      if (v != 0 && (v == s || v == e)) return 1;
    }
  }
  return 0;
}

AFR_COEDGE* FindEffectiveCommonCoedge(AFR_FACE* a, AFR_FACE* b, AFR_LOOP** loop) {
  // Cleared first, so every return without a match leaves the caller a null loop.
  if (loop) *loop = nullptr;
  if (!a || !b) return nullptr;
  if (!fr::core::FilletedFeatureOn()) return FindCommonCoedge(a, b, loop);
  for (AFR_LOOP* l = a->GetLoops(); l; l = l->GetNext()) {
    AFR_COEDGE* r = l->GetFirst();
    while (r) {
      if (r->GetEffectiveFaceAcross() == b) {
        if (loop) *loop = l;
        return r;
      }
      r = r->GetNext();
      // The records form a ring: the test follows the step, so the first record is examined once
      // and the walk still ends.
      if (r == l->GetFirst()) break;
    }
  }
  return nullptr;
}

AFR_COEDGE* FindEffectiveCommonCoedgeToAny(const AFR_Lin_List& faces, AFR_FACE* a) {
  if (!a) return nullptr;
  for (int i = 0; i < faces.num_entry(); ++i) {
    AFR_COEDGE* r = FindEffectiveCommonCoedge(a, static_cast<AFR_FACE*>(faces[i]));
    if (r) return r;
  }
  return nullptr;
}

AFR_CONVEXITY ConvexityThroughBlend(AFR_FACE* a, AFR_FACE* b) {
  if (!a) return UNKNOWN_ANGLE;
  // A direct common coedge takes precedence over a blend, and a null b goes straight to
  // GetFacePairConvexity.
  if (b && fr::core::FilletedFeatureOn() && !FindCommonCoedge(a, b)) {
    AFR_FACE* blend = BlendBetween(a, b);
    return blend ? blend->GetCflConvexity() : UNKNOWN_ANGLE;
  }
  return GetFacePairConvexity(a, b);
}

MOD_COEDGE FindCoedgeAtPosition(const MOD_FACE& face, const MOD_COEDGE& coedge, int atStart) {
  const FRPosition at = atStart ? coedge.start_pos() : coedge.end_pos();
  const MOD_LOOP first = face.loop();
  MOD_LOOP loop = first;
  while (!loop.isNULL()) {
    const MOD_COEDGE start = loop.start();
    MOD_COEDGE c = start;
    while (!c.isNULL()) {
      // The coedge found may either start or end at the position, so a caller interested in the
      // vertex has to look at both of its neighbours.
      if (c.start_pos() == at || c.end_pos() == at) return c;
      c = c.next();
      if (c.data() == start.data()) break;
    }
    loop = loop.next();
    if (loop.data() == first.data()) break;
  }
  return MOD_COEDGE();
}

int TouchesAtCornerOnly(AFR_FACE* a, AFR_FACE* b) {
  if (!a || !b) return 0;
  const MOD_FACE faceA = a->GetFace();
  const MOD_LOOP first = faceA.loop();
  MOD_LOOP loop = first;
  while (!loop.isNULL()) {
    const MOD_COEDGE start = loop.start();
    MOD_COEDGE d = start;
    while (!d.isNULL()) {
      // Testing the end of each coedge covers every corner of a's loop once, as the next coedge
      // starts there.
      const MOD_COEDGE c = FindCoedgeAtPosition(b->GetFace(), d, 0);
      // The face across c itself is not tested, which is why sharing that single edge still
      // answers 1.
      if (!c.isNULL() && c.next().partner().owner_face().data() != faceA.data() &&
          c.previous().partner().owner_face().data() != faceA.data()) {
        return 1;
      }
      d = d.next();
      if (d.data() == start.data()) break;
    }
    loop = loop.next();
    if (loop.data() == first.data()) break;
  }
  return 0;
}

AFR_FACE* GetListEntry(const AFR_Lin_List& faces, int index) {
  if (index < 0 || index >= faces.num_entry()) return nullptr;
  // The cast is unchecked: the list must hold face records.
  return static_cast<AFR_FACE*>(faces[index]);
}
