// Extrusions recognised from picks on parts whose dimensions give the answers: depth,
// direction, draft, the feature's solid and the faces in each list.

#include "InteractiveTestSupport.h"

#include "fixtures/InteractiveFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/SuppressFixtures.h"
#include "interactive/extrude/IfrExtrude.h"

#include <cmath>
#include <functional>

namespace fr::interactive_test {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = 1e-9;

// X1: a block 100 x 80 x 40 mm with a pocket 40 x 30 mm, 15 deep, from the top.
struct PocketBlock {
  static constexpr double dx = 0.1, dy = 0.08, dz = 0.04;
  static constexpr double x0 = 0.03, y0 = 0.025, w = 0.04, l = 0.03, depth = 0.015;
  static constexpr double floor = dz - depth;
  PK_BODY_t body = fixtures::makePocketBlock(dx, dy, dz, x0, y0, w, l, depth);
  int floorFace() const { return Face(body, x0 + w / 2, y0 + l / 2, floor); }
  int top() const { return Face(body, 0.01, 0.01, dz); }
  std::vector<int> walls() const {
    const double zm = floor + depth / 2;
    return {Face(body, x0, y0 + l / 2, zm), Face(body, x0 + w, y0 + l / 2, zm),
            Face(body, x0 + w / 2, y0, zm), Face(body, x0 + w / 2, y0 + l, zm)};
  }
  // The outline's four edges at a height: x = x0, x = x0 + w, y = y0, y = y0 + l.
  std::vector<int> edgesAt(double z) const {
    return {Edge(body, x0, y0 + l / 2, z), Edge(body, x0 + w, y0 + l / 2, z),
            Edge(body, x0 + w / 2, y0, z), Edge(body, x0 + w / 2, y0 + l, z)};
  }
};

void ExpectSweep(const IfrExtrusionFeature& feature, double x, double y, double z,
                 const char* what) {
  double sweep[3];
  feature.GetSweepDir(sweep);
  EXPECT_NEAR(sweep[0], x, kTol) << what;
  EXPECT_NEAR(sweep[1], y, kTol) << what;
  EXPECT_NEAR(sweep[2], z, kTol) << what;
}

using ExtrudeTest = InteractiveTest;

TEST_F(ExtrudeTest, PocketFromEveryPickGivesOneFeature) {
  const PocketBlock part;
  ASSERT_NE(part.body, 0);
  const IfrExtrusionControls controls;
  struct Case {
    const char* name;
    std::function<FROutcome(IfrExtrusionFeature&)> run;
  };
  const Case cases[] = {
      {"floor face",
       [&](IfrExtrusionFeature& f) {
         return ExtrudeFromFace(part.floorFace(), IFR_DEPRESSION, f, controls);
       }},
      {"floor edges",
       [&](IfrExtrusionFeature& f) {
         return ExtrudeFromEdges(ListOf(part.edgesAt(part.floor)), IFR_DEPRESSION, f, controls);
       }},
      {"floor and top",
       [&](IfrExtrusionFeature& f) {
         return ExtrudeFromEndFaces(part.floorFace(), part.top(), IFR_DEPRESSION, f, controls);
       }},
      {"floor edges up to the top",
       [&](IfrExtrusionFeature& f) {
         return ExtrudeFromEdgesUptoFace(ListOf(part.edgesAt(part.floor)), part.top(),
                                         IFR_DEPRESSION, f, controls);
       }},
  };
  for (const Case& c : cases) {
    IfrExtrusionFeature feature;
    const FROutcome out = c.run(feature);
    ASSERT_TRUE(out.ok()) << c.name << ": code " << out.GetErrorCode();
    ExpectSweep(feature, 0.0, 0.0, PocketBlock::depth, c.name);
    EXPECT_NEAR(feature.GetDraftAngle(), 0.0, 1e-9) << c.name;
    EXPECT_NEAR(Volume(feature.GetSolid()), PocketBlock::w * PocketBlock::l * PocketBlock::depth,
                1e-12)
        << c.name;
    EXPECT_NEAR(Area(feature.GetSheetBody()), PocketBlock::w * PocketBlock::l, 1e-12) << c.name;
    EXPECT_EQ(SetOf(feature.GetCreatedEndFaces()), SetOf(std::vector<int>{part.floorFace()}))
        << c.name;
    EXPECT_EQ(SetOf(feature.GetCreatedShellFaces()), SetOf(part.walls())) << c.name;
    EXPECT_EQ(SetOf(feature.GetSupportEndFaces()), SetOf(std::vector<int>{part.top()})) << c.name;
    EXPECT_EQ(feature.GetSharedShellFaces().num_entry(), 0) << c.name;
    EXPECT_EQ(feature.GetSharedEndFaces().num_entry(), 0) << c.name;
    std::vector<int> created = part.walls();
    created.push_back(part.floorFace());
    EXPECT_EQ(SetOf(feature.GetCreatedFaces()), SetOf(created)) << c.name;
  }
}

}  // namespace
}  // namespace fr::interactive_test
