// Volume features: closed-profile extrusions, profiles of picked edges, candidates from
// faces and loops, and volume features applied to a body.

#include "InteractiveTestSupport.h"
#include "base/geometry/FRTransf.h"
#include "base/messages/FRNotificationHub.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/InteractiveFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/SuppressFixtures.h"
#include "interactive/volume/AFRKernalFeature.h"
#include "interactive/volume/EdgeProfile.h"
#include "interactive/volume/VCandidates.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLLoop.h"

#include <cmath>

namespace fr::interactive_test {
namespace {

// X1 and X2 as in the extrusion tests.
constexpr double dx = 0.1, dy = 0.08, dz = 0.04;
// The pocket spans x 0.03 to 0.07 and y 0.025 to 0.055, with its floor at z = 0.04 - 0.015 =
// 0.025.
constexpr double x0 = 0.03, y0 = 0.025, w = 0.04, l = 0.03, depth = 0.015;
// The boss stands on the plate's top at z = 0.04 and ends at z = 0.05.
constexpr double bx = 0.05, by = 0.04, br = 0.01, bh = 0.01;

class VolumeTest : public InteractiveTest {
 protected:
  void TearDown() override {
    // The switch is set through a free function and outlasts the test that set it. Resetting it
    // here also covers a test that an ASSERT ended early.
    interactive::VFeatureSetVolumeIntrusionTest(0);
    InteractiveTest::TearDown();
  }
};

TEST_F(VolumeTest, ClosedProfileOfABossLeavesThePart) {
  const PK_BODY_t part = fixtures::makeBossPlate(dx, dy, dz, bx, by, br, bh);
  ASSERT_NE(part, 0);
  const double before = Volume(part);
  const int faces = FaceCount(part);
  // Counted before any feature exists, for comparison once the block below has destroyed the
  // results and their solids.
  const int bodies = BodyCount();
  {
    IfrExtrusionFeature fromFaces, fromEdge;
    // The top face of the plate is picked near a corner, clear of the boss, whose circle reaches
    // only from x = 0.04 to 0.06.
    const int top = Face(part, bx, by, dz + bh), base = Face(part, 0.01, 0.01, dz);
    ASSERT_TRUE(ClnpExtrudeFromEndFaces(top, base, IFR_PROTRUSION, fromFaces).ok());
    EXPECT_NEAR(Volume(fromFaces.GetSolid()), kPi * br * br * bh, 1e-10);
    // The boss's rim is a single circular edge and closes on itself, so one edge is a whole
    // profile and gives the same cylinder as the two faces.
    ASSERT_TRUE(ClnpExtrudeFromEdgesAndEndFace(ListOf({Edge(part, bx + br, by, dz + bh)}), base,
                                               IFR_PROTRUSION, fromEdge)
                    .ok());
    EXPECT_NEAR(Volume(fromEdge.GetSolid()), kPi * br * br * bh, 1e-10);
    EXPECT_NEAR(Volume(part), before, 1e-15);
    EXPECT_EQ(FaceCount(part), faces);
  }
  EXPECT_EQ(BodyCount(), bodies) << "the results' solids go with them, nothing else is left";
}

TEST_F(VolumeTest, ClosedProfileRoundHolesOfTheStartFaceWorksOnACopy) {
  const double ix = 0.05, iy = 0.04, ir = 0.005;
  const PK_BODY_t part =
      fixtures::makeRoundIslandPocketBlock(dx, dy, dz, x0, y0, w, l, depth, ix, iy, ir, 0.0);
  ASSERT_NE(part, 0);
  const double before = Volume(part);
  const int bodies = BodyCount();
  // Picked 2 mm in from the pocket's corner, because the island stands at the middle of the floor.
  const int floor = Face(part, x0 + 0.002, y0 + 0.002, dz - depth);
  const int top = Face(part, 0.01, 0.01, dz);
  {
    IfrExtrusionFeature feature;
    const FROutcome out = ClnpExtrudeFromEndFaces(floor, top, IFR_DEPRESSION, feature);
    ASSERT_TRUE(out.ok()) << out.GetErrorCode();
    // The island stays out of the solid: (0.04 * 0.03 - pi * 0.005 * 0.005) * 0.015, about 1.68e-5
    // instead of 1.8e-5 for the full pocket.
    EXPECT_NEAR(Volume(feature.GetSolid()), (w * l - kPi * ir * ir) * depth, 1e-11);
  }
  // The part still has its island and its volume; whatever was done to the round hole in the
  // floor's profile happened on another body, and that one is gone too.
  EXPECT_NEAR(Volume(part), before, 1e-15);
  EXPECT_EQ(BodyCount(), bodies);
}

TEST_F(VolumeTest, ClosedProfileRefusalsAreErrors) {
  const PK_BODY_t part = fixtures::makeBossPlate(dx, dy, dz, bx, by, br, bh);
  IfrExtrusionFeature feature;
  EXPECT_EQ(ClnpExtrudeFromEdgesAndEndFace(ListOf({}), Face(part, 0.01, 0.01, dz), IFR_PROTRUSION,
                                           feature)
                .GetErrorCode(),
            FRIfrError.MessageCode(FRIfrErrorRows::IFR_ERROR_wrong_inputs));
  // Two faces with nothing between them.
  EXPECT_EQ(ClnpExtrudeFromEndFaces(Face(part, 0.01, 0.01, dz), Face(part, 0.01, 0.01, 0.0),
                                    IFR_PROTRUSION, feature)
                .GetErrorCode(),
            FRIfrError.MessageCode(FRIfrErrorRows::IFR_ERROR_create_feature_solid_failed));
  // Both refusals used the same feature, and neither left a solid in it.
  EXPECT_EQ(feature.GetSolid(), 0);
}

TEST_F(VolumeTest, EdgeProfilesAreClassified) {
  const PK_BODY_t pocket = fixtures::makePocketBlock(dx, dy, dz, x0, y0, w, l, depth);
  const PK_BODY_t boss = fixtures::makeBossPlate(dx, dy, dz, bx, by, br, bh);
  const double f = dz - depth;
  // The floor's edges in loop order: y = y0, x = x0 + w, y = y0 + l, x = x0 (or reversed).
  const int e1 = Edge(pocket, x0 + w / 2, y0, f), e2 = Edge(pocket, x0 + w, y0 + l / 2, f);
  const int e3 = Edge(pocket, x0 + w / 2, y0 + l, f), e4 = Edge(pocket, x0, y0 + l / 2, f);
  struct Case {
    const char* name;
    std::vector<int> edges;
    int expected;
  };
  // The expected value is the returned class: 1 for a closed profile, whatever the order of its
  // edges, 0 for edges that do not join or an empty list, and 3 for a single edge between two
  // planes.
  const Case cases[] = {
      {"floor outline out of order", {e1, e3, e2, e4}, 1},
      {"two disjoint edges", {e1, e3}, 0},
      {"a circle between a plane and a cylinder", {Edge(boss, bx + br, by, dz + bh)}, 1},
      {"an edge between two planes", {Edge(pocket, 0.0, 0.01, dz)}, 3},
      {"no edges", {}, 0},
  };
  for (const Case& c : cases) {
    MODENT_LIST edges;
    for (int e : c.edges) edges.push(e);
    VFaceRecord face;
    AFR_Lin_List coedges;
    EXPECT_EQ(ClassifyEdgeProfile(edges, face, coedges), c.expected) << c.name;
    if (c.expected == 1) {
      // A closed profile yields one coedge for each edge picked: four for the floor's outline, one
      // for the circle.
      EXPECT_EQ(coedges.num_entry(), static_cast<int>(c.edges.size())) << c.name;
      EXPECT_EQ(face.GetKind(), 0) << c.name;
    } else {
      // With any other class the output list has to stay empty, so a caller finds no half-built
      // profile.
      EXPECT_EQ(coedges.num_entry(), 0) << c.name;
    }
    ClearCoedgeList(coedges);
  }
  MODENT_LIST chained;
  for (int e : {e1, e3, e2, e4}) chained.push(e);
  // The list is reordered in place. e1 and e3 are opposite sides and share no end, so e2, which
  // touches e1, moves up to index 1.
  ASSERT_EQ(ChainEdgesByEnds(chained), 1);
  EXPECT_EQ(chained.get(1), e2) << "the third edge joins the first before the second does";

  MODENT_LIST all, three;
  for (int e : {e3, e1, e4, e2}) all.push(e);
  for (int e : {e1, e2, e3}) three.push(e);
  EXPECT_EQ(FaceBoundedByEdges(all).data(), Face(pocket, x0 + w / 2, y0 + l / 2, f));
  // The order of the edges does not matter, but the outline must be complete: three of the floor's
  // four edges find no face.
  EXPECT_TRUE(FaceBoundedByEdges(three).isNULL());
}

TEST_F(VolumeTest, CandidatesFromAFaceAndALoop) {
  const PK_BODY_t pocket = fixtures::makePocketBlock(dx, dy, dz, x0, y0, w, l, depth);
  AFR_Lin_List features;
  const int floor = Face(pocket, x0 + w / 2, y0 + l / 2, dz - depth);
  BuildFaceVFeature(features, floor, 0);
  ASSERT_EQ(features.num_entry(), 1);
  auto* depression = static_cast<VFeature*>(features[0]);
  EXPECT_EQ(depression->GetVolumeType(), 0);
  MODENT_LIST tags;
  CollectFaceTags(tags, depression->GetFaces());
  EXPECT_EQ(tags.num_ents(), 5) << "the floor and its four walls";
  // The face the feature was built from comes first, ahead of the walls.
  EXPECT_EQ(tags.get(0), floor);
  // The list is used again below and has to be empty by then, or the count of 1 there would
  // include this feature.
  interactive::DeleteVFeatures(features);

  // The round hole through a plate: its wall meets the top at a convex edge and is no convex
  // face, so the depression of its loop is of kind 2; built twice, it is listed once.
  const PK_BODY_t plate = fixtures::makeThroughHolePlate(fixtures::HolePlate{}, 0.005);
  const MOD_FACE top(Face(plate, 0.01, 0.01, 0.02));
  MODENT_LIST outer, inner;
  top.all_loops(outer, inner);
  // The rim of the hole is the only inner loop of the plate's top; the outer loop is the plate's
  // own outline.
  ASSERT_EQ(inner.num_ents(), 1);
  BuildLoopVFeature(MOD_LOOP(inner.get(0)), features, 0);
  BuildLoopVFeature(MOD_LOOP(inner.get(0)), features, 0);
  ASSERT_EQ(features.num_entry(), 1);
  EXPECT_EQ(static_cast<VFeature*>(features[0])->GetVolumeType(), 0);
  EXPECT_EQ(static_cast<VFeature*>(features[0])->GetKind(), 2);
  interactive::DeleteVFeatures(features);
}

TEST_F(VolumeTest, DraftOfAnOpening) {
  // 5 degrees is about 0.0873 in radians, the unit LoopDraftAngle is compared in.
  const double draft = 5.0 * kPi / 180.0;
  const PK_BODY_t straight = fixtures::makePocketBlock(dx, dy, dz, x0, y0, w, l, depth);
  const PK_BODY_t drafted = fixtures::makeDraftedIslandPocketBlock(dx, dy, dz, x0, y0, w, l, depth,
                                                                   draft, 0.0, 0.0, 0.0, 0.0);
  struct Case {
    const char* name;
    PK_BODY_t body;
    double draft;
  };
  for (const Case& c : {Case{"straight", straight, 0.0}, Case{"drafted", drafted, draft}}) {
    MODENT_LIST outer, inner;
    // The pocket's opening is the one inner loop of the block's top face, and its draft is that of
    // the walls below it.
    MOD_FACE(Face(c.body, 0.01, 0.01, dz)).all_loops(outer, inner);
    ASSERT_EQ(inner.num_ents(), 1) << c.name;
    // Starts away from both expected values, so a call that returned 1 without writing the angle
    // would fail even for the straight pocket.
    double angle = 1.0;
    ASSERT_EQ(LoopDraftAngle(MOD_LOOP(inner.get(0)), angle, 1), 1) << c.name;
    // Only the size of the angle is checked; its sign is left open.
    EXPECT_NEAR(std::fabs(angle), c.draft, 1e-7) << c.name;
  }
}

TEST_F(VolumeTest, AFeatureFillsItsPocketBackByEitherRoad) {
  for (const int road : {0, 1}) {
    // A new pocket for each turn, since applying the feature changes the body itself.
    const PK_BODY_t pocket = fixtures::makePocketBlock(dx, dy, dz, x0, y0, w, l, depth);
    AFR_Lin_List features;
    BuildFaceVFeature(features, Face(pocket, x0 + w / 2, y0 + l / 2, dz - depth), 0);
    ASSERT_EQ(features.num_entry(), 1);
    MOD_BODY body(pocket);
    auto* feature = static_cast<VFeature*>(features[0]);
    // Road 0 sweeps the volume and road 1 builds it from the faces. Both return 1 and must bring
    // the block back to 0.1 * 0.08 * 0.04 = 3.2e-4.
    EXPECT_EQ(road == 0 ? feature->CreateBySweep(body) : feature->CreateFromFaces(body), 1)
        << "road " << road;
    EXPECT_NEAR(Volume(pocket), dx * dy * dz, 1e-12) << "road " << road;
    // The test deletes this solid itself, unlike the solids of the Ifr results. The handle is
    // taken first, because the feature is gone after DeleteVFeatures.
    MOD_BODY solid = feature->GetBody();
    (void)solid.delete_body();
    interactive::DeleteVFeatures(features);
  }
}

// Answers every notification with 0, which the last part of the next test shows to mean stop.
int Refuse(int, ...) { return 0; }

TEST_F(VolumeTest, ApplyingChecksVolumesAndAsksTheHost) {
  const PK_BODY_t boss = fixtures::makeBossPlate(dx, dy, dz, bx, by, br, bh);
  MOD_BODY body(boss);
  // A protrusion solid twice the boss's height: half of it is outside the part.
  ProtrusionFeature tall;
  tall.SetBody(MOD_BODY(fixtures::makeCylinderBody(br, 2 * bh)));
  // Moves the cylinder onto the boss's axis with its base on the plate's top. It then spans z =
  // 0.04 to 0.06, while the boss ends at 0.05.
  FRTransf up = GetTranslateTransf(FRVector(bx, by, dz));
  ASSERT_EQ(tall.GetBody().transform(up), 1);
  const double before = Volume(boss);
  interactive::VFeatureSetVolumeIntrusionTest(1);
  // With the test switched on, the half above the boss makes the call return 5 before the part is
  // changed.
  EXPECT_EQ(tall.ApplyToBody(body), 5);
  EXPECT_NEAR(Volume(boss), before, 1e-15) << "a failed check leaves the body";
  // Off again, so that the same solid gets past the volume check below.
  interactive::VFeatureSetVolumeIntrusionTest(0);

  ProtrusionFeature empty;
  // A feature without a solid has nothing to apply and returns 0, which differs from the failed
  // check's 5 and the host's -1.
  EXPECT_EQ(empty.ApplyToBody(body), 0);

  // The host stops after the change: -1, the body keeps it.
  const FRNotificationScope host(Refuse);
  EXPECT_EQ(tall.ApplyToBody(body), -1);
  // Applying a protrusion takes its volume away from the part. Only the lower half of the solid
  // meets material, so the loss is the boss alone, pi * 0.01 * 0.01 * 0.01, about 3.14e-6.
  EXPECT_NEAR(Volume(boss), before - kPi * br * br * bh, 1e-11);
  MOD_BODY solid = tall.GetBody();
  (void)solid.delete_body();
}

}  // namespace
}  // namespace fr::interactive_test
