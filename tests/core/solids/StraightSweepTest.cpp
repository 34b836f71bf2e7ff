// A pocket's floor swept up its straight walls: the sweep's "no taper" angle gives the same
// solid as a draft of the sides by zero, which the sweep construction no longer asks for.

#include "SolidsTestSupport.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/SolidsFixtures.h"
#include "modeler/topology/MDLLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using fr::solids_test::FaceAt;
using fr::solids_test::Volume;

using StraightSweepTest = fr::solids_test::SolidsTest;

struct Made {
  double volume = 0.0;
  std::vector<double> areas;  // sorted
  std::vector<int> types;     // surface types, sorted
};

Made StraightSweepDescribe(const MOD_BODY& solid) {
  Made m;
  m.volume = Volume(solid);
  MODENT_LIST faces;
  (void)solid.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE f(faces.get(i));
    m.areas.push_back(f.area());
    mil_surf_type type = mil_surf_unknown;
    int simplified = 0;
    (void)f.surf_type(type, simplified);
    m.types.push_back(static_cast<int>(type));
  }
  std::sort(m.areas.begin(), m.areas.end());
  std::sort(m.types.begin(), m.types.end());
  return m;
}

TEST_F(StraightSweepTest, NoTaperGivesTheSolidOfADraftByZero) {
  const double kPi = std::acos(-1.0);
  const double none[4] = {0, 0, 0, 0};
  const double round[4] = {0.004, 0.004, 0.004, 0.004};
  fr::fixtures::HolePlate plate;
  plate.dx = 0.1;
  plate.dy = 0.1;
  plate.dz = 0.02;
  struct Case {
    const char* name;
    PK_BODY_t body;
    double floor[3];  // a point on the floor
    double depth;     // from the floor up to the top
    double volume;    // of the pocket, as cut
  };
  const Case cases[] = {
      {"blind hole",
       fr::fixtures::makeBlindHolePlate(plate, 0.01, 0.012),
       {0.05, 0.05, 0.008},
       0.012,
       kPi * 0.01 * 0.01 * 0.012},
      {"rectangular pocket",
       fr::fixtures::makeProfilePocketBlock(
           0.1, 0.1, 0.02, fr::fixtures::roundedRectOutline(0.03, 0.03, 0.04, 0.02, none), 0.01),
       {0.05, 0.04, 0.01},
       0.01,
       0.04 * 0.02 * 0.01},
      {"pocket with rounded corners",
       fr::fixtures::makeProfilePocketBlock(
           0.1, 0.1, 0.02, fr::fixtures::roundedRectOutline(0.03, 0.03, 0.04, 0.02, round), 0.01),
       {0.05, 0.04, 0.01},
       0.01,
       (0.04 * 0.02 - (4 - kPi) * 0.004 * 0.004) * 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.body, 0);
    const MOD_FACE floor = FaceAt(MOD_BODY(c.body), c.floor[0], c.floor[1], c.floor[2]);
    ASSERT_FALSE(floor.isNULL());
    const FRVector up(0.0, 0.0, c.depth);
    MOD_FACE drafted[2], straight[2];
    const MOD_BODY byZero = floor.loop().sweep(up, 0.0, drafted);
    const MOD_BODY noTaper = floor.loop().sweep(up, kPi / 2, straight);
    ASSERT_FALSE(byZero.isNULL());
    ASSERT_FALSE(noTaper.isNULL());
    const Made a = StraightSweepDescribe(byZero), b = StraightSweepDescribe(noTaper);
    EXPECT_NEAR(b.volume, c.volume, 1e-9);
    EXPECT_NEAR(a.volume, b.volume, 1e-9);
    ASSERT_EQ(a.areas.size(), b.areas.size());
    for (size_t i = 0; i < a.areas.size(); ++i) EXPECT_NEAR(a.areas[i], b.areas[i], 1e-9);
    EXPECT_EQ(a.types, b.types);
    // The end faces come back the same way round: the floor's copy, then the far end.
    EXPECT_NEAR(drafted[0].area(), straight[0].area(), 1e-9);
    EXPECT_NEAR(drafted[1].area(), straight[1].area(), 1e-9);
  }
}

}  // namespace
