// Storing the parameter-plane curves of a body's planar faces changes nothing the body
// answers, and later operations on it work as before.

#include "KernelTestSupport.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/PlaneCurveFixtures.h"
#include "kernel/fr_pcurves.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

namespace fr::kernel_test {
namespace {

TEST(PlanePcurvesTest, BodyAnswersAsBeforeAndLaterBooleansWork) {
  ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
  const PK_BODY_t body = fixtures::makeSamplePart();
  ASSERT_NE(body, 0);
  const std::vector<int> tags = allTags(body);
  const Counts counts = countsOf(body);
  ASSERT_EQ(FR_KERNEL_BODY_store_plane_pcurves(body), PK_ERROR_no_errors);
  EXPECT_EQ(allTags(body), tags);
  EXPECT_EQ(countsOf(body), counts);
  EXPECT_EQ(brokenInvariant(body), "");
  EXPECT_EQ(faultCount(body), 0);
  // Twice is once.
  ASSERT_EQ(FR_KERNEL_BODY_store_plane_pcurves(body), PK_ERROR_no_errors);
  EXPECT_EQ(allTags(body), tags);

  // A pocket cut into the top (z = 0.03) afterwards: five more faces, still sound.
  ASSERT_EQ(fixtures::cutBox(body, 0.01, 0.01, 0.02, 0.03, 0.03, 0.04), PK_ERROR_no_errors);
  EXPECT_EQ(countsOf(body).faces, counts.faces + 5);
  EXPECT_EQ(faultCount(body), 0);

  const PK_FACE_t face = faces(body).front();
  EXPECT_NE(FR_KERNEL_BODY_store_plane_pcurves(face), PK_ERROR_no_errors);
  EXPECT_NE(FR_KERNEL_BODY_store_plane_pcurves(0), PK_ERROR_no_errors);
}

// The store walks only the faces a change made since its last call: after each change the body
// holds as many plane curves as a copy stripped of them and stored in full.
TEST(PlanePcurvesTest, AfterAChangeAsManyCurvesAsAFullStore) {
  ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
  const PK_BODY_t part = fixtures::makeSamplePart();
  ASSERT_NE(part, 0);
  const PK_BODY_t body = fixtures::withoutPlaneCurves(part);
  ASSERT_NE(body, 0);
  ASSERT_EQ(fixtures::storedPlaneCurves(body), 0);
  auto fullCount = [](PK_BODY_t of) {
    const PK_BODY_t bare = fixtures::withoutPlaneCurves(of);
    EXPECT_EQ(fixtures::storedPlaneCurves(bare), 0);
    EXPECT_EQ(FR_KERNEL_BODY_store_plane_pcurves(bare), PK_ERROR_no_errors);
    return fixtures::storedPlaneCurves(bare);
  };
  ASSERT_EQ(FR_KERNEL_BODY_store_plane_pcurves(body), PK_ERROR_no_errors);
  const int first = fixtures::storedPlaneCurves(body);
  EXPECT_GT(first, 0);
  EXPECT_EQ(first, fullCount(body));
  // A pocket, then a hole in another body between, then a pocket beside the first.
  ASSERT_EQ(fixtures::cutBox(body, 0.01, 0.01, 0.02, 0.03, 0.03, 0.04), PK_ERROR_no_errors);
  ASSERT_EQ(FR_KERNEL_BODY_store_plane_pcurves(body), PK_ERROR_no_errors);
  const int second = fixtures::storedPlaneCurves(body);
  EXPECT_GT(second, first);
  EXPECT_EQ(second, fullCount(body));
  const PK_BODY_t other = fixtures::makeBlock(0.02, 0.02, 0.01);
  ASSERT_EQ(fixtures::cutCylinder(other, 0.01, 0.01, 0.003, -0.01, 0.02), PK_ERROR_no_errors);
  ASSERT_EQ(FR_KERNEL_BODY_store_plane_pcurves(other), PK_ERROR_no_errors);
  EXPECT_EQ(fixtures::storedPlaneCurves(other), fullCount(other));
  ASSERT_EQ(fixtures::cutBox(body, 0.06, 0.01, 0.02, 0.08, 0.03, 0.04), PK_ERROR_no_errors);
  ASSERT_EQ(FR_KERNEL_BODY_store_plane_pcurves(body), PK_ERROR_no_errors);
  const int third = fixtures::storedPlaneCurves(body);
  EXPECT_GT(third, second);
  EXPECT_EQ(third, fullCount(body));
}

}  // namespace
}  // namespace fr::kernel_test
