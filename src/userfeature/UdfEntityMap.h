#pragma once

// The host's own identifiers of a template's faces and edges, mapped to kernel tags: a
// template carries the map of its body copy, and a feature found from it the map of the
// part faces and edges it matched. Keys and tags are longs; 0 is no entity.

#include "base/FRExport.h"

#include <utility>
#include <vector>

class FR_API UdfEntityMap {
 public:
  UdfEntityMap() = default;
  UdfEntityMap(const UdfEntityMap&) = default;
  UdfEntityMap& operator=(const UdfEntityMap&) = default;
  ~UdfEntityMap() = default;

  // The tag stored under the key; 0 when none.
  long Lookup(long key) const;
  // The first key (in the order keys were first set) whose tag is the given one; 0 when none.
  long FindKey(long tag) const;
  // Stores the tag under the key, replacing an earlier tag.
  void Set(long key, long tag);
  int Count() const { return static_cast<int>(m_entries.size()); }

 private:
  std::vector<std::pair<long, long>> m_entries;
};
