// Generic hole recognition on plates whose holes are known from how they were built: face
// kinds, axes and the hole-or-boss test.

#include "GenericHoleTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "core/control/AfrMarkers.h"
#include "fixtures/GenericHoleShapes.h"
#include "fixtures/HoleFixtures.h"
#include "holes/generic/FGHoleFaceKinds.h"
#include "holes/generic/FGHoleRecognizer.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLLoop.h"

#include <algorithm>
#include <cmath>

namespace fr::generic_hole_test {
namespace {
using namespace fr::fixtures;

constexpr double kR = 0.005;
const HolePlate kGenericHoleRecogPlate;  // 0.1 x 0.1 x 0.02, axis at (0.05, 0.05)

TEST_F(GenericHoleTest, FaceKindsAreCachedAndNeverReadATorusAsACone) {
  const MOD_BODY body(makeFilletedHolePlate(kGenericHoleRecogPlate, kR, 0.002));
  const MOD_FACE wall = FaceOfType(body, mil_surf_cone);
  const MOD_FACE ring = FaceOfType(body, mil_surf_torus);
  const MOD_FACE plane = FaceOfType(body, mil_surf_plane);
  ASSERT_FALSE(wall.isNULL() || ring.isNULL() || plane.isNULL());
  struct Case {
    MOD_FACE face;
    int kind;
    int type;
  } const cases[] = {
      {wall, 3, mil_surf_cone}, {ring, 6, mil_surf_torus}, {plane, 0, mil_surf_plane}};
  for (const Case& c : cases) {
    FAtomicFeatureType kind = FATOMIC_NONE;
    int type = -1;
    EXPECT_EQ(FGHoleGetFaceKind(c.face, kind, &type), 0);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(type, c.type);
    const GHLFACE_ATTRIB* cached = afr_find_ghlface_attrib(c.face);
    ASSERT_NE(cached, nullptr);  // kind 0 is cached too
    EXPECT_EQ(cached->GetCode(), c.kind);
  }

  // The ring is cut by a revolved profile, so the kernel holds a surface of revolution that
  // simplifies to a torus (kind 6). About the hole's axis: major radius r + f, minor f, never a
  // half-angle.
  FRPosition centre;
  FRUnitVector axis;
  double major = 0.0, minor = 0.0;
  ASSERT_EQ(FGHoleGetAxisParams(ring, FATOMIC_TORUS_SIMPLIFIED, centre, axis, major, minor), 0);
  EXPECT_NEAR(major, kR + 0.002, 1e-9);
  EXPECT_NEAR(minor, 0.002, 1e-9);
  EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-9);
  EXPECT_NEAR(centre.x(), 0.05, 1e-9);
  EXPECT_EQ(FGHoleGetAxisParams(plane, FATOMIC_NONE, centre, axis, major, minor), 1);
}

TEST_F(GenericHoleTest, HoleOrBossFollowsWhereTheMaterialLies) {
  struct Case {
    const char* what;
    PK_BODY_t body;
    mil_surf_type type;
    FVolumeType volume;
  } const cases[] = {
      {"through hole", makeThroughHolePlate(kGenericHoleRecogPlate, kR), mil_surf_cone,
       FVOLUME_DEPRESSION},
      {"pin", makePinPlate(kGenericHoleRecogPlate, kR, 0.01), mil_surf_cone, FVOLUME_PROTRUSION},
      {"drill point cone", makeDrilledHolePlate(kGenericHoleRecogPlate, kR, 0.012, 118),
       mil_surf_cone, FVOLUME_DEPRESSION},
      {"rim fillet ring", makeFilletedHolePlate(kGenericHoleRecogPlate, kR, 0.002), mil_surf_torus,
       FVOLUME_DEPRESSION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MOD_BODY body(c.body);
    std::vector<MOD_FACE> faces = FacesOfType(body, c.type);
    ASSERT_FALSE(faces.empty());
    for (const MOD_FACE& f : faces) {
      FVolumeType volume = FVOLUME_NONE;
      EXPECT_EQ(FGHoleGetVolumeType(f, volume, FATOMIC_NONE), 0);
      EXPECT_EQ(volume, c.volume);
    }
  }
}

TEST_F(GenericHoleTest, SweepAndCoaxialityOfAxes) {
  const MOD_BODY body(makeThroughHolePlate(kGenericHoleRecogPlate, kR));
  const MOD_FACE wall = FaceOfType(body, mil_surf_cone);
  MODENT_LIST rim;
  ASSERT_EQ(MOD_LOOP(wall.loop()).all_coedges(rim) >= 1, true);
  double angle = 0.0;
  FGHoleGetSweepAngle(rim, FRPosition(0.05, 0.05, 0.02), angle);
  EXPECT_NEAR(angle, 2 * M_PI, 1e-6);
  // Seen from far outside the circle, its halves sweep a narrow angle each way.
  FGHoleGetSweepAngle(rim, FRPosition(0.5, 0.05, 0.02), angle);
  EXPECT_LT(angle, 0.5);

  const FRUnitVector z(0, 0, 1);
  struct Case {
    FRUnitVector axis;
    FRPosition point;
    int coaxial;
  } const cases[] = {
      {FRUnitVector(0, 0, -1), FRPosition(0.05, 0.05, 0.3), 1},  // opposite sense, same line
      {z, FRPosition(0.05, 0.05 + 2e-4, 0.0), 0},                // parallel, off the line
      {FRUnitVector(0, 1, 1), FRPosition(0.05, 0.05, 0.0), 0},   // crossing the line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FGHoleAreCoaxial(z, FRPosition(0.05, 0.05, 0.01), c.axis, c.point), c.coaxial);
  }
}

TEST_F(GenericHoleTest, DirectionsRelateWithinTheAngularTolerance) {
  FGHoleOptions options;
  const FGHoleRecognizer recogniser(MOD_BODY(), &options);
  const FRVector z(0, 0, 1);
  struct Case {
    FRVector other;
    int relation;
  } const cases[] = {
      {FRVector(0, 0, 1), 1},    {FRVector(0, 0, -1), -1}, {FRVector(5e-5, 0, -1), -1},
      {FRVector(1e-3, 0, 1), 0}, {FRVector(1, 0, 0), 0},   {FRVector(0, 0, 0), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(recogniser.GetDirectionRelation(z, c.other), c.relation);
  const FGHoleRecognizer without(MOD_BODY(), nullptr);
  EXPECT_EQ(without.GetDirectionRelation(z, z), 0);
}

TEST_F(GenericHoleTest, EndCoedgeSetsOfAFullWallAndOfAnOpenSector) {
  // A full wall: one rim per set.
  const MOD_BODY through(makeThroughHolePlate(kGenericHoleRecogPlate, kR));
  MODENT_LIST a, b;
  ASSERT_EQ(FGHoleEndCoedgeSets(FaceOfType(through, mil_surf_cone), a, b), 1);
  ASSERT_EQ(a.num_ents(), 1);
  ASSERT_EQ(b.num_ents(), 1);
  EXPECT_NEAR(std::fabs(MOD_COEDGE(a.get(0)).mid_pos().z() - MOD_COEDGE(b.get(0)).mid_pos().z()),
              kGenericHoleRecogPlate.dz, 1e-9);

  // A hole cut open by the side face x = 0: the two arcs, one at each face of the plate, not
  // the straight sides.
  const MOD_BODY cut(makeSideCutHoleBlock(0.06, 0.04, 0.02, kR, 0.003));
  MODENT_LIST c, d;
  ASSERT_EQ(FGHoleEndCoedgeSets(FaceOfType(cut, mil_surf_cone), c, d), 1);
  ASSERT_EQ(c.num_ents(), 1);
  ASSERT_EQ(d.num_ents(), 1);
  for (const MOD_COEDGE& arc : {MOD_COEDGE(c.get(0)), MOD_COEDGE(d.get(0))}) {
    EXPECT_EQ(arc.curve_type(), mil_curve_circle);
  }
  EXPECT_NEAR(std::fabs(MOD_COEDGE(c.get(0)).mid_pos().z() - MOD_COEDGE(d.get(0)).mid_pos().z()),
              kGenericHoleRecogPlate.dz, 1e-9);
}

// The features of a chain as a machinist reads them: kind, hole or boss, radius, and the
// axial extent between the projections of its two ends.
struct Segment {
  FAtomicFeatureType kind;
  FVolumeType volume;
  double radius;
  double length;
};

Segment SegmentOf(const FAtomicHoleFeature& f) {
  return {f.GetType(), f.GetVolumeType(), f.GetRadius(),
          (f.GetStartPoint() - f.GetEndPoint()).len()};
}

constexpr double kDrillHalf = 59.0 * M_PI / 180.0;
const double kDrillTip = kR / std::tan(kDrillHalf);  // the cone's length to its apex

TEST_F(GenericHoleTest, EachHoleIsOneChainOfItsSegments) {
  struct Case {
    const char* what;
    PK_BODY_t body;
    FFeatureCoaxChainType type;
    double largest, smallest;       // an exact cone counts with both end radii
    std::vector<Segment> segments;  // in any order
  } const cases[] = {
      {"through hole",
       makeThroughHolePlate(kGenericHoleRecogPlate, kR),
       FCHAIN_BOTH_ENDS_OPEN,
       kR,
       kR,
       {{FATOMIC_CYLINDER, FVOLUME_DEPRESSION, kR, 0.02}}},
      {"blind hole with a drill point",
       makeDrilledHolePlate(kGenericHoleRecogPlate, kR, 0.012, 118),
       FCHAIN_ONE_END_CLOSED,
       kR,
       0.0,
       {{FATOMIC_CYLINDER, FVOLUME_DEPRESSION, kR, 0.012},
        {FATOMIC_CONE, FVOLUME_DEPRESSION, kR, kDrillTip}}},
      {"counterbored through hole",
       makeCounterboredPlate(kGenericHoleRecogPlate, kR, 0.009, 0.006),
       FCHAIN_BOTH_ENDS_OPEN,
       0.009,
       kR,
       {{FATOMIC_CYLINDER, FVOLUME_DEPRESSION, 0.009, 0.006},
        {FATOMIC_CYLINDER, FVOLUME_DEPRESSION, kR, 0.014}}},
      {"holes from both faces meeting at a step",
       makeOppositeHolesPlate(kGenericHoleRecogPlate, kR, 0.012, 0.004, 0.008),
       FCHAIN_BOTH_ENDS_OPEN,
       kR,
       0.004,
       {{FATOMIC_CYLINDER, FVOLUME_DEPRESSION, kR, 0.012},
        {FATOMIC_CYLINDER, FVOLUME_DEPRESSION, 0.004, 0.008}}},
      {"pin",
       makePinPlate(kGenericHoleRecogPlate, kR, 0.01),
       FCHAIN_ONE_END_CLOSED,
       kR,
       kR,
       {{FATOMIC_CYLINDER, FVOLUME_PROTRUSION, kR, 0.01}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MOD_BODY body(c.body);
    Chains chains;
    Recognise(body, FGHoleOptions(), chains);
    ASSERT_EQ(chains.count(), 1);
    const FFeatureCoaxChain& chain = *chains[0];
    EXPECT_EQ(chain.GetChainType(), c.type);
    ASSERT_EQ(chain.num_entry(), static_cast<int>(c.segments.size()));
    std::vector<Segment> found;
    for (int i = 0; i < chain.num_entry(); ++i) found.push_back(SegmentOf(*chain[i]));
    // Chain order is the chain code's; match segments by radius and kind.
    for (const Segment& want : c.segments) {
      const auto it = std::find_if(found.begin(), found.end(), [&](const Segment& s) {
        return s.kind == want.kind && std::fabs(s.radius - want.radius) < 1e-7 &&
               std::fabs(s.length - want.length) < 1e-6;
      });
      ASSERT_NE(it, found.end()) << "kind " << want.kind << " radius " << want.radius;
      EXPECT_EQ(it->volume, want.volume);
      found.erase(it);
    }
    EXPECT_NEAR(chain.GetLargestRadius(), c.largest, 1e-7);
    EXPECT_NEAR(chain.GetSmallestRadius(), c.smallest, 1e-7);
    // Every feature runs the chain's way.
    for (int i = 0; i < chain.num_entry(); ++i) {
      FRVector axis;
      chain[i]->GetAxis(axis);
      EXPECT_GT(axis % chain.GetAxis(), 0.999);
    }
  }
}

TEST_F(GenericHoleTest, ABlindHolesAxisPointsIntoItsBottomAndItsConeEndsAtTheApex) {
  const MOD_BODY body(makeDrilledHolePlate(kGenericHoleRecogPlate, kR, 0.012, 118));
  Chains chains;
  Recognise(body, FGHoleOptions(), chains);
  ASSERT_EQ(chains.count(), 1);
  const FFeatureCoaxChain& chain = *chains[0];
  EXPECT_LT(chain.GetAxis().z(), -0.999);
  const FAtomicHoleFeature* cone = nullptr;
  for (int i = 0; i < chain.num_entry(); ++i)
    if (chain[i]->GetType() == FATOMIC_CONE) cone = chain[i];
  ASSERT_NE(cone, nullptr);
  const auto* param = dynamic_cast<const FConeParam*>(cone->GetParam());
  ASSERT_NE(param, nullptr);
  EXPECT_NEAR(std::fabs(param->GetHalfAngle()), kDrillHalf, 1e-7);
  const double apexZ = kGenericHoleRecogPlate.dz - 0.012 - kDrillTip;
  FHoleAxisPoints p;
  cone->GetAxisPoints(p);
  const double lowest = std::min({p.a.z(), p.b.z(), p.c.z(), p.d.z()});
  EXPECT_NEAR(lowest, apexZ, 1e-7);
}

TEST_F(GenericHoleTest, ARimFilletIsATorusSegmentOfTheHole) {
  const MOD_BODY body(makeFilletedHolePlate(kGenericHoleRecogPlate, kR, 0.002));
  Chains chains;
  Recognise(body, FGHoleOptions(), chains);
  ASSERT_EQ(chains.count(), 1);
  const FFeatureCoaxChain& chain = *chains[0];
  ASSERT_EQ(chain.num_entry(), 2);
  const FAtomicHoleFeature* ring = nullptr;
  for (int i = 0; i < chain.num_entry(); ++i)
    if (chain[i]->GetType() != FATOMIC_CYLINDER) ring = chain[i];
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->GetType(), FATOMIC_TORUS_SIMPLIFIED);
  EXPECT_EQ(dynamic_cast<const FConeParam*>(ring->GetParam()), nullptr);
  const auto* torus = dynamic_cast<const FTorusParam*>(ring->GetParam());
  ASSERT_NE(torus, nullptr);
  EXPECT_NEAR(torus->GetRadius(), kR + 0.002, 1e-7);
  EXPECT_NEAR(torus->GetMinorRadius(), 0.002, 1e-7);
  EXPECT_EQ(ring->GetVolumeType(), FVOLUME_DEPRESSION);
}

// Grown from the drilled wall, the walk crosses the step plane (entered through its inner
// loop) to the counterbore; the plane keeps a marker saying that crossing it again yields
// nothing new.
TEST_F(GenericHoleTest, AWalkCrossesTheStepAndMarksIt) {
  const MOD_BODY body(makeCounterboredPlate(kGenericHoleRecogPlate, kR, 0.009, 0.006));
  MOD_FACE drilled, step;
  for (const MOD_FACE& f : FacesOfType(body, mil_surf_cone)) {
    FRPosition p;
    FRUnitVector a;
    double r = 0.0, half = 0.0;
    (void)f.get_analytic_cyl_params(p, r, half, a);
    if (std::fabs(r - kR) < 1e-9) drilled = f;
  }
  for (const MOD_FACE& f : FacesOfType(body, mil_surf_plane))
    if (std::fabs(f.get_box().low().z() - 0.014) < 1e-9 &&
        std::fabs(f.get_box().high().z() - 0.014) < 1e-9)
      step = f;
  ASSERT_FALSE(drilled.isNULL() || step.isNULL());

  FGHoleOptions options;
  FGHoleRecognizer recogniser(MOD_BODY(), &options);
  AFRList<FAtomicHoleFeature*> features;
  AFR_Lin_List partials;
  ASSERT_EQ(recogniser.GrowChainFromSeed(drilled, features, partials), 0);
  ASSERT_EQ(features.num_entry(), 2);
  EXPECT_NEAR(features[0]->GetRadius(), kR, 1e-9);  // the seed's own feature first
  EXPECT_NEAR(features[1]->GetRadius(), 0.009, 1e-9);
  FRVector a0, a1;
  features[0]->GetAxis(a0);
  features[1]->GetAxis(a1);
  EXPECT_GT(a0 % a1, 0.999);
  const GHLMOF_ATTRIBUTE* marker = afr_find_ghlmof_attrib(step);
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(marker->GetLoop().isNULL());
  EXPECT_EQ(partials.num_entry(), 0);
  while (features.num_entry() > 0) delete features.pop();
}

// The wall check: a blind hole whose floor also carries a pin (a concave rim inside the
// floor) is no hole segment; the pin is still found, as a boss.
TEST_F(GenericHoleTest, AFloorThatIsNotTheHolesOwnFailsTheWallCheck) {
  const MOD_BODY body(makePinInHolePlate(kGenericHoleRecogPlate, 0.01, 0.012, 0.004, 0.006));
  Chains chains;
  Recognise(body, FGHoleOptions(), chains);
  ASSERT_EQ(chains.count(), 1);
  ASSERT_EQ(chains[0]->num_entry(), 1);
  EXPECT_EQ((*chains[0])[0]->GetVolumeType(), FVOLUME_PROTRUSION);
  EXPECT_NEAR((*chains[0])[0]->GetRadius(), 0.004, 1e-9);
}

TEST_F(GenericHoleTest, CounterboreStepLoopsShareAGroup) {
  const MOD_BODY body(makeCounterboredPlate(kGenericHoleRecogPlate, kR, 0.009, 0.006));
  Chains chains;
  Recognise(body, FGHoleOptions(), chains);
  ASSERT_EQ(chains.count(), 1);
  const FFeatureCoaxChain& chain = *chains[0];
  ASSERT_EQ(chain.num_entry(), 2);
  // The two loops on the step plane (z = 0.014) are one group of kind 2; the rims on the top
  // and bottom faces stand alone (kind 1).
  int stepGroups = 0, alone = 0;
  for (int i = 0; i < chain.num_entry(); ++i) {
    for (const FHoleEnd* end : {chain[i]->GetFirstEnd(), chain[i]->GetSecondEnd()}) {
      ASSERT_NE(end, nullptr);
      ASSERT_NE(end->loops, nullptr);
      const FLoopGroup* group = end->loops->GetGroup();
      ASSERT_NE(group, nullptr);
      const double z = end->loops->FirstCoedge().mid_pos().z();
      if (std::fabs(z - 0.014) < 1e-7) {
        EXPECT_EQ(group->kind, 2);
        ++stepGroups;
      } else {
        EXPECT_EQ(group->kind, 1);
        ++alone;
      }
    }
  }
  EXPECT_EQ(stepGroups, 2);
  EXPECT_EQ(alone, 2);
}

TEST_F(GenericHoleTest, ACutOpenHoleIsFoundOnlyWithPartialHoles) {
  FGHoleOptions partial;
  partial.partialHoles = 1;
  {
    SCOPED_TRACE("hole cut open by the side face");
    const MOD_BODY body(makeSideCutHoleBlock(0.06, 0.04, 0.02, kR, 0.003));
    Chains off;
    Recognise(body, FGHoleOptions(), off);
    EXPECT_EQ(off.count(), 0);
    Chains on;
    Recognise(body, partial, on);
    ASSERT_EQ(on.count(), 1);
    ASSERT_EQ(on[0]->num_entry(), 1);
    const Segment s = SegmentOf(*(*on[0])[0]);
    EXPECT_EQ(s.volume, FVOLUME_DEPRESSION);
    EXPECT_NEAR(s.radius, kR, 1e-7);
    EXPECT_NEAR(s.length, 0.02, 1e-6);
    EXPECT_EQ((*on[0])[0]->GetSerial(), 0);
  }
  {
    SCOPED_TRACE("counterbore cut open, drilled part whole");
    const MOD_BODY body(makeSideCutCounterboreBlock(0.06, 0.04, 0.02, 0.004, 0.008, 0.006, 0.006));
    Chains off;
    Recognise(body, FGHoleOptions(), off);
    ASSERT_EQ(off.count(), 1);
    EXPECT_EQ(off[0]->num_entry(), 1);
    Chains on;
    Recognise(body, partial, on);
    ASSERT_EQ(on.count(), 1);  // the merged counterbore joins the drilled hole's chain
    const FFeatureCoaxChain& chain = *on[0];
    ASSERT_EQ(chain.num_entry(), 2);
    EXPECT_NEAR(chain.GetLargestRadius(), 0.008, 1e-7);
    EXPECT_NEAR(chain.GetSmallestRadius(), 0.004, 1e-7);
    const std::vector<MOD_FACE> walls = FacesOfType(body, mil_surf_cone);
    std::vector<int> wallTags;
    for (const MOD_FACE& f : walls) wallTags.push_back(f.data());
    std::vector<int> chainFaces = ChainFaces(chain);
    std::sort(wallTags.begin(), wallTags.end());
    std::sort(chainFaces.begin(), chainFaces.end());
    EXPECT_EQ(chainFaces, wallTags);
  }
}

// A wall stored as two half faces: with partial holes on, the halves close into one ring
// and make one merged segment over both faces.
TEST_F(GenericHoleTest, TwoHalfFacesMergeIntoOneSegment) {
  const MOD_BODY body(makeSplitWallHoleBlock(0.06, 0.04, 0.02, kR));
  const std::vector<MOD_FACE> halves = FacesOfType(body, mil_surf_cone);
  ASSERT_EQ(halves.size(), 2u);
  Chains off;
  Recognise(body, FGHoleOptions(), off);
  EXPECT_EQ(off.count(), 0);
  FGHoleOptions partial;
  partial.partialHoles = 1;
  Chains on;
  Recognise(body, partial, on);
  ASSERT_EQ(on.count(), 1);
  ASSERT_EQ(on[0]->num_entry(), 1);
  const FAtomicHoleFeature& merged = *(*on[0])[0];
  const Segment s = SegmentOf(merged);
  EXPECT_EQ(s.volume, FVOLUME_DEPRESSION);
  EXPECT_NEAR(s.radius, kR, 1e-7);
  EXPECT_NEAR(s.length, 0.02, 1e-6);
  EXPECT_EQ(merged.GetSerial(), 0);
  std::vector<int> faces = ChainFaces(*on[0]);
  std::vector<int> want{halves[0].data(), halves[1].data()};
  std::sort(faces.begin(), faces.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(faces, want);
}

// The pre-pass drops a lone sector of at most half a turn (a rounded edge) from the seeds and
// keeps a cut-open hole's wall, which wraps more than half a turn; only with partial holes on.
TEST_F(GenericHoleTest, ThePrePassDropsLoneNarrowSectorsOnly) {
  const MOD_BODY rounded(makeRoundedEdgeBlock(0.06, 0.04, 0.02, 0.005));
  const MOD_BODY cut(makeSideCutHoleBlock(0.06, 0.04, 0.02, kR, 0.003));
  ASSERT_FALSE(rounded.isNULL() || cut.isNULL());
  FGHoleOptions on;
  on.partialHoles = 1;
  struct Case {
    const char* what;
    MOD_BODY body;
    const FGHoleOptions* options;
    bool cylinderKept;
  } const cases[] = {
      {"rounded edge, partial holes on", rounded, &on, false},
      {"rounded edge, partial holes off", rounded, nullptr, true},
      {"cut-open hole, partial holes on", cut, &on, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MODENT_LIST candidates;
    c.body.all_faces(candidates);
    const int before = candidates.num_ents();
    const MOD_FACE cylinder = FaceOfType(c.body, mil_surf_cone);
    ASSERT_FALSE(cylinder.isNULL());
    FGHoleRecognizer recogniser(MOD_BODY(), c.options);
    recogniser.PrefilterPartialFaces(candidates);
    EXPECT_EQ(candidates.find(cylinder.data()) != 0, c.cylinderKept);
    EXPECT_EQ(candidates.num_ents(), before - (c.cylinderKept ? 0 : 1));
  }
}

}  // namespace
}  // namespace fr::generic_hole_test
