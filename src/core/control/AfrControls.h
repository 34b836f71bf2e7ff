#pragma once

#include "base/FRExport.h"

// The recognition core's numbered switches. Each is a process-wide static member with its
// load-time value; the host and the front end set them between runs through the flat
// functions below, and every part of the core reads them through the static getters.
// Nothing in the core resets them. Control 410 is a double, reachable only through the
// value functions; every other control is an int reachable only through the state
// functions. Numbers outside the table are not controls. Single caller thread, unguarded.

// The value of each enumerator is the control's number.
enum AFR_CONTROL_TYPE : int {
  AFR_BREAK_CHAIN = 0,
  AFR_FTREE_CREATION = 1,
  AFR_CHAMFIL_ATTRIB_MIGRATION = 2,
  AFR_VOLUME_INTRUSION_TEST = 3,
  AFR_ESTIMATE_FEATURES = 4,
  AFR_FIND_GENERIC_SHAPES = 5,
  AFR_FEATURE_TYPE_PREFERENCE = 100,
  AFR_HOLE_FEATURE_TYPE_PREFERENCE = 101,
  AFR_HOLE_POCKET_FEATURE_TYPE = 102,
  AFR_HOLE_ROUND_FEATURE_TYPE = 103,
  AFR_SLOT_FEATURE_TYPE_PREFERENCE = 104,
  AFR_SLOT_FEATURE_TYPE = 105,
  AFR_CORNER_SLOT_FEATURE_TYPE = 106,
  AFR_FEATURE_SUB_TYPE_PREFERENCE = 150,
  AFR_BLIND_TYPE = 151,
  AFR_DOUBLE_BLIND_TYPE = 152,
  AFR_THROUGH_TYPE = 153,
  AFR_MULTIPLE_OPENING_BLIND_POCKET = 154,
  AFR_FEATURE_VOLUME_TYPE_PREFERENCE = 200,
  AFR_DEPRESSION_TYPE = 201,
  AFR_PROTRUSION_TYPE = 202,
  AFR_NEW_VIRTUAL_FEATURE_TYPE_PREFERENCE = 300,
  AFR_GENERIC_BLIND_HOLE_FEATURE_TYPE_PREFERENCE = 301,
  AFR_VBHP_CONCAVE_FEATURE_TYPE_PREFERENCE = 302,
  AFR_THRU_SLOT_PROTRUSION_FEATURE_TYPE_PREFERENCE = 303,
  AFR_VBHP_OVERHANG_FEATURE_TYPE_PREFERENCE = 304,
  AFR_GEN_THRU_FEATURE_TYPE_PREFERENCE = 305,
  AFR_VIRTUAL_THRU_HOLE_FEATURE_TYPE_PREFERENCE = 306,
  AFR_RECOGNISE_BASE_FEATURE = 400,
  AFR_MAX_FEATURE_DEPTH = 401,
  AFR_THROUGH_SLOT_WITH_NON_PLANAR_TOP_CSF = 402,
  AFR_FILLETED_FEATURE = 403,
  AFR_SOLID_FACE_NOT_FOUND_CHECK = 404,
  AFR_ENABLE_AFR_ASSERT = 405,
  AFR_ENABLE_FILLETED_FEATURE_AFR_ASSERT = 406,
  AFR_ALLOW_CORNER_PROTRUSION = 407,
  AFR_ALLOW_REMOVE_REDUNDANT_TOPOLOGY = 408,
  AFR_LOCAL_FEATURE_FACE_CHECK = 409,
  AFR_VOL_TOLERANCE_FACTOR = 410,
  AFR_CLOSED_CONTOUR_CHECK = 411,
  AFR_MULTI_CHAIN_CSF_CHECK = 412,
  AFR_ALLOW_ADVANCE_RECOGNITION_PHASE = 413,
};

class FR_API afr_controls {
 public:
  // For a state control: value receives its current value, then, when write is 1, the
  // control becomes state; 1. For any other number (410 included): 0, value untouched.
  static int afr_ctrl_get_set_state(AFR_CONTROL_TYPE type, int& value, int write, int state);
  // The tolerance factor for 410, 0.0 for any other number.
  static double afr_ctrl_get_value(AFR_CONTROL_TYPE type);
  // Stores the value for 410; any other number puts the factor back to 0.01.
  static void afr_ctrl_set_value(AFR_CONTROL_TYPE type, double value);

  static int getBreakChain() { return m_bBreakChain; }
  static int getFTreeCreation() { return m_bFTreeCreation; }
  static int getChamfilAttribMigration() { return m_bChamfilAttribMigration; }
  static int getAfrVolumeIntrusionTest() { return m_bAfrVolumeIntrusionTest; }
  static int getEstimateFeatures() { return m_bEstimateFeatures; }
  static int getFindGenericShapes() { return m_bFindGenericShapes; }
  static int getFeatureTypePreference() { return m_bFeatureTypePreference; }
  static int getHoleFeatureTypePreference() { return m_bHoleFeatureTypePreference; }
  static int getHolePocketFeatureType() { return m_bHolePocketFeatureType; }
  static int getHoleRoundFeatureType() { return m_bHoleRoundFeatureType; }
  static int getSlotFeatureTypePreference() { return m_bSlotFeatureTypePreference; }
  static int getSlotFeatureType() { return m_bSlotFeatureType; }
  static int getCornerSlotFeatureType() { return m_bCornerSlotFeatureType; }
  static int getFeatureSubTypePreference() { return m_bFeatureSubTypePreference; }
  static int getBlindType() { return m_bBlindType; }
  static int getDoubleBlindType() { return m_bDoubleBlindType; }
  static int getThroughType() { return m_bThroughType; }
  static int getMultipleOpeningBlindPocket() { return m_MultipleOpeningBlindPocket; }
  static int getFeatureVolumeTypePreference() { return m_bFeatureVolumeTypePreference; }
  static int getDepressionType() { return m_bDepressionType; }
  static int getProtrusionType() { return m_bProtrusionType; }
  static int getNewVirtualFeatureTypePreference() { return m_bNewVirtualFeatureTypePreference; }
  static int getGenericBlindHoleFeatureTypePreference() {
    return m_bGenericBlindHoleFeatureTypePreference;
  }
  static int getVBHPConcaveFeatureTypePreference() { return m_bVBHPConcaveFeatureTypePreference; }
  static int getThruSlotProtrusionFeatureTypePreference() {
    return m_bThruSlotProtrusionFeatureTypePreference;
  }
  static int getVBHPOverhangFeatureTypePreference() { return m_bVBHPOverhangFeatureTypePreference; }
  static int getGenThruFeatureTypePreference() { return m_bGenThruFeatureTypePreference; }
  static int getVirtualThruHoleFeatureTypePreference() {
    return m_bVirtualThruHoleFeatureTypePreference;
  }
  static int getRecogniseBaseFeature() { return m_bRecogniseBaseFeature; }
  static int getMaxFeatureDepth() { return m_bMaxFeatureDepth; }
  static int getThroughSlotWithNonPlanarTopCSF() { return m_bThroughSlotWithNonPlanarTopCSF; }
  static int getFilletedFeature() { return m_bFilletedFeature; }
  static int getSolidFaceNotFoundCheck() { return m_bSolidFaceNotFoundCheck; }
  static int getEnableAfrAssert() { return m_bEnableAfrAssert; }
  static int getEnableFilletedFeatureAfrAssert() { return m_bEnableFilletedFeatureAfrAssert; }
  static int getAllowCornerProtrusion() { return m_bAllowCornerProtrusion; }
  static int getAllowRemoveRedundantTopology() { return m_bAllowRemoveRedundantTopology; }
  static int getLocalFeatureFaceCheck() { return m_bLocalFeatureFaceCheck; }
  static double getVolToleranceFactor() { return m_bVolToleranceFactor; }
  static int getClosedContourCheck() { return m_bClosedContourCheck; }
  static int getMultiChainCsfCheck() { return m_bMultiChainCsfCheck; }
  static int getAdvanceRecognitionPhase() { return m_bAllowAdvanceRecognitionPhase; }

 private:
  // The member of a state control, null for any other number.
  static int* StateMember(AFR_CONTROL_TYPE type);

  static int m_bBreakChain;
  static int m_bFTreeCreation;
  static int m_bChamfilAttribMigration;
  static int m_bAfrVolumeIntrusionTest;
  static int m_bEstimateFeatures;
  static int m_bFindGenericShapes;
  static int m_bFeatureTypePreference;
  static int m_bHoleFeatureTypePreference;
  static int m_bHolePocketFeatureType;
  static int m_bHoleRoundFeatureType;
  static int m_bSlotFeatureTypePreference;
  static int m_bSlotFeatureType;
  static int m_bCornerSlotFeatureType;
  static int m_bFeatureSubTypePreference;
  static int m_bBlindType;
  static int m_bDoubleBlindType;
  static int m_bThroughType;
  static int m_MultipleOpeningBlindPocket;
  static int m_bFeatureVolumeTypePreference;
  static int m_bDepressionType;
  static int m_bProtrusionType;
  static int m_bNewVirtualFeatureTypePreference;
  static int m_bGenericBlindHoleFeatureTypePreference;
  static int m_bVBHPConcaveFeatureTypePreference;
  static int m_bThruSlotProtrusionFeatureTypePreference;
  static int m_bVBHPOverhangFeatureTypePreference;
  static int m_bGenThruFeatureTypePreference;
  static int m_bVirtualThruHoleFeatureTypePreference;
  static int m_bRecogniseBaseFeature;
  static int m_bMaxFeatureDepth;
  static int m_bThroughSlotWithNonPlanarTopCSF;
  static int m_bFilletedFeature;
  static int m_bSolidFaceNotFoundCheck;
  static int m_bEnableAfrAssert;
  static int m_bEnableFilletedFeatureAfrAssert;
  static int m_bAllowCornerProtrusion;
  static int m_bAllowRemoveRedundantTopology;
  static int m_bLocalFeatureFaceCheck;
  static double m_bVolToleranceFactor;
  static int m_bClosedContourCheck;
  static int m_bMultiChainCsfCheck;
  static int m_bAllowAdvanceRecognitionPhase;
};

// 1 when set; 0 for a number that is no state control (nothing changes).
FR_API int afr_set_control_state(AFR_CONTROL_TYPE type, int state);
// 1 when read; 0 otherwise, state unchanged.
FR_API int afr_get_control_state(AFR_CONTROL_TYPE type, int& state);
// Always 1; a number other than 410 puts the tolerance factor back to 0.01.
FR_API int afr_set_control_value(AFR_CONTROL_TYPE type, double value);
// Always 1; value is 0.0 for a number other than 410.
FR_API int afr_get_control_value(AFR_CONTROL_TYPE type, double& value);

// Gates of the feature kinds and senses the face-set algorithms may grow: a kind is allowed
// when its family's preference control is off or its own control is on.
namespace fr::core {
FR_API bool RoundHolesAllowed();
FR_API bool PocketHolesAllowed();
FR_API bool SlotsAllowed();
FR_API bool CornerSlotsAllowed();
FR_API bool BlindAllowed();
FR_API bool DoubleBlindAllowed();
// Volume type 0 (depression) and 1 (protrusion) against controls 200 to 202; any other
// value passes.
FR_API bool VolumeTypeAllowed(int volumeType);
// Control 403: chamfers and fillets are recognised first and looked through.
FR_API bool FilletedFeatureOn();
}  // namespace fr::core
