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

// The same for the fits that hand out a new record: after an exception the record made so
// far is deleted, fitted is null and the answer is none.
template <class Record, class Classify>
int GuardedFit(Record*& fitted, int none, Classify classify) {
  fitted = nullptr;
  try {
    return classify();
  } catch (...) {
    delete fitted;
    fitted = nullptr;
    return none;
  }
}

}  // namespace fr::simplify
