#pragma once

#include "base/FRExport.h"

// Base of the information objects a feature carries (drilling, milling, mill-turn). The
// feature that holds one owns it and deletes it through this base.
class FR_API CMfgFeatureInfo {
 public:
  CMfgFeatureInfo() = default;
  virtual ~CMfgFeatureInfo() = default;

 protected:
  CMfgFeatureInfo(const CMfgFeatureInfo&) = default;
  CMfgFeatureInfo& operator=(const CMfgFeatureInfo&) = default;
};
