#pragma once

// Part file texts damaged the ways files are damaged in transit or by faulty writers: cut
// short, bytes changed, numbers replaced by extreme values, entity references changed, lines
// dropped or repeated. Deterministic for a given generator state.

#include <random>
#include <string>

namespace fr::kernel_test {

struct Damage {
  std::string text;
  std::string how;  // the kinds applied, for a failure message
};

// One to three damages applied to text.
Damage damagePart(const std::string& text, std::mt19937& rng);

// Slight damage, of the kind that still reads and reaches what comes after the reader: a real
// number moved by a little, a sense flag turned over (STEP's .T. and .F., a BRep shape's + and
// - on a sub-shape), a line of an entity written over several lines repeated or dropped
// (STEP). The text is left as it is when it has nothing of the kind.
enum class SlightDamage { nudgeNumber, flipSense, repeatEntityLine, dropEntityLine };
Damage damageSlightly(const std::string& text, SlightDamage kind, std::mt19937& rng);

}  // namespace fr::kernel_test
