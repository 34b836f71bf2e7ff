// Real parts of the shared corpus through the manager and the automatic process: every run
// ends without error, the host's body is left as it was, every delivered face is the host's,
// and every bore of the part (a concave cylinder going all the way round, found here from the
// geometry alone) is the wall of exactly one delivered hole segment of the bore's diameter.
// A separate binary, labelled "corpus".

#include "../holes/CorpusBores.h"
#include "FrontendTestSupport.h"
#include "base/messages/FROutcome.h"
#include "features/CMfgFeatureContainer.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "features/CMfgMillingFeature.h"
#include "fixtures/CorpusLabels.h"
#include "fixtures/CorpusParts.h"
#include "frontend/CFabscapeManager.h"
#include "frontend/CMfgAutomaticProcess.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "pocket/McPocketMessages.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace fr::frontend_test {
namespace {

std::vector<int> FacesOf(int body) {
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  std::vector<int> out;
  for (int i = 0; i < faces.num_ents(); ++i) out.push_back(faces.get(i));
  return out;
}

std::vector<CMfgHoleFeature*> DeliveredSegments(const CFabscapeManager& manager) {
  CMfgList<CMfgObject*> current;
  (void)manager.GetFabscape()->GetCurrentFeatures(current);
  std::vector<CMfgHoleFeature*> out;
  auto pos = current.GetHeadPosition();
  while (pos) {
    auto* chain = dynamic_cast<CMfgHoleChain*>(current.GetNext(pos));
    if (!chain) continue;
    CMfgList<CMfgObject*> members;
    chain->GetMfgHoleFeatureList(members);
    auto mp = members.GetHeadPosition();
    while (mp) {
      if (auto* s = dynamic_cast<CMfgHoleFeature*>(members.GetNext(mp))) out.push_back(s);
    }
  }
  return out;
}

class NistRecognition : public FrontendTest, public testing::WithParamInterface<std::string> {};

TEST_P(NistRecognition, EndsWithoutErrorAndFindsEveryBore) {
  int n = 0;
  PK_PART_t* parts = nullptr;
  ASSERT_EQ(PK_PART_receive(GetParam().c_str(), nullptr, &n, &parts), 0);
  const std::vector<int> bodies(parts, parts + n);
  PK_MEMORY_free(parts);
  ASSERT_FALSE(bodies.empty());
  for (int body : bodies) {
    const std::vector<int> before = FacesOf(body);
    const std::set<int> hostFaces(before.begin(), before.end());
    CFabscapeManager manager;
    manager.Initialize(body);
    CMfgAutomaticProcess process;
    EXPECT_EQ(manager.RunProcess(&process), 1);
    // The pocket recogniser, after the core's pockets were filled in, may name a floor it
    // cannot read; that is a notice about one floor, and no other error may come.
    CMfgList<FROutcome*> outcomes;
    manager.GetMfgOutcomeList(outcomes);
    auto op = outcomes.GetHeadPosition();
    while (op) {
      const FROutcome* outcome = outcomes.GetNext(op);
      EXPECT_EQ(outcome->GetErrorCode(),
                fr::pocket::ErrorCode(
                    FRMcPocketErrorRows::MCPOCKET_RECOGNITION_FAILED_insufficient_data));
    }
    EXPECT_EQ(FacesOf(body), before);

    const std::vector<CMfgHoleFeature*> segments = DeliveredSegments(manager);
    for (const CMfgHoleFeature* s : segments) {
      AFRList<int> faces;
      s->GetFeatureFaces(faces);
      for (int i = 0; i < faces.num_entry(); ++i) EXPECT_TRUE(hostFaces.count(faces[i]));
    }
    int bores = 0;
    for (int tag : before) {
      double radius = 0.0;
      std::vector<int> group;
      if (!holes_test::IsBore(MOD_FACE(tag), radius, group)) continue;
      ++bores;
      int owners = 0;
      for (const CMfgHoleFeature* s : segments) {
        AFRList<int> shell;
        s->GetShellFaces(shell);
        if (!shell.find(tag)) continue;
        ++owners;
        EXPECT_NEAR(s->GetRadius(), radius, 1e-6) << "bore face " << tag;
      }
      EXPECT_EQ(owners, 1) << "bore face " << tag << " radius " << radius;
    }
    EXPECT_GT(bores, 0);
    manager.Terminate();
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, NistRecognition, testing::ValuesIn(fixtures::corpusSteps("nist")),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(NistRecognition);

// The MFCAD blocks: the milled features of a run take no stock face as a wall or floor, and
// every face they take is the host's.
class MfcadMilling : public FrontendTest, public testing::WithParamInterface<std::string> {};

std::string FaceName(int face) {
  char* name = nullptr;
  if (FR_KERNEL_ask_face_name(face, &name) != 0) return std::string();
  const std::string text = name ? name : "";
  PK_MEMORY_free(name);
  return text;
}

TEST_P(MfcadMilling, MilledFeaturesTakeNoStockFace) {
  // The labels' stock class and the chamfer class (its first entry).
  constexpr int kStock = 15, kChamfer = 0;
  const std::string path = GetParam();
  const std::map<std::string, int> labels =
      fixtures::readFaceLabels(path.substr(0, path.rfind('.')) + ".labels.json").classByFaceName;
  ASSERT_FALSE(labels.empty());
  int n = 0;
  PK_PART_t* parts = nullptr;
  ASSERT_EQ(PK_PART_receive(path.c_str(), nullptr, &n, &parts), 0);
  const std::vector<int> bodies(parts, parts + n);
  PK_MEMORY_free(parts);
  ASSERT_EQ(bodies.size(), 1u);
  const std::vector<int> host = FacesOf(bodies[0]);
  const std::set<int> hostFaces(host.begin(), host.end());
  CFabscapeManager manager;
  manager.Initialize(bodies[0]);
  CMfgAutomaticProcess process;
  // A run that finds nothing answers 0, so only what it found is checked.
  (void)manager.RunProcess(&process);
  CMfgList<CMfgObject*> current;
  (void)manager.GetFabscape()->GetCurrentFeatures(current);
  auto pos = current.GetHeadPosition();
  while (pos) {
    auto* f = dynamic_cast<CMfgMillingFeature*>(current.GetNext(pos));
    if (!f) continue;
    AFRList<int> taken;
    f->GetCreatedShellFaces(taken);
    f->GetCreatedEndFaces(taken);
    for (int i = 0; i < taken.num_entry(); ++i) {
      EXPECT_TRUE(hostFaces.count(taken[i]));
      const auto label = labels.find(FaceName(taken[i]));
      ASSERT_NE(label, labels.end()) << taken[i];
      EXPECT_NE(label->second, kStock) << "face " << FaceName(taken[i]) << " of a " << f->GetType();
    }
  }
  manager.Terminate();
}

INSTANTIATE_TEST_SUITE_P(Blocks, MfcadMilling, testing::ValuesIn(fixtures::corpusSteps("mfcad")),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MfcadMilling);

}  // namespace
}  // namespace fr::frontend_test
