#pragma once

#include "base/FRExport.h"

// One kernel partition mark, so that a caller can undo a failed change: SetMark before the
// first change, Rollback when the changes failed, DeleteMark afterwards. Marks exist only
// while the session's rollback is on (the host's setting): then SetMark answers 1; without
// a mark SetMark, Rollback and DeleteMark answer 0, so a caller learns that a failed change
// was not undone. The destructor leaves the mark alone; copies name the same mark.

class MOD_BODY;

class FR_API MilRollback {
 public:
  MilRollback() = default;

  // Marks the body's partition: 1 when a mark was made. A second call makes a new mark and
  // forgets the earlier one without deleting it.
  int SetMark(MOD_BODY body);
  // Goes back to the mark, which stays (Rollback may be repeated): 1 when the model was
  // restored, 0 without a mark or when the kernel could not go back.
  int Rollback(MOD_BODY body);
  // Deletes the mark and forgets it: 1 when a mark was deleted.
  int DeleteMark(MOD_BODY body);
  // 1 when the session's rollback is on.
  int IsRollback(MOD_BODY body) const;

  // The mark's tag, 0 when there is none.
  int GetMark() const { return m_mark; }

 private:
  int m_mark = 0;
};

// Deletes one partition mark, freeing what the kernel hands back: the kernel's code (0 on
// success).
FR_API int mil_delete_pmark(int mark);
