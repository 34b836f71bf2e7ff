#pragma once

// Drilling data of a hole chain or compound hole that the host fills and reads (chain top and
// bottom points, a three-point top profile, a polyline of control points, a reversal flag),
// and three points on the circle at either end of any segment of the chain.

#include "base/FRExport.h"
#include "features/CMfgFeatureInfo.h"

class CMfgHoleChain;

class FR_API CMfgDrillingFeatureInfo : public CMfgFeatureInfo {
 public:
  // The chain (not owned) may be null.
  explicit CMfgDrillingFeatureInfo(CMfgHoleChain* chain);
  // A copy would share the control points.
  CMfgDrillingFeatureInfo(const CMfgDrillingFeatureInfo&) = delete;
  CMfgDrillingFeatureInfo& operator=(const CMfgDrillingFeatureInfo&) = delete;
  ~CMfgDrillingFeatureInfo() override;

  void SetChainTopPoint(const double p[3]);
  void GetChainTopPoint(double p[3]) const;
  void SetChainBottomPoint(const double p[3]);
  void GetChainBottomPoint(double p[3]) const;
  void SetChainTopProfileInfo(const double p1[3], const double p2[3], const double p3[3]);
  void GetChainTopProfileInfo(double p1[3], double p2[3], double p3[3]) const;
  // Set: the top of a segment is its first end instead of its second.
  void SetChainReversedFlag(int flag) { m_reversed = flag; }
  int GetChainReversedFlag() const { return m_reversed; }

  // Copies count x 3 doubles; nothing when count is not positive or points is null. The
  // points may be the object's own.
  void SetControlPoints(int count, const double* points);
  // The count and the held array itself (still owned by this object).
  void GetControlPoints(int& count, double*& points) const;

  // Three points on the circle at the top (bottom) end of segment index (counted from 1) of
  // the chain: that end's maximum extent, then the same turned about the chain axis through
  // the segment's upper maximum extent by 10 and by 20 radians. 0 and nothing written without
  // a chain or for an index outside the segments.
  int GetHoleTopProfileInfo(const int& index, double p1[3], double p2[3], double p3[3]) const;
  int GetHoleBottomProfileInfo(const int& index, double p1[3], double p2[3], double p3[3]) const;

 private:
  int GetHoleProfileInfo(int index, bool top, double p1[3], double p2[3], double p3[3]) const;

  double m_chainTop[3] = {0.0, 0.0, 0.0};
  double m_chainBottom[3] = {0.0, 0.0, 0.0};
  double m_profile[3][3] = {};
  int m_reversed = 0;
  CMfgHoleChain* m_chain;
  int m_controlCount = 0;
  double* m_controlPoints = nullptr;
};
