/*
 * Helpers for stamp clues that read a blind clue's floor face, trace a clue's faces for debugging,
 * and free a list that owns its clues.
 */
#include "sheetmetal/recognisers/stamps/SMFRStampClue.h"

#include "sheetmetal/infrastructure/SMFRTraceLog.h"

MOD_FACE SMFRBlindStampClue::GetSeedFace() const {
  return m_seedFaces.num_entry() > 0 ? MOD_FACE(m_seedFaces[0]) : MOD_FACE();
}

void SMFRLogStampClue(const SMFRStampClue* clue) {
  if (!clue || !SMFRGetTraceStream(3)) return;
  // The type code guards the downcast: only SMFRBlindStampClue returns 1.
  if (clue->GetClueType() == 1) {
    SMFRLogFaceList("BottomFaces", static_cast<const SMFRBlindStampClue*>(clue)->GetSeedFaces(), 3,
                    1);
  }
  SMFRLogFaceList("TopFaces", clue->GetFaces(), 3, 1);
}

void SMFRDeleteStampClues(AFRList<SMFRStampClue*>& clues) {
  for (int i = 0; i < clues.num_entry(); ++i) delete clues[i];
  clues.clear();
}
