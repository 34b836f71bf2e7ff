#pragma once

#include "base/containers/AFRKeys.h"
#include "base/containers/hash_table.h"

#include <cstddef>
#include <cstdint>

// An association of FRMap: chain links, the key functor's hashed key, the key and the value
// (held by value; a new association's value is value-initialised: 0, null, an empty list).
template <class K, class V>
struct FRMapAssoc {
  static void* operator new(std::size_t n) { return hash_table::operator new(n); }
  static void operator delete(void* p) noexcept { hash_table::operator delete(p); }

  FRMapAssoc* next = nullptr;
  FRMapAssoc* prev = nullptr;
  void* hashed = nullptr;
  K key{};
  V value{};
};

// Map from keys to values in insertion order, indexed by a hash_table on the key functor's
// result (two keys with the same hashed key are the same key). At most one association per
// key. The index is made on the first insertion and deleted by RemoveAll. The map never
// deletes what keys or values point to.
//
// Iteration: pos = GetStartPosition(); while (pos) GetNextAssoc(pos, key, value);
template <class K, class V, class Key = voidkey<K>>
class FRMap {
 public:
  using Assoc = FRMapAssoc<K, V>;
  using POSITION = Assoc*;

  FRMap() = default;
  FRMap(const FRMap& other) { *this = other; }
  // Empties this map, makes a new empty index and copies every association in order.
  FRMap& operator=(const FRMap& other);
  ~FRMap() { RemoveAll(); }

  // The value under k, creating the association (appended at the end) when absent.
  V& operator[](K k);
  void SetAt(K k, const V& value) { (*this)[k] = value; }
  // The value under k becomes a copy of value (an earlier value is replaced, not extended);
  // nothing is copied when value is the stored value itself.
  void AppendToValue(K k, const V& value) {
    V& stored = (*this)[k];
    if (&stored != &value) stored = value;
  }
  // 1 and the value copied out, or 0 with value untouched.
  int Lookup(K k, V& value) const;
  int Contains(K k) const { return GetAssocAt(k) ? 1 : 0; }
  Assoc* GetAssocAt(K k) const;
  // 1 removed, 0 absent.
  int RemoveKey(K k);
  // Deletes the index and every association.
  void RemoveAll();

  int GetCount() const { return count_; }
  int IsEmpty() const { return count_ == 0 ? 1 : 0; }

  // Before the first association when the map is not empty, else null.
  POSITION GetStartPosition() const { return count_ ? BeforeStart() : nullptr; }
  // Stores the key and value at pos (BeforeStart meaning the first) and moves pos on, null
  // after the last association.
  void GetNextAssoc(POSITION& pos, K& k, V& value) const;

  // Deletes any index and makes a new empty one.
  void InitHashTable();

 private:
  static POSITION BeforeStart() { return reinterpret_cast<POSITION>(std::intptr_t{-1}); }
  Assoc* NewAssoc() {
    ++count_;
    return new Assoc();
  }

  mutable Key key_;
  hash_table* index_ = nullptr;
  Assoc* head_ = nullptr;
  Assoc* tail_ = nullptr;
  int count_ = 0;
};

template <class K, class V, class Key>
FRMap<K, V, Key>& FRMap<K, V, Key>::operator=(const FRMap& other) {
  if (this == &other) return *this;
  RemoveAll();
  InitHashTable();
  for (const Assoc* from = other.head_; from; from = from->next) {
    Assoc* a = NewAssoc();
    a->hashed = from->hashed;
    a->key = from->key;
    a->value = from->value;
    index_->add(a, a->hashed);
    a->prev = tail_;
    (tail_ ? tail_->next : head_) = a;
    tail_ = a;
  }
  return *this;
}

template <class K, class V, class Key>
V& FRMap<K, V, Key>::operator[](K k) {
  void* hashed = key_.key(k);
  if (index_) {
    if (auto* found = static_cast<Assoc*>(index_->get(hashed))) return found->value;
  } else {
    index_ = new hash_table();
  }
  Assoc* a = NewAssoc();
  a->hashed = hashed;
  a->key = k;
  index_->add(a, hashed);
  a->prev = tail_;
  (tail_ ? tail_->next : head_) = a;
  tail_ = a;
  return a->value;
}

template <class K, class V, class Key>
int FRMap<K, V, Key>::Lookup(K k, V& value) const {
  const Assoc* a = GetAssocAt(k);
  if (!a) return 0;
  value = a->value;
  return 1;
}

template <class K, class V, class Key>
typename FRMap<K, V, Key>::Assoc* FRMap<K, V, Key>::GetAssocAt(K k) const {
  if (!index_) return nullptr;
  return static_cast<Assoc*>(index_->get(key_.key(k)));
}

template <class K, class V, class Key>
int FRMap<K, V, Key>::RemoveKey(K k) {
  Assoc* a = GetAssocAt(k);
  if (!a) return 0;
  (a->prev ? a->prev->next : head_) = a->next;
  (a->next ? a->next->prev : tail_) = a->prev;
  index_->remove(a->hashed);
  delete a;
  --count_;
  return 1;
}

template <class K, class V, class Key>
void FRMap<K, V, Key>::RemoveAll() {
  delete index_;
  index_ = nullptr;
  Assoc* a = head_;
  while (a) {
    Assoc* following = a->next;
    delete a;
    a = following;
  }
  head_ = tail_ = nullptr;
  count_ = 0;
}

template <class K, class V, class Key>
void FRMap<K, V, Key>::GetNextAssoc(POSITION& pos, K& k, V& value) const {
  Assoc* a = pos == BeforeStart() ? head_ : pos;
  if (!a) {
    pos = nullptr;
    return;
  }
  k = a->key;
  value = a->value;
  pos = a->next;
}

template <class K, class V, class Key>
void FRMap<K, V, Key>::InitHashTable() {
  delete index_;
  index_ = new hash_table();
}
