#include "KernelTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_kernel_geomedit.h"
#include "kernel/fr_kernel_regeometry.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

constexpr double kRegeometryDx = 0.1, kRegeometryDy = 0.06, kRegeometryDz = 0.03;

class Regeometry : public testing::Test {
 protected:
  void SetUp() override {
    PK_SESSION_reset();
    body_ = makeBlock(kRegeometryDx, kRegeometryDy, kRegeometryDz);
    // The top edge along x at y = 0, from (0, 0, dz) to (dx, 0, dz).
    edge_ = edgeAt(body_, kRegeometryDx / 2, 0, kRegeometryDz);
    ASSERT_NE(edge_, 0);
    ASSERT_EQ(PK_EDGE_ask_vertices(edge_, ends_), 0);
  }
  PK_BODY_t body_ = 0;
  PK_EDGE_t edge_ = 0;
  PK_VERTEX_t ends_[2] = {};
};

// The edge and both its vertices take new geometry in one change, as detaching and attaching
// each would give: the given tags on the body, the old ones free, every topology tag kept.
TEST_F(Regeometry, AnEdgeTakesItsCurveAndBothPointsAtOnce) {
  struct Case {
    const char* name;
    double dx;  // the line's direction along x
    bool sameTag;
  };
  const Case kCases[] = {{"along", 1, true}, {"against", -1, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<int> tags = allTags(body_);
    PK_CURVE_t oldCurve = 0;
    PK_POINT_t oldPoints[2] = {};
    ASSERT_EQ(PK_EDGE_ask_curve(edge_, &oldCurve), 0);
    for (int k = 0; k < 2; ++k) ASSERT_EQ(PK_VERTEX_ask_point(ends_[k], &oldPoints[k]), 0);
    const PK_VECTOR_t at[2] = {positionOf(ends_[0]), positionOf(ends_[1])};
    const PK_POINT_t points[2] = {makePoint(at[0].coord[0], at[0].coord[1], at[0].coord[2]),
                                  makePoint(at[1].coord[0], at[1].coord[1], at[1].coord[2])};
    const PK_CURVE_t line = makeLine(c.dx > 0 ? 0 : kRegeometryDx, 0, kRegeometryDz, c.dx, 0, 0);

    ASSERT_EQ(FR_KERNEL_EDGE_replace_curve(edge_, line, points), 0);
    PK_CURVE_t curve = 0;
    ASSERT_EQ(PK_EDGE_ask_curve(edge_, &curve), 0);
    EXPECT_EQ(curve == line, c.sameTag);  // running against it, the edge takes a copy
    for (int k = 0; k < 2; ++k) {
      PK_POINT_t point = 0;
      ASSERT_EQ(PK_VERTEX_ask_point(ends_[k], &point), 0);
      EXPECT_EQ(point, points[k]);
      EXPECT_TRUE(isLive(oldPoints[k]));  // free now, as a detached point is
      EXPECT_EQ(PK_ENTITY_delete(1, &oldPoints[k]), 0);
    }
    EXPECT_EQ(PK_ENTITY_delete(1, &oldCurve), 0);  // free too
    PK_VERTEX_t now[2] = {};
    ASSERT_EQ(PK_EDGE_ask_vertices(edge_, now), 0);
    EXPECT_EQ(now[0], ends_[0]);  // the edge keeps its direction
    EXPECT_EQ(now[1], ends_[1]);
    PK_INTERVAL_t interval;
    ASSERT_EQ(PK_EDGE_find_interval(edge_, &interval), 0);
    EXPECT_NEAR(interval.value[1] - interval.value[0], kRegeometryDx, 1e-12);
    // Every tag stays but the edge's curve and its vertices' points.
    std::vector<int> expected = tags;
    for (int& tag : expected) {
      if (tag == oldCurve) tag = curve;
      for (int k = 0; k < 2; ++k) {
        if (tag == oldPoints[k]) tag = points[k];
      }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(allTags(body_), expected);
    EXPECT_TRUE(isValid(body_));
    EXPECT_NEAR(measuredVolume(body_), kRegeometryDx * kRegeometryDy * kRegeometryDz, 1e-12);
    EXPECT_EQ(brokenInvariant(body_), "");
  }
}

TEST_F(Regeometry, RefusedChangesLeaveTheBodyAsItWas) {
  const PK_POINT_t start = makePoint(0, 0, kRegeometryDz);
  const PK_POINT_t end = makePoint(kRegeometryDx, 0, kRegeometryDz);
  const PK_POINT_t off = makePoint(kRegeometryDx, 0.001, kRegeometryDz);
  const PK_CURVE_t line = makeLine(0, 0, kRegeometryDz, 1, 0, 0);
  // An arc through both vertices in the side's plane y = 0: it leaves the top face.
  const double h = 0.02;
  const PK_CURVE_t arc = makeCircle(kRegeometryDx / 2, 0, kRegeometryDz - h, 0, 1, 0,
                                    std::hypot(kRegeometryDx / 2, h));
  const PK_BODY_t cylinder = makeCylinder(0.01, 0.02);
  const PK_EDGE_t rim = edgeAt(cylinder, 0.01, 0, 0.02);
  ASSERT_NE(rim, 0);
  const PK_POINT_t both[2] = {start, end};
  const PK_POINT_t offEnd[2] = {start, off};
  struct Case {
    const char* name;
    PK_EDGE_t edge;
    PK_CURVE_t curve;
    const PK_POINT_t* points;
    PK_ERROR_code_t error;
  };
  const Case kCases[] = {
      {"a point off the curve", edge_, line, offEnd, PK_ERROR_not_on_geometry},
      {"a curve off a face", edge_, arc, both, PK_ERROR_not_on_geometry},
      {"a ring", rim, line, both, PK_ERROR_bad_value},
      {"no points", edge_, line, nullptr, PK_ERROR_null_arg},
      {"a face for a curve", edge_, start, both, PK_ERROR_wrong_class},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string text = brepText(body_);
    const std::vector<int> tags = allTags(body_);
    EXPECT_EQ(FR_KERNEL_EDGE_replace_curve(c.edge, c.curve, c.points), c.error);
    EXPECT_EQ(brepText(body_), text);
    EXPECT_EQ(allTags(body_), tags);
  }
  for (PK_ENTITY_t free : {start, end, off, line, arc}) EXPECT_TRUE(isLive(free));
}

// The text with -0 written as 0: a reversed copy's range may start at either, equal numbers.
std::string unsignedZeros(std::string text) {
  for (size_t at = text.find(" -0 "); at != std::string::npos; at = text.find(" -0 ", at)) {
    text.erase(at + 1, 1);
  }
  return text;
}

// The four top edges of a block, without curves as surgery leaves restored edges, with
// fresh lines along them (two running against their edges) and points at their corners.
struct TopEdges {
  PK_BODY_t body = 0;
  PK_EDGE_t edges[4] = {};
  PK_VERTEX_t ends[8] = {};

  TopEdges() {
    body = makeBlock(kRegeometryDx, kRegeometryDy, kRegeometryDz);
    const double at[4][3] = {{kRegeometryDx / 2, 0, kRegeometryDz},
                             {kRegeometryDx, kRegeometryDy / 2, kRegeometryDz},
                             {kRegeometryDx / 2, kRegeometryDy, kRegeometryDz},
                             {0, kRegeometryDy / 2, kRegeometryDz}};
    for (int k = 0; k < 4; ++k) {
      edges[k] = edgeAt(body, at[k][0], at[k][1], at[k][2]);
      EXPECT_EQ(PK_EDGE_ask_vertices(edges[k], &ends[2 * k]), 0);
    }
    EXPECT_EQ(PK_TOPOL_detach_geom(4, edges), 0);
  }
  PK_CURVE_t line(int k) const {
    return k % 2 == 0
               ? makeLine(0, k == 0 ? 0 : kRegeometryDy, kRegeometryDz, k == 0 ? 1 : -1, 0, 0)
               : makeLine(k == 3 ? 0 : kRegeometryDx, 0, kRegeometryDz, 0, 1, 0);
  }
  PK_POINT_t pointAt(PK_VERTEX_t vertex) const {
    const PK_VECTOR_t p = positionOf(vertex);
    return makePoint(p.coord[0], p.coord[1], p.coord[2]);
  }
  // Two per edge, a corner shared by two edges taking one point.
  void cornerPoints(PK_POINT_t points[8]) const {
    for (int i = 0; i < 8; ++i) {
      const PK_VERTEX_t* seen = std::find(ends, ends + i, ends[i]);
      points[i] = seen != ends + i ? points[seen - ends] : pointAt(ends[i]);
    }
  }
};

// Restored edges take their curves and corners in one change as they would one by one: the
// same shape, the topology's tags kept, the given geometry on the body, a valid block.
TEST(RegeometryEdges, SeveralEdgesAtOnceGiveTheBodyOneByOneWould) {
  PK_SESSION_reset();
  TopEdges oneByOne;
  // A bottom corner takes a new point at its place, first.
  PK_VERTEX_t bottom = vertexAt(oneByOne.body, kRegeometryDx, kRegeometryDy, 0);
  PK_POINT_t bottomPoint = oneByOne.pointAt(bottom);
  ASSERT_EQ(FR_KERNEL_VERTEX_replace_points(1, &bottom, &bottomPoint), 0);
  // Whether each edge holds the line given (one running against it takes a copy).
  std::vector<bool> given, givenTogether;
  for (int k = 0; k < 4; ++k) {
    const PK_POINT_t points[2] = {oneByOne.pointAt(oneByOne.ends[2 * k]),
                                  oneByOne.pointAt(oneByOne.ends[2 * k + 1])};
    const PK_CURVE_t line = oneByOne.line(k);
    ASSERT_EQ(FR_KERNEL_EDGE_replace_curve(oneByOne.edges[k], line, points), 0);
    PK_CURVE_t curve = 0;
    ASSERT_EQ(PK_EDGE_ask_curve(oneByOne.edges[k], &curve), 0);
    given.push_back(curve == line);
  }
  ASSERT_NE(std::count(given.begin(), given.end(), true), 0);
  TopEdges together;
  const std::vector<int> before[3] = {faces(together.body), edges(together.body),
                                      vertices(together.body)};
  PK_CURVE_t lines[4];
  PK_POINT_t points[8];
  for (int k = 0; k < 4; ++k) lines[k] = together.line(k);
  together.cornerPoints(points);
  bottom = vertexAt(together.body, kRegeometryDx, kRegeometryDy, 0);
  bottomPoint = together.pointAt(bottom);
  ASSERT_EQ(
      FR_KERNEL_EDGE_replace_curves(4, together.edges, lines, points, 1, &bottom, &bottomPoint), 0);

  EXPECT_EQ(unsignedZeros(brepText(together.body)), unsignedZeros(brepText(oneByOne.body)));
  EXPECT_EQ(faces(together.body), before[0]);
  EXPECT_EQ(edges(together.body), before[1]);
  EXPECT_EQ(vertices(together.body), before[2]);
  for (int k = 0; k < 4; ++k) {
    PK_CURVE_t curve = 0;
    ASSERT_EQ(PK_EDGE_ask_curve(together.edges[k], &curve), 0);
    givenTogether.push_back(curve == lines[k]);
    PK_VERTEX_t now[2] = {};
    ASSERT_EQ(PK_EDGE_ask_vertices(together.edges[k], now), 0);
    for (int j = 0; j < 2; ++j) {
      PK_POINT_t point = 0;
      ASSERT_EQ(PK_VERTEX_ask_point(now[j], &point), 0);
      EXPECT_EQ(point, points[2 * k + j]);
    }
  }
  EXPECT_EQ(givenTogether, given);
  PK_POINT_t point = 0;
  ASSERT_EQ(PK_VERTEX_ask_point(bottom, &point), 0);
  EXPECT_EQ(point, bottomPoint);
  EXPECT_TRUE(isValid(together.body));
  EXPECT_EQ(brokenInvariant(together.body), "");
  EXPECT_NEAR(measuredVolume(together.body), kRegeometryDx * kRegeometryDy * kRegeometryDz, 1e-12);
}

// One bad edge among several refuses them all, leaving the body and the given geometry as
// they were.
TEST(RegeometryEdges, ARefusedEdgeAmongSeveralChangesNothing) {
  PK_SESSION_reset();
  TopEdges top;
  PK_CURVE_t lines[4];
  PK_POINT_t points[8];
  for (int k = 0; k < 4; ++k) lines[k] = top.line(k);
  top.cornerPoints(points);
  // A line 1 mm inside the top face, and a corner's second use given its own point.
  PK_CURVE_t offFace[4] = {lines[0], lines[1], lines[2],
                           makeLine(0.001, 0, kRegeometryDz, 0, 1, 0)};
  PK_POINT_t ownPoint[8];
  std::copy(points, points + 8, ownPoint);
  for (int i = 1; i < 8; ++i) {
    if (std::find(top.ends, top.ends + i, top.ends[i]) != top.ends + i) {
      ownPoint[i] = top.pointAt(top.ends[i]);
      break;
    }
  }
  PK_CURVE_t sameLine[4] = {lines[0], lines[1], lines[2], lines[0]};
  PK_EDGE_t twice[4] = {top.edges[0], top.edges[1], top.edges[2], top.edges[0]};
  // A corner given a point of its own besides those at the edges' ends.
  const PK_POINT_t extra = top.pointAt(top.ends[0]);
  struct Case {
    const char* name;
    const PK_EDGE_t* edges;
    const PK_CURVE_t* curves;
    const PK_POINT_t* points;
    const PK_VERTEX_t* other;
    PK_ERROR_code_t error;
  };
  const Case kCases[] = {
      {"a curve off a face", top.edges, offFace, points, nullptr, PK_ERROR_not_on_geometry},
      {"a corner given two points", top.edges, lines, ownPoint, nullptr, PK_ERROR_bad_value},
      {"a corner given another point", top.edges, lines, points, top.ends, PK_ERROR_bad_value},
      {"one free line for two edges", top.edges, sameLine, points, nullptr, PK_ERROR_bad_value},
      {"an edge given twice", twice, lines, points, nullptr, PK_ERROR_bad_value},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string text = brepText(top.body);
    const std::vector<int> tags = allTags(top.body);
    EXPECT_EQ(FR_KERNEL_EDGE_replace_curves(4, c.edges, c.curves, c.points, c.other ? 1 : 0,
                                            c.other, &extra),
              c.error);
    EXPECT_EQ(brepText(top.body), text);
    EXPECT_EQ(allTags(top.body), tags);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(isLive(c.curves[k]));
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(isLive(c.points[i]));
    EXPECT_TRUE(isLive(extra));
  }
}

// A vertex moves in one change, its old point left free; a mark brings everything back.
TEST_F(Regeometry, VerticesTakeNewPointsAndAMarkBringsTheOldOnesBack) {
  const std::string before = brepText(body_);
  const std::vector<int> tags = allTags(body_);
  PK_PARTITION_t partition = 0;
  PK_PMARK_t mark = 0;
  ASSERT_EQ(PK_ENTITY_ask_partition(body_, &partition), 0);
  ASSERT_EQ(PK_PARTITION_make_pmark(partition, &mark), 0);

  PK_POINT_t old = 0;
  ASSERT_EQ(PK_VERTEX_ask_point(ends_[1], &old), 0);
  ASSERT_EQ(PK_TOPOL_detach_geom(1, &edge_), 0);
  // The end slides 10 mm back along the edge's line (the body is not a block any more).
  const PK_POINT_t moved = makePoint(kRegeometryDx - 0.01, 0, kRegeometryDz);
  ASSERT_EQ(FR_KERNEL_VERTEX_replace_points(1, &ends_[1], &moved), 0);
  PK_POINT_t point = 0;
  ASSERT_EQ(PK_VERTEX_ask_point(ends_[1], &point), 0);
  EXPECT_EQ(point, moved);
  EXPECT_TRUE(isLive(old));
  EXPECT_NEAR(positionOf(ends_[1]).coord[0], kRegeometryDx - 0.01, 1e-12);
  // The edge without geometry takes a curve between its vertices as they are now.
  const PK_CURVE_t line = makeLine(0, 0, kRegeometryDz, 1, 0, 0);
  ASSERT_EQ(PK_EDGE_attach_curves(1, &edge_, &line), 0);
  PK_INTERVAL_t interval;
  ASSERT_EQ(PK_EDGE_find_interval(edge_, &interval), 0);
  EXPECT_NEAR(interval.value[1] - interval.value[0], kRegeometryDx - 0.01, 1e-12);

  ASSERT_EQ(PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(brepText(body_), before);
  EXPECT_EQ(allTags(body_), tags);
  ASSERT_EQ(PK_PMARK_delete(1, &mark, nullptr, nullptr), 0);
}

// A vertex nudged along a kept line past the end of the edge's spline curve on a face (as a
// projection made it, over the old range only): that curve is made again over the new range,
// whichever road the edit may take, and the body passes the check.
TEST(RegeometryNudge, AnEdgeRunPastItsSplineOnAFaceGetsItAgain) {
  for (const bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "direct allowed" : "modifier");
    PK_SESSION_reset();
    FR_KERNEL_set_direct_geometry_edit(direct ? PK_LOGICAL_true : PK_LOGICAL_false);
    const PK_BODY_t body = makeBlockWithSplineTop(kRegeometryDx, kRegeometryDy, kRegeometryDz);
    ASSERT_NE(body, 0);
    int faults = -1;
    ASSERT_EQ(PK_BODY_check(body, nullptr, &faults, nullptr), 0);
    ASSERT_EQ(faults, 0);
    // The corner (dx, 0, dz) goes 50 nm on along the top edge along x: within its tolerance
    // of the corner's other edges.
    PK_VERTEX_t corner = vertexAt(body, kRegeometryDx, 0, kRegeometryDz);
    ASSERT_NE(corner, 0);
    const PK_POINT_t moved = makePoint(kRegeometryDx + 5e-8, 0, kRegeometryDz);
    ASSERT_EQ(FR_KERNEL_VERTEX_replace_points(1, &corner, &moved), 0);
    EXPECT_NEAR(positionOf(corner).coord[0], kRegeometryDx + 5e-8, 1e-12);
    ASSERT_EQ(PK_BODY_check(body, nullptr, &faults, nullptr), 0);
    EXPECT_EQ(faults, 0);
    EXPECT_TRUE(isValid(body));
  }
  FR_KERNEL_set_direct_geometry_edit(PK_LOGICAL_true);
  PK_SESSION_reset();
}

// A top edge of the spline-topped block given a spline curve along its line, run at an
// uneven pace (its parameter does not follow the length), or with its middle lifted a
// micron off the face (where following the surface strays too far and the general
// projection makes it): its curve on the spline face is made to that pace, the edge's
// tolerance stays within what the curve strays, and the body passes both checks. A curve on
// the face made at another pace, or turned, breaks the analyser's check.
PK_BODY_t splineTopWithSplineFront(double lift, double& tolerance) {
  const PK_BODY_t body = makeBlockWithSplineTop(kRegeometryDx, kRegeometryDy, kRegeometryDz);
  const PK_EDGE_t front = body ? edgeAt(body, kRegeometryDx / 2, 0, kRegeometryDz) : 0;
  if (front == 0) return 0;
  // A cubic from x = 0 to dx whose inner poles sit at a tenth and at three fifths.
  const double dx = kRegeometryDx, z = kRegeometryDz;
  double poles[] = {0, 0, z, 0.1 * dx, 0, z + lift, 0.6 * dx, 0, z + lift, dx, 0, z};
  int mults[] = {4, 4};
  double knots[] = {0, 1};
  PK_BCURVE_sf_t sf{};
  sf.degree = 3;
  sf.n_vertices = 4;
  sf.vertex_dim = 3;
  sf.is_rational = PK_LOGICAL_false;
  sf.vertex = poles;
  sf.is_periodic = PK_LOGICAL_false;
  sf.is_closed = PK_LOGICAL_false;
  sf.n_knots = 2;
  sf.knot_mult = mults;
  sf.knot = knots;
  PK_BCURVE_t curve = 0;
  const PK_POINT_t ends[2] = {makePoint(0, 0, z), makePoint(dx, 0, z)};
  if (PK_BCURVE_create(&sf, &curve) != 0 || FR_KERNEL_EDGE_replace_curve(front, curve, ends) != 0 ||
      PK_EDGE_ask_precision(front, &tolerance) != 0) {
    return 0;
  }
  return body;
}

TEST(RegeometrySpline, ASplineCurveOnASplineFaceGetsItsCurveOnTheFaceAtItsPace) {
  struct Case {
    const char* id;
    double lift;
    double mostTolerance;
  };
  const Case kCases[] = {{"OnTheFace", 0, 1e-6}, {"LiftedAMicron", 1e-6, 5e-6}};
  const double block = kRegeometryDx * kRegeometryDy * kRegeometryDz;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    PK_SESSION_reset();
    double tolerance = 1;
    const PK_BODY_t body = splineTopWithSplineFront(c.lift, tolerance);
    ASSERT_NE(body, 0);
    EXPECT_LE(tolerance, c.mostTolerance);
    int faults = -1;
    ASSERT_EQ(PK_BODY_check(body, nullptr, &faults, nullptr), 0);
    EXPECT_EQ(faults, 0);
    EXPECT_TRUE(isValid(body));
    EXPECT_NEAR(measuredVolume(body), block, 1e-5 * block);
  }
  PK_SESSION_reset();
}

// Edits rebuild only the faces round the changed vertices and put the shells together again
// around the rest: on a part with planes, cylinders, a fillet, a chamfer and seams, every
// open edge given its own curve again leaves a valid body of the same volume and entities.
TEST(RegeometryPart, EveryOpenEdgeTakesItsCurveAgain) {
  PK_SESSION_reset();
  const PK_BODY_t body = makeSamplePart();
  ASSERT_NE(body, 0);
  const double volume = measuredVolume(body);
  const std::vector<int> faceTags = faces(body);
  const std::vector<int> edgeTags = edges(body);
  const int done = replaceEveryOpenCurve(body, [&](PK_EDGE_t) {
    EXPECT_TRUE(isValid(body));
    EXPECT_EQ(brokenInvariant(body), "");
    EXPECT_NEAR(measuredVolume(body), volume, 1e-12);
  });
  EXPECT_GT(done, 12);  // the block's straight edges and those of the fillet and chamfer
  EXPECT_EQ(faces(body), faceTags);
  EXPECT_EQ(edges(body), edgeTags);
}

}  // namespace
}  // namespace fr::kernel_test
