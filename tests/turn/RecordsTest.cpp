// Profile segments on kernel curves and the mill-turn region record: curve ownership, the
// intermediate position across a circle's seam and along a segment running against its
// curve, reversal, and the record's defaults and profile hand-over.

#include "TurnTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "features/CMfgMillTurnRegion.h"
#include "features/FRProfileSegment.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLCurve.h"

#include <cmath>

namespace fr::turn_test {
namespace {

// A circle of radius r about the z axis through the origin; parameter 0 on +x.
int Circle(double r) {
  // The curve belongs to the caller, who has to delete it.
  return MIL_MODELER::mil_modeler
      .CreateCircle(FRPosition(), FRUnitVector::FromNormalised(0, 0, 1), r, FRPosition(r, 0, 0))
      .data();
}

FRPosition At(int curve, double t) { return MOD_CURVE(curve).eval_position(t); }

class Segments : public TurnTest {};

TEST_F(Segments, IntermediatePositionIsTheArcsMiddle) {
  const int circle = Circle(1.0);
  double zero = 0.0;
  // The parameter of the +x point is asked for rather than assumed, and every case below is an
  // offset from it.
  ASSERT_EQ(MOD_CURVE(circle).GetParam(FRPosition(1, 0, 0), zero), 1);
  struct Case {
    const char* name;
    double t0, t1, mid;
  };
  // The end on the seam is the same point as parameter 0, where a plain mean would give 2 instead
  // of about 5.14. From 5 through the seam to 1, the end counts as 1 + 2π, so the middle is about
  // 6.14, written here as -0.14; the plain mean, 3, lies on the other side of the circle.
  const Case cases[] = {
      {"forward", 0.5, 2.5, 1.5},
      {"end on the seam", 4.0, 2.0 * kPi, 4.0 + (2.0 * kPi - 4.0) / 2.0},
      {"through the seam", 5.0, 1.0, 5.0 + (1.0 + 2.0 * kPi - 5.0) / 2.0 - 2.0 * kPi},
  };
  for (const Case& c : cases) {
    const FRPosition s = At(circle, zero + c.t0), e = At(circle, zero + c.t1);
    FRProfileSegment segment(circle, s.get_coords(), e.get_coords());
    double mid[3];
    EXPECT_EQ(segment.GetIntermediatePos(mid), 1);
    EXPECT_LT(FRPosition(mid).distance(At(circle, zero + c.mid)), 1e-9) << c.name;
    EXPECT_EQ(segment.GetCurveType(), FR_CURVE_CIRCLE) << c.name;
  }
  // A line segment running against its line: the middle, not the line's origin.
  const int line =
      MIL_MODELER::mil_modeler.CreateLineSegment(FRPosition(0, 0, 0), FRPosition(1, 0, 0)).data();
  const FRPosition s(0.8, 0, 0), e(0.2, 0, 0);
  FRProfileSegment backwards(line, s.get_coords(), e.get_coords());
  double mid[3];
  (void)backwards.GetIntermediatePos(mid);
  EXPECT_LT(FRPosition(mid).distance(FRPosition(0.5, 0, 0)), 1e-9);
  EXPECT_EQ(backwards.GetCurveType(), FR_CURVE_LINE);
  // An explicit position is not copied along.
  const double set[3] = {9, 9, 9};
  // The point lies off the line, so reading it back shows that a set position is returned as given
  // and not moved onto the curve.
  backwards.SetIntermediatePos(set);
  (void)backwards.GetIntermediatePos(mid);
  EXPECT_EQ(FRPosition(mid), FRPosition(set));
  FRProfileSegment copy(backwards);
  (void)copy.GetIntermediatePos(mid);
  // The copy works out its middle from its ends again: (0.8 + 0.2) / 2 = 0.5.
  EXPECT_LT(FRPosition(mid).distance(FRPosition(0.5, 0, 0)), 1e-9);
  (void)MOD_CURVE(circle).delete_curve();
  (void)MOD_CURVE(line).delete_curve();
}

TEST_F(Segments, EachSegmentOwnsOneCurveAndReversalKeepsOne) {
  // Set up before the first curve is made, so that the count at the end covers every curve of this
  // test.
  OrphanScope orphans;
  const int line =
      MIL_MODELER::mil_modeler.CreateLineSegment(FRPosition(0, 0, 0), FRPosition(1, 0, 0)).data();
  const FRPosition s(0, 0, 0), e(1, 0, 0);
  auto* segment = new FRProfileSegment(line, s.get_coords(), e.get_coords());
  // The segment holds a copy, which is why the original line can be deleted straight away.
  EXPECT_NE(segment->GetCurve(), line);
  (void)MOD_CURVE(line).delete_curve();
  segment->ReverseProfileCurve();
  // The second reversal has to restore both the end positions and the curve's direction, and
  // neither may leave a replaced curve behind.
  segment->ReverseProfileCurve();
  double start[3];
  segment->GetStartPos(start);
  EXPECT_EQ(FRPosition(start), s);
  FRUnitVector tangent;
  (void)MOD_CURVE(segment->GetCurve()).eval_position(0.0, &tangent);
  // The start position alone would not show a curve still running backwards; the tangent along +x
  // does.
  EXPECT_NEAR(tangent.x(), 1.0, 1e-12);
  auto* profile = new AFRList<FRProfileSegment*>();
  profile->push(segment);
  // A null entry in the list must be passed over when the profile is deleted.
  profile->push(nullptr);
  // Given a pointer, the call deletes the segments and the list and sets the caller's pointer to
  // null, which makes the second call below harmless.
  DeleteFRProfile(profile);
  EXPECT_EQ(profile, nullptr);
  DeleteFRProfile(profile);
  EXPECT_EQ(orphans.Leaked(), 0);
}

TEST(RegionRecord, DefaultsAndProfileHandOver) {
  CMfgMillTurnRegion region;
  EXPECT_EQ(region.GetRegionType(), MFG_REGION_UNCLASSIFIED);
  AFRList<int> faces;
  faces.push(7);
  EXPECT_EQ(region.GetFaceList(faces), 1);
  // Axis and position start at ones, so the zeros expected below must have been written by the
  // getters; the radius further down starts at 1 for the same reason.
  double axis[3] = {1, 1, 1}, position[3] = {1, 1, 1}, left[3], right[3];
  region.GetAxis(axis);
  region.GetReferencePosition(position);
  region.GetLeftExtent(left);
  region.GetRightExtent(right);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(axis[i], 0.0);
    EXPECT_EQ(position[i], 0.0);
    EXPECT_EQ(left[i], 0.0);
    EXPECT_EQ(right[i], 0.0);
  }
  double radius = 1.0;
  region.GetMaxRadius(radius);
  EXPECT_EQ(radius, 0.0);
  EXPECT_EQ(region.IsProtrusionPresent(), 0);
  EXPECT_EQ(region.GetTurnElementForMillFlag(), 0);
  EXPECT_EQ(region.GetData(), nullptr);
  CMfgList<CMfgObject*> features;
  region.GetFeatureList(features);
  EXPECT_TRUE(features.IsEmpty());
}

class RegionProfiles : public TurnTest {};

TEST_F(RegionProfiles, ASecondProfileReplacesTheFirst) {
  OrphanScope orphans;
  {
    // The region lives in an inner block so that its destructor has run before the leaked curves
    // are counted.
    CMfgMillTurnRegion region;
    for (int round = 0; round < 2; ++round) {
      const int line =
          MIL_MODELER::mil_modeler.CreateLineSegment(FRPosition(0, 0, 0), FRPosition(1, 0, 0))
              .data();
      AFRList<FRProfileSegment*> profile;
      const FRPosition s(0, 0, 0), e(1, 0, 0);
      profile.push(new FRProfileSegment(line, s.get_coords(), e.get_coords()));
      (void)MOD_CURVE(line).delete_curve();
      // The region takes over the segments, so nothing here deletes them. In the second round it
      // has to delete the first round's segment, or that segment's curve would be counted as
      // leaked.
      region.SetProfile(profile);
    }
    AFRList<FRProfileSegment*> held;
    // The list receives the region's own segments; they stay the region's and must not be deleted
    // through it.
    region.GetProfile(held);
    EXPECT_EQ(held.num_entry(), 1);
  }
  EXPECT_EQ(orphans.Leaked(), 0);
}

}  // namespace
}  // namespace fr::turn_test
