// Milled features through the manager: the automatic process delivers the pocket of a part
// built in code on the host's faces, and the local process finds it from picked faces at
// each recognition level.

#include "FrontendTestSupport.h"
#include "base/messages/FROutcome.h"
#include "features/CMfgFeatureContainer.h"
#include "features/CMfgHoleFeature.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgSweepFeature.h"
#include "fixtures/ParamFixtures.h"
#include "fixtures/RingPocketFixtures.h"
#include "frontend/CFabscapeManager.h"
#include "frontend/CMfgAutomaticProcess.h"
#include "frontend/CMfgInteractiveProcess.h"
#include "frontend/CMfgLocalProcess.h"
#include "mappers/CMfgControls.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <set>
#include <vector>

namespace fr::frontend_test {
namespace {

// A block 100 x 100 x 30 mm with a pocket 40 x 20 mm, 10 mm deep, corner radius 3 mm.
constexpr double kDz = 0.03, kDepth = 0.01, kRadius = 0.003;

int MakePocketPart() {
  return fixtures::makeRoundedPocketBlock(0.1, 0.1, kDz, 0.03, 0.04, 0.07, 0.06, kDepth, kRadius);
}

std::vector<int> BodyFacesOf(int body) {
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  std::vector<int> out;
  for (int i = 0; i < faces.num_ents(); ++i) out.push_back(faces.get(i));
  return out;
}

int PocketFloor(int body) {
  for (int f : BodyFacesOf(body)) {
    const MOD_FACE face(f);
    if (face.analytic_type() == mil_surf_plane && face.planar_normal().z() > 0.5 &&
        std::fabs(face.get_box().high().z() - (kDz - kDepth)) < 1e-7) {
      return f;
    }
  }
  return 0;
}

std::vector<CMfgMillingFeature*> Milled(const CFabscapeManager& manager) {
  CMfgList<CMfgObject*> current;
  (void)manager.GetFabscape()->GetCurrentFeatures(current);
  std::vector<CMfgMillingFeature*> out;
  auto pos = current.GetHeadPosition();
  while (pos) {
    if (auto* f = dynamic_cast<CMfgMillingFeature*>(current.GetNext(pos))) out.push_back(f);
  }
  return out;
}

using MillingRun = FrontendTest;

TEST_F(MillingRun, AutomaticRunDeliversThePocketOnTheHostsFaces) {
  const int host = MakePocketPart();
  const std::vector<int> before = BodyFacesOf(host);
  const std::set<int> hostFaces(before.begin(), before.end());
  CFabscapeManager manager;
  manager.Initialize(host);
  CMfgAutomaticProcess process;
  ASSERT_EQ(manager.RunProcess(&process), 1);
  const std::vector<CMfgMillingFeature*> milled = Milled(manager);
  ASSERT_EQ(milled.size(), 1u);
  EXPECT_EQ(milled[0]->GetType(), MFG_POCKET_FEATURE);
  EXPECT_NEAR(milled[0]->GetMaxDepth(), kDepth, 1e-6);
  AFRList<int> faces, floor;
  milled[0]->GetFeatureFaces(faces);
  milled[0]->GetCreatedEndFaces(floor);
  // Floor, four walls and four corner rounds.
  EXPECT_EQ(faces.num_entry(), 9);
  for (int i = 0; i < faces.num_entry(); ++i) EXPECT_TRUE(hostFaces.count(faces[i]));
  ASSERT_EQ(floor.num_entry(), 1);
  EXPECT_EQ(floor[0], PocketFloor(host));
  EXPECT_EQ(BodyFacesOf(host), before);
  manager.Terminate();
}

TEST_F(MillingRun, LocalRunKeepsThePocketByHowMuchOfItIsPicked) {
  const int host = MakePocketPart();
  const int floor = PocketFloor(host);
  ASSERT_NE(floor, 0);
  const struct {
    int level;
    size_t pockets;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}};
  for (const auto& c : cases) {
    CFabscapeManager manager;
    manager.Initialize(host);
    CMfgLocalProcess process;
    AFRList<int> picked;
    picked.push(floor);
    process.SetSelectedFacesList(picked);
    process.SetRecognitionLevel(c.level);
    (void)manager.RunProcess(&process);
    EXPECT_EQ(Milled(manager).size(), c.pockets) << "level " << c.level;
    manager.Terminate();
  }
}

TEST_F(MillingRun, LocalProcessRefusesLevelsOutsideItsThree) {
  CMfgLocalProcess process;
  process.SetRecognitionLevel(2);
  process.SetRecognitionLevel(3);
  process.SetRecognitionLevel(-1);
  EXPECT_EQ(process.GetRecognitionLevel(), 2);
}

// The floor of a slot swept along a quarter circle, picked alone: the sweep grows to the
// slot's walls and is delivered as one sweep feature on the host's faces.
TEST_F(MillingRun, InteractiveRunSweepsThePickedSlotFloor) {
  const double dz = 0.03, depth = 0.005;
  int host = fixtures::makeArcSlotBlock(0.1, 0.1, dz, 0.05, 0.01, depth);
  const std::vector<int> before = BodyFacesOf(host);
  const std::set<int> hostFaces(before.begin(), before.end());
  int floor = 0;
  for (int f : before) {
    const MOD_FACE face(f);
    if (face.analytic_type() == mil_surf_plane && face.planar_normal().z() > 0.5 &&
        std::fabs(face.get_box().high().z() - (dz - depth)) < 1e-7) {
      floor = f;
    }
  }
  ASSERT_NE(floor, 0);
  CFabscapeManager manager;
  manager.Initialize(host);
  CMfgInteractiveProcess process;
  process.SetSweepFlag(1);
  AFRList<int> picked;
  picked.push(floor);
  process.SetSelectedFacesList(picked);
  (void)manager.RunProcess(&process);
  CMfgList<CMfgObject*> current;
  (void)manager.GetFabscape()->GetCurrentFeatures(current);
  ASSERT_EQ(current.GetCount(), 1);
  auto* sweep = dynamic_cast<CMfgSweepFeature*>(current.GetHead());
  ASSERT_NE(sweep, nullptr);
  EXPECT_EQ(sweep->GetVolumeType(), MFG_VOLUME_DEPRESSION);
  AFRList<int> shell;
  sweep->GetShellFaces(shell);
  EXPECT_TRUE(shell.find(floor));
  for (int i = 0; i < shell.num_entry(); ++i) EXPECT_TRUE(hostFaces.count(shell[i]));
  EXPECT_GT(sweep->GetSweepPath().num_entry(), 0);
  manager.Terminate();
}

// The cylinder or cone face of the body whose box starts at x (0: none).
int RoundFaceFrom(int body, double x) {
  for (int f : BodyFacesOf(body)) {
    const MOD_FACE face(f);
    if (face.analytic_type() == mil_surf_cone && std::fabs(face.get_box().low().x() - x) < 1e-7) {
      return f;
    }
  }
  return 0;
}

// A ring pocket milled round a round island, beside a plain through hole. The pocket's outer
// wall, closed below by a chamfer and the floor round the island, is no blind hole: taking
// it out would leave the island loose. Asked for holes that hold protrusions, the recogniser
// takes the plain ring for one; the body refuses to lose it, and the run goes on: the through
// hole still leaves the working body and no error is reported.
TEST_F(MillingRun, APocketRoundAnIslandIsNoBlindHole) {
  const struct {
    const char* name;
    double chamfer;
    int protrusions;
  } cases[] = {{"chamfered floor", 0.0005, 0}, {"holes with protrusions", 0.0, 1}};
  for (const auto& c : cases) {
    fixtures::RingPocket ring;
    ring.chamfer = c.chamfer;
    ring.holeR = 0.003;
    const int host = fixtures::makeRingPocketBlock(ring);
    ASSERT_NE(host, 0) << c.name;
    const int wall = RoundFaceFrom(host, ring.cx - ring.outer);
    const int bore = RoundFaceFrom(host, ring.holeX - ring.holeR);
    ASSERT_NE(wall, 0) << c.name;
    ASSERT_NE(bore, 0) << c.name;
    CFabscapeManager manager;
    manager.Initialize(host);
    CMfgAutomaticProcess process;
    CMfgControls controls = process.GetControls();
    CMfgHoleControls holes;
    controls.GetHoleControls(holes);
    holes.SetHolesWithProtrusionsFlag(c.protrusions);
    controls.SetHoleControls(holes);
    process.SetControls(controls);
    EXPECT_EQ(manager.RunProcess(&process), 1) << c.name;
    CMfgList<FROutcome*> outcomes;
    manager.GetMfgOutcomeList(outcomes);
    EXPECT_EQ(outcomes.GetCount(), 0) << c.name;
    int bores = 0, walls = 0;
    for (const CMfgHoleFeature* s : DeliveredSegments(manager)) {
      AFRList<int> shell;
      s->GetShellFaces(shell);
      if (shell.find(bore)) {
        ++bores;
        EXPECT_NEAR(s->GetRadius(), ring.holeR, 1e-7) << c.name;
      }
      if (shell.find(wall)) ++walls;
    }
    EXPECT_EQ(bores, 1) << c.name;
    EXPECT_EQ(walls, c.protrusions) << c.name;
    EXPECT_EQ(RoundFaceFrom(manager.GetWorkingBody(), ring.holeX - ring.holeR), 0) << c.name;
    if (!c.protrusions) {
      // The ring is a pocket round its island, as deep as it was cut.
      int pockets = 0;
      for (const CMfgMillingFeature* m : Milled(manager)) {
        AFRList<int> faces;
        m->GetFeatureFaces(faces);
        if (!faces.find(wall)) continue;
        ++pockets;
        EXPECT_EQ(m->GetType(), MFG_POCKET_FEATURE);
        EXPECT_NEAR(m->GetMaxDepth(), ring.depth, 1e-6);
        CMfgList<CMfgObject*> islands;
        (void)m->GetIslandFeatures(islands);
        EXPECT_EQ(islands.GetCount(), 1);
      }
      EXPECT_EQ(pockets, 1);
    }
    manager.Terminate();
  }
}

// Two rectangular passages along x and a pocket from the top breaking into both, with the
// block's vertical corners sharp or chamfered so far that each passage's mouth runs over a
// side face and a chamfer. Each passage is one through feature along x, as long as the block,
// holding its floor, ceiling and two walls (a corner chamfer is none of its blends). The pocket
// is one blind pocket as deep as it was milled: its floor between the passages and all four
// walls, the two that stand on the passages' ceilings among them.
TEST_F(MillingRun, PassagesAndThePocketBreakingIntoThemAreFoundThroughCornerChamfers) {
  for (const double corner : {0.0, 0.015}) {
    fixtures::PassageBlock g;
    g.corner = corner;
    g.y2 = 0.066;
    g.y3 = 0.091;
    g.pocketDepth = 0.01;
    const int host = fixtures::makePassageBlock(g);
    ASSERT_NE(host, 0) << corner;
    // Faces whose boxes lie in [lo, hi], by how the block was cut.
    const auto facesIn = [host](FRPosition lo, FRPosition hi) {
      std::set<int> out;
      for (int f : BodyFacesOf(host)) {
        const FRBox box = MOD_FACE(f).get_box();
        const FRPosition a = box.low(), b = box.high();
        if (a.x() > lo.x() - 1e-7 && a.y() > lo.y() - 1e-7 && a.z() > lo.z() - 1e-7 &&
            b.x() < hi.x() + 1e-7 && b.y() < hi.y() + 1e-7 && b.z() < hi.z() + 1e-7) {
          out.insert(f);
        }
      }
      return out;
    };
    const std::set<int> first = facesIn({0, g.y0, g.z0}, {g.dx, g.y1, g.z1});
    const std::set<int> second = facesIn({0, g.y2, g.z0}, {g.dx, g.y3, g.z1});
    const double floorZ = g.dz - g.pocketDepth;
    std::set<int> pocket = facesIn({g.px0, g.py0, floorZ}, {g.px1, g.py1, g.dz});
    ASSERT_EQ(first.size(), 4u) << corner;
    ASSERT_EQ(second.size(), 4u) << corner;
    ASSERT_EQ(pocket.size(), 5u) << corner;  // the floor and the four walls
    CFabscapeManager manager;
    manager.Initialize(host);
    CMfgAutomaticProcess process;
    ASSERT_EQ(manager.RunProcess(&process), 1) << corner;
    int passages = 0, pockets = 0;
    for (const CMfgMillingFeature* m : Milled(manager)) {
      AFRList<int> list;
      m->GetFeatureFaces(list);
      std::set<int> faces;
      for (int i = 0; i < list.num_entry(); ++i) faces.insert(list[i]);
      double axis[3] = {0, 0, 0};
      m->GetAxis(axis);
      if (faces == first || faces == second) {
        ++passages;
        EXPECT_EQ(m->GetEndType(), MFG_END_THROUGH) << corner;
        EXPECT_NEAR(std::fabs(axis[0]), 1.0, 1e-9) << corner;
        EXPECT_NEAR(m->GetMaxDepth(), g.dx, 1e-6) << corner;
      } else if (faces == pocket) {
        ++pockets;
        EXPECT_EQ(m->GetType(), MFG_POCKET_FEATURE) << corner;
        EXPECT_EQ(m->GetEndType(), MFG_END_BLIND) << corner;
        EXPECT_NEAR(std::fabs(axis[2]), 1.0, 1e-9) << corner;
        EXPECT_NEAR(m->GetMaxDepth(), g.pocketDepth, 1e-6) << corner;
      } else {
        ADD_FAILURE() << corner << ": a milled feature of " << faces.size() << " faces";
      }
    }
    EXPECT_EQ(passages, 2) << corner;
    EXPECT_EQ(pockets, 1) << corner;
    manager.Terminate();
  }
}

}  // namespace
}  // namespace fr::frontend_test
