/*
 * Groups the recognition settings into value objects, one per family, and bundles them in
 * CMfgControls with some options of its own. To change a family setting, copy the family out with
 * its Get call, use the setters on the copy and hand it back with the matching Set call; the
 * bundle does not see the change before that. Options are stored independently, so one setter does
 * not adjust a related option. The clue array and its count are the exception, as SetDirectionClue
 * writes them together.
 */
#pragma once

#include "base/FRExport.h"
#include "mappers/CMfgTurnFeatureControls.h"

// The host's options for a recognition run: CMfgControls and the option objects of each
// family of recognisers. Plain values: the default constructor sets the defaults, copies copy
// every member, setters store without validation unless a comment says otherwise. Flags are
// ints, 0 meaning off. Processes and mappers read copies, never the host's object. Lengths in
// metres, angles in degrees where stated.
//
// They live in the mappers' folder because the mappers read them; the processes above hold
// them.

// Hole recognition.
class FR_API CMfgHoleControls {
 public:
  double GetPositionTolerance() const { return m_positionTolerance; }
  // In metres: a tolerance of half a millimetre is passed as 0.0005.
  void SetPositionTolerance(double v) { m_positionTolerance = v; }
  double GetAngleTolerance() const { return m_angleTolerance; }
  void SetAngleTolerance(double v) { m_angleTolerance = v; }
  int GetToleranceFactor() const { return m_toleranceFactor; }
  void SetToleranceFactor(int v) { m_toleranceFactor = v; }
  int GetNumObstructionsCheckSamplesForCoaxialChains() const { return m_obstructionSamples; }
  void SetNumObstructionsCheckSamplesForCoaxialChains(int v) { m_obstructionSamples = v; }
  // Largest diameter recognised as a hole.
  double GetUpperLimitDiameter() const { return m_upperLimitDiameter; }
  // Takes a diameter, so a limit given as a radius of 0.05 has to be passed as 0.1.
  void SetUpperLimitDiameter(double v) { m_upperLimitDiameter = v; }
  int GetVertexPropFlag() const { return m_vertexProp; }
  void SetVertexPropFlag(int v) { m_vertexProp = v; }
  int GetCombineSpltHolesFlag() const { return m_combineSplit; }
  void SetCombineSpltHolesFlag(int v) { m_combineSplit = v; }
  int GetGenerateFilletInfoFlag() const { return m_filletInfo; }
  void SetGenerateFilletInfoFlag(int v) { m_filletInfo = v; }
  // 1: only the compound-hole templates the process loaded, and no plain hole chains.
  int GetOnlyUserCompHoleFlag() const { return m_onlyUserCompHoles; }
  // Any int is stored, but the meaning above is given for 1, so pass 0 or 1.
  void SetOnlyUserCompHoleFlag(int v) { m_onlyUserCompHoles = v; }
  int GetCoaxialHolesAcrossLayersFlag() const { return m_coaxialAcrossLayers; }
  void SetCoaxialHolesAcrossLayersFlag(int v) { m_coaxialAcrossLayers = v; }
  int GetCombineDisconnectedHolesFlag() const { return m_combineDisconnected; }
  void SetCombineDisconnectedHolesFlag(int v) { m_combineDisconnected = v; }
  int GetRecogniseSphericalHolesFlag() const { return m_spherical; }
  void SetRecogniseSphericalHolesFlag(int v) { m_spherical = v; }
  int GetRecognisePartialHolesFlag() const { return m_partial; }
  void SetRecognisePartialHolesFlag(int v) { m_partial = v; }
  // Degrees.
  double GetPartialHoleMinWrapAngle() const { return m_minWrapAngle; }
  // Stored apart from the partial-holes flag: changing the angle does not switch that flag on or
  // off.
  void SetPartialHoleMinWrapAngle(double v) { m_minWrapAngle = v; }
  int GetPartialHolesWithInteractionsFlag() const { return m_partialWithInteractions; }
  void SetPartialHolesWithInteractionsFlag(int v) { m_partialWithInteractions = v; }
  int GetHolesWithProtrusionsFlag() const { return m_withProtrusions; }
  void SetHolesWithProtrusionsFlag(int v) { m_withProtrusions = v; }
  int GetBossFlag() const { return m_boss; }
  void SetBossFlag(int v) { m_boss = v; }
  int GetMixedTypeHoleFlag() const { return m_mixedType; }
  void SetMixedTypeHoleFlag(int v) { m_mixedType = v; }
  int GetPartialBossesFlag() const { return m_partialBosses; }
  // Separate from the boss flag; setting either one leaves the other unchanged.
  void SetPartialBossesFlag(int v) { m_partialBosses = v; }

 private:
  // One millimetre, since lengths are in metres.
  double m_positionTolerance = 0.001;
  double m_angleTolerance = 0.001;
  int m_toleranceFactor = 4;
  int m_obstructionSamples = 5;
  // A million metres, which in practice means no upper limit until the host sets one.
  double m_upperLimitDiameter = 1000000.0;
  int m_vertexProp = 0;
  int m_combineSplit = 0;
  int m_filletInfo = 0;
  int m_onlyUserCompHoles = 0;
  int m_coaxialAcrossLayers = 0;
  int m_combineDisconnected = 0;
  int m_spherical = 0;
  // The one flag in this class that starts switched on; a host that does not want partial holes
  // must set it to 0.
  int m_partial = 1;
  // Half a turn, in degrees.
  double m_minWrapAngle = 180.0;
  int m_partialWithInteractions = 0;
  int m_withProtrusions = 0;
  int m_boss = 0;
  int m_mixedType = 0;
  int m_partialBosses = 0;
};

// Pocket recognition.
class FR_API CMfgPocketControls {
 public:
  // Sizes m_clues and bounds the count in SetDirectionClue. A caller of GetDirectionClue that
  // gives a fixed buffer needs 3 * 20 = 60 doubles to be ready for every count.
  static constexpr int kMaxClues = 20;

  int GetModuleSelection() const { return m_moduleSelection; }
  void SetModuleSelection(int v) { m_moduleSelection = v; }
  int GetCornerProtrusionFlag() const { return m_cornerProtrusion; }
  // Does not touch the separate options for corner protrusions in pockets, in slots or isolated
  // ones; each of them is set on its own.
  void SetCornerProtrusionFlag(int v) { m_cornerProtrusion = v; }
  int GetIgnoreOtherClueDirns() const { return m_ignoreOtherClues; }
  void SetIgnoreOtherClueDirns(int v) { m_ignoreOtherClues = v; }
  // Gives the count without copying, so a caller can size its buffer to three times this value
  // before GetDirectionClue.
  int GetNumClues() const { return m_numClues; }
  // Copies count clues of x, y, z. A count outside 0..20 is clamped into it, so that host
  // input never writes past the 20 slots.
  void SetDirectionClue(int count, const double* dirs);
  // Copies the stored clues (three doubles each) and answers their count.
  int GetDirectionClue(double* out) const;
  int IsAllowCornerProtnInPockets() const { return m_cornerInPockets; }
  void SetAllowCornerProtnInPockets(int v) { m_cornerInPockets = v; }
  int IsAllowCornerProtnInSlots() const { return m_cornerInSlots; }
  void SetAllowCornerProtnInSlots(int v) { m_cornerInSlots = v; }
  int IsAllowIsolatedCornerProtrusions() const { return m_isolatedCorner; }
  void SetAllowIsolatedCornerProtrusions(int v) { m_isolatedCorner = v; }
  int GetFilterPocketsWithoutProfilesFlag() const { return m_filterWithoutProfiles; }
  void SetFilterPocketsWithoutProfilesFlag(int v) { m_filterWithoutProfiles = v; }
  int GetRecognizeBaseBodyFlag() const { return m_baseBody; }
  void SetRecognizeBaseBodyFlag(int v) { m_baseBody = v; }
  int IsAllowOpenSlotsWithIslands() const { return m_openSlotsWithIslands; }
  void SetAllowOpenSlotsWithIslands(int v) { m_openSlotsWithIslands = v; }
  int IsAllowGenericProtrusions() const { return m_genericProtrusions; }
  void SetAllowGenericProtrusions(int v) { m_genericProtrusions = v; }
  int IsAllowMillTurnFlat() const { return m_millTurnFlat; }
  void SetAllowMillTurnFlat(int v) { m_millTurnFlat = v; }
  // Reads three doubles from each array. A null argument leaves that part as it was, so the axis
  // can be changed without the position.
  void SetTurnAxisInfo(const double* axis, const double* position);
  // Writes three doubles to each array; pass null for a part that is not wanted.
  void GetTurnAxisInfo(double* axis, double* position) const;

 private:
  int m_moduleSelection = 1;
  int m_cornerProtrusion = 1;
  int m_ignoreOtherClues = 0;
  // Stays within 0 to kMaxClues because SetDirectionClue, its only writer apart from copying,
  // clamps it.
  int m_numClues = 0;
  // Laid out flat, three doubles per clue: clue 2 occupies entries 6, 7 and 8. Entries past 3 *
  // m_numClues may still hold values from an earlier, longer set and must not be read.
  double m_clues[3 * kMaxClues] = {};
  int m_cornerInPockets = 1;
  int m_cornerInSlots = 1;
  int m_isolatedCorner = 0;
  int m_filterWithoutProfiles = 0;
  int m_baseBody = 1;
  int m_openSlotsWithIslands = 0;
  int m_genericProtrusions = 0;
  int m_millTurnFlat = 0;
  // All zeros until the host sets an axis, so a reader has to expect a vector without direction.
  double m_turnAxis[3] = {};
  double m_turnPosition[3] = {};
};

// What a picked sweep removes (0) or adds (1).
enum MfgSweepVolumeType : int { MFG_SWEEP_DEPRESSION = 0, MFG_SWEEP_PROTRUSION = 1 };

class FR_API CMfgSweepControls {
 public:
  double GetSweepTolerance() const { return m_tolerance; }
  void SetSweepTolerance(double v) { m_tolerance = v; }
  // The stored int is cast without a check: after a setter call with 5 the result is neither of
  // the two named values.
  MfgSweepVolumeType GetSweepFeatureType() const {
    return static_cast<MfgSweepVolumeType>(m_volumeType);
  }
  void SetSweepFeatureVolumeType(int v) { m_volumeType = v; }

 private:
  // One centimetre, as lengths are in metres.
  double m_tolerance = 0.01;
  int m_volumeType = 0;
};

class FR_API CMfgBodySenseControls {
 public:
  // 1: the body's faces have their normal orientation.
  int GetBodySenseFlag() const { return m_bodySense; }
  // Since SetSurfaceOrientationClue can only clear the flag, this setter is the way to bring it
  // back to 1 on an existing object.
  void SetBodySenseFlag(int v) { m_bodySense = v; }
  // The host says the face's outward direction at the point is direction: when the face's own
  // normal there is opposite, the flag becomes 0. It never becomes 1 here.
  void SetSurfaceOrientationClue(int& face, const double* point, const double* direction);

 private:
  // Starts at 1, so the normal orientation is assumed until a clue or the host says otherwise.
  int m_bodySense = 1;
};

class FR_API CMfgUdfControls {
 public:
  int GetRelaxSurroundingsFlag() const { return m_relaxSurroundings; }
  void SetRelaxSurroundingsFlag(int v) { m_relaxSurroundings = v; }
  int GetRelaxGeometryFlag() const { return m_relaxGeometry; }
  void SetRelaxGeometryFlag(int v) { m_relaxGeometry = v; }

 private:
  // Both relaxations start off, so a host has to ask for each one separately.
  int m_relaxSurroundings = 0;
  int m_relaxGeometry = 0;
};

// The pattern kinds the pattern mapper looks for.
class FR_API CMfgPatternControls {
 public:
  int GetLinearPatternFlag() const { return m_linear; }
  void SetLinearPatternFlag(int v) { m_linear = v; }
  int GetRectangularPatternFlag() const { return m_rectangular; }
  void SetRectangularPatternFlag(int v) { m_rectangular = v; }
  int GetCircularPatternFlag() const { return m_circular; }
  void SetCircularPatternFlag(int v) { m_circular = v; }
  // Same effect as assignment: all three flags are replaced, including those the other object left
  // at their defaults.
  void CopyFrom(const CMfgPatternControls& other) { *this = other; }

 private:
  // All three kinds start on, so a host narrows the search by switching kinds off.
  int m_linear = 1;
  int m_rectangular = 1;
  int m_circular = 1;
};

class FR_API CMfgControls {
 public:
  // Like the other family getters, it overwrites the whole of out, so settings made on that object
  // beforehand are lost.
  void GetHoleControls(CMfgHoleControls& out) const { out = m_hole; }
  // Replaces the entire family. Start from a copy fetched with the getter, or options not set on
  // the new object fall back to their defaults.
  void SetHoleControls(const CMfgHoleControls& in) { m_hole = in; }
  void GetPocketControls(CMfgPocketControls& out) const { out = m_pocket; }
  void SetPocketControls(const CMfgPocketControls& in) { m_pocket = in; }
  void GetSweepControls(CMfgSweepControls& out) const { out = m_sweep; }
  void SetSweepControls(const CMfgSweepControls& in) { m_sweep = in; }
  void GetBodySenseControls(CMfgBodySenseControls& out) const { out = m_bodySense; }
  void SetBodySenseControls(const CMfgBodySenseControls& in) { m_bodySense = in; }
  void GetUdfControls(CMfgUdfControls& out) const { out = m_udf; }
  void SetUdfControls(const CMfgUdfControls& in) { m_udf = in; }
  void GetPatternControls(CMfgPatternControls& out) const { out = m_pattern; }
  void SetPatternControls(const CMfgPatternControls& in) { m_pattern = in; }
  void GetTurnControls(CMfgTurnFeatureControls& out) const { out = m_turn; }
  void SetTurnControls(const CMfgTurnFeatureControls& in) { m_turn = in; }

  int GetFastRecognitionOption() const { return m_fast; }
  void SetFastRecognitionOption(int v) { m_fast = v; }
  int GetAdvancedFeatureOption() const { return m_advancedFeature; }
  void SetAdvancedFeatureOption(int v) { m_advancedFeature = v; }
  int GetMcVolumeRecognitionOption() const { return m_mcVolume; }
  void SetMcVolumeRecognitionOption(int v) { m_mcVolume = v; }
  int GetSimplifiedGeometryFlag() const { return m_simplifiedGeometry; }
  void SetSimplifiedGeometryFlag(int v) { m_simplifiedGeometry = v; }
  // A plain triple, stored as given; (0, 0, 0) means no setup direction.
  void GetSetup(double out[3]) const;
  // Reads three doubles and does not test for null. The vector is not normalised: (0, 0, 2) comes
  // back from GetSetup as (0, 0, 2).
  void SetSetup(const double in[3]);
  int GetUseSetupAsFilterFlag() const { return m_setupAsFilter; }
  // Can be on while the setup is still (0, 0, 0); the two are not checked against each other here.
  void SetUseSetupAsFilterFlag(int v) { m_setupAsFilter = v; }
  int GetAdvancedCornerSlotOption() const { return m_advancedCornerSlot; }
  void SetAdvancedCornerSlotOption(int v) { m_advancedCornerSlot = v; }
  int GetWIPBody() const { return m_wipBody; }
  // Keeps the number and not the reference, so a later change of the caller's variable has no
  // effect. Copying the controls copies this number, not a body.
  void SetWIPBody(const int& body) { m_wipBody = body; }

 private:
  CMfgPocketControls m_pocket;
  CMfgHoleControls m_hole;
  CMfgSweepControls m_sweep;
  CMfgBodySenseControls m_bodySense;
  CMfgUdfControls m_udf;
  CMfgPatternControls m_pattern;
  CMfgTurnFeatureControls m_turn;
  int m_fast = 0;
  int m_advancedFeature = 0;
  int m_mcVolume = 0;
  // Unlike the other options held directly in this class, this one starts at 1.
  int m_simplifiedGeometry = 1;
  double m_setup[3] = {0.0, 0.0, 0.0};
  int m_setupAsFilter = 0;
  int m_advancedCornerSlot = 0;
  int m_wipBody = 0;
};
