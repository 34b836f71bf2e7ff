// The comparison's frame: settings, version, message codes, pair records, the result
// record and the four attributes.

#include "CompareTestSupport.h"
#include "compare/BdfAttributes.h"
#include "compare/BdfControls.h"
#include "compare/BdfDiffResult.h"
#include "compare/BdfEdgeMatch.h"
#include "compare/BdfEdgePair.h"
#include "compare/BdfFacePair.h"
#include "compare/BdfMessages.h"
#include "compare/BdfRun.h"
#include "compare/BdfScopeTimer.h"
#include "fixtures/ModelFixtures.h"
#include "kernel/pk.h"
#include "modeler/attributes/MDLAttribDef.h"

#include <cstring>

namespace fr::compare_test {
namespace {

// Checks the small records and process-wide services that a comparison rests on, without running a
// comparison. The Records tests work on plain values: settings, version text, message codes,
// pairs, and the result that owns them. Several of these live in shared state, namely the settings
// behind BdfGetControls(), the progress callback and the timer's log stream, so the callback and
// the stream are set through scope objects. The Attributes tests attach records to the faces and
// edges of a real box, and definitions must exist before anything is attached, either through a
// RunScope or by an explicit call.
class Records : public CompareTest {};

TEST_F(Records, SettingsStartAtTheirDefaultsAndTakeTheSetterOrder) {
  const BdfControls defaults;
  EXPECT_EQ(defaults.lengthTolerance, 0.0001);
  EXPECT_EQ(defaults.angleTolerance, 1e-9);
  EXPECT_EQ(defaults.checkSense, 1);
  EXPECT_EQ(defaults.compareEdges + defaults.sameLoopsOnly + defaults.tolerantFaceDiff +
                defaults.resolveSplitFaces + defaults.promoteSurrounded,
            0);
  EXPECT_EQ(defaults.minOverlapRatio, -1.0);
  // Set beforehand to show that the setter has no argument for this field: the 1 survives the
  // call, while a newly constructed record has 0.
  BdfGetControls()->resolveSplitFaces = 1;
  // The setter takes sameLoopsOnly before compareEdges; the constructor the other way.
  EXPECT_EQ(BdfSetControls(0.001, 0.01, 0, 2, 3, 4, 5, 0.5), 1);
  const BdfControls& c = *BdfGetControls();
  EXPECT_EQ(c.sameLoopsOnly, 2);
  EXPECT_EQ(c.compareEdges, 3);
  EXPECT_EQ(c.promoteSurrounded, 4);
  EXPECT_EQ(c.tolerantFaceDiff, 5);
  EXPECT_EQ(c.resolveSplitFaces, 1);
  const BdfControls made(0.001, 0.01, 0, 2, 3, 4, 5, 0.5);
  EXPECT_EQ(made.compareEdges, 2);
  EXPECT_EQ(made.sameLoopsOnly, 3);
  EXPECT_EQ(made.resolveSplitFaces, 0);
}

TEST_F(Records, VersionIsCopiedWithStrncpyRules) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  // Three characters fill the count, so no terminator is written and the fourth byte keeps its
  // 'x'.
  EXPECT_TRUE(BdfGetVersion(buffer, 3).IsOk());
  EXPECT_EQ(std::string(buffer, 4), "2.0x");
  std::memset(buffer, 'x', sizeof buffer);
  // The text has five characters, so a count of 7 pads with two zeros, and the eighth byte lies
  // beyond the count and stays as it was.
  EXPECT_TRUE(BdfGetVersion(buffer, 7).IsOk());
  EXPECT_EQ(std::string(buffer, 8), std::string("2.0.2\0\0x", 8));
  EXPECT_TRUE(BdfGetVersion(nullptr, 7).IsOk());
}

// The callback is passed as a plain function address and cannot carry state, so its answer is kept
// outside it.
int g_answer = 1;
int answer(int, int) { return g_answer; }

TEST_F(Records, MessageCodesAndNotification) {
  EXPECT_EQ(FRBdfError.MessageCode(FRBdfErrorRows::BDF_ERROR_exception), 2000);
  EXPECT_EQ(BdfGeneralErrorCode(), 2001);
  EXPECT_EQ(FRBDiffCallBack.MessageCode(FRBDiffCallBackRows::BOX_CLASHING_STAGE3_OVER), 2112);
  EXPECT_STREQ(FRGetMessage(2108).text, " ");
  EXPECT_EQ(BdfNotify(2100, 3), 1);
  // With no callback the notification answered 1. From here on the callback's own value comes back
  // unchanged: 7 stays 7 and is not reduced to 1.
  const BdfProgressScope progress(&answer);
  g_answer = 0;
  EXPECT_EQ(BdfNotify(2100, 3), 0);
  g_answer = 7;
  EXPECT_EQ(BdfNotify(2100, 3), 7);
}

TEST_F(Records, FacePairSidesAnswerOnlyForOneFace) {
  BdfFacePair split(0);
  split.AddFace1(11);
  split.AddFace2(21);
  split.AddFace2(22);
  int face = -1;
  EXPECT_TRUE(split.GetFace1(&face).IsOk());
  EXPECT_EQ(face, 11);
  // Reset so that the check below can tell an untouched output from a written one: with two faces
  // on the side, the call fails and leaves -1.
  face = -1;
  EXPECT_EQ(split.GetFace2(&face).GetErrorCode(), BdfGeneralErrorCode());
  EXPECT_EQ(face, -1);
  AFRList<int> faces;
  EXPECT_TRUE(split.GetFaces2(&faces).IsOk());
  EXPECT_EQ(faces.num_entry(), 2);
  BdfFacePair empty(1);
  EXPECT_EQ(empty.GetFaces1(&faces).GetErrorCode(), BdfGeneralErrorCode());
  // The pair owns its change records (the sanitizer would report them otherwise).
  split.AddChange(new BdfFacepairRadiusChange());
  split.AddChange(new BdfFacepairTranslationalChange());
  // The list's entries are read through the common base, whose value tells the kinds of change
  // apart. Index 1 is the translational record, because the list keeps the order of adding.
  EXPECT_EQ(static_cast<BdfFacepairChangeInfo*>(split.changes[1])->value, 3);
}

TEST_F(Records, EdgePairInOneBodyNeedsItsSide) {
  BdfEdgePair only(3, 0);
  int status = 0;
  // The call reports an error because status 3 needs a side, yet it still writes the status.
  // Callers can't take a changed output as a sign of success.
  EXPECT_EQ(only.GetStatus(&status).GetErrorCode(), BdfGeneralErrorCode());
  EXPECT_EQ(status, 3);
  only.SetSide(2);
  EXPECT_TRUE(only.GetStatus(&status).IsOk());
  EXPECT_EQ(status, 3);
  // Status 1 is valid without a side, but the pair still has no edges, so asking for one fails.
  BdfEdgePair same(1, 0);
  EXPECT_TRUE(same.GetStatus(&status).IsOk());
  EXPECT_EQ(status, 1);
  int edge = -1;
  EXPECT_EQ(same.GetEdge1(&edge).GetErrorCode(), BdfGeneralErrorCode());
}

// Pairs that count how many of them live.
struct CountedFacePair : BdfFacePair {
  explicit CountedFacePair(int kind) : BdfFacePair(kind) { ++live; }
  // The base destructor is virtual, so deleting through a BdfFacePair pointer gets here. Without
  // that the count would stay up.
  ~CountedFacePair() override { --live; }
  static int live;
};
int CountedFacePair::live = 0;
struct CountedEdgePair : BdfEdgePair {
  CountedEdgePair() : BdfEdgePair(1, 0) { ++live; }
  ~CountedEdgePair() override { --live; }
  static int live;
};
int CountedEdgePair::live = 0;

TEST_F(Records, ResultOwnsItsPairs) {
  auto result = std::make_unique<BdfDiffResult>();
  result->identicalPairs.push(new CountedFacePair(1));
  result->modifiedPairs.push(new CountedFacePair(2));
  result->topologyPairs.push(new CountedFacePair(3));
  // All four edge lists get one pair each. A list that the result's destructor forgot would show
  // as a live count above 0.
  for (auto* list : {&result->identicalEdges, &result->modifiedEdges, &result->edgesOnlyInFirst,
                     &result->edgesOnlyInSecond}) {
    list->push(new CountedEdgePair());
  }
  ASSERT_EQ(CountedFacePair::live, 3);
  ASSERT_EQ(CountedEdgePair::live, 4);
  result.reset();
  EXPECT_EQ(CountedFacePair::live, 0);
  EXPECT_EQ(CountedEdgePair::live, 0);
}

TEST_F(Records, ScopeTimerWritesOnlyToAnOpenLog) {
  { const BdfScopeTimer quiet("nothing"); }
  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  {
    // The log is the timers' for this scope only.
    struct LogScope {
      explicit LogScope(std::FILE* stream) { BdfScopeTimer::SetLogStream(stream); }
      ~LogScope() { BdfScopeTimer::SetLogStream(previous); }
      // Member initialisers run before the constructor body, so this reads the old stream before
      // SetLogStream replaces it. Assigned after that call, it would hold the new log instead.
      std::FILE* previous = BdfScopeTimer::GetLogStream();
    } scope(log);
    // Declared after the scope object and so destroyed before it, while the log is still set.
    const BdfScopeTimer timed("Compare");
  }
  // A stream opened for update must be repositioned between writing and reading.
  std::rewind(log);
  char line[128] = {};
  ASSERT_NE(std::fgets(line, sizeof line, log), nullptr);
  EXPECT_STREQ(line, "Time spent(in seconds) in function: Compare\n");
  double seconds = -1;
  EXPECT_EQ(std::fscanf(log, "%lf", &seconds), 1);
  EXPECT_GE(seconds, 0.0);
  std::fclose(log);
}

// --- Attributes.

class Attributes : public CompareTest {
 protected:
  void SetUp() override {
    CompareTest::SetUp();
    block = fixtures::makeBox(0, 0, 0, 0.01, 0.01, 0.01);
    int n = 0;
    int* tags = nullptr;
    ASSERT_EQ(PK_BODY_ask_faces(block, &n, &tags), 0);
    // Which faces these are doesn't matter, only that they differ. The tags are copied out because
    // the array belongs to the kernel's memory and is freed next.
    face = tags[0];
    other = tags[1];
    PK_MEMORY_free(tags);
    ASSERT_EQ(PK_BODY_ask_edges(block, &n, &tags), 0);
    edge = tags[0];
    PK_MEMORY_free(tags);
  }
  PK_BODY_t block = 0;
  int face = 0, other = 0, edge = 0;
};

TEST_F(Attributes, DefinitionsComeAndGoOnce) {
  // Starts with no prefix, so the one checked below can only come from the first definition call.
  MOD_ATTRIB_DEF::remove_attrib_prefix();
  BdfDefineAttributes(face, "TopoDiff");
  BdfDefineAttributes(face, "Other");  // defined already: kept, prefix kept
  EXPECT_STREQ(MOD_ATTRIB_DEF::get_attrib_prefix(), "TopoDiff");
  EDGE_RESOLVED_ATTRIBUTE::Mark(MOD_FACE(face));
  MOD_ATTRIB_DEF::define_attrib_prefix("Later");
  // The kernel name was fixed when the definition was made.
  EXPECT_EQ(attributesLeft(block, "TopoDiff"), 1);
  // The second call finds nothing defined and must be harmless.
  BdfRemoveAttributes();
  BdfRemoveAttributes();
  EXPECT_EQ(attributesLeft(block, "TopoDiff"), 0);
  EXPECT_EQ(EDGE_RESOLVED_ATTRIBUTE::IsDefined(), 0);
  // Clears the prefix set by hand above, which would otherwise outlast this test.
  MOD_ATTRIB_DEF::remove_attrib_prefix();
}

TEST_F(Attributes, AttachFindAndRemove) {
  const fr::compare::RunScope scope(face, "BodyDiff");
  // A pair attribute made with no pair lists none, unvisited.
  BDF_FACEDIFF_ATTRIBUTE* pairs = BDF_FACEDIFF_ATTRIBUTE::Attach(MOD_FACE(face), nullptr);
  ASSERT_NE(pairs, nullptr);
  EXPECT_EQ(pairs->GetCount(), 0);
  EXPECT_EQ(pairs->GetVisited(), 0);
  EXPECT_EQ(BDF_FACEDIFF_ATTRIBUTE::Find(MOD_FACE(face)), pairs);
  EXPECT_EQ(BDF_FACEDIFF_ATTRIBUTE::Find(MOD_FACE(other)), nullptr);
  EXPECT_EQ(BDF_FACEDIFF_ATTRIBUTE::Find(MOD_FACE()), nullptr);
  // An edge attribute keeps even a null record.
  EXPECT_EQ(EDGEDIFF_ATTRIBUTE::Attach(MOD_EDGE(edge), nullptr)->GetCount(), 1);
  // A face is marked once.
  EDGE_RESOLVED_ATTRIBUTE::Mark(MOD_FACE(face));
  EDGE_RESOLVED_ATTRIBUTE::Mark(MOD_FACE(face));
  EXPECT_EQ(EDGE_RESOLVED_ATTRIBUTE::CountLive(), 1);
  // Removal with the delete flag 0 leaves the object to its holder.
  FACEDIFF_ATTRIBUTE* faceDiffs = FACEDIFF_ATTRIBUTE::Attach(MOD_FACE(other), nullptr);
  // The return value tells whether there was something to remove: 1 here, and 0 for the repeated
  // call below.
  EXPECT_EQ(FACEDIFF_ATTRIBUTE::Remove(MOD_FACE(other), 0), 1);
  EXPECT_EQ(FACEDIFF_ATTRIBUTE::Find(MOD_FACE(other)), nullptr);
  // Off the face but still alive, so the holder has to delete it.
  EXPECT_EQ(FACEDIFF_ATTRIBUTE::CountLive(), 1);
  delete faceDiffs;
  EXPECT_EQ(FACEDIFF_ATTRIBUTE::Remove(MOD_FACE(other), 1), 0);
  // The scope's end takes every attribute still there off the model.
}

TEST_F(Attributes, EdgeMatchRegistersOnTheEdgesItHas) {
  const fr::compare::RunScope scope(face, "BodyDiff");
  // The attribute stores the address of this local, so it must be unregistered before the local
  // goes out of scope. With only a first edge its kind is 3.
  BdfEdgeMatch match{MOD_EDGE(edge), MOD_EDGE()};
  EXPECT_EQ(match.GetKind(), 3);
  match.Register();
  ASSERT_NE(EDGEDIFF_ATTRIBUTE::Find(MOD_EDGE(edge)), nullptr);
  EXPECT_EQ(EDGEDIFF_ATTRIBUTE::Find(MOD_EDGE(edge))->GetEntry(0), &match);
  EXPECT_EQ(EDGEDIFF_ATTRIBUTE::CountLive(), 1);
  // Taking out the last entry also takes the attribute off the edge.
  match.Unregister();
  EXPECT_EQ(EDGEDIFF_ATTRIBUTE::Find(MOD_EDGE(edge)), nullptr);
}

TEST_F(Attributes, ClearingABodyTakesLeftoversOff) {
  const fr::compare::RunScope scope(face, "BodyDiff");
  // One attribute of each of the four kinds, spread over two faces and an edge, so clearing has to
  // reach both sorts of entity.
  FACEDIFF_ATTRIBUTE::Attach(MOD_FACE(face), nullptr);
  BDF_FACEDIFF_ATTRIBUTE::Attach(MOD_FACE(other), nullptr);
  EDGEDIFF_ATTRIBUTE::Attach(MOD_EDGE(edge), nullptr);
  EDGE_RESOLVED_ATTRIBUTE::Mark(MOD_FACE(face));
  BdfClearBodyAttributes(block);
  EXPECT_EQ(attributesLeft(block, "BodyDiff"), 0);
  // The check above looks at the model and this one at the objects: detaching without destroying
  // would pass the first and fail here.
  EXPECT_EQ(FACEDIFF_ATTRIBUTE::CountLive() + BDF_FACEDIFF_ATTRIBUTE::CountLive() +
                EDGEDIFF_ATTRIBUTE::CountLive() + EDGE_RESOLVED_ATTRIBUTE::CountLive(),
            0);
}

}  // namespace
}  // namespace fr::compare_test
