/*
 * Keeps untyped pointers in a doubly linked chain whose logical order can be flipped by a flag,
 * with an optional hash index from a pointer to its node. The index is built by the first lookup
 * that needs it, and from then on insertions and removals update it along with the chain. Access
 * by position goes through a cursor that even const calls move, so a list must not be shared
 * between threads without locking. The list frees its nodes but not what the pointers refer to.
 */
#include "base/containers/AFR_Lin_List.h"

#include "base/containers/detail/PartitionSort.h"
#include "base/containers/hash_table.h"

#include <cassert>
#include <utility>
#include <vector>

// Stores the address of each record of an array and copies nothing, so the array must outlive the
// list. With n = 3 and stride 8 the elements are base, base + 8 and base + 16; when reversed is
// set, logical index 0 is base + 16.
AFR_Lin_List::AFR_Lin_List(void* base, int n, unsigned stride, int reversed) {
  chain_.reversed = reversed;
  if (!base || n <= 0) return;
  auto* bytes = static_cast<char*>(base);
  // Built physically in order; the chain's append works in logical order, so link as if
  // not reversed and restore the flag afterwards.
  chain_.reversed = 0;
  for (int k = 0; k < n; ++k)
    chain_.LinkLast(new Node{nullptr, bytes + std::size_t(k) * stride, nullptr});
  chain_.reversed = reversed;
}

AFR_Lin_List::AFR_Lin_List(const AFR_Lin_List& other) {
  chain_.reversed = other.chain_.reversed;
  push(other);
}

AFR_Lin_List& AFR_Lin_List::operator=(const AFR_Lin_List& other) { return copy(other); }

AFR_Lin_List::~AFR_Lin_List() { release(); }

AFR_Lin_List& AFR_Lin_List::copy(const AFR_Lin_List& other) {
  if (this == &other) return *this;
  release();
  // The flag is taken over before pushing, so both the logical and the physical order match the
  // source. The index is not copied; the next lookup builds one.
  chain_.reversed = other.chain_.reversed;
  return push(other);
}

void AFR_Lin_List::release() {
  chain_.ReleaseAll([](Node* node) { delete node; });
  delete index_;
  index_ = nullptr;
}

void AFR_Lin_List::clear() { release(); }

// Unlike release, this keeps an existing index object and only empties it, ready for the pushes
// that follow.
int AFR_Lin_List::DelAll() {
  chain_.ReleaseAll([](Node* node) { delete node; });
  if (index_) index_->clear();
  return 1;
}

AFR_Lin_List& AFR_Lin_List::push(void* x) {
  Node* node = new Node{nullptr, x, nullptr};
  chain_.LinkLast(node);
  if (index_) index_->add(node, x);
  return *this;
}

AFR_Lin_List& AFR_Lin_List::push(const AFR_Lin_List& other) {
  other.chain_.ForEachLogical([this](Node* node) { push(node->data); });
  return *this;
}

AFR_Lin_List& AFR_Lin_List::add(void* x) {
  if (!find(x)) push(x);
  return *this;
}

AFR_Lin_List& AFR_Lin_List::add(const AFR_Lin_List& other) {
  other.chain_.ForEachLogical([this](Node* node) { add(node->data); });
  return *this;
}

AFR_Lin_List& AFR_Lin_List::ins(void* x, int i) {
  if (i < 0 || i > chain_.count) return *this;
  if (i == chain_.count) return push(x);
  if (i == 0) {
    // Inserting at the front is an append in the flipped order: for [a, b] the flip gives [b, a],
    // the push [b, a, x], and the second flip [x, a, b].
    reverse();
    push(x);
    return reverse();
  }
  chain_.LinkInside(new Node{nullptr, x, nullptr}, i);
  // Relies on LinkInside leaving the cursor on the new node, so nothing may move the cursor
  // between the two lines.
  if (index_) index_->add(chain_.cursor, x);
  return *this;
}

void AFR_Lin_List::build_index() const {
  index_ = new UTILHashTable(static_cast<unsigned>(chain_.count));
  chain_.ForEachLogical([this](Node* node) { index_->add(node, node->data); });
}

int AFR_Lin_List::find(void* x, int* start) const {
  if (!start) {
    if (!index_) build_index();
    return index_->get(x) ? 1 : 0;
  }
  return search(
      x, [](void* element, const void* key) { return element == key ? 0 : 1; }, start);
}

// Scans from *start inclusive, or from 0 without start, until compare returns 0. A hit moves the
// cursor there and writes its index to *start, so a caller looking for the next match must add 1
// first. On a miss, or a start outside the list, *start is unchanged.
int AFR_Lin_List::search(void* key, int (*compare)(void*, const void*), int* start) const {
  int i = start ? *start : 0;
  if (i < 0 || i >= chain_.count) return 0;
  chain_.Seek(i);
  for (Node* node = chain_.cursor; node && i < chain_.count; node = chain_.LogicalNext(node), ++i) {
    if (compare(node->data, key) == 0) {
      chain_.cursor = node;
      chain_.cursor_index = chain_.ToPhysical(i);
      if (start) *start = i;
      return 1;
    }
  }
  return 0;
}

int AFR_Lin_List::remove(int i) {
  if (i < 0 || i >= chain_.count) return 0;
  Node* node = chain_.Unlink(i);
  if (index_) index_->remove(node->data);
  delete node;
  return 1;
}

int AFR_Lin_List::remove(void* x, int* start) {
  if (chain_.count == 0) return 0;
  // Works on a copy, so the caller's start is not written.
  int at = start ? *start : 0;
  if (!find(x, &at)) return 0;
  return remove(at);
}

int AFR_Lin_List::remove_every(void* x) {
  // One walk: a removal by value walked from the front again, and the list of a body's faces
  // loses one after every fill.
  int removed = 0;
  for (int i = 0; i < chain_.count;) {
    chain_.Seek(i);
    // After a removal the next element slides into index i, so i stays. In [a, x, x, b] both
    // copies are removed at i = 1.
    if (chain_.cursor->data == x) {
      (void)remove(i);
      ++removed;
    } else {
      ++i;
    }
  }
  return removed;
}

int AFR_Lin_List::remove_unique(void* x) {
  if (!index_) build_index();
  // The index leads straight to the node, so no walk by position is needed.
  auto* node = static_cast<Node*>(index_->get(x));
  if (!node) return 0;
  (void)index_->remove(x);
  chain_.UnlinkNode(node);
  delete node;
  return 1;
}

void* AFR_Lin_List::pop() {
  if (chain_.count == 0) return nullptr;
  Node* last = chain_.reversed ? chain_.head : chain_.tail;
  void* result = last->data;
  if (index_) index_->remove(result);
  delete chain_.Unlink(chain_.count - 1);
  return result;
}

AFR_Lin_List& AFR_Lin_List::qsort(int (*compare)(const void*, const void*), int first, int last) {
  if (last == -1) last = chain_.count - 1;
  if (chain_.count == 0 || first < 0 || last >= chain_.count) return *this;
  return iqsort(compare, first, last);
}

AFR_Lin_List& AFR_Lin_List::iqsort(int (*compare)(const void*, const void*), int lo, int hi) {
  if (lo >= hi) return *this;
  // The elements move between the nodes of the range; the nodes stay in place.
  std::vector<Node*> nodes;
  nodes.reserve(static_cast<std::size_t>(hi - lo + 1));
  chain_.Seek(lo);
  // Gathers the hi - lo + 1 nodes of the range in logical order, for example four nodes for 2..5.
  // Sorting a copy of their pointers and writing it back leaves links, count and reversal flag
  // untouched.
  for (Node* node = chain_.cursor; node && int(nodes.size()) <= hi - lo;
       node = chain_.LogicalNext(node))
    nodes.push_back(node);
  std::vector<void*> entries;
  entries.reserve(nodes.size());
  for (Node* node : nodes) entries.push_back(node->data);
  fr::containers::detail::PartitionSort(entries.data(), 0, int(entries.size()) - 1, compare);
  for (std::size_t k = 0; k < nodes.size(); ++k) nodes[k]->data = entries[k];
  return *this;
}

AFR_Lin_List& AFR_Lin_List::swap(int i, int j) {
  void*& a = mloc(i);
  void*& b = mloc(j);
  std::swap(a, b);
  return *this;
}

AFR_Lin_List& AFR_Lin_List::reverse() {
  chain_.reversed = chain_.reversed == 0 ? 1 : 0;
  return *this;
}

void*& AFR_Lin_List::mloc(int i) const {
  // The range is checked only in builds with assertions; otherwise a valid index is the caller's
  // duty. The returned reference is the node's own slot and ends with the node.
  assert(i >= 0 && i < chain_.count && "AFR_Lin_List index out of range");
  chain_.Seek(i);
  return chain_.cursor->data;
}
