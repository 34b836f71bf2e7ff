// Real parts from the shared corpus: every bore of a part (a concave full-round cylinder) is
// the wall of a recognised hole segment of the bore's own diameter, and chains, layers and
// suppression run through. A separate binary, labelled "corpus".

#include "CorpusBores.h"
#include "HoleTestSupport.h"
#include "features/FRHoleParam.h"
#include "fixtures/CorpusParts.h"
#include "holes/FRHoleLibrary.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace fr::holes_test {
namespace {

class NistCorpus : public HoleTest, public testing::WithParamInterface<std::string> {};

TEST_P(NistCorpus, EveryBoreIsAHole) {
  int n = 0;
  PK_PART_t* parts = nullptr;
  ASSERT_EQ(PK_PART_receive(GetParam().c_str(), nullptr, &n, &parts), 0);
  const std::vector<int> bodies(parts, parts + n);
  PK_MEMORY_free(parts);
  int bores = 0;
  for (int tag : bodies) {
    const MOD_BODY body(tag);
    Results r;
    ASSERT_TRUE(FRHoleRecognizeHoles(tag, r.features, nullptr).ok());
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
      double radius = 0.0;
      std::vector<int> group;
      if (!IsBore(MOD_FACE(faces.get(i)), radius, group)) continue;
      ++bores;
      const FRHoleFeature* owner = nullptr;
      for (int j = 0; j < r.features.num_entry() && !owner; ++j) {
        if (r.features[j]->GetShellFaces().find(faces.get(i))) owner = r.features[j];
      }
      ASSERT_NE(owner, nullptr) << "bore face " << faces.get(i) << " radius " << radius;
      EXPECT_EQ(owner->GetVolumeType(), 1);
      EXPECT_NEAR(owner->GetHoleParam()->GetRadius(), radius, 1e-6);
    }
    ASSERT_TRUE(FRHoleCreateChainsAndLayers(r.features, r.layers, nullptr).ok());
    int chained = 0;
    for (int j = 0; j < r.features.num_entry(); ++j) chained += r.features[j]->GetChain() ? 1 : 0;
    EXPECT_GT(chained, 0);
  }
  EXPECT_GT(bores, 0);
}

INSTANTIATE_TEST_SUITE_P(Parts, NistCorpus, testing::ValuesIn(fixtures::corpusSteps("nist")),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(NistCorpus);

}  // namespace
}  // namespace fr::holes_test
