#pragma once

#include "base/FRExport.h"

// Root of the objects the feature model hands to a host, so that any of them can be deleted
// through this base.
class FR_API CMfgObject {
 public:
  CMfgObject() = default;
  virtual ~CMfgObject() = default;

 protected:
  CMfgObject(const CMfgObject&) = default;
  CMfgObject& operator=(const CMfgObject&) = default;
};
