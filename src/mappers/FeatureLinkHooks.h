#pragma once

// The feature relations the mappers need from the front end, which sits above this folder:
// it sets the entries when the library loads. Until then an entry is null and a mapper goes
// on without it (the relations stay as they were). Single caller thread.

#include "base/containers/CMfgList.h"

class CMfgFeature;
class CMfgObject;

namespace fr::mappers {

struct FeatureLinkHooks {
  // Computes the relations of the features of the list again.
  void (*generateInteractions)(CMfgList<CMfgObject*>& features) = nullptr;
  // Unlinks a feature from its parents, children, islands and interacting features.
  void (*removeFeatureLinks)(CMfgFeature* feature) = nullptr;
};

FeatureLinkHooks& GetFeatureLinkHooks();

}  // namespace fr::mappers
