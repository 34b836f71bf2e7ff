// A chamfer whose recorded edges along a support no longer name any edge of its face (a
// neighbour's removal rebuilt them, and the record's update dropped the ones gone): its
// suppression reads that side again off the face, along the support still there.

#include "BlendsTestSupport.h"
#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "fixtures/BlendFixtures.h"
#include "fixtures/ModifyFixtures.h"

#include <gtest/gtest.h>

namespace fr::blends_test {
namespace {

class StaleSpringSurgery : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

TEST_F(StaleSpringSurgery, ChamferWithASideEmptiedGoesBySurgery) {
  for (const int side : {1, 2}) {
    SCOPED_TRACE(side);
    const double dx = 0.03, dy = 0.02, dz = 0.01;
    const fixtures::BlendPart part = fixtures::makeChamferedEdgeBlock(dx, dy, dz, 0.002, 0.003);
    ASSERT_NE(part.body, 0);
    ChainedBlends blends;
    ASSERT_NO_FATAL_FAILURE(RecogniseAndChain(part.body, blends));
    CflChain* chamfer = LastChamferChain(blends.chains);
    ASSERT_NE(chamfer, nullptr);
    const AFRList<CflFeature*> features = chamfer->GetFeatures();
    ASSERT_EQ(features.num_entry(), 1);
    CflFeatureData* data = features[0]->GetFeatureData();
    ASSERT_NE(data, nullptr);
    AFRList<int>& springs = side == 1 ? data->GetSpringCoedges1() : data->GetSpringCoedges2();
    ASSERT_NE(springs.num_entry(), 0);
    springs.clear();
    ExpectChainGoesBySurgery(part.body, chamfer, 6, dx * dy * dz);
  }
}

}  // namespace
}  // namespace fr::blends_test
