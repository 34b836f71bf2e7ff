// Chamfer and fillet recognition on parts built from their dimensions: what is found, its
// sizes and supports, the notifications the host receives, stopping and failures.

#include "BlendsTestSupport.h"
#include "base/messages/FRBaseMessages.h"
#include "blends/CflMessages.h"
#include "blends/CflSession.h"
#include "blends/detail/CflLiveAttribs.h"
#include "blends/detail/CflTagData.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "fixtures/BlendFixtures.h"
#include "fixtures/Numbers.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <stdexcept>

namespace fr::blends_test {
namespace {

using fr::fixtures::kPi;
// Lengths are measured on the model to the modelling library's precision.
constexpr double kLen = 1e-6;
// Radians. It serves the angles of chamfers; the fillet's angle is held to a looser 1e-4.
constexpr double kAngle = 1e-6;

using fixtures::BlendPart;

// Drops order and repeats, so that tests do not depend on the order in which the recogniser lists
// faces.
std::set<int> SetOf(const AFRList<int>& list) {
  std::set<int> out;
  for (int i = 0; i < list.num_entry(); ++i) out.insert(list[i]);
  return out;
}

// Joins both sides, since which support counts as side 1 is left open. A test that cares about the
// split checks the two lists itself.
std::set<int> SupportsOf(const CflFeature& feature) {
  std::set<int> out = SetOf(feature.GetFeatureData()->GetSpringFaces1());
  const std::set<int> other = SetOf(feature.GetFeatureData()->GetSpringFaces2());
  out.insert(other.begin(), other.end());
  return out;
}

// The type is checked before the cast because static_cast checks nothing at run time. No feature,
// no geometry and another kind of blend all give null, so a caller asserts on the result once
// before reading the radius.
const CflConstEdgeFillet* ConstFillet(const CflFeature* feature) {
  if (!feature || !feature->GetGeom() || feature->GetGeom()->GetType() != CflConstEdgeFilletType) {
    return nullptr;
  }
  return static_cast<const CflConstEdgeFillet*>(feature->GetGeom());
}

TEST_F(BlendsTest, ConstantEdgeFilletsHaveTheirRadiusSignAndSupports) {
  struct Case {
    const char* name;
    BlendPart part;
    double radius;  // signed: negative for a concave fillet
  };
  // Both parts are built before the first recognition runs, so the two bodies stand in the session
  // together and each run must keep to the body it is given.
  const Case cases[] = {
      {"convex edge", fixtures::makeEdgeFilletedBlock(0.1, 0.06, 0.04, 0.005), 0.005},
      {"concave step", fixtures::makeFilletedStep(0.1, 0.06, 0.04, 0.05, 0.02, 0.004), -0.004},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.part.body, 0);
    ASSERT_TRUE(CflRecognizeFilletsAndChamfers(c.part.body, features).ok());
    ASSERT_EQ(features.num_entry(), 1);
    const CflFeature& feature = *features[0];
    EXPECT_EQ(feature.GetType(), CflFillet);
    EXPECT_EQ(feature.GetTopolType(), CflEdgeBlend);
    const CflConstEdgeFillet* fillet = ConstFillet(&feature);
    ASSERT_NE(fillet, nullptr);
    EXPECT_NEAR(fillet->GetRadius(), c.radius, kLen);
    // The sign of the radius and the angle type must agree: -0.004 for the step goes with the
    // negative type, 0.005 for the outer edge with the other.
    EXPECT_EQ(fillet->GetAngleType(), c.radius < 0 ? CflAngleNegative : CflAngleNonNegative);
    // The supports meet at a right angle.
    EXPECT_NEAR(fillet->GetAngle(), kPi / 2, 1e-4);
    const CflFeatureData& data = *feature.GetFeatureData();
    EXPECT_EQ(data.GetFace(), c.part.blends[0]);
    // One support on each side. The union compared below would also pass if both supports were
    // listed on the same side, so the sizes are checked apart.
    EXPECT_EQ(ToVector(data.GetSpringFaces1()).size(), 1u);
    EXPECT_EQ(ToVector(data.GetSpringFaces2()).size(), 1u);
    EXPECT_EQ(SupportsOf(feature), std::set<int>(c.part.supports.begin(), c.part.supports.end()));
    // The ends run out onto plain faces, not onto another blend.
    EXPECT_EQ(data.GetCrossFaces().num_entry(), 0);
    EXPECT_FALSE(data.IsCliff());
    EXPECT_FALSE(data.IsInteracting());
    EXPECT_FALSE(data.IsDangling());
    // The features belong to the caller. Recognition empties the list it is given without deleting
    // what was in it, so leaving this out would leak them at the next case.
    CflDeleteFeatures(features);
  }
}

TEST_F(BlendsTest, ChamferAnglesAndWidthFollowItsTwoDistances) {
  const double d1 = 0.002, d2 = 0.003;  // taken off the top and off the side
  const BlendPart part = fixtures::makeChamferedEdgeBlock(0.1, 0.06, 0.04, d1, d2);
  ASSERT_NE(part.body, 0);
  ASSERT_TRUE(CflRecognizeFilletsAndChamfers(part.body, features).ok());
  ASSERT_EQ(features.num_entry(), 1);
  const CflFeature& feature = *features[0];
  EXPECT_EQ(feature.GetType(), CflChamfer);
  ASSERT_EQ(feature.GetGeom()->GetType(), CflEdgeChamferType);
  const auto* chamfer = static_cast<const CflEdgeChamfer*>(feature.GetGeom());
  // The chamfer is the hypotenuse over its two distances: hypot(0.002, 0.003) is about 0.003606.
  EXPECT_NEAR(chamfer->GetWidth(), std::hypot(d1, d2), kLen);
  EXPECT_EQ(chamfer->GetAngleType(), CflAngleNonNegative);
  // Each angle belongs to its side's support: the top is met at atan(d2 / d1).
  const CflFeatureData& data = *feature.GetFeatureData();
  // The top may be recorded on either side, so the angles are picked by looking for it among the
  // first side's faces. Comparing angle 1 with a fixed value would tie the test to the order of
  // the sides.
  const int top = part.supports[0];
  const double atTop =
      data.GetSpringFaces1().find(top) ? chamfer->GetAngle1() : chamfer->GetAngle2();
  const double atSide =
      data.GetSpringFaces1().find(top) ? chamfer->GetAngle2() : chamfer->GetAngle1();
  // The longer distance lies on the side, so the chamfer is steeper to the top: atan(1.5) is about
  // 56.3 degrees there and atan(2/3) about 33.7 at the side. Together they make the block's right
  // angle. Swapped angles would fail here, as they would not with equal distances.
  EXPECT_NEAR(atTop, std::atan(d2 / d1), kAngle);
  EXPECT_NEAR(atSide, std::atan(d1 / d2), kAngle);
  EXPECT_EQ(SupportsOf(feature), std::set<int>(part.supports.begin(), part.supports.end()));
}

TEST_F(BlendsTest, VariableFilletSamplesRunFromOneRadiusToTheOther) {
  const double r0 = 0.002, r1 = 0.004;
  const BlendPart part = fixtures::makeVariableFilletedBlock(0.1, 0.06, 0.04, r0, r1);
  ASSERT_NE(part.body, 0);
  ASSERT_TRUE(CflRecognizeFillets(part.body, features).ok());
  ASSERT_EQ(features.num_entry(), 1);
  ASSERT_EQ(features[0]->GetGeom()->GetType(), CflVariableEdgeFilletType);
  const auto* fillet = static_cast<const CflVariableEdgeFillet*>(features[0]->GetGeom());
  // One sample per spring between the two ends: the radius at both ends and at the middle.
  ASSERT_EQ(fillet->GetNumSamples(), 3);
  // Sorted copies, because the samples may run along the edge from either end. The assertion on
  // the count comes first, as exactly three values are read through the pointer.
  std::vector<double> radii(fillet->GetRadiusSamples(), fillet->GetRadiusSamples() + 3);
  std::sort(radii.begin(), radii.end());
  EXPECT_NEAR(radii[0], r0, 1e-5);
  EXPECT_NEAR(radii[1], (r0 + r1) / 2, 1e-5);
  EXPECT_NEAR(radii[2], r1, 1e-5);
  EXPECT_EQ(fillet->GetAngleType(), CflAngleNonNegative);

  // More samples per spring: the radius still grows evenly along the edge.
  CflFilletControls controls;
  // The count is of samples inside each spring, to which the two ends are added: 3 + 2 = 5.
  controls.SetNumSamples(3);
  // This also destroys the geometry that fillet points to; nothing may read it from here on.
  CflDeleteFeatures(features);
  ASSERT_TRUE(CflRecognizeFillets(part.body, features, &controls).ok());
  ASSERT_EQ(features.num_entry(), 1);
  const auto* dense = static_cast<const CflVariableEdgeFillet*>(features[0]->GetGeom());
  ASSERT_EQ(dense->GetNumSamples(), 5);
  std::vector<double> more(dense->GetRadiusSamples(), dense->GetRadiusSamples() + 5);
  std::sort(more.begin(), more.end());
  // Even growth in four steps of 0.0005: 0.002, 0.0025, 0.003, 0.0035 and 0.004.
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(more[i], r0 + (r1 - r0) * i / 4.0, 1e-5) << i;

  // A tolerance wider than the spread of the radii makes it a constant fillet.
  CflFilletControls loose;
  loose.SetFilletTol(1.5);
  CflDeleteFeatures(features);
  ASSERT_TRUE(CflRecognizeFillets(part.body, features, &loose).ok());
  ASSERT_EQ(features.num_entry(), 1);
  const CflConstEdgeFillet* constant = ConstFillet(features[0]);
  ASSERT_NE(constant, nullptr);
  // Which radius stands for the whole fillet is left open; it must lie between the two ends.
  EXPECT_GE(constant->GetRadius(), r0 - 1e-5);
  EXPECT_LE(constant->GetRadius(), r1 + 1e-5);
}

TEST_F(BlendsTest, ThreeFilletsMeetInAVertexBlend) {
  const double r = 0.005;
  const BlendPart part = fixtures::makeCornerFilletedBlock(0.1, 0.06, 0.04, r);
  ASSERT_NE(part.body, 0);
  ASSERT_EQ(part.corners.size(), 1u);
  ASSERT_NE(part.corners[0], 0);
  ASSERT_TRUE(CflRecognizeFilletsAndChamfers(part.body, features).ok());
  // Three edge fillets and the corner patch, which is a feature of its own.
  ASSERT_EQ(features.num_entry(), 4);
  // Features are looked up by face, so the order in which the fillets were found does not matter.
  for (int edge : part.blends) {
    const CflFeature* feature = FeatureOfFace(features, edge);
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(feature->GetTopolType(), CflEdgeBlend);
    ASSERT_NE(ConstFillet(feature), nullptr);
    EXPECT_NEAR(ConstFillet(feature)->GetRadius(), r, kLen);
    // Each edge fillet ends on the corner patch.
    EXPECT_EQ(ToVector(feature->GetFeatureData()->GetCrossFaces()),
              std::vector<int>{part.corners[0]});
  }
  const CflFeature* corner = FeatureOfFace(features, part.corners[0]);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->GetType(), CflFillet);
  EXPECT_EQ(corner->GetTopolType(), CflVertexBlend);
  ASSERT_EQ(corner->GetGeom()->GetType(), CflVertexFilletType);
  EXPECT_NEAR(static_cast<const CflVertexFillet*>(corner->GetGeom())->GetRadius(), r, 1e-5);
  // The link runs both ways: each edge fillet names the corner as its cross face, and the corner
  // names all three edge fillets.
  EXPECT_EQ(SetOf(corner->GetFeatureData()->GetCrossFaces()),
            std::set<int>(part.blends.begin(), part.blends.end()));
}

// Each chamfer's end at the corner runs along two mitres and the patch between them: the
// patch closes the corner all the same.
TEST_F(BlendsTest, ACornerPatchBetweenMitredChamfersIsAVertexChamfer) {
  // The same distance is taken off both faces of each edge, so every chamfer is 0.004 * sqrt(2),
  // about 0.005657, wide.
  const double d = 0.004;
  const BlendPart part = fixtures::makeMitredChamferCorner(0.1, 0.06, 0.04, d);
  ASSERT_NE(part.body, 0);
  ASSERT_EQ(part.blends.size(), 3u);
  ASSERT_EQ(part.corners.size(), 1u);
  ASSERT_NE(part.corners[0], 0);
  ASSERT_TRUE(CflRecognizeFilletsAndChamfers(part.body, features).ok());
  ASSERT_EQ(features.num_entry(), 4);
  for (int face : part.blends) {
    SCOPED_TRACE(face);
    const CflFeature* feature = FeatureOfFace(features, face);
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(feature->GetType(), CflChamfer);
    EXPECT_EQ(feature->GetTopolType(), CflEdgeBlend);
    ASSERT_EQ(feature->GetGeom()->GetType(), CflEdgeChamferType);
    EXPECT_NEAR(static_cast<const CflEdgeChamfer*>(feature->GetGeom())->GetWidth(),
                d * std::sqrt(2.0), kLen);
    // Asks for the patch among the cross faces rather than as the sole one, unlike the fillet
    // corner above: the chamfer's end also runs along mitres, across which its neighbours lie.
    EXPECT_TRUE(SetOf(feature->GetFeatureData()->GetCrossFaces()).count(part.corners[0]));
  }
  const CflFeature* corner = FeatureOfFace(features, part.corners[0]);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->GetType(), CflChamfer);
  EXPECT_EQ(corner->GetTopolType(), CflVertexBlend);
  EXPECT_EQ(corner->GetGeom()->GetType(), CflVertexChamferType);
  // Here the set is exact: the patch touches the three chamfers and nothing else.
  EXPECT_EQ(SetOf(corner->GetFeatureData()->GetCrossFaces()),
            std::set<int>(part.blends.begin(), part.blends.end()));
}

TEST_F(BlendsTest, TangentFilletsAroundAPlateAreCrossLinked) {
  const double r = 0.003;
  const BlendPart part = fixtures::makeRoundedObroundPlate(0.08, 0.02, 0.01, r);
  ASSERT_NE(part.body, 0);
  ASSERT_TRUE(CflRecognizeFilletsAndChamfers(part.body, features).ok());
  ASSERT_EQ(features.num_entry(), 4);
  // The fixture lists the fillets in order round the plate, so i + 1 and i + 3 modulo 4 are the
  // next and the previous one: fillet 0 is linked to 1 and 3, fillet 3 to 0 and 2. The first
  // support is the face that all four share.
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const CflFeature* feature = FeatureOfFace(features, part.blends[i]);
    ASSERT_NE(feature, nullptr);
    ASSERT_NE(ConstFillet(feature), nullptr);
    EXPECT_NEAR(ConstFillet(feature)->GetRadius(), r, kLen);
    // Its neighbours round the plate lie across its two cross edges.
    EXPECT_EQ(SetOf(feature->GetFeatureData()->GetCrossFaces()),
              (std::set<int>{part.blends[(i + 1) % 4], part.blends[(i + 3) % 4]}));
    EXPECT_TRUE(SupportsOf(*feature).count(part.supports[0]));
  }
}

TEST_F(BlendsTest, FilletRunningIntoAChamferIsFoundBesideIt) {
  const double r = 0.005, d = 0.003;
  const BlendPart part = fixtures::makeFilletIntoChamferBlock(0.1, 0.06, 0.04, r, d);
  ASSERT_NE(part.body, 0);
  // A list that already holds features is emptied first (they stay the caller's).
  const std::unique_ptr<CflFeature> earlier(new CflFeature(CflFillet, CflEdgeBlend, nullptr));
  // The list gets a bare pointer while the unique_ptr stays the owner. If recognition deleted what
  // it drops from the list, this feature would be freed twice.
  features.push(earlier.get());
  ASSERT_TRUE(CflRecognizeFilletsAndChamfers(part.body, features).ok());
  EXPECT_FALSE(features.find(earlier.get()));
  ASSERT_EQ(features.num_entry(), 2);
  // Chamfers come first.
  EXPECT_EQ(features[0]->GetType(), CflChamfer);
  // The fixture lists the fillet first and the chamfer second, the reverse of the order in which
  // the features come out.
  EXPECT_EQ(features[0]->GetFeatureData()->GetFace(), part.blends[1]);
  const auto* chamfer = static_cast<const CflEdgeChamfer*>(features[0]->GetGeom());
  EXPECT_NEAR(chamfer->GetWidth(), d * std::sqrt(2.0), kLen);
  EXPECT_NEAR(chamfer->GetAngle1(), kPi / 4, kAngle);
  EXPECT_NEAR(chamfer->GetAngle2(), kPi / 4, kAngle);
  EXPECT_EQ(features[1]->GetFeatureData()->GetFace(), part.blends[0]);
  ASSERT_NE(ConstFillet(features[1]), nullptr);
  EXPECT_NEAR(ConstFillet(features[1])->GetRadius(), r, kLen);
}

TEST_F(BlendsTest, APlainBlockHasNoBlendsAndReportsEveryFace) {
  const PK_BODY_t block = fixtures::makeBlock(0.1, 0.06, 0.04);
  ASSERT_NE(block, 0);
  // Starts at a value no count can have, so a notification that never comes shows up as a failure.
  int facesToProcess = -1;
  // The host answers 1 to every event, which lets recognition go on. It stays in scope over the
  // call below and records the events that are compared afterwards.
  RecordingCallback host([&](int code, void* data) {
    if (code == CflCode(FRCFLCallBackRows::CFL_FACES_TO_PROCESS)) {
      // The count arrives as a pointer to int and is copied during the callback.
      facesToProcess = *static_cast<int*>(data);
    }
    return 1;
  });
  ASSERT_TRUE(CflRecognizeFilletsAndChamfers(block, features).ok());
  EXPECT_EQ(features.num_entry(), 0);
  EXPECT_EQ(facesToProcess, 6);
  std::vector<int> codes;
  for (const auto& event : host.events) codes.push_back(event.first);
  std::vector<int> expected;
  // Each pass gives a start, the count, twelve faces and an end, which makes 15 events, and the
  // chamfer pass comes before the fillet pass: 30 in all. The whole sequence is compared, so an
  // extra, missing or misplaced event fails.
  for (int start : {FRCFLCallBackRows::CHAMFER_REC_START, FRCFLCallBackRows::FILLET_REC_START}) {
    expected.push_back(CflCode(start));
    expected.push_back(CflCode(FRCFLCallBackRows::CFL_FACES_TO_PROCESS));
    // Two loops over the six faces: the edge tests, then the vertex tests.
    for (int i = 0; i < 12; ++i)
      expected.push_back(CflCode(FRCFLCallBackRows::CFL_POST_FACE_PROCESSED));
    // The end row of each pass directly follows its start row in the message table. A row put
    // between them would break this.
    expected.push_back(CflCode(start + 1));
  }
  EXPECT_EQ(codes, expected);
}

TEST_F(BlendsTest, AHostStopEndsThePassButKeepsWhatWasAccepted) {
  const BlendPart part = fixtures::makeEdgeFilletedBlock(0.1, 0.06, 0.04, 0.005);
  ASSERT_NE(part.body, 0);
  const int fillet = part.blends[0];
  int processed = 0;
  RecordingCallback host([&](int code, void* data) {
    // Other events are answered with 1, so that the stop can come from nowhere but a processed
    // face.
    if (code != CflCode(FRCFLCallBackRows::CFL_POST_FACE_PROCESSED)) return 1;
    ++processed;
    // Answering 0 asks for the stop. It is given on the fillet's own face, after that face has
    // been judged, so the fillet is already accepted when the pass ends.
    return fr::blends::TagOf(data) == fillet ? 0 : 1;
  });
  // A stop by the host is not an error; the outcome is still good.
  ASSERT_TRUE(CflRecognizeFillets(part.body, features).ok());
  ASSERT_EQ(features.num_entry(), 1);
  EXPECT_EQ(features[0]->GetFeatureData()->GetFace(), fillet);
  int faces = 0;
  ASSERT_EQ(PK_BODY_ask_faces(part.body, &faces, nullptr), 0);
  // A full pass reports each face twice, once in the edge loop and once in the vertex loop. Fewer
  // than twice the face count therefore proves that the pass was cut short.
  EXPECT_LT(processed, 2 * faces);
}

TEST_F(BlendsTest, AnExceptionBecomesTheModulesErrorAndLeavesNoStaleVerdicts) {
  const BlendPart part = fixtures::makeEdgeFilletedBlock(0.1, 0.06, 0.04, 0.005);
  ASSERT_NE(part.body, 0);
  std::vector<void*> exceptionData;
  int zeroSeen = -1;
  {
    // The inner block ends this host's life before the second run, which must not meet its
    // exception again.
    RecordingCallback host([&](int code, void* data) -> int {
      if (code == CflCode(FRCFLCallBackRows::CFL_POST_FILLET_RECOG)) {
        // Thrown from inside the recogniser's own call, at the point where a fillet has been
        // recognised, so verdicts are already on the model when the run breaks off.
        throw std::runtime_error("host failure");
      }
      if (code == FRCommonCallBack.MessageCode(FRCommonCallBackRows::AFR_EXCEPTION)) {
        exceptionData.push_back(data);
        // The value is read at once, while the data is known to be alive; afterwards the stored
        // pointer serves for counting alone. Null data would leave -1 and so fail the check for 0.
        zeroSeen = data ? *static_cast<int*>(data) : -1;
      }
      return 1;
    });
    // The exception must not reach the caller: it comes back as an error code of the module with a
    // fixed text, not with the host's own "host failure".
    const FROutcome outcome = CflRecognizeFillets(part.body, features);
    EXPECT_EQ(outcome.GetErrorCode(), FRCflError.MessageCode(FRCflErrorRows::CFL_ERROR_exception));
    EXPECT_STREQ(outcome.error_details(), "An unknown exception occured in CFL");
  }
  // The host hears of the exception exactly once, even though it was the host that threw it.
  EXPECT_EQ(exceptionData.size(), 1u);
  EXPECT_EQ(zeroSeen, 0);
  // The verdicts of the failed run were taken off the model: the next run judges afresh.
  EXPECT_EQ(fr::blends::LiveRecognitionAttribs().Count(), 0);
  // The failed run may have left features in the list, and they are the caller's to delete like
  // any others.
  CflDeleteFeatures(features);
  ASSERT_TRUE(CflRecognizeFillets(part.body, features).ok());
  ASSERT_EQ(features.num_entry(), 1);
  EXPECT_EQ(features[0]->GetFeatureData()->GetFace(), part.blends[0]);
}

TEST_F(BlendsTest, DoubtfulChamfersAreKeptWhenNoFilletPassFollows) {
  // A chamfer wider than what is left of the thin side: only the relaxed attempt accepts it.
  const double d1 = 0.004, d2 = 0.0015;
  // The block is 0.002 thick and the chamfer takes 0.0015 off its side, leaving 0.0005. The
  // chamfer itself is hypot(0.004, 0.0015), about 0.00427, wide.
  const BlendPart part = fixtures::makeChamferedEdgeBlock(0.1, 0.06, 0.002, d1, d2);
  ASSERT_NE(part.body, 0);
  // The chamfer entry point is called on purpose: with no fillet pass to follow, a doubtful
  // chamfer is kept.
  ASSERT_TRUE(CflRecognizeChamfers(part.body, features).ok());
  ASSERT_EQ(features.num_entry(), 1);
  EXPECT_EQ(features[0]->GetFeatureData()->GetFace(), part.blends[0]);
  const auto* chamfer = static_cast<const CflEdgeChamfer*>(features[0]->GetGeom());
  EXPECT_NEAR(chamfer->GetWidth(), std::hypot(d1, d2), kLen);
}

TEST_F(BlendsTest, LocalRecognitionGrowsAsItsModeSays) {
  const BlendPart part = fixtures::makeRoundedObroundPlate(0.08, 0.02, 0.01, 0.003);
  ASSERT_NE(part.body, 0);
  struct Case {
    const char* name;
    CflLocalPropagation mode;
    int start;
    int found;
  };
  // The four fillets form one closed ring, so each mode that grows at all reaches all four and
  // they differ here just from the mode that does not. Growth needs a blend to start from: the
  // support touches every fillet and still yields nothing. The value 7 names no mode and finds
  // nothing either, not even the given fillet.
  const Case cases[] = {
      {"only the given fillet", CflPropagateNone, part.blends[0], 1},
      {"along the chain", CflPropagateChains, part.blends[0], 4},
      {"along chains and corners", CflPropagateChainsAndCorners, part.blends[0], 4},
      {"to the neighbours", CflPropagateNeighbours, part.blends[0], 4},
      {"everything reachable", CflPropagateFull, part.blends[0], 4},
      {"not from a support", CflPropagateChains, part.supports[0], 0},
      {"an unknown mode", static_cast<CflLocalPropagation>(7), part.blends[0], 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AFRList<int> faces;
    faces.push(c.start);
    const CflInteractiveControls mode(c.mode);
    // The two null arguments leave the other controls unset. The outcome must be good in every
    // case, as finding nothing is not a failure.
    ASSERT_TRUE(CflRecognizeFilletsAndChamfersLocal(faces, features, nullptr, nullptr, &mode).ok());
    EXPECT_EQ(features.num_entry(), c.found);
    CflDeleteFeatures(features);
  }
  // Nothing given, or nothing that is a face of the model: nothing found, nothing left behind.
  AFRList<int> none;
  ASSERT_TRUE(CflRecognizeFilletsLocal(none, features).ok());
  EXPECT_EQ(features.num_entry(), 0);
  AFRList<int> notFaces;
  // A live tag of the wrong kind, then a number meant to be no entity at all. Both are passed over
  // without an error.
  notFaces.push(part.body);
  notFaces.push(987654);
  ASSERT_TRUE(CflRecognizeFilletsLocal(notFaces, features).ok());
  EXPECT_EQ(features.num_entry(), 0);
  // Counted after all the local runs above, so none of them, whether it found something or not,
  // may leave its verdicts on the model.
  EXPECT_EQ(fr::blends::LiveRecognitionAttribs().Count(), 0);
}

TEST_F(BlendsTest, OutOfRangeSampleCountsAreBroughtIntoRange) {
  const BlendPart part = fixtures::makeVariableFilletedBlock(0.1, 0.06, 0.04, 0.002, 0.004);
  ASSERT_NE(part.body, 0);
  CflFilletControls controls;
  // Brought up to 0. The samples are then the two ends alone, where a count of 3 gives 5.
  controls.SetNumSamples(-5);
  // Also out of range; the run must still succeed and find the fillet as a variable one.
  controls.SetNumCurvatureSamples(0);
  ASSERT_TRUE(CflRecognizeFillets(part.body, features, &controls).ok());
  ASSERT_EQ(features.num_entry(), 1);
  // No sample inside the springs: the two ends only.
  ASSERT_EQ(features[0]->GetGeom()->GetType(), CflVariableEdgeFilletType);
  EXPECT_EQ(static_cast<const CflVariableEdgeFillet*>(features[0]->GetGeom())->GetNumSamples(), 2);
}

}  // namespace
}  // namespace fr::blends_test
