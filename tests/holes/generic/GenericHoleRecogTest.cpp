// Generic hole recognition on plates whose holes are known from how they were built: face
// kinds, axes and the hole-or-boss test.

#include "GenericHoleTestSupport.h"

#include "base/geometry/FRConstants.h"
#include "core/control/AfrMarkers.h"
#include "fixtures/HoleFixtures.h"
#include "holes/generic/FGHoleFaceKinds.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLLoop.h"

#include <cmath>

namespace fr::generic_hole_test {
namespace {
using namespace fr::fixtures;

constexpr double kR = 0.005;
const HolePlate kPlate;  // 0.1 x 0.1 x 0.02, axis at (0.05, 0.05)

TEST_F(GenericHoleTest, FaceKindsAreCachedAndNeverReadATorusAsACone) {
  const MOD_BODY body(makeFilletedHolePlate(kPlate, kR, 0.002));
  const MOD_FACE wall = FaceOfType(body, mil_surf_cone);
  const MOD_FACE ring = FaceOfType(body, mil_surf_torus);
  const MOD_FACE plane = FaceOfType(body, mil_surf_plane);
  ASSERT_FALSE(wall.isNULL() || ring.isNULL() || plane.isNULL());
  struct Case {
    MOD_FACE face;
    int kind;
    mil_surf_type type;
  } const cases[] = {{wall, 3, mil_surf_cone}, {ring, 6, mil_surf_torus}, {plane, 0, mil_surf_plane}};
  for (const Case& c : cases) {
    int kind = -1;
    mil_surf_type type = mil_surf_unknown;
    EXPECT_EQ(FGHoleGetFaceKind(c.face, kind, &type), 0);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(type, c.type);
    const GHLFACE_ATTRIB* cached = afr_find_ghlface_attrib(c.face);
    ASSERT_NE(cached, nullptr);  // kind 0 is cached too
    EXPECT_EQ(cached->GetCode(), c.kind);
  }

  // The ring is cut by a revolved profile, so the kernel holds a surface of revolution that
  // simplifies to a torus (kind 6). About the hole's axis: major radius r + f, minor f, never a half-angle.
  FRPosition centre;
  FRUnitVector axis;
  double major = 0.0, minor = 0.0;
  ASSERT_EQ(FGHoleGetAxisParams(ring, 6, centre, axis, major, minor), 0);
  EXPECT_NEAR(major, kR + 0.002, 1e-9);
  EXPECT_NEAR(minor, 0.002, 1e-9);
  EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-9);
  EXPECT_NEAR(centre.x(), 0.05, 1e-9);
  EXPECT_EQ(FGHoleGetAxisParams(plane, 0, centre, axis, major, minor), 1);
}

TEST_F(GenericHoleTest, HoleOrBossFollowsWhereTheMaterialLies) {
  struct Case {
    const char* what;
    PK_BODY_t body;
    mil_surf_type type;
    int volume;
  } const cases[] = {
      {"through hole", makeThroughHolePlate(kPlate, kR), mil_surf_cone, 1},
      {"pin", makePinPlate(kPlate, kR, 0.01), mil_surf_cone, 2},
      {"drill point cone", makeDrilledHolePlate(kPlate, kR, 0.012, 118), mil_surf_cone, 1},
      {"rim fillet ring", makeFilletedHolePlate(kPlate, kR, 0.002), mil_surf_torus, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MOD_BODY body(c.body);
    std::vector<MOD_FACE> faces = FacesOfType(body, c.type);
    ASSERT_FALSE(faces.empty());
    for (const MOD_FACE& f : faces) {
      int volume = -1;
      EXPECT_EQ(FGHoleGetVolumeType(f, volume, 0), 0);
      EXPECT_EQ(volume, c.volume);
    }
  }
}

TEST_F(GenericHoleTest, SweepAndCoaxialityOfAxes) {
  const MOD_BODY body(makeThroughHolePlate(kPlate, kR));
  const MOD_FACE wall = FaceOfType(body, mil_surf_cone);
  MODENT_LIST rim;
  ASSERT_EQ(MOD_LOOP(wall.loop()).all_coedges(rim) >= 1, true);
  EXPECT_NEAR(FGHoleGetSweepAngle(rim, FRPosition(0.05, 0.05, 0.02)), 2 * M_PI, 1e-6);
  // Seen from a point on the rim's circle's plane far outside, the circle sweeps nothing net
  // but its two halves each add up: the sum is positive and below 2 pi.
  const double outside = FGHoleGetSweepAngle(rim, FRPosition(0.5, 0.05, 0.02));
  EXPECT_LT(outside, 2 * M_PI - 0.1);

  const FRUnitVector z(0, 0, 1);
  struct Case {
    FRUnitVector axis;
    FRPosition point;
    int coaxial;
  } const cases[] = {
      {FRUnitVector(0, 0, -1), FRPosition(0.05, 0.05, 0.3), 1},  // opposite sense, same line
      {z, FRPosition(0.05, 0.05 + 2e-4, 0.0), 0},                 // parallel, off the line
      {FRUnitVector(0, 1, 1), FRPosition(0.05, 0.05, 0.0), 0},    // crossing the line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FGHoleAreCoaxial(z, FRPosition(0.05, 0.05, 0.01), c.axis, c.point), c.coaxial);
  }
}

TEST_F(GenericHoleTest, EndCoedgeSetsOfAFullWallAndOfAnOpenSector) {
  // A full wall: one rim per set.
  const MOD_BODY through(makeThroughHolePlate(kPlate, kR));
  MODENT_LIST a, b;
  ASSERT_EQ(FGHoleEndCoedgeSets(FaceOfType(through, mil_surf_cone), a, b), 1);
  ASSERT_EQ(a.num_ents(), 1);
  ASSERT_EQ(b.num_ents(), 1);
  EXPECT_NEAR(std::fabs(MOD_COEDGE(a.get(0)).mid_pos().z() - MOD_COEDGE(b.get(0)).mid_pos().z()),
              kPlate.dz, 1e-9);

  // A hole cut open by the side face x = 0: the two arcs, one at each face of the plate, not
  // the straight sides.
  const MOD_BODY cut(makeWallCutHolePlate(kPlate, kR, 0.003));
  MODENT_LIST c, d;
  for (MOD_FACE ff : FacesOfType(cut, mil_surf_cone)) {
    MODENT_LIST o, in;
    ff.all_loops(o, in);
    printf("face %d loops %d %d\n", ff.data(), o.num_ents(), in.num_ents());
    for (int k = 0; k < o.num_ents() + in.num_ents(); ++k) {
      MOD_LOOP l(k < o.num_ents() ? o.get(k) : in.get(k - o.num_ents()));
      MOD_COEDGE x = l.start(), f0 = x;
      printf(" loop %d n %d\n", l.data(), l.num_coedges());
      do {
        printf("  type %d s %g %g %g e %g %g %g\n", x.curve_type(), x.start_pos().x(), x.start_pos().y(), x.start_pos().z(), x.end_pos().x(), x.end_pos().y(), x.end_pos().z());
        x = x.next();
      } while (!x.isNULL() && x.data() != f0.data());
    }
  }
  ASSERT_EQ(FGHoleEndCoedgeSets(FaceOfType(cut, mil_surf_cone), c, d), 1);
  ASSERT_EQ(c.num_ents(), 1);
  ASSERT_EQ(d.num_ents(), 1);
  for (const MOD_COEDGE& arc : {MOD_COEDGE(c.get(0)), MOD_COEDGE(d.get(0))}) {
    EXPECT_EQ(arc.curve_type(), mil_curve_circle);
  }
  EXPECT_NEAR(std::fabs(MOD_COEDGE(c.get(0)).mid_pos().z() - MOD_COEDGE(d.get(0)).mid_pos().z()),
              kPlate.dz, 1e-9);
}

}  // namespace
}  // namespace fr::generic_hole_test
