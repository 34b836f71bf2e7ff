#pragma once

// One hole segment (a cylindrical, conical, toroidal or spherical stretch of a hole) as the
// host reads it, answered from the hole recogniser's segment record, which it owns.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "features/CMfgFeature.h"

class CMfgHoleChain;
class FRHoleFeature;

// The chamfer or fillet at a hole's edge. Hosts receive it by value, so its layout is fixed.
// Lengths in metres.
class FR_API CMfgHoleCflData {
 public:
  CMfgHoleCflData() = default;

  void GetEdgePoint(double out[3]) const;
  void SetEdgePoint(const double in[3]);
  // The edge point projected onto the hole axis.
  void GetAxisPoint(double out[3]) const;
  void SetAxisPoint(const double in[3]);
  MfgFilletFeatureType GetBlendKind() const { return m_blendKind; }
  void SetBlendKind(MfgFilletFeatureType kind) { m_blendKind = kind; }
  MfgFilletAngleType GetAngleType() const { return m_angleType; }
  void SetAngleType(MfgFilletAngleType type) { m_angleType = type; }
  // A chamfer's second length; 0 for a fillet.
  double GetSecondLength() const { return m_secondLength; }
  void SetSecondLength(double length) { m_secondLength = length; }
  // A fillet's radius, or a chamfer's first length.
  double GetFirstLength() const { return m_firstLength; }
  void SetFirstLength(double length) { m_firstLength = length; }

 private:
  double m_edgePoint[3] = {0.0, 0.0, 0.0};
  double m_axisPoint[3] = {0.0, 0.0, 0.0};
  MfgFilletFeatureType m_blendKind = MFG_FILLET_NOT_SET;
  MfgFilletAngleType m_angleType = MFG_FILLET_ANGLE_NOT_SET;
  double m_secondLength = 0.0;
  double m_firstLength = 0.0;
};

class FR_API CMfgHoleFeature : public CMfgFeature {
 public:
  CMfgHoleFeature() = default;
  // Would share the owned record.
  CMfgHoleFeature(const CMfgHoleFeature&) = delete;
  CMfgHoleFeature& operator=(const CMfgHoleFeature&) = delete;
  // Deletes the record; the owning chain is not told.
  ~CMfgHoleFeature() override;

  MfgFeatureType GetType() const override { return MFG_HOLE_FEATURE; }
  // Replaces the caller's list with the shell faces, then adds end faces 1 and 2 without
  // duplicates. Unchanged without a record.
  void GetFeatureFaces(AFRList<int>& faces) const override;

  // Stores the record (owned); a record held before is not deleted.
  void SetData(FRHoleFeature* data) { m_data = data; }
  void SetMfgHoleChain(CMfgHoleChain* chain) { m_chain = chain; }
  CMfgHoleChain* GetMfgHoleChain() const { return m_chain; }

  // Replace the caller's list with the record's list; unchanged without a record.
  void GetShellFaces(AFRList<int>& faces) const;
  void GetEndFaces1(AFRList<int>& faces) const;
  void GetEndFaces2(AFRList<int>& faces) const;
  void GetSharedFaces(AFRList<int>& faces) const;
  void GetSupportEndFaces1(AFRList<int>& faces) const;
  void GetSupportEndFaces2(AFRList<int>& faces) const;

  // From the record's parameter block; 0 (or nothing written) without a record or block.
  double GetDepth() const;
  double GetRadius() const;
  double GetRadiusAtExtent1() const;
  double GetRadiusAtExtent2() const;
  void GetAxis(double out[3]) const;
  void GetAxisPosition(double out[3]) const;
  void GetFeatureUpperMaxExtent(double out[3]) const;
  void GetFeatureLowerMaxExtent(double out[3]) const;
  void GetFirstEndMaxExtent(double out[3]) const;
  void GetFirstEndMinExtent(double out[3]) const;
  void GetSecondEndMaxExtent(double out[3]) const;
  void GetSecondEndMinExtent(double out[3]) const;

  // Record volume kind 1 and 2 kept, else 0.
  MfgFeatureVolumeType GetVolumeType() const;
  // Record surface type 1-5 and 8 kept, 6 and 7 read as 6, else 0.
  MfgHoleSurfaceType GetFeatureType() const;
  // Record end type 1 gives blind, 2 through, 3 the hole's mixed end (4); else 0.
  MfgFeatureEndType GetEndType1() const;
  MfgFeatureEndType GetEndType2() const;
  // Toroidal kinds (5, 6) only; 0 otherwise.
  double GetMinorRadius() const;
  void GetTorusEndPoint(double out[3]) const;
  void GetTorusCenterPoint(double out[3]) const;
  void GetTorusIntermediatePoint(double out[3]) const;
  // Conical kinds (3, 4) only, radians; 0 otherwise.
  double GetDraftAngle() const;

  int IsCfl() const { return m_cflFlag; }
  void SetIsCfl(int flag) { m_cflFlag = flag; }
  CMfgHoleCflData GetCflData() const { return m_cflData; }
  void SetCflData(const CMfgHoleCflData& data) { m_cflData = data; }
  int IsInnerSlot() const { return m_innerSlot; }
  void SetAsInnerSlot(int flag) { m_innerSlot = flag; }

 private:
  FRHoleFeature* m_data = nullptr;
  CMfgHoleChain* m_chain = nullptr;
  int m_cflFlag = 0;
  CMfgHoleCflData m_cflData;
  int m_innerSlot = 0;
};
