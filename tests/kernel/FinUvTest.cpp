// A fin's surface parameters read from its face's curve of the edge agree with the point's
// projection onto the surface, on plain, cylindrical and blend faces.

#include "KernelTestSupport.h"
#include "fixtures/BlendFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_kernel_fin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace fr::kernel_test {
namespace {

// Wraps kernel queries that answer with a count and an allocated array: the tags are copied out
// and the array is then given back through PK_MEMORY_free. With n starting at 0 and array at null,
// a call that writes nothing yields an empty list.
std::vector<int> listOf(PK_ERROR_code_t (*ask)(int, int*, int**), int tag) {
  int n = 0;
  int* array = nullptr;
  EXPECT_EQ(ask(tag, &n, &array), 0);
  std::vector<int> out(array, array + n);
  PK_MEMORY_free(array);
  return out;
}

// For each fin, the edge's curve gives the expected point and the face's surface, evaluated at the
// fin's uv, gives the point to compare with it.
TEST(FinUv, AgreesWithTheProjectedPointOnEveryFinOfTheBody) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  const std::vector<PK_BODY_t> bodies = {
      fixtures::makeBlindHoleBlock(0.04, 0.03, 0.02, 0.02, 0.015, 0.005, 0.01),
      fixtures::makeCornerFilletedBlock(0.1, 0.06, 0.04, 0.005).body};
  for (PK_BODY_t body : bodies) {
    ASSERT_NE(body, 0);
    for (PK_FIN_t fin : listOf(PK_BODY_ask_fins, body)) {
      PK_CURVE_t curve = 0;
      PK_CLASS_t cls = 0;
      PK_INTERVAL_t interval{};
      PK_LOGICAL_t sense = 0;
      ASSERT_EQ(PK_FIN_ask_geometry(fin, PK_LOGICAL_true, &curve, &cls, nullptr, &interval, &sense), 0);
      // Seven tenths of the way along, not the middle: uv read with the direction reversed would
      // land at three tenths and show as a gap, while at the middle both readings meet. An
      // interval of [0, 10] gives t = 7.
      const double t = 0.3 * interval.value[0] + 0.7 * interval.value[1];
      PK_UV_t uv{};
      ASSERT_EQ(FR_KERNEL_FIN_eval_uv(fin, t, &uv), 0);
      PK_VECTOR_t point{};
      ASSERT_EQ(PK_CURVE_eval(curve, t, 0, &point), 0);
      PK_LOOP_t loop = 0;
      PK_FACE_t face = 0;
      PK_SURF_t surf = 0;
      // The uv means something only on the surface of the fin's own face, so that surface is
      // reached through the loop.
      ASSERT_EQ(PK_FIN_ask_loop(fin, &loop), 0);
      ASSERT_EQ(PK_LOOP_ask_face(loop, &face), 0);
      ASSERT_EQ(PK_FACE_ask_surf(face, &surf), 0);
      PK_VECTOR_t onSurface{};
      PK_VECTOR_t normal{};
      ASSERT_EQ(PK_SURF_eval_with_normal(surf, uv, 0, 0, PK_LOGICAL_false, &onSurface, &normal), 0);
      const double gap = std::hypot(onSurface.coord[0] - point.coord[0],
                                    onSurface.coord[1] - point.coord[1],
                                    onSurface.coord[2] - point.coord[2]);
      EXPECT_LT(gap, 1e-7) << "fin " << fin;
    }
  }
}

TEST(FinUv, RefusesWhatIsNotAFin) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  const PK_BODY_t block = fixtures::makeBlock(0.01, 0.01, 0.01);
  PK_UV_t uv{};
  EXPECT_EQ(FR_KERNEL_FIN_eval_uv(block, 0.0, &uv), PK_ERROR_wrong_class);
  EXPECT_EQ(FR_KERNEL_FIN_eval_uv(0, 0.0, &uv), PK_ERROR_null_tag);
  // A real fin, so that the null output is the only thing wrong with the call.
  const std::vector<int> fins = listOf(PK_BODY_ask_fins, block);
  ASSERT_FALSE(fins.empty());
  EXPECT_EQ(FR_KERNEL_FIN_eval_uv(fins[0], 0.0, nullptr), PK_ERROR_null_arg);
}

}  // namespace
}  // namespace fr::kernel_test
