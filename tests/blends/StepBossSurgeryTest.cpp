// A round boss standing in a step's wall, filleted in the two concave edges where the walls
// meet: each fillet's restored edge is a line of the boss's cylinder, and one of them may be
// the line the cylinder's seam lies on. Both fillets go by surgery back to the sharp body,
// wherever the seam lies and wherever the part sits.

#include "BlendsTestSupport.h"
#include "blends/CflSession.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/StepBossFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fr::blends_test {
namespace {

class StepBossSurgery : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

TEST_F(StepBossSurgery, FilletsBetweenABossAndAStepWallGoBySurgeryWhereverTheSeamLies) {
  constexpr double dx = 0.08, dy = 0.05, low = 0.01, high = 0.02, y0 = 0.025, cx = 0.04,
                   r = 0.012, top = 0.03, f = 0.003;
  struct Case {
    const char* id;
    double seamAngle;  // where the boss's seam lies, from +x about +z
    double x, y, z;    // where the part sits
  };
  const Case kCases[] = {{"SeamAcrossTheTallSide", M_PI / 2, 0, 0, 0},
                         {"SeamAcrossTheShortSide", -M_PI / 2, 0, 0, 0},
                         {"SeamBesideOneFillet", -0.1, 0, 0, 0},
                         {"SeamAcrossTheTallSideFarAway", M_PI / 2, 3.5, -2.25, 1.75}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    const PK_BODY_t body =
        fixtures::makeStepBossFillets(dx, dy, low, high, y0, cx, r, top, f, c.seamAngle);
    ASSERT_NE(body, 0);
    ASSERT_TRUE(fixtures::isValid(body));
    ASSERT_NO_FATAL_FAILURE(MoveBody(body, c.x, c.y, c.z));
    // Base bottom, front, back, two sides, two tops, two pieces of the step's wall, the
    // boss's wall and top.
    const double sharp = dx * dy * low + dx * y0 * (high - low) +
                         M_PI * r * r * (top - low) / 2 + M_PI * r * r * (top - high) / 2;
    ExpectSharpBySurgery(body, 2, 11, sharp);
  }
}

}  // namespace
}  // namespace fr::blends_test
