#include "kernel/occt/TagTable.h"

#include <algorithm>

namespace fr::kernel {

void TagTable::set(int tag, const EntityRef& ref) {
  if (tag < first_) return;
  const size_t at = static_cast<size_t>(tag - first_);
  const size_t chunk = at >> kChunkBits;
  if (chunk >= chunks_.size()) chunks_.resize(chunk + 1);
  std::shared_ptr<Chunk>& c = chunks_[chunk];
  if (!c) {
    c = std::make_shared<Chunk>();
  } else if (c.use_count() > 1) {
    c = std::make_shared<Chunk>(*c);  // a mark shares it: copy before writing
  }
  (*c)[at & (kChunkSize - 1)] = ref;
}

void TagTable::compare(const TagTable& before, const TagTable& after,
                       const std::function<void(int, const EntityRef&, const EntityRef&)>& visit) {
  const size_t n = std::max(before.chunks_.size(), after.chunks_.size());
  for (size_t chunk = 0; chunk < n; ++chunk) {
    // Chunks still shared hold the same entries.
    if (chunk < before.chunks_.size() && chunk < after.chunks_.size() &&
        before.chunks_[chunk] == after.chunks_[chunk]) {
      continue;
    }
    const int base = before.first_ + static_cast<int>(chunk) * kChunkSize;
    for (int i = 0; i < kChunkSize; ++i) {
      const EntityRef a = before.get(base + i);
      const EntityRef b = after.get(base + i);
      if (a.kind != b.kind || a.slot != b.slot || a.index != b.index) visit(base + i, a, b);
    }
  }
}

}  // namespace fr::kernel
