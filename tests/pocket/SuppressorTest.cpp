// Taking recognised blind pockets out of the body.

#include "PocketTestSupport.h"
#include "fixtures/SuppressFixtures.h"
#include "modeler/handles/MDLEntList.h"
#include "pocket/McPocketEntry.h"
#include "pocket/McPocketMessages.h"

#include <gtest/gtest.h>

namespace fr::pocket_test {
namespace {

// Recognises the blind pocket of a block, suppresses it and measures the body that is left.
// Suppression works on the clusters that recognition filled, so recognition has to run first on
// the same body. The volume taken between building the block and suppressing is the reference: it
// grows by the pocket's volume when the run completes, and stays as it was when the host stops the
// run.
class PocketSuppression : public PocketTest {};

constexpr double kSuppDx = 0.100, kSuppDy = 0.060, kSuppDz = 0.030;

double Volume(int body) {
  double v = 0.0;
  (void)MOD_BODY(body).volume(v);
  return v;
}

int NumFaces(int body) {
  MODENT_LIST faces;
  return MOD_BODY(body).all_faces(faces);
}

TEST_F(PocketSuppression, BlindPocketIsFilledBackIn) {
  int body = fixtures::makePocketBlock(kSuppDx, kSuppDy, kSuppDz, 0.03, 0.02, 0.04, 0.02, 0.01);
  const double before = Volume(body);
  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizeBlindPockets(body, clusters.list, nullptr).ok());
  // Unprofiled, the wall-less top is still a pocket of the cluster: never suppressed, it goes.
  ASSERT_EQ(clusters.PocketsOfKind(McPocketKindBlind).size(), 2u);
  ASSERT_TRUE(McPocketSuppressPockets(&body, clusters.list).ok());
  // The pocket's four walls and its floor go, so the block drops from 11 faces to the 6 of a plain
  // box.
  EXPECT_EQ(NumFaces(body), 6);
  // The material put back is 0.04 x 0.02 x 0.01 = 8e-6.
  EXPECT_NEAR(Volume(body) - before, 0.04 * 0.02 * 0.01, 1e-12);
  // The removed pocket stays in its cluster, emptied.
  const std::vector<FRMcPocketFeature*> left = clusters.Pockets();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->GetFeatureFaces().num_entry(), 0);
  EXPECT_EQ(left[0]->GetProfileSheet(), 0);
}

TEST_F(PocketSuppression, HostStopLeavesTheRemainingPocketsAlone) {
  int body = fixtures::makePocketBlock(kSuppDx, kSuppDy, kSuppDz, 0.03, 0.02, 0.04, 0.02, 0.01);
  const double before = Volume(body);
  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizeBlindPockets(body, clusters.list, nullptr).ok());
  RecordingHost host;
  // The stop comes at the first notification of this row, before any material is filled in, so
  // both pockets and the volume survive.
  host.StopAt(FRMcPocketProgressRows::FRMCPOCKET_PRE_FEAT_SUPPRESS, 1);
  ASSERT_TRUE(McPocketSuppressPockets(&body, clusters.list).ok());
  EXPECT_NEAR(Volume(body), before, 1e-12);
  EXPECT_EQ(clusters.Pockets().size(), 2u);
  EXPECT_EQ(host.Count(FRMcPocketProgressRows::FRMCPOCKET_PRE_FEAT_SUPPRESS), 1);
}

}  // namespace
}  // namespace fr::pocket_test
