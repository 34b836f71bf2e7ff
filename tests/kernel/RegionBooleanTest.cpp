// A glued boolean worked out round the tool gives the body the whole-body boolean gives: a
// pocket or a hole filled, a boss united on a face, a plug taken out again (also where the
// tool's pieces are told inside the part by a face far from the tool). Faces away from
// the tool keep their tags. A tool touching the part along an edge only goes to the whole-body
// boolean; one near most of the part's faces comes out laid out as the whole-body boolean's.
// Volumes come from the dimensions the bodies were built with.

#include "KernelTestSupport.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/Numbers.h"
#include "fixtures/SplineChamferFixtures.h"
#include "kernel/fr_boolean.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

using fixtures::makeBar;
using fixtures::makeBox;

using fr::fixtures::kPi;
constexpr double kHole = kPi * 0.3 * 0.3;  // a metre of a hole of radius 0.3

struct RegionBooleanOutcome : BooleanOutcome {
  bool farTagsKept = false;       // the far holes' faces still in the body
  FR_KERNEL_boolean_ways_t ways;  // how the boolean was worked out
  std::vector<double> layout;     // of the first result body
};

// The block [0, 6] x [0, 2] x [0, 1] with two through holes of radius 0.3 at (4, 1) and
// (5, 1), far from anything the cases do round x = 1.
PK_BODY_t farHoledBlock() {
  PK_BODY_t block = makeBox(0, 0, 0, 6, 2, 1);
  block = subtracted(block, makeBar(4, 1, 0.3, -1, 2));
  return subtracted(block, makeBar(5, 1, 0.3, -1, 2));
}

// The faces of the body lying at x >= 3.5 (the far holes' walls).
std::vector<PK_FACE_t> farFaces(PK_BODY_t body) {
  std::vector<PK_FACE_t> out;
  for (PK_FACE_t f : faces(body)) {
    PK_BOX_t box;
    if (PK_TOPOL_find_box(f, &box) == PK_ERROR_no_errors && box.coord[0] >= 3.5) out.push_back(f);
  }
  return out;
}

RegionBooleanOutcome regionBooleanRun(const std::function<PK_BODY_t()>& target,
                                      const std::function<PK_BODY_t()>& tool, PK_TOKEN_t function,
                                      PK_TOKEN_t glue) {
  std::vector<PK_FACE_t> far;
  FR_KERNEL_boolean_ways_t before, after;
  RegionBooleanOutcome out;
  static_cast<BooleanOutcome&>(out) = runBoolean(
      target, tool, function, glue,
      [&](PK_BODY_t t) {
        far = farFaces(t);
        EXPECT_EQ(FR_KERNEL_boolean_ways(&before), PK_ERROR_no_errors);
      },
      [&](PK_BODY_t b) { out.layout = layoutOf(b); });
  EXPECT_EQ(FR_KERNEL_boolean_ways(&after), PK_ERROR_no_errors);
  out.ways.region = after.region - before.region;
  out.ways.whole = after.whole - before.whole;
  out.farTagsKept =
      out.bodies > 0 && !far.empty() && std::all_of(far.begin(), far.end(), [&](PK_FACE_t f) {
        return std::find(out.faces.begin(), out.faces.end(), f) != out.faces.end();
      });
  return out;
}

// A countersunk through hole cut out of a plate (a piece of a corpus part round one hole) and
// the plug that fills it, whose faces are copies of the hole's.
struct Countersink {
  const char* part;
  const char* plug;
};
constexpr Countersink kConeDropped{"csk_cone_dropped_part.brep", "csk_cone_dropped_plug.brep"};
constexpr Countersink kWallUnpaired{"csk_wall_unpaired_part.brep", "csk_wall_unpaired_plug.brep"};

PK_BODY_t received(const char* name) {
  const std::string path = std::string(FR_TEST_DATA_DIR) + "/brep/" + name;
  int n = 0;
  PK_PART_t* parts = nullptr;
  EXPECT_EQ(PK_PART_receive(path.c_str(), nullptr, &n, &parts), PK_ERROR_no_errors) << path;
  const PK_BODY_t body = n == 1 ? parts[0] : 0;
  PK_MEMORY_free(parts);
  EXPECT_NE(body, 0) << path;
  return body;
}

void expectSameBody(const RegionBooleanOutcome& region, const RegionBooleanOutcome& whole) {
  EXPECT_EQ(region.bodies, whole.bodies);
  EXPECT_NEAR(region.volume, whole.volume, 1e-9);
  EXPECT_EQ(region.faces.size(), whole.faces.size());
  ASSERT_EQ(region.areas.size(), whole.areas.size());
  for (std::size_t i = 0; i < whole.areas.size(); ++i)
    EXPECT_NEAR(region.areas[i], whole.areas[i], 1e-9) << "area " << i;
}

// A boolean of a table of cases, and the volume it gives.
struct VolumeCase {
  const char* what;
  std::function<PK_BODY_t()> target, tool;
  PK_TOKEN_t function;
  double volume;
};

struct RegionAndWhole {
  RegionBooleanOutcome region, whole;
};

// The case glued, worked out round the tool, and plain over the whole body: the glued one must
// come out of the region as one valid body of the case's volume.
RegionAndWhole bothWays(const VolumeCase& c) {
  RegionAndWhole out{regionBooleanRun(c.target, c.tool, c.function, PK_boolean_glue_coincident),
                     regionBooleanRun(c.target, c.tool, c.function, PK_boolean_glue_none)};
  EXPECT_EQ(out.whole.err, PK_ERROR_no_errors);
  EXPECT_EQ(out.region.err, PK_ERROR_no_errors);
  EXPECT_EQ(out.region.ways.region, 1);
  EXPECT_EQ(out.region.ways.whole, 0);
  EXPECT_EQ(out.whole.ways.region + out.whole.ways.whole, 0);
  EXPECT_EQ(out.region.bodies, 1);
  EXPECT_TRUE(out.region.valid);
  EXPECT_NEAR(out.region.volume, c.volume, 1e-9);
  return out;
}

TEST(RegionBooleanTest, TheRegionGivesTheWholeBodysAnswer) {
  const double block = 12.0 - 2 * kHole;
  const VolumeCase cases[] = {
      {"pocket filled",
       [] { return subtracted(farHoledBlock(), makeBox(0.5, 0.5, 0.5, 1.5, 1.5, 2)); },
       [] { return makeBox(0.5, 0.5, 0.5, 1.5, 1.5, 1); }, PK_boolean_unite, block},
      {"blind hole filled", [] { return subtracted(farHoledBlock(), makeBar(1, 1, 0.3, 0.4, 2)); },
       [] { return makeBar(1, 1, 0.3, 0.4, 1); }, PK_boolean_unite, block},
      {"through hole filled", [] { return subtracted(farHoledBlock(), makeBar(1, 1, 0.3, -1, 2)); },
       [] { return makeBar(1, 1, 0.3, 0, 1); }, PK_boolean_unite, block},
      // A ray from the plug's top leaves through the top face's plane inside the hole's loop,
      // which is no crossing.
      {"wide through hole partly filled",
       [] { return subtracted(farHoledBlock(), makeBar(1, 1, 0.8, -1, 2)); },
       [] { return makeBar(1, 1, 0.8, 0, 0.8); }, PK_boolean_unite, block - 0.2 * kPi * 0.64},
      {"boss united on the top face", farHoledBlock,
       [] { return makeBox(0.5, 0.5, 1, 1.5, 1.5, 1.5); }, PK_boolean_unite, block + 0.5},
      {"plug taken out", farHoledBlock, [] { return makeBar(1, 1, 0.3, 0.4, 1); },
       PK_boolean_subtract, block - 0.6 * kHole},
      {"boss taken off",
       [] {
         PK_BODY_t part = subtracted(makeBox(0, 0, 0, 6, 2, 1.5), makeBox(1.5, -1, 1, 7, 3, 2));
         part = subtracted(part, makeBar(4, 1, 0.3, -1, 2));
         return subtracted(part, makeBar(5, 1, 0.3, -1, 2));
       },
       [] { return makeBox(0, 0, 1, 1.5, 2, 1.5); }, PK_boolean_subtract, block},
      // The slot cuts the top face in two, each piece keeping the far holes on its side.
      {"slot cut across a face with holes on both sides",
       [] { return subtracted(farHoledBlock(), makeBar(1, 1, 0.3, -1, 2)); },
       [] { return makeBox(2.5, 0, 0.5, 3, 2, 1); }, PK_boolean_subtract, block - kHole - 0.5},
      // The tool's walls lie on part of the pocket's or hole's walls only: those are split.
      {"pocket partly filled",
       [] { return subtracted(farHoledBlock(), makeBox(0.5, 0.5, 0.5, 1.5, 1.5, 2)); },
       [] { return makeBox(0.5, 0.5, 0.5, 1.5, 1.5, 0.8); }, PK_boolean_unite, block - 0.2},
      {"blind hole partly filled",
       [] { return subtracted(farHoledBlock(), makeBar(1, 1, 0.3, 0.4, 2)); },
       [] { return makeBar(1, 1, 0.3, 0.4, 0.7); }, PK_boolean_unite, block - 0.3 * kHole},
      // Openings crossing the part's outline, filled by their own solids: the fill's faces
      // meet the part's on whole edges and lie beside its faces in their planes.
      {"notch through an edge filled",
       [] { return subtracted(farHoledBlock(), makeBox(0.5, -1, 0.5, 1.5, 0.5, 2)); },
       [] { return makeBox(0.5, 0, 0.5, 1.5, 0.5, 1); }, PK_boolean_unite, block},
      {"slot through the height filled",
       [] { return subtracted(farHoledBlock(), makeBox(0.5, 0.5, -1, 1.5, 3, 2)); },
       [] { return makeBox(0.5, 0.5, 0, 1.5, 2, 1); }, PK_boolean_unite, block},
      {"step filled", [] { return subtracted(farHoledBlock(), makeBox(-1, -1, 0.5, 1.5, 3, 2)); },
       [] { return makeBox(0, 0, 0.5, 1.5, 2, 1); }, PK_boolean_unite, block},
      // The plug's top lies inside a tall part: a ray from it leaves the part only through
      // faces far from the plug (the top and the far sides).
      {"plug taken out of a tall part's floor",
       [] { return subtracted(makeBox(0, 0, 0, 6, 4, 4), makeBar(5, 2, 0.3, -1, 5)); },
       [] { return makeBar(1, 1, 0.3, 0, 0.6); }, PK_boolean_subtract,
       96.0 - 4 * kHole - 0.6 * kHole},
  };
  for (const VolumeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [region, whole] = bothWays(c);
    EXPECT_TRUE(region.farTagsKept);
    expectSameBody(region, whole);
  }
}

// The block [0, 6] x [0, 2] x [0, 1] with five notches 0.25 wide and 0.2 deep in its far side
// (x from 3): the top face's outline has 24 edges, far from anything done round x = 1.
PK_BODY_t notchedBlock() {
  PK_BODY_t block = makeBox(0, 0, 0, 6, 2, 1);
  for (int k = 0; k < 5; ++k) {
    const double x = 3.0 + 0.5 * k;
    block = subtracted(block, makeBox(x, 1.8, -1, x + 0.25, 3, 2));
  }
  return block;
}

// notchedBlock with its far corners rounded off by bars of radius 0.3: arcs in the outline.
PK_BODY_t roundedNotchedBlock() {
  const PK_BODY_t block = subtracted(notchedBlock(), makeBar(6, 0, 0.3, -1, 2));
  return subtracted(block, makeBar(6, 2, 0.3, -1, 2));
}

// notchedBlock with a slot 1.4 wide and 0.6 deep open at y = 0: its top face is a U round the
// slot.
PK_BODY_t slottedNotchedBlock() {
  return subtracted(notchedBlock(), makeBox(0.3, -1, 0.4, 1.7, 1.6, 2));
}

// The top face of a long outline is split round the tool near one side: the piece round the
// tool keeps the face's outline and tag, and the body is the whole-body boolean's. A tool
// beside the face, outside its outline, leaves it whole.
TEST(RegionBooleanTest, AFaceOfALongOutlineKeepsItsOutlineRoundTheTool) {
  constexpr double kNotches = 5 * 0.25 * 0.2;
  constexpr double kCorners = 2 * 0.25 * kPi * 0.3 * 0.3;
  constexpr double kSlot = 1.4 * 1.6;
  struct Case {
    const char* what;
    std::function<PK_BODY_t()> target, tool;
    PK_TOKEN_t function;
    double volume, top;  // the body's volume, the top face's area after
  } cases[] = {
      {"boss united", notchedBlock, [] { return makeBox(0.5, 0.5, 1, 1.5, 1.5, 1.5); },
       PK_boolean_unite, 12.0 - kNotches + 0.5, 12.0 - kNotches - 1.0},
      {"pocket cut", notchedBlock, [] { return makeBox(0.5, 0.5, 0.5, 1.5, 1.5, 1); },
       PK_boolean_subtract, 12.0 - kNotches - 0.5, 12.0 - kNotches - 1.0},
      {"pocket filled",
       [] { return subtracted(notchedBlock(), makeBox(0.5, 0.5, 0.5, 1.5, 1.5, 2)); },
       [] { return makeBox(0.5, 0.5, 0.5, 1.5, 1.5, 1); }, PK_boolean_unite, 12.0 - kNotches,
       12.0 - kNotches - 1.0},
      {"boss united on a face whose outline has arcs", roundedNotchedBlock,
       [] { return makeBox(0.5, 0.5, 1, 1.5, 1.5, 1.5); }, PK_boolean_unite,
       12.0 - kNotches - kCorners + 0.5, 12.0 - kNotches - kCorners - 1.0},
      // The tool rises to the top face's plane in the slot, outside the face's outline and
      // away from its edges: the face goes into the fuse whole and is left as it was.
      {"boss in a slot up to the top", slottedNotchedBlock,
       [] { return makeBox(0.7, 0.5, 0.4, 1.3, 1.1, 1); }, PK_boolean_unite,
       12.0 - kNotches - 0.6 * kSlot + 0.6 * 0.6 * 0.6, 12.0 - kNotches - kSlot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RegionBooleanOutcome whole =
        regionBooleanRun(c.target, c.tool, c.function, PK_boolean_glue_none);
    PK_FACE_t top = 0;
    FR_KERNEL_boolean_ways_t before, after;
    RegionBooleanOutcome region;
    static_cast<BooleanOutcome&>(region) =
        runBoolean(c.target, c.tool, c.function, PK_boolean_glue_coincident, [&](PK_BODY_t t) {
          for (PK_FACE_t f : faces(t)) {
            PK_BOX_t box;
            if (PK_TOPOL_find_box(f, &box) == PK_ERROR_no_errors && box.coord[2] > 0.99 &&
                box.coord[5] < 1.01 && box.coord[3] - box.coord[0] > 5.9)
              top = f;
          }
          EXPECT_EQ(FR_KERNEL_boolean_ways(&before), PK_ERROR_no_errors);
        });
    ASSERT_EQ(FR_KERNEL_boolean_ways(&after), PK_ERROR_no_errors);
    ASSERT_EQ(whole.err, PK_ERROR_no_errors);
    ASSERT_EQ(region.err, PK_ERROR_no_errors);
    EXPECT_EQ(after.region - before.region, 1);
    EXPECT_TRUE(region.valid);
    EXPECT_NEAR(region.volume, c.volume, 1e-9);
    expectSameBody(region, whole);
    ASSERT_NE(top, 0);
    ASSERT_NE(std::find(region.faces.begin(), region.faces.end(), top), region.faces.end());
    EXPECT_NEAR(fixtures::measuredArea(top), c.top, 1e-9);
  }
}

TEST(RegionBooleanTest, WhatTheRegionCannotDecideRunsOverTheWholeBody) {
  struct Case {
    const char* what;
    std::function<PK_BODY_t()> target, tool;
  } cases[] = {
      // United, the two would meet along an edge only: no manifold solid.
      {"tool touching along an edge", farHoledBlock, [] { return makeBox(-1, 0, 1, 0, 2, 2); }},
      // A closed void inside: the part has two shells.
      {"part with a void",
       [] {
         PK_BODY_t part =
             subtracted(makeBox(0, 0, 0, 6, 2, 1), makeBox(4, 0.5, 0.25, 5, 1.5, 0.75));
         return subtracted(part, makeBar(1, 1, 0.3, 0.4, 2));
       },
       [] { return makeBar(1, 1, 0.3, 0.4, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RegionBooleanOutcome whole =
        regionBooleanRun(c.target, c.tool, PK_boolean_unite, PK_boolean_glue_none);
    const RegionBooleanOutcome region =
        regionBooleanRun(c.target, c.tool, PK_boolean_unite, PK_boolean_glue_coincident);
    EXPECT_EQ(region.ways.region, 0);
    EXPECT_EQ(region.ways.whole, 1);
    ASSERT_EQ(region.err, whole.err);
    if (whole.err == PK_ERROR_no_errors) expectSameBody(region, whole);
  }
}

// A tool near most of the part's faces is worked out round it all the same, its result laid
// out as the whole-body boolean lays out its own: the same faces in the same order, each
// with its loops in the same order, and the same edges in the same order (the tags of what
// the boolean makes follow that order).
TEST(RegionBooleanTest, AToolNearMostFacesGivesTheWholeBodysLayout) {
  const VolumeCase cases[] = {
      // Every face of the block lies near the plug.
      {"small part filled",
       [] { return subtracted(makeBox(0, 0, 0, 0.62, 0.62, 1), makeBar(0.31, 0.31, 0.3, 0.4, 2)); },
       [] { return makeBar(0.31, 0.31, 0.3, 0.4, 1); }, PK_boolean_unite, 0.62 * 0.62},
      {"plug taken out of a small part", [] { return makeBox(0, 0, 0, 0.62, 0.62, 1); },
       [] { return makeBar(0.31, 0.31, 0.3, 0.4, 1); }, PK_boolean_subtract,
       0.62 * 0.62 - 0.6 * kHole},
      // The top face round the pocket also holds a hole far from the tool: its loop stays
      // where the whole-body boolean puts it.
      {"pocket filled beside a far hole",
       [] {
         const PK_BODY_t part =
             subtracted(makeBox(0, 0, 0, 2, 1, 1), makeBar(1.7, 0.5, 0.1, -1, 2));
         return subtracted(part, makeBox(0.05, 0.05, 0.5, 1.2, 0.95, 2));
       },
       [] { return makeBox(0.05, 0.05, 0.5, 1.2, 0.95, 1); }, PK_boolean_unite, 2.0 - kPi * 0.01},
  };
  for (const VolumeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [region, whole] = bothWays(c);
    EXPECT_EQ(firstDifference(region.layout, whole.layout), -1);
  }
}

// The fuse can leave a tool face lying on the part's boundary without any piece, or with a
// piece missing edges (here the plug's cone, and in the second case also its wall: faces whose
// split edges it does not chain), so the hole's faces are paired with nothing. The region
// pairs them by their common edges and fills the hole: one valid solid of the part's and the
// plug's volume, as the whole body gives where it gives one. In the second case the
// whole-body boolean does not make one solid.
TEST(RegionBooleanTest, APartFaceIsPairedWithTheToolFaceTheFuseLeftApart) {
  for (const Countersink& c : {kConeDropped, kWallUnpaired}) {
    SCOPED_TRACE(c.part);
    ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
    const double filled =
        fixtures::measuredVolume(received(c.part)) + fixtures::measuredVolume(received(c.plug));
    const auto part = [&] { return received(c.part); };
    const auto plug = [&] { return received(c.plug); };
    const RegionBooleanOutcome region =
        regionBooleanRun(part, plug, PK_boolean_unite, PK_boolean_glue_coincident);
    ASSERT_EQ(region.err, PK_ERROR_no_errors);
    EXPECT_EQ(region.ways.region, 1);
    EXPECT_EQ(region.ways.whole, 0);
    EXPECT_EQ(region.bodies, 1);
    EXPECT_TRUE(region.valid);
    EXPECT_NEAR(region.volume, filled, 1e-15);
    // The part's top and bottom faces and the plug's two ends stay; the hole's walls go.
    EXPECT_EQ(region.faces.size(), 9u);
    const RegionBooleanOutcome whole =
        regionBooleanRun(part, plug, PK_boolean_unite, PK_boolean_glue_none);
    if (whole.err == PK_ERROR_no_errors && whole.bodies == 1) expectSameBody(region, whole);
  }
}

// The change a boolean made is measured on the faces it changed, whichever way it was worked
// out; it is answered only for the shape that boolean made.
// A vertical bar mirrored in the plane x = 0: its surfaces' axes turn left-handed.
PK_BODY_t mirroredBar(double x, double y, double r, double z0, double z1) {
  const PK_BODY_t bar = makeBar(-x, y, r, z0, z1);
  PK_TRANSF_sf_t sf{};
  sf.matrix[0][0] = -1.0;
  sf.matrix[1][1] = sf.matrix[2][2] = sf.matrix[3][3] = 1.0;
  PK_TRANSF_t mirror = 0;
  EXPECT_EQ(PK_TRANSF_create(&sf, &mirror), PK_ERROR_no_errors);
  EXPECT_EQ(PK_BODY_transform(bar, mirror, 1e-6), PK_ERROR_no_errors);
  return bar;
}

// Axes at (x, y, z), along axis with the reference direction ref.
PK_AXIS2_sf_t axesAt(double x, double y, double z, PK_VECTOR1_t axis = PK_VECTOR1_t{{0, 0, 1}},
                     PK_VECTOR1_t ref = PK_VECTOR1_t{{1, 0, 0}}) {
  PK_AXIS2_sf_t basis{};
  basis.location = PK_VECTOR_t{{x, y, z}};
  basis.axis = axis;
  basis.ref_direction = ref;
  return basis;
}

// A cone narrowing upwards from radius r at z0 to r - h tan(angle) at z0 + h, at (x, y).
PK_BODY_t makeFrustum(double x, double y, double r, double z0, double h, double angle) {
  const PK_AXIS2_sf_t basis = axesAt(x, y, z0);
  PK_BODY_t cone = 0;
  EXPECT_EQ(PK_BODY_create_solid_cone(r, h, angle, &basis, &cone), PK_ERROR_no_errors);
  return cone;
}

PK_BODY_t makeBall(double x, double y, double z, double r) {
  const PK_AXIS2_sf_t basis = axesAt(x, y, z);
  PK_BODY_t ball = 0;
  EXPECT_EQ(PK_BODY_create_solid_sphere(r, &basis, &ball), PK_ERROR_no_errors);
  return ball;
}

// A bar of radius r along x from x0 to x1, its axis at (y, z).
PK_BODY_t makeCrossBar(double y, double z, double r, double x0, double x1) {
  const PK_AXIS2_sf_t basis = axesAt(x0, y, z, PK_VECTOR1_t{{1, 0, 0}}, PK_VECTOR1_t{{0, 0, 1}});
  PK_BODY_t bar = 0;
  EXPECT_EQ(PK_BODY_create_solid_cyl(r, x1 - x0, &basis, &bar), PK_ERROR_no_errors);
  return bar;
}

// A torus about an axis through (x, y, z), vertical unless given.
PK_BODY_t makeRing(double x, double y, double z, double major, double minor,
                   PK_VECTOR1_t axis = PK_VECTOR1_t{{0, 0, 1}},
                   PK_VECTOR1_t ref = PK_VECTOR1_t{{1, 0, 0}}) {
  const PK_AXIS2_sf_t basis = axesAt(x, y, z, axis, ref);
  PK_BODY_t ring = 0;
  EXPECT_EQ(PK_BODY_create_solid_torus(major, minor, &basis, &ring), PK_ERROR_no_errors);
  return ring;
}

// The change is measured on the faces that differ: planes, cylinders, cones, spheres and tori
// without the library's quadrature, other faces by the library about the same point, so that
// a measure mixing both still closes.
TEST(RegionBooleanTest, TheChangeOfTheLastBooleanIsItsVolume) {
  // Radius 0.4 at the bottom, 0.25 at the top 0.3 higher.
  const double frustum = kPi * 0.3 / 3.0 * (0.4 * 0.4 + 0.4 * 0.25 + 0.25 * 0.25);
  // Two crossing cylinders of radius r share 16 r^3 / 3.
  const double crossed = 16.0 * 0.3 * 0.3 * 0.3 / 3.0;
  // A ring of radii 0.5 and 0.2 centred on the top face: half of it stands out (2 pi^2 R r^2 / 2),
  // cut off along circles of constant v when upright, of constant u when lying on its side.
  const double halfRing = kPi * kPi * 0.5 * 0.2 * 0.2;
  struct Case {
    const char* what;
    std::function<PK_BODY_t()> part;
    PK_TOKEN_t function, glue;
    std::function<PK_BODY_t()> tool;
    double change;
    bool quadrature;  // some face needs the library's measure
  } cases[] = {
      {"plug taken out, region", farHoledBlock, PK_boolean_subtract, PK_boolean_glue_coincident,
       [] { return makeBar(1, 1, 0.3, 0.4, 1); }, -0.6 * kHole, false},
      {"plug taken out, whole", farHoledBlock, PK_boolean_subtract, PK_boolean_glue_none,
       [] { return makeBar(1, 1, 0.3, 0.4, 1); }, -0.6 * kHole, false},
      {"boss united, region", farHoledBlock, PK_boolean_unite, PK_boolean_glue_coincident,
       [] { return makeBox(0.5, 0.5, 1, 1.5, 1.5, 1.5); }, 0.5, false},
      {"mirrored plug taken out", farHoledBlock, PK_boolean_subtract, PK_boolean_glue_coincident,
       [] { return mirroredBar(1, 1, 0.3, 0.4, 1); }, -0.6 * kHole, false},
      {"countersink cut", farHoledBlock, PK_boolean_subtract, PK_boolean_glue_coincident,
       [] { return makeFrustum(1, 1, 0.4, 0.7, 0.3, std::atan(0.5)); }, -frustum, false},
      {"ball taken out of the middle", farHoledBlock, PK_boolean_subtract, PK_boolean_glue_none,
       [] { return makeBall(2, 1, 0.5, 0.25); }, -4.0 / 3.0 * kPi * 0.25 * 0.25 * 0.25, false},
      {"ring taken out of the middle", farHoledBlock, PK_boolean_subtract, PK_boolean_glue_none,
       [] { return makeRing(2, 1, 0.5, 0.3, 0.1); }, -2.0 * kPi * kPi * 0.3 * 0.1 * 0.1, false},
      {"upright ring half sunk, united", farHoledBlock, PK_boolean_unite, PK_boolean_glue_none,
       [] { return makeRing(1.5, 1, 1, 0.5, 0.2); }, halfRing, false},
      {"upright ring half sunk, taken out", farHoledBlock, PK_boolean_subtract,
       PK_boolean_glue_none, [] { return makeRing(1.5, 1, 1, 0.5, 0.2); }, -halfRing, false},
      {"ring on its side half sunk, united", farHoledBlock, PK_boolean_unite,
       PK_boolean_glue_none,
       [] { return makeRing(1.5, 1, 1, 0.5, 0.2, PK_VECTOR1_t{{1, 0, 0}}, PK_VECTOR1_t{{0, 1, 0}}); },
       halfRing, false},
      // The walls meet along curves whose parameter curves are splines.
      {"bar bored across a through hole",
       [] { return subtracted(farHoledBlock(), makeBar(1, 1, 0.3, -1, 2)); }, PK_boolean_subtract,
       PK_boolean_glue_none, [] { return makeCrossBar(1, 0.5, 0.3, 0.5, 1.5); }, -(kHole - crossed),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
    const PK_BODY_t part = c.part();
    const PK_BODY_t tool = c.tool();
    const PK_BODY_t other = makeBox(10, 0, 0, 11, 1, 1);
    PK_BODY_boolean_o_t options;
    options.function = c.function;
    options.glue = c.glue;
    PK_boolean_r_t result;
    const int library = FR_KERNEL_ask_faces_measured_by_quadrature();
    ASSERT_EQ(PK_BODY_boolean_2(part, 1, &tool, &options, nullptr, &result), PK_ERROR_no_errors);
    (void)PK_boolean_r_f(&result);
    double change = 0.0;
    ASSERT_EQ(FR_KERNEL_BODY_boolean_change(part, &change), PK_ERROR_no_errors);
    EXPECT_NEAR(change, c.change, 1e-9);
    EXPECT_EQ(FR_KERNEL_ask_faces_measured_by_quadrature() > library, c.quadrature);
    EXPECT_EQ(FR_KERNEL_BODY_boolean_change(other, &change), PK_ERROR_bad_value);
    EXPECT_EQ(FR_KERNEL_BODY_boolean_change(part, nullptr), PK_ERROR_null_arg);
    // A later change of the part's shape.
    ASSERT_EQ(PK_BODY_reverse_orientation(part), PK_ERROR_no_errors);
    EXPECT_EQ(FR_KERNEL_BODY_boolean_change(part, &change), PK_ERROR_bad_value);
  }
}

// A fill whose faces are splines is measured by quadrature, which errs on them by more than
// the glued result's tolerance: the region's answer holds all the same, and a fill that
// really crosses the part (sunk into it) still goes to the whole body.
TEST(RegionBooleanTest, ASplineFillIsToldByItsVolumeDespiteQuadrature) {
  struct Case {
    const char* what;
    double lift;  // the fill moved up out of its pocket
    int region;
  } cases[] = {
      {"fill in its pocket", 0.0, 1},
      {"fill sunk into the part", -0.001, 0},
  };
  // A plate with the spline block sunk into its top, its far holes making most faces far.
  const auto part = [] {
    PK_BODY_t plate = makeBox(-0.02, -0.03, -0.01, 0.3, 0.06, 0.02);
    for (int i = 0; i < 4; ++i)
      plate = subtracted(plate, makeBar(0.12 + 0.04 * i, 0.0, 0.005, -1, 1));
    return subtracted(plate, fixtures::makeSplineChamferBlock(0).body);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto fill = [&] {
      const PK_BODY_t block = fixtures::makeSplineChamferBlock(0).body;
      if (c.lift != 0.0) {
        PK_TRANSF_t move = 0;
        EXPECT_EQ(PK_TRANSF_create_translation(vec(0, 0, c.lift), &move), PK_ERROR_no_errors);
        EXPECT_EQ(PK_BODY_transform(block, move, 0.0), PK_ERROR_no_errors);
      }
      return block;
    };
    const RegionBooleanOutcome region =
        regionBooleanRun(part, fill, PK_boolean_unite, PK_boolean_glue_coincident);
    ASSERT_EQ(region.err, PK_ERROR_no_errors);
    EXPECT_EQ(region.ways.region, c.region);
    EXPECT_EQ(region.ways.whole, 1 - c.region);
    EXPECT_EQ(region.bodies, 1);
    EXPECT_TRUE(region.valid);
    // The fill's spline face lies on the pocket's, one surface copied: the two are left out
    // of the fuse as a pair, and the body is the whole-body boolean's.
    if (c.region == 1) {
      const RegionBooleanOutcome whole =
          regionBooleanRun(part, fill, PK_boolean_unite, PK_boolean_glue_none);
      ASSERT_EQ(whole.err, PK_ERROR_no_errors);
      expectSameBody(region, whole);
    }
  }
}

// A fill whose faces are copies of the part's surfaces: a notch cut into a round bar's side,
// filled by the bar's own piece there. Where the fill's round face meets the bar's along the
// notch's rims, the region puts it on the bar's own surface (the round faces then share one
// surface, where the whole-body boolean's lie on two), and the body is the whole-body
// boolean's, the whole bar.
TEST(RegionBooleanTest, AFillOnThePartsOwnSurfaceSharesIt) {
  const auto bar = [] { return makeBar(0, 0, 0.3, 0, 1); };
  const auto notch = [] { return makeBox(0.1, -1, 0.4, 1, 1, 0.6); };
  const auto part = [&] { return subtracted(bar(), notch()); };
  const auto fill = [&] { return intersected(bar(), notch()); };
  // The round faces of the result and the surfaces they lie on.
  const auto roundFaces = [](PK_BODY_t body, int& n, int& surfaces) {
    std::vector<PK_SURF_t> seen;
    n = 0;
    for (PK_FACE_t f : faces(body)) {
      PK_SURF_t surf = PK_ENTITY_null;
      ASSERT_EQ(PK_FACE_ask_surf(f, &surf), PK_ERROR_no_errors);
      if (classOf(surf) != PK_CLASS_cyl) continue;
      ++n;
      if (std::find(seen.begin(), seen.end(), surf) == seen.end()) seen.push_back(surf);
    }
    surfaces = static_cast<int>(seen.size());
  };
  int n = 0, surfaces = 0;
  FR_KERNEL_boolean_ways_t before, after;
  const BooleanOutcome glued = runBoolean(
      part, fill, PK_boolean_unite, PK_boolean_glue_coincident,
      [&](PK_BODY_t) { ASSERT_EQ(FR_KERNEL_boolean_ways(&before), PK_ERROR_no_errors); },
      [&](PK_BODY_t b) { roundFaces(b, n, surfaces); });
  ASSERT_EQ(glued.err, PK_ERROR_no_errors);
  ASSERT_EQ(FR_KERNEL_boolean_ways(&after), PK_ERROR_no_errors);
  EXPECT_EQ(after.region - before.region, 1);
  EXPECT_EQ(after.whole - before.whole, 0);
  EXPECT_EQ(glued.bodies, 1);
  EXPECT_TRUE(glued.valid);
  EXPECT_NEAR(glued.volume, kPi * 0.3 * 0.3, 1e-9);
  const int gluedRound = n;
  EXPECT_GE(gluedRound, 2);
  EXPECT_EQ(surfaces, 1);
  const BooleanOutcome whole = runBoolean(part, fill, PK_boolean_unite, PK_boolean_glue_none,
                                          nullptr, [&](PK_BODY_t b) { roundFaces(b, n, surfaces); });
  ASSERT_EQ(whole.err, PK_ERROR_no_errors);
  EXPECT_EQ(glued.faces.size(), whole.faces.size());
  EXPECT_NEAR(glued.volume, whole.volume, 1e-9);
  ASSERT_EQ(glued.areas.size(), whole.areas.size());
  for (std::size_t i = 0; i < whole.areas.size(); ++i)
    EXPECT_NEAR(glued.areas[i], whole.areas[i], 1e-9) << "area " << i;
  EXPECT_EQ(n, gluedRound);
  EXPECT_EQ(surfaces, 2);
}

// A void the boolean makes is a shell of its own: the region, which makes one shell, leaves
// such booleans to the whole body. A tool inside the part meeting none of its faces, and a
// lid closing a pocket.
TEST(RegionBooleanTest, ABooleanLeavingAVoidRunsOverTheWholeBody) {
  struct Case {
    const char* what;
    std::function<PK_BODY_t()> target, tool;
    PK_TOKEN_t function;
    double volume;
  } cases[] = {
      // Close under the top face: that face lies near the tool.
      {"tool meeting no face", [] { return makeBox(0, 0, 0, 6, 2, 1); },
       [] { return makeBox(0.5, 0.5, 0.5, 1, 1, 0.98); }, PK_boolean_subtract, 12.0 - 0.12},
      {"lid on a pocket",
       [] { return subtracted(makeBox(0, 0, 0, 6, 2, 1), makeBox(0.5, 0.5, 0.5, 1.5, 1.5, 2)); },
       [] { return makeBox(0.25, 0.25, 1, 1.75, 1.75, 1.2); }, PK_boolean_unite, 12.0 - 0.5 + 0.45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RegionBooleanOutcome whole =
        regionBooleanRun(c.target, c.tool, c.function, PK_boolean_glue_none);
    const RegionBooleanOutcome region =
        regionBooleanRun(c.target, c.tool, c.function, PK_boolean_glue_coincident);
    ASSERT_EQ(whole.err, PK_ERROR_no_errors);
    ASSERT_EQ(region.err, PK_ERROR_no_errors);
    EXPECT_EQ(region.ways.region, 0);
    EXPECT_TRUE(region.valid);
    EXPECT_NEAR(region.volume, c.volume, 1e-9);
    expectSameBody(region, whole);
  }
}

// A common with a block is worked out round the block, the part's faces away from it left
// out; a common of two pieces goes to the whole-body boolean. Volumes, faces and areas come
// from the block's and the part's dimensions.
TEST(RegionBooleanTest, ACommonIsWorkedOutRoundTheTool) {
  struct Case {
    const char* what;
    std::function<PK_BODY_t()> target, tool;
    int region, bodies;
    double volume;
    std::vector<double> areas;  // of the first body's faces, sorted
  } cases[] = {
      {"block on the top face",
       farHoledBlock,
       [] { return makeBox(0.5, 0.5, 0.5, 1.5, 1.5, 2); },
       1,
       1,
       0.5,
       {0.5, 0.5, 0.5, 0.5, 1, 1}},
      // The hole's wall lies inside the block; the other hole's faces lie away from it.
      {"block round a hole",
       farHoledBlock,
       [] { return makeBox(3.5, 0.5, -1, 4.5, 1.5, 2); },
       1,
       1,
       1 - kHole,
       {1 - kHole, 1 - kHole, 1, 1, 1, 1, 0.6 * kPi}},
      {"block across a slot, two pieces",
       [] { return subtracted(makeBox(0, 0, 0, 6, 2, 1), makeBox(0.8, -1, 0.5, 1.2, 3, 2)); },
       [] { return makeBox(0.5, 0.5, 0.6, 1.5, 1.5, 2); },
       0,
       2,
       0.12,
       {0.12, 0.12, 0.3, 0.3, 0.4, 0.4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RegionBooleanOutcome region =
        regionBooleanRun(c.target, c.tool, PK_boolean_intersect, PK_boolean_glue_none);
    ASSERT_EQ(region.err, PK_ERROR_no_errors);
    EXPECT_EQ(region.ways.region, c.region);
    EXPECT_EQ(region.ways.whole, 1 - c.region);
    EXPECT_EQ(region.bodies, c.bodies);
    EXPECT_TRUE(region.valid);
    EXPECT_NEAR(region.volume, c.volume, 1e-9);
    ASSERT_EQ(region.areas.size(), c.areas.size());
    for (std::size_t i = 0; i < c.areas.size(); ++i)
      EXPECT_NEAR(region.areas[i], c.areas[i], 1e-9) << "area " << i;
  }
}

}  // namespace
}  // namespace fr::kernel_test
