#pragma once

// Small list and array chores shared by the feature classes.

#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"

#include <algorithm>
#include <initializer_list>

class CMfgObject;

namespace fr::features {

// Copies three doubles; nothing when either side is null.
inline void Copy3(const double* from, double* to) {
  if (from && to) std::copy(from, from + 3, to);
}

// Replaces held by a new[] copy of count points (three doubles each); nothing for no points.
// The points may be the held array.
void ReplacePoints(int count, const double* points, int& heldCount, double*& held);

// Replaces the entries of field by those of values; nothing is deleted.
template <class T, class A>
void ReplaceEntries(CMfgList<T, A>& field, const CMfgList<T, A>& values) {
  if (&field == &values) return;
  field.RemoveAll();
  field.AddTail(values);
}

// Appends the entries of field to out; returns out's count afterwards.
template <class T, class A>
int AppendEntries(const CMfgList<T, A>& field, CMfgList<T, A>& out) {
  out.AddTail(field);
  return out.GetCount();
}

// Removes every node holding value; returns how many went.
template <class T, class A>
int RemoveEntries(CMfgList<T, A>& list, A value) {
  int removed = 0;
  for (auto pos = list.GetHeadPosition(); pos;) {
    auto here = pos;
    if (list.GetNext(pos) == value) {
      list.RemoveAt(here);
      ++removed;
    }
  }
  return removed;
}

// Removes from the list every non-null entry that the set holds.
void RemoveListed(CMfgList<CMfgObject*>& list, const AFRList<CMfgObject*>& set);

// Empties the list and deletes its distinct non-null entries: a record listed twice is
// deleted once.
template <class T>
void DeleteDistinct(AFRList<T*>& records) {
  AFRList<T*> distinct;
  for (int i = 0; i < records.num_entry(); ++i) {
    if (records[i]) distinct.add(records[i]);
  }
  records.clear();
  for (int i = 0; i < distinct.num_entry(); ++i) delete distinct[i];
}

// Empties the lists and returns their distinct non-null entries, except self, in order: what
// an owner deletes, each once.
AFRList<CMfgObject*> TakeDistinct(std::initializer_list<CMfgList<CMfgObject*>*> lists,
                                  const CMfgObject* self);

}  // namespace fr::features
