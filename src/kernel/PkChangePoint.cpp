// Points the partition can be put back to with rollback on or off.

#include "kernel/fr_kernel.h"
#include "kernel/occt/Api.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

using namespace fr::kernel;

namespace {

struct ChangePoint {
  int id = 0;
  std::unique_ptr<Session::SavedState> saved;
};

// Open points, innermost last.
std::vector<ChangePoint>& openPoints() {
  static std::vector<ChangePoint> points;
  return points;
}

int lastPoint = 0;

}  // namespace

PK_ERROR_code_t FR_KERNEL_open_change_point(int* point) {
  if (!point) return PK_ERROR_null_arg;
  return guarded([&] {
    auto saved = std::make_unique<Session::SavedState>(session().saveState());
    openPoints().push_back(ChangePoint{++lastPoint, std::move(saved)});
    *point = lastPoint;
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t FR_KERNEL_close_change_point(int point, PK_LOGICAL_t undo) {
  return guarded([&] {
    std::vector<ChangePoint>& points = openPoints();
    const auto at = std::find_if(points.begin(), points.end(),
                                 [point](const ChangePoint& p) { return p.id == point; });
    if (at == points.end()) return PK_ERROR_bad_value;
    const auto index = static_cast<std::size_t>(at - points.begin());
    if (undo) session().restoreState(*at->saved);
    // Innermost first: each lets its own point go.
    while (points.size() > index) points.pop_back();
    return PK_ERROR_no_errors;
  });
}
