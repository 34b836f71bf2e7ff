#pragma once

// What the three optimal searches share: the pairs of the seed and the candidates, and
// the pool of free candidates that accepted patterns claim.

#include "pattern/FRPattern.h"

#include <memory>
#include <vector>

class FRInputPatternData;

namespace fr::pattern::detail {

class PairTable;

// Sends PATTERN_CALLBACK with the data, puts a pattern instance for the seed (kept in
// seedInstance) at the head of the working list, resets every working candidate's claim
// mark to 0 and builds one pair for every two entries, sending PATTERN_CALLBACK with each
// entry's position before its pairs. false without data, without candidates, or when the
// host asks to stop.
bool BuildOptimalPairs(FRInputPatternData* data, std::vector<FRPatternInstance*>& working,
                       std::unique_ptr<FRPatternInstance>& seedInstance, PairTable& pairs);

// The candidates not yet claimed, in working-list order.
class ClaimPool {
 public:
  explicit ClaimPool(const std::vector<FRPatternInstance*>& working);

  int Size() const { return static_cast<int>(m_traits.size()); }
  // The pool as a list for a basic search's data.
  FRPatternTraitList Traits() const;
  static bool IsClaimed(const FRPatternInstanceTrait* trait);
  // Marks every filled entry of the pattern -1 and drops the claimed candidates.
  void Claim(const FRPattern& pattern);

 private:
  std::vector<FRPatternInstanceTrait*> m_traits;
};

}  // namespace fr::pattern::detail
