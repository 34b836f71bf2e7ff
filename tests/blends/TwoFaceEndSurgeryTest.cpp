// A chamfer whose end is capped by two faces in a row, the back face and then the bottom
// rising through the chamfer's lower edge: the restored sharp edge meets the back face, and
// the side, grown up to it, meets the back face and the bottom along a new edge.

#include "BlendsTestSupport.h"
#include "blends/CflSession.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/TwoFaceEndFixtures.h"

#include <gtest/gtest.h>

namespace fr::blends_test {
namespace {

class TwoFaceEndSurgery : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

// Either way round the loop: the face met second (the back, on the far side) or first.
TEST_F(TwoFaceEndSurgery, ChamferEndingOnTwoFacesGoesBySurgery) {
  for (const bool far : {false, true}) {
    SCOPED_TRACE(far ? "far side" : "near side");
    fixtures::TwoFaceEnd p;
    p.far = far;
    const PK_BODY_t body = fixtures::makeTwoFaceEndBlock(p);
    ASSERT_NE(body, 0);
    ASSERT_TRUE(fixtures::isValid(body));
    int before = 0;
    ASSERT_EQ(PK_BODY_ask_faces(body, &before, nullptr), 0);
    ASSERT_EQ(before, 7);
    ExpectSharpBySurgery(body, 1, 6, p.sharpVolume());
  }
}

}  // namespace
}  // namespace fr::blends_test
