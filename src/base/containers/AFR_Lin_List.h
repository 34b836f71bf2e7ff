#pragma once

#include "base/FRExport.h"
#include "base/containers/detail/ListChain.h"

class UTILHashTable;

namespace fr::containers::detail {
// A node of the untyped list.
struct FR_API LinNode {
  LinNode* prev;
  void* data;
  LinNode* next;
};
}  // namespace fr::containers::detail

// The untyped list of pointers (entity lists of the modeler, feature stacks of the core).
// It follows AFRList's cursor and reversal rules; unlike it, it is not polymorphic and
// builds its hash index (a UTILHashTable) only when a membership test first needs it, after
// which every change keeps the index current. Nodes and the index use the ordinary
// allocator. The list never owns what its elements point to. Indices are logical; mloc,
// operator[], set_crnt_to_i and swap do not check them.
class FR_API AFR_Lin_List {
 public:
  // n elements base, base + stride, base + 2 stride, ... (byte arithmetic) in physical
  // order, or an empty list when base is null or n is not positive.
  explicit AFR_Lin_List(void* base = nullptr, int n = 0, unsigned stride = 0, int reversed = 0);
  // Takes the other's reversal flag and pushes its elements in logical order.
  AFR_Lin_List(const AFR_Lin_List& other);
  // Like the copy constructor, the reversal flag included; nothing on self-assignment.
  AFR_Lin_List& operator=(const AFR_Lin_List& other);
  ~AFR_Lin_List();

  // As operator=; copying a list onto itself leaves it unchanged.
  AFR_Lin_List& copy(const AFR_Lin_List& other);
  // Frees nodes and index; the next membership test rebuilds the index. Flag unchanged.
  void clear();
  // Frees the nodes and empties the index in place (a built index stays built); returns 1.
  int DelAll();

  // Appends at the logical end; the cursor moves to the new node.
  AFR_Lin_List& push(void* x);
  AFR_Lin_List& push(const AFR_Lin_List& other);
  // push unless find(x) sees x.
  AFR_Lin_List& add(void* x);
  AFR_Lin_List& add(const AFR_Lin_List& other);
  // Inserts x so that it gets logical index i; nothing when i is outside 0..num_entry().
  AFR_Lin_List& ins(void* x, int i);

  // With start: linear scan from *start, the index found written there (0 when *start is
  // outside the list). Without: index lookup, building the index first when needed.
  int find(void* x, int* start = nullptr) const;
  // Linear scan from *start (or 0) calling compare(element, key); the first element for
  // which it returns 0 matches and its index is written to *start.
  int search(void* key, int (*compare)(void*, const void*), int* start = nullptr) const;

  // 1 removed, 0 when i is outside the list.
  int remove(int i);
  // Removes the first element equal to x at or after *start (or 0); *start is not written.
  int remove(void* x, int* start = nullptr);
  // Removes every element equal to x: the number removed.
  int remove_every(void* x);
  // Removes x through the index (built when needed) without walking the list: for lists
  // that hold each element at most once. 1 removed, 0 when x is not in the list.
  int remove_unique(void* x);
  // The logical last element, removed; null on an empty list.
  void* pop();

  // Sorts the logical range first..last (last -1: the last element) in place with the
  // partition scheme of AFRList::qsort: compare(pivot, element) with the elements
  // themselves, negative places the element before the pivot. Nothing for a range outside
  // the list.
  AFR_Lin_List& qsort(int (*compare)(const void*, const void*), int first = 0, int last = -1);
  AFR_Lin_List& swap(int i, int j);
  AFR_Lin_List& reverse();

  void*& mloc(int i) const;
  void*& operator[](int i) const { return mloc(i); }
  int num_entry() const { return chain_.count; }

  // The index, or null while it is not built.
  UTILHashTable* GetHashTable() const { return index_; }

 protected:
  AFR_Lin_List& iqsort(int (*compare)(const void*, const void*), int lo, int hi);
  void set_crnt_to_i(int i) const { chain_.Seek(i); }

 private:
  using Node = fr::containers::detail::LinNode;

  void release();
  void build_index() const;

  mutable UTILHashTable* index_ = nullptr;
  fr::containers::detail::ListChain<Node> chain_;
};
