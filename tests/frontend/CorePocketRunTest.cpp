// Milled features of the recognition core through the manager: pockets, slots and islands
// with their faces on the host's body, depths, axes and profiles as the parts were built;
// the mapper's protocol (progress, stop, body hand-over, the core's switches); and where the
// automatic and local processes queue it.

#include "FrontendTestSupport.h"
#include "core/control/AfrControls.h"
#include "features/CMfgFeatureContainer.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgShape.h"
#include "fixtures/ParamFixtures.h"
#include "fixtures/PocketFixtures.h"
#include "frontend/CFabscapeManager.h"
#include "frontend/CMfgAutomaticProcess.h"
#include "frontend/CMfgLocalProcess.h"
#include "frontend/detail/CoreScope.h"
#include "mappers/CMfgControls.h"
#include "mappers/CMfgCorePocketMapper.h"
#include "mappers/CMfgHoleMapper.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgMcPocketMapper.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <set>
#include <vector>

namespace fr::frontend_test {
namespace {

// A set, so that two calls compare equal whatever order the modeler lists the faces in; the tests
// take it before and after a run to see that the host kept its faces.
std::set<int> CoreFacesOf(int body) {
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  std::set<int> out;
  for (int i = 0; i < faces.num_ents(); ++i) out.insert(faces.get(i));
  return out;
}

// The faces of the body holding the point (metres).
int CoreFaceAt(int body, double x, double y, double z) {
  // Goes through the tags in ascending order and stops at the first match, so a point on a shared
  // edge gives the lower tag. Pick points well inside a face.
  for (int f : CoreFacesOf(body)) {
    const MOD_FACE face(f);
    if (face.get_shortest_distance(FRPosition(x, y, z)) < 1e-7) return f;
  }
  // 0 means no face there; a test that would pass for nothing on 0 has to check for it first.
  return 0;
}

// Order and repeats are lost here: a face listed twice still compares equal to the expected set.
std::set<int> AsSet(const AFRList<int>& list) {
  std::set<int> out;
  for (int i = 0; i < list.num_entry(); ++i) out.insert(list[i]);
  return out;
}

// Holes and other kinds are dropped by the cast, so the sizes the tests check count milled
// features alone. The tests read the pointers before Terminate.
std::vector<CMfgMillingFeature*> CoreMilled(const CFabscapeManager& manager) {
  CMfgList<CMfgObject*> current;
  (void)manager.GetFabscape()->GetCurrentFeatures(current);
  std::vector<CMfgMillingFeature*> out;
  auto pos = current.GetHeadPosition();
  while (pos) {
    // GetNext hands out the element and moves pos on, so it has to be called exactly once per
    // pass.
    if (auto* f = dynamic_cast<CMfgMillingFeature*>(current.GetNext(pos))) out.push_back(f);
  }
  return out;
}

// An automatic run with only the core's milling mapper: no pocket mapper behind it.
void CoreOnly(CMfgAutomaticProcess& process) {
  // A local copy: nothing changed here reaches the process until the pocket controls go back into
  // it and it goes back into the process, in that order.
  CMfgControls controls = process.GetControls();
  CMfgPocketControls pocket;
  controls.GetPocketControls(pocket);
  // 0 takes the pocket mapper off the queue and leaves the core's on it, as the "core only" row of
  // AutomaticQueue checks.
  pocket.SetModuleSelection(0);
  controls.SetPocketControls(pocket);
  process.SetControls(controls);
}

using CorePocketRun = FrontendTest;

// A 100 x 100 x 30 mm block with a 40 x 20 mm pocket 10 mm deep, corners rounded 3 mm.
TEST_F(CorePocketRun, BlindPocketWithItsFacesDepthAxisAndProfile) {
  // The pocket runs from x 0.03 to 0.07 and y 0.04 to 0.06. Its floor is at z 0.03 - 0.01 = 0.02.
  const int host =
      fixtures::makeRoundedPocketBlock(0.1, 0.1, 0.03, 0.03, 0.04, 0.07, 0.06, 0.01, 0.003);
  const std::set<int> before = CoreFacesOf(host);
  const int floor = CoreFaceAt(host, 0.05, 0.05, 0.02);
  // Half way up the walls, between floor 0.02 and top 0.03, and at the middle of each side, clear
  // of the rounds that take 3 mm at each corner.
  const std::set<int> walls = {
      CoreFaceAt(host, 0.03, 0.05, 0.025), CoreFaceAt(host, 0.07, 0.05, 0.025),
      CoreFaceAt(host, 0.05, 0.04, 0.025), CoreFaceAt(host, 0.05, 0.06, 0.025)};
  const int top = CoreFaceAt(host, 0.01, 0.01, 0.03);
  CFabscapeManager manager;
  manager.Initialize(host);
  CMfgAutomaticProcess process;
  CoreOnly(process);
  ASSERT_EQ(manager.RunProcess(&process), 1);
  const std::vector<CMfgMillingFeature*> milled = CoreMilled(manager);
  ASSERT_EQ(milled.size(), 1u);
  CMfgMillingFeature* pocket = milled[0];
  EXPECT_EQ(pocket->GetType(), MFG_POCKET_FEATURE);
  EXPECT_EQ(pocket->GetModuleName(), MFG_MODULE_CORE);
  EXPECT_EQ(pocket->GetEndType(), MFG_END_BLIND);
  EXPECT_EQ(pocket->GetVolumeType(), MFG_VOLUME_DEPRESSION);
  EXPECT_NEAR(pocket->GetMaxDepth(), 0.01, 1e-6);
  double axis[3] = {0.0, 0.0, 0.0};
  pocket->GetAxis(axis);
  // The sign is dropped: an axis pointing into the block or out of it is equally good.
  EXPECT_NEAR(std::fabs(axis[2]), 1.0, 1e-9);
  AFRList<int> faces, ends, shell, secondEnds;
  pocket->GetFeatureFaces(faces);
  pocket->GetCreatedEndFaces(ends);
  pocket->GetCreatedShellFaces(shell);
  pocket->GetSecondEndFaces(secondEnds);
  // The set was taken before the run, so a face of a working copy named by mistake would fail
  // here.
  for (int i = 0; i < faces.num_entry(); ++i) EXPECT_TRUE(before.count(faces[i]));
  // Floor, four walls and four corner rounds.
  EXPECT_EQ(faces.num_entry(), 9);
  EXPECT_EQ(AsSet(ends), std::set<int>{floor});
  // Membership is enough, since the corner rounds may stand in the same list.
  for (int w : walls) EXPECT_TRUE(shell.find(w)) << w;
  // The block's top, where the pocket opens, counts as the second end and not as a created one.
  EXPECT_TRUE(secondEnds.find(top));
  // The rounded corners do not make it another shape: it is still a rectangle, 0.07 - 0.03 = 0.04
  // long and 0.06 - 0.04 = 0.02 wide, with the radius kept beside it.
  const auto* profile = dynamic_cast<const CMfgRectangleShape*>(pocket->GetBottomProfileShape());
  ASSERT_NE(profile, nullptr);
  EXPECT_NEAR(profile->GetLength(), 0.04, 1e-6);
  EXPECT_NEAR(profile->GetWidth(), 0.02, 1e-6);
  EXPECT_NEAR(profile->GetMinCornerRadius(), 0.003, 1e-6);
  EXPECT_NE(pocket->GetTopProfileSheet(), 0);
  EXPECT_EQ(CoreFacesOf(host), before);
  manager.Terminate();
}

// A slot 20 mm wide and 10 mm deep along x right through a 100 x 60 x 30 mm block.
TEST_F(CorePocketRun, ThroughSlotIsASlotOpenAtBothEnds) {
  // The slot lies between y 0.02 and 0.04, its floor at z 0.03 - 0.01 = 0.02.
  const int host = fixtures::makeThroughSlotBlock(0.1, 0.06, 0.03, 0.02, 0.04, 0.01);
  const int floor = CoreFaceAt(host, 0.05, 0.03, 0.02);
  const std::set<int> walls = {CoreFaceAt(host, 0.05, 0.02, 0.025),
                               CoreFaceAt(host, 0.05, 0.04, 0.025)};
  CFabscapeManager manager;
  manager.Initialize(host);
  CMfgAutomaticProcess process;
  CoreOnly(process);
  ASSERT_EQ(manager.RunProcess(&process), 1);
  const std::vector<CMfgMillingFeature*> milled = CoreMilled(manager);
  ASSERT_EQ(milled.size(), 1u);
  CMfgMillingFeature* slot = milled[0];
  EXPECT_EQ(slot->GetType(), MFG_SLOT_FEATURE);
  EXPECT_EQ(slot->GetModuleName(), MFG_MODULE_CORE);
  // Both getters fill the one list, so the comparison holds only if the second adds to what the
  // first put there.
  AFRList<int> own;
  slot->GetCreatedShellFaces(own);
  slot->GetCreatedEndFaces(own);
  // The set of walls has two members, so its first and last are the two of them. Equality also
  // rules out any further face, such as the block's ends.
  EXPECT_EQ(AsSet(own), (std::set<int>{floor, *walls.begin(), *walls.rbegin()}));
  manager.Terminate();
}

// A 10 x 10 mm boss 6 mm high on the floor of the pocket block's pocket.
TEST_F(CorePocketRun, BossOnThePocketFloorIsItsIsland) {
  const double bx0 = 0.045, by0 = 0.025, a = 0.01, h = 0.006;
  const int host = fixtures::makeBossInPocketBlock(bx0, by0, a, h);
  // The pocket floor is at z 0.02, so the boss top is at 0.026, still 4 mm below the block's top.
  const int bossTop = CoreFaceAt(host, bx0 + a / 2, by0 + a / 2, 0.02 + h);
  CFabscapeManager manager;
  manager.Initialize(host);
  CMfgAutomaticProcess process;
  CoreOnly(process);
  ASSERT_EQ(manager.RunProcess(&process), 1);
  const std::vector<CMfgMillingFeature*> milled = CoreMilled(manager);
  // The boss must not appear beside the pocket as a feature of its own; it is reached through the
  // pocket's islands.
  ASSERT_EQ(milled.size(), 1u);
  EXPECT_EQ(milled[0]->GetType(), MFG_POCKET_FEATURE);
  CMfgList<CMfgObject*> islands;
  (void)milled[0]->GetIslands(islands);
  ASSERT_EQ(islands.GetCount(), 1);
  auto* boss = dynamic_cast<CMfgMillingFeature*>(islands.GetHead());
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->GetType(), MFG_BOSS_FEATURE);
  EXPECT_EQ(boss->GetVolumeType(), MFG_VOLUME_PROTRUSION);
  AFRList<int> faces;
  boss->GetFeatureFaces(faces);
  EXPECT_TRUE(faces.find(bossTop));
  manager.Terminate();
}

// A 10 x 10 mm boss 6 mm high standing in a corner of the pocket, against two of its walls.
// Whatever the corner passes re-recognise, the pocket's floor stays the floor of a delivered
// pocket, the block's top is never taken as a wall or floor, and every face named is the
// host's.
TEST_F(CorePocketRun, CornerProtrusionPassesKeepThePocketAndItsBoss) {
  // The boss covers x 0.03 to 0.04 and y 0.02 to 0.03, so two of its sides fall on the pocket's
  // walls at x 0.03 and y 0.02.
  const double bx0 = 0.03, by0 = 0.02, a = 0.01, h = 0.006;
  const int host = fixtures::makeBossInPocketBlock(bx0, by0, a, h);
  const std::set<int> before = CoreFacesOf(host);
  const int floor = CoreFaceAt(host, 0.06, 0.03, 0.02);
  const int blockTop = CoreFaceAt(host, 0.01, 0.01, 0.03);
  ASSERT_NE(floor, 0);
  // Without this a missed top would be 0, which no list holds, and the check below would pass for
  // nothing.
  ASSERT_NE(blockTop, 0);
  // Both passes use the same host, so the second also depends on the first having left it whole.
  for (const int inSlots : {1, 0}) {
    SCOPED_TRACE(inSlots ? "corner protrusions allowed in slots" : "not in slots");
    CFabscapeManager manager;
    manager.Initialize(host);
    CMfgAutomaticProcess process;
    CMfgControls controls = process.GetControls();
    CMfgPocketControls pocket;
    controls.GetPocketControls(pocket);
    pocket.SetAllowCornerProtnInSlots(inSlots);
    // Held at 0 in both passes, so that the switch for slots is the one thing that differs.
    pocket.SetAllowIsolatedCornerProtrusions(0);
    controls.SetPocketControls(pocket);
    process.SetControls(controls);
    ASSERT_GT(manager.RunProcess(&process), 0);
    bool floorIsAPocketFloor = false;
    for (CMfgMillingFeature* f : CoreMilled(manager)) {
      CMfgList<CMfgObject*> all;
      // The feature goes in ahead of its islands, so one loop puts the same checks to both.
      all.AddTail(f);
      (void)f->GetIslandFeatures(all);
      auto pos = all.GetHeadPosition();
      while (pos) {
        auto* m = dynamic_cast<CMfgMillingFeature*>(all.GetNext(pos));
        if (!m) continue;
        AFRList<int> faces, ends, own;
        m->GetFeatureFaces(faces);
        m->GetCreatedEndFaces(ends);
        m->GetCreatedShellFaces(own);
        // Walls and created ends together. Second end faces stay out, because the block's top may
        // rightly be one where the pocket opens.
        own.add(ends);
        for (int i = 0; i < faces.num_entry(); ++i) EXPECT_TRUE(before.count(faces[i]));
        EXPECT_FALSE(own.find(blockTop));
        // One pocket with this floor is enough, whichever feature or island it is, so the flag is
        // gathered over all of them.
        if (m->GetType() == MFG_POCKET_FEATURE && ends.find(floor)) floorIsAPocketFloor = true;
      }
    }
    EXPECT_TRUE(floorIsAPocketFloor);
    manager.Terminate();
  }
  EXPECT_EQ(CoreFacesOf(host), before);
}

// The core's switches the mapper sets are its own call's: they are back afterwards.
TEST_F(CorePocketRun, CoreSwitchesComeBackAfterTheCall) {
  // Read before the run and compared with whatever they were, so the test does not depend on the
  // core's defaults.
  int filleted = -1, corner = -1;
  ASSERT_TRUE(afr_get_control_state(AFR_FILLETED_FEATURE, filleted));
  ASSERT_TRUE(afr_get_control_state(AFR_ALLOW_CORNER_PROTRUSION, corner));
  const int host =
      fixtures::makeRoundedPocketBlock(0.1, 0.1, 0.03, 0.03, 0.04, 0.07, 0.06, 0.01, 0.0);
  CFabscapeManager manager;
  manager.Initialize(host);
  CMfgAutomaticProcess process;
  CoreOnly(process);
  process.SetFilletedPocketFlag(1);
  (void)manager.RunProcess(&process);
  int after = -1;
  ASSERT_TRUE(afr_get_control_state(AFR_FILLETED_FEATURE, after));
  EXPECT_EQ(after, filleted);
  // The variable still holds the other switch's value, so the answer of the call has to be checked
  // before it is compared.
  ASSERT_TRUE(afr_get_control_state(AFR_ALLOW_CORNER_PROTRUSION, after));
  EXPECT_EQ(after, corner);
  manager.Terminate();
}

// Codes 11 and 15 around the core's run; a stop at 11 keeps the body and finds nothing.
TEST_F(CorePocketRun, ProgressAndStop) {
  int part = fixtures::makeRoundedPocketBlock(0.1, 0.1, 0.03, 0.03, 0.04, 0.07, 0.06, 0.01, 0.0);
  CMfgAutomaticProcess process;
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stop" : "go on");
    // Each pass gets its own copy, because a completed Map does away with the body it is given.
    int body = MOD_BODY(part).copy().data();
    RecordingHost host;
    // The host then answers 0 to code 11, which ends the mapper's work before code 15 is sent.
    if (stop) host.stopCode = 11;
    // Map is called here without the manager, so the test opens the core itself and keeps it open
    // until the pass ends.
    const fr::frontend::detail::CoreScope core(part);
    CMfgCorePocketMapper mapper;
    mapper.SetProcess(&process);
    CMfgMapperContext context(part);
    // Ties the copy's faces to those of the part, so that what is found on the copy can be named
    // on the part.
    context.SetFaceMap(CMfgMapperContext::BuildFaceMap(body, part));
    CMfgOwningList<CMfgObject> found;
    int newBody = 0;
    const int result = mapper.Map(body, found, newBody, &context);
    std::vector<int> codes;
    for (const Notification& n : host.received) {
      if (n.code == 11 || n.code == 15) codes.push_back(n.code);
    }
    // A stop is not a failure: both passes answer 1.
    EXPECT_EQ(result, 1);
    if (stop) {
      EXPECT_EQ(codes, std::vector<int>{11});
      EXPECT_TRUE(found.IsEmpty());
      // After a stop the body handed back is the one passed in, so it is still there for the test
      // to delete.
      EXPECT_EQ(newBody, body);
      (void)MOD_BODY(body).delete_body();
    } else {
      EXPECT_EQ(codes, (std::vector<int>{11, 15}));
      EXPECT_EQ(found.GetCount(), 1);
      // The old working body went; the new one is the core's, the pocket filled in.
      EXPECT_NE(newBody, body);
      // The part has 11 faces, the block's six with a floor and four walls; filling the pocket has
      // to leave fewer.
      EXPECT_LT(CoreFacesOf(newBody).size(), CoreFacesOf(part).size());
      (void)MOD_BODY(newBody).delete_body();
    }
  }
}

TEST_F(CorePocketRun, NoContextNoProcessOrNoBody) {
  CMfgAutomaticProcess process;
  CMfgLocalProcess local;
  CMfgMapperContext context(0);
  CMfgOwningList<CMfgObject> found;
  AFRList<int> faces;
  // Starts at 7 so that the 0 expected further down must have been written by Map.
  int body = 0, newBody = 7;
  // Given no process, it has to answer 0 although the context is there.
  CMfgCorePocketMapper orphan;
  EXPECT_EQ(orphan.Map(body, found, newBody, &context), 0);
  CMfgCorePocketMapper mapper;
  mapper.SetProcess(&process);
  mapper.SetLocalProcess(&local);
  EXPECT_EQ(mapper.Map(body, found, newBody, nullptr), 0);
  // No body is no error for Map: it answers 1 with nothing found and hands on 0. MapLocal, with no
  // faces picked either, answers 0.
  EXPECT_EQ(mapper.Map(body, found, newBody, &context), 1);
  EXPECT_EQ(newBody, 0);
  EXPECT_EQ(mapper.MapLocal(faces, body, found, newBody, &context), 0);
  EXPECT_TRUE(found.IsEmpty());
}

// Which milling mappers the automatic process queues, in order.
TEST_F(CorePocketRun, AutomaticQueue) {
  enum Kind { Hole, Core, Pocket };
  // The numbers stand in the order of the fields. With slots 1 and pockets 0 the core is queued
  // twice; with both at 0 the pocket mapper comes after it although the module selection is 0.
  struct Case {
    const char* name;
    int fast, hole, moduleSelection, inSlots, inPockets;
    std::vector<Kind> queue;
  } cases[] = {
      {"defaults", 0, 1, 1, 1, 1, {Hole, Core, Pocket}},
      {"fast recognition", 1, 1, 1, 1, 1, {Hole, Pocket}},
      {"core only", 0, 1, 0, 1, 1, {Hole, Core}},
      {"no corner protrusions in pockets", 0, 1, 0, 1, 0, {Hole, Core, Core}},
      {"in neither", 0, 1, 0, 0, 0, {Hole, Core, Pocket}},
      {"no holes", 0, 0, 0, 1, 1, {Hole, Core}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new process for each row, so no setting carries over from the row before.
    CMfgAutomaticProcess process;
    process.SetHoleFlag(c.hole);
    CMfgControls controls = process.GetControls();
    controls.SetFastRecognitionOption(c.fast);
    CMfgPocketControls pocket;
    controls.GetPocketControls(pocket);
    pocket.SetModuleSelection(c.moduleSelection);
    pocket.SetAllowCornerProtnInSlots(c.inSlots);
    pocket.SetAllowCornerProtnInPockets(c.inPockets);
    controls.SetPocketControls(pocket);
    process.SetControls(controls);
    CMfgOwningList<CMfgModuleMapper> queue;
    // The queue is built without a body or a run; the owning list frees the mappers at the end of
    // the row.
    process.BuildMapperQueue(queue);
    std::vector<Kind> kinds;
    auto pos = queue.GetHeadPosition();
    while (pos) {
      CMfgModuleMapper* m = queue.GetNext(pos);
      // A mapper of none of the three kinds is passed over, so the comparison covers the order of
      // these three alone.
      if (dynamic_cast<CMfgHoleMapper*>(m)) kinds.push_back(Hole);
      if (dynamic_cast<CMfgCorePocketMapper*>(m)) kinds.push_back(Core);
      if (dynamic_cast<CMfgMcPocketMapper*>(m)) kinds.push_back(Pocket);
    }
    EXPECT_EQ(kinds, c.queue);
  }
}

// The floor picked alone at level 1: the core's local run finds the pocket round it.
TEST_F(CorePocketRun, LocalRunFindsThePocketFromItsFloor) {
  const int host =
      fixtures::makeRoundedPocketBlock(0.1, 0.1, 0.03, 0.03, 0.04, 0.07, 0.06, 0.01, 0.0);
  const int floor = CoreFaceAt(host, 0.05, 0.05, 0.02);
  ASSERT_NE(floor, 0);
  CFabscapeManager manager;
  manager.Initialize(host);
  CMfgLocalProcess process;
  // The same steps as CoreOnly, which takes an automatic process and cannot be used here.
  CMfgControls controls = process.GetControls();
  CMfgPocketControls pocket;
  controls.GetPocketControls(pocket);
  pocket.SetModuleSelection(0);
  controls.SetPocketControls(pocket);
  process.SetControls(controls);
  AFRList<int> picked;
  // The walls are not picked; the core has to find them from the floor.
  picked.push(floor);
  process.SetSelectedFacesList(picked);
  process.SetRecognitionLevel(1);
  (void)manager.RunProcess(&process);
  const std::vector<CMfgMillingFeature*> milled = CoreMilled(manager);
  ASSERT_EQ(milled.size(), 1u);
  EXPECT_EQ(milled[0]->GetModuleName(), MFG_MODULE_CORE);
  AFRList<int> ends;
  milled[0]->GetCreatedEndFaces(ends);
  EXPECT_EQ(AsSet(ends), std::set<int>{floor});
  manager.Terminate();
}

}  // namespace
}  // namespace fr::frontend_test
