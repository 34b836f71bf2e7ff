/*
 * Tests the AFRList template, mostly with int elements. Cases build a list with ListOf and compare
 * it through Elements, and a random run checks it against a model through an adapter. Plain find
 * and add answer from an index while find with a start scans the elements, and several cases fix
 * where the two differ. The rest covers reversal, copying, whole-list operations, sorting with
 * well-behaved and erratic comparisons, and pointer elements.
 */
#include "ListModel.h"
#include "base/containers/AFRList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <pthread.h>
#include <vector>

namespace {

std::vector<int> Elements(const AFRList<int>& list) {
  std::vector<int> out;
  for (int i = 0; i < list.num_entry(); ++i) out.push_back(list[i]);
  return out;
}

// Uses push and not add, so repeated values stay in; several cases depend on that.
AFRList<int> ListOf(std::initializer_list<int> values) {
  AFRList<int> list;
  for (int v : values) list.push(v);
  return list;
}

struct AFRListAdapter {
  AFRList<int> list;
  void Push(int v) { list.push(v); }
  void Insert(int v, int i) { list.ins(v, i); }
  // For int elements remove(i) would look for the value i, so removal by position needs
  // remove_index.
  int RemoveAt(int i) { return list.remove_index(i); }
  int Pop() { return list.pop(); }
  void Reverse() { list.reverse(); }
  int Find(int v) const { return list.find(v); }
  int At(int i) const { return list[i]; }
  int Count() const { return list.num_entry(); }
};

TEST(AFRList, FollowsTheModelThroughRandomEdits) {
  for (unsigned seed = 1; seed <= 4; ++seed) CheckListAgainstModel<AFRListAdapter>(seed, 4000);
}

TEST(AFRList, EmptyListPopsAndRemovesNothing) {
  AFRList<int> list;
  // An empty pop returns the zero value of the element type, so a caller needs num_entry to tell
  // it from a stored 0 or null.
  EXPECT_EQ(list.pop(), 0);
  EXPECT_EQ(list.remove(7), 0);
  EXPECT_EQ(list.remove_index(0), 0);
  AFRList<int*> pointers;
  EXPECT_EQ(pointers.pop(), nullptr);
  EXPECT_EQ(list.num_entry(), 0);
}

TEST(AFRList, RemoveEveryTakesEachCopyAndKeepsTheRest) {
  AFRList<int> list = ListOf({5, 1, 5, 2, 5});
  EXPECT_EQ(list.remove_every(5), 3);
  EXPECT_EQ(Elements(list), (std::vector<int>{1, 2}));
  EXPECT_EQ(list.find(5), 0);
  EXPECT_EQ(list.remove_every(9), 0);
}

TEST(AFRList, ReversedListReadsPushesAndPopsFromTheOtherEnd) {
  AFRList<int> list = ListOf({1, 2, 3});
  list.reverse();
  EXPECT_EQ(list[0], 3);
  list.push(4);
  EXPECT_EQ(Elements(list), (std::vector<int>{3, 2, 1, 4}));
  // Push and pop share the logical end, so the 4 just pushed comes out first and then the 1.
  EXPECT_EQ(list.pop(), 4);
  EXPECT_EQ(list.pop(), 1);
  EXPECT_EQ(Elements(list), (std::vector<int>{3, 2}));
}

TEST(AFRList, InsertingAtTheFrontOfAReversedListKeepsItReversed) {
  AFRList<int> list = ListOf({1, 2, 3});
  list.reverse();
  list.ins(9, 0);
  EXPECT_EQ(Elements(list), (std::vector<int>{9, 3, 2, 1}));
  // Still reversed: a push goes to the logical end.
  list.push(8);
  EXPECT_EQ(Elements(list), (std::vector<int>{9, 3, 2, 1, 8}));
  // The position is logical: 7 takes index 2 and the elements from there on move back by one.
  list.ins(7, 2);
  EXPECT_EQ(Elements(list), (std::vector<int>{9, 3, 7, 2, 1, 8}));
  list.ins(6, 7);  // outside: nothing
  list.ins(6, -1);
  EXPECT_EQ(list.num_entry(), 6);
}

TEST(AFRList, RemovingOneOfTwoCopiesHidesTheOtherFromTheIndexOnly) {
  AFRList<int> list = ListOf({5, 6, 5});
  EXPECT_EQ(list.remove(5), 1);  // the first copy
  EXPECT_EQ(Elements(list), (std::vector<int>{6, 5}));
  // The removal took the value out of the index although a copy remains, so plain find misses it;
  // the scan below finds it at position 1.
  EXPECT_EQ(list.find(5), 0);
  int pos = 0;
  EXPECT_EQ(list.find(5, &pos), 1);
  EXPECT_EQ(pos, 1);
  // add no longer sees the remaining copy.
  EXPECT_EQ(list.add(5), 1);
  EXPECT_EQ(Elements(list), (std::vector<int>{6, 5, 5}));
}

TEST(AFRList, FindWithAStartScansFromThereAndStopsAtTheEnd) {
  AFRList<int> list = ListOf({4, 7, 4, 9});
  // pos is both start and result: scanning from 1 passes over the 4 at index 0 and reports index
  // 2.
  int pos = 1;
  EXPECT_EQ(list.find(4, &pos), 1);
  EXPECT_EQ(pos, 2);
  // 4 equals the number of elements, so nothing is left to scan and pos keeps its value.
  pos = 4;
  EXPECT_EQ(list.find(4, &pos), 0);
  EXPECT_EQ(pos, 4);
  // A negative start finds nothing; it is not taken as the front.
  pos = -1;
  EXPECT_EQ(list.find(4, &pos), 0);
  int start = 1;
  // Removes the 4 at index 2 and leaves the one at index 0, which lies before the start.
  EXPECT_EQ(list.remove(4, &start), 1);
  EXPECT_EQ(start, 1);  // not written
  EXPECT_EQ(Elements(list), (std::vector<int>{4, 7, 9}));
}

TEST(AFRList, CopiesTakeTheLogicalOrderAndOnlyConstructionTakesTheFlag) {
  AFRList<int> source = ListOf({1, 2, 3});
  source.reverse();
  AFRList<int> target = ListOf({8});
  // Assignment copies the elements in logical order but leaves the target's own flag alone,
  // whereas the construction below also takes the flag.
  target = source;
  EXPECT_EQ(Elements(target), (std::vector<int>{3, 2, 1}));
  target.push(4);  // target is not reversed
  EXPECT_EQ(Elements(target), (std::vector<int>{3, 2, 1, 4}));

  AFRList<int> constructed(source);
  constructed.push(4);  // the copy is reversed like its source
  EXPECT_EQ(Elements(constructed), (std::vector<int>{3, 2, 1, 4}));
  constructed.reverse();
  EXPECT_EQ(Elements(constructed), (std::vector<int>{4, 1, 2, 3}));

  target = target;
  EXPECT_EQ(target.num_entry(), 4);
}

TEST(AFRList, PushingAListOntoItselfDoublesIt) {
  AFRList<int> list = ListOf({1, 2});
  // The source grows while it is being read, so the copying has to stop at the original two
  // elements.
  list.push(list);
  EXPECT_EQ(Elements(list), (std::vector<int>{1, 2, 1, 2}));
  list.reverse();
  list.push(list);
  EXPECT_EQ(Elements(list), (std::vector<int>{2, 1, 2, 1, 2, 1, 2, 1}));
}

TEST(AFRList, ListOperations) {
  AFRList<int> list = ListOf({1, 2, 3, 4});
  const AFRList<int> some = ListOf({2, 4});
  const AFRList<int> others = ListOf({5, 6});
  // Asks whether every element of the argument is present; {2, 5} fails on the 5.
  EXPECT_EQ(list.find(some), 1);
  EXPECT_EQ(list.find(ListOf({2, 5})), 0);
  EXPECT_EQ(some.find(list), 0);  // fewer elements
  EXPECT_EQ(list.contains_none(others), 1);
  EXPECT_EQ(list.contains_none(some), 0);
  EXPECT_EQ(list.contains_none(AFRList<int>()), 1);
  // The 3 is already there and the second 5 repeats the first, so only one 5 is added.
  list.add(ListOf({3, 5, 5}));
  EXPECT_EQ(Elements(list), (std::vector<int>{1, 2, 3, 4, 5}));
  list -= some;
  EXPECT_EQ(Elements(list), (std::vector<int>{1, 3, 5}));
  // The argument shrinks as its own elements are removed, and still none may be left over.
  list.remove(list);
  EXPECT_EQ(list.num_entry(), 0);
}

TEST(AFRList, SwapExchangesElementsAndKeepsMembership) {
  AFRList<int> list = ListOf({1, 2, 3, 4});
  list.swap(0, 3);
  EXPECT_EQ(Elements(list), (std::vector<int>{4, 2, 3, 1}));
  EXPECT_EQ(list.find(4), 1);
  EXPECT_EQ(list.find(1), 1);
}

int Difference(int a, int b) { return a - b; }

TEST(AFRList, QsortWithAnAscendingComparisonOrdersLargestFirst) {
  AFRList<int> list = ListOf({5, 1, 9, 3, 7, 3});
  list.qsort(Difference, 0, -1);
  EXPECT_EQ(Elements(list), (std::vector<int>{9, 7, 5, 3, 3, 1}));
  // A sub-range, and a range outside the list (ignored).
  list.qsort([](int a, int b) { return b - a; }, 1, 3);
  // The inclusive range 1 to 3 held 7, 5, 3, and the flipped comparison puts the smallest first.
  EXPECT_EQ(Elements(list), (std::vector<int>{9, 3, 5, 7, 3, 1}));
  // With six elements the last index is 5, so an end of 6 is outside, as is a start of -1.
  list.qsort(Difference, 0, 6);
  list.qsort(Difference, -1, 2);
  EXPECT_EQ(Elements(list), (std::vector<int>{9, 3, 5, 7, 3, 1}));
  // The list is rebuilt in the sorted order whatever its flag, and stays reversed.
  list.reverse();
  list.qsort(Difference);
  EXPECT_EQ(Elements(list), (std::vector<int>{9, 7, 5, 3, 3, 1}));
  list.push(0);
  EXPECT_EQ(list[6], 0);
  EXPECT_EQ(list.find(7), 1);
}

TEST(AFRList, QsortSurvivesComparisonsThatAreNotOrderings) {
  // a - b overflows for these; a random answer is no ordering at all.
  AFRList<int> list = ListOf({INT_MIN, INT_MAX, 0, -1, 1, INT_MIN, INT_MAX});
  // Such comparisons promise no particular order, so both sides are sorted and only the contents
  // compared.
  std::vector<int> before = Elements(list);
  list.qsort(Difference);
  std::vector<int> after = Elements(list);
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(before, after);

  unsigned state = 1;
  AFRList<int> many;
  for (int i = 0; i < 1000; ++i) many.push(i);
  many.qsort([&state](int, int) {
    // The shifted state fits in 16 bits, so the cast cannot turn negative and the answer is -1, 0
    // or 1.
    return static_cast<int>((state = state * 1103515245u + 12345u) >> 16) % 3 - 1;
  });
  std::vector<int> all = Elements(many);
  std::sort(all.begin(), all.end());
  // After sorting, value i at index i shows that no element was lost or doubled.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(all[static_cast<std::size_t>(i)], i);
}

// Has the signature pthread_create expects; the argument is the list to sort.
void* SortAllBeforeThePivot(void* list) {
  static_cast<AFRList<int>*>(list)->qsort([](int, int) { return -1; });
  return nullptr;
}

TEST(AFRList, QsortOfAOneSidedComparisonRunsInASmallStack) {
  // Every entry goes before the pivot, so each partition peels off one entry: a recursion
  // per part would nest 5000 deep and overflow this 256 KiB stack.
  AFRList<int> list;
  for (int i = 0; i < 5000; ++i) list.push(7);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, SortAllBeforeThePivot, &list), 0);
  // Joined before the list is read or leaves scope, since the thread sorts that same object.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(list.num_entry(), 5000);
  EXPECT_EQ(list[4999], 7);
}

TEST(AFRList, PointerListsNeverOwnTheirElements) {
  int a = 1, b = 2;
  auto* list = new AFRList<int*>();
  list->push(&a);
  list->push(&b);
  // The literal 0 is an int and so selects removal by position; &b below selects removal by value.
  EXPECT_EQ(list->remove(0), 1);  // by index for pointer elements
  EXPECT_EQ((*list)[0], &b);
  EXPECT_EQ(list->remove(&b), 1);
  list->push(&a);
  // The list still holds &a here, and a is a local variable, so the destructor must not free it.
  delete list;
  EXPECT_EQ(a, 1);

  AFRList<int>* lists = new AFRList<int>[3];
  lists[1].push(5);
  AFRList<int>::DeleteArray(lists);
}

TEST(AFRList, ConstKeyListsAnswerEveryElementAsPresent) {
  struct Point {
    double x;
    bool operator==(const Point& o) const { return x == o.x; }
  };
  // Point has no hash, only operator==. With constkey all points share one key, so once anything
  // is pushed the index reports every point as present; only the scan from a start compares the
  // points themselves.
  AFRList<Point, 0, 1, constkey<Point>> points;
  points.push(Point{1.0});
  points.push(Point{2.0});
  EXPECT_EQ(points.num_entry(), 2);
  EXPECT_EQ(points.add(Point{3.0}), 0);  // the key 0 is already indexed
  int pos = 0;
  EXPECT_EQ(points.find(Point{2.0}, &pos), 1);
  EXPECT_EQ(pos, 1);
}

TEST(AFRList, CopyingListsOfListsCopiesThePointers) {
  AFRList<int> inner = ListOf({1});
  AFRList<AFRList<int>*, 1> outer;
  outer.push(&inner);
  AFRList<AFRList<int>*, 1> copy(outer);
  // Copying the outer list does not clone the inner one: both hold the same address.
  EXPECT_EQ(copy[0], &inner);
}

}  // namespace
