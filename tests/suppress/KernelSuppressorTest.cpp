// Removing a feature with the kernel's own face deletion, its feature solid, the check of a
// feature's faces against a body, and scribing a feature at its base faces.

#include "SuppressCases.h"
#include "SuppressTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/SuppressFixtures.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "suppress/FRScriber.h"
#include "suppress/FRSuppressor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fr::suppress_test {
namespace {

class KernelSuppressor : public SuppressTest {};

// Deleted and healed by the kernel, with the feature solid of the removed volume.
TEST_F(KernelSuppressor, DeletesTheFacesAndMakesTheSolid) {
  for (const char* name : {"blind pocket", "boss"}) {
    const FeatureCase& c = CaseNamed(name);
    SCOPED_TRACE(c.name);
    const PK_BODY_t body = c.build();
    ASSERT_NE(body, 0);
    FRVolumeFeature feature = FeatureOf(c, body);
    const int bodiesBefore = BodyCount();
    MOD_BODY solid;
    ASSERT_EQ(
        FRSuppressor().DeleteFacesAndCreateSolid(MOD_BODY(body), &feature, FRDeleteFacesControls(),
                                                 solid, FR_DELETE_FACE_OPTION_0),
        1);
    EXPECT_NEAR(fixtures::measuredVolume(body), c.stock, 1e-9 * c.stock);
    EXPECT_EQ(FaceCount(body), 6);
    ASSERT_FALSE(solid.isNULL());
    EXPECT_NEAR(fixtures::measuredVolume(solid.data()), c.removed, 1e-9 * c.stock);
    EXPECT_EQ(BodyCount(), bodiesBefore + 1) << "the solid and no copy";
  }
  // DeleteFaces alone empties the result handle it is given.
  const PK_BODY_t body = fixtures::makePocketBlock(kDx, kDy, kDz, 0.03, 0.02, 0.04, 0.02, 0.01);
  FRVolumeFeature feature(ListOf(FacesInside(body, 0.03, 0.02, 0.03, 0.07, 0.04, 0.04)),
                          AFRList<int>(), FR_VOLUME_DEPRESSION);
  MOD_BODY result(body);
  EXPECT_EQ(FRSuppressor().DeleteFaces(MOD_BODY(body), &feature, FRDeleteFacesControls(), &result),
            1);
  EXPECT_TRUE(result.isNULL());
}

// A deletion that cannot heal, and one whose healing changes no volume (so that no solid can
// be made), leave the body as it was and report it.
TEST_F(KernelSuppressor, NoSolidNoChange) {
  struct Case {
    const char* name;
    PK_BODY_t (*build)();
    double box[6];
    int heals;  // the kernel's deletion alone succeeds
  };
  const Case cases[] = {
      {"top that cannot heal",
       [] { return fixtures::makeBlock(kDx, kDy, kDz); },
       {0, 0, kDz, kDx, kDy, kDz},
       0},
      {"half of a split top",
       [] { return fixtures::makeSplitTopBlock(kDx, kDy, kDz, 0.05); },
       {0.05, 0, kDz, kDx, kDy, kDz},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PK_BODY_t body = c.build();
    ASSERT_NE(body, 0);
    const std::vector<int> faces =
        FacesInside(body, c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5]);
    ASSERT_EQ(faces.size(), 1u);
    FRVolumeFeature feature(ListOf(faces), AFRList<int>(), FR_VOLUME_DEPRESSION);
    const BodyPicture before = PictureOf(body);
    const int bodiesBefore = BodyCount();
    MOD_BODY solid;
    EXPECT_EQ(
        FRSuppressor().DeleteFacesAndCreateSolid(MOD_BODY(body), &feature, FRDeleteFacesControls(),
                                                 solid, FR_DELETE_FACE_OPTION_0),
        0);
    EXPECT_TRUE(solid.isNULL());
    ExpectSame(before, PictureOf(body), c.name);
    EXPECT_EQ(BodyCount(), bodiesBefore);
    EXPECT_EQ(FRSuppressor().DeleteFaces(MOD_BODY(body), &feature, FRDeleteFacesControls()),
              c.heals);
  }
  MOD_BODY solid;
  EXPECT_EQ(FRSuppressor().DeleteFacesAndCreateSolid(MOD_BODY(fixtures::makeBlock(1, 1, 1)),
                                                     nullptr, FRDeleteFacesControls(), solid,
                                                     FR_DELETE_FACE_OPTION_0),
            0);
}

// The faces of a pocket's solid against the pocket block: its walls and floor lie on the
// pocket's with opposite normals, so they describe a depression of that body.
TEST_F(KernelSuppressor, ValidatesFeatureFacesAgainstTheBody) {
  const PK_BODY_t body = fixtures::makePocketBlock(kDx, kDy, kDz, 0.03, 0.02, 0.04, 0.02, 0.01);
  const PK_BODY_t pocket = fixtures::makePocketBlock(kDx, kDy, kDz, 0.03, 0.02, 0.04, 0.02, 0.01);
  FRVolumeFeature feature(ListOf(FacesInside(pocket, 0.03, 0.02, 0.03, 0.07, 0.04, 0.04)),
                          AFRList<int>(), FR_VOLUME_DEPRESSION);
  MOD_BODY solid;
  ASSERT_EQ(
      FRSuppressor().DeleteFacesAndCreateSolid(MOD_BODY(pocket), &feature, FRDeleteFacesControls(),
                                               solid, FR_DELETE_FACE_OPTION_0),
      1);
  // The solid's walls and floor: all its faces but the one at the opening.
  const std::vector<int> opening = FacesInside(solid.data(), 0.03, 0.02, kDz, 0.07, 0.04, kDz);
  ASSERT_EQ(opening.size(), 1u);
  std::vector<int> inside = FacesInside(solid.data(), 0.03, 0.02, 0.03, 0.07, 0.04, kDz);
  inside.erase(std::find(inside.begin(), inside.end(), opening[0]));
  ASSERT_EQ(inside.size(), 5u);
  struct Case {
    const char* name;
    std::vector<int> faces;
    FRVolumeType type;
    int valid;
  };
  const Case cases[] = {
      {"walls and floor of a depression", inside, FR_VOLUME_DEPRESSION, 1},
      {"the same taken for a protrusion", inside, FR_VOLUME_PROTRUSION, 0},
      {"no faces", {}, FR_VOLUME_DEPRESSION, 0},
      {"the opening, which the body has not", opening, FR_VOLUME_DEPRESSION, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FRVolumeFeature probe(ListOf(c.faces), AFRList<int>(), c.type);
    EXPECT_EQ(FRSuppressor().iValidateFeature(&probe, MOD_BODY(body)), c.valid);
  }
  EXPECT_EQ(FRSuppressor().iValidateFeature(nullptr, MOD_BODY(body)), 0);

  // A solid of the feature's faces is made only into an empty handle.
  FRVolumeFeature blockFaces(ListOf(FacesInside(body, -1, -1, -1, 1, 1, 1)), AFRList<int>(),
                             FR_VOLUME_DEPRESSION);
  MOD_BODY given(body);
  EXPECT_EQ(FRSuppressor().CreateSolidFromFaces(MOD_BODY(body), &blockFaces, given, 1), 1);
  EXPECT_EQ(given.data(), body);
}

// A pocket cut across a step, scribed at the lower top: the walls are split where that
// plane passes through them, the feature keeps the faces below it, and the new edges lie in
// the plane. Deleting the feature then fills the pocket up to the lower top only.
TEST_F(KernelSuppressor, ScribingSplitsTheFeatureAtItsBase) {
  constexpr double kStepX = 0.05, kStep = 0.01, kFloor = 0.02;
  const double lowTop = kDz - kStep;
  const PK_BODY_t body = fixtures::makeSteppedPocketBlock(kDx, kDy, kDz, kStepX, kStep, 0.03, 0.02,
                                                          0.04, 0.02, kFloor);
  ASSERT_NE(body, 0);
  const std::vector<int> pocket = FacesInside(body, 0.03, 0.02, kFloor, 0.07, 0.04, kDz);
  ASSERT_EQ(pocket.size(), 5u);
  const std::vector<int> base = FacesInside(body, 0, 0, lowTop, kStepX, kDy, lowTop);
  ASSERT_EQ(base.size(), 1u);
  FRVolumeFeature feature(ListOf(pocket), ListOf(base), FR_VOLUME_DEPRESSION);
  MODENT_LIST edgesBefore;
  (void)MOD_BODY(body).all_edges(edgesBefore);
  const int facesBefore = FaceCount(body);

  ASSERT_EQ(FRScriber().ScribeFeature(&feature, FRScribeControls()), 1);
  const AFRList<int>& scribed = feature.GetFeatureFaces();
  EXPECT_EQ(scribed.num_entry(), 5);
  for (int i = 0; i < scribed.num_entry(); ++i) {
    EXPECT_LE(MOD_FACE(scribed[i]).get_box().high().z(), lowTop + 1e-7) << "face " << scribed[i];
  }
  EXPECT_EQ(FaceCount(body), facesBefore + 3) << "the three walls the plane crosses";
  MODENT_LIST edgesAfter;
  (void)MOD_BODY(body).all_edges(edgesAfter);
  int made = 0;
  for (int i = 0; i < edgesAfter.num_ents(); ++i) {
    if (edgesBefore.find(edgesAfter.get(i))) continue;
    const MOD_EDGE e(edgesAfter.get(i));
    const FRBox box = e.get_box();
    if (std::fabs(box.high().z() - box.low().z()) > 1e-7) continue;  // a split vertical edge
    ++made;
    EXPECT_NEAR(box.low().z(), lowTop, 1e-7) << "edge " << e.data();
  }
  EXPECT_GE(made, 3);
  EXPECT_TRUE(fixtures::isValid(body));

  ASSERT_EQ(FRSuppressor().DeleteFaces(MOD_BODY(body), &feature, FRDeleteFacesControls()), 1);
  const double stepped = kDx * kDy * kDz - kStepX * kDy * kStep;
  EXPECT_NEAR(fixtures::measuredVolume(body), stepped - 0.02 * 0.02 * kStep, 1e-9 * kBlock);
}

}  // namespace
}  // namespace fr::suppress_test
