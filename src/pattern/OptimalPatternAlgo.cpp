/*
 * Runs the steps common to the optimal searches and leaves grouping and searching to the derived
 * classes. BuildPairs fills the pair table that the later steps group, sort and read, so their
 * order is fixed.
 */
#include "pattern/OptimalPatternAlgo.h"

#include "pattern/FRCircPattern.h"
#include "pattern/FRLinearPattern.h"
#include "pattern/FRRectPattern.h"
#include "pattern/detail/OptimalSearch.h"
#include "pattern/detail/PairTable.h"

namespace fr::pattern {

template <class Pattern>
OptimalPatternAlgo<Pattern>::OptimalPatternAlgo(FRInputPatternData* data)
    : FRPatternAlgo(data), m_pairs(std::make_unique<detail::PairTable>()) {}

template <class Pattern>
OptimalPatternAlgo<Pattern>::~OptimalPatternAlgo() = default;

template <class Pattern>
int OptimalPatternAlgo<Pattern>::Run(AFRList<Pattern*>& results) {
  BuildInstances();
  SortByMeasure();
  // The first step to answer 0 skips the rest and leaves results untouched.
  if (!BuildPairs() || !GroupPairs() || !SortGroups()) return 0;
  return SearchGroups(results);
}

template <class Pattern>
int OptimalPatternAlgo<Pattern>::BuildPairs() {
  return detail::BuildOptimalPairs(m_data, m_working, m_seedInstance, *m_pairs) ? 1 : 0;
}

template <class Pattern>
int OptimalPatternAlgo<Pattern>::SortGroups() {
  m_pairs->SortGroups();
  return 1;
}

}  // namespace fr::pattern

// The member definitions are in this source, so another pattern type needs its own instantiation
// here.
template class fr::pattern::OptimalPatternAlgo<FRLinearPattern>;
template class fr::pattern::OptimalPatternAlgo<FRRectPattern>;
template class fr::pattern::OptimalPatternAlgo<FRCircPattern>;
