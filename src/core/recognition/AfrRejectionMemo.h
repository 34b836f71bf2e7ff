#pragma once

// What the recognition loop remembers of candidates it has turned down. Clues seeded from
// different faces often grow the same face set; while the working part and its face model
// stay as they were, the same candidate meets the same end, so its solid need not be built
// (or its fill tried) again. Every fill forgets all (a new pass only types the faces again,
// and a key carries the types of its faces); an entry also names the part as it was, by the
// kernel's number for the body, and does not answer for a part that has changed since.

#include "modeler/topology/MDLBody.h"

#include <cstdint>
#include <vector>

class AFR_ATOMIC_FEATURE;
class AFR_CLUE_FACESET;

namespace fr::core {

enum class Rejection {
  none,        // nothing remembered
  noSolid,     // no feature solid could be built
  notApplied,  // the solid was built, filling it into the part failed
};

class RejectionMemo {
 public:
  // The candidate as the loop is about to judge it: the face set's lists, ends, mode and
  // description, and the typed faces of the feature made from it.
  using Key = std::vector<std::int64_t>;
  static Key KeyOf(const AFR_CLUE_FACESET& set, const AFR_ATOMIC_FEATURE& feature);
  // The part as an entry names it: the body and the kernel's number for it as it is.
  using State = std::vector<std::int64_t>;
  static State StateOf(const MOD_BODY& part);

  // What is remembered of the key for the part in that state.
  Rejection Known(const Key& key, const State& state) const;
  Rejection Known(const Key& key, const MOD_BODY& part) const { return Known(key, StateOf(part)); }
  // The candidate was turned down in that state of the part.
  void Remember(const Key& key, Rejection rejection, const State& state);
  void Remember(const Key& key, Rejection rejection, const MOD_BODY& part) {
    Remember(key, rejection, StateOf(part));
  }
  void Forget();
  int Size() const { return static_cast<int>(m_entries.size()); }

 private:
  struct Entry {
    Key key;
    Rejection rejection;
    State state;
  };

  std::vector<Entry> m_entries;
};

// What a run did, counted from its start: features filled into the part, candidates whose
// solid was tried and that were then turned down (no solid, binding, fill), and candidates
// turned down from the memo.
struct LoopCounts {
  int fills = 0;
  int rejectedBuilds = 0;
  int remembered = 0;
};

// The state one recognition run owns: the driver makes it, the recogniser hands it to every
// clue of its chain and the clues to every completion. Nothing of it outlives the run but
// what the caller reads afterwards.
// Keeps the kernel's memory of face deletions that failed for what they worked on (refused,
// or stopped for their pace) while it lives: within a run, a candidate's deletion on a piece
// of the part cut again after a fill elsewhere fails at once as it did before.
class DeletionEndingsKept {
 public:
  DeletionEndingsKept();
  ~DeletionEndingsKept();
  DeletionEndingsKept(const DeletionEndingsKept&) = delete;
  DeletionEndingsKept& operator=(const DeletionEndingsKept&) = delete;
};

struct RecognitionRun {
  DeletionEndingsKept endingsKept;
  RejectionMemo rejections;
  // Face deletions that made no solid, by the feature's sense and its created faces as a set:
  // candidates grown from different clues often share them, and each failure can cost the
  // whole of the kernel's allowance. Also the kernel's solids the pairing of faces turned
  // down, by the faces closed and the nodes paired (a fill of an opening is dear). An entry
  // answers only while the part is as it was.
  RejectionMemo deletions;
  LoopCounts counts;
  // Off only to compare runs with and without the memo.
  bool rememberRejections = true;
};

}  // namespace fr::core
