#pragma once

// Pattern instances of public features: CMfgPatternInstance ties a candidate to its
// feature; CMfgHolePatternInstanceTrait is the candidate of a hole chain, standing at the
// middle of the chain's axis segment, with the chain's signature as its parameter.

#include "mappers/CMfgPatternFeatureParameter.h"
#include "pattern/FRPatternInstance.h"
#include "base/containers/AFRList.h"

#include <memory>

class CMfgFeature;
class CMfgHoleChain;

class CMfgPatternInstance : public FRPatternInstanceTrait {
 public:
  // The feature is not owned.
  explicit CMfgPatternInstance(CMfgFeature* feature) : m_feature(feature) {}
  ~CMfgPatternInstance() override;

  CMfgFeature* GetFeature() const { return m_feature; }
  // Adds the feature's faces (kernel tags) to the list, without duplicates.
  virtual void GetFaces(AFRList<int>& faces) const = 0;

 private:
  CMfgFeature* m_feature;
};

class CMfgHolePatternInstanceTrait : public CMfgPatternInstance {
 public:
  // The chain (a hole chain or a compound hole) is not owned and must outlive the instance.
  explicit CMfgHolePatternInstanceTrait(CMfgHoleChain* chain);
  ~CMfgHolePatternInstanceTrait() override;

  // The midpoint of the chain's lower and upper maximum extents (metres).
  const double* GetPosition() const override { return m_location; }
  FRFeatureParameter* GetFeatureParameter() const override { return m_parameter.get(); }
  void GetFaces(AFRList<int>& faces) const override;

 private:
  double m_location[3] = {0.0, 0.0, 0.0};
  std::unique_ptr<CMfgPatternFeatureParameter> m_parameter;
};
