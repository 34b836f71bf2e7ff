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

}  // namespace fr::kernel_test
