/*
 * Finds the candidates that lie in a row along one straight line through the seed. Run narrows a
 * shared working list in a fixed order: direction, spacing, then a step number for each candidate,
 * and builds the pattern from what is left. Each stage reads what earlier ones stored in
 * m_direction, m_spacing, m_count or the steps, and a 0 from one of them ends the search. Steps
 * are whole numbers, or fractions when variable spacing is set, in which case the members are
 * split into runs. On request, Renumber recounts the steps from the lowest member.
 */
#include "pattern/FRLinearPattern.h"

#include "pattern/detail/PatternUtil.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRPosition.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using fr::pattern::detail::Copy3;
using fr::pattern::detail::IsZero;

using fr::pattern::detail::FitsPositions;
using fr::pattern::detail::LessNanLast;

}  // namespace

FRLinearPatternData::~FRLinearPatternData() = default;

int FRLinearPatternData::Accept(void*) { return 1; }

void FRLinearPatternData::SetDirection(const double direction[3]) {
  Copy3(direction, m_direction);
}

FRLinearPattern::FRLinearPattern(const FRPatternTraitList& members, FRPatternInstanceTrait* seed,
                                 int count, double spacing, const double direction[3])
    : FRPattern(members, seed, count), m_spacing(spacing) {
  Copy3(direction, m_direction);
}

FRLinearPattern::FRLinearPattern(std::vector<FRPatternTraitList> runLists,
                                 FRPatternInstanceTrait* seed, const double direction[3],
                                 int ownsRuns, int runCount, std::vector<double> runSpacings,
                                 int count)
    : FRPattern(seed, count, ownsRuns, runCount, std::move(runSpacings), std::move(runLists)) {
  Copy3(direction, m_direction);
}

FRLinearPattern::~FRLinearPattern() = default;

int FRLinearPattern::Accept(void*) { return 1; }

FRLinearPatternAlgo::FRLinearPatternAlgo(FRLinearPatternData* data) : FRPatternAlgo(data) {
  if (!data) return;
  m_spacing = data->GetSpacing();
  m_direction = FRUnitVector(data->GetDirection());
  m_count = data->GetCount();
  m_bothSides = data->GetBothSides();
  m_renumber = data->GetRenumber();
}

FRLinearPatternAlgo::~FRLinearPatternAlgo() = default;

int FRLinearPatternAlgo::Run(FRPattern*& out) {
  BuildInstances();
  SortByMeasure();
  if (!FindDirection() || !FindSpacing() || !AssignSteps() || !CheckParameters() ||
      !SortByStep()) {
    return 0;
  }
  return BuildPattern(out);
}

bool FRLinearPatternAlgo::OnWholeMultiple(double distance) const {
  const double s = std::fabs(m_spacing);
  // Rounds to the nearest multiple and measures the miss as a distance: with spacing 10, a
  // distance of 29.995 is held against 30 and misses by 0.005. A distance near 0 counts as the
  // multiple 0.
  const double n = std::floor(distance / s + 0.5);
  return std::fabs(distance - n * s) < m_tolerance;
}

int FRLinearPatternAlgo::FindDirection() {
  if (!m_data) return 0;
  if (!IsZero(m_direction)) return 1;
  if (m_working.empty()) return 0;
  FRVector direction;
  if (FRPatternInstanceTrait* end = Data()->GetEndInstance()) {
    direction = FRPosition(end->GetPosition()) - FRPosition(m_data->GetSeed()->GetPosition());
  } else {
    auto first = std::find_if(m_working.begin(), m_working.end(),
                              [this](const FRPatternInstance* c) { return MatchesTranslated(*c); });
    // Candidates before the first match are dropped for good, so the list's order by measure
    // decides which one gives the direction.
    m_working.erase(m_working.begin(), first);
    if (m_spacing != 0.0) {
      const double s = m_spacing;
      auto chosen = std::find_if(m_working.begin(), m_working.end(), [&](const FRPatternInstance* c) {
        // With a given spacing the direction comes from a match at that spacing or a whole
        // multiple of it: for spacing 10 and matching candidates at 4, 7 and 20, the first two are
        // dropped and 20 is chosen.
        const double d = c->GetMeasure();
        return MatchesTranslated(*c) && d >= s - FR_RESABS &&
               (d <= s + FR_RESABS || OnWholeMultiple(d));
      });
      m_working.erase(m_working.begin(), chosen);
    }
    if (m_working.empty()) return 0;
    direction = m_working.front()->GetOffset();
  }
  m_direction = normalise(direction);
  return 1;
}

int FRLinearPatternAlgo::FindSpacing() {
  if (m_spacing != 0.0) return 1;
  FRPatternInstanceTrait* end = m_data ? Data()->GetEndInstance() : nullptr;
  if (!end || m_count < 0) {
    for (const FRPatternInstance* c : m_working) {
      // The result is 1 for the same sense only, so a candidate on the opposite side does not set
      // the spacing. If none fits, the spacing stays 0 and AssignSteps returns 0.
      if (parallel(c->GetOffset(), m_direction) == 1) {
        m_spacing = c->GetMeasure();
        break;
      }
    }
  } else {
    double d = 0.0;
    for (const FRPatternInstance* c : m_working) {
      if (c->GetTrait() == end) {
        d = c->GetMeasure();
        break;
      }
    }
    // An end at 30 with a count of 4 spans 3 gaps of 10. A count of 0 or 1 has no gap to divide by
    // and gives 0, which AssignSteps turns down.
    m_spacing = (m_count != 0 && m_count != 1) ? d / (m_count - 1) : 0.0;
  }
  return 1;
}

int FRLinearPatternAlgo::AssignSteps() {
  if (!m_data || m_spacing == 0.0) return 0;
  if (m_count < -1) m_count = -1;
  const bool variable = m_data->GetVariableSpacing() != 0;
  // The predicate both numbers and filters: true drops the candidate, and one that is kept has its
  // step set. With spacing 10, a measure of 25 is dropped in the fixed case and gets step 2.5 in
  // the variable one, or -2.5 on the opposite side if both sides are wanted.
  RemoveWorkingIf([&](FRPatternInstance* c) {
    const double d = c->GetMeasure();
    const double q = d / m_spacing;
    const double n = std::floor(q + 0.5);
    const FRVector v = c->GetOffset();
    const bool alongU = normalise(v) == m_direction;
    const bool alongW = !alongU && normalise(-v) == m_direction;
    // A multiple beyond any row the search lays out is no position of this row.
    if (!variable && (!OnWholeMultiple(d) || !FitsPositions(n))) return true;
    const double step = variable ? q : n;
    if (alongU) {
      c->SetStep(step);
    } else if (m_bothSides && alongW) {
      c->SetStep(-step);
    } else {
      return true;
    }
    return false;
  });
  if (m_working.empty()) return 0;
  if (FRPatternInstanceTrait* end = Data()->GetEndInstance()) {
    auto at = std::find_if(m_working.begin(), m_working.end(),
                           [end](const FRPatternInstance* c) { return c->GetTrait() == end; });
    if (at == m_working.end()) return 0;
    // The end closes the row and overrides a given count: if it is third in the working list, the
    // count becomes 3 and the resize below drops what follows.
    m_count = static_cast<int>(at - m_working.begin()) + 1;
  } else if (m_count == -1) {
    m_count = static_cast<int>(m_working.size());
  }
  if (m_count >= 0 && static_cast<std::size_t>(m_count) < m_working.size()) {
    m_working.resize(static_cast<std::size_t>(m_count));
  }
  return m_working.empty() ? 0 : 1;
}

int FRLinearPatternAlgo::CheckParameters() { return KeepMatchingTranslated(); }

int FRLinearPatternAlgo::SortByStep() {
  // Until now the list was in measure order. The builders need step order, with the lowest step in
  // front: 1, -1, 2 becomes -1, 1, 2.
  fr::pattern::detail::SortBySteps(m_working);
  return 1;
}

int FRLinearPatternAlgo::BuildPattern(FRPattern*& out) {
  if (!m_data || m_working.empty()) return 0;
  return m_data->GetVariableSpacing() ? BuildVariablePattern(out) : BuildWholeMultiplePattern(out);
}

int FRLinearPatternAlgo::BuildWholeMultiplePattern(FRPattern*& out) {
  FRPatternInstanceTrait* seed = m_data->GetSeed();
  for (const FRPatternInstance* c : m_working) {
    // Tested before the casts to int below, which are undefined for a value out of range.
    if (!FitsPositions(c->GetStep())) return 0;
  }
  const int m = m_bothSides ? std::min(0, static_cast<int>(m_working.front()->GetStep())) : 0;
  seed->SetFirstStep(0.0);

  // The walk along the line: candidates in step order, stopped at a gap wider than the
  // limit allows.
  const int gapLimit = Data()->GetGapLimit();
  std::vector<std::pair<int, FRPatternInstanceTrait*>> placed;
  int previous = m;
  for (const FRPatternInstance* c : m_working) {
    const int step = static_cast<int>(c->GetStep());
    // With a limit of 1 and steps 1, 3, 6 the walk accepts 3 (a difference of 2) and stops at 6 (a
    // difference of 3), which is neither placed nor given a first step.
    if (gapLimit >= 0 && step - previous > gapLimit + 1) break;
    c->GetTrait()->SetFirstStep(c->GetStep());
    placed.emplace_back(step, c->GetTrait());
    previous = step;
  }
  const int largest = placed.empty() ? 0 : std::max(0, placed.back().first);
  if (largest - m + 1 > fr::pattern::detail::kMaxPatternPositions) return 0;

  // Seed, then positions 1 .. largest, then (both sides) m .. -1; candidates that share a
  // position follow each other, those at the seed's own position come right after it.
  FRPatternTraitList members;
  members.append(seed);
  auto appendPositions = [&](int from, int to) {
    std::size_t k = 0;
    while (k < placed.size() && placed[k].first < from) ++k;
    for (int p = from; p <= to; ++p) {
      bool filled = false;
      for (; k < placed.size() && placed[k].first == p; ++k) {
        members.append(placed[k].second);
        filled = true;
      }
      // Position 0 needs no null, as the seed already holds it. Steps -2, 1, 3 on both sides give
      // the list seed, 1, null, 3, -2, null.
      if (!filled && p != 0) members.append(nullptr);
    }
  };
  appendPositions(0, largest);
  if (m_bothSides && m < 0) appendPositions(m, -1);
  if (members.num_entry() < 2) return 0;
  if (m_renumber) Renumber(members, seed);

  out = new FRLinearPattern(members, seed, static_cast<int>(m_working.size()) + 1, m_spacing,
                            m_direction.get_coords());
  return 1;
}

int FRLinearPatternAlgo::BuildVariablePattern(FRPattern*& out) {
  FRPatternInstanceTrait* seed = m_data->GetSeed();
  const std::vector<fr::pattern::detail::Run> runs = fr::pattern::detail::RunsOfMeasures(m_working);

  std::vector<FRPatternTraitList> lists(runs.size());
  std::vector<double> runGaps;
  seed->SetFirstStep(0.0);
  lists[0].append(seed);
  // Where each candidate went: its run and its place in that run's list.
  std::vector<std::pair<std::size_t, int>> where;
  std::size_t next = 0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    runGaps.push_back(runs[r].gap);
    for (int k = 0; k < runs[r].length && next < m_working.size(); ++k, ++next) {
      FRPatternInstance* c = m_working[next];
      c->GetTrait()->SetFirstStep(c->GetStep());
      where.emplace_back(r, lists[r].num_entry());
      lists[r].append(c->GetTrait());
    }
  }
  if (m_bothSides) {
    // The seed moves from the head of the first run to its place where the steps turn
    // from negative to positive (a step of 0 counts as positive).
    for (std::size_t k = 1; k < m_working.size(); ++k) {
      if (m_working[k - 1]->GetStep() < 0.0 && !(m_working[k]->GetStep() < 0.0)) {
        const std::size_t run = where[k - 1].first;
        int at = where[k - 1].second;
        (void)lists[0].remove_index(0);
        // Removing the seed shifted the first run down by one, but no other run. In seed, a (-2),
        // b (1), a stood at 1 and is now at 0, so the seed goes in at 1: a, seed, b.
        if (run == 0) --at;
        lists[run].ins(seed, at + 1);
        break;
      }
    }
  }
  if (m_renumber) Renumber(lists[0], seed);

  const int runCount = static_cast<int>(runs.size());
  out = new FRLinearPattern(std::move(lists), seed, m_direction.get_coords(), 1, runCount,
                            std::move(runGaps),
                            static_cast<int>(m_working.size()) + 1);
  return 1;
}

void Renumber(FRPatternTraitList& list, FRPatternInstanceTrait*& seed) {
  const int entries = list.num_entry();
  if (entries < 2 || !seed) return;
  std::vector<FRPatternInstanceTrait*> members;
  for (int i = 0; i < entries; ++i) {
    if (list[i]) members.push_back(list[i]);
  }
  if (members.empty()) return;
  // Stable, so members that share a step keep their order in the list.
  std::stable_sort(members.begin(), members.end(),
                   [](const FRPatternInstanceTrait* a, const FRPatternInstanceTrait* b) {
                     return LessNanLast(a->GetFirstStep(), b->GetFirstStep());
                   });

  // A null entry for every whole step missing before the next member. The length is
  // counted rather than laid out beyond the list's own length: a longer list is not used.
  std::vector<FRPatternInstanceTrait*> renumbered;
  double size = 0.0;
  // e is the old number of the last position laid out, and size the count so far, hence the next
  // new number. Old steps -2, 0, 1, 3 in a list of 6 entries become 0, 2, 3, 5, with nulls at 1
  // and 4.
  double e = members[0]->GetFirstStep();
  auto place = [&](FRPatternInstanceTrait* trait) {
    if (size < entries) renumbered.push_back(trait);
    size += 1.0;
  };
  members[0]->SetFirstStep(0.0);
  place(members[0]);
  for (std::size_t k = 1; k < members.size(); ++k) {
    const double missing = members[k]->GetFirstStep() - e - 1.0;
    if (missing > 0.0) {
      const double nulls = std::ceil(missing);
      double laid = 0.0;
      for (; laid < nulls && size < entries; laid += 1.0) place(nullptr);
      size += nulls - laid;
      e += nulls;
    }
    members[k]->SetFirstStep(size);
    place(members[k]);
    e += 1.0;
  }
  // The new order is used only when it fills the list exactly; the caller's seed then becomes the
  // lowest member. Otherwise the list and the seed stay as they were.
  if (size != entries) return;
  list.clear();
  for (FRPatternInstanceTrait* trait : renumbered) list.append(trait);
  seed = renumbered.front();
}
