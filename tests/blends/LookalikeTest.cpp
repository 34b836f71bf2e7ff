// Faces that look like a blend at one edge but are not one: a curved face running on
// tangentially into another that bends the same way at nearly its rate is a patch of one
// surface, while a face bending several times as sharply is a fillet on it; an arc between
// faces that meet at almost no angle rounds no edge; a face cutting a
// corner that turns tangent to a support towards an end runs out into it, while one that
// holds its angle is a chamfer.

#include "BlendsTestSupport.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "fixtures/LookalikeFixtures.h"

#include <cmath>

namespace fr::blends_test {
namespace {

TEST_F(BlendsTest, NarrowArcIsAFilletOnlyWhenItBendsClearlyMoreThanTheArcBeforeIt) {
  struct Case {
    const char* name;
    double bigR, bigAngle, r, angle;
    bool fillet;
  };
  const Case cases[] = {
      {"a tenth of the radius: fillet", 0.05, 0.3, 0.005, 1.0, true},
      {"two thirds of the radius: fillet", 0.03, 0.3, 0.02, 0.8, true},
      {"nine tenths of the radius: patches", 0.01, 0.5, 0.009, 0.8, false},
      {"a twentieth wider: patches", 0.021, 0.4, 0.02, 0.6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fixtures::TangentArcPlate part =
        fixtures::makeTangentArcPlate(0.02, c.bigR, c.bigAngle, c.r, c.angle, 0.04);
    ASSERT_NE(part.body, 0);
    ASSERT_NE(part.narrow, 0);
    ASSERT_NE(part.wide, 0);
    ASSERT_TRUE(CflRecognizeFilletsAndChamfers(part.body, features).ok());
    EXPECT_EQ(FeatureOfFace(features, part.wide), nullptr);
    const CflFeature* narrow = FeatureOfFace(features, part.narrow);
    if (!c.fillet) {
      EXPECT_EQ(narrow, nullptr);
    } else {
      ASSERT_NE(narrow, nullptr);
      EXPECT_EQ(narrow->GetType(), CflFillet);
      ASSERT_EQ(narrow->GetGeom()->GetType(), CflConstEdgeFilletType);
      EXPECT_NEAR(static_cast<const CflConstEdgeFillet*>(narrow->GetGeom())->GetRadius(), c.r,
                  1e-6);
      const CflFeatureData& data = *narrow->GetFeatureData();
      EXPECT_TRUE(data.GetSpringFaces1().find(part.wide) || data.GetSpringFaces2().find(part.wide));
    }
    CflDeleteFeatures(features);
  }
}

TEST_F(BlendsTest, ArcIsAFilletOnlyWhenTheFacesItJoinsMeetAtAnEdge) {
  struct Case {
    const char* name;
    double turn;  // radians
    bool fillet;
  };
  const Case cases[] = {
      {"a sixth of a turn", 1.0, true},
      {"ten degrees", 0.1745, true},
      {"two degrees", 0.035, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fixtures::ShallowRoundPlate part =
        fixtures::makeShallowRoundPlate(0.04, 0.01, c.turn, 0.04);
    ASSERT_NE(part.body, 0);
    ASSERT_NE(part.round, 0);
    ASSERT_TRUE(CflRecognizeFilletsAndChamfers(part.body, features).ok());
    const CflFeature* round = FeatureOfFace(features, part.round);
    if (!c.fillet) {
      EXPECT_EQ(round, nullptr);
    } else {
      ASSERT_NE(round, nullptr);
      EXPECT_EQ(round->GetType(), CflFillet);
      ASSERT_EQ(round->GetGeom()->GetType(), CflConstEdgeFilletType);
      const auto* fillet = static_cast<const CflConstEdgeFillet*>(round->GetGeom());
      EXPECT_NEAR(fillet->GetRadius(), 0.01, 1e-6);
      EXPECT_NEAR(fillet->GetAngle(), c.turn, 1e-3);
    }
    CflDeleteFeatures(features);
  }
}

TEST_F(BlendsTest, CornerFaceIsAChamferOnlyWhenItHoldsItsAngleToTheEnds) {
  struct Case {
    const char* name;
    double dEnd;
    bool chamfer;
  };
  const Case cases[] = {
      {"held all the way up", 0.004, true},
      {"narrowing to half", 0.002, true},
      {"turning tangent to the side at the top", 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fixtures::RunOutBlock part = fixtures::makeRunOutBlock(0.04, 0.03, 0.05, 0.004, c.dEnd);
    ASSERT_NE(part.body, 0);
    ASSERT_NE(part.corner, 0);
    ASSERT_TRUE(CflRecognizeFilletsAndChamfers(part.body, features).ok());
    const CflFeature* corner = FeatureOfFace(features, part.corner);
    if (!c.chamfer) {
      EXPECT_EQ(corner, nullptr);
    } else {
      ASSERT_NE(corner, nullptr);
      EXPECT_EQ(corner->GetType(), CflChamfer);
      const CflFeatureData& data = *corner->GetFeatureData();
      EXPECT_TRUE(data.GetSpringFaces1().find(part.side) || data.GetSpringFaces2().find(part.side));
      EXPECT_TRUE(data.GetSpringFaces1().find(part.back) || data.GetSpringFaces2().find(part.back));
    }
    CflDeleteFeatures(features);
  }
}

}  // namespace
}  // namespace fr::blends_test
