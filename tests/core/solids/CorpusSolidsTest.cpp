// The 10 mm blocks of the corpus: the solids of a part's atomic features together account for
// the material machined out of its block.

#include "../CoreTestSupport.h"
#include "core/api/AfrResults.h"
#include "core/control/AfrSession.h"
#include "core/recognition/AfrRecognition.h"
#include "fixtures/CorpusParts.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLBody.h"

#include <cstdio>
#include <string>
#include <vector>

namespace fr::core_test {
namespace {

// Gives 0.0 both for tag 0 and when the volume query fails, so a feature without a usable solid
// adds nothing to the sum and is left out of withSolid.
double VolumeOf(int tag) {
  double v = 0.0;
  return tag && MOD_BODY(tag).volume(v) ? v : 0.0;
}

class BlockSolids : public CoreTest, public testing::WithParamInterface<std::string> {};

TEST_P(BlockSolids, FeatureSolidsMakeUpTheRemovedMaterial) {
  int n = 0;
  PK_PART_t* parts = nullptr;
  ASSERT_EQ(PK_PART_receive(GetParam().c_str(), nullptr, &n, &parts), 0) << GetParam();
  const std::vector<int> bodies(parts, parts + n);
  // The tags are already copied, so the array is released before an assertion can leave the test.
  PK_MEMORY_free(parts);
  ASSERT_EQ(bodies.size(), 1u);
  const int body = bodies[0];
  const FRBox box = MOD_BODY(body).get_box();
  // The block is taken as the body's own bounding box.
  const double stock = box.x_range().length() * box.y_range().length() * box.z_range().length();
  const double removed = stock - VolumeOf(body);
  ASSERT_EQ(afr_initialize(body, "KORL-AFR"), 1);
  // If this stays 0, left equals the whole stock and the volume comparison below is skipped.
  int resultBody = 0;
  void* result = nullptr;
  const int count = afr_recog_atomic_features(body, resultBody, result);
  double solids = 0.0;
  int withSolid = 0;
  for (int k = 0; k < count; ++k) {
    const int id = afr_get_atomic_featureID(result, k);
    FEA_TYPE type = FEA_NO_TYPE;
    FEA_SUB_TYPE sub = FEA_NO_SUB_TYPE;
    VOLUME_TYPE sense = VOLUME_NOT_SET;
    (void)afr_get_atomic_feattype(result, id, type, sub, sense);
    const double v = VolumeOf(afr_get_atomic_featsolid(result, id));
    if (v > 0.0) ++withSolid;
    // A protrusion is material left standing, so it counts against the cuts: a pocket solid of 50
    // round a boss of 10 makes 40 removed.
    solids += sense == VOLUME_PROTRUSION ? -v : v;
  }
  // Only a part whose features filled it back to its block is judged: the rest of its
  // material was not recognised.
  const double left = stock - VolumeOf(resultBody);
  std::printf("%s: %d features (%d with solids), removed %.4g, solids %.4g, left %.4g\n",
              GetParam().substr(GetParam().rfind('/') + 1).c_str(), count, withSolid, removed,
              solids, left);
  // Checked for each part, even one not filled back to its block; EXPECT lets the cleanup below
  // still run.
  EXPECT_EQ(withSolid, count);
  // With 200 removed, less than 2 may be left, and the solids must then sum to within 6 of 200.
  if (left < 0.01 * removed) {
    EXPECT_NEAR(solids, removed, 0.03 * removed);
  }
  (void)afr_delete_atomic_features(result);
  (void)afr_terminate(body);
}

INSTANTIATE_TEST_SUITE_P(Mfcad, BlockSolids, testing::ValuesIn(fixtures::corpusSteps("mfcad")),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param);
                         });
// An empty corpus list generates no tests, which GoogleTest would otherwise report as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(BlockSolids);

}  // namespace
}  // namespace fr::core_test
