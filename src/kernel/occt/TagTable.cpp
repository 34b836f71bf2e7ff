/*
 * Entries sit in chunks of 4096 that copies of a table share until one of them writes. New entries
 * come in through set, which logs the replaced entry while recording and then calls write. undoTo
 * feeds the log back through write too, so going back also clones shared chunks and logs nothing
 * itself.
 */
#include "kernel/occt/TagTable.h"

#include <algorithm>

namespace fr::kernel {

void TagTable::set(int tag, const EntityRef& ref) {
  if (tag < first_) return;
  // Must run before write, or the log would keep the new entry.
  if (recording_) log_.emplace_back(tag, get(tag));
  write(tag, ref);
}

void TagTable::record(bool on) {
  recording_ = on;
  if (!on) log_ = {};
}

void TagTable::loggedSince(size_t point, std::vector<int>& tags) const {
  for (size_t i = point; i < log_.size(); ++i) tags.push_back(log_[i].first);
}

void TagTable::undoTo(size_t point) {
  while (log_.size() > point) {
    write(log_.back().first, log_.back().second);
    log_.pop_back();
  }
}

void TagTable::write(int tag, const EntityRef& ref) {
  // The tag must not be below first_. With first_ 100, tag 5000 is at 4900: chunk 1, entry 804.
  const size_t at = static_cast<size_t>(tag - first_);
  const size_t chunk = at >> kChunkBits;
  if (chunk >= chunks_.size()) chunks_.resize(chunk + 1);
  std::shared_ptr<Chunk>& c = chunks_[chunk];
  if (!c) {
    c = std::make_shared<Chunk>();
  } else if (c.use_count() > 1) {
    c = std::make_shared<Chunk>(*c);  // a copy shares it: clone before writing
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
    // Both tables must share one first_, or their chunks would not line up.
    const int base = before.first_ + static_cast<int>(chunk) * kChunkSize;
    for (int i = 0; i < kChunkSize; ++i) {
      const EntityRef a = before.get(base + i);
      const EntityRef b = after.get(base + i);
      if (a.kind != b.kind || a.slot != b.slot || a.index != b.index) visit(base + i, a, b);
    }
  }
}

}  // namespace fr::kernel
