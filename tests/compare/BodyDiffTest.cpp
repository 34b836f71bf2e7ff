// Two bodies compared end to end through the tag-array entries: the sample part against
// versions of itself built with one thing changed, and the faults a caller must be shielded
// from (stopped runs, bad input).

#include "CompareTestSupport.h"
#include "compare/BdfEntries.h"
#include "compare/BdfFaceMatcher.h"
#include "compare/BdfMessages.h"
#include "fixtures/CompareFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fr::compare_test {
namespace {

using fixtures::SamplePart;

class BodyDiff : public CompareTest {};

const std::vector<std::string> kSampleFaces = {
    "bottom", "top", "x0", "x100", "y0", "y60", "fillet", "chamfer", "hole", "cbWall", "cbFloor"};

std::vector<std::string> without(std::vector<std::string> names,
                                 const std::vector<std::string>& drop) {
  for (const std::string& d : drop) names.erase(std::find(names.begin(), names.end(), d));
  return names;
}

// The lengthTolerance of the settings is 1e-4 m; the faces of two bodies are candidates
// while their boxes, each grown by it, overlap.
constexpr double kTol = 1e-4;

struct VariantCase {
  const char* name;
  PK_BODY_t (*make)();
  std::vector<NamedPoint> points2;
  std::vector<std::string> modified;  // same-name pairs
  std::vector<std::string> only1, only2;
  bool nothingPaired;
};

TEST_F(BodyDiff, SamplePartAgainstItsVariants) {
  const std::vector<NamedPoint> sample = samplePartPoints(SamplePart::holeR);
  std::vector<NamedPoint> noChamfer = sample;
  noChamfer.erase(noChamfer.begin() + 7);  // "chamfer"
  const VariantCase cases[] = {
      {"unchanged copy", [] { return fixtures::makeSamplePart(); }, sample, {}, {}, {}, false},
      // The hole's wall lies on another cylinder; the faces its edges bound keep their outer
      // boundary and change an inner one.
      {"hole radius 6 mm",
       [] { return fixtures::makeSampleWithHoleRadius(0.006); },
       samplePartPoints(0.006),
       {"bottom", "cbFloor"},
       {"hole"},
       {"hole"},
       false},
      // The chamfer's four neighbours grow over the corner it cut.
      {"chamfer removed",
       [] { return fixtures::makeSampleWithoutChamfer(); },
       noChamfer,
       {"x0", "y60", "top", "bottom"},
       {"chamfer"},
       {},
       false},
      {"moved by a quarter of the tolerance",
       [] { return fixtures::makeSampleMoved(kTol / 4, kTol / 4, kTol / 4); },
       samplePartPoints(SamplePart::holeR, kTol / 4, kTol / 4, kTol / 4),
       {},
       {},
       {},
       false},
      // Ten times the tolerance off along x, y and z: no face stays on its surface.
      {"moved by ten times the tolerance",
       [] { return fixtures::makeSampleMoved(10 * kTol, 20 * kTol, 30 * kTol); },
       samplePartPoints(SamplePart::holeR, 10 * kTol, 20 * kTol, 30 * kTol),
       {},
       kSampleFaces,
       kSampleFaces,
       true},
  };
  for (const VariantCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const PK_BODY_t body1 = fixtures::makeSamplePart(), body2 = c.make();
    ASSERT_NE(body1, 0);
    ASSERT_NE(body2, 0);
    const FaceNames names1 = nameFaces(body1, sample), names2 = nameFaces(body2, c.points2);
    const TagAnswer a = bodyDiff(body1, body2);
    ASSERT_EQ(a.ok, 1);
    std::vector<std::string> identical = without(kSampleFaces, c.modified);
    identical = without(identical, c.only1);
    if (c.nothingPaired) identical.clear();
    EXPECT_EQ(pairNames(a.identical, names1, names2), sameNamePairs(identical));
    EXPECT_EQ(pairNames(a.modified, names1, names2), sameNamePairs(c.modified));
    EXPECT_EQ(faceNames(a.only1, names1), std::set<std::string>(c.only1.begin(), c.only1.end()));
    EXPECT_EQ(faceNames(a.only2, names2), std::set<std::string>(c.only2.begin(), c.only2.end()));
    EXPECT_EQ(attributesLeft(body1, "BodyDiff") + attributesLeft(body2, "BodyDiff"), 0);
  }
}

TEST_F(BodyDiff, UnrelatedPartsShareNothing) {
  // A bar standing on the sample part's corner: its bottom lies in the part's bottom plane
  // and their boxes clash, but neither face lies on the other.
  const PK_BODY_t part = fixtures::makeSamplePart(), bar = fixtures::makeCylinder(0.01, 0.02);
  const TagAnswer a = bodyDiff(part, bar);
  ASSERT_EQ(a.ok, 1);
  EXPECT_TRUE(a.identical.empty());
  EXPECT_TRUE(a.modified.empty());
  EXPECT_EQ(a.only1.size(), kSampleFaces.size());
  EXPECT_EQ(a.only2.size(), 3u);
}

TEST_F(BodyDiff, BodyAgainstItselfPairsEveryFaceWithItself) {
  const PK_BODY_t part = fixtures::makeSamplePart();
  const TagAnswer a = bodyDiff(part, part);
  ASSERT_EQ(a.ok, 1);
  ASSERT_EQ(a.identical.size(), kSampleFaces.size());
  for (const auto& [f1, f2] : a.identical) EXPECT_EQ(f1, f2);
  EXPECT_TRUE(a.modified.empty() && a.only1.empty() && a.only2.empty());
}

// A face lying on two faces of the other body: both pairs are modified pairs, reported
// once per pair.
TEST_F(BodyDiff, FaceSplitInTwoIsModifiedAgainstEachPiece) {
  const PK_BODY_t block = fixtures::makeBox(0, 0, 0, 0.1, 0.05, 0.02);
  const PK_BODY_t split = fixtures::makeSplitBlock(0.1, 0.05, 0.02, 0.04);
  const TagAnswer a = bodyDiff(block, split);
  ASSERT_EQ(a.ok, 1);
  // The two end faces are whole in both; top, bottom and the two long sides are in pieces.
  EXPECT_EQ(a.identical.size(), 2u);
  EXPECT_EQ(a.modified.size(), 8u);
  const int top = fixtures::faceAt(block, 0.05, 0.025, 0.02);
  int topPairs = 0;
  for (const auto& [f1, f2] : a.modified) topPairs += f1 == top;
  EXPECT_EQ(topPairs, 2);
  EXPECT_TRUE(a.only1.empty() && a.only2.empty());
}

// With promoteSurrounded, a modified pair whose faces border only paired faces counts as
// identical: here every piece of the split block.
TEST_F(BodyDiff, SurroundedPairsArePromoted) {
  BdfGetControls()->promoteSurrounded = 1;
  const TagAnswer a = bodyDiff(fixtures::makeBox(0, 0, 0, 0.1, 0.05, 0.02),
                               fixtures::makeSplitBlock(0.1, 0.05, 0.02, 0.04));
  ASSERT_EQ(a.ok, 1);
  EXPECT_EQ(a.identical.size(), 10u);
  EXPECT_TRUE(a.modified.empty());
}

// Faces become candidates while their boxes, each grown by the length tolerance, overlap:
// a gap of up to twice the tolerance.
TEST_F(BodyDiff, BoxesClashAcrossGapsBelowTwiceTheTolerance) {
  const int face = MOD_BODY(fixtures::makeRectSheet(0, 0, 0.01, 0.01, 0)).face().data();
  for (const auto& [gap, clash] : {std::pair{1.5 * kTol, 1}, std::pair{2.5 * kTol, 0}}) {
    const int other = MOD_BODY(fixtures::makeRectSheet(0.01 + gap, 0, 0.02, 0.01, 0)).face().data();
    BdfFaceMatcher engine(&face, 1, &other, 1);
    EXPECT_EQ(engine.ClashBoxes(), clash) << gap;
  }
}

TEST_F(BodyDiff, FaceSetsCompareOnlyTheirFaces) {
  const PK_BODY_t part = fixtures::makeSamplePart(), copy = fixtures::makeSamplePart();
  const std::vector<NamedPoint> points = samplePartPoints(SamplePart::holeR);
  const FaceNames names1 = nameFaces(part, points), names2 = nameFaces(copy, points);
  // The top and the counterbore of one part against the top and the hole of the other.
  const int set1[] = {
      fixtures::faceAt(part, 0.02, 0.02, SamplePart::dz),
      fixtures::faceAt(part, SamplePart::holeX + SamplePart::cbR, SamplePart::holeY, 0.026)};
  const int set2[] = {
      fixtures::faceAt(copy, 0.02, 0.02, SamplePart::dz),
      fixtures::faceAt(copy, SamplePart::holeX + SamplePart::holeR, SamplePart::holeY, 0.01)};
  int nI, nM, n1, n2, *i1, *i2, *m1, *m2, *o1, *o2;
  const int ok = BdfFaceSetDiff(2, set1, 2, set2, &nI, &i1, &i2, &nM, &m1, &m2, &n1, &o1, &n2, &o2);
  const TagAnswer a = takeArrays(ok, nI, i1, i2, nM, m1, m2, n1, o1, n2, o2);
  ASSERT_EQ(a.ok, 1);
  EXPECT_EQ(pairNames(a.identical, names1, names2), sameNamePairs({"top"}));
  EXPECT_TRUE(a.modified.empty());
  EXPECT_EQ(faceNames(a.only1, names1), std::set<std::string>{"cbWall"});
  EXPECT_EQ(faceNames(a.only2, names2), std::set<std::string>{"hole"});
}

TEST_F(BodyDiff, EdgesOfAChangedHole) {
  BdfGetControls()->compareEdges = 1;
  const PK_BODY_t body1 = fixtures::makeSamplePart();
  const PK_BODY_t body2 = fixtures::makeSampleWithHoleRadius(0.006);
  int nI, nM, n1, n2, *i1, *i2, *m1, *m2, *o1, *o2;
  int eI, eM, e1, e2, *ei1, *ei2, *em1, *em2, *eo1, *eo2;
  const int ok = BdfBodyDiffWithEdges(body1, body2, &nI, &i1, &i2, &nM, &m1, &m2, &n1, &o1, &n2,
                                      &o2, &eI, &ei1, &ei2, &eM, &em1, &em2, &e1, &eo1, &e2, &eo2);
  const TagAnswer faces = takeArrays(ok, nI, i1, i2, nM, m1, m2, n1, o1, n2, o2);
  const TagAnswer edges = takeArrays(ok, eI, ei1, ei2, eM, em1, em2, e1, eo1, e2, eo2);
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(faces.identical.size(), 8u);
  // The hole's two circles (at the bottom and at the counterbore's floor) are the edges of
  // one body only; every other edge is its own counterpart.
  using P = SamplePart;
  const std::set<int> circles1 = {fixtures::edgeAt(body1, P::holeX + P::holeR, P::holeY, 0),
                                  fixtures::edgeAt(body1, P::holeX + P::holeR, P::holeY, 0.022)};
  const std::set<int> circles2 = {fixtures::edgeAt(body2, P::holeX + 0.006, P::holeY, 0),
                                  fixtures::edgeAt(body2, P::holeX + 0.006, P::holeY, 0.022)};
  EXPECT_EQ(std::set<int>(edges.only1.begin(), edges.only1.end()), circles1);
  EXPECT_EQ(std::set<int>(edges.only2.begin(), edges.only2.end()), circles2);
  EXPECT_TRUE(edges.modified.empty());
  int nEdges = 0;
  int* all = nullptr;
  ASSERT_EQ(PK_BODY_ask_edges(body1, &nEdges, &all), 0);
  PK_MEMORY_free(all);
  EXPECT_EQ(static_cast<int>(edges.identical.size()), nEdges - 2);
  for (const auto& [a, b] : edges.identical) {
    EXPECT_LT(MOD_EDGE(a).mid_pos().distance(MOD_EDGE(b).mid_pos()), 1e-9);
  }
}

// Edges left unmatched are paired by a common end only when they lie on one carrier: two
// squares side by side pair their collinear edges, never an edge with the one square to it.
TEST_F(BodyDiff, EdgesPairedByTheirEndsLieOnOneLine) {
  const int left = MOD_BODY(fixtures::makeRectSheet(0, 0, 0.01, 0.01, 0)).face().data();
  const int right = MOD_BODY(fixtures::makeRectSheet(0.01, 0, 0.02, 0.01, 0)).face().data();
  BdfControls controls;
  controls.compareEdges = 1;
  BdfDiffResult result;
  ASSERT_TRUE(BdfFaceSetDiffResults(1, &left, 1, &right, &result, controls).IsOk());
  const auto mid = [](const AFRList<int>& edges) {
    const FRPosition p = MOD_EDGE(edges[0]).mid_pos();
    return std::to_string(std::lround(p.x() * 1e4)) + "," +
           std::to_string(std::lround(p.y() * 1e4));
  };
  std::set<std::string> pairs;
  for (int i = 0; i < result.modifiedEdges.num_entry(); ++i) {
    pairs.insert(mid(result.modifiedEdges[i]->edges1) + "~" + mid(result.modifiedEdges[i]->edges2));
  }
  // Bottoms and tops continue each other; the shared side is one edge twice.
  EXPECT_EQ(pairs, (std::set<std::string>{"50,0~150,0", "50,100~150,100", "100,50~100,50"}));
  ASSERT_EQ(result.edgesOnlyInFirst.num_entry(), 1);
  EXPECT_EQ(mid(result.edgesOnlyInFirst[0]->edges1), "0,50");
  ASSERT_EQ(result.edgesOnlyInSecond.num_entry(), 1);
  EXPECT_EQ(mid(result.edgesOnlyInSecond[0]->edges2), "200,50");
}

TEST_F(BodyDiff, EdgeResultsOnlyWhenAskedFor) {
  const PK_BODY_t body1 = fixtures::makeSamplePart(), body2 = fixtures::makeSamplePart();
  int nI, nM, n1, n2, *i1, *i2, *m1, *m2, *o1, *o2;
  int eI = -1, eM = -1, e1 = -1, e2 = -1;
  int *ei1 = &eI, *ei2 = &eI, *em1 = &eI, *em2 = &eI, *eo1 = &eI, *eo2 = &eI;
  const int ok = BdfBodyDiffWithEdges(body1, body2, &nI, &i1, &i2, &nM, &m1, &m2, &n1, &o1, &n2,
                                      &o2, &eI, &ei1, &ei2, &eM, &em1, &em2, &e1, &eo1, &e2, &eo2);
  const TagAnswer faces = takeArrays(ok, nI, i1, i2, nM, m1, m2, n1, o1, n2, o2);
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(faces.identical.size(), kSampleFaces.size());
  EXPECT_EQ(eI + eM + e1 + e2, 0);
  for (int* p : {ei1, ei2, em1, em2, eo1, eo2}) EXPECT_EQ(p, nullptr);
}

// --- Progress.

struct Recorder {
  static std::vector<std::pair<int, int>>& calls() {
    static std::vector<std::pair<int, int>> c;
    return c;
  }
  static int& stopAt() {
    static int at = -1;
    return at;
  }
  static int fn(int code, int value) {
    calls().emplace_back(code, value);
    return static_cast<int>(calls().size()) - 1 == stopAt() ? 0 : 1;
  }
};

int code(int row) { return FRBDiffCallBack.MessageCode(row); }

TEST_F(BodyDiff, ProgressCodesComeStageByStage) {
  using namespace FRBDiffCallBackRows;
  Recorder::calls().clear();
  Recorder::stopAt() = -1;
  const BdfProgressScope progress(&Recorder::fn);
  const PK_BODY_t a = fixtures::makeBox(0, 0, 0, 0.1, 0.05, 0.02);
  const PK_BODY_t b = fixtures::makeBox(0, 0, 0, 0.1, 0.05, 0.02);
  ASSERT_EQ(bodyDiff(a, b).identical.size(), 6u);
  std::vector<std::pair<int, int>> expected;
  expected.emplace_back(code(NUM_BOX_CLASHING_STAGE1_CALLBACKS), 6);
  for (int i = 0; i < 6; ++i) expected.emplace_back(code(BOX_CLASHING_STAGE1_CALLBACK), i);
  expected.emplace_back(code(BOX_CLASHING_STAGE1_OVER), 0);
  expected.emplace_back(code(NUM_BOX_CLASHING_STAGE2_CALLBACKS), 6);
  for (int i = 0; i < 6; ++i) expected.emplace_back(code(BOX_CLASHING_STAGE2_CALLBACK), i);
  expected.emplace_back(code(BOX_CLASHING_STAGE2_OVER), 0);
  expected.emplace_back(code(NUM_BOX_CLASHING_STAGE3_CALLBACKS), 6);
  for (int i = 1; i <= 6; ++i) expected.emplace_back(code(BOX_CLASHING_STAGE3_CALLBACK), i);
  expected.emplace_back(code(BOX_CLASHING_STAGE3_OVER), 0);
  // Each face clashes with its twin and, across the touching corners, with the four faces
  // around it; among those only the twin lies in the same plane.
  const int candidates = 6 * 5;
  expected.emplace_back(code(NUM_BOX_CLASHING_FACE_PAIRS), candidates);
  for (int i = 1; i <= candidates; ++i) {
    expected.emplace_back(code(NUM_FACE_PAIR_PROCESSED_FOR_GEOMETRY_COMPARISON), i);
  }
  expected.emplace_back(code(NUM_GEOMETRY_MATCHING_FACE_PAIRS), 6);
  for (int i = 1; i <= 6; ++i) {
    expected.emplace_back(code(NUM_FACE_PAIR_PROCESSED_FOR_INTERACTION_TYPE), i);
  }
  EXPECT_EQ(Recorder::calls(), expected);
}

// A stop is a stop: the run ends at once and reports failure instead of a comparison that
// matched nothing.
TEST_F(BodyDiff, StopEndsTheRunAndReportsFailure) {
  const PK_BODY_t a = fixtures::makeSamplePart(), b = fixtures::makeSamplePart();
  const BdfProgressScope progress(&Recorder::fn);
  for (const int stopAt : {0, 20, 40}) {
    SCOPED_TRACE(stopAt);
    Recorder::calls().clear();
    Recorder::stopAt() = stopAt;
    const TagAnswer answer = bodyDiff(a, b);
    EXPECT_EQ(answer.ok, 0);
    EXPECT_TRUE(answer.identical.empty() && answer.only1.empty() && answer.only2.empty());
    EXPECT_EQ(static_cast<int>(Recorder::calls().size()), stopAt + 1);
    BdfDiffResult result;
    Recorder::calls().clear();
    const FROutcome outcome = BdfBodyDiffResults(a, b, &result, BdfControls());
    EXPECT_EQ(outcome.GetErrorCode(), BdfGeneralErrorCode());
    EXPECT_EQ(result.identicalPairs.num_entry() + result.facesOnlyInFirst.num_entry(), 0);
  }
  EXPECT_EQ(attributesLeft(a, "BodyDiff") + attributesLeft(b, "BodyDiff"), 0);
}

// --- Bad input.

TEST_F(BodyDiff, BadInputFailsWithNothingHandedOut) {
  const PK_BODY_t part = fixtures::makeSamplePart();
  const PK_BODY_t wire = fixtures::makePolyline({0, 0, 0, 0.01, 0, 0}, {});
  int edge = 0, n = 0;
  int* edges = nullptr;
  ASSERT_EQ(PK_BODY_ask_edges(wire, &n, &edges), 0);
  edge = edges[0];
  PK_MEMORY_free(edges);
  struct Case {
    const char* name;
    PK_BODY_t body1, body2;
  };
  const Case cases[] = {{"no first body", 0, part},
                        {"no second body", part, 0},
                        {"first body without faces", wire, part}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int nI = -1, nM = -1, n1 = -1, n2 = -1;
    int *i1 = &n, *i2 = &n, *m1 = &n, *m2 = &n, *o1 = &n, *o2 = &n;
    EXPECT_EQ(BdfBodyDiff(c.body1, c.body2, &nI, &i1, &i2, &nM, &m1, &m2, &n1, &o1, &n2, &o2), 0);
    EXPECT_EQ(nI + nM + n1 + n2, 0);
    for (int* p : {i1, i2, m1, m2, o1, o2}) EXPECT_EQ(p, nullptr);
    BdfDiffResult result;
    EXPECT_EQ(BdfBodyDiffResults(c.body1, c.body2, &result, BdfControls()).GetErrorCode(),
              BdfGeneralErrorCode());
  }
  int nI, nM, n1, n2, *i1, *i2, *m1, *m2, *o1, *o2;
  const int face = fixtures::faceAt(part, 0.02, 0.02, 0.0);
  EXPECT_EQ(BdfFaceSetDiff(0, &face, 1, &face, &nI, &i1, &i2, &nM, &m1, &m2, &n1, &o1, &n2, &o2),
            0);
  EXPECT_EQ(BdfFaceSetDiff(1, &edge, 1, &face, &nI, &i1, &i2, &nM, &m1, &m2, &n1, &o1, &n2, &o2),
            0);
  EXPECT_EQ(BdfBodyDiff(part, part, nullptr, &i1, &i2, &nM, &m1, &m2, &n1, &o1, &n2, &o2), 0);
  EXPECT_EQ(BdfBodyDiffResults(part, part, nullptr, BdfControls()).GetErrorCode(),
            BdfGeneralErrorCode());
  BdfDiffResult untouched;
  EXPECT_TRUE(BdfFaceSetDiffResults(0, nullptr, 1, &face, &untouched, BdfControls()).IsOk());
  EXPECT_EQ(BdfFaceSetDiffResults(1, &edge, 1, &face, &untouched, BdfControls()).GetErrorCode(),
            BdfGeneralErrorCode());
}

TEST_F(BodyDiff, EmptyAnswersStillComeAsArrays) {
  const PK_BODY_t part = fixtures::makeSamplePart(), copy = fixtures::makeSamplePart();
  int nI, nM, n1, n2, *i1, *i2, *m1, *m2, *o1, *o2;
  ASSERT_EQ(BdfBodyDiff(part, copy, &nI, &i1, &i2, &nM, &m1, &m2, &n1, &o1, &n2, &o2), 1);
  EXPECT_EQ(nM + n1 + n2, 0);
  for (int* p : {m1, m2, o1, o2}) EXPECT_NE(p, nullptr);
  for (int* p : {i1, i2, m1, m2, o1, o2}) BdfReleaseTags(p);
}

}  // namespace
}  // namespace fr::compare_test
