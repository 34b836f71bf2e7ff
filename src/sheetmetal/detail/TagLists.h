#pragma once

// Conversions between the modeler's entity lists and the tag lists of sheet-metal code.

#include "base/containers/AFRList.h"
#include "modeler/handles/MDLEntList.h"

namespace fr::sheetmetal::detail {

inline AFRList<int> TagsOf(const MODENT_LIST& list) {
  AFRList<int> tags;
  for (int i = 0; i < list.num_ents(); ++i) tags.push(list.get(i));
  return tags;
}

inline MODENT_LIST EntListOf(const AFRList<int>& tags) {
  MODENT_LIST list;
  for (int i = 0; i < tags.num_entry(); ++i) list.push(tags[i]);
  return list;
}

}  // namespace fr::sheetmetal::detail
