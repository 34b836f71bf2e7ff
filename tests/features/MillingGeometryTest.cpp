#include "FakeModeler.h"
#include "TestLists.h"
#include "features/CMfgMillingFeature.h"

#include <gtest/gtest.h>

namespace {

const FRVector kAlongX(1.0, 0.0, 0.0);
const FRVector kAlongZ(0.0, 0.0, 1.0);

int Mapped(const FRMap<int, int>& map, int key) {
  int value = -1;
  map.Lookup(key, value);
  return value;
}

// Two walls W1, W2 of a rectangular pocket standing on the floor F, and a profile sheet whose
// edges N1, N2 lie on them: the walls meet the floor along E1, E2 and each other along E12.
struct PocketWalls {
  enum { W1 = 11, W2 = 12, F = 20, E1 = 31, E2 = 32, E12 = 33, N1 = 41, N2 = 42, N3 = 43 };

  PocketWalls(FakeModeler& modeler, CMfgMillingFeature& feature, bool bottom) {
    const int sheet = modeler.NewBody();
    modeler.bodyEdges[sheet] = {N1, N2, N3};
    modeler.AddCoedge(W1, E1, F, kAlongX);
    modeler.AddCoedge(W1, E12, W2, kAlongZ);
    modeler.AddCoedge(W2, E2, F, kAlongX);
    modeler.AddCoedge(W2, E12, W1, kAlongZ);
    FRMap<int, int> edgeFace;
    edgeFace[N1] = W1;
    edgeFace[N2] = W2;
    edgeFace[N3] = 77;  // a face that is no wall of the feature
    feature.SetCreatedShellFaces(Tags({W1, W2}));
    feature.SetEndType(MFG_END_BLIND);
    const double axis[3] = {0.0, 0.0, 1.0};
    feature.SetAxis(axis);
    if (bottom) {
      feature.SetBottomProfileSheet(sheet);
      feature.SetBottomEdgeFaceMap(edgeFace);
    } else {
      feature.SetTopProfileSheet(sheet);
      feature.SetTopEdgeFaceMap(edgeFace);
    }
  }
};

TEST(MillingGeometry, BottomProfileEdgesMapToTheEdgesBetweenWallAndFloor) {
  FakeModeler modeler;
  CMfgPocketFeature pocket;
  PocketWalls walls(modeler, pocket, true);
  pocket.SetFirstEndFaces(Tags({PocketWalls::F}));
  FRMap<int, int> map;
  map[999] = 5;  // an association of another body stays
  pocket.GetEdgeEdgeMapFromEdgeFaceMap(map, 0);
  EXPECT_EQ(Mapped(map, PocketWalls::N1), PocketWalls::E1);
  EXPECT_EQ(Mapped(map, PocketWalls::N2), PocketWalls::E2);
  EXPECT_EQ(Mapped(map, PocketWalls::N3), 0);
  EXPECT_EQ(Mapped(map, 999), 5);

  // Without its sheet the feature leaves the map alone.
  CMfgPocketFeature bare;
  FRMap<int, int> untouched;
  bare.GetEdgeEdgeMapFromEdgeFaceMap(untouched, 0);
  EXPECT_EQ(untouched.GetCount(), 0);
}

TEST(MillingGeometry, ABossReadsItsBottomProfileForTheTop) {
  FakeModeler modeler;
  CMfgBossFeature boss;
  PocketWalls walls(modeler, boss, true);
  boss.SetSecondEndFaces(Tags({PocketWalls::F}));
  FRMap<int, int> map;
  boss.GetEdgeEdgeMapFromEdgeFaceMap(map, 1);
  EXPECT_EQ(Mapped(map, PocketWalls::N1), PocketWalls::E1);
  EXPECT_EQ(Mapped(map, PocketWalls::N2), PocketWalls::E2);
}

TEST(MillingGeometry, AVirtualWallTakesItsLowestEdgeAcrossTheAxis) {
  struct Case {
    const char* name;
    std::vector<double> heights;
    int chosen;
  };
  const Case cases[] = {
      {"clear minimum", {5.0, 4.99995, 3.0}, 2},
      {"within the resolution the first stays", {5.0, 4.99995}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeModeler modeler;
    CMfgPocketFeature pocket;
    pocket.SetEndType(MFG_END_BLIND);
    const double axis[3] = {0.0, 0.0, 1.0};
    pocket.SetAxis(axis);
    const int wall = 50;
    const int beyond = 60;  // neither an end face nor a bottom fillet
    pocket.SetVirtualShellFaces(Tags({wall}));
    std::vector<int> edges;
    for (double z : c.heights) {
      edges.push_back(static_cast<int>(edges.size()) + 70);
      modeler.AddCoedge(wall, edges.back(), beyond, kAlongX, FRPosition(0.0, 0.0, z));
    }
    const int sheet = modeler.NewBody();
    modeler.bodyEdges[sheet] = {80};
    FRMap<int, int> edgeFace;
    edgeFace[80] = wall;
    pocket.SetTopProfileSheet(sheet);
    pocket.SetTopEdgeFaceMap(edgeFace);
    FRMap<int, int> map;
    pocket.GetEdgeEdgeMapFromEdgeFaceMap(map, 1);
    EXPECT_EQ(Mapped(map, 80), edges[c.chosen]);
  }
}

TEST(MillingGeometry, CentroidsAndVirtualSideFillets) {
  FakeModeler modeler;
  CMfgPocketFeature pocket;
  double out[3] = {7.0, 8.0, 9.0};
  pocket.GetTopProfileCentroid(out);
  EXPECT_EQ(out[0], 7.0);
  const int sheet = modeler.NewBody();
  modeler.centroids[sheet] = FRPosition(1.0, 2.0, 3.0);
  pocket.SetBottomProfileSheet(sheet);
  pocket.GetBottomProfileCentroid(out);
  EXPECT_EQ(FRPosition(out), FRPosition(1.0, 2.0, 3.0));

  pocket.SetVirtualShellFaces(Tags({1, 2, 3}));
  pocket.SetSideFilletShellFaces(Tags({10, 11}));
  modeler.adjacentFaces[10] = {1, 2, 99};
  modeler.adjacentFaces[11] = {3, 99};
  AFRList<int> fillets = Tags({10});
  EXPECT_EQ(pocket.GetVirualSideFilletFaces(fillets), 1);
  EXPECT_EQ(Values(fillets), (std::vector<int>{10}));
}

TEST(MillingGeometry, SweepCurveCutsTheWallWithASheetJustWiderThanItsFaces) {
  FakeModeler modeler;
  CMfgPocketFeature pocket;
  const double axis[3] = {0.0, 0.0, 1.0};
  pocket.SetAxis(axis);
  pocket.SetVolumeType(MFG_VOLUME_DEPRESSION);
  const int top = modeler.NewBody();
  const int bottom = modeler.NewBody();
  modeler.centroids[top] = FRPosition(0.0, 0.0, 10.0);
  modeler.centroids[bottom] = FRPosition(0.0, 0.0, 0.0);
  pocket.SetTopProfileSheet(top);
  pocket.SetBottomProfileSheet(bottom);
  const int wall = 5;
  const int lonely = 6;  // a wall no bottom sheet edge maps to
  FRMap<int, int> topMap;
  topMap[1] = wall;
  topMap[3] = lonely;
  FRMap<int, int> bottomMap;
  bottomMap[2] = wall;
  pocket.SetTopEdgeFaceMap(topMap);
  pocket.SetBottomEdgeFaceMap(bottomMap);
  modeler.edgeMids[1] = FRPosition(5.0, 0.0, 10.0);
  modeler.unionBox = FRBox(FRPosition(-5.0, -5.0, 0.0), FRPosition(5.0, 5.0, 10.0));
  modeler.hasUnionBox = true;

  pocket.GetSweepCurveForEdge(1, nullptr);
  EXPECT_TRUE(modeler.sheetCorners.empty());
  int wire = -1;
  pocket.GetSweepCurveForEdge(4, &wire);
  EXPECT_EQ(wire, 0);
  wire = -1;
  pocket.GetSweepCurveForEdge(3, &wire);
  EXPECT_EQ(wire, 0);
  EXPECT_TRUE(modeler.sheetCorners.empty());

  // The cut finds nothing here, but the sheet was built: from the bottom centroid up the
  // axis by the faces' height, and across by their width plus 0.001.
  wire = -1;
  pocket.GetSweepCurveForEdge(1, &wire);
  EXPECT_EQ(wire, 0);
  ASSERT_EQ(modeler.sheetCorners.size(), 4u);
  EXPECT_EQ(modeler.sheetCorners[0], FRPosition(0.0, 0.0, 0.0));
  EXPECT_EQ(modeler.sheetCorners[1], FRPosition(0.0, 0.0, 10.0));
  EXPECT_EQ(modeler.sheetCorners[2], FRPosition(10.001, 0.0, 10.0));
  EXPECT_EQ(modeler.sheetCorners[3], FRPosition(10.001, 0.0, 0.0));
  // Only the two profile sheets remain: the cutting sheet is gone.
  EXPECT_EQ(modeler.LiveBodies(), 2u);
  EXPECT_EQ(modeler.LiveCurves(), 0u);

  // Two pieces of section are no sweep curve either.
  const FRPosition from(5.0, 0.0, 10.0);
  const FRPosition to(5.0, 0.0, 0.0);
  modeler.sections = {{from, to}, {to, from}};
  pocket.GetSweepCurveForEdge(1, &wire);
  EXPECT_EQ(wire, 0);

  // One piece gives a wire; one running against its curve is rebuilt the other way round.
  modeler.sections = {{from, to}};
  modeler.wireSense = 0;
  pocket.GetSweepCurveForEdge(1, &wire);
  ASSERT_NE(wire, 0);
  EXPECT_TRUE(modeler.IsLiveBody(wire));
  ASSERT_EQ(modeler.wires.size(), 2u);
  EXPECT_EQ(modeler.wires[1].first, to);
  EXPECT_EQ(modeler.wires[1].second, from);
  // Nothing else is left behind: the sheets, the first wire and every free curve are gone.
  EXPECT_EQ(modeler.LiveBodies(), 3u);
  EXPECT_EQ(modeler.LiveCurves(), 0u);
  EXPECT_EQ(modeler.BadDeletes(), 0);
  modeler.DeleteBody(wire);
}

}  // namespace
