// A blend ending against an end face split into pieces on one plane (a sheet's edge face
// split at its bend lines): the pieces round the blend's end merge into one face as the
// blend collapses into the sharp edge.

#include "BlendsTestSupport.h"
#include "blends/CflSession.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PiecedEndFixtures.h"

#include <gtest/gtest.h>

namespace fr::blends_test {
namespace {

class PiecedEndSurgery : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

TEST_F(PiecedEndSurgery, BlendEndingOnPiecesGoesBySurgery) {
  for (const bool chamfer : {false, true}) {
    SCOPED_TRACE(chamfer ? "chamfer" : "round");
    const double dx = 0.03, dy = 0.02, dz = 0.01;
    const PK_BODY_t body = fixtures::makePiecedEndBlock(dx, dy, dz, 0.003, chamfer);
    ASSERT_NE(body, 0);
    ASSERT_TRUE(fixtures::isValid(body));
    int before = 0;
    ASSERT_EQ(PK_BODY_ask_faces(body, &before, nullptr), 0);
    // Top, front, bottom, the blend, the back in two and the ends in three each.
    ASSERT_EQ(before, 12);
    // The ends one face each, the back still two.
    ExpectSharpBySurgery(body, 1, 7, dx * dy * dz);
  }
}

}  // namespace
}  // namespace fr::blends_test
