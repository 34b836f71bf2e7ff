#include "base/containers/detail/KeySet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>

namespace {

using fr::containers::detail::KeySet;

void* SetKey(std::uintptr_t bits) { return reinterpret_cast<void*>(bits); }

// Random inserts, erases and lookups against std::set. Runs of consecutive keys (kernel tags)
// and far-apart ones (pointers) crowd the table's probe runs, so erasing from the middle of a
// run must move the right entries back; the key 0 is a key like any other.
TEST(KeySet, AnswersLikeASetThroughGrowthAndChurn) {
  struct Keys {
    const char* name;
    std::uintptr_t base;
    std::uintptr_t stride;
    unsigned spread;
  };
  const Keys cases[] = {
      {"consecutive tags from 0", 0, 1, 3000},
      {"pointers 16 apart", 0x7f0000001000u, 16, 3000},
      {"few keys, never past the inline slots", 100, 1, 6},
  };
  for (const Keys& keys : cases) {
    SCOPED_TRACE(keys.name);
    KeySet set;
    std::set<std::uintptr_t> model;
    std::mt19937 gen(7);
    for (int step = 0; step < 60000; ++step) {
      const std::uintptr_t k = keys.base + keys.stride * (gen() % keys.spread);
      // Insert more often than erase early on, the other way later, so the set grows through
      // several table sizes and then empties out again.
      const unsigned op = gen() % 10;
      const bool growing = step < 30000;
      if (op < (growing ? 6u : 3u)) {
        set.insert(SetKey(k));
        model.insert(k);
      } else if (op < 8) {
        set.erase(SetKey(k));
        model.erase(k);
      }
      const std::uintptr_t probe = keys.base + keys.stride * (gen() % keys.spread);
      ASSERT_EQ(set.contains(SetKey(probe)), model.count(probe) == 1) << "step " << step;
    }
    for (unsigned i = 0; i < keys.spread; ++i) {
      const std::uintptr_t k = keys.base + keys.stride * i;
      ASSERT_EQ(set.contains(SetKey(k)), model.count(k) == 1) << "key " << k;
    }
    set.clear();
    for (unsigned i = 0; i < keys.spread; ++i)
      EXPECT_FALSE(set.contains(SetKey(keys.base + keys.stride * i)));
    // A cleared set starts over.
    set.insert(SetKey(keys.base));
    EXPECT_TRUE(set.contains(SetKey(keys.base)));
  }
}

TEST(KeySet, InsertingAPresentKeyKeepsOneAndEraseTakesIt) {
  KeySet set;
  for (int round = 0; round < 3; ++round)
    for (std::uintptr_t k = 0; k < 40; ++k) set.insert(SetKey(k));
  set.erase(SetKey(0));
  set.erase(SetKey(17));
  for (std::uintptr_t k = 0; k < 40; ++k)
    EXPECT_EQ(set.contains(SetKey(k)), k != 0 && k != 17) << "key " << k;
  // Erasing an absent key changes nothing.
  set.erase(SetKey(17));
  set.erase(SetKey(1000));
  EXPECT_TRUE(set.contains(SetKey(16)));
  EXPECT_TRUE(set.contains(SetKey(18)));
}

}  // namespace
