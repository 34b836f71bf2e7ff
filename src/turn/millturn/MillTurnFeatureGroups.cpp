/*
 * Sorts machining features into groups by where they lie about the turning axis, and prunes those
 * that cannot be used. Grouping takes two passes: turned features claim their relatives, first
 * come first served, then hole chains on the axis of the first external turned feature move out of
 * the external or rest list. Loops run over snapshots taken by FeaturesOf, so the lists may change
 * underneath them. Deletion follows one order throughout: a feature gives up its links through the
 * hook first, and whatever it would delete along with itself but must survive is detached from it
 * beforehand.
 */
#include "turn/millturn/MillTurnFeatureGroups.h"

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "features/CMfgFeature.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgMillTurnFeatureInfo.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgTurnFeature.h"
#include "features/FRHoleFeature.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "turn/millturn/MillTurnHooks.h"
#include "turn/millturn/detail/TurnFaceTests.h"

#include <algorithm>
#include <vector>

namespace {

CMfgFeature* AsFeature(CMfgObject* object) { return dynamic_cast<CMfgFeature*>(object); }

bool IsPocketSlotOrBoss(const CMfgFeature* feature) {
  if (!feature) return false;
  const MfgFeatureType type = feature->GetType();
  return type == MFG_POCKET_FEATURE || type == MFG_SLOT_FEATURE || type == MFG_BOSS_FEATURE;
}

// Copies the list, so callers can add to or remove from it while looping over the result. An entry
// that is null or no CMfgFeature stays in the copy as null, which is why the loops test each
// pointer.
std::vector<CMfgFeature*> FeaturesOf(const CMfgList<CMfgObject*>& list) {
  std::vector<CMfgFeature*> out;
  auto at = list.GetHeadPosition();
  while (at) out.push_back(AsFeature(list.GetNext(at)));
  return out;
}

bool Contains(const CMfgList<CMfgObject*>& list, const CMfgObject* object) {
  return list.Find(const_cast<CMfgObject*>(object)) != nullptr;
}

// Takes out one occurrence; an object that is not in the list leaves it unchanged.
void RemoveFrom(CMfgList<CMfgObject*>& list, CMfgObject* object) {
  auto at = list.Find(object);
  if (at) list.RemoveAt(at);
}

// Does nothing when the host program has set no removeFeatureLinks hook.
void Unlink(CMfgFeature* feature) {
  const auto remove = fr::turn::GetMillTurnHooks().removeFeatureLinks;
  if (remove && feature) remove(feature);
}

// Deletes a feature that heads (or stands alone in) no interpretation chain of another.
void DeleteFeature(CMfgFeature* feature) {
  // Must precede the delete, since the hook is handed the live object.
  Unlink(feature);
  delete feature;
}

// The group of a turned feature's location type; null for none.
CMfgList<CMfgObject*>* GroupOf(MfgTurnFeatureLocationType type, CMfgList<CMfgObject*>& external,
                               CMfgList<CMfgObject*>& internal, CMfgList<CMfgObject*>& third) {
  // The two faces part ways here: the left face counts as internal, the right face belongs to the
  // third group.
  switch (type) {
    case MFG_TURN_LOCATION_EXTERNAL:
    case MFG_TURN_LOCATION_EXTERNAL_LEFT:
    case MFG_TURN_LOCATION_EXTERNAL_RIGHT:
      return &external;
    case MFG_TURN_LOCATION_INTERNAL:
    case MFG_TURN_LOCATION_LEFT_FACE:
    case MFG_TURN_LOCATION_INTERNAL_LEFT:
      return &internal;
    case MFG_TURN_LOCATION_RIGHT_FACE:
    case MFG_TURN_LOCATION_INTERNAL_RIGHT:
      return &third;
    default:
      return nullptr;
  }
}

// Accepts the same three location types that GroupOf sends to the external list; keep the two in
// step.
bool IsExternalTurned(const CMfgFeature* feature) {
  const auto* turned = dynamic_cast<const CMfgTurnFeature*>(feature);
  if (!turned || feature->GetModuleName() != MFG_MODULE_TURN) return false;
  const MfgTurnFeatureLocationType type = turned->GetFeatureLocationType();
  return type == MFG_TURN_LOCATION_EXTERNAL || type == MFG_TURN_LOCATION_EXTERNAL_LEFT ||
         type == MFG_TURN_LOCATION_EXTERNAL_RIGHT;
}

// Moves hole chains lying on the given axis line, with their children, into the internal or third
// list. Targets are collected first and the lists changed only at the end, so every chain is
// judged against the groups as they stood on entry.
void MoveCoaxialHolesByLocation(const FRPosition& position, const FRVector& axis,
                                CMfgList<CMfgObject*>& external, CMfgList<CMfgObject*>& internal,
                                CMfgList<CMfgObject*>& third, CMfgList<CMfgObject*>& rest) {
  AFRList<int> internalFaces, thirdFaces;
  GetFeatureListFaces(internal, internalFaces);
  GetFeatureListFaces(third, thirdFaces);
  // fromRest selects the test: chains from rest are judged by the turned interpretation of their
  // holes, chains from external by the faces around them.
  struct Candidate {
    CMfgFeature* feature;
    bool fromRest;
  };
  std::vector<Candidate> candidates;
  // With both groups empty there are no faces to compare with, so no external chain could be
  // placed.
  if (!internal.IsEmpty() || !third.IsEmpty()) {
    for (CMfgFeature* f : FeaturesOf(external)) candidates.push_back({f, false});
  }
  for (CMfgFeature* f : FeaturesOf(rest)) candidates.push_back({f, true});
  CMfgList<CMfgObject*> toInternal, toThird;
  for (const Candidate& candidate : candidates) {
    auto* chain = dynamic_cast<CMfgHoleChain*>(candidate.feature);
    if (!chain || chain->GetModuleName() != MFG_MODULE_HOLE) continue;
    double chainAxis[3], chainPoint[3];
    chain->GetChainAxis(chainAxis);
    chain->GetAxisPosition(chainPoint);
    if (!fr::turn::detail::SameAxisLine(axis, position, FRVector(chainAxis),
                                        FRPosition(chainPoint))) {
      continue;
    }
    // -1 means undecided and leaves the chain where it is; 1 stands for the internal group and 0
    // for the third, as in GetCoaxialHoleLocation.
    int location = -1;
    if (candidate.fromRest) {
      CMfgList<CMfgObject*> holes;
      chain->GetMfgHoleFeatureList(holes);
      for (CMfgFeature* hole : FeaturesOf(holes)) {
        // The first hole whose next interpretation is a turned feature decides for the whole
        // chain; later holes are not looked at.
        CMfgFeature* next = nullptr;
        if (hole) hole->GetNextInterpretation(next);
        auto* turned = dynamic_cast<CMfgTurnFeature*>(next);
        if (!turned || next->GetModuleName() != MFG_MODULE_TURN) continue;
        const MfgTurnFeatureLocationType type = turned->GetFeatureLocationType();
        location = type == MFG_TURN_LOCATION_INTERNAL || type == MFG_TURN_LOCATION_LEFT_FACE ||
                           type == MFG_TURN_LOCATION_INTERNAL_LEFT
                       ? 1
                       : 0;
        break;
      }
    } else {
      int found = 0;
      // A result of 0 means the location could not be told, so the chain stays external.
      if (!GetCoaxialHoleLocation(chain, internalFaces, thirdFaces, found)) continue;
      location = found;
    }
    if (location < 0) continue;
    CMfgList<CMfgObject*>& target = location == 1 ? toInternal : toThird;
    if (!Contains(target, chain)) target.AddTail(chain);
    CMfgList<CMfgObject*> children;
    (void)chain->GetChildFeatures(children);
    // Children follow their chain, so that a chain and its features do not end up in different
    // groups.
    for (CMfgFeature* child : FeaturesOf(children)) {
      if (child && !Contains(target, child)) target.AddTail(child);
    }
  }
  // A marked feature leaves external if it is there, otherwise rest. A child that was in neither
  // is simply added to the group.
  auto move = [&](CMfgList<CMfgObject*>& marked, CMfgList<CMfgObject*>& group) {
    for (CMfgFeature* f : FeaturesOf(marked)) {
      if (Contains(external, f)) {
        RemoveFrom(external, f);
      } else {
        RemoveFrom(rest, f);
      }
      group.AddTail(f);
    }
  };
  move(toInternal, internal);
  move(toThird, third);
}

}  // namespace

void GetFeatureListFaces(const CMfgList<CMfgObject*>& features, AFRList<int>& faces) {
  for (CMfgFeature* feature : FeaturesOf(features)) {
    if (!feature) continue;
    AFRList<int> own;
    feature->GetFeatureFaces(own);
    faces.add(own);
  }
}

int GetCoaxialHoleLocation(CMfgHoleChain* chain, AFRList<int> firstFaces, AFRList<int> secondFaces,
                           int& location) {
  if (!chain) return 0;
  // Set before the checks, so it can hold 1 even when the result is 0; callers must test the
  // result first. A null chain leaves it untouched.
  location = 1;
  if (firstFaces.num_entry() == 0 && secondFaces.num_entry() == 0) return 0;
  // If only one set has faces, that set is the answer and no walk is needed.
  if (firstFaces.num_entry() == 0) {
    location = 0;
    return 1;
  }
  if (secondFaces.num_entry() == 0) return 1;
  const FRHoleChain* record = chain->GetData();
  if (!record || record->GetHoleFeatures().num_entry() == 0 || !record->GetHoleFeatures()[0]) {
    return 0;
  }
  const FRHoleFeature* first = record->GetHoleFeatures()[0];
  if (first->GetSupportEndFaces2().num_entry() == 0) return 0;
  // Outward from the support faces: the first face met that lies in a set decides.
  AFRList<int> walk = first->GetSupportEndFaces2();
  // Carries over from pass to pass. Faces from earlier passes have already missed both sets, so
  // only the newly added ones can decide.
  std::vector<int> met;
  // The count is read afresh on each pass because the loop body extends walk. A walk without a hit
  // ends only once add brings in no further faces.
  for (int i = 0; i < walk.num_entry(); ++i) {
    const MOD_FACE face(walk[i]);
    MODENT_LIST adjacent;
    (void)face.get_adjacent_faces(adjacent);
    for (int k = 0; k < adjacent.num_ents(); ++k) met.push_back(adjacent.get(k));
    // The face goes in after its neighbours, so they are tested first. With walk {10}, neighbours
    // 11 and 12, and 12 in the second set, 11 misses and 12 gives location 0, even if 10 itself is
    // in the first set.
    met.push_back(face.data());
    for (int m : met) {
      // A face that lies in both sets counts for the first.
      if (firstFaces.find(m)) {
        location = 1;
        return 1;
      }
      if (secondFaces.find(m)) {
        location = 0;
        return 1;
      }
      walk.add(m);
    }
  }
  // When the walk meets neither set, location still has its starting value, 1.
  return 1;
}

void GroupFeaturesBasedOnExternalInternalLocation(const CMfgList<CMfgObject*>& all,
                                                  CMfgList<CMfgObject*>& external,
                                                  CMfgList<CMfgObject*>& internal,
                                                  CMfgList<CMfgObject*>& third,
                                                  CMfgList<CMfgObject*>& rest) {
  std::vector<CMfgFeature*> copy = FeaturesOf(all);
  // External turned features first, the last found first; the first found gives the axis.
  std::vector<CMfgFeature*> front;
  // Stays false when there is no external turned feature; with no axis to compare against, no hole
  // chain is moved.
  bool haveAxis = false;
  double axisCoords[3] = {0.0, 0.0, 0.0}, pointCoords[3] = {0.0, 0.0, 0.0};
  for (CMfgFeature* f : copy) {
    if (!f || !IsExternalTurned(f)) continue;
    front.insert(front.begin(), f);
    if (!haveAxis) {
      const auto* turned = static_cast<const CMfgTurnFeature*>(f);
      turned->GetTurnAxis(axisCoords);
      turned->GetTurnAxisRefPosition(pointCoords);
      haveAxis = true;
    }
  }
  std::vector<CMfgFeature*> ordered = front;
  for (CMfgFeature* f : copy) {
    if (!f || !IsExternalTurned(f)) ordered.push_back(f);
  }
  // Every feature claimed so far, whichever group it went to.
  CMfgList<CMfgObject*> grouped;
  for (CMfgFeature*& f : ordered) {
    auto* turned = dynamic_cast<CMfgTurnFeature*>(f);
    if (!turned || f->GetModuleName() != MFG_MODULE_TURN || Contains(grouped, f)) continue;
    // Features enter a group only through this list, f itself included, and they take the location
    // of f rather than their own.
    CMfgList<CMfgObject*> related;
    (void)f->GetParentChildFeaturesRecursively(related, static_cast<MfgParentChildOption>(2));
    CMfgList<CMfgObject*>* group =
        GroupOf(turned->GetFeatureLocationType(), external, internal, third);
    for (CMfgFeature* r : FeaturesOf(related)) {
      if (!r || Contains(grouped, r)) continue;
      grouped.AddTail(r);
      // Where the location type has no group, the feature still counts as grouped and so is kept
      // out of rest too.
      if (group && !Contains(*group, r)) group->AddTail(r);
    }
  }
  for (CMfgFeature* f : ordered) {
    if (f && !Contains(grouped, f)) rest.AddTail(f);
  }
  if (haveAxis) {
    // Runs last because it needs the finished internal and third groups for their faces, and rest
    // as a source of chains.
    MoveCoaxialHolesByLocation(FRPosition(pointCoords), FRVector(axisCoords), external, internal,
                               third, rest);
  }
}

void RemoveMillFeaturesWithoutProfiles(CMfgList<CMfgObject*>& features) {
  // A sheet tag of 0 means no sheet. The tags are tested first so that no MOD_BODY is made from a
  // 0.
  auto lacksSheets = [](const CMfgMillingFeature* f) {
    const int top = f->GetTopProfileSheet(), bottom = f->GetBottomProfileSheet();
    return top == 0 || bottom == 0 || MOD_BODY(top).num_faces() == 0 ||
           MOD_BODY(bottom).num_faces() == 0;
  };
  std::vector<CMfgFeature*> marked;
  // Returns true only the first time a feature is marked, which keeps marked free of duplicates
  // and each feature from being deleted twice.
  auto mark = [&](CMfgFeature* f) {
    for (CMfgFeature* m : marked) {
      if (m == f) return false;
    }
    marked.push_back(f);
    return true;
  };
  std::vector<CMfgFeature*> walk = FeaturesOf(features);
  // Goes by index because islands are appended to walk inside the loop, which would invalidate
  // iterators.
  for (std::size_t i = 0; i < walk.size(); ++i) {
    auto* milling = dynamic_cast<CMfgMillingFeature*>(walk[i]);
    if (!milling || !IsPocketSlotOrBoss(milling)) continue;
    const bool newlyMarked = lacksSheets(milling) && mark(milling);
    CMfgList<CMfgObject*> islands;
    (void)milling->GetIslandFeatures(islands);
    for (CMfgFeature* island : FeaturesOf(islands)) {
      auto* islandMilling = dynamic_cast<CMfgMillingFeature*>(island);
      if (!islandMilling) continue;
      // An island missing a sheet is marked even when its host stays.
      if (islandMilling->GetTopProfileSheet() == 0 || islandMilling->GetBottomProfileSheet() == 0) {
        (void)mark(islandMilling);
      } else if (newlyMarked && !Contains(features, islandMilling)) {
        // Example: host H has no sheets, island A has both and B has none. A joins the list here,
        // H and B are marked; later H leaves the list, lets go of A and B, and H and B are deleted
        // once each. A is also added to walk, so its own islands and the face counts of its sheets
        // are checked in turn.
        features.AddTail(islandMilling);
        walk.push_back(islandMilling);
      }
    }
  }
  for (CMfgFeature* f : marked) RemoveFrom(features, f);
  // A host deletes its islands with it: those that stay in the list, or go on their own,
  // leave it first.
  for (CMfgFeature* f : marked) {
    auto* host = dynamic_cast<CMfgMillingFeature*>(f);
    if (!host) continue;
    CMfgList<CMfgObject*> islands;
    (void)host->GetIslands(islands);
    for (CMfgFeature* island : FeaturesOf(islands)) {
      const bool elsewhere = std::find(marked.begin(), marked.end(), island) != marked.end() ||
                             Contains(features, island);
      if (island && elsewhere) host->RemoveIslandFeature(island);
    }
  }
  // Kept apart from the deletes, so that the hook runs for each feature while all the marked ones
  // still exist.
  for (CMfgFeature* f : marked) Unlink(f);
  for (CMfgFeature* f : marked) delete f;
}

// ---- The filter ----

int MillTurnFeatureFilter::PassesMillTurnInfo(const CMfgFeature* feature) {
  // A null feature, or one whose info is of another class, fails.
  const auto* info =
      feature ? dynamic_cast<const CMfgMillTurnFeatureInfo*>(feature->GetFeatureInfo()) : nullptr;
  if (!info) return 0;
  if (info->IsBaseSweep()) return 1;
  const MfgMillTurnDirection direction = info->GetMillTurnDirection();
  if (direction == MFG_MILLTURN_PERPENDICULAR_INTERSECTING &&
      info->GetMillTurnLocation() == MFG_MILLTURN_AMONG_TURN_FEATURES) {
    return 1;
  }
  return direction == MFG_MILLTURN_PARALLEL_APART && feature->GetModuleName() == MFG_MODULE_HOLE
             ? 1
             : 0;
}

// Mode 4 is wider than mode 3: a feature without mill-turn information fails in 3 but passes in 4,
// as it is not known to lie in another direction.
int MillTurnFeatureFilter::PassesLocation(const CMfgFeature* feature, int mode) {
  if (!feature) return 0;
  if (mode == 1) return 0;
  if (mode == 3) return PassesMillTurnInfo(feature);
  if (mode == 4) {
    const auto* info = dynamic_cast<const CMfgMillTurnFeatureInfo*>(feature->GetFeatureInfo());
    const bool otherDirection =
        info && info->GetMillTurnDirection() == MFG_MILLTURN_OTHER_DIRECTION;
    // The || binds tighter than the ?:, so either condition alone gives 1.
    return PassesMillTurnInfo(feature) || !otherDirection ? 1 : 0;
  }
  return 1;
}

// Moves the caller's pointer along the chain, so pass a copy if the head is still needed. The
// chain must end in null, as repeats are not checked for here.
int MillTurnFeatureFilter::AnyInterpretationPasses(CMfgFeature*& feature, int mode) {
  while (feature) {
    if (PassesLocation(feature, mode)) return 1;
    CMfgFeature* next = nullptr;
    feature->GetNextInterpretation(next);
    feature = next;
  }
  return 0;
}

namespace {

// Lists the chain from head onwards and stops at a feature already seen, so links that run in a
// circle still give a finite list. A null head gives an empty one.
std::vector<CMfgFeature*> ChainOf(CMfgFeature* head) {
  std::vector<CMfgFeature*> chain;
  for (CMfgFeature* f = head; f;) {
    for (CMfgFeature* seen : chain) {
      if (seen == f) return chain;
    }
    chain.push_back(f);
    CMfgFeature* next = nullptr;
    f->GetNextInterpretation(next);
    f = next;
  }
  return chain;
}

// Sets every link afresh in the order of the vector; the last one gets null, which cuts off
// whatever followed it.
void Relink(const std::vector<CMfgFeature*>& chain) {
  for (std::size_t i = 0; i < chain.size(); ++i) {
    chain[i]->SetNextInterpretation(i + 1 < chain.size() ? chain[i + 1] : nullptr);
  }
}

// The interpretation at index k of the chain becomes its head, in the list at the old head's
// place.
void MoveToFront(CMfgList<CMfgObject*>& list, std::vector<CMfgFeature*>& chain, std::size_t k) {
  auto at = list.Find(chain[0]);
  if (at) list.SetAt(at, chain[k]);
  CMfgFeature* chosen = chain[k];
  chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(k));
  chain.insert(chain.begin(), chosen);
  Relink(chain);
}

}  // namespace

// Works in three stages: choose the head of each milling chain under m_mode, delete what was
// turned down, then judge the survivors under settingsMode. Features that pass are in both input
// and out afterwards, as the same pointers; those that fail are gone from input.
int MillTurnFeatureFilter::Filter(CMfgList<CMfgObject*>& input, int settingsMode,
                                  CMfgList<CMfgObject*>& out) {
  for (CMfgFeature* feature : FeaturesOf(input)) {
    if (!IsPocketSlotOrBoss(feature)) continue;
    std::vector<CMfgFeature*> chain = ChainOf(feature);
    // The chain's size serves as "none passes", and the loop below stops at the first hit.
    std::size_t k = chain.size();
    for (std::size_t i = 0; i < chain.size() && k == chain.size(); ++i) {
      if (PassesLocation(chain[i], m_mode)) k = i;
    }
    if (k == chain.size()) {
      m_unplaceable.AddTail(feature);
      continue;
    }
    // Only interpretations ahead of the passing one are rejected. With A, B, C, D and C passing, A
    // and B are rejected, while D was never tested and stays in the chain.
    for (std::size_t i = 0; i < k; ++i) m_rejected.AddTail(chain[i]);
    if (k > 0) {
      MoveToFront(input, chain, k);
      // The old head no longer stands in the list, so its links to other features are dropped.
      Unlink(feature);
    }
  }
  if (m_deleteStep == 1) {
    // No interpretation of these passed, so the chain is left joined and goes with its head.
    for (CMfgFeature* feature : FeaturesOf(m_unplaceable)) {
      RemoveFrom(input, feature);
      DeleteFeature(feature);
    }
    m_unplaceable.RemoveAll();
    for (CMfgFeature* head : FeaturesOf(input)) {
      if (!IsPocketSlotOrBoss(head)) continue;
      std::vector<CMfgFeature*> chain = ChainOf(head);
      // The head is kept without a test, since it was chosen above.
      std::vector<CMfgFeature*> kept{chain[0]};
      std::vector<CMfgFeature*> dropped;
      for (std::size_t i = 1; i < chain.size(); ++i) {
        (Contains(m_rejected, chain[i]) ? dropped : kept).push_back(chain[i]);
      }
      if (dropped.empty()) continue;
      // Joins the kept ones past the dropped ones, so that no kept feature points at one about to
      // be deleted.
      Relink(kept);
      // Unlinked from the chain first: a feature deletes the interpretations after it.
      for (CMfgFeature* f : dropped) {
        f->SetNextInterpretation(nullptr);
        DeleteFeature(f);
      }
    }
    m_rejected.RemoveAll();
  }
  // Comes after the deletions, so interactions are generated only from the features and heads that
  // remain, and before the final pass.
  if (const auto generate = fr::turn::GetMillTurnHooks().generateInteractions) generate(input);

  for (CMfgFeature* feature : FeaturesOf(input)) {
    if (!feature) continue;
    // Turned features go out whatever settingsMode is.
    if (feature->GetModuleName() == MFG_MODULE_TURN) {
      out.AddTail(feature);
      continue;
    }
    if (IsPocketSlotOrBoss(feature)) {
      // A copy, because the walk moves it along the chain while feature must go on naming the
      // head.
      CMfgFeature* passing = feature;
      if (AnyInterpretationPasses(passing, settingsMode)) {
        if (passing != feature) {
          std::vector<CMfgFeature*> chain = ChainOf(feature);
          for (std::size_t i = 0; i < chain.size(); ++i) {
            // Acts once although it reorders the chain being looped over: passing moves to index
            // 0, behind i, and is not met again.
            if (chain[i] == passing) MoveToFront(input, chain, i);
          }
        }
        out.AddTail(passing);
        continue;
      }
    } else if (PassesLocation(feature, settingsMode)) {
      // Other features are judged on their own; their later interpretations are not tried.
      out.AddTail(feature);
      continue;
    }
    // Nothing of it passes: it is nobody's once the caller takes the output for its list.
    RemoveFrom(input, feature);
    // A pocket, slot or boss with no passing interpretation also ends up here, having fallen
    // through the branch above.
    DeleteFeature(feature);
  }
  return 1;
}
