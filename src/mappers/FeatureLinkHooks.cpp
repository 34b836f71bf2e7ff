/*
 * Holds the one hooks record, built on the first call and shared by later callers.
 */
#include "mappers/FeatureLinkHooks.h"

namespace fr::mappers {

FeatureLinkHooks& GetFeatureLinkHooks() {
  static FeatureLinkHooks hooks;
  return hooks;
}

}  // namespace fr::mappers
