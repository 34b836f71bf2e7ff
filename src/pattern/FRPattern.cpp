/*
 * Stores a search result, either as one member list or as runs of equal spacing, and gives checked
 * access to the runs.
 */
#include "pattern/FRPattern.h"

#include <cassert>
#include <utility>

FRPattern::FRPattern(const FRPatternTraitList& instances, FRPatternInstanceTrait* seed, int count)
    : m_seed(seed), m_instances(instances), m_count(count) {}

// The run count is stored as given; GetRunSpacing and GetRunList check against the vector sizes
// instead.
FRPattern::FRPattern(FRPatternInstanceTrait* seed, int count, int ownsRuns, int runCount,
                     std::vector<double> runSpacings, std::vector<FRPatternTraitList> runLists)
    : m_seed(seed),
      m_count(count),
      m_ownsRuns(ownsRuns),
      m_runCount(runCount),
      m_runSpacings(std::move(runSpacings)),
      m_runLists(std::move(runLists)) {}

FRPattern::~FRPattern() = default;

int FRPattern::Accept(void*) { return 1; }

double FRPattern::GetRunSpacing(int i) const {
  if (i < 0 || i >= static_cast<int>(m_runSpacings.size())) return 0.0;
  return m_runSpacings[static_cast<std::size_t>(i)];
}

// The index check is an assert, absent under NDEBUG, so the caller must pass a valid run index.
const FRPatternTraitList& FRPattern::GetRunList(int i) const {
  assert(i >= 0 && i < static_cast<int>(m_runLists.size()) && "no such run");
  return m_runLists[static_cast<std::size_t>(i)];
}
