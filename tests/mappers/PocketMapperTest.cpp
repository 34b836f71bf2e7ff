// The pocket mapper on parts built in code: the pocket, slot and boss features it makes
// (type, faces, axis, depth, profiles, fillets), their faces named on the host's body, its
// contract (no context, the host's stop, progress codes), the setup pipeline, the sessions
// two mappers share, and the local selection growth.

#include "features/CMfgMillingFeature.h"
#include "features/CMfgShape.h"
#include "fixtures/ParamFixtures.h"
#include "fixtures/PocketFixtures.h"
#include "kernel/pk.h"
#include "mappers/CMfgCallBack.h"
#include "mappers/CMfgControls.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgMcPocketMapper.h"
#include "mappers/CMfgProcess.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fr::mappers_test {
namespace {

// The callback is a plain function and cannot reach the fixture, so the place to record and the
// answer to give are kept at namespace scope; SetUp sets both for each test.
std::vector<int>* pocketCodes = nullptr;
int pocketAnswer = 1;

// The returned answer steers the mapper: 1 lets it go on, 0 stops it. The null check covers calls
// made while no test has its list attached.
int RecordPocketCodes(const CMfgCallBack& callback) {
  if (pocketCodes) pocketCodes->push_back(callback.GetCallbackCode());
  return pocketAnswer;
}

std::vector<int> BodyFaces(int body) {
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  std::vector<int> out;
  for (int i = 0; i < faces.num_ents(); ++i) out.push_back(faces.get(i));
  return out;
}

std::vector<int> Tags(const AFRList<int>& list) {
  std::vector<int> out;
  for (int i = 0; i < list.num_entry(); ++i) out.push_back(list[i]);
  return out;
}

// The faces of body whose plane is z = height with the normal's z sign given.
std::vector<int> FacesAtHeight(int body, double height, int sign) {
  std::vector<int> out;
  for (int f : BodyFaces(body)) {
    const MOD_FACE face(f);
    if (face.analytic_type() != mil_surf_plane) continue;
    const FRUnitVector n = face.planar_normal();
    // The normal must be vertical to within 1e-9, and a product below zero means it points the
    // other way from sign.
    if (std::fabs(std::fabs(n.z()) - 1.0) > 1e-9 || n.z() * sign < 0) continue;
    // A horizontal plane has a flat box, so its low z is the height of the whole face.
    if (std::fabs(face.get_box().low().z() - height) < 1e-7) out.push_back(f);
  }
  return out;
}

// The tests call the mapper directly, so Run has nothing to do; the process is there to be
// attached to the mapper and to carry the controls.
class PocketProcess : public CMfgProcess {
 public:
  int Run(int&, CMfgList<CMfgObject*>&, int&) override { return 0; }
};

// Owns the features a mapper puts in the list and deletes them on leaving the test, also when a
// failed ASSERT returns early.
struct Features {
  CMfgList<CMfgObject*> list;
  ~Features() {
    while (!list.IsEmpty()) delete list.RemoveHead();
  }
  std::vector<CMfgMillingFeature*> Milling() const {
    std::vector<CMfgMillingFeature*> out;
    auto pos = list.GetHeadPosition();
    while (pos) {
      if (auto* f = dynamic_cast<CMfgMillingFeature*>(list.GetNext(pos))) out.push_back(f);
    }
    return out;
  }
};

class PocketMapper : public testing::Test {
 protected:
  void SetUp() override {
    // Starts each test on a reset kernel session, so no body from an earlier test is left over.
    ASSERT_EQ(PK_SESSION_reset(), 0);
    pocketCodes = &codes;
    // Set again for each test because one of them changes it to 0 to stop the mapper.
    pocketAnswer = 1;
  }
  void TearDown() override { pocketCodes = nullptr; }
  // The mapper on a copy of the host's body, as the processes run it: the features must
  // name the host's faces.
  int MapOnCopy(int host, Features& out, CMfgMcPocketMapper& mapper) {
    // The copy has face tags of its own, so the face map from working to host is what lets the
    // features name the host's faces.
    int working = MOD_BODY(host).copy().data();
    CMfgMapperContext context(host);
    context.SetFaceMap(CMfgMapperContext::BuildFaceMap(working, host));
    mapper.SetProcess(&process);
    mapper.SetFilletedPocketFlag(1);
    int newBody = 0;
    const int result = mapper.Map(working, out.list, newBody, &context);
    // The mapper hands back the working body, and this is expected of a run the host stops as
    // well.
    EXPECT_EQ(newBody, working);
    return result;
  }

  std::vector<int> codes;
  PocketProcess process;
  // Registered for the lifetime of the fixture, so it is in place before SetUp attaches the list.
  const CMfgCallbackScope hostCodes{RecordPocketCodes};
};

TEST_F(PocketMapper, RoundedBlindPocketIsAPocketWithItsDepthAxisAndRectangle) {
  // A block 100 x 100 x 30 mm; the pocket 40 x 20 mm, 10 mm deep, corner radius 3 mm.
  const double dz = 0.03, depth = 0.01, r = 0.003;
  const int host = fixtures::makeRoundedPocketBlock(0.1, 0.1, dz, 0.03, 0.04, 0.07, 0.06, depth, r);
  Features out;
  CMfgMcPocketMapper mapper;
  ASSERT_EQ(MapOnCopy(host, out, mapper), 1);
  const std::vector<CMfgMillingFeature*> features = out.Milling();
  ASSERT_EQ(features.size(), 1u);
  CMfgMillingFeature* pocket = features[0];
  EXPECT_EQ(pocket->GetType(), MFG_POCKET_FEATURE);
  EXPECT_EQ(pocket->GetModuleName(), MFG_MODULE_POCKET);
  EXPECT_EQ(pocket->GetEndType(), MFG_END_BLIND);
  EXPECT_EQ(pocket->GetVolumeType(), MFG_VOLUME_DEPRESSION);
  EXPECT_NEAR(pocket->GetMaxDepth(), depth, 1e-6);
  double axis[3] = {0, 0, 0};
  pocket->GetAxis(axis);
  // The axis points down into the block, opposite to the upward normal of the floor.
  EXPECT_NEAR(axis[2], -1.0, 1e-9);
  // Its faces are the host's: the floor at 20 mm facing up, four walls and four corners.
  const std::vector<int> hostFaces = BodyFaces(host);
  AFRList<int> floor, walls, all;
  pocket->GetCreatedEndFaces(floor);
  pocket->GetCreatedShellFaces(walls);
  pocket->GetFeatureFaces(all);
  EXPECT_EQ(Tags(floor), FacesAtHeight(host, dz - depth, 1));
  // Tags of the working copy would fail here, so this shows that the face map was applied to every
  // face of the feature.
  for (int f : Tags(all)) {
    EXPECT_NE(std::find(hostFaces.begin(), hostFaces.end(), f), hostFaces.end());
  }
  AFRList<int> sides;
  pocket->GetSideFilletFaces(sides);
  // Four flat walls and four rounded corners; only the sum is checked, so it does not matter which
  // of the two lists holds a corner.
  EXPECT_EQ(walls.num_entry() + sides.num_entry(), 8);
  const auto* bottom = dynamic_cast<const CMfgRectangleShape*>(pocket->GetBottomProfileShape());
  ASSERT_NE(bottom, nullptr);
  // Either side may be reported as the length, so the larger is compared with 40 mm and the
  // smaller with 20 mm.
  EXPECT_NEAR(std::max(bottom->GetLength(), bottom->GetWidth()), 0.04, 1e-6);
  EXPECT_NEAR(std::min(bottom->GetLength(), bottom->GetWidth()), 0.02, 1e-6);
  EXPECT_NEAR(bottom->GetMinCornerRadius(), r, 1e-6);
  EXPECT_NE(pocket->GetTopProfileSheet(), 0);
  EXPECT_NE(pocket->GetBottomProfileSheet(), 0);
  // Codes 16 and 17 bracket the run.
  ASSERT_GE(codes.size(), 2u);
  // 16 must come first, while 17 is only searched for, as other codes may stand around it.
  EXPECT_EQ(codes.front(), 16);
  EXPECT_NE(std::find(codes.begin(), codes.end(), 17), codes.end());
}

TEST_F(PocketMapper, ThroughSlotIsASlotOnItsFloorWithItsDepth) {
  // A slot 10 mm wide, 5 mm deep, right across a 100 x 60 x 30 mm block.
  const double dz = 0.03, depth = 0.005;
  const int host = fixtures::makeThroughSlotBlock(0.1, 0.06, dz, 0.025, 0.035, depth);
  Features out;
  CMfgMcPocketMapper mapper;
  ASSERT_EQ(MapOnCopy(host, out, mapper), 1);
  const std::vector<CMfgMillingFeature*> features = out.Milling();
  ASSERT_EQ(features.size(), 1u);
  CMfgMillingFeature* slot = features[0];
  EXPECT_EQ(slot->GetType(), MFG_SLOT_FEATURE);
  EXPECT_NEAR(slot->GetMaxDepth(), depth, 1e-6);
  AFRList<int> floor, walls;
  slot->GetCreatedEndFaces(floor);
  slot->GetCreatedShellFaces(walls);
  EXPECT_EQ(Tags(floor), FacesAtHeight(host, dz - depth, 1));
  // The slot is open at both ends, which leaves only its two long sides as walls.
  EXPECT_EQ(walls.num_entry(), 2);
}

TEST_F(PocketMapper, WithoutContextOrProcessOrWhenTheHostStopsNothingIsMade) {
  const int host =
      fixtures::makeRoundedPocketBlock(0.1, 0.1, 0.03, 0.03, 0.04, 0.07, 0.06, 0.01, 0.0);
  Features out;
  {
    CMfgMcPocketMapper mapper;
    mapper.SetProcess(&process);
    // The -1 is a marker: without a context the mapper must return 0 and leave newBody untouched.
    int body = host, newBody = -1;
    EXPECT_EQ(mapper.Map(body, out.list, newBody, nullptr), 0);
    EXPECT_EQ(newBody, -1);
  }
  {
    // Here the context is given but no process is attached, which must also end with 0.
    CMfgMcPocketMapper mapper;
    CMfgMapperContext context(host);
    int body = host, newBody = -1;
    EXPECT_EQ(mapper.Map(body, out.list, newBody, &context), 0);
  }
  // Both refusals come before the first callback, so the host has heard nothing yet.
  EXPECT_TRUE(codes.empty());
  pocketAnswer = 0;
  CMfgMcPocketMapper mapper;
  EXPECT_EQ(MapOnCopy(host, out, mapper), 0);
  EXPECT_TRUE(out.list.IsEmpty());
  // An answer of 0 to code 16 ends the run at once: no later code is sent and no feature is made.
  EXPECT_EQ(codes, std::vector<int>{16});
}

TEST_F(PocketMapper, SetupDirectionThatIsNoFilterGivesNoSlotInterpretations) {
  const int host = fixtures::makeThroughSlotBlock(0.1, 0.06, 0.03, 0.025, 0.035, 0.005);
  // This is a copy, so the changed controls take effect only once they are set on the process, and
  // that has to happen before the mapper runs.
  CMfgControls controls = process.GetControls();
  const double down[3] = {0.0, 0.0, -1.0};
  controls.SetSetup(down);
  controls.SetUseSetupAsFilterFlag(0);
  process.SetControls(controls);
  Features out;
  CMfgMcPocketMapper mapper;
  (void)MapOnCopy(host, out, mapper);
  for (CMfgMillingFeature* f : out.Milling()) {
    CMfgFeature* next = nullptr;
    f->GetNextInterpretation(next);
    // Each feature must stand alone, with no alternative interpretation chained to it.
    EXPECT_EQ(next, nullptr);
  }
}

TEST_F(PocketMapper, SessionsStayOpenUntilTheLastMapperGoes) {
  const int host =
      fixtures::makeRoundedPocketBlock(0.1, 0.1, 0.03, 0.03, 0.04, 0.07, 0.06, 0.01, 0.0);
  // Made on the heap so that it can be destroyed while the second mapper is still alive; if that
  // closed the shared sessions, the run below would fail.
  auto* first = new CMfgMcPocketMapper();
  CMfgMcPocketMapper second;
  delete first;
  Features out;
  ASSERT_EQ(MapOnCopy(host, out, second), 1);
  EXPECT_EQ(out.Milling().size(), 1u);
}

TEST_F(PocketMapper, LocalRunAtLevelZeroAddsTheFloorRoundTheSelectedBoss) {
  const double a = 0.01, h = 0.006;
  int host = fixtures::makeBossInPocketBlock(0.045, 0.025, a, h);
  // The boss's four walls: vertical planes inside the boss's square.
  std::vector<int> bossWalls;
  for (int f : BodyFaces(host)) {
    const MOD_FACE face(f);
    if (face.analytic_type() != mil_surf_plane || std::fabs(face.planar_normal().z()) > 1e-9) {
      continue;
    }
    const FRBox box = face.get_box();
    // The boss covers x 0.045 to 0.055 and y 0.025 to 0.035, and a wall counts only if its whole
    // box lies within that square, give or take 1e-7. This leaves out the walls of the pocket and
    // of the block.
    if (box.low().x() > 0.045 - 1e-7 && box.high().x() < 0.045 + a + 1e-7 &&
        box.low().y() > 0.025 - 1e-7 && box.high().y() < 0.025 + a + 1e-7) {
      bossWalls.push_back(f);
    }
  }
  ASSERT_EQ(bossWalls.size(), 4u);
  AFRList<int> selected;
  for (int f : bossWalls) selected.push(f);
  CMfgMapperContext context(host);
  // The run works on the host body itself, so the face map leads from the body to itself.
  context.SetFaceMap(CMfgMapperContext::BuildFaceMap(host, host));
  CMfgMcPocketMapper mapper;
  mapper.SetLocalProcess(&process);
  mapper.SetRecognitionLevel(0);
  Features out;
  int body = host, newBody = 0;
  (void)mapper.MapLocal(selected, body, out.list, newBody, &context);
  const std::vector<int> floor =
      FacesAtHeight(host, fixtures::PocketBlock::dz - fixtures::PocketBlock::depth, 1);
  ASSERT_EQ(floor.size(), 1u);
  // selected is both input and output: the four boss walls go in, and the floor joins them as the
  // fifth face.
  EXPECT_EQ(selected.num_entry(), 5);
  EXPECT_TRUE(selected.find(floor[0]));
}

TEST_F(PocketMapper, BossOnThePocketFloorIsABossBesideThePocket) {
  // The pocket 40 x 20 mm, 10 mm deep; a boss 10 x 10 mm, 6 mm high on its floor.
  const int host = fixtures::makeBossInPocketBlock(0.045, 0.025, 0.01, 0.006);
  Features out;
  CMfgMcPocketMapper mapper;
  ASSERT_EQ(MapOnCopy(host, out, mapper), 1);
  int pockets = 0, bosses = 0;
  for (CMfgMillingFeature* f : out.Milling()) {
    if (f->GetType() == MFG_POCKET_FEATURE) {
      ++pockets;
      // The depth runs from the rim to the floor, 10 mm, and is not cut short by the boss, whose
      // top lies 4 mm below the rim.
      EXPECT_NEAR(f->GetMaxDepth(), fixtures::PocketBlock::depth, 1e-6);
    } else if (f->GetType() == MFG_BOSS_FEATURE) {
      ++bosses;
      EXPECT_EQ(f->GetVolumeType(), MFG_VOLUME_PROTRUSION);
      // For a protrusion the maximum depth is its height above the floor.
      EXPECT_NEAR(f->GetMaxDepth(), 0.006, 1e-6);
    }
  }
  EXPECT_EQ(pockets, 1);
  EXPECT_EQ(bosses, 1);
}

TEST_F(PocketMapper, NoClusterConvertsToNothing) {
  CMfgMcPocketMapper mapper;
  AFRList<FRMcPocketCluster*> clusters;
  Features out;
  // An empty cluster list counts as success, so the result is 1 although nothing is added.
  EXPECT_EQ(mapper.ConvertClusters(clusters, out.list), 1);
  EXPECT_TRUE(out.list.IsEmpty());
}

}  // namespace
}  // namespace fr::mappers_test
