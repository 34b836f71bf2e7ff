#pragma once

// The pairs of the optimal searches and their groups: every two candidates once, grouped
// by equal (or opposite) offset or by equal distance, the groups sorted largest first.
// Grouping finds the group a pair joins through a grid of cells as wide as the tolerance,
// so it costs a constant per pair instead of one comparison per group, and it joins the
// same group a scan of the groups in creation order would. A pair is kept as its two
// entries; its offset and distance are worked out when asked.

#include "pattern/FRPatternVectPair.h"
#include "base/geometry/FRPosition.h"

#include <functional>
#include <vector>

namespace fr::pattern::detail {

class PairTable {
 public:
  // The pair indices of one group, in the order the pairs joined it.
  struct Span {
    const int* first;
    const int* last;
    const int* begin() const { return first; }
    const int* end() const { return last; }
    std::size_t size() const { return static_cast<std::size_t>(last - first); }
    int front() const { return *first; }
  };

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

  int PairCount() const { return static_cast<int>(m_ends.size()); }
  FRPatternVectPair Pair(int i) const;
  int GroupCount() const { return static_cast<int>(m_groupStart.size()) - 1; }
  // The pairs of group g (after sorting, the g-th largest).
  Span Group(int g) const;

  // For every entry, the pairs that hold it, in the order of the sorted groups and their
  // pairs. Call after SortGroups.
  void IndexPairsByEntry();
  const std::vector<int>& PairsOfEntry(int entry) const {
    return m_byEntry[static_cast<std::size_t>(entry)];
  }
  // A pair's place in the order of the sorted groups and their pairs.
  int Rank(int pair) const { return m_rank[static_cast<std::size_t>(pair)]; }

 private:
  struct Ends {
    int first;
    int second;
  };
  double Distance(int pair) const;
  FRVector Offset(int pair) const;
  // Lays the pairs out group after group from each pair's group (groups in creation order).
  void LayOut(const std::vector<int>& groupOf, int groupCount);

  std::vector<FRPosition> m_positions;
  std::vector<Ends> m_ends;
  // The pair indices group after group; group g holds m_order[m_groupStart[g] ..
  // m_groupStart[g + 1]).
  std::vector<int> m_order;
  std::vector<int> m_groupStart{0};
  std::vector<std::vector<int>> m_byEntry;
  std::vector<int> m_rank;
};

}  // namespace fr::pattern::detail
