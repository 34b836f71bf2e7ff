// Pocket recognition on the corpus: on the labelled MFCAD blocks every face a pocket takes
// lies inside one machined feature, and the blocks seen from above give pockets of their own
// faces; on every part the runs leave no body behind.

#include "PocketTestSupport.h"
#include "fixtures/CorpusLabels.h"
#include "fixtures/CorpusParts.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "pocket/FRMcPocketControls.h"
#include "pocket/McPocketEntry.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace fr::pocket_test {
namespace {

// The labels' index of the stock: faces of no feature.
constexpr int kStock = 15;
// Classes of the labels (the list's entry less one): the pockets.
constexpr int kPockets[] = {12, 13, 14};

class PocketCorpus : public PocketTest, public testing::WithParamInterface<std::string> {};

std::string NameOf(int face) {
  char* name = nullptr;
  if (FR_KERNEL_ask_face_name(face, &name) != 0) return std::string();
  const std::string text = name ? name : "";
  PK_MEMORY_free(name);
  return text;
}

// The faces a pocket claims as its own: walls, floor (kinds 1 and 6) and additional walls.
std::vector<int> TakenFaces(FRMcPocketFeature* p) {
  AFRList<int> faces = p->GetFeatureFaces();
  if (p->GetKind() == McPocketKindBlind || p->GetKind() == McPocketKindFloorOnly) {
    faces.add(p->GetBottomFaces());
  }
  AFRList<int> additional;
  p->GetAdditionalFaceLists(additional);
  faces.add(additional);
  return TagsOf(faces);
}

TEST_P(PocketCorpus, PocketsTakeFacesOfOneMachinedFeature) {
  const std::string path = GetParam();
  const std::vector<int> bodies = fixtures::readBodies(path);
  ASSERT_EQ(bodies.size(), 1u);
  const std::string labelsPath = path.substr(0, path.rfind('.')) + ".labels.json";
  const std::map<std::string, int> labels = fixtures::readFaceLabels(labelsPath).classByFaceName;
  ASSERT_FALSE(labels.empty());
  std::set<int> machined;
  for (const auto& [name, cls] : labels) machined.insert(cls);
  const int parts = SessionParts();
  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizePockets(bodies[0], clusters.list, nullptr).ok());
  std::set<std::pair<int, int>> found;  // (kind, class) of each pocket
  for (FRMcPocketFeature* p : clusters.Pockets()) {
    std::set<int> classes;
    for (int face : TakenFaces(p)) {
      const auto label = labels.find(NameOf(face));
      classes.insert(label == labels.end() ? -1 : label->second);
    }
    SCOPED_TRACE("pocket of kind " + std::to_string(p->GetKind()));
    EXPECT_LE(classes.size(), 1u);
    EXPECT_EQ(classes.count(kStock), 0u);
    EXPECT_EQ(classes.count(-1), 0u);
    if (classes.size() == 1) found.insert({p->GetKind(), *classes.begin()});
  }
  // A block of pockets gives blind pockets of theirs.
  for (int cls : kPockets) {
    if (machined.count(cls)) {
      EXPECT_EQ(found.count({McPocketKindBlind, cls}), 1u) << cls;
    }
  }
  (void)McPocketDeleteClusters(clusters.list);
  EXPECT_EQ(SessionParts(), parts);
}

INSTANTIATE_TEST_SUITE_P(Mfcad, PocketCorpus, testing::ValuesIn(fixtures::corpusSteps("mfcad")),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PocketCorpus);

// The second pipeline on the block seen from above: whatever it hands back lies on the block,
// and nothing is left behind.
TEST_P(PocketCorpus, SeenFromAboveRunsCleanly) {
  const std::vector<int> bodies = fixtures::readBodies(GetParam());
  ASSERT_EQ(bodies.size(), 1u);
  const int parts = SessionParts();
  {
    FRMcPocketControls setup;
    setup.SetSetupDirection(FRVector(0, 0, -1));
    Clusters clusters;
    ASSERT_TRUE(McPocketRecognizePockets2(bodies[0], clusters.list, &setup).ok());
    MODENT_LIST faces;
    (void)MOD_BODY(bodies[0]).all_faces(faces);
    for (FRMcPocketFeature* p : clusters.Pockets()) {
      for (int face : TakenFaces(p)) EXPECT_TRUE(faces.find(face)) << face;
    }
  }
  EXPECT_EQ(SessionParts(), parts);
}

class PocketNist : public PocketTest, public testing::WithParamInterface<std::string> {};

// The first pipeline on every NIST part (the second's cost grows with the faces seen: the
// blocks above run it).
TEST_P(PocketNist, RecognitionRunsCleanly) {
  const std::vector<int> bodies = fixtures::readBodies(GetParam());
  ASSERT_FALSE(bodies.empty());
  const int parts = SessionParts();
  for (int body : bodies) {
    {
      Clusters clusters;
      EXPECT_TRUE(McPocketRecognizePockets(body, clusters.list, nullptr).ok());
      for (FRMcPocketFeature* p : clusters.Pockets()) {
        EXPECT_GE(p->GetKind(), 1);
        EXPECT_LE(p->GetKind(), 6);
        EXPECT_GT(TakenFaces(p).size() + p->GetSupportFaces().num_entry(), 0u);
      }
    }
    EXPECT_EQ(SessionParts(), parts);
  }
}

INSTANTIATE_TEST_SUITE_P(Nist, PocketNist, testing::ValuesIn(fixtures::corpusSteps("nist")),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PocketNist);

}  // namespace
}  // namespace fr::pocket_test
