/*
 * Exercises turning features, grooves, groove profiles and user turn profiles for what they store,
 * hand back and delete. Segments get their curves from a FakeModeler, whose counts of live curves
 * and bad deletes show whether ownership was kept, while a DeathLog records the features that were
 * deleted. Where those counts matter, an inner scope ends the feature's life before they are read.
 * The modeler is declared first in its tests so that it outlives the segments.
 */
#include "DeathLog.h"
#include "FakeModeler.h"
#include "TestLists.h"
#include "base/values/FRAlloc.h"
#include "features/CMfgEndProfileFeature.h"
#include "features/CMfgFilletFeature.h"
#include "features/CMfgGrooveFeature.h"
#include "features/CMfgGrooveProfileFeature.h"
#include "features/CMfgTurnBlockFeature.h"
#include "features/CMfgTurnFeature.h"
#include "features/CMfgUserTurnProfileFeature.h"
#include "features/FRProfileSegment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A profile segment with a curve of its own in the fake modeler.
FRProfileSegment* Segment(FakeModeler& modeler, double x) {
  // The caller receives a raw pointer and must delete the segment or give it to a feature that
  // does. The start at x also identifies the segment later, even through a copy.
  auto* segment = new FRProfileSegment();
  int curve = modeler.NewCurve();
  segment->SetCurve(curve);
  const double start[3] = {x, 0.0, 0.0};
  const double end[3] = {x + 1.0, 0.0, 0.0};
  segment->SetStartPos(start);
  segment->SetEndPos(end);
  return segment;
}

std::vector<FRProfileSegment*> Segments(const AFRList<FRProfileSegment*>& list) {
  std::vector<FRProfileSegment*> segments;
  for (int i = 0; i < list.num_entry(); ++i) segments.push_back(list[i]);
  return segments;
}

double StartX(const FRProfileSegment* segment) {
  double start[3];
  segment->GetStartPos(start);
  return start[0];
}

TEST(TurningFeature, NewElementHoldsZerosAndTheFacesComeOnce) {
  CMfgExternalElement element;
  EXPECT_EQ(element.GetType(), MFG_EXTERNAL_ELEMENT);
  EXPECT_EQ(element.GetModuleName(), MFG_MODULE_NOT_SET);
  EXPECT_EQ(element.GetTopCircleRadius() + element.GetBottomCircleRadius(), 0.0);
  EXPECT_EQ(element.GetFeatureLocationType(), MFG_TURN_LOCATION_NOT_SET);
  EXPECT_EQ(element.GetTopEndType(), MFG_END_NOT_SET);
  double axis[3] = {1, 1, 1};
  element.GetTurnAxis(axis);
  EXPECT_EQ(axis[0] + axis[1] + axis[2], 0.0);

  element.SetShellFaces(Tags({1, 2}));
  element.SetEndFaces(Tags({2, 3, 3}));
  element.SetFilletFaces(Tags({4}));
  element.SetRadiallySplitEndFaces(Tags({5, 1}));
  AFRList<int> faces;
  element.GetFeatureFaces(faces);
  // The lists are merged in the order shell, end, fillet, split end, and a tag is kept at its
  // first appearance: 1, 2, then 3, then 4, then 5. The second 2, the second 3 and the second 1
  // are dropped.
  EXPECT_EQ(Values(faces), (std::vector<int>{1, 2, 3, 4, 5}));
  AFRList<int> ends;
  element.GetEndFaces(ends);
  EXPECT_EQ(Values(ends), (std::vector<int>{2, 3}));
  // The list already holds 4, so the getter must add nothing; plain appending would give 4, 4.
  AFRList<int> fillets = Tags({4});
  element.GetFilletFaces(fillets);
  EXPECT_EQ(Values(fillets), (std::vector<int>{4}));
}

TEST(TurningFeature, OwnsItsFilletsAndEachProfileSegmentOnce) {
  FakeModeler modeler;
  DeathLog log;
  {
    CMfgInternalElement element;
    CMfgList<CMfgObject*> fillets;
    Fill<CMfgObject*>(fillets,
                      {new Counted<CMfgFilletFeature>(&log), new Counted<CMfgFilletFeature>(&log),
                       new Counted<CMfgFilletFeature>(&log)});
    element.SetTopFillets(fillets);
    CMfgList<CMfgObject*> callers;
    Fill<CMfgObject*>(callers, {nullptr, nullptr});
    // The getter appends and returns the total: two nulls already in the list plus three fillets
    // make 5.
    EXPECT_EQ(element.GetTopFillets(callers), 5);
    FRProfileSegment* segment = Segment(modeler, 0.0);
    AFRList<FRProfileSegment*> profile;
    profile.push(segment);
    // The same pointer goes in twice but comes back as one entry, and the counts after the scope
    // require that its curve is deleted once.
    profile.push(segment);
    element.SetProfile(profile);
    AFRList<FRProfileSegment*> out;
    element.GetProfile(out);
    EXPECT_EQ(out.num_entry(), 1);
  }
  EXPECT_EQ(log.order.size(), 3u);
  EXPECT_EQ(modeler.LiveCurves(), 0u);
  EXPECT_EQ(modeler.BadDeletes(), 0);
}

TEST(TurningFeature, TurnBlockDeletesOnlyItsNestedProfiles) {
  DeathLog log;
  auto* element = new Counted<CMfgInternalElement>(&log);
  auto* profile = new Counted<CMfgInternalEndProfileFeature>(&log);
  auto* groove = new Counted<CMfgGrooveFeature>(&log);
  element->SetShellFaces(Tags({1}));
  groove->SetShellFaces(Tags({2, 1}));
  CMfgTurnBlockFeature block;
  EXPECT_EQ(block.GetModuleName(), MFG_MODULE_TURN);
  EXPECT_EQ(block.GetType(), MFG_TURN_BLOCK_FEATURE);
  CMfgList<CMfgObject*> members;
  Fill<CMfgObject*>(members, {element, profile, groove});
  block.SetBlockFeatures(members);
  AFRList<int> shell;
  block.GetShellFaces(shell);
  // Shell faces are merged in member order: element gives 1, then groove adds 2, and its own 1 is
  // a repeat.
  EXPECT_EQ(Values(shell), (std::vector<int>{1, 2}));

  // Handing back its own members keeps them.
  CMfgList<CMfgObject*> own;
  block.GetBlockFeatures(own);
  block.SetBlockFeatures(own);
  EXPECT_TRUE(log.order.empty());

  CMfgList<CMfgObject*> none;
  // The empty list drops all three members, but only the nested profile is deleted with it. The
  // element and the groove stay with the caller, which deletes them below.
  block.SetBlockFeatures(none);
  EXPECT_EQ(log.order, Objects({profile}));
  AFRList<int> empty;
  block.GetShellFaces(empty);
  EXPECT_EQ(empty.num_entry(), 0);
  delete element;
  delete groove;
}

TEST(GrooveFeature, GettersReplaceTheCallersListAndSupportsAreOwned) {
  FakeModeler modeler;
  {
    CMfgGrooveFeature groove;
    EXPECT_EQ(groove.GetType(), MFG_GROOVE_FEATURE);
    EXPECT_EQ(groove.GetGrooveType(), MFG_GROOVE_NOT_SET);
    EXPECT_EQ(groove.IsVirtualGroove(), 0);
    groove.SetRightWallFaces(Tags({7, 7}));
    AFRList<int> faces = Tags({1, 2, 3, 4, 5});
    groove.GetRightWallFaces(faces);
    // The five old tags are gone and both 7s remain, so this getter replaces the list and keeps
    // repeats, unlike the merging face getters of the element.
    EXPECT_EQ(Values(faces), (std::vector<int>{7, 7}));

    FRProfileSegment* shared = Segment(modeler, 0.0);
    AFRList<FRProfileSegment*> left;
    left.push(shared);
    AFRList<FRProfileSegment*> right;
    // One segment sits in both support lists, so the groove must recognise it and delete it once,
    // not once per side.
    right.push(shared);
    right.push(Segment(modeler, 1.0));
    groove.SetLeftSupportProfile(left);
    groove.SetRightSupportProfile(right);
    AFRList<FRProfileSegment*> path;
    path.push(Segment(modeler, 2.0));
    groove.SetProfile(path);
    AFRList<FRProfileSegment*> out;
    out.push(nullptr);
    groove.GetPathProfile(out);
    // The null placed in out is gone, and the pointers equal those given to SetProfile: the groove
    // holds the segments themselves, not copies, and so deletes them at the end of the scope.
    EXPECT_EQ(Segments(out), Segments(path));
  }
  EXPECT_EQ(modeler.LiveCurves(), 0u);
  EXPECT_EQ(modeler.BadDeletes(), 0);
}

TEST(GrooveProfileFeature, PathProfileAndMapHoldTheirOwnCopies) {
  FakeModeler modeler;
  // These three stay with the test. The profile copies what it is given, so they are deleted by
  // hand after it is gone.
  FRProfileSegment* a = Segment(modeler, 0.0);
  FRProfileSegment* b = Segment(modeler, 1.0);
  FRProfileSegment* c = Segment(modeler, 2.0);
  {
    CMfgSteppedGrooveFeature profile;
    EXPECT_EQ(profile.GetType(), MFG_STEPPED_GROOVE_FEATURE);
    EXPECT_EQ(profile.IsSteppedFaceGroove(), 0);
    AFRList<FRProfileSegment*> given;
    given.push(a);
    given.push(b);
    profile.SetPathProfile(given);
    AFRList<FRProfileSegment*> held;
    profile.GetPathProfile(held);
    ASSERT_EQ(held.num_entry(), 2);
    EXPECT_NE(held[0], a);
    // The copy is deep: the segment and its curve are both new, while the start position is
    // carried over.
    EXPECT_NE(held[0]->GetCurve(), a->GetCurve());
    EXPECT_EQ(StartX(held[1]), 1.0);
    // Its own path handed back is copied before the old copies go.
    profile.SetPathProfile(held);
    AFRList<FRProfileSegment*> again;
    profile.GetPathProfile(again);
    ASSERT_EQ(again.num_entry(), 2);
    EXPECT_EQ(StartX(again[0]), 0.0);

    FRMap<FRProfileSegment*, int> faces;
    faces[a] = 10;
    faces[b] = 20;
    faces[c] = 30;
    profile.SetPathPrfSegFaceMap(faces);
    FRMap<FRProfileSegment*, int> out;
    profile.GetPathPrfSegFaceMap(out);
    // The keys in out are the profile's own segments, so they must be copied before the old ones
    // are deleted. The read that follows replaces the keys in out, which no longer point to live
    // segments.
    profile.SetPathPrfSegFaceMap(out);
    profile.GetPathPrfSegFaceMap(out);
    ASSERT_EQ(out.GetCount(), 3);
    std::vector<int> tags;
    auto pos = out.GetStartPosition();
    while (pos) {
      FRProfileSegment* key = nullptr;
      int face = 0;
      out.GetNextAssoc(pos, key, face);
      EXPECT_NE(key, a);
      EXPECT_NE(key, b);
      EXPECT_NE(key, c);
      tags.push_back(face);
      // The face tag gives the expected start: face 20 gives 20 / 10 - 1 = 1, where b starts. A
      // copied key paired with the wrong face would fail here.
      EXPECT_EQ(StartX(key), (face / 10 - 1) * 1.0);
    }
    // The walk must follow insertion order, even though the keys are new pointers after two rounds
    // of copying.
    EXPECT_EQ(tags, (std::vector<int>{10, 20, 30}));
  }
  // The caller's segments and curves survive the profile; its copies are gone.
  EXPECT_EQ(modeler.LiveCurves(), 3u);
  delete a;
  delete b;
  delete c;
  EXPECT_EQ(modeler.LiveCurves(), 0u);
  EXPECT_EQ(modeler.BadDeletes(), 0);
}

TEST(GrooveProfileFeature, WithoutAPathAPlainProfileLendsAMembersProfile) {
  FakeModeler modeler;
  CMfgInternalElement element;
  CMfgGrooveFeature groove;
  AFRList<FRProfileSegment*> elementProfile;
  elementProfile.push(Segment(modeler, 0.0));
  element.SetProfile(elementProfile);
  AFRList<FRProfileSegment*> grooveProfile;
  grooveProfile.push(Segment(modeler, 5.0));
  groove.SetProfile(grooveProfile);

  struct Case {
    const char* name;
    std::vector<CMfgObject*> members;
    bool stepped;
    std::vector<FRProfileSegment*> expected;
  };
  // With no path of its own, a plain profile returns the groove's segments rather than the
  // element's, although the element comes first in the list. A stepped one returns nothing from
  // the same members. The comparison is by pointer, so the segments are lent and not copied.
  const Case cases[] = {
      {"element then groove", {&element, &groove}, false, Segments(grooveProfile)},
      {"element alone", {&element}, false, Segments(elementProfile)},
      {"no member", {}, false, {}},
      {"stepped groove", {&element, &groove}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMfgGrooveProfileFeature plain;
    CMfgSteppedGrooveFeature stepped;
    // Both arms are lvalues, so the reference binds to the chosen object itself and a stepped
    // profile is not sliced to its base.
    CMfgGrooveProfileFeature& profile = c.stepped ? stepped : plain;
    CMfgList<CMfgObject*> members;
    for (CMfgObject* member : c.members) members.AddTail(member);
    profile.SetFeatureList(members);
    AFRList<FRProfileSegment*> out;
    profile.GetPathProfile(out);
    EXPECT_EQ(Segments(out), c.expected);
  }
}

TEST(UserTurnProfileFeature, NamesAreCopiedAndStayWithinTheirArray) {
  CMfgUserTurnProfileFeature profile;
  char first[] = "BORE";
  char second[] = "NECK";
  char* names[] = {first, second};
  profile.SetFeatureNames(names);
  // The count is still 0, so no name is stored and the getter returns null. The count has to be
  // set before the names.
  EXPECT_EQ(profile.GetFeatureNames(), nullptr);

  profile.SetNumFeatureNames(2);
  profile.SetFeatureNames(names);
  // Overwriting the caller's buffer would show through if the profile had kept the pointer instead
  // of copying the text.
  std::strcpy(first, "XXXX");
  char** held = profile.GetFeatureNames();
  ASSERT_NE(held, nullptr);
  EXPECT_STREQ(held[0], "BORE");
  EXPECT_STREQ(held[1], "NECK");
  EXPECT_NE(held[1], second);

  // The profile's own array is the source here, so the new strings must be made before the old
  // ones are freed.
  profile.SetFeatureNames(profile.GetFeatureNames());
  EXPECT_STREQ(profile.GetFeatureNames()[1], "NECK");

  // A larger count later still describes a readable array.
  profile.SetNumFeatureNames(3);
  EXPECT_STREQ(profile.GetFeatureNames()[0], "BORE");
  EXPECT_EQ(profile.GetFeatureNames()[2], nullptr);
}

TEST(UserTurnProfileFeature, TrimPositionsAreCopiedOutWhereTheyExist) {
  CMfgUserTurnProfileFeature profile;
  profile.SetTrimPositionCount(2);
  // The array and its one position are allocated with afrAlloc and not freed here, because the
  // profile takes them over in SetTrimPositionList.
  auto** trims = static_cast<double**>(afrAlloc(2 * sizeof(double*)));
  trims[0] = nullptr;
  trims[1] = static_cast<double*>(afrAlloc(3 * sizeof(double)));
  trims[1][0] = 1.0;
  trims[1][1] = 2.0;
  trims[1][2] = 3.0;
  profile.SetTrimPositionList(trims);
  // A null output array is accepted and nothing is written.
  profile.GetTrimPositions(nullptr);

  double a[3] = {9, 9, 9};
  double b[3] = {0, 0, 0};
  double c[3] = {9, 9, 9};
  double* out[] = {a, b, c};
  profile.GetTrimPositions(out);
  // The first position is null, so a keeps its 9, while b receives 1, 2, 3.
  EXPECT_EQ(a[0], 9.0);
  EXPECT_EQ(b[2], 3.0);
  // A count raised after the array was handed over does not read past it.
  profile.SetTrimPositionCount(3);
  profile.GetTrimPositions(out);
  // The array was handed over with two positions, so the third has no source and c stays as it
  // was.
  EXPECT_EQ(c[0], 9.0);
}

}  // namespace
