// Edge and coedge queries on parts whose angles are known from how they were built: the
// sample part (a block with a counterbored hole, a rounded and a chamfered vertical edge),
// plain blocks, a blind hole and a cylinder.

#include "GeomutilTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "fixtures/GeometryFixtures.h"
#include "fixtures/PartFixtures.h"
#include "geomutil/FRCoedgeUtil.h"
#include "geomutil/FREdgeUtil.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <string>

namespace fr::geomutil_test {
namespace {

using EdgeUtilP = fixtures::SamplePart;

// Checks the edge and coedge queries of FREdgeUtil and FRCoedgeUtil against answers worked out
// from build dimensions. For the sample part, ExpectedFor turns each edge's bounding box into a
// class and an angle, and the test walks the edges comparing the queries with it. The remaining
// tests pick edges by their box, then check grouping, sorting, shared edges, midpoints,
// constant-parameter directions and curvature. Each test builds its own body, so none depends on
// another having run.
class EdgeUtil : public GeomutilTest {};

// How the faces of a sample-part edge meet, from where the edge lies.
struct EdgeUtilExpected {
  std::string what;
  mil_ed_convexity cls;
  double angle;
};

// Works from the box alone, trying circles first, then full-height edges. The angle is how far the
// face normals turn across the edge: 0 when smooth, pi/2 at a square convex edge, 1.5 pi at a
// square concave one. An edge that matches no special case counts as square and convex, which also
// covers the fillet's arcs and the chamfer's ends on the top and bottom faces.
EdgeUtilExpected ExpectedFor(const MOD_EDGE& edge) {
  const FRBox b = edge.get_box();
  const double cx = (b.low().x() + b.high().x()) / 2, cy = (b.low().y() + b.high().y()) / 2;
  const bool vertical = std::fabs(b.high().z() - b.low().z() - EdgeUtilP::dz) < 1e-9;
  // A full circle's box is centred on its axis, so the circles of both the hole and the
  // counterbore match here; radius and height must tell them apart.
  if (std::fabs(cx - EdgeUtilP::holeX) < 1e-6 && std::fabs(cy - EdgeUtilP::holeY) < 1e-6 &&
      !vertical) {
    const double r = (b.high().x() - b.low().x()) / 2;
    // The counterbore has two circles of radius cbR, one at the top face and one at its floor. The
    // height test keeps the convex upper one out of the concave case.
    if (std::fabs(r - EdgeUtilP::cbR) < 1e-6 &&
        std::fabs(b.low().z() - (EdgeUtilP::dz - EdgeUtilP::cbDepth)) < 1e-6) {
      return {"counterbore floor rim", MIL_EDGE_CONCAVE, 1.5 * FR_PI};
    }
    return {"hole circle", MIL_EDGE_CONVEX, FR_PI / 2};
  }
  if (vertical && std::fabs(b.high().x() - b.low().x()) < 1e-9 &&
      std::fabs(b.high().y() - b.low().y()) < 1e-9) {
    const double x = b.low().x(), y = b.low().y();
    // The fillet touches the block's sides along (dx - filletR, dy) and (dx, dy - filletR). The
    // faces are tangent there, so the normals do not turn.
    if ((std::fabs(x - (EdgeUtilP::dx - EdgeUtilP::filletR)) < 1e-9 &&
         std::fabs(y - EdgeUtilP::dy) < 1e-9) ||
        (std::fabs(x - EdgeUtilP::dx) < 1e-9 &&
         std::fabs(y - (EdgeUtilP::dy - EdgeUtilP::filletR)) < 1e-9)) {
      return {"fillet side", MIL_EDGE_SMOOTH_CONVEX, 0.0};
    }
    if ((std::fabs(x) < 1e-9 && std::fabs(y - (EdgeUtilP::dy - EdgeUtilP::chamfer)) < 1e-9) ||
        (std::fabs(x - EdgeUtilP::chamfer) < 1e-9 && std::fabs(y - EdgeUtilP::dy) < 1e-9)) {
      // The chamfer splits the corner's quarter turn into two equal steps of pi/4, one at each of
      // its sides.
      return {"chamfer side", MIL_EDGE_CONVEX, FR_PI / 4};
    }
  }
  return {"block edge", MIL_EDGE_CONVEX, FR_PI / 2};
}

TEST_F(EdgeUtil, EveryEdgeOfTheSamplePartMeetsItsFacesAsBuilt) {
  const MOD_BODY body(fixtures::makeSamplePart());
  MODENT_LIST edges;
  ASSERT_GT(body.all_edges(edges), 0);
  FREdgeUtil util;
  int concave = 0, smooth = 0;
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_EDGE edge(edges.get(i));
    const EdgeUtilExpected e = ExpectedFor(edge);
    SCOPED_TRACE(e.what);
    // Starts at a value no edge is expected to have, so an angle that is never written fails the
    // comparison.
    double angle = -1.0;
    EXPECT_EQ(util.GetMidConvexity(edge, &angle), e.cls);
    EXPECT_NEAR(angle, e.angle, 1e-6);
    const bool isConcave = e.cls == MIL_EDGE_CONCAVE;
    // The coarser type has no smooth class: a smooth convex edge must come back as plain convex.
    EXPECT_EQ(util.GetMidConvexityType(edge),
              isConcave ? FR_CONVEXITY_CONCAVE : FR_CONVEXITY_CONVEX);
    EXPECT_EQ(util.IsSmooth(edge), e.cls == MIL_EDGE_SMOOTH_CONVEX ? 1 : 0);
    // Between the faces, whatever the convexity: pi minus the turn of the normals.
    const double between = e.cls == MIL_EDGE_SMOOTH_CONVEX ? FR_PI
                           : e.angle < FR_PI               ? FR_PI - e.angle
                                                           : e.angle - FR_PI;
    // A chamfer side turns by pi/4 and leaves 3 pi/4 between the faces. The concave rim turns by
    // 1.5 pi and gives pi/2, the same as a square convex edge, so this angle alone cannot tell
    // convex from concave.
    EXPECT_NEAR(util.GetAngleBetweenFaces(edge), between, 1e-6);
    concave += isConcave;
    smooth += e.cls == MIL_EDGE_SMOOTH_CONVEX;
  }
  // The loop alone would also pass on a part without these edges. The totals prove that the one
  // rim and both fillet sides were really met.
  EXPECT_EQ(concave, 1);
  EXPECT_EQ(smooth, 2);
}

TEST_F(EdgeUtil, TwoCoplanarFacesMeetAtAFlatAngle) {
  // The twin blocks' top is two coplanar faces; the edge between them is smooth and flat.
  const MOD_BODY body(fixtures::makeTwinBlocks());
  const int middle = EdgeWithBox(body, 1, 0, 1, 1, 1, 1);
  ASSERT_NE(middle, 0);
  FREdgeUtil util;
  EXPECT_EQ(util.GetMidConvexity(MOD_EDGE(middle)), MIL_EDGE_SMOOTH_FLAT);
  // Unlike the fillet's sides, a flat edge bends neither way, so the coarser type has to say
  // neither.
  EXPECT_EQ(util.GetMidConvexityType(MOD_EDGE(middle)), FR_CONVEXITY_NEITHER);
  EXPECT_EQ(util.IsSmooth(MOD_EDGE(middle)), 1);
  EXPECT_NEAR(util.GetAngleBetweenFaces(MOD_EDGE(middle)), FR_PI, 1e-9);
}

TEST_F(EdgeUtil, RunsOfTouchingEdgesAndLengthOrder) {
  const double dx = 0.03, dy = 0.01, dz = 0.02;
  const MOD_BODY body(fixtures::makeBlock(dx, dy, dz));
  const std::vector<int> top = EdgesWhere(body, FlatAt(2, dz));
  ASSERT_EQ(top.size(), 4u);
  // This bottom edge shares no vertex with the top four, so it has to form a region of its own.
  const int lone = EdgeWithBox(body, 0, 0, 0, dx, 0, 0);
  std::vector<int> input = top;
  input.push_back(lone);
  const AFRList<int> edges = ListOf(input);

  FREdgeUtil util;
  AFRList<FREdgeRegion*> regions;
  EXPECT_EQ(util.CreateEdgeRegions(edges, regions), 1);
  ASSERT_EQ(regions.num_entry(), 2);
  // Regions are expected in the order of the input: the top edges were listed first and the lone
  // edge last. Within the first region the order is left open.
  EXPECT_TRUE(SameSet(TagsOf(regions[0]->GetEdges()), top));
  EXPECT_EQ(TagsOf(regions[1]->GetEdges()), std::vector<int>{lone});
  EXPECT_EQ(TagsOf(edges), input);  // the input list is not consumed
  // The list holds raw pointers to regions, so it has to be emptied through this call before it is
  // used again below.
  util.DeleteEdgeRegions(regions);
  EXPECT_EQ(regions.num_entry(), 0);
  EXPECT_EQ(util.CreateEdgeRegions(AFRList<int>(), regions), 1);
  EXPECT_EQ(regions.num_entry(), 0);

  // One edge along each axis: lengths 0.03, 0.01, 0.02.
  const int alongX = lone;
  const int alongY = EdgeWithBox(body, 0, 0, 0, 0, dy, 0);
  const int alongZ = EdgeWithBox(body, 0, 0, 0, 0, 0, dz);
  AFRList<int> byLength = ListOf({alongX, alongY, alongZ});
  // Sorts in place, shortest first: 0.03, 0.01, 0.02 becomes 0.01, 0.02, 0.03.
  util.SortEdgesBasedOnLength(byLength);
  EXPECT_EQ(TagsOf(byLength), (std::vector<int>{alongY, alongZ, alongX}));
}

TEST_F(EdgeUtil, EdgesBetweenTwoFaceLists) {
  const double a = 0.02;
  const MOD_BODY body(fixtures::makeBlock(a, a, a));
  const int top = FaceWithBox(body, 0, 0, a, a, a, a);
  const std::vector<int> sides = FacesWhere(body, [&](const FRBox& b) {
    return b.high().z() - b.low().z() > a / 2;  // the four upright faces
  });
  ASSERT_EQ(sides.size(), 4u);
  FREdgeUtil util;
  AFRList<int> edges;
  util.FindCommonEdgesOfFaceLists(ListOf({top}), ListOf(sides), edges);
  EXPECT_TRUE(SameSet(TagsOf(edges), EdgesWhere(body, FlatAt(2, a))));
  AFRList<int> none;
  // The upright edges each join two faces of this list, yet passing the same list on both sides
  // must yield no edge.
  util.FindCommonEdgesOfFaceLists(ListOf(sides), ListOf(sides), none);
  EXPECT_EQ(none.num_entry(), 0);
}

class CoedgeUtil : public GeomutilTest {};

TEST_F(CoedgeUtil, MiddleOfAStraightCoedgeAndTheAngleOfACubeEdge) {
  const double a = 0.02;
  const MOD_BODY body(fixtures::makeBlock(a, a, a));
  const MOD_EDGE edge(EdgeWithBox(body, 0, 0, a, a, 0, a));
  const MOD_COEDGE coedge = edge.coedge();
  FRCoedgeUtil util;
  FRCoedgeParam mid;
  util.GetCoedgeMidParam(coedge, &mid);
  EXPECT_EQ(mid.valid(), 1);
  EXPECT_NEAR(mid.point().x(), a / 2, 1e-9);
  // The sign depends on which way the coedge runs along its edge, so only the size of the
  // component is checked.
  EXPECT_NEAR(std::fabs(mid.tangent().x()), 1.0, 1e-9);
  // The coedge runs along one parameter direction of its plane.
  EXPECT_NEAR(std::fabs(mid.AlongUVDeriv() % mid.tangent()), 1.0, 1e-9);
  EXPECT_NEAR(mid.AcrossUVDeriv() % mid.tangent(), 0.0, 1e-9);
  EXPECT_NEAR(util.GetAngleBetweenFaces(coedge, coedge.partner()), FR_PI / 2, 1e-9);
  double value = 0.0;
  MIL_PARAM_ENUM direction = MIL_PARAM_V;
  EXPECT_EQ(util.CheckIsoParametericCoedge(coedge, value, direction, 1e-6), 1);

  // The same point seen on the partner's face: that face's surface, a plane at right angles.
  double t0 = 0.0, t1 = 0.0;
  FRPosition p0, p1;
  ASSERT_NE(coedge.start_end_params_pos(&t0, &t1, &p0, &p1), 0);
  FRCoedgeParam across;
  // Same coedge and parameter, but evaluated on the neighbour's face: the point must stay where it
  // was while the normal changes to that of the other plane.
  util.GetCoedgeParam(coedge, (t0 + t1) / 2, coedge.partner().owner_face(), &across);
  EXPECT_EQ(across.valid(), 1);
  EXPECT_NEAR(across.point().distance(mid.point()), 0.0, 1e-9);
  EXPECT_NEAR(std::fabs(across.normal() % mid.normal()), 0.0, 1e-9);
  const MOD_FACE partnerFace = coedge.partner().owner_face();
  EXPECT_NEAR(std::fabs(across.normal() % partnerFace.planar_normal()), 1.0, 1e-9);
  FRCoedgeParam untouched;
  // A null coedge must leave the result marked invalid, so callers have to test valid() before
  // reading the other values.
  util.GetCoedgeParam(MOD_COEDGE(), 0.0, partnerFace, &untouched);
  EXPECT_EQ(untouched.valid(), 0);
}

TEST_F(CoedgeUtil, IsoParameterLinesOfACylinder) {
  const double r = 0.01, h = 0.03;
  const MOD_BODY body(fixtures::makeCylinder(r, h));
  const int side =
      FacesWhere(body, [&](const FRBox& b) { return b.high().z() - b.low().z() > h / 2; })[0];
  MODENT_LIST outer;
  MOD_FACE(side).all_coedges(&outer, nullptr);
  ASSERT_EQ(outer.num_ents(), 2);  // the two circles
  FRCoedgeUtil util;
  for (int i = 0; i < 2; ++i) {
    const MOD_COEDGE circle(outer.get(i));
    // Both outputs start at values the checks below reject, so they must really be written.
    double value = -1.0;
    MIL_PARAM_ENUM direction = MIL_PARAM_U;
    ASSERT_EQ(util.CheckIsoParametericCoedge(circle, value, direction, 1e-6), 1);
    // A circle of the side runs round at one height: constant v, the height itself.
    EXPECT_EQ(direction, MIL_PARAM_V);
    EXPECT_NEAR(value, circle.mid_pos().z(), 1e-9);
  }
}

TEST_F(CoedgeUtil, CurvatureAcrossACircleTurnsWithTheFaceSide) {
  const double r = 0.005;
  const MOD_BODY boss(fixtures::makeCylinder(r, 0.02));
  const MOD_BODY hole(fixtures::makeBlindHoleBlock(0.04, 0.04, 0.02, 0.02, 0.02, r, 0.01));
  auto circleOfSide = [](const MOD_BODY& body, double r) {
    // A width of 2r also fits the flat discs of the cylinder and the hole's floor; the height
    // condition leaves only the curved wall.
    const std::vector<int> sides = FacesWhere(body, [&](const FRBox& b) {
      return std::fabs((b.high().x() - b.low().x()) - 2 * r) < 1e-6 && b.high().z() > b.low().z();
    });
    MODENT_LIST outer;
    MOD_FACE(sides.at(0)).all_coedges(&outer, nullptr);
    return MOD_COEDGE(outer.get(0));
  };
  FRCoedgeUtil util;
  double half = 0.5;
  FRCoedgeCrvt outside, inside;
  util.GetCoedgeCrvts(circleOfSide(boss, r), half, &outside);
  util.GetCoedgeCrvts(circleOfSide(hole, r), half, &inside);
  ASSERT_EQ(outside.valid(), 1);
  ASSERT_EQ(inside.valid(), 1);
  // Round the circle the skin of a boss bends away from its normal, a hole's wall towards it.
  EXPECT_NEAR(outside.AlongCurvature(), 1.0 / r, 1e-6);
  EXPECT_NEAR(inside.AlongCurvature(), -1.0 / r, 1e-6);
  // Across the circle the wall runs straight along the axis, so it has no curvature there.
  EXPECT_NEAR(outside.AcrossCurvature(), 0.0, 1e-6);
}

TEST_F(CoedgeUtil, LongestCoedgeFirst) {
  const double dx = 0.03, dy = 0.01, dz = 0.02;
  const MOD_BODY body(fixtures::makeBlock(dx, dy, dz));
  // The three edges start at the origin, so the far corner is enough to pick one.
  auto coedgeOf = [&](double x1, double y1, double z1) {
    return MOD_EDGE(EdgeWithBox(body, 0, 0, 0, x1, y1, z1)).coedge().data();
  };
  const int x = coedgeOf(dx, 0, 0), y = coedgeOf(0, dy, 0), z = coedgeOf(0, 0, dz);
  AFRList<int> coedges = ListOf({y, x, z});
  // Longest first, the reverse of SortEdgesBasedOnLength: 0.01, 0.03, 0.02 becomes 0.03, 0.02,
  // 0.01.
  FRCoedgeUtil().SortCoedgesBasedOnLength(coedges);
  EXPECT_EQ(TagsOf(coedges), (std::vector<int>{x, z, y}));
}

}  // namespace
}  // namespace fr::geomutil_test
