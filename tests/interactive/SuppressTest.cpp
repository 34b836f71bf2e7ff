// Suppression of recognised extrusions: the stock comes back, untouched faces keep their
// tags, and a suppression that fails leaves the body exactly as it was.

#include "InteractiveTestSupport.h"
#include "fixtures/InteractiveFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/SuppressFixtures.h"
#include "interactive/extrude/IfrExtrude.h"

namespace fr::interactive_test {
namespace {

// Recognises an extrusion on a block of these sizes, in metres, then suppresses it and compares
// the part before and after. ExtrudeFromFace fills the feature from one picked face, and
// SuppressIfrExtrusionFeature then uses that feature to change the same body in place, so the
// calls have to come in this order. Volume, face count, tags and the number of bodies show what
// suppression did or left alone.
constexpr double kDx = 0.1, kDy = 0.08, kDz = 0.04;

using SuppressTest = InteractiveTest;

TEST_F(SuppressTest, PocketAndBossGoBackToTheStock) {
  struct Case {
    const char* name;
    PK_BODY_t body;
    double x, y, z;  // a point on the picked face
    VOLUME_TYPE type;
  };
  // Both picks lie at the middle of the end face: the pocket's floor at z = 0.04 - 0.015 = 0.025,
  // the boss's top at z = 0.04 + 0.01 = 0.05.
  const Case cases[] = {
      {"pocket", fixtures::makePocketBlock(kDx, kDy, kDz, 0.03, 0.025, 0.04, 0.03, 0.015), 0.05,
       0.04, 0.025, IFR_DEPRESSION},
      {"boss", fixtures::makeBossPlate(kDx, kDy, kDz, 0.05, 0.04, 0.01, 0.01), 0.05, 0.04, 0.05,
       IFR_PROTRUSION},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.body, 0) << c.name;
    const int bottom = Face(c.body, 0.05, 0.04, 0.0);
    IfrExtrusionFeature feature;
    ASSERT_TRUE(
        ExtrudeFromFace(Face(c.body, c.x, c.y, c.z), c.type, feature, IfrExtrusionControls()).ok())
        << c.name;
    // Counted after recognition, so the feature's own solid is included and only bodies left by
    // the suppression would change the number.
    const int bodies = BodyCount();
    const FROutcome out = SuppressIfrExtrusionFeature(c.body, feature, c.type);
    ASSERT_TRUE(out.ok()) << c.name << ": " << out.GetErrorCode();
    EXPECT_NEAR(Volume(c.body), kDx * kDy * kDz, 1e-12) << c.name;
    EXPECT_EQ(FaceCount(c.body), 6) << c.name;
    EXPECT_TRUE(fixtures::isValid(c.body)) << c.name;
    EXPECT_EQ(Face(c.body, 0.05, 0.04, 0.0), bottom)
        << c.name << ": an untouched face keeps its tag";
    EXPECT_EQ(BodyCount(), bodies) << c.name << ": every temporary body is gone";
  }
}

TEST_F(SuppressTest, AFailedCheckLeavesTheBodyAsItWas) {
  const PK_BODY_t part = fixtures::makePocketBlock(kDx, kDy, kDz, 0.03, 0.025, 0.04, 0.03, 0.015);
  IfrExtrusionFeature feature;
  ASSERT_TRUE(ExtrudeFromFace(Face(part, 0.05, 0.04, 0.025), IFR_DEPRESSION, feature,
                              IfrExtrusionControls())
                  .ok());
  // A solid that does not hold the pocket: the volume that would change sticks out of it.
  feature.SetSolid(fixtures::makeBox(0.04, 0.03, 0.03, 0.045, 0.035, 0.035));
  // Taken after SetSolid, so the small box is already in the body count. The text catches changes
  // that a face count would miss.
  const std::string before = fixtures::shapeText(part);
  const int faces = FaceCount(part);
  const int bodies = BodyCount();
  EXPECT_EQ(SuppressIfrExtrusionFeature(part, feature, IFR_DEPRESSION).GetErrorCode(),
            FRIfrError.MessageCode(FRIfrErrorRows::IFR_ERROR_deletefaces_volume_check_failed));
  EXPECT_EQ(FaceCount(part), faces);
  EXPECT_TRUE(fixtures::shapeText(part) == before) << "the body is the one it was";
  EXPECT_EQ(BodyCount(), bodies);

  // Tag 0 names no body and is refused as a wrong input, not by the volume check, although the
  // feature still holds the small box.
  EXPECT_EQ(SuppressIfrExtrusionFeature(0, feature, IFR_DEPRESSION).GetErrorCode(),
            FRIfrError.MessageCode(FRIfrErrorRows::IFR_ERROR_wrong_inputs));
}

}  // namespace
}  // namespace fr::interactive_test
