// Planar profiles of prism faces built from their outlines: the classification, its values
// and the named profile shapes.

#include "core/api/AfrResults.h"
#include "core/solids/shapes/AfsProfile.h"
#include "core/solids/shapes/AfsShape.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/SolidsFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using fr::fixtures::ProfileCorner;

constexpr double kTol = 1e-6;
constexpr double kH = 0.01;  // prism height: the profile face lies at z = kH

class ProfileTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
};

MOD_FACE FaceAt(PK_BODY_t body, double x, double y, double z) {
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE f(faces.get(i));
    if (f.isOnFace(FRPosition(x, y, z), 0) == 1) return f;
  }
  return MOD_FACE();
}

// The prism's face at z = kH, found through a point inside the outline.
MOD_FACE TopFace(const std::vector<ProfileCorner>& outline, double x, double y) {
  const PK_BODY_t body = fr::fixtures::makeProfilePrism(outline, 0.0, kH);
  EXPECT_NE(body, 0);
  return FaceAt(body, x, y, kH);
}

struct Case {
  const char* name;
  std::vector<ProfileCorner> outline;
  double inside[2];
  int type;
  std::vector<double> values;  // leading entries of the value array
};

std::vector<Case> Cases() {
  const double none[4] = {0, 0, 0, 0};
  const double one[4] = {0, 0, 0.005, 0};
  const double all[4] = {0.004, 0.004, 0.004, 0.004};
  const double flare = std::atan2(0.02, 0.01);
  return {
      {"sharp rectangle",
       fr::fixtures::roundedRectOutline(0, 0, 0.04, 0.02, none),
       {0.02, 0.01},
       SHAPE_FILLETED_RECTANGLE,
       {0.04, 0.02, 0, 0, 0, 0, 0}},
      // The fillet's radius is added back to the sides it shortens; it lands in slot 0.
      {"one filleted corner",
       fr::fixtures::roundedRectOutline(0, 0, 0.04, 0.02, one),
       {0.02, 0.01},
       SHAPE_FILLETED_RECTANGLE,
       {0.04, 0.02, 0, 0.005, 0, 0, 0}},
      {"filleted square",
       fr::fixtures::roundedRectOutline(0, 0, 0.03, 0.03, all),
       {0.015, 0.015},
       SHAPE_FILLETED_RECTANGLE,
       {0.03, 0.03, 0.004, 0.004, 0.004, 0.004, 0.004}},
      {"obround",
       fr::fixtures::obroundOutline(0, 0, 0.03, 0.01),
       {0.015, 0.01},
       SHAPE_OBROUND,
       {0.05, 0.02, 0.01}},
      {"circle of two arcs",
       fr::fixtures::circleOutline(0.02, 0.03, 0.01),
       {0.02, 0.03},
       SHAPE_CIRCLE,
       {0.02, 0.03, kH, 0.01}},
      // Stem 0.02 wide, 0.03 deep under a cross bar 0.06 wide and 0.01 deep.
      {"tee",
       fr::fixtures::teeOutline(0, 0, 0.06, 0.01, 0.02, 0.03),
       {0.03, 0.01},
       SHAPE_TEE,
       {0.02, 0.06, 0.03, 0.01, 0.02, 0, 0, 0, 0, 0, 0, 0, 0}},
      // Only the short top side is parallel to the long bottom: the base is where the
      // profile turns by less than a right angle, the top here.
      {"trapezoid U",
       {{0, 0}, {0.04, 0}, {0.03, 0.02}, {0.01, 0.02}},
       {0.02, 0.01},
       SHAPE_U,
       {0.02, 0.02, flare, flare, 0, 0, 0, 0}},
      {"L outline",
       {{0, 0}, {0.04, 0}, {0.04, 0.01}, {0.01, 0.01}, {0.01, 0.03}, {0, 0.03}},
       {0.005, 0.005},
       SHAPE_IRREGULAR,
       {0, 0.04, 0.03}},
  };
}

TEST_F(ProfileTest, ClassifiesOutlinesWithTheirDimensions) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const MOD_FACE face = TopFace(c.outline, c.inside[0], c.inside[1]);
    ASSERT_FALSE(face.isNULL());
    double values[kProfileValueCount] = {};
    EXPECT_EQ(ClassifyPlanarProfile(face, values), c.type);
    for (size_t i = 0; i < c.values.size(); ++i) {
      EXPECT_NEAR(values[i], c.values[i], kTol) << "entry " << i;
    }
  }
}

// Profiles made for a feature shape may leave an irregular outline's bounds to the shape;
// a shape that does not measure them on a solid (here: none) measures them on the face.
TEST_F(ProfileTest, DeferredIrregularBoundsAreMeasuredWhenTheShapeDoesNot) {
  const std::vector<ProfileCorner> l = {{0, 0},       {0.04, 0},    {0.04, 0.01},
                                        {0.01, 0.01}, {0.01, 0.03}, {0, 0.03}};
  const MOD_FACE face = TopFace(l, 0.005, 0.005);
  const MOD_FACE circle = TopFace(fr::fixtures::circleOutline(0.02, 0.03, 0.01), 0.02, 0.03);
  ASSERT_FALSE(face.isNULL());
  ASSERT_FALSE(circle.isNULL());
  for (const bool withCircle : {false, true}) {
    SCOPED_TRACE(withCircle ? "beside a circle" : "alone");
    AFSShapeResult* deferred = nullptr;
    BuildProfileShape(face, &deferred, true);
    ASSERT_TRUE(deferred);
    EXPECT_TRUE(deferred->BoundsPending());
    EXPECT_EQ(deferred->Value(0), 0.0);
    EXPECT_EQ(deferred->Value(1), 0.0);
    AFSShapeResult* other = nullptr;
    if (withCircle) {
      BuildProfileShape(circle, &other, true);
      ASSERT_TRUE(other);
      EXPECT_FALSE(other->BoundsPending());
    }
    std::unique_ptr<AFS> shape(CreateFeatureShape(nullptr, deferred, other));
    EXPECT_EQ(shape->GetShapeKind(), withCircle ? 0 : 3);
    EXPECT_FALSE(deferred->BoundsPending());
    // The L's extents along x and y, and its one reflex corner's entry untouched.
    EXPECT_NEAR(deferred->Value(0), 0.04, kTol);
    EXPECT_NEAR(deferred->Value(1), 0.03, kTol);
    EXPECT_EQ(deferred->GetParameter(0)->name, "BOUNDLENGTH");
    EXPECT_EQ(deferred->GetParameter(1)->name, "BOUNDWIDTH");
  }
}

TEST_F(ProfileTest, TeeSeenFromBelowAndSteppedTee) {
  // The prism's bottom face sees the T mirrored, walked with the face on the left about its
  // own (downward) normal: still the same T.
  const PK_BODY_t body =
      fr::fixtures::makeProfilePrism(fr::fixtures::teeOutline(0, 0, 0.06, 0.01, 0.02, 0.03), 0, kH);
  const MOD_FACE bottom = FaceAt(body, 0.03, 0.01, 0.0);
  ASSERT_FALSE(bottom.isNULL());
  double values[kProfileValueCount] = {};
  ASSERT_EQ(IsTeeProfile(bottom, values), 1);
  const double expected[] = {0.02, 0.06, 0.03, 0.01, 0.02};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(values[i], expected[i], kTol) << i;
  // A stepped cross bar (undersides out of line) is no tee either.
  const MOD_FACE stepped = TopFace({{0.02, 0},
                                    {0.04, 0},
                                    {0.04, 0.03},
                                    {0.06, 0.03},
                                    {0.06, 0.04},
                                    {0, 0.04},
                                    {0, 0.032},
                                    {0.02, 0.032}},
                                   0.03, 0.01);
  EXPECT_EQ(IsTeeProfile(stepped, values), 0);
}

TEST_F(ProfileTest, IslandFaceAndEmptyHandle) {
  const double none[4] = {0, 0, 0, 0};
  const PK_BODY_t body = fr::fixtures::makeProfilePrism(
      fr::fixtures::roundedRectOutline(0, 0, 0.04, 0.02, none), 0, kH);
  ASSERT_EQ(fr::fixtures::cutCylinder(body, 0.02, 0.01, 0.004, -0.001, kH + 0.001), 0);
  const MOD_FACE face = FaceAt(body, 0.005, 0.005, kH);
  ASSERT_FALSE(face.isNULL());
  double values[kProfileValueCount];
  for (double& v : values) v = 7.0;
  EXPECT_EQ(ClassifyPlanarProfile(face, values), SHAPE_NONE);
  for (int i = 0; i <= 12; ++i) EXPECT_EQ(values[i], 0.0) << i;
  AFSShapeResult* shape = reinterpret_cast<AFSShapeResult*>(1);
  BuildProfileShape(face, &shape);
  EXPECT_EQ(shape, nullptr);

  for (double& v : values) v = 7.0;
  EXPECT_EQ(ClassifyPlanarProfile(MOD_FACE(), values), SHAPE_NONE);
  EXPECT_EQ(values[0], 7.0);
}

TEST_F(ProfileTest, NamedShapesCarryTheirParametersAndPosition) {
  AFSShapeResult* raw = nullptr;
  BuildProfileShape(TopFace(fr::fixtures::circleOutline(0.02, 0.03, 0.01), 0.02, 0.03), &raw);
  std::unique_ptr<AFSShapeResult> circle(raw);
  ASSERT_TRUE(circle);
  EXPECT_STREQ(circle->GetName(), "CIRCLE");
  ASSERT_EQ(circle->GetCount(), 1);
  EXPECT_EQ(circle->GetParameter(0)->name, "RADIUS");
  EXPECT_NEAR(circle->Value(0), 0.01, kTol);
  EXPECT_TRUE(circle->GetPosition() == FRPosition(0.02, 0.03, kH));

  const double all[4] = {0.004, 0.004, 0.004, 0.004};
  BuildProfileShape(
      TopFace(fr::fixtures::roundedRectOutline(0.01, 0.01, 0.03, 0.03, all), 0.025, 0.025), &raw);
  std::unique_ptr<AFSShapeResult> square(raw);
  ASSERT_TRUE(square);
  EXPECT_STREQ(square->GetName(), "RECTANGLE");
  ASSERT_EQ(square->GetCount(), 7);
  const char* names[] = {"LENGTH",        "WIDTH",        "CORNER",       "FIRST_RADIUS",
                         "SECOND_RADIUS", "THIRD_RADIUS", "FOURTH_RADIUS"};
  const double expected[] = {0.03, 0.03, 0.004, 0.004, 0.004, 0.004, 0.004};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(square->GetParameter(i)->name, names[i]);
    EXPECT_NEAR(square->Value(i), expected[i], kTol);
  }
  // The centroid of the symmetric outline is its centre.
  EXPECT_NEAR(square->GetPosition().x(), 0.025, 1e-5);
  EXPECT_NEAR(square->GetPosition().y(), 0.025, 1e-5);
  EXPECT_NEAR(square->GetPosition().z(), kH, 1e-5);
  // The name is set once; entries outside the profile are refused.
  square->SetName("CIRCLE");
  EXPECT_STREQ(square->GetName(), "RECTANGLE");
  EXPECT_EQ(square->SetParameter(7, "X", 1.0), 0);
  EXPECT_EQ(square->GetParameter(-1), nullptr);
}

TEST_F(ProfileTest, HostReaderMeasuresOnlyFaces) {
  const PK_BODY_t body =
      fr::fixtures::makeProfilePrism(fr::fixtures::obroundOutline(0, 0, 0.03, 0.01), 0, kH);
  double values[kProfileValueCount];
  for (double& v : values) v = 7.0;
  // A body's tag, an unknown tag and a null array are refused without a write.
  EXPECT_EQ(afr_get_lpface_inf(body, values), 0);
  EXPECT_EQ(afr_get_lpface_inf(987654, values), 0);
  EXPECT_EQ(values[0], 7.0);
  const MOD_FACE top = FaceAt(body, 0.015, 0.01, kH);
  EXPECT_EQ(afr_get_lpface_inf(top.data(), nullptr), 0);
  EXPECT_EQ(afr_get_lpface_inf(top.data(), values), SHAPE_OBROUND);
  EXPECT_NEAR(values[0], 0.05, kTol);
}

TEST_F(ProfileTest, TurnsAboutTheNormal) {
  const FRVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  EXPECT_EQ(ClassifyTurn(x, y, z), 1);
  EXPECT_EQ(ClassifyTurn(y, x, z), 2);
  EXPECT_EQ(ClassifyTurn(x, -x, z), 3);
  EXPECT_EQ(ClassifyTurn(x, y, FRVector(1, 0, 0)), 0);
}

}  // namespace
