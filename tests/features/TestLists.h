/*
 * Turns literal value lists into the library's containers and back into vectors, so that a test
 * can compare a whole list, order and repeats included, in one EXPECT_EQ.
 */
#pragma once

// Building and reading the library's lists in tests.

#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"

#include <initializer_list>
#include <vector>

inline AFRList<int> Tags(std::initializer_list<int> tags) {
  AFRList<int> list;
  for (int tag : tags) list.push(tag);
  return list;
}

inline std::vector<int> Values(const AFRList<int>& list) {
  std::vector<int> values;
  for (int i = 0; i < list.num_entry(); ++i) values.push_back(list[i]);
  return values;
}

template <class T>
std::vector<T> Values(const CMfgList<T>& list) {
  std::vector<T> values;
  // GetNext returns the entry at pos and moves pos on; pos is null after the last entry, which
  // ends the loop.
  for (auto pos = list.GetHeadPosition(); pos;) values.push_back(list.GetNext(pos));
  return values;
}

template <class T>
void Fill(CMfgList<T>& list, std::initializer_list<T> values) {
  for (T value : values) list.AddTail(value);
}

class CMfgObject;
inline std::vector<CMfgObject*> Objects(std::initializer_list<CMfgObject*> objects) {
  return std::vector<CMfgObject*>(objects);
}
