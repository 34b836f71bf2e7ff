#pragma once

// Small helpers on the untyped lists the turning code keeps its rings and runs in.

#include "base/containers/AFR_Lin_List.h"

namespace fr::turn {

// Puts x in place of the element at logical index i. Writing through operator[] would leave
// the list's membership index naming the old element.
inline void ReplaceAt(AFR_Lin_List& list, int i, void* x) {
  if (i < 0 || i >= list.num_entry()) return;
  (void)list.remove(i);
  list.ins(x, i);
}

// The logical index of the first occurrence of x, -1 when absent.
inline int IndexIn(const AFR_Lin_List& list, const void* x) {
  int at = 0;
  return list.find(const_cast<void*>(x), &at) ? at : -1;
}

}  // namespace fr::turn
