#pragma once

// Conversions between the modeler's entity lists and the tag lists of sheet-metal code, and
// the release of maps that own their lists.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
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

// Deletes every list the map holds (not what the lists point to) and empties the map.
template <class K, class List>
void DeleteListsOf(FRMap<K, List*>& map) {
  auto pos = map.GetStartPosition();
  while (pos) {
    K key{};
    List* list = nullptr;
    map.GetNextAssoc(pos, key, list);
    delete list;
  }
  map.RemoveAll();
}

}  // namespace fr::sheetmetal::detail
