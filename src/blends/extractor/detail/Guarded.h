#pragma once

// The extractor's interface operations report failure by a 0 result and no text: an
// exception inside one becomes its fallback answer.

namespace fr::blends::detail {

template <class R, class F>
R Guarded(R fallback, F body) {
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}

}  // namespace fr::blends::detail
