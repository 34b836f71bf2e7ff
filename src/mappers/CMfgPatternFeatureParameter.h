#pragma once

// The signature of a hole chain that two pattern instances must share: the producing
// module, the kind of compound hole and of each segment, the segments' dimensions, the
// chain type and the chain axis (either sense).

#include "pattern/FRFeatureParameter.h"

#include <vector>

class CMfgPatternFeatureParameter : public FRFeatureParameter {
 public:
  CMfgPatternFeatureParameter(int kind, std::vector<int> typeCodes, std::vector<double> dimensions,
                              std::vector<int> chainCodes, std::vector<std::vector<double>> axes);

  // The transform is not used: holes are alike when their kinds, codes and list lengths
  // agree, their dimensions agree within FR_RESABS and their axes are parallel or opposite.
  [[nodiscard]] int IsEqual(const FRFeatureParameter* other,
                            const double transform[4][4]) const override;
  const char* GetTypeName() const override { return "MfgPatternFeatureParameter"; }

  int GetKind() const { return m_kind; }
  // Each copies its list into the caller's.
  void GetTypeCodes(std::vector<int>& out) const { out = m_typeCodes; }
  void GetDimensions(std::vector<double>& out) const { out = m_dimensions; }
  void GetChainCodes(std::vector<int>& out) const { out = m_chainCodes; }
  void GetAxes(std::vector<std::vector<double>>& out) const { out = m_axes; }

 private:
  int m_kind;
  std::vector<int> m_typeCodes;
  std::vector<double> m_dimensions;
  std::vector<int> m_chainCodes;
  std::vector<std::vector<double>> m_axes;
};
