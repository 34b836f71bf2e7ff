#pragma once

#include "base/FRExport.h"

#include <cstddef>

// Open-addressing table from an untyped pointer-sized key to a non-null untyped value.
// The probe order is fixed (hosts and lists rely on it): start slot (key / 10) mod size,
// with the key read as an unsigned number of pointer width; step size / 8 - 1 (size - 1 when
// that is 0); growth by 8 (at least 8 slots) when the additions since the table was last
// emptied reach half the slots. A null value marks a never-used slot, so null cannot be
// stored.
//
// Removal leaves a dead slot and does not lower the addition count. So that add/remove churn
// cannot grow the table without bound, a table whose live entries are fewer than an eighth
// of its slots when the count reaches the threshold is rebuilt at the same size (dead slots
// dropped, the count reset to the live entries) instead of growing.
//
// Runs of consecutive keys (kernel tags) defeat that probe order: ten keys share a start
// slot and eight steps fold back onto the runs before. Once an addition's probe walks more
// than kShortcutAfter slots, the table keeps a ProbeShortcut that finds the same slots
// without walking; slot choices, and so the layout getnext walks, are the same either way.
// Lookups and removals never allocate.
namespace fr::containers::detail {
class ProbeShortcut;
}

class FR_API hash_table {
 public:
  hash_table();
  // Nothing is copied: a copy starts empty, and assignment empties the target.
  hash_table(const hash_table& other);
  hash_table& operator=(const hash_table& other);
  ~hash_table();

  // Frees the slot array; size and count 0.
  void clear();
  // Enters value (not null) under key, replacing a live entry met before any dead slot.
  void add(void* value, void* key);
  // The value of the live entry holding key, or null.
  [[nodiscard]] void* get(void* key) const;
  // 1 when a live entry held key (it is marked dead), else 0.
  int remove(void* key);
  // Iteration: start i at 0 and call while i < GetSize(); null results are to be skipped.
  void* getnext(unsigned& i) const;

  // Number of slots (0 before the first addition).
  unsigned GetSize() const { return size_; }
  // Additions since the table was last emptied or compacted, dead entries included.
  unsigned GetCount() const { return count_; }
  // State of slot i, for diagnostics: 0 empty (or i outside the table), 1 live, 2 dead.
  int GetSlotState(unsigned i) const;

  // Containers allocate their nodes, associations and heap tables through the exported
  // hooks afrAlloc and afrFree.
  static void* operator new(std::size_t n);
  static void operator delete(void* p) noexcept;
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}

 protected:
  // n slots, all empty, and the count set to reserved (for pre-sized tables).
  hash_table(unsigned n, unsigned reserved);

  // Probe length beyond which the shortcut is built (tests set 0 or "never").
  static constexpr unsigned kShortcutAfter = 48;
  void set_shortcut_after(unsigned steps) { shortcut_after_ = steps; }

 private:
  struct Slot {
    void* value;
    void* key;
    int deleted;
  };

  int correct_size();
  unsigned hash_function(void* key) const;
  unsigned fit_in_size(unsigned n) const;
  unsigned jump_index(unsigned s) const;
  unsigned get_free_index(void* key);
  void init();
  // Re-enters the live entries into a fresh array of n slots; false when it cannot be
  // allocated (the table is then unchanged).
  bool rebuild(unsigned n);
  // Probe of get and remove: the slot of the live entry holding key, or size_.
  unsigned find_live(void* key) const;
  unsigned probe_step() const;
  void build_shortcut();
  void drop_shortcut();
  // Slot s takes {value, key, live}.
  void occupy(unsigned s, void* value, void* key);

  unsigned size_;
  unsigned count_;
  Slot* slots_;
  unsigned shortcut_after_ = kShortcutAfter;
  fr::containers::detail::ProbeShortcut* shortcut_ = nullptr;
};

// The index of the untyped list: the same table, optionally pre-sized. Heap instances use
// the ordinary allocator, not the container hooks.
class FR_API UTILHashTable : public hash_table {
 public:
  UTILHashTable() = default;
  // With n 0 as the default constructor; otherwise 16n empty slots and the count set to n.
  explicit UTILHashTable(unsigned n);

  static void* operator new(std::size_t n);
  static void operator delete(void* p) noexcept;
};
