// A ring of fillets between two coaxial faces is only handed to face deletion when the two
// faces, grown, can meet near the ring: a cone whose line crosses the wall's far below the
// round, or never, would only use up the deletion's allowance.

#include "blends/suppress/CflSuppressor.h"
#include "fixtures/CollarRoundFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

class Probe : public CflSuppressor {
 public:
  using CflSuppressor::FacesAround;
  using CflSuppressor::RingSupportsMeetOutOfReach;
};

struct Case {
  const char* name;
  double cross;  // in round radii below the round's start
  int parallel;
  int refused;
};

TEST(RingReach, RefusesOnlyCollarsWhoseConeMeetsTheWallFarFromTheRound) {
  // Wall radius 3, round radius 1 from height 2, ending at 45 degrees: its profile spans
  // about 0.29 across and 0.71 up, so a crossing more than about 1.4 beyond that is far.
  const double mm = 1e-3;
  const Case cases[] = {
      {"cone crossing the wall just below the round", 0.1, 0, 0},
      {"cone crossing the wall a round radius below", 1.0, 0, 0},
      {"cone tangent to the round", 0.0, 1, 0},
      {"cone crossing the wall twenty radii below", 20.0, 0, 1},
      {"cylinder beside the wall", 0.0, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fr::fixtures::RoundedCollar collar = fr::fixtures::makeRoundedCollar(
        0.2 * mm, 3 * mm, 2 * mm, 1 * mm, 5 * mm, (2 - c.cross) * mm, c.parallel);
    ASSERT_NE(collar.body, 0);
    ASSERT_NE(collar.round, 0);
    AFRList<int> faces;
    faces.add(collar.round);
    const std::vector<int> around = Probe::FacesAround(faces);
    ASSERT_EQ(around.size(), 3u);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Probe::RingSupportsMeetOutOfReach(faces, around), c.refused);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(50));
    (void)PK_ENTITY_delete(1, &collar.body);
  }
}

}  // namespace
