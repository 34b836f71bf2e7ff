/*
 * Runs the pair-driven search for circular patterns: GroupPairs sorts the shared pair table into
 * distance groups, and SearchGroups walks those groups and hands pairs to the basic circular
 * search. Grouping has to come first, because SearchGroups reads its groups from that table. A
 * pool of unclaimed candidates links one search to the next: an accepted pattern takes its members
 * out, so later pairs work on what is left. The notification callback can end either step early
 * with 0.
 */
#include "pattern/FRCircPatternOptimal.h"

#include "pattern/FRPatternEntries.h"
#include "pattern/detail/OptimalSearch.h"
#include "pattern/detail/PairTable.h"
#include "pattern/detail/PatternUtil.h"
#include "base/geometry/FRConstants.h"

#include <cmath>

using fr::pattern::detail::NotifyPatternCallback;

namespace {

using fr::pattern::detail::Copy3;

// Whether the first two neighbouring filled entries of the pattern lie the pair's distance
// apart; false when no two neighbouring entries are filled.
bool FirstSpacingAgrees(const FRPattern& pattern, double distance) {
  const FRPatternTraitList& members = pattern.GetInstances();
  for (int i = 0; i + 1 < members.num_entry(); ++i) {
    // Only filled neighbours in the list are one step apart, so gaps are skipped: in A, null, B, C
    // the distance from B to C decides.
    if (members[i] && members[i + 1]) {
      const double d =
          FRPosition(members[i]->GetPosition()).distance(FRPosition(members[i + 1]->GetPosition()));
      return std::fabs(d - distance) < FR_RESABS;
    }
  }
  return false;
}

}  // namespace

FRCircPatternDataOptimal::~FRCircPatternDataOptimal() = default;

int FRCircPatternDataOptimal::Accept(void*) { return 1; }

void FRCircPatternDataOptimal::SetAxisDirection(const double direction[3]) {
  Copy3(direction, m_axisDirection);
}

void FRCircPatternDataOptimal::SetAxisPoint(const double point[3]) { Copy3(point, m_axisPoint); }

FRCircPatternAlgoOptimal::FRCircPatternAlgoOptimal(FRCircPatternDataOptimal* data)
    : OptimalPatternAlgo(data) {
  if (!data) return;
  m_mode = data->GetMode();
  m_minimumCount = data->GetMinimumCount();
  m_axisDirection = FRUnitVector(data->GetAxisDirection());
  m_axisPoint = FRPosition(data->GetAxisPoint());
}

FRCircPatternAlgoOptimal::~FRCircPatternAlgoOptimal() = default;

int FRCircPatternAlgoOptimal::GroupPairs() {
  int pairCount = m_pairs->PairCount();
  if (!NotifyPatternCallback(&pairCount)) return 0;
  m_pairs->GroupByDistance();
  return 1;
}

int FRCircPatternAlgoOptimal::SearchGroups(AFRList<FRCircPattern*>& results) {
  fr::pattern::detail::ClaimPool pool(m_working);
  int level = m_pairs->GroupCount() > 0 ? static_cast<int>(m_pairs->Group(0).size()) : 0;
  if (!NotifyPatternCallback(&level)) return 0;
  const bool axisGiven = !fr::pattern::detail::IsZero(m_axisDirection);
  bool accepted = false;
  for (int g = 0; g < m_pairs->GroupCount(); ++g) {
    const fr::pattern::detail::PairTable::Span group = m_pairs->Group(g);
    // Mode 2 example: with groups of 6, 6 and 4 pairs both groups of 6 are searched; at the 4 the
    // search stops if anything was accepted, otherwise the level drops to 4.
    if (m_mode == 2 && static_cast<int>(group.size()) < level) {
      if (accepted) break;
      level = static_cast<int>(group.size());
    }
    for (int p : group) {
      if (pool.Size() < 2) break;
      const FRPatternVectPair pair = m_pairs->Pair(p);
      FRPatternInstanceTrait* first = TraitAt(pair.first);
      FRPatternInstanceTrait* second = TraitAt(pair.second);
      if (pool.IsClaimed(first) || pool.IsClaimed(second)) continue;

      FRCircPatternData data;
      data.SetSeed(first);
      data.SetGivenAngle(0.0);
      data.SetGapLimit(-1);
      data.SetVariableSpacing(0);
      data.SetTwoSidedSteps(1);
      data.SetSeedFromList(1);
      if (axisGiven) {
        // The centre has to lie level with the seed along the axis: with the axis along z through
        // the origin and the seed at (5, 0, 7), it is (0, 0, 7).
        const FRPosition centre =
            m_axisPoint.project_on_plane(FRPosition(first->GetPosition()), m_axisDirection);
        data.SetAxis(centre.get_coords(), m_axisDirection.get_coords());
      }
      data.SetInstances(pool.Traits());
      FRCircPattern* found = nullptr;
      (void)FRRecognizeCircPattern(&data, found);
      if (!found) continue;
      // Owned from here on, so a rejected pattern or a cancelled search frees it; release hands it
      // to results.
      std::unique_ptr<FRCircPattern> pattern(found);
      if (!NotifyPatternCallback(pattern.get())) return 0;
      // A mismatch in mode 2 gives up the rest of the group, while a pattern too short for mode 1
      // only moves on to the next pair.
      if (m_mode == 2 && !FirstSpacingAgrees(*pattern, pair.distance)) break;
      if (m_mode == 1 && pattern->GetCount() < m_minimumCount) continue;
      pool.Claim(*pattern);
      results.append(pattern.release());
      accepted = true;
    }
  }
  return 1;
}
