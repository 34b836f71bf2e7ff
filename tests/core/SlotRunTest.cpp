// Through slots end to end: slots whose opening face first shows only part of their walls,
// so the run is widened to the faces that bound it, and a slot whose floor edges are rounded,
// its fillets taken into the slot while chamfers and fillets are looked through.

#include "CoreTestSupport.h"
#include "core/features/AfrAtomicFeature.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/SlotRunFixtures.h"

#include <cmath>
#include <set>
#include <vector>

namespace fr::core_test {
namespace {
using namespace fr::fixtures;

class SlotRunTest : public CoreTest {};

// A slot cut from the top in two steps. The walls seen across the opening face's run break
// at the step, so the first runs tried hold part of the walls only and their two side faces
// lie on different planes; widened to the top faces on either side, the run holds every
// wall and the slot is found whole.
struct SteppedCase {
  const char* name;
  Point upper0, upper1;  // the first cut, 5 mm deep
  Point lower0, lower1;  // the second, 10 mm deep
  std::vector<Point> walls;
};

TEST_F(SlotRunTest, SteppedSlotIsOneThroughSlotWithEveryWall) {
  const SteppedCase cases[] = {
      {"floor stepped at x = 50",
       {0.04, -0.01, 0.035},
       {0.06, 0.07, 0.05},
       {0.04, -0.01, 0.03},
       {0.05, 0.07, 0.05},
       // The wall at x = 40 mm is two faces, one from each cut, merged in the recogniser's
       // copy: both belong to the slot.
       {{0.04, 0.03, 0.0325},
        {0.04, 0.03, 0.0375},
        {0.045, 0.03, 0.03},
        {0.05, 0.03, 0.0325},
        {0.055, 0.03, 0.035},
        {0.06, 0.03, 0.0375}}},
      {"shelves on both walls",
       {0.03, -0.01, 0.035},
       {0.07, 0.07, 0.05},
       {0.04, -0.01, 0.03},
       {0.06, 0.07, 0.05},
       {{0.03, 0.03, 0.0375},
        {0.035, 0.03, 0.035},
        {0.04, 0.03, 0.0325},
        {0.05, 0.03, 0.03},
        {0.06, 0.03, 0.0325},
        {0.065, 0.03, 0.035},
        {0.07, 0.03, 0.0375}}},
  };
  for (const SteppedCase& c : cases) {
    SCOPED_TRACE(c.name);
    PK_BODY_t body = makeBlock(0.1, 0.06, 0.04);
    ASSERT_EQ(cutBox(body, c.upper0.x, c.upper0.y, c.upper0.z, c.upper1.x, c.upper1.y, c.upper1.z),
              0);
    ASSERT_EQ(cutBox(body, c.lower0.x, c.lower0.y, c.lower0.z, c.lower1.x, c.lower1.y, c.lower1.z),
              0);
    const std::set<int> walls = FacesAt(body, c.walls);
    ASSERT_EQ(walls.size(), c.walls.size());
    ASSERT_EQ(walls.count(0), 0u);
    ExpectOneThroughSlot(body, walls);
  }
}

// A 20 mm wide, 10 mm deep slot whose floor edges are rounded with r = 3 mm. Looked through,
// the fillets are no walls of the run; they still belong to the slot, beside its walls.
// Looked at as plain faces they are walls: the slot is the same either way.
TEST_F(SlotRunTest, FloorFilletsBelongToTheSlot) {
  const double r = 0.003;
  const double k = r * (1.0 - std::sqrt(0.5));  // the fillets' mid lines lie k in from the corner
  for (int filleted : {1, 0}) {
    SCOPED_TRACE(filleted ? "fillets looked through" : "fillets as faces");
    ControlScope looked(AFR_FILLETED_FEATURE, filleted);
    PK_BODY_t body = makeFloorFilletedSlotBlock(0.1, 0.06, 0.04, 0.04, 0.06, 0.01, r);
    ASSERT_NE(body, 0);
    const std::set<int> faces = FacesAt(body, {{0.04, 0.03, 0.037},
                                               {0.06, 0.03, 0.037},
                                               {0.05, 0.03, 0.03},
                                               {0.04 + k, 0.03, 0.03 + k},
                                               {0.06 - k, 0.03, 0.03 + k}});
    ASSERT_EQ(faces.size(), 5u);
    ASSERT_EQ(faces.count(0), 0u);
    ExpectOneThroughSlot(body, faces);
  }
}

}  // namespace
}  // namespace fr::core_test
