// Turning features grouped by where they lie on the part, one block per group.

#include "features/CMfgTurnBlockFeature.h"
#include "features/CMfgTurnFeature.h"
#include "features/FRProfileSegment.h"
#include "frontend/detail/FeatureLists.h"
#include "frontend/millturn/CMfgMillTurnProcess.h"
#include "frontend/millturn/TurnMapperBridge.h"

// Sorts features into the caller's lists without changing or deleting them, keeping their order
// within each list. Null entries are skipped.
void CMfgMillTurnProcess::GetFeaturesByLocation(
    const CMfgList<CMfgObject*>& features, CMfgList<CMfgObject*>& external,
    CMfgList<CMfgObject*>& internal, CMfgList<CMfgObject*>& internal7,
    CMfgList<CMfgObject*>& internal8, CMfgList<CMfgObject*>& left, CMfgList<CMfgObject*>& right,
    CMfgList<CMfgObject*>& others, CMfgList<CMfgObject*>& sideFaces) const {
  for (CMfgFeature* f : fr::frontend::detail::Features(features)) {
    if (!f) continue;
    if (f->GetModuleName() != MFG_MODULE_TURN) {
      others.AddTail(f);
      continue;
    }
    // Tested before the location, so a left or right face feature goes to the side faces even when
    // its location would put it in a face group.
    if (f->GetType() == MFG_LEFT_FACE_FEATURE || f->GetType() == MFG_RIGHT_FACE_FEATURE) {
      sideFaces.AddTail(f);
      continue;
    }
    const auto* turn = dynamic_cast<const CMfgTurnFeature*>(f);
    if (!turn) continue;
    // The three external locations share one list, while the internal ones stay apart, because
    // each internal list becomes a block with its own location.
    switch (turn->GetFeatureLocationType()) {
      case MFG_TURN_LOCATION_EXTERNAL:
      case MFG_TURN_LOCATION_EXTERNAL_LEFT:
      case MFG_TURN_LOCATION_EXTERNAL_RIGHT:
        external.AddTail(f);
        break;
      case MFG_TURN_LOCATION_INTERNAL:
        internal.AddTail(f);
        break;
      case MFG_TURN_LOCATION_INTERNAL_LEFT:
        internal7.AddTail(f);
        break;
      case MFG_TURN_LOCATION_INTERNAL_RIGHT:
        internal8.AddTail(f);
        break;
      case MFG_TURN_LOCATION_LEFT_FACE:
        left.AddTail(f);
        break;
      case MFG_TURN_LOCATION_RIGHT_FACE:
        right.AddTail(f);
        break;
      default:
        // Outside every group: it would leave the list unowned, so it stays with the others.
        others.AddTail(f);
        break;
    }
  }
}

// Replaces the contents of the list by one block per non-empty group, followed by the side faces
// and then the other features. With a null mapper the list is left as it was.
void CMfgMillTurnProcess::MakeFeatureBlocks(CMfgList<CMfgObject*>& features,
                                            const CMfgModuleMapper* mapper) const {
  if (!mapper) return;
  CMfgList<CMfgObject*> external, internal, internal7, internal8, left, right, others, sides;
  GetFeaturesByLocation(features, external, internal, internal7, internal8, left, right, others,
                        sides);
  // Cleared only after the grouping has read it; from here the local lists hold the pointers until
  // they are added back.
  features.RemoveAll();
  const auto bridge = fr::frontend::GetTurnMapperBridge();
  // The order of this table is the order of the blocks in the result.
  const struct {
    CMfgList<CMfgObject*>* group;
    MfgTurnFeatureLocationType location;
  } groups[] = {
      {&external, MFG_TURN_LOCATION_EXTERNAL},       {&internal, MFG_TURN_LOCATION_INTERNAL},
      {&internal7, MFG_TURN_LOCATION_INTERNAL_LEFT}, {&internal8, MFG_TURN_LOCATION_INTERNAL_RIGHT},
      {&left, MFG_TURN_LOCATION_LEFT_FACE},          {&right, MFG_TURN_LOCATION_RIGHT_FACE}};
  for (const auto& g : groups) {
    if (g.group->IsEmpty()) continue;
    auto* block = new CMfgTurnBlockFeature;
    block->SetFeatureLocationType(g.location);
    block->SetBlockFeatures(*g.group);
    // Each bridge entry is tested on its own, so a block can be made without a profile, without an
    // axis or without both.
    if (bridge.locationProfile) {
      AFRList<FRProfileSegment*> profile;
      bridge.locationProfile(*mapper, g.location, profile);
      // The block gets new segments, so it shares none with the list the bridge filled; null
      // segments are left out.
      AFRList<FRProfileSegment*> copies;
      for (int i = 0; i < profile.num_entry(); ++i) {
        if (profile[i]) copies.push(new FRProfileSegment(*profile[i]));
      }
      block->SetProfile(copies);
    }
    if (bridge.axis) {
      double axis[3] = {0.0, 0.0, 0.0}, reference[3] = {0.0, 0.0, 0.0};
      bridge.axis(*mapper, axis, reference);
      block->SetAxis(axis);
      block->SetTurnAxisRefPosition(reference);
    }
    features.AddTail(block);
  }
  features.AddTail(sides);
  features.AddTail(others);
}
