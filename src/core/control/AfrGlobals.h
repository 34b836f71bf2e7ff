#pragma once

// The record of one recognition run, reached through afr_glob_ptr while it lives: the pass
// the recognition loop is in (0-based; the face classification reads it), the feature-id
// counter, and two candidate lists the loop shares with the face model: the stack of
// candidate faces of the clue being worked and the queue of faces a body update changed.
// A run's record lives on its driver's stack; runs do not nest. Also the exported sorting
// functions of GFContainer records. Single caller thread, unguarded.

#include "base/containers/AFRList.h"

#include <memory>

class AFR_Lin_List;

class afr_globals {
 public:
  // Pass 0, counter 0, two empty lists; afr_glob_ptr points here.
  afr_globals();
  afr_globals(const afr_globals&) = delete;
  afr_globals& operator=(const afr_globals&) = delete;
  // afr_glob_ptr becomes null when it points here.
  ~afr_globals();

  int GetPass() const { return m_pass; }
  void SetPass(int pass) { m_pass = pass; }
  // Increments the counter and returns it: the first feature of a run gets 1.
  int afr_get_fea_id() { return ++m_featureId; }

  // Owned by the record; never null while it lives.
  AFR_Lin_List* stack() const { return m_stack.get(); }
  AFR_Lin_List* queue() const { return m_queue.get(); }

 private:
  int m_pass = 0;
  int m_featureId = 0;
  std::unique_ptr<AFR_Lin_List> m_stack;
  std::unique_ptr<AFR_Lin_List> m_queue;
};

// Null outside a run.
extern afr_globals* afr_glob_ptr;

namespace fr::core {
// The current pass, 0 outside a run.
int CurrentPass();
}  // namespace fr::core

// A sortable record: a double key (0.0), an int (0) and an int (9).
class GFContainer {
 public:
  GFContainer() = default;
  GFContainer(const GFContainer&) = default;
  GFContainer& operator=(const GFContainer&) = default;

  double m_SortingKey = 0.0;
  int m_Value1 = 0;
  int m_Value2 = 9;
};

// The sum over i of (i + 1) values[i]; 0.0 for n at most 0.
double CreatureFeatureSortingKey(const double* values, int n);
// Sorts by key, ascending, with the list's own quicksort; keys closer than FR_RESABS are
// not told apart. Null entries compare equal to everything.
void SortContainerList(AFRList<GFContainer*>& list);
