/*
 * Exercises the plain list through its public calls: logical order under reversal, insertion and
 * removal by index, lookup by value, and sorting. Of builds a list by appending and Elements reads
 * it back through the index operator, so the expectations see logical order and not storage order.
 * Several tests call find or add after a change, since lookup has to keep in step with the
 * contents.
 */
#include "mappers/AFRPlainList.h"
#include "pattern/FRFeatureParameter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Elements(const AFRPlainList<int>& list) {
  std::vector<int> out;
  for (int i = 0; i < list.count(); ++i) out.push_back(list[i]);
  return out;
}

AFRPlainList<int> Of(std::initializer_list<int> values) {
  AFRPlainList<int> list;
  for (int v : values) list.append(v);
  return list;
}

TEST(PlainList, ReversalFlipsLogicalOrderAndAppendsAtTheLogicalEnd) {
  AFRPlainList<int> list = Of({1, 2});
  list.reverse();
  EXPECT_EQ(list[0], 2) << "the element appended last before the reversal comes first";
  list.append(3);
  EXPECT_EQ(Elements(list), (std::vector<int>{2, 1, 3}));

  // A copy keeps the logical order and is reversed itself; assignment keeps the target's
  // own flag.
  AFRPlainList<int> copy(list);
  EXPECT_EQ(Elements(copy), (std::vector<int>{2, 1, 3}));
  copy.reverse();
  EXPECT_EQ(Elements(copy), (std::vector<int>{3, 1, 2}));
  AFRPlainList<int> assigned = Of({9});
  assigned = list;
  assigned.reverse();
  EXPECT_EQ(Elements(assigned), (std::vector<int>{3, 1, 2}));
}

TEST(PlainList, InsertRemoveFindAndAdd) {
  AFRPlainList<int> list = Of({10, 20, 30});
  // add refuses a value already present and returns 0; a new one is appended and returns 1.
  EXPECT_EQ(list.add(20), 0);
  EXPECT_EQ(list.count(), 3);
  EXPECT_EQ(list.add(40), 1);
  // ins takes the value, then the index. Index 6 equals the count at that moment and so appends
  // 50; index 9 is past the end and 99 is dropped.
  list.ins(5, 0).ins(25, 3).ins(50, 6).ins(99, 9);
  EXPECT_EQ(Elements(list), (std::vector<int>{5, 10, 20, 25, 30, 40, 50}));
  // The second argument is the start index going in and the found index coming out: from 2, 40 is
  // found at 5; from 6 it is missed.
  int at = 2;
  EXPECT_EQ(list.find(40, &at), 1);
  EXPECT_EQ(at, 5);
  at = 6;
  EXPECT_EQ(list.find(40, &at), 0);
  EXPECT_EQ(list.remove(7), 0);
  EXPECT_EQ(list.remove(0), 1);
  EXPECT_EQ(list.pop(), 50);
  EXPECT_EQ(Elements(list), (std::vector<int>{10, 20, 25, 30, 40}));

  AFRPlainList<int> one = Of({7});
  EXPECT_EQ(one.remove(0), 1);
  EXPECT_EQ(one.count(), 0);
  EXPECT_EQ(one.remove(0), 0);
  // pop on an empty list returns 0, which looks the same as a stored 0.
  EXPECT_EQ(one.pop(), 0);
  one.append(8);
  EXPECT_EQ(Elements(one), (std::vector<int>{8}));
}

TEST(PlainList, ClearForgetsTheIndex) {
  AFRPlainList<int> list = Of({1, 2, 3});
  list.clear();
  EXPECT_EQ(list.find(2), 0);
  list.append(2);
  EXPECT_EQ(list.find(2), 1);
  EXPECT_EQ(Elements(list), (std::vector<int>{2}));
}

TEST(PlainList, ArrayConstructorPushAddAndSort) {
  const int values[] = {4, 0, 3, 0, 1, 0, 2};
  // Four elements at a stride of 2 take indices 0, 2, 4 and 6 and skip the zeros.
  AFRPlainList<int> strided(values, 4, 2, 0);
  EXPECT_EQ(Elements(strided), (std::vector<int>{4, 3, 1, 2}));
  AFRPlainList<int> empty(values, 0, 1, 1);
  EXPECT_EQ(empty.count(), 0);

  AFRPlainList<int> more = Of({3, 5});
  AFRPlainList<int> pushed = strided;
  // push keeps duplicates, so 4 + 2 gives 6; add below skips the 3 and takes only the 5.
  pushed.push(more);
  EXPECT_EQ(pushed.count(), 6);
  strided.add(more);
  EXPECT_EQ(Elements(strided), (std::vector<int>{4, 3, 1, 2, 5}));

  // compare(pivot, x) negative puts x before the pivot: ascending order.
  strided.qsort([](int pivot, int x) { return x < pivot ? -1 : 1; });
  EXPECT_EQ(Elements(strided), (std::vector<int>{1, 2, 3, 4, 5}));
  // Both bounds are inclusive: positions 1 to 3 turn from 2, 3, 4 into 4, 3, 2, and the ends stay
  // put.
  strided.qsort([](int pivot, int x) { return x > pivot ? -1 : 1; }, 1, 3);
  EXPECT_EQ(Elements(strided), (std::vector<int>{1, 4, 3, 2, 5}));
}

TEST(PlainList, ListsOfDoublesAreKeyedByTheirScaledValue) {
  AFRPlainList<double, doublekey> list;
  EXPECT_EQ(list.add(0.5), 1);
  EXPECT_EQ(list.add(0.5), 0);
  EXPECT_EQ(list.add(0.50000002), 1) << "keys differ from 1e-8 on";
  EXPECT_EQ(list.count(), 2);
}

}  // namespace
