/*
 * Checks a keyed map that also remembers insertion order. Lookups and removals go through the key,
 * while GetStartPosition and GetNextAssoc walk the associations in the order they were first
 * added, which Pairs turns into a vector for comparison. The later cases check that values are
 * held by copy and that a key functor decides which keys count as equal.
 */
#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

template <class K, class V, class Key>
std::vector<std::pair<K, V>> Pairs(const FRMap<K, V, Key>& map) {
  std::vector<std::pair<K, V>> out;
  K key{};
  V value{};
  for (auto pos = map.GetStartPosition(); pos;) {
    // Fills key and value and also advances pos, so the loop header needs no step of its own.
    map.GetNextAssoc(pos, key, value);
    out.emplace_back(key, value);
  }
  return out;
}

using Pairs_t = std::vector<std::pair<int, int>>;

TEST(FRMap, KeepsOneAssociationPerKeyInInsertionOrder) {
  FRMap<int, int> map;
  map[5] = 1;
  map[3] = 2;
  // Overwriting an existing key keeps its place, so 5 still comes before 3.
  map[5] = 7;
  EXPECT_EQ(Pairs(map), (Pairs_t{{5, 7}, {3, 2}}));
  EXPECT_EQ(map.GetCount(), 2);
  map.SetAt(8, 9);
  int value = 0;
  EXPECT_EQ(map.Lookup(8, value), 1);
  EXPECT_EQ(value, 9);
  // A new association reads 0 before it is set.
  EXPECT_EQ(map[11], 0);
}

TEST(FRMap, AnUntouchedMapHasNoKeys) {
  FRMap<int, int> map;
  int value = 42;
  EXPECT_EQ(map.Contains(1), 0);
  EXPECT_EQ(map.Lookup(1, value), 0);
  // A failed lookup leaves the caller's variable alone, so the return value is what tells a miss
  // from a hit.
  EXPECT_EQ(value, 42);
  EXPECT_EQ(map.RemoveKey(1), 0);
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  EXPECT_EQ(map.IsEmpty(), 1);
}

TEST(FRMap, RemovingKeysRelinksTheOrder) {
  FRMap<int, int> map;
  for (int k = 1; k <= 4; ++k) map[k] = k * 10;
  EXPECT_EQ(map.RemoveKey(1), 1);
  EXPECT_EQ(map.RemoveKey(3), 1);
  EXPECT_EQ(map.RemoveKey(3), 0);
  EXPECT_EQ(Pairs(map), (Pairs_t{{2, 20}, {4, 40}}));
  // Takes the last and then the first remaining association; the insert of 6 afterwards fails if
  // the order links still refer to removed entries.
  EXPECT_EQ(map.RemoveKey(4), 1);
  EXPECT_EQ(map.RemoveKey(2), 1);
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  map[6] = 60;
  EXPECT_EQ(Pairs(map), (Pairs_t{{6, 60}}));
}

TEST(FRMap, AssignmentCopiesEveryAssociation) {
  FRMap<int, int> map;
  map[2] = 20;
  map[1] = 10;
  // Clearing the target before copying would lose both entries here, since source and target are
  // the same map.
  map = map;
  EXPECT_EQ(Pairs(map), (Pairs_t{{2, 20}, {1, 10}}));
  FRMap<int, int> copy(map);
  copy[3] = 30;
  EXPECT_EQ(Pairs(copy), (Pairs_t{{2, 20}, {1, 10}, {3, 30}}));
  EXPECT_EQ(map.Contains(3), 0);

  copy = FRMap<int, int>();
  EXPECT_EQ(copy.GetStartPosition(), nullptr);
  EXPECT_EQ(copy.Contains(2), 0);
  copy[4] = 40;
  EXPECT_EQ(Pairs(copy), (Pairs_t{{4, 40}}));
  map.RemoveAll();
  EXPECT_EQ(map.Contains(2), 0);
  map[2] = 5;
  EXPECT_EQ(map.Contains(2), 1);
}

TEST(FRMap, ListValuesAreCopied) {
  FRMap<int, AFRList<int>> map;
  EXPECT_EQ(map[7].num_entry(), 0);
  AFRList<int> first;
  first.push(1);
  first.push(2);
  map.SetAt(7, first);
  // The map keeps its own copy: the push of 3 that follows does not reach it, and the lookup still
  // finds two entries.
  first.push(3);
  AFRList<int> out;
  ASSERT_EQ(map.Lookup(7, out), 1);
  EXPECT_EQ(out.num_entry(), 2);

  AFRList<int> second;
  second.push(9);
  map.AppendToValue(7, first);
  // The stored list ends as just {9}, so the value passed last replaces the earlier contents
  // rather than being joined to them.
  map.AppendToValue(7, second);
  ASSERT_EQ(map.Lookup(7, out), 1);
  ASSERT_EQ(out.num_entry(), 1);
  EXPECT_EQ(out[0], 9);
  map.AppendToValue(7, map[7]);
  EXPECT_EQ(map[7].num_entry(), 1);

  FRMap<int, AFRList<int>> copy(map);
  copy[7].push(10);
  EXPECT_EQ(map[7].num_entry(), 1);
}

struct Record {
  int tag;
};

// Keyed by the record's tag rather than its address, as a face handle is keyed by its tag.
class RecordTagKey : public basekey<Record> {
 public:
  void* key(Record r) override { return fr_key_bits(r.tag); }
};

TEST(FRMap, KeysThroughACustomKeyFunctor) {
  FRMap<Record, int, RecordTagKey> map;
  map[Record{4}] = 1;
  // A separate temporary with the same tag yields the same key bits, so this overwrites the 1 and
  // the count stays at two after tag 5 is added.
  map[Record{4}] = 2;
  map[Record{5}] = 3;
  EXPECT_EQ(map.GetCount(), 2);
  int value = 0;
  EXPECT_EQ(map.Lookup(Record{4}, value), 1);
  EXPECT_EQ(value, 2);

  Record a{1}, b{2};
  FRMap<Record*, Record*> pointers;
  pointers[&a] = &b;
  EXPECT_EQ(pointers.Contains(&a), 1);
  EXPECT_EQ(pointers.Contains(&b), 0);
}

}  // namespace
