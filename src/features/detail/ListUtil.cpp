/*
 * Helpers that replace a held point array and that purge or drain object lists without deleting
 * the objects.
 */
#include "features/detail/ListUtil.h"

namespace fr::features {

void ReplacePoints(int count, const double* points, int& heldCount, double*& held) {
  if (count <= 0 || !points) return;
  // Three doubles per point: 4 points copy 12 values. The copy is made before the old array is
  // freed, so points may lie inside held.
  const std::size_t n = 3 * static_cast<std::size_t>(count);
  double* copy = new double[n];
  std::copy(points, points + n, copy);
  delete[] held;
  held = copy;
  heldCount = count;
}

void RemoveListed(CMfgList<CMfgObject*>& list, const AFRList<CMfgObject*>& set) {
  for (auto pos = list.GetHeadPosition(); pos;) {
    // GetNext moves pos on first, so removing the entry at here does not disturb the walk.
    auto here = pos;
    CMfgObject* entry = list.GetNext(pos);
    if (entry && set.find(entry)) list.RemoveAt(here);
  }
}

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
