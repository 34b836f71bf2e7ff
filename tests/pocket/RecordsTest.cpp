// The pocket records: controls, pockets and clusters, the attributes that tie faces to them,
// the message modules and the feature builder's numbering.

#include "PocketTestSupport.h"
#include "base/messages/FRMessageModule.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "fixtures/PartFixtures.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/operations/MIL_MODELER.h"
#include "pocket/FRMcPocketControls.h"
#include "pocket/McPocketAttribs.h"
#include "pocket/McPocketCandidate.h"
#include "pocket/McPocketEntry.h"
#include "pocket/McPocketMessages.h"
#include "pocket/McPocketSetup.h"

#include <gtest/gtest.h>

#include <memory>

namespace fr::pocket_test {
namespace {

// For tests that make bodies or mark faces. The controls and message tests below use plain TEST
// because they need no kernel or pocket session.
class Records : public PocketTest {};

TEST(PocketControls, DefaultsAndIndependentCopies) {
  FRMcPocketControls c;
  EXPECT_EQ(c.m_nSheetSuppressionMode, 1);
  EXPECT_EQ(c.m_bBlends, 1);
  EXPECT_EQ(c.m_bThroughPockets, 1);
  EXPECT_EQ(c.m_bBlindPockets, 1);
  EXPECT_EQ(c.m_bCornerThroughPockets, 0);
  EXPECT_EQ(c.m_bBodySense, 1);
  EXPECT_EQ(c.m_bHoleCheck, 0);
  EXPECT_DOUBLE_EQ(c.m_angleTolerance, 0.1);
  EXPECT_EQ(c.GetNumDirectionClues(), 0);

  // Clues are packed as x, y, z triples, so these nine numbers are the directions z, y and x, in
  // that order.
  const double clues[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
  c.SetDirectionClues(3, clues);
  c.SetDirectionClues(0, clues);  // ignored: keeps the three
  // A positive count with a null array is ignored too, instead of clearing the clues or reading
  // through the pointer.
  c.SetDirectionClues(2, nullptr);
  ASSERT_EQ(c.GetNumDirectionClues(), 3);
  // The copy lives on the heap so that it can be destroyed while the original and the assigned
  // object are still in use. A shared clue array would then be read after being freed.
  auto copy = std::make_unique<FRMcPocketControls>(c);
  FRMcPocketControls assigned;
  assigned = *copy;
  copy.reset();  // freeing the copy leaves the others' clues alone
  EXPECT_TRUE(c.GetDirectionClue(1) == FRVector(0, 1, 0));
  EXPECT_TRUE(assigned.GetDirectionClue(2) == FRVector(1, 0, 0));
  // The getter copies no more than the caller's room.
  double out[6] = {9, 9, 9, 9, 9, 9};
  // Room is counted in directions, not doubles: room for 1 writes out[0] to out[2] as (0, 0, 1)
  // and leaves out[3] at its filler value 9.
  EXPECT_EQ(c.GetDirectionClues(out, 1), 1);
  EXPECT_EQ(out[2], 1.0);
  EXPECT_EQ(out[3], 9.0);
  // A null buffer yields a count of 0, whatever room is claimed.
  EXPECT_EQ(c.GetDirectionClues(nullptr, 3), 0);
  // The mappers' hole limit turns the check on; a limit of 0 then skips it.
  c.SetHoleDiameterLimit(0.02);
  EXPECT_EQ(c.m_bHoleCheck, 1);
  EXPECT_DOUBLE_EQ(c.m_maxHoleDiameter, 0.02);
}

TEST(PocketMessages, TwoModulesNamedMcpocketWithTheirRows) {
  // Both modules carry the same name, so a message's module can be told only by its code range,
  // 1300 upwards for progress and 1400 upwards for errors.
  EXPECT_STREQ(FRMcPocketProgress.GetModuleName(), "MCPOCKET");
  EXPECT_STREQ(FRMcPocketError.GetModuleName(), "MCPOCKET");
  EXPECT_EQ(FRMcPocketProgress.GetMessageCnt(), 22);
  EXPECT_EQ(FRMcPocketError.GetMessageCnt(), 2);
  EXPECT_EQ(FRMcPocketProgress.MessageCode(0), 1300);
  EXPECT_EQ(FRMcPocketError.MessageCode(0), 1400);
  // With 22 rows counted from 0, row 21 is the last, code 1321. A row inserted earlier in the
  // table would shift the codes after it and fail this check.
  EXPECT_STREQ(FRGetMessage(FRMcPocketProgress.MessageCode(21)).name, "FRMCPOCKET_END_PROFILER");
  // The text is compared letter for letter, so the module's table and this string have to change
  // together.
  EXPECT_STREQ(FRGetMessage(FRMcPocketError.MessageCode(0)).text,
               "An unknown exception occured in McPockets");
  EXPECT_STREQ(FRGetMessage(FRMcPocketError.MessageCode(1)).name,
               "MCPOCKET_RECOGNITION_FAILED_insufficient_data");
}

TEST_F(Records, DefaultPocketOwnsItsProfileSheetAndNothingElse) {
  const int parts = SessionParts();
  auto pocket = std::make_unique<FRMcPocketFeature>();
  EXPECT_EQ(pocket->GetKind(), 0);
  EXPECT_EQ(pocket->GetFlagC(), 1);
  EXPECT_EQ(pocket->GetId(), 0);
  EXPECT_EQ(pocket->GetProfileSheet(), 0);
  EXPECT_TRUE(pocket->GetDirection() == FRNullVector);
  const int first = fixtures::makeBlock(0.01, 0.01, 0.01);
  const int second = fixtures::makeBlock(0.02, 0.01, 0.01);
  pocket->SetProfileSheet(first);
  pocket->SetProfileSheet(second);  // the first goes
  // Two blocks were made but only one more part is in the session, so setting the second sheet
  // deleted the first body at once and not at the pocket's end.
  EXPECT_EQ(SessionParts(), parts + 1);
  // No assertion covers the sheet features: one that is not freed on replacement, or with the
  // pocket, would show only under a leak checker.
  pocket->SetSheetFeature(new FRUtilSheetFeature());
  pocket->SetSheetFeature(new FRUtilSheetFeature());
  pocket.reset();
  // Destroying the pocket deletes the sheet body it still held, which brings the count back to
  // where it began.
  EXPECT_EQ(SessionParts(), parts);
}

TEST_F(Records, RemovingAPocketUnlinksItFromParentsAndChildren) {
  FRMcPocketCluster cluster(FRVector(0, 0, -1));
  auto* parent = new FRMcPocketFeature();
  auto* middle = new FRMcPocketFeature();
  auto* child = new FRMcPocketFeature();
  // Each link is stored on both sides and neither call makes the other half, so the chain of
  // parent, middle and child takes four calls.
  middle->AddParentFeature(parent);
  parent->AddChildFeature(middle);
  child->AddParentFeature(middle);
  middle->AddChildFeature(child);
  AFRList<FRMcPocketFeature*> all;
  all.push(parent).push(middle).push(child);
  cluster.SetFeatures(all);
  // Removing null must do nothing; the count of 2 after the next call shows that only one pocket
  // went.
  cluster.RemoveFeature(nullptr);
  cluster.RemoveFeature(middle);
  EXPECT_EQ(cluster.GetFeatures().num_entry(), 2);
  // The neighbours must forget the removed pocket, or their lists would keep a pointer to a pocket
  // no longer in the cluster. They are not joined to each other either, as both lists end empty.
  EXPECT_EQ(parent->GetChildFeatures().num_entry(), 0);
  EXPECT_EQ(child->GetParentFeatures().num_entry(), 0);
  // The test deletes these two while the cluster still lists them, so the cluster's destructor
  // must not free its pockets as well.
  delete parent;
  delete child;
}

// Pocket numbers have to stay unique for the whole process, so the counter must survive closing
// and reopening the pocket session. If a gets number n, b gets n + 1 and the refilled a gets n +
// 2.
TEST_F(Records, FeatureBuilderNumbersPocketsAcrossSessions) {
  const MOD_BODY body(fixtures::makeBlock(0.1, 0.06, 0.03));
  const int top = FaceWhere(body, PlaneAt(2, 0.03, 1));
  McPocketSetup setup;
  McPocketCandidate candidate;
  candidate.m_kind = McPocketKindBlind;
  candidate.m_floorFaces.push(top);
  FRMcPocketFeature* a = nullptr;
  FRMcPocketFeature* b = nullptr;
  // A null pointer makes the builder create a pocket, which the test then owns. A pointer already
  // set is filled again, as the later call with a shows.
  ASSERT_EQ(setup.MakePocketFeature(candidate, &a), 1);
  ASSERT_TRUE(McPocketTerminateSession(0).ok());
  ASSERT_TRUE(McPocketInitializeSession().ok());
  ASSERT_EQ(setup.MakePocketFeature(candidate, &b), 1);
  EXPECT_EQ(b->GetId(), a->GetId() + 1);
  // The last-number query has to agree with the pocket just made, in the second session as in the
  // first.
  EXPECT_EQ(b->GetId(), McPocketLastPocketId());
  // Refilling a pocket gives it a new number.
  ASSERT_EQ(setup.MakePocketFeature(candidate, &a), 1);
  EXPECT_EQ(a->GetId(), b->GetId() + 1);
  // Kind 1: the floor is the bottom, its reversed normal the direction, a point of it the base.
  EXPECT_EQ(TagsOf(a->GetBottomFaces()), std::vector<int>{top});
  // The top face looks up along (0, 0, 1), so the cutting direction is its opposite, and the base
  // point lies on that face at z = 0.03.
  EXPECT_TRUE(a->GetDirection() == FRVector(0, 0, -1));
  EXPECT_NEAR(a->GetBasePoint().z(), 0.03, 1e-9);
  delete a;
  delete b;
}

// For this kind the builder swaps the roles: the candidate's floor becomes the support and its
// support faces become the bottoms, in the order in which they were given.
TEST_F(Records, ReversedBlindCandidateTakesItsSupportFacesAsBottoms) {
  const MOD_BODY body(fixtures::makeBlock(0.1, 0.06, 0.03));
  const int top = FaceWhere(body, PlaneAt(2, 0.03, 1));
  const int side = FaceWhere(body, PlaneAt(0, 0.0, -1));
  const int front = FaceWhere(body, PlaneAt(1, 0.0, -1));
  McPocketSetup setup;
  McPocketCandidate candidate;
  candidate.m_kind = McPocketKindReversedBlind;
  candidate.m_floorFaces.push(top);
  candidate.m_supportFaces.push(side).push(front);
  FRMcPocketFeature* pocket = nullptr;
  ASSERT_EQ(setup.MakePocketFeature(candidate, &pocket), 1);
  // Takes ownership straight after the ASSERT, so the pocket is freed however the remaining checks
  // turn out.
  const std::unique_ptr<FRMcPocketFeature> owned(pocket);
  EXPECT_EQ(TagsOf(pocket->GetBottomFaces()), (std::vector<int>{side, front}));
  EXPECT_EQ(TagsOf(pocket->GetSupportFaces()), std::vector<int>{top});
  // The two bottoms are a side at x = 0 and a front at y = 0, which do not share a plane, and the
  // pocket is flagged as having an irregular bottom.
  EXPECT_EQ(pocket->GetIrregularBottomFlag(), 1);
  // No support-face attributes for kind 4; the bottoms are not marked as its faces either.
  EXPECT_EQ(FindSupportFaceAttrib(top), nullptr);
  EXPECT_EQ(GetPocketOfFace(side), nullptr);
}

TEST_F(Records, SharedFaceKeepsTheFirstPocketsMarkWhenTheSecondGoes) {
  const MOD_BODY body(fixtures::makeBlock(0.1, 0.06, 0.03));
  const int wall = FaceWhere(body, PlaneAt(0, 0.0, -1));
  auto first = std::make_unique<FRMcPocketFeature>();
  auto second = std::make_unique<FRMcPocketFeature>();
  // The face lists are filled directly, without the builder, so that only the marking and its
  // clean-up are under test.
  first->m_featureFaces.push(wall);
  second->m_featureFaces.push(wall);
  (void)PutFeatureFaceAttributes(first.get());
  (void)PutFeatureFaceAttributes(second.get());
  // A face refers back to one pocket only, and marking it a second time does not displace the
  // first.
  EXPECT_EQ(GetPocketOfFace(wall), first.get());
  // A pocket's destructor clears marks, but only its own: the wall must still lead to the first
  // pocket, though the second listed it too.
  second.reset();
  EXPECT_EQ(GetPocketOfFace(wall), first.get());
  first.reset();
  EXPECT_EQ(GetPocketOfFace(wall), nullptr);
  // The live count returns to zero, so the second pocket's attempt left no stray attribute behind
  // either.
  EXPECT_EQ(fr::pocket::LivePocketAttribs(), 0);
}

TEST_F(Records, FilletFaceAttributesOwnTheirRecordsAndGoWithTheSession) {
  const MOD_BODY body(fixtures::makeBlock(0.1, 0.06, 0.03));
  const int top = FaceWhere(body, PlaneAt(2, 0.03, 1));
  const int side = FaceWhere(body, PlaneAt(0, 0.0, -1));
  AFRList<int> faceList;
  faceList.push(top);
  // Only the first of the five face lists is filled, as this test needs a valid record and not a
  // realistic fillet.
  auto* data =
      new CflFeatureData(faceList, AFRList<int>(), AFRList<int>(), AFRList<int>(), AFRList<int>());
  AFRList<CflFeature*> records;
  auto* geom = new CflConstEdgeFillet();
  geom->SetRadius(0.002);
  records.push(new CflFeature(CflFillet, CflEdgeBlend, data, geom, nullptr));
  AFRList<int> faces;
  faces.push(top).push(side);
  // Faces and records are paired by position. With two faces and one record, top gets the record
  // and side gets an attribute whose record is null.
  PutCflFaceAttributes(faces, records);
  // The list comes back empty because the attributes have taken over the records; the caller must
  // not delete them.
  EXPECT_EQ(records.num_entry(), 0);
  ASSERT_NE(FindCflFaceAttribute(top), nullptr);
  EXPECT_NE(FindCflFaceAttribute(top)->GetCflFeature(), nullptr);
  ASSERT_NE(FindCflFaceAttribute(side), nullptr);
  EXPECT_EQ(FindCflFaceAttribute(side)->GetCflFeature(), nullptr);
  // Under the sanitizer a record not deleted with its attribute shows as a leak.
  RemoveCflFaceAttributes(body.data());
  EXPECT_EQ(FindCflFaceAttribute(top), nullptr);
  // The count also covers the attribute on side, which had no record and is not looked up again
  // after the removal.
  EXPECT_EQ(fr::pocket::LivePocketAttribs(), 0);
  // Finds answer null outside a session.
  ASSERT_TRUE(McPocketTerminateSession(0).ok());
  EXPECT_EQ(FindCflFaceAttribute(top), nullptr);
  // Outside a session putting an attribute is refused with null, so a caller has to check the
  // result before using it.
  EXPECT_EQ(PutCflFaceAttribute(top, nullptr), nullptr);
  // Reopened so that TearDown has a pocket session to close.
  ASSERT_TRUE(McPocketInitializeSession().ok());
}

TEST_F(Records, DeleteFeatureAndClustersAcceptNulls) {
  FRMcPocketFeature* none = nullptr;
  EXPECT_TRUE(McPocketDeleteFeature(none).ok());
  auto* pocket = new FRMcPocketFeature();
  EXPECT_TRUE(McPocketDeleteFeature(pocket).ok());
  // The delete call also clears the caller's pointer, so a second delete through it would take the
  // null path tested above.
  EXPECT_EQ(pocket, nullptr);
  AFRList<FRMcPocketCluster*> clusters;
  // The null entry comes before the real cluster, so a loop that stopped at it would leave the
  // real one unfreed.
  clusters.push(nullptr).push(new FRMcPocketCluster());
  EXPECT_TRUE(McPocketDeleteClusters(clusters).ok());
  // The list is emptied along with its clusters, which leaves no dangling pointers and lets a
  // later delete of the same list do no harm.
  EXPECT_EQ(clusters.num_entry(), 0);
}

}  // namespace
}  // namespace fr::pocket_test
