// Sweeps, spins, tapers, thickening and offsets; volumes from the profiles' dimensions.

#include "KernelTestSupport.h"
#include "fixtures/CompareFixtures.h"
#include "fixtures/FaceCheckFixtures.h"
#include "fixtures/HoledFaceFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace fr::kernel_test {
namespace {

using fixtures::makeRectSheet;
using fixtures::measuredArea;
using fixtures::measuredVolume;

PK_BOX_t sweepBoxOf(PK_TOPOL_t topol) {
  PK_BOX_t box{};
  EXPECT_EQ(PK_TOPOL_find_box(topol, &box), PK_ERROR_no_errors);
  return box;
}

class SweepTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors); }
};

TEST_F(SweepTest, SweepingProfiles) {
  // A 2 x 3 sheet swept 4 up: a solid of 24 whose bottom is the sheet's face, one lateral
  // face per edge of the rectangle.
  const PK_BODY_t sheet = makeRectSheet(0, 0, 2, 3, 0);
  const PK_FACE_t face = faces(sheet).front();
  const std::vector<int> profileEdges = edges(sheet);
  int n = 0;
  PK_FACE_t* laterals = nullptr;
  PK_TOPOL_t* bases = nullptr;
  ASSERT_EQ(PK_BODY_sweep(sheet, vec(0, 0, 4), PK_LOGICAL_true, &n, &laterals, &bases),
            PK_ERROR_no_errors);
  ASSERT_EQ(n, 4);
  EXPECT_NEAR(measuredVolume(sheet), 24, 1e-12);
  EXPECT_EQ(faultCount(sheet), 0);
  const std::vector<int> fs = faces(sheet);
  EXPECT_EQ(fs.size(), 6u);
  EXPECT_NE(std::find(fs.begin(), fs.end(), face), fs.end());
  EXPECT_NEAR(sweepBoxOf(face).coord[5], 0, 1e-12);
  for (int i = 0; i < n; ++i) {
    EXPECT_NE(std::find(profileEdges.begin(), profileEdges.end(), bases[i]), profileEdges.end());
    EXPECT_NEAR(sweepBoxOf(laterals[i]).coord[5], 4, 1e-12);
  }
  PK_MEMORY_free(laterals);
  PK_MEMORY_free(bases);

  // Swept aslant, a sheet encloses its area times the height it rises, however far it
  // slides, down to a rise of a thousandth of its side.
  const PK_BODY_t slanted = makeRectSheet(0, 0, 1, 1, 0);
  ASSERT_EQ(PK_BODY_sweep(slanted, vec(3, 0, 0.5), PK_LOGICAL_true, &n, nullptr, nullptr),
            PK_ERROR_no_errors);
  EXPECT_NEAR(measuredVolume(slanted), 0.5, 1e-12);
  const PK_BODY_t low = makeRectSheet(0, 0, 1, 1, 0);
  ASSERT_EQ(PK_BODY_sweep(low, vec(1, 0, 1e-3), PK_LOGICAL_false, &n, nullptr, nullptr),
            PK_ERROR_no_errors);
  EXPECT_NEAR(measuredVolume(low), 1e-3, 1e-12);

  // A wire swept sideways: a sheet of its length times the distance.
  const PK_BODY_t wire = fixtures::makePolyline({0, 0, 0, 1, 0, 0, 1, 1, 0}, {});
  ASSERT_EQ(PK_BODY_sweep(wire, vec(0, 0, 2), PK_LOGICAL_true, &n, nullptr, nullptr),
            PK_ERROR_no_errors);
  EXPECT_EQ(n, 2);
  EXPECT_NEAR(measuredArea(wire), 4, 1e-12);

  // A solid cannot be swept; a zero vector neither; nothing changes.
  const PK_BODY_t solid = fixtures::makeBox(0, 0, 0, 1, 1, 1);
  EXPECT_EQ(PK_BODY_sweep(solid, vec(0, 0, 1), PK_LOGICAL_true, &n, nullptr, nullptr),
            PK_ERROR_wrong_class);
  const std::vector<int> tags = allTags(wire);
  EXPECT_EQ(PK_BODY_sweep(wire, vec(0, 0, 0), PK_LOGICAL_true, &n, nullptr, nullptr),
            PK_ERROR_bad_value);
  EXPECT_EQ(allTags(wire), tags);

  // Profiles moved within themselves would give a solid of no volume or a sheet of no area:
  // refused, local check or not, and nothing changes.
  const PK_AXIS1_sf_t normal{vec(0.5, 0.5, 0), vec(0, 0, 1)};
  struct Flat {
    const char* what;
    PK_BODY_t profile;
    std::function<PK_ERROR_code_t(PK_BODY_t)> move;
  } flat[] = {
      {"a sheet along its plane", makeRectSheet(0, 0, 1, 1, 0),
       [](PK_BODY_t b) {
         return PK_BODY_sweep(b, vec(1, 1, 0), PK_LOGICAL_false, nullptr, nullptr, nullptr);
       }},
      {"a sheet about its normal", makeRectSheet(0, 0, 1, 1, 0),
       [&](PK_BODY_t b) {
         return PK_BODY_spin(b, &normal, 1.0, PK_LOGICAL_true, nullptr, nullptr, nullptr);
       }},
      {"a line along itself", fixtures::makePolyline({0, 0, 0, 1, 0, 0}, {}),
       [](PK_BODY_t b) {
         return PK_BODY_sweep(b, vec(2, 0, 0), PK_LOGICAL_true, nullptr, nullptr, nullptr);
       }},
  };
  for (const Flat& f : flat) {
    SCOPED_TRACE(f.what);
    const std::vector<int> before = allTags(f.profile);
    EXPECT_EQ(f.move(f.profile), PK_ERROR_bad_value);
    EXPECT_EQ(allTags(f.profile), before);
  }

  // The older form, through a tag list.
  int fail = -1;
  KI_tag_t list = 0, out = 0;
  CRLIST(KI_list_type_tag, &list, &fail);
  const PK_BODY_t other = makeRectSheet(0, 0, 1, 1, 5);
  PTTGLI(list, 1, &other, &fail);
  const double up[3] = {0, 0, 0.5};
  SWEENT(list, up, &out, &fail);
  ASSERT_EQ(fail, 0);
  int length = 0;
  KI_list_length(out, &length, &fail);
  EXPECT_EQ(length, 4);
  EXPECT_NEAR(measuredVolume(other), 0.5, 1e-12);
}

TEST_F(SweepTest, CheckedProfileSweeps) {
  // Planar outlines swept with the check: valid solids of the outline's area times the height
  // the path rises over its plane, one lateral face per outline edge.
  struct Valid {
    const char* what;
    PK_BODY_t profile;
    PK_VECTOR_t path;
    int laterals;
    double volume;
  } valid[] = {
      {"a slot 4 long of radius 1, straight up", fixtures::makeSlotSheet(4, 1), vec(0, 0, 3), 4,
       (2 * 4 + M_PI) * 3},
      {"the slot aslant", fixtures::makeSlotSheet(4, 1), vec(2, 1, 3), 4, (2 * 4 + M_PI) * 3},
      {"the slot downwards", fixtures::makeSlotSheet(4, 1), vec(0, 0, -2), 4, (2 * 4 + M_PI) * 2},
      {"an L of 3 x 1 and 1 x 1",
       fixtures::makePolygonSheet({0, 0, 3, 0, 3, 1, 1, 1, 1, 2, 0, 2}, 1), vec(0, 0, 2), 6, 4 * 2},
      {"a disc of radius 2", fixtures::makeDiscSheet(0, 0, 0, 0, 0, 1, 2, 1e-7), vec(0, 0, 5), 1,
       M_PI * 4 * 5},
  };
  for (const Valid& v : valid) {
    SCOPED_TRACE(v.what);
    int n = 0;
    ASSERT_EQ(PK_BODY_sweep(v.profile, v.path, PK_LOGICAL_true, &n, nullptr, nullptr),
              PK_ERROR_no_errors);
    EXPECT_EQ(n, v.laterals);
    EXPECT_EQ(faces(v.profile).size(), static_cast<size_t>(v.laterals + 2));
    EXPECT_NEAR(measuredVolume(v.profile), v.volume, 1e-9 * v.volume);
    EXPECT_EQ(faultCount(v.profile), 0);
  }

  // Outlines that bound no proper face are refused and leave the profile as it was: a
  // bow-tie whose lobes cancel sweeps no volume; an uneven one crossing itself, and a hole
  // running the same way round as its outer boundary, fail the check, across the plane or
  // aslant.
  const std::vector<double> bowTie{0, 0, 2, 2, 2, 0, 0, 2};
  const std::vector<double> uneven{0, 0, 2, 2, 2, 0, 0, 3};
  struct Refused {
    const char* what;
    PK_BODY_t profile;
    PK_VECTOR_t path;
    PK_ERROR_code_t error;
  } refused[] = {
      {"a bow-tie", fixtures::makePolygonSheet(bowTie, 0), vec(0, 0, 1), PK_ERROR_bad_value},
      {"an uneven bow-tie", fixtures::makePolygonSheet(uneven, 0), vec(0, 0, 1),
       PK_ERROR_modeller_failure},
      {"an uneven bow-tie aslant", fixtures::makePolygonSheet(uneven, 0), vec(1, 1, 1),
       PK_ERROR_modeller_failure},
      {"an unturned hole", fixtures::makeSheetWithUnturnedHole(4, 3, 1), vec(0, 0, 2),
       PK_ERROR_modeller_failure},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    ASSERT_NE(r.profile, 0);
    const std::vector<int> before = allTags(r.profile);
    EXPECT_EQ(PK_BODY_sweep(r.profile, r.path, PK_LOGICAL_true, nullptr, nullptr, nullptr),
              r.error);
    EXPECT_EQ(allTags(r.profile), before);
  }
}

TEST_F(SweepTest, Spinning) {
  // A rectangle in the xz plane from radius 1 to 3, height 2, turned about z: a ring of
  // volume pi (3^2 - 1^2) 2 for a whole turn, half that for half a turn either way.
  struct Case {
    double angle;
    double volume;
  } cases[] = {{2 * M_PI, M_PI * 8 * 2}, {M_PI, M_PI * 8}, {-M_PI / 2, M_PI * 4}};
  const PK_AXIS1_sf_t z{vec(0, 0, 0), vec(0, 0, 1)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    const PK_BODY_t sheet = makeRectSheet(1, 0, 3, 2, 0);
    // The sheet lies in z = 0: turn it up into the xz plane first.
    const PK_TRANSF_sf_t up = {{{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}};
    PK_TRANSF_t t = 0;
    ASSERT_EQ(PK_TRANSF_create(&up, &t), PK_ERROR_no_errors);
    ASSERT_EQ(PK_BODY_transform(sheet, t, 0), PK_ERROR_no_errors);
    int n = 0;
    ASSERT_EQ(PK_BODY_spin(sheet, &z, c.angle, PK_LOGICAL_true, &n, nullptr, nullptr),
              PK_ERROR_no_errors);
    EXPECT_EQ(n, 4);
    EXPECT_NEAR(std::abs(measuredVolume(sheet)), c.volume, 1e-9);
    EXPECT_GT(measuredVolume(sheet), 0);
    EXPECT_EQ(faultCount(sheet), 0);
  }
  // A segment spun round an axis it crosses at one end: a disc.
  int fail = -1;
  KI_tag_t line = 0, trimmed = 0, body = 0, faceList = 0;
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, zdir[3] = {0, 0, 1};
  CRLICU(o, x, &line, &fail);
  CRTRCU(line, 0, 2, &trimmed, &fail);
  CRBYGE(trimmed, &body, &fail);
  SWIENT(body, o, zdir, -2 * M_PI, &faceList, &fail);
  ASSERT_EQ(fail, 0);
  int length = 0;
  KI_list_length(faceList, &length, &fail);
  EXPECT_EQ(length, 1);
  EXPECT_NEAR(measuredArea(body), M_PI * 4, 1e-9);
  const PK_BODY_t sheet = makeRectSheet(1, 0, 3, 2, 0);
  EXPECT_EQ(PK_BODY_spin(sheet, &z, 0, PK_LOGICAL_true, nullptr, nullptr, nullptr),
            PK_ERROR_bad_value);
}

// A half disc of radius r bulging away from the axis, R from it, turned about z: its arc spins
// a torus, whatever way the arc's circle is framed (the booleans work through a general
// surface of revolution far more slowly), and the solid holds pi^2 r^2 (R + 4 r / 3 pi) for a
// whole turn (its area times its centroid's path), a quarter of that for a quarter turn.
TEST_F(SweepTest, AnArcInAPlaneThroughTheAxisSpinsATorus) {
  constexpr double R = 0.02, r = 0.003, h = 0.01;
  const double whole = M_PI * M_PI * r * r * (R + 4 * r / (3 * M_PI));
  const PK_AXIS1_sf_t z{vec(0, 0, 0), vec(0, 0, 1)};
  for (const double angle : {2 * M_PI, -M_PI / 2}) {
    SCOPED_TRACE(angle);
    const PK_BODY_t sheet = fixtures::makeHalfDiscSheet(R, h, r);
    ASSERT_NE(sheet, 0);
    ASSERT_EQ(PK_BODY_spin(sheet, &z, angle, PK_LOGICAL_true, nullptr, nullptr, nullptr),
              PK_ERROR_no_errors);
    EXPECT_NEAR(std::abs(measuredVolume(sheet)), whole * std::abs(angle) / (2 * M_PI), 1e-12);
    EXPECT_EQ(faultCount(sheet), 0);
    int tori = 0;
    for (const PK_FACE_t face : faces(sheet)) {
      PK_SURF_t surf = 0;
      ASSERT_EQ(PK_FACE_ask_surf(face, &surf), PK_ERROR_no_errors);
      tori += classOf(surf) == PK_CLASS_torus ? 1 : 0;
    }
    EXPECT_EQ(tori, 1);
  }
}

TEST_F(SweepTest, Tapering) {
  // The four sides of a 10 x 10 x 10 block tapered by a about the bottom edges, pulled up:
  // the block narrows upwards, V = 1000 - 20 h^2 tan a + 4/3 h^3 tan^2 a with h = 10.
  const double a = 0.1, h = 10, t = std::tan(a);
  const PK_BODY_t block = fixtures::makeBox(0, 0, 0, 10, 10, 10);
  const PK_FACE_t bottom = fixtures::faceInPlane(block, 2, 0);
  const PK_FACE_t top = fixtures::faceInPlane(block, 2, 10);
  std::vector<PK_FACE_t> sides;
  std::vector<PK_TOPOL_t> references;
  for (int axis = 0; axis < 2; ++axis) {
    for (double at : {0.0, 10.0}) {
      const PK_FACE_t side = fixtures::faceInPlane(block, axis, at);
      sides.push_back(side);
      // The edge the side shares with the bottom.
      for (PK_EDGE_t e : edges(block)) {
        int nf = 0;
        PK_FACE_t* fs = nullptr;
        ASSERT_EQ(PK_EDGE_ask_faces(e, &nf, &fs), PK_ERROR_no_errors);
        if (std::count(fs, fs + nf, side) && std::count(fs, fs + nf, bottom))
          references.push_back(e);
        PK_MEMORY_free(fs);
      }
    }
  }
  ASSERT_EQ(references.size(), 4u);
  ASSERT_EQ(PK_FACE_taper(4, sides.data(), references.data(), vec(0, 0, 1), a, 1e-3, nullptr),
            PK_ERROR_no_errors);
  EXPECT_NEAR(measuredVolume(block), 1000 - 20 * h * h * t + 4.0 / 3 * h * h * h * t * t, 1e-6);
  EXPECT_EQ(faultCount(block), 0);
  const std::vector<int> fs = faces(block);
  for (PK_FACE_t f : sides) EXPECT_NE(std::find(fs.begin(), fs.end(), f), fs.end());
  EXPECT_NEAR(sweepBoxOf(top).coord[0], h * t, 1e-9);

  // Right angles and faces of two bodies are refused; nothing changes.
  const PK_BODY_t other = fixtures::makeBox(20, 0, 0, 21, 1, 1);
  const std::vector<int> tags = allTags(block);
  EXPECT_EQ(
      PK_FACE_taper(1, sides.data(), references.data(), vec(0, 0, 1), M_PI / 2, 1e-3, nullptr),
      PK_ERROR_bad_value);
  const PK_FACE_t mixed[] = {sides[0], faces(other).front()};
  EXPECT_EQ(PK_FACE_taper(2, mixed, references.data(), vec(0, 0, 1), a, 1e-3, nullptr),
            PK_ERROR_not_in_body);
  EXPECT_EQ(allTags(block), tags);

  // The older form about a plane through a point: a second block tapered from its top.
  const PK_BODY_t second = fixtures::makeBox(0, 0, 0, 10, 10, 10);
  int fail = -1;
  KI_tag_t list = 0;
  CRLIST(KI_list_type_tag, &list, &fail);
  for (int axis = 0; axis < 2; ++axis) {
    for (double at : {0.0, 10.0}) {
      const PK_FACE_t side = fixtures::faceInPlane(second, axis, at);
      PTTGLI(list, 1, &side, &fail);
    }
  }
  const double point[3] = {0, 0, 10}, down[3] = {0, 0, -1};
  TAPFAS(list, point, down, a, &fail);
  ASSERT_EQ(fail, 0);
  EXPECT_NEAR(measuredVolume(second), 1000 - 20 * h * h * t + 4.0 / 3 * h * h * h * t * t, 1e-6);
}

TEST_F(SweepTest, ThickeningAndOffsetting) {
  // A 2 x 3 sheet thickened behind by 0.5: a solid of 3 below it; in front by 0.2 and behind
  // by 0.3: from z = -0.3 to 0.2.
  const PK_BODY_t sheet = makeRectSheet(0, 0, 2, 3, 0);
  const PK_FACE_t face = faces(sheet).front();
  ASSERT_EQ(PK_BODY_thicken_3(sheet, 0, 0.5, 1e-4, nullptr), PK_ERROR_no_errors);
  EXPECT_NEAR(measuredVolume(sheet), 3, 1e-9);
  PK_BOX_t box = sweepBoxOf(sheet);
  EXPECT_NEAR(box.coord[2], -0.5, 1e-9);
  EXPECT_NEAR(box.coord[5], 0, 1e-9);
  EXPECT_EQ(faultCount(sheet), 0);
  const std::vector<int> fs = faces(sheet);
  EXPECT_NE(std::find(fs.begin(), fs.end(), face), fs.end());

  const PK_BODY_t both = makeRectSheet(0, 0, 2, 3, 0);
  ASSERT_EQ(PK_BODY_thicken_3(both, 0.2, 0.3, 1e-4, nullptr), PK_ERROR_no_errors);
  EXPECT_NEAR(measuredVolume(both), 3, 1e-9);
  box = sweepBoxOf(both);
  EXPECT_NEAR(box.coord[2], -0.3, 1e-9);
  EXPECT_NEAR(box.coord[5], 0.2, 1e-9);
  EXPECT_EQ(PK_BODY_thicken_3(both, 0.2, 0.3, 1e-4, nullptr), PK_ERROR_wrong_class);
  const PK_BODY_t flat = makeRectSheet(0, 0, 1, 1, 0);
  EXPECT_EQ(PK_BODY_thicken_3(flat, 0, 0, 1e-4, nullptr), PK_ERROR_bad_value);
  EXPECT_EQ(PK_BODY_thicken_3(flat, -1, 0, 1e-4, nullptr), PK_ERROR_bad_value);

  // An offset sheet moves along its normal and keeps its face's tag.
  const PK_FACE_t flatFace = faces(flat).front();
  int fail = -1, state = 0;
  OFFABY(flat, 1.5, 1e-4, 0, 0, &state, &fail);
  ASSERT_EQ(fail, 0);
  EXPECT_EQ(state, KI_offset_ok);
  EXPECT_EQ(faces(flat), std::vector<int>{flatFace});
  EXPECT_NEAR(sweepBoxOf(flat).coord[2], 1.5, 1e-9);
  EXPECT_NEAR(measuredArea(flat), 1, 1e-9);
  OFFABY(fixtures::makeBox(0, 0, 0, 1, 1, 1), 1, 1e-4, 0, 0, &state, &fail);
  EXPECT_NE(fail, 0);
  EXPECT_EQ(state, KI_offset_failed);
}

// A flat sheet of 4 x 4 unit cells with a hole of radius 0.25 in each, thickened behind by
// 0.5, is the prism its sweep by 0.5 makes: as many faces, the same volume and box, and a
// clean check. A flat sheet whose hole runs the wrong way round is refused and left as it was;
// one turned over thickens to its other side.
TEST_F(SweepTest, ThickeningAFlatSheetMakesItsPrism) {
  const PK_BODY_t sheet = fixtures::makeSheetWithHoles(4, 1, 0.25);
  const PK_BODY_t swept = fixtures::makeSheetWithHoles(4, 1, 0.25);
  ASSERT_EQ(PK_BODY_thicken_3(sheet, 0, 0.5, 1e-4, nullptr), PK_ERROR_no_errors);
  ASSERT_EQ(PK_BODY_sweep(swept, vec(0, 0, -0.5), PK_LOGICAL_true, nullptr, nullptr, nullptr),
            PK_ERROR_no_errors);
  const double volume = (16 - 16 * M_PI * 0.25 * 0.25) * 0.5;
  EXPECT_NEAR(measuredVolume(sheet), volume, 1e-9);
  EXPECT_NEAR(measuredVolume(swept), volume, 1e-9);
  EXPECT_EQ(faces(sheet).size(), faces(swept).size());
  const PK_BOX_t thick = sweepBoxOf(sheet);
  const PK_BOX_t prism = sweepBoxOf(swept);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(thick.coord[i], prism.coord[i], 1e-9) << i;
  EXPECT_EQ(faultCount(sheet), 0);

  // Checked first, as a sheet just sewn is: its faults are not forgotten by the thickening.
  const PK_BODY_t unturned = fixtures::makeSheetWithUnturnedHole(4, 3, 1);
  EXPECT_GT(faultCount(unturned), 0);
  const std::vector<int> before = allTags(unturned);
  EXPECT_EQ(PK_BODY_thicken_3(unturned, 0, 0.5, 1e-4, nullptr), PK_ERROR_modeller_failure);
  EXPECT_EQ(allTags(unturned), before);

  // Turned over, its normal is -z: behind it is above it, where the prism then lies.
  const PK_BODY_t over = fixtures::makeSheetWithHoles(4, 1, 0.25);
  ASSERT_EQ(PK_BODY_reverse_orientation(over), PK_ERROR_no_errors);
  ASSERT_EQ(PK_BODY_thicken_3(over, 0, 0.5, 1e-4, nullptr), PK_ERROR_no_errors);
  EXPECT_NEAR(measuredVolume(over), volume, 1e-9);
  const PK_BOX_t above = sweepBoxOf(over);
  EXPECT_NEAR(above.coord[2], 0, 1e-9);
  EXPECT_NEAR(above.coord[5], 0.5, 1e-9);
  EXPECT_EQ(faultCount(over), 0);
}

// The side of a cylinder of radius 1 and height 2 as a sheet (normal outwards): thickened or
// offset inwards by less than the radius it gives the expected ring or a smaller cylinder; by
// more it would fold through the axis, and fails leaving the sheet as it was.
TEST_F(SweepTest, OffsetsPastTheRadiusFail) {
  const auto cylinderSheet = [] {
    const PK_AXIS2_sf_t frame{vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0)};
    PK_BODY_t cylinder = 0;
    EXPECT_EQ(PK_BODY_create_solid_cyl(1, 2, &frame, &cylinder), PK_ERROR_no_errors);
    for (PK_FACE_t face : faces(cylinder)) {
      PK_SURF_t surf = 0;
      PK_CLASS_t cls = 0;
      EXPECT_EQ(PK_FACE_ask_surf(face, &surf), PK_ERROR_no_errors);
      EXPECT_EQ(PK_ENTITY_ask_class(surf, &cls), PK_ERROR_no_errors);
      PK_BODY_t sheet = 0;
      if (cls == PK_CLASS_cyl && PK_FACE_make_sheet_body(face, &sheet) == PK_ERROR_no_errors) {
        return sheet;
      }
    }
    return PK_BODY_t{0};
  };
  const double side = 2 * M_PI * 2;
  PK_BODY_t sheet = cylinderSheet();
  ASSERT_NE(sheet, 0);
  ASSERT_NEAR(measuredArea(sheet), side, 1e-9);
  ASSERT_EQ(PK_BODY_thicken_3(sheet, 0, 0.5, 1e-4, nullptr), PK_ERROR_no_errors);
  EXPECT_NEAR(measuredVolume(sheet), M_PI * (1 - 0.25) * 2, 1e-7);
  EXPECT_EQ(faultCount(sheet), 0);

  struct Case {
    const char* what;
    double front, back;
  } folding[] = {{"behind past the axis", 0, 2.5}, {"both ways past the axis", 0.5, 1.5}};
  for (const Case& c : folding) {
    SCOPED_TRACE(c.what);
    sheet = cylinderSheet();
    const std::vector<int> before = faces(sheet);
    EXPECT_EQ(PK_BODY_thicken_3(sheet, c.front, c.back, 1e-4, nullptr), PK_ERROR_modeller_failure);
    EXPECT_EQ(faces(sheet), before);
    EXPECT_NEAR(measuredArea(sheet), side, 1e-9);
  }

  sheet = cylinderSheet();
  int fail = -1, state = 0;
  OFFABY(sheet, -2.5, 1e-4, 0, 0, &state, &fail);
  EXPECT_NE(fail, 0);
  EXPECT_EQ(state, KI_offset_failed);
  EXPECT_NEAR(measuredArea(sheet), side, 1e-9);
  OFFABY(sheet, -0.5, 1e-4, 0, 0, &state, &fail);
  ASSERT_EQ(fail, 0);
  EXPECT_NEAR(measuredArea(sheet), 2 * M_PI * 0.5 * 2, 1e-7);
}

TEST_F(SweepTest, LoftsAndPathSweeps) {
  // Two unit squares a height 2 apart lofted into a solid: a prism of volume 2.
  const PK_BODY_t bottom = makeRectSheet(0, 0, 1, 1, 0);
  const PK_BODY_t top = makeRectSheet(0, 0, 1, 1, 2);
  const PK_BODY_t profiles[] = {bottom, top};
  PK_BODY_make_lofted_body_o_t options;
  options.result = PK_BODY_result_solid;
  PK_BODY_tracked_loft_r_t loft;
  ASSERT_EQ(PK_BODY_make_lofted_body(2, profiles, nullptr, &options, &loft), PK_ERROR_no_errors);
  EXPECT_NEAR(measuredVolume(loft.body), 2, 1e-6);
  EXPECT_EQ(faultCount(loft.body), 0);
  options.periodic = PK_BODY_loft_periodic;
  EXPECT_EQ(PK_BODY_make_lofted_body(2, profiles, nullptr, &options, &loft), PK_ERROR_bad_value);
  options.periodic = PK_BODY_loft_not_periodic;
  options.end.derivative = PK_BODY_loft_derivatives;
  EXPECT_EQ(PK_BODY_make_lofted_body(2, profiles, nullptr, &options, &loft),
            PK_ERROR_not_implemented);

  // A circle of radius 0.5 moved along a straight path of 3: a cylinder.
  PK_CIRCLE_sf_t csf{{vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0)}, 0.5};
  PK_CIRCLE_t circle = 0;
  ASSERT_EQ(PK_CIRCLE_create(&csf, &circle), PK_ERROR_no_errors);
  PK_BODY_t ring = 0;
  ASSERT_EQ(PK_CURVE_make_wire_body(circle, {{0, 2 * M_PI}}, &ring), PK_ERROR_no_errors);
  const PK_BODY_t path = fixtures::makePolyline({0, 0, 0, 0, 0, 3}, {});
  PK_BODY_make_swept_body_o_t sweep;
  sweep.result = PK_BODY_result_solid;
  PK_BODY_tracked_sweep_r_t swept;
  ASSERT_EQ(PK_BODY_make_swept_body(ring, path, PK_ENTITY_null, &sweep, &swept),
            PK_ERROR_no_errors);
  EXPECT_NEAR(measuredVolume(swept.body), M_PI * 0.25 * 3, 1e-6);
  EXPECT_EQ(PK_BODY_make_swept_body(ring, path, vertices(bottom).front(), &sweep, &swept),
            PK_ERROR_not_in_body);

  // Two parallel lines lofted into a flat B-surface between them.
  PK_LINE_sf_t l1{{vec(0, 0, 0), vec(1, 0, 0)}}, l2{{vec(0, 1, 0), vec(1, 0, 0)}};
  PK_LINE_t a = 0, b = 0;
  ASSERT_EQ(PK_LINE_create(&l1, &a), PK_ERROR_no_errors);
  ASSERT_EQ(PK_LINE_create(&l2, &b), PK_ERROR_no_errors);
  PK_CURVE_t pieces[2];
  ASSERT_EQ(PK_CURVE_make_bcurve(a, {{0, 2}}, PK_LOGICAL_false, PK_LOGICAL_false, 0, &pieces[0]),
            PK_ERROR_no_errors);
  ASSERT_EQ(PK_CURVE_make_bcurve(b, {{0, 2}}, PK_LOGICAL_false, PK_LOGICAL_false, 0, &pieces[1]),
            PK_ERROR_no_errors);
  PK_BSURF_t surf = 0;
  ASSERT_EQ(PK_BCURVE_make_bsurf_lofted(2, pieces, nullptr, &surf), PK_ERROR_no_errors);
  PK_CLASS_t cls = 0;
  ASSERT_EQ(PK_ENTITY_ask_class(surf, &cls), PK_ERROR_no_errors);
  EXPECT_EQ(cls, PK_CLASS_bsurf);
  EXPECT_EQ(PK_BCURVE_make_bsurf_lofted(2, pieces, nullptr, nullptr), PK_ERROR_null_arg);
  EXPECT_EQ(PK_BCURVE_make_bsurf_lofted(1, pieces, nullptr, &surf), PK_ERROR_bad_value);
}

// Lofts that close round: through four segments standing at (1, 0), (0, 1), (-1, 0), (0, -1)
// from z = 0 to 2, and through four circles of radius 1 standing round the z axis at distance
// 3 (rational curves). The surface passes through every curve, curve i at v = i, and comes
// back to the first one smoothly at v = 4.
TEST_F(SweepTest, PeriodicLoftedSurfaces) {
  PK_BCURVE_make_bsurf_lofted_o_t periodic;
  periodic.start_condition = PK_BCURVE_loft_periodic;
  periodic.end_condition = PK_BCURVE_loft_periodic;
  const double c[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  struct Loft {
    const char* what;
    std::function<PK_CURVE_t(int)> curve;
    double u;                                 // a parameter along every curve
    std::function<PK_VECTOR_t(int)> onCurve;  // the point of curve i at u
  } lofts[] = {
      {"segments",
       [&](int i) {
         PK_LINE_sf_t sf{{vec(c[i][0], c[i][1], 0), vec(0, 0, 1)}};
         PK_LINE_t line = 0;
         PK_CURVE_t piece = 0;
         EXPECT_EQ(PK_LINE_create(&sf, &line), PK_ERROR_no_errors);
         EXPECT_EQ(
             PK_CURVE_make_bcurve(line, {{0, 2}}, PK_LOGICAL_false, PK_LOGICAL_false, 0, &piece),
             PK_ERROR_no_errors);
         return piece;
       },
       0.5, [&](int i) { return vec(c[i][0], c[i][1], 0.5); }},
      {"circles",
       [&](int i) {
         // In the vertical plane through the axis and c[i], starting outwards.
         PK_CIRCLE_sf_t sf{{vec(3 * c[i][0], 3 * c[i][1], 0), vec(-c[i][1], c[i][0], 0),
                            vec(c[i][0], c[i][1], 0)},
                           1.0};
         PK_CIRCLE_t circle = 0;
         EXPECT_EQ(PK_CIRCLE_create(&sf, &circle), PK_ERROR_no_errors);
         return circle;
       },
       0.0, [&](int i) { return vec(4 * c[i][0], 4 * c[i][1], 0); }},
  };
  for (const Loft& loft : lofts) {
    SCOPED_TRACE(loft.what);
    PK_CURVE_t curves[4];
    for (int i = 0; i < 4; ++i) curves[i] = loft.curve(i);
    PK_BSURF_t surf = 0;
    ASSERT_EQ(PK_BCURVE_make_bsurf_lofted(4, curves, &periodic, &surf), PK_ERROR_no_errors);
    PK_VECTOR_t at[4];
    for (int i = 0; i <= 4; ++i) {
      ASSERT_EQ(PK_SURF_eval_with_normal(surf, {{loft.u, double(i)}}, 0, 1, PK_LOGICAL_false, at,
                                         nullptr),
                PK_ERROR_no_errors);
      const PK_VECTOR_t expected = loft.onCurve(i % 4);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(at[0].coord[k], expected.coord[k], 1e-6);
    }
    PK_VECTOR_t start[2], end[2];
    ASSERT_EQ(PK_SURF_eval_with_normal(surf, {{loft.u, 0}}, 0, 1, PK_LOGICAL_false, start, nullptr),
              PK_ERROR_no_errors);
    ASSERT_EQ(PK_SURF_eval_with_normal(surf, {{loft.u, 4}}, 0, 1, PK_LOGICAL_false, end, nullptr),
              PK_ERROR_no_errors);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(start[1].coord[k], end[1].coord[k], 1e-9);
    // Round the square of segments the surface turns the same way at every curve.
    if (loft.u == 0.5) {
      EXPECT_GT(start[1].coord[1], 0);
    }
  }
  // Closing round at one end only is no loft; cross derivatives are not offered.
  PK_CURVE_t two[2] = {lofts[0].curve(0), lofts[0].curve(1)};
  PK_BSURF_t surf = 0;
  PK_BCURVE_make_bsurf_lofted_o_t half;
  half.start_condition = PK_BCURVE_loft_periodic;
  EXPECT_EQ(PK_BCURVE_make_bsurf_lofted(2, two, &half, &surf), PK_ERROR_bad_value);
  PK_BCURVE_make_bsurf_lofted_o_t derivs;
  derivs.end_condition = PK_BCURVE_loft_derivatives;
  EXPECT_EQ(PK_BCURVE_make_bsurf_lofted(2, two, &derivs, &surf), PK_ERROR_not_implemented);
  EXPECT_EQ(surf, 0);
}

// Four circles of radius 1 standing round the z axis at distance 3, lofted periodically into
// a closed ring: one face, no caps, a valid solid through every circle, smooth where it
// closes.
TEST_F(SweepTest, PeriodicLoftedRing) {
  const double c[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  PK_BODY_t profiles[4];
  for (int i = 0; i < 4; ++i) {
    PK_CIRCLE_sf_t sf{
        {vec(3 * c[i][0], 3 * c[i][1], 0), vec(-c[i][1], c[i][0], 0), vec(c[i][0], c[i][1], 0)},
        1.0};
    PK_CIRCLE_t circle = 0;
    ASSERT_EQ(PK_CIRCLE_create(&sf, &circle), PK_ERROR_no_errors);
    ASSERT_EQ(PK_CURVE_make_wire_body(circle, {{0, 2 * M_PI}}, &profiles[i]), PK_ERROR_no_errors);
  }
  PK_BODY_make_lofted_body_o_t options;
  options.result = PK_BODY_result_solid;
  options.periodic = PK_BODY_loft_periodic;
  PK_BODY_tracked_loft_r_t loft;
  ASSERT_EQ(PK_BODY_make_lofted_body(4, profiles, nullptr, &options, &loft), PK_ERROR_no_errors);
  const std::vector<int> fs = faces(loft.body);
  ASSERT_EQ(fs.size(), 1u);
  EXPECT_GT(measuredVolume(loft.body), 0);
  EXPECT_EQ(faultCount(loft.body), 0);
  for (int i = 0; i < 4; ++i) {
    for (double t : {0.0, M_PI / 2, M_PI}) {
      // The point of circle i at angle t (from outwards, turning up).
      const double r = 3 + std::cos(t);
      const PK_VECTOR_t p = vec(r * c[i][0], r * c[i][1], std::sin(t));
      PK_TOKEN_t found = 0;
      PK_range_1_r_t range{};
      ASSERT_EQ(PK_TOPOL_range_vector(loft.body, p, nullptr, &found, &range), PK_ERROR_no_errors);
      EXPECT_NEAR(range.distance, 0, 1e-6);
    }
  }
  PK_SURF_t surf = 0;
  ASSERT_EQ(PK_FACE_ask_surf(fs[0], &surf), PK_ERROR_no_errors);
  PK_UVBOX_t box{};
  ASSERT_EQ(PK_SURF_ask_uvbox(surf, &box), PK_ERROR_no_errors);
  // Round the circles and round the ring the surface closes without a crease: the tangent
  // at one end of each parameter range runs the same way as at the other.
  const double u = (box.param[0] + box.param[2]) / 2, v = (box.param[1] + box.param[3]) / 2;
  const auto tangent = [&](double at_u, double at_v, bool alongU) {
    PK_VECTOR_t d[4];
    EXPECT_EQ(PK_SURF_eval_with_normal(surf, {{at_u, at_v}}, 1, 1, PK_LOGICAL_false, d, nullptr),
              PK_ERROR_no_errors);
    const PK_VECTOR_t t = alongU ? d[1] : d[2];
    const double n =
        std::sqrt(t.coord[0] * t.coord[0] + t.coord[1] * t.coord[1] + t.coord[2] * t.coord[2]);
    return vec(t.coord[0] / n, t.coord[1] / n, t.coord[2] / n);
  };
  const PK_VECTOR_t ends[2][2] = {
      {tangent(box.param[0], v, true), tangent(box.param[2], v, true)},
      {tangent(u, box.param[1], false), tangent(u, box.param[3], false)}};
  for (const auto& pair : ends) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(pair[0].coord[k], pair[1].coord[k], 1e-6);
  }

  // Squares standing on a corner in the same planes (four edges each): four faces, one per
  // edge position, sewn into a valid solid through every corner.
  PK_BODY_t squares[4];
  for (int i = 0; i < 4; ++i) {
    // Corners at radius 3 +- 0.5 from the axis at height 0, and at radius 3 at height +- 0.5,
    // joined in order round by lines: a closed wire.
    PK_VECTOR_t corner[4];
    for (int k = 0; k < 4; ++k) {
      const double r = 3 + 0.5 * c[k][0];
      corner[k] = vec(r * c[i][0], r * c[i][1], 0.5 * c[k][1]);
    }
    PK_CURVE_t lines[4];
    PK_INTERVAL_t spans[4];
    for (int k = 0; k < 4; ++k) {
      const PK_VECTOR_t& a = corner[k];
      const PK_VECTOR_t& b = corner[(k + 1) % 4];
      const PK_VECTOR_t d =
          vec(b.coord[0] - a.coord[0], b.coord[1] - a.coord[1], b.coord[2] - a.coord[2]);
      PK_LINE_sf_t sf{{a, d}};
      ASSERT_EQ(PK_LINE_create(&sf, &lines[k]), PK_ERROR_no_errors);
      spans[k] = {{0, std::sqrt(0.5)}};  // each side is 0.5 sqrt(2) long
    }
    ASSERT_EQ(
        PK_CURVE_make_wire_body_2(4, lines, spans, nullptr, &squares[i], nullptr, nullptr, nullptr),
        PK_ERROR_no_errors);
  }
  ASSERT_EQ(PK_BODY_make_lofted_body(4, squares, nullptr, &options, &loft), PK_ERROR_no_errors);
  EXPECT_EQ(faces(loft.body).size(), 4u);
  EXPECT_GT(measuredVolume(loft.body), 0);
  EXPECT_EQ(faultCount(loft.body), 0);
  for (int i = 0; i < 4; ++i) {
    for (const PK_VECTOR_t& corner :
         {vec(3.5 * c[i][0], 3.5 * c[i][1], 0), vec(3 * c[i][0], 3 * c[i][1], 0.5)}) {
      PK_TOKEN_t found = 0;
      PK_range_1_r_t range{};
      ASSERT_EQ(PK_TOPOL_range_vector(loft.body, corner, nullptr, &found, &range),
                PK_ERROR_no_errors);
      EXPECT_NEAR(range.distance, 0, 1e-6);
    }
  }
}

}  // namespace
}  // namespace fr::kernel_test
