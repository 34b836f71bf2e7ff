// Real parts from the shared corpus: the host program's extrude and revolve commands on
// labelled holes and pockets of the milled parts, checked against the part as read in this
// process, and on every NIST part a cylinder picked that ends in a feature or a stated refusal.

#include "InspectRun.h"
#include "KernelTestSupport.h"
#include "fixtures/CorpusParts.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/fr_kernel.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

std::vector<PK_FACE_t> facesOf(PK_BODY_t body) {
  int n = 0;
  PK_FACE_t* faces = nullptr;
  if (PK_BODY_ask_faces(body, &n, &faces) != PK_ERROR_no_errors) return {};
  std::vector<PK_FACE_t> out(faces, faces + n);
  PK_MEMORY_free(faces);
  return out;
}

PK_CLASS_t surfaceClass(PK_FACE_t face) {
  PK_SURF_t surf = 0;
  PK_CLASS_t cls = 0;
  if (PK_FACE_ask_surf(face, &surf) != PK_ERROR_no_errors ||
      PK_ENTITY_ask_class(surf, &cls) != PK_ERROR_no_errors)
    return 0;
  return cls;
}

// The class a milled part's face carries as its name; -1 for none.
int labelOf(PK_FACE_t face) {
  char* name = nullptr;
  if (FR_KERNEL_ask_face_name(face, &name) != PK_ERROR_no_errors) return -1;
  const std::string text = name ? name : "";
  PK_MEMORY_free(name);
  return text.empty() ? -1 : std::atoi(text.c_str());
}

bool lists(const Json& array, int index) {
  const std::vector<double> numbers = array.Numbers();
  return std::find(numbers.begin(), numbers.end(), index) != numbers.end();
}

// The part read in this process: its one body and its faces in the file's order.
struct ReadPart {
  PK_BODY_t body = 0;
  std::vector<PK_FACE_t> faces;
  explicit ReadPart(const std::string& path) {
    EXPECT_EQ(PK_SESSION_reset(), 0);
    std::vector<int> bodies;
    if (receivePart(path, &bodies) == PK_ERROR_no_errors && bodies.size() == 1) {
      body = bodies[0];
      faces = facesOf(body);
    }
  }
  // The 1-based index of the first face of the class on the surface; 0 for none.
  int first(int cls, PK_CLASS_t surface) const {
    for (size_t i = 0; i < faces.size(); ++i) {
      if ((cls < 0 || labelOf(faces[i]) == cls) && surfaceClass(faces[i]) == surface)
        return static_cast<int>(i) + 1;
    }
    return 0;
  }
};

TEST(InteractiveVerbsCorpus, AThroughHoleFilledAndWritten) {
  const std::string part = std::string(FR_CORPUS_DIR) + "/milled/1_true.stp";
  const ReadPart read(part);
  if (read.body == 0) GTEST_SKIP() << "no corpus";
  const int wall = read.first(1, PK_CLASS_cyl);  // the through hole
  ASSERT_NE(wall, 0);
  const double stock = volumeOf(read.body);
  const std::string out = tempPath("milled-filled.step");
  std::remove(out.c_str());
  const ToolRun run =
      runFabscape("revolve --faces " + std::to_string(wall) + " --suppress -o " + out + " " + part);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json document = documentOf(run);
  const Json& feature = document["feature"];
  EXPECT_EQ(feature["kind"].String(), "depression") << run.out;
  EXPECT_NEAR(feature["angle"].Number(), 360.0, 1e-6);
  const Json& suppression = document["suppression"];
  EXPECT_TRUE(suppression["suppressed"].Bool()) << run.out;
  EXPECT_TRUE(suppression["result"]["valid"].Bool());
  const double solid = feature["solid_volume"].Number();
  const double filled = suppression["result"]["volume"].Number();
  EXPECT_GT(filled, stock);
  EXPECT_LE(filled - stock, solid * (1 + 1e-6));

  ASSERT_EQ(PK_SESSION_reset(), 0);
  std::vector<int> bodies;
  ASSERT_EQ(receivePart(out, &bodies), PK_ERROR_no_errors);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_NEAR(volumeOf(bodies[0]), filled, 1e-6 * filled);
  std::remove(out.c_str());
}

TEST(InteractiveVerbsCorpus, APocketFromItsFloor) {
  const std::string part = std::string(FR_CORPUS_DIR) + "/milled/6_true.stp";
  const ReadPart read(part);
  if (read.body == 0) GTEST_SKIP() << "no corpus";
  // The rectangular pocket's floor: the largest of its planar faces.
  int floor = 0;
  double area = 0.0;
  for (size_t i = 0; i < read.faces.size(); ++i) {
    if (labelOf(read.faces[i]) != 14 || surfaceClass(read.faces[i]) != PK_CLASS_plane) continue;
    const double a = fixtures::measuredArea(read.faces[i]);
    if (a > area) {
      area = a;
      floor = static_cast<int>(i) + 1;
    }
  }
  ASSERT_NE(floor, 0);
  const ToolRun run = runFabscape("extrude --faces " + std::to_string(floor) + " " + part);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json feature = documentOf(run)["feature"];
  EXPECT_EQ(feature["kind"].String(), "depression") << run.out;
  EXPECT_EQ(feature["created_end"].Numbers(), std::vector<double>{double(floor)}) << run.out;
  const double depth = feature["depth"].Number();
  EXPECT_GT(depth, 0.0);
  // Straight walls: the solid is the floor raised by the depth.
  EXPECT_NEAR(feature["draft"].Number(), 0.0, 1e-6);
  EXPECT_NEAR(feature["solid_volume"].Number(), area * depth, 1e-9 * area);
}

class InteractiveVerbsNist : public testing::TestWithParam<std::string> {};

// The first cylinder revolved: a feature or a refusal, always one whole document.
TEST_P(InteractiveVerbsNist, APickEndsInAFeatureOrAReason) {
  const ReadPart read(GetParam());
  ASSERT_NE(read.body, 0);
  const int cylinder = read.first(-1, PK_CLASS_cyl);
  ASSERT_NE(cylinder, 0);
  const ToolRun run = runFabscape("revolve --faces " + std::to_string(cylinder) + " " + GetParam());
  ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.err;
  ASSERT_FALSE(run.out.empty()) << run.err;
  EXPECT_EQ(run.out.substr(run.out.size() - 2), "}\n");
  const Json document = documentOf(run);
  const Json& feature = document["feature"];
  if (run.exitCode == 0) {
    EXPECT_GT(feature["solid_volume"].Number(), 0.0) << run.out;
    EXPECT_TRUE(lists(feature["chain"]["revolved"], cylinder)) << run.out;
  } else {
    EXPECT_TRUE(feature.IsNull()) << run.out;
    EXPECT_GT(document["refused"].size(), 0u) << run.out;
    EXPECT_NE(run.err.find(GetParam()), std::string::npos) << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Nist, InteractiveVerbsNist,
                         testing::ValuesIn(fixtures::corpusSteps("nist")),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(InteractiveVerbsNist);

}  // namespace
}  // namespace fr::kernel_test
