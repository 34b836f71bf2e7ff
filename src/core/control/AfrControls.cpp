/*
 * Holds the process-wide switches that steer recognition, and answers whether a given kind of
 * feature may be grown. The flat functions reach an integer switch through StateMember, which maps
 * a control type to the address of its static member; the one floating-point control goes through
 * a separate pair of functions. The predicates at the end combine the switches anew on each call,
 * so a change takes effect at the next question. The statics have no lock here, so set them before
 * recognition starts and not while it runs on another thread.
 */
#include "core/control/AfrControls.h"

// These are the states in force until a host changes them. They are constants, so they are already
// in place when other static objects are constructed.
int afr_controls::m_bBreakChain = 1;
int afr_controls::m_bFTreeCreation = 1;
int afr_controls::m_bChamfilAttribMigration = 0;
int afr_controls::m_bAfrVolumeIntrusionTest = 0;
int afr_controls::m_bEstimateFeatures = 0;
int afr_controls::m_bFindGenericShapes = 0;
int afr_controls::m_bFeatureTypePreference = 0;
int afr_controls::m_bHoleFeatureTypePreference = 0;
int afr_controls::m_bHolePocketFeatureType = 0;
int afr_controls::m_bHoleRoundFeatureType = 0;
int afr_controls::m_bSlotFeatureTypePreference = 0;
int afr_controls::m_bSlotFeatureType = 0;
int afr_controls::m_bCornerSlotFeatureType = 0;
int afr_controls::m_bFeatureSubTypePreference = 0;
int afr_controls::m_bBlindType = 0;
int afr_controls::m_bDoubleBlindType = 0;
int afr_controls::m_bThroughType = 0;
int afr_controls::m_MultipleOpeningBlindPocket = 0;
int afr_controls::m_bFeatureVolumeTypePreference = 0;
int afr_controls::m_bDepressionType = 0;
int afr_controls::m_bProtrusionType = 0;
int afr_controls::m_bNewVirtualFeatureTypePreference = 0;
int afr_controls::m_bGenericBlindHoleFeatureTypePreference = 0;
int afr_controls::m_bVBHPConcaveFeatureTypePreference = 0;
int afr_controls::m_bThruSlotProtrusionFeatureTypePreference = 0;
int afr_controls::m_bVBHPOverhangFeatureTypePreference = 0;
int afr_controls::m_bGenThruFeatureTypePreference = 0;
int afr_controls::m_bVirtualThruHoleFeatureTypePreference = 0;
int afr_controls::m_bRecogniseBaseFeature = 0;
int afr_controls::m_bMaxFeatureDepth = 1;
int afr_controls::m_bThroughSlotWithNonPlanarTopCSF = 0;
int afr_controls::m_bFilletedFeature = 0;
int afr_controls::m_bSolidFaceNotFoundCheck = 1;
int afr_controls::m_bEnableAfrAssert = 0;
int afr_controls::m_bEnableFilletedFeatureAfrAssert = 0;
int afr_controls::m_bAllowCornerProtrusion = 1;
int afr_controls::m_bAllowRemoveRedundantTopology = 1;
int afr_controls::m_bLocalFeatureFaceCheck = 0;
// Kept as a double, so it cannot be reached through StateMember, which hands out int addresses.
double afr_controls::m_bVolToleranceFactor = 0.01;
int afr_controls::m_bClosedContourCheck = 0;
int afr_controls::m_bMultiChainCsfCheck = 1;
int afr_controls::m_bAllowAdvanceRecognitionPhase = 0;

namespace {
// Repeats the starting value of m_bVolToleranceFactor. Change both together, or a reset would give
// a different factor from the one at start-up.
constexpr double kDefaultVolToleranceFactor = 0.01;
}  // namespace

// Returns the address of the live static, so a write through it changes the switch for the whole
// process. A new integer control needs a case here; without one, both reading and setting it
// answer 0.
int* afr_controls::StateMember(AFR_CONTROL_TYPE type) {
  switch (type) {
    case AFR_BREAK_CHAIN:
      return &m_bBreakChain;
    case AFR_FTREE_CREATION:
      return &m_bFTreeCreation;
    case AFR_CHAMFIL_ATTRIB_MIGRATION:
      return &m_bChamfilAttribMigration;
    case AFR_VOLUME_INTRUSION_TEST:
      return &m_bAfrVolumeIntrusionTest;
    case AFR_ESTIMATE_FEATURES:
      return &m_bEstimateFeatures;
    case AFR_FIND_GENERIC_SHAPES:
      return &m_bFindGenericShapes;
    case AFR_FEATURE_TYPE_PREFERENCE:
      return &m_bFeatureTypePreference;
    case AFR_HOLE_FEATURE_TYPE_PREFERENCE:
      return &m_bHoleFeatureTypePreference;
    case AFR_HOLE_POCKET_FEATURE_TYPE:
      return &m_bHolePocketFeatureType;
    case AFR_HOLE_ROUND_FEATURE_TYPE:
      return &m_bHoleRoundFeatureType;
    case AFR_SLOT_FEATURE_TYPE_PREFERENCE:
      return &m_bSlotFeatureTypePreference;
    case AFR_SLOT_FEATURE_TYPE:
      return &m_bSlotFeatureType;
    case AFR_CORNER_SLOT_FEATURE_TYPE:
      return &m_bCornerSlotFeatureType;
    case AFR_FEATURE_SUB_TYPE_PREFERENCE:
      return &m_bFeatureSubTypePreference;
    case AFR_BLIND_TYPE:
      return &m_bBlindType;
    case AFR_DOUBLE_BLIND_TYPE:
      return &m_bDoubleBlindType;
    case AFR_THROUGH_TYPE:
      return &m_bThroughType;
    case AFR_MULTIPLE_OPENING_BLIND_POCKET:
      return &m_MultipleOpeningBlindPocket;
    case AFR_FEATURE_VOLUME_TYPE_PREFERENCE:
      return &m_bFeatureVolumeTypePreference;
    case AFR_DEPRESSION_TYPE:
      return &m_bDepressionType;
    case AFR_PROTRUSION_TYPE:
      return &m_bProtrusionType;
    case AFR_NEW_VIRTUAL_FEATURE_TYPE_PREFERENCE:
      return &m_bNewVirtualFeatureTypePreference;
    case AFR_GENERIC_BLIND_HOLE_FEATURE_TYPE_PREFERENCE:
      return &m_bGenericBlindHoleFeatureTypePreference;
    case AFR_VBHP_CONCAVE_FEATURE_TYPE_PREFERENCE:
      return &m_bVBHPConcaveFeatureTypePreference;
    case AFR_THRU_SLOT_PROTRUSION_FEATURE_TYPE_PREFERENCE:
      return &m_bThruSlotProtrusionFeatureTypePreference;
    case AFR_VBHP_OVERHANG_FEATURE_TYPE_PREFERENCE:
      return &m_bVBHPOverhangFeatureTypePreference;
    case AFR_GEN_THRU_FEATURE_TYPE_PREFERENCE:
      return &m_bGenThruFeatureTypePreference;
    case AFR_VIRTUAL_THRU_HOLE_FEATURE_TYPE_PREFERENCE:
      return &m_bVirtualThruHoleFeatureTypePreference;
    case AFR_RECOGNISE_BASE_FEATURE:
      return &m_bRecogniseBaseFeature;
    case AFR_MAX_FEATURE_DEPTH:
      return &m_bMaxFeatureDepth;
    case AFR_THROUGH_SLOT_WITH_NON_PLANAR_TOP_CSF:
      return &m_bThroughSlotWithNonPlanarTopCSF;
    case AFR_FILLETED_FEATURE:
      return &m_bFilletedFeature;
    case AFR_SOLID_FACE_NOT_FOUND_CHECK:
      return &m_bSolidFaceNotFoundCheck;
    case AFR_ENABLE_AFR_ASSERT:
      return &m_bEnableAfrAssert;
    case AFR_ENABLE_FILLETED_FEATURE_AFR_ASSERT:
      return &m_bEnableFilletedFeatureAfrAssert;
    case AFR_ALLOW_CORNER_PROTRUSION:
      return &m_bAllowCornerProtrusion;
    case AFR_ALLOW_REMOVE_REDUNDANT_TOPOLOGY:
      return &m_bAllowRemoveRedundantTopology;
    case AFR_LOCAL_FEATURE_FACE_CHECK:
      return &m_bLocalFeatureFaceCheck;
    case AFR_CLOSED_CONTOUR_CHECK:
      return &m_bClosedContourCheck;
    case AFR_MULTI_CHAIN_CSF_CHECK:
      return &m_bMultiChainCsfCheck;
    case AFR_ALLOW_ADVANCE_RECOGNITION_PHASE:
      return &m_bAllowAdvanceRecognitionPhase;
    case AFR_VOL_TOLERANCE_FACTOR:
      // A null here makes the state functions answer 0 for this type; its value is handled by
      // afr_ctrl_get_value and afr_ctrl_set_value.
      return nullptr;
  }
  // Reached when a host passes a number that matches none of the cases.
  return nullptr;
}

// Reads and optionally writes in one call. Only write == 1 stores; with another value the state
// argument is ignored. For an unknown type value is left untouched.
int afr_controls::afr_ctrl_get_set_state(AFR_CONTROL_TYPE type, int& value, int write, int state) {
  int* member = StateMember(type);
  if (!member) return 0;
  // The old state is taken before the store, so a writing call returns what it replaced: setting
  // AFR_MAX_FEATURE_DEPTH from its initial 1 to 0 gives value = 1 and leaves the switch at 0.
  value = *member;
  // The state is stored as given, without reducing it to 0 or 1. This matters below, where some
  // predicates test for exactly 1 and others for nonzero.
  if (write == 1) *member = state;
  return 1;
}

double afr_controls::afr_ctrl_get_value(AFR_CONTROL_TYPE type) {
  return type == AFR_VOL_TOLERANCE_FACTOR ? m_bVolToleranceFactor : 0.0;
}

void afr_controls::afr_ctrl_set_value(AFR_CONTROL_TYPE type, double value) {
  // A type other than the tolerance factor does not leave the factor alone: it puts it back to
  // 0.01. After setting 0.05, a call with AFR_BREAK_CHAIN makes it 0.01 again.
  m_bVolToleranceFactor = type == AFR_VOL_TOLERANCE_FACTOR ? value : kDefaultVolToleranceFactor;
}

int afr_set_control_state(AFR_CONTROL_TYPE type, int state) {
  // Receives the previous state, which this function does not report.
  int scratch = 0;
  return afr_controls::afr_ctrl_get_set_state(type, scratch, 1, state);
}

int afr_get_control_state(AFR_CONTROL_TYPE type, int& state) {
  // The final 1 is only a filler, since write is 0 and nothing is stored.
  return afr_controls::afr_ctrl_get_set_state(type, state, 0, 1);
}

int afr_set_control_value(AFR_CONTROL_TYPE type, double value) {
  afr_controls::afr_ctrl_set_value(type, value);
  return 1;
}

// Answers 1 for every type, so a value of 0.0 may simply mean that the type has no floating-point
// value.
int afr_get_control_value(AFR_CONTROL_TYPE type, double& value) {
  value = afr_controls::afr_ctrl_get_value(type);
  return 1;
}

namespace fr::core {

// With the type preference on, only hole kinds the hole switch and the kind's own switch
// enable are grown.
bool RoundHolesAllowed() {
  // A preference of 0 lets round holes through whatever the other two switches say. Once it is
  // nonzero both must be exactly 1: hole 1 with round 0 gives false.
  return afr_controls::getFeatureTypePreference() == 0 ||
         (afr_controls::getHoleFeatureTypePreference() == 1 &&
          afr_controls::getHoleRoundFeatureType() == 1);
}

// Shares the hole switch with RoundHolesAllowed but has its own kind switch, so either kind can be
// enabled without the other.
bool PocketHolesAllowed() {
  return afr_controls::getFeatureTypePreference() == 0 ||
         (afr_controls::getHoleFeatureTypePreference() == 1 &&
          afr_controls::getHolePocketFeatureType() == 1);
}

// Here any nonzero state counts as on, unlike the hole predicates: a state of 2 in both slot
// switches allows slots, while 2 in the hole switches blocks holes.
bool SlotsAllowed() {
  return afr_controls::getFeatureTypePreference() == 0 ||
         (afr_controls::getSlotFeatureTypePreference() != 0 &&
          afr_controls::getSlotFeatureType() != 0);
}

// Needs the general slot switch too, but not the plain slot kind: slot preference 1, slot type 0
// and corner slot type 1 allow corner slots alone.
bool CornerSlotsAllowed() {
  return afr_controls::getFeatureTypePreference() == 0 ||
         (afr_controls::getSlotFeatureTypePreference() != 0 &&
          afr_controls::getCornerSlotFeatureType() != 0);
}

// Sub types have one level less than the feature types: the preference turns filtering on and the
// kind's own switch decides.
bool BlindAllowed() {
  return afr_controls::getFeatureSubTypePreference() == 0 || afr_controls::getBlindType() == 1;
}

// Independent of the blind switch: with the preference on and only the double blind switch at 1,
// this is true and BlindAllowed is false.
bool DoubleBlindAllowed() {
  return afr_controls::getFeatureSubTypePreference() == 0 ||
         afr_controls::getDoubleBlindType() == 1;
}

// With filtering on, 0 is tested against the depression switch and 1 against the protrusion
// switch. Other volume types pass even then, so depression 1 and protrusion 0 allow types 0 and 2
// but not 1.
bool VolumeTypeAllowed(int volumeType) {
  if (afr_controls::getFeatureVolumeTypePreference() == 0) return true;
  if (volumeType == 0) return afr_controls::getDepressionType() == 1;
  if (volumeType == 1) return afr_controls::getProtrusionType() == 1;
  return true;
}

// Has no preference switch above it; any nonzero state turns it on.
bool FilletedFeatureOn() { return afr_controls::getFilletedFeature() != 0; }

}  // namespace fr::core
