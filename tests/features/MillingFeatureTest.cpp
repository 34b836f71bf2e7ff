/*
 * Covers milling features as owners and as nodes of a graph: islands, parents and children, face
 * lists by role, edge-to-face maps, fillets, kernel bodies and the reversed reading of a through
 * slot. Features are linked through raw pointers, and a feature deletes the islands it still
 * holds, so tests with features on the stack cut their island links before the scope ends.
 * Ownership is checked from outside: DeathLog records destroyed objects, while the fake modeler
 * counts live bodies and bad deletes. The reversal test brings these rules together, since the
 * reversed slot needs its own copy of whatever it will later release.
 */
#include "DeathLog.h"
#include "FakeModeler.h"
#include "TestLists.h"
#include "features/CMfgFaceTaperInfo.h"
#include "features/CMfgFilletFeature.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgShape.h"
#include "features/CflFeature.h"
#include "features/CflGeom.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using MillingFeaturePocket = Counted<CMfgPocketFeature>;

// Makes island an island of parent, both ways.
void MakeIsland(CMfgMillingFeature& parent, CMfgMillingFeature& island) {
  // A failed ASSERT returns only from this helper, and the calling test runs on without the link.
  ASSERT_EQ(parent.AddIslandFeature(&island), 1);
  // The parent link is needed so that a dying island can find and leave the features that list it.
  island.AddParentFeature(&parent, MFG_INTERACTION_1);
}

std::vector<CMfgObject*> IslandFeatures(const CMfgMillingFeature& feature) {
  CMfgList<CMfgObject*> out;
  // The list starts empty, so the returned count must equal its size.
  const int count = feature.GetIslandFeatures(out);
  EXPECT_EQ(count, out.GetCount());
  return Values(out);
}

TEST(MillingFeature, NewFeatureHoldsTheInitialValues) {
  CMfgSlotFeature slot;
  EXPECT_EQ(slot.GetType(), MFG_SLOT_FEATURE);
  EXPECT_EQ(slot.GetSweepType(), MFG_SWEEP_NOT_SET);
  // The uniform draft flag is the one value here that starts at 1.
  EXPECT_EQ(slot.IsUniformDraft(), 1);
  EXPECT_EQ(slot.GetEndType(), MFG_END_NOT_SET);
  EXPECT_EQ(slot.GetMaxDepth(), 0.0);
  EXPECT_EQ(slot.GetTopProfileShape(), nullptr);
  EXPECT_EQ(slot.GetTopProfileSheet(), 0);
  // The array is filled with ones so that a getter that wrote nothing would be caught.
  double axis[3] = {1, 1, 1};
  slot.GetAxis(axis);
  EXPECT_EQ(axis[0] + axis[1] + axis[2], 0.0);
  EXPECT_EQ(slot.AreIslandsPresent(), 0);
}

TEST(MillingFeature, IslandsAreRefusedWhenTheyWouldFormACycleOrRepeat) {
  CMfgPocketFeature a;
  CMfgBossFeature b;
  CMfgPocketFeature c;
  CMfgSlotFeature d;
  EXPECT_EQ(a.AddIslandFeature(nullptr), 0);
  EXPECT_EQ(a.AddIslandFeature(&a), 0);
  EXPECT_EQ(a.AddIslandFeature(&b), 1);
  EXPECT_EQ(a.AddIslandFeature(&b), 0);
  EXPECT_EQ(b.AddIslandFeature(&a), 0);  // a already stands around b
  EXPECT_EQ(b.AddIslandFeature(&c), 1);
  EXPECT_EQ(c.AddIslandFeature(&a), 0);  // a stands around c two levels up
  EXPECT_EQ(c.AddIslandFeature(&d), 1);
  // Only direct islands count: c and d lie further down, and the refused calls left nothing
  // behind.
  EXPECT_EQ(a.NumIslands(), 1);
  // The features are on the stack, so no link may survive to make one feature delete another.
  a.RemoveIslandFeature(&b);
  b.RemoveIslandFeature(&c);
  c.RemoveIslandFeature(&d);
}

TEST(MillingFeature, IslandFeaturesRunEachDirectIslandDownwards) {
  CMfgPocketFeature a;
  CMfgBossFeature b;
  CMfgPocketFeature c;
  ASSERT_EQ(a.AddIslandFeature(&b), 1);
  ASSERT_EQ(b.AddIslandFeature(&c), 1);
  // Each direct island is followed by everything below it, so c is reached through b although a
  // does not hold it directly.
  EXPECT_EQ(IslandFeatures(a), Objects({&b, &c}));
  // A feature reached from two direct islands appears twice.
  ASSERT_EQ(a.AddIslandFeature(&c), 1);
  // The link from a to c is accepted because c was not yet a direct island of a. The walk gives b,
  // then c below b, then c itself.
  EXPECT_EQ(IslandFeatures(a), Objects({&b, &c, &c}));
  a.RemoveIslandFeature(&b);
  a.RemoveIslandFeature(&c);
  b.RemoveIslandFeature(&c);
}

TEST(MillingFeature, DeletingAFeatureDeletesItsIslandsAndUnlinksThemEverywhere) {
  DeathLog log;
  // The island is on the heap because deleting first is expected to delete it, while second and
  // child are on the stack and must survive with their links removed.
  auto* island = new MillingFeaturePocket(&log);
  auto* first = new MillingFeaturePocket(&log);
  CMfgPocketFeature second;
  CMfgSlotFeature child;
  MakeIsland(*first, *island);
  MakeIsland(second, *island);
  island->AddChildFeature(&child);
  child.AddParentFeature(island, MFG_INTERACTION_1);

  delete first;
  EXPECT_EQ(log.Count(island), 1);
  // If second still listed the island, its own destruction would delete it again.
  EXPECT_EQ(second.NumIslands(), 0);
  EXPECT_EQ(child.NumParentFeatures(), 0);
}

TEST(MillingFeature, FaceQueriesFollowTheRoles) {
  CMfgPocketFeature pocket;
  pocket.SetCreatedShellFaces(Tags({1, 2}));
  pocket.SetCreatedEndFaces(Tags({3}));
  pocket.SetBottomFilletFaces(Tags({4}));
  pocket.SetTopFilletFaces(Tags({5}));
  // Face 1 is also a created shell face, which tests that the combined lists drop repeats.
  pocket.SetSideFilletShellFaces(Tags({6, 1}));
  pocket.SetSharedShellFaces(Tags({10}));
  pocket.SetVirtualShellFaces(Tags({11}));
  pocket.SetSharedEndFaces(Tags({12}));
  pocket.SetContourFaces(Tags({13, 13}));
  pocket.SetFirstEndFaces(Tags({14}));
  pocket.SetSecondEndFaces(Tags({15}));

  AFRList<int> faces;
  pocket.GetFeatureFaces(faces);
  // Created faces come first, then the bottom, top and side fillets. Shared, virtual, contour and
  // first or second end faces stay out.
  EXPECT_EQ(Values(faces), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  AFRList<int> all;
  pocket.GetAllFaces(all);
  // The wider query puts the shared and virtual faces 10, 11 and 12 between the created faces and
  // the fillets. Contour and first or second end faces are still absent.
  EXPECT_EQ(Values(all), (std::vector<int>{1, 2, 3, 10, 11, 12, 4, 5, 6}));
  AFRList<int> some = Tags({2});
  pocket.GetCreatedShellFaces(some);
  // The getter keeps the caller's entries and adds only what is missing, so 2 stays in front and 1
  // follows.
  EXPECT_EQ(Values(some), (std::vector<int>{2, 1}));
  AFRList<int> contour = Tags({13});
  pocket.GetContourFaces(contour);
  // Contour faces are added without a check for repeats: one 13 from the caller and two from the
  // feature make three.
  EXPECT_EQ(Values(contour), (std::vector<int>{13, 13, 13}));
  EXPECT_EQ(pocket.IsTopFilleted() + pocket.IsBottomFilleted() + pocket.IsSideFilleted(), 3);
}

TEST(MillingFeature, EdgeFaceMapWithAnUnresolvedEdgeIsHandedOutEmpty) {
  CMfgPocketFeature pocket;
  FRMap<int, int> map;
  map[1] = 10;
  // A face of 0 marks an edge without a resolved face. One such entry makes the whole map
  // unusable, so the valid pair 1 to 10 is withheld too, and the caller's own entry 7 is cleared.
  map[2] = 0;
  pocket.SetTopEdgeFaceMap(map);
  FRMap<int, int> out;
  out[7] = 7;
  pocket.GetTopEdgeFaceMap(out);
  EXPECT_EQ(out.GetCount(), 0);
  pocket.GetTopEdgeFaceMap(out);
  EXPECT_EQ(out.GetCount(), 0);

  FRMap<int, int> resolved;
  resolved[1] = 10;
  pocket.SetBottomEdgeFaceMap(resolved);
  pocket.GetBottomEdgeFaceMap(out);
  int face = 0;
  EXPECT_EQ(out.Lookup(1, face), 1);
  EXPECT_EQ(face, 10);
}

TEST(MillingFeature, FilletSettersDropWithoutDeletingAndTheFeatureDeletesWhatItHolds) {
  DeathLog log;
  auto* old = new Counted<CMfgFilletFeature>(&log);
  auto* kept = new Counted<CMfgFilletFeature>(&log);
  {
    CMfgPocketFeature pocket;
    CMfgList<CMfgObject*> first;
    Fill<CMfgObject*>(first, {old});
    pocket.SetTopFillets(first);
    CMfgList<CMfgObject*> second;
    Fill<CMfgObject*>(second, {kept});
    // The new list replaces the old one, and the dropped fillet stays alive with nobody to delete
    // it but the test.
    pocket.SetTopFillets(second);
    // The same fillet in two lists is still one fillet.
    pocket.SetSideFillets(second);
    CMfgList<CMfgObject*> callers;
    callers.AddTail(nullptr);
    // The caller's null entry is kept and counted: the result is the size of the list, not the
    // number of fillets added.
    EXPECT_EQ(pocket.GetTopFillets(callers), 2);
  }
  // The log must hold kept exactly once, although it was in both the top and the side list.
  EXPECT_EQ(log.order, Objects({kept}));
  delete old;
}

TEST(MillingFeature, OwnedKernelBodiesAndObjectsGoWithTheFeature) {
  FakeModeler modeler;
  {
    CMfgBossFeature boss;
    boss.SetTopProfileSheet(modeler.NewBody());
    boss.SetBottomProfileSheet(modeler.NewBody());
    // The sweep curve is counted as a body like the sheets and solids, so all five bodies must be
    // gone after the scope.
    boss.SetSweepCurve(modeler.NewBody());
    boss.SetFeatureSolid(modeler.NewBody());
    boss.SetLeftWIPBody(modeler.NewBody());
    boss.SetTopProfileShape(new CMfgCircleShape(2.0));
    boss.SetBottomProfileShape(new CMfgObroundShape(4.0, 2.0, 1.0));
    boss.AddToMfgFaceTaperInfoList(new CMfgFaceTaperInfo(12, 0.5, 1));
    CMfgList<CMfgFaceTaperInfo*> tapers;
    EXPECT_EQ(boss.GetMfgFaceTaperInfoList(tapers), 1);
  }
  EXPECT_EQ(modeler.LiveBodies(), 0u);
  EXPECT_EQ(modeler.BadDeletes(), 0);
}

// A through slot as a mapper would leave it.
std::unique_ptr<CMfgSlotFeature> ThroughSlot(FakeModeler& modeler) {
  auto slot = std::make_unique<CMfgSlotFeature>();
  // Reversal is refused unless the end type is through.
  slot->SetEndType(MFG_END_THROUGH);
  slot->SetVolumeType(MFG_VOLUME_DEPRESSION);
  slot->SetModuleName(MFG_MODULE_CORE);
  slot->SetDraftAngle(0.1);
  const double axis[3] = {0.0, 0.0, 1.0};
  slot->SetAxis(axis);
  slot->SetMaxDepth(0.02);
  // The faces of each role have numbers of their own, so a swapped role can be told from one that
  // stayed in place.
  slot->SetCreatedShellFaces(Tags({1, 2}));
  slot->SetSharedShellFaces(Tags({3}));
  slot->SetFirstEndFaces(Tags({4}));
  slot->SetSecondEndFaces(Tags({5}));
  slot->SetTopFilletFaces(Tags({6}));
  slot->SetBottomFilletFaces(Tags({7}));
  slot->AddToMfgFaceTaperInfoList(new CMfgFaceTaperInfo(1, 0.05, 1));
  slot->SetTopProfileShape(new CMfgCircleShape(1.0));
  const int top = modeler.NewBody();
  modeler.bodyEdges[top] = {101, 102};
  slot->SetTopProfileSheet(top);
  FRMap<int, int> topEdgeFace;
  // The map names the sheet's own edges, 101 and 102. Reversal has to translate these keys to the
  // edges of the copied sheet.
  topEdgeFace[101] = 1;
  topEdgeFace[102] = 2;
  slot->SetTopEdgeFaceMap(topEdgeFace);
  const int solid = modeler.NewBody();
  slot->SetFeatureSolid(solid);
  auto* fillet = new CMfgFilletFeature();
  auto* chamfer = new CflEdgeChamfer();
  chamfer->SetWidth(0.001);
  fillet->SetData(new CflFeature(CflChamfer, CflEdgeBlend, chamfer));
  CMfgList<CMfgObject*> fillets;
  fillets.AddTail(fillet);
  slot->SetTopFillets(fillets);
  return slot;
}

TEST(MillingFeature, ReversedInterpretationReadsTheSlotFromItsOtherEnd) {
  FakeModeler modeler;
  {
    std::unique_ptr<CMfgSlotFeature> slot = ThroughSlot(modeler);
    // A next interpretation is already in place, so the test can tell insertion from replacement:
    // the expected order is slot, reversed, q.
    auto* q = new CMfgSlotFeature();
    slot->SetNextInterpretation(q);
    ASSERT_EQ(slot->ReverseFeatureOrientation(), 1);

    CMfgFeature* next = nullptr;
    slot->GetNextInterpretation(next);
    auto* reversed = dynamic_cast<CMfgSlotFeature*>(next);
    ASSERT_NE(reversed, nullptr);
    ASSERT_NE(reversed, q);
    CMfgFeature* after = nullptr;
    reversed->GetNextInterpretation(after);
    EXPECT_EQ(after, q);

    // Turning the axis round turns the sense of the draft as well, so 0.1 becomes -0.1, while the
    // depth stays the same.
    EXPECT_DOUBLE_EQ(reversed->GetDraftAngle(), -0.1);
    double axis[3];
    reversed->GetAxis(axis);
    EXPECT_EQ(axis[2], -1.0);
    EXPECT_EQ(reversed->GetMaxDepth(), 0.02);
    EXPECT_EQ(reversed->GetModuleName(), MFG_MODULE_CORE);
    EXPECT_EQ(reversed->GetEndType(), MFG_END_THROUGH);
    AFRList<int> faces;
    reversed->GetFirstEndFaces(faces);
    // The ends change places: the second end face 5 is now the first. The top fillet face becomes
    // 7 in the same way, whereas the shared shell face 3 has no end and stays.
    EXPECT_EQ(Values(faces), (std::vector<int>{5}));
    faces.clear();
    reversed->GetTopFilletFaces(faces);
    EXPECT_EQ(Values(faces), (std::vector<int>{7}));
    faces.clear();
    reversed->GetSharedShellFaces(faces);
    EXPECT_EQ(Values(faces), (std::vector<int>{3}));
    // The original has no bottom shape or sheet, so there is nothing to become the new top.
    EXPECT_EQ(reversed->GetTopProfileShape(), nullptr);
    EXPECT_EQ(reversed->GetTopProfileSheet(), 0);

    // Its taper record is its own.
    CMfgList<CMfgFaceTaperInfo*> mine;
    CMfgList<CMfgFaceTaperInfo*> theirs;
    slot->GetMfgFaceTaperInfoList(mine);
    reversed->GetMfgFaceTaperInfoList(theirs);
    ASSERT_EQ(theirs.GetCount(), 1);
    // With a shared record, negating the angle for the reversed slot would also change the
    // original, whose 0.05 must remain.
    EXPECT_NE(theirs.GetHead(), mine.GetHead());
    EXPECT_DOUBLE_EQ(theirs.GetHead()->GetAngle(), -0.05);
    EXPECT_DOUBLE_EQ(mine.GetHead()->GetAngle(), 0.05);

    // The old top profile is the new bottom one, a copy whose map names the copy's edges.
    const int bottom = reversed->GetBottomProfileSheet();
    ASSERT_NE(bottom, 0);
    EXPECT_NE(bottom, slot->GetTopProfileSheet());
    FRMap<int, int> map;
    reversed->GetBottomEdgeFaceMap(map);
    const std::vector<int> copyEdges = modeler.bodyEdges[bottom];
    int face = 0;
    // The first edge of the copied sheet takes the place of 101 and keeps its face 1. The old key
    // must be gone, because it names an edge of another body.
    EXPECT_EQ(map.Lookup(copyEdges[0], face), 1);
    EXPECT_EQ(face, 1);
    EXPECT_EQ(map.Contains(101), 0);
    // The solid is copied as well, since each slot deletes its own.
    EXPECT_NE(reversed->GetFeatureSolid(), slot->GetFeatureSolid());

    // The fillet is a copy: the new bottom fillets own separate records.
    CMfgList<CMfgObject*> fillets;
    EXPECT_EQ(reversed->GetBottomFillets(fillets), 1);
    CMfgList<CMfgObject*> originals;
    slot->GetTopFillets(originals);
    EXPECT_NE(fillets.GetHead(), originals.GetHead());
    EXPECT_EQ(static_cast<CMfgFilletFeature*>(fillets.GetHead())->GetGeomType(), MFG_EDGE_CHAMFER);
  }
  // The test holds only the first slot, so a count of 0 means that the reversed slot and its
  // copied bodies went with it.
  EXPECT_EQ(modeler.LiveBodies(), 0u);
  EXPECT_EQ(modeler.BadDeletes(), 0);
}

TEST(MillingFeature, OnlyThroughPocketsAndSlotsAreReversed) {
  CMfgPocketFeature blind;
  blind.SetEndType(MFG_END_BLIND);
  CMfgBossFeature boss;
  boss.SetEndType(MFG_END_THROUGH);
  CMfgMcVolFeature volume;
  volume.SetEndType(MFG_END_THROUGH);
  // The casts give the three elements one common type, which the braced list needs. The pocket
  // fails on its blind end, the boss and the volume on their kind although both are through.
  for (CMfgMillingFeature* f :
       {static_cast<CMfgMillingFeature*>(&blind), static_cast<CMfgMillingFeature*>(&boss),
        static_cast<CMfgMillingFeature*>(&volume)}) {
    EXPECT_EQ(f->ReverseFeatureOrientation(), 0);
    CMfgFeature* next = nullptr;
    // A refusal must also leave no half-built interpretation attached.
    f->GetNextInterpretation(next);
    EXPECT_EQ(next, nullptr);
  }
}

}  // namespace
