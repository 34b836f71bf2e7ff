/*
 * Holds the table of parts the suppression tests loop over and turns a row into a feature. A test
 * builds the body from a row, then passes both to FeatureOf, which picks the faces by the row's
 * box and adds their neighbours. Box and volumes follow from the same dimensions as the build
 * call, so they must be changed together.
 */
#include "SuppressCases.h"

#include "SuppressTestSupport.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/SuppressFixtures.h"

#include <string>

namespace fr::suppress_test {

const std::vector<FeatureCase>& FeatureCases() {
  // Build functions are stored, not bodies, because the session is reset before each test. For the
  // blind pocket, x 0.03 plus length 0.04 ends the box at 0.07, and depth 0.01 below the top at
  // 0.04 puts the floor at 0.03.
  static const std::vector<FeatureCase> cases = {
      {"blind pocket",
       [] { return fixtures::makePocketBlock(kDx, kDy, kDz, 0.03, 0.02, 0.04, 0.02, 0.01); },
       {0.03, 0.02, 0.03, 0.07, 0.04, 0.04},
       FR_VOLUME_DEPRESSION,
       kBlock,
       0.04 * 0.02 * 0.01},
      {"through slot",
       [] { return fixtures::makeSlotBlock(kDx, kDy, kDz, 0.04, 0.02, 0.01); },
       {0.04, 0.0, 0.03, 0.06, kDy, 0.04},
       FR_VOLUME_DEPRESSION,
       kBlock,
       0.02 * kDy * 0.01},
      {"step",
       [] { return fixtures::makeStepBlock(kDx, kDy, kDz, 0.02, 0.01); },
       {0.0, 0.0, 0.03, kDx, 0.02, 0.04},
       FR_VOLUME_DEPRESSION,
       kBlock,
       kDx * 0.02 * 0.01},
      {"boss",
       [] { return fixtures::makeBossPlate(kDx, kDy, kPlateDz, 0.05, 0.03, 0.01, 0.015); },
       {0.04, 0.02, kPlateDz, 0.06, 0.04, kPlateDz + 0.015},
       FR_VOLUME_PROTRUSION,
       kPlate,
       kPi * 0.01 * 0.01 * 0.015},
      {"blind hole",
       [] { return fixtures::makeBlindHoleBlock(kDx, kDy, kDz, 0.05, 0.03, 0.005, 0.02); },
       {0.045, 0.025, 0.02, 0.055, 0.035, 0.04},
       FR_VOLUME_DEPRESSION,
       kBlock,
       kPi * 0.005 * 0.005 * 0.02},
      {"through hole",
       [] { return fixtures::makeThroughHoleBlock(kDx, kDy, kDz, 0.05, 0.03, 0.005); },
       {0.045, 0.025, 0.0, 0.055, 0.035, 0.04},
       FR_VOLUME_DEPRESSION,
       kBlock,
       kPi * 0.005 * 0.005 * kDz},
      {"filleted pocket",
       [] {
         return fixtures::makeFilletedPocketBlock(kDx, kDy, kDz, 0.05, 0.03, 0.01, 0.015, 0.003);
       },
       {0.04, 0.02, 0.025, 0.06, 0.04, 0.04},
       FR_VOLUME_DEPRESSION,
       kBlock,
       fixtures::FilletedPocketVolume(0.01, 0.015, 0.003)},
  };
  return cases;
}

const FeatureCase& CaseNamed(const char* name) {
  for (const FeatureCase& c : FeatureCases()) {
    if (std::string(c.name) == name) return c;
  }
  return FeatureCases().front();
}

// The box is in the coordinates of the case's own build, so another body could give other faces or
// none.
FRVolumeFeature FeatureOf(const FeatureCase& c, PK_BODY_t body) {
  const std::vector<int> faces =
      FacesInside(body, c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5]);
  return FRVolumeFeature(ListOf(faces), ListOf(NeighboursOf(body, faces)), c.type);
}

}  // namespace fr::suppress_test
