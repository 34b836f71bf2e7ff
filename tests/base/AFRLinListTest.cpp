/*
 * Tests AFR_Lin_List, a list of void pointers, mostly with small integers cast to pointers so that
 * contents read as plain numbers. P and V convert in and out, and Elements reads a list in logical
 * order for comparison. A random run checks the list against a model through an adapter, and the
 * other cases pin single behaviours: the lazily built index, reversal, removal, copying, searching
 * and sorting.
 */
#include "ListModel.h"
#include "base/containers/AFR_Lin_List.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The pointers made here are only compared or converted back by V, never dereferenced.
void* P(std::intptr_t bits) { return reinterpret_cast<void*>(bits); }
int V(void* p) { return static_cast<int>(reinterpret_cast<std::intptr_t>(p)); }

// Reads through operator[], so the result follows the logical order of a reversed list and
// exercises indexed access as well.
std::vector<int> Elements(const AFR_Lin_List& list) {
  std::vector<int> out;
  for (int i = 0; i < list.num_entry(); ++i) out.push_back(V(list[i]));
  return out;
}

// Gives the list the int interface that CheckListAgainstModel drives. Pop on an empty list yields
// 0, since V turns the null pointer into 0.
struct LinListAdapter {
  AFR_Lin_List list;
  void Push(int v) { list.push(P(v)); }
  void Insert(int v, int i) { list.ins(P(v), i); }
  int RemoveAt(int i) { return list.remove(i); }
  int Pop() { return V(list.pop()); }
  void Reverse() { list.reverse(); }
  int Find(int v) const { return list.find(P(v)); }
  int At(int i) const { return V(list[i]); }
  int Count() const { return list.num_entry(); }
};

TEST(AFRLinList, FollowsTheModelThroughRandomEdits) {
  // Fixed seeds make a failing run repeatable.
  for (unsigned seed = 11; seed <= 14; ++seed) CheckListAgainstModel<LinListAdapter>(seed, 4000);
}

TEST(AFRLinList, BuiltFromAStridedBlock) {
  char buf[32];
  // Three entries 8 bytes apart end at offset 16, inside the 32-byte buffer. The last argument
  // picks the direction: 1 puts buf + 16 first.
  AFR_Lin_List forward(buf, 3, 8, 0);
  ASSERT_EQ(forward.num_entry(), 3);
  EXPECT_EQ(forward[0], buf);
  EXPECT_EQ(forward[1], buf + 8);
  EXPECT_EQ(forward[2], buf + 16);
  AFR_Lin_List backward(buf, 3, 8, 1);
  EXPECT_EQ(backward[0], buf + 16);
  EXPECT_EQ(backward[2], buf);
  // A null block gives an empty list whatever the count.
  AFR_Lin_List none(nullptr, 5, 8, 0);
  EXPECT_EQ(none.num_entry(), 0);
}

TEST(AFRLinList, IndexIsBuiltByTheFirstMembershipTest) {
  AFR_Lin_List list;
  list.push(P(1));
  // A push needs no membership test, so there is no index yet; the add below has to look for its
  // element and builds it.
  EXPECT_EQ(list.GetHashTable(), nullptr);
  list.add(P(2));
  const UTILHashTable* index = list.GetHashTable();
  ASSERT_NE(index, nullptr);
  list.add(P(2));
  EXPECT_EQ(Elements(list), (std::vector<int>{1, 2}));

  // DelAll keeps the built index and keeps it current.
  EXPECT_EQ(list.DelAll(), 1);
  EXPECT_EQ(list.GetHashTable(), index);
  EXPECT_EQ(list.find(P(1)), 0);
  list.push(P(3));
  EXPECT_EQ(list.find(P(3)), 1);
  EXPECT_EQ(list.GetHashTable(), index);

  // clear drops it; the next test rebuilds it.
  list.clear();
  EXPECT_EQ(list.GetHashTable(), nullptr);
  list.push(P(4));
  EXPECT_EQ(list.find(P(4)), 1);
  EXPECT_NE(list.GetHashTable(), nullptr);
}

TEST(AFRLinList, IndexFollowsRemovalsPopsAndInsertions) {
  AFR_Lin_List list;
  for (int v = 1; v <= 5; ++v) list.push(P(v));
  ASSERT_EQ(list.find(P(3)), 1);  // builds the index
  // An int argument is a position, so this removes the value 3 at index 2; remove(P(9)) further
  // down looks for a value instead.
  list.remove(2);
  EXPECT_EQ(list.find(P(3)), 0);
  EXPECT_EQ(V(list.pop()), 5);
  EXPECT_EQ(list.find(P(5)), 0);
  list.ins(P(9), 1);
  EXPECT_EQ(list.find(P(9)), 1);
  EXPECT_EQ(Elements(list), (std::vector<int>{1, 9, 2, 4}));
  EXPECT_EQ(list.remove(P(9)), 1);
  EXPECT_EQ(list.find(P(9)), 0);
}

TEST(AFRLinList, RemoveEveryTakesEachCopyAndKeepsTheRest) {
  AFR_Lin_List list;
  for (int v : {5, 1, 5, 2, 5}) list.push(P(v));
  EXPECT_EQ(list.remove_every(P(5)), 3);
  EXPECT_EQ(Elements(list), (std::vector<int>{1, 2}));
  EXPECT_EQ(list.find(P(5)), 0);
  EXPECT_EQ(list.remove_every(P(9)), 0);

  // Copies side by side and at both ends, in a reversed list, with the cursor left anywhere:
  // the others keep their order and index access still finds them.
  AFR_Lin_List reversed;
  for (int v : {5, 5, 1, 5, 5, 2, 3, 5}) reversed.push(P(v));
  reversed.reverse();
  (void)reversed[4];
  // The logical order is 5, 3, 2, 5, 5, 1, 5, 5, so the read of index 4 left the cursor on a copy
  // that is now removed.
  EXPECT_EQ(reversed.remove_every(P(5)), 5);
  EXPECT_EQ(Elements(reversed), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(V(reversed[1]), 2);
  EXPECT_EQ(reversed.remove_every(P(3)), 1);
  EXPECT_EQ(Elements(reversed), (std::vector<int>{2, 1}));
}

// Removal through the index, at the ends and inside, in both orders, with the cursor left
// anywhere: the rest keeps its order, indexed access and membership stay right, and later
// pushes land at the logical end.
TEST(AFRLinList, RemoveUniqueAgreesWithAPlainVector) {
  for (int reversedFlag = 0; reversedFlag <= 1; ++reversedFlag) {
    AFR_Lin_List list;
    std::vector<int> model;
    for (int v = 1; v <= 40; ++v) {
      list.push(P(v));
      model.push_back(v);
    }
    if (reversedFlag) {
      list.reverse();
      model = std::vector<int>(model.rbegin(), model.rend());
    }
    unsigned state = 7;
    // A linear congruential generator with a fixed start. The shift drops the low bits, which
    // repeat with short periods, and n must not be 0, which the loop condition ensures for
    // model.size().
    auto next = [&state](unsigned n) {
      state = state * 1103515245u + 12345u;
      return (state >> 8) % n;
    };
    // Fresh values start above the initial 1 to 40, so no value is ever in the list twice, as the
    // find after each removal requires.
    int fresh = 100;
    while (!model.empty()) {
      (void)list[static_cast<int>(next(static_cast<unsigned>(model.size())))];
      // The size picks the place: 40 leaves remainder 1 and takes the front, 39 takes the last
      // index 38, and 38 takes a random index.
      const size_t at = model.size() > 2 && model.size() % 3 == 0 ? model.size() - 1
                        : model.size() % 3 == 1                   ? 0
                                                                  : next(model.size());
      const int v = model[at];
      ASSERT_EQ(list.remove_unique(P(v)), 1);
      model.erase(model.begin() + static_cast<long>(at));
      EXPECT_EQ(list.find(P(v)), 0);
      EXPECT_EQ(list.remove_unique(P(v)), 0);
      if (next(4) == 0) {
        list.push(P(fresh));
        model.push_back(fresh++);
      }
      // Stops at the first difference, because later rounds pick their values from the model and
      // would fail only as a consequence.
      ASSERT_EQ(Elements(list), model);
    }
    // The emptied list has to take elements again, so it is pushed to once more.
    EXPECT_EQ(list.remove_unique(P(1)), 0);
    list.push(P(5));
    EXPECT_EQ(Elements(list), (std::vector<int>{5}));
  }
}

TEST(AFRLinList, CopiesTakeTheReversalFlag) {
  AFR_Lin_List source;
  for (int v = 1; v <= 3; ++v) source.push(P(v));
  source.reverse();
  AFR_Lin_List target;
  target.push(P(8));
  // Assignment drops the old 8 and takes the reversal flag too, unlike AFRList, where only
  // construction does.
  target = source;
  EXPECT_EQ(Elements(target), (std::vector<int>{3, 2, 1}));
  target.push(P(4));  // reversed like its source
  EXPECT_EQ(Elements(target), (std::vector<int>{3, 2, 1, 4}));
  target.reverse();
  EXPECT_EQ(Elements(target), (std::vector<int>{4, 1, 2, 3}));

  AFR_Lin_List copied(source);
  EXPECT_EQ(Elements(copied), (std::vector<int>{3, 2, 1}));
  // Copying a list onto itself keeps it.
  copied.copy(copied);
  EXPECT_EQ(Elements(copied), (std::vector<int>{3, 2, 1}));
  copied = copied;
  EXPECT_EQ(copied.num_entry(), 3);
}

// Returns 0 for a match, as strcmp does. The key is const, so it is cast here instead of going
// through V.
int CompareNumbers(void* element, const void* key) {
  return V(element) == static_cast<int>(reinterpret_cast<std::intptr_t>(key)) ? 0 : 1;
}

TEST(AFRLinList, SearchCallsTheComparisonWithElementThenKey) {
  AFR_Lin_List list;
  for (int v : {7, 8, 7, 9}) list.push(P(v));
  // The search starts at the given index: from 2 it meets the second 7, from 3 only the 9 is left.
  int i = 2;
  EXPECT_EQ(list.search(P(7), CompareNumbers, &i), 1);
  EXPECT_EQ(i, 2);
  i = 3;
  EXPECT_EQ(list.search(P(7), CompareNumbers, &i), 0);
  EXPECT_EQ(list.search(P(9), CompareNumbers), 1);
}

TEST(AFRLinList, OutOfRangeRemovalsAndEmptyPops) {
  AFR_Lin_List list;
  EXPECT_EQ(list.pop(), nullptr);
  EXPECT_EQ(list.remove(P(1)), 0);
  list.push(P(1));
  EXPECT_EQ(list.remove(-1), 0);
  // Position 1 is one past the single element, though 1 is also the value stored.
  EXPECT_EQ(list.remove(1), 0);
  EXPECT_EQ(list.num_entry(), 1);
}

int Ascending(const void* a, const void* b) {
  return V(const_cast<void*>(a)) - V(const_cast<void*>(b));
}

TEST(AFRLinList, QsortSortsInPlaceLargestFirst) {
  AFR_Lin_List list;
  for (int v : {4, 1, 3, 5, 2}) list.push(P(v));
  // An end of -1 means the last element.
  list.qsort(Ascending, 0, -1);
  EXPECT_EQ(Elements(list), (std::vector<int>{5, 4, 3, 2, 1}));
  list.qsort(Ascending, 1, 3);
  EXPECT_EQ(Elements(list), (std::vector<int>{5, 4, 3, 2, 1}));
  list.reverse();
  // Bounds are logical and inclusive: the reversed list reads 1, 2, 3, 4, 5, and sorting 0 to 2
  // turns only 1, 2, 3 around.
  list.qsort(Ascending, 0, 2);
  EXPECT_EQ(Elements(list), (std::vector<int>{3, 2, 1, 4, 5}));
  EXPECT_EQ(list.find(P(4)), 1);
  list.swap(0, 4);
  EXPECT_EQ(Elements(list), (std::vector<int>{5, 2, 1, 4, 3}));
}

}  // namespace
