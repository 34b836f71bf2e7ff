/*
 * Fills a table of function pointers through which a CMfgTurnFeatureMapper can be created and read
 * by code that knows just its base type. The create entry binds a new mapper to a process and one
 * region and gives it settings copied from the process's turn controls; the other entries cast the
 * mapper back and copy its results out. One static table serves all callers. A scope overwrites
 * that table and puts the earlier content back when it ends, so scopes have to end in the reverse
 * order of their start.
 */
#include "frontend/millturn/TurnMapperBridge.h"

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "mappers/CMfgControls.h"
#include "mappers/CMfgProcess.h"
#include "mappers/CMfgTurnFeatureControls.h"
#include "mappers/CMfgTurnFeatureMapper.h"

namespace fr::frontend {
namespace {

CMfgTurnFeatureMapper::Settings SettingsOf(const CMfgTurnFeatureControls& c) {
  CMfgTurnFeatureMapper::Settings s;
  s.allowGrooveWithMultipleChildren = c.GetAllowGrooveWithMultipleChildrenFlag();
  s.onlyFortyFiveDegreeChamfers = c.GetAllowOnlyFourtyFiveDegreeChamfersFlag();
  s.uniformGrooveClusters = c.GetAllowUniformGrooveClusterRecognition();
  s.suppressFilletChamfer = c.GetSuppressFilletChamferFlag();
  s.joinDisconnectedProfileSegments = c.GetJoinDisconnectedProfileSegments();
  s.concaveAngleForGrooveSignatures = c.GetConcaveAngleForGrooveSignatures();
  s.veeGrooves = c.GetVeeGrooveRecognitionFlag();
  s.dovetailGrooves = c.GetDoveTailGrooveRecognitionFlag();
  s.genericGrooves = c.GetGenericGrooveRecognitionFlag();
  s.contourGrooves = c.GetContourGrooveRecognitionFlag();
  s.radiusGrooves = c.GetRadiusGrooveRecognitionFlag();
  s.lockSeats = c.GetLockSeatRecognitionFlag();
  s.sphericalSeats = c.GetSphericalSeatRecognitionFlag();
  s.minLockSeatAngle = c.GetMinLockSeatAngle();
  s.maxLockSeatAngle = c.GetMaxLockSeatAngle();
  // The pointer may be null; the settings then keep their default definitions.
  if (const char* definitions = c.GetFRTurnProfileDefinitions()) s.profileDefinitions = definitions;
  s.faceFeatures = c.GetFaceFeatureRecognitionFlag();
  s.grooveMaxBaseWidthCheck = c.GetGrooveMaxBaseWidthCheckFlag();
  s.grooveMaxBaseWidth = c.GetGrooveMaxBaseWidth();
  s.grooveMaxBaseWidthIDCheck = c.GetGrooveMaxBaseWidthIDCheckFlag();
  s.grooveMaxBaseWidthID = c.GetGrooveMaxBaseWidthID();
  s.grooveMaxBaseWidthODCheck = c.GetGrooveMaxBaseWidthODCheckFlag();
  s.grooveMaxBaseWidthOD = c.GetGrooveMaxBaseWidthOD();
  s.faceGrooveMaxBaseWidthCheck = c.GetFaceGrooveMaxBaseWidthCheckFlag();
  s.faceGrooveMaxBaseWidth = c.GetFaceGrooveMaxBaseWidth();
  s.grooveLeadAngleCheck = c.GetGrooveLeadAngleCheckFlag();
  s.grooveLeadAngle = c.GetGrooveLeadAngle();
  s.veeGrooveMaxAngleCheck = c.GetVeeGrooveMaxAngleCheckFlag();
  s.veeGrooveMaxAngle = c.GetVeeGrooveMaxAngle();
  s.onlyUserHolesInBore = c.GetOnlyUserHolesInIDFlag();
  return s;
}

// The cast is unchecked, so the mapper has to be a CMfgTurnFeatureMapper. Whoever replaces the
// create entry with one that makes another type has to replace the reading entries as well.
const CMfgTurnFeatureMapper& TurnMapperOf(const CMfgModuleMapper& mapper) {
  return static_cast<const CMfgTurnFeatureMapper&>(mapper);
}

// The caller takes over the mapper. It is given the addresses of process and region, so both have
// to stay alive while it is used.
CMfgModuleMapper* CreateTurnMapper(CMfgProcess& process, CMfgMillTurnRegion& region) {
  auto* mapper = new CMfgTurnFeatureMapper;
  mapper->SetProcess(&process);
  mapper->SetMillTurnProcess(&process);
  CMfgList<CMfgMillTurnRegion*> regions;
  regions.AddTail(&region);
  mapper->SetRegions(regions);
  // The controls are read once into a local copy, so a change made to them after this call does
  // not reach the mapper's settings.
  CMfgTurnFeatureControls controls;
  process.GetControls().GetTurnControls(controls);
  mapper->SetSettings(SettingsOf(controls));
  return mapper;
}

// The mapper's own entries: the front end sits above the mappers, so nothing registers them.
TurnMapperBridge LibraryBridge() {
  TurnMapperBridge bridge;
  bridge.create = &CreateTurnMapper;
  // A lambda without captures converts to a plain function pointer. It can hold no state, which is
  // why each entry is passed the mapper.
  bridge.pathProfiles = [](const CMfgModuleMapper& mapper, FRMap<int, FRProfileSegment*>& out) {
    TurnMapperOf(mapper).GetPathProfiles(out);
  };
  bridge.locationProfile = [](const CMfgModuleMapper& mapper, int location,
                              AFRList<FRProfileSegment*>& out) {
    TurnMapperOf(mapper).GetLocationProfile(location, out);
  };
  bridge.axis = [](const CMfgModuleMapper& mapper, double axis[3], double reference[3]) {
    const CMfgTurnFeatureMapper& turn = TurnMapperOf(mapper);
    // The direction comes from a unit vector, so positions measured along the returned axis are
    // true lengths.
    const FRUnitVector a = turn.GetAxis();
    const FRPosition r = turn.GetReferencePosition();
    axis[0] = a.x();
    axis[1] = a.y();
    axis[2] = a.z();
    reference[0] = r.x();
    reference[1] = r.y();
    reference[2] = r.z();
  };
  bridge.collectEndProfileFaces = [](const CMfgModuleMapper& mapper, int& face, int& previous,
                                     AFRList<int>& visited, int type) {
    return TurnMapperOf(mapper).CollectEndProfileFaces(face, previous, visited, type);
  };
  return bridge;
}

}  // namespace

// Built on the first call and returned by reference, so what a scope assigns is seen by the next
// caller. A copy kept by a caller would miss the change.
TurnMapperBridge& GetTurnMapperBridge() {
  static TurnMapperBridge bridge = LibraryBridge();
  return bridge;
}

// The initialiser saves the current table before the body overwrites it.
TurnMapperBridgeScope::TurnMapperBridgeScope(const TurnMapperBridge& bridge)
    : m_previous(GetTurnMapperBridge()) {
  GetTurnMapperBridge() = bridge;
}

// If scope B starts inside scope A, the end of B brings back A's entries and the end of A those
// from before. Ended the other way round, B would leave A's entries in place.
TurnMapperBridgeScope::~TurnMapperBridgeScope() { GetTurnMapperBridge() = m_previous; }

}  // namespace fr::frontend
