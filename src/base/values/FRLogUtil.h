#pragma once

#include "base/values/FRString.h"

// Static text helpers.
class FRLogUtil {
 public:
  // Decimal digits of n, most significant first, no leading zeros ("0" for 0); a negative
  // n gets a leading '-'.
  static FRString Itoa(int n);
};
