#pragma once

// The recognisers answer "not of the kind" when deciding raised an exception: the geometry
// they were given is the caller's, and nothing may leave them.

#include "base/messages/FRGuard.h"

#include <memory>

namespace fr::simplify {

template <class Decide>
int GuardedVerdict(Decide decide) {
  return fr::Guarded(0, [&] { return decide() ? 1 : 0; });
}

// The same for the fits that hand out a new record: classify(made) fills the owner made,
// whose record passes to the caller's fitted only when no exception came; otherwise fitted
// is null and the answer is none.
template <class Record, class Classify>
int GuardedFit(Record*& fitted, int none, Classify classify) {
  fitted = nullptr;
  return fr::Guarded(none, [&] {
    std::unique_ptr<Record> made;
    const int kind = classify(made);
    fitted = made.release();
    return kind;
  });
}

}  // namespace fr::simplify
