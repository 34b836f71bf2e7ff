#pragma once

// The pairs of the optimal searches and their groups: every two candidates once, grouped
// by equal (or opposite) offset or by equal distance, the groups sorted largest first.
// Grouping finds the group a pair joins through a grid of cells as wide as the tolerance,
// so it costs a constant per pair instead of one comparison per group, and it joins the
// same group a scan of the groups in creation order would.

#include "pattern/FRPatternVectPair.h"
#include "base/geometry/FRPosition.h"

#include <functional>
#include <vector>

namespace fr::pattern::detail {

class PairTable {
 public:
  // One pair (i, j) for every i < j, in order of i and then j; before the pairs of entry i,
  // visit(i) is asked and false stops the build (answering false).
  bool Build(const std::vector<FRPosition>& positions, const std::function<bool(int)>& visit);

  // A pair joins the first group whose first pair's offset equals its own or its negation,
  // every component within FR_RESABS; otherwise it starts a new group, after which
  // created(group) is asked and false stops the grouping (answering false).
  bool GroupByOffset(const std::function<bool(int)>& created);
  // A pair joins the first group whose first pair's distance agrees strictly within
  // FR_RESABS; otherwise it starts a new group.
  void GroupByDistance();
  // Groups with more pairs first; among equal sizes, the shorter first pair first; groups
  // equal in both keep their creation order.
  void SortGroups();

  int PairCount() const { return static_cast<int>(m_pairs.size()); }
  const FRPatternVectPair& Pair(int i) const { return m_pairs[static_cast<std::size_t>(i)]; }
  int GroupCount() const { return static_cast<int>(m_groups.size()); }
  // The pair indices of group g (after sorting, the g-th largest).
  const std::vector<int>& Group(int g) const { return m_groups[static_cast<std::size_t>(g)]; }

  // For every entry, the pairs that hold it, in the order of the sorted groups and their
  // pairs. Call after SortGroups.
  void IndexPairsByEntry(int entryCount);
  const std::vector<int>& PairsOfEntry(int entry) const {
    return m_byEntry[static_cast<std::size_t>(entry)];
  }
  // A pair's place in the order of the sorted groups and their pairs.
  int Rank(int pair) const { return m_rank[static_cast<std::size_t>(pair)]; }

 private:
  std::vector<FRPatternVectPair> m_pairs;
  std::vector<std::vector<int>> m_groups;
  std::vector<std::vector<int>> m_byEntry;
  std::vector<int> m_rank;
};

}  // namespace fr::pattern::detail
