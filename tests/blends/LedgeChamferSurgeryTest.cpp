// A chamfered wall edge that runs on over a ledge, whose front meets the chamfer on the wall's
// plane: surgery grows the wall over the chamfer's part beside the ledge, the ledge's front
// meeting the wall where it met the chamfer, and restores the sharp edge along the whole run.
// The part's mirror images, and the part with the ledge at the chamfer's other end, go the
// same way, the run-out taken from the other end of the springs.

#include "BlendsTestSupport.h"
#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "features/CflGeom.h"
#include "fixtures/LedgeChamferFixtures.h"
#include "fixtures/MirrorFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fr::blends_test {
namespace {

class LedgeChamferSurgery : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

PK_VECTOR_t CentreOf(int body) {
  PK_TOPOL_eval_mass_props_o_t options;
  options.mass = PK_mass_c_of_g;
  double amount = 0.0, mass = 0.0;
  PK_VECTOR_t centre{{0.0, 0.0, 0.0}};
  EXPECT_EQ(PK_TOPOL_eval_mass_props(1, &body, 0.999, &options, &amount, &mass, &centre, nullptr,
                                     nullptr),
            PK_ERROR_no_errors);
  return centre;
}

TEST_F(LedgeChamferSurgery, WallGrowsOverTheChamferBesideTheLedge) {
  // The chamfer takes 3 mm off the front (y = 0) and off the wall rising from (0, 0) to
  // (-8, 20) mm, which meet at the angle theta: the chamfer is 2 (3 mm) sin(theta / 2) wide
  // and meets each at (pi - theta) / 2.
  const double theta = std::acos(-0.008 / std::hypot(0.008, 0.02));
  const double width = 2.0 * 0.003 * std::sin(theta / 2.0);
  const double angle = (M_PI - theta) / 2.0;
  struct Case {
    const char* id;
    double tilt;
  };
  // The ledge's front parallel to the chamfer's other support, or sloping away from the
  // chamfer's edge on the wall.
  const Case kCases[] = {{"LevelLedge", 0.0}, {"SlopedLedge", 0.004}};
  struct Variant {
    const char* id;
    bool farEnd;
    double normal[3];  // of the mirror plane through (0, 0, 0.025); none when 0
  };
  const Variant kVariants[] = {{"AsBuilt", false, {0, 0, 0}},
                               {"AtTheFarEnd", true, {0, 0, 0}},
                               {"MirroredAcrossTheWall", false, {1, 0, 0}},
                               {"MirroredEndToEnd", false, {0, 0, 1}},
                               {"FarEndMirrored", true, {1, 0, 0}}};
  const double middle[3] = {0.0, 0.0, 0.025};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    double volume = 0.0;
    PK_VECTOR_t centre{{0.0, 0.0, 0.0}};
    for (const Variant& v : kVariants) {
      SCOPED_TRACE(v.id);
      const fixtures::LedgeChamferPart part = fixtures::makeLedgeChamferPart(c.tilt, v.farEnd);
      ASSERT_NE(part.body, 0);
      int body = part.body;
      const bool mirrored = v.normal[0] != 0 || v.normal[2] != 0;
      if (mirrored) body = fixtures::makeMirroredBody(part.body, {}, middle, v.normal).body;
      ASSERT_NE(body, 0);
      ASSERT_TRUE(fixtures::isValid(body));
      ChainedBlends blends;
      ASSERT_NO_FATAL_FAILURE(RecogniseAndChain(body, blends));
      ASSERT_EQ(blends.chains.num_entry(), 1);
      ASSERT_EQ(blends.features.num_entry(), 1);
      const auto* chamfer = dynamic_cast<const CflEdgeChamfer*>(blends.features[0]->GetGeom());
      ASSERT_NE(chamfer, nullptr);
      EXPECT_NEAR(chamfer->GetWidth(), width, 1e-9);
      EXPECT_NEAR(std::fabs(chamfer->GetAngle1()), angle, 1e-9);
      EXPECT_NEAR(std::fabs(chamfer->GetAngle2()), angle, 1e-9);
      ExpectChainGoesBySurgery(body, blends.chains[0], part.sharpFaces, part.sharpVolume);
      // Each variant is the first's image: the same volume, the centre where the image puts
      // it.
      const double after = fixtures::measuredVolume(body);
      PK_VECTOR_t at = CentreOf(body);
      if (v.farEnd) at.coord[2] = 0.05 - at.coord[2];
      for (int k = 0; k < 3; ++k) {
        if (v.normal[k] != 0) at.coord[k] = 2.0 * middle[k] - at.coord[k];
      }
      if (volume == 0.0) {
        volume = after;
        centre = at;
        continue;
      }
      EXPECT_NEAR(after, volume, 1e-9 * volume);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(at.coord[k], centre.coord[k], 1e-9);
    }
  }
}

}  // namespace
}  // namespace fr::blends_test
