// Real parts from the shared corpus: every face of every part gets a face record, and
// classification gives every record its numbers and types (with chamfers and fillets looked
// through as well as without). A separate binary, labelled "corpus".

#include "CoreTestSupport.h"
#include "base/containers/AFRList.h"
#include "core/AfrFilletedFeature.h"
#include "fixtures/CorpusParts.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"

#include <string>
#include <vector>

namespace fr::core_test {
namespace {

class Corpus : public CoreTest, public testing::WithParamInterface<std::string> {};

// Compares the face count before classification, then looks each kernel face up in the model, so a
// missing record is reported by its tag.
void CheckEveryFace(int tag) {
  const MOD_BODY body(tag);
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  AFR_BODY model(body);
  EXPECT_EQ(model.GetFaceCount(), faces.num_ents());
  ASSERT_EQ(model.Initialise(), 1);
  EXPECT_EQ(model.GetUnclassifiedCount(), 0);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const AFR_FACE* face = model.FindFace(MOD_FACE(faces.get(i)));
    ASSERT_NE(face, nullptr) << "face " << faces.get(i);
    EXPECT_NE(face->GetLoops(), nullptr) << "face " << faces.get(i);
    EXPECT_GE(face->GetDts4(), 0) << "face " << faces.get(i);
    EXPECT_GE(face->GetDfs0(), 0) << "face " << faces.get(i);
    // The upper bounds include the "no type" and "no clue" values, so a face that fits no type
    // still passes.
    EXPECT_TRUE(face->GetFaceType() >= CSF && face->GetFaceType() <= AFR_NO_FACE_TYPE);
    EXPECT_TRUE(face->GetClueType() >= BLIND_DB_HOLE && face->GetClueType() <= AFR_NO_CLUE);
  }
}

TEST_P(Corpus, EveryFaceIsClassified) {
  int n = 0;
  PK_PART_t* parts = nullptr;
  ASSERT_EQ(PK_PART_receive(GetParam().c_str(), nullptr, &n, &parts), 0) << GetParam();
  // Copied out because the kernel's array is freed on the next line.
  const std::vector<int> bodies(parts, parts + n);
  PK_MEMORY_free(parts);
  ASSERT_FALSE(bodies.empty());
  for (int tag : bodies) {
    CheckEveryFace(tag);
    // Lives for one pass of the loop, so the next body's first check runs with the control back at
    // its old state. Blends are recognised after that first check, which therefore sees none.
    ControlScope filleted(AFR_FILLETED_FEATURE, 1);
    (void)RecogniseBlendsOfBody(tag);
    CheckEveryFace(tag);
    MODENT_LIST faces;
    (void)MOD_BODY(tag).all_faces(faces);
    AFRList<int> list;
    for (int i = 0; i < faces.num_ents(); ++i) list.push(faces.get(i));
    // Releases what recognition hung on this body's faces before the next body is taken.
    ReleaseBlendsOfFaces(list);
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, Corpus, testing::ValuesIn(fixtures::corpusSteps()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           // GoogleTest needs unique test names made of letters, digits and
                           // underscores.
                           return fixtures::corpusPartName(info.param);
                         });
// Without this, an empty corpus would count as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Corpus);

}  // namespace
}  // namespace fr::core_test
