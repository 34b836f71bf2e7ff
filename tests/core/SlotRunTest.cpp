// Through slots end to end: slots whose opening face first shows only part of their walls,
// so the run is widened to the faces that bound it, and a slot whose floor edges are rounded,
// its fillets taken into the slot while chamfers and fillets are looked through.

#include "CoreTestSupport.h"
#include "core/api/AfrResults.h"
#include "core/control/AfrSession.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/recognition/AfrRecognition.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/SlotRunFixtures.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <set>
#include <vector>

namespace fr::core_test {
namespace {
using namespace fr::fixtures;

// The kernel face holding the point (metres), 0 when none does.
int FaceAtPoint(PK_BODY_t body, double x, double y, double z) {
  MODENT_LIST faces;
  MOD_BODY(body).all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i)
    if (MOD_FACE(faces.get(i)).isOnFace(FRPosition(x, y, z), 0) == 1) return faces.get(i);
  return 0;
}

struct Point {
  double x, y, z;
};

std::set<int> FacesAt(PK_BODY_t body, const std::vector<Point>& points) {
  std::set<int> out;
  for (const Point& p : points) out.insert(FaceAtPoint(body, p.x, p.y, p.z));
  return out;
}

// One run on the body with the core open; the result goes with the scope.
struct Recognised {
  explicit Recognised(PK_BODY_t part) : body(part) {
    EXPECT_EQ(afr_initialize(body, "test"), 1);
    n = afr_recog_atomic_features(body, resultBody, result);
  }
  ~Recognised() {
    (void)afr_delete_atomic_features(result);
    (void)afr_terminate(body);
  }
  int Id(int index) const { return afr_get_atomic_featureID(result, index); }
  std::set<int> Created(int id) const {
    std::set<int> out;
    for (int j = 1; j <= afr_get_nof_created_faces(result, id); ++j)
      out.insert(afr_get_created_face_on_part(result, id, j));
    return out;
  }
  std::set<int> Shared(int id) const {
    std::set<int> out;
    for (int j = 1; j <= afr_get_nof_shared_faces(result, id); ++j)
      out.insert(afr_get_shared_face_on_part(result, id, j));
    return out;
  }
  std::vector<int> Type(int id) const {
    FEA_TYPE t = FEA_NO_TYPE;
    FEA_SUB_TYPE s = FEA_NO_SUB_TYPE;
    VOLUME_TYPE v = VOLUME_NOT_SET;
    EXPECT_EQ(afr_get_atomic_feattype(result, id, t, s, v), 1);
    return {t, s, v};
  }

  PK_BODY_t body;
  int n = 0;
  int resultBody = 0;
  void* result = nullptr;
};

class SlotRunTest : public CoreTest {};

// A 100 x 60 x 40 mm block with a slot along y cut from the top in two steps. The walls seen
// across the opening face's run break at the step, so the first runs tried hold part of the
// walls only and their two side faces lie on different planes; widened to the top faces on
// either side, the run holds every wall and the slot is found whole.
struct SteppedCase {
  const char* name;
  Point upper0, upper1;  // the first cut, 5 mm deep
  Point lower0, lower1;  // the second, 10 mm deep
  std::vector<Point> walls;
};

TEST_F(SlotRunTest, SteppedSlotIsOneThroughSlotWithEveryWall) {
  const SteppedCase cases[] = {
      {"floor stepped at x = 50",
       {0.04, -0.01, 0.035}, {0.06, 0.07, 0.05},
       {0.04, -0.01, 0.03}, {0.05, 0.07, 0.05},
       {{0.04, 0.03, 0.035}, {0.045, 0.03, 0.03}, {0.05, 0.03, 0.0325},
        {0.055, 0.03, 0.035}, {0.06, 0.03, 0.0375}}},
      {"shelves on both walls",
       {0.03, -0.01, 0.035}, {0.07, 0.07, 0.05},
       {0.04, -0.01, 0.03}, {0.06, 0.07, 0.05},
       {{0.03, 0.03, 0.0375}, {0.035, 0.03, 0.035}, {0.04, 0.03, 0.0325}, {0.05, 0.03, 0.03},
        {0.06, 0.03, 0.0325}, {0.065, 0.03, 0.035}, {0.07, 0.03, 0.0375}}},
  };
  for (const SteppedCase& c : cases) {
    SCOPED_TRACE(c.name);
    PK_BODY_t body = makeBlock(0.1, 0.06, 0.04);
    ASSERT_EQ(cutBox(body, c.upper0.x, c.upper0.y, c.upper0.z, c.upper1.x, c.upper1.y,
                     c.upper1.z), 0);
    ASSERT_EQ(cutBox(body, c.lower0.x, c.lower0.y, c.lower0.z, c.lower1.x, c.lower1.y,
                     c.lower1.z), 0);
    const std::set<int> walls = FacesAt(body, c.walls);
    ASSERT_EQ(walls.size(), c.walls.size());
    const std::set<int> shared = FacesAt(
        body, {{0.05, 0.0, 0.01}, {0.05, 0.06, 0.01}, {0.01, 0.03, 0.04}, {0.09, 0.03, 0.04}});
    Recognised run(body);
    ASSERT_EQ(run.n, 1);
    const int id = run.Id(0);
    EXPECT_EQ(run.Type(id), (std::vector<int>{FEA_SLOT, FEA_THROUGH, VOLUME_DEPRESSION}));
    EXPECT_EQ(run.Created(id), walls);
    EXPECT_EQ(run.Shared(id), shared);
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
    const std::set<int> shared = FacesAt(
        body, {{0.05, 0.0, 0.01}, {0.05, 0.06, 0.01}, {0.01, 0.03, 0.04}, {0.09, 0.03, 0.04}});
    Recognised run(body);
    ASSERT_EQ(run.n, 1);
    const int id = run.Id(0);
    EXPECT_EQ(run.Type(id), (std::vector<int>{FEA_SLOT, FEA_THROUGH, VOLUME_DEPRESSION}));
    EXPECT_EQ(run.Created(id), faces);
    EXPECT_EQ(run.Shared(id), shared);
  }
}

}  // namespace
}  // namespace fr::core_test
