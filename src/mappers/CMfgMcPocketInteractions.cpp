// Pockets whose shape depends on their neighbours. Pockets cut from two directions into each
// other lose volume to one another: those of one direction are rebuilt with walls trimmed
// by the other direction's faces, and the rebuilt feature takes the old one's place when its
// floor grew (the old one stays as an interpretation). An open slot round islands gets the
// depth of its highest island top.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "features/CMfgMillingFeature.h"
#include "mappers/CMfgMcPocketMapper.h"
#include "mappers/FeatureLinkHooks.h"
#include "mappers/detail/BlendFaces.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"
#include "param/FRParamUtils.h"

#include <algorithm>
#include <vector>

namespace {

using fr::mappers::detail::AnyFaceIn;

// Takes a snapshot, so callers can change the list while they go through it. Entries that aren't
// features stay in as null, which keeps the positions equal to those in the list; RebuildGroup
// pairs features with records by index.
std::vector<CMfgFeature*> FeaturesOf(const CMfgList<CMfgObject*>& list) {
  std::vector<CMfgFeature*> out;
  auto pos = list.GetHeadPosition();
  while (pos) out.push_back(dynamic_cast<CMfgFeature*>(list.GetNext(pos)));
  return out;
}

// Gives a default unit vector for a feature that isn't a milling feature or has a null axis, as a
// null vector has no direction to normalise.
FRUnitVector AxisOf(const CMfgFeature* f) {
  const auto* m = dynamic_cast<const CMfgMillingFeature*>(f);
  double a[3] = {0.0, 0.0, 0.0};
  if (m) m->GetAxis(a);
  const FRVector v(a[0], a[1], a[2]);
  return v == FRNullVector ? FRUnitVector() : normalise(v);
}

// The feature and every interpretation after it.
template <class Visit>
void ForChain(CMfgFeature* f, Visit visit) {
  // The successor is read before the visit, so the visitor may relink the feature it gets. The
  // counter ends the walk should the chain run in a circle.
  for (int guard = 0; f && guard < 1024; ++guard) {
    CMfgFeature* next = nullptr;
    f->GetNextInterpretation(next);
    visit(f);
    f = next;
  }
}

void MarkMissingVolume(CMfgFeature* f) {
  ForChain(f, [](CMfgFeature* g) {
    if (auto* m = dynamic_cast<CMfgMillingFeature*>(g)) m->SetFeatureMissingVolumeFlag(1);
  });
}

bool Adjacent(int a, int b) {
  int convex = 0;
  return MOD_FACE(a).IsAdjacent(MOD_FACE(b), convex) != 0;
}

// Returns 0 when there is no feature or no bottom sheet, which RebuildGroup treats as no floor to
// compare.
int BottomFace(const CMfgMillingFeature* f) {
  const int sheet = f ? f->GetBottomProfileSheet() : 0;
  return sheet ? MOD_BODY(sheet).face().data() : 0;
}

}  // namespace

// Null for a null feature and for one that has no record in this mapper, so callers can test a
// single result.
CMfgMcPocketInfo* CMfgMcPocketMapper::RecordOf(CMfgFeature* f) const {
  CMfgMcPocketInfo* record = nullptr;
  return f && m_FeatureInfo.Lookup(f, record) ? record : nullptr;
}

// Forms a group from each feature and its interacting neighbours, splits it by direction and
// rebuilds one or both sides. The results gather in m_Replacements and enter the list only at the
// end, so the loop works with the old features throughout.
void CMfgMcPocketMapper::ProcessInteractingFeatures(CMfgList<CMfgObject*>& features) {
  if (!m_bPostProcess) return;
  for (CMfgFeature* f : FeaturesOf(features)) {
    CMfgMcPocketInfo* record = RecordOf(f);
    if (!record || record->m_bCornerThrough) continue;
    record->m_bVisited = 1;
    CMfgList<CMfgObject*> interacting, group;
    (void)f->GetInteractingFeatures(interacting);
    group.AddTail(f);
    for (CMfgFeature* g : FeaturesOf(interacting)) {
      const CMfgMcPocketInfo* r = RecordOf(g);
      // Features already visited are left out, so a pair is treated once: A forms a group with B,
      // and when B's turn comes A is skipped. A neighbour without a record does join, as its
      // direction still matters for the split.
      if (!g || (r && (r->m_bVisited || r->m_bCornerThrough))) continue;
      group.AddTail(g);
    }
    if (group.GetCount() < 2) continue;
    CMfgList<CMfgObject*> a, b;
    const int split = SplitByAxis(group, a, b);
    // With one direction nothing is lost to the others. With more than two directions the features
    // are just marked as missing volume and not rebuilt.
    if (split == 1) continue;
    for (CMfgFeature* g : FeaturesOf(group)) MarkMissingVolume(g);
    if (split == 3) continue;
    AFRList<CMfgMcPocketInfo*> recordsA, recordsB;
    CMfgList<CMfgObject*> withA, withB;
    // Adds record and feature together, so that both lists have the same length and order, as
    // RebuildGroup requires.
    const auto collect = [this](const CMfgList<CMfgObject*>& from,
                                AFRList<CMfgMcPocketInfo*>& records, CMfgList<CMfgObject*>& kept) {
      for (CMfgFeature* g : FeaturesOf(from)) {
        if (CMfgMcPocketInfo* r = RecordOf(g)) {
          records.push(r);
          kept.AddTail(g);
        }
      }
    };
    collect(a, recordsA, withA);
    collect(b, recordsB, withB);
    switch (ChooseGroupToRebuild(recordsA, recordsB)) {
      case 1:
        (void)RebuildGroup(recordsA, withA, recordsB);
        RebuildAncestors(withA, recordsA, recordsB);
        break;
      case 2:
        (void)RebuildGroup(recordsB, withB, recordsA);
        RebuildAncestors(withB, recordsB, recordsA);
        break;
      // Neither side clearly yields, so both are rebuilt. The second group is trimmed against
      // records the first rebuild may already have changed. Ancestors follow after both, since
      // they start from the replacements found.
      default:
        (void)RebuildGroup(recordsA, withA, recordsB);
        (void)RebuildGroup(recordsB, withB, recordsA);
        RebuildAncestors(withA, recordsA, recordsB);
        RebuildAncestors(withB, recordsB, recordsA);
        break;
    }
  }
  ReplaceRebuiltFeatures(features);
}

// Sorts the group into at most two directions and returns 1 for a single one, 2 for two and 3 for
// more. Opposite axes count as different: +z, +z, -z gives 2 with two features in a and one in b,
// and a further +x gives 3. After a 3 the lists are incomplete.
int CMfgMcPocketMapper::SplitByAxis(const CMfgList<CMfgObject*>& group, CMfgList<CMfgObject*>& a,
                                    CMfgList<CMfgObject*>& b) {
  FRUnitVector axisA, axisB;
  for (CMfgFeature* f : FeaturesOf(group)) {
    if (!f) continue;
    const FRUnitVector axis = AxisOf(f);
    if (a.IsEmpty() || parallel(FRVector(axis), FRVector(axisA)) == 1) {
      if (a.IsEmpty()) axisA = axis;
      a.AddTail(f);
    } else if (b.IsEmpty() || parallel(FRVector(axis), FRVector(axisB)) == 1) {
      if (b.IsEmpty()) axisB = axis;
      b.AddTail(f);
    } else {
      return 3;
    }
  }
  return b.IsEmpty() ? 1 : 2;
}

// Answers 1 to rebuild a, 2 to rebuild b and 0 for both. A side is picked when the wall ring of
// each of its records contains a shared end face of the other side while the same doesn't hold the
// other way round.
int CMfgMcPocketMapper::ChooseGroupToRebuild(const AFRList<CMfgMcPocketInfo*>& a,
                                             const AFRList<CMfgMcPocketInfo*>& b) {
  const auto union_of = [](const AFRList<CMfgMcPocketInfo*>& records, auto member) {
    AFRList<int> out;
    for (int i = 0; i < records.num_entry(); ++i) {
      if (records[i]) member(*records[i], out);
    }
    return out;
  };
  const auto sharedEnds = [](const CMfgMcPocketInfo& r, AFRList<int>& out) {
    out.add(r.m_SharedEndFaces);
  };
  const auto endFillets = [](const CMfgMcPocketInfo& r, AFRList<int>& out) {
    out.add(r.m_TopFilletFaces);
    out.add(r.m_BottomFilletFaces);
  };
  const auto every = [](const AFRList<CMfgMcPocketInfo*>& records, const AFRList<int>& in) {
    for (int i = 0; i < records.num_entry(); ++i) {
      if (records[i] && !AnyFaceIn(records[i]->m_WallFaces, in)) return 0;
    }
    return 1;
  };
  const auto some = [](const AFRList<CMfgMcPocketInfo*>& records, const AFRList<int>& in) {
    for (int i = 0; i < records.num_entry(); ++i) {
      if (records[i] && AnyFaceIn(records[i]->m_WallFaces, in)) return true;
    }
    return false;
  };
  int inA = every(a, union_of(b, sharedEnds));
  int inB = every(b, union_of(a, sharedEnds));
  // If both sides qualify, a side with walls on the other's end fillets is ruled out. When this
  // rules out both or neither, the answer is 0.
  if (inA == 1 && inB == 1) {
    if (some(a, union_of(b, endFillets))) inA = 0;
    if (some(b, union_of(a, endFillets))) inB = 0;
  }
  if (inA == 1 && inB == 0) return 1;
  if (inB == 1 && inA == 0) return 2;
  return 0;
}

// Deletes the sheet bodies themselves, so no feature may still be using them. Handles and pointers
// are cleared, which makes a second call harmless.
void CMfgMcPocketMapper::DeleteRecordProfiles(CMfgMcPocketInfo* r) {
  if (!r) return;
  for (int* sheet : {&r->m_nTopProfileSheet, &r->m_nBottomProfileSheet}) {
    if (*sheet) (void)MOD_BODY(*sheet).delete_body();
    *sheet = 0;
  }
  delete r->m_pTopProfileShape;
  delete r->m_pBottomProfileShape;
  r->m_pTopProfileShape = r->m_pBottomProfileShape = nullptr;
}

// Discards the rebuilt feature waiting to replace f, together with its interpretations. The entry
// leaves the map before the delete so that no dangling pointer stays behind.
void CMfgMcPocketMapper::DeleteReplacement(CMfgFeature* f) {
  CMfgFeature* old = nullptr;
  if (!m_Replacements.Lookup(f, old)) return;
  (void)m_Replacements.RemoveKey(f);
  // A feature owns the rest of its interpretation chain.
  delete old;
}

// Trims the walls of each record by the faces of the other direction, then runs the whole
// conversion again on the changed record. Records and features must match by index. The record
// keeps its new walls even if the rebuilt feature is rejected.
int CMfgMcPocketMapper::RebuildGroup(const AFRList<CMfgMcPocketInfo*>& records,
                                     const CMfgList<CMfgObject*>& features,
                                     const AFRList<CMfgMcPocketInfo*>& others) {
  AFRList<int> otherOwn, otherEnds;
  for (int i = 0; i < others.num_entry(); ++i) {
    if (!others[i]) continue;
    others[i]->GetOwnFaces(otherOwn);
    otherEnds.add(others[i]->m_SharedEndFaces);
  }
  const std::vector<CMfgFeature*> olds = FeaturesOf(features);
  for (int i = 0; i < records.num_entry(); ++i) {
    CMfgMcPocketInfo* r = records[i];
    if (!r) continue;
    AFRList<int> walls = r->m_WallFaces, shared = r->m_SharedShellFaces;
    const int before = walls.num_entry();
    bool changed = false;
    for (int k = 0; k < otherOwn.num_entry(); ++k) {
      (void)walls.remove(otherOwn[k]);
      (void)shared.remove(otherOwn[k]);
    }
    // Counted once after removing and once after inserting: one face out and one in leaves the
    // count as before, and the second test alone would miss the change.
    if (walls.num_entry() != before) changed = true;
    for (int k = 0; k < otherEnds.num_entry(); ++k) {
      const int e = otherEnds[k];
      for (int t = 0; t < walls.num_entry(); ++t) {
        const int next = walls[(t + 1) % walls.num_entry()];
        // An end face of the other side goes between two consecutive walls if it touches both.
        // With walls 1, 2, 3 and an end face 9 next to 1 and 2, the ring becomes 1, 9, 2, 3.
        // Skipping pairs that already contain the face stops it from being inserted again beside
        // itself.
        if (walls[t] == e || next == e || !Adjacent(e, walls[t]) || !Adjacent(e, next)) continue;
        walls.ins(e, t + 1);
        shared.add(e);
      }
    }
    if (walls.num_entry() != before) changed = true;
    if (!changed) continue;
    AFRList<int> once;
    for (int k = 0; k < walls.num_entry(); ++k) once.add(walls[k]);
    r->m_WallFaces = once;
    r->m_SharedShellFaces = shared;
    // Marking the walls open and the bottom irregular keeps IsFlatUnblendedBottom from choosing
    // the old floor face, which would give back the old outline. With more than one wall, the
    // floor is then cut from the new walls.
    r->m_bClosedWalls = 0;
    r->m_bIrregularBottom = 1;
    // The blends are collected from the four lists before ClassifyBlends overwrites them. They
    // need sorting again because the shared walls have changed.
    AFRList<CflFeature*> blends = r->m_TopFillets;
    blends.push(r->m_BottomFillets);
    blends.push(r->m_SideFillets);
    blends.push(r->m_OtherBlends);
    ClassifyBlends(blends, r);
    (void)ComputeAxisAndDepth(r);
    CMfgMillingFeature* rebuilt = nullptr;
    CreateFeature(r, &rebuilt);
    if (rebuilt && !IsAcceptableFeature(rebuilt, 0)) {
      delete rebuilt;
      rebuilt = nullptr;
    }
    if (!rebuilt) continue;
    // Reuse is 0 because a sheet from before the trimming no longer fits the walls.
    const int profiles = ComputeProfiles(r, 0);
    // The handover has to precede the comparison, as BottomFace reads the sheet from the feature
    // and not from the record.
    HandOverProfiles(r, rebuilt, false);
    auto* old =
        i < static_cast<int>(olds.size()) ? dynamic_cast<CMfgMillingFeature*>(olds[i]) : nullptr;
    const int oldFloor = BottomFace(old), newFloor = BottomFace(rebuilt);
    // The rebuilt feature only stands when its floor grew round the old one's.
    const bool grew = profiles && old && oldFloor && newFloor &&
                      (MOD_FACE(newFloor).get_box() >> MOD_FACE(oldFloor).get_box()) &&
                      MOD_FACE(newFloor).area(0.1) - FR_RESABS > MOD_FACE(oldFloor).area(0.1);
    // A floor that went from area 100 to 120 and whose box encloses the old one stands; with an
    // unchanged area the rebuilt feature is deleted and the old one remains in use.
    if (!grew) {
      delete rebuilt;
      continue;
    }
    // An earlier replacement must go before the new one is stored, since overwriting the entry
    // would lose the last pointer the map has to it.
    DeleteReplacement(old);
    m_Replacements.SetAt(old, rebuilt);
    if (rebuilt->GetType() == MFG_SLOT_FEATURE) AddSlotInterpretations(rebuilt, r);
    PruneInterpretations(rebuilt);
  }
  return 1;
}

// When a feature was replaced, the pockets it descends from may have changed shape too. They are
// rebuilt one at a time against the other group and against their own interacting features.
void CMfgMcPocketMapper::RebuildAncestors(const CMfgList<CMfgObject*>& group,
                                          const AFRList<CMfgMcPocketInfo*>& /*records*/,
                                          const AFRList<CMfgMcPocketInfo*>& others) {
  for (CMfgFeature* f : FeaturesOf(group)) {
    CMfgFeature* replacement = nullptr;
    if (!f || !m_Replacements.Lookup(f, replacement)) continue;
    const auto isPocketDepression = [](const CMfgFeature* g) {
      const auto* m = dynamic_cast<const CMfgMillingFeature*>(g);
      return m && m->GetModuleName() == MFG_MODULE_POCKET &&
             m->GetVolumeType() == MFG_VOLUME_DEPRESSION;
    };
    if (!isPocketDepression(f)) continue;
    // The ancestors, breadth first. The feature itself was rebuilt already: its fresh
    // replacement stays.
    std::vector<CMfgFeature*> chain;
    std::vector<CMfgFeature*> frontier{f};
    // The list grows while it is read by index, which gives the breadth-first order. The size
    // limit bounds the search on very large or circular parent graphs.
    for (std::size_t k = 0; k < frontier.size() && frontier.size() < 4096; ++k) {
      CMfgList<CMfgObject*> parents;
      (void)frontier[k]->GetParentFeatures(parents);
      for (CMfgFeature* p : FeaturesOf(parents)) {
        if (!isPocketDepression(p) || p == f) continue;
        // An ancestor can be reached by several paths and must be rebuilt once.
        if (std::find(chain.begin(), chain.end(), p) != chain.end()) continue;
        chain.push_back(p);
        frontier.push_back(p);
      }
    }
    // Grows from one ancestor to the next, so later ancestors are also trimmed against what
    // interacted with the earlier ones.
    AFRList<CMfgMcPocketInfo*> against = others;
    for (CMfgFeature* g : chain) {
      // An ancestor may hold a replacement from an earlier group. It is thrown away and made
      // again, now against the larger set.
      if (m_Replacements.Lookup(g, replacement)) {
        DeleteReplacement(g);
      } else {
        MarkMissingVolume(g);
      }
      CMfgList<CMfgObject*> interacting;
      (void)g->GetInteractingFeatures(interacting);
      for (CMfgFeature* x : FeaturesOf(interacting)) {
        if (CMfgMcPocketInfo* r = RecordOf(x)) against.push(r);
      }
      CMfgMcPocketInfo* own = RecordOf(g);
      if (!own) continue;
      // Lists with a single entry keep record and feature at the same index for RebuildGroup.
      AFRList<CMfgMcPocketInfo*> one;
      one.push(own);
      CMfgList<CMfgObject*> alone;
      alone.AddTail(g);
      (void)RebuildGroup(one, alone, against);
    }
  }
}

// Removes interpretations that lack a top or bottom sheet; the feature at the head always stays.
// From H, a, b, c with b lacking a sheet, H, a, c remains.
void CMfgMcPocketMapper::PruneInterpretations(CMfgFeature* feature) {
  if (!feature) return;
  CMfgFeature* next = nullptr;
  feature->GetNextInterpretation(next);
  if (!next) return;
  std::vector<CMfgFeature*> kept, dropped;
  ForChain(next, [&](CMfgFeature* g) {
    const auto* m = dynamic_cast<const CMfgMillingFeature*>(g);
    const bool profiled = m && m->GetTopProfileSheet() != 0 && m->GetBottomProfileSheet() != 0;
    (profiled ? kept : dropped).push_back(g);
  });
  CMfgFeature* last = feature;
  for (CMfgFeature* g : kept) {
    last->SetNextInterpretation(g);
    last = g;
  }
  last->SetNextInterpretation(nullptr);
  for (CMfgFeature* g : dropped) {
    // Unlinking comes first because deleting a feature also deletes what follows it in the chain,
    // which could be one that was kept.
    g->SetNextInterpretation(nullptr);
    delete g;
  }
}

// Puts each rebuilt feature in the list position of the old one and hangs the old one at the end
// of its interpretation chain, which passes ownership to the rebuilt feature.
void CMfgMcPocketMapper::ReplaceRebuiltFeatures(CMfgList<CMfgObject*>& features) {
  const fr::mappers::FeatureLinkHooks& hooks = fr::mappers::GetFeatureLinkHooks();
  CMfgList<CMfgObject*> islands;
  bool replaced = false;
  auto pos = features.GetHeadPosition();
  while (pos) {
    // GetNext moves the position on, so the current one is kept for the SetAt below.
    const auto at = pos;
    CMfgFeature* f = dynamic_cast<CMfgFeature*>(features.GetNext(pos));
    CMfgFeature* rebuilt = nullptr;
    if (!f || !m_Replacements.Lookup(f, rebuilt) || !rebuilt) continue;
    // The islands leave the replaced feature for the list; islands of islands stay with
    // their own hosts.
    if (auto* m = dynamic_cast<CMfgMillingFeature*>(f)) {
      CMfgList<CMfgObject*> direct;
      (void)m->GetIslands(direct);
      for (CMfgFeature* island : FeaturesOf(direct)) {
        if (!island) continue;
        // Both ends of the link are cut, or the island would still name the replaced feature as
        // its parent.
        m->RemoveIslandFeature(island);
        island->RemoveParentFeature(f);
        islands.AddTail(island);
      }
    }
    if (hooks.removeFeatureLinks) hooks.removeFeatureLinks(f);
    CMfgFeature* last = rebuilt;
    // The rebuilt feature may bring interpretations of its own, so the old one goes behind the
    // last of them and not directly after the head.
    ForChain(rebuilt, [&last](CMfgFeature* g) { last = g; });
    last->SetNextInterpretation(f);
    features.SetAt(at, rebuilt);
    (void)m_Replacements.RemoveKey(f);
    replaced = true;
  }
  if (!replaced) return;
  // Islands are added after the walk, so the loop doesn't come across them. Interactions are
  // generated last because they need the final list, including those islands.
  features.AddTail(islands);
  if (hooks.generateInteractions) hooks.generateInteractions(features);
}

// Gives an open slot with islands its depth, which ComputeAxisAndDepth left at 0. The planar face
// farthest from the floor, among island tops and the slot's present second end, becomes the second
// end, and the top sheet moves up to it.
void CMfgMcPocketMapper::AdjustOpenSlotsWithIslands(CMfgList<CMfgObject*>& features) {
  for (CMfgFeature* g : FeaturesOf(features)) {
    auto* f = dynamic_cast<CMfgMillingFeature*>(g);
    if (!f || !f->IsOpenSlotWithIsland()) continue;
    CMfgList<CMfgObject*> related;
    (void)f->GetParentChildFeaturesRecursively(related, MFG_CHILDREN_ONLY);
    const FRUnitVector axis = AxisOf(f);
    AFRList<int> candidates;
    bool allowed = true;
    for (CMfgFeature* r : FeaturesOf(related)) {
      auto* boss = dynamic_cast<CMfgMillingFeature*>(r);
      if (!boss || boss == f || boss->GetType() != MFG_BOSS_FEATURE) continue;
      // One island with negative draft or of generic shape is enough to leave the slot unadjusted.
      if (boss->GetDraftAngle() < -FR_RESABS || boss->IsGenericProtrusion() == 1) {
        allowed = false;
        break;
      }
      double bottom[3] = {0.0, 0.0, 0.0}, top[3] = {0.0, 0.0, 0.0};
      f->GetBottomProfileCentroid(bottom);
      boss->GetTopProfileCentroid(top);
      const FRVector d(bottom[0] - top[0], bottom[1] - top[1], bottom[2] - top[2]);
      // The axis points towards the floor, so this keeps islands whose top is at or above it. With
      // axis (0,0,-1) and the floor at 0, a top at 5 gives 5 and counts, while a top at -3 gives
      // -3 and doesn't.
      if (d % FRVector(axis) >= -FR_RESABS) boss->GetCreatedEndFaces(candidates);
    }
    if (!allowed) continue;
    f->GetSecondEndFaces(candidates);
    AFRList<int> floor;
    f->GetCreatedEndFaces(floor);
    if (floor.num_entry() != 1) continue;
    const MOD_FACE bottomFace(floor[0]);
    // Heights are measured between parallel planes, so the floor must be planar and face against
    // the axis. The candidates below pass the same test.
    if (bottomFace.analytic_type() != mil_surf_plane ||
        parallel(FRVector(bottomFace.planar_normal()), FRVector(axis)) != -1) {
      continue;
    }
    FRParamUtils utils;
    double best = 0.0;
    int winner = 0;
    for (int i = 0; i < candidates.num_entry(); ++i) {
      const MOD_FACE c(candidates[i]);
      if (c.analytic_type() != mil_surf_plane ||
          parallel(FRVector(c.planar_normal()), FRVector(axis)) != -1) {
        continue;
      }
      MOD_SURFACE a = bottomFace.geometry(), b = c.geometry();
      double h = 0.0;
      if (utils.FindDistParallelSurfs(a, b, h) != 1) continue;
      // Starting from 0, a face level with the floor can't win. Of heights 5 and 8 the face at 8
      // is taken, and equal heights keep the first.
      if (h > best + FR_RESABS) {
        best = h;
        winner = candidates[i];
      }
    }
    if (winner == 0) continue;
    AFRList<int> one;
    one.push(winner);
    f->SetSecondEndFaces(one);
    f->SetMaxDepth(best);
    const int sheet = f->GetTopProfileSheet();
    // The top sheet of such a slot was made at floor level, so moving it by the full height
    // against the axis brings it to the opening. If the transform fails, sheet and map stay as
    // they are, though depth and end face are already set.
    if (sheet && MOD_BODY(sheet).transform(GetTranslateTransf(FRVector(-axis) * best)) == 1) {
      f->SetTopProfileSheet(sheet);
      RebuildTopEdgeFaceMap(f);
    }
  }
}

// Assigns wall faces to the top edges from the bottom map, by finding the bottom edge whose
// midpoint lies straight above or below along the floor normal. It needs both sheets and does
// nothing otherwise.
void CMfgMcPocketMapper::RebuildTopEdgeFaceMap(CMfgMillingFeature* f) {
  if (!f || !f->GetTopProfileSheet() || !f->GetBottomProfileSheet()) return;
  const MOD_BODY top(f->GetTopProfileSheet()), bottom(f->GetBottomProfileSheet());
  const FRVector n(bottom.face().planar_normal());
  FRMap<int, int> bottomMap, topMap;
  f->GetBottomEdgeFaceMap(bottomMap);
  MODENT_LIST topEdges, bottomEdges;
  (void)top.all_edges(topEdges);
  (void)bottom.all_edges(bottomEdges);
  AFRList<int> candidates;
  for (int i = 0; i < bottomEdges.num_ents(); ++i) candidates.push(bottomEdges.get(i));
  for (int i = 0; i < topEdges.num_ents(); ++i) {
    const int t = topEdges.get(i);
    // Written first so that a top edge without a partner still has an entry, with face 0.
    topMap.SetAt(t, 0);
    const FRPosition m = MOD_EDGE(t).mid_pos();
    for (int k = 0; k < candidates.num_entry(); ++k) {
      const FRVector d = MOD_EDGE(candidates[k]).mid_pos() - m;
      // Coinciding midpoints have no direction to compare, so they are accepted separately. The
      // comparison with 0 lets both senses of the normal through.
      if (!(d == FRNullVector) && parallel(d, n) == 0) continue;
      int face = 0;
      (void)bottomMap.Lookup(candidates[k], face);
      topMap.SetAt(t, face);
      (void)candidates.remove_index(k);
      break;
    }
  }
  f->SetTopEdgeFaceMap(topMap);
}
