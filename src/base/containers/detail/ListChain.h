#pragma once

#include <algorithm>
#include <cstdlib>

namespace fr::containers::detail {

// The doubly linked chain shared by the typed and the untyped list: physical order from head
// to tail, logical order reversed in O(1) by a flag, and a cursor (node and physical index)
// remembered so that sequential access by index costs one step. The cursor is mutable
// because lookups on a list passed by const reference move it. Nodes need prev and next
// links; the chain links and unlinks them, its owner allocates and frees them.
template <class Node>
struct ListChain {
  int count = 0;
  int reversed = 0;
  Node* head = nullptr;
  mutable Node* cursor = nullptr;
  Node* tail = nullptr;
  mutable int cursor_index = 0;

  int ToPhysical(int i) const { return reversed ? count - 1 - i : i; }
  Node* LogicalFirst() const { return reversed ? tail : head; }
  Node* LogicalNext(const Node* n) const { return reversed ? n->prev : n->next; }

  // Moves the cursor to logical index i (0..count-1). A cursor within 4 places is walked
  // from unless the head or the tail is exactly as near; otherwise the nearest of the
  // three starts, the tail winning a tie with the head.
  void Seek(int i) const {
    const int p = ToPhysical(i);
    const int from_cursor = std::abs(p - cursor_index);
    const int from_head = p;
    const int from_tail = count - 1 - p;
    const int nearest =
        from_cursor > 4 ? std::min({from_cursor, from_head, from_tail}) : from_cursor;
    if (from_head == nearest) {
      cursor = head;
      cursor_index = 0;
    }
    if (from_tail == nearest) {
      cursor = tail;
      cursor_index = count - 1;
    }
    while (cursor_index < p && cursor) {
      cursor = cursor->next;
      ++cursor_index;
    }
    while (cursor_index > p && cursor) {
      cursor = cursor->prev;
      --cursor_index;
    }
  }

  // Calls f(node) for the count nodes there are now, in logical order; f may append to this
  // very chain (pushing a list onto itself) without being handed the new nodes.
  template <class F>
  void ForEachLogical(F f) const {
    const int n = count;
    Node* node = LogicalFirst();
    for (int k = 0; k < n && node; ++k) {
      Node* following = LogicalNext(node);
      f(node);
      node = following;
    }
  }

  // Links an unlinked node at the logical end (the physical head when reversed); it becomes
  // the cursor.
  void LinkLast(Node* n) {
    if (reversed) {
      n->prev = nullptr;
      n->next = head;
      if (head) head->prev = n;
      head = n;
      cursor = n;
      cursor_index = 0;
      if (!tail) tail = n;
    } else {
      n->prev = tail;
      n->next = nullptr;
      if (tail) tail->next = n;
      tail = n;
      cursor = n;
      cursor_index = count;
      if (!head) head = n;
    }
    ++count;
  }

  // Links an unlinked node so that it gets logical index i, 0 < i < count.
  void LinkInside(Node* n, int i) {
    Seek(i);
    if (reversed) {
      n->prev = cursor;
      n->next = cursor->next;
      cursor->next->prev = n;
      cursor->next = n;
    } else {
      n->next = cursor;
      n->prev = cursor->prev;
      cursor->prev->next = n;
      cursor->prev = n;
      ++cursor_index;
    }
    ++count;
  }

  // Unlinks the node at logical index i (valid) and returns it; the cursor moves to a
  // neighbour.
  Node* Unlink(int i) {
    Node* old = nullptr;
    const int p = ToPhysical(i);
    if (count == 1) {
      old = head;
      head = tail = cursor = nullptr;
      cursor_index = 0;
    } else if (p == 0) {
      old = head;
      head = head->next;
      head->prev = nullptr;
      cursor = head;
      cursor_index = 0;
    } else if (p == count - 1) {
      old = tail;
      tail = tail->prev;
      tail->next = nullptr;
      cursor = tail;
      cursor_index = count - 2;
    } else {
      Seek(i);
      old = cursor;
      old->prev->next = old->next;
      old->next->prev = old->prev;
      cursor = old->next;
    }
    --count;
    return old;
  }

  // Unlinks a node of this chain found without its index; the cursor goes back to the head.
  void UnlinkNode(Node* n) {
    if (n->prev) n->prev->next = n->next;
    else head = n->next;
    if (n->next) n->next->prev = n->prev;
    else tail = n->prev;
    --count;
    cursor = head;
    cursor_index = 0;
  }

  // Frees every node from the physical tail backwards with release(node) and empties the
  // chain; the reversal flag stays.
  template <class Release>
  void ReleaseAll(Release release) {
    Node* n = tail;
    while (n) {
      Node* prev = n->prev;
      release(n);
      n = prev;
    }
    head = tail = cursor = nullptr;
    cursor_index = 0;
    count = 0;
  }
};

}  // namespace fr::containers::detail
