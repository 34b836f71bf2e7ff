// The recogniser as the holder of a turn body, and the session's maximum-feature definition.

#include "turn/AafrGrooveRecogniser.h"

#include "modeler/attributes/MDLAttribDef.h"

namespace {

MOD_ATTRIB_DEF*& MaxFeatureDefinition() {
  static MOD_ATTRIB_DEF* definition = nullptr;
  return definition;
}

}  // namespace

void AafrGrooveRecogniser::DefineMaxFeatureAttribute(const MOD_ENT& entity) {
  if (!MaxFeatureDefinition()) {
    MaxFeatureDefinition() = MOD_ATTRIB_DEF::define_attrib_type("KOR_AFR_MAXFEAT_ATTRIBUTE", entity);
  }
}

void AafrGrooveRecogniser::RemoveMaxFeatureAttribute() {
  if (MaxFeatureDefinition()) MOD_ATTRIB_DEF::remove_attrib_type(MaxFeatureDefinition());
}
