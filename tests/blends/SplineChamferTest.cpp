// A chamfer on a spline wall as other systems write it: a ruled spline face whose spline
// springs were fitted apart from it, keeping to its parameter lines only within the edge
// tolerance, is the chamfer it was made as, just as when the springs lie on those lines.

#include "BlendsTestSupport.h"
#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "fixtures/SplineChamferFixtures.h"

namespace fr::blends_test {
namespace {

TEST_F(BlendsTest, SplineChamferIsFoundWhetherItsSpringsLieOnItsParameterLinesOrKeepNearThem) {
  struct Case {
    const char* name;
    double wobble;
  };
  const Case cases[] = {
      {"springs on the parameter lines", 0.0},
      {"springs fitted apart, within two micrometres", 2e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fixtures::SplineChamferBlock part = fixtures::makeSplineChamferBlock(c.wobble);
    ASSERT_NE(part.body, 0);
    ASSERT_NE(part.chamfer, 0);
    ChainedBlends found;
    RecogniseAndChain(part.body, found);
    const CflFeature* chamfer = FeatureOfFace(found.features, part.chamfer);
    ASSERT_NE(chamfer, nullptr);
    EXPECT_EQ(chamfer->GetType(), CflChamfer);
    const CflFeatureData& data = *chamfer->GetFeatureData();
    EXPECT_TRUE(data.GetSpringFaces1().find(part.top) || data.GetSpringFaces2().find(part.top));
    EXPECT_TRUE(data.GetSpringFaces1().find(part.wall) || data.GetSpringFaces2().find(part.wall));
    EXPECT_EQ(found.chains.num_entry(), 1);
  }
}

}  // namespace
}  // namespace fr::blends_test
