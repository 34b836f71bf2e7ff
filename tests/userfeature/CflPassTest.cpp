// The chamfer and fillet pass: a template drawn on a sharp pocket finds filleted pockets once
// the fillets are bridged, and hands each pocket its fillets; without the pass it does not.

#include "RecognitionTestSupport.h"
#include "UserFeatureTestSupport.h"
#include "features/CflFeature.h"
#include "userfeature/UdfCflContext.h"
#include "userfeature/UdfFacesetTemplate.h"
#include "userfeature/UdfFeature.h"
#include "userfeature/UdfPartGraph.h"
#include "userfeature/UdfRecognition.h"

#include <gtest/gtest.h>

namespace fr::userfeature_test {
namespace {

using CflPassTest = UdfSessionTest;

constexpr double kFillet = 0.001;

TEST_F(CflPassTest, BridgedFilletsLetASharpTemplateFindFilletedPockets) {
  const MOD_BODY sharp(MakePocketBlock({kPocketA}));
  const std::unique_ptr<UdfFacesetTemplate> t =
      MakeTemplate(sharp.data(), PocketFaces(sharp, kPocketA), "POCKET");
  ASSERT_TRUE(t);
  AFRList<UdfTemplateBase*> templates;
  templates.append(t.get());

  const MOD_BODY filleted(MakePocketBlock({kPocketA, kPocketB}, kFillet));
  ASSERT_NE(filleted.data(), 0);
  // Each pocket's floor meets its walls only through the four floor fillets.
  EXPECT_EQ(static_cast<int>(PocketFaces(filleted, kPocketA).size()), 9);
  const int pass = 1, noPass = 0;
  {
    AFRList<UdfFeatureBase*> features;
    EXPECT_TRUE(UdfRecognizeFeatures(filleted.data(), templates, features, &noPass).IsOk());
    EXPECT_EQ(features.num_entry(), 0);
  }
  AFRList<UdfFeatureBase*> features;
  EXPECT_TRUE(UdfRecognizeFeatures(filleted.data(), templates, features, &pass).IsOk());
  ASSERT_EQ(features.num_entry(), 2);
  for (int i = 0; i < features.num_entry(); ++i) {
    AFRList<int> faces;
    features[i]->GetFeatureFaces(faces);
    EXPECT_EQ(faces.num_entry(), 5);
    const AFRList<CflFeature*>& fillets = features[i]->GetCflFeatures();
    EXPECT_EQ(fillets.num_entry(), 4);
    // The fillets left the graph when bridged: they go with the pocket.
    for (int k = 0; k < fillets.num_entry(); ++k) EXPECT_TRUE(fillets[k]->IsSuppressed());
  }
  (void)UdfDeleteFeatures(features);

  // A part without blends: the same features, none with a fillet.
  AFRList<UdfFeatureBase*> plain;
  EXPECT_TRUE(UdfRecognizeFeatures(sharp.data(), templates, plain, &pass).IsOk());
  ASSERT_EQ(plain.num_entry(), 1);
  EXPECT_EQ(plain[0]->GetCflFeatures().num_entry(), 0);
  (void)UdfDeleteFeatures(plain);
}

TEST_F(CflPassTest, BridgingTakesFourEdgedBlendsOutOfThePartGraph) {
  const MOD_BODY filleted(MakePocketBlock({kPocketA}, kFillet));
  UdfPart part(filleted.data());
  const int nodesBefore = part.graph->number_of_nodes();
  const int floor = FaceFlatAt(filleted, 2, kBlockZ - kPocketA.depth);
  ASSERT_NE(floor, 0);
  const int floorNode = NodeIdOfFace(*part.graph, floor);
  UdfCflContext context;
  AFRList<int> taken;
  context.PrepareGlobal(&part, taken);
  EXPECT_EQ(taken.num_entry(), 4);
  EXPECT_EQ(part.graph->number_of_nodes(), nodesBefore - 4);
  // The floor now meets each wall directly, across a concave arc.
  for (const int wall : FacesWithin(filleted, kPocketA.x0, kPocketA.y0, kBlockZ - kPocketA.depth,
                                    kPocketA.x1, kPocketA.y1, kBlockZ)) {
    if (wall == floor || taken.find(wall)) continue;
    EXPECT_EQ(ArcsBetween(*part.graph, floorNode, NodeIdOfFace(*part.graph, wall)), 1);
  }
  EXPECT_EQ(context.GetFeatures().num_entry(), 4);
  context.Clear();
  EXPECT_EQ(context.GetFeatures().num_entry(), 0);
}

}  // namespace
}  // namespace fr::userfeature_test
