// The bottom of a virtual blind hole: a 40 x 20 mm boss 10 mm high on a block, seen from its
// top face with its four walls: the faces beyond the walls lie on the block's top, 10 mm
// below, on the side away from the boss top's normal.

#include "CoreTestSupport.h"
#include "base/containers/AFR_Lin_List.h"
#include "core/AfrVbhAnalyser.h"
#include "fixtures/CoreFixtures.h"
#include "fixtures/PartFixtures.h"

namespace fr::core_test {
namespace {
using namespace fr::fixtures;

class VbhTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    model = Classified(makeRectBossBlock(0.1, 0.06, 0.04, 0.03, 0.02, 0.07, 0.04, 0.01));
    clue = FaceAt(*model, 0.05, 0.03, 0.05);
    base = FaceAt(*model, 0.01, 0.01, 0.04);
    for (const auto& p : {FRPosition(0.05, 0.02, 0.045), FRPosition(0.05, 0.04, 0.045),
                          FRPosition(0.03, 0.03, 0.045), FRPosition(0.07, 0.03, 0.045)}) {
      walls.push(FaceAt(*model, p.x(), p.y(), p.z()));
    }
  }
  std::unique_ptr<AFR_BODY> model;
  AFR_FACE* clue = nullptr;
  AFR_FACE* base = nullptr;
  AFR_Lin_List walls;
};

TEST_F(VbhTest, BottomBeyondTheWalls) {
  AFR_VBH_ANALYSER analyser(clue, &walls, 1);
  ASSERT_EQ(analyser.IsValid(), 1);
  ASSERT_EQ(analyser.Collect(1, nullptr), 1);
  ASSERT_EQ(analyser.CandidateCount(), 1);
  EXPECT_EQ(analyser.GetCandidates()[0], base);
  AFR_Lin_List bottoms;
  bottoms.push(walls[0]);
  ASSERT_EQ(analyser.ChooseBottom(bottoms), 1);
  ASSERT_EQ(bottoms.num_entry(), 2) << "appended to what the caller had";
  EXPECT_EQ(bottoms[1], base);
  AFR_Lin_List overhangs;
  EXPECT_EQ(analyser.AppendOverhangFaces(overhangs), 1);
  EXPECT_EQ(overhangs.num_entry(), 0);
}

// With the other side rule the block's top lies on the wrong side of the clue face: no
// bottom.
TEST_F(VbhTest, WrongSideGivesNoBottom) {
  AFR_VBH_ANALYSER analyser(clue, &walls, 0);
  ASSERT_EQ(analyser.Collect(1, nullptr), 1);
  AFR_Lin_List bottoms;
  EXPECT_EQ(analyser.ChooseBottom(bottoms), 0);
  EXPECT_EQ(bottoms.num_entry(), 0);
}

TEST_F(VbhTest, SidesOfThePlane) {
  AFR_VBH_ANALYSER analyser(clue, &walls, 1);
  int out = 7;
  EXPECT_EQ(analyser.SideOf(FRPosition(0.05, 0.03, 0.04), nullptr, nullptr, out), 1);
  EXPECT_EQ(out, 1);
  EXPECT_EQ(analyser.SideOf(FRPosition(0.05, 0.03, 0.06), nullptr, nullptr, out), 0);
  EXPECT_EQ(out, -1);
  EXPECT_EQ(analyser.SideOf(FRPosition(0.0, 0.0, 0.05), nullptr, nullptr, out), 0);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(analyser.SetOverhangAllowed(1, 1), 0);
  EXPECT_EQ(analyser.SetOverhangAllowed(0, 1), 1);
  // The walls' points project onto the boss top; the block's far corner does not.
  int projects = 0;
  EXPECT_EQ(analyser.ProjectsOntoClueFace(MOD_COEDGE(), projects), 0);
  const FRPosition corner(0.0, 0.0, 0.0);
  EXPECT_EQ(analyser.ProjectsOntoClueFace(
                static_cast<AFR_FACE*>(walls[0])->GetFace().loop().start(), projects, &corner),
            1);
  EXPECT_EQ(projects, 0);
}

// Points projected onto the boss top (x 0.03..0.07, y 0.02..0.04): those on its boundary or
// within a micrometre of it count as on it, also at the corners of its box; those a little
// farther out do not.
TEST_F(VbhTest, ProjectionAtTheClueFaceBoundary) {
  AFR_VBH_ANALYSER analyser(clue, &walls, 1);
  const MOD_COEDGE coedge = static_cast<AFR_FACE*>(walls[0])->GetFace().loop().start();
  const double in = 5.0e-7, out = 3.0e-6;
  const struct {
    FRPosition point;
    int projects;
  } cases[] = {
      {FRPosition(0.05, 0.03, 0.3), 1},
      {FRPosition(0.03, 0.02, 0.05), 1},
      {FRPosition(0.07, 0.04, -0.2), 1},
      {FRPosition(0.03 - in, 0.03, 0.05), 1},
      {FRPosition(0.07 + in, 0.04, 0.05), 1},
      {FRPosition(0.05, 0.02 - in, 0.05), 1},
      {FRPosition(0.03 - out, 0.03, 0.05), 0},
      {FRPosition(0.07, 0.04 + out, 0.05), 0},
      {FRPosition(0.03 - out, 0.02 - out, 0.05), 0},
      {FRPosition(0.05, 0.0, 0.05), 0},
  };
  for (const auto& c : cases) {
    int projects = -1;
    EXPECT_EQ(analyser.ProjectsOntoClueFace(coedge, projects, &c.point), 1);
    EXPECT_EQ(projects, c.projects) << c.point.x() << " " << c.point.y() << " " << c.point.z();
  }
}

// A curved clue face, or no faces to analyse, make the analyser invalid: every operation
// answers 0.
TEST_F(VbhTest, InvalidAnalyser) {
  auto hole = Classified(makeBlindHoleBlock(0.1, 0.06, 0.04, 0.05, 0.03, 0.005, 0.015));
  AFR_FACE* cylinder = FaceAt(*hole, 0.055, 0.03, 0.03);
  AFR_Lin_List faces;
  faces.push(FaceAt(*hole, 0.05, 0.03, 0.025));
  AFR_Lin_List empty;
  for (AFR_VBH_ANALYSER* analyser :
       {new AFR_VBH_ANALYSER(cylinder, &faces, 1), new AFR_VBH_ANALYSER(clue, &empty, 1)}) {
    EXPECT_EQ(analyser->IsValid(), 0);
    EXPECT_EQ(analyser->Collect(1, nullptr), 0);
    AFR_Lin_List bottoms;
    EXPECT_EQ(analyser->ChooseBottom(bottoms), 0);
    int out = 5;
    EXPECT_EQ(analyser->SideOf(FRPosition(), nullptr, nullptr, out), 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(analyser->CheckCandidate(base, out), 0);
    delete analyser;
  }
}

}  // namespace
}  // namespace fr::core_test
