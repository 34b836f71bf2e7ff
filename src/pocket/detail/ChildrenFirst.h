#pragma once

// The order in which every pocket (or sheet feature) comes after all that lie in it: records
// whose children are all placed go next, in list order, pass after pass. Records still
// waiting when a pass places none (a loop of links) follow as they stand. pending receives
// each record's count of children not yet placed.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"

namespace fr::pocket {

template <class T>
AFRList<T*> OrderChildrenFirst(const AFRList<T*>& working, FRMap<T*, int>& pending) {
  for (int i = 0; i < working.num_entry(); ++i) {
    if (working[i]) pending[working[i]] = working[i]->m_children.num_entry();
  }
  AFRList<T*> rest = working;
  AFRList<T*> out;
  while (rest.num_entry() > 0) {
    AFRList<T*> next;
    for (int i = 0; i < rest.num_entry(); ++i) {
      T* record = rest[i];
      if (!record) continue;
      if (pending[record] != 0) {
        next.push(record);
        continue;
      }
      out.push(record);
      for (int k = 0; k < record->m_parents.num_entry(); ++k) --pending[record->m_parents[k]];
    }
    if (next.num_entry() == rest.num_entry()) {
      out.push(rest);
      break;
    }
    rest = next;
  }
  return out;
}

}  // namespace fr::pocket
