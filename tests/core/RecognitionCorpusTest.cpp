// The recognition core run end to end on the corpus: every run ends without error and its
// result reads back; on the labelled MFCAD blocks every feature's walls and floors are
// faces of one machined feature (one label, neither the stock nor the chamfer).

#include "CoreTestSupport.h"
#include "core/api/AfrResults.h"
#include "core/control/AfrSession.h"
#include "core/recognition/AfrRecognition.h"
#include "fixtures/CorpusLabels.h"
#include "fixtures/CorpusParts.h"
#include "kernel/fr_kernel.h"
#include "kernel/pk.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fr::core_test {
namespace {

// The MFCAD classes as the blocks carry them: class 0 is the chamfer (the block "0-0-19"),
// 15 the stock.
constexpr int kMfcadChamfer = 0;
constexpr int kMfcadStock = 15;

std::string NameOf(PK_FACE_t face) {
  char* name = nullptr;
  if (FR_KERNEL_ask_face_name(face, &name) != PK_ERROR_no_errors || !name) return "";
  std::string out = name;
  PK_MEMORY_free(name);
  return out;
}

class RecognisedPart : public CoreTest, public testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    int n = 0;
    PK_PART_t* parts = nullptr;
    ASSERT_EQ(PK_PART_receive(GetParam().c_str(), nullptr, &n, &parts), 0) << GetParam();
    bodies.assign(parts, parts + n);
    PK_MEMORY_free(parts);
    ASSERT_FALSE(bodies.empty());
  }

  // Runs the core on the body and hands each feature's created faces to check.
  template <typename Check>
  void Recognise(PK_BODY_t body, Check check) {
    ASSERT_EQ(afr_initialize(body, "test"), 1);
    int resultBody = 0;
    void* result = nullptr;
    const int n = afr_recog_atomic_features(body, resultBody, result);
    EXPECT_EQ(n == 0, result == nullptr);
    EXPECT_EQ(n == 0, resultBody == 0);
    // Every entry reads back under an id of its own; past the last there is none.
    std::set<int> ids;
    for (int i = 0; i < n; ++i) ids.insert(afr_get_atomic_featureID(result, i));
    EXPECT_EQ(static_cast<int>(ids.size()), n);
    EXPECT_EQ(ids.count(0), 0u);
    EXPECT_EQ(afr_get_atomic_featureID(result, n), 0);
    for (int i = 0; i < n; ++i) {
      const int id = afr_get_atomic_featureID(result, i);
      FEA_TYPE type = FEA_NO_TYPE;
      FEA_SUB_TYPE subType = FEA_NO_SUB_TYPE;
      VOLUME_TYPE volume = VOLUME_NOT_SET;
      EXPECT_EQ(afr_get_atomic_feattype(result, id, type, subType, volume), 1);
      std::vector<int> created;
      for (int j = 1; j <= afr_get_nof_created_faces(result, id); ++j)
        created.push_back(afr_get_created_face_on_part(result, id, j));
      EXPECT_FALSE(created.empty()) << "feature " << id;
      check(id, created);
    }
    (void)afr_delete_atomic_features(result);
    (void)afr_terminate(body);
  }

  std::vector<PK_BODY_t> bodies;
};

using NistRun = RecognisedPart;

TEST_P(NistRun, EndsWithoutErrorAndReadsBack) {
  for (PK_BODY_t body : bodies)
    Recognise(body, [](int id, const std::vector<int>& created) {
      for (int face : created) EXPECT_NE(face, 0) << "feature " << id;
    });
}

INSTANTIATE_TEST_SUITE_P(Nist, NistRun, testing::ValuesIn(fixtures::corpusSteps("nist")));
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(NistRun);

using MfcadRun = RecognisedPart;

TEST_P(MfcadRun, EveryFeatureLiesInOneMachinedFeature) {
  const std::string part = GetParam();
  const std::map<std::string, int> labels =
      fixtures::readFaceLabels(part.substr(0, part.rfind('.')) + ".labels.json").classByFaceName;
  ASSERT_FALSE(labels.empty());
  const auto check = [&](int id, const std::vector<int>& created) {
    std::set<int> classes;
    for (int face : created) {
      const auto label = labels.find(NameOf(face));
      ASSERT_NE(label, labels.end()) << "face " << face;
      classes.insert(label->second);
    }
    ASSERT_EQ(classes.size(), 1u) << "feature " << id;
    EXPECT_NE(*classes.begin(), kMfcadStock) << "feature " << id;
    EXPECT_NE(*classes.begin(), kMfcadChamfer) << "feature " << id;
  };
  Recognise(bodies[0], check);
  // Again with the searches the default chain leaves out: open slots and grooves, virtual
  // blind slots, generic blind holes and generic through features.
  ControlScope openSlots(AFR_MULTIPLE_OPENING_BLIND_POCKET, 1);
  ControlScope virtualSlots(AFR_NEW_VIRTUAL_FEATURE_TYPE_PREFERENCE, 1);
  ControlScope genericHoles(AFR_GENERIC_BLIND_HOLE_FEATURE_TYPE_PREFERENCE, 1);
  ControlScope genericThrough(AFR_GEN_THRU_FEATURE_TYPE_PREFERENCE, 1);
  Recognise(bodies[0], check);
}

INSTANTIATE_TEST_SUITE_P(Mfcad, MfcadRun, testing::ValuesIn(fixtures::corpusSteps("mfcad")));
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MfcadRun);

}  // namespace
}  // namespace fr::core_test
