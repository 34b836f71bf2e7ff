// Turn regions of turned parts along their axis: from boundary positions, boundary edges
// and the part's outer revolve profile.

#include "TurnTestSupport.h"
#include "fixtures/GrooveFixtures.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "turn/TfrFeature.h"
#include "turn/TfrRegionManager.h"

#include <cmath>

namespace fr::turn_test {
namespace {

using P = fixtures::TurnedPart;

// The part's faces sorted into the region they lie in, as a machinist splits a stepped shaft
// at its shoulder: the shoulder plane belongs to both sides.
struct SteppedFaces {
  explicit SteppedFaces(const MOD_BODY& body) {
    for (int face : FacesOf(body)) {
      const FRBox box = MOD_FACE(face).get_box();
      const double lo = box.low().z(), hi = box.high().z();
      if (hi < P::shoulder + 1e-6) left.push_back(face);
      if (lo > P::shoulder - 1e-6) right.push_back(face);
    }
  }
  std::vector<int> left, right;
};

void ExpectRegions(AFRList<TfrRegion*>& regions, const SteppedFaces& expected) {
  ASSERT_EQ(regions.num_entry(), 2);
  EXPECT_TRUE(SameSet(TagsOf(regions[0]->faces), expected.left));
  EXPECT_TRUE(SameSet(TagsOf(regions[1]->faces), expected.right));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(regions[i]->GetRegionIndex(), i);
    EXPECT_EQ(regions[i]->GetRegionCount(), 2);
    EXPECT_EQ(regions[i]->GetEndRegion(), 1);
    double axis[3];
    regions[i]->GetAxis(axis);
    EXPECT_EQ(axis[2], 1.0);
  }
}

// The circular edge of the body at height z and radius r.
int CircleAt(const MOD_BODY& body, double z, double r) {
  MODENT_LIST edges;
  (void)body.all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    const FRPosition p = MOD_EDGE(edges.get(i)).mid_pos();
    if (std::fabs(p.z() - z) < 1e-6 && std::fabs(std::hypot(p.x(), p.y()) - r) < 1e-6) {
      return edges.get(i);
    }
  }
  return 0;
}

class RegionManager : public TurnTest {};

TEST_F(RegionManager, PositionsInAnyOrderSplitAtTheShoulder) {
  const MOD_BODY body(fixtures::makeSteppedShaft());
  const SteppedFaces expected(body);
  double p0[3] = {0.0, 0.0, P::length}, p1[3] = {0.0, 0.0, 0.0}, p2[3] = {0.0, 0.0, P::shoulder};
  AFRList<double*> positions;
  positions.push(p0);
  positions.push(p1);
  positions.push(p2);
  TfrRegionManager manager(body, positions, FRZAxis, FRPosition(), 0);
  ASSERT_EQ(manager.GetResult(), 1);
  ExpectRegions(manager.GetRegionList(), expected);
  // The regions are the caller's; the positions stay where they were.
  for (int i = 0; i < manager.GetRegionList().num_entry(); ++i) {
    delete manager.GetRegionList()[i];
  }
  EXPECT_EQ(p0[2], P::length);
}

TEST_F(RegionManager, EdgesInAnyOrderSplitAtTheShoulder) {
  const MOD_BODY body(fixtures::makeSteppedShaft());
  const SteppedFaces expected(body);
  AFRList<int> edges;
  edges.push(CircleAt(body, P::shoulder, P::r1));
  edges.push(CircleAt(body, P::length, P::r2));
  edges.push(CircleAt(body, 0.0, P::r1));
  ASSERT_EQ(edges.find(0), 0);
  TfrRegionManager manager(body, edges, FRZAxis, FRPosition(), 0);
  ASSERT_EQ(manager.GetResult(), 1);
  ExpectRegions(manager.GetRegionList(), expected);
  for (int i = 0; i < manager.GetRegionList().num_entry(); ++i) {
    delete manager.GetRegionList()[i];
  }
}

TEST_F(RegionManager, FromTheBodyAlone) {
  struct Case {
    const char* name;
    PK_BODY_t (*make)(const fixtures::TurnPlacement&);
    int type;
  };
  // A turned outline gives one turned region (2); a bar's flats show only as the envelope of
  // other faces, so the bar is one mill region (0).
  const Case cases[] = {{"stepped shaft", fixtures::makeSteppedShaft, 2},
                        {"fillet and chamfer", fixtures::makeFilletChamferShaft, 2},
                        {"square bar", fixtures::makeSquareBar, 0}};
  for (const Case& c : cases) {
    MOD_BODY body(c.make({}));
    const int bodies = SessionBodies();
    TfrRegionManager manager;
    manager.Init(body, FRZAxis, FRPosition(), 0);
    ASSERT_EQ(manager.GetResult(), 1) << c.name;
    AFRList<TfrRegion*>& regions = manager.GetRegionList();
    ASSERT_EQ(regions.num_entry(), 1) << c.name;
    EXPECT_EQ(regions[0]->GetRegionType(), c.type) << c.name;
    EXPECT_EQ(regions[0]->GetRegionCount(), 1) << c.name;
    EXPECT_TRUE(SameSet(TagsOf(regions[0]->faces), FacesOf(body))) << c.name;
    delete regions[0];
    // The revolve sheet went with the run.
    EXPECT_EQ(SessionBodies(), bodies) << c.name;
    (void)body.delete_body();
  }
}

// A square collar milled between two turned ends: the outline changes from turned faces to
// the collar's envelope and back, so the part splits into three regions along the axis, the
// collar's region the only mill region.
TEST_F(RegionManager, ACollarBetweenTurnedEnds) {
  const double r = 0.02, length = 0.1, x0 = 0.03, x1 = 0.06, h = 0.025;
  MOD_BODY body(fixtures::makeCollaredShaft(r, length, x0, x1, h));
  ASSERT_FALSE(body.isNULL());
  // The faces a machinist sees in each stretch: a face whose box lies within a stretch
  // (within 1e-6), the collar's end faces shared with the turned ends beside them.
  std::vector<int> left, collar, right;
  for (int face : FacesOf(body)) {
    const FRBox box = MOD_FACE(face).get_box();
    const double lo = box.low().x(), hi = box.high().x();
    if (hi < x0 + 1e-6) left.push_back(face);
    if (lo > x0 - 1e-6 && hi < x1 + 1e-6) collar.push_back(face);
    if (lo > x1 - 1e-6) right.push_back(face);
  }
  ASSERT_EQ(collar.size(), 6u);
  const int bodies = SessionBodies();
  TfrRegionManager manager;
  manager.Init(body, FRXAxis, FRPosition(), 0);
  ASSERT_EQ(manager.GetResult(), 1);
  AFRList<TfrRegion*>& regions = manager.GetRegionList();
  ASSERT_EQ(regions.num_entry(), 3);
  const std::vector<int>* expected[] = {&left, &collar, &right};
  const int types[] = {2, 0, 2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(SameSet(TagsOf(regions[i]->faces), *expected[i])) << i;
    EXPECT_EQ(regions[i]->GetRegionType(), types[i]) << i;
    EXPECT_EQ(regions[i]->GetRegionIndex(), i);
    EXPECT_EQ(regions[i]->GetRegionCount(), 3);
    EXPECT_EQ(regions[i]->GetEndRegion(), i == 1 ? 0 : 1) << i;
    delete regions[i];
  }
  EXPECT_EQ(SessionBodies(), bodies);
}

TEST_F(RegionManager, SlabTests) {
  const MOD_BODY body(fixtures::makeSteppedShaft());
  TfrRegionManager manager(body, AFRList<int>(), FRZAxis, FRPosition(), 0);
  const FRPosition a(0, 0, 0.0), b(0, 0, 0.05);
  EXPECT_EQ(manager.IsBetweenPlanes(FRPosition(1, 2, 0.02), a, b), 1);
  EXPECT_EQ(manager.IsBetweenPlanes(FRPosition(1, 2, 0.05), a, b), 1);
  EXPECT_EQ(manager.IsBetweenPlanes(FRPosition(1, 2, 0.06), a, b), 0);
  // A box reaching through a plane is cut; one touching it within FR_RESABS is not.
  EXPECT_EQ(manager.IsCutByPlanes(FRBox(FRPosition(0, 0, 0.04), FRPosition(1, 1, 0.07)), a, b), 1);
  EXPECT_EQ(
      manager.IsCutByPlanes(FRBox(FRPosition(0, 0, 0.05 + 5e-5), FRPosition(1, 1, 0.07)), a, b), 0);
  EXPECT_EQ(manager.GetRegionList().num_entry(), 0);
}

}  // namespace
}  // namespace fr::turn_test
