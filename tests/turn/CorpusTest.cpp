// The turned parts of the corpus: the outer revolve profile of each about its main turning
// axis (the axis most of its turned area turns about), checked against the part itself (the
// outline turned about the axis encloses the part), against the same part turned and moved
// elsewhere, and for what it leaves behind; and the turn body of the part's face list.

#include "TurnTestSupport.h"
#include "base/geometry/FRTransf.h"
#include "fixtures/CorpusParts.h"
#include "fixtures/TurnFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLVertex.h"
#include "turn/millturn/AAFRMillTurn.h"
#include "turn/millturn/MillTurnProfile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

namespace fr::turn_test {
namespace {

constexpr double kFullTurn = 6.28318530717958;

double Volume(const MOD_BODY& body) {
  double v = 0.0;
  return body.isNULL() || body.volume(v) != 1 ? -1.0 : v;
}

struct Outline {
  int ok = 0;
  MOD_BODY sheet;
  int edges = 0;
  double area = -1.0;
};

Outline OuterOutline(const MOD_BODY& body, const FRPosition& point, const FRUnitVector& axis) {
  Outline out;
  AFRList<int> faces = ListOf(FacesOf(body));
  int sheet = 0, start = 0;
  FRMap<int, int> map;
  AFRList<int> exact, envelope;
  out.ok = TfrGetOuterRevolveProfile(faces, axis.get_coords(), point.get_coords(), &sheet, &start,
                                     &map, &exact, &envelope)
               .IsOk();
  out.sheet = MOD_BODY(sheet);
  if (out.ok) {
    out.edges = EdgeCount(out.sheet);
    out.area = SheetArea(out.sheet);
  }
  return out;
}

class TurnedCorpus : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const std::vector<int> bodies = fixtures::readBodies(GetParam());
    ASSERT_FALSE(bodies.empty()) << GetParam();
    body = MOD_BODY(bodies[0]);
    double p[3], a[3];
    ASSERT_TRUE(fixtures::mainTurningAxis(body.data(), p, a)) << GetParam();
    point = FRPosition(p);
    axis = FRUnitVector(a);
  }
  MOD_BODY body;
  FRPosition point;
  FRUnitVector axis;
};

TEST_P(TurnedCorpus, OuterOutlineEnclosesThePartWhereverItStands) {
  OrphanScope orphans;
  const int bodies = SessionBodies();
  Outline here = OuterOutline(body, point, axis);
  ASSERT_EQ(here.ok, 1);
  EXPECT_EQ(SessionBodies(), bodies + 1);
  EXPECT_GT(here.area, 0.0);
  // The outline turned about the axis holds the part.
  FRPosition p = point;
  FRUnitVector a = axis;
  MOD_BODY turned = here.sheet.face().loop().revolvePlanarLoop(p, a, kFullTurn, 0);
  ASSERT_FALSE(turned.isNULL());
  EXPECT_GE(Volume(turned), Volume(body) * (1.0 - 1e-6));
  (void)turned.delete_body();

  // The same part turned and moved: the same outline.
  MOD_BODY moved = body.copy();
  FRTransf move =
      GetRotateTransf(0.7, FRPosition(0.01, -0.02, 0.005), normalise(FRVector(1.0, 2.0, -0.5)));
  move *= GetTranslateTransf(FRVector(0.03, 0.01, -0.02));
  ASSERT_EQ(moved.transform(move), 1);
  const FRPosition movedPoint = point * move;
  const FRUnitVector movedAxis = normalise(FRVector(axis) * move);
  Outline there = OuterOutline(moved, movedPoint, movedAxis);
  ASSERT_EQ(there.ok, 1);
  EXPECT_EQ(there.edges, here.edges);
  EXPECT_NEAR(there.area, here.area, 1e-9 * here.area + 1e-12);
  (void)there.sheet.delete_body();
  (void)here.sheet.delete_body();
  (void)moved.delete_body();
  EXPECT_EQ(orphans.Leaked(), 0);
}

TEST_P(TurnedCorpus, TurnBodyOfTheFaceList) {
  OrphanScope orphans;
  MOD_BODY turnBody, sheet;
  {
    AAFRMillTurn builder;
    AAFRMillTurn::SetAxis(axis.get_coords());
    AAFRMillTurn::SetReferencePosition(point.get_coords());
    builder.SetOuterProfileFlag(1);
    builder.SetRestrictToFacesFlag(1);
    ASSERT_EQ(builder.BuildFromFaceList(ListOf(FacesOf(body))), 1);
    turnBody = builder.GetTurnBody();
    builder.GetTurnSheetBody(sheet);
  }
  EXPECT_GT(Volume(turnBody), 0.0);
  (void)turnBody.delete_body();
  (void)sheet.delete_body();
  EXPECT_EQ(orphans.Leaked(), 0);
}

// The folder's STEP files, their extension in either case (the pulleys' is upper case).
std::vector<std::string> TurnedParts() {
  std::vector<std::string> parts;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(FR_CORPUS_DIR) + "/turned", error)) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (ext == ".stp" || ext == ".step") parts.push_back(entry.path().string());
  }
  std::sort(parts.begin(), parts.end());
  return parts;
}

INSTANTIATE_TEST_SUITE_P(Turned, TurnedCorpus, testing::ValuesIn(TurnedParts()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TurnedCorpus);

}  // namespace
}  // namespace fr::turn_test
