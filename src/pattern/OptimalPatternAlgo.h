#pragma once

// The frame of the three optimal searches: the seed and the candidates paired up, the
// pairs grouped and the groups sorted largest first; each kind groups and searches the
// groups its own way and appends the patterns it accepts to the caller's list.

#include "pattern/FRPatternAlgo.h"
#include "base/containers/AFRList.h"

#include <memory>

class FRCircPattern;
class FRLinearPattern;
class FRRectPattern;

namespace fr::pattern {

namespace detail {
class PairTable;
}

template <class Pattern>
class OptimalPatternAlgo : public FRPatternAlgo {
 public:
  explicit OptimalPatternAlgo(FRInputPatternData* data);
  ~OptimalPatternAlgo() override;

  // Appends each accepted pattern to results (the caller owns them): 1, or 0 when there is
  // no data, fewer than two candidates, or the host asked to stop.
  [[nodiscard]] int Run(AFRList<Pattern*>& results);

  // Sends PATTERN_CALLBACK with the data, puts the seed at the head of the candidates,
  // resets their claim marks and pairs every two of them (PATTERN_CALLBACK with each
  // one's position before its pairs); 0 without candidates or when the host stops it.
  int BuildPairs();
  virtual int GroupPairs() = 0;
  // Most pairs first, then the shorter first pair.
  virtual int SortGroups();
  virtual int SearchGroups(AFRList<Pattern*>& results) = 0;

 protected:
  // The trait of an entry of the working list (the seed is entry 0).
  FRPatternInstanceTrait* TraitAt(int entry) const {
    return m_working[static_cast<std::size_t>(entry)]->GetTrait();
  }

  std::unique_ptr<FRPatternInstance> m_seedInstance;
  std::unique_ptr<detail::PairTable> m_pairs;
};

}  // namespace fr::pattern

extern template class fr::pattern::OptimalPatternAlgo<FRLinearPattern>;
extern template class fr::pattern::OptimalPatternAlgo<FRRectPattern>;
extern template class fr::pattern::OptimalPatternAlgo<FRCircPattern>;
