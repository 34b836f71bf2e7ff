// Cutouts of plates built in code, through the full recognition with cutouts asked for: P1's
// rectangular opening (its four walls) and, without holes asked for, its round hole; with
// holes asked for the hole stays a hole; a rectangular notch in an edge (its three walls)
// while a half-round notch of one face is no cutout; recreation sketches of the outlines.

#include "SheetMetalTestSupport.h"
#include "fixtures/SheetMetalFixtures.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLFace.h"
#include "param/FRSketch.h"
#include "sheetmetal/infrastructure/SMFRRecogManagerData.h"
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"

#include <vector>

namespace fr::sheetmetal_test {
namespace {

class Cutouts : public SheetMetalTest {};

std::vector<std::vector<int>> LateralSets(const std::vector<SMFRFeatureData*>& records) {
  std::vector<std::vector<int>> sets;
  for (SMFRFeatureData* record : records) sets.push_back(TagsOf(record->GetLateralFaces()));
  return sets;
}

TEST_F(Cutouts, ThePlatesOpeningsWithAndWithoutHoles) {
  using P = fixtures::SheetPlate;
  const MOD_BODY body(fixtures::makeSheetPlate());
  const int top = FaceWhere(body, FlatAt(2, P::t));
  const std::vector<int> opening = FacesWhere(body, [](const FRBox& b) {
    return b.low().x() > P::cutX0 - 1e-6 && b.high().x() < P::cutX1 + 1e-6 &&
           b.low().y() > P::cutY0 - 1e-6 && b.high().y() < P::cutY1 + 1e-6;
  });
  ASSERT_EQ(opening.size(), 4u);
  const int hole = CylindricalFaces(body).at(0);
  for (const int holes : {0, 1}) {
    SMFRRecogManagerData data(body.data());
    ASSERT_TRUE(data.SetOption(32, 1, AFRList<int>()).IsOk());
    ASSERT_TRUE(data.SetOption(31, holes, AFRList<int>()).IsOk());
    ASSERT_TRUE(data.SetRecreationInfo(1).IsOk());
    const Recognised r = Recognise(data, top, P::t);
    const std::vector<SMFRFeatureData*> cutouts = OfType(r, 32);
    std::vector<std::vector<int>> expected = {opening};
    if (!holes) expected.push_back({hole});
    const std::vector<std::vector<int>> found = LateralSets(cutouts);
    ASSERT_EQ(found.size(), expected.size()) << holes;
    for (const std::vector<int>& set : expected) {
      bool seen = false;
      for (const std::vector<int>& f : found) seen = seen || SameSet(f, set);
      EXPECT_TRUE(seen) << holes;
    }
    EXPECT_EQ(OfType(r, 31).size(), static_cast<size_t>(holes));
    for (SMFRFeatureData* cutout : cutouts) {
      // It rests on the plate's wall, and its outline lies on the top face.
      AFRList<SMFRFeatureData*> around;
      static_cast<SMFRCutoutData*>(cutout)->GetSupport(around);
      ASSERT_EQ(around.num_entry(), 1);
      EXPECT_TRUE(around[0]->GetTopFaces().find(top));
      const auto* info = dynamic_cast<const SMFRCutoutRecreationInfo*>(cutout->GetRecreationInfo());
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(info->GetSketch1().GetSketchEntityList().num_entry(),
                cutout->GetLateralFaces().num_entry() == 4 ? 4 : 1);
    }
    EXPECT_TRUE(r.unrecognised.empty());
  }
}

TEST_F(Cutouts, ARectangularNotchButNotAOneFaceNotch) {
  using N = fixtures::NotchedPlate;
  const MOD_BODY body(fixtures::makeNotchedPlate());
  const int top = FaceWhere(body, FlatAt(2, N::t));
  const std::vector<int> notch = FacesWhere(body, [](const FRBox& b) {
    return b.low().x() > N::notchX0 - 1e-6 && b.high().x() < N::notchX1 + 1e-6 &&
           b.high().y() < N::notchY + 1e-6 && b.high().z() - b.low().z() > N::t / 2;
  });
  ASSERT_EQ(notch.size(), 3u);
  SMFRRecogManagerData data(body.data());
  ASSERT_TRUE(data.SetOption(32, 1, AFRList<int>()).IsOk());
  const Recognised r = Recognise(data, top, N::t);
  const std::vector<SMFRFeatureData*> cutouts = OfType(r, 32);
  ASSERT_EQ(cutouts.size(), 1u);
  EXPECT_TRUE(SameSet(TagsOf(cutouts[0]->GetLateralFaces()), notch));
}

}  // namespace
}  // namespace fr::sheetmetal_test
