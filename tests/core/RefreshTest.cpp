// The faces round a feature filled into the body get their numbers and types again, and
// those the clue chain accepts go onto the run's queue: the shared faces first, no record
// the change deleted, and the face model as on a part made without the feature.

#include "CoreTestSupport.h"
#include "core/AfrBody.h"
#include "core/AfrFace.h"
#include "core/control/AfrGlobals.h"
#include "core/facesets/AfrClueGrowers.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/features/AfrClueFaceSet.h"
#include "core/recognition/AfrClueChain.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/PartFixtures.h"
#include "modeler/topology/MDLBody.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace fr::core_test {
namespace {
using namespace fr::fixtures;

// A clue that accepts the faces the predicate names and finds nothing.
class PredicateClue : public feature_clue {
 public:
  explicit PredicateClue(std::function<bool(AFR_FACE*)> accept)
      : feature_clue(nullptr), m_accept(std::move(accept)) {}
  int clue_kind() const override { return 0; }
  int accepts(AFR_FACE* face, int*) override { return m_accept(face) ? 1 : 0; }
  int find_feature(AFR_FACE*, AFR_BODY*, AFR_ATOMIC_FEATURE**) override { return 0xF0; }

 private:
  std::function<bool(AFR_FACE*)> m_accept;
};

class RefreshTest : public CoreTest {};

// The 10 mm blind hole of a 100 x 100 x 20 mm plate filled with a bar of its size; the clue
// accepts every face but the one holding the point `skip` (none when null).
struct FilledHole {
  PK_BODY_t body = 0;
  std::unique_ptr<AFR_BODY> model;
  std::unique_ptr<AFR_CLUE_FACESET> set;

  void Fill() {
    HolePlate plate;
    body = makeBlindHolePlate(plate, 0.005, 0.01);
    model = Classified(body);
    AFR_CLUE_FACESET* grown = nullptr;
    ASSERT_EQ(GrowBlindPocketFaceSet(FaceAt(*model, 0.05, 0.05, 0.01), grown), 1);
    set.reset(grown);
    set->TypeFaces();
    ASSERT_EQ(set->ApplyFeature(MOD_BODY(makeBar(0.05, 0.05, 0.005, 0.01, 0.02)), model.get()), 1);
  }
};

// Also as the virtual protrusion hole whose refresh reads the faces two rings out again.
class RefreshWideTest : public RefreshTest, public testing::WithParamInterface<bool> {};

TEST_P(RefreshWideTest, FilledHoleQueuesTheTopFirstThenItsNeighbours) {
  afr_globals globals;
  FilledHole filled;
  ASSERT_NO_FATAL_FAILURE(filled.Fill());
  if (GetParam()) {
    filled.set->GetDesc().feaType = FEA_VIRTUAL_HOLE;
    filled.set->GetDesc().volumeType = VOLUME_PROTRUSION;
  }
  AFR_BODY& model = *filled.model;
  AFR_FACE* top = FaceAt(model, 0.01, 0.01, 0.02);
  AFR_FACE* bottom = FaceAt(model, 0.01, 0.01, 0.0);
  ASSERT_NE(top, nullptr);
  ASSERT_NE(bottom, nullptr);
  // The neighbourhood handed to the refresh: the four sides round the top.
  std::set<AFR_FACE*> sides;
  for (const auto& p : {std::array<double, 3>{0.0, 0.05, 0.01},
                        {0.1, 0.05, 0.01},
                        {0.05, 0.0, 0.01},
                        {0.05, 0.1, 0.01}})
    sides.insert(FaceAt(model, p[0], p[1], p[2]));
  EXPECT_EQ(Entries(filled.set->GetNeighbourFaces()), sides);

  PredicateClue clue([&](AFR_FACE* face) { return face != bottom; });
  filled.set->RefreshNeighbourhood(&model, &clue, top);
  const AFR_Lin_List& queue = *globals.queue();
  ASSERT_EQ(queue.num_entry(), 5);
  EXPECT_EQ(queue[0], top);
  std::set<AFR_FACE*> expected = sides;
  expected.insert(top);
  EXPECT_EQ(Entries(queue), expected);

  // Every face is numbered and typed as the same face of a plate made without the hole.
  auto reference = Classified(makeBlock(0.1, 0.1, 0.02));
  for (int i = 0; i < model.GetFaceCount(); ++i) {
    AFR_FACE* face = model.GetFace(i);
    const FRPosition point = face->GetFace().getPointOnFace();
    AFR_FACE* same = FaceAt(*reference, point[0], point[1], point[2]);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(SignatureOf(*face), SignatureOf(*same)) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Refresh, RefreshWideTest, testing::Bool());

TEST_F(RefreshTest, NothingIsQueuedThatTheChainRefuses) {
  afr_globals globals;
  FilledHole filled;
  ASSERT_NO_FATAL_FAILURE(filled.Fill());
  PredicateClue none([](AFR_FACE*) { return false; });
  filled.set->RefreshNeighbourhood(filled.model.get(), &none, nullptr);
  EXPECT_EQ(globals.queue()->num_entry(), 0);
  // Without a run there is no queue to fill, and nothing breaks.
  FilledHole outside;
  {
    afr_globals run;
    ASSERT_NO_FATAL_FAILURE(outside.Fill());
  }
  PredicateClue all([](AFR_FACE*) { return true; });
  outside.set->RefreshNeighbourhood(outside.model.get(), &all, nullptr);
}

// A record whose class no longer fits its face (a closed record on the plate's top, which
// has one outer loop) is replaced by a fitting one: the face set and the queue hold the new
// record, never the deleted one.
TEST_F(RefreshTest, RecordOfTheWrongClassIsReplaced) {
  afr_globals globals;
  FilledHole filled;
  ASSERT_NO_FATAL_FAILURE(filled.Fill());
  AFR_BODY& model = *filled.model;
  AFR_FACE* top = FaceAt(model, 0.01, 0.01, 0.02);
  ASSERT_NE(top, nullptr);
  const MOD_FACE kernelTop = top->GetFace();
  filled.set->ForgetFace(top);
  ASSERT_EQ(model.RemoveFace(top), 1);
  auto* wrong = new AFR_CLOSED_FACE(kernelTop, 1, 0);
  model.AddFace(wrong);
  wrong->BuildLoops();
  model.LinkPartnerCoedges(wrong);
  filled.set->AddSharedFace(wrong);

  const auto wrongAddress = reinterpret_cast<std::uintptr_t>(wrong);

  PredicateClue clue([](AFR_FACE*) { return true; });
  filled.set->RefreshNeighbourhood(&model, &clue, nullptr);
  AFR_FACE* now = FaceAt(model, 0.01, 0.01, 0.02);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->GetKind(), 1);
  // The new record may be made where the deleted one was; that address then tells nothing.
  if (reinterpret_cast<std::uintptr_t>(now) != wrongAddress) {
    EXPECT_FALSE(filled.set->GetSharedFaces().find(reinterpret_cast<void*>(wrongAddress)));
    EXPECT_FALSE(globals.queue()->find(reinterpret_cast<void*>(wrongAddress)));
  }
  EXPECT_TRUE(globals.queue()->find(now));
  auto reference = Classified(makeBlock(0.1, 0.1, 0.02));
  EXPECT_EQ(SignatureOf(*now), SignatureOf(*FaceAt(*reference, 0.01, 0.01, 0.02)));
}

}  // namespace
}  // namespace fr::core_test
