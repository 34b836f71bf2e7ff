// The records of a loop hole, the angle bookkeeping, the face tests, the message modules and
// the host's say over a codefined solution.

#include "SuppressTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "base/messages/FRNotificationHub.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/SuppressFixtures.h"
#include "geomutil/FRVolumeFeature.h"
#include "kernel/pk.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLFace.h"
#include "suppress/FRLoopHole.h"
#include "suppress/FRSmartSuppressor.h"
#include "suppress/FRSuppressionMessages.h"
#include "suppress/SuppressAngles.h"
#include "suppress/SuppressChecks.h"

#include <cmath>
#include <cstdarg>

namespace fr::suppress_test {
namespace {

class Services : public SuppressTest {};

TEST_F(Services, LoopHoleRecords) {
  const PK_BODY_t block = fixtures::makeBlock(1, 1, 1);
  const MOD_FACE top(fixtures::faceAt(block, 0.5, 0.5, 1));
  const MOD_COEDGE coedge = top.loop().start();

  const FRExternalEdge dummy;
  EXPECT_EQ(dummy.IsDummy(), 1);
  const FRExternalEdge edge(coedge);
  EXPECT_EQ(edge.IsDummy(), 0);
  EXPECT_EQ(edge.GetTrailing() + edge.IsRedundant() + edge.GetParentSense() + edge.GetIso(), 0);
  EXPECT_EQ(edge.GetLeftExternalFace(), nullptr);
  EXPECT_EQ(edge.GetParentEdge(), nullptr);

  EXPECT_EQ(FRExternalFace().GetClosestDistance(FRPosition(0, 0, 0)), -1.0);
  const FRExternalFace face(top, top.loop(), coedge, coedge.next());
  EXPECT_NEAR(face.GetClosestDistance(FRPosition(0.5, 0.5, 3)), 2.0, 1e-12);

  // Found by the edge, from either of its coedges; null entries are passed over and only
  // the records are deleted with the loop hole.
  AFRList<FRExternalEdge*> edges;
  edges.push(nullptr);
  edges.push(new FRExternalEdge(coedge));
  AFRList<FRExternalFace*> faces;
  faces.push(nullptr);
  faces.push(new FRExternalFace(face));
  FRLoopHole hole(edges, faces);
  FRExternalEdge* found = nullptr;
  EXPECT_EQ(hole.GetExternalEdge(coedge.partner(), found), 1);
  EXPECT_EQ(found, edges[1]);
  EXPECT_EQ(hole.GetExternalEdge(coedge.next(), found), 0);

  FRVertexSense sense;
  sense.curve1 = MOD_CURVE(11);
  sense.sense2 = 0;
  sense.swap();
  EXPECT_EQ(sense.curve2.data(), 11);
  EXPECT_EQ(sense.sense1, 0);
  sense.swap();
  EXPECT_EQ(sense.curve1.data(), 11);
  EXPECT_EQ(sense.sense2, 0);

  // A result deletes the candidate curves it still holds.
  const MOD_CURVE line =
      MIL_MODELER::mil_modeler.CreateLineSegment(FRPosition(0, 0, 0), FRPosition(1, 0, 0));
  ASSERT_TRUE(fixtures::isLive(line.data()));
  {
    FRLoopHoleResult result(nullptr);
    MODENT_LIST curves;
    curves.push(line.data());
    result.SetTrailCurves1(curves);
  }
  EXPECT_FALSE(fixtures::isLive(line.data()));
}

TEST_F(Services, AngleBookkeeping) {
  const FRVector z(0, 0, 1);
  EXPECT_DOUBLE_EQ(fr::suppress::GetSignedAngle(FRVector(1, 0, 0), FRVector(-1, 0, 0), z),
                   std::atan2(0.0, -1.0));
  EXPECT_NEAR(fr::suppress::GetSignedAngle(FRVector(1, 0, 0), FRVector(0, -1, 0), z), -FR_PI / 2,
              1e-12);
  // A triple product just below 0 (within FR_RESABS) still counts as positive.
  EXPECT_GT(fr::suppress::GetSignedAngle(FRVector(1, 0, 0), FRVector(1, -1e-5, 0), z), 0.0);

  struct Step {
    double remaining, step, variation, remainingAfter;
  };
  const Step steps[] = {
      {1.0, 0.5, 0.0, 0.5},    // within what is left
      {0.5, 1.0, 0.5, -0.5},   // overruns it by 0.5
      {-1.0, 0.5, 0.5, -1.5},  // the other way round: all of it
      {0.0, -0.3, 0.3, 0.3},   // 0 counts with the negatives
  };
  for (const Step& s : steps) {
    double remaining = s.remaining, variation = 0.0;
    fr::suppress::AccumulateAngleVariation(remaining, s.step, variation);
    EXPECT_NEAR(variation, s.variation, 1e-15) << s.remaining << " " << s.step;
    EXPECT_NEAR(remaining, s.remainingAfter, 1e-15);
  }
  double angle = 2 * FR_PI - 0.1;
  fr::suppress::AdjustAngleByFullTurn(0.0, angle, angle);
  EXPECT_NEAR(angle, -0.1, 1e-12);
  angle = 0.5;
  fr::suppress::AdjustAngleByFullTurn(0.5, 0.5, angle);
  EXPECT_EQ(angle, 0.5);
}

// One face enclosed by another passes; two faces of the same sense far apart do not (they
// used to pass without a look).
TEST_F(Services, FaceEnclosure) {
  const PK_BODY_t sheet = fixtures::makeCutOutSheet(0.1, 0.04, 0.06);
  const MOD_FACE inner(FacesInside(sheet, 0.04, 0.04, 0, 0.06, 0.06, 0)[0]);
  const std::vector<int> all = FacesInside(sheet, 0, 0, 0, 0.1, 0.1, 0);
  const MOD_FACE outer(all[0] == inner.data() ? all[1] : all[0]);
  EXPECT_EQ(fr::suppress::CheckFaceEnclosure(inner, outer), 1);
  const PK_BODY_t far = fixtures::makeStripSheet(1, 0.01);
  const MOD_FACE apart(FacesInside(far, 0, 0, 0, 0.01, 0.01, 0)[0]);
  ASSERT_EQ(apart.sense(), inner.sense());
  EXPECT_EQ(fr::suppress::CheckFaceEnclosure(apart, inner), 0);
}

TEST_F(Services, MessageModules) {
  EXPECT_EQ(
      FRSuppressionCallback.MessageCode(FRSuppressionCallbackRows::FR_SUPPRESSION_POST_SUPPRESS),
      900);
  EXPECT_EQ(FRSuppressionError.MessageCode(FRSuppressionErrorRows::FR_SUPPRESSION_ERROR), 1000);
  EXPECT_EQ(FRSuppressionError.GetMessageCnt(), 14);
  EXPECT_STREQ(FRGetMessage(1013).name, "FR_SUPPRESSION_DEGENERACY_FAILED");
}

int g_calls = 0;
int g_lastCode = 0;
int g_answer = 1;
int Host(int code, ...) {
  ++g_calls;
  g_lastCode = code;
  return g_answer;
}

// With several solutions asked for, the host hears of each closed codefined solution and may
// reject it: the suppression then fails and the body stays as it was.
TEST_F(Services, TheHostMayRejectACodefinedSolution) {
  const FRNotificationScope host(Host);
  for (int answer : {1, 0}) {
    SCOPED_TRACE(answer);
    g_calls = 0;
    g_answer = answer;
    const PK_BODY_t body = fixtures::makeSlotBlock(0.1, 0.06, 0.04, 0.04, 0.02, 0.01);
    FRVolumeFeature feature(ListOf(FacesInside(body, 0.04, 0, 0.03, 0.06, 0.06, 0.04)),
                            AFRList<int>(), FR_VOLUME_DEPRESSION);
    const BodyPicture before = PictureOf(body);
    FRSmartSuppressorControls controls;
    controls.multipleSolutions = 1;
    FRSmartSuppressor suppressor;
    MOD_BODY solid;
    EXPECT_EQ(suppressor.SuppressFeature(MOD_BODY(body), &feature, controls, solid), answer);
    EXPECT_GE(g_calls, 1);
    EXPECT_EQ(g_lastCode, 900);
    if (answer == 0) ExpectSame(before, PictureOf(body), "rejected");
  }
  g_calls = 0;
  const PK_BODY_t body = fixtures::makeSlotBlock(0.1, 0.06, 0.04, 0.04, 0.02, 0.01);
  FRVolumeFeature feature(ListOf(FacesInside(body, 0.04, 0, 0.03, 0.06, 0.06, 0.04)),
                          AFRList<int>(), FR_VOLUME_DEPRESSION);
  FRSmartSuppressor suppressor;
  MOD_BODY solid;
  EXPECT_EQ(
      suppressor.SuppressFeature(MOD_BODY(body), &feature, FRSmartSuppressorControls(), solid), 1);
  EXPECT_EQ(g_calls, 0) << "not asked without several solutions";
}

}  // namespace
}  // namespace fr::suppress_test
