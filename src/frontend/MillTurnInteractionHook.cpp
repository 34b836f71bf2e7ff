// The feature relations for the mill-turn feature filter, which sits below this folder:
// registered with it when the library loads.

#include "frontend/interactions/CMfgFeatureInteraction.h"
#include "turn/millturn/MillTurnHooks.h"

namespace {

void GenerateMillTurnInteractions(CMfgList<CMfgObject*>& features) {
  CMfgFeatureInteraction interaction;
  interaction.Generate(features);
}

[[maybe_unused]] const bool kMillTurnInteractionsRegistered = [] {
  fr::turn::GetMillTurnHooks().removeFeatureLinks = &CMfgFeatureInteraction::RemoveFeatureLinks;
  fr::turn::GetMillTurnHooks().generateInteractions = &GenerateMillTurnInteractions;
  return true;
}();

}  // namespace
