// Generic sweep recognition on slots cut into a 100 x 60 x 30 mm block: a straight through
// slot, an L-shaped slot, a slot along a quarter circle, a half-round groove and a pocket with
// drafted walls. Paths, end positions and profile areas follow from how the slots were cut.

#include "ParamTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "base/messages/FRBaseMessages.h"
#include "fixtures/Numbers.h"
#include "fixtures/ParamFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "param/sweep/GFCSweepRecognizer.h"
#include "param/sweep/detail/CommonDraft.h"

#include <cmath>
#include <memory>
#include <vector>

namespace fr::param_test {
namespace {

constexpr double kSweepDx = 0.100, kSweepDy = 0.060, kSweepDz = 0.030;
constexpr double kWidth = 0.010, kSweepDepth = 0.005;
using fr::fixtures::kPi;

FRPosition Pos(const double* p) { return FRPosition(p); }

// The faces of the body lying below the top face and inside the slot's reach, the top and
// outer faces of the block excluded.
std::vector<int> SlotFaces(const MOD_BODY& body, const BoxTest& reach) {
  std::vector<int> out;
  for (const int f : FacesWhere(body, And(reach, Within(2, kSweepDz - kSweepDepth, kSweepDz)))) {
    const FRBox b = MOD_FACE(f).get_box();
    if (FlatAt(2, kSweepDz)(b)) continue;
    out.push_back(f);
  }
  return out;
}

struct Result {
  FROutcome outcome;
  std::unique_ptr<GFCSweepFeature> feature;
};

Result Recognize(const std::vector<int>& faces, const GFCSweepControls* controls = nullptr,
                 const int* endFace = nullptr) {
  GFCSweepFeature* feature = nullptr;
  Result r;
  r.outcome = endFace
                  ? GFCRecognizeSweepFeatureWithEndFace(ListOf(faces), endFace, feature, controls)
                  : GFCRecognizeSweepFeature(ListOf(faces), feature, controls);
  r.feature.reset(feature);
  return r;
}

int FailedCode() { return FRErrorModule.MessageCode(FRErrorModuleRows::FR_FAILED); }

class Sweep : public ParamTest {};

TEST_F(Sweep, ThroughSlotIsSweptAlongItsFloorEdge) {
  const double y0 = 0.025, y1 = y0 + kWidth;
  const MOD_BODY body(
      fixtures::makeThroughSlotBlock(kSweepDx, kSweepDy, kSweepDz, y0, y1, kSweepDepth));
  const std::vector<int> faces = SlotFaces(body, Within(1, y0, y1));
  ASSERT_EQ(faces.size(), 3u);
  const int bodiesBefore = SessionBodies();

  Result r = Recognize(faces);
  ASSERT_TRUE(r.outcome.IsOk());
  ASSERT_TRUE(r.feature);
  EXPECT_TRUE(SameSet(TagsOf(r.feature->GetFaces()), faces));
  const AFRList<GFCSweepSketch*>& sketches = r.feature->GetSketches();
  ASSERT_EQ(sketches.num_entry(), 1);
  const FRPosition s = Pos(sketches[0]->GetStartPoint()), e = Pos(sketches[0]->GetEndPoint());
  EXPECT_NEAR(s.distance(e), kSweepDx, 1e-7);
  EXPECT_EQ(MOD_CURVE(sketches[0]->GetCurve()).type(), mil_curve_line);
  // The path runs along a floor edge from one end face of the block to the other.
  const FRPosition start = Pos(r.feature->GetStartPosition());
  const FRPosition end = Pos(r.feature->GetEndPosition());
  EXPECT_NEAR(std::fabs(end.x() - start.x()), kSweepDx, 1e-7);
  EXPECT_NEAR(start.z(), kSweepDz - kSweepDepth, 1e-7);
  EXPECT_NEAR(end.z(), kSweepDz - kSweepDepth, 1e-7);
  // Both profiles are the slot's cross-section, closed by the top face's plane.
  for (const int profile : {r.feature->GetStartProfile(), r.feature->GetEndProfile()}) {
    ASSERT_NE(profile, 0);
    EXPECT_NEAR(SheetArea(MOD_BODY(profile)), kWidth * kSweepDepth, 1e-10);
    EXPECT_NEAR(std::fabs(MOD_BODY(profile).face().planar_normal().x()), 1.0, 1e-9);
  }
  // Only the two profiles are left in the session besides the block.
  EXPECT_EQ(SessionBodies(), bodiesBefore + 2);
  GFCSweepFeature* feature = r.feature.release();
  GFCDeleteSweepFeatureAndEntities(feature);
  EXPECT_EQ(SessionBodies(), bodiesBefore);
}

TEST_F(Sweep, TheEndFaceEntryFindsTheSamePath) {
  const double y0 = 0.025, y1 = y0 + kWidth;
  const MOD_BODY body(
      fixtures::makeThroughSlotBlock(kSweepDx, kSweepDy, kSweepDz, y0, y1, kSweepDepth));
  const std::vector<int> faces = SlotFaces(body, Within(1, y0, y1));
  const int endFace = OneFace(body, FlatAt(0, 0.0));
  ASSERT_NE(endFace, 0);
  Result r = Recognize(faces, nullptr, &endFace);
  ASSERT_TRUE(r.outcome.IsOk());
  ASSERT_EQ(r.feature->GetSketches().num_entry(), 1);
  EXPECT_NEAR(Pos(r.feature->GetStartPosition()).distance(Pos(r.feature->GetEndPosition())),
              kSweepDx, 1e-7);
  GFCSweepFeature* feature = r.feature.release();
  GFCDeleteSweepFeatureAndEntities(feature);
}

TEST_F(Sweep, LSlotHasOneSketchPerLegInPathOrder) {
  const double a = 0.050, b = 0.020;
  const MOD_BODY body(
      fixtures::makeLSlotBlock(kSweepDx, kSweepDy, kSweepDz, a, b, kWidth, kSweepDepth));
  const std::vector<int> faces =
      SlotFaces(body, And(Within(0, 0.0, a + kWidth / 2), Within(1, b - kWidth / 2, kSweepDy)));
  ASSERT_EQ(faces.size(), 5u);
  Result r = Recognize(faces);
  ASSERT_TRUE(r.outcome.IsOk());
  const AFRList<GFCSweepSketch*>& sketches = r.feature->GetSketches();
  ASSERT_EQ(sketches.num_entry(), 2);
  // The two legs meet at an inner or outer corner of the slot, and the second sketch starts
  // where the first ends.
  const FRPosition s0 = Pos(sketches[0]->GetStartPoint()), e0 = Pos(sketches[0]->GetEndPoint());
  const FRPosition s1 = Pos(sketches[1]->GetStartPoint()), e1 = Pos(sketches[1]->GetEndPoint());
  EXPECT_TRUE(e0 == s1 || e0 == e1 || s0 == s1 || s0 == e1);
  // One leg runs along x, the other along y.
  EXPECT_NEAR(std::fabs(e0.y() - s0.y()) * std::fabs(e1.x() - s1.x()), 0.0, 1e-12);
  for (const int profile : {r.feature->GetStartProfile(), r.feature->GetEndProfile()}) {
    ASSERT_NE(profile, 0);
    EXPECT_NEAR(SheetArea(MOD_BODY(profile)), kWidth * kSweepDepth, 1e-10);
  }
  GFCSweepFeature* feature = r.feature.release();
  GFCDeleteSweepFeatureAndEntities(feature);
}

TEST_F(Sweep, ArcSlotIsSweptAlongAnArc) {
  const double radius = 0.040;
  const MOD_BODY body(
      fixtures::makeArcSlotBlock(kSweepDx, kSweepDy, kSweepDz, radius, kWidth, kSweepDepth));
  const std::vector<int> faces =
      SlotFaces(body, And(Within(0, 0.0, radius + kWidth), Within(1, 0.0, radius + kWidth)));
  ASSERT_EQ(faces.size(), 3u);
  Result r = Recognize(faces);
  ASSERT_TRUE(r.outcome.IsOk());
  const AFRList<GFCSweepSketch*>& sketches = r.feature->GetSketches();
  ASSERT_EQ(sketches.num_entry(), 1);
  const MOD_CURVE curve(sketches[0]->GetCurve());
  ASSERT_EQ(curve.type(), mil_curve_circle);
  FRPosition centre;
  FRVector axis;
  double r0 = 0.0;
  ASSERT_EQ(curve.getCircleParams(centre, axis, r0), 1);
  EXPECT_NEAR(centre.x(), 0.0, 1e-7);
  EXPECT_NEAR(centre.y(), 0.0, 1e-7);
  EXPECT_NEAR(std::fabs(r0 - radius), kWidth / 2, 1e-7);
  // The path runs from the face y = 0 to the face x = 0.
  const FRPosition start = Pos(r.feature->GetStartPosition());
  const FRPosition end = Pos(r.feature->GetEndPosition());
  EXPECT_NEAR(std::fabs(start.x() * start.y()) + std::fabs(end.x() * end.y()), 0.0, 1e-9);
  EXPECT_NEAR(start.distance(end), r0 * std::sqrt(2.0), 1e-7);
  for (const int profile : {r.feature->GetStartProfile(), r.feature->GetEndProfile()}) {
    ASSERT_NE(profile, 0);
    EXPECT_NEAR(SheetArea(MOD_BODY(profile)), kWidth * kSweepDepth, 1e-10);
  }
  GFCSweepFeature* feature = r.feature.release();
  GFCDeleteSweepFeatureAndEntities(feature);
}

TEST_F(Sweep, HalfRoundGrooveIsSweptAcrossItsFace) {
  const double yc = 0.030, radius = 0.006;
  const MOD_BODY body(fixtures::makeHalfPipeBlock(kSweepDx, kSweepDy, kSweepDz, yc, radius));
  const std::vector<int> faces = FacesWhere(body, [&](const FRBox& b) {
    return Within(1, yc - radius, yc + radius)(b) && b.low().z() < kSweepDz - radius / 2;
  });
  ASSERT_EQ(faces.size(), 1u);
  OrphanScope orphans;
  Result r = Recognize(faces);
  ASSERT_TRUE(r.outcome.IsOk());
  const AFRList<GFCSweepSketch*>& sketches = r.feature->GetSketches();
  ASSERT_EQ(sketches.num_entry(), 1);
  // Across the face along the groove's axis: a line the length of the block, at the rim.
  const FRPosition s = Pos(sketches[0]->GetStartPoint()), e = Pos(sketches[0]->GetEndPoint());
  EXPECT_NEAR(s.distance(e), kSweepDx, 1e-6);
  EXPECT_NEAR(std::fabs(e.x() - s.x()), kSweepDx, 1e-6);
  GFCSweepFeature* feature = r.feature.release();
  GFCDeleteSweepFeatureAndEntities(feature);
  EXPECT_EQ(orphans.Leaked(), 0);
}

TEST_F(Sweep, TurnedGrooveFloorIsSweptAlongItsIsoLines) {
  // The floor of a turned groove is a face between two circles: no edge runs along the
  // sweep, so the path crosses the face along the cylinder's rulings.
  const double outer = 0.020, inner = 0.014, z0 = 0.030, z1 = 0.042;
  const MOD_BODY body(fixtures::makeGroovedShaft(outer, 0.080, inner, z0, z1));
  const std::vector<int> floor = FacesWhere(body, And(Within(0, -inner, inner), Within(2, z0, z1)));
  ASSERT_EQ(floor.size(), 1u);
  OrphanScope orphans;
  Result r = Recognize(floor);
  ASSERT_TRUE(r.outcome.IsOk());
  const AFRList<GFCSweepSketch*>& sketches = r.feature->GetSketches();
  ASSERT_EQ(sketches.num_entry(), 1);
  EXPECT_EQ(MOD_CURVE(sketches[0]->GetCurve()).type(), mil_curve_line);
  const FRPosition s = Pos(sketches[0]->GetStartPoint()), e = Pos(sketches[0]->GetEndPoint());
  EXPECT_NEAR(std::hypot(s.x(), s.y()), inner, 1e-7);
  EXPECT_NEAR(std::hypot(e.x(), e.y()), inner, 1e-7);
  EXPECT_NEAR(std::fabs(e.z() - s.z()), z1 - z0, 1e-7);
  // The cross-section of the floor at either end is its circle.
  for (const int profile : {r.feature->GetStartProfile(), r.feature->GetEndProfile()}) {
    ASSERT_NE(profile, 0);
    EXPECT_NEAR(SheetArea(MOD_BODY(profile)), kPi * inner * inner, 1e-9);
  }
  GFCSweepFeature* feature = r.feature.release();
  GFCDeleteSweepFeatureAndEntities(feature);
  EXPECT_EQ(orphans.Leaked(), 0);
}

TEST_F(Sweep, DraftedWallsNeedAcceptDrafted) {
  const double draft = 3.0 * kPi / 180.0;
  const MOD_BODY body(fixtures::makeDraftedPocketBlock(kSweepDx, kSweepDy, kSweepDz, 0.030, 0.020,
                                                       0.070, 0.040, 0.010, draft));
  std::vector<int> walls;
  for (const int f : FacesWhere(body, And(Within(0, 0.028, 0.072), Within(1, 0.018, 0.042)))) {
    if (!FlatAt(2, kSweepDz - 0.010)(MOD_FACE(f).get_box())) walls.push_back(f);
  }
  ASSERT_EQ(walls.size(), 4u);
  const int bodiesBefore = SessionBodies();
  OrphanScope orphans;

  GFCSweepControls refuse;
  refuse.acceptDrafted = 0;
  Result refused = Recognize(walls, &refuse);
  EXPECT_EQ(refused.outcome.GetErrorCode(), FailedCode());
  EXPECT_FALSE(refused.feature);
  EXPECT_EQ(SessionBodies(), bodiesBefore);
  EXPECT_EQ(orphans.Leaked(), 0);

  Result accepted = Recognize(walls);
  ASSERT_TRUE(accepted.outcome.IsOk());
  // The path is one corner edge of the ring of walls.
  ASSERT_EQ(accepted.feature->GetSketches().num_entry(), 1);
  const FRPosition start = Pos(accepted.feature->GetStartPosition());
  const FRPosition end = Pos(accepted.feature->GetEndPosition());
  EXPECT_NEAR(std::fabs(end.z() - start.z()), 0.010, 1e-7);
  GFCSweepFeature* feature = accepted.feature.release();
  GFCDeleteSweepFeatureAndEntities(feature);
}

TEST_F(Sweep, NothingToSweepFails) {
  Result none = Recognize({});
  EXPECT_EQ(none.outcome.GetErrorCode(), FailedCode());
  EXPECT_FALSE(none.feature);

  // A conical face is swept along no edge.
  const MOD_BODY cone(fixtures::makeCone(0.010, 0.020));
  int bodiesBefore = SessionBodies();
  Result conical = Recognize(
      {FacesWhere(cone, [](const FRBox& b) { return b.high().z() - b.low().z() > 0.019; })});
  EXPECT_EQ(conical.outcome.GetErrorCode(), FailedCode());
  EXPECT_EQ(SessionBodies(), bodiesBefore);

  const MOD_BODY body(
      fixtures::makeThroughSlotBlock(kSweepDx, kSweepDy, kSweepDz, 0.025, 0.035, kSweepDepth));

  // An end face that touches none of the faces gives no seed.
  const std::vector<int> faces = SlotFaces(body, Within(1, 0.025, 0.035));
  const int bottom = OneFace(body, FlatAt(2, 0.0));
  Result noSeed = Recognize(faces, nullptr, &bottom);
  EXPECT_EQ(noSeed.outcome.GetErrorCode(), FailedCode());
}

TEST_F(Sweep, EveryRegionSharesTheFirstRegionsDraft) {
  struct Case {
    const char* name;
    std::vector<double> drafts;
    bool agree;
  };
  const Case cases[] = {
      {"0 then 0.05", {0.0, 0.05}, false},
      {"0.05 then 0", {0.05, 0.0}, false},
      {"0.05 and 0.05004", {0.05, 0.05004}, true},
      {"all 0", {0.0, 0.0, 0.0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fr::param::sweep::CommonDraft common;
    bool agree = true;
    for (const double d : c.drafts) agree = common.Offer(d) && agree;
    EXPECT_EQ(agree, c.agree);
    EXPECT_EQ(common.Value(), c.drafts[0]);
  }
}

TEST_F(Sweep, NoFreeEndAndNoProfileAreReported) {
  // The faces of a block as regions of their own: every fin of the first borders another.
  const MOD_BODY block(fixtures::makeBlock(0.02, 0.02, 0.02));
  MODENT_LIST faces;
  (void)block.all_faces(faces);
  AFRList<FRRegion*> regions;
  for (int i = 0; i < faces.num_ents(); ++i) regions.push(new FRRegion(ListOf({faces.get(i)})));
  GFCSweepRecognizer recognizer{GFCSweepControls()};
  FRPosition position(7, 7, 7);
  MOD_COEDGE coedge;
  EXPECT_EQ(recognizer.FindStartCoedge(regions, position, coedge), 0);
  EXPECT_EQ(recognizer.FindEndCoedge(regions, position, coedge), 0);
  EXPECT_TRUE(position == FRPosition(7, 7, 7));
  DeleteRegions(regions);

  // One open face has no base face to close its profile: no sheet, and the answer says so.
  MOD_BODY sheet;
  EXPECT_EQ(recognizer.CreateProfileSheet(ListOf({faces.get(0)}), FRPosition(),
                                          FRUnitVector(1, 0, 0), sheet),
            0);
  EXPECT_TRUE(sheet.isNULL());
}

}  // namespace
}  // namespace fr::param_test
