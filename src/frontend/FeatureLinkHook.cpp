// The feature relations for the mappers, which sit below this folder: registered with them
// when the library loads.

#include "frontend/interactions/CMfgFeatureInteraction.h"
#include "mappers/FeatureLinkHooks.h"

namespace {

void GenerateMapperInteractions(CMfgList<CMfgObject*>& features) {
  CMfgFeatureInteraction interaction;
  interaction.Generate(features);
}

[[maybe_unused]] const bool kMapperLinksRegistered = [] {
  fr::mappers::GetFeatureLinkHooks().removeFeatureLinks =
      &CMfgFeatureInteraction::RemoveFeatureLinks;
  fr::mappers::GetFeatureLinkHooks().generateInteractions = &GenerateMapperInteractions;
  return true;
}();

}  // namespace
