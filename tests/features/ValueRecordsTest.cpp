/*
 * Checks the small value-holding classes: profile shapes, blend geometry, fillets, user features,
 * sweeps and profile segments. The tests set distinct values, read them back, and copy objects to
 * see which parts are duplicated and which are left behind. Where curves or bodies are involved, a
 * FakeModeler counts the live ones, and an inner scope destroys the owners before the count is
 * read.
 */
#include "FakeModeler.h"
#include "TestLists.h"
#include "features/CMfgFaceTaperInfo.h"
#include "features/CMfgFilletFeature.h"
#include "features/CMfgShape.h"
#include "features/CMfgSweepFeature.h"
#include "features/CMfgUserFeature.h"
#include "features/CflFeature.h"
#include "features/CflGeom.h"
#include "features/FRProfileSegment.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(ProfileShape, DimensionsComeBackInConstructionOrder) {
  EXPECT_EQ(CMfgShape().GetType(), MFG_SHAPE_NONE);
  // The seven values differ, so two swapped fields cannot go unnoticed; the tee below relies on
  // the same idea.
  const CMfgRectangleShape rectangle(10, 5, 1, 1.5, 2, 2.5, 3);
  EXPECT_EQ(rectangle.GetType(), MFG_SHAPE_RECTANGLE);
  EXPECT_EQ(
      std::vector<double>({rectangle.GetLength(), rectangle.GetWidth(),
                           rectangle.GetMinCornerRadius(), rectangle.GetRadius1(),
                           rectangle.GetRadius2(), rectangle.GetRadius3(), rectangle.GetRadius4()}),
      std::vector<double>({10, 5, 1, 1.5, 2, 2.5, 3}));
  const CMfgTeeShape tee(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13);
  EXPECT_EQ(
      std::vector<double>({tee.GetWidth(), tee.GetCrossBarWidth(), tee.GetDepth(),
                           tee.GetCrossBarDepth(), tee.GetOffset(), tee.GetRadius1(),
                           tee.GetRadius2(), tee.GetRadius3(), tee.GetRadius4(), tee.GetRadius5(),
                           tee.GetRadius6(), tee.GetRadius7(), tee.GetRadius8()}),
      std::vector<double>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  const CMfgUShape u(1, 2, 0.1, 0.2, 3, 4, 5, 6);
  const CMfgUShape copy(u);
  EXPECT_EQ(copy.GetType(), MFG_SHAPE_U);
  EXPECT_EQ(copy.GetAngle2(), 0.2);
  EXPECT_EQ(copy.GetRadius4(), 6);
  CMfgIrregularShape irregular(1, 2, 3, 4);
  irregular = CMfgIrregularShape(5, 6, 7, 8);
  EXPECT_EQ(irregular.GetType(), MFG_SHAPE_IRREGULAR);
  EXPECT_EQ(irregular.GetChannelWidth(), 8);
  std::unique_ptr<CMfgShape> base(new CMfgObroundShape(3, 2, 1));
  EXPECT_EQ(base->GetType(), MFG_SHAPE_OBROUND);

  const CMfgFaceTaperInfo taper(12, 0.5, 1);
  const CMfgFaceTaperInfo taperCopy(taper);
  EXPECT_EQ(taperCopy.GetFace(), 12);
  EXPECT_EQ(taperCopy.GetAngle(), 0.5);
  EXPECT_EQ(taperCopy.IsExtrude(), 1);
}

TEST(BlendGeometry, AngleTypeFollowsTheSignOfTheDefiningValues) {
  CflConstEdgeFillet constant;
  EXPECT_EQ(constant.GetAngleType(), CflAngleNonNegative);
  const double radii[3] = {1.0, -0.5, 2.0};
  const double direction[3] = {0, 0, 1};
  // One negative sample, -0.5 between two positive radii, is enough to make the whole fillet
  // negative. With no samples at all it counts as non-negative.
  EXPECT_EQ(CflVariableEdgeFillet(radii, 3, direction).GetAngleType(), CflAngleNegative);
  EXPECT_EQ(CflVariableEdgeFillet(nullptr, 0, direction).GetAngleType(), CflAngleNonNegative);
  CflEdgeChamfer chamfer;
  chamfer.SetAngle1(0.3);
  // Only the second angle is negative, so the chamfer has to look at both.
  chamfer.SetAngle2(-0.3);
  EXPECT_EQ(chamfer.GetAngleType(), CflAngleNegative);
  EXPECT_EQ(CflVertexChamfer().GetAngleType(), CflAngleNotDefined);

  const double one[1] = {4.0};
  CflVariableEdgeFillet single(one, 1, direction);
  const double ends[2] = {1.0, 2.0};
  single.SetStartEndRadiusSamples(ends);
  // With a single sample, start and end share slot 0 and the end value wins: 4.0 becomes 2.0, not
  // 1.0.
  EXPECT_EQ(single.GetRadiusSamples()[0], 2.0);
}

TEST(FilletFeature, ParametersFollowTheGeometry) {
  CMfgFilletFeature bare;
  EXPECT_EQ(bare.GetCflType() + bare.GetGeomType() + bare.GetAngleType() + bare.GetTopolType(), 0);
  EXPECT_EQ(bare.GetParamSize(), 0);
  // Without data there is nothing to copy and the result is null, so callers must check it.
  EXPECT_EQ(bare.Copy(), nullptr);

  const double radii[3] = {1.0, 2.0, 3.0};
  const double p0[3] = {0, 0, 0};
  const double p1[3] = {1, 0, 0};
  const double p2[3] = {2, 0, 0};
  const double* positions[3] = {p0, p1, p2};
  const double direction[3] = {1, 0, 0};
  CMfgFilletFeature fillet;
  fillet.SetData(new CflFeature(CflFillet, CflEdgeBlend,
                                new CflVariableEdgeFillet(radii, positions, 3, direction)));
  EXPECT_EQ(fillet.GetCflType(), MFG_FILLET);
  EXPECT_EQ(fillet.GetGeomType(), MFG_VARIABLE_EDGE_FILLET);
  EXPECT_EQ(fillet.GetAngleType(), MFG_FILLET_ANGLE_NON_NEGATIVE);
  EXPECT_EQ(fillet.GetTopolType(), MFG_FILLET_TOPOL_EDGE);
  // The size is one count plus four numbers for each sample: 1 + 3 * 4 = 13.
  ASSERT_EQ(fillet.GetParamSize(), 13);
  std::vector<double> params(13, -1.0);
  double* data = params.data();
  fillet.GetParameters(data);
  // The count 3 comes first, then x, y, z and radius per sample: 0 0 0 1, then 1 0 0 2, then 2 0 0
  // 3. The -1 filler would expose a slot that was not written.
  EXPECT_EQ(params, std::vector<double>({3, 0, 0, 0, 1, 1, 0, 0, 2, 2, 0, 0, 3}));

  CMfgFilletFeature chamfer;
  auto* geometry = new CflEdgeChamfer();
  geometry->SetWidth(0.002);
  geometry->SetAngle1(0.7);
  geometry->SetAngle2(0.8);
  chamfer.SetData(new CflFeature(CflChamfer, CflVertexBlend, geometry));
  // A chamfer has no samples; its parameters are the width and the two angles, in that order.
  ASSERT_EQ(chamfer.GetParamSize(), 3);
  double values[3];
  double* out = values;
  chamfer.GetParameters(out);
  EXPECT_EQ(std::vector<double>(values, values + 3), std::vector<double>({0.002, 0.7, 0.8}));
}

TEST(FilletFeature, CopyIsDeepAndCarriesNoRelations) {
  auto source = std::make_unique<CMfgFilletFeature>();
  auto* geometry = new CflConstEdgeFillet();
  geometry->SetRadius(0.003);
  source->SetData(new CflFeature(CflFillet, CflEdgeBlend, geometry));
  source->SetFaceList(Tags({1, 2}));
  // The second call replaces the list, so the copy below holds 3 and neither 1 nor 2.
  source->SetFaceList(Tags({3}));
  source->SetSpringFaces1(Tags({4}));
  source->SetIsCliffFlag(1);
  source->SetModuleName(MFG_MODULE_CORE);
  CMfgFilletFeature other;
  source->AddChildFeature(&other);

  std::unique_ptr<CMfgFilletFeature> copy(source->Copy());
  // The source goes before the copy is read, so geometry shared between them would already be dead
  // here.
  source.reset();
  ASSERT_NE(copy, nullptr);
  // Faces, the cliff flag and the geometry are copied; the module name and the child link are not.
  EXPECT_EQ(copy->GetModuleName(), MFG_MODULE_NOT_SET);
  EXPECT_EQ(copy->NumChildFeatures(), 0);
  EXPECT_EQ(copy->IsCliff(), 1);
  AFRList<int> faces;
  copy->GetFaceList(faces);
  EXPECT_EQ(Values(faces), (std::vector<int>{3}));
  // The list already holds 4, so the getter must not add it a second time.
  AFRList<int> spring = Tags({4});
  copy->GetSpringFaces1(spring);
  EXPECT_EQ(Values(spring), (std::vector<int>{4}));
  double radius[2];
  double* out = radius;
  copy->GetParameters(out);
  EXPECT_EQ(radius[0], 0.003);
  AFRList<int> none;
  copy->GetFeatureFaces(none);
  // The face list holds 3, yet GetFeatureFaces adds nothing for a fillet.
  EXPECT_EQ(none.num_entry(), 0);
}

TEST(UserFeature, KeepsItsTemplateNameAndItsOwnFaces) {
  EXPECT_EQ(CMfgUserFeature(nullptr).GetOwnerTemplateName(), nullptr);
  char name[] = "RIB";
  CMfgUserFeature feature(name);
  // Changing the caller's buffer shows that the feature holds its own copy of the name.
  name[0] = 'X';
  EXPECT_STREQ(feature.GetOwnerTemplateName(), "RIB");
  EXPECT_EQ(feature.GetType(), MFG_USER_FEATURE);
  feature.SetFeatureFaces(Tags({1, 2}));
  feature.SetFeatureFaces(Tags({3, 4}));
  feature.SetBaseFaces(Tags({5}));
  AFRList<int> faces = Tags({4});
  feature.GetFeatureFaces(faces);
  // The second set replaced 1, 2 with 3, 4. The caller's 4 stays in front and only 3 is added.
  EXPECT_EQ(Values(faces), (std::vector<int>{4, 3}));
  AFRList<int> base;
  feature.GetBaseFaces(base);
  EXPECT_EQ(Values(base), (std::vector<int>{5}));
}

TEST(SweepFeature, StartsEmptyAndOwnsItsPath) {
  FakeModeler modeler;
  {
    CMfgSweepFeature sweep;
    EXPECT_EQ(sweep.GetType(), MFG_SWEEP_FEATURE);
    EXPECT_EQ(static_cast<CMfgMillingFeature&>(sweep).GetSweepType(), MFG_SWEEP_NOT_SET);
    EXPECT_EQ(sweep.GetSweepPath().num_entry(), 0);
    int sheet = modeler.NewBody();
    sweep.SetStartProfile(sheet);
    // The start profile and the top profile are the same sheet. The sweep owns it, as the count of
    // live bodies after the scope confirms.
    EXPECT_EQ(sweep.GetTopProfileSheet(), sheet);
    EXPECT_EQ(sweep.GetStartProfileSheet(), sheet);

    double from[3] = {1, 2, 3};
    sweep.SetStartPosition(from);
    const double to[3] = {4, 5, 6};
    const double* pointer = to;
    sweep.SetEndPosition(pointer);
    double out[3];
    sweep.GetEndPosition(out);
    EXPECT_EQ(FRPosition(out), FRPosition(4, 5, 6));
    sweep.GetStartPosition(out);
    EXPECT_EQ(FRPosition(out), FRPosition(1, 2, 3));

    auto* segment = new FRProfileSegment();
    int curve = modeler.NewCurve();
    segment->SetCurve(curve);
    sweep.GetSweepPath().push(segment);
    // GetSweepPath gives access to the sweep's own list, so the segment is now in it twice and
    // must still be deleted once.
    sweep.GetSweepPath().push(segment);
  }
  EXPECT_EQ(modeler.LiveCurves(), 0u);
  EXPECT_EQ(modeler.LiveBodies(), 0u);
  EXPECT_EQ(modeler.BadDeletes(), 0);
}

TEST(ProfileSegment, CopiesOwnACopyOfTheCurve) {
  FakeModeler modeler;
  const int curve = modeler.NewCurve();
  const double start[3] = {0, 0, 0};
  const double end[3] = {1, 0, 0};
  {
    FRProfileSegment segment(curve, start, end);
    // The constructor copies the curve, so the one passed in stays with the caller.
    EXPECT_NE(segment.GetCurve(), curve);
    FRProfileSegment copy(segment);
    EXPECT_NE(copy.GetCurve(), segment.GetCurve());
    // Self-assignment must not delete the curve it is about to copy.
    copy = copy;
    copy = segment;  // the copy's own curve goes, a new copy comes
    // Three curves are alive: the caller's, the segment's and the copy's. A fourth would mean that
    // an assignment leaked the old one.
    EXPECT_EQ(modeler.LiveCurves(), 3u);
  }
  // The segments deleted their own copies, and the caller's curve is left.
  EXPECT_EQ(modeler.LiveCurves(), 1u);
  EXPECT_EQ(modeler.BadDeletes(), 0);
}

}  // namespace
