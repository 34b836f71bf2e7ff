// The automatic process's last passes: corner bosses the pocket controls do not allow as they
// are are recognised again, locally, from their faces on a fresh copy of the host's body,
// and replaced by what that finds.

#include "features/CMfgFeature.h"
#include "features/CMfgMillingFeature.h"
#include "frontend/CMfgAutomaticProcess.h"
#include "frontend/CMfgLocalProcess.h"
#include "frontend/detail/FeatureLists.h"
#include "frontend/interactions/CMfgFeatureInteraction.h"
#include "mappers/CMfgCallBack.h"
#include "mappers/CMfgControls.h"
#include "modeler/topology/MDLBody.h"

namespace {

using fr::frontend::detail::Features;

// A core-pocket boss the isolated-corner pass looks at.
bool IsCornerIslandCandidate(CMfgFeature* f, const CMfgPocketControls& pocket) {
  if (!f || f->GetType() != MFG_BOSS_FEATURE || f->GetModuleName() != MFG_MODULE_CORE) return false;
  const auto* boss = dynamic_cast<const CMfgMillingFeature*>(f);
  // Where open slots with islands are allowed, a boss at any location qualifies; otherwise only an
  // internal one does.
  return boss && (pocket.IsAllowOpenSlotsWithIslands() != 0 ||
                  boss->GetFeatureLocationType() == MFG_LOCATION_INTERNAL);
}

// A feature that is not a milling feature, or a null one, gives an empty list, so callers need no
// check of their own.
AFRList<int> SharedEndFaces(CMfgFeature* f) {
  AFRList<int> out;
  if (const auto* m = dynamic_cast<const CMfgMillingFeature*>(f)) m->GetSharedEndFaces(out);
  return out;
}

// Unlinks every feature of the set first (so that no host still owns an island of it), then
// takes them out of the list and deletes them.
void DropFeatures(CMfgList<CMfgObject*>& set, CMfgList<CMfgObject*>& list) {
  for (CMfgFeature* f : Features(set)) CMfgFeatureInteraction::RemoveFeatureLinks(f);
  auto pos = set.GetHeadPosition();
  while (pos) {
    // The position moves on before the delete. A feature that is not in the list is deleted all
    // the same, so the set must hold each feature once.
    CMfgObject* f = set.GetNext(pos);
    auto at = list.Find(f);
    if (at) list.RemoveAt(at);
    delete f;
  }
  // The set's pointers are dead by now, so callers get it back empty.
  set.RemoveAll();
}

}  // namespace

// Mode 1 calls for the slot pass, and barred isolated corner protrusions call for the second pass,
// which then sees the list as the first one left it. With mode 3 and isolated ones barred, only
// the second pass runs.
void CMfgAutomaticProcess::RunCornerProtrusionPasses(int& start, CMfgList<CMfgObject*>& out,
                                                     int& original) {
  CMfgPocketControls pocket;
  GetControls().GetPocketControls(pocket);
  const int mode = CornerProtrusionMode();
  if (mode != 1 && pocket.IsAllowIsolatedCornerProtrusions() != 0) return;
  const CMfgMuteScope muted;
  if (mode == 1) RunLocalRecognitionOnIslandFaces(start, out, original);
  if (pocket.IsAllowIsolatedCornerProtrusions() == 0) RunLocalRecognition(start, out, original);
}

// Gives a local process this process's recognition flags and a changed copy of its controls, so
// the fast option does not stick to the automatic run. The answer of the local run is dropped:
// callers judge by what is in out, and must read body again because it may have been replaced.
void CMfgAutomaticProcess::RunLocalRecognitionOnFaceList(AFRList<int>& faces, int& body,
                                                         CMfgList<CMfgObject*>& out,
                                                         int& original) {
  CMfgLocalProcess local;
  local.SetMillingFeatFlag(GetMillingFeatFlag());
  local.SetHoleFlag(GetHoleFlag());
  local.SetCompHoleFlag(GetCompHoleFlag());
  local.SetFilletedPocketFlag(GetFilletedPocketFlag());
  local.SetGenerateInteractionInfoFlag(1);
  local.SetRecognitionLevel(0);
  local.SetSelectedFacesList(faces);
  CMfgControls controls = GetControls();
  controls.SetFastRecognitionOption(1);
  local.SetControls(controls);
  (void)local.Run(body, out, original);
}

// Gathers each slot that has a corner boss among its islands, with its children, sends all their
// faces through one local run, and swaps the gathered features for what that finds. The feature
// list stays untouched until the run has delivered something.
void CMfgAutomaticProcess::RunLocalRecognitionOnIslandFaces(int& /*start*/,
                                                            CMfgList<CMfgObject*>& features,
                                                            int& original) {
  CMfgPocketControls pocket;
  GetControls().GetPocketControls(pocket);
  if (pocket.IsAllowCornerProtnInSlots() != 0) return;
  CMfgList<CMfgObject*> collected;
  AFRList<int> faces;
  for (CMfgFeature* f : Features(features)) {
    auto* slot = dynamic_cast<CMfgMillingFeature*>(f);
    if (!slot || slot->GetType() != MFG_SLOT_FEATURE) continue;
    CMfgList<CMfgObject*> islands;
    (void)slot->GetIslands(islands);
    // One boss at any of the three locations is enough to send the whole slot through recognition
    // again.
    bool corner = false;
    for (CMfgFeature* i : Features(islands)) {
      const auto* boss = dynamic_cast<const CMfgMillingFeature*>(i);
      if (!boss || boss->GetType() != MFG_BOSS_FEATURE) continue;
      const MfgFeatureLocationType at = boss->GetFeatureLocationType();
      corner = corner || at == MFG_LOCATION_EXTERNAL || at == MFG_LOCATION_INTERNAL ||
               at == MFG_LOCATION_RIGHT_END_FACE;
    }
    if (!corner) continue;
    CMfgList<CMfgObject*> family;
    (void)slot->GetParentChildFeaturesRecursively(family, MFG_CHILDREN_ONLY);
    for (CMfgFeature* g : Features(family)) {
      // Two slots may reach the same child; listing it twice would make DropFeatures delete it
      // twice.
      if (!g || collected.Find(g)) continue;
      collected.AddTail(g);
      AFRList<int> own;
      g->GetFeatureFaces(own);
      faces.add(own);
    }
    faces.add(SharedEndFaces(slot));
  }
  if (faces.num_entry() == 0) return;
  CMfgOwningList<CMfgObject> found;
  int body = MOD_BODY(original).copy().data();
  if (body == 0) return;
  RunLocalRecognitionOnFaceList(faces, body, found, original);
  // The local run may have handed back another body in place of the copy.
  if (body) (void)MOD_BODY(body).delete_body();
  if (found.IsEmpty()) return;
  CMfgFeatureInteraction().Generate(features);
  DropFeatures(collected, features);
  features.AddTail(found);
  // The feature list has these now, so the owning list must let go before it goes out of scope.
  found.RemoveAll();
  CMfgFeatureInteraction().Generate(features);
}

// Walks by index because the list changes on the way: a replaced group disappears and its
// replacements go to the tail, where the loop reaches them later and may treat them as candidates
// in turn.
void CMfgAutomaticProcess::RunLocalRecognition(int& start, CMfgList<CMfgObject*>& features,
                                               int& original) {
  CMfgPocketControls pocket;
  GetControls().GetPocketControls(pocket);
  // Each replacement removes its group; the bound only guards against a recogniser that
  // keeps handing back what it was given.
  int budget = 4 * features.GetCount() + 16;
  // Each turn costs one from the budget, candidate or not: a list of 10 features starts with 4 *
  // 10 + 16 = 56 turns.
  for (int i = 0; i < features.GetCount() && budget > 0; ++i, --budget) {
    auto pos = features.FindIndex(i);
    auto* f = pos ? dynamic_cast<CMfgFeature*>(features.GetAt(pos)) : nullptr;
    if (!IsCornerIslandCandidate(f, pocket)) continue;
    CMfgList<CMfgObject*> added, removed;
    if (!RunLocalRecognitionForCoreCornerIslands(i, start, features, original, added, removed))
      continue;
    // Island pointers have to be read from the removed features now, since DropFeatures deletes
    // those features below.
    CMfgList<CMfgObject*> islands;
    for (CMfgFeature* r : Features(removed)) {
      if (auto* m = dynamic_cast<CMfgMillingFeature*>(r)) (void)m->GetIslandFeatures(islands);
    }
    CMfgList<CMfgObject*> doomed;
    for (CMfgFeature* r : Features(removed)) {
      if (features.Find(r)) doomed.AddTail(r);
    }
    DropFeatures(doomed, features);
    for (CMfgFeature* island : Features(islands)) {
      // An island that was not part of the group has just lost its host, so it joins the list in
      // its own right unless it is there already.
      if (!removed.Find(island) && !features.Find(island) && !added.Find(island))
        added.AddTail(island);
    }
    features.AddTail(added);
    CMfgFeatureInteraction().Generate(features);
    --i;  // the same index again: what moved into it is a candidate too
  }
}

// Forms a group around the feature at index, recognises its faces again on a copy of the body, and
// reports the exchange through added and removed. It leaves the feature list alone: the caller
// makes the swap, and only on 1. On 0 both output lists are as they were passed in.
int CMfgAutomaticProcess::RunLocalRecognitionForCoreCornerIslands(int index, int& /*start*/,
                                                                  CMfgList<CMfgObject*>& features,
                                                                  int& original,
                                                                  CMfgList<CMfgObject*>& added,
                                                                  CMfgList<CMfgObject*>& removed) {
  CMfgPocketControls pocket;
  GetControls().GetPocketControls(pocket);
  auto pos = features.FindIndex(index);
  auto* first = pos ? dynamic_cast<CMfgFeature*>(features.GetAt(pos)) : nullptr;
  if (!first) return 0;
  const AFRList<int> shared = SharedEndFaces(first);
  CMfgList<CMfgObject*> group;
  group.AddTail(first);
  (void)features.GetNext(pos);
  while (pos) {
    auto* g = dynamic_cast<CMfgFeature*>(features.GetNext(pos));
    if (!IsCornerIslandCandidate(g, pocket)) continue;
    const AFRList<int> ends = SharedEndFaces(g);
    // A later candidate joins when all its shared end faces are among those of the first: with 4
    // and 9 shared, a boss on 9 joins and one on 9 and 12 does not.
    bool within = true;
    for (int k = 0; k < ends.num_entry() && within; ++k) within = shared.find(ends[k]) != 0;
    if (within) group.AddTail(g);
  }
  AFRList<int> faces = shared;
  for (CMfgFeature* g : Features(group)) {
    const auto* m = dynamic_cast<const CMfgMillingFeature*>(g);
    // Only internal bosses add faces of their own, and without the end faces they created; other
    // members count through the shared end faces alone.
    if (!m || m->GetFeatureLocationType() != MFG_LOCATION_INTERNAL) continue;
    AFRList<int> own, createdEnds;
    g->GetFeatureFaces(own);
    m->GetCreatedEndFaces(createdEnds);
    for (int k = 0; k < own.num_entry(); ++k) {
      if (!createdEnds.find(own[k])) faces.add(own[k]);
    }
  }
  CMfgOwningList<CMfgObject> found;
  int body = MOD_BODY(original).copy().data();
  if (body == 0) return 0;
  RunLocalRecognitionOnFaceList(faces, body, found, original);
  if (body) (void)MOD_BODY(body).delete_body();
  if (found.IsEmpty()) return 0;
  AFRList<int> covered;
  for (CMfgFeature* f : Features(found)) {
    AFRList<int> own;
    if (f) f->GetFeatureFaces(own);
    covered.add(own);
  }
  // AFRList keeps an entry once, so these are counts of distinct faces. If 7 faces went in and the
  // finds cover 6, the old group stays and the finds are deleted with their list.
  if (covered.num_entry() != faces.num_entry()) return 0;
  removed.AddTail(group);
  added.AddTail(found);
  found.RemoveAll();
  return 1;
}
