// Extrusions recognised from picks on parts whose dimensions give the answers: depth,
// direction, draft, the feature's solid and the faces in each list.

#include "InteractiveTestSupport.h"
#include "fixtures/InteractiveFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/SuppressFixtures.h"
#include "interactive/extrude/IfrExtrude.h"
#include "kernel/pk.h"

#include <cmath>
#include <functional>

namespace fr::interactive_test {
namespace {

constexpr double kTol = 1e-9;

// X1: a block 100 x 80 x 40 mm with a pocket 40 x 30 mm, 15 deep, from the top.
struct PocketBlock {
  static constexpr double dx = 0.1, dy = 0.08, dz = 0.04;
  static constexpr double x0 = 0.03, y0 = 0.025, w = 0.04, l = 0.03, depth = 0.015;
  static constexpr double floor = dz - depth;
  PK_BODY_t body = fixtures::makePocketBlock(dx, dy, dz, x0, y0, w, l, depth);
  int floorFace() const { return Face(body, x0 + w / 2, y0 + l / 2, floor); }
  int top() const { return Face(body, 0.01, 0.01, dz); }
  std::vector<int> walls() const {
    const double zm = floor + depth / 2;
    return {Face(body, x0, y0 + l / 2, zm), Face(body, x0 + w, y0 + l / 2, zm),
            Face(body, x0 + w / 2, y0, zm), Face(body, x0 + w / 2, y0 + l, zm)};
  }
  // The outline's four edges at a height: x = x0, x = x0 + w, y = y0, y = y0 + l.
  std::vector<int> edgesAt(double z) const {
    return {Edge(body, x0, y0 + l / 2, z), Edge(body, x0 + w, y0 + l / 2, z),
            Edge(body, x0 + w / 2, y0, z), Edge(body, x0 + w / 2, y0 + l, z)};
  }
};

void ExpectSweep(const IfrExtrusionFeature& feature, double x, double y, double z,
                 const char* what) {
  double sweep[3];
  feature.GetSweepDir(sweep);
  EXPECT_NEAR(sweep[0], x, kTol) << what;
  EXPECT_NEAR(sweep[1], y, kTol) << what;
  EXPECT_NEAR(sweep[2], z, kTol) << what;
}

// One way of picking a feature, named for the failure message.
struct Pick {
  const char* name;
  std::function<FROutcome(IfrExtrusionFeature&)> run;
};

using ExtrudeTest = InteractiveTest;

TEST_F(ExtrudeTest, PocketFromEveryPickGivesOneFeature) {
  const PocketBlock part;
  ASSERT_NE(part.body, 0);
  const IfrExtrusionControls controls;
  const Pick cases[] = {
      {"floor face",
       [&](IfrExtrusionFeature& f) {
         return ExtrudeFromFace(part.floorFace(), IFR_DEPRESSION, f, controls);
       }},
      {"floor edges",
       [&](IfrExtrusionFeature& f) {
         return ExtrudeFromEdges(ListOf(part.edgesAt(part.floor)), IFR_DEPRESSION, f, controls);
       }},
      {"floor and top",
       [&](IfrExtrusionFeature& f) {
         return ExtrudeFromEndFaces(part.floorFace(), part.top(), IFR_DEPRESSION, f, controls);
       }},
      {"floor edges up to the top",
       [&](IfrExtrusionFeature& f) {
         return ExtrudeFromEdgesUptoFace(ListOf(part.edgesAt(part.floor)), part.top(),
                                         IFR_DEPRESSION, f, controls);
       }},
  };
  for (const Pick& c : cases) {
    IfrExtrusionFeature feature;
    const FROutcome out = c.run(feature);
    ASSERT_TRUE(out.ok()) << c.name << ": code " << out.GetErrorCode();
    ExpectSweep(feature, 0.0, 0.0, PocketBlock::depth, c.name);
    EXPECT_NEAR(feature.GetDraftAngle(), 0.0, 1e-9) << c.name;
    EXPECT_NEAR(Volume(feature.GetSolid()), PocketBlock::w * PocketBlock::l * PocketBlock::depth,
                1e-12)
        << c.name;
    EXPECT_NEAR(Area(feature.GetSheetBody()), PocketBlock::w * PocketBlock::l, 1e-12) << c.name;
    EXPECT_EQ(SetOf(feature.GetCreatedEndFaces()), SetOf(std::vector<int>{part.floorFace()}))
        << c.name;
    EXPECT_EQ(SetOf(feature.GetCreatedShellFaces()), SetOf(part.walls())) << c.name;
    EXPECT_EQ(SetOf(feature.GetSupportEndFaces()), SetOf(std::vector<int>{part.top()})) << c.name;
    EXPECT_EQ(feature.GetSharedShellFaces().num_entry(), 0) << c.name;
    EXPECT_EQ(feature.GetSharedEndFaces().num_entry(), 0) << c.name;
    std::vector<int> created = part.walls();
    created.push_back(part.floorFace());
    EXPECT_EQ(SetOf(feature.GetCreatedFaces()), SetOf(created)) << c.name;
  }
}

// X2: the block with a round boss of radius 10 mm, 10 high, on its top at (50, 40) mm.
struct BossBlock {
  static constexpr double dx = 0.1, dy = 0.08, dz = 0.04, x = 0.05, y = 0.04, r = 0.01, h = 0.01;
  PK_BODY_t body = fixtures::makeBossPlate(dx, dy, dz, x, y, r, h);
  int top() const { return Face(body, x, y, dz + h); }
  int wall() const { return Face(body, x + r, y, dz + h / 2); }
  int blockTop() const { return Face(body, 0.01, 0.01, dz); }
  int topCircle() const { return Edge(body, x + r, y, dz + h); }
};

TEST_F(ExtrudeTest, BossFromItsTopWallEdgeOrEnds) {
  const BossBlock part;
  ASSERT_NE(part.body, 0);
  const IfrExtrusionControls controls;
  const Pick cases[] = {
      {"top face",
       [&](IfrExtrusionFeature& f) {
         return ExtrudeFromFace(part.top(), IFR_PROTRUSION, f, controls);
       }},
      {"wall face",
       [&](IfrExtrusionFeature& f) {
         return ExtrudeFromFace(part.wall(), IFR_PROTRUSION, f, controls);
       }},
      {"top circle",
       [&](IfrExtrusionFeature& f) {
         return ExtrudeFromEdges(ListOf({part.topCircle()}), IFR_PROTRUSION, f, controls);
       }},
      {"top and base",
       [&](IfrExtrusionFeature& f) {
         return ExtrudeFromEndFaces(part.top(), part.blockTop(), IFR_PROTRUSION, f, controls);
       }},
  };
  for (const Pick& c : cases) {
    IfrExtrusionFeature feature;
    const FROutcome out = c.run(feature);
    ASSERT_TRUE(out.ok()) << c.name << ": code " << out.GetErrorCode();
    ExpectSweep(feature, 0.0, 0.0, -BossBlock::h, c.name);
    EXPECT_NEAR(feature.GetDraftAngle(), 0.0, 1e-9) << c.name;
    EXPECT_NEAR(Volume(feature.GetSolid()), kPi * BossBlock::r * BossBlock::r * BossBlock::h, 1e-10)
        << c.name;
    EXPECT_EQ(SetOf(feature.GetCreatedEndFaces()), SetOf(std::vector<int>{part.top()})) << c.name;
    EXPECT_EQ(SetOf(feature.GetCreatedShellFaces()), SetOf(std::vector<int>{part.wall()}))
        << c.name;
    EXPECT_EQ(SetOf(feature.GetSupportEndFaces()), SetOf(std::vector<int>{part.blockTop()}))
        << c.name;
  }
}

TEST_F(ExtrudeTest, BossFromAShellFaceNeedsBothEndsOnIt) {
  // X3: a lone cylinder: its two discs both border the picked wall.
  const double r = 0.01, h = 0.03;
  const PK_BODY_t cylinder = fixtures::makeCylinderBody(r, h);
  ASSERT_NE(cylinder, 0);
  const int wall = Face(cylinder, r, 0.0, h / 2);
  IfrExtrusionFeature feature;
  const FROutcome out = BossExtrudeFromShellFace(wall, feature, IfrExtrusionControls());
  ASSERT_TRUE(out.ok()) << out.GetErrorCode();
  EXPECT_NEAR(feature.GetDepth(), h, 1e-9);
  EXPECT_NEAR(Volume(feature.GetSolid()), kPi * r * r * h, 1e-10);
  EXPECT_EQ(SetOf(feature.GetCreatedEndFaces()),
            SetOf(std::vector<int>{Face(cylinder, 0.0, 0.0, 0.0), Face(cylinder, 0.0, 0.0, h)}));

  // On X2 the boss's base is the block's top, which its wall does not bound alone: no boss
  // is found, and the caller hears so.
  const BossBlock part;
  IfrExtrusionFeature untouched;
  const FROutcome refused =
      BossExtrudeFromShellFace(part.wall(), untouched, IfrExtrusionControls());
  EXPECT_EQ(refused.GetErrorCode(), FRIfrError.MessageCode(FRIfrErrorRows::IFR_ERROR_wrong_inputs));
  EXPECT_EQ(untouched.GetSolid(), 0);
  EXPECT_EQ(untouched.GetCreatedFaces().num_entry(), 0);
}

TEST_F(ExtrudeTest, IslandsSetTheDepthOrRefuseTheEndFaces) {
  const double dx = 0.1, dy = 0.08, dz = 0.04, x0 = 0.03, y0 = 0.025, w = 0.04, l = 0.03;
  const double depth = 0.015, ix = 0.05, iy = 0.04, ir = 0.005;
  const IfrExtrusionControls controls;
  // X4a: the island ends 5 mm below the top: the feature reaches the island's level only.
  const PK_BODY_t low =
      fixtures::makeRoundIslandPocketBlock(dx, dy, dz, x0, y0, w, l, depth, ix, iy, ir, 0.005);
  ASSERT_NE(low, 0);
  const int lowFloor = Face(low, x0 + 0.002, y0 + 0.002, dz - depth);
  IfrExtrusionFeature fromFloor;
  ASSERT_TRUE(ExtrudeFromFace(lowFloor, IFR_DEPRESSION, fromFloor, controls).ok());
  EXPECT_NEAR(fromFloor.GetDepth(), 0.010, 1e-9);
  IfrExtrusionFeature between;
  EXPECT_EQ(
      ExtrudeFromEndFaces(lowFloor, Face(low, 0.01, 0.01, dz), IFR_DEPRESSION, between, controls)
          .GetErrorCode(),
      FRIfrError.MessageCode(FRIfrErrorRows::IFR_ERROR_geometry_check_failed));
  EXPECT_EQ(between.GetSolid(), 0);

  // X4b: the island flush with the top: the whole pocket, the island left out of its solid.
  const PK_BODY_t flush =
      fixtures::makeRoundIslandPocketBlock(dx, dy, dz, x0, y0, w, l, depth, ix, iy, ir, 0.0);
  ASSERT_NE(flush, 0);
  const int floor = Face(flush, x0 + 0.002, y0 + 0.002, dz - depth);
  const double volume = (w * l - kPi * ir * ir) * depth;
  IfrExtrusionFeature ends, face;
  ASSERT_TRUE(
      ExtrudeFromEndFaces(floor, Face(flush, 0.01, 0.01, dz), IFR_DEPRESSION, ends, controls).ok());
  ASSERT_TRUE(ExtrudeFromFace(floor, IFR_DEPRESSION, face, controls).ok());
  for (const IfrExtrusionFeature* f : {&ends, &face}) {
    EXPECT_NEAR(f->GetDepth(), depth, 1e-9);
    EXPECT_NEAR(Volume(f->GetSolid()), volume, 1e-11);
  }
}

TEST_F(ExtrudeTest, DraftedWallsGiveTheirDraftAndTaperedSolid) {
  const double dx = 0.1, dy = 0.08, dz = 0.04, x0 = 0.03, y0 = 0.025, w = 0.04, l = 0.03;
  const double depth = 0.015, draft = 5.0 * kPi / 180.0;
  const IfrExtrusionControls controls;
  // X5 without the island: walls leaning out by 5 degrees.
  const PK_BODY_t part = fixtures::makeDraftedIslandPocketBlock(dx, dy, dz, x0, y0, w, l, depth,
                                                                draft, 0.0, 0.0, 0.0, 0.0);
  ASSERT_NE(part, 0);
  IfrExtrusionFeature feature;
  const FROutcome out = ExtrudeFromFace(Face(part, x0 + w / 2, y0 + l / 2, dz - depth),
                                        IFR_DEPRESSION, feature, controls);
  ASSERT_TRUE(out.ok()) << out.GetErrorCode();
  EXPECT_NEAR(std::fabs(feature.GetDraftAngle()), draft, 1e-7);
  ExpectSweep(feature, 0.0, 0.0, depth, "drafted");
  const double g = depth * std::tan(draft);
  const double prismatoid =
      depth / 6.0 * (w * l + 4.0 * (w + g) * (l + g) + (w + 2 * g) * (l + 2 * g));
  EXPECT_NEAR(Volume(feature.GetSolid()), prismatoid, 1e-10);

  // A boss whose wall leans in towards its top by the same draft, from its top: the same
  // draft, and the frustum from the top down to the block.
  const double r = 0.01, h = 0.01, top = r - h * std::tan(draft);
  const PK_BODY_t boss = fixtures::makeDraftedBossBlock(dx, dy, dz, 0.05, 0.04, r, h, draft);
  ASSERT_NE(boss, 0);
  IfrExtrusionFeature fromTop;
  ASSERT_TRUE(
      ExtrudeFromFace(Face(boss, 0.05, 0.04, dz + h), IFR_PROTRUSION, fromTop, controls).ok());
  EXPECT_NEAR(fromTop.GetDraftAngle(), feature.GetDraftAngle(), 1e-9);
  ExpectSweep(fromTop, 0.0, 0.0, -h, "drafted boss");
  EXPECT_NEAR(Volume(fromTop.GetSolid()), kPi * h / 3.0 * (r * r + r * top + top * top), 1e-11);

  // X5 with an island drafted by 2 degrees: the loops disagree.
  const PK_BODY_t island = fixtures::makeDraftedIslandPocketBlock(
      dx, dy, dz, x0, y0, w, l, depth, draft, 0.05, 0.04, 0.005, 2.0 * kPi / 180.0);
  ASSERT_NE(island, 0);
  IfrExtrusionFeature refused;
  EXPECT_EQ(ExtrudeFromFace(Face(island, x0 + 0.002, y0 + 0.002, dz - depth), IFR_DEPRESSION,
                            refused, controls)
                .GetErrorCode(),
            FRIfrError.MessageCode(FRIfrErrorRows::IFR_ERROR_draft_angle_check_failed));
}

TEST_F(ExtrudeTest, OpeningEdgesTurnTheAskedSense) {
  const PocketBlock part;
  const std::vector<int> opening = part.edgesAt(PocketBlock::dz);
  IfrExtrusionFeature feature;
  // Two of the opening's edges, asked as a depression: they are convex, the face they lie on
  // is the top, and the walls all end on the floor, so the whole opening is the profile and
  // the feature sweeps down into the part.
  const FROutcome out = ExtrudeFromEdges(ListOf({opening[0], opening[2]}), IFR_DEPRESSION, feature,
                                         IfrExtrusionControls());
  ASSERT_TRUE(out.ok()) << out.GetErrorCode();
  ExpectSweep(feature, 0.0, 0.0, -PocketBlock::depth, "opening");
  EXPECT_NEAR(Volume(feature.GetSolid()), PocketBlock::w * PocketBlock::l * PocketBlock::depth,
              1e-12);
  EXPECT_EQ(SetOf(feature.GetCreatedShellFaces()), SetOf(part.walls()));
  EXPECT_EQ(SetOf(feature.GetSupportEndFaces()), SetOf(std::vector<int>{part.top()}));
}

TEST_F(ExtrudeTest, SenseOfAnOpenChainAcrossAFace) {
  // X6: a block stepped down along its front; the upper top's edges round three sides are
  // convex. As a protrusion they outline the part standing above the step's floor; as a
  // depression the sense would turn, but their chain closes over the face, not an opening.
  const double dx = 0.1, dy = 0.08, dz = 0.04, sy = 0.03, sz = 0.01;
  const PK_BODY_t part = fixtures::makeStepBlock(dx, dy, dz, sy, sz);
  ASSERT_NE(part, 0);
  const AFRList<int> chain = ListOf({Edge(part, 0.0, (sy + dy) / 2, dz), Edge(part, dx / 2, sy, dz),
                                     Edge(part, dx, (sy + dy) / 2, dz)});
  IfrExtrusionFeature raised;
  ASSERT_TRUE(ExtrudeFromEdges(chain, IFR_PROTRUSION, raised, IfrExtrusionControls()).ok());
  ExpectSweep(raised, 0.0, 0.0, -sz, "raised");
  EXPECT_NEAR(Volume(raised.GetSolid()), dx * (dy - sy) * sz, 1e-12);
  IfrExtrusionFeature sunk;
  EXPECT_EQ(ExtrudeFromEdges(chain, IFR_DEPRESSION, sunk, IfrExtrusionControls()).GetErrorCode(),
            FRIfrError.MessageCode(FRIfrErrorRows::IFR_ERROR_wrong_inputs));
}

TEST_F(ExtrudeTest, RoundedCornerFromEitherArcEdge) {
  // The sample part's vertical edge at (100, 60) mm rounded with radius 8 mm over its 30 mm
  // height: either arc of the round, picked alone, closes by its chord round the corner's
  // segment, whatever way the arc runs.
  PK_BODY_t part = 0;
  ASSERT_EQ(FR_KERNEL_make_sample_part(&part), 0);
  const double r = 0.008, h = 0.03, c = std::sqrt(0.5) * r;
  const double segment = (kPi / 4 - 0.5) * r * r * h;
  for (const double z : {0.0, h}) {
    IfrExtrusionFeature corner;
    const FROutcome out = ExtrudeFromEdges(ListOf({Edge(part, 0.092 + c, 0.052 + c, z)}),
                                           IFR_PROTRUSION, corner, IfrExtrusionControls());
    ASSERT_TRUE(out.ok()) << "at z " << z << ": " << out.GetErrorCode();
    ExpectSweep(corner, 0.0, 0.0, z == 0.0 ? h : -h, "corner");
    EXPECT_NEAR(Volume(corner.GetSolid()), segment, 1e-12) << "at z " << z;
  }
}

TEST_F(ExtrudeTest, RefusedPicksNameTheReasonAndLeaveTheFeature) {
  const PocketBlock part;
  const BossBlock boss;
  const IfrExtrusionControls controls;
  const int wrong = FRIfrError.MessageCode(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  const std::vector<int> floorEdges = part.edgesAt(PocketBlock::floor);
  const std::vector<int> opening = part.edgesAt(PocketBlock::dz);
  struct Refusal : Pick {
    int code;
  };
  const Refusal cases[] = {
      {"an edge twice",
       [&](IfrExtrusionFeature& f) {
         return ExtrudeFromEdges(ListOf({floorEdges[0], floorEdges[0]}), IFR_DEPRESSION, f,
                                 controls);
       },
       wrong},
      {"no edges",
       [&](IfrExtrusionFeature& f) {
         return ExtrudeFromEdges(ListOf({}), IFR_DEPRESSION, f, controls);
       },
       wrong},
      {"an outer edge between two planes",
       [&](IfrExtrusionFeature& f) {
         return ExtrudeFromEdges(ListOf({Edge(part.body, 0.0, 0.01, PocketBlock::dz)}),
                                 IFR_DEPRESSION, f, controls);
       },
       wrong},
      {"end faces swapped",
       [&](IfrExtrusionFeature& f) {
         return ExtrudeFromEndFaces(part.top(), part.floorFace(), IFR_DEPRESSION, f, controls);
       },
       wrong},
      {"end face behind the start",
       [&](IfrExtrusionFeature& f) {
         return ExtrudeFromEndFaces(part.floorFace(), Face(part.body, 0.05, 0.04, 0.0),
                                    IFR_DEPRESSION, f, controls);
       },
       wrong},
      {"a cylindrical start face",
       [&](IfrExtrusionFeature& f) {
         return ExtrudeFromEndFaces(boss.wall(), boss.blockTop(), IFR_PROTRUSION, f, controls);
       },
       wrong},
      {"a protrusion on the whole opening",
       [&](IfrExtrusionFeature& f) {
         return ExtrudeFromEdges(ListOf(opening), IFR_PROTRUSION, f, controls);
       },
       wrong},
      {"an unknown volume type",
       [&](IfrExtrusionFeature& f) {
         return ExtrudeFromFace(part.floorFace(), static_cast<VOLUME_TYPE>(5), f, controls);
       },
       wrong},
      {"one edge of a face for a chain",
       [&](IfrExtrusionFeature& f) {
         return ExtrudeFromChainedEdgesOfFace(ListOf({floorEdges[0]}), part.floorFace(),
                                              IFR_DEPRESSION, f);
       },
       wrong},
  };
  for (const Refusal& c : cases) {
    IfrExtrusionFeature feature;
    feature.SetCreatedFaces(ListOf({42}));
    const FROutcome out = c.run(feature);
    EXPECT_EQ(out.GetErrorCode(), c.code) << c.name;
    EXPECT_EQ(SetOf(feature.GetCreatedFaces()), SetOf(std::vector<int>{42})) << c.name;
    EXPECT_EQ(feature.GetSolid(), 0) << c.name;
  }
}

TEST_F(ExtrudeTest, ChainedEdgesOfAFaceRunFromTheFirstPickToTheSecond) {
  const PocketBlock part;
  const std::vector<int> edges = part.edgesAt(PocketBlock::floor);
  // From the wall at x = x0 round to the wall at x = x0 + w: three of the floor's edges, an
  // open outline of the whole floor.
  IfrExtrusionFeature feature;
  const FROutcome out = ExtrudeFromChainedEdgesOfFace(ListOf({edges[0], edges[1]}),
                                                      part.floorFace(), IFR_DEPRESSION, feature);
  ASSERT_TRUE(out.ok()) << out.GetErrorCode();
  EXPECT_NEAR(feature.GetDepth(), PocketBlock::depth, 1e-9);
  EXPECT_NEAR(Volume(feature.GetSolid()), PocketBlock::w * PocketBlock::l * PocketBlock::depth,
              1e-12);
}

TEST_F(ExtrudeTest, NaturalExtensionMakesTheWholeDisc) {
  const double dz = 0.04, r = 0.01, depth = 0.012;
  const PK_BODY_t part = fixtures::makeTwoArcPocketBlock(0.1, 0.08, dz, 0.05, 0.04, r, depth);
  ASSERT_NE(part, 0);
  // One of the floor's two half circles.
  const int arc = Edge(part, 0.05, 0.04 - r, dz - depth);
  for (const int natural : {0, 1}) {
    IfrExtrusionControls controls;
    controls.SetNaturalExtensionProfile(natural);
    IfrExtrusionFeature feature;
    const FROutcome out = ExtrudeFromEdges(ListOf({arc}), IFR_DEPRESSION, feature, controls);
    ASSERT_TRUE(out.ok()) << "natural " << natural << ": " << out.GetErrorCode();
    const double disc = kPi * r * r;
    EXPECT_NEAR(Area(feature.GetSheetBody()), natural ? disc : disc / 2, 1e-10)
        << "natural " << natural;
  }
}
}  // namespace
}  // namespace fr::interactive_test
