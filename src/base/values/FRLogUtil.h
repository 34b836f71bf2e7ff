#pragma once

#include "base/FRExport.h"
#include "base/values/FRString.h"

// Static text helpers.
class FR_API FRLogUtil {
 public:
  // Decimal digits of n, most significant first, no leading zeros ("0" for 0); a negative
  // n gets a leading '-'.
  static FRString Itoa(int n);
};
