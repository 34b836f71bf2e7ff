// Through pockets: openings behind an inner loop of a face, their clues, the single-hole
// test and the draft check.

#include "PocketTestSupport.h"
#include "fixtures/PocketFixtures.h"
#include "fixtures/SuppressFixtures.h"
#include "modeler/handles/MILControls.h"
#include "pocket/FRMcPocketControls.h"
#include "pocket/McPocketEntry.h"
#include "pocket/McPocketMessages.h"
#include "pocket/McPocketRecognizer.h"
#include "pocket/McPocketSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace fr::pocket_test {
namespace {

// A 100 x 60 x 10 mm plate with a 40 x 20 mm opening at (30, 20) mm.
constexpr double kThroughDx = 0.100, kThroughDy = 0.060, kThroughDz = 0.010;
// The opening spans x from 0.030 to 0.070 and y from 0.020 to 0.040, so its cross-section is 8e-4.
constexpr double kX0 = 0.030, kY0 = 0.020, kW = 0.040, kL = 0.020;

// Supplies the plate and the tags of the four walls of its opening. The walls are found by
// geometry on the body, so the expected sets do not depend on the order in which the modeler lists
// faces.
class ThroughPocket : public PocketTest {
 protected:
  // The draft is an angle in radians. Zero leaves the walls upright.
  MOD_BODY Plate(double draft = 0.0) {
    return MOD_BODY(fixtures::makeThroughOpeningBlock(kThroughDx, kThroughDy, kThroughDz, kX0, kY0,
                                                      kW, kL, draft));
  }
  // The last argument of PlaneAt picks the side the outward normal points to. A wall's normal
  // leaves the material and points into the opening, so the wall at y = 0.020 has +y and the one
  // at y = 0.040 has -y.
  std::vector<int> Walls(const MOD_BODY& body) {
    return {FaceWhere(body, PlaneAt(1, kY0, 1)), FaceWhere(body, PlaneAt(1, kY0 + kL, -1)),
            FaceWhere(body, PlaneAt(0, kX0 + kW, -1)), FaceWhere(body, [](const MOD_FACE& f) {
              // The wall at x0, upright or leaning: its normal points at +x, inside the plate.
              const FRBox b = f.get_box();
              // The plate's outer side at x = 0.100 also has a +x normal, and the bound at
              // mid-opening, x = 0.050, keeps it out. The loose 0.5 on the normal admits a wall
              // leaning by a few degrees, where PlaneAt with a fixed position would not fit.
              return f.analytic_type() == mil_surf_plane && f.planar_normal().x() > 0.5 &&
                     b.high().x() < kX0 + kW / 2;
            })};
  }
};

TEST_F(ThroughPocket, OpeningIsOneThroughPocketBetweenTopAndBottom) {
  const MOD_BODY body(Plate());
  ASSERT_FALSE(body.isNULL());
  const int top = FaceWhere(body, PlaneAt(2, kThroughDz, 1));
  const int bottom = FaceWhere(body, PlaneAt(2, 0.0, -1));
  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizePockets(body.data(), clusters.list, nullptr).ok());
  const std::vector<FRMcPocketFeature*> through = clusters.PocketsOfKind(McPocketKindThrough);
  ASSERT_EQ(through.size(), 1u);
  FRMcPocketFeature* p = through[0];
  EXPECT_TRUE(SameSet(TagsOf(p->GetFeatureFaces()), Walls(body)));
  ASSERT_EQ(p->GetEndFaces().num_entry(), 1);
  ASSERT_EQ(p->GetSupportFaces().num_entry(), 1);
  const int entry = p->GetEndFaces()[0];
  // Either face of the plate may serve as the entry, so the pair is compared as a set and the
  // direction is checked against whichever face was chosen.
  EXPECT_TRUE(SameSet({entry, p->GetSupportFaces()[0]}, {top, bottom}));
  // The direction runs like the entry face's outward normal.
  EXPECT_TRUE(p->GetDirection() == MOD_FACE(entry).planar_normal());
  EXPECT_EQ(p->GetOtherFaces().num_entry(), 4);
  ASSERT_NE(p->GetProfileSheet(), 0);
  // The profile covers the whole opening: 0.040 x 0.020 = 8e-4.
  EXPECT_NEAR(SheetArea(p->GetProfileSheet()), kW * kL, 1e-9);
}

TEST_F(ThroughPocket, CluesOfAFaceAndOfAFaceWithoutInnerLoops) {
  const MOD_BODY body(Plate());
  const int top = FaceWhere(body, PlaneAt(2, kThroughDz, 1));
  const int bottom = FaceWhere(body, PlaneAt(2, 0.0, -1));
  const int side = FaceWhere(body, PlaneAt(0, 0.0, -1));
  AFRList<McThroughPocketClue*> clues;
  // An outer side of the plate has no inner loop. The call still succeeds and leaves the list
  // empty, so having no clue is not an error.
  ASSERT_TRUE(McPocketFindThroughPocketClues(&side, nullptr, &clues).ok());
  EXPECT_EQ(clues.num_entry(), 0);
  ASSERT_TRUE(McPocketFindThroughPocketClues(&top, nullptr, &clues).ok());
  ASSERT_EQ(clues.num_entry(), 1);
  // The caller owns the clue. Holding it here frees it even when a later assertion leaves the test
  // early.
  const std::unique_ptr<McThroughPocketClue> clue(clues[0]);
  EXPECT_EQ(clue->m_numWallFaces, 4);
  EXPECT_TRUE(SameSet(TagsOf(clue->m_wallFaces), Walls(body)));
  EXPECT_EQ(TagsOf(clue->m_exitFaces), std::vector<int>{bottom});
  // The rectangular loop has one coedge for each of its four edges, matching the four walls.
  EXPECT_EQ(clue->m_loopCoedges.num_entry(), 4);
  // The clue's coedges give the pocket; a second time its walls are taken.
  FRMcPocketFeature* pocket = nullptr;
  ASSERT_TRUE(
      McPocketRecognizeThroughPocketFromClue(&top, &clue->m_loopCoedges, nullptr, &pocket).ok());
  ASSERT_NE(pocket, nullptr);
  EXPECT_EQ(pocket->GetKind(), McPocketKindThrough);
  FRMcPocketFeature* again = nullptr;
  ASSERT_TRUE(
      McPocketRecognizeThroughPocketFromClue(&top, &clue->m_loopCoedges, nullptr, &again).ok());
  // Walls already in a pocket give an ok status and a null pocket, so a caller has to test the
  // pointer as well as the status.
  EXPECT_EQ(again, nullptr);
  (void)McPocketDeleteFeature(pocket);
}

TEST_F(ThroughPocket, StrictCluesKeepPlanarWalls) {
  const MOD_BODY body(Plate());
  FRMcPocketControls controls;
  controls.m_bStrictClues = 1;
  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizePockets(body.data(), clusters.list, &controls).ok());
  const std::vector<FRMcPocketFeature*> through = clusters.PocketsOfKind(McPocketKindThrough);
  ASSERT_EQ(through.size(), 1u);
  // All four walls are planar, so strict clues lose none of them and the result equals that of the
  // default run.
  EXPECT_TRUE(SameSet(TagsOf(through[0]->GetFeatureFaces()), Walls(body)));
}

// With through pockets off and strict clues on, the blind recogniser's pass over rings of
// parallel corner edges takes the opening: an open pocket of its four walls, from one face of
// the plate to the other.
TEST_F(ThroughPocket, EdgeRingPassTakesTheOpeningWhenThroughPocketsAreOff) {
  const MOD_BODY body(Plate());
  FRMcPocketControls controls;
  controls.SetSecondAdvancedSwitch(1);
  controls.SetThroughPocketFlag(0);
  controls.SetRecognizeBlendsFlag(0);
  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizePockets(body.data(), clusters.list, &controls).ok());
  EXPECT_TRUE(clusters.PocketsOfKind(McPocketKindThrough).empty());
  const std::vector<FRMcPocketFeature*> open = clusters.PocketsOfKind(McPocketKindOpen);
  ASSERT_EQ(open.size(), 1u);
  const FRMcPocketFeature* p = open[0];
  EXPECT_TRUE(SameSet(TagsOf(p->GetFeatureFaces()), Walls(body)));
  // The ring of edges fixes the axis but not which way along it the pocket points, so the sign is
  // left open.
  EXPECT_NEAR(std::fabs(p->GetDirection().z()), 1.0, 1e-9);
  // The base point lies on one face of the plate.
  const double z = p->GetBasePoint().z();
  // The plate lies between z = 0 and z = 0.010, and both ends are accepted because the pass may
  // start from either face.
  EXPECT_TRUE(std::fabs(z) < 1e-6 || std::fabs(z - kThroughDz) < 1e-6) << z;
  const int top = FaceWhere(body, PlaneAt(2, kThroughDz, 1));
  const int bottom = FaceWhere(body, PlaneAt(2, 0.0, -1));
  const std::vector<int> ends = TagsOf(p->GetEndFaces());
  const std::vector<int> supports = TagsOf(p->GetSupportFaces());
  ASSERT_EQ(ends.size(), 1u);
  ASSERT_EQ(supports.size(), 1u);
  EXPECT_TRUE(SameSet({ends[0], supports[0]}, {top, bottom}));
}

TEST_F(ThroughPocket, OneDraftedWallNeedsTheNonUniformDraftSwitch) {
  // This is 5 degrees, about 0.087 radians. Over the 10 mm thickness such a wall shifts by about
  // 0.9 mm.
  const MOD_BODY body(Plate(5.0 * 3.14159265358979 / 180.0));
  ASSERT_FALSE(body.isNULL());
  FRMcPocketControls controls;
  controls.m_bBlindPockets = 0;
  {
    // The inner scope ends the first run's clusters before the same body is recognised again, so
    // nothing found there can hold on to the walls.
    Clusters clusters;
    ASSERT_TRUE(McPocketRecognizePockets(body.data(), clusters.list, &controls).ok());
    EXPECT_EQ(clusters.PocketsOfKind(McPocketKindThrough).size(), 0u);
  }
  // This is the one setting that differs between the two runs, so the change from no through
  // pocket to one comes from it alone.
  controls.m_bNonUniformDraft = 1;
  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizePockets(body.data(), clusters.list, &controls).ok());
  EXPECT_EQ(clusters.PocketsOfKind(McPocketKindThrough).size(), 1u);
}

TEST_F(ThroughPocket, DrilledHoleIsNoPocketWhenTheHoleCheckIsOn) {
  const double r = 0.005;
  const MOD_BODY body(
      fixtures::makeThroughHoleBlock(kThroughDx, kThroughDy, kThroughDz, 0.05, 0.03, r));
  ASSERT_FALSE(body.isNULL());
  const std::vector<int> wall = FacesWhere(body, Cylindrical());
  ASSERT_FALSE(wall.empty());
  FRMcPocketControls controls;
  // The hole's diameter is 2 x 0.005 = 0.010, half the limit. Setting a limit is enough to make
  // the check answer 1 below, without touching m_bHoleCheck.
  controls.SetHoleDiameterLimit(0.020);
  McPocketSetup setup(controls);
  EXPECT_EQ(setup.IsSingleHole(ListOf(wall)), 1);
  // A planar face in the set, or the check on with no limit: no hole.
  std::vector<int> withTop = wall;
  // One face that is not part of the hole's wall spoils the set, even though the cylinder itself
  // still fits the limit.
  withTop.push_back(FaceWhere(body, PlaneAt(2, kThroughDz, 1)));
  EXPECT_EQ(setup.IsSingleHole(ListOf(withTop)), 0);
  FRMcPocketControls noLimit;
  // The flag is set directly here, bypassing SetHoleDiameterLimit, to get the check switched on
  // while the limit keeps its default.
  noLimit.m_bHoleCheck = 1;
  EXPECT_EQ(McPocketSetup(noLimit).IsSingleHole(ListOf(wall)), 0);

  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizePockets(body.data(), clusters.list, &controls).ok());
  // The full run drops the hole from all kinds of pocket, not just from the through ones.
  EXPECT_EQ(clusters.Pockets().size(), 0u);
}

// A hole recognition that throws, or that turns the body sense over, inside the hole check.
int ThrowingHoleTest(const AFRList<int>&, double, int) {
  // The switch has to be turned over before the throw, so that there is a changed state for the
  // caller to put back while the exception passes through it.
  MILControls::setBodySenseFlag(0);
  throw std::runtime_error("hole recognition failed");
}

TEST_F(ThroughPocket, HoleCheckThatThrowsLeavesTheHostHearingAndTheSwitchAsItWas) {
  using namespace FRMcPocketProgressRows;
  const MOD_BODY body(
      fixtures::makeThroughHoleBlock(kThroughDx, kThroughDy, kThroughDz, 0.05, 0.03, 0.005));
  const std::vector<int> wall = FacesWhere(body, Cylindrical());
  ASSERT_FALSE(wall.empty());
  FRMcPocketControls controls;
  controls.SetHoleDiameterLimit(0.020);
  RecordingHost host;
  // Starting from 1 makes the 0 left by ThrowingHoleTest visible if it is not undone.
  MILControls::setBodySenseFlag(1);
  {
    // The replacement hole test lasts for this block. Its end brings back the former one before
    // the checks below.
    const fr::pocket::SingleHoleTestScope throwing(ThrowingHoleTest);
    EXPECT_THROW((void)McPocketSetup(controls).IsSingleHole(ListOf(wall)), std::runtime_error);
  }
  // Neither 0 nor 1, so a call that left the value unwritten could not pass for a correct state.
  int value = -1;
  ASSERT_TRUE(mil_get_control_state(MIL_CONTROL_BODY_SENSE, value));
  EXPECT_EQ(value, 1);
  (void)fr::pocket::NotifyProgress(FRMCPOCKET_FACE_PROCESSED, nullptr);
  // A count of exactly 1 shows that this notification reached the host again after the exception,
  // and that none of this row had arrived earlier.
  EXPECT_EQ(host.Count(FRMCPOCKET_FACE_PROCESSED), 1);
}

}  // namespace
}  // namespace fr::pocket_test
