#pragma once

// The children-first order of chains and of clusters: each pass places, in list order, the
// entries none of whose children is still waiting, and each placed entry lowers the count of
// its parents at once; a pass that places nothing ends the order with the rest as they
// stand. The counts live as a named long value on the entries while the order is made.

#include "base/containers/AFRList.h"
#include "base/values/FRAttribSet.h"

namespace fr::blends {

// childCount(entry) is the entry's number of children; parents(entry) lists its parents
// (only those in the list are counted down).
template <class T, class ChildCount, class Parents>
void OrderChildrenFirst(AFRList<T*>& entries, const char* degreeName, ChildCount childCount,
                        Parents parents) {
  const auto degreeOf = [degreeName](T* entry) {
    long degree = 0;
    (void)entry->GetAttrib()->GetValue(degreeName, degree);
    return degree;
  };
  for (int i = 0; i < entries.num_entry(); ++i) {
    if (entries[i]) (void)entries[i]->GetAttrib()->AddValue(degreeName, childCount(entries[i]));
  }
  AFRList<T*> pending(entries);
  AFRList<T*> output;
  while (pending.num_entry() != 0) {
    AFRList<T*> next;
    for (int i = 0; i < pending.num_entry(); ++i) {
      T* entry = pending[i];
      if (entry && degreeOf(entry) != 0) {
        next.push(entry);
        continue;
      }
      output.push(entry);
      if (!entry) continue;
      const AFRList<T*> above = parents(entry);
      for (int j = 0; j < above.num_entry(); ++j) {
        // Entries outside the list carry no count and are left alone.
        if (above[j] && entries.find(above[j])) {
          (void)above[j]->GetAttrib()->AddValue(degreeName, degreeOf(above[j]) - 1);
        }
      }
    }
    if (next.num_entry() == pending.num_entry()) {
      output.push(next);
      break;
    }
    pending = next;
  }
  for (int i = 0; i < entries.num_entry(); ++i) {
    if (entries[i]) (void)entries[i]->GetAttrib()->RemoveValue(degreeName);
  }
  entries = output;
}

}  // namespace fr::blends
