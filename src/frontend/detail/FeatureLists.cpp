/*
 * Turns object lists into feature pointers, walks parent links and interpretation chains, and
 * weeds one mapper's new features against those already accepted. The weeding works through marks
 * on the body's faces: the accepted features are attached to their faces, each new feature looks
 * up the owners of its own faces, and the marks come off at the end. A refused feature is cut out
 * of its relations before it is deleted, while accepted features that a new one absorbs stay alive
 * as its module interpretations.
 */
#include "frontend/detail/FeatureLists.h"

#include "features/CMfgFeature.h"
#include "features/CMfgMillingFeature.h"
#include "frontend/interactions/CMfgFeatureInteraction.h"
#include "mappers/CMfgProcess.h"
#include "modeler/topology/MDLFace.h"

namespace fr::frontend::detail {

CMfgFeature* AsFeature(CMfgObject* object) { return dynamic_cast<CMfgFeature*>(object); }

std::vector<CMfgFeature*> Features(const CMfgList<CMfgObject*>& list) {
  std::vector<CMfgFeature*> out;
  auto pos = list.GetHeadPosition();
  while (pos) out.push_back(AsFeature(list.GetNext(pos)));
  return out;
}

int CollectAncestors(CMfgFeature* f, CMfgList<CMfgObject*>& out,
                     const std::function<ParentStep(CMfgFeature*, CMfgFeature*)>& step) {
  out.AddTail(f);
  auto pos = out.GetHeadPosition();
  while (pos) {
    CMfgFeature* g = AsFeature(out.GetNext(pos));
    if (!g) continue;
    CMfgList<CMfgObject*> parents;
    (void)g->GetParentFeatures(parents);
    for (CMfgFeature* p : Features(parents)) {
      // Features keeps entries that are no feature as null, so p may be null here and step has to
      // cope with that.
      const ParentStep next = step(g, p);
      if (next == ParentStep::stop) return 0;
      // A parent met a second time, through another child or a loop of links, is already in out
      // and is not added again.
      if (next == ParentStep::follow && !out.Find(p)) out.AddTail(p);
    }
  }
  if (auto found = out.Find(f)) out.RemoveAt(found);
  return out.IsEmpty() ? 0 : 1;
}

std::vector<CMfgFeature*> InterpretationChain(CMfgFeature* primary) {
  std::vector<CMfgFeature*> chain;
  for (CMfgFeature* f = primary; f;) {
    for (CMfgFeature* seen : chain) {
      if (seen == f) return chain;
    }
    chain.push_back(f);
    // The call overwrites f with the next interpretation, and a null ends the loop. For links A to
    // B to C and back to B, the result is A, B, C.
    f->GetNextInterpretation(f);
  }
  return chain;
}

}  // namespace fr::frontend::detail

namespace {

// Faces of g include every face of f.
bool Covers(CMfgFeature* g, const AFRList<int>& facesOfF) {
  AFRList<int> own;
  g->GetFeatureFaces(own);
  // A feature with fewer faces cannot hold them all, which saves the search: 3 faces never cover
  // 5.
  if (own.num_entry() < facesOfF.num_entry()) return false;
  for (int i = 0; i < facesOfF.num_entry(); ++i) {
    if (!own.find(facesOfF[i])) return false;
  }
  return true;
}

void CollectIslands(CMfgFeature* f, CMfgList<CMfgObject*>& out) {
  const int t = f->GetType();
  // Besides choosing the types that are asked for islands, this test guards the unchecked cast
  // below.
  if (t != MFG_POCKET_FEATURE && t != MFG_SLOT_FEATURE && t != MFG_BOSS_FEATURE) return;
  (void)static_cast<CMfgMillingFeature*>(f)->GetIslandFeatures(out);
}

}  // namespace

namespace fr::frontend::detail {

void ValidateAgainstAccepted(CMfgProcess& process, CMfgList<CMfgObject*>& accepted,
                             CMfgList<CMfgObject*>& found,
                             const std::function<bool(CMfgFeature*)>& accept) {
  const bool earlier = !accepted.IsEmpty();
  if (earlier) process.AttachFeatureFaceAttributes(accepted);
  auto pos = found.GetHeadPosition();
  while (pos) {
    const auto here = pos;
    CMfgFeature* f = AsFeature(found.GetNext(pos));
    if (!f) continue;
    AFRList<int> faces;
    f->GetFeatureFaces(faces);
    const bool wanted = accept(f);
    CMfgList<CMfgObject*> sharing;
    if (wanted && earlier) {
      for (int i = 0; i < faces.num_entry(); ++i) {
        CMfgFaceAttribute* a = CMfgFaceAttribute::Find(MOD_FACE(faces[i]));
        if (!a) continue;
        CMfgList<CMfgObject*> owners;
        a->GetFeatures(owners);
        for (CMfgFeature* g : Features(owners)) {
          // MFG_MCVOL_FEATURE owners are left out, so such a feature neither covers a new one nor
          // is absorbed by it.
          if (g && g->GetType() != MFG_MCVOL_FEATURE && !sharing.Find(g)) sharing.AddTail(g);
        }
      }
    }
    bool covered = false;
    for (CMfgFeature* g : Features(sharing)) covered = covered || (g && Covers(g, faces));
    if (!wanted || covered) {
      CMfgList<CMfgObject*> islands;
      // The islands must be read before RemoveFeatureLinks, which empties the feature's island
      // list.
      CollectIslands(f, islands);
      CMfgFeatureInteraction::RemoveFeatureLinks(f);
      for (CMfgFeature* i : Features(islands)) {
        if (i && !found.Find(i)) found.AddTail(i);
      }
      found.RemoveAt(here);
      delete f;
      continue;
    }
    if (earlier && CMfgProcess::CheckFeatureConsolidation(f, sharing) == 1) {
      for (CMfgFeature* g : Features(sharing)) {
        CMfgFeatureInteraction::RemoveFeatureLinks(g);
        if (auto at = accepted.Find(g)) accepted.RemoveAt(at);
        AFRList<int> gFaces;
        g->GetFeatureFaces(gFaces);
        for (int i = 0; i < gFaces.num_entry(); ++i) {
          // Without this, later features in found would still meet g as an owner of these faces
          // although it has left accepted.
          if (CMfgFaceAttribute* a = CMfgFaceAttribute::Find(MOD_FACE(gFaces[i]))) {
            a->RemoveFeature(g);
          }
        }
      }
      f->SetModuleInterpretationList(sharing);
    }
  }
  if (earlier) process.RemoveFeatureFaceAttributes();
}

}  // namespace fr::frontend::detail
