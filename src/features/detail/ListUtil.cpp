#include "features/detail/ListUtil.h"

namespace fr::features {

AFRList<CMfgObject*> TakeDistinct(std::initializer_list<CMfgList<CMfgObject*>*> lists,
                                  const CMfgObject* self) {
  AFRList<CMfgObject*> distinct;
  for (CMfgList<CMfgObject*>* list : lists) {
    while (!list->IsEmpty()) {
      CMfgObject* object = list->RemoveHead();
      if (object && object != self) distinct.add(object);
    }
  }
  return distinct;
}

}  // namespace fr::features
