// Segment chains, the crossing test of closing lines, list and map operations of profiles,
// and the region profile pieces that need no region data: the angle between two radial
// directions, a sheet turned into another half-plane, a region's profile from a sheet.

#include "TurnTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "features/CMfgMillTurnRegion.h"
#include "fixtures/TurnFixtures.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLVertex.h"
#include "turn/millturn/AAFRMillTurn.h"
#include "turn/millturn/MillTurnProfile.h"
#include "turn/millturn/MillTurnRegions.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fr::turn_test {
namespace {

// The segment keeps a curve of its own, so the line made here serves only to build it and is
// deleted before returning. The caller owns the segment; the tests free it through
// DeleteFRProfile.
FRProfileSegment* Line(const FRPosition& a, const FRPosition& b) {
  const MOD_CURVE line = MIL_MODELER::mil_modeler.CreateLineSegment(a, b);
  const int tag = line.data();
  auto* segment = new FRProfileSegment(tag, a.get_coords(), b.get_coords());
  (void)line.delete_curve();
  return segment;
}

class ProfileLists : public TurnTest {};

TEST_F(ProfileLists, ClosingLinesCrossOnlyInsideBothSegments) {
  AFRList<FRProfileSegment*> profile;
  profile.push(Line(FRPosition(0, 0, 0), FRPosition(1, 0, 0)));
  // The profile runs along x from 0 to 1. This line passes through (0.5, 0, 0), inside both
  // segments. The next one shares only the end point (1, 0, 0) with the profile, and the third
  // starts at y = 0.1, so only its extension would reach the profile.
  FRProfileSegment* crossing = Line(FRPosition(0.5, -1, 0), FRPosition(0.5, 1, 0));
  FRProfileSegment* touching = Line(FRPosition(1, 0, 0), FRPosition(1, 1, 0));
  FRProfileSegment* short_ = Line(FRPosition(0.5, 0.1, 0), FRPosition(0.5, 1, 0));
  EXPECT_EQ(SegmentCrossesProfile(crossing, profile), 1);
  EXPECT_EQ(SegmentCrossesProfile(touching, profile), 0);
  EXPECT_EQ(SegmentCrossesProfile(short_, profile), 0);
  // A null segment is accepted and counts as no crossing.
  EXPECT_EQ(SegmentCrossesProfile(nullptr, profile), 0);
  // The three test lines join the profile only now, after the checks, so that one call deletes all
  // four segments.
  profile.push(crossing);
  profile.push(touching);
  profile.push(short_);
  DeleteFRProfile(profile);
}

TEST_F(ProfileLists, AChainClosesAndOpensWithItsEnds) {
  AafrSegmentChain chain;
  FRProfileSegment* a = Line(FRPosition(0, 0, 0), FRPosition(1, 0, 0));
  FRProfileSegment* b = Line(FRPosition(1, 0, 0), FRPosition(1, 1, 0));
  FRProfileSegment* c = Line(FRPosition(1, 1, 0), FRPosition(0, 0, 0));
  chain.Append(a);
  chain.Append(b);
  // The chain runs from (0, 0, 0) to (1, 1, 0), so its ends are apart until c leads back to the
  // origin.
  EXPECT_EQ(chain.IsClosed(), 0);
  chain.Append(c);
  EXPECT_EQ(chain.IsClosed(), 1);
  chain.Remove(b);
  EXPECT_EQ(chain.num_entry(), 2);
  // With b gone, a still starts at the origin and c still ends there. The expected 0 therefore
  // needs more than a comparison of those two points: the gap from (1, 0, 0) to (1, 1, 0) has to
  // count.
  EXPECT_EQ(chain.IsClosed(), 0);
  chain.Prepend(b);
  // The prepended b is now the first piece, so the chain's first end is b's start rather than a's.
  EXPECT_EQ(chain.FirstEndA(), FRPosition(1, 0, 0));
  // The chain does not own its segments. They are deleted through this separate list, which names
  // each of them once, b included although it was removed and put back.
  AFRList<FRProfileSegment*> owned;
  owned.push(a);
  owned.push(b);
  owned.push(c);
  DeleteFRProfile(owned);
}

// The chains of a profile as sets of segments, whatever order each chain holds them in.
std::vector<std::vector<FRProfileSegment*>> ChainSets(const AFRList<AafrSegmentChain*>& chains) {
  std::vector<std::vector<FRProfileSegment*>> out;
  for (int i = 0; i < chains.num_entry(); ++i) {
    std::vector<FRProfileSegment*> set;
    for (int k = 0; k < chains[i]->num_entry(); ++k) set.push_back((*chains[i])[k]);
    // Sorting by address makes two chains with the same segments compare equal whatever their
    // order or direction. Duplicates stay, so a segment listed twice in a chain would still show
    // up as a difference.
    std::sort(set.begin(), set.end());
    out.push_back(set);
  }
  // The order in which the builder returns the chains must not matter either, so the outer list is
  // sorted too; the expected lists below get the same treatment.
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(ProfileLists, ChainsJoinEndToEndAndBranchAtJunctions) {
  AAFRMillTurn builder;
  // A path given out of order, a loose piece, and a closed triangle.
  FRProfileSegment* a = Line(FRPosition(0, 0, 0), FRPosition(1, 0, 0));
  FRProfileSegment* b = Line(FRPosition(1, 0, 0), FRPosition(2, 0, 0));
  FRProfileSegment* c = Line(FRPosition(2, 0, 0), FRPosition(2, 1, 0));
  FRProfileSegment* loose = Line(FRPosition(5, 5, 0), FRPosition(6, 5, 0));
  FRProfileSegment* t1 = Line(FRPosition(0, 3, 0), FRPosition(1, 3, 0));
  FRProfileSegment* t2 = Line(FRPosition(1, 3, 0), FRPosition(0, 4, 0));
  FRProfileSegment* t3 = Line(FRPosition(0, 4, 0), FRPosition(0, 3, 0));
  AFRList<FRProfileSegment*> profile;
  // c, the last piece of the path, comes first, so its neighbours b and a have to be found at its
  // start and not only at its end.
  for (FRProfileSegment* g : {c, loose, a, t2, b, t3, t1}) profile.push(g);
  AFRList<AafrSegmentChain*> chains;
  builder.BuildSegmentChains(profile, chains);
  using Set = std::vector<FRProfileSegment*>;
  auto sorted = [](Set set) {
    std::sort(set.begin(), set.end());
    return set;
  };
  std::vector<Set> expected = {sorted({a, b, c}), {loose}, sorted({t1, t2, t3})};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ChainSets(chains), expected);
  for (int i = 0; i < chains.num_entry(); ++i) {
    // Only the chain that holds t1, the triangle, is expected to be closed; the path and the loose
    // piece stay open.
    EXPECT_EQ(chains[i]->IsClosed(), chains[i]->find(t1) ? 1 : 0);
    // The caller deletes the chain objects. Their segments must outlive them, since a and b are
    // used again below.
    delete chains[i];
  }
  // The list still holds pointers to the deleted chains and is about to be filled again, so it has
  // to be emptied first.
  chains.clear();

  // Three pieces meeting at one point: each way through the junction is a chain.
  FRProfileSegment* stem = Line(FRPosition(1, 0, 0), FRPosition(1, 1, 0));
  AFRList<FRProfileSegment*> tee;
  for (FRProfileSegment* g : {a, b, stem}) tee.push(g);
  builder.BuildSegmentChains(tee, chains);
  // The stem starts at (1, 0, 0), where a ends and b begins. Three pieces taken two at a time give
  // three chains, and each segment appears in two of them.
  expected = {sorted({a, b}), sorted({a, stem}), sorted({b, stem})};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ChainSets(chains), expected);
  for (int i = 0; i < chains.num_entry(); ++i) delete chains[i];

  // a and b are already in the profile, so adding the stem alone gets every segment deleted
  // exactly once; the tee list only shares them.
  profile.push(stem);
  DeleteFRProfile(profile);
}

TEST_F(ProfileLists, TheLargestLoopHasTheMostSegmentsThenTheLargestArea) {
  AAFRMillTurn builder;
  auto square = [](double side) {
    auto* loop = new AFRList<FRProfileSegment*>();
    loop->push(Line(FRPosition(0, 0, 0), FRPosition(side, 0, 0)));
    loop->push(Line(FRPosition(side, 0, 0), FRPosition(side, side, 0)));
    loop->push(Line(FRPosition(side, side, 0), FRPosition(0, side, 0)));
    loop->push(Line(FRPosition(0, side, 0), FRPosition(0, 0, 0)));
    return loop;
  };
  // Its area is 50 against 0.0004 for the larger square, yet it must lose, because three segments
  // rank below four before area is looked at.
  auto* triangle = new AFRList<FRProfileSegment*>();
  triangle->push(Line(FRPosition(0, 0, 0), FRPosition(10, 0, 0)));
  triangle->push(Line(FRPosition(10, 0, 0), FRPosition(0, 10, 0)));
  triangle->push(Line(FRPosition(0, 10, 0), FRPosition(0, 0, 0)));
  AFRList<FRProfileSegment*>* small = square(0.01);
  AFRList<FRProfileSegment*>* large = square(0.02);
  AFRList<AFRList<FRProfileSegment*>*> loops;
  // The small square stands on both sides of the large one, so taking simply the first or the last
  // loop with four segments would give the wrong answer.
  for (auto* loop : {triangle, small, large, small}) loops.push(loop);
  // Counted after all loops exist, so that a body left behind by the selection itself would show
  // as a difference.
  const int before = SessionBodies();
  AFRList<FRProfileSegment*> chosen;
  builder.SelectLargestProfileLoop(chosen, loops, FRUnitVector(0, 0, 1));
  ASSERT_EQ(chosen.num_entry(), 4);
  // The result holds the large loop's own segment pointers in their order, not copies, so they are
  // not deleted separately.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(chosen[i], (*large)[i]);
  EXPECT_EQ(SessionBodies(), before);
  // The caller's segments are untouched: still running from their first ends.
  double start[3];
  (*small)[0]->GetStartPos(start);
  // A reversed first segment would start at (0.01, 0, 0) instead.
  EXPECT_EQ(FRPosition(start), FRPosition(0, 0, 0));
  // The small loop is named once here although it was pushed twice above; deleting it once per
  // entry would free it twice.
  for (auto* loop : {triangle, small, large}) DeleteFRProfile(loop);
}

TEST(ProfileMaps, AppendToValueReplacesTheList) {
  FRMap<int, AFRList<int>> map;
  AFRList<int> first, second;
  first.push(1);
  first.push(2);
  second.push(3);
  map.AppendToValue(7, first);
  // Appending would leave 1, 2, 3 under key 7; the expected list is 3 alone, so the first list is
  // dropped.
  map.AppendToValue(7, second);
  AFRList<int> held;
  ASSERT_EQ(map.Lookup(7, held), 1);
  EXPECT_EQ(TagsOf(held), std::vector<int>{3});
}

TEST(RegionAngles, RightHandedAboutTheReference) {
  const FRUnitVector z = FRUnitVector::FromNormalised(0, 0, 1);
  const FRVector x(1, 0, 0), y(0, 1, 0);
  EXPECT_NEAR(AngleBetweenTwoVectors(x, x, z), 0.0, 1e-12);
  // Opposite vectors have a zero cross product, so the reference gives no sense of rotation; the
  // result must still be half a turn.
  EXPECT_NEAR(AngleBetweenTwoVectors(x, -x, z), kPi, 1e-12);
  // A zero vector has no direction, and the expected angle for it is 0.
  EXPECT_NEAR(AngleBetweenTwoVectors(x, FRVector(), z), 0.0, 1e-12);
  EXPECT_NEAR(AngleBetweenTwoVectors(x, y, z), kPi / 2.0, 1e-12);
  // Against the reference: the rotation about it goes three quarters of the way round.
  EXPECT_NEAR(AngleBetweenTwoVectors(y, x, z), 1.5 * kPi, 1e-12);
  const FRVector diagonal(1, -1, 0);
  // The diagonal lies 45 degrees clockwise of x seen against z, so the result is 315 degrees and
  // not a negative angle. It also has length √2, so the inputs need not be unit vectors.
  EXPECT_NEAR(AngleBetweenTwoVectors(x, diagonal, z), 2.0 * kPi - kPi / 4.0, 1e-12);
}

class RegionSheets : public TurnTest {};

TEST_F(RegionSheets, ASheetTurnsIntoTheHalfPlaneOfAPoint) {
  for (const Placement& where : Placements()) {
    MOD_BODY body(fixtures::makeSteppedShaft(where.at));
    AFRList<int> faces = ListOf(FacesOf(body));
    int sheet = 0, start = 0;
    FRMap<int, int> map;
    ASSERT_TRUE(TfrGetOuterRevolveProfile(faces, where.at.axis, where.at.point, &sheet, &start,
                                          &map, nullptr, nullptr)
                    .IsOk());
    MOD_BODY profile(sheet);
    // A target on the far side of the axis, at right angles to the axis.
    const FRUnitVector axis = where.axis();
    FRPosition reference = where.point();
    // A point on the sheet shows which half-plane it lies in before the turn; the target is built
    // relative to that direction.
    const FRPosition inside = profile.face().getPointOnFace();
    const FRUnitVector radial = normalise(inside - where.Foot(inside));
    const FRUnitVector across = normalise(axis * radial);
    // The target lies 135 degrees round the axis from the sheet. A turn by the same angle the
    // wrong way would end 90 degrees off the wanted direction, so the check below also catches a
    // wrong sense of rotation.
    FRPosition target = where.point() + (-FRVector(radial) + FRVector(across)) * 0.05;
    FRUnitVector turning = axis;
    TransformBodyToProfilePlane(profile, target, turning, reference);
    const FRUnitVector wanted = normalise(target - where.Foot(target));
    MODENT_LIST vertices;
    (void)profile.all_vertices(vertices);
    for (int i = 0; i < vertices.num_ents(); ++i) {
      const FRPosition p = MOD_VERTEX(vertices.get(i)).get_point();
      // A vertex on the axis has no radial direction to normalise and does not move in the turn.
      if (where.Radius(p) < 1e-7) continue;
      // The dot product of the unit vectors is 1 only in the target's own half-plane; in the
      // opposite one, which shares the same plane, it would be -1.
      EXPECT_NEAR(normalise(p - where.Foot(p)) % wanted, 1.0, 1e-9) << where.name;
    }
    // Without region data: the profile of the loop, no extents.
    CMfgMillTurnRegion region;
    // The start coedge was found before the sheet was turned and is used after it, so the turn has
    // to keep the sheet's tags valid.
    MOD_COEDGE first(start);
    SetRegionProfileAndExtents(&region, profile, first);
    AFRList<FRProfileSegment*> segments;
    region.GetProfile(segments);
    EXPECT_EQ(segments.num_entry(), 5) << where.name;
    EXPECT_EQ(region.GetMaxRadius(), 0.0);
    (void)profile.delete_body();
  }
}

}  // namespace
}  // namespace fr::turn_test
