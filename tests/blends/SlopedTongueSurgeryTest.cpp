// A tongue standing out of a block's wall with a top that slopes down from the block's top
// edge, filleted in the two concave edges where its sides meet the wall. At the top each
// fillet ends against the slope on the tongue's side and against the block's top on the
// wall's side: the faces beyond its two supports differ, and the sharp corner it restores
// joins four faces. Both fillets go by surgery back to the sharp body, wherever it sits.

#include "BlendsTestSupport.h"
#include "blends/CflSession.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/SlopedTongueFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

namespace fr::blends_test {
namespace {

class SlopedTongueSurgery : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

TEST_F(SlopedTongueSurgery, FilletsEndingAtASlopeThroughTheTopEdgeGoBySurgery) {
  constexpr double dx = 0.08, dy = 0.03, h = 0.05, x0 = 0.03, x1 = 0.05, t = 0.06, drop = 0.03,
                   f = 0.004;
  struct Case {
    const char* id;
    double x, y, z;  // where the part sits
  };
  const Case kCases[] = {{"AtTheOrigin", 0, 0, 0}, {"FarAway", 3.5, -2.25, 1.75}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    const PK_BODY_t body = fixtures::makeSlopedTongueFillets(dx, dy, h, x0, x1, t, drop, f);
    ASSERT_NE(body, 0);
    ASSERT_TRUE(fixtures::isValid(body));
    ASSERT_NO_FATAL_FAILURE(MoveBody(body, c.x, c.y, c.z));
    // Bottom, top, back, two ends, the wall in two pieces, the tongue's two sides, its
    // front and its slope.
    const double sharp = dx * dy * h + (x1 - x0) * t * (h - drop / 2);
    ExpectSharpBySurgery(body, 2, 11, sharp);
  }
}

}  // namespace
}  // namespace fr::blends_test
