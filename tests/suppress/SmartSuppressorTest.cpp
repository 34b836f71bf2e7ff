// Removing a volume feature from a solid: the stock comes back as it was built, the feature
// solid holds the removed volume, and a suppression that fails leaves the body untouched.

#include "SuppressTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/SuppressFixtures.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/topology/MDLBody.h"
#include "suppress/FRSmartSuppressor.h"

#include <cmath>
#include <functional>

namespace fr::suppress_test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The block most cases stand on, 100 x 60 x 40 mm.
constexpr double kDx = 0.100, kDy = 0.060, kDz = 0.040;
constexpr double kBlock = kDx * kDy * kDz;
// The plate the boss stands on.
constexpr double kPlateDz = 0.010;
constexpr double kPlate = kDx * kDy * kPlateDz;

struct Case {
  const char* name;
  std::function<PK_BODY_t()> build;
  double box[6];     // the feature's faces lie inside it
  FRVolumeType type;
  double stock;      // volume without the feature
  double removed;    // volume of the feature solid
};

const Case kCases[] = {
    {"blind pocket", [] { return fixtures::makePocketBlock(kDx, kDy, kDz, 0.03, 0.02, 0.04, 0.02, 0.01); },
     {0.03, 0.02, 0.03, 0.07, 0.04, 0.04}, FR_VOLUME_DEPRESSION, kBlock, 0.04 * 0.02 * 0.01},
    {"through slot", [] { return fixtures::makeSlotBlock(kDx, kDy, kDz, 0.04, 0.02, 0.01); },
     {0.04, 0.0, 0.03, 0.06, kDy, 0.04}, FR_VOLUME_DEPRESSION, kBlock, 0.02 * kDy * 0.01},
    {"step", [] { return fixtures::makeStepBlock(kDx, kDy, kDz, 0.02, 0.01); },
     {0.0, 0.0, 0.03, kDx, 0.02, 0.04}, FR_VOLUME_DEPRESSION, kBlock, kDx * 0.02 * 0.01},
    {"boss", [] { return fixtures::makeBossPlate(kDx, kDy, kPlateDz, 0.05, 0.03, 0.01, 0.015); },
     {0.04, 0.02, kPlateDz, 0.06, 0.04, kPlateDz + 0.015}, FR_VOLUME_PROTRUSION, kPlate,
     kPi * 0.01 * 0.01 * 0.015},
    {"blind hole", [] { return fixtures::makeBlindHoleBlock(kDx, kDy, kDz, 0.05, 0.03, 0.005, 0.02); },
     {0.045, 0.025, 0.02, 0.055, 0.035, 0.04}, FR_VOLUME_DEPRESSION, kBlock,
     kPi * 0.005 * 0.005 * 0.02},
    {"through hole", [] { return fixtures::makeThroughHoleBlock(kDx, kDy, kDz, 0.05, 0.03, 0.005); },
     {0.045, 0.025, 0.0, 0.055, 0.035, 0.04}, FR_VOLUME_DEPRESSION, kBlock,
     kPi * 0.005 * 0.005 * kDz},
    {"filleted pocket",
     [] { return fixtures::makeFilletedPocketBlock(kDx, kDy, kDz, 0.05, 0.03, 0.01, 0.015, 0.003); },
     {0.04, 0.02, 0.025, 0.06, 0.04, 0.04}, FR_VOLUME_DEPRESSION, kBlock,
     fixtures::FilletedPocketVolume(0.01, 0.015, 0.003)},
};

class SmartSuppressor : public SuppressTest {
 protected:
  // The feature of a case on its freshly built body.
  static FRVolumeFeature FeatureOf(const Case& c, PK_BODY_t body) {
    const std::vector<int> faces =
        FacesInside(body, c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5]);
    return FRVolumeFeature(ListOf(faces), ListOf(NeighboursOf(body, faces)), c.type);
  }
};

TEST_F(SmartSuppressor, GivesBackTheStockAndTheFeatureSolid) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const PK_BODY_t body = c.build();
    ASSERT_NE(body, 0);
    FRVolumeFeature feature = FeatureOf(c, body);
    ASSERT_GT(feature.GetFeatureFaces().num_entry(), 0);
    const int bodiesBefore = BodyCount();

    FRSmartSuppressor suppressor;
    MOD_BODY solid;
    if (suppressor.SuppressFeature(MOD_BODY(body), &feature, FRSmartSuppressorControls(), solid) !=
        1) {
      ADD_FAILURE() << "not suppressed";
      continue;
    }
    EXPECT_NEAR(fixtures::measuredVolume(body), c.stock, 1e-9 * c.stock);
    EXPECT_EQ(FaceCount(body), 6);
    EXPECT_TRUE(fixtures::isValid(body));
    EXPECT_EQ(suppressor.GetCreatedFaces().num_entry(), 0) << "every created face merged";
    ASSERT_FALSE(solid.isNULL());
    EXPECT_NEAR(fixtures::measuredVolume(solid.data()), c.removed, 1e-9 * c.stock);
    EXPECT_EQ(BodyCount(), bodiesBefore + 1) << "the solid, and no working copy or sheet";
  }
}

// Type 0 with the volume check on fails after healing: everything is rolled back.
TEST_F(SmartSuppressor, AFailureAfterHealingLeavesTheBodyAsItWas) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const PK_BODY_t body = c.build();
    ASSERT_NE(body, 0);
    const std::vector<int> faces =
        FacesInside(body, c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5]);
    FRVolumeFeature feature(ListOf(faces), AFRList<int>(), FR_VOLUME_NOT_STATED);
    const BodyPicture before = PictureOf(body);
    const int bodiesBefore = BodyCount();
    FRSmartSuppressor suppressor;
    MOD_BODY solid;
    EXPECT_EQ(suppressor.SuppressFeature(MOD_BODY(body), &feature, FRSmartSuppressorControls(),
                                         solid),
              0);
    EXPECT_TRUE(solid.isNULL());
    ExpectSame(before, PictureOf(body), c.name);
    EXPECT_EQ(BodyCount(), bodiesBefore);
  }
}

}  // namespace
}  // namespace fr::suppress_test
