/*
 * Groups member measures into runs of equal gaps, orders members by step and hands callback data
 * to the host.
 */
#include "pattern/detail/PatternUtil.h"

#include "pattern/FRPatternMessages.h"
#include "base/messages/FRNotificationHub.h"

#include <algorithm>

namespace fr::pattern::detail {

std::vector<Run> RunsOfMeasures(const std::vector<FRPatternInstance*>& list) {
  // Lengths (metres) or angles (radians) this close are one spacing.
  constexpr double kSameGap = 0.0001;
  std::vector<Run> runs;
  double previous = 0.0;
  for (const FRPatternInstance* c : list) {
    const double gap = c->GetMeasure() - previous;
    previous = c->GetMeasure();
    // A gap is compared with the one that opened the run, not with its neighbour, so slow drift
    // still ends a run. Measures 1, 2, 3, 5 give gaps 1, 1, 1, 2 and so the runs {3, 1} and {1,
    // 2}.
    if (!runs.empty() && std::fabs(gap - runs.back().gap) < kSameGap) {
      ++runs.back().length;
    } else {
      runs.push_back(Run{1, gap});
    }
  }
  return runs;
}

void SortBySteps(std::vector<FRPatternInstance*>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const FRPatternInstance* a, const FRPatternInstance* b) {
                     return LessNanLast(a->GetStep(), b->GetStep());
                   });
}

int NotifyPatternCallback(void* data) {
  return afr_notify_application(
      FRPatternProgress.MessageCode(FRPatternProgressRows::PATTERN_CALLBACK), data);
}

}  // namespace fr::pattern::detail
