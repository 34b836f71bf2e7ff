#pragma once

// Lists of kernel tags: MDLEntList for the binding and geometry-reasoning layers and
// MODENT_LIST, the same list under the entity interface's names. Order is insertion order;
// duplicates and the tag 0 are allowed unless an operation says otherwise. A list owns its
// storage only: emptying or destroying it leaves the kernel untouched. Filling operations
// of the modeler append to what the caller's list already holds.

#include "base/FRExport.h"
#include "base/containers/AFR_Lin_List.h"

class FR_API MDLEntList {
 public:
  MDLEntList() = default;
  MDLEntList(const MDLEntList& other) = default;
  explicit MDLEntList(const AFR_Lin_List& other) : m_list(other) {}
  MDLEntList& operator=(const MDLEntList& other);
  ~MDLEntList() = default;

  int GetNumEnts() const { return m_list.num_entry(); }
  // The tag at index (from 0); 0 for an index outside the list.
  int GetAt(int index) const;
  int operator[](int index) const { return GetAt(index); }

  // Appends (duplicates allowed).
  void Push(int tag);
  void Push(const MDLEntList& other);
  // Appends the tag unless it is there already: 1 when appended, 0 when present.
  int Add(int tag);
  void Add(const MDLEntList& other);
  // Inserts so that the tag gets that index: at the end for the count, at the front for 0,
  // nothing for an index outside 0 to the count.
  void InsertAt(int tag, int index);

  // With position: a linear search from the index *position holds, the index found
  // written back. Without: a membership test through the list's hash index.
  int Find(int tag, int* position = nullptr) const;
  // Removes the first occurrence; 1 when one was removed.
  int Remove(int tag);
  // Removes the first occurrence of the tag found at index (which may lie before it).
  int RemoveAt(int index);
  // Removes and returns the last tag; 0 for an empty list.
  int Pop();
  void Clear();

  const AFR_Lin_List& GetList() const { return m_list; }

 private:
  // The hash index keeps one entry per tag; after a duplicate is removed it may have lost a
  // tag that is still in the list, so it is dropped and rebuilt on the next lookup.
  void KeepIndexAfterRemoving(int tag);

  AFR_Lin_List m_list;
};

class FR_API MODENT_LIST {
 public:
  MODENT_LIST() = default;
  MODENT_LIST(const MODENT_LIST& other) = default;
  MODENT_LIST(const MDLEntList& other) : m_list(other) {}  // NOLINT: same list, other names
  MODENT_LIST& operator=(const MODENT_LIST& other) = default;
  ~MODENT_LIST() = default;

  int num_ents() const { return m_list.GetNumEnts(); }
  int get(int index) const { return m_list.GetAt(index); }
  void push(int tag) { m_list.Push(tag); }
  void push(const MODENT_LIST& other) { m_list.Push(other.m_list); }
  int add(int tag) { return m_list.Add(tag); }
  void add(MODENT_LIST& other) { m_list.Add(other.m_list); }
  void insert(int tag, int index) { m_list.InsertAt(tag, index); }
  int find(int tag, int* position = nullptr) const { return m_list.Find(tag, position); }
  int remove(int tag) { return m_list.Remove(tag); }
  int pop() { return m_list.Pop(); }
  void clear() { m_list.Clear(); }

  // The list handed to the layers below.
  MDLEntList& GetMDLEntList() { return m_list; }
  const MDLEntList& GetMDLEntList() const { return m_list; }

 private:
  MDLEntList m_list;
};
