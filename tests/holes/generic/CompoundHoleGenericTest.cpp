// Compound holes on the generic-hole recogniser's coaxial chains: parts built with known
// dimensions are recognised into chains, which are matched through the flat interface as a
// host sees them.

#include "CompoundHoleTestSupport.h"
#include "GenericHoleTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "core/api/AfrCompHoles.h"
#include "fixtures/HoleFixtures.h"
#include "holes/generic/GFHoleInfoInterface.h"

#include <cmath>
#include <string>

namespace fr::generic_hole_test {
namespace {

using namespace fr::fixtures;
using namespace fr::comphole_test;

const HolePlate kCompoundHoleGenericPlate;  // 0.1 x 0.1 x 0.02

// A counterbore r 0.009 x 0.006 over a through hole r 0.005: one chain of two cylinders,
// matched with the dimensions it was built with; its ids are the chain's and the features'.
TEST_F(GenericHoleTest, CounterboredChainMatchesItsTemplate) {
  const MOD_BODY body(makeCounterboredPlate(kCompoundHoleGenericPlate, 0.005, 0.009, 0.006));
  Chains chains;
  Recognise(body, FGHoleOptions(), chains);
  ASSERT_EQ(chains.count(), 1);
  ASSERT_EQ(chains[0]->GetFeatureCount(), 2);
  Lists m;
  ASSERT_EQ(m.MatchDefaults(&chains.list, FR_HOLE_PREPROCESSOR_GENHOLE), 1);
  EXPECT_EQ(NameOf(m.found, 0), "HOLECTRBORE");
  ASSERT_EQ(afr_get_comphole_memcount(m.found, 0), 2);
  ExpectParameters(m.found, 0,
                   {{"BD", 0.018}, {"BT", 0.006}, {"HD", 0.010}, {"HT", 0.020 - 0.006}});
  // The counterbore leads and the record reads from the entry down.
  double dir[3] = {};
  ASSERT_EQ(afr_get_comphole_dir(m.found, 0, dir), 1);
  EXPECT_NEAR(dir[2], -1.0, 1e-9);
  const int firstId = afr_get_comphole_memberID(m.found, 0, 0, FR_HOLE_PREPROCESSOR_GENHOLE);
  const int secondId = afr_get_comphole_memberID(m.found, 0, 1, FR_HOLE_PREPROCESSOR_GENHOLE);
  const FAtomicHoleFeature* wide = nullptr;
  const FAtomicHoleFeature* narrow = nullptr;
  for (int i = 0; i < 2; ++i) {
    const FAtomicHoleFeature* f = chains[0]->GetFeature(i);
    (f->GetRadius() > 0.007 ? wide : narrow) = f;
  }
  ASSERT_TRUE(wide && narrow);
  EXPECT_EQ(firstId, wide->GetSerial());
  EXPECT_EQ(secondId, narrow->GetSerial());
  char* text = afr_get_comphole_params(m.found, 0);
  ASSERT_NE(text, nullptr);
  const std::string id = std::to_string(chains[0]->GetId());
  EXPECT_EQ(std::string(text), "6#Name#HOLECTRBORE#Basic Feature Ids# " + id + "  " + id +
                                   "  #HT#0.014000#HD#0.010000#BT#0.006000#BD#0.018000");
  EXPECT_EQ(afr_del_param_string(text), 1);
}

// A through hole r 0.005 whose top rim is rounded by a fillet r 0.002: the fillet is a torus
// segment, read as one (no taper), so the chain is no countersink.
TEST_F(GenericHoleTest, TorusSegmentIsNotReadAsACone) {
  const MOD_BODY body(makeFilletedHolePlate(kCompoundHoleGenericPlate, 0.005, 0.002));
  Chains chains;
  Recognise(body, FGHoleOptions(), chains);
  ASSERT_EQ(chains.count(), 1);
  GFGenHoleInfoInterface source(&chains.list);
  int tori = 0;
  for (int i = 0; i < chains[0]->GetFeatureCount(); ++i) {
    FAtomicHoleFeature* f = chains[0]->GetFeature(i);
    FRPosition at;
    FRUnitVector axis;
    double angle = -1.0, r = 0.0, s = 0.0, depth = 0.0;
    ASSERT_EQ(source.GetHoleParams(f, at, axis, angle, r, s, depth), 1);
    EXPECT_EQ(angle, 0.0);
    if (source.IsToroidal(f)) {
      ++tori;
      // From r + f at the top face down to r at depth f.
      EXPECT_NEAR(r, 0.007, 1e-6);
      EXPECT_NEAR(s, 0.005, 1e-6);
      EXPECT_NEAR(depth, 0.002, 1e-6);
    }
  }
  EXPECT_EQ(tori, 1);
  Lists m;
  EXPECT_EQ(m.MatchDefaults(&chains.list, FR_HOLE_PREPROCESSOR_GENHOLE), 0);
  ASSERT_NE(m.found, nullptr) << "the matcher ran; nothing matched";
}

// Chains whose axes are parallel or opposite to the direction form one group; with none
// aligned the first chain alone leaves.
TEST_F(GenericHoleTest, CoaxialGroupsFollowTheDirection) {
  const MOD_BODY body(
      makeOppositeHolesPlate(kCompoundHoleGenericPlate, 0.004, 0.006, 0.006, 0.006));
  Chains chains;
  Recognise(body, FGHoleOptions(), chains);
  ASSERT_EQ(chains.count(), 2);
  GFGenHoleInfoInterface source(&chains.list);
  GFHoleList entries = source.GetChainList();
  GFHoleList group;
  FRUnitVector z(0.0, 0.0, 1.0);
  EXPECT_EQ(source.GetCoaxialHoleList(entries, z, group), 1);
  EXPECT_EQ(group.size(), 2u);
  EXPECT_TRUE(entries.empty());
  entries = source.GetChainList();
  group.clear();
  FRUnitVector x(1.0, 0.0, 0.0);
  EXPECT_EQ(source.GetCoaxialHoleList(entries, x, group), 1);
  EXPECT_EQ(group, GFHoleList{chains[0]});
  EXPECT_EQ(entries, GFHoleList{chains[1]});
}

}  // namespace
}  // namespace fr::generic_hole_test
