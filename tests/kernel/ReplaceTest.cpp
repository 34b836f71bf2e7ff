#include "KernelTestSupport.h"
#include "fixtures/HoledFaceFixtures.h"
#include "fixtures/ModelerFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/Numbers.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_kernel_facedelete.h"
#include "kernel/pk_modify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

constexpr double kReplaceDx = 0.1, kReplaceDy = 0.06, kReplaceDz = 0.03;
using fr::fixtures::kPi;

PK_TOKEN_t replace(PK_FACE_t face, PK_SURF_t surf, bool sense, PK_ERROR_code_t expected = 0) {
  const PK_LOGICAL_t logical = sense ? PK_LOGICAL_true : PK_LOGICAL_false;
  PK_TOKEN_t result = 0;
  EXPECT_EQ(PK_FACE_replace_surfs_3(1, &face, &surf, &logical, 1e-4, nullptr, nullptr, &result),
            expected);
  return result;
}

TEST(ReplaceSurface, MovingTheTopOfABlockMovesItsEdgesAndVertices) {
  // The same new top, once along the face normal and once against it.
  struct Case {
    const char* name;
    double nz;
    bool sense;
  };
  const Case kCases[] = {{"along", 1, true}, {"against", -1, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PK_SESSION_reset();
    const PK_BODY_t body = makeBlock(kReplaceDx, kReplaceDy, kReplaceDz);
    const PK_FACE_t top = faceAt(body, kReplaceDx / 2, kReplaceDy / 2, kReplaceDz);
    const std::vector<int> facesBefore = faces(body), edgesBefore = edges(body);
    const std::vector<int> verticesBefore = vertices(body);
    const PK_SURF_t plane = makePlane(0, 0, 0.035, 0, 0, c.nz);

    EXPECT_EQ(replace(top, plane, c.sense), PK_local_status_ok);
    EXPECT_NEAR(measuredVolume(body), kReplaceDx * kReplaceDy * 0.035, 1e-12);
    EXPECT_TRUE(isValid(body));
    EXPECT_EQ(faces(body), facesBefore);
    EXPECT_EQ(edges(body), edgesBefore);
    EXPECT_EQ(vertices(body), verticesBefore);
    PK_SURF_t surf = 0;
    PK_LOGICAL_t orientation = 0;
    ASSERT_EQ(PK_FACE_ask_oriented_surf(top, &surf, &orientation), 0);
    EXPECT_EQ(surf, plane);  // the free plane joined the body under its tag
    EXPECT_EQ(orientation, c.sense ? PK_LOGICAL_true : PK_LOGICAL_false);
    // The top's four corners went up with it; the bottom stayed.
    for (const double x : {0.0, kReplaceDx}) {
      for (const double y : {0.0, kReplaceDy}) {
        EXPECT_NE(vertexAt(body, x, y, 0.035), 0);
        EXPECT_NE(vertexAt(body, x, y, 0), 0);
      }
    }
    EXPECT_NE(faceAt(body, kReplaceDx / 2, kReplaceDy / 2, 0.035), 0);
    EXPECT_EQ(brokenInvariant(body), "");
  }
}

TEST(ReplaceSurface, SplineSidesThatEndAtTheOldTopGrowToMeetTheNewOne) {
  // The sides' surfaces and the upright edges' curves stop at z = dz: a top raised past them
  // meets them only once they are grown; one lowered meets them within.
  for (const double z : {0.035, 0.05, 0.02}) {
    SCOPED_TRACE(z);
    PK_SESSION_reset();
    const PK_BODY_t body = makeSplineBlock(kReplaceDx, kReplaceDy, kReplaceDz);
    ASSERT_NE(body, 0);
    const PK_FACE_t top = faceAt(body, kReplaceDx / 2, kReplaceDy / 2, kReplaceDz);
    const PK_FACE_t side = faceAt(body, kReplaceDx / 2, 0, kReplaceDz / 2);
    const std::vector<int> facesBefore = faces(body), edgesBefore = edges(body);
    PK_SURF_t sideSurf = 0;
    PK_CLASS_t kind = 0;
    ASSERT_EQ(PK_FACE_ask_surf(side, &sideSurf), 0);
    ASSERT_EQ(PK_ENTITY_ask_class(sideSurf, &kind), 0);
    ASSERT_EQ(kind, PK_CLASS_bsurf);

    EXPECT_EQ(replace(top, makePlane(0, 0, z, 0, 0, 1), true), PK_local_status_ok);
    EXPECT_TRUE(isValid(body));
    EXPECT_EQ(brokenInvariant(body), "");
    EXPECT_NEAR(measuredVolume(body), kReplaceDx * kReplaceDy * z, 1e-12);
    EXPECT_EQ(faces(body), facesBefore);
    EXPECT_EQ(edges(body), edgesBefore);
    for (const double x : {0.0, kReplaceDx}) {
      for (const double y : {0.0, kReplaceDy}) EXPECT_NE(vertexAt(body, x, y, z), 0);
    }
    // The side keeps its shape below the old top and its kind of surface.
    EXPECT_NEAR(measuredArea(side), kReplaceDx * z, 1e-12);
    ASSERT_EQ(PK_FACE_ask_surf(side, &sideSurf), 0);
    ASSERT_EQ(PK_ENTITY_ask_class(sideSurf, &kind), 0);
    EXPECT_EQ(kind, PK_CLASS_bsurf);
  }
}

TEST(ReplaceSurface, ACounterboreFollowsTheTopThroughItsCircle) {
  PK_SESSION_reset();
  constexpr double x = 0.05, y = 0.03, r = 0.005, rCb = 0.009, depth = 0.008, top = 0.035;
  const PK_BODY_t body =
      makeCounterboredBlock(kReplaceDx, kReplaceDy, kReplaceDz, x, y, r, rCb, depth);
  const PK_FACE_t face = faceAt(body, 0.01, 0.01, kReplaceDz);
  const PK_EDGE_t rim = edgeAt(body, x + rCb, y, kReplaceDz);
  ASSERT_NE(rim, 0);
  const PK_SURF_t plane = makePlane(0, 0, top, 0, 0, 1);

  EXPECT_EQ(replace(face, plane, true), PK_local_status_ok);
  EXPECT_TRUE(isValid(body));
  const double floor = kReplaceDz - depth;
  EXPECT_NEAR(measuredVolume(body),
              kReplaceDx * kReplaceDy * top - kPi * r * r * floor - kPi * rCb * rCb * (top - floor),
              1e-12);
  EXPECT_EQ(edgeAt(body, x + rCb, y, top), rim);  // the rim kept its tag and went up
  EXPECT_EQ(brokenInvariant(body), "");
}

TEST(ReplaceSurface, AFilletTakesItsNeighboursPlaneAndSquaresTheCorner) {
  PK_SESSION_reset();
  constexpr double r = 0.008;
  const PK_BODY_t body = makeFilletedBlock(kReplaceDx, kReplaceDy, kReplaceDz, r);
  const double c = r * (1 - std::sqrt(0.5));
  const PK_FACE_t fillet = faceAt(body, kReplaceDx - c, kReplaceDy - c, kReplaceDz / 2);
  const size_t nFaces = faces(body).size();
  PK_TOPOL_track_r_t tracking;
  const PK_SURF_t wall = makePlane(0, kReplaceDy, 0, 0, 1, 0);
  PK_TOKEN_t result = 0;
  const PK_LOGICAL_t sense = PK_LOGICAL_true;
  ASSERT_EQ(PK_FACE_replace_surfs_3(1, &fillet, &wall, &sense, 1e-5, nullptr, &tracking, &result),
            0);
  EXPECT_EQ(result, PK_local_status_ok);
  EXPECT_NEAR(measuredVolume(body), kReplaceDx * kReplaceDy * kReplaceDz, 1e-12);
  EXPECT_EQ(faces(body).size(), nFaces);  // the fillet face stays, flat now
  EXPECT_NEAR(measuredArea(fillet), r * kReplaceDz, 1e-12);
  EXPECT_NE(vertexAt(body, kReplaceDx, kReplaceDy, kReplaceDz), 0);
  bool filletModified = false;
  for (int i = 0; i < tracking.n_track_records; ++i) {
    const PK_TOPOL_track_record_t& rec = tracking.track_records[i];
    filletModified |= rec.track == PK_TOPOL_track_modify && rec.original_topols[0] == fillet;
  }
  EXPECT_TRUE(filletModified);
  PK_TOPOL_track_r_f(&tracking);
}

// The check after a replacement looks at the faces round what moved, and at a face of many
// loops only at the loops near the moved one; the volume it finds (remembered for the body) is
// measured on those loops alone. The plate's end is moved out, in short of the last hole, and
// in through it: the top's outer loop then crosses that hole's loop, which the check must see.
TEST(ReplaceSurface, TheCheckOnAPlateOfHolesLooksOnlyNearTheChangeYetSeesACrossing) {
  constexpr int kHoles = 4;
  constexpr double kLength = 0.014 * (kHoles + 1), kWidth = 0.024, kHeight = 0.020;
  const double holes = kHoles * kPi * 0.003 * 0.003 * 0.010;
  struct Case {
    double end;
    PK_TOKEN_t status;
  };
  const Case kCases[] = {
      {0.075, PK_local_status_ok}, {0.064, PK_local_status_ok}, {0.058, PK_local_status_failed}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.end);
    PK_SESSION_reset();
    const PK_BODY_t body = makeDrilledPlate(kHoles, 1);
    ASSERT_NE(body, 0);
    const PK_FACE_t end = faceAt(body, kLength, kWidth / 2, kHeight / 2);
    ASSERT_NE(end, 0);
    double volume = 0;
    ASSERT_EQ(FR_KERNEL_BODY_check_volume(body, &volume), PK_ERROR_no_errors);
    EXPECT_NEAR(volume, kLength * kWidth * kHeight - holes, 1e-12);
    const int fromChange = FR_KERNEL_ask_volumes_from_change();

    EXPECT_EQ(replace(end, makePlane(c.end, 0, 0, 1, 0, 0), true), c.status);
    if (c.status != PK_local_status_ok) continue;
    EXPECT_EQ(FR_KERNEL_ask_volumes_from_change(), fromChange + 1);
    // The volume the check found, as remembered, and as measured afresh.
    ASSERT_EQ(FR_KERNEL_BODY_check_volume(body, &volume), PK_ERROR_no_errors);
    EXPECT_NEAR(volume, c.end * kWidth * kHeight - holes, 1e-12);
    EXPECT_NEAR(measuredVolume(body), c.end * kWidth * kHeight - holes, 1e-12);
    EXPECT_TRUE(isValid(body));
  }
}

// The check after a replacement measures again a loop whose edges changed in place since it
// last looked: the curve on the top of its first hole, moved in place over to the end (its
// curve in space left where it was), is seen when the end moves on, though the hole is far.
TEST(ReplaceSurface, TheCheckSeesALoopWhoseCurvesChangedInPlace) {
  constexpr double kLength = 0.070, kWidth = 0.024, kHeight = 0.020, kHoleX = 0.014, kR = 0.003;
  PK_SESSION_reset();
  const PK_BODY_t body = makeDrilledPlate(4, 1);
  ASSERT_NE(body, 0);
  const PK_FACE_t end = faceAt(body, kLength, kWidth / 2, kHeight / 2);
  ASSERT_NE(end, 0);
  EXPECT_EQ(replace(end, makePlane(0.075, 0, 0, 1, 0, 0), true), PK_local_status_ok);
  const PK_FACE_t top = faceAt(body, kHoleX / 2, kWidth / 2, kHeight);
  const PK_EDGE_t hole = edgeAt(body, kHoleX, kWidth / 2 + kR, kHeight);
  ASSERT_NE(top, 0);
  ASSERT_NE(hole, 0);
  ASSERT_EQ(moveCurveOnFaceInPlace(hole, top, 0.060, 0, 0), 0);
  EXPECT_EQ(replace(end, makePlane(0.080, 0, 0, 1, 0, 0), true), PK_local_status_failed);
}

// A plate of more faces than the kernel keeps vertex lists for is walked for the faces round
// the moved end once, and comes out as a small plate does: longer by the move, holes kept.
TEST(ReplaceSurface, AnEndMovesAlikeOnAPlateOfFewAndOfThousandsOfFaces) {
  constexpr double kPitchX = 0.014, kPitchY = 0.012, kHeight = 0.020, kMove = 0.005;
  for (const int n : {2, 33}) {
    SCOPED_TRACE(n);
    PK_SESSION_reset();
    const PK_BODY_t body = makeDrilledPlate(n, n);
    ASSERT_NE(body, 0);
    const double length = kPitchX * (n + 1), width = kPitchY * (n + 1);
    const double holes = n * n * kPi * 0.003 * 0.003 * 0.010;
    const PK_FACE_t end = faceAt(body, length, width / 2, kHeight / 2);
    ASSERT_NE(end, 0);
    EXPECT_EQ(replace(end, makePlane(length + kMove, 0, 0, 1, 0, 0), true), PK_local_status_ok);
    EXPECT_NEAR(measuredVolume(body), (length + kMove) * width * kHeight - holes, 1e-12);
    EXPECT_NE(faceAt(body, length + kMove, width / 2, kHeight / 2), 0);
    EXPECT_TRUE(isValid(body));
  }
}

// A plane through the fillet's middle but nearly parallel to the x = dx wall meets that wall
// far past the block: the fillet's top and bottom edges would run backwards, further than
// they were long. Refused before anything is built, the body untouched.
TEST(ReplaceSurface, ANewSurfaceThatTurnsAnEdgeOverIsRefusedUntouched) {
  PK_SESSION_reset();
  constexpr double r = 0.008;
  const PK_BODY_t body = makeFilletedBlock(kReplaceDx, kReplaceDy, kReplaceDz, r);
  const double c = r * (1 - std::sqrt(0.5));
  const PK_FACE_t fillet = faceAt(body, kReplaceDx - c, kReplaceDy - c, kReplaceDz / 2);
  ASSERT_NE(fillet, 0);
  const std::string before = brepText(body);
  const PK_SURF_t steep = makePlane(kReplaceDx - r / 2, kReplaceDy - r / 2, 0, 1, -0.2, 0);
  replace(fillet, steep, true, PK_ERROR_modeller_failure);
  EXPECT_EQ(brepText(body), before);
}

TEST(ReplaceSurface, AnEdgeThatCannotBeFoundAgainLeavesTheBodyAsItWas) {
  PK_SESSION_reset();
  const PK_BODY_t body = makeBlock(kReplaceDx, kReplaceDy, kReplaceDz);
  const PK_FACE_t top = faceAt(body, kReplaceDx / 2, kReplaceDy / 2, kReplaceDz);
  const std::string before = brepText(body);
  const std::vector<int> tags = allTags(body);
  // A top parallel to the x = 0 side never meets it.
  const PK_SURF_t parallel = makePlane(0.2, 0, 0, 1, 0, 0);
  replace(top, parallel, true, PK_ERROR_modeller_failure);
  EXPECT_EQ(brepText(body), before);
  EXPECT_EQ(allTags(body), tags);

  const PK_SURF_t plane = makePlane(0, 0, 0.035, 0, 0, 1);
  const PK_LOGICAL_t sense = PK_LOGICAL_true;
  PK_TOKEN_t result = 0;
  const PK_FACE_t twice[] = {top, top};
  const PK_SURF_t planes[] = {plane, plane};
  const PK_LOGICAL_t senses[] = {sense, sense};
  EXPECT_EQ(PK_FACE_replace_surfs_3(2, twice, planes, senses, 1e-4, nullptr, nullptr, &result),
            PK_ERROR_bad_value);
  EXPECT_EQ(PK_FACE_replace_surfs_3(1, &top, &plane, &sense, 1e-4, nullptr, nullptr, nullptr),
            PK_ERROR_null_arg);
  const PK_EDGE_t edge = edges(body)[0];
  EXPECT_EQ(PK_FACE_replace_surfs_3(1, &top, &edge, &sense, 1e-4, nullptr, nullptr, &result),
            PK_ERROR_wrong_class);
  EXPECT_EQ(brepText(body), before);
}

}  // namespace
}  // namespace fr::kernel_test
