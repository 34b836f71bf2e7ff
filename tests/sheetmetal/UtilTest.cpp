// The sheet-metal toolbox on parts whose faces the tests pick by where they lie: neighbours,
// faces between face sets, coplanar and smooth growth, chamfer and fillet marks, sides of
// the sheet, record queries, coedge chains and shape queries.

#include "SheetMetalTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "blends/CflControls.h"
#include "blends/CflModelAttribs.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "fixtures/MergeFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/SheetMetalFixtures.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "param/FRSketch.h"
#include "sheetmetal/infrastructure/SMFRBendData.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace fr::sheetmetal_test {
namespace {

using UtilP = fixtures::SheetPlate;
using L = fixtures::LBracket;

// P1 with its faces picked by where they lie.
class Plate : public SheetPlateTest {
 protected:
  void SetUp() override {
    SheetPlateTest::SetUp();
    // The order matters to the tests: entries 0 and 1 lie opposite each other and share no corner,
    // while 0 and 2 meet at one.
    outerSides = {side, FaceWhere(body, FlatAt(0, UtilP::dx)), FaceWhere(body, FlatAt(1, 0.0)),
                  FaceWhere(body, FlatAt(1, UtilP::dy))};
    // A wall qualifies only if it stays inside the cutout's range in both x and y, which the large
    // top and bottom faces and the outer sides do not. The count is asserted because tests index
    // into this list.
    cutoutWalls = FacesWhere(
        body, Both(Within(0, UtilP::cutX0, UtilP::cutX1), Within(1, UtilP::cutY0, UtilP::cutY1)));
    ASSERT_EQ(cutoutWalls.size(), 4u);
    // Nine faces in all: four outer sides, the hole and four cutout walls. With top and bottom
    // they make up the plate's eleven faces, the number the coincidence test expects.
    walls = outerSides;
    walls.push_back(hole);
    walls.insert(walls.end(), cutoutWalls.begin(), cutoutWalls.end());
  }
  // The coedges of the outer loop only; the inner list is collected just to keep the hole and the
  // cutout apart. The order of the kernel's list is kept, since the chain test compares against
  // it.
  AFRList<int> OuterLoopCoedges(int face) const {
    MODENT_LIST outer;
    MODENT_LIST inner;
    MOD_FACE(face).all_coedges(&outer, &inner);
    AFRList<int> coedges;
    for (int i = 0; i < outer.num_ents(); ++i) coedges.push(outer.get(i));
    return coedges;
  }

  SMFRUtil util;
  std::vector<int> outerSides;
  std::vector<int> cutoutWalls;
  std::vector<int> walls;
};

TEST_F(Plate, NeighboursAcrossOuterOrAllLoops) {
  AFRList<int> outer;
  util.GetAdjacentFaces(MOD_FACE(top), outer);
  // The hole and the cutout meet the top on inner loops, so they appear only in the second query,
  // over all loops.
  EXPECT_TRUE(SameSet(TagsOf(outer), outerSides));
  AFRList<int> all;
  util.GetAllAdjacentFaces(MOD_FACE(top), all);
  EXPECT_TRUE(SameSet(TagsOf(all), walls));
  // An empty list or a single face counts as having no isolated face. Top and bottom share no
  // edge, so that pair fails, while top and a side pass.
  EXPECT_EQ(util.HasNoIsolatedFace(AFRList<int>()), 1);
  EXPECT_EQ(util.HasNoIsolatedFace(ListOf({top})), 1);
  EXPECT_EQ(util.HasNoIsolatedFace(ListOf({top, bottom})), 0);
  EXPECT_EQ(util.HasNoIsolatedFace(ListOf({top, outerSides[0]})), 1);
  EXPECT_EQ(util.TouchesFacesAtVertex(MOD_FACE(outerSides[0]), ListOf({outerSides[1]})), 0);
  EXPECT_EQ(util.TouchesFacesAtVertex(MOD_FACE(outerSides[0]), ListOf({outerSides[2]})), 1);
  EXPECT_EQ(util.IsAdjacentToAnyFace(MOD_FACE(hole), ListOf({bottom})), 1);
}

TEST_F(Plate, FacesBetweenTopAndBottom) {
  AFRList<int> common;
  util.GetCommonNeighbourFaces(ListOf({top}), ListOf({bottom}), common, 0);
  EXPECT_TRUE(SameSet(TagsOf(common), walls));
  // The right-angle test needs the recogniser's tolerance.
  AFRList<int> between;
  util.GetFacesBetweenFaceSets(ListOf({top}), ListOf({bottom}), between, 0);
  EXPECT_EQ(between.num_entry(), 0);
  Seed();
  // The same call as before seeding; the list is still empty from the first attempt, so it needs
  // no clearing.
  util.GetFacesBetweenFaceSets(ListOf({top}), ListOf({bottom}), between, 0);
  EXPECT_TRUE(SameSet(TagsOf(between), walls));
  AFRList<int> inclined;
  // The walls stand square to the sheet, so the same two sets that have nine right-angled faces
  // between them have no inclined one.
  util.GetInclinedFacesBetweenFaceSets(ListOf({top}), ListOf({bottom}), inclined);
  EXPECT_EQ(inclined.num_entry(), 0);
  // Among candidates, which the answers work out from the candidates' side: what of them the
  // whole answers hold, for sets that share a neighbour or not.
  const std::vector<int> all = AllFaces(body);
  // The candidates are every face of the plate, including the members of the two sets themselves,
  // so restricting to them must change nothing.
  AFRList<int> candidates;
  for (const int face : all) candidates.push(face);
  // The pairs cover sets with all nine walls in common, sets that touch each other directly,
  // opposite sides joined through their neighbours, and sets of several faces where a member of
  // one borders a member of the other.
  const std::vector<std::pair<std::vector<int>, std::vector<int>>> sets = {
      {{top}, {bottom}},
      {{top}, {outerSides[0]}},
      {{outerSides[0]}, {outerSides[1]}},
      {{top, outerSides[0]}, {bottom, hole}},
  };
  for (const auto& [a, b] : sets) {
    AFRList<int> whole;
    AFRList<int> among;
    util.GetFacesBetweenFaceSets(ListOf(a), ListOf(b), whole, 0);
    util.GetFacesBetweenFaceSetsAmong(ListOf(a), ListOf(b), candidates, among, 0);
    EXPECT_TRUE(SameSet(TagsOf(among), TagsOf(whole)));
    AFRList<int> wholeInclined;
    AFRList<int> amongInclined;
    util.GetInclinedFacesBetweenFaceSets(ListOf(a), ListOf(b), wholeInclined);
    util.GetInclinedFacesBetweenFaceSetsAmong(ListOf(a), ListOf(b), candidates, amongInclined);
    EXPECT_TRUE(SameSet(TagsOf(amongInclined), TagsOf(wholeInclined)));
  }
  AFRList<int> fewer;
  // Top is offered as a candidate but belongs to the first set, so it is not between the two; only
  // the cutout wall and the hole remain.
  util.GetFacesBetweenFaceSetsAmong(ListOf({top}), ListOf({bottom}),
                                    ListOf({cutoutWalls[0], top, hole}), fewer, 0);
  EXPECT_TRUE(SameSet(TagsOf(fewer), {cutoutWalls[0], hole}));
  // Every side of the plate ends in a real corner, so none continues past the thickness.
  AFRList<int> thicknessSides;
  util.GetThicknessSideFaces(ListOf({top}), ListOf({bottom}), thicknessSides);
  EXPECT_EQ(thicknessSides.num_entry(), 0);
  // A face of the first set next to the second stays.
  AFRList<int> neighbours;
  util.GetNeighbourFacesOfFaceSets(ListOf({top}), ListOf({outerSides[0]}), neighbours);
  EXPECT_TRUE(neighbours.find(top));
  EXPECT_FALSE(neighbours.find(outerSides[0]));
  const MOD_COEDGE edgeOfTop(OuterLoopCoedges(top)[0]);
  EXPECT_EQ(util.IsRightAngleConvexCoedge(edgeOfTop), 1);
}

TEST_F(Plate, SidesOfTheSheet) {
  // Asked before seeding: with no recogniser to say which side a face lies on, even the top is
  // neither top nor bottom.
  EXPECT_EQ(util.IsTopOrBottomFace(MOD_FACE(top)), 0);
  Seed();
  EXPECT_EQ(util.IsTopOrBottomFace(MOD_FACE(top)), 1);
  EXPECT_EQ(util.IsTopOrBottomFace(MOD_FACE(hole)), 0);
  // A set with faces on both sides gives 3 and one with none gives 0. The hole lies on neither
  // side, and its presence in the first set does not spoil the answer.
  EXPECT_EQ(util.GetFaceSetSide(ListOf({hole, bottom, top})), 3);
  EXPECT_EQ(util.GetFaceSetSide(ListOf({hole})), 0);
  // The hole is dropped and the rest keep their input order, bottom before top; nothing is sorted
  // by side here.
  EXPECT_EQ(TagsOf(util.FilterTopOrBottomFaces(ListOf({hole, bottom, top}))),
            (std::vector<int>{bottom, top}));
  AFRList<int> first;
  AFRList<int> second;
  // The sets go in bottom first, so the test fails if they are passed through unswapped.
  util.OrderFaceSetsTopFirst(ListOf({bottom}), ListOf({top}), first, second);
  EXPECT_EQ(TagsOf(first), (std::vector<int>{top}));
  AFRList<int> opposite;
  // The return value tells whether every face was dealt with, not whether anything was found: the
  // hole has no opposite, so the result is 0, yet the top's opposite is still delivered.
  EXPECT_EQ(util.GetOppositeFacesOfList(ListOf({top, hole}), opposite), 0);
  EXPECT_EQ(TagsOf(opposite), (std::vector<int>{bottom}));
  EXPECT_EQ(util.GetOppositeFacesOfList(ListOf({bottom}), opposite), 1);
  // Null-radius faces are passed over.
  ASSERT_NE(
      SeedTopFaceRecognizer(AllFaces(body), {top}, {bottom}, {{top, bottom}}, UtilP::t, {hole}),
      nullptr);
  // Emptied so that the zero count below speaks for this call alone and not for the bottom found
  // earlier.
  opposite.clear();
  EXPECT_EQ(util.GetOppositeFacesOfList(ListOf({hole}), opposite), 1);
  EXPECT_EQ(opposite.num_entry(), 0);
  AFRList<int> selected;
  // One null-radius face is enough to select its whole set, so the bottom comes along with the
  // hole.
  util.SelectFaceSetWithNullRadiusFace(ListOf({top}), ListOf({hole, bottom}), selected);
  EXPECT_EQ(TagsOf(selected), (std::vector<int>{hole, bottom}));
}

TEST_F(Plate, RecordQueries) {
  SMFRWallData sheet;
  // This record hides the fixture's face of the same name inside the test, which is why the face
  // itself is reached as outerSides[0].
  SMFRWallData side;
  AFRList<SMFREntity*> entities;
  util.FacesToEntities(ListOf({top}), entities);
  sheet.SetTopEntities(entities);
  entities.clear();
  util.FacesToEntities(ListOf({bottom}), entities);
  sheet.SetBottomEntities(entities);
  entities.clear();
  util.FacesToEntities(ListOf({outerSides[0]}), entities);
  side.SetTopEntities(entities);
  // The list holds plain pointers to records on the stack, so the queries may drop entries from it
  // but must not delete them.
  AFRList<SMFRFeatureData*> records;
  records.push(&sheet);
  records.push(&side);
  AFRList<SMFRFeatureData*> adjacent;
  // The return value is not the number of neighbours: it is 2 while the list receives one record.
  // The sheet is in the searched list as well and is not reported as its own neighbour.
  EXPECT_EQ(util.GetAdjacentFeatures(&sheet, records, adjacent), 2);
  EXPECT_EQ(adjacent.num_entry(), 1);
  EXPECT_EQ(adjacent[0], &side);
  AFRList<SMFRFeatureData*> toList;
  // The two records do touch each other, but both already belong to the list being grown from, so
  // nothing is added.
  util.GetFeaturesAdjacentToList(records, records, toList);
  EXPECT_EQ(toList.num_entry(), 0);
  AFRList<int> around;
  util.GetFacesAdjacentToFeature(&sheet, around);
  // The sheet's faces are the top and the bottom, and both are bordered by the same nine walls.
  EXPECT_TRUE(SameSet(TagsOf(around), walls));
  // One matching face is enough: the hole is not in the record, the bottom is.
  EXPECT_EQ(util.DoesFeatureContainAnyFace(ListOf({hole, bottom}), &sheet), 1);
  AFRList<SMFRFeatureData*> sharing;
  util.GetFeaturesSharingFaces(ListOf({outerSides[0]}), records, sharing);
  EXPECT_EQ(sharing.num_entry(), 1);
  // The sheet is in the list too and lies on its own faces, so it goes; the side record has a face
  // the sheet lacks and stays.
  util.RemoveFeaturesOnFeatureFaces(&sheet, records);
  EXPECT_EQ(records.num_entry(), 1);
  EXPECT_EQ(records[0], &side);
  EXPECT_EQ(util.HaveSameTopGeometry(records), 1);
}

TEST_F(Plate, CoedgeChains) {
  const AFRList<int> loop = OuterLoopCoedges(top);
  ASSERT_EQ(loop.num_entry(), 4);
  // Reversed from the first: put back in loop order from that first coedge.
  AFRList<int> reversed = ListOf({loop[0], loop[3], loop[2], loop[1]});
  util.OrderEdgeChain(reversed);
  EXPECT_EQ(TagsOf(reversed), TagsOf(loop));
  // Coedges 1 and 3 do not follow each other in the loop of four, so they form two separate runs,
  // which keep the order they came in.
  AFRList<int> runs = ListOf({loop[1], loop[3]});
  util.OrderEdgeChain(runs);
  EXPECT_EQ(TagsOf(runs), (std::vector<int>{loop[1], loop[3]}));

  AFRList<int> edges;
  util.CoedgesToEdges(loop, edges);
  // The marker -1 shows that the found coedges are appended behind what the list already holds.
  AFRList<int> coedges = ListOf({-1});
  EXPECT_EQ(util.GetCoedgesOfEdgesOnFaces(edges, ListOf({top}), coedges), 1);
  EXPECT_EQ(TagsOf(coedges), (std::vector<int>{-1, loop[0], loop[1], loop[2], loop[3]}));
  MODENT_LIST bottomEdges;
  MOD_FACE(bottom).all_edges(bottomEdges);
  // An edge of the bottom has no coedge on the top. That one miss fails the whole call, and the
  // list must come back untouched although the other four edges could be found.
  edges.push(bottomEdges.get(0));
  AFRList<int> untouched = ListOf({-1});
  EXPECT_EQ(util.GetCoedgesOfEdgesOnFaces(edges, ListOf({top}), untouched), 0);
  EXPECT_EQ(TagsOf(untouched), (std::vector<int>{-1}));

  AFRList<int> outer;
  // The marker -7 must not survive: the five edges expected are the four of the cutout and the
  // circle of the hole, so this list is emptied before it is filled.
  AFRList<int> other = ListOf({-7});
  util.SplitEdgesByLoop(MOD_FACE(top), outer, other);
  EXPECT_EQ(outer.num_entry(), 4);
  EXPECT_EQ(other.num_entry(), 5);
  outer.clear();
  // An outer side has a single loop, so the second list must end up empty, without the five edges
  // of the call before.
  util.SplitEdgesByLoop(MOD_FACE(outerSides[0]), outer, other);
  EXPECT_EQ(other.num_entry(), 0);

  EXPECT_EQ(util.AreAllCoedgesLinear(loop), 1);
  AFRList<int> holeCoedges;
  MODENT_LIST holeLoop;
  MOD_FACE(hole).all_coedges(&holeLoop, nullptr);
  holeCoedges.push(holeLoop.get(0));
  EXPECT_EQ(util.AreAllCoedgesLinear(holeCoedges), 0);

  MODENT_LIST last;
  AFRList<int> sharingFaces;
  // The bottom shares no edge with the top and is skipped. Both sides are reported as sharing, but
  // the coedge list keeps only those of the last one, hence a single coedge whose partner lies on
  // outerSides[1].
  util.GetLastCommonCoedges(MOD_FACE(top), ListOf({outerSides[0], bottom, outerSides[1]}), last,
                            sharingFaces);
  EXPECT_EQ(TagsOf(sharingFaces), (std::vector<int>{outerSides[0], outerSides[1]}));
  ASSERT_EQ(last.num_ents(), 1);
  EXPECT_EQ(MOD_COEDGE(last.get(0)).owner_face_partner().data(), outerSides[1]);
  AFRList<int> both;
  util.GetCommonCoedgesOfFaceSets(ListOf({top}), ListOf(outerSides), both);
  // Each of the four shared edges counts twice, once for its coedge on the top and once for its
  // partner on the side: 4 * 2 = 8.
  EXPECT_EQ(both.num_entry(), 8);

  FRSketch sketch;
  util.AddEdgesToSketch(MOD_FACE(top).planar_normal(), loop, &sketch);
  EXPECT_EQ(sketch.GetSketchEntityList().num_entry(), 4);
  FRSketch partners;
  // The partner coedges belong to the side faces but run along the same four edges, so they draw
  // just as many lines in the top's plane.
  util.AddPartnerEdgesToSketch(MOD_FACE(top).planar_normal(), loop, &partners);
  EXPECT_EQ(partners.GetSketchEntityList().num_entry(), 4);
}

TEST_F(Plate, ShapeQueries) {
  // Taken before the queries and compared again afterwards, so that helper bodies left behind in
  // the session show up as extra parts.
  const int parts = SessionParts();
  EXPECT_EQ(util.DoOffsetPlanarFacesIntersect(MOD_FACE(top), MOD_FACE(bottom), UtilP::t), 1);
  // The hole's wall is not planar, so the answer is no, and again no part may be left over.
  EXPECT_EQ(util.DoOffsetPlanarFacesIntersect(MOD_FACE(top), MOD_FACE(hole), UtilP::t), 0);
  EXPECT_EQ(SessionParts(), parts);

  AFRList<int> near;
  // At distance zero only faces that touch the hole qualify: the top does, an outer side does not,
  // and the hole itself is left out.
  util.GetFacesNearFace(0.0, MOD_FACE(hole), near);
  EXPECT_FALSE(near.find(hole));
  EXPECT_TRUE(near.find(top));
  EXPECT_FALSE(near.find(outerSides[0]));

  // A copy of the plate lies on every face of it, each face once.
  const MOD_BODY copy = body.copy();
  AFRList<int> coincident;
  const double tolerance = 1e-6;
  EXPECT_EQ(util.FindCoincidentFacesInBody(ListOf(AllFaces(body)), copy, tolerance, AFRList<int>(),
                                           coincident),
            11);
  EXPECT_TRUE(SameSet(TagsOf(coincident), AllFaces(copy)));
  // The copy is const, so it is deleted through a temporary handle to the same body. If it stayed,
  // the part count at the end would be one too high.
  MOD_BODY(copy).delete_body();

  AFRList<FRPosition*> points;
  EXPECT_EQ(util.GetGridPointsOnFace(MOD_FACE(top), 2, points), 2);
  // Where the grid points fall is left open, except that they lie on the top, at height t, and
  // that one of them is the plate's centre.
  bool centre = false;
  for (int i = 0; i < points.num_entry(); ++i) {
    EXPECT_NEAR(points[i]->z(), UtilP::t, 1e-9);
    centre = centre || (std::fabs(points[i]->x() - UtilP::dx / 2) < 1e-9 &&
                        std::fabs(points[i]->y() - UtilP::dy / 2) < 1e-9);
    // The points are allocated for the caller, who has to delete each one.
    delete points[i];
  }
  EXPECT_TRUE(centre);

  double big = 0.0;
  double small = 0.0;
  FRPosition bigEnd;
  FRPosition smallEnd;
  // A cylinder is taken as a cone whose ends are equal, so both radii are the hole's.
  util.GetConeEnds(MOD_FACE(hole), big, small, bigEnd, smallEnd);
  EXPECT_NEAR(big, UtilP::holeR, 1e-9);
  EXPECT_NEAR(small, UtilP::holeR, 1e-9);

  // The plain sheet through a straight edge of the top, reaching one thickness down.
  const MOD_COEDGE straight(OuterLoopCoedges(top)[0]);
  MOD_BODY sheet;
  ASSERT_EQ(util.CreateSheetAtCoedge(straight, body, UtilP::t, sheet), 1);
  // The sheet is a rectangle, as long as the edge and one thickness deep.
  EXPECT_NEAR(sheet.surface_area(), straight.length() * UtilP::t, 1e-10);
  sheet.delete_body();
  MODENT_LIST holeLoop;
  MOD_FACE(hole).all_coedges(&holeLoop, nullptr);
  MOD_BODY none;
  // The hole's edge is a circle, not a straight line: the call is refused and the body handle
  // stays null, so there is nothing to delete.
  EXPECT_EQ(util.CreateCuttingSheetAtCoedge(MOD_COEDGE(holeLoop.get(0)), UtilP::t, none), 0);
  EXPECT_TRUE(none.isNULL());
  EXPECT_EQ(SessionParts(), parts);
}

TEST(ConeApex, BeyondTheSmallerEnd) {
  struct Case {
    double r1;
    FRPosition p1;
    double r2;
    FRPosition p2;
    FRPosition apex;
  };
  // The apex lies where the radius, falling evenly along the axis, reaches zero. From 3 at x = 1
  // to 1 at x = 2 it falls by 2 per unit, so the last 1 takes another 0.5 and the apex is at 2.5.
  // The first two cases are one cone with its ends swapped and must agree.
  const Case cases[] = {
      {1, FRPosition(0, 0, 0), 2, FRPosition(0, 0, 1), FRPosition(0, 0, -1)},
      {2, FRPosition(0, 0, 1), 1, FRPosition(0, 0, 0), FRPosition(0, 0, -1)},
      {3, FRPosition(1, 0, 0), 1, FRPosition(2, 0, 0), FRPosition(2.5, 0, 0)},
      // A cylinder has no apex: no division by zero, the origin.
      {1, FRPosition(0, 0, 0), 1, FRPosition(0, 0, 1), FRPosition(0, 0, 0)},
  };
  for (const Case& c : cases) {
    const FRPosition apex = SMFRUtil().GetConeApex(c.r1, c.p1, c.r2, c.p2);
    EXPECT_NEAR(apex.distance(c.apex), 0.0, 1e-12) << c.r1 << " " << c.r2;
  }
}

// Bends of one angle and axis whose radii differ by less or more than the tolerance.
TEST(BendGroups, ParallelBendsOfOneAngleAndRadius) {
  const double r = 0.003;
  struct Case {
    const char* name;
    std::vector<double> radii;
    std::vector<std::vector<int>> groups;
  };
  // Each bend gathers the bends near its own radius, itself first, so groups may overlap. In the
  // chain, neighbours differ by 0.00006 and match, while the ends differ by 0.00012 and do not:
  // only the middle bend gathers all three. Two equal bends would gather the same pair twice, but
  // it is listed once, and a bend with no partner gives no group.
  const Case cases[] = {
      {"two alike", {r, r}, {{0, 1}}},
      {"one alone", {r}, {}},
      {"a chain of near radii", {r, r + 0.00006, r + 0.00012}, {{0, 1}, {1, 0, 2}, {2, 1}}},
  };
  for (const Case& c : cases) {
    // The bends are owned here; the list and the groups only borrow them, so this vector has to
    // outlive both.
    std::vector<std::unique_ptr<SMFRCylindricalBendData>> bends;
    AFRList<SMFRFeatureData*> list;
    for (double radius : c.radii) {
      bends.push_back(std::make_unique<SMFRCylindricalBendData>());
      bends.back()->SetBendRadius(radius);
      bends.back()->SetBendAngle(FR_PI / 2);
      // The size is already counted after the push, so the axes go +y, -y, +y: bends with opposite
      // axis directions must still count as parallel.
      bends.back()->SetBendAxis(FRUnitVector(0, bends.size() % 2 ? 1 : -1, 0));
      list.push(bends.back().get());
    }
    AFRList<AFRList<SMFRFeatureData*>*> groups;
    SMFRUtil().GroupParallelBends(list, groups);
    ASSERT_EQ(groups.num_entry(), static_cast<int>(c.groups.size())) << c.name;
    for (int g = 0; g < groups.num_entry(); ++g) {
      std::vector<SMFRFeatureData*> expected;
      for (int i : c.groups[static_cast<std::size_t>(g)])
        expected.push_back(bends[static_cast<std::size_t>(i)].get());
      std::vector<SMFRFeatureData*> got;
      for (int i = 0; i < groups[g]->num_entry(); ++i) got.push_back((*groups[g])[i]);
      // Compared as sequences, so the order within a group is checked too, not just its members.
      EXPECT_EQ(got, expected) << c.name << " group " << g;
    }
    // Frees the group lists and empties the outer one. The bends in them must be left alone, since
    // the unique pointers delete them at the end of the round.
    SMFRUtil().DeleteFeatureLists(groups);
    EXPECT_EQ(groups.num_entry(), 0);
  }
}

// Two blocks glued across x = 20 (m) with a hole through the glue: its top and bottom each
// come in two faces of one plane, its hole wall in pieces of one cylinder.
class SplitBlock : public SheetMetalTest {
 protected:
  void SetUp() override {
    SheetMetalTest::SetUp();
    body = MOD_BODY(fixtures::splitHoleBlock());
    ASSERT_FALSE(body.isNULL());
    // The plane z = 20 holds two faces, so the range in x is needed to tell the left half from the
    // right; the bottom pair is picked the same way at z = 0.
    topLeft = FaceWhere(body, Both(FlatAt(2, 20), Within(0, 0, 20)));
    topRight = FaceWhere(body, Both(FlatAt(2, 20), Within(0, 20, 40)));
    bottomLeft = FaceWhere(body, Both(FlatAt(2, 0), Within(0, 0, 20)));
    bottomRight = FaceWhere(body, Both(FlatAt(2, 0), Within(0, 20, 40)));
    front = FaceWhere(body, Both(FlatAt(1, 0), Within(0, 0, 20)));
    // The hole's wall in pieces of one cylinder (the cut may split a half at its seam).
    halves = CylindricalFaces(body);
    ASSERT_GE(halves.size(), 2u);
  }
  SMFRUtil util;
  MOD_BODY body;
  int topLeft = 0, topRight = 0, bottomLeft = 0, bottomRight = 0, front = 0;
  std::vector<int> halves;
};

TEST_F(SplitBlock, CoplanarAndSmoothGrowth) {
  EXPECT_EQ(util.IsCoplanarNeighbour(MOD_FACE(topLeft), MOD_FACE(topRight)), 1);
  // A face is not its own neighbour, though it certainly lies in its own plane.
  EXPECT_EQ(util.IsCoplanarNeighbour(MOD_FACE(topLeft), MOD_FACE(topLeft)), 0);
  EXPECT_EQ(util.IsCoplanarNeighbour(MOD_FACE(topLeft), MOD_FACE(front)), 0);
  EXPECT_EQ(util.AreFacesCoplanar(ListOf({topLeft})), 1);
  // An empty list is not coplanar, whereas a single face is.
  EXPECT_EQ(util.AreFacesCoplanar(AFRList<int>()), 0);
  // Coplanar but facing the other way.
  EXPECT_EQ(util.AreFacesCoplanar(ListOf({topLeft, bottomLeft})), 0);

  AFRList<int> grown;
  util.GrowSmoothFaceSet(MOD_FACE(topLeft), grown);
  // The starting face comes last here, while GetConnectedSmoothFaces below puts it first. The
  // front is not reached because it meets the top at a sharp edge.
  EXPECT_EQ(TagsOf(grown), (std::vector<int>{topRight, topLeft}));
  AFRList<int> connected;
  util.GetConnectedSmoothFaces(MOD_FACE(halves[0]), connected, 0);
  EXPECT_EQ(TagsOf(connected)[0], halves[0]);
  EXPECT_TRUE(SameSet(TagsOf(connected), halves));
  // Without a recogniser no face counts as top or bottom, so the flag stops the growth.
  connected.clear();
  util.GetConnectedSmoothFaces(MOD_FACE(halves[0]), connected, 1);
  EXPECT_EQ(TagsOf(connected), (std::vector<int>{halves[0]}));

  AFRList<int> distinct;
  util.GetDistinctPlanarFaces(ListOf({topLeft, topRight, bottomLeft, bottomRight}), distinct);
  EXPECT_EQ(TagsOf(distinct), (std::vector<int>{topLeft, bottomLeft, bottomRight}));
}

// The L bracket's bends marked by chamfer and fillet recognition: the inner face a fillet of
// negative radius (angle type 1), the outer one of positive radius.
class MarkedBracket : public SheetMetalTest {
 protected:
  void SetUp() override {
    SheetMetalTest::SetUp();
    body = MOD_BODY(fixtures::makeLBracket());
    ASSERT_FALSE(body.isNULL());
    const std::vector<int> cylinders = CylindricalFaces(body);
    ASSERT_EQ(cylinders.size(), 2u);
    // Both bend faces turn through the same angle over the same width, so the one with the smaller
    // radius, the inner one, has the smaller area.
    inner =
        MOD_FACE(cylinders[0]).area() < MOD_FACE(cylinders[1]).area() ? cylinders[0] : cylinders[1];
    outer = inner == cylinders[0] ? cylinders[1] : cylinders[0];
    // The flat part of the leg starts where the bend ends, at x = ri + t.
    legTop = FaceWhere(body, Both(FlatAt(2, L::t), Within(0, L::ri + L::t, L::legX)));
    // The session has to be open before recognition runs, and the marks can be written only once
    // the features exist. The queries under test then read those marks from the faces.
    ASSERT_TRUE(CflInitializeSession().IsOk());
    CflFilletControls controls;
    // A full turn for both limits, so that quarter-turn bends are not passed over because of their
    // angle.
    controls.SetMaxAngleIsolated(6.28318530717958);
    controls.SetMaxAngleChain(6.28318530717958);
    ASSERT_TRUE(CflRecognizeFillets(body.data(), fillets, &controls).IsOk());
    CflAddFeatureFaceAttribs(fillets);
  }
  // Undoes SetUp backwards: the marks come off while the features that name their faces still
  // exist, then the features go, then the session closes.
  void TearDown() override {
    CflRemoveFeatureFaceAttribs(fillets);
    CflDeleteFeatures(fillets);
    (void)CflTerminateSession();
    SheetMetalTest::TearDown();
  }
  SMFRUtil util;
  MOD_BODY body;
  int inner = 0;
  int outer = 0;
  int legTop = 0;
  // Owned by the fixture: filled by recognition in SetUp and deleted in TearDown.
  AFRList<CflFeature*> fillets;
};

TEST_F(MarkedBracket, FilletMarksOfTheBend) {
  struct Case {
    const char* name;
    int face;
    int type, angleType;
    double radius;
  };
  for (const Case& c :
       {Case{"inner", inner, 1, 1, L::ri}, Case{"outer", outer, 1, 2, L::ri + L::t}}) {
    int type = 0;
    int angleType = 0;
    ASSERT_EQ(util.GetFaceChainInfo(MOD_FACE(c.face), type, angleType), 1) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(angleType, c.angleType) << c.name;
    EXPECT_EQ(util.IsFilletAngleTypeOne(MOD_FACE(c.face)), c.angleType == 1 ? 1 : 0) << c.name;
    double radius = 0.0;
    ASSERT_EQ(util.GetFilletRadius(MOD_FACE(c.face), radius), 1) << c.name;
    // The radius comes back as a plain size: the inner fillet's is negative as recognised, yet ri
    // is expected here.
    EXPECT_NEAR(radius, c.radius, 1e-9) << c.name;
    double angle = 0.0;
    ASSERT_EQ(util.GetFilletAngle(MOD_FACE(c.face), angle), 1) << c.name;
    EXPECT_NEAR(angle, FR_PI / 2, 1e-6) << c.name;
    FRUnitVector axis;
    ASSERT_EQ(util.GetFilletConeParams(MOD_FACE(c.face), axis), 1) << c.name;
    // The bend runs along y; which way the axis points along it is left open.
    EXPECT_NEAR(std::fabs(axis.y()), 1.0, 1e-9) << c.name;
  }
  int type = 0;
  int angleType = 0;
  // The flat leg carries no mark, so the query reports failure.
  EXPECT_EQ(util.GetFaceChainInfo(MOD_FACE(legTop), type, angleType), 0);
  EXPECT_EQ(util.IsChamferOrFilletFace(MOD_FACE(legTop)), 0);
  // One marked face satisfies the first query, while the second needs every face in the list to be
  // marked.
  EXPECT_EQ(util.HasChamferOrFilletFace(ListOf({legTop, inner})), 1);
  EXPECT_EQ(util.AreAllChamferOrFilletFaces(ListOf({outer, inner})), 1);
  double total = 0.0;
  EXPECT_EQ(util.GetTotalFilletAngle(ListOf({inner, outer}), total), 1);
  // Two quarter turns, pi/2 each, add up to pi.
  EXPECT_NEAR(total, FR_PI, 1e-6);
  MODENT_LIST typeOne;
  util.GetFilletFacesOfAngleType(ListOf({legTop, inner, outer}), typeOne, 1);
  ASSERT_EQ(typeOne.num_ents(), 1);
  EXPECT_EQ(typeOne.get(0), inner);
  MODENT_LIST any;
  // Angle type 0 accepts fillets of either type, so inner and outer both count; the unmarked leg
  // is still left out.
  util.GetFilletFacesOfAngleType(ListOf({legTop, inner, outer}), any, 0);
  EXPECT_EQ(any.num_ents(), 2);
  AFRList<int> chosen;
  // The set with a type 1 face wins even when it is given second. In the call after it neither set
  // has one, the outer bend being type 2 and the leg unmarked, and nothing is chosen.
  util.SelectFaceSetByAngleType(ListOf({outer}), ListOf({inner}), chosen);
  EXPECT_EQ(TagsOf(chosen), (std::vector<int>{inner}));
  chosen.clear();
  util.SelectFaceSetByAngleType(ListOf({outer}), ListOf({legTop}), chosen);
  EXPECT_EQ(chosen.num_entry(), 0);
}

TEST(ChamferMarks, AChamferIsNoFilletAndHasNoAxis) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  const MOD_BODY body(fixtures::makeChamferedBlock(0.1, 0.06, 0.03, 0.004));
  ASSERT_TRUE(CflInitializeSession().IsOk());
  AFRList<CflFeature*> chamfers;
  ASSERT_TRUE(CflRecognizeChamfers(body.data(), chamfers).IsOk());
  ASSERT_EQ(chamfers.num_entry(), 1);
  CflAddFeatureFaceAttribs(chamfers);
  AFRList<int> faces;
  GetCflFeatureFaces(chamfers, faces);
  const MOD_FACE chamfer(faces[0]);
  const SMFRUtil util;
  int type = 0;
  // Starts at a value no fillet here has, to show whether the call wrote to it.
  int angleType = -1;
  // A chamfer makes the call return 0, yet its type, 4, is still delivered; only the angle type is
  // left as it was.
  EXPECT_EQ(util.GetFaceChainInfo(chamfer, type, angleType), 0);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(angleType, -1);
  EXPECT_EQ(util.IsChamferOrFilletFace(chamfer), 1);
  double value = -1.0;
  EXPECT_EQ(util.GetFilletRadius(chamfer, value), 0);
  EXPECT_EQ(util.GetFilletAngle(chamfer, value), 0);
  EXPECT_EQ(util.GetFilletAngleType(chamfer, angleType), 1);
  // The chamfer face is no cone: it has no axis to give.
  FRUnitVector axis(1, 0, 0);
  // On refusal the axis passed in must keep its value, which is why it starts as a known
  // direction.
  EXPECT_EQ(util.GetFilletConeParams(chamfer, axis), 0);
  EXPECT_EQ(axis.x(), 1.0);
  CflRemoveFeatureFaceAttribs(chamfers);
  CflDeleteFeatures(chamfers);
  (void)CflTerminateSession();
}

class Bracket : public SheetMetalTest {};

TEST_F(Bracket, OppositeFacesAcrossTheBend) {
  const MOD_BODY body(fixtures::makeLBracket());
  // The outer bend radius, which is also where the flat part of either leg begins, measured from
  // the outer corner.
  const double ro = L::ri + L::t;
  const int leg1In = FaceWhere(body, Both(FlatAt(2, L::t), Within(0, ro, L::legX)));
  const int leg1Out = FaceWhere(body, Both(FlatAt(2, 0.0), Within(0, ro, L::legX)));
  const int leg2In = FaceWhere(body, Both(FlatAt(0, L::t), Within(2, ro, L::legZ)));
  const int leg2Out = FaceWhere(body, Both(FlatAt(0, 0.0), Within(2, ro, L::legZ)));
  const std::vector<int> cylinders = CylindricalFaces(body);
  const int bendIn =
      MOD_FACE(cylinders[0]).area() < MOD_FACE(cylinders[1]).area() ? cylinders[0] : cylinders[1];
  const int bendOut = bendIn == cylinders[0] ? cylinders[1] : cylinders[0];
  // Inner faces form the top side and outer ones the bottom, paired leg to leg and bend to bend;
  // the queries below work from these pairs.
  ASSERT_NE(
      SeedTopFaceRecognizer(AllFaces(body), {leg1In, bendIn, leg2In}, {leg1Out, bendOut, leg2Out},
                            {{leg1In, leg1Out}, {bendIn, bendOut}, {leg2In, leg2Out}}, L::t),
      nullptr);
  const SMFRUtil util;
  // Answered on the other side of the sheet: the outer leg and the outer bend share an edge,
  // whereas the two outer legs have the bend between them.
  EXPECT_EQ(util.AreOppositeFacesAdjacent(MOD_FACE(leg1In), MOD_FACE(bendIn)), 1);
  EXPECT_EQ(util.AreOppositeFacesAdjacent(MOD_FACE(leg1In), MOD_FACE(leg2In)), 0);
  AFRList<int> around;
  util.GetFacesAdjacentToOppositeFaces(MOD_FACE(leg1In), around);
  // The opposite face is the outer leg, whose four neighbours are the two edges of the sheet along
  // its length, the end of the leg and the outer bend.
  EXPECT_EQ(around.num_entry(), 4);
  EXPECT_TRUE(around.find(bendOut));
  AFRList<int> first;
  AFRList<int> second;
  util.OrderFaceSetsTopFirst(ListOf({leg2Out}), ListOf({leg2In}), first, second);
  EXPECT_EQ(TagsOf(first), (std::vector<int>{leg2In}));
}

}  // namespace
}  // namespace fr::sheetmetal_test
