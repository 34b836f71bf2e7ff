// Groove recognition on the turned parts of the corpus: the whole part as one turn region
// about its main turning axis through the turning driver, and the part's turn regions. What
// holds on any turned part: the run ends, every feature is named and measured, its faces are
// faces of the part, and nothing is left behind.

#include "TurnCorpusSupport.h"
#include "TurnTestSupport.h"
#include "fixtures/CorpusParts.h"
#include "kernel/pk.h"
#include "turn/AafrFeature.h"
#include "turn/AafrGrooveSignatures.h"
#include "turn/AafrProfile.h"
#include "turn/TfrCallBack.h"
#include "turn/TfrFeature.h"
#include "turn/TfrRegionManager.h"
#include "turn/TfrTurnRecogniser.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace fr::turn_test {
namespace {

class GrooveCorpus : public TurnedCorpusPart {};

TEST_P(GrooveCorpus, GroovesOfThePartAsOneRegion) {
  const std::vector<int> partFaces = FacesOf(body);
  TfrRegion region(ListOf(partFaces), 1);
  region.SetAxis(axis.get_coords());
  region.SetReferencePosition(point.get_coords());
  region.SetRegionCount(1);
  TfrTurnOptions options;
  options.SetVeeGrooveRecognition(1);
  options.SetRadiusGrooveRecognition(1);
  const int bodies = SessionBodies();
  int sides = 0;
  {
    TfrCallBackScope scope;
    scope.Install(&AafrGrooveSignatureCallback);
    TfrTurnRecogniser driver;
    AFRList<TfrFeature*> features;
    // A part milled all round (a hexagon outside, say) has no turned outside to run on.
    const int turned = driver.HasOuterCoaxialFace(&region);
    ASSERT_EQ(driver.Run(body.data(), &region, features, &options), turned);
    if (!turned) {
      EXPECT_EQ(features.num_entry(), 0);
      scope.Restore();
      return;
    }
    for (int i = 0; i < features.num_entry(); ++i) {
      TfrFeature* f = features[i];
      EXPECT_GT(std::strlen(f->GetName()), 0u);
      AafrFeature* groove = nullptr;
      f->GetGroove(groove);
      ASSERT_NE(groove, nullptr);
      if (f->GetCategory() == 1) ++sides;
      if (f->GetCategory() != 0) continue;
      double direction[3], dims[6];
      ASSERT_EQ(f->GetDimensions(direction, dims), 1);
      EXPECT_GT(dims[0], 0.0) << f->GetName();  // width
      EXPECT_GT(dims[3], 0.0) << f->GetName();  // depth
      AFRList<TfrEdgeElement*> elements;
      groove->GetEdgeElements(elements);
      for (int k = 0; k < elements.num_entry(); ++k) {
        const int face = elements[k]->GetPartFace().data();
        EXPECT_TRUE(face == 0 ||
                    std::find(partFaces.begin(), partFaces.end(), face) != partFaces.end());
      }
    }
    for (int i = 0; i < features.num_entry(); ++i) delete features[i];
    MOD_BODY b;
    driver.GetTurnBody(b);
    (void)b.delete_body();
    driver.GetTurnSheetBody(b);
    (void)b.delete_body();
    scope.Restore();
  }
  // Every turned part shows its outer diameter and its ends.
  EXPECT_GE(sides, 2);
  EXPECT_EQ(SessionBodies(), bodies);
}

TEST_P(GrooveCorpus, TurnRegionsOfThePart) {
  const int bodies = SessionBodies();
  TfrRegionManager manager;
  manager.Init(body, axis, point, 0);
  ASSERT_EQ(manager.GetResult(), 1);
  AFRList<TfrRegion*>& regions = manager.GetRegionList();
  ASSERT_GE(regions.num_entry(), 1);
  const std::vector<int> partFaces = FacesOf(body);
  for (int i = 0; i < regions.num_entry(); ++i) {
    EXPECT_GT(regions[i]->faces.num_entry(), 0);
    EXPECT_EQ(regions[i]->GetRegionIndex(), i);
    EXPECT_EQ(regions[i]->GetRegionCount(), regions.num_entry());
    for (int k = 0; k < regions[i]->faces.num_entry(); ++k) {
      EXPECT_TRUE(std::find(partFaces.begin(), partFaces.end(), regions[i]->faces[k]) !=
                  partFaces.end());
    }
    delete regions[i];
  }
  EXPECT_EQ(SessionBodies(), bodies);
}

INSTANTIATE_TEST_SUITE_P(Turned, GrooveCorpus, testing::ValuesIn(fixtures::corpusSteps("turned")),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GrooveCorpus);

}  // namespace
}  // namespace fr::turn_test
