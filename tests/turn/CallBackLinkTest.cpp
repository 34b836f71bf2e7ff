// The turning callback slot, the "Tfr" messages, and part and HCS links on a cylinder and
// its copies.

#include "TurnTestSupport.h"
#include "base/containers/AFR_Lin_List.h"
#include "fixtures/PartFixtures.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "turn/AafrLinkAttribs.h"
#include "turn/TfrCallBack.h"

#include <cstring>
#include <vector>

namespace fr::turn_test {
namespace {

// The log is one function-local static, shared by both recording callbacks and kept between tests
// in the same process. A test that compares its contents must clear it first.
std::vector<unsigned>& Heard() {
  static std::vector<unsigned> heard;
  return heard;
}

int Recorder(unsigned code, AFR_Lin_List*) {
  Heard().push_back(code);
  return 1;
}

// Adds 100 to the code so the log shows which callback ran: code 17 is logged as 117. Its 0 lets a
// test tell its answer from Recorder's 1.
int Refuser(unsigned code, AFR_Lin_List*) {
  Heard().push_back(100 + code);
  return 0;
}

// Treats the pointer as a carrier for an integer tag and hands that tag back as the result, so the
// list is never read as a list here.
int Echo(unsigned, AFR_Lin_List* data) { return TfrCallBackTag(data); }

TEST(TurningCallBack, NoCallbackGoesOnAndLeavesTheDataAlone) {
  AFR_Lin_List list;
  int element = 7;
  list.push(&element);
  EXPECT_EQ(TfrNotifyCallBack(4, &list), 1);
  EXPECT_EQ(list.num_entry(), 1);
}

// Each scope puts back what was installed before it, so inner has to be restored before outer.
// After inner.Restore() code 18 reaches Recorder again.
TEST(TurningCallBack, NestedScopesRestoreInReverseOrder) {
  Heard().clear();
  TfrCallBackScope outer, inner;
  outer.Install(Recorder);
  EXPECT_EQ(TfrNotifyCallBack(16, nullptr), 1);
  inner.Install(Refuser);
  EXPECT_EQ(TfrNotifyCallBack(17, nullptr), 0);
  inner.Restore();
  EXPECT_EQ(TfrNotifyCallBack(18, nullptr), 1);
  outer.Restore();
  EXPECT_EQ(TfrNotifyCallBack(19, nullptr), 1);
  // Code 19 is absent because outer.Restore() had already emptied the slot; that call returned 1
  // with no callback to log it.
  EXPECT_EQ(Heard(), (std::vector<unsigned>{16, 117, 18}));
}

TEST(TurningCallBack, ATagTravelsInTheDataWord) {
  TfrCallBackScope scope;
  scope.Install(Echo);
  EXPECT_EQ(TfrNotifyCallBackTag(19, 123456), 123456);
  scope.Restore();
}

TEST(TurningMessages, RowsInTheirPlace) {
  EXPECT_EQ(FRTfrError.GetMessageCnt(), 7);
  EXPECT_EQ(FRTfrError.MessageCode(FRTfrErrorRows::TFR_ERROR_exception), 1700);
  const char* names[] = {"TFR_ERROR_exception",     "TFR_REGION_Axis_Null",
                         "TFR_REGION_not_created",  "TFR_REGION_not_turn_region",
                         "TFR_BLOCKPROFILE_failed", "TFR_ERROR_invalid_args",
                         "TFR_MILLTURN_failed"};
  for (int row = 0; row < 7; ++row) {
    EXPECT_STREQ(FRTfrError.GetMsg(row).name, names[row]) << row;
  }
  EXPECT_STREQ(FRTfrError.GetMsg(6).text, "Unable to create turn sheet body");
}

class FaceLinks : public TurnTest {
 protected:
  // Both link attributes are defined here, before a test sets or reads a link. The tests index
  // faces 0 to 2, so a count other than three is fatal and the test body does not run.
  void SetUp() override {
    TurnTest::SetUp();
    body = MOD_BODY(fixtures::makeCylinder(0.02, 0.1));
    faces = FacesOf(body);
    ASSERT_EQ(faces.size(), 3u);
    DefinePartLinkAttribute(MOD_ENT(faces[0]));
    DefineHcsLinkAttribute(MOD_ENT(faces[0]));
  }
  MOD_BODY body;
  // Face tags of body, wrapped in MOD_FACE at each use.
  std::vector<int> faces;
};

TEST_F(FaceLinks, AFaceWithoutALinkGivesAnEmptyHandle) {
  EXPECT_TRUE(GetPartLink(MOD_FACE(faces[0])).isNULL());
  EXPECT_TRUE(GetHcsLink(MOD_FACE(faces[1])).isNULL());
  SetHcsLink(MOD_FACE(faces[1]), MOD_FACE(faces[2]));
  EXPECT_EQ(GetHcsLink(MOD_FACE(faces[1])).data(), faces[2]);
  DeleteHcsLink(MOD_FACE(faces[1]));
  EXPECT_TRUE(GetHcsLink(MOD_FACE(faces[1])).isNULL());
}

TEST_F(FaceLinks, CopiedFacesLinkToTheirSources) {
  MOD_BODY copy = CopyBodyWithPartLinks(body);
  ASSERT_FALSE(copy.isNULL());
  const std::vector<int> copied = FacesOf(copy);
  ASSERT_EQ(copied.size(), faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) {
    EXPECT_NE(copied[i], faces[i]);
    EXPECT_EQ(GetPartLink(MOD_FACE(copied[i])).data(), faces[i]) << i;
    // This copy routine links the source face too, to itself, so source and copy give the same
    // answer.
    EXPECT_EQ(GetPartLink(MOD_FACE(faces[i])).data(), faces[i]) << i;
  }
  // Detached from one holder, the object still serves the other.
  DetachPartLink(MOD_FACE(faces[0]));
  EXPECT_TRUE(GetPartLink(MOD_FACE(faces[0])).isNULL());
  EXPECT_EQ(GetPartLink(MOD_FACE(copied[0])).data(), faces[0]);
  // Deleted through one holder, no holder finds it.
  DeletePartLink(MOD_FACE(copied[1]));
  EXPECT_TRUE(GetPartLink(MOD_FACE(faces[1])).isNULL());
  copy.delete_body();
}

// Unlike CopyBodyWithPartLinks, this routine leaves links on the copied faces only. The result
// goes into the first argument, and the source is the second.
TEST_F(FaceLinks, TheBuildersCopyLeavesTheSourceWithoutLinks) {
  MOD_BODY copy;
  TfrCopyBodyWithPartLinks(copy, body);
  const std::vector<int> copied = FacesOf(copy);
  ASSERT_EQ(copied.size(), faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) {
    EXPECT_TRUE(TfrGetPartLinkFace(MOD_FACE(faces[i])).isNULL()) << i;
    EXPECT_EQ(TfrGetPartLinkFace(MOD_FACE(copied[i])).data(), faces[i]) << i;
  }
  TfrRemovePartLinks(copy);
  EXPECT_TRUE(TfrGetPartLinkFace(MOD_FACE(copied[0])).isNULL());
  copy.delete_body();
}

// Saving sets the current definition aside and leaves none; restoring brings back the latest one
// saved. The current definition runs first, none, second, none, a third, then second, first and
// none.
TEST_F(FaceLinks, SavedDefinitionsComeBackInReverseOrder) {
  const MOD_ATTRIB_DEF* first = GetPartLinkDefinition();
  SetPartLink(MOD_FACE(faces[0]), MOD_FACE(faces[1]));
  SavePartLinkDefinition();
  EXPECT_EQ(GetPartLinkDefinition(), nullptr);
  // The link set above is out of reach while no definition is current, though it still exists.
  EXPECT_TRUE(GetPartLink(MOD_FACE(faces[0])).isNULL());

  MOD_ATTRIB_DEF::define_attrib_prefix("NESTED");
  DefinePartLinkAttribute(MOD_ENT(faces[0]));
  const MOD_ATTRIB_DEF* second = GetPartLinkDefinition();
  ASSERT_NE(second, nullptr);
  SavePartLinkDefinition();
  TfrDefinePartLinkAttrib(MOD_ENT(faces[0]));
  // Points at faces[2], not faces[1], so the later check can tell this link from the one made
  // under the first definition.
  SetPartLink(MOD_FACE(faces[0]), MOD_FACE(faces[2]));

  RestorePartLinkDefinition();
  EXPECT_EQ(GetPartLinkDefinition(), second);
  RestorePartLinkDefinition();
  EXPECT_EQ(GetPartLinkDefinition(), first);
  // The link made under the first definition survived the nested ones.
  EXPECT_EQ(GetPartLink(MOD_FACE(faces[0])).data(), faces[1]);
  // A third restore after only two saves in this test leaves no current definition.
  RestorePartLinkDefinition();
  EXPECT_EQ(GetPartLinkDefinition(), nullptr);
}

}  // namespace
}  // namespace fr::turn_test
