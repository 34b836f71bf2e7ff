#pragma once

// The merged face of a face for the length of one query: the one the face already has, or
// one made for the query and deleted after it, so that queries leave no merged face behind.
// Null outside a merged-face session.

#include "geomutil/FRMergedFace.h"

namespace fr::sheetmetal::detail {

class MergedFaceUse {
 public:
  explicit MergedFaceUse(int face) {
    m_merged = GetCreatedMergedFace(face);
    if (!m_merged) {
      m_merged = CreateMergedFace(face);
      m_made = m_merged != nullptr;
    }
  }
  MergedFaceUse(const MergedFaceUse&) = delete;
  MergedFaceUse& operator=(const MergedFaceUse&) = delete;
  ~MergedFaceUse() {
    if (!m_made) return;
    AFRList<FRMergedFace*> made;
    made.push(m_merged);
    DeleteMergedFaces(made);
  }

  FRMergedFace* get() const { return m_merged; }

 private:
  FRMergedFace* m_merged = nullptr;
  bool m_made = false;
};

}  // namespace fr::sheetmetal::detail
