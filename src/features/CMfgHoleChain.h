#pragma once

// A chain of coaxial hole segments as the host reads it, answered from the hole recogniser's
// chain record. The chain owns its record and its segments (CMfgHoleFeature).

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "features/CMfgFeature.h"

class FRHoleChain;

class FR_API CMfgHoleChain : public CMfgFeature {
 public:
  CMfgHoleChain() = default;
  // Would share the owned record and segments.
  CMfgHoleChain(const CMfgHoleChain&) = delete;
  CMfgHoleChain& operator=(const CMfgHoleChain&) = delete;
  // Deletes the record, then every segment.
  ~CMfgHoleChain() override;

  MfgFeatureType GetType() const override { return MFG_HOLE_CHAIN; }
  // Adds, without duplicates, the faces of each segment in order.
  void GetFeatureFaces(AFRList<int>& faces) const override;

  // Stores the record (owned); a record held before is not deleted.
  void SetData(FRHoleChain* data) { m_data = data; }
  FRHoleChain* GetData() const { return m_data; }
  // Appends the segments (it does not replace them); the chain owns them.
  void SetMfgHoleFeatureList(CMfgList<CMfgObject*>& features);
  void GetMfgHoleFeatureList(CMfgList<CMfgObject*>& features) const;

  // From the record; the outputs are left untouched without one.
  void GetChainAxis(double out[3]) const;
  void GetChainUpperMaxExtent(double out[3]) const;
  void GetChainLowerMaxExtent(double out[3]) const;
  // Midway between the upper and lower maximum extents.
  void GetAxisPosition(double out[3]) const;
  // Replaces the caller's list with the second support end faces of the record's first
  // segment.
  void GetChainEndFaces1(AFRList<int>& faces) const;
  // Replaces the caller's list with the first support end faces of the record's last segment.
  void GetChainEndFaces2(AFRList<int>& faces) const;
  // The record's chain type 1 to 10, else 0.
  MfgHoleChainType GetChainType() const;

 private:
  friend class fr::features::FeatureOwnership;

  FRHoleChain* m_data = nullptr;
  CMfgList<CMfgObject*> m_holeFeatures;
};
