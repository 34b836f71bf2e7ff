#pragma once

// Small list helpers the suppressors' sources share.

#include "base/containers/AFRList.h"
#include "modeler/handles/MDLEntList.h"

namespace fr::suppress::detail {

// The first index of x in the list; -1 when absent.
template <typename T, typename U>
int IndexOf(const AFRList<T>& list, const U& x) {
  for (int i = 0; i < list.num_entry(); ++i) {
    if (list[i] == x) return i;
  }
  return -1;
}

// i taken round a cycle of n (n > 0), also for negative i.
inline int Wrap(int i, int n) { return ((i % n) + n) % n; }

inline MODENT_LIST EntitiesOf(const AFRList<int>& tags) {
  MODENT_LIST list;
  for (int i = 0; i < tags.num_entry(); ++i) list.push(tags[i]);
  return list;
}

}  // namespace fr::suppress::detail
