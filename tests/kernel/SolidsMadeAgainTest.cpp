// Solids made from a feature's faces: made again from the same faces, as the recognition
// core asks while it tries one feature from several clues, each answer is a body of its own,
// equal to the first, and a body that changed gives the solid of its faces as they are now;
// planar openings are capped on the faces' own edges.

#include "KernelTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk_build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

// The one solid made of the faces, or 0 with the error in err.
PK_BODY_t solidOf(const std::vector<int>& fs, PK_TOKEN_t heal, PK_ERROR_code_t& err) {
  int n = 0;
  PK_BODY_t* bodies = nullptr;
  err = PK_FACE_make_solid_bodies(static_cast<int>(fs.size()), fs.data(), heal, PK_LOGICAL_true,
                                  &n, &bodies);
  const PK_BODY_t solid = err == PK_ERROR_no_errors && n == 1 ? bodies[0] : 0;
  PK_MEMORY_free(bodies);
  return solid;
}

PK_BOX_t boxOf(PK_BODY_t body) {
  PK_BOX_t box{};
  EXPECT_EQ(PK_TOPOL_find_box(body, &box), PK_ERROR_no_errors);
  return box;
}

TEST(SolidsMadeAgain, TheSameFacesGiveAnEqualSolidOfItsOwn) {
  PK_SESSION_reset();
  // A pocket 8 mm wide cut 6 mm deep into the side of a cylinder of radius 20 mm, from
  // z = 10 to 20 mm: its opening lies on the cylinder, so no plane caps it and it is filled.
  constexpr double r = 0.02, d = 0.006, w = 0.004, z0 = 0.01, z1 = 0.02;
  const PK_BODY_t body = makeCylinder(r, 0.03);
  ASSERT_NE(body, 0);
  ASSERT_EQ(cutBox(body, r - d, -w, z0, r + 0.01, w, z1), PK_ERROR_no_errors);
  const double zm = (z0 + z1) / 2, xm = r - d / 2;
  std::vector<int> pocket;
  for (const std::vector<double>& p : std::vector<std::vector<double>>{
           {r - d, 0, zm}, {xm, -w, zm}, {xm, w, zm}, {xm, 0, z0}, {xm, 0, z1}}) {
    pocket.push_back(faceAt(body, p[0], p[1], p[2]));
    ASSERT_NE(pocket.back(), 0) << p[0] << " " << p[1] << " " << p[2];
  }
  // The material the pocket took: its height times the piece of the disc past x = r - d,
  // |y| <= w.
  auto column = [&](double y) { return std::sqrt(r * r - y * y) - (r - d); };
  double area = 0;
  constexpr int kSteps = 20000;
  for (int i = 0; i < kSteps; ++i) area += column(-w + (i + 0.5) * 2 * w / kSteps);
  area *= 2 * w / kSteps;
  const double cut = area * (z1 - z0);

  // The cap fails each time it is asked; the fill then gives the solid each time.
  for (int round = 0; round < 2; ++round) {
    PK_ERROR_code_t err = PK_ERROR_no_errors;
    EXPECT_EQ(solidOf(pocket, PK_FACE_heal_cap, err), 0);
    EXPECT_NE(err, PK_ERROR_no_errors);
  }
  PK_ERROR_code_t err = PK_ERROR_no_errors;
  const PK_BODY_t first = solidOf(pocket, PK_FACE_heal_fill, err);
  ASSERT_NE(first, 0) << err;
  const PK_BODY_t second = solidOf(pocket, PK_FACE_heal_fill, err);
  ASSERT_NE(second, 0) << err;
  ASSERT_NE(first, second);
  EXPECT_NEAR(measuredVolume(first), cut, 1e-9);
  EXPECT_NEAR(measuredVolume(second), measuredVolume(first), 1e-15);
  EXPECT_EQ(faces(second).size(), 6u);
  EXPECT_EQ(faces(first).size(), faces(second).size());
  // Nothing of one body is the other's: deleting the first leaves the second whole.
  const std::vector<int> tagsOfFirst = allTags(first);
  for (int tag : allTags(second)) {
    EXPECT_EQ(std::count(tagsOfFirst.begin(), tagsOfFirst.end(), tag), 0);
  }
  ASSERT_EQ(PK_ENTITY_delete(1, &first), PK_ERROR_no_errors);
  EXPECT_EQ(faultCount(second), 0);
  EXPECT_NEAR(measuredVolume(second), cut, 1e-9);
}

TEST(SolidsMadeAgain, CopiesOfABodyGiveTheFilledSolidWhereTheirFacesAre) {
  PK_SESSION_reset();
  // The filled pocket of the test above, in a cylinder, a copy of it in place and a copy
  // moved 50 mm along x: each gives the pocket's solid at its own place.
  constexpr double r = 0.02, d = 0.006, w = 0.004, z0 = 0.01, z1 = 0.02, dx = 0.05;
  const PK_BODY_t body = makeCylinder(r, 0.03);
  ASSERT_NE(body, 0);
  ASSERT_EQ(cutBox(body, r - d, -w, z0, r + 0.01, w, z1), PK_ERROR_no_errors);
  PK_ENTITY_t copy = 0, moved = 0;
  ASSERT_EQ(PK_ENTITY_copy(body, &copy), PK_ERROR_no_errors);
  ASSERT_EQ(PK_ENTITY_copy(body, &moved), PK_ERROR_no_errors);
  PK_TRANSF_t move = 0;
  ASSERT_EQ(PK_TRANSF_create_translation(vec(dx, 0, 0), &move), PK_ERROR_no_errors);
  ASSERT_EQ(PK_BODY_transform(moved, move, 1e-6), PK_ERROR_no_errors);
  auto column = [&](double y) { return std::sqrt(r * r - y * y) - (r - d); };
  double area = 0;
  constexpr int kSteps = 20000;
  for (int i = 0; i < kSteps; ++i) area += column(-w + (i + 0.5) * 2 * w / kSteps);
  const double cut = area * 2 * w / kSteps * (z1 - z0);
  const struct {
    PK_BODY_t body;
    double x;  // where the body's axis is
  } kBodies[] = {{body, 0}, {copy, 0}, {moved, dx}};
  for (const auto& b : kBodies) {
    SCOPED_TRACE(b.body);
    const double zm = (z0 + z1) / 2, xm = b.x + r - d / 2;
    std::vector<int> pocket;
    for (const std::vector<double>& p : std::vector<std::vector<double>>{
             {b.x + r - d, 0, zm}, {xm, -w, zm}, {xm, w, zm}, {xm, 0, z0}, {xm, 0, z1}}) {
      pocket.push_back(faceAt(b.body, p[0], p[1], p[2]));
      ASSERT_NE(pocket.back(), 0);
    }
    PK_ERROR_code_t err = PK_ERROR_no_errors;
    const PK_BODY_t solid = solidOf(pocket, PK_FACE_heal_fill, err);
    ASSERT_NE(solid, 0) << err;
    EXPECT_NEAR(measuredVolume(solid), cut, 1e-9);
    EXPECT_EQ(faces(solid).size(), 6u);
    EXPECT_EQ(faultCount(solid), 0);
    EXPECT_NEAR(boxOf(solid).coord[0], b.x + r - d, 1e-6);
  }
}

TEST(SolidsMadeAgain, AMovedBodyGivesTheSolidWhereItsFacesAreNow) {
  PK_SESSION_reset();
  // A pocket 20 x 10 x 8 mm in a block; the block then moves 50 mm along x, its faces
  // keeping their tags. The same tags give the pocket's solid at its new place.
  constexpr double dz = 0.03;
  const PK_BODY_t body = makeBlock(0.1, 0.06, dz);
  ASSERT_NE(body, 0);
  ASSERT_EQ(cutBox(body, 0.01, 0.02, dz - 0.008, 0.03, 0.03, dz + 0.01), PK_ERROR_no_errors);
  std::vector<int> pocket;
  for (const std::vector<double>& p : std::vector<std::vector<double>>{
           {0.01, 0.025, dz - 0.004}, {0.03, 0.025, dz - 0.004}, {0.02, 0.02, dz - 0.004},
           {0.02, 0.03, dz - 0.004}, {0.02, 0.025, dz - 0.008}}) {
    pocket.push_back(faceAt(body, p[0], p[1], p[2]));
    ASSERT_NE(pocket.back(), 0);
  }
  PK_ERROR_code_t err = PK_ERROR_no_errors;
  const PK_BODY_t before = solidOf(pocket, PK_FACE_heal_cap, err);
  ASSERT_NE(before, 0) << err;
  PK_TRANSF_t move = 0;
  ASSERT_EQ(PK_TRANSF_create_translation(vec(0.05, 0, 0), &move), PK_ERROR_no_errors);
  ASSERT_EQ(PK_BODY_transform(body, move, 1e-6), PK_ERROR_no_errors);
  const PK_BODY_t after = solidOf(pocket, PK_FACE_heal_cap, err);
  ASSERT_NE(after, 0) << err;
  EXPECT_NEAR(measuredVolume(after), 0.02 * 0.01 * 0.008, 1e-12);
  const PK_BOX_t a = boxOf(before), b = boxOf(after);
  EXPECT_NEAR(a.coord[0], 0.01, 1e-9);
  EXPECT_NEAR(b.coord[0], 0.06, 1e-9);
  EXPECT_NEAR(b.coord[3], 0.08, 1e-9);
}

TEST(SolidsMadeAgain, APassageIsCappedAtBothEnds) {
  PK_SESSION_reset();
  // A square passage 20 x 20 mm through a block 30 mm high: its four walls close with a
  // planar cap at each end, on the walls' own edges.
  constexpr double dz = 0.03;
  const PK_BODY_t body = makeBlock(0.1, 0.06, dz);
  ASSERT_NE(body, 0);
  ASSERT_EQ(cutBox(body, 0.02, 0.02, -0.01, 0.04, 0.04, dz + 0.01), PK_ERROR_no_errors);
  std::vector<int> walls;
  for (const std::vector<double>& p : std::vector<std::vector<double>>{
           {0.02, 0.03, dz / 2}, {0.04, 0.03, dz / 2}, {0.03, 0.02, dz / 2}, {0.03, 0.04, dz / 2}}) {
    walls.push_back(faceAt(body, p[0], p[1], p[2]));
    ASSERT_NE(walls.back(), 0);
  }
  PK_ERROR_code_t err = PK_ERROR_no_errors;
  const PK_BODY_t solid = solidOf(walls, PK_FACE_heal_cap, err);
  ASSERT_NE(solid, 0) << err;
  EXPECT_NEAR(measuredVolume(solid), 0.02 * 0.02 * dz, 1e-12);
  EXPECT_EQ(faces(solid).size(), 6u);
  EXPECT_EQ(faultCount(solid), 0);
  const PK_BOX_t box = boxOf(solid);
  EXPECT_NEAR(box.coord[2], 0, 1e-9);
  EXPECT_NEAR(box.coord[5], dz, 1e-9);
}

}  // namespace
}  // namespace fr::kernel_test
