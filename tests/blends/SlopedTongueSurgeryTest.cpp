// A tongue standing out of a block's wall with a top that slopes down from the block's top
// edge, filleted in the concave edges where its sides meet the wall. At the top each such
// fillet ends against the slope on the tongue's side and against the block's top on the
// wall's side: the faces beyond its two supports differ, and the sharp corner it restores
// joins four faces. Alone, or standing on a floor with every concave edge filleted (one
// chain of nine faces: the wall's foot in two pieces, the tongue's foot, the two edges up
// the wall and two corner rounds), the fillets go by surgery back to the sharp body,
// wherever it sits.

#include "BlendsTestSupport.h"
#include "blends/CflSession.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/SlopedTongueFixtures.h"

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
  constexpr double dx = 0.12, dy = 0.03, h = 0.05, depth = 0.12, floor = 0.01, x0 = 0.05, x1 = 0.07,
                   t = 0.06, drop = 0.03, f = 0.004;
  struct Case {
    const char* id;
    bool onFloor;
    double x, y, z;  // where the part sits
  };
  const Case kCases[] = {{"Alone", false, 0, 0, 0},
                         {"AloneFarAway", false, 3.5, -2.25, 1.75},
                         {"OnAFloor", true, 0, 0, 0},
                         {"OnAFloorFarAway", true, 3.5, -2.25, 1.75}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    const PK_BODY_t body =
        c.onFloor
            ? fixtures::makeSlopedTongueOnFloorFillets(dx, dy, h, depth, floor, x0, x1, t, drop, f)
            : fixtures::makeSlopedTongueFillets(dx, dy, h, x0, x1, t, drop, f);
    ASSERT_NE(body, 0);
    ASSERT_TRUE(fixtures::isValid(body));
    ASSERT_NO_FATAL_FAILURE(MoveBody(body, c.x, c.y, c.z));
    if (c.onFloor) {
      // Bottom, top, back, two ends, the wall in two pieces, the plate's top and front, the
      // tongue's two sides, its front and its slope.
      const double sharp =
          dx * dy * h + dx * (depth - dy) * floor + (x1 - x0) * t * (h - floor - drop / 2);
      ExpectSharpBySurgery(body, 1, 13, sharp);
    } else {
      // Bottom, top, back, two ends, the wall in two pieces, the tongue's two sides, its
      // front and its slope.
      ExpectSharpBySurgery(body, 2, 11, dx * dy * h + (x1 - x0) * t * (h - drop / 2));
    }
  }
}

}  // namespace
}  // namespace fr::blends_test
