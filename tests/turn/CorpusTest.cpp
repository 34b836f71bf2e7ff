// The turned parts of the corpus: the outer revolve profile of each about its main turning
// axis (the axis most of its turned area turns about), checked against the part itself (the
// outline turned about the axis encloses the part), against the same part turned and moved
// elsewhere, and for what it leaves behind; the turn body of the part's face list; and the
// part's regions.

#include "TurnCorpusSupport.h"
#include "TurnTestSupport.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRTransf.h"
#include "features/CMfgMillTurnRegion.h"
#include "fixtures/CorpusParts.h"
#include "fixtures/TurnFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLVertex.h"
#include "turn/millturn/AAFRMillTurn.h"
#include "turn/millturn/MillTurnProfile.h"
#include "turn/millturn/MillTurnRegions.h"

#include <algorithm>
#include <cmath>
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

class TurnedCorpus : public TurnedCorpusPart {};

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

// The part's regions about its axis, each profiled as a mill region: every region's faces
// are the part's, each face lies in a region, and each region lies within the part's reach
// along the axis and away from it.
TEST_P(TurnedCorpus, RegionsCoverThePart) {
  const std::vector<int> all = FacesOf(body);
  double low = 1e300, high = -1e300, reach = 0.0;
  const FRUnitVector u =
      normalise(axis * (std::fabs(axis.x()) < 0.9 ? FRVector(1, 0, 0) : FRVector(0, 1, 0)));
  const FRUnitVector w = normalise(axis * u);
  for (int face : all) {
    FRPosition p;
    for (const FRUnitVector& d : {axis, -axis}) {
      if (MOD_FACE(face).get_extreme_pos(d, u, w, p) != 1) continue;
      const double z = (p - point) % FRVector(axis);
      low = std::min(low, z);
      high = std::max(high, z);
    }
  }
  // No point of the part is farther from the axis than the farthest corner of its box.
  const FRBox box = body.get_box();
  for (int corner = 0; corner < 8; ++corner) {
    const FRPosition c(corner & 1 ? box.high().x() : box.low().x(),
                       corner & 2 ? box.high().y() : box.low().y(),
                       corner & 4 ? box.high().z() : box.low().z());
    reach = std::max(reach, c.distance(c.project(point, axis)));
  }

  OrphanScope orphans;
  const int bodies = SessionBodies();
  int tag = body.data();
  double a[3] = {axis.x(), axis.y(), axis.z()}, p[3] = {point.x(), point.y(), point.z()};
  CMfgList<CMfgMillTurnRegion*> regions;
  RecognizeMillTurnRegion(tag, a, p, regions);
  ASSERT_GT(regions.GetCount(), 0);
  std::vector<int> covered;
  for (auto at = regions.GetHeadPosition(); at;) {
    CMfgMillTurnRegion* region = regions.GetNext(at);
    AFRList<int> faces;
    region->GetFaceList(faces);
    for (int f : TagsOf(faces)) {
      EXPECT_TRUE(std::find(all.begin(), all.end(), f) != all.end());
      covered.push_back(f);
    }
    FRPosition target = point;
    if (SetMillRegionProfile(region, target, 0) != 1) continue;
    double left[3], right[3], radius = 0.0;
    region->GetLeftExtent(left);
    region->GetRightExtent(right);
    region->GetMaxRadius(radius);
    for (const double* e : {left, right}) {
      const double z = (FRPosition(e) - point) % FRVector(axis);
      EXPECT_TRUE(z > low - 1e-6 && z < high + 1e-6) << z << " " << low << " " << high;
    }
    EXPECT_LT(radius, reach + 1e-6);
    // Where the region reaches farthest from the axis on a cylinder turned about it, its
    // outline runs through that cylinder: a turned region, whatever is milled into it.
    bool turnedRim = false;
    for (int f : TagsOf(faces)) {
      const MOD_FACE face(f);
      FRPosition at;
      FRUnitVector along;
      double r = 0.0, half = 0.0;
      if (face.analytic_type() != mil_surf_cone ||
          face.get_analytic_cyl_params(at, r, half, along) != 1 || std::fabs(half) > 1e-9) {
        continue;
      }
      const bool coaxial = std::fabs(std::fabs(along % FRVector(axis)) - 1.0) < 1e-9 &&
                           at.distance(at.project(point, axis)) < 1e-6;
      turnedRim = turnedRim || (coaxial && std::fabs(r - radius) < 1e-6);
    }
    if (turnedRim) {
      EXPECT_EQ(region->GetRegionType(), MFG_REGION_TURN_2) << radius;
    }
  }
  std::sort(covered.begin(), covered.end());
  covered.erase(std::unique(covered.begin(), covered.end()), covered.end());
  EXPECT_TRUE(SameSet(covered, all));
  DeleteMillTurnRegion(regions);
  EXPECT_EQ(SessionBodies(), bodies);
  EXPECT_EQ(orphans.Leaked(), 0);
}

INSTANTIATE_TEST_SUITE_P(Turned, TurnedCorpus, testing::ValuesIn(fixtures::corpusSteps("turned")),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TurnedCorpus);

}  // namespace
}  // namespace fr::turn_test
