// Revolve profiles, curve intervals, planes, distances and volume sense on a turned shaft
// (radii 20, 15 and 10 mm, a 3 mm round at its end), free circles and a torus.

#include "ParamTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "fixtures/GeomutilFixtures.h"
#include "fixtures/Numbers.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"
#include "param/FRFaceWithLimits.h"
#include "param/FRParamUtils.h"
#include "param/detail/ProfileGeometry.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace fr::param_test {
namespace {

using fr::param::detail::EndOf;
using fr::param::detail::MidPointOf;
using fr::param::detail::StartOf;
using S = fixtures::TurnedShaft;

using fr::fixtures::kPi;
// Serves as the direction of the revolve axis in SetUp and as the normal of the level circles and
// planes built in the tests, so heights along z are also distances along the axis.
const FRUnitVector kZ(0, 0, 1);

// The half-plane y = 0, x > 0 over the shaft's length, as a sheet.
MOD_BODY SectionSheet() {
  // The corners run anticlockwise about the normal (0, -1, 0) given below. The sheet starts 1 mm
  // off the axis and stays on the x > 0 side, so it meets a circle about the axis once and not at
  // the opposite point too.
  const FRPosition corners[4] = {
      {0.001, 0, -0.01}, {0.05, 0, -0.01}, {0.05, 0, 0.09}, {0.001, 0, 0.09}};
  const mil_curve_type kinds[4] = {mil_curve_line, mil_curve_line, mil_curve_line, mil_curve_line};
  double radii[4] = {0, 0, 0, 0};
  const FRPosition centres[4];
  return MIL_MODELER::mil_modeler.CreateSheetBody(4, corners, FRUnitVector(0, -1, 0), kinds, radii,
                                                  centres);
}

// The face's two circular edges, lower one first.
std::vector<int> CircleEdges(const MOD_FACE& face) {
  MODENT_LIST edges;
  (void)face.all_edges(edges);
  std::vector<int> out;
  for (int i = 0; i < edges.num_ents(); ++i) out.push_back(edges.get(i));
  // Each of these circles lies in a level plane, so the z of its midpoint is the height of the
  // whole edge. The order fixes which edge Generator passes as the first limit, and with it the
  // direction of the segment.
  std::sort(out.begin(), out.end(),
            [](int a, int b) { return MOD_EDGE(a).mid_pos().z() < MOD_EDGE(b).mid_pos().z(); });
  return out;
}

// Holds a turned shaft, a half-plane sheet to cut it with, and a utility object that knows the
// axis. Tests that need a missing axis make their own FRParamUtils instead of changing this one.
class Revolve : public ParamTest {
 protected:
  void SetUp() override {
    ParamTest::SetUp();
    shaft = MOD_BODY(fixtures::makeTurnedShaft());
    section = SectionSheet();
    ASSERT_FALSE(section.isNULL());
    FRParamUtilsControls controls;
    controls.SetRevolveAxisInfo(kZ, FRPosition());
    withAxis.SetControls(controls);
  }
  void TearDown() override {
    // Runs before the base class tears down. Tests that build no profile leave the pointer null,
    // so this call has to accept null as well.
    withAxis.DeleteProfiles(profile);
    ParamTest::TearDown();
  }
  // The generator segment of the face between its lower and upper edges.
  FRProfileSegment* Generator(int face, FRParamUtils& utils) {
    MOD_FACE f(face);
    const std::vector<int> edges = CircleEdges(f);
    // A fatal ASSERT needs a function returning void, so the count is checked with EXPECT and then
    // tested again. Without the early return, edges[1] would be read past the end for a face with
    // a single edge.
    EXPECT_EQ(edges.size(), 2u);
    if (edges.size() != 2) return nullptr;
    MOD_EDGE lower(edges[0]), upper(edges[1]);
    auto record = std::make_unique<FRFaceWithLimits>(f, lower, upper);
    // Made on the first call and kept, so later calls in one test append to the same profile. It
    // exists even when the query then fails, and TearDown disposes of it.
    if (!profile) profile = new FRProfile();
    const FRFaceWithLimits* r = record.get();
    // The count before the call tells a newly added segment from one that was already there. If
    // the query reports success but adds nothing, the result is null and not the previous segment.
    const int before = profile->num_entry();
    if (!utils.GetIsoRevolveProfile(r, profile, section)) return nullptr;
    return profile->num_entry() > before ? (*profile)[profile->num_entry() - 1] : nullptr;
  }

  MOD_BODY shaft, section;
  FRParamUtils withAxis;
  // Shared between Generator, the sheet test that fills it directly, and TearDown, which deletes
  // it. Replacing the pointer without deleting the old profile would leak it.
  FRProfile* profile = nullptr;
};

TEST_F(Revolve, CylinderGivesAStraightGeneratorBetweenItsLimits) {
  // The height condition drops the flat faces at z = 0 and z = z1, whose boxes have no height. The
  // condition on x asks for a face that reaches the radius a.
  const int cylinder = OneFace(shaft, [](const FRBox& b) {
    return Within(2, 0.0, S::z1)(b) && b.high().z() - b.low().z() > S::z1 - 1e-6 &&
           b.high().x() > S::a - 1e-6;
  });
  ASSERT_NE(cylinder, 0);
  FRProfileSegment* segment = Generator(cylinder, withAxis);
  ASSERT_NE(segment, nullptr);
  // The lower edge was the first limit, so the segment rises from z = 0 to z1. Both ends have y =
  // 0 and positive x because the section sheet lies there.
  EXPECT_TRUE(StartOf(*segment) == FRPosition(S::a, 0, 0));
  EXPECT_TRUE(EndOf(*segment) == FRPosition(S::a, 0, S::z1));
  EXPECT_EQ(MOD_CURVE(segment->GetCurve()).type(), mil_curve_line);
}

TEST_F(Revolve, RoundGivesAnArcOfItsTube) {
  // The round is as high as its tube radius t, 3 mm, so asking for more than t / 2 keeps it and
  // drops the flat end disc, whose height is zero.
  const int round = OneFace(shaft, [](const FRBox& b) {
    return Within(2, S::z4 - 1e-6, S::length)(b) && b.high().z() - b.low().z() > S::t / 2;
  });
  ASSERT_NE(round, 0);
  FRProfileSegment* segment = Generator(round, withAxis);
  ASSERT_NE(segment, nullptr);
  // From the cylinder's rim over the outer quarter to the end disc.
  EXPECT_TRUE(StartOf(*segment) == FRPosition(S::c, 0, S::z4));
  EXPECT_TRUE(EndOf(*segment) == FRPosition(S::c - S::t, 0, S::length));
  FRPosition mid;
  ASSERT_TRUE(MidPointOf(*segment, mid));
  const FRPosition tube(S::c - S::t, 0, S::z4);
  // The distance alone would accept any point of the tube's circle. The two comparisons after it
  // select the outer quarter: its middle lies 3 mm * 0.7071 = 2.121 mm beyond the tube centre in
  // both x and z, while the other arc between the same ends has its middle on the opposite side.
  EXPECT_NEAR(mid.distance(tube), S::t, 1e-7);
  EXPECT_GT(mid.x(), tube.x());
  EXPECT_GT(mid.z(), tube.z());
}

TEST_F(Revolve, NoAxisOrASphereGivesNothing) {
  const int cylinder = OneFace(shaft, [](const FRBox& b) {
    return Within(2, 0.0, S::z1)(b) && b.high().z() - b.low().z() > S::z1 - 1e-6 &&
           b.high().x() > S::a - 1e-6;
  });
  FRParamUtils noAxis;
  EXPECT_EQ(Generator(cylinder, noAxis), nullptr);
  // Nor does the generator query itself answer without an axis.
  MOD_FACE face(cylinder);
  MOD_FACE sectionFace = section.face();
  const std::vector<int> edges = CircleEdges(face);
  MOD_EDGE lower(edges[0]), upper(edges[1]);
  FRFaceWithLimits record(face, lower, upper);
  MOD_CURVE curve;
  FRInterval interval;
  EXPECT_EQ(noAxis.GetRevolveProfile(face, &record, curve, interval, sectionFace), 0);
  // Without an axis the answer is 0.0, the same value a point on the axis would give, so a caller
  // can't tell the two apart from the number.
  EXPECT_EQ(noAxis.GetDistanceOfPointFromRevAxis(FRPosition(1, 2, 3)), 0.0);
  // Just the offset across the axis counts: the root of 0.003² + 0.004² is 0.005, and the height
  // of 7 has no effect.
  EXPECT_NEAR(withAxis.GetDistanceOfPointFromRevAxis(FRPosition(0.003, 0.004, 7)), 0.005, 1e-12);

  const MOD_BODY sphere(fixtures::makeSphere(0.01));
  MOD_FACE ball = sphere.face();
  // The limits here are the two poles, given as points, since a whole sphere has no edges to use.
  // The axis is set this time, so the refusal comes from the face and not from the controls.
  FRPosition a(0, 0, -0.01), b(0, 0, 0.01);
  FRFaceWithLimits poles(ball, a, b);
  EXPECT_EQ(withAxis.GetRevolveProfile(ball, &poles, curve, interval, sectionFace), 0);
}

TEST_F(Revolve, ClosedCurvesAndCircularSplines) {
  MOD_CURVE circle(Circle(FRPosition(0, 0, 0.01), kZ, 0.02));
  int closed = 0;
  double period = 0.0;
  ASSERT_EQ(withAxis.GetCurvePeriodicity(circle, &closed, &period), 1);
  EXPECT_EQ(closed, 1);
  EXPECT_NEAR(period, 2 * kPi, 1e-9);
  FRPosition from(0.02, 0, 0.01), to(-0.02, 0, 0.01);
  MOD_CURVE half = circle.GetTrimmedCurve(from, to);
  ASSERT_FALSE(half.isNULL());
  // The query succeeds for the open half too, and the difference is in the flag. As closed still
  // holds 1 from the full circle, reading 0 shows that the call wrote it.
  ASSERT_EQ(withAxis.GetCurvePeriodicity(half, &closed, &period), 1);
  EXPECT_EQ(closed, 0);

  // A spline piece of the circle lies at one radius from the axis; of a circle off the
  // axis, it does not.
  MOD_CURVE spline = circle.GetBCurve(0.0, 2.0);
  ASSERT_FALSE(spline.isNULL());
  double radius = 0.0;
  FRPosition centre;
  ASSERT_EQ(withAxis.CheckSplineCurveCircular(spline, &radius, &centre), 1);
  EXPECT_NEAR(radius, 0.02, 1e-7);
  EXPECT_TRUE(centre == FRPosition(0, 0, 0.01));
  // With its centre 5 mm off the axis, a circle of radius 20 mm runs between 15 and 25 mm from the
  // axis, so no single radius fits its points.
  MOD_CURVE offCircle(Circle(FRPosition(0.005, 0, 0), kZ, 0.02));
  MOD_CURVE offSpline = offCircle.GetBCurve(0.0, 2.0);
  EXPECT_EQ(withAxis.CheckSplineCurveCircular(offSpline, &radius, &centre), 0);
  // The same spline was accepted above, so the missing radius output is what makes this call
  // answer 0.
  EXPECT_EQ(withAxis.CheckSplineCurveCircular(spline, nullptr, &centre), 0);
  for (MOD_CURVE c : {circle, half, spline, offCircle, offSpline}) (void)c.delete_curve();
}

TEST_F(Revolve, VolumeSenseAlongTheTubeOfATorus) {
  // Over the crown of the tube the normal turns from the axis to away from it.
  const double major = 0.02, minor = 0.005;
  const MOD_BODY torus(fixtures::makeTorus(major, minor));
  MOD_FACE face = torus.face();
  MOD_CURVE tube(MIL_MODELER::mil_modeler.CreateCircle(FRPosition(major, 0, 0),
                                                       FRUnitVector(0, 1, 0), minor, FRPosition()));
  // Puts both points at 45 degrees on the tube: 5 mm * 0.7071 = 3.536 mm, so inner is at x =
  // 16.464 mm and outer at x = 23.536 mm, both at the same height. The crown lies midway between
  // them.
  const double s = minor * std::sqrt(0.5);
  const FRPosition inner(major - s, 0, s), outer(major + s, 0, s);
  EXPECT_EQ(withAxis.IsMixedVolTypeCurve(tube, face, inner, outer, 1), 1);
  // Start and end coincide, so there is no stretch along which the normal could turn. The check
  // asks just for a result that isn't negative and leaves open which sense is reported.
  EXPECT_EQ(withAxis.IsMixedVolTypeCurve(tube, face, outer, outer, 1) >= 0, true);
  (void)tube.delete_curve();

  // Along a ruling of the shaft's cylinder the normal points straight away: neither sense.
  const int cylinder = OneFace(shaft, [](const FRBox& b) {
    return Within(2, 0.0, S::z1)(b) && b.high().z() - b.low().z() > S::z1 - 1e-6 &&
           b.high().x() > S::a - 1e-6;
  });
  MOD_FACE wall(cylinder);
  MOD_CURVE ruling(Line(FRPosition(S::a, 0, 0), FRPosition(S::a, 0, S::z1)));
  EXPECT_EQ(withAxis.IsMixedVolTypeCurve(ruling, wall, FRPosition(S::a, 0, 0),
                                         FRPosition(S::a, 0, S::z1), 1),
            0);
  EXPECT_EQ(withAxis.IsMixedVolTypeFace(wall), 0);
  (void)ruling.delete_curve();
}

TEST_F(Revolve, PerpendicularVectors) {
  struct Case {
    FRVector v, first, second;
    int answer;
  };
  // The second vector is v x first: (0, 0, 2) x (1, 1, 0) = (-2, 2, 0), and (1, 2, 3) x (-5, 1, 1)
  // = (-1, -16, 11). Neither result is scaled to unit length. The last vector, 5e-5 long, is
  // refused as too short.
  const Case cases[] = {
      {{0, 0, 2}, {1, 1, 0}, {-2, 2, 0}, 1},
      {{1, 2, 3}, {-5, 1, 1}, {-1, -16, 11}, 1},
      {{0, 0, 5e-5}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    // The nines match no expected result, so an output that the call leaves unwritten makes the
    // comparison fail.
    FRVector v = c.v, first(9, 9, 9), second(9, 9, 9);
    ASSERT_EQ(withAxis.GetPerpendicularVector(v, &first, &second), c.answer);
    if (!c.answer) continue;
    EXPECT_TRUE(first == c.first);
    EXPECT_TRUE(second == c.second);
  }
}

TEST_F(Revolve, DistancesFromPlanes) {
  const MOD_BODY block(fixtures::makeBlock(0.04, 0.03, 0.02));
  const int vertical = EdgesWhere(block, And(FlatAt(0, 0.0), FlatAt(1, 0.0))).at(0);
  MODENT_LIST edges;
  edges.push(vertical);
  struct Case {
    const char* name;
    double planeZ;
    double smallest, largest;
  };
  // Below the edge, and above it (where the farthest point along the normal is the nearest).
  const Case cases[] = {{"below", -0.002, 0.002, 0.022}, {"above", 0.025, 0.005, 0.025}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MOD_SURFACE plane;
    ASSERT_EQ(MIL_MODELER::mil_modeler.CreatePlaneSurface(FRPosition(0, 0, c.planeZ), kZ, plane),
              1);
    double smallest = -1.0, largest = -1.0;
    ASSERT_EQ(withAxis.FindDistEdgesAndPlane(edges, plane, smallest, largest), 1);
    EXPECT_NEAR(smallest, c.smallest, 1e-9);
    EXPECT_NEAR(largest, c.largest, 1e-9);
    (void)plane.delete_surf();
  }

  // Opposite normals: the separation; a plane and a cylinder: nothing.
  MOD_SURFACE top = MOD_FACE(OneFace(block, FlatAt(2, 0.02))).geometry();
  MOD_SURFACE bottom = MOD_FACE(OneFace(block, FlatAt(2, 0.0))).geometry();
  double distance = 0.0;
  ASSERT_EQ(withAxis.FindDistParallelSurfs(top, bottom, distance), 1);
  EXPECT_NEAR(distance, 0.02, 1e-12);
  const MOD_BODY cylinder(fixtures::makeCylinder(0.01, 0.02));
  MOD_SURFACE side =
      MOD_FACE(
          FacesWhere(cylinder, [](const FRBox& b) { return b.high().z() - b.low().z() > 0.019; })
              .at(0))
          .geometry();
  EXPECT_EQ(withAxis.FindDistParallelSurfs(top, side, distance), 0);
  EXPECT_EQ(withAxis.FindDistPointAndPlane(FRPosition(), side, distance), 0);
}

TEST_F(Revolve, PlanesThroughEdges) {
  const MOD_BODY cylinder(fixtures::makeCylinder(0.01, 0.02));
  const std::vector<int> rims = EdgesWhere(cylinder, FlatAt(2, 0.02));
  ASSERT_EQ(rims.size(), 1u);
  MODENT_LIST circle;
  circle.push(rims[0]);
  MOD_SURFACE plane;
  ASSERT_EQ(withAxis.CreatePlaneFromEdges(circle, plane), 1);
  FRPosition root;
  FRUnitVector normal;
  ASSERT_EQ(plane.get_plane_params(root, normal), 1);
  // The plane may face up or down, as a circle doesn't prefer either side, so the sign of the
  // normal is left open.
  EXPECT_EQ(std::fabs(normal.z()) > 1 - 1e-9, true);
  EXPECT_NEAR(root.z(), 0.02, 1e-9);
  (void)plane.delete_surf();

  const MOD_BODY block(fixtures::makeBlock(0.04, 0.03, 0.02));
  MODENT_LIST straight;
  straight.push(EdgesWhere(block, And(FlatAt(0, 0.0), FlatAt(1, 0.0))).at(0));
  MOD_SURFACE none;
  // Infinitely many planes contain one straight edge, so it can't determine a plane. An empty list
  // gets the same answer.
  EXPECT_EQ(withAxis.CreatePlaneFromEdges(straight, none), 0);
  EXPECT_EQ(withAxis.CreatePlaneFromEdges(MODENT_LIST(), none), 0);
}

TEST_F(Revolve, TheSheetEdgeOfAProfilesFirstSegment) {
  // The sheet of a 20 x 10 mm rectangle: its first segment's edge, and none on another body.
  FRParamUtils utils;
  profile = new FRProfile();
  std::vector<int> curves;
  const FRPosition p[4] = {{0, 0, 0}, {0.02, 0, 0}, {0.02, 0.01, 0}, {0, 0.01, 0}};
  for (int i = 0; i < 4; ++i) {
    curves.push_back(Line(p[i], p[(i + 1) % 4]));
    profile->push(
        new FRProfileSegment(curves.back(), p[i].get_coords(), p[(i + 1) % 4].get_coords()));
  }
  MOD_BODY sheet;
  ASSERT_EQ(utils.CreateSheetBodyFromProfile(profile, kZ, sheet, 1, 0, 0.0), 1);
  // The result is a position in the sheet's all_edges list, not an edge tag, so it has to be
  // looked up in that list, as below. Failure is -1 because 0 is a valid position.
  const int index = utils.GetFirstEdgeDiplacementID(profile, sheet);
  ASSERT_GE(index, 0);
  MODENT_LIST edges;
  (void)sheet.all_edges(edges);
  const MOD_EDGE edge(edges.get(index));
  // The first segment runs from the origin to x = 0.02, so the midpoint of its edge is at x =
  // 0.01. The other three sides have different midpoints, which makes this enough to identify it.
  EXPECT_NEAR(edge.mid_pos().distance(FRPosition(0.01, 0, 0)), 0.0, 1e-9);
  EXPECT_EQ(utils.GetFirstEdgeDiplacementID(profile, shaft), -1);
  EXPECT_EQ(utils.GetFirstEdgeDiplacementID(nullptr, sheet), -1);
  (void)sheet.delete_body();
  for (const int c : curves) (void)MOD_CURVE(c).delete_curve();
}

}  // namespace
}  // namespace fr::param_test
