#include "pattern/detail/BodyCompare.h"

namespace fr::pattern::detail {

// Body comparison is not yet part of the library: until it is, no pair of bodies counts as
// matching, so parameters that carry bodies never compare equal.
bool CountIdenticalFaces(int, int, int& identical) {
  identical = 0;
  return false;
}

}  // namespace fr::pattern::detail
