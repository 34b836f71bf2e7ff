#pragma once

// The merged faces a stamp recogniser grows for its own questions. A face's merged face made
// earlier by someone else is used as it is; one grown here is deleted, with the sheet it may
// have built, when the holder goes, so that a run leaves no objects and no bodies behind.

#include "base/containers/AFRList.h"
#include "geomutil/FRMergedFace.h"

class SMFRStampMergedFaces {
 public:
  SMFRStampMergedFaces() = default;
  SMFRStampMergedFaces(const SMFRStampMergedFaces&) = delete;
  SMFRStampMergedFaces& operator=(const SMFRStampMergedFaces&) = delete;
  ~SMFRStampMergedFaces() { DeleteMergedFaces(m_grown); }

  // The face's merged face; null outside a merged-face session.
  FRMergedFace* Of(int face) {
    if (FRMergedFace* existing = GetCreatedMergedFace(face)) return existing;
    FRMergedFace* grown = CreateMergedFace(face);
    if (grown) m_grown.add(grown);
    return grown;
  }

  // Those grown so far outlive the holder: a record that is kept refers to them.
  void Keep() { m_grown.clear(); }

  // The merged faces across the outer loops of merged, each once, appended.
  void AdjacentOf(const FRMergedFace& merged, AFRList<FRMergedFace*>& out) {
    AFRList<int> faces;
    merged.GetAdjacentFaces(faces);
    for (int i = 0; i < faces.num_entry(); ++i) {
      FRMergedFace* group = Of(faces[i]);
      if (group && !out.find(group)) out.add(group);
    }
  }

 private:
  AFRList<FRMergedFace*> m_grown;
};
