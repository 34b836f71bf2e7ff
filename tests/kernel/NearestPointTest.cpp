// Nearest points on a face asked again after its body changed: a face keeps its tag through
// a cut, a surface replacement and going back to a mark, but not its boundary, so nothing
// the query learnt of the face before may answer for it after.

#include "KernelTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk_modify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

constexpr double kNearestPointDx = 0.1, kNearestPointDy = 0.06, kNearestPointDz = 0.03;

struct Answer {
  double distance = -1;
  PK_VECTOR_t end{};
  PK_CLASS_t entity = 0;  // the class of what the end lies on
};

Answer nearest(PK_TOPOL_t topol, double x, double y, double z) {
  PK_TOKEN_t result = 0;
  PK_range_1_r_t range{};
  EXPECT_EQ(PK_TOPOL_range_vector(topol, PK_VECTOR_t{{x, y, z}}, nullptr, &result, &range), 0);
  EXPECT_EQ(result, PK_range_result_found);
  Answer a;
  a.distance = range.distance;
  a.end = range.end.vector;
  a.entity = classOf(range.end.entity);
  return a;
}

void expectAnswer(const Answer& got, double distanceWanted, PK_VECTOR_t endWanted,
                  PK_CLASS_t entityWanted) {
  EXPECT_NEAR(got.distance, distanceWanted, 1e-9);
  EXPECT_LT(distance(got.end, endWanted), 1e-9);
  EXPECT_EQ(got.entity, entityWanted);
}

// Above the top of a block, 2 cm up: over its middle, 5 mm in from the x = 0.04 line, and
// past its x = 0.1 side.
struct Probe {
  double x, y;
};
constexpr Probe kOverPocket{0.045, 0.03}, kPastSide{0.12, 0.04};
constexpr double kUp = kNearestPointDz + 0.02;

TEST(NearestPoint, ACutIntoTheFaceAndGoingBackAreSeen) {
  PK_SESSION_reset();
  const PK_BODY_t body = makeBlock(kNearestPointDx, kNearestPointDy, kNearestPointDz);
  const PK_FACE_t top = faceAt(body, kNearestPointDx / 2, kNearestPointDy / 2, kNearestPointDz);
  ASSERT_NE(top, 0);
  PK_PARTITION_t partition = 0;
  ASSERT_EQ(PK_ENTITY_ask_partition(body, &partition), 0);
  PK_PMARK_t mark = 0;
  ASSERT_EQ(PK_PARTITION_make_pmark(partition, &mark), 0);
  // Asked twice, the same answer: straight down onto the face.
  for (int pass = 0; pass < 2; ++pass) {
    expectAnswer(nearest(top, kOverPocket.x, kOverPocket.y, kUp), 0.02,
                 PK_VECTOR_t{{kOverPocket.x, kOverPocket.y, kNearestPointDz}}, PK_CLASS_face);
  }

  // A pocket 0.04..0.06 x 0.02..0.04 through the top: the face keeps its tag, and the
  // nearest point is now on the pocket's rim at x = 0.04.
  ASSERT_EQ(cutBox(body, 0.04, 0.02, 0.02, 0.06, 0.04, kNearestPointDz + 0.01), 0);
  ASSERT_EQ(faceAt(body, 0.01, 0.01, kNearestPointDz), top);
  const double rim = std::hypot(kOverPocket.x - 0.04, 0.02);
  expectAnswer(nearest(top, kOverPocket.x, kOverPocket.y, kUp), rim,
               PK_VECTOR_t{{0.04, kOverPocket.y, kNearestPointDz}}, PK_CLASS_edge);
  // The same as on a body cut so from the start.
  const PK_BODY_t fresh = makeBlock(kNearestPointDx, kNearestPointDy, kNearestPointDz);
  ASSERT_EQ(cutBox(fresh, 0.04, 0.02, 0.02, 0.06, 0.04, kNearestPointDz + 0.01), 0);
  const Answer other =
      nearest(faceAt(fresh, 0.01, 0.01, kNearestPointDz), kOverPocket.x, kOverPocket.y, kUp);
  expectAnswer(other, rim, PK_VECTOR_t{{0.04, kOverPocket.y, kNearestPointDz}}, PK_CLASS_edge);

  // Back at the mark, the face is whole again.
  ASSERT_EQ(PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  expectAnswer(nearest(top, kOverPocket.x, kOverPocket.y, kUp), 0.02,
               PK_VECTOR_t{{kOverPocket.x, kOverPocket.y, kNearestPointDz}}, PK_CLASS_face);
}

TEST(NearestPoint, AFaceWhoseSurfaceWasReplacedAnswersOnItsNewSurface) {
  PK_SESSION_reset();
  const PK_BODY_t body = makeBlock(kNearestPointDx, kNearestPointDy, kNearestPointDz);
  const PK_FACE_t top = faceAt(body, kNearestPointDx / 2, kNearestPointDy / 2, kNearestPointDz);
  ASSERT_NE(top, 0);
  // Past the side, the nearest point is on the top's edge at x = 0.1.
  expectAnswer(nearest(top, kPastSide.x, kPastSide.y, kUp), std::hypot(0.02, 0.02),
               PK_VECTOR_t{{kNearestPointDx, kPastSide.y, kNearestPointDz}}, PK_CLASS_edge);

  // A new top 5 mm higher, its parameters centred on the face: the point past the side has
  // parameters that were inside the old face, and it is still past the side.
  constexpr double kTop = kNearestPointDz + 0.005;
  const PK_SURF_t plane = makePlane(kNearestPointDx / 2, kNearestPointDy / 2, kTop, 0, 0, 1);
  const PK_LOGICAL_t sense = PK_LOGICAL_true;
  PK_TOKEN_t status = 0;
  ASSERT_EQ(PK_FACE_replace_surfs_3(1, &top, &plane, &sense, 1e-4, nullptr, nullptr, &status), 0);
  ASSERT_EQ(status, PK_local_status_ok);
  expectAnswer(nearest(top, kPastSide.x, kPastSide.y, kUp), std::hypot(0.02, kUp - kTop),
               PK_VECTOR_t{{kNearestPointDx, kPastSide.y, kTop}}, PK_CLASS_edge);
  // Over the face, straight down onto the new surface.
  expectAnswer(nearest(top, 0.02, 0.01, kUp), kUp - kTop, PK_VECTOR_t{{0.02, 0.01, kTop}},
               PK_CLASS_face);
}

TEST(NearestPoint, FacesOfManyBodiesAskedInTurnAnswerAsTheirOwn) {
  PK_SESSION_reset();
  // More bodies asked in turn than the query keeps faces for, each a block of its own size:
  // every answer is that block's.
  std::vector<PK_FACE_t> tops;
  for (int i = 0; i < 6; ++i) {
    const double dx = 0.05 + 0.01 * i;
    const PK_BODY_t b = makeBlock(dx, kNearestPointDy, kNearestPointDz);
    tops.push_back(faceAt(b, dx / 2, kNearestPointDy / 2, kNearestPointDz));
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(i);
      const double dx = 0.05 + 0.01 * i;
      // 1 cm past the x = dx side, 2 cm up.
      expectAnswer(nearest(tops[i], dx + 0.01, 0.03, kUp), std::hypot(0.01, 0.02),
                   PK_VECTOR_t{{dx, 0.03, kNearestPointDz}}, PK_CLASS_edge);
    }
  }
}

// The general distance search can take a closed edge's one vertex for its nearest point to a
// point on the far side of the edge; the edge's own points are tried too.
TEST(NearestPoint, APointOnAClosedEdgeLiesOnIt) {
  PK_SESSION_reset();
  constexpr double r = 0.0000637;  // a cross hole's rim, 0.13 mm across
  const PK_BODY_t disc = makeSplineDisc(r);
  ASSERT_NE(disc, 0);
  const std::vector<int> all = edges(disc);
  ASSERT_EQ(all.size(), 1u);
  for (const double angle : {M_PI, M_PI / 2, 0.3}) {
    SCOPED_TRACE(angle);
    const PK_VECTOR_t on{{r * std::cos(angle), r * std::sin(angle), 0}};
    const Answer got = nearest(all.front(), on.coord[0], on.coord[1], on.coord[2]);
    EXPECT_LT(got.distance, 1e-9);
    EXPECT_LT(distance(got.end, on), 1e-9);
    EXPECT_EQ(got.entity, PK_CLASS_edge);
  }
}

}  // namespace
}  // namespace fr::kernel_test
