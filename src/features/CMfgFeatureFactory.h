#pragma once

// Creates features by type number, and the information object of a feature by the module
// that produced it. Stateless; callers make one where they need it.

#include "base/FRExport.h"
#include "features/MfgFeatureType.h"

class CMfgFeature;
class CMfgFeatureInfo;

class FR_API CMfgFeatureFactory {
 public:
  // A new feature of the class of the type number (module name 7, no relations), owned by
  // the caller. Type 15 (user-defined compound hole) keeps its own copy of name and needs
  // one; name is ignored for the other types. Null for the types the factory does not make
  // (0, 3, 9, 16, 17, 20, 28, 34-37 and anything outside 0-37), for type 15 without a name,
  // and when memory runs out.
  [[nodiscard]] CMfgFeature* CreateFeature(MfgFeatureType type, const char* name) const;
};

class FR_API CMfgFeatureInfoFactory {
 public:
  // Makes the information object of the feature by its module name and attaches it with
  // SetFeatureInfo (the feature owns it; one it held before is deleted): module 0 drilling
  // information on the hole chain (a single hole segment gets it on its own chain), modules 1
  // and 2 milling information on the milling feature. Anything else, including a feature of
  // another class than its module implies, gets null attached. Null for a null feature.
  CMfgFeatureInfo* CreateFeatureInfo(CMfgFeature* feature) const;
};
