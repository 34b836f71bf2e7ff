// Storing the parameter-plane curves of a body's planar faces changes nothing the body
// answers, and later operations on it work as before.

#include "KernelTestSupport.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/PartFixtures.h"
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

}  // namespace
}  // namespace fr::kernel_test
