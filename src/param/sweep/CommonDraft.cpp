/*
 * Remembers the first draft offered and accepts later ones only within FR_RESABS of it; a draft
 * that close to zero counts as none.
 */
#include "param/sweep/detail/CommonDraft.h"

#include "base/geometry/FRConstants.h"

namespace fr::param::sweep {

bool CommonDraft::Offer(double draft) {
  if (!m_set) {
    m_set = true;
    m_value = draft;
    return true;
  }
  return !(draft + FR_RESABS < m_value) && !(m_value < draft - FR_RESABS);
}

bool IsDraftFree(double draft) { return -FR_RESABS < draft && draft < FR_RESABS; }

}  // namespace fr::param::sweep
