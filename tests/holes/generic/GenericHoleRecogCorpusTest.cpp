// Generic hole recognition on the NIST parts: the run ends without error, every bore found
// from the geometry alone (a concave cylinder going all the way round, possibly stored as
// several faces) is the wall of exactly one atomic feature of its radius, and every chain
// lands in exactly one network. A separate binary, labelled "corpus".

#include "../CorpusBores.h"
#include "../HoleTestSupport.h"
#include "GenericHoleTestSupport.h"
#include "fixtures/CorpusParts.h"
#include "holes/generic/FGHoleInteractions.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace fr::generic_hole_test {
namespace {

class NistGenericHoles : public GenericHoleTest, public testing::WithParamInterface<std::string> {};

TEST_P(NistGenericHoles, EveryBoreIsTheWallOfOneFeatureOfItsRadius) {
  int n = 0;
  PK_PART_t* parts = nullptr;
  ASSERT_EQ(PK_PART_receive(GetParam().c_str(), nullptr, &n, &parts), 0);
  const std::vector<int> bodies(parts, parts + n);
  PK_MEMORY_free(parts);
  FGHoleOptions options;
  options.partialHoles = 1;
  int bores = 0;
  for (int tag : bodies) {
    const MOD_BODY body(tag);
    Chains chains;
    Recognise(body, options, chains);
    std::vector<const FAtomicHoleFeature*> features;
    for (int c = 0; c < chains.count(); ++c)
      for (int f = 0; f < chains[c]->num_entry(); ++f) features.push_back((*chains[c])[f]);

    // By radius: bores counted from the geometry, and the features that own them.
    std::map<long, int> boresByRadius, ownersByRadius;
    std::vector<int> seen;
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
      if (std::find(seen.begin(), seen.end(), faces.get(i)) != seen.end()) continue;
      double radius = 0.0;
      std::vector<int> group;
      if (!holes_test::IsBore(MOD_FACE(faces.get(i)), radius, group)) continue;
      seen.insert(seen.end(), group.begin(), group.end());
      ++bores;
      const long key = std::lround(radius * 1e5);
      ++boresByRadius[key];
      std::vector<const FAtomicHoleFeature*> owners;
      for (const FAtomicHoleFeature* f : features) {
        MODENT_LIST wall;
        f->GetFaces(wall);
        if (std::any_of(group.begin(), group.end(), [&](int t) { return wall.find(t) != 0; }))
          owners.push_back(f);
      }
      ASSERT_EQ(owners.size(), 1u) << "bore face " << faces.get(i) << " radius " << radius;
      EXPECT_EQ(owners[0]->GetVolumeType(), FVOLUME_DEPRESSION);
      EXPECT_NEAR(owners[0]->GetRadius(), radius, 1e-6);
      ++ownersByRadius[std::lround(owners[0]->GetRadius() * 1e5)];
    }
    EXPECT_EQ(ownersByRadius, boresByRadius);

    AFR_Lin_List list;
    for (int c = 0; c < chains.count(); ++c) list.push(chains[c]);
    IIG_GenHole generator;
    generator.CollectChainFaces(&list);
    generator.StampInteractions();
    for (int c = 0; c < chains.count(); ++c) {
      int in = 0;
      for (const auto& network : generator.Networks())
        in += static_cast<int>(std::count(network.begin(), network.end(), chains[c]->GetId()));
      EXPECT_EQ(in, 1) << "chain " << chains[c]->GetId();
    }
    generator.ReleaseGeneratedInfo();
    FGHoleInteractionStampHead() = nullptr;
  }
  EXPECT_GT(bores, 0);
}

INSTANTIATE_TEST_SUITE_P(Parts, NistGenericHoles, testing::ValuesIn(fixtures::corpusSteps("nist")),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(NistGenericHoles);

}  // namespace
}  // namespace fr::generic_hole_test
