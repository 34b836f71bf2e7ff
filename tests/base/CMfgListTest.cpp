/*
 * Exercises insertion, removal, search and copying on a position-based list of ints. A POSITION
 * returned by an insert or a search is the handle for later edits, and null means either the end
 * of a walk or no match. Order is checked through Values, which walks from the head with GetNext
 * until the position turns null.
 */
#include "base/containers/CMfgList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using IntList = CMfgList<int, int>;

std::vector<int> Values(const IntList& list) {
  std::vector<int> out;
  for (IntList::POSITION pos = list.GetHeadPosition(); pos;) out.push_back(list.GetNext(pos));
  return out;
}

TEST(CMfgList, InsertsAtBothEndsAndAroundPositions) {
  IntList list;
  EXPECT_EQ(list.IsEmpty(), 1);
  IntList::POSITION two = list.AddTail(2);
  list.AddHead(1);
  list.AddTail(4);
  list.InsertAfter(two, 3);
  // The handle to 2 stays usable while neighbours are linked in on both sides, so 15 lands between
  // 1 and 2.
  list.InsertBefore(two, 15);
  list.InsertBefore(nullptr, 0);  // as AddHead
  list.InsertAfter(nullptr, 5);   // as AddTail
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 15, 2, 3, 4, 5}));
  EXPECT_EQ(list.GetCount(), 7);
  EXPECT_EQ(list.GetTail(), 5);
  EXPECT_EQ(list.GetHead(), 0);
}

TEST(CMfgList, RemovesAtEveryPlace) {
  IntList list;
  for (int v = 1; v <= 5; ++v) list.AddTail(v);
  // Index 2 of 1..5 holds 3, so this covers a middle node; the head (1) and the tail (5) follow,
  // leaving 2 and 4.
  list.RemoveAt(list.FindIndex(2));
  list.RemoveAt(list.GetHeadPosition());
  list.RemoveAt(list.GetTailPosition());
  EXPECT_EQ(Values(list), (std::vector<int>{2, 4}));
  EXPECT_EQ(list.RemoveHead(), 2);
  EXPECT_EQ(list.RemoveTail(), 4);
  EXPECT_EQ(list.IsEmpty(), 1);
  // Appending after the list has been emptied from both ends fails if a stale head or tail link
  // remains.
  list.AddTail(9);
  EXPECT_EQ(Values(list), (std::vector<int>{9}));
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(CMfgList, FindStartsAfterTheGivenPosition) {
  IntList list;
  for (int v : {7, 8, 7}) list.AddTail(v);
  IntList::POSITION first = list.Find(7);
  ASSERT_EQ(first, list.GetHeadPosition());
  IntList::POSITION second = list.Find(7, first);
  EXPECT_EQ(second, list.GetTailPosition());
  EXPECT_EQ(list.Find(7, second), nullptr);
  EXPECT_EQ(list.Find(6), nullptr);
  EXPECT_EQ(list.FindIndex(-1), nullptr);
  EXPECT_EQ(list.FindIndex(3), nullptr);
  EXPECT_EQ(list.GetAt(list.FindIndex(1)), 8);
  EXPECT_EQ(list.IndexOf(8), 1);
  EXPECT_EQ(list.IndexOf(6), -1);
  list.SetAt(list.FindIndex(1), 6);
  EXPECT_EQ(list.IndexOf(6), 1);
}

TEST(CMfgList, CopiesValuesBetweenLists) {
  IntList a;
  for (int v : {1, 2}) a.AddTail(v);
  // Appending a list to itself must stop at the original tail, or the walk would chase the nodes
  // it adds.
  a.AddTail(a);
  EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 1, 2}));
  IntList b;
  b.AddTail(3);
  a.CopyTo(b);
  EXPECT_EQ(Values(b), (std::vector<int>{3, 1, 2, 1, 2}));

  IntList unique;
  unique.AddTail(2);
  // From 3, 1, 2, 1, 2 the 2 is already present and the second 1 is a repeat, so just 3 and 1 are
  // added. The source ends up empty, except when it is the target itself, as below.
  unique.AddTailUnique(b);
  EXPECT_EQ(Values(unique), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(b.IsEmpty(), 1);
  unique.AddTailUnique(unique);
  EXPECT_EQ(Values(unique), (std::vector<int>{2, 3, 1}));
}

}  // namespace
