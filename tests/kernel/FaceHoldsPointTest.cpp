// The quick point-on-face answer: it may only say "on" where the nearest-point query finds a
// point of the face within the tolerance, and it follows the face through a change. The told
// answer: every "on" or "off" it gives must agree with the distance the nearest-point query
// finds, and it gives one wherever the point is clear of the tolerance. Told by surface
// parameters, the first answer is the one their point gets.

#include "KernelTestSupport.h"
#include "fixtures/ExtremeFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_face_point.h"
#include "kernel/fr_face_tell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

constexpr double kTol = 1e-6;
constexpr double kFaceHoldsPointDx = 0.1, kFaceHoldsPointDy = 0.06, kFaceHoldsPointDz = 0.03;
constexpr double kR = 0.01;

PK_LOGICAL_t quick(PK_FACE_t face, double x, double y, double z) {
  PK_LOGICAL_t on = -1;
  EXPECT_EQ(FR_KERNEL_FACE_holds_vector(face, PK_VECTOR_t{{x, y, z}}, kTol, &on), 0);
  return on;
}

int told(PK_FACE_t face, double x, double y, double z) {
  int answer = -2;
  EXPECT_EQ(FR_KERNEL_FACE_tells_vector(face, PK_VECTOR_t{{x, y, z}}, kTol, &answer), 0);
  return answer;
}

double nearestDistance(PK_FACE_t face, double x, double y, double z) {
  PK_TOKEN_t result = 0;
  PK_range_1_r_t range{};
  EXPECT_EQ(PK_TOPOL_range_vector(face, PK_VECTOR_t{{x, y, z}}, nullptr, &result, &range), 0);
  EXPECT_EQ(result, PK_range_result_found);
  return range.distance;
}

TEST(FaceHoldsPoint, OnlyWhereTheNearestPointIsWithinTheTolerance) {
  PK_SESSION_reset();
  // The top face of a block with a pocket 0.04..0.06 x 0.02..0.04 cut through it; the side
  // face of a cylinder of radius 0.01 standing on z = 0 up to 0.02.
  const PK_BODY_t block = makeBlock(kFaceHoldsPointDx, kFaceHoldsPointDy, kFaceHoldsPointDz);
  ASSERT_EQ(cutBox(block, 0.04, 0.02, 0.02, 0.06, 0.04, kFaceHoldsPointDz + 0.01), 0);
  const PK_FACE_t top = faceAt(block, 0.01, 0.01, kFaceHoldsPointDz);
  const PK_BODY_t cylinder = makeCylinder(0.01, 0.02);
  const double c = std::cos(0.7) * 0.01, s = std::sin(0.7) * 0.01;
  const PK_FACE_t side = faceAt(cylinder, c, s, 0.01);
  ASSERT_NE(top, 0);
  ASSERT_NE(side, 0);
  struct Case {
    const char* what;
    PK_FACE_t face;
    double x, y, z;
    PK_LOGICAL_t on;
  };
  const Case cases[] = {
      {"inside the top", top, 0.02, 0.03, kFaceHoldsPointDz, 1},
      {"a hair above the top", top, 0.02, 0.03, kFaceHoldsPointDz + 0.5 * kTol, 1},
      {"above the top by twice the tolerance", top, 0.02, 0.03, kFaceHoldsPointDz + 2 * kTol, 0},
      {"over the pocket, in the top's plane", top, 0.05, 0.03, kFaceHoldsPointDz, 0},
      {"past the block's side, in the top's plane", top, 0.12, 0.03, kFaceHoldsPointDz, 0},
      {"on the cylinder's side", side, c, s, 0.01, 1},
      {"on the side's circle, past its end", side, c, s, 0.03, 0},
      {"inside the cylinder", side, 0.0, 0.0, 0.01, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const PK_LOGICAL_t on = quick(k.face, k.x, k.y, k.z);
    EXPECT_EQ(on, k.on);
    if (on) {
      EXPECT_LT(nearestDistance(k.face, k.x, k.y, k.z), kTol);
    }
  }
}

TEST(FaceHoldsPoint, TakesTheBoundaryFromTheFacesKeptClassifierUntilTheFaceChanges) {
  PK_SESSION_reset();
  const PK_BODY_t block = makeBlock(kFaceHoldsPointDx, kFaceHoldsPointDy, kFaceHoldsPointDz);
  ASSERT_EQ(cutBox(block, 0.04, 0.02, 0.02, 0.06, 0.04, kFaceHoldsPointDz + 0.01), 0);
  const PK_FACE_t top = faceAt(block, 0.01, 0.01, kFaceHoldsPointDz);
  ASSERT_NE(top, 0);
  // On the pocket's rim: undecided until a nearest-point query has classified on the face
  // (one from above the rim, which no quicker test tells).
  EXPECT_EQ(quick(top, 0.04, 0.03, kFaceHoldsPointDz), 0);
  EXPECT_NEAR(nearestDistance(top, 0.04, 0.03, kFaceHoldsPointDz + 0.02), 0.02, 1e-9);
  EXPECT_EQ(quick(top, 0.04, 0.03, kFaceHoldsPointDz), 1);
  EXPECT_EQ(quick(top, 0.035, 0.03, kFaceHoldsPointDz), 1);
  // The pocket widened to x = 0.03: the face keeps its tag, and the point is over the pocket.
  ASSERT_EQ(cutBox(block, 0.03, 0.02, 0.02, 0.04, 0.04, kFaceHoldsPointDz + 0.01), 0);
  ASSERT_EQ(faceAt(block, 0.01, 0.01, kFaceHoldsPointDz), top);
  EXPECT_EQ(quick(top, 0.035, 0.03, kFaceHoldsPointDz), 0);
  EXPECT_EQ(quick(top, 0.02, 0.03, kFaceHoldsPointDz), 1);
}

// Both answers refuse what is not a face or a point; the told one a tolerance that is not
// positive too.
TEST(FaceHoldsPoint, RefusesWhatIsNotAFace) {
  PK_SESSION_reset();
  const PK_BODY_t block = makeBlock(kFaceHoldsPointDx, kFaceHoldsPointDy, kFaceHoldsPointDz);
  PK_LOGICAL_t on = 0;
  int answer = 0;
  EXPECT_EQ(FR_KERNEL_FACE_holds_vector(block, PK_VECTOR_t{{0, 0, 0}}, kTol, &on),
            PK_ERROR_wrong_class);
  EXPECT_EQ(FR_KERNEL_FACE_tells_vector(block, PK_VECTOR_t{{0, 0, 0}}, kTol, &answer),
            PK_ERROR_wrong_class);
  const PK_FACE_t top = faceAt(block, 0.01, 0.01, kFaceHoldsPointDz);
  EXPECT_EQ(FR_KERNEL_FACE_holds_vector(top, PK_VECTOR_t{{0, 0, 0}}, kTol, nullptr),
            PK_ERROR_null_arg);
  EXPECT_EQ(FR_KERNEL_FACE_tells_vector(top, PK_VECTOR_t{{0, 0, 0}}, kTol, nullptr),
            PK_ERROR_null_arg);
  EXPECT_EQ(FR_KERNEL_FACE_holds_vector(top, PK_VECTOR_t{{NAN, 0, 0}}, kTol, &on),
            PK_ERROR_bad_value);
  EXPECT_EQ(FR_KERNEL_FACE_tells_vector(top, PK_VECTOR_t{{NAN, 0, 0}}, kTol, &answer),
            PK_ERROR_bad_value);
  EXPECT_EQ(FR_KERNEL_FACE_tells_vector(top, PK_VECTOR_t{{0, 0, 0}}, 0.0, &answer),
            PK_ERROR_bad_value);
}

// Told by parameters, the answer is the one the point of the surface there gets: over a grid
// across the parameter boxes of a pocketed top, a cylinder's side and a half of one, before
// and after the faces keep a classifier; a point told outside lies off the face. Refused as
// the point's answer is.
TEST(FaceHoldsPoint, ParametersAreToldAsTheirPointOfTheSurface) {
  PK_SESSION_reset();
  const PK_BODY_t block = makeBlock(kFaceHoldsPointDx, kFaceHoldsPointDy, kFaceHoldsPointDz);
  ASSERT_EQ(cutBox(block, 0.04, 0.02, 0.02, 0.06, 0.04, kFaceHoldsPointDz + 0.01), 0);
  const PK_FACE_t top = faceAt(block, 0.01, 0.01, kFaceHoldsPointDz);
  const PK_BODY_t halved = makeCylinder(kR, 0.02);
  ASSERT_EQ(cutBox(halved, 0.0, -0.02, -0.01, 0.02, 0.02, 0.03), 0);
  const PK_FACE_t half = faceAt(halved, -kR, 0.0, 0.01);
  const PK_FACE_t side = faceAt(makeCylinder(kR, 0.02), kR, 0.0, 0.01);
  for (const PK_FACE_t face : {top, half, side}) {
    SCOPED_TRACE(::testing::Message() << "face " << face);
    ASSERT_NE(face, 0);
    PK_UVBOX_t box{};
    ASSERT_EQ(PK_FACE_find_uvbox(face, &box), 0);
    PK_SURF_t surface = 0;
    ASSERT_EQ(PK_FACE_ask_surf(face, &surface), 0);
    for (int pass = 0; pass < 2; ++pass) {
      int inside = 0, outside = 0;
      for (double a = 0.03; a < 1.0; a += 0.0617) {
        for (double b = 0.03; b < 1.0; b += 0.0731) {
          PK_UV_t uv{};
          uv.param[0] = box.param[0] + a * (box.param[2] - box.param[0]);
          uv.param[1] = box.param[1] + b * (box.param[3] - box.param[1]);
          PK_VECTOR_t p{};
          PK_VECTOR_t normal{};
          ASSERT_EQ(PK_SURF_eval_with_normal(surface, uv, 0, 0, PK_LOGICAL_false, &p, &normal), 0);
          SCOPED_TRACE(::testing::Message() << "at " << a << ", " << b << " pass " << pass);
          PK_LOGICAL_t on = -1;
          ASSERT_EQ(FR_KERNEL_FACE_holds_uv(face, uv, &on), 0);
          EXPECT_EQ(on, quick(face, p.coord[0], p.coord[1], p.coord[2]));
          inside += on ? 1 : 0;
          // Told outside only where the face's nearest point lies off the point.
          PK_LOGICAL_t in = -1, out = -1;
          ASSERT_EQ(FR_KERNEL_FACE_classify_uv(face, uv, &in, &out), 0);
          EXPECT_EQ(in, on);
          if (out) {
            EXPECT_FALSE(in);
            EXPECT_GT(nearestDistance(face, p.coord[0], p.coord[1], p.coord[2]), 1e-7);
          }
          outside += out ? 1 : 0;
        }
      }
      EXPECT_GT(inside, 20);
      // The pocket lies in the top's box.
      if (face == top) EXPECT_GT(outside, 5);
      // The second pass after a nearest-point query has left the face a kept classifier.
      (void)nearestDistance(face, 0.0, 0.0, 0.0);
    }
  }
  PK_LOGICAL_t on = 0;
  EXPECT_EQ(FR_KERNEL_FACE_holds_uv(block, PK_UV_t{{0, 0}}, &on), PK_ERROR_wrong_class);
  EXPECT_EQ(FR_KERNEL_FACE_holds_uv(top, PK_UV_t{{0, 0}}, nullptr), PK_ERROR_null_arg);
  EXPECT_EQ(FR_KERNEL_FACE_holds_uv(top, PK_UV_t{{NAN, 0}}, &on), PK_ERROR_bad_value);
  PK_LOGICAL_t out = 0;
  EXPECT_EQ(FR_KERNEL_FACE_classify_uv(block, PK_UV_t{{0, 0}}, &on, &out), PK_ERROR_wrong_class);
  EXPECT_EQ(FR_KERNEL_FACE_classify_uv(top, PK_UV_t{{0, 0}}, nullptr, &out), PK_ERROR_null_arg);
  EXPECT_EQ(FR_KERNEL_FACE_classify_uv(top, PK_UV_t{{0, NAN}}, &on, &out), PK_ERROR_bad_value);
}

TEST(FaceTellsPoint, AgreesWithTheNearestPointAndTellsPointsClearOfTheTolerance) {
  PK_SESSION_reset();
  // The top face of a block with a pocket 0.04..0.06 x 0.02..0.04 cut through it; the side
  // of a cylinder of radius 0.01 from z = 0 to 0.02; the side of another one cut down to its
  // half at x < 0, so that its face spans only half a turn of the surface.
  const PK_BODY_t block = makeBlock(kFaceHoldsPointDx, kFaceHoldsPointDy, kFaceHoldsPointDz);
  ASSERT_EQ(cutBox(block, 0.04, 0.02, 0.02, 0.06, 0.04, kFaceHoldsPointDz + 0.01), 0);
  const PK_FACE_t top = faceAt(block, 0.01, 0.01, kFaceHoldsPointDz);
  const PK_BODY_t cylinder = makeCylinder(kR, 0.02);
  const double c = std::cos(0.7) * kR, s = std::sin(0.7) * kR;
  const PK_FACE_t side = faceAt(cylinder, c, s, 0.01);
  const PK_BODY_t halved = makeCylinder(kR, 0.02);
  ASSERT_EQ(cutBox(halved, 0.0, -0.02, -0.01, 0.02, 0.02, 0.03), 0);
  const PK_FACE_t half = faceAt(halved, -kR, 0.0, 0.01);
  ASSERT_NE(top, 0);
  ASSERT_NE(side, 0);
  ASSERT_NE(half, 0);
  const double turn = 2 * std::acos(-1.0);
  struct Case {
    const char* what;
    PK_FACE_t face;
    double x, y, z;
    int answer;  // 1 on, 0 off, -1 not told
  };
  const Case cases[] = {
      {"inside the top", top, 0.02, 0.03, kFaceHoldsPointDz, 1},
      {"above the top by three tolerances", top, 0.02, 0.03, kFaceHoldsPointDz + 3 * kTol, 0},
      {"over the pocket, in the top's plane", top, 0.05, 0.03, kFaceHoldsPointDz, 0},
      {"on the pocket's rim", top, 0.04, 0.03, kFaceHoldsPointDz, 1},
      {"a tolerance and a half inside the rim", top, 0.04 - 1.5 * kTol, 0.03, kFaceHoldsPointDz,
       -1},
      {"past the block's side, in the top's plane", top, 0.12, 0.03, kFaceHoldsPointDz, 0},
      {"on the cylinder's side", side, c, s, 0.01, 1},
      {"on the side, a whole turn round", side, std::cos(0.7 - turn) * kR,
       std::sin(0.7 - turn) * kR, 0.01, 1},
      {"on the side's circle, past its end", side, c, s, 0.03, 0},
      {"on the side's top rim", side, c, s, 0.02, 1},
      {"inside the cylinder", side, 0.005, 0.0, 0.01, 0},
      {"on the cylinder's axis", side, 0.0, 0.0, 0.01, -1},
      {"on the half side", half, -kR, 0.0, 0.01, 1},
      {"on the half's surface where the half was cut away", half, kR, 0.0, 0.01, 0},
      {"on the half's surface just inside its cut edge", half, std::cos(-1.6) * kR,
       std::sin(-1.6) * kR, 0.01, 1},
      {"on the half's surface just past its cut edge", half, std::cos(-1.5) * kR,
       std::sin(-1.5) * kR, 0.01, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const int answer = told(k.face, k.x, k.y, k.z);
    EXPECT_EQ(answer, k.answer);
    if (answer == 1) {
      EXPECT_LT(nearestDistance(k.face, k.x, k.y, k.z), kTol);
    } else if (answer == 0) {
      EXPECT_GT(nearestDistance(k.face, k.x, k.y, k.z), kTol);
    }
  }
}

// A plane face bounded by lines and arcs, part of whose circles lie off the face: a slot with
// round ends, a round notch in a corner and a round hole. Over a grid across its plane, both
// answers must agree with the distance to the face, and tell every point (none lies within a
// few tolerances of an edge). Asked before any nearest point, which would leave the face a
// kept classifier.
TEST(FaceHoldsPoint, APlaneFaceOfLinesAndArcsAnswersAsTheNearestPointAcrossItsPlane) {
  PK_SESSION_reset();
  const PK_BODY_t block = makeBlock(kFaceHoldsPointDx, kFaceHoldsPointDy, kFaceHoldsPointDz);
  ASSERT_EQ(cutBox(block, 0.03, 0.025, 0.02, 0.05, 0.035, kFaceHoldsPointDz + 0.01), 0);
  ASSERT_EQ(cutCylinder(block, 0.03, 0.03, 0.005, 0.02, kFaceHoldsPointDz + 0.01), 0);
  ASSERT_EQ(cutCylinder(block, 0.05, 0.03, 0.005, 0.02, kFaceHoldsPointDz + 0.01), 0);
  ASSERT_EQ(cutCylinder(block, kFaceHoldsPointDx, 0.0, 0.012, -0.01, kFaceHoldsPointDz + 0.01), 0);
  ASSERT_EQ(cutCylinder(block, 0.08, 0.04, 0.006, -0.01, kFaceHoldsPointDz + 0.01), 0);
  const PK_FACE_t top = faceAt(block, 0.01, 0.01, kFaceHoldsPointDz);
  ASSERT_NE(top, 0);
  struct Asked {
    double x, y;
    PK_LOGICAL_t on;
    int answer;
  };
  std::vector<Asked> asked;
  for (double x = -0.00613; x < kFaceHoldsPointDx + 0.006; x += 0.00231) {
    for (double y = -0.00571; y < kFaceHoldsPointDy + 0.006; y += 0.00193) {
      Asked a{x, y, quick(top, x, y, kFaceHoldsPointDz), told(top, x, y, kFaceHoldsPointDz)};
      asked.push_back(a);
    }
  }
  int inside = 0;
  for (const Asked& a : asked) {
    SCOPED_TRACE(::testing::Message() << "at " << a.x << ", " << a.y);
    const bool on = nearestDistance(top, a.x, a.y, kFaceHoldsPointDz) < kTol;
    inside += on ? 1 : 0;
    EXPECT_EQ(a.on, on ? 1 : 0);
    EXPECT_EQ(a.answer, on ? 1 : 0);
  }
  // The grid reaches every part of the face and the holes: it is a test of both.
  EXPECT_GT(inside, 200);
  EXPECT_GT(static_cast<int>(asked.size()) - inside, 200);
}

// The same over the plane faces of a plate whose curved edges are all B-spline curves (its
// dimples' and countersinks' circles, as some writers store them), turned off the axes: a
// grid of points of each plane across its face's parameter box. Told before any nearest
// point.
TEST(FaceHoldsPoint, APlaneFaceWithSplineEdgesAnswersAsTheNearestPointAcrossItsPlane) {
  PK_SESSION_reset();
  const PK_BODY_t plate = makeDimplePlate(2, true);
  int n = 0;
  PK_FACE_t* faces = nullptr;
  ASSERT_EQ(PK_BODY_ask_faces(plate, &n, &faces), 0);
  int planes = 0, inside = 0, outside = 0;
  for (int f = 0; f < n; ++f) {
    PK_SURF_t surface = 0;
    ASSERT_EQ(PK_FACE_ask_surf(faces[f], &surface), 0);
    if (classOf(surface) != PK_CLASS_plane) continue;
    ++planes;
    SCOPED_TRACE(::testing::Message() << "face " << faces[f]);
    PK_UVBOX_t box{};
    ASSERT_EQ(PK_FACE_find_uvbox(faces[f], &box), 0);
    for (double a = 0.017; a < 1.0; a += 0.0471) {
      for (double b = 0.023; b < 1.0; b += 0.0533) {
        PK_UV_t uv{};
        uv.param[0] = box.param[0] + a * (box.param[2] - box.param[0]);
        uv.param[1] = box.param[1] + b * (box.param[3] - box.param[1]);
        PK_VECTOR_t p{}, normal{};
        ASSERT_EQ(PK_SURF_eval_with_normal(surface, uv, 0, 0, PK_LOGICAL_false, &p, &normal), 0);
        const double x = p.coord[0], y = p.coord[1], z = p.coord[2];
        SCOPED_TRACE(::testing::Message() << "at " << a << ", " << b);
        const PK_LOGICAL_t on = quick(faces[f], x, y, z);
        const int answer = told(faces[f], x, y, z);
        const bool near = nearestDistance(faces[f], x, y, z) < kTol;
        EXPECT_EQ(on, near ? 1 : 0);
        EXPECT_EQ(answer, near ? 1 : 0);
        (near ? inside : outside) += 1;
      }
    }
  }
  PK_MEMORY_free(faces);
  EXPECT_GE(planes, 3);
  EXPECT_GT(inside, 200);
  EXPECT_GT(outside, 20);
}

// The same over the side of a cylinder with a notch cut out of one half, whose edges lie
// along the axis and round it, and which the seam closes: a grid of points on the surface.
TEST(FaceHoldsPoint, ANotchedCylinderAnswersAsTheNearestPointRoundItsSurface) {
  PK_SESSION_reset();
  const PK_BODY_t cylinder = makeCylinder(kR, 0.02);
  ASSERT_EQ(cutBox(cylinder, 0.0, -0.02, 0.005, 0.02, 0.02, 0.012), 0);
  const PK_FACE_t side = faceAt(cylinder, -kR, 0.0, 0.01);
  ASSERT_NE(side, 0);
  struct Asked {
    double x, y, z;
    PK_LOGICAL_t on;
    int answer;
  };
  std::vector<Asked> asked;
  for (double angle = -3.1; angle < 3.1; angle += 0.1931) {
    for (double z = -0.00213; z < 0.022; z += 0.00117) {
      const double x = kR * std::cos(angle), y = kR * std::sin(angle);
      asked.push_back({x, y, z, quick(side, x, y, z), told(side, x, y, z)});
    }
  }
  int inside = 0;
  for (const Asked& a : asked) {
    SCOPED_TRACE(::testing::Message() << "at " << a.x << ", " << a.y << ", " << a.z);
    const bool on = nearestDistance(side, a.x, a.y, a.z) < kTol;
    inside += on ? 1 : 0;
    EXPECT_EQ(a.on, on ? 1 : 0);
    EXPECT_EQ(a.answer, on ? 1 : 0);
  }
  EXPECT_GT(inside, 200);
  EXPECT_GT(static_cast<int>(asked.size()) - inside, 100);
}

}  // namespace
}  // namespace fr::kernel_test
