#pragma once

// The list of the pattern mapper: the library's ordered list (a doubly linked list with a
// hash index from key to node, a cursor that makes walking by index cheap and a reversal
// flag that reverses it in constant time) offered without virtual operations. It never
// owns what its elements point to.

#include "base/containers/AFRKeys.h"
#include "base/containers/AFRList.h"

template <class T, class Key = voidkey<T>>
class AFRPlainList {
 public:
  AFRPlainList() = default;
  // Takes the other list's reversal flag, then appends its elements in logical order.
  AFRPlainList(const AFRPlainList& other) = default;
  // The count elements first[0], first[stride], ... in that logical order; the list is
  // reversed when reversed is nonzero.
  AFRPlainList(const T* first, int count, int stride, int reversed) {
    if (reversed) m_list.reverse();
    for (int i = 0; i < count; ++i) m_list.append(first[static_cast<long>(i) * stride]);
  }
  // Empties this list and appends the other's elements; the reversal flag stays this
  // list's own. Nothing happens when both are the same list.
  AFRPlainList& operator=(const AFRPlainList& other) = default;
  ~AFRPlainList() = default;

  // The element at logical index i (which must be valid); the cursor moves there.
  T& operator[](int i) const { return m_list.mloc(i); }
  T& mloc(int i) const { return m_list.mloc(i); }
  void set_crnt_to_i(int i) const { m_list.set_crnt_to_i(i); }
  int count() const { return m_list.num_entry(); }
  int num_entry() const { return m_list.num_entry(); }

  // At the logical end (the physical head of a reversed list).
  AFRPlainList& append(T x) {
    m_list.append(x);
    return *this;
  }
  // Appends unless the index holds x: 1 appended, 0 already present.
  int add(T x) { return m_list.add(x); }
  // add of every element of the other list, in its logical order.
  AFRPlainList& add(const AFRPlainList& other) {
    m_list.add(other.m_list);
    return *this;
  }
  // append of every element of the other list, duplicates kept.
  AFRPlainList& push(const AFRPlainList& other) {
    m_list.push(other.m_list);
    return *this;
  }
  // Inserts x so that it gets logical index i; nothing when i is outside 0..count().
  AFRPlainList& ins(T x, int i) {
    m_list.ins(x, i);
    return *this;
  }
  // Removes and answers the logical last element; T() for an empty list.
  T pop() { return m_list.pop(); }
  // Removes the element at logical index i: 1, or 0 when i is outside the list.
  int remove(int i) { return m_list.remove_index(i); }
  // Without pos: 1 when the index holds x. With pos: scans from *pos by value and writes
  // the index found there.
  int find(T x, int* pos = nullptr) const { return m_list.find(x, pos); }
  // Frees every node; the reversal flag stays.
  AFRPlainList& clear() {
    m_list.clear();
    return *this;
  }
  // Sorts the logical range first..last (last -1: the last element): compare(pivot, x)
  // negative places x before the pivot. Terminates for any comparison function.
  template <class Compare>
  AFRPlainList& qsort(Compare compare, int first = 0, int last = -1) {
    m_list.qsort(compare, first, last);
    return *this;
  }
  // Toggles the logical order in constant time.
  AFRPlainList& reverse() {
    m_list.reverse();
    return *this;
  }

 private:
  AFRList<T, 0, 1, Key> m_list;
};
