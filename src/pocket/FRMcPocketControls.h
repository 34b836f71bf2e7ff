#pragma once

// The settings of pocket recognition: which recognisers run, how blends and the body sense
// are handled, the direction clues, the setup direction of the second pipeline, the turning
// axis of the mill-turn flat option, the single-hole check and the cavity-volume mode with
// its work-in-progress body. Every recogniser and profiler keeps a copy of its own.
//
// A flag is on when it is not 0, except where a field says it must be exactly 1. Lengths in
// metres, angles in radians.

#include "base/geometry/FRVector.h"

#include <memory>

class FRMcPocketControls {
 public:
  FRMcPocketControls() = default;
  // Every field; the clues into an array of the copy's own.
  FRMcPocketControls(const FRMcPocketControls& other);
  FRMcPocketControls& operator=(const FRMcPocketControls& other) { return CopyFrom(other); }
  ~FRMcPocketControls() = default;
  FRMcPocketControls& CopyFrom(const FRMcPocketControls& other);

  // Direction clues: n directions of three doubles each. Ignored when n <= 0 or the array
  // is null; otherwise the previous clues are replaced by copies. The count is set only
  // here, so it always matches the array.
  void SetDirectionClues(int n, const double* directions);
  int GetNumDirectionClues() const { return m_nClues; }
  // Copies at most capacity directions (three doubles each) into out: the number copied,
  // 0 for a null out.
  int GetDirectionClues(double* out, int capacity) const;
  // Clue i (0-based) as a vector; the null vector outside the list.
  FRVector GetDirectionClue(int i) const;

  // 1 level merge (the default), 0 face deletion.
  int GetSheetSuppressionMode() const { return m_nSheetSuppressionMode; }
  void SetSheetSuppressionMode(int v) { m_nSheetSuppressionMode = v; }
  // Fillets and chamfers recognised by the first pipeline and crossed by the edge tests.
  int GetRecognizeBlendsFlag() const { return m_bBlends; }
  void SetRecognizeBlendsFlag(int v) { m_bBlends = v; }
  // Floors are taken only along a direction clue.
  int GetIgnoreOtherClueDirectionsFlag() const { return m_bIgnoreOtherClueDirections; }
  void SetIgnoreOtherClueDirectionsFlag(int v) { m_bIgnoreOtherClueDirections = v; }
  // m_bAdvancedFeatures.
  int GetFirstAdvancedSwitch() const { return m_bAdvancedFeatures; }
  void SetFirstAdvancedSwitch(int v) { m_bAdvancedFeatures = v; }
  // m_bStrictClues: strict through clues, the edge-ring pass (exactly 1), no sheet model.
  int GetSecondAdvancedSwitch() const { return m_bStrictClues; }
  void SetSecondAdvancedSwitch(int v) { m_bStrictClues = v; }
  int GetCavityVolumeFlag() const { return m_bCavityVolume; }
  void SetCavityVolumeFlag(int v) { m_bCavityVolume = v; }
  int GetSlabsFlag() const { return m_bVolumeSlabs; }
  void SetSlabsFlag(int v) { m_bVolumeSlabs = v; }
  // Radians either side of tangent within which a concave edge is no wall edge.
  double GetAngleTolerance() const { return m_angleTolerance; }
  void SetAngleTolerance(double v) { m_angleTolerance = v; }
  int GetThroughPocketFlag() const { return m_bThroughPockets; }
  void SetThroughPocketFlag(int v) { m_bThroughPockets = v; }
  int GetBlindPocketFlag() const { return m_bBlindPockets; }
  void SetBlindPocketFlag(int v) { m_bBlindPockets = v; }
  int GetCornerThroughPocketFlag() const { return m_bCornerThroughPockets; }
  void SetCornerThroughPocketFlag(int v) { m_bCornerThroughPockets = v; }
  void GetSetupDirection(double out[3]) const;
  FRVector GetSetupDirection() const { return m_setupDirection; }
  void SetSetupDirection(const double direction[3]);
  void SetSetupDirection(const FRVector& direction) { m_setupDirection = direction; }
  int GetAllowGenericProtrusions() const { return m_bGenericProtrusions; }
  void SetAllowGenericProtrusions(int v) { m_bGenericProtrusions = v; }
  int GetAllowMillTurnFlat() const { return m_bMillTurnFlat; }
  void SetAllowMillTurnFlat(int v) { m_bMillTurnFlat = v; }
  int GetHoleCheckFlag() const { return m_bHoleCheck; }
  void SetHoleCheckFlag(int v) { m_bHoleCheck = v; }
  double GetHoleDiameterLimit() const { return m_maxHoleDiameter; }
  // The limit handed to hole recognition by the single-hole test; setting it also turns
  // the check on, as the pocket mappers want it (a limit of 0 then skips the test).
  void SetHoleDiameterLimit(double v) {
    m_maxHoleDiameter = v;
    m_bHoleCheck = 1;
  }
  // m_bReserved: set by its callers, read by nothing here.
  int GetMapperSwitch() const { return m_bReserved; }
  void SetMapperSwitch(int v) { m_bReserved = v; }
  // Handed to modeler switch 3 for a run; 0 also reverses the recognised blends.
  int GetBodySenseFlag() const { return m_bBodySense; }
  void SetBodySenseFlag(int v) { m_bBodySense = v; }
  // Blends read from the chamfer and fillet recogniser's own face attributes.
  int GetCflAttributeMode() const { return m_bCflAttributeMode; }
  void SetCflAttributeMode(int v) { m_bCflAttributeMode = v; }
  int GetNonUniformDraftFlag() const { return m_bNonUniformDraft; }
  void SetNonUniformDraftFlag(int v) { m_bNonUniformDraft = v; }
  // Exactly 1 switches the modeler's partners across air on for a run; any non-zero value
  // skips the non-manifold filters.
  int GetNonManifoldFlag() const { return m_bNonManifold; }
  void SetNonManifoldFlag(const int& v) { m_bNonManifold = v; }
  // The turning axis of the mill-turn flat option.
  void SetReferenceVectors(const FRVector& direction, const FRVector& point) {
    m_turnAxisDirection = direction;
    m_turnAxisPoint = point;
  }
  void GetReferenceVectors(FRVector& direction, FRVector& point) const {
    direction = m_turnAxisDirection;
    point = m_turnAxisPoint;
  }
  int GetWIPBody() const { return m_wipBody; }
  void SetWIPBody(const int& body) { m_wipBody = body; }
  // Kept for the mappers; nothing in pocket recognition reads it.
  int GetBodyTag() const { return m_bodyTag; }
  void SetBodyTag(int body) { m_bodyTag = body; }

  // Fields are public to the recognisers, which read them as the records they are.
  int m_nSheetSuppressionMode = 1;
  int m_bBlends = 1;
  int m_bIgnoreOtherClueDirections = 0;
  int m_bAdvancedFeatures = 0;
  int m_bStrictClues = 0;
  int m_bCavityVolume = 0;
  int m_bVolumeSlabs = 0;
  double m_angleTolerance = 0.1;
  int m_bThroughPockets = 1;
  int m_bBlindPockets = 1;
  int m_bCornerThroughPockets = 0;
  FRVector m_setupDirection;
  int m_bGenericProtrusions = 0;
  int m_bMillTurnFlat = 0;
  int m_bHoleCheck = 0;
  double m_maxHoleDiameter = 0.0;
  int m_bReserved = 0;
  int m_bBodySense = 1;
  int m_bCflAttributeMode = 0;
  int m_bNonUniformDraft = 0;
  int m_bNonManifold = 0;
  FRVector m_turnAxisDirection;
  FRVector m_turnAxisPoint;
  int m_wipBody = 0;
  int m_bodyTag = 0;

 private:
  // The count and the array change together, through SetDirectionClues only.
  int m_nClues = 0;
  std::unique_ptr<double[]> m_clues;
};
