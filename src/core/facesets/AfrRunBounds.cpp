/*
 * Widens a run of coedges along its loop until a face on either side bounds it, and hands blend
 * faces to the side or wall list they belong with. The widening walks once backwards and once
 * forwards and puts each face across to the tangent-plane test against the reference faces. It
 * gathers into local lists, so a refusal on the second side costs the caller nothing. The blend
 * step is separate and works on lists that a search has already filled.
 */
#include "core/facesets/AfrRunBounds.h"

#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRConstants.h"
#include "core/AfrAdjacency.h"
#include "core/AfrCoedge.h"
#include "core/AfrFace.h"
#include "core/AfrFilletedFeature.h"
#include "core/control/AfrControls.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

#include <vector>

namespace {

// One side of the widening: steps from the coedge next to the run end (step -1 backwards,
// +1 forwards) until a face across bounds the run. 1 with the bounding face moved from
// passed to bounding and edge the last coedge of the widened run on that side; 0 when the
// loop is broken, a curved face refuses the run, or the walk came back to the run.
int WalkToBound(AFR_COEDGE* runEnd, int step, AFR_COEDGE*& edge, AFR_Lin_List& passed,
                AFR_Lin_List& bounding, const std::vector<MOD_FACE>& reference) {
  const bool curvedPass = afr_controls::getThroughSlotWithNonPlanarTopCSF() != 0;
  AFR_COEDGE* c = step < 0 ? runEnd->GetPrevious() : runEnd->GetNext();
  while (c && c != runEnd) {
    AFR_FACE* s = c->GetFaceAcross();
    if (!s) return 0;
    passed.add(s);
    if (!curvedPass && s->GetSurfaceType() != 0) return 0;
    // One reference face is enough: the face across bounds the run as soon as any of them lies
    // behind its plane.
    for (const MOD_FACE& k : reference) {
      if (!face_lies_behind_plane(s->GetFace(), k)) continue;
      // The bounding coedge stays outside the run, so the result is one step back towards the run.
      // If the very first neighbour bounds, edge is runEnd itself and this side is not widened.
      edge = step < 0 ? c->GetNext() : c->GetPrevious();
      (void)passed.remove(s);
      bounding.add(s);
      return 1;
    }
    c = step < 0 ? c->GetPrevious() : c->GetNext();
  }
  return 0;
}

}  // namespace

int face_lies_behind_plane(const MOD_FACE& face, const MOD_FACE& other) {
  if (face.isNULL() || other.isNULL()) return 0;
  if (afr_controls::getThroughSlotWithNonPlanarTopCSF() && face.analytic_type() != mil_surf_plane)
    return 0;
  const MOD_LOOP loop = face.loop();
  const MOD_LOOP otherLoop = other.loop();
  if (loop.isNULL() || otherLoop.isNULL()) return 0;
  const MOD_COEDGE first = loop.start();
  if (first.isNULL()) return 0;
  const FRPosition p0 = first.start_pos();
  const FRUnitVector n = face.normal(p0);
  MODENT_LIST coedges;
  (void)otherLoop.all_coedges(coedges);
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const FRPosition q = MOD_COEDGE(coedges.get(i)).start_pos();
    // The product is the height of p0 over q along the normal. With p0 at height 5 and the normal
    // up, a vertex at 3 gives 2 and passes, one at 6 gives -1 and refuses.
    if ((p0 - q) % n < -FR_RESABS) return 0;
  }
  return 1;
}

int run_extend_to_bounding_faces(AFR_COEDGE* start, AFR_COEDGE* end, AFR_COEDGE*& before,
                                 AFR_COEDGE*& after, AFR_Lin_List& passedOut,
                                 AFR_Lin_List& boundingOut, const AFR_Lin_List& reference) {
  before = after = nullptr;
  if (!start || !end || reference.num_entry() == 0) return 0;
  std::vector<MOD_FACE> kernelFaces;
  for (int i = 0; i < reference.num_entry(); ++i)
    if (AFR_FACE* face = GetListEntry(reference, i)) kernelFaces.push_back(face->GetFace());
  AFR_Lin_List passed, bounding;
  AFR_COEDGE* b = nullptr;
  AFR_COEDGE* a = nullptr;
  if (!WalkToBound(start, -1, b, passed, bounding, kernelFaces)) return 0;
  if (!WalkToBound(end, +1, a, passed, bounding, kernelFaces)) return 0;
  // Each successful walk added one face, so a single entry means that both ended at the same face.
  bool accepted = bounding.num_entry() == 1;
  if (bounding.num_entry() == 2) {
    AFR_FACE* f0 = GetListEntry(bounding, 0);
    AFR_FACE* f1 = GetListEntry(bounding, 1);
    accepted = f0 && f1 && f0->GetFace().geometry_is_same(f1->GetFace());
  }
  if (!accepted) return 0;
  before = b;
  after = a;
  passedOut.add(passed);
  boundingOut.clear();
  boundingOut.push(bounding);
  return 1;
}

void absorb_blend_faces(const AFR_Lin_List& seeds, const AFR_Lin_List& ends, AFR_Lin_List& walls,
                        AFR_Lin_List& sides) {
  AFR_Lin_List between;
  for (const AFR_Lin_List* touching : {&seeds, &ends}) {
    for (int i = 0; i < touching->num_entry(); ++i) {
      AFR_FACE* t = GetListEntry(*touching, i);
      for (int k = 0; k < sides.num_entry(); ++k) {
        AFR_FACE* s = GetListEntry(sides, k);
        if (s && t) between.add(BlendFacesBetween(s, t));
      }
    }
  }
  // Gathered apart and added after the loop, so walls does not grow while it is walked. A blend
  // already in between is left out here and goes to the sides even where it also touches a wall.
  AFR_Lin_List beside;
  for (int i = 0; i < walls.num_entry(); ++i) {
    AFR_FACE* wall = GetListEntry(walls, i);
    if (!wall) continue;
    AFR_Lin_List around;
    (void)wall->GetAdjacentFaces(around, 0, 1, nullptr);
    for (int k = 0; k < around.num_entry(); ++k) {
      AFR_FACE* f = GetListEntry(around, k);
      if (f && f->IsCflMarked() && !between.find(f)) beside.add(f);
    }
  }
  walls.add(beside);
  sides.add(between);
}
