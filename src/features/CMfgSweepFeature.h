#pragma once

// A depression or protrusion swept along a path of profile segments: a milling feature whose
// top profile is the start profile, whose bottom profile is the end profile, whose created
// shell faces are the swept walls and whose sweep curve is the path's wire body. It owns the
// path's segments.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "features/CMfgMillingFeature.h"

class FRProfileSegment;

class FR_API CMfgSweepFeature : public CMfgMillingFeature {
 public:
  CMfgSweepFeature() = default;
  // Deletes each path segment once, then the milling feature's objects.
  ~CMfgSweepFeature() override;

  MfgFeatureType GetType() const override { return MFG_SWEEP_FEATURE; }

  int GetStartProfileSheet() const { return GetTopProfileSheet(); }
  void SetStartProfile(int& sheet) { SetTopProfileSheet(sheet); }
  int GetEndProfileSheet() const { return GetBottomProfileSheet(); }
  void SetEndProfile(int& sheet) { SetBottomProfileSheet(sheet); }
  CMfgShape* GetStartProfileShape() const { return GetTopProfileShape(); }
  void SetStartProfileShape(CMfgShape* shape) { SetTopProfileShape(shape); }
  CMfgShape* GetEndProfileShape() const { return GetBottomProfileShape(); }
  void SetEndProfileShape(CMfgShape* shape) { SetBottomProfileShape(shape); }
  void GetStartProfileCentroid(double out[3]) const { GetTopProfileCentroid(out); }
  void GetEndProfileCentroid(double out[3]) const { GetBottomProfileCentroid(out); }
  void GetShellFaces(AFRList<int>& faces) const { GetCreatedShellFaces(faces); }
  void SetShellFaces(const AFRList<int>& faces) { SetCreatedShellFaces(faces); }

  // 0 until set.
  MfgSweepFeatureType GetSweepType() const { return m_sweepType; }
  void SetSweepType(const MfgSweepFeatureType& type) { m_sweepType = type; }
  // The stored path itself: segments appended through it are owned too.
  const AFRList<FRProfileSegment*>& GetSweepPath() const { return m_path; }
  AFRList<FRProfileSegment*>& GetSweepPath() { return m_path; }
  // Takes over the given segments; those held before are dropped without being deleted.
  void SetSweepPath(const AFRList<FRProfileSegment*>& path) { m_path = path; }
  // 0 until set.
  int GetEndFace() const { return m_endFace; }
  void SetEndFace(const int& face) { m_endFace = face; }
  void GetStartPosition(double out[3]) const;
  void GetEndPosition(double out[3]) const;
  void SetStartPosition(double in[3]);
  void SetEndPosition(double in[3]);
  void SetStartPosition(const double*& in);
  void SetEndPosition(const double*& in);

 private:
  MfgSweepFeatureType m_sweepType = MFG_SWEEP_FEATURE_DEPRESSION;
  AFRList<FRProfileSegment*> m_path;
  int m_endFace = 0;
  double m_start[3] = {0.0, 0.0, 0.0};
  double m_end[3] = {0.0, 0.0, 0.0};
};
