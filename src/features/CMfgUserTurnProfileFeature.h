#pragma once

// A turned profile matched against a user's profile definition, with the names of the
// definition's features and the trim positions of the match.

#include "base/FRExport.h"
#include "features/CMfgTurnFeature.h"

class FR_API CMfgUserTurnProfileFeature : public CMfgTurnFeature {
 public:
  CMfgUserTurnProfileFeature() = default;
  // Frees the names and the trim positions.
  ~CMfgUserTurnProfileFeature() override;

  MfgFeatureType GetType() const override { return MFG_USER_TURN_PROFILE_FEATURE; }

  // The number the next SetFeatureNames copies. While names are held, the array is kept at
  // least this long (new entries null), so a host reading GetNumFeatureNames entries stays
  // inside it.
  void SetNumFeatureNames(int count);
  int GetNumFeatureNames() const { return m_numNames; }
  // Copies GetNumFeatureNames() strings (null entries stay null); nothing for a null array or
  // a count that is not positive. The names may be the feature's own.
  void SetFeatureNames(char** names);
  // The feature's own array (still owned by it), or null.
  char** GetFeatureNames() const { return m_names; }

  void SetTrimPositionCount(int count) { m_trimCount = count; }
  int GetTrimPositionCount() const { return m_trimCount; }
  // Takes ownership of the array and of the three-double arrays its entries point to, which
  // must come from afrAlloc (they are freed with afrFree). The array is taken to hold as many
  // entries as the trim position count says at this call. An array held before is not freed.
  void SetTrimPositionList(double**& positions);
  // Copies each non-null trim position into the caller's array at the same index (the caller
  // provides three doubles there); nothing for a null array.
  void GetTrimPositions(double** out) const;

 private:
  void FreeNames();
  void FreeTrimPositions();

  int m_numNames = 0;
  char** m_names = nullptr;
  int m_namesLength = 0;  // entries of m_names, which the count may no longer match
  int m_trimCount = 0;
  double** m_trims = nullptr;
  int m_trimsLength = 0;  // entries of m_trims, as handed over
};
