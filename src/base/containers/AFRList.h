#pragma once

#include "base/FRExport.h"
#include "base/containers/AFRKeys.h"
#include "base/containers/detail/KeySet.h"
#include "base/containers/detail/ListChain.h"
#include "base/containers/detail/PartitionSort.h"
#include "base/containers/hash_table.h"

#include <cassert>
#include <cstddef>
#include <type_traits>
#include <vector>

// A node of AFRList: the element and the two links. Constructing it links it in between
// the given neighbours (either may be null).
template <class T>
struct AFRListNode {
  AFRListNode(T element, AFRListNode* previous, AFRListNode* following)
      : elem(element), prev(previous), next(following) {
    if (prev) prev->next = this;
    if (next) next->prev = this;
  }

  static void* operator new(std::size_t n) { return hash_table::operator new(n); }
  static void operator delete(void* p) noexcept { hash_table::operator delete(p); }

  T elem;
  AFRListNode* prev;
  AFRListNode* next;
};

// The library's ordered list (of kernel tags, AFRList<int>, and of pointers to records).
// A doubly linked list whose elements' keys (through the key functor) are also kept in a set,
// detail::KeySet, so that membership costs one lookup; access by logical index walks from the
// nearest of head, tail and a remembered cursor; reverse() flips the logical order in O(1).
//
// Contract, shared by every subsystem:
// - Indices are logical, 0..num_entry()-1. mloc, operator[], get, set_crnt_to_i and swap do
//   not check them. Writing through the returned reference must not change an element's key.
// - The list never owns what its elements point to; clearing or destroying it frees nodes.
// - The index answers presence only. Pushing an element already present keeps its one key;
//   removing either copy then removes the key, so find(x) and add(x) no longer see the
//   remaining copy (find(x, &start) still finds it by scanning).
// - copy (0 or 1): 1 passes pushed elements through an element-copy function, which is the
//   identity for every element type. idx is always 1 (the index is always kept).
// - The cursor is per list and moved by const operations: a list is single-threaded.
//
// For integer and enumeration elements, remove(x) removes the element x; the element at
// an index is removed with remove_index(i) (for pointer elements remove(int i) also does).
template <class T, int copy = 0, int idx = 1, class Key = voidkey<T>>
class AFRList {
 public:
  using Node = AFRListNode<T>;

  AFRList() = default;
  // Takes the other list's reversal flag, then pushes its elements in logical order.
  AFRList(const AFRList& other);
  // Empties this list and pushes the other's elements in logical order; this list keeps its
  // own reversal flag. Nothing happens when both are the same list.
  AFRList& operator=(const AFRList& other);
  virtual ~AFRList();

  // Raw insertion at the logical end (the physical head when reversed).
  virtual AFRList& append(T x);
  // push of every element of the other list, in logical order (the other may be this list).
  virtual AFRList& push(const AFRList& other);
  // Appends one element, duplicates kept.
  virtual AFRList& push(T x);

  // Pushes x unless the index holds it: 1 added, 0 already present.
  int add(T x);
  // add of every element of the other list, in order.
  AFRList& add(const AFRList& other);

  // Without pos: 1 when the index holds x. With pos: linear scan from *pos comparing with
  // ==; the index found is written to *pos. 0 when pos is outside the list.
  int find(T x, int* pos = nullptr) const;
  // 1 when this list has at least as many elements and holds every element of the other.
  int find(const AFRList& other) const;
  // 1 when no element of the other list is in the index of this one.
  int contains_none(const AFRList& other) const;

  // Removes the first element equal to x at or after *start (0 without start); *start is
  // not written. 1 removed, 0 not found or the list is empty.
  int remove(T x, int* start = nullptr);
  // Removes every element equal to x: the number removed.
  int remove_every(T x);
  // Removes the element at logical index i: 1 removed, 0 when i is outside the list.
  int remove_index(int i);
  template <class U = T, std::enable_if_t<!std::is_integral_v<U> && !std::is_enum_v<U>, int> = 0>
  int remove(int i) {
    return remove_index(i);
  }
  // Removes every element of the other list (each by remove(x)).
  AFRList& remove(const AFRList& other);
  AFRList& operator-=(const AFRList& other) { return remove(other); }

  // Removes and returns the logical last element; T() when the list is empty.
  T pop();
  // Frees every node and empties the index; the reversal flag stays.
  AFRList& clear();

  // Reference to the element at logical index i; the cursor moves there.
  T& mloc(int i) const;
  T& operator[](int i) const { return mloc(i); }
  T& get(int i) const { return mloc(i); }
  void set_crnt_to_i(int i) const { chain_.Seek(i); }

  int num_entry() const { return chain_.count; }
  // Toggles the logical order in O(1); no node moves.
  AFRList& reverse();
  // Inserts x so that it gets logical index i; nothing when i is outside 0..num_entry().
  AFRList& ins(T x, int i);
  // Exchanges the elements at two logical indices.
  AFRList& swap(int i, int j);

  // Sorts the logical range first..last (last -1: the last element) with the partition
  // scheme of detail::PartitionSort: compare(pivot, element) is called with the elements
  // themselves, negative places the element before the pivot. The list is rebuilt in the
  // sorted order. Nothing happens for a range outside the list.
  template <class Compare>
  AFRList& qsort(Compare compare, int first = 0, int last = -1);

  // Single lists are allocated through the container hooks; arrays of lists use the
  // ordinary allocator and are released with DeleteArray.
  static void* operator new(std::size_t n) { return hash_table::operator new(n); }
  static void operator delete(void* p) noexcept { hash_table::operator delete(p); }
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}
  static void DeleteArray(AFRList* lists) { delete[] lists; }

 private:
  static T copy_element(T x) { return x; }
  void* key_of(T x) const { return key_.key(x); }

  mutable Key key_;
  fr::containers::detail::KeySet index_;
  fr::containers::detail::ListChain<Node> chain_;
};

template <class T, int copy, int idx, class Key>
AFRList<T, copy, idx, Key>::AFRList(const AFRList& other) {
  chain_.reversed = other.chain_.reversed;
  push(other);
}

template <class T, int copy, int idx, class Key>
AFRList<T, copy, idx, Key>& AFRList<T, copy, idx, Key>::operator=(const AFRList& other) {
  if (this != &other) {
    clear();
    push(other);
  }
  return *this;
}

template <class T, int copy, int idx, class Key>
AFRList<T, copy, idx, Key>::~AFRList() {
  clear();
}

template <class T, int copy, int idx, class Key>
AFRList<T, copy, idx, Key>& AFRList<T, copy, idx, Key>::append(T x) {
  Node* node = new Node(x, nullptr, nullptr);
  chain_.LinkLast(node);
  index_.insert(key_of(x));
  return *this;
}

template <class T, int copy, int idx, class Key>
AFRList<T, copy, idx, Key>& AFRList<T, copy, idx, Key>::push(const AFRList& other) {
  other.chain_.ForEachLogical([this](Node* node) { push(node->elem); });
  return *this;
}

template <class T, int copy, int idx, class Key>
AFRList<T, copy, idx, Key>& AFRList<T, copy, idx, Key>::push(T x) {
  if constexpr (copy != 0) {
    return append(copy_element(x));
  } else {
    return append(x);
  }
}

template <class T, int copy, int idx, class Key>
int AFRList<T, copy, idx, Key>::add(T x) {
  if (index_.contains(key_of(x))) return 0;
  push(x);
  return 1;
}

template <class T, int copy, int idx, class Key>
AFRList<T, copy, idx, Key>& AFRList<T, copy, idx, Key>::add(const AFRList& other) {
  other.chain_.ForEachLogical([this](Node* node) { add(node->elem); });
  return *this;
}

template <class T, int copy, int idx, class Key>
int AFRList<T, copy, idx, Key>::find(T x, int* pos) const {
  if (!pos) return index_.contains(key_of(x)) ? 1 : 0;
  if (*pos < 0 || *pos >= chain_.count) return 0;
  chain_.Seek(*pos);
  Node* node = chain_.cursor;
  for (int i = *pos; i < chain_.count && node; ++i) {
    if (node->elem == x) {
      chain_.cursor = node;
      chain_.cursor_index = chain_.ToPhysical(i);
      *pos = i;
      return 1;
    }
    node = chain_.LogicalNext(node);
  }
  return 0;
}

template <class T, int copy, int idx, class Key>
int AFRList<T, copy, idx, Key>::find(const AFRList& other) const {
  if (chain_.count < other.chain_.count) return 0;
  for (const Node* node = other.chain_.head; node; node = node->next) {
    if (!index_.contains(key_of(node->elem))) return 0;
  }
  return 1;
}

template <class T, int copy, int idx, class Key>
int AFRList<T, copy, idx, Key>::contains_none(const AFRList& other) const {
  for (const Node* node = other.chain_.head; node; node = node->next) {
    if (index_.contains(key_of(node->elem))) return 0;
  }
  return 1;
}

template <class T, int copy, int idx, class Key>
int AFRList<T, copy, idx, Key>::remove(T x, int* start) {
  if (chain_.count == 0) return 0;
  int at = start ? *start : 0;
  if (!find(x, &at)) return 0;
  return remove_index(at);
}

template <class T, int copy, int idx, class Key>
int AFRList<T, copy, idx, Key>::remove_every(T x) {
  int removed = 0;
  while (remove(x)) ++removed;
  return removed;
}

template <class T, int copy, int idx, class Key>
int AFRList<T, copy, idx, Key>::remove_index(int i) {
  if (chain_.count == 0 || i < 0 || i >= chain_.count) return 0;
  Node* node = chain_.Unlink(i);
  index_.erase(key_of(node->elem));
  delete node;
  return 1;
}

template <class T, int copy, int idx, class Key>
AFRList<T, copy, idx, Key>& AFRList<T, copy, idx, Key>::remove(const AFRList& other) {
  // Copied first: the other list may be this one.
  std::vector<T> elements;
  elements.reserve(static_cast<std::size_t>(other.chain_.count));
  other.chain_.ForEachLogical([&elements](Node* node) { elements.push_back(node->elem); });
  for (const T& x : elements) remove(x);
  return *this;
}

template <class T, int copy, int idx, class Key>
T AFRList<T, copy, idx, Key>::pop() {
  if (chain_.count == 0) return T();
  const int last = chain_.count - 1;
  Node* node = chain_.reversed ? chain_.head : chain_.tail;
  T result = node->elem;
  index_.erase(key_of(result));
  delete chain_.Unlink(last);
  return result;
}

template <class T, int copy, int idx, class Key>
AFRList<T, copy, idx, Key>& AFRList<T, copy, idx, Key>::clear() {
  chain_.ReleaseAll([](Node* node) { delete node; });
  index_.clear();
  return *this;
}

template <class T, int copy, int idx, class Key>
T& AFRList<T, copy, idx, Key>::mloc(int i) const {
  assert(i >= 0 && i < chain_.count && "AFRList index out of range");
  chain_.Seek(i);
  return chain_.cursor->elem;
}

template <class T, int copy, int idx, class Key>
AFRList<T, copy, idx, Key>& AFRList<T, copy, idx, Key>::reverse() {
  chain_.reversed = chain_.reversed == 0 ? 1 : 0;
  return *this;
}

template <class T, int copy, int idx, class Key>
AFRList<T, copy, idx, Key>& AFRList<T, copy, idx, Key>::ins(T x, int i) {
  if (i < 0 || i > chain_.count) return *this;
  if (i == chain_.count) return push(x);
  if (i == 0) {
    reverse();
    push(x);
    return reverse();
  }
  Node* node = new Node(x, nullptr, nullptr);
  chain_.LinkInside(node, i);
  index_.insert(key_of(x));
  return *this;
}

template <class T, int copy, int idx, class Key>
AFRList<T, copy, idx, Key>& AFRList<T, copy, idx, Key>::swap(int i, int j) {
  T& a = mloc(i);
  T& b = mloc(j);
  std::swap(a, b);
  return *this;
}

template <class T, int copy, int idx, class Key>
template <class Compare>
AFRList<T, copy, idx, Key>& AFRList<T, copy, idx, Key>::qsort(Compare compare, int first,
                                                              int last) {
  if (last == -1) last = chain_.count - 1;
  if (chain_.count == 0 || first < 0 || last >= chain_.count) return *this;
  std::vector<T> entries;
  entries.reserve(static_cast<std::size_t>(chain_.count));
  chain_.ForEachLogical([&entries](Node* node) { entries.push_back(node->elem); });
  fr::containers::detail::PartitionSort(entries.data(), first, last, compare);
  clear();
  for (const T& x : entries) append(x);
  return *this;
}

// The list of kernel tags and the untyped pointer list are instantiated once, in the library.
extern template class FR_API AFRList<int>;
extern template class FR_API AFRList<void*>;
