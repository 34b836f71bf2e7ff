/*
 * Stores integer tags in a list of pointers by casting each to an element and back, and forwards
 * the list operations to it. Remove and Pop finish with KeepIndexAfterRemoving, because membership
 * tests rely on a hash index that can lose a tag still present as a duplicate.
 */
#include "modeler/handles/MDLEntList.h"

#include <cstdint>

namespace {

void* asElement(int tag) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(tag)); }
int asTag(void* element) { return static_cast<int>(reinterpret_cast<std::intptr_t>(element)); }

}  // namespace

MDLEntList& MDLEntList::operator=(const MDLEntList& other) {
  if (this != &other) m_list = other.m_list;
  return *this;
}

int MDLEntList::GetAt(int index) const {
  if (index < 0 || index >= m_list.num_entry()) return 0;
  return asTag(m_list[index]);
}

void MDLEntList::Push(int tag) { m_list.push(asElement(tag)); }

void MDLEntList::Push(const MDLEntList& other) { m_list.push(other.m_list); }

int MDLEntList::Add(int tag) {
  if (Find(tag)) return 0;
  m_list.push(asElement(tag));
  return 1;
}

void MDLEntList::Add(const MDLEntList& other) {
  // Read the count first: adding a list to itself must not see its own additions.
  const int n = other.GetNumEnts();
  for (int i = 0; i < n; ++i) Add(other.GetAt(i));
}

void MDLEntList::InsertAt(int tag, int index) { m_list.ins(asElement(tag), index); }

int MDLEntList::Find(int tag, int* position) const { return m_list.find(asElement(tag), position); }

int MDLEntList::Remove(int tag) {
  if (!m_list.remove(asElement(tag))) return 0;
  KeepIndexAfterRemoving(tag);
  return 1;
}

int MDLEntList::RemoveAt(int index) {
  if (index < 0 || index >= m_list.num_entry()) return 0;
  // Removal goes by value: in 4, 7, 4, index 2 takes out the first 4 and leaves 7, 4.
  return Remove(GetAt(index));
}

int MDLEntList::Pop() {
  if (m_list.num_entry() == 0) return 0;
  const int tag = asTag(m_list.pop());
  KeepIndexAfterRemoving(tag);
  return tag;
}

void MDLEntList::Clear() { m_list.clear(); }

void MDLEntList::KeepIndexAfterRemoving(int tag) {
  if (!m_list.GetHashTable()) return;
  // Passing a position makes the search linear, so it does not depend on the index in doubt. A tag
  // still found had a duplicate, and only then is the list rebuilt from a copy.
  int at = 0;
  if (m_list.find(asElement(tag), &at)) m_list = AFR_Lin_List(m_list);
}
