#pragma once

// Where each tag's entity lives, by tag. Tags are never reused, so the table grows with every
// tag a session issues. It is kept in fixed-size chunks shared between copies and cloned on
// the first write after a copy. While recording, each write logs the entry it replaces so that
// marks can go back without copying the table.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace fr::kernel {

enum class Kind : std::uint8_t {
  none,
  body,
  shell,
  face,
  loop,
  fin,
  edge,
  vertex,
  curve,  // attached: slot + the record in the view's curves; free: slot -1
  surface,
  point,  // attached: slot + the vertex's record; free: slot -1
  attrib,
  attdef,
  partition,
  pmark,
  list,
  transf,    // free: slot -1
  assembly,  // free: slot -1
  instance,  // free: slot -1
};

// Where a tag's entity lives. For topology and attached geometry, slot is the body slot and
// index the position in its view; free geometry and attributes have slot -1. The table itself
// holds, for a body's entities, an id that the body's view places (EntityIds); the session's
// lookup answers the position.
struct EntityRef {
  Kind kind = Kind::none;
  std::int32_t slot = -1;
  std::int32_t index = -1;
};

class TagTable {
 public:
  // Tags below first are of an earlier session and read as none.
  explicit TagTable(int first = 0) : first_(first) {}

  // Inline: the session reads a body's worth of entries after every change.
  [[nodiscard]] EntityRef get(int tag) const {
    if (tag < first_) return EntityRef{};
    const auto at = static_cast<size_t>(tag - first_);
    const size_t chunk = at >> kChunkBits;
    if (chunk >= chunks_.size() || !chunks_[chunk]) return EntityRef{};
    return (*chunks_[chunk])[at & (kChunkSize - 1)];
  }
  void set(int tag, const EntityRef& ref);

  void record(bool on);
  [[nodiscard]] size_t logged() const { return log_.size(); }
  // The tags written since point, in the order written (with repeats).
  void loggedSince(size_t point, std::vector<int>& tags) const;
  void undoTo(size_t point);

  // Calls visit(tag, before, after) for every tag whose entry differs between two tables of
  // one session.
  static void compare(const TagTable& before, const TagTable& after,
                      const std::function<void(int, const EntityRef&, const EntityRef&)>& visit);

 private:
  static constexpr int kChunkBits = 12;
  static constexpr int kChunkSize = 1 << kChunkBits;
  using Chunk = std::array<EntityRef, kChunkSize>;

  void write(int tag, const EntityRef& ref);

  int first_;
  std::vector<std::shared_ptr<Chunk>> chunks_;
  std::vector<std::pair<int, EntityRef>> log_;
  bool recording_ = false;
};

}  // namespace fr::kernel
