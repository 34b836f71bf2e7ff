/*
 * Tells how many steps a fixed-step probe over a table of slots takes to meet a slot that is not
 * live, or a live slot holding a given key, without walking the probe. Slots are renumbered by
 * their place on the cycle the step makes, so probe order becomes plain counting. A layered bitmap
 * in that numbering holds the slots that are not live, and a hash table lists the live ones by
 * key. MarkLive and MarkNotLive update both; each query reads one of them. The step must be prime
 * to the size.
 */
#include "base/containers/detail/ProbeShortcut.h"

namespace fr::containers::detail {

namespace {

// Inverse of a modulo m, for a prime to m.
std::uint64_t ModularInverse(std::uint64_t a, std::uint64_t m) {
  // Extended Euclid keeping one coefficient: old_s * a stays congruent to old_r modulo m, so old_s
  // is the inverse once old_r is 1.
  std::int64_t old_r = static_cast<std::int64_t>(a % m), r = static_cast<std::int64_t>(m);
  std::int64_t old_s = 1, s = 0;
  while (r != 0) {
    const std::int64_t q = old_r / r;
    std::int64_t t = old_r - q * r;
    old_r = r;
    r = t;
    t = old_s - q * s;
    old_s = s;
    s = t;
  }
  const std::int64_t mod = static_cast<std::int64_t>(m);
  // old_s can end negative: a = 3, m = 7 gives -2, which becomes 5, and 3 * 5 = 15 leaves 1.
  return static_cast<std::uint64_t>(((old_s % mod) + mod) % mod);
}

// Index of the lowest set bit of a non-zero word.
int LowestBit(std::uint64_t word) {
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_ctzll(word);
#else
  int i = 0;
  while (!(word & 1)) {
    word >>= 1;
    ++i;
  }
  return i;
#endif
}

}  // namespace

ProbeShortcut::ProbeShortcut(unsigned size, unsigned step)
    : size_(size),
      mask_((size & (size - 1)) == 0 ? size - 1 : 0),
      step_(step),
      inverse_(ModularInverse(step, size)) {
  std::uint64_t bits = size;
  do {
    const std::uint64_t words = (bits + 63) / 64;
    std::vector<std::uint64_t> level(words, ~std::uint64_t{0});
    // Bits past the end stay clear, or NextSet could return a position that does not exist: size
    // 100 gives words of 64 and 36 bits.
    if (bits % 64) level.back() = (std::uint64_t{1} << (bits % 64)) - 1;
    levels_.push_back(std::move(level));
    bits = words;
  } while (bits > 1);
}

// With size 8 and step 3 the inverse is 3, so slots 0, 3, 6 get positions 0, 1, 2.
unsigned ProbeShortcut::PositionOf(unsigned slot) const {
  const std::uint64_t product = slot * inverse_;
  return static_cast<unsigned>(mask_ ? product & mask_ : product % size_);
}

unsigned ProbeShortcut::SlotAt(unsigned position) const {
  const std::uint64_t product = position * step_;
  return static_cast<unsigned>(mask_ ? product & mask_ : product % size_);
}

unsigned ProbeShortcut::Distance(unsigned from, unsigned to) const {
  return to >= from ? to - from : size_ - from + to;
}

void ProbeShortcut::SetBit(std::uint64_t p) {
  for (auto& level : levels_) {
    std::uint64_t& word = level[p / 64];
    const bool was_empty = word == 0;
    word |= std::uint64_t{1} << (p % 64);
    // A word that already had a bit is already marked one level up, so the climb can stop.
    if (!was_empty) return;
    p /= 64;
  }
}

void ProbeShortcut::ClearBit(std::uint64_t p) {
  for (auto& level : levels_) {
    std::uint64_t& word = level[p / 64];
    word &= ~(std::uint64_t{1} << (p % 64));
    if (word != 0) return;
    p /= 64;
  }
}

std::uint64_t ProbeShortcut::NextSet(std::size_t level, std::uint64_t p) const {
  const std::vector<std::uint64_t>& words = levels_[level];
  std::uint64_t w = p / 64;
  if (w >= words.size()) return npos;
  const std::uint64_t here = words[w] & (~std::uint64_t{0} << (p % 64));
  if (here) return w * 64 + static_cast<std::uint64_t>(LowestBit(here));
  if (level + 1 == levels_.size()) return npos;
  // A set bit one level up stands for a non-empty word here, so empty words are skipped unread.
  const std::uint64_t next_word = NextSet(level + 1, w + 1);
  if (next_word == npos) return npos;
  return next_word * 64 + static_cast<std::uint64_t>(LowestBit(words[next_word]));
}

std::size_t ProbeShortcut::Home(void* key) const {
  // Fibonacci hashing: runs of keys scatter, so that linear-probing runs stay short.
  const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
  return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> key_slot_shift_);
}

void ProbeShortcut::InsertKeySlot(void* key, unsigned slot) {
  const std::size_t mask = key_slots_.size() - 1;
  std::size_t i = Home(key);
  while (key_slots_[i].used) i = (i + 1) & mask;
  key_slots_[i] = KeySlot{key, slot, 1};
}

void ProbeShortcut::GrowKeySlots() {
  std::vector<KeySlot> old(key_slots_.size() * 2, KeySlot{nullptr, 0, 0});
  old.swap(key_slots_);
  // Home keeps the top bits of the product, and twice the entries need one bit more.
  --key_slot_shift_;
  for (const KeySlot& entry : old) {
    if (entry.used) InsertKeySlot(entry.key, entry.slot);
  }
}

void ProbeShortcut::MarkLive(unsigned slot, void* key) {
  last_live_.valid = false;
  ClearBit(PositionOf(slot));
  // Staying at most half full guarantees the unused entry that ends each probe loop.
  if (2 * (key_slot_count_ + 1) > key_slots_.size()) GrowKeySlots();
  InsertKeySlot(key, slot);
  ++key_slot_count_;
}

void ProbeShortcut::MarkNotLive(unsigned slot, void* key) {
  last_live_.valid = false;
  SetBit(PositionOf(slot));
  const std::size_t mask = key_slots_.size() - 1;
  std::size_t i = Home(key);
  while (key_slots_[i].used && !(key_slots_[i].key == key && key_slots_[i].slot == slot))
    i = (i + 1) & mask;
  if (!key_slots_[i].used) return;
  // Backward shift: pull later entries of the run into the hole unless that would move one
  // before its home.
  for (std::size_t j = (i + 1) & mask; key_slots_[j].used; j = (j + 1) & mask) {
    const std::size_t home = Home(key_slots_[j].key);
    // With home 3, hole 4 and j 5, 2 >= 1 moves the entry; with home 5, 0 >= 1 leaves it.
    if (((j - home) & mask) >= ((j - i) & mask)) {
      key_slots_[i] = key_slots_[j];
      i = j;
    }
  }
  key_slots_[i].used = 0;
  --key_slot_count_;
}

unsigned ProbeShortcut::FirstNotLive(unsigned start, unsigned& distance) const {
  const unsigned from = PositionOf(start);
  std::uint64_t p = NextSet(0, from);
  // The probe wraps round, so positions before the start come last.
  if (p == npos) p = NextSet(0, 0);
  if (p == npos) {
    distance = size_;
    return size_;
  }
  distance = Distance(from, static_cast<unsigned>(p));
  return SlotAt(static_cast<unsigned>(p));
}

unsigned ProbeShortcut::FirstLive(void* key, unsigned start, unsigned& distance) const {
  if (last_live_.valid && last_live_.key == key && last_live_.start == start) {
    distance = last_live_.distance;
    return last_live_.slot;
  }
  const unsigned from = PositionOf(start);
  unsigned best = size_;
  distance = size_;
  const std::size_t mask = key_slots_.size() - 1;
  for (std::size_t i = Home(key); key_slots_[i].used; i = (i + 1) & mask) {
    // One key may be live in several slots, stored in no useful order, so the whole run is read
    // and the nearest kept.
    if (key_slots_[i].key != key) continue;
    const unsigned d = Distance(from, PositionOf(key_slots_[i].slot));
    if (d < distance) {
      distance = d;
      best = key_slots_[i].slot;
    }
  }
  // A miss is remembered too, as size_; both Mark methods drop the memory because they can change
  // the nearest slot.
  last_live_ = LastLive{true, key, start, best, distance};
  return best;
}

}  // namespace fr::containers::detail
