#pragma once

// The turning run of one turn region: the region's turn body is built, a groove recogniser
// runs its passes on it, and every feature found is wrapped into a TfrFeature whose faces
// are mapped back to the caller's part. The turn feature mapper makes one driver per region
// (CreateGlobal), reads the features and ends the run with the turning clean-up, which
// deletes the features and then the driver. The features are valid only while the driver
// that made them exists.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <limits>
#include <string>

class AafrGrooveRecogniser;
class FRProfileSegment;
class TfrEdgeElement;
class TfrFeature;
class TfrRegion;

// The turning options the mapper fills from the host's turn controls.
class FR_API TfrTurnOptions {
 public:
  TfrTurnOptions() = default;

  void SetGrooveMaxBaseWidthCheck(const double& width) {
    Check(grooveMaxBaseWidthCheck, grooveMaxBaseWidth, width);
  }
  void SetGrooveMaxBaseWidthIDCheck(const double& width) {
    Check(grooveMaxBaseWidthIDCheck, grooveMaxBaseWidthID, width);
  }
  void SetGrooveMaxBaseWidthODCheck(const double& width) {
    Check(grooveMaxBaseWidthODCheck, grooveMaxBaseWidthOD, width);
  }
  void SetFaceGrooveMaxBaseWidthCheck(const double& width) {
    Check(faceGrooveMaxBaseWidthCheck, faceGrooveMaxBaseWidth, width);
  }
  void SetGrooveLeadAngleCheck(const double& angle) {
    Check(grooveLeadAngleCheck, grooveLeadAngle, angle);
  }
  void SetVeeGrooveMaxAngle(const double& angle) { veeGrooveMaxAngle = angle; }
  void SetConcaveAngleForGrooveSignatures(const double& angle) {
    concaveAngleForGrooveSignatures = angle;
  }
  void SetJoinDisconnectedProfileSegments(const int& join) {
    joinDisconnectedProfileSegments = join;
  }
  int GetJoinDisconnectedProfileSegments() const { return joinDisconnectedProfileSegments; }
  void SetVeeGrooveRecognition(const int& on) { veeGrooveRecognition = on; }
  void SetDoveTailGrooveRecognition(const int& on) { doveTailGrooveRecognition = on; }
  void SetContourGrooveRecognition(const int& on) { contourGrooveRecognition = on; }
  void SetRadiusGrooveRecognition(const int& on) { radiusGrooveRecognition = on; }
  // A copy of the text; null clears it.
  void SetProfileDefinitionPath(const char* path);
  // Null when none is set.
  const char* GetProfileDefinitionPath() const {
    return hasPath ? profileDefinitionPath.c_str() : nullptr;
  }
  // Each face once.
  void SetExcludedFaces(const AFRList<int>& faces);
  void GetExcludedFaces(AFRList<int>& faces) const;

  int regionStage = 1;
  int matchStage = 1;
  int sideStage = 1;
  double maximumFilletRadius = 0.01;
  double chamferToGrooveDepthRatio = 0.5;
  int allowVirtualGrooves = 1;
  int genericGrooveRecognition = 1;
  int allowGrooveWithMultipleChildren = 1;
  int allowOnlyFourtyFiveDegreeChamfers = 0;
  int grooveMaxBaseWidthCheck = 0;
  double grooveMaxBaseWidth = 0.0;
  int grooveMaxBaseWidthIDCheck = 0;
  double grooveMaxBaseWidthID = std::numeric_limits<double>::max();
  int grooveMaxBaseWidthODCheck = 0;
  double grooveMaxBaseWidthOD = std::numeric_limits<double>::max();
  int faceGrooveMaxBaseWidthCheck = 0;
  double faceGrooveMaxBaseWidth = std::numeric_limits<double>::max();
  int grooveLeadAngleCheck = 0;
  double grooveLeadAngle = 0.0;
  int veeGrooveRecognition = 0;
  double veeGrooveMaxAngle = 60.0;
  int doveTailGrooveRecognition = 0;
  int contourGrooveRecognition = 1;
  int radiusGrooveRecognition = 0;
  double chamferTrimRatio = 0.0;
  double concaveAngleForGrooveSignatures = 0.0;
  int joinDisconnectedProfileSegments = 0;
  AFRList<int> excludedFaces;

 private:
  static void Check(int& flag, double& value, double given) {
    flag = 1;
    value = given;
  }
  std::string profileDefinitionPath;
  bool hasPath = false;
};

// The same record under the name the turn feature mapper knows it by.
using TfrTurnControls = TfrTurnOptions;

class FR_API TfrTurnRecogniser {
 public:
  TfrTurnRecogniser() = default;
  TfrTurnRecogniser(const TfrTurnRecogniser&) = delete;
  TfrTurnRecogniser& operator=(const TfrTurnRecogniser&) = delete;
  // Deletes the groove recogniser (with it the features' profile entities) and the turn
  // profile; the turn body and turn sheet stay in the model.
  ~TfrTurnRecogniser();

  // A new driver in the global slot; the one there before is not deleted.
  static TfrTurnRecogniser* CreateGlobal();
  static TfrTurnRecogniser* GetGlobal();
  // Deletes the global driver and empties the slot.
  static void DeleteGlobal();

  // 1 when the groove passes ran (their features appended to the list), 0 when the region
  // has no turned face on its axis, no turn body could be built or the recogniser could not
  // be placed; the list is then unchanged.
  int Run(int bodyTag, TfrRegion* region, AFRList<TfrFeature*>& features, TfrTurnOptions* options);
  // The same run on a turn body built before, which is not built again: the body is the
  // turn body and the part the features' faces are mapped to; its sheet (the driver's from
  // now on, as after Run) gives the turn profile; groups are its faces' merged faces.
  int RunOnTurnBody(const MOD_BODY& body, const MOD_BODY& sheet,
                    const FRMap<int, AFRList<int>>& groups, TfrRegion* region,
                    AFRList<TfrFeature*>& features, TfrTurnOptions* options);
  int PrepareRegion(const MOD_BODY& part, TfrRegion* region);
  int BuildTurnBodies(const MOD_BODY& part, TfrRegion* region, MOD_BODY& turnBodyOut,
                      FRMap<int, int>& faceMapOut, MOD_BODY& turnSheetBodyOut);
  int BuildTurnBodiesAboutAxis(int partTag, const FRUnitVector& axis, const FRPosition& point,
                               MOD_BODY& turnBodyOut, FRMap<int, int>& faceMapOut,
                               MOD_BODY& turnSheetBodyOut);
  int BuildTurnBodiesFromRegion(int partTag, TfrRegion* region, MOD_BODY& turnBodyOut,
                                MOD_BODY& turnSheetBodyOut, FRMap<int, int>& faceMapOut,
                                FRMap<int, AFRList<int>>& faceGroupsOut, AFRList<int>* turnFacesOut,
                                int first, int further, int revolve, double firstTolerance,
                                double secondTolerance);
  // The number of features in the list, 0 when the run failed.
  int RecogniseGrooves(AafrGrooveRecogniser* recogniser, AFRList<TfrFeature*>& features,
                       TfrTurnOptions* options);
  void MapFeatureFaces(AFRList<TfrFeature*>& features);
  void AssignFaceGroup(TfrEdgeElement* element);
  int HasOuterCoaxialFace(TfrRegion* region);
  void FindFirstConicalFace(const MOD_BODY& body, MOD_FACE& face);
  int FaceFacesAxis(const MOD_FACE& face, const FRPosition& axisPoint, const FRUnitVector& axis);

  AafrGrooveRecogniser* GetGrooveRecogniser() const { return grooveRecogniser; }
  void GetTurnSheetBody(MOD_BODY& out) const { out = turnSheetBody; }
  void GetTurnBody(MOD_BODY& out) const { out = turnBody; }
  void GetFaceMap(FRMap<int, int>& out) const { out = faceMap; }
  // The same map (profile face keys to region-body faces) under the mapper's name for it.
  void GetProfileFaceMap(FRMap<int, int>& out) const { GetFaceMap(out); }
  // New segments, the caller's.
  void GetTurnProfile(AFRList<FRProfileSegment*>& out) const;

 private:
  void MapElement(TfrEdgeElement* element);
  // The profile of the turn sheet's face.
  void TakeSheetProfile(const MOD_BODY& sheet);
  // The groove passes on the turn body held.
  int RunGrooves(TfrRegion* region, AFRList<TfrFeature*>& features, TfrTurnOptions* options);

  AafrGrooveRecogniser* grooveRecogniser = nullptr;
  AFRList<FRProfileSegment*> turnProfile;
  MOD_BODY turnBody;
  MOD_BODY turnSheetBody;
  FRMap<int, int> faceMap;
  FRMap<int, AFRList<int>> faceGroups;
};
