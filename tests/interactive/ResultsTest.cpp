// The result objects: their codes, what a copy holds, and who deletes the bodies they name.

#include "InteractiveTestSupport.h"

#include "fixtures/InteractiveFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "interactive/extrude/IfrFeature.h"
#include "interactive/revolve/IfrRevolveFeature.h"

#include <cstring>

namespace fr::interactive_test {
namespace {

using ResultsTest = InteractiveTest;

// Exercises the result objects as plain values: data goes in through setters, comes back through
// getters, and is carried through copying, assignment and destruction. No recognition runs here,
// so the numbers in the face and edge lists are arbitrary. Bodies are real and named by integer
// tags; isLive on a tag shows whether the body has been deleted. Holders share a body and the last
// one to go takes it along, while a setter that replaces a tag deletes nothing.
TEST_F(ResultsTest, ModuleIfrHasItsCodesAndTexts) {
  // Row 0 pins where the module's codes start. The other tests compare errors through MessageCode
  // and would not notice a shift.
  EXPECT_EQ(FRIfrError.MessageCode(0), 2300);
  const char* names[] = {"IFR_ERROR_wrong_inputs",
                         "IFR_ERROR_draft_angle_check_failed",
                         "IFR_ERROR_height_check_failed",
                         "IFR_ERROR_geometry_check_failed",
                         "IFR_ERROR_boolean_failed",
                         "IFR_ERROR_sweep_failed",
                         "IFR_ERROR_create_feature_solid_failed",
                         "IFR_ERROR_deletefaces_volume_check_failed"};
  EXPECT_EQ(FRIfrError.GetMessageCnt(), 8);
  for (int i = 0; i < 8; ++i) {
    const FRMessage row = FRIfrError.GetMsg(i);
    // Row i must carry names[i], so reordering the rows fails here even when the count stays 8.
    EXPECT_STREQ(row.name, names[i]);
    EXPECT_STREQ(row.text, names[i]);
  }
}

TEST_F(ResultsTest, DepthIsTheSweepVectorsLength) {
  IfrExtrusionFeature feature;
  EXPECT_EQ(feature.GetDepth(), 0.0);
  const double sweep[3] = {3.0, 0.0, 4.0};
  feature.SetSweepDir(sweep);
  // The length of (3, 0, 4) is sqrt(9 + 0 + 16) = 5.
  EXPECT_DOUBLE_EQ(feature.GetDepth(), 5.0);
}

TEST_F(ResultsTest, CopiesHoldTheWholeResult) {
  IfrExtrusionFeature feature;
  const double sweep[3] = {0.0, 0.0, 2.0};
  feature.SetSweepDir(sweep);
  feature.SetDraftAngle(0.25);
  feature.SetCreatedFaces(ListOf({11, 12}));
  feature.SetSupportEndFaces(ListOf({13}));
  feature.SetSweepEdges(ListOf({14}));
  // One set of checks serves both ways of copying; how says which one failed.
  const auto expectSame = [&](const IfrExtrusionFeature& copy, const char* how) {
    double out[3];
    copy.GetSweepDir(out);
    EXPECT_EQ(out[2], 2.0) << how;
    EXPECT_EQ(copy.GetDraftAngle(), 0.25) << how;
    EXPECT_EQ(SetOf(copy.GetCreatedFaces()), SetOf(std::vector<int>{11, 12})) << how;
    EXPECT_EQ(SetOf(copy.GetSupportEndFaces()), SetOf(std::vector<int>{13})) << how;
    EXPECT_EQ(SetOf(copy.GetSweepEdges()), SetOf(std::vector<int>{14})) << how;
  };
  const IfrExtrusionFeature constructed(feature);
  expectSame(constructed, "copy constructed");
  IfrExtrusionFeature assigned;
  // Assignment has to replace this 99. If it appended, the set would read 11, 12, 99.
  assigned.SetCreatedFaces(ListOf({99}));
  assigned = feature;
  expectSame(assigned, "assigned");
}

TEST_F(ResultsTest, EachBodyIsDeletedOnceByItsLastHolder) {
  const int solid = fixtures::makeCylinderBody(0.01, 0.02);
  const int sheet = fixtures::makeCylinderBody(0.01, 0.01);
  {
    // On the heap, so that the first holder can be destroyed while the two copies live on.
    auto* first = new IfrExtrusionFeature;
    first->SetSolid(solid);
    first->SetSheetBody(sheet);
    IfrExtrusionFeature second(*first);
    IfrExtrusionFeature third;
    third = second;
    delete first;
    EXPECT_TRUE(fixtures::isLive(solid));
    EXPECT_EQ(third.GetSolid(), solid);
    EXPECT_EQ(third.GetSheetBody(), sheet);
  }
  // The end of the block destroyed third and then second. Only with the last of them do both
  // bodies go.
  EXPECT_FALSE(fixtures::isLive(solid));
  EXPECT_FALSE(fixtures::isLive(sheet));
}

TEST_F(ResultsTest, ASetterLeavesTheBodyItReplaces) {
  const int solid = fixtures::makeCylinderBody(0.01, 0.02);
  {
    IfrFeature feature;
    feature.SetSolid(solid);
    // The feature forgets the tag without deleting the body, so its destructor finds 0 and the
    // cylinder outlives it. The caller still has to look after a body it replaces.
    feature.SetSolid(0);
    EXPECT_EQ(feature.GetSolid(), 0);
  }
  EXPECT_TRUE(fixtures::isLive(solid));
  IfrFeature empty;  // tags 0: nothing to delete
  EXPECT_EQ(empty.GetSolid(), 0);
  EXPECT_EQ(empty.GetSheetBody(), 0);
}

TEST_F(ResultsTest, ListGettersAndSetters) {
  IfrFeature feature;
  feature.SetCreatedFaces(ListOf({5, 5}));
  EXPECT_EQ(feature.GetCreatedFaces().num_entry(), 2);  // repeats kept
  feature.SetCreatedEndFaces(ListOf({1, 2}));
  AFRList<int> out = ListOf({7, 2});
  feature.GetCreatedEndFaces(out);  // adds what out lacks, after what it held
  // Of {1, 2} the 2 is already in {7, 2}, so only 1 is added: 7, 2, 1.
  ASSERT_EQ(out.num_entry(), 3);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[1], 2);
  EXPECT_EQ(out[2], 1);
  feature.SetSharedEndFaces(ListOf({3}));
  AFRList<int> shared;
  feature.GetSharedEndFaces(shared);
  EXPECT_EQ(SetOf(shared), SetOf(std::vector<int>{3}));
}

TEST_F(ResultsTest, RevolveResultsOwnTheirAxisAndChainsAppend) {
  auto* source = new IfrRevolveFeature;
  const double axis[3] = {0.0, 0.0, 1.0};
  const double position[3] = {1.0, 2.0, 3.0};
  source->SetRevolveAxis(axis);
  source->SetRefPosOnAxis(position);
  source->SetRevolveAngle(1.5);
  const IfrRevolveFeature copy(*source);
  // The getters return pointers. A copy that shared the source's arrays would read freed memory
  // after this delete.
  delete source;
  EXPECT_EQ(copy.GetRevolveAxis()[2], 1.0);
  EXPECT_EQ(copy.GetRefPosOnAxis()[1], 2.0);
  EXPECT_EQ(copy.GetRevolveAngle(), 1.5);
  const IfrRevolveFeature fresh;
  EXPECT_EQ(fresh.GetRevolveAxis()[0], 0.0);
  EXPECT_EQ(fresh.GetRevolveAngle(), 0.0);

  IfrRevFaceChain chain;
  chain.SetRevFaceList(ListOf({1, 2, 3}));
  // This setter appends, unlike an assignment: 3 + 3 = 6 entries, repeats included.
  chain.SetRevFaceList(ListOf({1, 2, 3}));
  EXPECT_EQ(chain.GetRevFaceList().num_entry(), 6);
  IfrRevFaceChain other;
  other.SetCappingFaceList(ListOf({9}));
  other = chain;
  EXPECT_EQ(other.GetRevFaceList().num_entry(), 6);
  // The 9 is gone, because assigning a chain replaces its lists, here with an empty one.
  EXPECT_EQ(other.GetCappingFaceList().num_entry(), 0);
}

}  // namespace
}  // namespace fr::interactive_test
