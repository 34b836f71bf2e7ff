/*
 * Reduces a hole chain to a location and a set of codes and dimensions that describe it as a
 * pattern instance. The constructor does all the work: it reads the chain once, translates its
 * enumerations through the small code tables and stores the result in m_parameter. GetFaces goes
 * back to the feature itself, so the feature has to outlive the trait for that call.
 */
#include "mappers/CMfgHolePatternInstanceTrait.h"

#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "base/containers/CMfgList.h"

#include <vector>

namespace {

// Gives -1 for a type outside the table, which stays distinct from 0, the code of a simple hole.
int ChainKindCode(MfgFeatureType type) {
  switch (type) {
    case MFG_COMPOUND_HOLE_FEATURE: return 1;
    case MFG_COUNTER_BORE_HOLE: return 2;
    case MFG_COUNTER_DRILL_HOLE: return 3;
    case MFG_COUNTER_SUNK_HOLE: return 4;
    case MFG_SIMPLE_HOLE: return 0;
    case MFG_TAPER_HOLE: return 5;
    case MFG_USER_DEFINED_COMPOUND_HOLE: return 6;
    default: return -1;
  }
}

int VolumeCode(int volume) {
  switch (volume) {
    case 1: return 0;
    case 2: return 1;
    default: return -1;
  }
}

// The codes do not follow the input order: 3 to 6 become 0 to 3, while 1 and 2 become 4 and 5.
int SurfaceCode(int surface) {
  switch (surface) {
    case 1: return 4;
    case 2: return 5;
    case 3: return 0;
    case 4: return 1;
    case 5: return 2;
    case 6: return 3;
    default: return -1;
  }
}

}  // namespace

CMfgPatternInstance::~CMfgPatternInstance() = default;

CMfgHolePatternInstanceTrait::CMfgHolePatternInstanceTrait(CMfgHoleChain* chain)
    : CMfgPatternInstance(chain) {
  std::vector<int> typeCodes;
  std::vector<double> dimensions;
  std::vector<int> chainCodes;
  std::vector<std::vector<double>> axes;
  int kind = 0;
  if (chain) {
    double lower[3] = {0.0, 0.0, 0.0};
    double upper[3] = {0.0, 0.0, 0.0};
    chain->GetChainLowerMaxExtent(lower);
    chain->GetChainUpperMaxExtent(upper);
    // Midpoint of the two extents: ends at z 0 and z 10 give a location at z 5.
    for (int i = 0; i < 3; ++i) m_location[i] = (lower[i] + upper[i]) / 2.0;

    typeCodes.push_back(ChainKindCode(chain->GetType()));
    CMfgList<CMfgObject*> members;
    chain->GetMfgHoleFeatureList(members);
    for (auto pos = members.GetHeadPosition(); pos;) {
      const auto* hole = dynamic_cast<const CMfgHoleFeature*>(members.GetNext(pos));
      // A member that is not a hole still adds two codes and four dimensions, so positions stay
      // aligned. Two members always give 5 type codes, counting the chain's own in front, and 8
      // dimensions.
      typeCodes.push_back(hole ? VolumeCode(hole->GetVolumeType()) : -1);
      typeCodes.push_back(hole ? SurfaceCode(hole->GetFeatureType()) : -1);
      dimensions.push_back(hole ? hole->GetRadius() : 0.0);
      dimensions.push_back(hole ? hole->GetMinorRadius() : 0.0);
      dimensions.push_back(hole ? hole->GetDepth() : 0.0);
      dimensions.push_back(hole ? hole->GetDraftAngle() : 0.0);
    }
    const int chainType = chain->GetChainType();
    // Types 1 to 10 are shifted to 0 to 9; anything else becomes -1.
    chainCodes.push_back(chainType >= 1 && chainType <= 10 ? chainType - 1 : -1);
    double axis[3] = {0.0, 0.0, 0.0};
    chain->GetChainAxis(axis);
    axes.push_back({axis[0], axis[1], axis[2]});
    kind = chain->GetModuleName();
  }
  // Built for a null chain too, with kind 0 and empty lists, so m_parameter is set either way.
  m_parameter = std::make_unique<CMfgPatternFeatureParameter>(
      kind, std::move(typeCodes), std::move(dimensions), std::move(chainCodes), std::move(axes));
}

CMfgHolePatternInstanceTrait::~CMfgHolePatternInstanceTrait() = default;

void CMfgHolePatternInstanceTrait::GetFaces(AFRList<int>& faces) const {
  if (!GetFeature()) return;
  AFRList<int> own;
  GetFeature()->GetFeatureFaces(own);
  faces.add(own);
}
