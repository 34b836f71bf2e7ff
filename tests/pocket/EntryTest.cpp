// The entry functions' frame: sessions, defaults, the process-wide switches, failures that
// throw, and nothing left behind.

#include "PocketTestSupport.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/SuppressFixtures.h"
#include "modeler/handles/MILControls.h"
#include "pocket/FRMcPocketControls.h"
#include "pocket/McPocketAttribs.h"
#include "pocket/McPocketEntry.h"
#include "pocket/McPocketMessages.h"

#include <gtest/gtest.h>

namespace fr::pocket_test {
namespace {

// Each test gets the fixture's freshly reset session, so a switch or part left by one test cannot
// reach the next.
class PocketEntry : public PocketTest {};

constexpr double kEntryDx = 0.100, kEntryDy = 0.060, kEntryDz = 0.030;

// The value starts at -1, so a read that fails cannot pass for either real state, 0 or 1.
int BodySense() {
  int value = -1;
  EXPECT_TRUE(mil_get_control_state(MIL_CONTROL_BODY_SENSE, value));
  return value;
}

TEST_F(PocketEntry, SwitchesComeBackAfterARun) {
  const int body =
      fixtures::makePocketBlock(kEntryDx, kEntryDy, kEntryDz, 0.03, 0.02, 0.04, 0.02, 0.01);
  // The controls ask for the opposite of what the session has: body sense 0 against the fixture's
  // 1, and non-manifold 1 against the partner flag's 0. The checks below therefore catch a run
  // that leaves its own settings in place.
  FRMcPocketControls controls;
  controls.m_bBodySense = 0;
  controls.m_bNonManifold = 1;
  const int on = 1, off = 0;
  (void)MILControls::setPartnerAcrossAirFlag(off);
  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizePockets(body, clusters.list, &controls).ok());
  EXPECT_EQ(BodySense(), 1);
  EXPECT_EQ(MILControls::getPartnerAcrossAirFlag(), 0);
  // A flag already on stays on after a manifold run.
  (void)MILControls::setPartnerAcrossAirFlag(on);
  Clusters again;
  ASSERT_TRUE(McPocketRecognizePocketsLocal(body, AFRList<int>(), again.list, nullptr).ok());
  EXPECT_EQ(MILControls::getPartnerAcrossAirFlag(), 1);
  EXPECT_EQ(BodySense(), 1);
  (void)MILControls::setPartnerAcrossAirFlag(off);
}

TEST_F(PocketEntry, FailureMidRunGivesTheExceptionCodeAndLeavesNothing) {
  using namespace FRMcPocketProgressRows;
  const int body =
      fixtures::makePocketBlock(kEntryDx, kEntryDy, kEntryDz, 0.03, 0.02, 0.04, 0.02, 0.01);
  const int parts = SessionParts();
  // Throw from the first blind floor: pockets made so far are not chained.
  for (const int throwAt : {6, 9}) {
    SCOPED_TRACE(throwAt);
    // A new host for each pass starts its count of progress codes at zero and is registered only
    // until the pass ends.
    RecordingHost host;
    host.throwAt = throwAt;
    Clusters clusters;
    const FROutcome outcome = McPocketRecognizePockets(body, clusters.list, nullptr);
    // The host's exception must not escape the entry function; it comes back as an ordinary
    // outcome with the exception row's code.
    EXPECT_EQ(outcome.GetErrorCode(),
              FRMcPocketError.MessageCode(FRMcPocketErrorRows::MCPOCKET_ERROR_exception));
    // Body sense has to be 1 on the failing path too, or the second pass and later code would run
    // with the wrong setting.
    EXPECT_EQ(BodySense(), 1);
  }
  // What the failed runs left is released with the session's end.
  ASSERT_TRUE(McPocketTerminateSession(body).ok());
  EXPECT_EQ(fr::pocket::LivePocketAttribs(), 0);
  // TearDown closes a pocket session and expects that to succeed, so one is opened again here.
  ASSERT_TRUE(McPocketInitializeSession().ok());
  EXPECT_EQ(SessionParts(), parts);
}

TEST_F(PocketEntry, LocalRunFindsThePocketOfTheSelectedFloor) {
  const MOD_BODY body(
      fixtures::makePocketBlock(kEntryDx, kEntryDy, kEntryDz, 0.03, 0.02, 0.04, 0.02, 0.01));
  // The block is 0.030 high and the pocket 0.010 deep, which puts the floor at z = 0.020, facing
  // up.
  const int floor = FaceWhere(body, PlaneAt(2, 0.02, 1));
  const int side = FaceWhere(body, PlaneAt(0, 0.0, -1));
  AFRList<int> selected;
  selected.push(floor);
  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizePocketsLocal(body.data(), selected, clusters.list, nullptr).ok());
  ASSERT_EQ(clusters.PocketsOfKind(McPocketKindBlind).size(), 1u);
  // The same body with only an outer side selected gives no pocket, which shows that the selection
  // limits the local run and not just the part's shape.
  AFRList<int> sideOnly;
  sideOnly.push(side);
  Clusters none;
  ASSERT_TRUE(McPocketRecognizePocketsLocal(body.data(), sideOnly, none.list, nullptr).ok());
  EXPECT_EQ(none.Pockets().size(), 0u);
}

TEST_F(PocketEntry, TerminateWithoutABodyRemovesOnlyDefinitions) {
  ASSERT_TRUE(McPocketTerminateSession(0).ok());
  // With the session closed, the lookup is expected to answer null for a tag without needing a
  // marked face.
  EXPECT_EQ(FindFeatureFaceAttrib(1), nullptr);
  ASSERT_TRUE(McPocketInitializeSession().ok());
}

}  // namespace
}  // namespace fr::pocket_test
