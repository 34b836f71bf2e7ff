#pragma once

// The host's options for turning recognition on mill-turn parts. A plain value held in
// CMfgControls; the turn feature mapper and the mill-turn process read copies of it. It owns
// one heap string: the path of the user turn-profile definition file, which the turning
// recogniser reads. Each limit (groove base widths, lead angle, vee angle) has a check flag
// that only its setter turns on; the limit counts only while its flag is on. Angles in
// degrees, lengths in metres.

#include "base/FRExport.h"

class FR_API CMfgTurnFeatureControls {
 public:
  CMfgTurnFeatureControls();
  CMfgTurnFeatureControls(const CMfgTurnFeatureControls& other);
  CMfgTurnFeatureControls& operator=(const CMfgTurnFeatureControls& other);
  ~CMfgTurnFeatureControls();

  int GetAllowGrooveWithMultipleChildrenFlag() const { return m_v.grooveMultipleChildren; }
  void SetAllowGrooveWithMultipleChildrenFlag(int v) { m_v.grooveMultipleChildren = v; }
  int GetAllowOnlyFourtyFiveDegreeChamfersFlag() const { return m_v.only45Chamfers; }
  void SetAllowOnlyFourtyFiveDegreeChamfersFlag(int v) { m_v.only45Chamfers = v; }
  int GetAllowUniformGrooveClusterRecognition() const { return m_v.uniformClusters; }
  void SetAllowUniformGrooveClusterRecognition(int v) { m_v.uniformClusters = v; }
  int GetSuppressFilletChamferFlag() const { return m_v.suppressBlends; }
  void SetSuppressFilletChamferFlag(int v) { m_v.suppressBlends = v; }
  int GetGroupTurnFeaturesInBlocks() const { return m_v.blocks; }
  void SetGroupTurnFeaturesInBlocks(int v) { m_v.blocks = v; }
  int GetJoinDisconnectedProfileSegments() const { return m_v.joinSegments; }
  void SetJoinDisconnectedProfileSegments(int v) { m_v.joinSegments = v; }
  // Stored and copied only.
  double GetChamferToGrooveDepthRatio() const { return m_v.chamferDepthRatio; }
  void SetChamferToGrooveDepthRatio(double v) { m_v.chamferDepthRatio = v; }
  double GetConcaveAngleForGrooveSignatures() const { return m_v.concaveAngle; }
  void SetConcaveAngleForGrooveSignatures(const double& v) { m_v.concaveAngle = v; }
  // Straight bores up to this diameter become coaxial holes; 0 switches that off.
  double GetMaxDiameterForHole() const { return m_v.maxHoleDiameter; }
  void SetMaxDiameterForHole(double v) { m_v.maxHoleDiameter = v; }

  int GetGrooveMaxBaseWidthCheckFlag() const { return m_v.grooveWidthCheck; }
  double GetGrooveMaxBaseWidth() const { return m_v.grooveWidth; }
  void SetGrooveMaxBaseWidthCheck(const double& v) {
    m_v.grooveWidth = v, m_v.grooveWidthCheck = 1;
  }
  int GetGrooveLeadAngleCheckFlag() const { return m_v.leadAngleCheck; }
  double GetGrooveLeadAngle() const { return m_v.leadAngle; }
  void SetGrooveLeadAngleCheck(const double& v) { m_v.leadAngle = v, m_v.leadAngleCheck = 1; }
  int GetGrooveMaxBaseWidthIDCheckFlag() const { return m_v.idWidthCheck; }
  double GetGrooveMaxBaseWidthID() const { return m_v.idWidth; }
  void SetGrooveMaxBaseWidthIDCheck(const double& v) { m_v.idWidth = v, m_v.idWidthCheck = 1; }
  int GetGrooveMaxBaseWidthODCheckFlag() const { return m_v.odWidthCheck; }
  double GetGrooveMaxBaseWidthOD() const { return m_v.odWidth; }
  void SetGrooveMaxBaseWidthODCheck(const double& v) { m_v.odWidth = v, m_v.odWidthCheck = 1; }
  int GetFaceGrooveMaxBaseWidthCheckFlag() const { return m_v.faceWidthCheck; }
  double GetFaceGrooveMaxBaseWidth() const { return m_v.faceWidth; }
  void SetFaceGrooveMaxBaseWidthCheck(const double& v) {
    m_v.faceWidth = v, m_v.faceWidthCheck = 1;
  }
  int GetVeeGrooveMaxAngleCheckFlag() const { return m_v.veeAngleCheck; }
  double GetVeeGrooveMaxAngle() const { return m_v.veeAngle; }
  void SetVeeGrooveMaxAngle(const double& v) { m_v.veeAngle = v, m_v.veeAngleCheck = 1; }

  int GetVeeGrooveRecognitionFlag() const { return m_v.vee; }
  void SetVeeGrooveRecognitionFlag(int v) { m_v.vee = v; }
  int GetDoveTailGrooveRecognitionFlag() const { return m_v.dovetail; }
  void SetDoveTailGrooveRecognitionFlag(int v) { m_v.dovetail = v; }
  int GetGenericGrooveRecognitionFlag() const { return m_v.generic; }
  void SetGenericGrooveRecognitionFlag(int v) { m_v.generic = v; }
  int GetContourGrooveRecognitionFlag() const { return m_v.contour; }
  void SetContourGrooveRecognitionFlag(int v) { m_v.contour = v; }
  int GetRadiusGrooveRecognitionFlag() const { return m_v.radius; }
  void SetRadiusGrooveRecognitionFlag(int v) { m_v.radius = v; }
  int GetFaceFeatureRecognitionFlag() const { return m_v.faceFeatures; }
  void SetFaceFeatureRecognitionFlag(int v) { m_v.faceFeatures = v; }

  // The held copy (null when none); valid until the next set, assignment or destruction.
  char* GetFRTurnProfileDefinitions() const { return m_profileDefinitions; }
  // Keeps a copy of path; null clears it. The object's own string may be passed back.
  void SetFRTurnProfileDefinitions(char* path) { SetPath(path); }

  int GetLockSeatRecognitionFlag() const { return m_v.lockSeat; }
  void SetLockSeatRecognitionFlag(int v) { m_v.lockSeat = v; }
  double GetMinLockSeatAngle() const { return m_v.minLockSeatAngle; }
  void SetMinLockSeatAngle(double v) { m_v.minLockSeatAngle = v; }
  double GetMaxLockSeatAngle() const { return m_v.maxLockSeatAngle; }
  void SetMaxLockSeatAngle(double v) { m_v.maxLockSeatAngle = v; }
  int GetSphericalSeatRecognitionFlag() const { return m_v.sphericalSeat; }
  void SetSphericalSeatRecognitionFlag(int v) { m_v.sphericalSeat = v; }
  int GetOnlyUserHolesInIDFlag() const { return m_v.onlyUserHolesInId; }
  void SetOnlyUserHolesInIDFlag(int v) { m_v.onlyUserHolesInId = v; }

 private:
  void SetPath(const char* path);

  // Everything but the path, so that copies copy it whole.
  struct Values {
    int grooveMultipleChildren = 1;
    int only45Chamfers = 1;
    int uniformClusters = 1;
    int suppressBlends = 0;
    int blocks = 0;
    int joinSegments = 0;
    double chamferDepthRatio = 0.5;
    double concaveAngle = 0.0;
    double maxHoleDiameter = 0.0;
    int grooveWidthCheck = 0;
    double grooveWidth = 0.0;
    int leadAngleCheck = 0;
    double leadAngle = 0.0;
    int vee = 0;
    int dovetail = 0;
    int generic = 1;
    int contour = 1;
    int lockSeat = 0;
    double minLockSeatAngle = 10.0;
    double maxLockSeatAngle = 45.0;
    int sphericalSeat = 0;
    int idWidthCheck = 0;
    double idWidth = 0.0;
    int odWidthCheck = 0;
    double odWidth = 0.0;
    int faceWidthCheck = 0;
    double faceWidth = 0.0;
    int veeAngleCheck = 0;
    double veeAngle = 0.0;
    int faceFeatures = 0;
    int radius = 0;
    int onlyUserHolesInId = 0;
  };
  Values m_v;
  char* m_profileDefinitions = nullptr;
};
