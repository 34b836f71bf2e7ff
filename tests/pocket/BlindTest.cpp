// Blind pockets through the first pipeline: walls, floors, rims, corner edges, directions,
// profiles and the faces a pocket takes, on blocks whose pockets are known from how they were
// cut.

#include "PocketTestSupport.h"
#include "features/CflFeature.h"
#include "fixtures/CoreFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/ParamFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/PocketFixtures.h"
#include "fixtures/SuppressFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "pocket/FRMcPocketControls.h"
#include "pocket/McPocketEntry.h"
#include "pocket/McPocketMessages.h"
#include "pocket/blind/McBlindPocketRecognizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace fr::pocket_test {
namespace {

using fixtures::PocketBlock;
using P = PocketBlock;

class BlindPocket : public PocketTest {};

// Returns a body tag for the caller to wrap. All sizes come from PocketBlock, so a test can work
// out the plane of each pocket face instead of searching for it.
int MakeFx1() {
  return fixtures::makePocketBlock(P::dx, P::dy, P::dz, P::x0, P::y0, P::w, P::l, P::depth);
}

// The four walls of the PocketBlock pocket.
std::vector<int> PocketWalls(const MOD_BODY& body) {
  // Each wall is found by axis, position and sign of its outward normal, which points away from
  // the material and into the pocket. The wall at x0 therefore faces +x and the one at x0 + w
  // faces -x.
  std::vector<int> walls;
  const double floor = P::dz - P::depth;
  const FRPosition mid(P::x0 + P::w / 2, P::y0 + P::l / 2, floor + P::depth / 2);
  walls.push_back(FaceWhere(body, PlaneAt(0, P::x0, 1)));
  walls.push_back(FaceWhere(body, PlaneAt(0, P::x0 + P::w, -1)));
  walls.push_back(FaceWhere(body, PlaneAt(1, P::y0, 1)));
  walls.push_back(FaceWhere(body, PlaneAt(1, P::y0 + P::l, -1)));
  (void)mid;
  return walls;
}

TEST_F(BlindPocket, SharpPocketIsOneBlindPocketWithItsWallsFloorAndRim) {
  const MOD_BODY body(MakeFx1());
  ASSERT_FALSE(body.isNULL());
  // Counted before recognition, because the profile sheets it makes are parts of the session as
  // well.
  const int parts = SessionParts();
  const int floor = FaceWhere(body, PlaneAt(2, P::dz - P::depth, 1));
  const int top = FaceWhere(body, PlaneAt(2, P::dz, 1));
  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizePockets(body.data(), clusters.list, nullptr).ok());
  ASSERT_EQ(clusters.list.num_entry(), 1);
  // The direction points from the opening down to the floor.
  EXPECT_TRUE(clusters.list[0]->GetDirection() == FRVector(0, 0, -1));
  const std::vector<FRMcPocketFeature*> pockets = clusters.Pockets();
  ASSERT_EQ(pockets.size(), 1u);
  FRMcPocketFeature* p = pockets[0];
  EXPECT_EQ(p->GetKind(), McPocketKindBlind);
  EXPECT_TRUE(SameSet(TagsOf(p->GetFeatureFaces()), PocketWalls(body)));
  EXPECT_EQ(TagsOf(p->GetBottomFaces()), std::vector<int>{floor});
  // The support face is the one round the opening, here the top of the block.
  EXPECT_EQ(TagsOf(p->GetSupportFaces()), std::vector<int>{top});
  EXPECT_EQ(p->GetOtherFaces().num_entry(), 4);
  EXPECT_TRUE(SameSet(TagsOf(p->GetFaceList()), PocketWalls(body)));
  EXPECT_NEAR(p->GetBasePoint().z(), P::dz - P::depth, 1e-9);
  EXPECT_TRUE(p->GetDirection() == FRVector(0, 0, -1));
  // The profile: a copy of the floor, in the floor's plane.
  ASSERT_NE(p->GetProfileSheet(), 0);
  EXPECT_NEAR(SheetArea(p->GetProfileSheet()), P::w * P::l, 1e-9);
  // Lowest and highest z are both at the floor's height, which shows that the sheet is flat and
  // lies in that plane.
  EXPECT_NEAR(BoxLow(p->GetProfileSheet()).z(), P::dz - P::depth, 1e-9);
  EXPECT_NEAR(BoxHigh(p->GetProfileSheet()).z(), P::dz - P::depth, 1e-9);
  EXPECT_EQ(p->GetFaceMap().GetCount(), 4);
  (void)McPocketDeleteClusters(clusters.list);
  // Deleting the clusters has to delete the pockets' profile sheets too, or the session would hold
  // more parts than at the start.
  EXPECT_EQ(SessionParts(), parts);
}

// The walls of the pocket run in the order of the ring: each shares an edge with the next.
bool RingCloses(const AFRList<int>& ring) {
  const int n = ring.num_entry();
  for (int i = 0; i < n; ++i) {
    // The modulo pairs the last wall with the first: with eight walls, index 7 is tested against
    // index 0.
    if (MOD_FACE(ring[i]).find_common_coedge(MOD_FACE(ring[(i + 1) % n])).isNULL()) return false;
  }
  // An empty ring passes the loop without a single test, so it is turned down here.
  return n > 0;
}

TEST_F(BlindPocket, SurveyMeasuresTheFloor) {
  const MOD_BODY body(MakeFx1());
  const int floor = FaceWhere(body, PlaneAt(2, P::dz - P::depth, 1));
  const int top = FaceWhere(body, PlaneAt(2, P::dz, 1));
  McBlindPocketRecognizer recogniser;
  AFRList<int> candidates;
  // Both faces are planar and face up, but just the floor has walls rising from its edges, so the
  // survey has to separate the two.
  candidates.push(floor).push(top);
  AFRList<McPocketBottomFace*> floors;
  AFRList<int> wallLess;
  recogniser.SurveyFloorFaces(candidates, floors, wallLess);
  ASSERT_EQ(floors.num_entry(), 1);
  const McPocketBottomFace* f = floors[0];
  EXPECT_EQ(f->m_face.data(), floor);
  // The floor is a rectangle with a wall on every edge, hence four wall edges and no open ones.
  EXPECT_EQ(f->m_nWallEdges, 4);
  EXPECT_EQ(f->m_nOpenEdges, 0);
  EXPECT_EQ(f->m_bRimParallel, 1);
  EXPECT_EQ(f->m_bExtruded, 1);
  EXPECT_EQ(f->m_bInnerWall, 0);
  // No clue is given to this recogniser. The comparator test below shows that an index of 1 ranks
  // ahead of this 100.
  EXPECT_EQ(f->m_nClueIndex, 100);
  EXPECT_EQ(f->m_nAxisRank, 1);
  EXPECT_EQ(TagsOf(f->m_rimFaces), std::vector<int>{top});
  // The top's edges are all convex, round the opening too: it is wall-less.
  EXPECT_EQ(TagsOf(wallLess), std::vector<int>{top});
  // The survey hands over its floor records as raw pointers, so they are deleted here.
  delete f;
}

// An answer of 1 keeps the first argument in front, -1 puts the second in front, and 0 is the
// answer for a null argument. Each key is set back to its equal value before the next one is
// changed, so that one key at a time decides.
TEST_F(BlindPocket, BottomFaceComparatorKeys) {
  const MOD_FACE none;
  McPocketBottomFace a(none, 4, 0, 0, 1, 0, 1, AFRList<int>(), 1, 100);
  McPocketBottomFace b(none, 4, 0, 0, 1, 0, 1, AFRList<int>(), 1, 100);
  // Two equal floors also give 1, not 0: a tie leaves the first argument in front.
  EXPECT_EQ(McPocketCompareBottomFaces(&a, &b), 1);
  EXPECT_EQ(McPocketCompareBottomFaces(nullptr, &b), 0);
  b.m_nClueIndex = 1;  // facing a clue goes first
  EXPECT_EQ(McPocketCompareBottomFaces(&a, &b), -1);
  b.m_nClueIndex = 100;
  // A floor with an inner wall goes ahead of one without.
  b.m_bInnerWall = 1;
  EXPECT_EQ(McPocketCompareBottomFaces(&a, &b), -1);
  b.m_bInnerWall = 0;
  // Five wall edges against four keep a in front.
  a.m_nWallEdges = 5;
  EXPECT_EQ(McPocketCompareBottomFaces(&a, &b), 1);
  a.m_nWallEdges = 4;
  // For the axis rank the lower number wins, so b with rank 1 goes ahead of a with rank 2.
  a.m_nAxisRank = 2;
  b.m_nAxisRank = 1;
  EXPECT_EQ(McPocketCompareBottomFaces(&a, &b), -1);
  // Axes: more floors first, then more wall edges.
  McPocketAxisInfo up(FRUnitVector(0, 0, 1), 3, 12, 0, 100);
  McPocketAxisInfo side(FRUnitVector(1, 0, 0), 2, 20, 0, 100);
  McPocketAxisInfo other(FRUnitVector(0, 1, 0), 2, 8, 4, 100);
  AFRList<McPocketAxisInfo*> axes;
  axes.push(&other).push(&side).push(&up);
  McPocketRankAxes(axes);
  // After ranking, m_nCount holds the place of the axis and no longer a number of floors: up was
  // built with 3 and now reads 1.
  EXPECT_EQ(up.m_nCount, 1);
  EXPECT_EQ(side.m_nCount, 2);
  EXPECT_EQ(other.m_nCount, 3);
}

TEST_F(BlindPocket, CornerFilletsStayWallsOfTheRing) {
  const double r = 0.003;
  const MOD_BODY body(fixtures::makeRoundedPocketBlock(P::dx, P::dy, P::dz, P::x0, P::y0,
                                                       P::x0 + P::w, P::y0 + P::l, P::depth, r));
  ASSERT_FALSE(body.isNULL());
  // The four upright corner fillets are the cylindrical faces of this body, and the size check
  // below makes sure of it.
  const std::vector<int> corners = FacesWhere(body, Cylindrical());
  ASSERT_EQ(corners.size(), 4u);
  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizePockets(body.data(), clusters.list, nullptr).ok());
  const std::vector<FRMcPocketFeature*> blind = clusters.PocketsOfKind(McPocketKindBlind);
  ASSERT_EQ(blind.size(), 1u);
  FRMcPocketFeature* p = blind[0];
  const std::vector<int> walls = TagsOf(p->GetFeatureFaces());
  // Four planar walls and four corner fillets. The fillets count as walls because the ring would
  // have gaps at the corners without them.
  EXPECT_EQ(walls.size(), 8u);
  for (int c : corners) EXPECT_NE(std::find(walls.begin(), walls.end(), c), walls.end());
  EXPECT_EQ(p->GetFaceList().num_entry(), 8);
  // The face list has to be in ring order, with planar walls and fillets taking turns, for each
  // face to share an edge with the next.
  EXPECT_TRUE(RingCloses(p->GetFaceList()));
  EXPECT_EQ(p->GetOtherFaces().num_entry(), 8);
  // The floor with its rounded corners is the profile.
  const double area = P::w * P::l - (4.0 - 3.14159265358979) * r * r;
  // Each rounded corner takes r * r - pi * r * r / 4 off the rectangle. With r = 0.003 the four
  // together take about 7.7e-6 square metres, far more than the tolerance, so a profile with sharp
  // corners would fail.
  EXPECT_NEAR(SheetArea(p->GetProfileSheet()), area, 1e-8);
}

// The fillets lie between the floor and the walls, so the floor does not touch a planar wall
// directly. The recogniser has to step across them to find the walls.
TEST_F(BlindPocket, FloorFilletsAreCrossedAndCopiedIntoThePocket) {
  const double r = 0.002;
  const MOD_BODY body(fixtures::makeFloorFilletedPocketBlock(
      P::dx, P::dy, P::dz, P::x0, P::y0, P::x0 + P::w, P::y0 + P::l, P::depth, r));
  ASSERT_FALSE(body.isNULL());
  const int parts = SessionParts();
  // The fillets make the floor smaller but leave it at the same height, so the same plane still
  // finds it.
  const int floor = FaceWhere(body, PlaneAt(2, P::dz - P::depth, 1));
  const std::vector<int> planarWalls = {
      FaceWhere(body, PlaneAt(0, P::x0, 1)), FaceWhere(body, PlaneAt(0, P::x0 + P::w, -1)),
      FaceWhere(body, PlaneAt(1, P::y0, 1)), FaceWhere(body, PlaneAt(1, P::y0 + P::l, -1))};
  {
    // The inner scope releases the clusters, and with them the pockets and their sheets, before
    // the session parts are counted again.
    Clusters clusters;
    ASSERT_TRUE(McPocketRecognizePockets(body.data(), clusters.list, nullptr).ok());
    const std::vector<FRMcPocketFeature*> blind = clusters.PocketsOfKind(McPocketKindBlind);
    ASSERT_EQ(blind.size(), 1u);
    FRMcPocketFeature* p = blind[0];
    // The walls are the four planar faces alone; the fillets are reported through the pocket's own
    // feature list, checked below.
    EXPECT_TRUE(SameSet(TagsOf(p->GetFeatureFaces()), planarWalls));
    EXPECT_EQ(TagsOf(p->GetBottomFaces()), std::vector<int>{floor});
    EXPECT_EQ(p->GetFlagA(), 1);
    // At least one fillet for each of the four floor edges. The exact number is left open, but
    // each entry has to be a fillet.
    EXPECT_GE(p->GetCflFeatures().num_entry(), 4);
    for (int i = 0; i < p->GetCflFeatures().num_entry(); ++i) {
      EXPECT_EQ(p->GetCflFeatures()[i]->GetType(), CflFillet);
    }
    EXPECT_NE(p->GetProfileSheet(), 0);
  }
  EXPECT_EQ(SessionParts(), parts);
}

TEST_F(BlindPocket, RimChamferIsCrossedToTheTop) {
  const MOD_BODY body(fixtures::makeRimChamferedPocketBlock(0.002));
  ASSERT_FALSE(body.isNULL());
  const int top = FaceWhere(body, PlaneAt(2, P::dz, 1));
  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizePockets(body.data(), clusters.list, nullptr).ok());
  const std::vector<FRMcPocketFeature*> blind = clusters.PocketsOfKind(McPocketKindBlind);
  ASSERT_EQ(blind.size(), 1u);
  // The chamfer shortens the walls without moving their planes, so PocketWalls still finds them.
  // The chamfer faces themselves must not be among the walls.
  EXPECT_TRUE(SameSet(TagsOf(blind[0]->GetFeatureFaces()), PocketWalls(body)));
  // The support is the top face, not the chamfer that lies between it and the walls.
  EXPECT_EQ(TagsOf(blind[0]->GetSupportFaces()), std::vector<int>{top});
}

TEST_F(BlindPocket, BossOnTheFloorIsAReversedBlindChild) {
  // In metres: a boss 10 mm square and 6 mm high, standing on the pocket floor.
  const double a = 0.010, h = 0.006, bx = 0.045, by = 0.025;
  const MOD_BODY body(fixtures::makeBossInPocketBlock(bx, by, a, h));
  ASSERT_FALSE(body.isNULL());
  const double floorZ = P::dz - P::depth;
  const int floor = FaceWhere(body, PlaneAt(2, floorZ, 1));
  const int bossTop = FaceWhere(body, PlaneAt(2, floorZ + h, 1));
  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizePockets(body.data(), clusters.list, nullptr).ok());
  ASSERT_EQ(clusters.list.num_entry(), 1);
  const AFRList<FRMcPocketFeature*>& order = clusters.list[0]->GetFeatures();
  ASSERT_EQ(order.num_entry(), 2);
  // A child comes before its parent, and the boss is the child of the pocket it stands in.
  FRMcPocketFeature* boss = order[0];
  FRMcPocketFeature* pocket = order[1];
  EXPECT_EQ(boss->GetKind(), McPocketKindReversedBlind);
  EXPECT_EQ(pocket->GetKind(), McPocketKindBlind);
  EXPECT_EQ(boss->GetFeatureFaces().num_entry(), 4);
  // For a boss the roles are turned round: its bottom face is its own top, and its support is the
  // pocket floor at its foot.
  EXPECT_EQ(TagsOf(boss->GetBottomFaces()), std::vector<int>{bossTop});
  EXPECT_EQ(TagsOf(boss->GetSupportFaces()), std::vector<int>{floor});
  EXPECT_NEAR(boss->GetBasePoint().z(), floorZ + h, 1e-9);
  EXPECT_TRUE(SameSet(TagsOf(pocket->GetFeatureFaces()), PocketWalls(body)));
  EXPECT_EQ(TagsOf(pocket->GetBottomFaces()), std::vector<int>{floor});
  EXPECT_TRUE(boss->GetParentFeatures().find(pocket));
  EXPECT_NE(boss->GetProfileSheet(), 0);
  // The sharp pocket has four entries in its face map, but a reversed blind pocket has none.
  EXPECT_EQ(boss->GetFaceMap().GetCount(), 0);
}

// The floor round the boss cut into four flat pieces that close a ring: the walks from piece
// to piece across the flat edges end, and the blind pockets found stand on those pieces only,
// all of them taken.
TEST_F(BlindPocket, FloorCutIntoARingOfPiecesEndsWithEveryPieceTaken) {
  const double a = 0.010, h = 0.006, bx = 0.045, by = 0.025;
  const MOD_BODY body(fixtures::makeBossInPocketBlock(bx, by, a, h));
  ASSERT_FALSE(body.isNULL());
  const double floorZ = P::dz - P::depth;
  // The middle lines of the boss, so that each cut meets a side of it and not a corner.
  const double xm = bx + a / 2, ym = by + a / 2;
  // From the pocket's walls to the boss: below, above, left and right of it.
  const struct {
    // Start point, direction and length of a cut. The first starts at y0 and is by - y0 long, so
    // it ends at by, on the near side of the boss. Every cut has to reach both the wall and the
    // boss, because a line that stops short does not split the face.
    double x, y, dx, dy, length;
  } cuts[] = {
      {xm, P::y0, 0, 1, by - P::y0},
      {xm, by + a, 0, 1, P::y0 + P::l - by - a},
      {P::x0, ym, 1, 0, bx - P::x0},
      {bx + a, ym, 1, 0, P::x0 + P::w - bx - a},
  };
  for (const auto& c : cuts) {
    // The line lies at the height of the floor, so the imprint divides the floor without removing
    // material. Its direction has unit length, which makes the interval from 0 to length a
    // distance in metres.
    const PK_CURVE_t line = fixtures::makeLine(c.x, c.y, floorZ, c.dx, c.dy, 0);
    ASSERT_EQ(PK_BODY_imprint_curve(body.data(), line, {{0.0, c.length}}, nullptr, nullptr, nullptr,
                                    nullptr),
              PK_ERROR_no_errors);
  }
  const std::vector<int> pieces = FacesWhere(body, PlaneAt(2, floorZ, 1));
  // A ring needs two cuts before it falls apart into two pieces, and four cuts give four. Fewer
  // pieces would mean that a cut had not gone right across.
  ASSERT_EQ(pieces.size(), 4u);
  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizePockets(body.data(), clusters.list, nullptr).ok());
  const std::vector<FRMcPocketFeature*> blind = clusters.PocketsOfKind(McPocketKindBlind);
  ASSERT_FALSE(blind.empty());
  // Gathers each floor once, since pockets may share a piece. Every floor has to be one of the
  // pieces, and the comparison at the end also asks that no piece is left out.
  std::vector<int> floors;
  for (FRMcPocketFeature* pocket : blind) {
    for (int floor : TagsOf(pocket->GetBottomFaces())) {
      EXPECT_NE(std::find(pieces.begin(), pieces.end(), floor), pieces.end());
      if (std::find(floors.begin(), floors.end(), floor) == floors.end()) floors.push_back(floor);
    }
  }
  EXPECT_TRUE(SameSet(floors, pieces));
}

TEST_F(BlindPocket, NestedPocketIsTheChildAndComesFirst) {
  // Pocket A 60 x 40 mm, 5 deep; pocket B 20 x 10 mm in A's floor, 5 deeper.
  const int tag = fixtures::makeBlock(P::dx, P::dy, P::dz);
  // The box ends 1 mm above the block, so its top does not coincide with the block's top face when
  // the opening is cut.
  ASSERT_EQ(fixtures::cutBox(tag, 0.020, 0.010, P::dz - 0.005, 0.080, 0.050, P::dz + 0.001), 0);
  // The upper half of this box lies in the space A has already opened. The cut takes material from
  // A's floor at 5 mm down to B's floor at 10 mm.
  ASSERT_EQ(fixtures::cutBox(tag, 0.040, 0.025, P::dz - 0.010, 0.060, 0.035, P::dz), 0);
  const MOD_BODY body(tag);
  const int floorA = FaceWhere(body, PlaneAt(2, P::dz - 0.005, 1));
  const int floorB = FaceWhere(body, PlaneAt(2, P::dz - 0.010, 1));
  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizePockets(body.data(), clusters.list, nullptr).ok());
  ASSERT_EQ(clusters.list.num_entry(), 1);
  const AFRList<FRMcPocketFeature*>& order = clusters.list[0]->GetFeatures();
  ASSERT_EQ(order.num_entry(), 2);
  // B is the child, so it comes first although it was cut second.
  EXPECT_EQ(TagsOf(order[0]->GetBottomFaces()), std::vector<int>{floorB});
  EXPECT_EQ(TagsOf(order[1]->GetBottomFaces()), std::vector<int>{floorA});
  // B opens into A's floor, which makes that floor the support of B and the bottom of A. This
  // shared face is what links child and parent.
  EXPECT_EQ(TagsOf(order[0]->GetSupportFaces()), std::vector<int>{floorA});
  EXPECT_TRUE(order[0]->GetParentFeatures().find(order[1]));
  // A's profile is its whole outline: the holed floor is no shortcut.
  EXPECT_NEAR(SheetArea(order[1]->GetProfileSheet()), 0.060 * 0.040, 1e-9);
  // B measures 0.0002 square metres. A's floor with the hole in it would give 0.0024 - 0.0002 =
  // 0.0022 instead of the full 0.0024, so the tolerance tells the two apart.
  EXPECT_NEAR(SheetArea(order[0]->GetProfileSheet()), 0.020 * 0.010, 1e-9);
}

// Cavity-volume mode cuts the caller's work body slab by slab on copies: the run leaves the
// caller's body as it was and none of the cuts behind.
TEST_F(BlindPocket, CavityVolumeModeLeavesTheWorkBodyAndNoCuts) {
  const int tag = fixtures::makeBlock(P::dx, P::dy, P::dz);
  ASSERT_EQ(fixtures::cutBox(tag, 0.020, 0.010, P::dz - 0.005, 0.080, 0.050, P::dz + 0.001), 0);
  ASSERT_EQ(fixtures::cutBox(tag, 0.040, 0.025, P::dz - 0.010, 0.060, 0.035, P::dz), 0);
  const MOD_BODY body(tag);
  // The volume still to machine: both pockets' boxes, A's over B's.
  const int work = fixtures::makeBox(0.020, 0.010, P::dz - 0.005, 0.080, 0.050, P::dz);
  // The top of this box is at the height where A's box ends, so the two touch over B's outline and
  // unite into one body.
  MOD_BODY lower(fixtures::makeBox(0.040, 0.025, P::dz - 0.010, 0.060, 0.035, P::dz - 0.005));
  ASSERT_NE(work, 0);
  ASSERT_EQ(MOD_BODY(work).unite(lower), 1);
  // The number of faces serves as a fingerprint of the work body: a slab cut from the original and
  // not from a copy would be likely to change it.
  const int workFaces = MOD_BODY(work).num_faces();
  // Counted after the boxes are united, so that the block and the finished work body are both in
  // the number and the run itself is all that can change it.
  const int parts = SessionParts();
  FRMcPocketControls controls;
  controls.SetCavityVolumeFlag(1);
  controls.SetWIPBody(work);
  {
    Clusters clusters;
    ASSERT_TRUE(McPocketRecognizePockets(body.data(), clusters.list, &controls).ok());
    // In this mode a pocket may be reported as blind or as floor only. Both kinds are added up,
    // and at least one for each of A and B is expected.
    EXPECT_GE(clusters.PocketsOfKind(McPocketKindBlind).size() +
                  clusters.PocketsOfKind(McPocketKindFloorOnly).size(),
              2u);
  }
  EXPECT_EQ(SessionParts(), parts);
  EXPECT_EQ(MOD_BODY(work).num_faces(), workFaces);
}

// The same body serves three runs. Each has its own host, so that recorded codes and stops do not
// carry over from one run to the next.
TEST_F(BlindPocket, ProgressCodesInOrderAndHostStops) {
  using namespace FRMcPocketProgressRows;
  const MOD_BODY body(MakeFx1());
  {
    RecordingHost host;
    Clusters clusters;
    ASSERT_TRUE(McPocketRecognizePockets(body.data(), clusters.list, nullptr).ok());
    const std::vector<int> rows = host.Rows();
    // Asserted before indexing: the checks below read the first five codes and the last one.
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(rows[0], FRMCPOCKET_START_THROUGH_POCKET_RECOGNIZER);
    EXPECT_EQ(rows[1], FRMCPOCKET_THROUGH_CLUES_TO_PROCESS);
    EXPECT_EQ(rows[2], FRMCPOCKET_END_THROUGH_POCKET_RECOGNIZER);
    // The blind search starts after the through search has reported its end, even though this body
    // has no through pocket.
    EXPECT_EQ(rows[3], FRMCPOCKET_START_BLIND_POCKET_RECOGNIZER);
    EXPECT_EQ(rows[4], FRMCPOCKET_BLIND_PHASEONE_FACES_TO_PROCESS);
    EXPECT_EQ(rows.back(), FRMCPOCKET_END_PROFILER);
    EXPECT_EQ(host.Count(FRMCPOCKET_START_PROFILER), 1);
    EXPECT_EQ(clusters.PocketsOfKind(McPocketKindBlind).size(), 1u);
  }
  {
    RecordingHost host;
    // Stops the first time the number of phase one faces is announced, before any face is worked
    // on. The run still ends with a good outcome, because a stop by the host is not an error, but
    // it has no blind pocket.
    host.StopAt(FRMCPOCKET_BLIND_PHASEONE_FACES_TO_PROCESS, 1);
    Clusters clusters;
    ASSERT_TRUE(McPocketRecognizePockets(body.data(), clusters.list, nullptr).ok());
    EXPECT_EQ(clusters.PocketsOfKind(McPocketKindBlind).size(), 0u);
    EXPECT_EQ(host.Count(FRMCPOCKET_BLIND_PHASEONE_FACE_PROCESSED), 0);
  }
  {
    RecordingHost host;
    // Stopping in phase two comes too late to lose the pocket: what was found up to then is kept
    // and returned.
    host.StopAt(FRMCPOCKET_BLIND_PHASETWO_FACE_PROCESSED, 1);
    Clusters clusters;
    ASSERT_TRUE(McPocketRecognizePockets(body.data(), clusters.list, nullptr).ok());
    EXPECT_EQ(clusters.PocketsOfKind(McPocketKindBlind).size(), 1u);
  }
}

TEST_F(BlindPocket, RimFacesOfTheFloorAndFailureOnACylinder) {
  const MOD_BODY body(MakeFx1());
  const int floor = FaceWhere(body, PlaneAt(2, P::dz - P::depth, 1));
  const int top = FaceWhere(body, PlaneAt(2, P::dz, 1));
  AFRList<int> rims;
  // Starting from the floor alone, the search climbs the walls to the face round the opening.
  EXPECT_TRUE(McPocketCollectBlindPocketRimFaces(&floor, nullptr, &rims).ok());
  EXPECT_EQ(TagsOf(rims), std::vector<int>{top});
  // The side of a cylinder is not planar and cannot be a pocket floor, so it serves as the failing
  // input.
  const MOD_BODY cylinder(fixtures::makeCylinder(0.01, 0.02));
  const int side = FaceWhere(cylinder, Cylindrical());
  AFRList<int> none;
  const FROutcome failed = McPocketCollectBlindPocketRimFaces(&side, nullptr, &none);
  EXPECT_FALSE(failed.ok());
  // The message code is checked as well, so that a failure for another reason does not pass.
  EXPECT_EQ(failed.GetErrorCode(),
            FRMcPocketError.MessageCode(
                FRMcPocketErrorRows::MCPOCKET_RECOGNITION_FAILED_insufficient_data));
  // A failed call leaves the output list empty.
  EXPECT_EQ(none.num_entry(), 0);
}

TEST_F(BlindPocket, SingleFaceEntriesBuildAtTheFloorAndListCandidates) {
  const MOD_BODY body(MakeFx1());
  const int floor = FaceWhere(body, PlaneAt(2, P::dz - P::depth, 1));
  AFRList<FRMcPocketFeature*> pockets;
  // Works from a single face tag, without a body or clusters. The caller gets the pockets and has
  // to delete them.
  ASSERT_TRUE(McPocketRecognizeBlindPocketsAtFaceWithDefaults(&floor, &pockets).ok());
  ASSERT_EQ(pockets.num_entry(), 1);
  EXPECT_TRUE(SameSet(TagsOf(pockets[0]->GetFeatureFaces()), PocketWalls(body)));
  AFRList<int> all, candidates;
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) all.push(faces.get(i));
  // Runs while the pockets from the call above still exist, because it is their hold on the floor
  // and walls that takes those faces off the list.
  ASSERT_TRUE(McPocketFindBlindPocketCandidateFaces(all, &candidates).ok());
  // Every face is planar; the claimed floor and walls are not candidates any more.
  EXPECT_EQ(candidates.num_entry(), all.num_entry() - 5);
  EXPECT_FALSE(candidates.find(floor));
  for (int i = 0; i < pockets.num_entry(); ++i) (void)McPocketDeleteFeature(pockets[i]);
  // A face of no body: nothing.
  const int none = 0;
  AFRList<FRMcPocketFeature*> empty;
  // Tag 0 names no face. The call succeeds with an empty list, unlike the cylinder above, which is
  // a real face of the wrong shape.
  EXPECT_TRUE(McPocketRecognizeBlindPocketsAtFaceWithDefaults(&none, &empty).ok());
  EXPECT_EQ(empty.num_entry(), 0);
}
}  // namespace
}  // namespace fr::pocket_test
