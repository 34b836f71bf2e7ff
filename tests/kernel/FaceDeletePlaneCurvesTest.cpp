// Face deletion on a body whose planar faces hold no curves in the plane (as parts read from
// STEP come): the deletion may store them while it works, but the body's shapes, which marks
// share, must come out as they went in, whether the deletion succeeds or fails.

#include "KernelTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/PlaneCurveFixtures.h"
#include "kernel/pk_modify.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

// The counterbored block of the face deletion tests: 100 x 60 x 30 mm, a hole of radius 5 mm
// at (50, 30) mm counterbored to radius 9 mm, 8 mm deep.
constexpr double kFaceDeletePlaneCurvesDx = 0.1, kFaceDeletePlaneCurvesDy = 0.06,
                 kFaceDeletePlaneCurvesDz = 0.03, kFaceDeletePlaneCurvesX = 0.05,
                 kFaceDeletePlaneCurvesY = 0.03;

class FaceDeletePlaneCurves : public testing::Test {
 protected:
  void SetUp() override {
    PK_SESSION_reset();
    const PK_BODY_t built = makeCounterboredBlock(
        kFaceDeletePlaneCurvesDx, kFaceDeletePlaneCurvesDy, kFaceDeletePlaneCurvesDz,
        kFaceDeletePlaneCurvesX, kFaceDeletePlaneCurvesY, 0.005, 0.009, 0.008);
    ASSERT_NE(built, 0);
    body_ = withoutPlaneCurves(built);
    ASSERT_NE(body_, 0);
    ASSERT_EQ(storedPlaneCurves(body_), 0);
    hole_ = {faceAt(body_, kFaceDeletePlaneCurvesX + 0.005, kFaceDeletePlaneCurvesY,
                    kFaceDeletePlaneCurvesDz / 2),
             faceAt(body_, kFaceDeletePlaneCurvesX + 0.009, kFaceDeletePlaneCurvesY,
                    kFaceDeletePlaneCurvesDz - 0.004),
             faceAt(body_, kFaceDeletePlaneCurvesX + 0.007, kFaceDeletePlaneCurvesY,
                    kFaceDeletePlaneCurvesDz - 0.008)};
    for (int f : hole_) ASSERT_NE(f, 0);
  }

  PK_BODY_t body_ = 0;
  std::vector<PK_FACE_t> hole_;
};

TEST_F(FaceDeletePlaneCurves, AMarkBeforeASuccessfulDeletionGivesTheBodyBackAsItWas) {
  const std::string before = brepText(body_);
  const std::vector<int> tags = allTags(body_);
  PK_PARTITION_t partition = 0;
  ASSERT_EQ(PK_ENTITY_ask_partition(body_, &partition), PK_ERROR_no_errors);
  PK_PMARK_t mark = 0;
  ASSERT_EQ(PK_PARTITION_make_pmark(partition, &mark), PK_ERROR_no_errors);

  int nBodies = 0;
  PK_TOKEN_t* checks = nullptr;
  ASSERT_EQ(PK_FACE_delete(3, hole_.data(), PK_FACE_heal_grow, PK_LOGICAL_false, PK_LOGICAL_true,
                           &nBodies, nullptr, &checks),
            PK_ERROR_no_errors);
  ASSERT_EQ(nBodies, 1);
  EXPECT_EQ(checks[0], PK_local_check_ok);
  PK_MEMORY_free(checks);
  EXPECT_EQ(faces(body_).size(), 6u);
  EXPECT_NEAR(measuredVolume(body_),
              kFaceDeletePlaneCurvesDx * kFaceDeletePlaneCurvesDy * kFaceDeletePlaneCurvesDz,
              1e-12);
  EXPECT_TRUE(isValid(body_));

  ASSERT_EQ(PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            PK_ERROR_no_errors);
  EXPECT_EQ(allTags(body_), tags);
  EXPECT_EQ(storedPlaneCurves(body_), 0);
  EXPECT_TRUE(brepText(body_) == before);
}

TEST_F(FaceDeletePlaneCurves, AFailedDeletionLeavesTheShapesAsTheyWere) {
  const std::string before = brepText(body_);
  // A side of the block and the hole wall: nothing can grow over the side.
  const PK_FACE_t doomed[2] = {
      faceAt(body_, 0, kFaceDeletePlaneCurvesDy / 2, kFaceDeletePlaneCurvesDz / 2), hole_[0]};
  ASSERT_NE(doomed[0], 0);
  int nBodies = 0;
  EXPECT_NE(PK_FACE_delete(2, doomed, PK_FACE_heal_grow, PK_LOGICAL_false, PK_LOGICAL_true,
                           &nBodies, nullptr, nullptr),
            PK_ERROR_no_errors);
  EXPECT_EQ(storedPlaneCurves(body_), 0);
  EXPECT_TRUE(brepText(body_) == before);
}

}  // namespace
}  // namespace fr::kernel_test
