#pragma once

// The recognisers answer "not of the kind" when deciding raised an exception: the geometry
// they were given is the caller's, and nothing may leave them.

namespace fr::simplify {

template <class Decide>
int GuardedVerdict(Decide decide) {
  try {
    return decide() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace fr::simplify
