/*
 * Finds several linear patterns by repeated basic searches. GroupPairs must run first, since
 * SearchGroups walks the groups it forms in the pair table. SearchGroups seeds a basic search with
 * a pair, and an accepted pattern claims its members in the pool, so later pairs see fewer free
 * candidates. A zero answer from the host callback ends either step with 0.
 */
#include "pattern/FRLinearPatternOptimal.h"

#include "pattern/FRPatternEntries.h"
#include "pattern/detail/OptimalSearch.h"
#include "pattern/detail/PairTable.h"
#include "pattern/detail/PatternUtil.h"

using fr::pattern::detail::NotifyPatternCallback;

FRLinearPatternDataOptimal::~FRLinearPatternDataOptimal() = default;

int FRLinearPatternDataOptimal::Accept(void*) { return 1; }

FRLinearPatternAlgoOptimal::FRLinearPatternAlgoOptimal(FRLinearPatternDataOptimal* data)
    : OptimalPatternAlgo(data) {
  if (!data) return;
  m_mode = data->GetMode();
  m_minimumCount = data->GetMinimumCount();
  m_renumber = data->GetRenumber();
}

FRLinearPatternAlgoOptimal::~FRLinearPatternAlgoOptimal() = default;

int FRLinearPatternAlgoOptimal::GroupPairs() {
  int pairCount = m_pairs->PairCount();
  if (!NotifyPatternCallback(&pairCount)) return 0;
  // The new group goes to the host by its number.
  const bool grouped = m_pairs->GroupByOffset([](int group) {
    return NotifyPatternCallback(&group) != 0;
  });
  return grouped ? 1 : 0;
}

int FRLinearPatternAlgoOptimal::SearchGroups(AFRList<FRLinearPattern*>& results) {
  fr::pattern::detail::ClaimPool pool(m_working);
  int largest = m_pairs->GroupCount() > 0 ? static_cast<int>(m_pairs->Group(0).size()) : 0;
  if (!NotifyPatternCallback(&largest)) return 0;
  // Mode 2 relies on the groups coming largest first: with sizes 6, 6, 4 it searches both groups
  // of 6 and stops at the 4.
  for (int g = 0; g < m_pairs->GroupCount(); ++g) {
    const fr::pattern::detail::PairTable::Span group = m_pairs->Group(g);
    if (m_mode == 2 && static_cast<int>(group.size()) < largest) break;
    for (int p : group) {
      // This leaves the inner loop only; later groups then end here too, as the pool does not
      // grow.
      if (pool.Size() < 2) break;
      const FRPatternVectPair pair = m_pairs->Pair(p);
      FRPatternInstanceTrait* first = TraitAt(pair.first);
      FRPatternInstanceTrait* second = TraitAt(pair.second);
      if (pool.IsClaimed(first) || pool.IsClaimed(second)) continue;

      FRLinearPatternData data;
      data.SetSeed(first);
      data.SetDirection(pair.offset);
      data.SetSpacing(pair.distance);
      data.SetGapLimit(-1);
      data.SetCount(-1);
      data.SetVariableSpacing(0);
      data.SetBothSides(1);
      data.SetInstances(pool.Traits());
      data.SetRenumber(m_renumber);
      FRPattern* found = nullptr;
      (void)FRRecognizeLinearPattern(&data, found);
      if (!found) continue;
      // Owns the pattern until it is accepted, so the early return and the skip below delete it.
      std::unique_ptr<FRPattern> pattern(found);
      if (!NotifyPatternCallback(pattern.get())) return 0;
      // Tested before Claim, so the members of a dropped pattern stay free for later pairs. With a
      // minimum of 4, a pattern of 3 claims nothing.
      if (m_mode == 1 && pattern->GetCount() < m_minimumCount) continue;
      pool.Claim(*pattern);
      results.append(static_cast<FRLinearPattern*>(pattern.release()));
    }
  }
  return 1;
}
