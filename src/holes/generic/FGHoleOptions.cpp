/*
 * Holds one shared, writable options object, built on first call.
 */
#include "holes/generic/FGHoleOptions.h"

FGHoleOptions& FGHoleDefaultOptions() {
  static FGHoleOptions options;
  return options;
}
