#include "core/control/AfrGlobals.h"

#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRConstants.h"

afr_globals* afr_glob_ptr = nullptr;

afr_globals::afr_globals()
    : m_stack(std::make_unique<AFR_Lin_List>()), m_queue(std::make_unique<AFR_Lin_List>()) {
  afr_glob_ptr = this;
}

afr_globals::~afr_globals() {
  // A record made while another lived must not leave the other's run without its globals.
  if (afr_glob_ptr == this) afr_glob_ptr = nullptr;
}

namespace fr::core {
int CurrentPass() { return afr_glob_ptr ? afr_glob_ptr->GetPass() : 0; }
}  // namespace fr::core

double CreatureFeatureSortingKey(const double* values, int n) {
  double key = 0.0;
  for (int i = 0; values && i < n; ++i) key += (i + 1) * values[i];
  return key;
}

void SortContainerList(AFRList<GFContainer*>& list) {
  // The list's sort hands (pivot, element) and puts an element first on a negative answer;
  // the comparison of (a, b) is -1 when b's key exceeds a's by the tolerance, so it is asked
  // with the element first to come out ascending.
  const auto compare = [](GFContainer* a, GFContainer* b) {
    if (!a || !b) return 0;
    return b->m_SortingKey - FR_RESABS > a->m_SortingKey ? -1 : 1;
  };
  list.qsort([&](GFContainer* pivot, GFContainer* x) { return compare(x, pivot); });
}
