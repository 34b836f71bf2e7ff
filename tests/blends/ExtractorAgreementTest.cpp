// The extractor against the chamfer and fillet recognition on the same parts: both find the
// same blend faces, each a chamfer or a fillet, an edge or a vertex blend alike; and the
// extractor's chains of equal fillets on those parts.

#include "ExtractorTestSupport.h"
#include "base/containers/AFRList.h"
#include "blends/CflSession.h"
#include "blends/extractor/AfrChamfil.h"
#include "blends/extractor/AfrChamfilAttrib.h"
#include "blends/extractor/AfrInterfaces.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "fixtures/BlendFixtures.h"
#include "fixtures/ExtractorFixtures.h"

#include <cmath>
#include <map>
#include <tuple>

namespace fr::extractor_test {
namespace {

// Per blend face: its type (1 fillet, 2 chamfer) and whether it is a vertex blend.
using Verdicts = std::map<int, std::tuple<int, bool>>;

Verdicts ByRecognition(int body) {
  AFRList<CflFeature*> features;
  EXPECT_TRUE(CflRecognizeFilletsAndChamfers(body, features).ok());
  Verdicts out;
  for (int i = 0; i < features.num_entry(); ++i) {
    const CflFeature& f = *features[i];
    out[f.GetFeatureData()->GetFace()] = {f.GetType(), f.GetTopolType() == CflVertexBlend};
  }
  CflDeleteFeatures(features);
  return out;
}

Verdicts ByExtractor(IAfrChamfilManager& manager, const MOD_BODY& body) {
  manager.SetBody(body);
  (void)manager.Recognise(nullptr, 0.0);
  AFR_Lin_List records;
  manager.GetListOfChamfilsOnFaces(records);
  Verdicts out;
  for (int i = 0; i < records.num_entry(); ++i) {
    const AfrChamfil& r = *static_cast<const AfrChamfil*>(records[i]);
    out[r.face.data()] = {r.GetType(), r.IsVertexType() != 0};
  }
  manager.CleanBody();
  return out;
}

class ExtractorAgreementTest : public ExtractorTest {
 protected:
  void TearDown() override {
    (void)CflTerminateSession();
    ExtractorTest::TearDown();
  }
};

TEST_F(ExtractorAgreementTest, SameFacesAndClassesAsTheRecognition) {
  struct Case {
    const char* name;
    int body;
    int blends;  // blend faces the part was built with
  };
  using namespace fixtures;
  const Case cases[] = {
      {"convex fillet", makeEdgeFilletedBlock(0.1, 0.06, 0.04, 0.005).body, 1},
      {"concave fillet", makeFilletedStep(0.1, 0.06, 0.04, 0.05, 0.02, 0.004).body, 1},
      {"45 degree chamfer", makeChamferedEdgeBlock(0.1, 0.06, 0.04, 0.004, 0.004).body, 1},
      {"uneven chamfer", makeChamferedEdgeBlock(0.1, 0.06, 0.04, 0.004, 0.006).body, 1},
      {"variable fillet", makeVariableFilletedBlock(0.1, 0.06, 0.04, 0.002, 0.004).body, 1},
      {"filleted corner", makeCornerFilletedBlock(0.1, 0.06, 0.04, 0.005).body, 4},
      {"chamfered corner", makeChamferedCornerBlock(0.1, 0.06, 0.04, 0.004), 4},
      {"rounded obround", makeRoundedObroundPlate(0.06, 0.01, 0.01, 0.002).body, 4},
      {"fillet into chamfer", makeFilletIntoChamferBlock(0.1, 0.06, 0.04, 0.003, 0.004).body, 2},
  };
  IAfrChamfilManager* manager = NewManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.body, 0);
    const Verdicts recognised = ByRecognition(c.body);
    const Verdicts extracted = ByExtractor(*manager, MOD_BODY(c.body));
    EXPECT_EQ(static_cast<int>(recognised.size()), c.blends);
    EXPECT_EQ(extracted, recognised);
  }
  manager->Release();
}

// ---- Chains of equal fillets on the same parts ----

std::vector<std::vector<int>> FilletChains(IAfrChamfilManager& manager) {
  AFR_Lin_List lists;
  EXPECT_EQ(manager.GetConstRadiusChamfilChains(lists), 1);
  std::vector<std::vector<int>> out;
  for (int i = 0; i < lists.num_entry(); ++i) {
    out.push_back(TagsOf(*static_cast<MODENT_LIST*>(lists[i])));
  }
  AfrFreeChamfilChainLists(lists);
  return out;
}

TEST_F(ExtractorAgreementTest, FilletChains) {
  IAfrChamfilManager* manager = NewManager();
  {
    // Four fillets round a stadium's top, joined tangentially: one chain.
    const fixtures::BlendPart part = fixtures::makeRoundedObroundPlate(0.06, 0.01, 0.01, 0.002);
    manager->SetBody(MOD_BODY(part.body));
    ASSERT_EQ(manager->Recognise(nullptr, 0.0), 4);
    const auto chains = FilletChains(*manager);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_TRUE(SameSet(chains[0], part.blends));
    EXPECT_EQ(FilletChains(*manager), chains);  // the marks start afresh
  }
  {
    // Three fillets of one radius meeting in a corner patch: one chain through the patch.
    const fixtures::BlendPart part = fixtures::makeCornerFilletedBlock(0.1, 0.06, 0.04, 0.005);
    manager->SetBody(MOD_BODY(part.body));
    ASSERT_EQ(manager->Recognise(nullptr, 0.0), 4);
    const auto chains = FilletChains(*manager);
    ASSERT_EQ(chains.size(), 1u);
    std::vector<int> all = part.blends;
    all.insert(all.end(), part.corners.begin(), part.corners.end());
    EXPECT_TRUE(SameSet(chains[0], all));
  }
  {
    // A variable fillet has no one radius: a chain of its own.
    const fixtures::BlendPart part =
        fixtures::makeVariableFilletedBlock(0.1, 0.06, 0.04, 0.002, 0.004);
    manager->SetBody(MOD_BODY(part.body));
    ASSERT_EQ(manager->Recognise(nullptr, 0.0), 1);
    int type = 0;
    double r0 = 0, r1 = 0;
    ASSERT_EQ(manager->QueryChamfilFace(MOD_FACE(part.blends[0]), type, r0, r1), 1);
    EXPECT_TRUE(
        SameSet({static_cast<int>(std::lround(r0 * 1e4)), static_cast<int>(std::lround(r1 * 1e4))},
                {20, 40}));  // measured at its two ends, in no order
    const auto chains = FilletChains(*manager);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0], std::vector<int>{part.blends[0]});
  }
  manager->Release();
}

TEST_F(ExtractorAgreementTest, AChainOfFilletsSuppressesInOneGo) {
  const double length = 0.06, halfWidth = 0.01, h = 0.01;
  const fixtures::BlendPart part = fixtures::makeRoundedObroundPlate(length, halfWidth, h, 0.002);
  const MOD_BODY body(part.body);
  IAfrChamfilManager* manager = NewManager();
  manager->SetBody(body);
  ASSERT_EQ(manager->Recognise(nullptr, 0.0), 4);
  AFR_Lin_List chains;
  ASSERT_EQ(manager->GetConstRadiusChamfilChains(chains), 1);
  IAfrUnknown* unknown = nullptr;
  ASSERT_EQ(manager->QueryInterface(IID_IAfrSuppressChamfil, &unknown), 1);
  auto* suppress = static_cast<IAfrSuppressChamfil*>(unknown);
  MODENT_LIST remaining;
  ASSERT_EQ(suppress->SuppressAllEqualParamChamfilChains(chains, remaining, 1, nullptr), 1);
  AfrFreeChamfilChainLists(chains);
  EXPECT_EQ(remaining.num_ents(), 0);
  // The sharp stadium: top, bottom, two flat sides and two half cylinders.
  EXPECT_EQ(body.num_faces(), 6);
  EXPECT_NEAR(VolumeOf(body),
              h * (2 * halfWidth * length + 3.14159265358979 * halfWidth * halfWidth), 1e-12);
  EXPECT_EQ(manager->GetCreatedEdgesCount(), 4);
  suppress->Release();
  manager->Release();
}

}  // namespace
}  // namespace fr::extractor_test
