// The names a STEP file gives its faces: read with the part, kept by the face while it keeps
// its tag, absent from faces that came from elsewhere.

#include "KernelTestSupport.h"
#include "fixtures/CorpusLabels.h"
#include "fixtures/PartFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <utility>

namespace fr::kernel_test {
namespace {

const std::string kCorpus = FR_CORPUS_DIR;

class FaceName : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
};

std::string nameOf(PK_FACE_t face) {
  char* name = nullptr;
  EXPECT_EQ(FR_KERNEL_ask_face_name(face, &name), 0);
  const std::string text = name ? name : "<null>";
  PK_MEMORY_free(name);
  return text;
}

std::vector<int> receive(const std::string& path) {
  std::vector<int> bodies;
  EXPECT_EQ(receivePart(path, &bodies), 0) << path;
  return bodies;
}

// The keys of the labels file's "face_class_by_step_face_name" object.
std::set<std::string> labelKeys(const std::string& labelsPath) {
  std::set<std::string> keys;
  for (const auto& [name, cls] : fixtures::readFaceLabels(labelsPath).classByFaceName) {
    keys.insert(name);
  }
  return keys;
}

std::multiset<std::string> namesOf(PK_BODY_t body) {
  std::multiset<std::string> names;
  for (PK_FACE_t face : faces(body)) names.insert(nameOf(face));
  return names;
}

bool allUnnamed(PK_BODY_t body) {
  const size_t n = faces(body).size();
  return n > 0 && namesOf(body).count("") == n;
}

TEST_F(FaceName, LabelledPartsNameEveryFaceOnce) {
  if (kCorpus.empty()) GTEST_SKIP() << "no corpus";
  for (const char* part : {"0-0-19", "3-3-19", "11-11-19"}) {
    SCOPED_TRACE(part);
    const std::set<std::string> keys = labelKeys(kCorpus + "/mfcad/" + part + ".labels.json");
    ASSERT_GT(keys.size(), 5u);
    const std::vector<int> bodies = receive(kCorpus + "/mfcad/" + part + ".step");
    ASSERT_EQ(bodies.size(), 1u);
    const std::multiset<std::string> names = namesOf(bodies[0]);
    for (const std::string& key : keys) EXPECT_EQ(names.count(key), 1u) << "key " << key;
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), keys);
  }
}

TEST_F(FaceName, NamesStayWithTheirFacesAndNotWithCopiesOrOtherFiles) {
  if (kCorpus.empty()) GTEST_SKIP() << "no corpus";
  const std::vector<int> bodies = receive(kCorpus + "/mfcad/0-0-19.step");
  ASSERT_EQ(bodies.size(), 1u);
  const PK_BODY_t body = bodies[0];
  std::map<int, std::string> before;
  for (PK_FACE_t face : faces(body)) before[face] = nameOf(face);

  // A hole drilled through the block changes the faces it meets; each keeps its tag and its
  // name, and the new wall has none. The first corner with material under it takes it.
  PK_BOX_t box{};
  ASSERT_EQ(PK_TOPOL_find_box(body, &box), 0);
  const double r = (box.coord[3] - box.coord[0]) / 20;
  for (const auto& [x, y] : {std::pair{box.coord[0] + 2 * r, box.coord[1] + 2 * r},
                             std::pair{box.coord[3] - 2 * r, box.coord[1] + 2 * r},
                             std::pair{box.coord[0] + 2 * r, box.coord[4] - 2 * r},
                             std::pair{box.coord[3] - 2 * r, box.coord[4] - 2 * r}}) {
    ASSERT_EQ(fixtures::cutCylinder(body, x, y, r, box.coord[2] - 1, box.coord[5] + 1), 0);
    if (faces(body).size() > before.size()) break;
  }
  int unnamed = 0;
  for (PK_FACE_t face : faces(body)) {
    const auto old = before.find(face);
    if (old == before.end()) {
      EXPECT_EQ(nameOf(face), "");
      ++unnamed;
    } else {
      EXPECT_EQ(nameOf(face), old->second) << "face " << face;
    }
  }
  EXPECT_EQ(unnamed, 1);

  // A copy is another body's faces, and so is the same shape written and read again as BRep.
  PK_BODY_t copy = 0;
  ASSERT_EQ(PK_ENTITY_copy(body, &copy), 0);
  EXPECT_TRUE(allUnnamed(copy));
  const std::string path = tempPath("named.brep");
  ASSERT_EQ(PK_PART_transmit(1, &body, path.c_str()), 0);
  const std::vector<int> reread = receive(path);
  ASSERT_EQ(reread.size(), 1u);
  EXPECT_TRUE(allUnnamed(reread[0]));
  std::remove(path.c_str());

  // A face that dies takes its name with it; the live ones still answer.
  ASSERT_EQ(PK_ENTITY_delete(1, &copy), 0);
  EXPECT_EQ(nameOf(faces(body).front()), before.begin()->second);
}

TEST_F(FaceName, UnnamedFacesAndWrongEntities) {
  const PK_BODY_t sample = fixtures::makeSamplePart();
  EXPECT_TRUE(allUnnamed(sample));
  // A STEP file whose faces have empty names: the NIST parts.
  if (!kCorpus.empty()) {
    const std::vector<int> bodies = receive(kCorpus + "/nist/nist_ftc_11_asme1_rb.stp");
    ASSERT_FALSE(bodies.empty());
    EXPECT_TRUE(allUnnamed(bodies[0]));
  }
  char* name = nullptr;
  EXPECT_EQ(FR_KERNEL_ask_face_name(faces(sample)[0], nullptr), PK_ERROR_null_arg);
  EXPECT_EQ(FR_KERNEL_ask_face_name(PK_ENTITY_null, &name), PK_ERROR_null_tag);
  EXPECT_EQ(FR_KERNEL_ask_face_name(edges(sample)[0], &name), PK_ERROR_wrong_class);
  EXPECT_EQ(FR_KERNEL_ask_face_name(sample, &name), PK_ERROR_wrong_class);
  EXPECT_EQ(FR_KERNEL_ask_face_name(1 << 30, &name), PK_ERROR_bad_tag);
  const PK_FACE_t face = faces(sample)[0];
  PK_BODY_t body = sample;
  ASSERT_EQ(PK_ENTITY_delete(1, &body), 0);
  EXPECT_EQ(FR_KERNEL_ask_face_name(face, &name), PK_ERROR_dead_tag);
  EXPECT_EQ(name, nullptr);
}

}  // namespace
}  // namespace fr::kernel_test
