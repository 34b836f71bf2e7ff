// Removing a volume feature from a solid: the stock comes back as it was built, the feature
// solid holds the removed volume, and a suppression that fails leaves the body untouched.

#include "SuppressCases.h"
#include "SuppressTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/ParamFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/SuppressFixtures.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/topology/MDLBody.h"
#include "suppress/FRSmartSuppressor.h"

#include <cmath>
#include <functional>
#include <string>

namespace fr::suppress_test {
namespace {

using Case = FeatureCase;

// Adds nothing to SuppressTest, whose SetUp resets the kernel session once per test. The cases
// looped over inside one test share that session and their bodies pile up in it, so body counts
// are compared with a count taken in the same pass.
class SmartSuppressor : public SuppressTest {};

TEST_F(SmartSuppressor, GivesBackTheStockAndTheFeatureSolid) {
  for (const Case& c : FeatureCases()) {
    SCOPED_TRACE(c.name);
    const PK_BODY_t body = c.build();
    ASSERT_NE(body, 0);
    FRVolumeFeature feature = FeatureOf(c, body);
    ASSERT_GT(feature.GetFeatureFaces().num_entry(), 0);
    const int bodiesBefore = BodyCount();

    FRSmartSuppressor suppressor;
    MOD_BODY solid;
    // A refusal is recorded with ADD_FAILURE and the loop goes on, since an ASSERT would return
    // from the test and hide the results of the later cases.
    if (suppressor.SuppressFeature(MOD_BODY(body), &feature, FRSmartSuppressorControls(), solid) !=
        1) {
      ADD_FAILURE() << "not suppressed";
      continue;
    }
    // The body is edited in place, so the same tag is measured again. The tolerance scales with
    // the stock: for the 0.1 x 0.06 x 0.04 block the volume is 2.4e-4 and the allowed error
    // 2.4e-13.
    EXPECT_NEAR(fixtures::measuredVolume(body), c.stock, 1e-9 * c.stock);
    // Block and plate both have six faces. The through slot parts the top in two, so the count
    // holds only if the pieces are joined into one face again.
    EXPECT_EQ(FaceCount(body), 6);
    EXPECT_TRUE(fixtures::isValid(body));
    // Faces made while the opening had no geometry must not leave the body loose.
    EXPECT_LE(MaxPrecision(body), 1e-6);
    EXPECT_EQ(suppressor.GetCreatedFaces().num_entry(), 0) << "every created face merged";
    ASSERT_FALSE(solid.isNULL());
    // Measured with the stock's tolerance, not one of its own: the blind pocket removes 8e-6, so
    // 2.4e-13 is about 3e-8 of it.
    EXPECT_NEAR(fixtures::measuredVolume(solid.data()), c.removed, 1e-9 * c.stock);
    EXPECT_LE(MaxPrecision(solid.data()), 1e-6);
    EXPECT_EQ(BodyCount(), bodiesBefore + 1) << "the solid, and no working copy or sheet";
  }
}

// Type 0 with the volume check on fails after healing: everything is rolled back.
TEST_F(SmartSuppressor, AFailureAfterHealingLeavesTheBodyAsItWas) {
  for (const Case& c : FeatureCases()) {
    SCOPED_TRACE(c.name);
    const PK_BODY_t body = c.build();
    ASSERT_NE(body, 0);
    const std::vector<int> faces =
        FacesInside(body, c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5]);
    // Unlike FeatureOf, this gives the feature no base faces and leaves its type unstated,
    // whatever the case says.
    FRVolumeFeature feature(ListOf(faces), AFRList<int>(), FR_VOLUME_NOT_STATED);
    const BodyPicture before = PictureOf(body);
    const int bodiesBefore = BodyCount();
    FRSmartSuppressor suppressor;
    MOD_BODY solid;
    EXPECT_EQ(
        suppressor.SuppressFeature(MOD_BODY(body), &feature, FRSmartSuppressorControls(), solid),
        0);
    EXPECT_TRUE(solid.isNULL());
    ExpectSame(before, PictureOf(body), c.name);
    EXPECT_EQ(BodyCount(), bodiesBefore);
  }
}

}  // namespace
}  // namespace fr::suppress_test

namespace fr::suppress_test {
namespace {

// The options decide what is made, kept and merged; every run gives the stock back.
TEST_F(SmartSuppressor, OptionsDecideWhatIsMadeAndKept) {
  struct Option {
    const char* name;
    const char* part;
    std::function<void(FRSmartSuppressorControls&)> set;
    bool solidHandedBack;
    // Face count of the body afterwards: six for the plain block, seven when the face closing the
    // pocket's opening stays apart from the top around it.
    int faces;
  };
  const Option options[] = {
      {"solid only for the check", "blind pocket",
       [](FRSmartSuppressorControls& c) { c.createFeatureSolid = 0; }, false, 6},
      {"no solid at all", "blind pocket",
       [](FRSmartSuppressorControls& c) {
         c.createFeatureSolid = 0;
         c.volumeCheck = 0;
       },
       false, 6},
      {"created faces not merged", "blind pocket",
       [](FRSmartSuppressorControls& c) { c.mergeCreatedFacesFlag = 0; }, true, 7},
      {"step, several solutions", "step",
       [](FRSmartSuppressorControls& c) { c.multipleSolutions = 1; }, true, 6},
      {"slot, several solutions", "through slot",
       [](FRSmartSuppressorControls& c) { c.multipleSolutions = 1; }, true, 6},
      {"slot, start edges not chosen", "through slot",
       [](FRSmartSuppressorControls& c) { c.computeStartEdge = 0; }, true, 6},
      {"created faces checked", "step",
       [](FRSmartSuppressorControls& c) { c.checkCreatedFaces = 1; }, true, 6},
  };
  for (const Option& o : options) {
    SCOPED_TRACE(o.name);
    const Case& c = CaseNamed(o.part);
    const PK_BODY_t body = c.build();
    ASSERT_NE(body, 0);
    FRVolumeFeature feature = FeatureOf(c, body);
    // Made anew in each pass, so one option's settings do not carry over into the next.
    FRSmartSuppressorControls controls;
    o.set(controls);
    const int bodiesBefore = BodyCount();
    FRSmartSuppressor suppressor;
    MOD_BODY solid;
    EXPECT_EQ(suppressor.SuppressFeature(MOD_BODY(body), &feature, controls, solid), 1);
    EXPECT_NEAR(fixtures::measuredVolume(body), c.stock, 1e-9 * c.stock);
    EXPECT_EQ(FaceCount(body), o.faces);
    EXPECT_TRUE(fixtures::isValid(body));
    EXPECT_EQ(solid.isNULL(), !o.solidHandedBack);
    // With no solid handed back the count must not move at all, so a solid built on the way and
    // left in the session fails here.
    EXPECT_EQ(BodyCount(), bodiesBefore + (o.solidHandedBack ? 1 : 0));
  }
}

// Refused without a change: no feature; a groove round a shaft, which would cut it in two;
// a pocket round an island, whose rim leaves the feature a second border.
TEST_F(SmartSuppressor, RefusedFeaturesLeaveTheBodyAlone) {
  struct Refusal {
    const char* name;
    std::function<PK_BODY_t()> build;
    double box[6];
    bool nullFeature;
  };
  // The first row's box is all zeros and picks no faces, as a null feature is passed anyway. The
  // last box stops at z 0.0399: a face reaching the block's top at 0.04 is beyond the 1e-6
  // tolerance and is left out.
  const Refusal refusals[] = {
      {"no feature",
       [] { return fixtures::makePocketBlock(kDx, kDy, kDz, 0.03, 0.02, 0.04, 0.02, 0.01); },
       {0, 0, 0, 0, 0, 0},
       true},
      {"groove round a shaft",
       [] { return fixtures::makeGroovedShaft(0.02, 0.06, 0.015, 0.02, 0.03); },
       {-0.02, -0.02, 0.02, 0.02, 0.02, 0.03},
       false},
      {"pocket round an island",
       [] {
         return fixtures::makeIslandPocketBlock(kDx, kDy, kDz, 0.02, 0.01, 0.06, 0.04, 0.01, 0.045,
                                                0.025, 0.01);
       },
       {0.02, 0.01, 0.03, 0.08, 0.05, 0.0399},
       false},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    const PK_BODY_t body = r.build();
    ASSERT_NE(body, 0);
    const std::vector<int> faces =
        FacesInside(body, r.box[0], r.box[1], r.box[2], r.box[3], r.box[4], r.box[5]);
    FRVolumeFeature feature(ListOf(faces), ListOf(NeighboursOf(body, faces)), FR_VOLUME_DEPRESSION);
    // Without this a box that misses its faces would hand over an empty feature, and the refusal
    // would say nothing about the shape.
    if (!r.nullFeature) {
      ASSERT_GT(faces.size(), 0u);
    }
    const BodyPicture before = PictureOf(body);
    const int bodiesBefore = BodyCount();
    FRSmartSuppressor suppressor;
    MOD_BODY solid;
    EXPECT_EQ(suppressor.SuppressFeature(MOD_BODY(body), r.nullFeature ? nullptr : &feature,
                                         FRSmartSuppressorControls(), solid),
              0);
    ExpectSame(before, PictureOf(body), r.name);
    EXPECT_EQ(BodyCount(), bodiesBefore);
  }
}

// The feature solid alone: the body comes back exactly as it was and the solid, made after
// the mark the body goes back to, comes through as a body of its own.
TEST_F(SmartSuppressor, TheFeatureSolidWithoutAChange) {
  // Two depressions and a protrusion, so the solid is made both from missing and from added
  // material. The expected volume is positive either way: for the boss pi x 0.01 x 0.01 x 0.015,
  // about 4.71e-6.
  for (const char* name : {"blind pocket", "boss", "step"}) {
    SCOPED_TRACE(name);
    const Case& c = CaseNamed(name);
    const PK_BODY_t body = c.build();
    ASSERT_NE(body, 0);
    FRVolumeFeature feature = FeatureOf(c, body);
    const BodyPicture before = PictureOf(body);
    const int bodiesBefore = BodyCount();
    FRSmartSuppressor suppressor;
    MOD_BODY solid;
    ASSERT_EQ(suppressor.CreateSolidFromFaces(MOD_BODY(body), &feature, FRSmartSuppressorControls(),
                                              solid),
              1);
    // Tags are compared too, so a body rebuilt to the same shape under new tags would not pass.
    ExpectSame(before, PictureOf(body), name);
    ASSERT_FALSE(solid.isNULL());
    EXPECT_NEAR(fixtures::measuredVolume(solid.data()), c.removed, 1e-9 * c.stock);
    EXPECT_TRUE(fixtures::isValid(solid.data()));
    EXPECT_EQ(BodyCount(), bodiesBefore + 1);
  }
  // A null feature must yield 0 here as well, even with a plain block as the body.
  FRSmartSuppressor suppressor;
  MOD_BODY solid;
  EXPECT_EQ(suppressor.CreateSolidFromFaces(MOD_BODY(fixtures::makeBlock(1, 1, 1)), nullptr,
                                            FRSmartSuppressorControls(), solid),
            0);
}

}  // namespace
}  // namespace fr::suppress_test
