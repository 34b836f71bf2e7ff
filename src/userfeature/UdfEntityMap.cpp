/*
 * Keeps key and tag pairs in insertion order and searches them one by one; replacing a tag leaves
 * its key's place for FindKey unchanged.
 */
#include "userfeature/UdfEntityMap.h"

long UdfEntityMap::Lookup(long key) const {
  for (const auto& [k, tag] : m_entries) {
    if (k == key) return tag;
  }
  return 0;
}

long UdfEntityMap::FindKey(long tag) const {
  for (const auto& [k, t] : m_entries) {
    if (t == tag) return k;
  }
  return 0;
}

void UdfEntityMap::Set(long key, long tag) {
  for (auto& entry : m_entries) {
    if (entry.first == key) {
      entry.second = tag;
      return;
    }
  }
  m_entries.emplace_back(key, tag);
}
