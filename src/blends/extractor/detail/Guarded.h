#pragma once

// The extractor's interface operations report failure by a 0 result and no text: an
// exception inside one becomes its fallback answer, or, for an operation that answers
// nothing, ends it with what it changed so far standing.

namespace fr::blends::detail {

template <class R, class F>
R Guarded(R fallback, F body) {
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}

template <class F>
void GuardedVoid(F body) {
  try {
    body();
  } catch (...) {
  }
}

}  // namespace fr::blends::detail
