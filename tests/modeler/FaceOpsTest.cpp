// Face comparisons (same surface, coplanarity, wall height) and the bodies made from faces and
// loops: prisms, revolved and swept loops, offset sheets, centroids and saved sheets.

#include "ModelerTestSupport.h"
#include "base/geometry/FRTransf.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModelerFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/Numbers.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace fr::modeler_test {
namespace {

using fixtures::faceAt;
using fixtures::measuredVolume;

using fr::fixtures::kPi;

// Builds small bodies from fixtures, picks their faces by a point lying on them, and checks what
// the face and loop calls answer. Comparisons are checked against expected 0 or 1 results, and
// bodies made by sweeping or revolving against volumes worked out by hand. Calls that could leave
// extra parts in the session are bracketed by part counts, and refused input is expected to give 0
// or a null handle.
class FaceOps : public ModelerTest {
 protected:
  // Asks for the number alone by passing no array for the tags. The check is an EXPECT because a
  // fatal gtest assertion cannot be used in a function that returns a value.
  static int partCount() {
    int n = 0;
    EXPECT_EQ(PK_SESSION_ask_parts(&n, nullptr), 0);
    return n;
  }
  // Moves the body itself and not a copy, so the tag passed in and the handle returned name the
  // same, shifted body.
  static MOD_BODY moved(PK_BODY_t body, double dz) {
    const MOD_BODY b(body);
    EXPECT_EQ(b.transform(GetTranslateTransf(FRVector(0, 0, dz))), 1);
    return b;
  }
  // The lateral face of a solid of revolution about z: the face through (r, 0, z).
  static MOD_FACE sideAt(const MOD_BODY& body, double r, double z) {
    // The point must lie on the surface, so r is the radius at height z. For the frustum from 0.02
    // to 0.01 over 0.01, z = 0.005 needs r = 0.015; for a torus at its mid-height it is the outer
    // radius, 0.02 + 0.005.
    return MOD_FACE(faceAt(body.data(), r, 0, z));
  }
};

TEST_F(FaceOps, SameGeometryOfFacePairs) {
  // Frustum radii 0.02 -> 0.01 over 0.01 (45 degrees) and the same cone's piece above it;
  // a frustum growing the other way round about the same axis with the same half-angle.
  const MOD_BODY lower(fixtures::makeFrustum(0.02, 0.01, 0.01));
  // Raised by 0.01, this piece starts with the radius at which the lower one ends and narrows at
  // the same rate, so both sides point to one apex at z = 0.02.
  const MOD_BODY upper = moved(fixtures::makeFrustum(0.01, 0.005, 0.005), 0.01);
  const MOD_BODY flipped(fixtures::makeFrustum(0.01, 0.02, 0.01));
  const MOD_BODY cyl(fixtures::makeCylinder(0.01, 0.02));
  // The next two radii bracket the tolerance of the comparison: 0.05 mm off still counts as the
  // same cylinder, 0.2 mm off does not.
  const MOD_BODY cylNear(fixtures::makeCylinder(0.01005, 0.02));
  const MOD_BODY cylFar(fixtures::makeCylinder(0.0102, 0.02));
  const MOD_BODY splineCyl(fixtures::makeSplineCylinder(0.01, 0.02));
  const MOD_BODY torus(fixtures::makeTorus(0.02, 0.005));
  const MOD_BODY torusCopy(fixtures::makeTorus(0.02, 0.005));
  const MOD_BODY torusUp = moved(fixtures::makeTorus(0.02, 0.005), 0.01);
  const MOD_BODY sphere(fixtures::makeSphere(0.01));
  const MOD_BODY sphereBig(fixtures::makeSphere(0.012));
  const MOD_BODY block(fixtures::makeBlock(1, 1, 1));
  // Raised by 1, this block rests on the first, so its bottom face shares the plane z = 1 with the
  // first one's top while facing the other way.
  const MOD_BODY above = moved(fixtures::makeBlock(1, 1, 1), 1.0);
  const MOD_BODY higher = moved(fixtures::makeBlock(1, 1, 1), 2.0);
  struct Case {
    const char* name;
    MOD_FACE a, b;
    int same;
  };
  // The two opposed cones are both picked at radius 0.015 and height 0.005, so they share that
  // circle and differ only in the direction of growth. A common point is therefore not enough to
  // count as the same surface.
  const Case cases[] = {
      {"one plane, opposite normals", faceAt(block.data(), 0.5, 0.5, 1),
       faceAt(above.data(), 0.5, 0.5, 1), 1},
      {"parallel planes 1 apart", faceAt(block.data(), 0.5, 0.5, 1),
       faceAt(higher.data(), 0.5, 0.5, 2), 0},
      {"one cone at two heights", sideAt(lower, 0.015, 0.005), sideAt(upper, 0.0075, 0.0125), 1},
      {"cones growing opposite ways", sideAt(lower, 0.015, 0.005), sideAt(flipped, 0.015, 0.005),
       0},
      {"cylinders 0.05 mm apart in radius", sideAt(cyl, 0.01, 0.01), sideAt(cylNear, 0.01005, 0.01),
       1},
      {"cylinders 0.2 mm apart in radius", sideAt(cyl, 0.01, 0.01), sideAt(cylFar, 0.0102, 0.01),
       0},
      {"cylinder and cone", sideAt(cyl, 0.01, 0.01), sideAt(lower, 0.015, 0.005), 0},
      {"spline twin of a cylinder", sideAt(splineCyl, 0.01, 0.01), sideAt(cyl, 0.01, 0.01), 1},
      {"spline cylinder on another radius", sideAt(splineCyl, 0.01, 0.01),
       sideAt(cylFar, 0.0102, 0.01), 0},
      {"equal tori", sideAt(torus, 0.025, 0), sideAt(torusCopy, 0.025, 0), 1},
      {"tori on one axis, centres apart", sideAt(torus, 0.025, 0), sideAt(torusUp, 0.025, 0.01), 0},
      {"equal spheres", sideAt(sphere, 0.01, 0), MOD_FACE(sphere.face()), 1},
      {"spheres of two radii", sideAt(sphere, 0.01, 0), sideAt(sphereBig, 0.012, 0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Checked first, so that a point which missed its face is reported as that and not as a wrong
    // comparison.
    ASSERT_FALSE(c.a.isNULL());
    ASSERT_FALSE(c.b.isNULL());
    EXPECT_EQ(c.a.geometry_is_same(c.b), c.same);
    EXPECT_EQ(c.a.geometry_is_same2(c.b), c.same);
  }
}

TEST_F(FaceOps, CoplanarFaces) {
  const MOD_BODY block(fixtures::makeBlock(1, 1, 1));
  // Stands 1 away from the block in x with its top at the same height: faces need not touch to be
  // coplanar.
  const MOD_BODY beside(fixtures::makeBox(2, 0, 0, 3, 1, 1));
  const MOD_BODY cyl(fixtures::makeCylinder(0.5, 1));
  MOD_FACE top(faceAt(block.data(), 0.5, 0.5, 1)), bottom(faceAt(block.data(), 0.5, 0.5, 0));
  MOD_FACE besideTop(faceAt(beside.data(), 2.5, 0.5, 1));
  MOD_FACE side(faceAt(cyl.data(), 0.5, 0, 0.5)), empty;
  EXPECT_EQ(MOD_FACE::AreFacesCoplanar(top, besideTop), 1);
  EXPECT_EQ(MOD_FACE::AreFacesCoplanar(top, bottom), 0) << "parallel, 1 apart";
  EXPECT_EQ(MOD_FACE::AreFacesCoplanar(top, side), 0);
  EXPECT_EQ(MOD_FACE::AreFacesCoplanar(top, empty), 0);
}

// A pocket 8 mm deep in a 20 mm block: the floor and each wall meet at a concave edge.
TEST_F(FaceOps, WallHeightFromTheFloor) {
  const PK_BODY_t block = fixtures::makeBlock(0.04, 0.03, 0.02);
  // The cutting box reaches past the top of the block, so the pocket is open above and its depth
  // is 0.02 - 0.012 = 0.008.
  ASSERT_EQ(fixtures::cutBox(block, 0.01, 0.01, 0.012, 0.03, 0.02, 0.03), 0);
  const MOD_FACE floor(faceAt(block, 0.02, 0.015, 0.012));
  const MOD_FACE wall(faceAt(block, 0.01, 0.015, 0.016));
  const MOD_FACE top(faceAt(block, 0.002, 0.002, 0.02));
  ASSERT_FALSE(floor.isNULL());
  ASSERT_FALSE(wall.isNULL());
  EXPECT_NEAR(floor.GetSweepLength(wall, 0, 0), 0.008, 1e-9);
  EXPECT_NEAR(floor.GetSweepLength(wall, 0, 1), 0.008, 1e-9);
  EXPECT_EQ(floor.GetSweepLength(wall, 1, 0), 0.0) << "the edge is not convex";
  EXPECT_EQ(floor.GetSweepLength(top, 0, 0), 0.0) << "not adjacent";
}

TEST_F(FaceOps, PrismsFromPlanarFaces) {
  const double w = 0.03, h = 0.02, r = 0.005, d = 0.01;
  // The body handle is a temporary while the face is used further on, so the test relies on the
  // sheet outliving the handle.
  const MOD_FACE holed = MOD_BODY(fixtures::makeHoledSheet(w, h, r)).face();
  // Counted once the sheet exists, so the one part more expected below is the prism alone.
  const int before = partCount();
  MOD_BODY prism;
  EXPECT_EQ(MOD_FACE::SweepPlanarFace(holed, FRUnitVector(0, 0, 1), d, prism), 1);
  ASSERT_FALSE(prism.isNULL());
  EXPECT_NEAR(measuredVolume(prism.data()), (w * h - kPi * r * r) * d, 1e-12);
  EXPECT_EQ(prism.check(), 1);
  EXPECT_EQ(partCount(), before + 1) << "the hole's own prism is not left behind";

  const MOD_FACE plain = MOD_BODY(fixtures::makeRectSheet(0, 0, w, h, 0)).face();
  EXPECT_EQ(MOD_FACE::SweepPlanarFace(plain, FRUnitVector(0, 0, -1), d, prism), 1);
  EXPECT_NEAR(measuredVolume(prism.data()), w * h * d, 1e-12);

  const MOD_FACE round = sideAt(MOD_BODY(fixtures::makeCylinder(0.01, 0.01)), 0.01, 0.005);
  EXPECT_EQ(MOD_FACE::SweepPlanarFace(round, FRUnitVector(0, 0, 1), d, prism), 0);
  // The variable still held the previous prism when it was passed in, so a null here shows that a
  // refused sweep clears the output.
  EXPECT_TRUE(prism.isNULL());
  EXPECT_EQ(MOD_FACE::SweepPlanarFace(plain, FRUnitVector(), d, prism), 0);
}

// A ring 10 mm wide in x, 10 mm high, revolved about the y axis at 10 mm from it.
TEST_F(FaceOps, RevolvedAndSweptLoops) {
  const MOD_LOOP loop = MOD_BODY(fixtures::makeRectSheet(0.01, 0, 0.02, 0.01, 0)).face().loop();
  FRPosition origin(0, 0, 0);
  FRUnitVector yAxis(0, 1, 0);
  const MOD_BODY ring = loop.revolvePlanarLoop(origin, yAxis, 2 * kPi, 1);
  ASSERT_FALSE(ring.isNULL());
  // The section spans radii 0.01 to 0.02, so a full turn gives a ring of area pi * 0.0003 and
  // height 0.01, about 9.42e-6.
  EXPECT_NEAR(measuredVolume(ring.data()), kPi * (0.02 * 0.02 - 0.01 * 0.01) * 0.01, 1e-12);
  // A turn as small as 0.00005 makes no body.
  const MILReturn<MDLBody> none = MDLLoop(loop.data()).RevolvePlanarLoop(origin, yAxis, 0.00005);
  EXPECT_EQ(none.GetStatus(), 0);
  EXPECT_EQ(static_cast<int>(none.GetValue()), 0);
  EXPECT_EQ(static_cast<int>(MDLLoop(loop.data()).Sweep(FRVector(0, 0, 1), 0, nullptr).GetValue()),
            0);

  const MOD_BODY prism = loop.sweep(FRVector(0, 0, 0.005), 0.0, nullptr);
  ASSERT_FALSE(prism.isNULL());
  EXPECT_NEAR(measuredVolume(prism.data()), 0.01 * 0.01 * 0.005, 1e-12);
  MOD_FACE ends[2];
  // An angle of pi/2 means upright walls, so the volume equals that of the sweep with 0.0 above.
  // The array needs room for two faces: the base comes first, the far end second.
  const MOD_BODY upright = loop.sweep(FRVector(0, 0, 0.005), kPi / 2, ends);
  ASSERT_FALSE(upright.isNULL());
  EXPECT_NEAR(measuredVolume(upright.data()), 0.01 * 0.01 * 0.005, 1e-12) << "no taper at pi/2";
  EXPECT_NEAR(ends[0].get_box().mid().z(), 0.0, 1e-9) << "the base face";
  EXPECT_NEAR(ends[1].get_box().mid().z(), 0.005, 1e-9) << "the far end";
}

TEST_F(FaceOps, OffsetCentroidAndSave) {
  const MOD_BODY block(fixtures::makeBox(0, 0, 0, 0.02, 0.01, 0.005));
  const MOD_FACE top(faceAt(block.data(), 0.01, 0.005, 0.005));
  const MOD_FACE raised = top.offset(0.003);
  ASSERT_FALSE(raised.isNULL());
  // The offset face belongs to a sheet of its own, and the block stays as it was built; the new
  // face lies at 0.005 + 0.003 = 0.008.
  EXPECT_NE(raised.body().data(), block.data());
  EXPECT_NEAR(raised.get_box().low().z(), 0.008, 1e-9);
  EXPECT_TRUE(MOD_FACE().offset(1).isNULL());

  FRPosition centre;
  EXPECT_EQ(top.centroid(&centre, 0.5), 1);
  EXPECT_EQ(centre, FRPosition(0.01, 0.005, 0.005));
  EXPECT_EQ(top.centroid(&centre, 2.0), 1) << "an accuracy out of range is taken as 0.999";
  EXPECT_EQ(MOD_FACE().centroid(&centre, 0.5), 0);

  const std::string path = testing::TempDir() + "modeler face sheet.brep";
  // Clears a file left by an earlier run, so that opening it later proves this save wrote it.
  std::remove(path.c_str());
  // The raised sheet is already part of this count, so only what save itself leaves behind could
  // change it.
  const int before = partCount();
  EXPECT_EQ(top.save(path.c_str()), 1);
  EXPECT_EQ(partCount(), before) << "the sheet written is not left in the session";
  std::FILE* file = std::fopen(path.c_str(), "r");
  // Not fatal, so the file is still removed when this check fails.
  EXPECT_NE(file, nullptr);
  if (file) std::fclose(file);
  std::remove(path.c_str());
  EXPECT_EQ(top.save(nullptr), 0);
  EXPECT_EQ(top.save(""), 0);
  EXPECT_EQ(MOD_FACE().save(path.c_str()), 0);

  MOD_FACE face = top;
  EXPECT_EQ(IsFaceMerged(face), 0);
  EXPECT_EQ(IsBodyMerged(block), 0);
}

}  // namespace
}  // namespace fr::modeler_test
