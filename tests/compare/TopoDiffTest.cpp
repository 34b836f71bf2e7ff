// Refining a comparison result: the face parameter tests, the candidate filter, the changes
// of a pair, the topology diff, the optimiser, and split faces in the result records.

#include "CompareTestSupport.h"
#include "compare/BDiffSurfParams.h"
#include "compare/BdfEntries.h"
#include "compare/BdfRun.h"
#include "compare/BdfSplitFace.h"
#include "compare/BdfTopoDiff.h"
#include "compare/BdfTopoDiffEntries.h"
#include "fixtures/CompareFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/SimplifyFixtures.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLBody.h"

#include <cmath>
#include <memory>

namespace fr::compare_test {
namespace {

using fixtures::SamplePart;

// Tests the steps that refine a comparison once faces have been matched by geometry.
// BdfBodyDiffResults fills a BdfDiffResult with identical pairs, modified pairs and the faces left
// on either side. BdfTopoDiffResult then turns leftover faces into topology pairs with a list of
// changes, and BdfOptimise moves modified pairs over to the identical ones. The building blocks
// (radius and orientation tests, change classification, candidate filter, split test) are first
// driven directly with hand-made input. Some settings are read from the shared record behind
// BdfGetControls(), not from the controls passed in, so the tests set them there.
class TopoDiff : public CompareTest {};

std::unique_ptr<BDiffPlaneParams> plane(double nx, double ny, double nz) {
  auto r = std::make_unique<BDiffPlaneParams>();
  r->normal = FRUnitVector(nx, ny, nz);
  return r;
}
// A half angle of 0 makes the record a cylinder, and x shifts the axis sideways while keeping its
// direction.
std::unique_ptr<BDiffConeParams> cone(double r, double halfAngle, double x = 0) {
  auto c = std::make_unique<BDiffConeParams>();
  c->point = FRPosition(x, 0, 0);
  c->axis = FRUnitVector(0, 0, 1);
  c->radius = r;
  c->halfAngle = halfAngle;
  return c;
}
std::unique_ptr<BDiffTorParams> torus(double major, double minor) {
  auto t = std::make_unique<BDiffTorParams>();
  t->axis = FRUnitVector(0, 0, 1);
  t->majorRadius = major;
  t->minorRadius = minor;
  return t;
}

TEST_F(TopoDiff, RadiusAndOrientationOfRecords) {
  const double t = 1.0 / 8192;  // exactly representable, so "exactly t apart" is exact
  // SameRadius and SameOrientation take no tolerance arguments, so the bounds are set in the
  // shared settings.
  BdfGetControls()->lengthTolerance = t;
  BdfGetControls()->angleTolerance = 0.01;
  auto sphere1 = std::make_unique<BDiffSphParams>(), sphere2 = std::make_unique<BDiffSphParams>();
  // The two spheres differ only in their centres, and that must count neither as a change of
  // radius nor of orientation.
  sphere2->centre = FRPosition(1, 2, 3);
  struct Case {
    const char* name;
    int kind;
    const BDiffSurfParams *a, *b;
    int radius, orientation;
  };
  const auto up = plane(0, 0, 1), down = plane(0, 0, -1);
  // With an angle bound of 0.01, a tilt of 0.02 is a different orientation and the tilt of 0.005
  // below is still the same.
  const auto tilted2 = plane(std::sin(0.02), 0, std::cos(0.02));
  const auto tiltedHalf = plane(std::sin(0.005), 0, std::cos(0.005));
  // The normal is left as constructed. Such a record gives no ground for reporting a turn, so the
  // answer expected is "same".
  const auto nullNormal = std::make_unique<BDiffPlaneParams>();
  // The radius bound is exclusive: a difference of exactly t counts as changed, t / 2 does not.
  // 0.25 + t is exact in binary, so rounding can't blur the boundary.
  const auto cyl = cone(0.25, 0), cylT = cone(0.25 + t, 0), cylHalfT = cone(0.25 + t / 2, 0);
  // The axis is shifted by 0.001, about eight times t. It keeps its direction, yet orientation is
  // expected to differ, because the test also looks at where the axis lies.
  const auto cone03 = cone(0.25, 0.3), offAxis = cone(0.25, 0, 0.001);
  // The major radii are equal, so only a test that also compares the tube radius can tell these
  // two apart.
  const auto torus1 = torus(0.1, 0.01), torus2 = torus(0.1, 0.02);
  const Case cases[] = {
      {"opposite plane normals", 0, up.get(), down.get(), 1, 1},
      {"normals two bounds apart", 0, up.get(), tilted2.get(), 1, 0},
      {"normals half a bound apart", 0, up.get(), tiltedHalf.get(), 1, 1},
      {"a normal that could not be read", 0, up.get(), nullNormal.get(), 1, 1},
      {"cylinders t apart", 1, cyl.get(), cylT.get(), 0, 1},
      {"cylinders t/2 apart", 1, cyl.get(), cylHalfT.get(), 1, 1},
      {"cylinder and cone", 1, cyl.get(), cone03.get(), 0, 1},
      {"parallel axes", 1, cyl.get(), offAxis.get(), 1, 0},
      {"tori of other tubes", 3, torus1.get(), torus2.get(), 0, 1},
      {"spheres apart", 2, sphere1.get(), sphere2.get(), 1, 1},
      {"no record", 1, cyl.get(), nullptr, 1, 1},
      // Records of different kinds say nothing about each other.
      {"records of two kinds", 1, up.get(), cyl.get(), 1, 1},
  };
  // Each row is put to both tests, which shows that they are independent: the shifted axis fails
  // only orientation, the larger cylinder only radius.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BdfTopoDiff::SameRadius(c.kind, c.a, c.b), c.radius);
    EXPECT_EQ(BdfTopoDiff::SameOrientation(c.kind, c.a, c.b), c.orientation);
  }
}

std::vector<int> changesOf(const BdfFacePair& pair) {
  std::vector<int> values;
  for (int i = 0; i < pair.changes.num_entry(); ++i) {
    values.push_back(static_cast<BdfFacepairChangeInfo*>(pair.changes[i])->value);
  }
  return values;
}

TEST_F(TopoDiff, ChangesOfAPair) {
  // Picks the face through a point near the corner at height z, which for the boxes is the top.
  const auto top = [](PK_BODY_t block, double z) { return fixtures::faceAt(block, 0.01, 0.01, z); };
  const PK_BODY_t block = fixtures::makeBox(0, 0, 0, 0.1, 0.06, 0.02);
  const PK_BODY_t nudged = fixtures::makeBox(0, 0, 0, 0.1, 0.06, 0.02 + 5e-7);
  const PK_BODY_t sample = fixtures::makeSamplePart();
  const PK_BODY_t tall = fixtures::makeBox(0, 0, 0, 0.1, 0.06, 0.03);
  const PK_BODY_t bar = fixtures::makeCylinder(0.01, 0.02),
                  wideBar = fixtures::makeCylinder(0.011, 0.02);
  const PK_BODY_t patch = fixtures::makeSplinePlanePatch(0.01, 0.01, 0);
  const PK_BODY_t bump = fixtures::makeSplineBumpPatch(0.01, 0.01, 0.001);
  // The expected codes are 0 for surfaces of different kinds, 1 for another radius, 2 for a turned
  // face and 3 for a moved one. Two free-form faces also get 3.
  struct Case {
    const char* name;
    int face1, face2;
    std::vector<int> changes;
  };
  // The chamfer is picked at the middle of its cut across the corner x = 0, y = dy, hence half a
  // chamfer from each side.
  const Case cases[] = {
      // Moved along its normal, within the boxes' touching slack: only the position moved.
      {"plane lifted", top(block, 0.02), top(nudged, 0.02 + 5e-7), {3}},
      // The chamfer against the side it was cut from: turned, boxes still touching.
      {"plane turned",
       fixtures::faceAt(sample, SamplePart::chamfer / 2, SamplePart::dy - SamplePart::chamfer / 2,
                        0.015),
       fixtures::faceAt(tall, 0.05, 0.06, 0.015),
       {2}},
      {"plane against cylinder", top(block, 0.02), fixtures::faceAt(bar, 0.01, 0, 0.01), {0}},
      {"radius grown",
       fixtures::faceAt(bar, 0.01, 0, 0.01),
       fixtures::faceAt(wideBar, 0.011, 0, 0.01),
       {1}},
      {"two free-form faces", MOD_BODY(patch).face().data(), MOD_BODY(bump).face().data(), {3}},
  };
  BdfDiffResult result;
  for (const Case& c : cases) {
    // Checked here because a pick that misses would otherwise pass a null face on to the
    // classifier.
    ASSERT_NE(c.face1, 0) << c.name;
    ASSERT_NE(c.face2, 0) << c.name;
    auto* pair = new BdfFacePair(3);
    pair->AddFace1(c.face1);
    pair->AddFace2(c.face2);
    // The result takes ownership here. The pairs go in by hand, so the classifier is tested
    // without the matching that would normally find them.
    result.topologyPairs.push(pair);
  }
  BdfTopoDiff engine(BdfTopoDiffControl(1, 0));
  EXPECT_EQ(engine.ClassifyChanges(&result), 1);
  // Pairs and cases are matched by index, which holds because one pair was pushed per case in the
  // same order.
  for (int i = 0; i < result.topologyPairs.num_entry(); ++i) {
    EXPECT_EQ(changesOf(*result.topologyPairs[i]), cases[i].changes) << cases[i].name;
  }
}

TEST_F(TopoDiff, CandidateFilter) {
  // The top measures 0.1 by 0.06. The split block below is cut at x = 0.05, so each half overlaps
  // it by 0.05 * 0.06 = 0.003 and area can't decide between them.
  const PK_BODY_t block = fixtures::makeBox(0, 0, 0, 0.1, 0.06, 0.02);
  const int top = fixtures::faceAt(block, 0.05, 0.03, 0.02);
  // Two equal halves of a top: equal overlaps, the first in the list stays.
  const PK_BODY_t halves = fixtures::makeSplitBlock(0.1, 0.06, 0.02, 0.05);
  const int left = fixtures::faceAt(halves, 0.02, 0.03, 0.02),
            right = fixtures::faceAt(halves, 0.07, 0.03, 0.02);
  MODENT_LIST candidates;
  // The right half goes in first, so it is the one expected to stay. The filter edits the list in
  // place.
  candidates.push(right);
  candidates.push(left);
  BdfTopoDiff::FilterCandidates(MOD_FACE(top), candidates);
  ASSERT_EQ(candidates.num_ents(), 1);
  EXPECT_EQ(candidates.get(0), right);
  // Faces of the right kind and facing, none near: the box step leaves nothing.
  MODENT_LIST far;
  // These sheets lie in the top's own plane, z = 0.02, but start at x = 1 while the top ends at
  // 0.1. Only their distance can rule them out.
  far.push(MOD_BODY(fixtures::makeRectSheet(1, 1, 2, 2, 0.02)).face().data());
  far.push(MOD_BODY(fixtures::makeRectSheet(3, 3, 4, 4, 0.02)).face().data());
  BdfTopoDiff::FilterCandidates(MOD_FACE(top), far);
  EXPECT_EQ(far.num_ents(), 0);
  // No candidate of the face's kind: all of them go on, and the box decides.
  const PK_BODY_t nearBar = fixtures::makeBar(0.05, 0.03, 0.005, 0.01, 0.03);
  const PK_BODY_t farBar = fixtures::makeBar(1, 1, 0.005, 0.01, 0.03);
  const int nearWall = fixtures::faceAt(nearBar, 0.055, 0.03, 0.02);
  MODENT_LIST cylinders;
  // The far wall goes in first, so that the survivor can't be explained by its place in the list.
  cylinders.push(fixtures::faceAt(farBar, 1.005, 1, 0.02));
  cylinders.push(nearWall);
  BdfTopoDiff::FilterCandidates(MOD_FACE(top), cylinders);
  ASSERT_EQ(cylinders.num_ents(), 1);
  EXPECT_EQ(cylinders.get(0), nearWall);
}

// The first argument switches the topology diff on; a default control leaves the result as it is.
// With anyKind set to 1, faces of different surface kinds may be paired too.
BdfTopoDiffControl run(int anyKind = 0) { return BdfTopoDiffControl(1, anyKind); }

TEST_F(TopoDiff, RaisedTopIsPairedThroughItsNeighbours) {
  const PK_BODY_t low = fixtures::makeBox(0, 0, 0, 0.1, 0.05, 0.02);
  const PK_BODY_t high = fixtures::makeBox(0, 0, 0, 0.1, 0.05, 0.025);
  BdfDiffResult result;
  ASSERT_TRUE(BdfBodyDiffResults(low, high, &result, BdfControls()).IsOk());
  // The bottoms are identical, the sides grew, the tops lie apart.
  EXPECT_EQ(result.identicalPairs.num_entry(), 1);
  // The four sides border both tops, and their pairs are what links one leftover top to the other.
  EXPECT_EQ(result.modifiedPairs.num_entry(), 4);
  ASSERT_EQ(result.facesOnlyInFirst.num_entry(), 1);
  ASSERT_EQ(result.facesOnlyInSecond.num_entry(), 1);
  // Read now, because pairing empties both leftover lists.
  const int top1 = result.facesOnlyInFirst[0], top2 = result.facesOnlyInSecond[0];

  const BdfTopoDiffControl off;
  // Run while switched off, the step succeeds and changes nothing, so the same result can be used
  // for the real run below.
  EXPECT_TRUE(BdfTopoDiffResult(&result, &off).IsOk());
  EXPECT_EQ(result.topologyPairs.num_entry(), 0);
  EXPECT_EQ(result.facesOnlyInFirst.num_entry(), 1);

  const BdfTopoDiffControl on = run();
  EXPECT_TRUE(BdfTopoDiffBody(low, high, &result, &on).IsOk());
  ASSERT_EQ(result.topologyPairs.num_entry(), 1);
  const BdfFacePair& pair = *result.topologyPairs[0];
  EXPECT_EQ(pair.status, 3);
  // Source 2 marks a pair made by the topology step. Pairs from the geometric comparison carry 1.
  EXPECT_EQ(pair.source, 2);
  EXPECT_EQ(pair.faces1[0], top1);
  EXPECT_EQ(pair.faces2[0], top2);
  EXPECT_EQ(changesOf(pair), std::vector<int>{3});
  EXPECT_EQ(result.facesOnlyInFirst.num_entry() + result.facesOnlyInSecond.num_entry(), 0);
  // The work leaves attributes on neither body, so the bodies can be compared again.
  EXPECT_EQ(attributesLeft(low, "BodyDiff") + attributesLeft(high, "BodyDiff"), 0);
}

TEST_F(TopoDiff, TopologyPairsCarryWhatChanged) {
  struct Case {
    const char* name;
    PK_BODY_t body1, body2;
    int anyKind;
    // The number of pairs expected. Where it is 0 the change list is empty and isn't looked at.
    int pairs;
    std::vector<int> changes;
  };
  const Case cases[] = {
      {"bar grown in radius",
       fixtures::makeCylinder(0.01, 0.02),
       fixtures::makeCylinder(0.011, 0.02),
       0,
       1,
       {1}},
      {"hole of the sample part widened",
       fixtures::makeSamplePart(),
       fixtures::makeSampleWithHoleRadius(0.006),
       0,
       1,
       {1}},
      // A chamfered corner against a rounded one: a plane where there is a cylinder.
      {"chamfer for a round",
       fixtures::makeChamferedBlock(0.1, 0.05, 0.02, 0.008),
       fixtures::makeFilletedBlock(0.1, 0.05, 0.02, 0.008),
       0,
       0,
       {}},
      {"chamfer for a round, any kind",
       fixtures::makeChamferedBlock(0.1, 0.05, 0.02, 0.008),
       fixtures::makeFilletedBlock(0.1, 0.05, 0.02, 0.008),
       1,
       1,
       {0}},
      // Nothing bordering the faces is paired.
      {"moved away",
       fixtures::makeSamplePart(),
       fixtures::makeSampleMoved(0.001, 0.002, 0.003),
       0,
       0,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BdfDiffResult result;
    ASSERT_TRUE(BdfBodyDiffResults(c.body1, c.body2, &result, BdfControls()).IsOk());
    // Counted before the topology step, since each pair made there takes one face off this list.
    const int only1 = result.facesOnlyInFirst.num_entry();
    const BdfTopoDiffControl control = run(c.anyKind);
    ASSERT_TRUE(BdfTopoDiffResult(&result, &control).IsOk());
    ASSERT_EQ(result.topologyPairs.num_entry(), c.pairs);
    // For the widened hole, one pair means one leftover face fewer. For the moved part nothing may
    // be taken off.
    EXPECT_EQ(result.facesOnlyInFirst.num_entry(), only1 - c.pairs);
    // Without a pair there is no entry 0 to read.
    if (c.pairs) {
      EXPECT_EQ(changesOf(*result.topologyPairs[0]), c.changes);
    }
  }
}

TEST_F(TopoDiff, OptimiserPromotesSurroundedPairs) {
  // A block against one whose top, bottom and long sides are each in two pieces: every
  // modified pair is surrounded by paired faces.
  const PK_BODY_t block = fixtures::makeBox(0, 0, 0, 0.1, 0.05, 0.02);
  // The cut at x = 0.04 splits four faces into two pieces each, which gives the 8 modified pairs.
  // The two end faces are whole and identical from the start.
  const PK_BODY_t split = fixtures::makeSplitBlock(0.1, 0.05, 0.02, 0.04);
  BdfDiffResult result;
  ASSERT_TRUE(BdfBodyDiffResults(block, split, &result, BdfControls()).IsOk());
  ASSERT_EQ(result.modifiedPairs.num_entry(), 8);
  ASSERT_TRUE(BdfOptimise(&result, BdfControls()).IsOk());
  EXPECT_EQ(result.modifiedPairs.num_entry(), 0);
  // The 2 identical ends plus the 8 promoted pairs. The pairs move from one list to the other, and
  // their status is rewritten to 1 to agree with the list they are in.
  ASSERT_EQ(result.identicalPairs.num_entry(), 10);
  for (int i = 0; i < result.identicalPairs.num_entry(); ++i) {
    EXPECT_EQ(result.identicalPairs[i]->status, 1);
  }
  // A raised top leaves the sides next to a face without partner: they stay modified.
  BdfDiffResult raised;
  ASSERT_TRUE(BdfBodyDiffResults(block, fixtures::makeBox(0, 0, 0, 0.1, 0.05, 0.025), &raised,
                                 BdfControls())
                  .IsOk());
  ASSERT_TRUE(BdfOptimise(&raised, BdfControls()).IsOk());
  // Each of the four sides touches the raised top, which has no partner, so none of them counts as
  // surrounded.
  EXPECT_EQ(raised.modifiedPairs.num_entry(), 4);
  BdfDiffResult empty;
  // A result without pairs is valid input and not an error.
  EXPECT_TRUE(BdfOptimise(&empty, BdfControls()).IsOk());
  EXPECT_EQ(attributesLeft(block, "BodyDiff") + attributesLeft(split, "BodyDiff"), 0);
}

// --- Split faces (a setting no entry sets).

int facesOn(const AFRList<BdfFacePair*>& pairs, int side2Count) {
  int n = 0;
  // The comparison adds 1 for a pair with exactly that many faces on its second side and 0 for any
  // other.
  for (int i = 0; i < pairs.num_entry(); ++i) n += pairs[i]->faces2.num_entry() == side2Count;
  return n;
}

TEST_F(TopoDiff, SplitFacesBecomeOnePair) {
  // It has to be set on the shared record: the controls passed below hold 0 here, and passing them
  // doesn't overwrite it. It therefore stays on for the second comparison too.
  BdfGetControls()->resolveSplitFaces = 1;
  const PK_BODY_t block = fixtures::makeBox(0, 0, 0, 0.1, 0.05, 0.02);
  BdfDiffResult straight;
  ASSERT_TRUE(BdfBodyDiffResults(block, fixtures::makeSplitBlock(0.1, 0.05, 0.02, 0.04), &straight,
                                 BdfControls())
                  .IsOk());
  // The pieces of a face cut straight across have the face's corners and more of their
  // own on the cut: the same face.
  EXPECT_EQ(straight.identicalPairs.num_entry(), 6);
  // Top, bottom and the two long sides each pair one whole face with its two pieces. With the two
  // ends that makes the 6.
  EXPECT_EQ(facesOn(straight.identicalPairs, 2), 4);
  EXPECT_EQ(straight.modifiedPairs.num_entry(), 0);
  // Cut along the diagonal, the pieces' corners on the cut are corners of the face.
  BdfDiffResult diagonal;
  ASSERT_TRUE(BdfBodyDiffResults(block, fixtures::makeDiagonalSplitBlock(0.1, 0.05, 0.02),
                                 &diagonal, BdfControls())
                  .IsOk());
  // Only top and bottom are cut by the diagonal, so the four sides match whole.
  EXPECT_EQ(diagonal.identicalPairs.num_entry(), 4);
  ASSERT_EQ(diagonal.modifiedPairs.num_entry(), 2);
  EXPECT_EQ(facesOn(diagonal.modifiedPairs, 2), 2);
  for (int i = 0; i < diagonal.modifiedPairs.num_entry(); ++i) {
    EXPECT_EQ(diagonal.modifiedPairs[i]->status, 2);
  }
}

TEST_F(TopoDiff, SplitTestWantsTwoAdjacentFaces) {
  const PK_BODY_t block = fixtures::makeBox(0, 0, 0, 0.1, 0.05, 0.02);
  BdfSplitFace split;
  split.face = MOD_FACE(fixtures::faceAt(block, 0.05, 0.025, 0.02));
  split.side = 2;
  split.AddCandidate(fixtures::faceAt(block, 0.05, 0.025, 0.0));
  // The bottom a second time. A repeated face isn't counted, so there is still one candidate at
  // the first test.
  split.AddCandidate(fixtures::faceAt(block, 0.05, 0.025, 0.0));
  BdfFacePair* pair = nullptr;
  EXPECT_EQ(split.Test(&pair), 0);  // one candidate
  split.AddCandidate(fixtures::faceAt(block, 0.05, 0.025, 0.02));
  EXPECT_EQ(split.Test(&pair), 0);  // top and bottom share no edge
  // A failed test writes no pair, so the caller has nothing to release.
  EXPECT_EQ(pair, nullptr);
}

// --- The result-record entries.

TEST_F(TopoDiff, ResultRecordOfTheChamferRemoved) {
  // Switched on in the shared record to show that the entry overwrites it with the controls it was
  // given, which hold 0. Compare resolveSplitFaces, which the entry leaves alone.
  BdfGetControls()->tolerantFaceDiff = 1;
  const PK_BODY_t part = fixtures::makeSamplePart(), plain = fixtures::makeSampleWithoutChamfer();
  BdfDiffResult result;
  ASSERT_TRUE(BdfBodyDiffResults(part, plain, &result, BdfControls()).IsOk());
  EXPECT_EQ(BdfGetControls()->tolerantFaceDiff, 0);
  // The 6 identical pairs, 4 modified pairs and the lone chamfer account for 11 faces of the part.
  // The 10 pairs use up the plain one, so nothing is left over on its side.
  EXPECT_EQ(result.identicalPairs.num_entry(), 6);
  ASSERT_EQ(result.modifiedPairs.num_entry(), 4);
  for (int i = 0; i < result.modifiedPairs.num_entry(); ++i) {
    EXPECT_EQ(result.modifiedPairs[i]->status, 2);
    EXPECT_EQ(result.modifiedPairs[i]->source, 1);
  }
  ASSERT_EQ(result.facesOnlyInFirst.num_entry(), 1);
  EXPECT_EQ(result.facesOnlyInFirst[0],
            fixtures::faceAt(part, SamplePart::chamfer / 2,
                             SamplePart::dy - SamplePart::chamfer / 2, 0.015));
  EXPECT_EQ(result.facesOnlyInSecond.num_entry(), 0);
}

TEST_F(TopoDiff, FaceSetResultOfTwoFaces) {
  const PK_BODY_t part = fixtures::makeSamplePart(), copy = fixtures::makeSamplePart();
  const int set1[] = {fixtures::faceAt(part, 0.02, 0.02, SamplePart::dz)};
  // The top comes first and the bottom second. Only the top has a counterpart in the first set, so
  // the bottom must end up as a leftover.
  const int set2[] = {fixtures::faceAt(copy, 0.02, 0.02, SamplePart::dz),
                      fixtures::faceAt(copy, 0.02, 0.02, 0)};
  BdfDiffResult result;
  ASSERT_TRUE(BdfFaceSetDiffResults(1, set1, 2, set2, &result, BdfControls()).IsOk());
  ASSERT_EQ(result.identicalPairs.num_entry(), 1);
  // Results name faces by their tags, not by their positions in the arrays passed in.
  EXPECT_EQ(result.identicalPairs[0]->faces2[0], set2[0]);
  ASSERT_EQ(result.facesOnlyInSecond.num_entry(), 1);
  EXPECT_EQ(result.facesOnlyInSecond[0], set2[1]);
}

}  // namespace
}  // namespace fr::compare_test
