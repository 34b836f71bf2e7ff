// The candidate sort works out each face's volume sense once per sort; the order must be the
// one the comparison gives when every comparison asks for the senses afresh.

#include "CoreTestSupport.h"
#include "core/AfrBody.h"
#include "core/AfrFace.h"
#include "core/control/AfrGlobals.h"
#include "core/recognition/AfrClueChain.h"
#include "fixtures/GeomutilFixtures.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/PartFixtures.h"

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace fr::core_test {
namespace {
using namespace fr::fixtures;

class CandidateSortTest : public CoreTest {};

TEST_F(CandidateSortTest, TheSortGivesTheOrderOfTheComparisonAskedAfresh) {
  const std::vector<std::function<PK_BODY_t()>> parts = {
      [] { return makeSamplePart(); },
      [] { return makeBossBlock(0.1, 0.1, 0.02, 0.05, 0.05, 0.01, 0.015); },
      [] { return makeBlindHolePlate(HolePlate{}, 0.005, 0.01); },
  };
  for (size_t p = 0; p < parts.size(); ++p) {
    SCOPED_TRACE(p);
    afr_globals globals;
    const PK_BODY_t body = parts[p]();
    ASSERT_NE(body, 0);
    auto model = Classified(body);
    ASSERT_TRUE(model);
    AFR_Lin_List list;
    std::vector<void*> expected;
    std::set<int> senses;
    // Twice over, reversed the second time, so that ties and the stable order both count.
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < model->GetFaceCount(); ++i) {
        AFR_FACE* face = model->GetFace(round ? model->GetFaceCount() - 1 - i : i);
        list.push(face);
        expected.push_back(face);
        senses.insert(afr_face_volume_sense(face));
      }
    }
    ASSERT_GT(expected.size(), 4u);
    std::stable_sort(expected.begin(), expected.end(), [](void* a, void* b) {
      return afr_compare_candidates(&a, &b) < 0;
    });
    afr_sort_candidates(list, nullptr);
    ASSERT_EQ(list.num_entry(), static_cast<int>(expected.size()));
    for (int i = 0; i < list.num_entry(); ++i) EXPECT_EQ(list[i], expected[i]) << i;
    // The sample part has faces of depressions and of protrusions.
    if (p == 0) {
      EXPECT_GE(senses.size(), 2u);
    }
  }
}

}  // namespace
}  // namespace fr::core_test
