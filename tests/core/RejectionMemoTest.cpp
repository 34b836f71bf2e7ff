// What the recognition loop remembers of candidates it turned down: an entry answers only
// for its own key and for the part as it was when the candidate was judged; and a run gives
// the same features, faces, solids and result body with the memo as without it.

#include "CoreTestSupport.h"
#include "RejectionMemoSupport.h"
#include "blends/extractor/AfrMessages.h"
#include "core/control/AfrGlobals.h"
#include "core/facesets/AfrClueGrowers.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/features/AfrClueFaceSet.h"
#include "core/features/AfrFeatureCreate.h"
#include "core/recognition/AfrClueChain.h"
#include "core/recognition/AfrRecognizer.h"
#include "core/recognition/AfrRejectionMemo.h"
#include "fixtures/CoreFixtures.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/PartFixtures.h"
#include "modeler/topology/MDLBody.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fr::core_test {
namespace {
using namespace fr::fixtures;
using fr::core::Rejection;
using fr::core::RejectionMemo;

class RejectionMemoTest : public CoreTest {};

TEST_F(RejectionMemoTest, AnswersOnlyForItsKeyAndThePartAsItWas) {
  PK_BODY_t body = makeBlock(0.1, 0.06, 0.04);
  PK_BODY_t other = makeBlock(0.1, 0.06, 0.04);
  ASSERT_NE(body, 0);
  ASSERT_NE(other, 0);
  const MOD_BODY part(body);
  const RejectionMemo::Key a{1, 2, 3}, b{1, 2, 4}, reordered{3, 2, 1}, longer{1, 2, 3, 0};

  RejectionMemo memo;
  EXPECT_EQ(memo.Known(a, part), Rejection::none);
  memo.Remember(a, Rejection::noSolid, part);
  memo.Remember(b, Rejection::notApplied, part);
  EXPECT_EQ(memo.Known(a, part), Rejection::noSolid);
  EXPECT_EQ(memo.Known(b, part), Rejection::notApplied);
  EXPECT_EQ(memo.Known(reordered, part), Rejection::none);
  EXPECT_EQ(memo.Known(longer, part), Rejection::none);
  // The same faces on another body are another part.
  EXPECT_EQ(memo.Known(a, MOD_BODY(other)), Rejection::none);

  // A pocket cut in the top keeps the far faces' tags and adds new ones.
  ASSERT_EQ(cutBox(body, 0.02, 0.02, 0.03, 0.04, 0.04, 0.05), PK_ERROR_no_errors);
  EXPECT_EQ(memo.Known(a, part), Rejection::none);
  EXPECT_EQ(memo.Known(b, part), Rejection::none);

  // Judged again on the changed part, the key answers for that part.
  memo.Remember(a, Rejection::notApplied, part);
  EXPECT_EQ(memo.Known(a, part), Rejection::notApplied);
  EXPECT_EQ(memo.Size(), 2);
  memo.Forget();
  EXPECT_EQ(memo.Size(), 0);
  EXPECT_EQ(memo.Known(a, part), Rejection::none);
}

// In the loop: a candidate remembered as turned down is turned down without being filled;
// filling another feature changes the part, and the same candidate is then judged afresh
// and filled.
TEST_F(RejectionMemoTest, AFillForgetsWhatWasRemembered) {
  PK_BODY_t body = makeBlock(0.1, 0.06, 0.02);
  ASSERT_EQ(cutCylinder(body, 0.03, 0.03, 0.005, 0.01, 0.03), PK_ERROR_no_errors);
  ASSERT_EQ(cutCylinder(body, 0.07, 0.03, 0.005, 0.01, 0.03), PK_ERROR_no_errors);
  afr_globals globals;
  auto model = Classified(body);
  ASSERT_EQ(model->GetFaceCount(), 10);
  const MOD_BODY part(body);
  fr::core::RecognitionRun run;
  // The face set of the hole whose floor is at x.
  auto grow = [&](double x) {
    AFR_CLUE_FACESET* set = nullptr;
    EXPECT_EQ(GrowBlindPocketFaceSet(FaceAt(*model, x, 0.03, 0.01), set), 1);
    return set;
  };
  auto complete = [&](double x) {
    AFR_CLUE_FACESET* set = grow(x);
    AFR_ATOMIC_FEATURE* feature = nullptr;
    const int status =
        afr_complete_feature(FaceAt(*model, x, 0.03, 0.01), model.get(), &set, &feature, &run);
    delete set;
    delete feature;
    return status;
  };

  std::unique_ptr<AFR_CLUE_FACESET> first(grow(0.03));
  ASSERT_NE(first, nullptr);
  first->TypeFaces();
  std::unique_ptr<AFR_ATOMIC_FEATURE> made(afr_create_feature(*first));
  ASSERT_NE(made, nullptr);
  const RejectionMemo::Key key = RejectionMemo::KeyOf(*first, *made);
  RejectionMemo& memo = run.rejections;
  memo.Remember(key, Rejection::notApplied, part);

  EXPECT_EQ(complete(0.03), AFR_FOUND_REJECTED);
  EXPECT_EQ(run.counts.remembered, 1);
  EXPECT_EQ(part.num_faces(), 10);
  {
    // The volume test asks the host before every fill: with it on the fill is tried, and
    // the host's refusal turns the candidate down.
    ControlScope volumeTest(AFR_VOLUME_INTRUSION_TEST, 1);
    const int asked = AfrCode(FRAfrCallBackRows::AFR_VOLUME_INTRUSION_TEST);
    RecordingHost host([asked](int code) { return code == asked ? 0 : 1; });
    EXPECT_EQ(complete(0.03), AFR_FOUND_REJECTED);
    EXPECT_EQ(run.counts.remembered, 1);
    EXPECT_EQ(std::count(host.codes.begin(), host.codes.end(), asked), 1);
    EXPECT_EQ(part.num_faces(), 10);
  }

  EXPECT_EQ(complete(0.07), AFR_FOUND_ACCEPTED);
  EXPECT_EQ(part.num_faces(), 8);
  EXPECT_EQ(memo.Known(key, part), Rejection::none);

  EXPECT_EQ(complete(0.03), AFR_FOUND_ACCEPTED);
  EXPECT_EQ(part.num_faces(), 6);
  EXPECT_EQ(run.counts.remembered, 1);
  EXPECT_EQ(run.counts.fills, 2);
}

// Parts whose features are known from how they were built; a run with the memo and one
// without it give the same record, and the same number of fills.
TEST_F(RejectionMemoTest, RunsGiveTheSameFeaturesWithAndWithoutTheMemo) {
  HolePlate plate;
  const std::vector<std::pair<std::string, std::function<PK_BODY_t()>>> parts = {
      {"sample part", [] { return makeSamplePart(); }},
      {"drilled plate", [] { return makeDrilledPlate(2, 2); }},
      {"counterbored block",
       [] { return makeCounterboredBlock(0.06, 0.04, 0.02, 0.03, 0.02, 0.004, 0.007, 0.005); }},
      {"boss on a block",
       [] { return makeRectBossBlock(0.1, 0.06, 0.02, 0.03, 0.02, 0.06, 0.04, 0.01); }},
      {"through hole plate", [&] { return makeThroughHolePlate(plate, 0.005); }},
      {"filleted pocket",
       [] {
         return makeFloorFilletedPocketBlock(0.1, 0.06, 0.04, 0.02, 0.02, 0.08, 0.04, 0.01, 0.003);
       }},
  };
  for (const auto& [name, make] : parts) {
    SCOPED_TRACE(name);
    PK_BODY_t body = make();
    ASSERT_NE(body, 0);
    (void)ExpectTheSameRunWithAndWithoutTheMemo(body);
  }
}

}  // namespace
}  // namespace fr::core_test
