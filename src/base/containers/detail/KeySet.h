#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>

namespace fr::containers::detail {

// A set of pointer-sized keys: the index of AFRList, which only ever asks whether a key is
// present. Most lists hold a handful of elements, so up to kInline keys are kept in the set
// itself and scanned, and such a list never allocates an index. Past that, an open-addressed
// table of power-of-two size (at most half full) with linear probing from a multiplicative
// hash, which spreads runs of consecutive tags; removal shifts the following entries back,
// so add and remove churn leaves no dead slots behind. The key 0 (constant keys, a null
// pointer) is held by a flag, 0 marking an empty slot.
class KeySet {
 public:
  // The inline slots are left unset: each is written before it is read.
  KeySet() noexcept {}  // NOLINT(modernize-use-equals-default): const lists need it user-provided
  KeySet(const KeySet&) = delete;
  KeySet& operator=(const KeySet&) = delete;
  ~KeySet() { std::free(table_); }

  bool contains(void* key) const {
    const std::uintptr_t k = bits(key);
    if (k == 0) return zero_;
    if (!table_) {
      for (unsigned i = 0; i < size_; ++i)
        if (inline_[i] == k) return true;
      return false;
    }
    for (unsigned s = start(k);; s = (s + 1) & mask_) {
      if (table_[s] == k) return true;
      if (table_[s] == 0) return false;
    }
  }

  void insert(void* key) {
    const std::uintptr_t k = bits(key);
    if (k == 0) {
      zero_ = true;
      return;
    }
    if (!table_) {
      for (unsigned i = 0; i < size_; ++i)
        if (inline_[i] == k) return;
      if (size_ < kInline) {
        inline_[size_++] = k;
        return;
      }
      grow(4 * kInline);
    } else if (2 * (size_ + 1) > mask_ + 1) {
      grow(2 * (mask_ + 1));
    }
    if (place(k)) ++size_;
  }

  void erase(void* key) {
    const std::uintptr_t k = bits(key);
    if (k == 0) {
      zero_ = false;
      return;
    }
    if (!table_) {
      for (unsigned i = 0; i < size_; ++i) {
        if (inline_[i] != k) continue;
        inline_[i] = inline_[--size_];
        return;
      }
      return;
    }
    unsigned hole = start(k);
    for (;; hole = (hole + 1) & mask_) {
      if (table_[hole] == 0) return;
      if (table_[hole] == k) break;
    }
    --size_;
    // Entries after the hole whose probe passed through it move back into it.
    for (unsigned s = (hole + 1) & mask_; table_[s] != 0; s = (s + 1) & mask_) {
      const unsigned home = start(table_[s]);
      if (((s - home) & mask_) >= ((s - hole) & mask_)) {
        table_[hole] = table_[s];
        hole = s;
      }
    }
    table_[hole] = 0;
  }

  void clear() {
    std::free(table_);
    table_ = nullptr;
    mask_ = 0;
    shift_ = 0;
    size_ = 0;
    zero_ = false;
  }

 private:
  static constexpr unsigned kInline = 8;

  static std::uintptr_t bits(void* key) { return reinterpret_cast<std::uintptr_t>(key); }

  unsigned start(std::uintptr_t k) const {
    return static_cast<unsigned>((static_cast<std::uint64_t>(k) * 0x9E3779B97F4A7C15ull) >>
                                 shift_) &
           mask_;
  }

  // Enters k unless present: true when entered. The table has a free slot.
  bool place(std::uintptr_t k) {
    for (unsigned s = start(k);; s = (s + 1) & mask_) {
      if (table_[s] == k) return false;
      if (table_[s] == 0) {
        table_[s] = k;
        return true;
      }
    }
  }

  // Moves every key into a table of n slots (a power of two).
  void grow(unsigned n) {
    auto* fresh = static_cast<std::uintptr_t*>(std::calloc(n, sizeof(std::uintptr_t)));
    if (!fresh) throw std::bad_alloc();
    std::uintptr_t* old = table_;
    const unsigned oldSlots = old ? mask_ + 1 : 0;
    table_ = fresh;
    mask_ = n - 1;
    unsigned log = 0;
    while ((1u << log) < n) ++log;
    shift_ = 64 - log;
    if (old) {
      for (unsigned i = 0; i < oldSlots; ++i)
        if (old[i] != 0) (void)place(old[i]);
      std::free(old);
    } else {
      for (unsigned i = 0; i < size_; ++i) (void)place(inline_[i]);
    }
  }

  std::uintptr_t* table_ = nullptr;
  unsigned mask_ = 0;
  unsigned shift_ = 0;
  // Non-zero keys held, inline or in the table.
  unsigned size_ = 0;
  bool zero_ = false;
  std::uintptr_t inline_[kInline];
};

}  // namespace fr::containers::detail
