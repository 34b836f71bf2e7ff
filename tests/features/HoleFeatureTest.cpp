/*
 * Builds hole segment and chain records by hand, wraps them in the hole classes and compares what
 * the getters report with fixed expectations. Most segment cases take their input from Record and
 * pass it on through SetData; before that call the getters report defaults or leave the caller's
 * output as it was. The chain cases add the rules for end faces, for segment lists set in several
 * steps and for what dies with the chain. The last case works without records and covers the angle
 * setters of the compound holes.
 */
#include "DeathLog.h"
#include "FakeModeler.h"
#include "TestLists.h"
#include "features/CMfgCompoundHoleFeature.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A segment record over faces, with a parameter block of the kind its surface type needs.
FRHoleFeature* Record(int surfaceType, std::initializer_list<int> shell,
                      std::initializer_list<int> end1) {
  auto* record = new FRHoleFeature();
  record->SetSurfaceType(surfaceType);
  record->SetShellFaces(Tags(shell));
  record->SetEndFaces1(Tags(end1));
  // Types other than 3 and 4 get the torus block, cylinders and unknown types included. A type 1
  // record therefore carries a minor radius of 0.002 although 0.0 is expected from it, so the
  // getters must go by the surface type and not by the block they find.
  if (surfaceType == 3 || surfaceType == 4) {
    auto* cone = new FRHoleConeParam(record);
    cone->SetDraftAngle(0.2);
    record->SetHoleParam(cone);
  } else {
    auto* torus = new FRHoleTorusParam(record);
    torus->SetMinorRadius(0.002);
    torus->SetTorusCenterPoint(FRPosition(1.0, 2.0, 3.0));
    record->SetHoleParam(torus);
  }
  return record;
}

TEST(HoleFeature, RecordKindsReadAsThePublicNumbers) {
  struct Case {
    int surface;
    MfgHoleSurfaceType type;
    double draft;
    double minor;
  };
  const Case cases[] = {
      {1, MFG_HOLE_SURFACE_CYLINDER, 0.0, 0.0},      {3, MFG_HOLE_SURFACE_CONE, 0.2, 0.0},
      {4, MFG_HOLE_SURFACE_SPLINE_CONE, 0.2, 0.0},   {5, MFG_HOLE_SURFACE_TORUS, 0.0, 0.002},
      {6, MFG_HOLE_SURFACE_TOROIDAL, 0.0, 0.002},    {7, MFG_HOLE_SURFACE_TOROIDAL, 0.0, 0.002},
      {8, MFG_HOLE_SURFACE_SPLINE_SPHERE, 0.0, 0.0}, {9, MFG_HOLE_SURFACE_NOT_SET, 0.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.surface);
    CMfgHoleFeature hole;
    hole.SetData(Record(c.surface, {1}, {}));
    EXPECT_EQ(hole.GetFeatureType(), c.type);
    EXPECT_EQ(hole.GetDraftAngle(), c.draft);
    EXPECT_EQ(hole.GetMinorRadius(), c.minor);
    double centre[3] = {0.0, 0.0, 0.0};
    hole.GetTorusCenterPoint(centre);
    // The torus block holds the centre (1, 2, 3), but only the rows with a minor radius, types 5,
    // 6 and 7, may hand it out. For the others z stays 0.
    EXPECT_EQ(centre[2], c.minor > 0.0 ? 3.0 : 0.0);
  }

  struct EndCase {
    int record;
    MfgFeatureEndType end;
    MfgFeatureVolumeType volume;
  };
  // One raw number feeds both setters because the two readings differ: 3 is a mixed end but no
  // volume type.
  const EndCase ends[] = {{1, MFG_END_BLIND, MFG_VOLUME_DEPRESSION},
                          {2, MFG_END_THROUGH, MFG_VOLUME_PROTRUSION},
                          {3, MFG_END_HOLE_MIXED, MFG_VOLUME_NOT_SET},
                          {0, MFG_END_NOT_SET, MFG_VOLUME_NOT_SET}};
  for (const EndCase& e : ends) {
    CMfgHoleFeature hole;
    auto* record = new FRHoleFeature();
    record->SetEndType2(e.record);
    record->SetVolumeType(e.record);
    hole.SetData(record);
    EXPECT_EQ(hole.GetEndType2(), e.end);
    EXPECT_EQ(hole.GetVolumeType(), e.volume);
  }
}

TEST(HoleFeature, FacesReplaceTheCallersListWithoutRepeats) {
  CMfgHoleFeature hole;
  AFRList<int> faces = Tags({42});
  hole.GetFeatureFaces(faces);
  EXPECT_EQ(Values(faces), (std::vector<int>{42}));  // no record: untouched
  EXPECT_EQ(hole.GetFeatureType(), MFG_HOLE_SURFACE_NOT_SET);
  EXPECT_EQ(hole.GetDepth(), 0.0);
  // Face 2 lies in the shell and in the first end, yet is expected once. The order is shell, first
  // end, second end, and the earlier 42 is gone.
  FRHoleFeature* record = Record(1, {1, 2}, {2, 3});
  record->SetEndFaces2(Tags({4}));
  hole.SetData(record);
  hole.GetFeatureFaces(faces);
  EXPECT_EQ(Values(faces), (std::vector<int>{1, 2, 3, 4}));
}

TEST(HoleChain, ReadsItsRecordAndLeavesOutputsAloneWithoutOne) {
  CMfgHoleChain chain;
  double out[3] = {7.0, 7.0, 7.0};
  chain.GetChainAxis(out);
  chain.GetAxisPosition(out);
  chain.GetChainUpperMaxExtent(out);
  // Three sevens make 21, so a getter that wrote zeros without a record would show up here.
  EXPECT_EQ(out[0] + out[1] + out[2], 21.0);
  EXPECT_EQ(chain.GetChainType(), MFG_HOLE_CHAIN_NOT_SET);

  auto* record = new FRHoleChain();
  // The axis position is the midpoint of the two extents: z = (10 + -2) / 2 = 4.
  record->SetChainUpperMaxExtent(FRPosition(0.0, 0.0, 10.0));
  record->SetChainLowerMaxExtent(FRPosition(0.0, 0.0, -2.0));
  record->SetChainType(11);
  auto* first = new FRHoleFeature();
  first->SetSupportEndFaces1(Tags({1}));
  first->SetSupportEndFaces2(Tags({2, 3}));
  auto* last = new FRHoleFeature();
  last->SetSupportEndFaces1(Tags({4}));
  AFRList<FRHoleFeature*> segments;
  segments.push(first);
  segments.push(last);
  record->SetHoleFeatures(segments);
  chain.SetData(record);
  chain.GetAxisPosition(out);
  EXPECT_EQ(FRPosition(out), FRPosition(0.0, 0.0, 4.0));
  EXPECT_EQ(chain.GetChainType(), MFG_HOLE_CHAIN_NOT_SET);
  // The record is altered after SetData and the chain reports the new type, so the type is read
  // from the record at the call and not converted once in advance.
  record->SetChainType(7);
  EXPECT_EQ(chain.GetChainType(), MFG_HOLE_CHAIN_TYPE_7);
  AFRList<int> faces = Tags({9, 9});
  // The chain's first end is the second end of its first segment, faces 2 and 3; its second end is
  // the first end of the last segment, face 4. Both calls replace what the list held.
  chain.GetChainEndFaces1(faces);
  EXPECT_EQ(Values(faces), (std::vector<int>{2, 3}));
  chain.GetChainEndFaces2(faces);
  EXPECT_EQ(Values(faces), (std::vector<int>{4}));
  // The chain record does not own its segment records.
  AFRList<FRHoleFeature*> owned = segments;
  (void)FRHoleDeleteFeatures(owned);
}

TEST(HoleChain, OwnsItsSegmentsAndCollectsTheirFaces) {
  // The modeler and the log stand outside the inner scope because they must outlive the chain
  // whose destruction they record.
  FakeModeler modeler;
  DeathLog log;
  {
    CMfgCounterBoreHole chain;
    auto* record = new FRHoleChain();
    record->SetToolBody(modeler.NewBody());
    chain.SetData(record);
    auto* a = new Counted<CMfgHoleFeature>(&log);
    a->SetData(Record(1, {1}, {2}));
    auto* b = new Counted<CMfgHoleFeature>(&log);
    b->SetData(Record(1, {2, 3}, {}));
    CMfgList<CMfgObject*> one;
    one.AddTail(a);
    chain.SetMfgHoleFeatureList(one);
    CMfgList<CMfgObject*> two;
    two.AddTail(b);
    // A second call adds to the segments already held, so the chain ends up with a and b in that
    // order and deletes both.
    chain.SetMfgHoleFeatureList(two);
    CMfgList<CMfgObject*> segments;
    chain.GetMfgHoleFeatureList(segments);
    EXPECT_EQ(Values(segments), Objects({a, b}));
    AFRList<int> faces;
    chain.GetFeatureFaces(faces);
    EXPECT_EQ(Values(faces), (std::vector<int>{1, 2, 3}));
  }
  EXPECT_EQ(log.order.size(), 2u);
  EXPECT_EQ(modeler.LiveBodies(), 0u);
}

TEST(CompoundHole, OnlyAZeroBottomAngleMeansAFlatBottom) {
  CMfgCounterSunkHole sunk;
  EXPECT_EQ(sunk.GetBottomAngle(), 0.0);
  EXPECT_EQ(sunk.GetSinkDiameter() + sunk.GetHoleDiameter() + sunk.GetDepth(), 0.0);
  struct Case {
    double given;
    double stored;
  };
  // Zero is stored as pi, a flat bottom in radians. 2.0 and even -1.0 pass through unchanged, so
  // the setter does no range check.
  for (const Case& c : {Case{0.0, 3.1415926535898}, Case{2.0, 2.0}, Case{-1.0, -1.0}}) {
    sunk.SetBottomAngle(c.given);
    EXPECT_EQ(sunk.GetBottomAngle(), c.stored);
  }
  // The replacement of zero is confined to the bottom angle: a sink or taper angle of 0 stays 0.
  sunk.SetSinkAngle(0.0);
  EXPECT_EQ(sunk.GetSinkAngle(), 0.0);
  CMfgTaperHole taper;
  taper.SetTaperAngle(0.0);
  taper.SetBottomAngle(0.0);
  EXPECT_EQ(taper.GetTaperAngle(), 0.0);
  EXPECT_EQ(taper.GetBottomAngle(), 3.1415926535898);
  EXPECT_EQ(taper.GetType(), MFG_TAPER_HOLE);
  CMfgCounterDrillHole drill;
  drill.SetBottomAngle(0.0);
  EXPECT_EQ(drill.GetBottomAngle(), 3.1415926535898);
}

}  // namespace
