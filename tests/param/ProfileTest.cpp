// Profile lists and profile sheets on segments drawn in the plane z = 0: a 40 x 20 mm
// rectangle, an open U, a circle of radius 10 mm in two halves and a half disc.

#include "ParamTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "fixtures/Numbers.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLFace.h"
#include "param/FRParamUtils.h"
#include "param/detail/ProfileGeometry.h"

#include <cmath>
#include <vector>

namespace fr::param_test {
namespace {

using fr::param::detail::EndOf;
using fr::param::detail::StartOf;

using fr::fixtures::kPi;
const FRUnitVector kUp(0, 0, 1);

// Segments on free curves; the curves made for them are deleted with the profile's owner.
class Profiles : public ParamTest {
 protected:
  void TearDown() override {
    utils.DeleteProfiles(profile);
    for (const int c : curves) (void)MOD_CURVE(c).delete_curve();
    ParamTest::TearDown();
  }

  FRProfileSegment* AddLine(const FRPosition& a, const FRPosition& b) {
    curves.push_back(Line(a, b));
    return Add(curves.back(), a, b);
  }
  // The arc of the circle about +z (anticlockwise from a to b), or about -z.
  FRProfileSegment* AddArc(const FRPosition& centre, double r, const FRPosition& a,
                           const FRPosition& b, bool anticlockwise = true) {
    curves.push_back(Circle(centre, anticlockwise ? kUp : FRUnitVector(0, 0, -1), r));
    return Add(curves.back(), a, b);
  }
  // A zero-length segment at a on the line towards b.
  FRProfileSegment* AddPoint(const FRPosition& a, const FRPosition& b) {
    curves.push_back(Line(a, b));
    return Add(curves.back(), a, a);
  }
  FRProfileSegment* Add(int curve, const FRPosition& a, const FRPosition& b) {
    if (!profile) profile = new FRProfile();
    auto* segment = new FRProfileSegment(curve, a.get_coords(), b.get_coords());
    profile->push(segment);
    return segment;
  }
  // A 40 x 20 mm rectangle anticlockwise about +z from the origin, optionally with its
  // second side stored backwards.
  void Rectangle(bool secondBackwards = false) {
    const FRPosition p[4] = {{0, 0, 0}, {0.04, 0, 0}, {0.04, 0.02, 0}, {0, 0.02, 0}};
    for (int i = 0; i < 4; ++i) {
      if (i == 1 && secondBackwards) {
        AddLine(p[2], p[1]);
      } else {
        AddLine(p[i], p[(i + 1) % 4]);
      }
    }
  }
  bool IsChain(const AFR_Lin_List& ordered) {
    for (int i = 0; i + 1 < ordered.num_entry(); ++i) {
      const auto* a = static_cast<FRProfileSegment*>(ordered[i]);
      const auto* b = static_cast<FRProfileSegment*>(ordered[i + 1]);
      const bool touch = StartOf(*a) == StartOf(*b) || StartOf(*a) == EndOf(*b) ||
                         EndOf(*a) == StartOf(*b) || EndOf(*a) == EndOf(*b);
      if (!touch) return false;
    }
    return true;
  }

  FRParamUtils utils;
  FRProfile* profile = nullptr;
  std::vector<int> curves;
};

TEST_F(Profiles, OrderingChainsSegmentsEndToEnd) {
  // The square's sides given in the order 2, 0, 3, 1: the chain grows both ways from side 2.
  const FRPosition p[4] = {{0, 0, 0}, {0.02, 0, 0}, {0.02, 0.02, 0}, {0, 0.02, 0}};
  for (const int i : {2, 0, 3, 1}) AddLine(p[i], p[(i + 1) % 4]);
  AFR_Lin_List ordered;
  ASSERT_EQ(utils.OrderProfileList(profile, ordered, nullptr), 1);
  ASSERT_EQ(ordered.num_entry(), 4);
  EXPECT_TRUE(IsChain(ordered));
  AFR_Lin_List nearest;
  ASSERT_EQ(utils.OrderDistProfileList(profile, nearest), 1);
  EXPECT_EQ(nearest.num_entry(), 4);
  EXPECT_TRUE(IsChain(nearest));
  FRProfileSegment* closest = nullptr;
  ASSERT_EQ(utils.GetClosestSegment((*profile)[0], profile, closest), 1);
  EXPECT_EQ(closest, (*profile)[0]);

  // A segment listed twice is refused by both.
  profile->push((*profile)[1]);
  AFR_Lin_List again, againNearest;
  EXPECT_EQ(utils.OrderProfileList(profile, again, nullptr), 0);
  EXPECT_EQ(utils.OrderDistProfileList(profile, againNearest), 0);
  (void)profile->remove_index(4);
}

TEST_F(Profiles, AGapIsBridgedOnlyByACallersTolerance) {
  // The fourth side stands 1e-5 off the ends of the third and the first.
  const FRPosition p[4] = {{0, 0, 0}, {0.02, 0, 0}, {0.02, 0.02, 0}, {0, 0.02, 0}};
  AddLine(p[0], p[1]);
  AddLine(p[1], p[2]);
  AddLine(p[2], p[3]);
  AddLine(FRPosition(1e-5, 0.02, 0), FRPosition(1e-5, 0, 0));
  struct Case {
    const char* name;
    double tolerance;
    bool given;
    int answer;
  };
  const Case cases[] = {
      {"none", 0.0, false, 0}, {"1.5e-8", 1.5e-8, true, 0}, {"1e-4", 1e-4, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AFR_Lin_List ordered;
    double tol = c.tolerance;
    EXPECT_EQ(utils.OrderProfileList(profile, ordered, c.given ? &tol : nullptr), c.answer);
    EXPECT_EQ(tol, c.tolerance);
  }
}

TEST_F(Profiles, ArrangingTurnsABackwardSide) {
  Rectangle(true);
  FRProfileSegment* second = (*profile)[1];
  ASSERT_TRUE(StartOf(*second) == FRPosition(0.04, 0.02, 0));
  EXPECT_EQ(utils.ArrangeProfileList(*profile, 0.0), 1);
  EXPECT_TRUE(StartOf(*second) == FRPosition(0.04, 0, 0));
  EXPECT_TRUE(EndOf(*second) == FRPosition(0.04, 0.02, 0));
  // An open chain is not closed.
  FRProfile open;
  open.push((*profile)[0]);
  open.push((*profile)[1]);
  EXPECT_EQ(utils.ArrangeProfileList(open, 0.0), 0);
}

TEST_F(Profiles, FilteringDropsDegenerateAndDuplicateSegmentsOnly) {
  const FRPosition a(0, 0, 0), b(0.02, 0, 0), c(0.01, 0, 0);
  AddLine(a, b);
  AddArc(c, 0.01, b, a);  // the upper half circle back to a
  AddPoint(a, b);         // zero length
  AddLine(b, a);          // the first line again, backwards
  utils.FilterProfileList(profile);
  // The line and the arc share their ends but not their middles: both stay.
  ASSERT_EQ(profile->num_entry(), 2);
  EXPECT_EQ(MOD_CURVE((*profile)[0]->GetCurve()).type(), mil_curve_line);
  EXPECT_EQ(MOD_CURVE((*profile)[1]->GetCurve()).type(), mil_curve_circle);
  // Two segments are left alone, even a zero-length one.
  AddPoint(a, b);
  FRProfile two;
  two.push((*profile)[0]);
  two.push((*profile)[2]);
  utils.FilterProfileList(&two);
  EXPECT_EQ(two.num_entry(), 2);
}

TEST_F(Profiles, HalfDiscOfALineAndAnArcWithTheSameEnds) {
  const FRPosition a(0, 0, 0), b(0.02, 0, 0), c(0.01, 0, 0);
  AddLine(a, b);
  AddArc(c, 0.01, b, a);
  AddPoint(a, b);
  MOD_BODY sheet;
  ASSERT_EQ(utils.CreateSheetBodyFromProfile(profile, kUp, sheet, 1, 0, 0.0), 1);
  EXPECT_NEAR(SheetArea(sheet), kPi * 0.01 * 0.01 / 2, 1e-10);
  (void)sheet.delete_body();
}

TEST_F(Profiles, SheetsRunAnticlockwiseAboutTheirNormal) {
  struct Case {
    const char* name;
    bool arcs;       // a circle in two halves, else a rectangle
    bool clockwise;  // the loop as given, seen from +z
    double area;
    double scale = 1.0;  // of the rectangle
  };
  const Case cases[] = {
      {"rectangle", false, false, 0.04 * 0.02},
      {"rectangle clockwise", false, true, 0.04 * 0.02},
      {"small rectangle clockwise", false, true, 0.04 * 0.02 / 16, 0.25},
      {"two half circles", true, false, kPi * 1e-4},
      {"two half circles clockwise", true, true, kPi * 1e-4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    utils.DeleteProfiles(profile);
    if (c.arcs) {
      const FRPosition a(0.01, 0, 0), b(-0.01, 0, 0), o(0, 0, 0);
      AddArc(o, 0.01, a, b, !c.clockwise);
      AddArc(o, 0.01, b, a, !c.clockwise);
    } else if (c.clockwise) {
      const double k = c.scale;
      const FRPosition p[4] = {
          {0, 0, 0}, {0, 0.02 * k, 0}, {0.04 * k, 0.02 * k, 0}, {0.04 * k, 0, 0}};
      for (int i = 0; i < 4; ++i) AddLine(p[i], p[(i + 1) % 4]);
    } else {
      Rectangle();
    }
    MOD_BODY sheet;
    ASSERT_EQ(utils.CreateSheetBodyFromProfile(profile, kUp, sheet, 1, 0, 0.0), 1);
    EXPECT_NEAR(SheetArea(sheet), c.area, 1e-10);
    const FRUnitVector normal = sheet.face().planar_normal();
    EXPECT_NEAR(normal.z(), c.clockwise ? -1.0 : 1.0, 1e-9);
    (void)sheet.delete_body();
  }
}

TEST_F(Profiles, OpenProfilesAreClosedOnlyWhenAsked) {
  // A U of three sides of the rectangle.
  const FRPosition p[4] = {{0, 0, 0}, {0.04, 0, 0}, {0.04, 0.02, 0}, {0, 0.02, 0}};
  for (int i = 0; i < 3; ++i) AddLine(p[i], p[i + 1]);
  MOD_BODY sheet;
  EXPECT_EQ(utils.CreateSheetBodyFromProfile(profile, kUp, sheet, 0, 0, 0.0), 0);
  EXPECT_TRUE(sheet.isNULL());
  OrphanScope orphans;
  ASSERT_EQ(utils.CreateSheetBodyFromProfile(profile, kUp, sheet, 1, 0, 0.0), 1);
  MODENT_LIST edges;
  EXPECT_EQ(sheet.all_edges(edges), 4);
  EXPECT_NEAR(SheetArea(sheet), 0.04 * 0.02, 1e-10);
  (void)sheet.delete_body();
  // The closing line was the operation's own and is gone.
  EXPECT_EQ(orphans.Leaked(), 0);
}

TEST_F(Profiles, ArraysNeedTouchingSegments) {
  const FRPosition p[4] = {{0, 0, 0}, {0.04, 0, 0}, {0.04, 0.02, 0}, {0, 0.02, 0}};
  AddLine(p[0], p[1]);
  AddLine(FRPosition(0.04, 5e-4, 0), p[2]);
  AddLine(p[2], p[3]);
  AddLine(p[3], p[0]);
  double* vertices = reinterpret_cast<double*>(1);
  int* arrayCurves = reinterpret_cast<int*>(1);
  EXPECT_EQ(utils.CreatePositionAndCurveArray(*profile, vertices, arrayCurves, 1), 0);
  EXPECT_EQ(vertices, nullptr);
  EXPECT_EQ(arrayCurves, nullptr);
}

TEST_F(Profiles, OnlyTheFirstSheetMakerOrdersTheSegments) {
  // The rectangle's sides shuffled: 0, 2, 1, 3.
  const FRPosition p[4] = {{0, 0, 0}, {0.04, 0, 0}, {0.04, 0.02, 0}, {0, 0.02, 0}};
  for (const int i : {0, 2, 1, 3}) AddLine(p[i], p[(i + 1) % 4]);
  FRProfile* copy = utils.CopyProfile(profile);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->num_entry(), 4);
  EXPECT_NE((*copy)[0], (*profile)[0]);
  EXPECT_NE((*copy)[0]->GetCurve(), (*profile)[0]->GetCurve());
  MOD_BODY ordered, asGiven;
  ASSERT_EQ(utils.CreateSheetBodyFromProfile(profile, kUp, ordered, 1, 0, 0.0), 1);
  EXPECT_NEAR(SheetArea(ordered), 0.04 * 0.02, 1e-10);
  const int made = utils.CreateSheetBodyFromProfile2(copy, kUp, asGiven, 0.0);
  EXPECT_TRUE(made == 0 || std::fabs(SheetArea(asGiven) - 0.04 * 0.02) > 1e-8);
  (void)ordered.delete_body();
  if (!asGiven.isNULL()) (void)asGiven.delete_body();
  utils.DeleteProfiles(copy);
  EXPECT_EQ(copy, nullptr);
  FRProfile* none = nullptr;
  utils.DeleteProfiles(none);
  EXPECT_EQ(utils.CopyProfile(nullptr), nullptr);
  EXPECT_TRUE(utils.GetProfileSheetBody().isNULL());
}

}  // namespace
}  // namespace fr::param_test
