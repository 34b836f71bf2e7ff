/*
 * Wraps one partition mark, held as a tag in m_mark where 0 means none. Only SetMark uses the
 * body, to find the partition; going back and deleting work from the tag alone.
 */
#include "modeler/operations/MilRollback.h"

#include "kernel/pk_session.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/operations/detail/GuardedChange.h"
#include "modeler/topology/MDLBody.h"

using namespace fr::modeler::detail;

int MilRollback::SetMark(MOD_BODY body) {
  PK_PARTITION_t partition = 0;
  if (PK_ENTITY_ask_partition(body.data(), &partition) != PK_ERROR_no_errors) partition = 0;
  PK_PMARK_t mark = 0;
  if (PK_PARTITION_make_pmark(partition, &mark) != PK_ERROR_no_errors || mark == 0) return 0;
  // Stored only on success, so a failed call leaves an earlier mark in force.
  m_mark = mark;
  return 1;
}

int MilRollback::Rollback(MOD_BODY /*body*/) {
  if (m_mark == 0) return 0;
  int nMade = 0, nChanged = 0, nGone = 0;
  KernelArray<PK_ENTITY_t> made, changed, gone;
  return PK_PMARK_goto(m_mark, &nMade, made.out(), &nChanged, changed.out(), &nGone, gone.out()) ==
                 PK_ERROR_no_errors
             ? 1
             : 0;
}

int MilRollback::DeleteMark(MOD_BODY /*body*/) {
  if (m_mark == 0) return 0;
  const int code = mil_delete_pmark(m_mark);
  // Forgotten even if the kernel refuses the deletion, so a second call answers 0 without reaching
  // the kernel.
  m_mark = 0;
  return code == PK_ERROR_no_errors ? 1 : 0;
}

int MilRollback::IsRollback(MOD_BODY /*body*/) const { return RollbackIsOn() ? 1 : 0; }

int mil_delete_pmark(int mark) {
  const PK_PMARK_t marks[1] = {mark};
  int nDeleted = 0;
  KernelArray<PK_PMARK_t> deleted;
  return PK_PMARK_delete(1, marks, &nDeleted, deleted.out());
}
