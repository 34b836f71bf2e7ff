// The modeler object's thin operations: primitives, curves and surfaces, wire bodies,
// sewing, thickening and imprinting, surface replacement under its guard, lofts and sweeps,
// and the replacement of cliff-edge blend faces.

#include "ModelerTestSupport.h"
#include "base/geometry/FRParBox.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/Numbers.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/operations/DeleteCliffEdgeChamfil.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/MilRollback.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>
#include <vector>

namespace fr::modeler_test {
namespace {

using fixtures::measuredArea;
using fixtures::measuredVolume;

using fr::fixtures::kPi;
// The tests call through the shared global object, which ObjectLifecycle expects to be isNULL()
// still: the operations below work on it without a call of init.
MIL_MODELER& modelerObjectModeler = MIL_MODELER::mil_modeler;

class ModelerObject : public ModelerTest {
 protected:
  // The loops over rollback finish with it off, so it is switched on again here. TearDown runs
  // even when an ASSERT has left the test early, which a last line in each test would not cover.
  void TearDown() override {
    ASSERT_EQ(PK_SESSION_set_rollback_on(PK_LOGICAL_true), 0);
    ModelerTest::TearDown();
  }
  // Keeps the order of all_faces, so two equal results mean the same faces under the same tags in
  // the same order. An equal volume or face count would not show that a face had been replaced.
  static std::vector<int> tagsOfFaces(const MOD_BODY& body) {
    MODENT_LIST faces;
    (void)body.all_faces(faces);
    return tagsOf(faces);
  }
  // The null array asks for the count alone. Compared before and after an operation, it shows
  // bodies that a call has left behind or lost.
  static int partCount() {
    int n = 0;
    EXPECT_EQ(PK_SESSION_ask_parts(&n, nullptr), 0);
    return n;
  }
  // A closed wire of straight segments through the points (x, y, z triples).
  static MOD_BODY loopOf(std::vector<double> xyz) {
    const int n = static_cast<int>(xyz.size() / 3);
    std::vector<int> curves;
    for (int i = 0; i < n; ++i) {
      // The modulus closes the loop: with three points the segments run 0 to 1, 1 to 2 and 2 to 0.
      const int j = (i + 1) % n;
      curves.push_back(
          modelerObjectModeler
              .CreateLineSegment(FRPosition(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]),
                                 FRPosition(xyz[3 * j], xyz[3 * j + 1], xyz[3 * j + 2]))
              .data());
    }
    int* c = curves.data();
    double* p = xyz.data();
    // With 1 as the last argument, n curves go with n points and the last curve ends at the first
    // point. The open wire in WireBodiesSewingAndThickening passes 0 and gives one point more than
    // it has curves.
    return modelerObjectModeler.CreateWireBodyFromCurves(n, c, p, 1);
  }
};

// After init, operator() goes from 0 to 1, and assignment carries the state over, as the copy is
// no longer null. The state belongs to each object, so the global modeler stays null throughout.
TEST_F(ModelerObject, ObjectLifecycle) {
  MIL_MODELER local;
  EXPECT_EQ(local.isNULL(), 1);
  EXPECT_EQ(local(), 0);
  local.init(7);
  EXPECT_EQ(local(), 1);
  MIL_MODELER copy;
  copy = local;
  EXPECT_EQ(copy.isNULL(), 0);
  EXPECT_EQ(MIL_MODELER::mil_modeler.isNULL(), 1);
}

TEST_F(ModelerObject, PrimitivesCurvesAndSurfaces) {
  // The sides are 1, 3 and 4, hence the volume of 12 below whichever direction is passed.
  const FRBox box(FRPosition(1, 0, 0), FRPosition(2, 3, 4));
  for (const FRUnitVector& any : {FRUnitVector(0, 0, 1), FRUnitVector(1, 1, 0)}) {
    const MOD_BODY block = modelerObjectModeler.create_body_from_box(any, box);
    EXPECT_EQ(block.get_box(), box) << "the direction is not read";
    EXPECT_NEAR(measuredVolume(block.data()), 12.0, 1e-9);
  }
  // The position is the centre of the base, not of the solid: the box below runs from z = 0 to
  // 0.02. The volume is only about 6.3e-6, so its tolerance has to be 1e-12, as 1e-9 would hide a
  // real error.
  const MOD_BODY cyl = modelerObjectModeler.create_body_from_cyl(FRPosition(1, 0, 0),
                                                                 FRUnitVector(0, 0, 1), 0.01, 0.02);
  EXPECT_NEAR(measuredVolume(cyl.data()), kPi * 1e-4 * 0.02, 1e-12);
  EXPECT_EQ(cyl.get_box(), FRBox(FRPosition(0.99, -0.01, 0), FRPosition(1.01, 0.01, 0.02)));
  // A direction only 1e-10 long gives no axis, and the result is a null body. CreatePlaneSurface
  // refuses the same direction below by returning 0.
  EXPECT_TRUE(
      modelerObjectModeler
          .create_body_from_cyl(FRPosition(), FRUnitVector::FromNormalised(0, 0, 1e-10), 0.01, 0.02)
          .isNULL());

  // The number 12345 merely marks the handle, so that a write to it by the failing call would
  // show.
  MOD_SURFACE plane, untouched(12345);
  ASSERT_EQ(
      modelerObjectModeler.CreatePlaneSurface(FRPosition(0, 0, 1), FRUnitVector(0, 0, 1), plane),
      1);
  EXPECT_EQ(plane.type(), mil_surf_plane);
  EXPECT_EQ(modelerObjectModeler.CreatePlaneSurface(
                FRPosition(), FRUnitVector::FromNormalised(0, 0, 1e-10), untouched),
            0);
  EXPECT_EQ(untouched.data(), 12345) << "out is left as it was";
  MOD_BODY sheet;
  // On this plane the parameters measure length, so the box from (0, 0) to (1, 2) gives a sheet of
  // area 2.
  ASSERT_EQ(modelerObjectModeler.CreateSheetFromSurface(
                plane, FRParBox(FRParPosition(0, 0), FRParPosition(1, 2)), sheet),
            1);
  EXPECT_NEAR(measuredArea(sheet.data()), 2.0, 1e-9);
  MOD_SURFACE lifted, grown;
  // No body is needed for the offset. The % is the dot product, so the check reads the height of
  // the new plane: 1 + 0.5 = 1.5.
  EXPECT_EQ(modelerObjectModeler.CreateOffsetSurface(MOD_BODY(), plane, 0.5, lifted), 1);
  EXPECT_NEAR(lifted.root_point() % FRUnitVector(0, 0, 1), 1.5, 1e-9);
  EXPECT_EQ(modelerObjectModeler.CreateExtendedSurface(MOD_BODY(), plane, box, grown), 1);
  EXPECT_NE(grown.data(), plane.data()) << "a copy is extended";

  const MOD_CURVE line =
      modelerObjectModeler.CreateLineSegment(FRPosition(0, 0, 0), FRPosition(2, 0, 0));
  EXPECT_EQ(line.type(), mil_curve_line);
  MOD_SURFACE wall;
  // A line along x swept along z gives the plane y = 0. param() returns 1 for a point on the
  // surface and 0 for one off it, which is why moving y from 0 to 1 changes the answer.
  ASSERT_EQ(modelerObjectModeler.CreateSweepSurface(line, FRUnitVector(0, 0, 1), wall), 1);
  double uv[2] = {0, 0};
  EXPECT_EQ(wall.param(FRPosition(1, 0, 5), uv), 1) << "the swept wall holds the point";
  EXPECT_EQ(wall.param(FRPosition(1, 1, 5), uv), 0);
  const MOD_CURVE ellipse = modelerObjectModeler.CreateEllipse(FRPosition(), FRVector(1, 0, 0), 2.0,
                                                               FRVector(0, 1, 0), 1.0);
  EXPECT_EQ(ellipse.type(), mil_curve_ellipse);
  // The last position lies far off the circle and does not keep it from being made. A radius of 0
  // or a default direction does, as the next two calls show.
  const MOD_CURVE circle = modelerObjectModeler.CreateCircle(FRPosition(), FRUnitVector(0, 0, 1),
                                                             0.5, FRPosition(9, 9, 9));
  EXPECT_EQ(circle.type(), mil_curve_circle);
  EXPECT_TRUE(
      modelerObjectModeler.CreateCircle(FRPosition(), FRUnitVector(0, 0, 1), 0.0, FRPosition())
          .isNULL());
  EXPECT_TRUE(
      modelerObjectModeler.CreateCircle(FRPosition(), FRUnitVector(), 0.5, FRPosition()).isNULL());

  // The handle starts with the cylinder's tag because the two failing calls treat it differently:
  // CreateSimplifiedSheetBody leaves it alone, while CreateWireBodyFromEdges sets it to null. The
  // second check proves something only while the handle still holds a tag, so the order matters.
  MOD_BODY out(cyl.data());
  EXPECT_EQ(modelerObjectModeler.CreateSimplifiedSheetBody(cyl, out), 0);
  EXPECT_EQ(out.data(), cyl.data());
  EXPECT_EQ(modelerObjectModeler.CreateWireBodyFromEdges(MODENT_LIST(), out), 0);
  EXPECT_TRUE(out.isNULL());
  EXPECT_TRUE(
      modelerObjectModeler.CreateDiffExtrapolSheetBody(cyl, MODENT_LIST(), nullptr, 0).isNULL());
}

TEST_F(ModelerObject, WireBodiesSewingAndThickening) {
  // A right triangle with sides 3, 4 and 5, so the closed wire is 12 long; without its closing
  // segment it would be 7.
  const MOD_BODY triangle = loopOf({0, 0, 0, 3, 0, 0, 0, 4, 0});
  ASSERT_FALSE(triangle.isNULL());
  EXPECT_NEAR(fixtures::lengthOf(triangle.data()), 12.0, 1e-9);
  int curve =
      modelerObjectModeler.CreateLineSegment(FRPosition(0, 0, 0), FRPosition(1, 0, 0)).data();
  int* curves = &curve;
  // The points trim the curve: of the segment from x = 0 to 1 only the part from 0.25 to 0.75 goes
  // into the wire, which makes its length 0.5.
  std::vector<double> points = {0.25, 0, 0, 0.75, 0, 0};
  double* p = points.data();
  EXPECT_NEAR(
      fixtures::lengthOf(modelerObjectModeler.CreateWireBodyFromCurves(1, curves, p, 0).data()),
      0.5, 1e-9);
  EXPECT_TRUE(modelerObjectModeler.CreateWireBodyFromCurves(0, curves, p, 0).isNULL());
  double* none = nullptr;
  EXPECT_TRUE(modelerObjectModeler.CreateWireBodyFromCurves(1, curves, none, 0).isNULL());

  // Sewing has to give the same results in both modes, including the clean return after a failure,
  // which cannot lean on session rollback when that is off.
  for (const bool rollback : {true, false}) {
    SCOPED_TRACE(rollback ? "rollback on" : "rollback off");
    ASSERT_EQ(PK_SESSION_set_rollback_on(rollback ? PK_LOGICAL_true : PK_LOGICAL_false), 0);
    MODENT_LIST sheets;
    for (PK_BODY_t s : fixtures::makeBoxFaceSheets(2.0)) sheets.push(s);
    MOD_BODY sewn;
    // Counted once the sheets exist, since they are parts too. Six sheets sewn into one body leave
    // five parts fewer.
    const int parts = partCount();
    ASSERT_EQ(modelerObjectModeler.StitchBodies(sheets, sewn, 0), 1);
    EXPECT_NEAR(measuredVolume(sewn.data()), 8.0, 1e-9);
    EXPECT_EQ(partCount(), parts - sheets.num_ents() + 1) << "the sheets became the one body";
    EXPECT_EQ(sewn.data(), sheets.get(0)) << "the first sheet's";

    // Five faces of one box and a far sheet cannot become one body: they stay as they were.
    MODENT_LIST apart;
    const std::vector<PK_BODY_t> faces = fixtures::makeBoxFaceSheets(1.0);
    for (int i = 0; i < 5; ++i) apart.push(faces[i]);
    apart.push(fixtures::makeRectSheet(5, 5, 6, 6, 0));
    // Taken after all the sheets are made, so it also counts the box's face sheet that is not put
    // in the list. After the failure the count must be exactly this again.
    const int before = partCount();
    MOD_BODY untouched;
    EXPECT_EQ(modelerObjectModeler.StitchBodies(apart, untouched, 0), 0);
    EXPECT_TRUE(untouched.isNULL());
    EXPECT_EQ(partCount(), before) << "the sheets are back and nothing else is left";
    for (int i = 0; i < apart.num_ents(); ++i) EXPECT_EQ(MOD_BODY(apart.get(i)).isSheet(), 1);
  }

  // The plate is changed in place: the same handle is a sheet before the call and afterwards a
  // solid of 0.03 x 0.02 x 0.002 = 1.2e-6.
  MOD_BODY plate(fixtures::makeRectSheet(0, 0, 0.03, 0.02, 0));
  double thickness = 0.002;
  EXPECT_EQ(modelerObjectModeler.ThickenBody(plate, thickness), 1);
  EXPECT_NEAR(measuredVolume(plate.data()), 0.03 * 0.02 * 0.002, 1e-12);
}

TEST_F(ModelerObject, Imprints) {
  const MOD_BODY target(fixtures::makeBox(0, 0, 0, 1, 1, 1));
  // The boxes overlap in the corner from 0.5 to 1 on each axis, so their faces cross and both
  // bodies gain edges.
  const MOD_BODY tool(fixtures::makeBox(0.5, 0.5, 0.5, 2, 2, 2));
  MODENT_LIST e1, e2, v1, v2;
  EXPECT_EQ(modelerObjectModeler.ImprintBodies(target, tool, e1, e2, v1, v2), 1);
  EXPECT_GT(e1.num_ents(), 0) << "new edges on the target";
  EXPECT_GT(e2.num_ents(), 0) << "and on the tool";

  const MOD_BODY block(fixtures::makeBox(0, 0, 0, 1, 1, 1));
  // The slab stands on the block: its bottom and the block's top both lie at z = 1. The slab's
  // square, from 0.25 to 0.75, is wholly inside the top, so all four of its sides become new edges
  // there.
  const MOD_BODY slab(fixtures::makeBox(0.25, 0.25, 1, 0.75, 0.75, 2));
  MODENT_LIST targets, tools, f1, f2, f3, f4;
  targets.push(fixtures::faceAt(block.data(), 0.5, 0.5, 1));
  tools.push(fixtures::faceAt(slab.data(), 0.5, 0.5, 1));
  EXPECT_EQ(modelerObjectModeler.ImprintFaces(targets, tools, f1, f2, f3, f4), 1);
  EXPECT_EQ(f1.num_ents(), 4) << "the slab's square imprinted on the block's top";

  // The line floats at z = 2, and its projection runs from x = 0.2 to 0.8 across the square
  // imprinted above. It cuts that square in two, while the ends reach 0.05 beyond it and meet no
  // other edge, so exactly one face is added.
  const MOD_BODY wire(fixtures::makePolyline({0.2, 0.5, 2, 0.8, 0.5, 2}, {}));
  MODENT_LIST edges, out;
  (void)wire.all_edges(edges);
  const int faces = block.num_faces();
  EXPECT_EQ(modelerObjectModeler.ImprintEdgesNormalToBody(block, edges, out), 1);
  // The list stays empty although the imprint succeeds, so the face count is what shows the
  // effect.
  EXPECT_EQ(out.num_ents(), 0);
  EXPECT_EQ(block.num_faces(), faces + 1) << "the top face is split by the projected line";
}

TEST_F(ModelerObject, SurfaceReplacement) {
  for (const bool rollback : {true, false}) {
    SCOPED_TRACE(rollback ? "rollback on" : "rollback off");
    // Each pass needs an empty session of its own, since SetUp resets only once per test. The
    // handles are declared inside the loop, so none outlives the session its tag came from.
    ASSERT_EQ(PK_SESSION_reset(), 0);
    ASSERT_EQ(PK_SESSION_set_rollback_on(rollback ? PK_LOGICAL_true : PK_LOGICAL_false), 0);
    const MOD_BODY block(fixtures::makeBlock(1, 1, 1));
    const MOD_FACE top(fixtures::faceAt(block.data(), 0.5, 0.5, 1));
    MOD_SURFACE higher;
    ASSERT_EQ(modelerObjectModeler.CreatePlaneSurface(FRPosition(0, 0, 1.5), FRUnitVector(0, 0, 1),
                                                      higher),
              1);
    // The top moves from z = 1 to 1.5 and the sides grow to meet it, which takes the volume from 1
    // to 1.5.
    EXPECT_EQ(modelerObjectModeler.ReplaceSurface(top, higher, 1), 1);
    EXPECT_NEAR(measuredVolume(block.data()), 1.5, 1e-9);

    // A wall square to the block's sides meets two of them nowhere: nothing changes.
    const int before = partCount();
    MOD_SURFACE across;
    ASSERT_EQ(
        modelerObjectModeler.CreatePlaneSurface(FRPosition(2, 0, 0), FRUnitVector(1, 0, 0), across),
        1);
    EXPECT_EQ(modelerObjectModeler.ReplaceSurface(top, across, 1), 0);
    EXPECT_NEAR(measuredVolume(block.data()), 1.5, 1e-9);
    EXPECT_EQ(block.check(), 1);
    EXPECT_EQ(partCount(), before);

    MODENT_LIST faces, surfaces;
    EXPECT_EQ(modelerObjectModeler.ReplaceSurfaces(faces, surfaces, nullptr), 0);
    faces.push(top.data());
    // One sense goes with each face, and the surfaces must match the faces in number. One face
    // with no surface is refused, as are two empty lists.
    int senses[1] = {1};
    EXPECT_EQ(modelerObjectModeler.ReplaceSurfaces(faces, surfaces, senses), 0)
        << "a surface short";
    MOD_SURFACE lower;
    ASSERT_EQ(modelerObjectModeler.CreatePlaneSurface(FRPosition(0, 0, 0.5), FRUnitVector(0, 0, 1),
                                                      lower),
              1);
    surfaces.push(lower.data());
    // The face handle has been through one replacement and one failed attempt and still names the
    // top, which now drops from 1.5 to 0.5.
    EXPECT_EQ(modelerObjectModeler.ReplaceSurfaces(faces, surfaces, senses), 1);
    EXPECT_NEAR(measuredVolume(block.data()), 0.5, 1e-9);
  }
}

// Two square profiles one above the other, and a square swept up a straight path.
TEST_F(ModelerObject, LoftsAndSweeps) {
  const MOD_BODY bottom = loopOf({0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0});
  const MOD_BODY top = loopOf({0.5, 0.5, 1, 1.5, 0.5, 1, 1.5, 1.5, 1, 0.5, 1.5, 1});
  MODENT_LIST profiles, none;
  profiles.push(bottom.data());
  profiles.push(top.data());
  MOD_BODY loft;
  ASSERT_EQ(modelerObjectModeler.CreateLoftBody(profiles, none, MILLoftEndConditions(), loft), 1);
  // The volume of a frustum of height 1 with end areas 4 and 1: (4 + 1 + sqrt(4 * 1)) / 3 = 7/3.
  EXPECT_NEAR(measuredVolume(loft.data()), (4.0 + 1.0 + 2.0) / 3.0, 1e-9);
  MILLoftEndConditions announced;
  announced.start.derivativesGiven = 1;
  announced.start.derivativeCount = 2;
  MOD_BODY untouched;
  EXPECT_EQ(modelerObjectModeler.CreateLoftBody(profiles, none, announced, untouched), 0)
      << "derivatives announced but not given";
  EXPECT_TRUE(untouched.isNULL());

  // Two unit circles a unit apart loft into a cylinder.
  MODENT_LIST curves;
  curves.push(modelerObjectModeler
                  .CreateCircle(FRPosition(0, 0, 0), FRUnitVector(0, 0, 1), 1.0, FRPosition())
                  .data());
  curves.push(modelerObjectModeler
                  .CreateCircle(FRPosition(0, 0, 1), FRUnitVector(0, 0, 1), 1.0, FRPosition())
                  .data());
  MOD_SURFACE lofted;
  EXPECT_EQ(modelerObjectModeler.CreateLoftSurface(MODENT_LIST(), 0, 0, nullptr, nullptr, 0,
                                                   MIL_LOFT_CURVATURE_NONE, MIL_LOFT_UNCLAMPED,
                                                   MIL_LOFT_UNCLAMPED, lofted),
            0);
  EXPECT_EQ(modelerObjectModeler.CreateLoftSurface(curves, 0, 0, nullptr, nullptr, 0,
                                                   MIL_LOFT_CURVATURE_NONE, MIL_LOFT_UNCLAMPED,
                                                   MIL_LOFT_UNCLAMPED, lofted),
            1);
  double uv[2] = {0, 0};
  // The point is half way between the circles and 1 from the axis, so it is on the cylinder
  // without being on either profile.
  EXPECT_EQ(lofted.param(FRPosition(0, 1, 0.5), uv), 1);
  // Derivatives announced but not given are refused before the kernel is asked (the kernel
  // offers no derivative end conditions yet).
  MOD_SURFACE clamped;
  // The 2 announces derivatives at the start while both pointers are null, so the call must return
  // 0 rather than read through them.
  EXPECT_EQ(modelerObjectModeler.CreateLoftSurface(curves, 2, 0, nullptr, nullptr, 0,
                                                   MIL_LOFT_CURVATURE_NONE, MIL_LOFT_CLAMPED,
                                                   MIL_LOFT_UNCLAMPED, clamped),
            0)
      << "derivatives announced but not given";

  const MOD_BODY square = loopOf({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
  const MOD_BODY path(fixtures::makePolyline({0, 0, 0, 0, 0, 2}, {}));
  MOD_BODY swept;
  ASSERT_EQ(modelerObjectModeler.CreateSweepBody(square.data(), path.data(), 0, swept), 1);
  // The square has area 1 and the path is 2 long.
  EXPECT_NEAR(measuredVolume(swept.data()), 2.0, 1e-9);
}

// Blend faces given the wall on a neighbour: a chamfer takes the plane through its edge with
// the top face (its own plane), and the block is as it was. A fillet's arc does not lie in one
// plane, so it is given the surface its arc sweeps down the top face's normal; that wall
// would have to meet the fillet's tangent neighbours again, which the kernel refuses, and
// the failed replacement leaves the block as it was.
TEST_F(ModelerObject, CliffEdgeBlendReplacement) {
  for (const bool rollback : {true, false}) {
    SCOPED_TRACE(rollback ? "rollback on" : "rollback off");
    ASSERT_EQ(PK_SESSION_reset(), 0);
    ASSERT_EQ(PK_SESSION_set_rollback_on(rollback ? PK_LOGICAL_true : PK_LOGICAL_false), 0);
    const double dx = 0.03, dy = 0.02, dz = 0.01, d = 0.004;
    const MOD_BODY chamfered(fixtures::makeChamferedBlock(dx, dy, dz, d));
    // The chamfer runs from (dx - d, dy) to (dx, dy - d), so its middle is at (0.028, 0.018), half
    // way up the block.
    MOD_FACE chamfer(fixtures::faceAt(chamfered.data(), dx - d / 2, dy - d / 2, dz / 2));
    MOD_FACE chamferTop(fixtures::faceAt(chamfered.data(), 0.01, 0.01, dz));
    MOD_FACE side(fixtures::faceAt(chamfered.data(), dx, 0.01, dz / 2));
    ASSERT_FALSE(chamfer.isNULL());
    // Measured, not worked out from the sides: the cut corner takes d * d / 2 * dz = 8e-8 off the
    // block, and the replacement must neither fill it nor enlarge it. The tolerance of 1e-12 is
    // far below that amount.
    const double volume = measuredVolume(chamfered.data());
    EXPECT_EQ(DeleteCliffEdgeChamfil(chamfer, side, chamferTop, 0), 1);
    EXPECT_NEAR(measuredVolume(chamfered.data()), volume, 1e-12);

    const double r = 0.004;
    const MOD_BODY filleted(fixtures::makeFilletedBlock(dx, dy, dz, r));
    // The middle of the arc: the fillet's axis is r inside both sides, at (0.026, 0.016), and the
    // point lies r from it at 45 degrees, about (0.0288, 0.0188).
    MOD_FACE fillet(fixtures::faceAt(filleted.data(), dx - r + r * std::cos(kPi / 4),
                                     dy - r + r * std::sin(kPi / 4), dz / 2));
    MOD_FACE filletTop(fixtures::faceAt(filleted.data(), 0.01, 0.01, dz));
    ASSERT_FALSE(fillet.isNULL());
    // The first three lists run in parallel, one entry of each per blend. Here the top face stands
    // on both sides of the fillet.
    MODENT_LIST blends, faces1, faces2, extras;
    blends.push(fillet.data());
    faces1.push(filletTop.data());
    faces2.push(filletTop.data());
    const double filletVolume = measuredVolume(filleted.data());
    const int before = partCount();
    // The fillet's wall on the top does not close the body: nothing of the change stays,
    // whether it was undone (rollback on) or tried on a copy first (rollback off).
    const std::vector<int> filletFaces = tagsOfFaces(filleted);
    EXPECT_EQ(DeleteCliffEdgeChamfil(blends, faces1, faces2, extras, 0), 0);
    EXPECT_EQ(tagsOfFaces(filleted), filletFaces);
    EXPECT_NEAR(measuredVolume(filleted.data()), filletVolume, 1e-12);
    EXPECT_EQ(filleted.check(), 1);
    EXPECT_EQ(partCount(), before);
    if (rollback) {
      // Inside a caller's mark, which stays usable.
      MilRollback mark;
      // The failed call must not use up or delete the mark set here: Rollback and DeleteMark still
      // have to return 1 afterwards, in that order.
      ASSERT_EQ(mark.SetMark(filleted), 1);
      EXPECT_EQ(DeleteCliffEdgeChamfil(blends, faces1, faces2, extras, 0), 0);
      EXPECT_EQ(tagsOfFaces(filleted), filletFaces);
      EXPECT_EQ(mark.Rollback(filleted), 1);
      EXPECT_EQ(mark.DeleteMark(filleted), 1);
      EXPECT_NEAR(measuredVolume(filleted.data()), filletVolume, 1e-12);
    }

    MODENT_LIST shortList;
    // A blend without its entry in the first face list is refused, and so is a call with nothing
    // to do at all.
    EXPECT_EQ(DeleteCliffEdgeChamfil(blends, shortList, faces2, extras, 0), 0);
    EXPECT_EQ(DeleteCliffEdgeChamfil(shortList, shortList, shortList, extras, 0), 0);
    // No blends, one extra face: the fillet deleted and healed, then the body check.
    extras.push(fillet.data());
    // This comes last because it really changes the body. The fillet's tag still works, as the
    // failed calls above kept the faces, and without the fillet the block has its 6 faces and full
    // volume of 6e-6 again.
    EXPECT_EQ(DeleteCliffEdgeChamfil(shortList, shortList, shortList, extras, 0), 1);
    EXPECT_EQ(filleted.num_faces(), 6);
    EXPECT_NEAR(measuredVolume(filleted.data()), dx * dy * dz, 1e-12);
  }
}

}  // namespace
}  // namespace fr::modeler_test
