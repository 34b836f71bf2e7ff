// Coedges across a face from a given one, on faces whose sides are known from the build: the
// floor of a through slot 20 mm wide, an L-shaped plate, the wall of a through hole, and
// the round of a filleted block edge.

#include "GeomutilTestSupport.h"
#include "fixtures/GeomutilFixtures.h"
#include "fixtures/PartFixtures.h"
#include "geomutil/FRCoedgeUtil.h"
#include "geomutil/detail/PlaneParams.h"
#include "kernel/pk.h"
#include "modeler/operations/MilSetGeometry.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>

namespace fr::geomutil_test {
namespace {

// A 100 x 60 x 40 mm block with a slot 20 mm wide and 10 mm deep across its whole width.
constexpr double kDx = 0.1, kDy = 0.06, kDz = 0.04;
constexpr double kX0 = 0.04, kX1 = 0.06, kFloor = 0.03;

class OppositeCoedges : public GeomutilTest {
 protected:
  void SetUp() override {
    GeomutilTest::SetUp();
    slot = MOD_BODY(fixtures::makeBlock(kDx, kDy, kDz));
    ASSERT_EQ(fixtures::cutBox(slot.data(), kX0, -0.01, kFloor, kX1, kDy + 0.01, kDz + 0.01), 0);
    floor = MOD_FACE(FaceWithBox(slot, kX0, 0, kFloor, kX1, kDy, kFloor));
    ASSERT_FALSE(floor.isNULL());
  }
  // The floor's coedge whose edge has this box.
  MOD_COEDGE FloorCoedge(double x0, double y0, double x1, double y1) {
    const int edge = EdgeWithBox(slot, x0, y0, kFloor, x1, y1, kFloor);
    MODENT_LIST coedges;
    floor.all_coedges(&coedges, nullptr);
    for (int i = 0; i < coedges.num_ents(); ++i) {
      if (MOD_COEDGE(coedges.get(i)).edge().data() == edge) return MOD_COEDGE(coedges.get(i));
    }
    return MOD_COEDGE();
  }

  MOD_BODY slot;
  MOD_FACE floor;
};

TEST_F(OppositeCoedges, AcrossASlotFloorFromOneWallToTheOther) {
  const MOD_COEDGE nearWall = FloorCoedge(kX0, 0, kX0, kDy);
  const MOD_COEDGE farWall = FloorCoedge(kX1, 0, kX1, kDy);
  ASSERT_EQ(nearWall.owner_face().data(), floor.data());
  FRCoedgeUtil util;
  MODENT_LIST across;
  util.GetOppositeFacingCoedges(nearWall, &across, 0);
  EXPECT_EQ(TagsOf(across), std::vector<int>{farWall.data()});
  util.GetOppositeFacingCoedges(nearWall, nullptr, 0);  // a null out list does nothing

  // The slot is 20 mm wide.
  double distance = 0.0;
  FRPosition point;
  EXPECT_EQ(util.GetClosestCoedgeIn3D(nearWall, across, &distance, &point).data(), farWall.data());
  EXPECT_NEAR(distance, kX1 - kX0, 1e-9);
  EXPECT_NEAR(point.x(), kX1, 1e-9);

  // From the near wall's middle the floor's ends lie 30 mm away; the far wall 20 mm.
  MODENT_LIST others;
  others.push(farWall.data());
  others.push(FloorCoedge(kX0, 0, kX1, 0).data());
  others.push(FloorCoedge(kX0, kDy, kX1, kDy).data());
  const int farthest = util.GetFarthestCoedgeIn3D(nearWall, others, &distance, nullptr).data();
  EXPECT_TRUE(farthest == others.get(1) || farthest == others.get(2));
  EXPECT_NEAR(distance, kDy / 2, 1e-9);
  // Measured across the floor, square to the near wall: the ends' middles are 10 mm off.
  const int closest = util.GetClosestCoedgeIn2D(nearWall, others, &distance, nullptr).data();
  EXPECT_TRUE(closest == others.get(1) || closest == others.get(2));
  EXPECT_NEAR(distance, (kX1 - kX0) / 2, 1e-9);

  MODENT_LIST empty;
  EXPECT_TRUE(util.GetClosestCoedgeIn3D(nearWall, empty, &distance, nullptr).isNULL());
  EXPECT_EQ(distance, -1.0);
}

// The top of an L-shaped plate 2 mm thick, its side along y = 0 and the inner step at
// y = 4 mm, which alone lies across from that side.
class OppositeOnAnLPlate : public GeomutilTest {
 protected:
  static constexpr double h = 0.002, mm = 0.001;
  void SetUp() override {
    GeomutilTest::SetUp();
    const MOD_BODY plate(fixtures::makeLPlate(h));
    top = MOD_FACE(FacesWhere(plate, FlatAt(2, h)).at(0));
    MODENT_LIST outer;
    top.all_coedges(&outer, nullptr);
    for (int i = 0; i < outer.num_ents(); ++i) {
      const MOD_COEDGE c(outer.get(i));
      const FRPosition m = c.mid_pos();
      if (std::fabs(m.y()) < 1e-9) bottomSide = c;
      if (std::fabs(m.y() - 4 * mm) < 1e-9) step = c;
    }
    ASSERT_FALSE(bottomSide.isNULL());
    ASSERT_FALSE(step.isNULL());
  }

  MOD_FACE top;
  MOD_COEDGE bottomSide, step;
};

TEST_F(OppositeOnAnLPlate, FromTheLongSideOfAnLShapedFaceOnlyTheInnerStepFacesIt) {
  FRCoedgeUtil util;
  MODENT_LIST across;
  util.GetOppositeFacingCoedges(bottomSide, &across, 1);
  EXPECT_EQ(TagsOf(across), std::vector<int>{step.data()});

  // From a point just inside that side, looking along it: the same answer.
  MOD_FACE face = top;
  FRPosition inside(5 * mm, 1 * mm, h);
  FRUnitVector along(1, 0, 0);
  MODENT_LIST fromPoint;
  util.GetOppositeFacingCoedgesAtPos(face, &fromPoint, inside, along, 1);
  EXPECT_EQ(TagsOf(fromPoint), std::vector<int>{step.data()});
  MODENT_LIST nearPoint;
  FRPosition onSide(6 * mm, 0, h);
  util.GetOppositeFacingCoedgesAtPos(bottomSide, &nearPoint, onSide, 1);
  EXPECT_EQ(TagsOf(nearPoint), std::vector<int>{step.data()});
}

// The search remembers where a plane's points fall in its parameters. Given another plane
// in the same place, parameterised from another corner and turned a quarter, the face
// answers as before: nothing remembered of the old plane is read for the new one.
TEST_F(OppositeOnAnLPlate, RememberedPlaneParametersBelongToTheirPlane) {
  namespace detail = fr::geomutil::detail;
  detail::ForgetPlaneParams();
  FRCoedgeUtil util;
  MODENT_LIST before;
  util.GetOppositeFacingCoedges(bottomSide, &before, 1);
  EXPECT_EQ(TagsOf(before), std::vector<int>{step.data()});
  const int remembered = detail::PlaneParamsRemembered();
  EXPECT_GT(remembered, 0);

  const int oldPlane = top.geometry().data();
  PK_PLANE_sf_t sf{};
  sf.basis_set.location = PK_VECTOR_t{{7 * mm, 9 * mm, h}};
  sf.basis_set.axis = PK_VECTOR1_t{{0, 0, 1}};
  sf.basis_set.ref_direction = PK_VECTOR1_t{{0, 1, 0}};
  PK_PLANE_t turned = PK_ENTITY_null;
  ASSERT_EQ(PK_PLANE_create(&sf, &turned), PK_ERROR_no_errors);
  ASSERT_EQ(MilSetGeometry().SetFaceGeometry(top, MOD_SURFACE(turned), 1), 1);
  const MOD_SURFACE plane = top.geometry();
  ASSERT_NE(plane.data(), oldPlane);
  MODENT_LIST after;
  util.GetOppositeFacingCoedges(bottomSide, &after, 1);
  EXPECT_EQ(TagsOf(after), std::vector<int>{step.data()});

  // Remembered answers are the kernel's own; a point off the plane by more than any
  // tolerance could fail to reach is asked afresh every time.
  const FRPosition on(5 * mm, 2 * mm, h);
  double mine[2] = {}, kernels[2] = {};
  ASSERT_EQ(detail::PlaneParam(plane, on, mine), 1);
  ASSERT_EQ(detail::PlaneParam(plane, on, mine), 1);
  ASSERT_EQ(plane.param(on, kernels), 1);
  EXPECT_EQ(mine[0], kernels[0]);
  EXPECT_EQ(mine[1], kernels[1]);
  EXPECT_NEAR(mine[0], 2 * mm - 9 * mm, 1e-12);
  const int counted = detail::PlaneParamsRemembered();
  const FRPosition above(5 * mm, 2 * mm, h + 0.8e-6);
  double off[2] = {}, offKernel[2] = {};
  EXPECT_EQ(detail::PlaneParam(plane, above, off), plane.param(above, offKernel));
  EXPECT_EQ(detail::PlaneParamsRemembered(), counted);
}

TEST_F(OppositeCoedges, OneRimOfAThroughHoleFacesTheOther) {
  MOD_BODY block(fixtures::makeBlock(0.04, 0.04, 0.02));
  ASSERT_EQ(fixtures::cutCylinder(block.data(), 0.02, 0.02, 0.005, -0.001, 0.021), 0);
  const std::vector<int> wall = FacesWhere(block, [](const FRBox& b) {
    return std::fabs(b.high().x() - b.low().x() - 0.01) < 1e-6 && b.high().z() - b.low().z() > 0.01;
  });
  ASSERT_EQ(wall.size(), 1u);
  MODENT_LIST rims;
  MOD_FACE(wall[0]).all_coedges(&rims, nullptr);
  ASSERT_EQ(rims.num_ents(), 2);
  FRCoedgeUtil util;
  for (int i = 0; i < 2; ++i) {
    MODENT_LIST across;
    util.GetOppositeFacingCoedges(MOD_COEDGE(rims.get(i)), &across, 0);
    EXPECT_EQ(TagsOf(across), std::vector<int>{rims.get(1 - i)});
  }
}

TEST_F(OppositeCoedges, ThePartnerBeyondAFillet) {
  const double a = 0.02, r = 0.005;
  const MOD_BODY body(fixtures::makeFilletedBlock(a, a, a, r));
  const MOD_FACE xSide(FaceWithBox(body, a, 0, 0, a, a - r, a));
  const MOD_FACE ySide(FaceWithBox(body, 0, a, 0, a - r, a, a));
  const MOD_EDGE tangent(EdgeWithBox(body, a, a - r, 0, a, a - r, a));
  ASSERT_FALSE(tangent.isNULL());
  const MOD_COEDGE onSide = xSide.find_common_coedge(
      tangent.coedge().owner_face().data() == xSide.data() ? tangent.coedge().partner().owner_face()
                                                           : tangent.coedge().owner_face());
  ASSERT_EQ(onSide.owner_face().data(), xSide.data());
  FRCoedgeUtil util;
  const MOD_COEDGE beyond = util.GetPartnerIgnoringFillets(onSide, 1, 0);
  EXPECT_EQ(beyond.owner_face().data(), ySide.data());
  EXPECT_EQ(util.GetPartnerIgnoringFillets(onSide, 0, 0).data(), onSide.partner().data());
  // Across a sharp edge the plain partner, fillets or not.
  const MOD_COEDGE sharp = MOD_EDGE(EdgeWithBox(body, a, 0, a, a, a - r, a)).coedge();
  EXPECT_EQ(util.GetPartnerIgnoringFillets(sharp, 1, 0).data(), sharp.partner().data());
}

}  // namespace
}  // namespace fr::geomutil_test
