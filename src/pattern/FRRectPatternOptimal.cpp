/*
 * Seeds one basic rectangular search from each pair of free candidates and keeps the patterns that
 * pass. SortGroups has to finish before SearchGroups, because FindSecondPair reads the per-entry
 * pair lists and ranks it builds. The claim marks on the traits are the shared state:
 * ClaimPool::Claim sets them after a pattern is accepted, and both the main loop and
 * FindSecondPair read them to pass over used candidates.
 */
#include "pattern/FRRectPatternOptimal.h"

#include "pattern/FRPatternEntries.h"
#include "pattern/detail/OptimalSearch.h"
#include "pattern/detail/PairTable.h"
#include "pattern/detail/PatternUtil.h"

using fr::pattern::detail::NotifyPatternCallback;

FRRectPatternDataOptimal::~FRRectPatternDataOptimal() = default;

int FRRectPatternDataOptimal::Accept(void*) { return 1; }

FRRectPatternAlgoOptimal::FRRectPatternAlgoOptimal(FRRectPatternDataOptimal* data)
    : OptimalPatternAlgo(data) {
  if (!data) return;
  m_mode = data->GetMode();
  m_minimumRowCount = data->GetMinimumRowCount();
  m_minimumColumnCount = data->GetMinimumColumnCount();
  m_skew = data->GetSkew();
}

FRRectPatternAlgoOptimal::~FRRectPatternAlgoOptimal() = default;

int FRRectPatternAlgoOptimal::GroupPairs() {
  // The host's answer is not asked here: grouping always completes.
  int pairCount = m_pairs->PairCount();
  (void)NotifyPatternCallback(&pairCount);
  (void)m_pairs->GroupByOffset([](int) { return true; });
  return 1;
}

int FRRectPatternAlgoOptimal::SortGroups() {
  (void)OptimalPatternAlgo::SortGroups();
  // The lists and ranks copy the group order as it stands now, so they are built only after the
  // base sort.
  m_pairs->IndexPairsByEntry();
  return 1;
}

int FRRectPatternAlgoOptimal::FindSecondPair(int p, const FRVector& g) const {
  const FRPatternVectPair pair = m_pairs->Pair(p);
  const std::vector<int>& atFirst = m_pairs->PairsOfEntry(pair.first);
  const std::vector<int>& atSecond = m_pairs->PairsOfEntry(pair.second);
  auto qualifies = [&](int q) {
    const FRPatternVectPair other = m_pairs->Pair(q);
    const FRVector offset(other.offset);
    if (!((m_skew && parallel(offset, g) == 0) || perpendicular(offset, g))) return false;
    return !fr::pattern::detail::ClaimPool::IsClaimed(
               TraitAt(other.first)) &&
           !fr::pattern::detail::ClaimPool::IsClaimed(
               TraitAt(other.second));
  };
  // The two lists are each in the order of the sorted groups: the first qualifying pair
  // of each, and the earlier of the two.
  int best = -1;
  for (const std::vector<int>* pairs : {&atFirst, &atSecond}) {
    for (int q : *pairs) {
      // Each list ascends in rank, so the first pair that ranks no better than the best ends the
      // list. With a best of rank 7 from the first list, a second list of ranks 2, 5, 9 is tried
      // at 2 and 5 and left at 9.
      if (best >= 0 && m_pairs->Rank(q) >= m_pairs->Rank(best)) break;
      if (qualifies(q)) {
        best = q;
        break;
      }
    }
  }
  return best;
}

int FRRectPatternAlgoOptimal::SearchGroups(AFRList<FRRectPattern*>& results) {
  fr::pattern::detail::ClaimPool pool(m_working);
  int largest = m_pairs->GroupCount() > 0 ? static_cast<int>(m_pairs->Group(0).size()) : 0;
  if (!NotifyPatternCallback(&largest)) return 0;
  for (int g = 0; g < m_pairs->GroupCount(); ++g) {
    const fr::pattern::detail::PairTable::Span group = m_pairs->Group(g);
    const FRVector direction(m_pairs->Pair(group.front()).offset);
    // Groups come in falling size, so the first smaller one ends the search: sizes 12, 12, 8 stop
    // at the 8.
    if (m_mode == 2 && static_cast<int>(group.size()) < largest) break;
    for (int p : group) {
      if (pool.Size() < 2) break;
      const FRPatternVectPair pair = m_pairs->Pair(p);
      FRPatternInstanceTrait* first = TraitAt(pair.first);
      FRPatternInstanceTrait* second = TraitAt(pair.second);
      // The pairs were formed before anything was claimed, so a later pair can still name members
      // of an accepted pattern.
      if (pool.IsClaimed(first) || pool.IsClaimed(second)) continue;

      FRRectPatternData data;
      data.SetSeed(first);
      data.SetDirection1(pair.offset);
      data.SetSpacing(0, pair.distance);
      const int across = FindSecondPair(p, direction);
      // Without a second pair, direction 2 and its spacing stay zero, which leaves both for the
      // basic search to find.
      if (across >= 0) {
        data.SetDirection2(m_pairs->Pair(across).offset);
        data.SetSpacing(1, m_pairs->Pair(across).distance);
      }
      // The seed is merely one end of a pair and may lie inside the grid, so the search must look
      // both ways from it.
      data.SetBothSides(1);
      data.SetInstances(pool.Traits());
      FRPattern* found = nullptr;
      (void)FRRecognizeRectPattern(&data, found);
      if (!found) continue;
      // Holds the pattern through the early return and the continue below, which both destroy it;
      // release hands it to the caller's list.
      std::unique_ptr<FRRectPattern> pattern(static_cast<FRRectPattern*>(found));
      if (!NotifyPatternCallback(pattern.get())) return 0;
      // A pattern dropped here claims nothing, so its members stay free for later pairs. With a
      // minimum of 3 rows, a grid of 2 rows and 4 columns is dropped.
      if (m_mode == 1 && (pattern->GetRowCount() < m_minimumRowCount ||
                          pattern->GetColumnCount() < m_minimumColumnCount)) {
        continue;
      }
      pool.Claim(*pattern);
      results.append(pattern.release());
    }
  }
  return 1;
}
