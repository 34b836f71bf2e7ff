// Body modelling operations: booleans with their statuses under rollback on and off, the
// in-place subtraction, rollback marks, transforms, sections, imprints, solids from faces,
// sheets losing faces, sweeps and the clean-up operations. Volumes are measured with the
// modelling library directly (fixtures), expected values come from the parts' dimensions.

#include "ModelerTestSupport.h"
#include "base/geometry/FRInterval.h"
#include "base/geometry/FRTransf.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/Numbers.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/attributes/MILAttribMan.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/operations/MilRollback.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <set>

namespace fr::modeler_test {
namespace {

using fixtures::measuredVolume;

using fr::fixtures::kPi;

// Rollback is a session-wide switch that several tests turn off, so the fixture restores it after
// each test. The helpers look at kernel tags directly rather than through the modeler's handles,
// so a handle that kept a stale tag would still be noticed.
class BodyOps : public ModelerTest {
 protected:
  // The switch goes back on before the base teardown. A failing ASSERT returns from this function
  // at once, so in that case the base teardown does not run.
  void TearDown() override {
    ASSERT_EQ(PK_SESSION_set_rollback_on(PK_LOGICAL_true), 0);
    ModelerTest::TearDown();
  }
  // The ASSERT inside a helper only leaves the helper: the failure is recorded, but the calling
  // test carries on with the old setting.
  static void setRollback(bool on) {
    ASSERT_EQ(PK_SESSION_set_rollback_on(on ? PK_LOGICAL_true : PK_LOGICAL_false), 0);
  }
  // A kernel error counts as not alive, the same as a tag that no longer names an entity.
  static bool alive(int tag) {
    PK_LOGICAL_t is = PK_LOGICAL_false;
    return PK_ENTITY_is(tag, &is) == 0 && is == PK_LOGICAL_true;
  }
  // The kernel allocates the array, so the tags are copied out before it is freed. A set makes
  // comparisons independent of the order in which the kernel lists the parts.
  static std::set<int> parts() {
    int n = 0;
    PK_PART_t* tags = nullptr;
    EXPECT_EQ(PK_SESSION_ask_parts(&n, &tags), 0);
    std::set<int> out(tags, tags + n);
    PK_MEMORY_free(tags);
    return out;
  }
  // The list order is kept, so comparing two results demands the same tags in the same order, not
  // just the same faces.
  static std::vector<int> facesOf(int body) {
    MODENT_LIST faces;
    (void)MOD_BODY(body).all_faces(faces);
    return tagsOf(faces);
  }
};

// Target [0,1]^3 with tools that leave no body, two bodies, or one; each under rollback on
// and off.
TEST_F(BodyOps, SubtractStatusesUnderRollbackOnAndOff) {
  // The tool box is given as its low corner followed by its high corner. Value is 1 when the
  // target was changed and 0 when it was left alone; status tells the kinds of failure apart.
  struct Case {
    const char* name;
    bool rollback;
    double tool[6];
    int status, value, bodies;
    double volume;  // of this body afterwards
    bool toolLeft;
  };
  // The slab from x = 0.4 to 0.6 leaves two pieces of 0.4 each, so the expected volume holds
  // whichever piece keeps the target's tag. The notch removes 0.5 * 0.5 * 1 = 0.25 and leaves
  // 0.75. With rollback off, the swallowed and the cut-in-two cases both come back as status 1
  // with the tool still there.
  const Case cases[] = {
      {"swallowed, rollback on", true, {-1, -1, -1, 2, 2, 2}, 4, 0, 0, 1.0, false},
      {"swallowed, rollback off", false, {-1, -1, -1, 2, 2, 2}, 1, 0, 0, 1.0, true},
      {"cut in two, rollback on", true, {0.4, -1, -1, 0.6, 2, 2}, 0, 1, 2, 0.4, false},
      {"cut in two, rollback off", false, {0.4, -1, -1, 0.6, 2, 2}, 1, 0, 0, 1.0, true},
      {"notched, rollback on", true, {0.5, 0.5, -1, 2, 2, 2}, 0, 1, 1, 0.75, false},
      {"notched, rollback off", false, {0.5, 0.5, -1, 2, 2, 2}, 0, 1, 1, 0.75, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty session for each case means parts() sees only the bodies this case makes.
    ASSERT_EQ(PK_SESSION_reset(), 0);
    setRollback(c.rollback);
    MDLBody target(fixtures::makeBox(0, 0, 0, 1, 1, 1));
    // The plain tag is kept because the handle itself is checked against it after the subtraction.
    const int original = target;
    const std::vector<int> faces = facesOf(target);
    MDLBody tool(
        fixtures::makeBox(c.tool[0], c.tool[1], c.tool[2], c.tool[3], c.tool[4], c.tool[5]));
    const int toolTag = tool;
    // Taken once both bodies exist, so the set holds the target and the tool and anything extra
    // afterwards is a leftover.
    const std::set<int> before = parts();
    MDLEntList results;
    const MILReturn<int> r = target.Subtract(tool, results);
    EXPECT_EQ(r.GetStatus(), c.status);
    EXPECT_EQ(r.GetValue(), c.value);
    EXPECT_EQ(results.GetNumEnts(), c.bodies);
    EXPECT_EQ(static_cast<int>(target), original) << "the first result keeps the target's tag";
    EXPECT_NEAR(measuredVolume(original), c.volume, 1e-9);
    EXPECT_EQ(alive(toolTag), c.toolLeft);
    // Only unchanged targets are compared face by face. For the swallowed tool under rollback on,
    // the expected parts are the target alone, since that failure still consumes the tool.
    if (c.value == 0) {
      EXPECT_EQ(facesOf(original), faces) << "a failed change leaves every face tag";
      std::set<int> expected = before;
      if (!c.toolLeft) expected.erase(toolTag);
      EXPECT_EQ(parts(), expected) << "nothing is left of trials or failed changes";
    }
  }
}

TEST_F(BodyOps, UniteAndIntersect) {
  for (const bool rollback : {true, false}) {
    SCOPED_TRACE(rollback ? "rollback on" : "rollback off");
    ASSERT_EQ(PK_SESSION_reset(), 0);
    setRollback(rollback);
    MOD_BODY block(fixtures::makeBox(0, 0, 0, 1, 1, 1));
    // The boxes overlap from x = 0.5 to 1, so the union runs from 0 to 1.5 and has volume 1.5. The
    // side faces of the two boxes are coplanar, which is why six faces are expected after merging.
    MOD_BODY overlapping(fixtures::makeBox(0.5, 0, 0, 1.5, 1, 1));
    EXPECT_EQ(block.unite(overlapping), 1);
    EXPECT_NEAR(measuredVolume(block.data()), 1.5, 1e-9);
    EXPECT_EQ(block.num_faces(), 6) << "redundant edges are merged away";

    // Bodies that do not touch unite into two: a failure, the target as it was.
    MOD_BODY apart(fixtures::makeBox(5, 5, 5, 6, 6, 6));
    // The tag is read before the failing call, so the volume check looks at the original body
    // whatever the handle holds afterwards.
    const int target = block.data();
    EXPECT_EQ(block.unite(apart), 0);
    EXPECT_NEAR(measuredVolume(target), 1.5, 1e-9);

    // The block now spans x from 0 to 1.5, and the cutter starts at x = 1 and covers it fully in y
    // and z, so 0.5 * 1 * 1 is left.
    MOD_BODY cutter(fixtures::makeBox(1, 0, 0, 2, 2, 2));
    EXPECT_EQ(block.intersect(cutter), 1);
    EXPECT_NEAR(measuredVolume(block.data()), 0.5, 1e-9);
    MOD_BODY far(fixtures::makeBox(9, 9, 9, 10, 10, 10));
    MODENT_LIST results;
    EXPECT_EQ(block.intersect(far, results), 0) << "nothing in common";
    EXPECT_EQ(results.num_ents(), 0);
  }
}

// The in-place form keeps its own mark: a subtraction that cuts the body in two is taken
// back, tool included, and the mark does not outlive the call.
TEST_F(BodyOps, InPlaceSubtraction) {
  MOD_BODY block(fixtures::makeBox(0, 0, 0, 1, 1, 1));
  // The bar has radius 0.1 and runs past both ends of the block, so it removes pi * 0.1 * 0.1 * 1,
  // the kPi * 0.01 below.
  MOD_BODY bar(fixtures::makeBar(0.5, 0.5, 0.1, -1, 2));
  EXPECT_EQ(block.subtract(bar), 1);
  EXPECT_NEAR(measuredVolume(block.data()), 1.0 - kPi * 0.01, 1e-9);

  // The slab from x = 0.2 to 0.3 misses the hole, which spans 0.4 to 0.6, and separates the block
  // into a piece below 0.2 and one above 0.3.
  MOD_BODY slab(fixtures::makeBox(0.2, -1, -1, 0.3, 2, 2));
  const int slabTag = slab.data();
  const std::vector<int> faces = facesOf(block.data());
  EXPECT_EQ(block.subtract(slab), 0);
  EXPECT_EQ(facesOf(block.data()), faces);
  EXPECT_NEAR(measuredVolume(block.data()), 1.0 - kPi * 0.01, 1e-9);
  EXPECT_TRUE(alive(slabTag)) << "going back to the mark brings the tool back";
  // A new mark can still be made and gone back to: no stale mark is in the way.
  MilRollback rollback;
  EXPECT_EQ(rollback.SetMark(block), 1);
  EXPECT_EQ(rollback.DeleteMark(block), 1);
}

TEST_F(BodyOps, RollbackMarksSayWhetherTheyUndid) {
  const PK_BODY_t block = fixtures::makeBlock(0.04, 0.03, 0.02);
  MilRollback rollback;
  EXPECT_EQ(rollback.Rollback(MOD_BODY(block)), 0) << "no mark yet";
  // IsRollback answers whether rollback is available, not whether a mark exists: it is 1 here
  // before any mark is set, and 0 below once the switch is off.
  EXPECT_EQ(rollback.IsRollback(MOD_BODY(block)), 1);
  ASSERT_EQ(rollback.SetMark(MOD_BODY(block)), 1);
  // The cylinder stands at the middle of the block and runs from below it to above it, so the cut
  // adds one wall face: 6 + 1 = 7.
  ASSERT_EQ(fixtures::cutCylinder(block, 0.02, 0.015, 0.005, -0.01, 0.03), 0);
  EXPECT_EQ(MOD_BODY(block).num_faces(), 7);
  EXPECT_EQ(rollback.Rollback(MOD_BODY(block)), 1);
  EXPECT_EQ(MOD_BODY(block).num_faces(), 6);
  EXPECT_EQ(rollback.Rollback(MOD_BODY(block)), 1) << "the mark stays after going back";
  EXPECT_EQ(rollback.DeleteMark(MOD_BODY(block)), 1);
  EXPECT_EQ(rollback.Rollback(MOD_BODY(block)), 0) << "the mark is gone";
  EXPECT_EQ(rollback.DeleteMark(MOD_BODY(block)), 0);

  setRollback(false);
  MilRollback off;
  EXPECT_EQ(off.IsRollback(MOD_BODY(block)), 0);
  EXPECT_EQ(off.SetMark(MOD_BODY(block)), 0) << "no mark without rollback";
  EXPECT_EQ(off.Rollback(MOD_BODY(block)), 0) << "a change could not be undone";
}

TEST_F(BodyOps, TransformsKeepScaleAndDropSimplifiedRecords) {
  MOD_BODY block(fixtures::makeBox(0, 0, 0, 1, 1, 1));
  const MOD_FACE face = block.face();
  MILAttribMan::AttachSurfaceAttrib("1 0 0 0 0 0 1", MILEntity(face.data()));
  // Without this check the test that the record is gone after the transform would also pass if it
  // had never been attached.
  ASSERT_TRUE(MILAttribMan::QuerySurfaceAttrib(MILEntity(face.data())));
  // The scale applies first and the translation second: x from 0 to 1 becomes 0 to 2, then 1 to 3.
  // The other order would give 2 to 4.
  FRTransf scale = GetScaleTransf(2.0);
  scale *= GetTranslateTransf(FRVector(1, 0, 0));
  EXPECT_EQ(block.transform(scale), 1);
  EXPECT_EQ(block.get_box(), FRBox(FRPosition(1, 0, 0), FRPosition(3, 2, 2)));
  EXPECT_NEAR(measuredVolume(block.data()), 8.0, 1e-9);
  EXPECT_FALSE(MILAttribMan::QuerySurfaceAttrib(MILEntity(face.data())))
      << "a moved face's record would describe where it was";

  // The axis (0, 0, 1) through (1, 0, 0) is turned onto +X through the origin.
  MOD_BODY unit(fixtures::makeBox(1, 0, 0, 2, 1, 1));
  const MOD_EDGE unitEdge = unit.firstEdge();
  MILAttribMan::AttachCurveAttrib("0 1 0 0 1 0 0", MILEntity(unitEdge.data()));
  FRTransf forward, back;
  EXPECT_EQ(unit.alignToAxis(FRPosition(1, 0, 0), FRUnitVector(0, 0, 1), forward, back), 1);
  EXPECT_FALSE(MILAttribMan::QueryCurveAttrib(MILEntity(unitEdge.data())))
      << "aligning moves the body like any transform";
  // Points multiply from the left, so transforms apply from left to right. The axis point (1, 0,
  // 1) moves to (0, 0, 1) and is then turned to (1, 0, 0). The same turn takes old x to negative
  // z, hence the box from z = -1 to 0 below.
  EXPECT_EQ(FRPosition(1, 0, 1) * forward, FRPosition(1, 0, 0));
  EXPECT_EQ(FRPosition(0.3, 0.7, 0.2) * forward * back, FRPosition(0.3, 0.7, 0.2));
  EXPECT_EQ(unit.get_box(), FRBox(FRPosition(0, 0, -1), FRPosition(1, 1, 0)));
  FRTransf untouched, untouchedBack;
  EXPECT_EQ(
      MOD_BODY().alignToAxis(FRPosition(1, 0, 0), FRUnitVector(0, 0, 1), untouched, untouchedBack),
      0);
  EXPECT_EQ(FRPosition(1, 0, 1) * untouched, FRPosition(1, 0, 0))
      << "the transforms are written for an empty body too";

  MILBody mirrored(fixtures::makeBox(0, 0, 0, 1, 1, 1));
  // The first argument is the plane's normal and the second a point on it. Mirroring in x = 2
  // sends x to 4 - x, so the span 0 to 1 becomes 3 to 4.
  EXPECT_EQ(mirrored.Mirror(FRUnitVector(1, 0, 0), FRPosition(2, 0, 0)), 1);
  EXPECT_EQ(MOD_BODY(mirrored).get_box(), FRBox(FRPosition(3, 0, 0), FRPosition(4, 1, 1)));
  EXPECT_EQ(MOD_BODY(mirrored).check(), 1) << "the reflection looks outwards";
}

TEST_F(BodyOps, SectionsCopiesAndImprints) {
  MOD_BODY block(fixtures::makeBox(0, 0, 0, 1, 1, 1));
  MODENT_LIST first, second;
  EXPECT_EQ(block.section(FRPosition(0, 0, 0.25), FRUnitVector(0, 0, 1), first, second), 1);
  ASSERT_EQ(first.num_ents(), 1);
  ASSERT_EQ(second.num_ents(), 1);
  EXPECT_NEAR(measuredVolume(first.get(0)), 0.75, 1e-9) << "the normal's side comes first";
  EXPECT_NEAR(measuredVolume(second.get(0)), 0.25, 1e-9);
  EXPECT_NEAR(measuredVolume(block.data()), 1.0, 1e-9) << "the body itself is not cut";
  MDLEntList none1, none2;
  // A default-constructed normal is turned down through the value alone. The status stays 0, so a
  // caller has to read the value to learn that nothing was cut.
  const MILReturn<int> zero =
      MDLBody(block.data()).Section(FRPosition(0, 0, 0.5), FRUnitVector(), none1, none2);
  EXPECT_EQ(zero.GetStatus(), 0);
  EXPECT_EQ(zero.GetValue(), 0);

  const MOD_BODY copy = block.copy();
  EXPECT_NE(copy.data(), block.data());
  EXPECT_NEAR(measuredVolume(copy.data()), 1.0, 1e-9);

  // The overlap of two blocks marks four edges round the tool's corner on the target copy.
  MOD_BODY tool(fixtures::makeBox(0.5, 0.5, 0.5, 2, 2, 2));
  // Counted after the section pieces, the copy and the tool exist, so the growth checked below
  // comes from the intersection alone.
  const std::set<int> before = parts();
  MODENT_LIST edges;
  EXPECT_EQ(block.intersection_edges(tool, edges), 1);
  EXPECT_GT(edges.num_ents(), 0);
  PK_BODY_t owner = 0;
  ASSERT_EQ(PK_EDGE_ask_body(edges.get(0), &owner), 0);
  EXPECT_NE(owner, block.data()) << "the edges lie on a copy of the body";
  EXPECT_EQ(parts().size(), before.size() + 1) << "only the copy holding the edges is left";
  EXPECT_EQ(MDLBody(block.data()).GetIntersectionEdges(MDLBody(), none1).GetValue(), 0);
}

TEST_F(BodyOps, SolidsFromFacesAndSheetsLosingFaces) {
  MOD_BODY block(fixtures::makeBox(0, 0, 0, 1, 2, 3));
  MODENT_LIST faces;
  (void)block.all_faces(faces);
  const std::set<int> before = parts();
  // All six faces of the 1 by 2 by 3 block go in, so the new body closes by itself with volume 6.
  const MOD_BODY solid = MOD_BODY::create_solid(faces, 0);
  ASSERT_FALSE(solid.isNULL());
  EXPECT_NEAR(measuredVolume(solid.data()), 6.0, 1e-9);
  EXPECT_EQ(block.num_faces(), 6) << "the faces' own body is not changed";
  EXPECT_EQ(parts().size(), before.size() + 1);

  MOD_BODY strip(fixtures::makeStripSheet(3, 1.0));
  ASSERT_EQ(strip.num_faces(), 3);
  // The strip is three unit squares along x, and x = 1.5 lies in the second. Taking it out leaves
  // the squares 0 to 1 and 2 to 3 with no contact, and the handle keeps just one of them.
  const PK_FACE_t middle = fixtures::faceAt(strip.data(), 1.5, 0.5, 0);
  MODENT_LIST one;
  one.push(middle);
  EXPECT_EQ(strip.delete_faces_from_sheet(one), 1);
  EXPECT_EQ(strip.num_faces(), 1) << "the far piece becomes a sheet of its own";
  // An empty list is a success that changes nothing, while a null body is a failure whatever the
  // list holds.
  EXPECT_EQ(strip.delete_faces_from_sheet(MODENT_LIST()), 1);
  EXPECT_EQ(MOD_BODY().delete_faces_from_sheet(one), 0);
  MOD_BODY pair(fixtures::makeStripSheet(2, 1.0));
  EXPECT_EQ(pair.delete_face_from_sheet(MOD_FACE(fixtures::faceAt(pair.data(), 1.5, 0.5, 0))), 1);
  EXPECT_NEAR(fixtures::measuredArea(pair.data()), 1.0, 1e-9);
}

TEST_F(BodyOps, SweepsOfASheet) {
  const MOD_BODY sheet(fixtures::makeRectSheet(0, 0, 0.02, 0.01, 0));
  MOD_BODY prism;
  EXPECT_EQ(sheet.Sweep(FRVector(0, 0, 0.005), 0.0, prism), 1);
  ASSERT_FALSE(prism.isNULL());
  EXPECT_NE(prism.data(), sheet.data()) << "the sweep is made of a copy";
  // The volume is only 1e-6, so the 1e-9 tolerance used for unit blocks would let an error of a
  // tenth of a percent pass.
  EXPECT_NEAR(measuredVolume(prism.data()), 0.02 * 0.01 * 0.005, 1e-12);
  EXPECT_TRUE(sheet.isSheet());

  MOD_BODY none;
  EXPECT_EQ(MOD_BODY().Sweep(FRVector(0, 0, 1), 0.0, none), 0);
  EXPECT_TRUE(none.isNULL());

  // With a taper the side faces turn about their edges on the last face that is not a side,
  // leaning in over the material as they go down the sweep: the prism narrows away from
  // that face by tan(angle) on each side.
  const double w = 0.02, h = 0.01, d = 0.005, angle = 0.2, t = std::tan(angle);
  MOD_BODY tapered;
  ASSERT_EQ(sheet.Sweep(FRVector(0, 0, d), angle, tapered), 1);
  EXPECT_EQ(tapered.check(), 1);
  MODENT_LIST faces;
  (void)tapered.all_faces(faces);
  // Either end of the sweep may be the one that keeps its size, so it is looked up: it is the face
  // with no extent in z. If more than one face is flat in z, the last in the list wins.
  double referenceZ = -1.0;
  for (int i = 0; i < faces.num_ents(); ++i) {
    const FRBox box = MOD_FACE(faces.get(i)).get_box();
    if (std::fabs(box.high().z() - box.low().z()) < 1e-9) referenceZ = box.low().z();
  }
  // At distance s from the reference face the section is (w ± 2ts)(h ± 2ts). Integrated over d
  // this gives whd ± (w + h)td² + 4t²d³/3. The sign is minus when the reference is at z = d. Here
  // the terms are 1e-6, 1.520e-7 and 6.85e-9, so the volume is about 8.55e-7, or 1.159e-6 with the
  // reference at z = 0.
  const double side = (referenceZ > d / 2 ? -1.0 : 1.0) * (w + h) * t * d * d;
  EXPECT_NEAR(measuredVolume(tapered.data()), w * h * d + side + 4 * t * t * d * d * d / 3, 1e-12);
}

TEST_F(BodyOps, KnittingAndImprintingCurves) {
  // Two squares sharing an edge knit into one sheet.
  MOD_BODY left(fixtures::makeRectSheet(0, 0, 1, 1, 0));
  MOD_BODY right(fixtures::makeRectSheet(1, 0, 2, 1, 0));
  EXPECT_EQ(left.stitch(right, 0), 1);
  // The shared edge stays although both squares lie in one plane: knitting joins the sheets but
  // does not merge their faces.
  EXPECT_EQ(left.num_faces(), 2);
  EXPECT_NEAR(fixtures::measuredArea(left.data()), 2.0, 1e-9);
  EXPECT_EQ(MOD_BODY().stitch(right, 0), 0);

  // A line across the block's top splits it along a new edge with two new vertices.
  MOD_BODY block(fixtures::makeBox(0, 0, 0, 1, 1, 1));
  PK_LINE_sf_t sf{};
  // The line starts at y = -1 and runs along +y, so the interval 0 to 3 covers y from -1 to 2.
  // Only parameters 1 to 2 lie on the top face, which gives one edge ending at y = 0 and y = 1.
  sf.basis_set.location = PK_VECTOR_t{{0.5, -1, 1}};
  sf.basis_set.axis = PK_VECTOR_t{{0, 1, 0}};
  PK_LINE_t line = 0;
  ASSERT_EQ(PK_LINE_create(&sf, &line), 0);
  MODENT_LIST edges, vertices;
  EXPECT_EQ(block.imprintCurveOnWireBody(MOD_CURVE(line), FRInterval(0.0, 3.0), edges, vertices),
            1);
  EXPECT_EQ(edges.num_ents(), 1);
  EXPECT_EQ(vertices.num_ents(), 2);
  EXPECT_EQ(block.num_faces(), 7);
  MODENT_LIST none;
  EXPECT_EQ(block.merge_vertexlist(none, 0), 1);
}

TEST_F(BodyOps, CleanRepairReverseAndMerge) {
  MOD_BODY block(fixtures::makeBlock(0.01, 0.01, 0.01));
  // Free geometry made outside the library's scope is the host's and survives the clean-up;
  // what the library left free inside its scope goes.
  const PK_POINT_sf_t at{{{1, 2, 3}}};
  PK_POINT_t hostPoint = 0, libraryPoint = 0;
  ASSERT_EQ(PK_POINT_create(&at, &hostPoint), 0);
  ASSERT_EQ(FR_KERNEL_begin_library_scope(), 0);
  ASSERT_EQ(PK_POINT_create(&at, &libraryPoint), 0);
  // The clean-up is called while the library scope is still open.
  EXPECT_EQ(block.clean(), 1);
  ASSERT_EQ(FR_KERNEL_end_library_scope(), 0);
  EXPECT_TRUE(alive(hostPoint));
  EXPECT_FALSE(alive(libraryPoint));
  EXPECT_EQ(block.num_faces(), 6);
  EXPECT_EQ(MOD_BODY().clean(), 0);
  EXPECT_EQ(block.repair(), 1);
  // The list is still empty for the first merge, which counts as success; it is filled with the
  // block's edges only for the second.
  MODENT_LIST edges;
  EXPECT_EQ(block.merge_edgelist(edges), 1);
  (void)block.all_edges(edges);
  EXPECT_EQ(block.merge_edgevertexlist(edges), 1) << "failures to merge are not reported";
  EXPECT_EQ(block.num_faces(), 6) << "a block has nothing redundant";

  // Volume doubles as a test of orientation: it reports failure for the reversed block and success
  // again once a second reversal has restored it.
  block.reverse();
  double volume = 0.0;
  EXPECT_EQ(block.volume(volume), 0) << "inside out";
  block.reverse();
  EXPECT_EQ(block.volume(volume), 1);

  const MOD_BODY wire(fixtures::makePolyline({0, 0, 0, 1, 0, 0, 1, 1, 0}, {}));
  const MOD_EDGE first = wire.firstEdge();
  // The position is copied before the reversal, while the edge handle is used again after it, so
  // the same edge is compared with its own earlier start.
  const FRPosition start = first.start_pos();
  wire.reverse();
  EXPECT_EQ(first.end_pos(), start) << "a wire's edges each run the other way";
}

}  // namespace
}  // namespace fr::modeler_test
