#pragma once

// The hole recogniser's geometry of one hole segment. The cone and torus kinds add their own
// values. Lengths in metres, angles in radians.

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

class FRHoleFeature;
class FRHoleTorusParam;

class FR_API FRHoleParam {
 public:
  explicit FRHoleParam(FRHoleFeature* owner = nullptr) : m_owner(owner) {}
  FRHoleParam(const FRHoleParam&) = default;
  FRHoleParam& operator=(const FRHoleParam&) = default;
  virtual ~FRHoleParam() { m_owner = nullptr; }

  FRPosition GetFeatureUpperMaxExtent() const { return m_upperMaxExtent; }
  void SetFeatureUpperMaxExtent(const FRPosition& p) { m_upperMaxExtent = p; }
  FRPosition GetFeatureLowerMaxExtent() const { return m_lowerMaxExtent; }
  void SetFeatureLowerMaxExtent(const FRPosition& p) { m_lowerMaxExtent = p; }
  FRPosition GetFirstEndMaxExtent() const { return m_firstEndMaxExtent; }
  void SetFirstEndMaxExtent(const FRPosition& p) { m_firstEndMaxExtent = p; }
  FRPosition GetFirstEndMinExtent() const { return m_firstEndMinExtent; }
  void SetFirstEndMinExtent(const FRPosition& p) { m_firstEndMinExtent = p; }
  FRPosition GetSecondEndMaxExtent() const { return m_secondEndMaxExtent; }
  void SetSecondEndMaxExtent(const FRPosition& p) { m_secondEndMaxExtent = p; }
  FRPosition GetSecondEndMinExtent() const { return m_secondEndMinExtent; }
  void SetSecondEndMinExtent(const FRPosition& p) { m_secondEndMinExtent = p; }
  // Unit axis from end 2 to end 1.
  FRVector GetAxis() const { return m_axis; }
  void SetAxis(const FRVector& v) { m_axis = v; }
  FRPosition GetAxisPosition() const { return m_axisPosition; }
  void SetAxisPosition(const FRPosition& p) { m_axisPosition = p; }
  double GetRadius() const { return m_radius; }
  void SetRadius(double v) { m_radius = v; }
  int GetVolumeType() const { return m_volumeType; }
  void SetVolumeType(int v) { m_volumeType = v; }
  double GetDepth() const { return m_depth; }
  void SetDepth(double v) { m_depth = v; }
  double GetRadiusAtExtent1() const { return m_radiusAtExtent1; }
  void SetRadiusAtExtent1(double v) { m_radiusAtExtent1 = v; }
  double GetRadiusAtExtent2() const { return m_radiusAtExtent2; }
  void SetRadiusAtExtent2(double v) { m_radiusAtExtent2 = v; }
  double GetWrapAngle() const { return m_wrapAngle; }
  void SetWrapAngle(double v) { m_wrapAngle = v; }
  FRHoleFeature* GetOwner() const { return m_owner; }
  void SetOwner(FRHoleFeature* owner) { m_owner = owner; }

 private:
  FRPosition m_upperMaxExtent;
  FRPosition m_lowerMaxExtent;
  FRPosition m_firstEndMaxExtent;
  FRPosition m_firstEndMinExtent;
  FRPosition m_secondEndMaxExtent;
  FRPosition m_secondEndMinExtent;
  FRVector m_axis;
  FRPosition m_axisPosition;
  double m_radius = 0.0;
  int m_volumeType = 0;
  double m_depth = 0.0;
  double m_radiusAtExtent1 = 0.0;
  double m_radiusAtExtent2 = 0.0;
  double m_wrapAngle = 0.0;
  FRHoleFeature* m_owner;
};

namespace fr::features {

// Computes the three profile points of the toroidal or spherical segment into the block
// (the segment's own or a copy of it). The feature model cannot reach the model; the hole
// recogniser registers this at load.
using HoleTorusPointsHook = void (*)(FRHoleFeature* feature, FRHoleTorusParam* block);
FR_API void SetHoleTorusPointsHook(HoleTorusPointsHook hook);

}  // namespace fr::features

// Cylinders and cones: the half angle, 0 for a cylinder.
class FR_API FRHoleConeParam : public FRHoleParam {
 public:
  using FRHoleParam::FRHoleParam;

  double GetDraftAngle() const { return m_draftAngle; }
  void SetDraftAngle(double v) { m_draftAngle = v; }

 private:
  double m_draftAngle = 0.0;
};

// Tori and spheres (a sphere holds its radius as the minor radius, its radius 0). The three
// points describe the arc of the segment's wall in a plane through the axis.
class FR_API FRHoleTorusParam : public FRHoleParam {
 public:
  using FRHoleParam::FRHoleParam;

  double GetMinorRadius() const { return m_minorRadius; }
  void SetMinorRadius(double v) { m_minorRadius = v; }
  // While all three points are at the origin and the block has an owner, the first read
  // computes them through the registered hook (a section of the live model); once one is
  // set they are never computed again.
  FRPosition GetTorusCenterPoint() const;
  FRPosition GetTorusEndPoint() const;
  FRPosition GetTorusIntermediatePoint() const;
  void SetTorusCenterPoint(const FRPosition& p) { m_centerPoint = p; }
  void SetTorusEndPoint(const FRPosition& p) { m_endPoint = p; }
  void SetTorusIntermediatePoint(const FRPosition& p) { m_intermediatePoint = p; }

 private:
  void ComputePointsOnDemand() const;

  double m_minorRadius = 0.0;
  FRPosition m_centerPoint;
  FRPosition m_endPoint;
  FRPosition m_intermediatePoint;
};
