// Offsets between curves whose spacing is known from how they were made: concentric circles
// 2 mm apart, parallel lines 5 mm apart, a spline arc and its copy moved sideways, the edges
// of a block; and where a line crossing a face starts and ends inside it.

#include "GeomutilTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "fixtures/GeometryFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "geomutil/FRCurveUtil.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>

namespace fr::geomutil_test {
namespace {

class CurveUtil : public GeomutilTest {};

// Whether every entity made since the tag was issued is gone again: a test leaves none of
// its working curves behind. Tags come from one counter and are never reused.
bool NothingLeftSince(int tag) {
  const int now = fixtures::makePoint(0, 0, 0);
  for (int t = tag + 1; t < now; ++t) {
    PK_LOGICAL_t alive = PK_LOGICAL_false;
    if (PK_ENTITY_is(t, &alive) == 0 && alive) return false;
  }
  return true;
}

TEST_F(CurveUtil, ConcentricCirclesAndParallelLines) {
  MOD_CURVE r10(fixtures::makeCircle(0, 0, 0, 0, 0, 1, 0.010));
  MOD_CURVE r12(fixtures::makeCircle(0, 0, 0, 0, 0, 1, 0.012));
  MOD_CURVE line(fixtures::makeLine(0, 0, 0, 1, 0, 0));
  MOD_CURVE parallel(fixtures::makeLine(0, 0.005, 0, 1, 0, 0));
  MOD_CURVE crossing(fixtures::makeLine(0, 0, 0, 1, 1, 0));
  const int before = fixtures::makePoint(0, 0, 0);
  FRCurveUtil util;
  double distance = -1.0;
  EXPECT_EQ(util.AreCurvesOffset(r10, r12, distance, FR_RESABS), 1);
  EXPECT_NEAR(distance, 0.002, 1e-9);
  EXPECT_EQ(util.AreCurvesOffset(r12, r10, distance, FR_RESABS), 1);
  EXPECT_NEAR(distance, 0.002, 1e-9);
  EXPECT_EQ(util.AreCurvesOffset(line, parallel, distance, FR_RESABS), 1);
  EXPECT_NEAR(distance, 0.005, 1e-9);
  EXPECT_EQ(util.AreCurvesOffset(line, crossing, distance, FR_RESABS), 0);
  // With no tolerance every comparison is strict, so nothing passes the sampling.
  EXPECT_EQ(util.AreCurvesOffset(r10, r12, distance, 0.0), 0);
  EXPECT_TRUE(NothingLeftSince(before));  // working copies gone

  MOD_CURVE none;
  distance = 7.0;
  EXPECT_EQ(util.AreCurvesOffset(none, r12, distance, FR_RESABS), 0);
  EXPECT_EQ(distance, 7.0);
}

TEST_F(CurveUtil, MeasuredAlongLimitingCurves) {
  MOD_CURVE line(fixtures::makeLine(0, 0, 0, 1, 0, 0));
  MOD_CURVE parallel(fixtures::makeLine(0, 0.005, 0, 1, 0, 0));
  MOD_CURVE skewed(fixtures::makeLine(0, 0.005, 0, 1, 0.1, 0));
  MODENT_LIST limits;
  limits.push(fixtures::makeLine(0.01, 0, 0, 0, 1, 0));
  limits.push(fixtures::makeLine(0.05, 0, 0, 0, 1, 0));
  FRCurveUtil util;
  double distance = -1.0;
  EXPECT_EQ(util.AreCurvesOffset(line, parallel, distance, limits, FR_RESABS), 1);
  EXPECT_NEAR(distance, 0.005, 1e-9);
  EXPECT_EQ(util.AreCurvesOffset(line, skewed, distance, limits, FR_RESABS), 0);
  EXPECT_EQ(util.AreCurvesOffset(line, parallel, distance, MODENT_LIST(), FR_RESABS), 1);
  EXPECT_EQ(distance, 0.0);
  // A limit that misses the curves.
  MODENT_LIST away;
  away.push(fixtures::makeLine(0, 0, 1, 1, 0, 0));
  EXPECT_EQ(util.AreCurvesOffset(line, parallel, distance, away, FR_RESABS), 0);
  FRCurveUtil::DeleteCurves(limits);
  FRCurveUtil::DeleteCurves(away);
}

TEST_F(CurveUtil, EdgesOfABlock) {
  const double a = 0.02;
  const MOD_BODY block(fixtures::makeBlock(a, a, a));
  const MOD_EDGE bottom(EdgeWithBox(block, 0, 0, 0, a, 0, 0));
  const MOD_EDGE top(EdgeWithBox(block, 0, 0, a, a, 0, a));
  const MOD_EDGE far(EdgeWithBox(block, 0, a, a, a, a, a));
  const MOD_EDGE upright(EdgeWithBox(block, a, 0, 0, a, 0, a));
  FRCurveUtil util;
  double distance = -1.0;
  EXPECT_EQ(util.AreCurvesOffset(bottom, top, distance, FR_RESABS), 1);
  EXPECT_NEAR(distance, a, 1e-9);
  EXPECT_EQ(util.AreCurvesOffset(bottom, far, distance, FR_RESABS), 1);
  EXPECT_NEAR(distance, a * std::sqrt(2.0), 1e-9);
  // Edges sharing an end are never offset; nor are straight edges that are not parallel.
  EXPECT_EQ(util.AreCurvesOffset(bottom, upright, distance, FR_RESABS), 0);
  EXPECT_EQ(distance, 0.0);
  EXPECT_EQ(util.AreCurvesOffset(top, MOD_EDGE(EdgeWithBox(block, 0, 0, 0, 0, a, 0)), distance,
                                 FR_RESABS),
            0);
}

TEST_F(CurveUtil, ASplineArcAndItsCopyMovedSideways) {
  const MOD_BODY wire(fixtures::makeQuarterArcWire(0.01));
  MOD_CURVE arc = MOD_EDGE(wire.firstEdge()).geometry();
  FRTransf shift;
  shift.set_translation_part(FRVector(0.003, 0, 0));
  MOD_CURVE moved;
  ASSERT_EQ(FRCurveUtil::TransformCurve(arc, shift, moved), 1);
  ASSERT_FALSE(moved.isNULL());
  FRInterval interval;
  ASSERT_EQ(arc.getInterval(interval), 1);
  const FRPosition start = moved.eval_position(interval.start_pt());
  EXPECT_NEAR(start.x(), 0.013, 1e-6);

  FRCurveUtil util;
  double distance = -1.0;
  // Not at one distance everywhere, but the same curve moved by a fixed vector.
  EXPECT_EQ(util.AreCurvesOffset(arc, moved, distance, FR_RESABS), 1);
  // Between given end points only the sampling decides.
  const FRPosition a0 = arc.eval_position(interval.start_pt());
  const FRPosition a1 = arc.eval_position(interval.end_pt());
  EXPECT_EQ(util.AreCurvesOffset(arc, moved, distance, a0, a1, a0 + FRVector(0.003, 0, 0),
                                 a1 + FRVector(0.003, 0, 0), FR_RESABS),
            0);
  MODENT_LIST made;
  made.push(moved.data());
  FRCurveUtil::DeleteCurves(made);
}

TEST_F(CurveUtil, ALineAcrossAFaceStartsAndEndsOnItsOutline) {
  const double a = 0.02;
  const MOD_BODY block(fixtures::makeBlock(a, a, a));
  const int top = FacesWhere(block, FlatAt(2, a)).at(0);
  FRRegion region(ListOf({top}));
  MOD_CURVE across(fixtures::makeLine(a / 2, 0, a, 0, 1, 0));
  FRPosition point(a / 2, 0, a), start, end;
  FRCurveUtil util;
  ASSERT_EQ(util.GetStartAndEndOfCurve(across, point, &region, start, end), 1);
  EXPECT_NEAR(start.y(), 0.0, 1e-9);
  EXPECT_NEAR(end.y(), a, 1e-9);
  EXPECT_NEAR(end.x(), a / 2, 1e-9);
  EXPECT_EQ(util.GetStartAndEndOfCurve(across, point, nullptr, start, end), 0);
  FRPosition inside(a / 2, a / 2, a);
  EXPECT_EQ(util.GetStartAndEndOfCurve(across, inside, &region, start, end), 0);
}

}  // namespace
}  // namespace fr::geomutil_test
