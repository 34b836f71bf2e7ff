#pragma once

// The solids with a feature the suppression tests share: each built from its dimensions,
// with the box its feature's faces lie in, and the volumes that follow from the dimensions.

#include "fixtures/Numbers.h"
#include "geomutil/FRVolumeFeature.h"
#include "kernel/pk_types.h"

#include <functional>
#include <vector>

namespace fr::suppress_test {

using fr::fixtures::kPi;
// The block most cases stand on, 100 x 60 x 40 mm.
constexpr double kDx = 0.100, kDy = 0.060, kDz = 0.040;
constexpr double kBlock = kDx * kDy * kDz;
// The plate the boss stands on.
constexpr double kPlateDz = 0.010;
constexpr double kPlate = kDx * kDy * kPlateDz;

struct FeatureCase {
  const char* name;
  std::function<PK_BODY_t()> build;
  double box[6];  // the feature's faces lie inside it
  FRVolumeType type;
  double stock;    // volume without the feature
  double removed;  // volume of the feature solid
};

// Blind pocket, through slot, step, boss, blind hole, through hole, filleted pocket.
const std::vector<FeatureCase>& FeatureCases();
// The case of that name (the first for an unknown one).
const FeatureCase& CaseNamed(const char* name);
// The feature of a case on its freshly built body, the faces round it as base faces.
FRVolumeFeature FeatureOf(const FeatureCase& c, PK_BODY_t body);

}  // namespace fr::suppress_test
