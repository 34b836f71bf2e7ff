#pragma once

#include "base/containers/hash_table.h"

#include <cassert>
#include <cstddef>

// A node of CMfgList.
template <class T>
struct CMfgListNode {
  static void* operator new(std::size_t n) { return hash_table::operator new(n); }
  static void operator delete(void* p) noexcept { hash_table::operator delete(p); }

  CMfgListNode* next;
  CMfgListNode* prev;
  T value;
};

// The list of the public interface (features, regions, outcomes, interaction types): a
// plain doubly linked list addressed by node positions, without index or cursor. A
// position is a node pointer, null for none. Nodes come from the container hooks; the list
// never deletes its values. Positions passed in must be nodes of this list, and GetTail and
// RemoveHead need a non-empty list. Not copyable (it would share its nodes): copy the
// values with AddTail(other) or CopyTo.
template <class T, class ARG = T>
class CMfgList {
 public:
  using POSITION = CMfgListNode<T>*;

  CMfgList() = default;
  CMfgList(const CMfgList&) = delete;
  CMfgList& operator=(const CMfgList&) = delete;
  ~CMfgList() { RemoveAll(); }

  POSITION GetHeadPosition() const { return head_; }
  POSITION GetTailPosition() const { return tail_; }
  // The value at pos; pos moves to the next node (null after the tail).
  T& GetNext(POSITION& pos) const {
    assert(pos && "CMfgList::GetNext past the end");
    POSITION node = pos;
    pos = node->next;
    return node->value;
  }
  T& GetAt(POSITION pos) const {
    assert(pos && "CMfgList::GetAt without a position");
    return pos->value;
  }
  void SetAt(POSITION pos, ARG value) {
    assert(pos && "CMfgList::SetAt without a position");
    pos->value = value;
  }
  T& GetHead() const {
    assert(head_ && "CMfgList::GetHead on an empty list");
    return head_->value;
  }
  T& GetTail() const {
    assert(tail_ && "CMfgList::GetTail on an empty list");
    return tail_->value;
  }
  int GetCount() const { return count_; }
  int IsEmpty() const { return head_ == nullptr ? 1 : 0; }

  POSITION AddHead(ARG value) { return InsertBetween(nullptr, head_, value); }
  POSITION AddTail(ARG value) { return InsertBetween(tail_, nullptr, value); }
  // Appends every value of the other list, head to tail (the other may be this list).
  void AddTail(const CMfgList& other) {
    POSITION pos = other.head_;
    for (int n = other.count_; n > 0 && pos; --n) {
      POSITION following = pos->next;
      AddTail(pos->value);
      pos = following;
    }
  }
  // Takes the values off the other list's head one by one and appends each unless this
  // list holds it already; the other list ends empty. Nothing when it is this list.
  void AddTailUnique(CMfgList& other) {
    if (&other == this) return;
    while (!other.IsEmpty()) {
      T value = other.RemoveHead();
      if (!Find(value)) AddTail(value);
    }
  }
  // The target appends this list's values.
  void CopyTo(CMfgList& target) const { target.AddTail(*this); }
  // AddHead when pos is null.
  POSITION InsertBefore(POSITION pos, ARG value) {
    return pos ? InsertBetween(pos->prev, pos, value) : AddHead(value);
  }
  // AddTail when pos is null.
  POSITION InsertAfter(POSITION pos, ARG value) {
    return pos ? InsertBetween(pos, pos->next, value) : AddTail(value);
  }

  T RemoveHead() {
    assert(head_ && "CMfgList::RemoveHead on an empty list");
    T value = head_->value;
    RemoveAt(head_);
    return value;
  }
  T RemoveTail() {
    assert(tail_ && "CMfgList::RemoveTail on an empty list");
    T value = tail_->value;
    RemoveAt(tail_);
    return value;
  }
  void RemoveAt(POSITION pos) {
    assert(pos && "CMfgList::RemoveAt without a position");
    (pos->prev ? pos->prev->next : head_) = pos->next;
    (pos->next ? pos->next->prev : tail_) = pos->prev;
    delete pos;
    --count_;
  }
  void RemoveAll() {
    POSITION pos = head_;
    while (pos) {
      POSITION following = pos->next;
      delete pos;
      pos = following;
    }
    head_ = tail_ = nullptr;
    count_ = 0;
  }

  // The first node holding value after start (from the head without it), or null.
  POSITION Find(ARG value, POSITION start = nullptr) const {
    for (POSITION pos = start ? start->next : head_; pos; pos = pos->next)
      if (pos->value == value) return pos;
    return nullptr;
  }
  // The node at 0-based index i, or null when i is negative or not below the count.
  POSITION FindIndex(int i) const {
    if (i < 0 || i >= count_) return nullptr;
    POSITION pos = head_;
    while (i-- > 0) pos = pos->next;
    return pos;
  }
  // 0-based index of the first node holding value, or -1.
  int IndexOf(ARG value) const {
    int i = 0;
    for (POSITION pos = head_; pos; pos = pos->next, ++i)
      if (pos->value == value) return i;
    return -1;
  }

 private:
  POSITION InsertBetween(POSITION before, POSITION after, ARG value) {
    POSITION node = new CMfgListNode<T>{after, before, value};
    (before ? before->next : head_) = node;
    (after ? after->prev : tail_) = node;
    ++count_;
    return node;
  }

  POSITION head_ = nullptr;
  POSITION tail_ = nullptr;
  int count_ = 0;
};

// A list of objects it owns: what is still in it when it goes is deleted. An object taken
// out (RemoveHead, RemoveAt, RemoveAll) belongs to whoever took it. Handed on as the plain
// list where an interface fills or reads one.
template <class T>
class CMfgOwningList : public CMfgList<T*> {
 public:
  CMfgOwningList() = default;
  CMfgOwningList(const CMfgOwningList&) = delete;
  CMfgOwningList& operator=(const CMfgOwningList&) = delete;
  ~CMfgOwningList() { DeleteAll(); }

  // Deletes every object in the list; the list ends empty.
  void DeleteAll() {
    while (!this->IsEmpty()) delete this->RemoveHead();
  }
};
