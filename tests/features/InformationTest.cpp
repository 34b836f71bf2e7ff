/*
 * Exercises the information objects that sit beside a drilling, milling or mill-turn feature:
 * derived geometry, stored arrays and names, and plain flags. Drilling and milling objects take a
 * pointer to their chain or feature and compute points from it on request; with a null pointer
 * those queries return 0. Much of the rest concerns ownership: which setters copy, which take over
 * the caller's memory, and whether a pointer obtained from a getter can be passed back to its
 * setter. The fake modeler counts live curves, which shows whether profile segments were deleted
 * exactly once.
 */
#include "FakeModeler.h"
#include "TestLists.h"
#include "base/values/FRAlloc.h"
#include "features/CMfgDrillingFeatureInfo.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "features/CMfgMillTurnFeatureInfo.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgMillingFeatureInfo.h"
#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"
#include "features/FRProfileSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A chain on the z axis with one segment whose ends lie on circles of radius 5 at z = 0
// (second end) and z = -10 (first end); its upper extent is the origin.
struct DrilledChain {
  CMfgHoleChain chain;

  // Builds the chain from the inside out: the parameter block goes into the segment record, the
  // record into the segment and the segment into the chain. The chain deletes its segments, so the
  // fixture needs no destructor.
  DrilledChain() {
    auto* record = new FRHoleChain();
    record->SetChainAxis(FRVector(0.0, 0.0, 1.0));
    chain.SetData(record);
    auto* segmentRecord = new FRHoleFeature();
    auto* param = new FRHoleConeParam(segmentRecord);
    param->SetSecondEndMaxExtent(FRPosition(5.0, 0.0, 0.0));
    param->SetFirstEndMaxExtent(FRPosition(0.0, 5.0, -10.0));
    segmentRecord->SetHoleParam(param);
    auto* segment = new CMfgHoleFeature();
    segment->SetData(segmentRecord);
    CMfgList<CMfgObject*> segments;
    segments.AddTail(segment);
    chain.SetMfgHoleFeatureList(segments);
  }
};

TEST(DrillingFeatureInfo, ProfilePointsLieOnTheEndCircleTurnedByTenAndTwentyRadians) {
  DrilledChain drilled;
  CMfgDrillingFeatureInfo info(&drilled.chain);
  double p1[3] = {9, 9, 9};
  double p2[3] = {9, 9, 9};
  double p3[3] = {9, 9, 9};
  // Segment numbers start at 1 and the chain has one segment, so 0, -1, 2 and the smallest int are
  // refused. That last value is written as a difference because 2147483648 does not fit in an int
  // before the minus is applied.
  for (int index : {0, -1, 2, -2147483647 - 1}) {
    EXPECT_EQ(info.GetHoleTopProfileInfo(index, p1, p2, p3), 0);
  }
  // A refused call leaves the output points as they were.
  EXPECT_EQ(p1[0], 9.0);

  ASSERT_EQ(info.GetHoleTopProfileInfo(1, p1, p2, p3), 1);
  EXPECT_EQ(FRPosition(p1), FRPosition(5.0, 0.0, 0.0));
  // The angles are radians, not degrees: p2 is about (-4.195, -2.720, 0) and p3 about (2.040,
  // 4.565, 0). Ten degrees would have put p2 near (4.924, 0.868, 0).
  EXPECT_EQ(FRPosition(p2), FRPosition(5.0 * std::cos(10.0), 5.0 * std::sin(10.0), 0.0));
  EXPECT_EQ(FRPosition(p3), FRPosition(5.0 * std::cos(20.0), 5.0 * std::sin(20.0), 0.0));

  // The flag swaps which end is the top.
  ASSERT_EQ(info.GetHoleBottomProfileInfo(1, p1, p2, p3), 1);
  EXPECT_EQ(FRPosition(p1), FRPosition(0.0, 5.0, -10.0));
  info.SetChainReversedFlag(1);
  ASSERT_EQ(info.GetHoleTopProfileInfo(1, p1, p2, p3), 1);
  EXPECT_EQ(FRPosition(p1), FRPosition(0.0, 5.0, -10.0));

  CMfgDrillingFeatureInfo orphan(nullptr);
  EXPECT_EQ(orphan.GetHoleBottomProfileInfo(1, p1, p2, p3), 0);
}

TEST(DrillingFeatureInfo, ControlPointsAreCopiedAndMayBeHandedBack) {
  CMfgDrillingFeatureInfo info(nullptr);
  double points[6] = {1, 2, 3, 4, 5, 6};
  // The count is in points of three doubles each, so 2 covers all six values.
  info.SetControlPoints(2, points);
  // A count of zero or a null array is ignored, and the two points set before remain.
  info.SetControlPoints(0, points);
  info.SetControlPoints(3, nullptr);
  points[0] = 99.0;
  int count = 0;
  double* held = nullptr;
  info.GetControlPoints(count, held);
  ASSERT_EQ(count, 2);
  EXPECT_NE(held, points);
  EXPECT_EQ(held[0], 1.0);
  EXPECT_EQ(held[5], 6.0);
  // Here the source is the object's own array. A setter that freed the old array before copying
  // would read released memory.
  info.SetControlPoints(count, held);
  info.GetControlPoints(count, held);
  EXPECT_EQ(held[5], 6.0);
}

TEST(MillingFeatureInfo, NameAndArraysAreTheObjectsOwn) {
  CMfgPocketFeature pocket;
  CMfgMillingFeatureInfo info(&pocket);
  EXPECT_EQ(info.GetFeatureName(), nullptr);
  EXPECT_EQ(info.GetNumProfiles() + info.GetNumPatternInstances(), 0);
  EXPECT_EQ(info.GetCustomWidth() + info.GetRadius() + info.GetClearanceDepth(), 0.0);

  char name[] = "SLOT_A";
  info.SetFeatureName(name);
  // Overwriting the caller's buffer must not reach the stored name, which is a copy.
  std::strcpy(name, "XXXXXX");
  EXPECT_STREQ(info.GetFeatureName(), "SLOT_A");
  // The argument points into the object's own storage, so the new copy has to be made before the
  // old name is released.
  info.SetFeatureName(info.GetFeatureName());
  EXPECT_STREQ(info.GetFeatureName(), "SLOT_A");
  // An empty name reads back as null, just like a name that was never set.
  info.SetFeatureName("");
  EXPECT_EQ(info.GetFeatureName(), nullptr);
  info.SetFeatureName(nullptr);
  EXPECT_EQ(info.GetFeatureName(), nullptr);

  // The host's drill array passes to the object; handing it back keeps it alive.
  auto* drill = static_cast<double*>(afrAlloc(2 * sizeof(double)));
  info.SetCornerDrillInfo(2, drill);
  int count = 0;
  double* held = nullptr;
  info.GetCornerDrillInfo(count, held);
  EXPECT_EQ(held, drill);
  // The same pointer comes back with a smaller count. The object has to notice that it already
  // holds this array: only the count changes to 1, and the memory must not be freed.
  info.SetCornerDrillInfo(1, held);
  info.GetCornerDrillInfo(count, held);
  EXPECT_EQ(count, 1);
  held[0] = 4.0;  // still readable and writable

  AFRList<int> instances[2] = {Tags({1, 2}), Tags({3})};
  info.SetFeatFacesOfPatternInstances(2, instances);
  AFRList<int> out = Tags({8});
  // Instances are numbered from 1, so 0 and 3 are out of range for two instances. The result is 0
  // and the 8 already in the list is cleared.
  EXPECT_EQ(info.GetFeatFacesOfPatternInstance(0, out), 0);
  EXPECT_EQ(out.num_entry(), 0);
  EXPECT_EQ(info.GetFeatFacesOfPatternInstance(3, out), 0);
  EXPECT_EQ(info.GetFeatFacesOfPatternInstance(1, out), 2);
  EXPECT_EQ(Values(out), (std::vector<int>{1, 2}));

  info.SetOtherFaces(Tags({5, 6}));
  // The list already holds both faces, and they are not added a second time.
  AFRList<int> others = Tags({5, 6});
  EXPECT_EQ(info.GetOtherFaces(others), 2);
  EXPECT_EQ(others.num_entry(), 2);
}

TEST(MillingFeatureInfo, AxialPointsComeFromTheProfileCentroids) {
  FakeModeler modeler;
  CMfgPocketFeature pocket;
  const double axis[3] = {0.0, 0.0, 1.0};
  pocket.SetAxis(axis);
  CMfgMillingFeatureInfo info(&pocket);
  double a[3] = {9, 9, 9};
  double b[3] = {9, 9, 9};
  // Without profile sheets the call still succeeds and both points take the default position.
  ASSERT_EQ(info.GetAxialPoints(a, b), 1);
  EXPECT_EQ(FRPosition(a), FRPosition());
  EXPECT_EQ(FRPosition(b), FRPosition());

  const int top = modeler.NewBody();
  const int bottom = modeler.NewBody();
  modeler.centroids[top] = FRPosition(1.0, 1.0, 5.0);
  modeler.centroids[bottom] = FRPosition(3.0, 2.0, 0.0);
  pocket.SetTopProfileSheet(top);
  pocket.SetBottomProfileSheet(bottom);
  ASSERT_EQ(info.GetAxialPoints(a, b), 1);
  // The points lie on the line along the axis through the top centroid. The bottom centroid (3, 2,
  // 0) contributes only its height, which gives (1, 1, 0) and (1, 1, 5).
  EXPECT_EQ(FRPosition(a), FRPosition(1.0, 1.0, 0.0));
  EXPECT_EQ(FRPosition(b), FRPosition(1.0, 1.0, 5.0));
  CMfgMillingFeatureInfo orphan(nullptr);
  EXPECT_EQ(orphan.GetAxialPoints(a, b), 0);
}

TEST(MillingFeatureInfo, DeletesOnlyTheSegmentsOfItsOwnedProfiles) {
  FakeModeler modeler;
  // Each segment gets a curve of its own, and the curve goes when the segment is deleted, so the
  // live curve count stands for the live segments.
  auto segment = [&modeler]() {
    auto* s = new FRProfileSegment();
    int curve = modeler.NewCurve();
    s->SetCurve(curve);
    return s;
  };
  FRProfileSegment* borrowed = segment();
  {
    CMfgMillingFeatureInfo info(nullptr);
    // This segment sits in two owned lists, the top and the linear profile, and must still be
    // deleted only once.
    FRProfileSegment* shared = segment();
    AFRList<FRProfileSegment*> top;
    top.push(shared);
    AFRList<FRProfileSegment*> linear;
    linear.push(shared);
    linear.push(segment());
    info.SetTopProfile(top);
    info.SetLinearProfile(linear);
    AFRList<FRProfileSegment*> notOwned;
    notOwned.push(borrowed);
    info.SetTopLinearProfile(notOwned);
    info.SetProfiles(1, &notOwned);
    AFRList<FRProfileSegment*>* profiles = nullptr;
    EXPECT_EQ(info.GetProfiles(&profiles), 1);
    // The object receives its own profile array back, so it must not destroy that array before
    // reading it.
    info.SetProfiles(1, profiles);
    AFRList<FRProfileSegment*> out;
    EXPECT_EQ(info.GetProfile(1, out), 1);
  }
  // Three curves were made. Those of the two owned segments are gone, and the one left belongs to
  // the segment that was only lent through the top linear profile and the profile array.
  EXPECT_EQ(modeler.LiveCurves(), 1u);
  EXPECT_TRUE(modeler.IsLiveCurve(borrowed->GetCurve()));
  delete borrowed;
  EXPECT_EQ(modeler.BadDeletes(), 0);
}

TEST(MillTurnFeatureInfo, StoresWhatItIsGiven) {
  CMfgMillTurnFeatureInfo info;
  EXPECT_EQ(info.GetMillTurnLocation(), MFG_MILLTURN_LOCATION_NOT_SET);
  EXPECT_EQ(info.GetMillTurnDirection(), MFG_MILLTURN_DIRECTION_NOT_SET);
  EXPECT_EQ(info.IsBaseSweep(), 0);
  info.SetMillTurnDirection(MFG_MILLTURN_COAXIAL);
  info.SetBaseSweepFlag(1);
  // The copy has to carry over both the direction and the sweep flag.
  CMfgMillTurnFeatureInfo copy(info);
  EXPECT_EQ(copy.GetMillTurnDirection(), MFG_MILLTURN_COAXIAL);
  EXPECT_EQ(copy.IsBaseSweep(), 1);
}

}  // namespace
