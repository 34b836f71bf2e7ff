#include "base/containers/hash_table.h"

#include "base/containers/detail/ProbeShortcut.h"
#include "base/values/FRAlloc.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <numeric>

using fr::containers::detail::ProbeShortcut;

namespace {
// The slot arithmetic reads a key's bits as an unsigned number.
std::uintptr_t key_bits(void* key) { return reinterpret_cast<std::uintptr_t>(key); }
}  // namespace

hash_table::hash_table() { init(); }

hash_table::hash_table(const hash_table&) { init(); }

hash_table& hash_table::operator=(const hash_table& other) {
  if (this != &other) clear();
  return *this;
}

hash_table::~hash_table() { clear(); }

hash_table::hash_table(unsigned n, unsigned reserved) {
  init();
  if (n == 0) return;
  slots_ = static_cast<Slot*>(std::calloc(n, sizeof(Slot)));
  if (!slots_) throw std::bad_alloc();
  size_ = n;
  count_ = reserved;
}

void hash_table::init() {
  size_ = 0;
  count_ = 0;
  slots_ = nullptr;
}

void hash_table::clear() {
  drop_shortcut();
  std::free(slots_);
  init();
}

unsigned hash_table::fit_in_size(unsigned n) const {
  // Growing tables have power-of-two sizes: a mask instead of a division.
  return (size_ & (size_ - 1)) == 0 ? n & (size_ - 1) : n % size_;
}

unsigned hash_table::hash_function(void* key) const {
  const std::uintptr_t quotient = key_bits(key) / 10;
  if ((size_ & (size_ - 1)) == 0) return static_cast<unsigned>(quotient & (size_ - 1));
  return static_cast<unsigned>(quotient % size_);
}

unsigned hash_table::probe_step() const { return size_ / 8 == 1 ? size_ - 1 : size_ / 8 - 1; }

unsigned hash_table::jump_index(unsigned s) const { return fit_in_size(s + probe_step()); }

void hash_table::build_shortcut() {
  drop_shortcut();
  // The shortcut is an accelerator only: when it cannot be had, the walk answers alone.
  const unsigned step = probe_step();
  if (std::gcd(step, size_) != 1) return;
  try {
    auto shortcut = std::make_unique<ProbeShortcut>(size_, step);
    for (unsigned i = 0; i < size_; ++i) {
      if (slots_[i].value && !slots_[i].deleted) shortcut->MarkLive(i, slots_[i].key);
    }
    shortcut_ = shortcut.release();
  } catch (const std::bad_alloc&) {
  }
}

void hash_table::drop_shortcut() {
  delete shortcut_;
  shortcut_ = nullptr;
}

unsigned hash_table::get_free_index(void* key) {
  const unsigned start = hash_function(key);
  if (!shortcut_) {
    unsigned s = start;
    for (unsigned n = size_; n > 0 && slots_[s].value; --n) {
      if (size_ - n == shortcut_after_) {
        // Nothing was changed yet: answer through the shortcut from here on.
        build_shortcut();
        if (shortcut_) return get_free_index(key);
      }
      Slot& slot = slots_[s];
      if (slot.key == key) slot.deleted = 1;
      if (slot.deleted) return s;
      s = jump_index(s);
    }
    return s;
  }
  // The first slot that is not live or holds key, as the walk would stop at.
  unsigned free_distance = 0;
  unsigned live_distance = 0;
  const unsigned free = shortcut_->FirstNotLive(start, free_distance);
  const unsigned live = shortcut_->FirstLive(key, start, live_distance);
  if (live < size_ && live_distance < free_distance) {
    slots_[live].deleted = 1;
    shortcut_->MarkNotLive(live, key);
    return live;
  }
  // Every slot live (never with the count below the size): the walk gives up at start.
  return free < size_ ? free : start;
}

void hash_table::occupy(unsigned s, void* value, void* key) {
  Slot& slot = slots_[s];
  const bool was_live = slot.value && !slot.deleted;
  if (shortcut_ && was_live) shortcut_->MarkNotLive(s, slot.key);
  slot.value = value;
  slot.key = key;
  slot.deleted = 0;
  if (!shortcut_) return;
  try {
    shortcut_->MarkLive(s, key);
  } catch (const std::bad_alloc&) {
    drop_shortcut();
  }
}

bool hash_table::rebuild(unsigned n) {
  auto* fresh = static_cast<Slot*>(std::calloc(n, sizeof(Slot)));
  if (!fresh) return false;
  Slot* old = slots_;
  const unsigned old_size = size_;
  const bool had_shortcut = shortcut_ != nullptr;
  slots_ = fresh;
  size_ = n;
  // A table that needed the shortcut will need it again: keys keep their starts. The old
  // array is only read, and nothing below throws: the shortcut drops itself when short of
  // memory.
  if (had_shortcut) build_shortcut();
  for (unsigned i = 0; i < old_size; ++i) {
    const Slot& from = old[i];
    if (!from.value || from.deleted) continue;
    occupy(get_free_index(from.key), from.value, from.key);
  }
  std::free(old);
  return true;
}

int hash_table::correct_size() {
  if (size_ * 0.5 > count_) return 1;
  // Few live entries: drop the dead ones at the same size rather than grow, so that churn
  // keeps the table bounded by a fixed multiple of its largest live population.
  unsigned live = 0;
  for (unsigned i = 0; i < size_; ++i)
    if (slots_[i].value && !slots_[i].deleted) ++live;
  if (size_ > 0 && live < size_ / 8) {
    if (!rebuild(size_)) return 0;
    count_ = 0;
    for (unsigned i = 0; i < size_; ++i)
      if (slots_[i].value) ++count_;
    return 1;
  }
  if (size_ > UINT_MAX / 8) return 0;
  return rebuild(size_ == 0 ? 8 : size_ * 8) ? 1 : 0;
}

void hash_table::add(void* value, void* key) {
  correct_size();
  if (count_ >= size_) return;
  occupy(get_free_index(key), value, key);
  ++count_;
}

unsigned hash_table::find_live(void* key) const {
  if (size_ == 0) return size_;
  const unsigned start = hash_function(key);
  if (!shortcut_) {
    unsigned s = start;
    // Only additions build the shortcut: lookups and removals never allocate.
    for (unsigned n = size_; n > 0; --n) {
      const Slot& slot = slots_[s];
      if (!slot.value) return size_;
      if (slot.key == key && !slot.deleted) return s;
      s = jump_index(s);
    }
    return size_;
  }
  // No slot before a live entry in its probe order was ever empty (slots only empty again
  // when the table is rebuilt), so the nearest live slot of the key is where the walk stops.
  unsigned distance = 0;
  return shortcut_->FirstLive(key, start, distance);
}

void* hash_table::get(void* key) const {
  const unsigned s = find_live(key);
  return s < size_ ? slots_[s].value : nullptr;
}

int hash_table::remove(void* key) {
  const unsigned s = find_live(key);
  if (s >= size_) return 0;
  slots_[s].deleted = 1;
  if (shortcut_) shortcut_->MarkNotLive(s, key);
  return 1;
}

int hash_table::GetSlotState(unsigned i) const {
  if (i >= size_ || !slots_[i].value) return 0;
  return slots_[i].deleted ? 2 : 1;
}

void* hash_table::getnext(unsigned& i) const {
  while (i < size_) {
    const Slot& slot = slots_[i++];
    if (slot.value) return slot.deleted ? nullptr : slot.value;
  }
  return nullptr;
}

void* hash_table::operator new(std::size_t n) {
  void* p = afrAlloc(static_cast<unsigned int>(n));
  if (!p) throw std::bad_alloc();
  return p;
}

void hash_table::operator delete(void* p) noexcept {
  if (p) afrFree(p);
}

UTILHashTable::UTILHashTable(unsigned n) : hash_table(16 * n, n) {}

void* UTILHashTable::operator new(std::size_t n) { return ::operator new(n); }

void UTILHashTable::operator delete(void* p) noexcept { ::operator delete(p); }
