// Solids made from faces: the faces of a feature of one body, which already meet along their
// common edges, and faces of separate bodies, which only lie along each other and must be
// sewn.

#include "KernelTestSupport.h"
#include "fixtures/FaceCheckFixtures.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/InteractiveFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/Numbers.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_boolean.h"
#include "kernel/pk_build.h"
#include "kernel/pk_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

using fr::fixtures::kPi;

// The faces of body that a point of each (x, y, z) lies on.
std::vector<int> facesAt(PK_BODY_t body, const std::vector<std::vector<double>>& points) {
  std::vector<int> out;
  for (const std::vector<double>& p : points) {
    const PK_FACE_t f = faceAt(body, p[0], p[1], p[2]);
    EXPECT_NE(f, 0) << p[0] << " " << p[1] << " " << p[2];
    out.push_back(f);
  }
  return out;
}

std::vector<PK_BODY_t> solidsOf(const std::vector<int>& fs, PK_TOKEN_t heal = PK_FACE_heal_cap) {
  int n = 0;
  PK_BODY_t* bodies = nullptr;
  EXPECT_EQ(PK_FACE_make_solid_bodies(static_cast<int>(fs.size()), fs.data(), heal, PK_LOGICAL_true,
                                      &n, &bodies),
            PK_ERROR_no_errors);
  std::vector<PK_BODY_t> out(bodies, bodies + n);
  PK_MEMORY_free(bodies);
  return out;
}

TEST(SolidFromFaces, TheFacesOfAFeatureCloseOverItsOpening) {
  PK_SESSION_reset();
  // A pocket 20 x 10 x 8 mm, a blind hole of radius 4 mm, 6 mm deep, and a slot 15 x 10 mm
  // through a 100 x 60 x 30 mm block, each made a solid from its own faces (the slot's walls
  // open at the top and the bottom, each opening capped); pocket and hole at once make two.
  constexpr double dz = 0.03, r = 0.004, depth = 0.006;
  const PK_BODY_t body = makeBlindHoleBlock(0.1, 0.06, dz, 0.075, 0.03, r, depth);
  ASSERT_NE(body, 0);
  ASSERT_EQ(cutBox(body, 0.01, 0.02, dz - 0.008, 0.03, 0.03, dz + 0.01), 0);
  ASSERT_EQ(cutBox(body, 0.045, 0.04, -0.01, 0.06, 0.05, dz + 0.01), 0);
  const std::vector<int> tags = allTags(body);
  const std::vector<int> pocket = facesAt(body, {{0.01, 0.025, dz - 0.004},
                                                 {0.03, 0.025, dz - 0.004},
                                                 {0.02, 0.02, dz - 0.004},
                                                 {0.02, 0.03, dz - 0.004},
                                                 {0.02, 0.025, dz - 0.008}});
  const std::vector<int> hole =
      facesAt(body, {{0.075 + r, 0.03, dz - depth / 2}, {0.075, 0.03, dz - depth}});
  const std::vector<int> slot = facesAt(
      body,
      {{0.045, 0.045, dz / 2}, {0.06, 0.045, dz / 2}, {0.05, 0.04, dz / 2}, {0.05, 0.05, dz / 2}});
  const double pocketVolume = 0.02 * 0.01 * 0.008, holeVolume = kPi * r * r * depth;

  struct Case {
    const char* name;
    std::vector<int> faces;
    std::vector<double> volumes;  // of the solids, largest first
    std::vector<size_t> faceCounts;
  };
  std::vector<int> both = pocket;
  both.insert(both.end(), hole.begin(), hole.end());
  const Case kCases[] = {
      {"pocket", pocket, {pocketVolume}, {6}},
      {"hole", hole, {holeVolume}, {3}},
      {"both", both, {pocketVolume, holeVolume}, {6, 3}},
      {"through slot", slot, {0.015 * 0.01 * dz}, {6}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<PK_BODY_t> solids = solidsOf(c.faces);
    ASSERT_EQ(solids.size(), c.volumes.size());
    std::sort(solids.begin(), solids.end(),
              [](PK_BODY_t a, PK_BODY_t b) { return measuredVolume(a) > measuredVolume(b); });
    for (size_t i = 0; i < solids.size(); ++i) {
      EXPECT_NEAR(measuredVolume(solids[i]), c.volumes[i], 1e-12);
      EXPECT_EQ(faces(solids[i]).size(), c.faceCounts[i]);
      EXPECT_EQ(faultCount(solids[i]), 0);
    }
  }
  EXPECT_EQ(allTags(body), tags);  // the body the faces came from is as it was
}

TEST(SolidFromFaces, FacesOfTwoBodiesAreSewnWhereTheyMeet) {
  PK_SESSION_reset();
  // Two blocks side by side at x = 1, each without its face there: their faces meet along
  // the edges round that square only, and close into one block of both.
  const PK_BODY_t left = makeBox(0, 0, 0, 1, 1, 1), right = makeBox(1, 0, 0, 2, 1, 1);
  std::vector<int> fs;
  for (const PK_BODY_t b : {left, right}) {
    for (const int f : faces(b)) {
      if (f != faceInPlane(b, 0, 1)) fs.push_back(f);
    }
  }
  ASSERT_EQ(fs.size(), 10u);
  const std::vector<PK_BODY_t> solids = solidsOf(fs);
  ASSERT_EQ(solids.size(), 1u);
  EXPECT_NEAR(measuredVolume(solids[0]), 2, 1e-9);
  EXPECT_EQ(faultCount(solids[0]), 0);
}

// How many faces of body lie on the cylinder of radius r about the z axis.
int facesOnZCylinder(PK_BODY_t body, double r) {
  int n = 0;
  for (const int f : faces(body)) {
    PK_SURF_t surf = 0;
    PK_CLASS_t cls = 0;
    PK_CYL_sf_t cyl{};
    if (PK_FACE_ask_surf(f, &surf) != PK_ERROR_no_errors || surf == 0 ||
        PK_ENTITY_ask_class(surf, &cls) != PK_ERROR_no_errors || cls != PK_CLASS_cyl ||
        PK_CYL_ask(surf, &cyl) != PK_ERROR_no_errors) {
      continue;
    }
    const double* at = cyl.basis_set.location.coord;
    const double* axis = cyl.basis_set.axis.coord;
    if (std::abs(cyl.radius - r) < 1e-9 && std::hypot(at[0], at[1]) < 1e-9 &&
        std::abs(std::abs(axis[2]) - 1) < 1e-9) {
      ++n;
    }
  }
  return n;
}

// Simpson's rule over [a, b] in n (even) steps.
template <typename F>
double integral(F&& f, double a, double b, int n = 2000) {
  const double h = (b - a) / n;
  double sum = f(a) + f(b);
  for (int i = 1; i < n; ++i) sum += f(a + i * h) * (i % 2 ? 4 : 2);
  return sum * h / 3;
}

TEST(SolidFromFaces, AnOpeningCutFromACylinderIsCappedOnTheCylinder) {
  // A bar of radius 20 mm, 40 mm high, on the z axis, with features cut into its side: the
  // material each took lies under the bar's own cylinder, which is where the solid of the
  // feature's faces must close, and what it holds is worked out from the dimensions.
  constexpr double R = 0.02, h = 0.04, zm = 0.02;
  constexpr double r = 0.005, bottom = 0.008;                   // holes along y
  constexpr double d = 0.006, w = 0.004, z0 = 0.01, z1 = 0.03;  // the pocket
  // Across the disc of the hole, x = r sin t: the length along y from y0(x) to the bar.
  auto underHole = [&](auto&& y0) {
    return integral(
        [&](double t) {
          const double x = r * std::sin(t);
          return 2 * r * r * std::cos(t) * std::cos(t) * (std::sqrt(R * R - x * x) - y0(x));
        },
        -kPi / 2, kPi / 2);
  };
  const double blind = underHole([&](double) { return bottom; });
  const double through = underHole([&](double x) { return -std::sqrt(R * R - x * x); });
  const double pocket =
      (z1 - z0) * integral([&](double x) { return std::sqrt(R * R - x * x) - (R - d); }, -w, w);

  struct Case {
    const char* name;
    PK_ERROR_code_t (*cut)(PK_BODY_t);
    std::vector<std::vector<double>> on;  // a point on each face of the feature
    double volume;
    size_t faceCount;
    int caps;  // faces on the bar's cylinder
  };
  const Case kCases[] = {
      {"blind hole",
       [](PK_BODY_t b) { return cutCylinderAlongY(b, 0, zm, r, bottom, R + 0.01); },
       {{r, bottom + 0.001, zm}, {0, bottom, zm}},
       blind,
       3,
       1},
      {"through hole",
       [](PK_BODY_t b) { return cutCylinderAlongY(b, 0, zm, r, -R - 0.01, R + 0.01); },
       {{r, 0, zm}},
       through,
       3,
       2},
      {"pocket",
       [](PK_BODY_t b) { return cutBox(b, -w, R - d, z0, w, R + 0.01, z1); },
       {{0, R - d, zm},
        {-w, R - d / 2, zm},
        {w, R - d / 2, zm},
        {0, R - d / 2, z0},
        {0, R - d / 2, z1}},
       pocket,
       6,
       1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PK_SESSION_reset();
    const PK_BODY_t bar = makeCylinder(R, h);
    ASSERT_NE(bar, 0);
    ASSERT_EQ(c.cut(bar), PK_ERROR_no_errors);
    const std::vector<int> tags = allTags(bar);
    const std::vector<PK_BODY_t> solids = solidsOf(facesAt(bar, c.on), PK_FACE_heal_fill);
    ASSERT_EQ(solids.size(), 1u);
    EXPECT_NEAR(measuredVolume(solids[0]), c.volume, c.volume * 1e-6);
    EXPECT_EQ(faces(solids[0]).size(), c.faceCount);
    EXPECT_EQ(facesOnZCylinder(solids[0], R), c.caps);
    EXPECT_EQ(faultCount(solids[0]), 0);
    EXPECT_EQ(allTags(bar), tags);
  }
}

TEST(SolidFromFaces, APlanarCapIsNeverTheCurvedFaceAnOpeningWasCutFrom) {
  // The blind hole of the bar above, 5 mm across, 12 mm deep from the bar's side: its
  // opening is a loop of the bar's cylinder, which a fill may close on but a planar cap may
  // not; the loop is not flat, so there is no planar cap at all. The same hole drilled into
  // the bar's flat top (an inner loop of a plane) caps on that plane.
  constexpr double R = 0.02, h = 0.04, zm = 0.02, r = 0.005, bottom = 0.008, depth = 0.012;
  PK_SESSION_reset();
  const PK_BODY_t bar = makeCylinder(R, h);
  ASSERT_NE(bar, 0);
  ASSERT_EQ(cutCylinderAlongY(bar, 0, zm, r, bottom, R + 0.01), PK_ERROR_no_errors);
  const std::vector<int> side = facesAt(bar, {{r, bottom + 0.001, zm}, {0, bottom, zm}});
  int n = 0;
  EXPECT_EQ(PK_FACE_make_solid_bodies(2, side.data(), PK_FACE_heal_cap, PK_LOGICAL_true, &n,
                                      nullptr),
            PK_ERROR_modeller_failure);
  ASSERT_EQ(cutCylinder(bar, 0, 0, r, h - depth, h + 0.01), PK_ERROR_no_errors);
  const std::vector<int> top = facesAt(bar, {{r, 0, h - depth / 2}, {0, 0, h - depth}});
  const std::vector<PK_BODY_t> solids = solidsOf(top);
  ASSERT_EQ(solids.size(), 1u);
  EXPECT_NEAR(measuredVolume(solids[0]), kPi * r * r * depth, 1e-12);
  EXPECT_NE(faceInPlane(solids[0], 2, h), 0);
  EXPECT_EQ(faces(solids[0]).size(), 3u);
  EXPECT_EQ(faultCount(solids[0]), 0);
}

TEST(SolidFromFaces, ANotchThroughAPlateClosesOnTheFacesItWasCutFrom) {
  // A plate 100 x 60 x 10 mm with a notch 20 mm wide cut through it from the edge x = 100 mm,
  // square or round at its far end. The opening of its walls runs round the top, the edge
  // face and the bottom: the solid closes there on the plate's own planes and holds the
  // notch's profile times the plate's thickness.
  constexpr double dx = 0.1, dy = 0.06, dz = 0.01;
  constexpr double y0 = 0.02, y1 = 0.04, bottom = 0.085, r = 0.01, mid = 0.005;
  struct Case {
    const char* name;
    bool round;
    std::vector<std::vector<double>> walls;  // a point on each
    double volume;
  };
  const Case kCases[] = {
      {"square",
       false,
       {{bottom + 0.005, y0, mid}, {bottom + 0.005, y1, mid}, {bottom, 0.03, mid}},
       (y1 - y0) * (dx - bottom) * dz},
      {"round",
       true,
       {{bottom + 0.005, y0, mid}, {bottom + 0.005, y1, mid}, {bottom - r, 0.03, mid}},
       ((y1 - y0) * (dx - bottom) + kPi * r * r / 2) * dz},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PK_SESSION_reset();
    const PK_BODY_t plate = makeBlock(dx, dy, dz);
    ASSERT_NE(plate, 0);
    if (c.round) {
      ASSERT_EQ(cutCylinder(plate, bottom, 0.03, r, -dz, 2 * dz), PK_ERROR_no_errors);
    }
    ASSERT_EQ(cutBox(plate, bottom, y0, -dz, dx + dz, y1, 2 * dz), PK_ERROR_no_errors);
    const std::vector<int> tags = allTags(plate);
    const std::vector<PK_BODY_t> solids = solidsOf(facesAt(plate, c.walls), PK_FACE_heal_fill);
    ASSERT_EQ(solids.size(), 1u);
    EXPECT_NEAR(measuredVolume(solids[0]), c.volume, c.volume * 1e-9);
    EXPECT_EQ(faces(solids[0]).size(), c.walls.size() + 3);
    for (const auto& [axis, at] : {std::pair{2, 0.0}, std::pair{2, dz}, std::pair{0, dx}}) {
      EXPECT_NE(faceInPlane(solids[0], axis, at), 0) << axis << " " << at;
    }
    EXPECT_EQ(faultCount(solids[0]), 0);
    EXPECT_EQ(allTags(plate), tags);
  }
}

// A blind hole whose floor is rounded into its wall by a quarter torus, which the closed-form
// volume does not measure, closes into a solid facing outwards; its faces taken from the plate
// turned inside out close the same solid, turned outwards too. The volume is the profile
// revolved (Pappus): the cylinder less the corner the round takes off.
TEST(SolidFromFaces, AHoleWithARoundedFloorFacesOutwardsEitherWayItsFacesCome) {
  const fixtures::HolePlate plate;  // 100 x 100 x 20 mm, the hole's axis at (50, 50)
  constexpr double r = 0.006, depth = 0.012, f = 0.003;
  const double corner = 2 * kPi * (f * f * (r - f / 2) - kPi * f * f / 4 * (r - f) - f * f * f / 3);
  const double volume = kPi * r * r * depth - corner;
  const double s = std::sqrt(0.5);
  for (const bool insideOut : {false, true}) {
    SCOPED_TRACE(insideOut ? "inside out" : "as made");
    PK_SESSION_reset();
    const PK_BODY_t body = fixtures::makeProfiledHolePlate(
        plate,
        {{r, -fixtures::kHoleOvershoot}, {r, depth - f, true, r - f, depth - f}, {r - f, depth}});
    ASSERT_NE(body, 0);
    if (insideOut) {
      ASSERT_EQ(PK_BODY_reverse_orientation(body), PK_ERROR_no_errors);
    }
    const double top = plate.dz;
    const std::vector<int> hole =
        facesAt(body, {{plate.x + r, plate.y, top - 0.004},
                       {plate.x + r - f + f * s, plate.y, top - (depth - f + f * s)},
                       {plate.x + 0.001, plate.y, top - depth}});
    const std::vector<PK_BODY_t> solids = solidsOf(hole);
    ASSERT_EQ(solids.size(), 1u);
    EXPECT_NEAR(measuredVolume(solids[0]), volume, volume * 1e-6);
    EXPECT_NE(faceInPlane(solids[0], 2, top), 0);
    EXPECT_EQ(faultCount(solids[0]), 0);
  }
}

TEST(SolidFromFaces, ANotchRoundABendWhoseOpeningPassesOverItselfClosesNothing) {
  // A bracket 2 mm thick bent a quarter turn (inner radius 3 mm), a notch cut into its side
  // over the whole bend, 40 or 150 mm deep. The opening of the notch's walls runs out along
  // the outside of the bend and back along the inside, one nearly over the other: a surface
  // spanning it folds, and the solid it closed passed the check with a thousandth of the
  // notch's volume, or turned inside out. The faces give no solid, and the body is left as
  // it was.
  constexpr double t = 0.002, ri = 0.003, reach = 0.012;
  for (const double deep : {0.04, 0.15}) {
    SCOPED_TRACE(deep);
    PK_SESSION_reset();
    const PK_BODY_t bracket = makeLBracket(t, ri, 0.02, 0.02, 0.2);
    ASSERT_NE(bracket, 0);
    ASSERT_EQ(cutBox(bracket, -0.01, -0.01, -0.01, reach, deep, reach), PK_ERROR_no_errors);
    const std::vector<int> tags = allTags(bracket);
    const std::vector<int> walls = facesAt(
        bracket, {{0.008, deep, t / 2}, {reach, deep / 2, t / 2}, {t / 2, deep / 2, reach}});
    for (const PK_TOKEN_t heal : {PK_FACE_heal_cap, PK_FACE_heal_fill}) {
      int n = 0;
      PK_BODY_t* bodies = nullptr;
      EXPECT_NE(PK_FACE_make_solid_bodies(static_cast<int>(walls.size()), walls.data(), heal,
                                          PK_LOGICAL_true, &n, &bodies),
                PK_ERROR_no_errors)
          << heal;
      PK_MEMORY_free(bodies);
    }
    EXPECT_EQ(allTags(bracket), tags);
    EXPECT_EQ(faultCount(bracket), 0);
  }
}

TEST(SolidFromFaces, AFaultOfAFaceOfTheBodyFailsTheCheckOfTheSolid) {
  PK_SESSION_reset();
  // A 30 x 20 x 10 mm block whose top face holds its front edge's curve 1 mm off: the five
  // faces but the bottom close over a cap on the bottom's outline, and the solid they make
  // is as faulty as the top face; the same faces of a sound block make a sound solid.
  const PK_BODY_t faulty = makeBlockWithShiftedTopCurve(0.03, 0.02, 0.01, 0.001);
  const PK_BODY_t sound = makeBlockWithShiftedTopCurve(0.03, 0.02, 0.01, 0);
  ASSERT_NE(faulty, 0);
  ASSERT_NE(sound, 0);
  for (const PK_BODY_t body : {faulty, sound}) {
    SCOPED_TRACE(body == faulty ? "faulty" : "sound");
    std::vector<int> fs;
    for (const int f : faces(body)) {
      if (f != faceInPlane(body, 2, 0)) fs.push_back(f);
    }
    ASSERT_EQ(fs.size(), 5u);
    for (const PK_LOGICAL_t check : {PK_LOGICAL_true, PK_LOGICAL_false}) {
      int n = 0;
      PK_BODY_t* bodies = nullptr;
      const PK_ERROR_code_t err =
          PK_FACE_make_solid_bodies(5, fs.data(), PK_FACE_heal_cap, check, &n, &bodies);
      PK_MEMORY_free(bodies);
      // Unchecked, the faulty faces still close.
      EXPECT_EQ(err, body == faulty && check ? PK_ERROR_modeller_failure : PK_ERROR_no_errors);
    }
  }
}

TEST(SolidFromFaces, AFaultOfAFaceOfTheBodyFailsTheCheckOfAFilledSolid) {
  PK_SESSION_reset();
  // A pocket 8 mm wide and 6 mm deep in the side of a cylinder of radius 20 mm, its opening
  // on the cylinder's seam, so it is filled. The floor of one body holds its edge with a side
  // 1 mm off: the solid of the pocket's faces is as faulty as that floor, though its fill is
  // sound. The sound body goes first, so the faulty one's opening takes the same fill again.
  constexpr double r = 0.02, h = 0.03, d = 0.006, w = 0.004, z0 = 0.01, z1 = 0.02;
  const PK_BODY_t sound = makeCylinderPocketWithShiftedFloorCurve(r, h, d, w, z0, z1, 0);
  const PK_BODY_t faulty = makeCylinderPocketWithShiftedFloorCurve(r, h, d, w, z0, z1, 0.001);
  ASSERT_NE(sound, 0);
  ASSERT_NE(faulty, 0);
  for (const PK_BODY_t body : {sound, faulty}) {
    SCOPED_TRACE(body == faulty ? "faulty" : "sound");
    const double zm = (z0 + z1) / 2, xm = r - d / 2;
    const std::vector<int> pocket =
        facesAt(body, {{r - d, 0, zm}, {xm, -w, zm}, {xm, w, zm}, {xm, 0, z0}, {xm, 0, z1}});
    for (const PK_LOGICAL_t check : {PK_LOGICAL_true, PK_LOGICAL_false}) {
      int n = 0;
      PK_BODY_t* bodies = nullptr;
      const PK_ERROR_code_t err =
          PK_FACE_make_solid_bodies(5, pocket.data(), PK_FACE_heal_fill, check, &n, &bodies);
      // Unchecked, the faulty faces still close.
      EXPECT_EQ(err, body == faulty && check ? PK_ERROR_modeller_failure : PK_ERROR_no_errors)
          << (check ? "checked" : "unchecked");
      if (err == PK_ERROR_no_errors && body == sound) {
        ASSERT_EQ(n, 1);
        EXPECT_EQ(faces(bodies[0]).size(), 6u);
        EXPECT_EQ(faultCount(bodies[0]), 0);
      }
      PK_MEMORY_free(bodies);
    }
  }
}

// A height over the square [-a, a] x [-a, a] summed by the midpoint rule: the volume under it.
template <class Height>
double overSquare(double a, Height height) {
  constexpr int kSteps = 1000;
  const double step = 2 * a / kSteps;
  double volume = 0.0;
  for (int i = 0; i < kSteps; ++i) {
    for (int j = 0; j < kSteps; ++j) {
      volume += height(-a + (i + 0.5) * step, -a + (j + 0.5) * step) * step * step;
    }
  }
  return volume;
}

// Fills the solid back into the body, glued and merged as the recognition core does; which
// ways the boolean went, counted for this fill alone.
FR_KERNEL_boolean_ways_t filledBack(PK_BODY_t body, PK_BODY_t solid) {
  PK_BODY_boolean_o_t fill;
  fill.function = PK_boolean_unite;
  fill.glue = PK_boolean_glue_coincident;
  PK_boolean_r_t results;
  PK_LOGICAL_t merged = PK_LOGICAL_false;
  FR_KERNEL_boolean_ways_t was, now;
  EXPECT_EQ(FR_KERNEL_boolean_ways(&was), PK_ERROR_no_errors);
  EXPECT_EQ(FR_KERNEL_BODY_boolean_merge(body, 1, &solid, &fill, &results, &merged),
            PK_ERROR_no_errors);
  EXPECT_EQ(PK_boolean_r_f(&results), PK_ERROR_no_errors);
  EXPECT_EQ(FR_KERNEL_boolean_ways(&now), PK_ERROR_no_errors);
  now.region -= was.region;
  now.whole -= was.whole;
  now.loops -= was.loops;
  now.outlines -= was.outlines;
  return now;
}

// A square pocket cut into a ball whose sphere is two half faces, each on a surface of its
// own: the pocket's opening runs over both halves, round the pole when cut at the top, across
// the halves' common edges when cut into the side. Either way its faces close on the sphere
// itself into the solid the cut took: the sphere's height over the floor summed over the
// square. Filled back into the ball, that solid gives the whole ball. So it does in a ball
// whose sphere is one face (merged as the recognition core merges a part): round the pole the
// opening winds round that face, into the side it runs across the face's seam.
TEST(SolidFromFaces, AnOpeningOnASphereClosesOnTheSphereWhateverFacesHoldIt) {
  constexpr double R = 0.02, a = 0.004, d = 0.003, mid = R - d / 2 - 0.0005, off = 0.001;
  const double volume =
      overSquare(a, [&](double x, double y) { return std::sqrt(R * R - x * x - y * y) - (R - d); });
  struct Case {
    const char* name;
    std::vector<double> box;  // the cut's x0, y0, z0, x1, y1, z1
    std::vector<std::vector<double>> walls;  // a point on each of the pocket's faces
    std::vector<double> inOpening;           // a point of the sphere the pocket took
  };
  const Case kCases[] = {
      {"round the pole",
       {-a, -a, R - d, a, a, R + 0.01},
       {{a, off, mid}, {-a, off, mid}, {off, a, mid}, {off, -a, mid}, {off, off, R - d}},
       {0, 0, R}},
      {"across the halves",
       {R - d, -a, -a, R + 0.01, a, a},
       {{mid, a, off}, {mid, -a, off}, {mid, off, a}, {mid, off, -a}, {R - d, off, off}},
       {R, 0, 0}},
  };
  for (const Case& c : kCases)
    for (const bool split : {true, false}) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(split ? "two half faces" : "one face");
      PK_SESSION_reset();
      const PK_BODY_t ball = split ? makeSplitSphere(R) : makeSphere(R);
      ASSERT_NE(ball, 0);
      ASSERT_EQ(cutBox(ball, c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5]),
                PK_ERROR_no_errors);
      if (!split) ASSERT_EQ(PK_TOPOL_delete_redundant(ball), PK_ERROR_no_errors);
      const std::vector<int> tags = allTags(ball);
      std::vector<PK_BODY_t> solids = solidsOf(facesAt(ball, c.walls), PK_FACE_heal_fill);
      ASSERT_EQ(solids.size(), 1u);
      EXPECT_NEAR(measuredVolume(solids[0]), volume, volume * 1e-6);
      EXPECT_EQ(faces(solids[0]).size(), c.walls.size() + 1);
      EXPECT_NE(faceAt(solids[0], c.inOpening[0], c.inOpening[1], c.inOpening[2]), 0);
      EXPECT_EQ(faultCount(solids[0]), 0);
      EXPECT_EQ(allTags(ball), tags);

      const FR_KERNEL_boolean_ways_t ways = filledBack(ball, solids[0]);
      // Round the pole of a merged one-face ball, the cap runs to the pole: it is kept beside
      // the sphere without intersecting them.
      if (!split && c.inOpening[2] == R) EXPECT_EQ(ways.outlines, 1);
      const double whole = 4.0 / 3.0 * kPi * R * R * R;
      EXPECT_NEAR(measuredVolume(ball), whole, whole * 1e-6);
      EXPECT_EQ(faultCount(ball), 0);
    }
}

// A square pocket cut at the point of a cone: its opening winds round the cone's face, and its
// faces close on the cone, up to the apex, into the solid the cut took (the cone's height over
// the floor summed over the square). Filled back into the merged cone, without intersecting
// them, that solid gives the whole cone.
TEST(SolidFromFaces, APocketAtAConesPointClosesOnTheConeUpToItsApex) {
  constexpr double r = 0.02, h = 0.03, a = 0.002, d = 0.01, mid = h - d / 2 - 0.002, off = 0.0005;
  const double volume =
      overSquare(a, [&](double x, double y) { return d - h * std::hypot(x, y) / r; });
  PK_SESSION_reset();
  const PK_BODY_t cone = makeCone(r, h);
  ASSERT_NE(cone, 0);
  ASSERT_EQ(cutBox(cone, -a, -a, h - d, a, a, h + 0.01), PK_ERROR_no_errors);
  ASSERT_EQ(PK_TOPOL_delete_redundant(cone), PK_ERROR_no_errors);
  const std::vector<std::vector<double>> walls = {
      {a, off, mid}, {-a, off, mid}, {off, a, mid}, {off, -a, mid}, {off, off, h - d}};
  std::vector<PK_BODY_t> solids = solidsOf(facesAt(cone, walls), PK_FACE_heal_fill);
  ASSERT_EQ(solids.size(), 1u);
  EXPECT_NEAR(measuredVolume(solids[0]), volume, volume * 1e-6);
  EXPECT_EQ(faces(solids[0]).size(), walls.size() + 1);
  EXPECT_EQ(faultCount(solids[0]), 0);

  EXPECT_EQ(filledBack(cone, solids[0]).outlines, 1);
  // The cap takes its seam where the cone has its own: the two merge again, to the whole
  // cone of two faces.
  EXPECT_EQ(faces(cone).size(), 2u);
  const double whole = kPi * r * r * h / 3;
  EXPECT_NEAR(measuredVolume(cone), whole, whole * 1e-6);
  EXPECT_EQ(faultCount(cone), 0);
}

}  // namespace
}  // namespace fr::kernel_test
