/*
 * Looks up the measures kept for an entity in two steps: the body's current view picks a table,
 * then kind and index pick the entry. Views are held weakly, so caching never prolongs their life,
 * and tables of dead views go in occasional sweeps.
 */
#include "kernel/occt/MeasureCache.h"

#include "kernel/occt/Api.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_map>

namespace fr::kernel::occt {
namespace {

using Entities = std::unordered_map<std::uint64_t, EntityMeasures>;

struct ViewMeasures {
  std::weak_ptr<const BodyView> view;
  // Shared with the views of copies, which measure alike record for record.
  std::shared_ptr<Entities> entities = std::make_shared<Entities>();
};

class MeasureCache {
 public:
  ViewMeasures& of(const std::shared_ptr<const BodyView>& view) {
    const auto it = views_.find(view.get());
    // A view that died may have left its address to this one.
    if (it != views_.end() && it->second.view.lock() == view) return it->second;
    // The dead view's entry must go first, or the lookup below would hand its old measures to the
    // new view.
    if (it != views_.end()) views_.erase(it);
    if (views_.size() >= sweepAt_) sweep();
    ViewMeasures& made = views_[view.get()];
    made.view = view;
    return made;
  }

 private:
  void sweep() {
    for (auto it = views_.begin(); it != views_.end();) {
      it = it->second.view.expired() ? views_.erase(it) : std::next(it);
    }
    // Doubling spreads the cost of sweeping: with 100 survivors the next sweep waits for 200
    // entries.
    sweepAt_ = std::max(kSweep, 2 * views_.size());
  }

  static constexpr size_t kSweep = 64;
  std::unordered_map<const BodyView*, ViewMeasures> views_;
  size_t sweepAt_ = kSweep;
};

MeasureCache& measureCache() {
  static MeasureCache cache;
  return cache;
}

}  // namespace

EntityMeasures* measuresOf(const TopolShape& topol) {
  const BodySlot* slot = session().body(topol.body);
  if (!slot || !slot->view || slot->view.get() != topol.view) return nullptr;
  // Kind fills the high 32 bits and index the low: kind 2, index 5 gives 0x200000005.
  const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<unsigned>(topol.kind)) << 32) |
                            static_cast<std::uint32_t>(topol.index);
  return &(*measureCache().of(slot->view).entities)[key];
}

void shareMeasures(const std::shared_ptr<const BodyView>& original,
                   const std::shared_ptr<const BodyView>& copy) {
  if (!original || !copy || original == copy) return;
  MeasureCache& cache = measureCache();
  const std::shared_ptr<Entities> shared = cache.of(original).entities;
  // Replaces the copy's table, dropping its hold on anything measured there before.
  cache.of(copy).entities = shared;
}

}  // namespace fr::kernel::occt
