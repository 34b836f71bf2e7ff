// The geometry shortcuts the profiles and the setup view take instead of the general kernel
// answers: a plane piece over a box in place of the plane cut by the box, and the on-face test
// that turns away points off a face's plane, cylinder or sphere before the general one.

#include "PocketTestSupport.h"
#include "fixtures/PocketFixtures.h"
#include "fixtures/SuppressFixtures.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLFace.h"
#include "pocket/detail/FaceHolds.h"
#include "pocket/detail/PlaneSheet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fr::pocket_test {
namespace {

using P = fixtures::PocketBlock;

class GeometryHelpers : public PocketTest {};

TEST_F(GeometryHelpers, PlaneSheetCoversTheBoxAcrossAndMissesItBeyond) {
  const FRBox box(FRPosition(0, 0, 0), FRPosition(0.1, 0.06, 0.03));
  const int parts = SessionParts();
  {
    // Across the middle: one planar face at the plane's height reaching past the box.
    MOD_BODY sheet;
    ASSERT_EQ(fr::pocket::MakePlaneSheetOverBox(FRPosition(0.05, 0.03, 0.012),
                                                FRUnitVector(0, 0, 1), box, sheet),
              1);
    EXPECT_EQ(sheet.num_faces(), 1);
    const FRPosition lo = BoxLow(sheet.data()), hi = BoxHigh(sheet.data());
    EXPECT_NEAR(lo.z(), 0.012, 1e-9);
    EXPECT_NEAR(hi.z(), 0.012, 1e-9);
    EXPECT_LE(lo.x(), 0.0);
    EXPECT_LE(lo.y(), 0.0);
    EXPECT_GE(hi.x(), 0.1);
    EXPECT_GE(hi.y(), 0.06);
    // No wider than the box and the margin.
    EXPECT_LT(hi.x() - lo.x(), 0.1 + 0.01);
    (void)sheet.delete_body();
  }
  {
    // A leaning plane through a corner still covers every corner seen along its normal.
    const FRUnitVector n(1.0 / std::sqrt(2.0), 0, 1.0 / std::sqrt(2.0));
    MOD_BODY sheet;
    ASSERT_EQ(fr::pocket::MakePlaneSheetOverBox(FRPosition(0, 0, 0), n, box, sheet), 1);
    const FRPosition lo = BoxLow(sheet.data()), hi = BoxHigh(sheet.data());
    // The corners (0.1, y, 0) and (0, y, 0.03) land at x = 0.05 and x = -0.015.
    EXPECT_LE(lo.x(), -0.015 + 1e-9);
    EXPECT_GE(hi.x(), 0.05 - 1e-9);
    EXPECT_LE(lo.y(), 0.0);
    EXPECT_GE(hi.y(), 0.06);
    (void)sheet.delete_body();
  }
  // Above the box: nothing, and the handle is left alone.
  MOD_BODY none;
  EXPECT_EQ(
      fr::pocket::MakePlaneSheetOverBox(FRPosition(0, 0, 0.05), FRUnitVector(0, 0, 1), box, none),
      0);
  EXPECT_TRUE(none.isNULL());
  EXPECT_EQ(SessionParts(), parts);
}

// The shortcut answers as the general test on points of every kind: on a face, on its
// surface outside it, off the surface, on its boundary.
TEST_F(GeometryHelpers, FaceHoldsPointAnswersAsTheGeneralTest) {
  const MOD_BODY pocket(
      fixtures::makePocketBlock(P::dx, P::dy, P::dz, P::x0, P::y0, P::w, P::l, P::depth));
  const MOD_BODY drilled(fixtures::makeThroughHoleBlock(0.1, 0.06, 0.01, 0.05, 0.03, 0.005));
  ASSERT_FALSE(pocket.isNULL());
  ASSERT_FALSE(drilled.isNULL());
  const double floorZ = P::dz - P::depth;
  const int floor = FaceWhere(pocket, PlaneAt(2, floorZ, 1));
  const int wall = FaceWhere(pocket, PlaneAt(0, P::x0, 1));
  const int hole = FaceWhere(drilled, Cylindrical());
  struct Case {
    const char* what;
    int face;
    FRPosition point;
    bool held;
  };
  const Case cases[] = {
      {"floor, inside", floor, FRPosition(P::x0 + 0.01, P::y0 + 0.01, floorZ), true},
      {"floor plane, outside the floor", floor, FRPosition(0.005, 0.005, floorZ), false},
      {"above the floor", floor, FRPosition(P::x0 + 0.01, P::y0 + 0.01, floorZ + 0.001), false},
      {"floor's edge", floor, FRPosition(P::x0, P::y0 + 0.01, floorZ), true},
      {"wall, inside", wall, FRPosition(P::x0, P::y0 + 0.01, floorZ + 0.005), true},
      {"wall plane, below the floor", wall, FRPosition(P::x0, P::y0 + 0.01, 0.005), false},
      {"hole, inside", hole, FRPosition(0.055, 0.03, 0.005), true},
      {"hole's cylinder, beyond the block", hole, FRPosition(0.055, 0.03, 0.02), false},
      {"inside the hole", hole, FRPosition(0.052, 0.03, 0.005), false},
      {"hole's rim", hole, FRPosition(0.045, 0.03, 0.01), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fr::pocket::FaceHoldsPoint(c.face, c.point), c.held) << c.what;
    EXPECT_EQ(MILFace(c.face).IsOnFace(c.point, 0).GetValue() != 0, c.held) << c.what;
  }
  EXPECT_FALSE(fr::pocket::FaceHoldsPoint(0, FRPosition(0, 0, 0)));
}

}  // namespace
}  // namespace fr::pocket_test
