#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fr::containers::detail {

// Answers the two questions of hash_table's probe without walking it: the first slot of the
// probe order from a start slot that is not live, and the first that holds a given key live.
//
// The probe order visits start, start + step, start + 2 step, ... modulo size, with step
// prime to size: one cycle through every slot, the same for every start. Numbering the slots
// by their place on that cycle (position = slot * step^-1 mod size) turns "first in probe
// order from start" into "first position at or after start's, wrapping", which a bit tree
// over the positions answers in a few word operations. Keys with an unlucky start (runs of
// consecutive keys share start slots and the step folds back onto earlier runs) otherwise
// cost a walk that grows with the table.
class ProbeShortcut {
 public:
  // The table's size (at least 8) and probe step; every slot starts not live.
  ProbeShortcut(unsigned size, unsigned step);

  void MarkLive(unsigned slot, void* key);
  // The slot stops holding key live (it is dead or replaced).
  void MarkNotLive(unsigned slot, void* key);

  // The first slot from start, in probe order, that is not live, and how many probe steps
  // away it is; size with distance size when every slot is live.
  unsigned FirstNotLive(unsigned start, unsigned& distance) const;
  // The first slot from start, in probe order, that holds key live, and its distance; size
  // with distance size when none does.
  unsigned FirstLive(void* key, unsigned start, unsigned& distance) const;

 private:
  unsigned PositionOf(unsigned slot) const;
  unsigned SlotAt(unsigned position) const;
  unsigned Distance(unsigned from, unsigned to) const;
  // First position at or after p whose bit is set at the given level, or npos.
  std::uint64_t NextSet(std::size_t level, std::uint64_t p) const;
  void SetBit(std::uint64_t p);
  void ClearBit(std::uint64_t p);

  static constexpr std::uint64_t npos = ~std::uint64_t{0};

  unsigned size_;
  // size - 1 when size is a power of two (the growing tables), else 0.
  std::uint64_t mask_;
  std::uint64_t step_;
  std::uint64_t inverse_;
  // levels_[0] has one bit per position, set when that slot is not live; a bit of level
  // k + 1 is set when word of level k it stands for is not zero.
  std::vector<std::vector<std::uint64_t>> levels_;

  // Live slots by key: linear probing on a multiplicative hash of the key, several entries
  // per key allowed (a key can stay live behind a newer entry), backward-shift deletion.
  struct KeySlot {
    void* key;
    unsigned slot;
    unsigned used;
  };
  std::size_t Home(void* key) const;
  void InsertKeySlot(void* key, unsigned slot);
  void GrowKeySlots();
  std::vector<KeySlot> key_slots_ = std::vector<KeySlot>(16, KeySlot{nullptr, 0, 0});
  std::size_t key_slot_count_ = 0;
  int key_slot_shift_ = 60;

  // The last FirstLive answer: a list's add asks it twice in a row (presence, then the
  // table's own probe) with nothing changed in between.
  struct LastLive {
    bool valid = false;
    void* key = nullptr;
    unsigned start = 0;
    unsigned slot = 0;
    unsigned distance = 0;
  };
  mutable LastLive last_live_;
};

}  // namespace fr::containers::detail
