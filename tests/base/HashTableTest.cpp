/*
 * Exercises a hash table from pointer keys to pointer values through its public calls and its slot
 * states. Entries go in with add, value first and key second, while get and remove take the key
 * alone. The tests pin down where an entry lands, what a removal leaves behind and when the table
 * grows, since later lookups depend on that layout. A last group runs two tables through one
 * random history, one probing by the walk and one by the shortcut, and compares them slot by slot.
 */
#include "base/containers/hash_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The result is an opaque number and is not dereferenced in these tests, so 0 can serve as a key
// too.
void* KeyOf(std::intptr_t bits) { return reinterpret_cast<void*>(bits); }

// Tables whose probe shortcut is forced on (0) or kept off, for comparing the two paths.
class ProbeTable : public hash_table {
 public:
  // The threshold is set before the first add, so the table's whole history runs on one path: 0
  // for the shortcut, UINT_MAX for the walk.
  explicit ProbeTable(unsigned shortcut_after) { set_shortcut_after(shortcut_after); }
};
class PresizedProbeTable : public UTILHashTable {
 public:
  PresizedProbeTable(unsigned n, unsigned shortcut_after) : UTILHashTable(n) {
    set_shortcut_after(shortcut_after);
  }
};

// Slot of the live entry whose value is v, or -1.
int SlotOf(const hash_table& t, void* v) {
  // getnext moves i one past the slot it answers from, which is why the loop has no increment and
  // the slot is i - 1. Pass a non-null v: the null that getnext gives when nothing is left would
  // count as a match.
  for (unsigned i = 0; i < t.GetSize();) {
    void* found = t.getnext(i);
    if (found == v) return static_cast<int>(i) - 1;
  }
  return -1;
}

// State 1 is a live entry and state 2 a slot whose entry was removed; the comparison adds 1 for
// each match.
int CountState(const hash_table& t, int state) {
  int n = 0;
  for (unsigned i = 0; i < t.GetSize(); ++i) n += t.GetSlotState(i) == state;
  return n;
}

TEST(HashTable, EmptyTableAnswersWithoutSlots) {
  // No slots exist before the first add, so get, remove and getnext must answer without reducing a
  // key modulo a size of 0.
  hash_table t;
  EXPECT_EQ(t.get(KeyOf(5)), nullptr);
  EXPECT_EQ(t.remove(KeyOf(5)), 0);
  unsigned i = 0;
  EXPECT_EQ(t.getnext(i), nullptr);
  EXPECT_EQ(t.GetSize(), 0u);
}

TEST(HashTable, FifthAdditionGrowsEightToSixtyFourAndDropsDeadSlots) {
  hash_table t;
  // Four additions are exactly half of 8 slots and still fit. The removal below does not lower the
  // count of additions, so the next add is the fifth and triggers growth with just three entries
  // live.
  for (int k = 1; k <= 4; ++k) t.add(KeyOf(100 + k), KeyOf(k * 10));
  EXPECT_EQ(t.GetSize(), 8u);
  EXPECT_EQ(t.remove(KeyOf(20)), 1);
  EXPECT_EQ(CountState(t, 2), 1);
  t.add(KeyOf(105), KeyOf(50));
  EXPECT_EQ(t.GetSize(), 64u);
  EXPECT_EQ(CountState(t, 2), 0);
  EXPECT_EQ(CountState(t, 1), 4);
  // Growth keeps the count of additions.
  EXPECT_EQ(t.GetCount(), 5u);
  EXPECT_EQ(t.get(KeyOf(20)), nullptr);
  EXPECT_EQ(t.get(KeyOf(30)), KeyOf(103));
}

TEST(HashTable, ThirtyThirdAdditionGrowsToFiveHundredTwelve) {
  hash_table t;
  // 32 additions fill half of 64; the next one multiplies the size by 8, to 512.
  for (int k = 1; k <= 32; ++k) t.add(KeyOf(k), KeyOf(k * 1000));
  EXPECT_EQ(t.GetSize(), 64u);
  t.add(KeyOf(33), KeyOf(33000));
  EXPECT_EQ(t.GetSize(), 512u);
  for (int k = 1; k <= 33; ++k) EXPECT_EQ(t.get(KeyOf(k * 1000)), KeyOf(k)) << k;
}

TEST(HashTable, SameKeyTwiceKeepsOneLiveEntryWithTheSecondValue) {
  hash_table t;
  t.add(KeyOf(1), KeyOf(42));
  t.add(KeyOf(2), KeyOf(42));
  EXPECT_EQ(t.get(KeyOf(42)), KeyOf(2));
  // One live slot shows that the second add replaced the value in place, so a single remove is
  // enough to make the key disappear.
  EXPECT_EQ(CountState(t, 1), 1);
  EXPECT_EQ(t.remove(KeyOf(42)), 1);
  EXPECT_EQ(t.get(KeyOf(42)), nullptr);
  EXPECT_EQ(t.remove(KeyOf(42)), 0);
}

TEST(HashTable, StartSlotAndProbeStepOfAnEightSlotTable) {
  struct Case {
    const char* name;
    std::intptr_t first, second;
    int first_slot, second_slot;
  };
  // Start slot (key / 10) mod 8; a collision steps 7 slots on.
  const Case cases[] = {
      {"0 and 80 start at 0", 0, 80, 0, 7},   {"9 and 80 start at 0", 9, 80, 0, 7},
      {"10 and 19 start at 1", 10, 19, 1, 0}, {"75 and 155 start at 7", 75, 155, 7, 6},
      {"no collision", 30, 40, 3, 4},
  };
  // For 75 and 155: 75 / 10 = 7 gives slot 7; 155 / 10 = 15 and 15 mod 8 = 7 is taken, so the
  // probe goes to (7 + 7) mod 8 = 6.
  for (const Case& c : cases) {
    hash_table t;
    t.add(KeyOf(1), KeyOf(c.first));
    t.add(KeyOf(2), KeyOf(c.second));
    EXPECT_EQ(t.GetSize(), 8u) << c.name;
    EXPECT_EQ(SlotOf(t, KeyOf(1)), c.first_slot) << c.name;
    EXPECT_EQ(SlotOf(t, KeyOf(2)), c.second_slot) << c.name;
  }
}

TEST(HashTable, NewEntryTakesTheFirstDeadSlotAndHidesAnOlderLiveOne) {
  // Keys 0, 80 and 160 share start slot 0 and land at 0, 7, 6.
  hash_table t;
  // The test makes four additions in all. A fifth would rebuild the table and clear the dead slot
  // it is about.
  t.add(KeyOf(1), KeyOf(0));
  t.add(KeyOf(2), KeyOf(80));
  t.add(KeyOf(3), KeyOf(160));
  ASSERT_EQ(t.remove(KeyOf(0)), 1);
  // 160 again: the dead slot 0 comes first, so the older live entry at 6 stays behind.
  t.add(KeyOf(4), KeyOf(160));
  EXPECT_EQ(SlotOf(t, KeyOf(4)), 0);
  EXPECT_EQ(SlotOf(t, KeyOf(3)), 6);
  EXPECT_EQ(t.get(KeyOf(160)), KeyOf(4));
  // The removal takes the first match, at slot 0. The next lookup passes that dead slot and key 80
  // at slot 7, then finds the older entry at 6.
  EXPECT_EQ(t.remove(KeyOf(160)), 1);
  EXPECT_EQ(t.get(KeyOf(160)), KeyOf(3));
}

TEST(HashTable, PresizedTableHasSixteenSlotsPerEntryAndGrowsAtHalf) {
  UTILHashTable t(3);
  EXPECT_EQ(t.GetSize(), 48u);
  // The count starts at the requested 3 as if those entries were already added. So 21 adds reach
  // 24, half of 48, and the 22nd grows the table to 8 * 48 = 384.
  EXPECT_EQ(t.GetCount(), 3u);
  for (int k = 1; k <= 21; ++k) t.add(KeyOf(k), KeyOf(k * 7));
  EXPECT_EQ(t.GetCount(), 24u);
  EXPECT_EQ(t.GetSize(), 48u);
  t.add(KeyOf(22), KeyOf(22 * 7));
  EXPECT_EQ(t.GetSize(), 384u);
  for (int k = 1; k <= 22; ++k) EXPECT_EQ(t.get(KeyOf(k * 7)), KeyOf(k)) << k;
  EXPECT_EQ(UTILHashTable(0).GetSize(), 0u);
}

TEST(HashTable, CopiesStartEmpty) {
  hash_table t;
  t.add(KeyOf(1), KeyOf(10));
  hash_table copy(t);
  EXPECT_EQ(copy.GetSize(), 0u);
  EXPECT_EQ(copy.get(KeyOf(10)), nullptr);
  hash_table target;
  target.add(KeyOf(2), KeyOf(20));
  // Assignment empties the target instead of filling it: its own key 20 goes too, while the source
  // keeps its entry.
  target = t;
  EXPECT_EQ(target.GetSize(), 0u);
  EXPECT_EQ(target.get(KeyOf(20)), nullptr);
  EXPECT_EQ(t.get(KeyOf(10)), KeyOf(1));
}

TEST(HashTable, GetnextVisitsEveryLiveValueOnce) {
  hash_table t;
  for (int k = 1; k <= 100; ++k) t.add(KeyOf(k), KeyOf(k * 3));
  for (int k = 1; k <= 100; k += 2) t.remove(KeyOf(k * 3));
  std::vector<int> seen(101, 0);
  // The last call can find nothing but empty or dead slots and return null, so the value is tested
  // before it is used as an index.
  for (unsigned i = 0; i < t.GetSize();) {
    if (void* v = t.getnext(i))
      ++seen[static_cast<std::size_t>(reinterpret_cast<std::intptr_t>(v))];
  }
  for (int k = 1; k <= 100; ++k)
    EXPECT_EQ(seen[static_cast<std::size_t>(k)], k % 2 == 0 ? 1 : 0) << k;
}

TEST(HashTable, AddRemoveChurnKeepsTheTableBounded) {
  hash_table single;
  for (int k = 1; k <= 100000; ++k) {
    single.add(KeyOf(k), KeyOf(k));
    ASSERT_EQ(single.remove(KeyOf(k)), 1);
  }
  // 100000 additions went through 8 slots with at most one live at a time, so dead slots must be
  // reclaimed without growth.
  EXPECT_EQ(single.GetSize(), 8u);

  // 100 entries stay while 10^5 others come and go: growth needs an eighth of the slots
  // live, so the table cannot pass 4096 slots.
  hash_table churn;
  for (int k = 1; k <= 100; ++k) churn.add(KeyOf(k), KeyOf(k));
  for (int k = 1000; k < 101000; ++k) {
    churn.add(KeyOf(k), KeyOf(k));
    churn.remove(KeyOf(k));
  }
  // Sizes go 8, 64, 512, 4096. The 100 lasting entries exceed 512 / 8 = 64, so 4096 can be
  // reached, but at most 101 live entries stay below 4096 / 8 = 512.
  EXPECT_LE(churn.GetSize(), 4096u);
  for (int k = 1; k <= 100; ++k) ASSERT_EQ(churn.get(KeyOf(k)), KeyOf(k)) << k;
  EXPECT_EQ(churn.get(KeyOf(5000)), nullptr);
}

// The probe shortcut must choose exactly the slots the walk chooses, whatever the history.
template <class Table>
void ExpectSameLayout(const Table& a, const Table& b, int step) {
  // Sizes are compared first because the loops below index both tables by the size of a.
  ASSERT_EQ(a.GetSize(), b.GetSize()) << "step " << step;
  ASSERT_EQ(a.GetCount(), b.GetCount()) << "step " << step;
  for (unsigned i = 0; i < a.GetSize(); ++i)
    ASSERT_EQ(a.GetSlotState(i), b.GetSlotState(i)) << "slot " << i << " step " << step;
  // Each table needs its own cursor, since getnext advances the one it is given.
  for (unsigned i = 0, j = 0; i < a.GetSize();)
    ASSERT_EQ(a.getnext(i), b.getnext(j)) << "step " << step;
}

template <class Table>
void RunShortcutAgainstWalk(Table& walked, Table& shortcut, unsigned seed) {
  std::mt19937 gen(seed);
  // Every add stores a fresh value, so an entry that is stale or in another slot shows up as a
  // different value.
  std::intptr_t next_value = 1;
  for (int step = 0; step < 6000; ++step) {
    // 0 to 5 add, 6 to 8 remove and 9 looks up, so the tables grow while dead slots keep
    // appearing.
    const unsigned op = gen() % 10;
    // Keys from runs of consecutive tags (the walk's bad case) and from a small scattered set.
    const std::intptr_t key = gen() % 3 ? static_cast<std::intptr_t>(gen() % 3000)
                                        : static_cast<std::intptr_t>(gen() % 64) * 7919;
    if (op < 6) {
      walked.add(KeyOf(next_value), KeyOf(key));
      shortcut.add(KeyOf(next_value), KeyOf(key));
      ++next_value;
    } else if (op < 9) {
      ASSERT_EQ(walked.remove(KeyOf(key)), shortcut.remove(KeyOf(key))) << "step " << step;
    } else {
      ASSERT_EQ(walked.get(KeyOf(key)), shortcut.get(KeyOf(key))) << "step " << step;
    }
    if (step % 97 == 0) ExpectSameLayout(walked, shortcut, step);
  }
  ExpectSameLayout(walked, shortcut, -1);
  for (std::intptr_t key = 0; key < 3000; ++key)
    ASSERT_EQ(walked.get(KeyOf(key)), shortcut.get(KeyOf(key))) << key;
}

TEST(HashTable, ProbeShortcutChoosesTheSlotsOfTheWalk) {
  for (unsigned seed : {1u, 2u, 3u}) {
    ProbeTable walked(UINT_MAX);
    ProbeTable shortcut(0);
    RunShortcutAgainstWalk(walked, shortcut, seed);
  }
  // Pre-sized tables have sizes 16n, not powers of 8.
  for (unsigned n : {1u, 3u, 37u}) {
    // The sizes start at 16, 48 and 592; n also seeds the random run.
    PresizedProbeTable walked(n, UINT_MAX);
    PresizedProbeTable shortcut(n, 0);
    RunShortcutAgainstWalk(walked, shortcut, n);
  }
}

TEST(HashTable, ConsecutiveKeysStayFast) {
  // 2 * 10^5 consecutive tags: without the shortcut the walk costs minutes.
  hash_table t;
  // No time limit is asserted: a slow probe shows in the duration of the test.
  const std::intptr_t n = 200000;
  for (std::intptr_t k = 1; k <= n; ++k) t.add(KeyOf(k), KeyOf(k));
  for (std::intptr_t k = 1; k <= n; ++k) ASSERT_EQ(t.get(KeyOf(k)), KeyOf(k));
  for (std::intptr_t k = 1; k <= n; ++k) ASSERT_EQ(t.remove(KeyOf(k)), 1);
  EXPECT_EQ(CountState(t, 1), 0);
}

TEST(HashTable, OperatorNewUsesTheContainerHooks) {
  auto* t = new hash_table();
  t->add(KeyOf(1), KeyOf(2));
  EXPECT_EQ(t->get(KeyOf(2)), KeyOf(1));
  delete t;
  auto* u = new UTILHashTable(2);
  EXPECT_EQ(u->GetSize(), 32u);
  delete u;
}

}  // namespace
