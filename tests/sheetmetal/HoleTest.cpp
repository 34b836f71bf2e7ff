// Holes of a plate built in code, through the full recognition with holes asked for: the
// round hole as built (radius, axis, its wall, resting on the plate's wall) and the
// rectangular cutout no hole; with recreation, the hole's outline on the top side; and
// nothing at all without the sides of the sheet.

#include "SheetMetalTestSupport.h"
#include "fixtures/SheetMetalFixtures.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "param/FRSketch.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRRecogManagerData.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"
#include "sheetmetal/recognisers/SMFRHoleRecognizer.h"

#include <cmath>
#include <vector>

namespace fr::sheetmetal_test {
namespace {

class Holes : public SheetPlateTest {};

TEST_F(Holes, ThePlatesRoundHoleAsBuilt) {
  using P = fixtures::SheetPlate;
  for (const int recreation : {0, 1}) {
    SMFRRecogManagerData data(body.data());
    ASSERT_TRUE(data.SetOption(31, 1, AFRList<int>()).IsOk());
    ASSERT_TRUE(data.SetRecreationInfo(recreation).IsOk());
    const Recognised r = Recognise(data, top, P::t);
    const std::vector<SMFRFeatureData*> holes = OfType(r, 31);
    ASSERT_EQ(holes.size(), 1u) << recreation;
    const auto* hole = static_cast<const SMFRHoleData*>(holes[0]);
    EXPECT_NEAR(hole->GetRadius(), P::holeR, 1e-9);
    EXPECT_NEAR(std::fabs(hole->GetAxis().z()), 1.0, 1e-9);
    EXPECT_EQ(TagsOf(hole->GetLateralFaces()), std::vector<int>{this->hole});
    AFRList<SMFRFeatureData*> supports;
    hole->GetSupport(supports);
    ASSERT_EQ(supports.num_entry(), 1);
    EXPECT_TRUE(supports[0]->IsTypeOf(1));
    EXPECT_TRUE(supports[0]->GetTopFaces().find(top));
    const auto* info = dynamic_cast<const SMFRHoleRecreationInfo*>(hole->GetRecreationInfo());
    EXPECT_EQ(info != nullptr, recreation == 1);
    if (info) {
      EXPECT_GT(info->GetSketch().GetSketchEntityList().num_entry(), 0);
    }
    EXPECT_TRUE(r.unrecognised.empty());
  }
}

TEST_F(Holes, TheRoundOpeningOfASheetBodyAsBuilt) {
  // The plate's top face alone: its circle is one hole of the circle's radius and axis, its
  // edges the record's; the rectangular opening is none.
  using P = fixtures::SheetPlate;
  const MOD_BODY sheet = MOD_FACE(top).make_sheet();
  ASSERT_FALSE(sheet.isNULL());
  const std::vector<int> faces = AllFaces(sheet);
  ASSERT_EQ(faces.size(), 1u);
  SMFRRecogManagerData data(sheet.data());
  ASSERT_TRUE(data.SetOption(31, 1, AFRList<int>()).IsOk());
  const Recognised r = Recognise(data, faces[0], 0.0);
  const std::vector<SMFRFeatureData*> holes = OfType(r, 31);
  ASSERT_EQ(holes.size(), 1u);
  const auto* hole = static_cast<const SMFRHoleData*>(holes[0]);
  EXPECT_NEAR(hole->GetRadius(), P::holeR, 1e-9);
  EXPECT_NEAR(std::fabs(hole->GetAxis().z()), 1.0, 1e-9);
  AFRList<SMFREntity*> entities;
  hole->GetTopEntities(entities);
  ASSERT_GT(entities.num_entry(), 0);
  for (int i = 0; i < entities.num_entry(); ++i) {
    ASSERT_EQ(entities[i]->kind, 2);
    FRPosition centre;
    FRVector axis;
    double radius = 0.0;
    ASSERT_TRUE(MOD_EDGE(entities[i]->tag).getAnalyticCircleParams(centre, axis, radius));
    EXPECT_NEAR(centre.x(), P::holeX, 1e-9);
    EXPECT_NEAR(centre.y(), P::holeY, 1e-9);
  }
  AFRList<SMFRFeatureData*> supports;
  hole->GetSupport(supports);
  ASSERT_EQ(supports.num_entry(), 1);
  EXPECT_TRUE(supports[0]->GetAllFaces().find(faces[0]));
  (void)MOD_BODY(sheet).delete_body();
}

TEST_F(Holes, NothingWithoutTheSidesOfTheSheet) {
  AFRList<SMFRFeatureData*> holes;
  EXPECT_EQ(SMFRHoleRecognizer().Recognize(body, SMFRHoleInput(), holes), 0);
  EXPECT_EQ(holes.num_entry(), 0);
}

}  // namespace
}  // namespace fr::sheetmetal_test
