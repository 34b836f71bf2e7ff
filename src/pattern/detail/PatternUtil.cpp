#include "pattern/detail/PatternUtil.h"

#include "pattern/FRPatternMessages.h"
#include "base/messages/FRNotificationHub.h"

#include <algorithm>

namespace fr::pattern::detail {

std::vector<Run> GroupRuns(const std::vector<double>& gaps, double tol) {
  std::vector<Run> runs;
  if (gaps.empty()) return runs;
  Run open{1, gaps.front()};
  for (std::size_t i = 1; i < gaps.size(); ++i) {
    if (std::fabs(gaps[i] - open.gap) < tol) {
      ++open.length;
    } else {
      runs.push_back(open);
      open = Run{1, gaps[i]};
    }
  }
  runs.push_back(open);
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
