// The hole library's records, controls, message modules and face attributes.

#include "HoleTestSupport.h"
#include "features/FRHoleParam.h"
#include "fixtures/HoleFixtures.h"
#include "holes/FRHoleAttributes.h"
#include "holes/FRHoleControls.h"
#include "holes/FRHoleLayer.h"
#include "holes/FRHoleMessages.h"
#include "modeler/topology/MDLFace.h"

#include <cstring>

namespace fr::holes_test {
namespace {

// Shared faces are the union of both support lists, so face 5, present in each, comes out once.
// Feature faces are built from the shell and end lists, and the support faces 4 to 6 stay out of
// them.
TEST(HoleRecords, SharedAndFeatureFaces) {
  FRHoleFeature f;
  f.SetShellFaces(ListOf({1}));
  f.SetEndFaces1(ListOf({2}));
  f.SetEndFaces2(ListOf({3}));
  f.SetExtendedEndFaces(ListOf({2}));
  f.SetSupportEndFaces1(ListOf({4, 5}));
  f.SetSupportEndFaces2(ListOf({5, 6}));
  EXPECT_EQ(TagsOf(f.GetSharedFaces()), (std::vector<int>{4, 5, 6}));

  // The 99 stands for leftovers in the caller's list: it is missing from the result, so the call
  // replaces the contents and does not append.
  AFRList<int> faces = ListOf({99});
  EXPECT_EQ(f.GetFeatureFaces(faces, 0), 1);
  EXPECT_EQ(TagsOf(faces), (std::vector<int>{1, 2, 3}));
  // An extended end face goes even though it is also an end face.
  EXPECT_EQ(f.GetFeatureFaces(faces, 1), 1);
  EXPECT_EQ(TagsOf(faces), (std::vector<int>{1, 3}));
}

// The return value tells whether a face is set. When it is 0 the output is left alone, which is
// why the 77 survives the first call.
TEST(HoleRecords, FaceBeyondAnEnd) {
  FRHoleFeature f;
  int tag = 77;
  EXPECT_EQ(f.GetFaceBeyondEnd1(&tag), 0);
  EXPECT_EQ(tag, 77);
  const int set = 12;
  f.SetFaceBeyondEnd2(&set);
  EXPECT_EQ(f.GetFaceBeyondEnd2(&tag), 1);
  EXPECT_EQ(tag, 12);
  // Tag 0 means no face, so storing it clears the 12 set before and the getter answers 0 again.
  const int none = 0;
  f.SetFaceBeyondEnd2(&none);
  EXPECT_EQ(f.GetFaceBeyondEnd2(&tag), 0);
}

TEST(HoleRecords, CopyKeepsItsOwnParameterBlock) {
  FRHoleFeature source;
  source.SetHoleParam(new FRHoleConeParam(&source));
  source.SetShellFaces(ListOf({1, 2}));
  source.SetEndType1(2);
  // The combined flag is set to a value other than its default so that the copy shows it does not
  // carry over, unlike the faces, the end type and the face beyond the end.
  source.SetCombinedFlag(1);
  const int beyond = 9;
  source.SetFaceBeyondEnd1(&beyond);
  FRHoleFeature copy;
  copy.CopyDataFrom(source);
  EXPECT_EQ(TagsOf(copy.GetShellFaces()), (std::vector<int>{1, 2}));
  EXPECT_EQ(copy.GetEndType1(), 2);
  EXPECT_EQ(copy.GetCombinedFlag(), 0);
  int tag = 0;
  EXPECT_EQ(copy.GetFaceBeyondEnd1(&tag), 1);
  EXPECT_EQ(tag, 9);
  // Both records are destroyed here: only the source owns the block.
  EXPECT_EQ(copy.GetHoleParam(), nullptr);
}

// Relations between chains are derived from those between their segments. Both directions of
// membership are filled in by hand here: the chain's list of features and each feature's pointer
// back to its chain.
TEST(HoleRecords, ChainFlagsAndRelatedChains) {
  FRHoleFeature a, b, c;
  FRHoleChain first, second;
  first.GetHoleFeatures().push(&a);
  first.GetHoleFeatures().push(&b);
  second.GetHoleFeatures().push(&c);
  a.SetChain(&first);
  b.SetChain(&first);
  c.SetChain(&second);
  // Setting the flag on a chain reaches each of its segments, while c, in the other chain, keeps
  // 0.
  first.SetSuppressedFlag(1);
  EXPECT_EQ(a.GetSuppressedFlag(), 1);
  EXPECT_EQ(b.GetSuppressedFlag(), 1);
  EXPECT_EQ(c.GetSuppressedFlag(), 0);

  FRHoleFeature loose;  // no chain
  a.AddEndsOnHole(&c);
  a.AddEndsOnHole(&loose);
  b.AddEndsOnHole(&c);
  // Three recorded ends give two entries: c is reached from both a and b but its chain is listed
  // once, and the segment without a chain contributes a null entry. Callers that walk this list
  // have to expect that null.
  const AFRList<FRHoleChain*> endsOn = first.GetEndsOnChains();
  ASSERT_EQ(endsOn.num_entry(), 2);
  EXPECT_EQ(endsOn[0], &second);
  EXPECT_EQ(endsOn[1], nullptr);
  // Nothing was recorded as ending on a or b, so the opposite relation of this chain is empty.
  EXPECT_EQ(first.GetEndedOnByChains().num_entry(), 0);
}

// A layer collects the faces of its chains that are not yet suppressed. One chain that may not be
// suppressed makes the whole call answer 0, with no partial list.
TEST(HoleRecords, LayerFacesStopAtAChainThatMayNotGo) {
  FRHoleFeature a, b;
  a.SetShellFaces(ListOf({1}));
  b.SetShellFaces(ListOf({2}));
  FRHoleChain first, second;
  first.GetHoleFeatures().push(&a);
  second.GetHoleFeatures().push(&b);
  FRHoleLayer layer;
  AFRList<FRHoleChain*> chains;
  chains.push(&first);
  chains.push(&second);
  layer.SetChains(chains);
  AFRList<int> faces;
  EXPECT_EQ(layer.GetUnsuppressedFaces(faces, 1), 1);
  EXPECT_EQ(TagsOf(faces), (std::vector<int>{1, 2}));
  faces.clear();
  // A chain already suppressed is passed over without failing the call, so only face 2 of the
  // second chain remains.
  first.SetSuppressedFlag(1);
  EXPECT_EQ(layer.GetUnsuppressedFaces(faces, 1), 1);
  EXPECT_EQ(TagsOf(faces), (std::vector<int>{2}));
  second.SetSuppressibleFlag(0);
  first.SetSuppressedFlag(0);
  // The list still holds face 2 from the call before, and the first chain could again offer face
  // 1. An empty list therefore shows that a refused call drops both old and newly gathered faces.
  EXPECT_EQ(layer.GetUnsuppressedFaces(faces, 1), 0);
  EXPECT_EQ(faces.num_entry(), 0);
}

// These points are asked for on a block with no owning feature, so the getters must cope with a
// null owner and give the default position.
TEST(HoleRecords, TorusPointsWithoutOwnerStayAtTheOrigin) {
  FRHoleTorusParam block(nullptr);
  EXPECT_TRUE(block.GetTorusCenterPoint() == FRPosition());
  EXPECT_TRUE(block.GetTorusEndPoint() == FRPosition());
}

TEST(HoleRecords, MachiningRecordDepth) {
  FRHoleNCMcInfo info;
  info.SetUpperPoint(0, 0, 0.03);
  info.SetLowerPoint(0, 0, -0.01);
  // Depth is the distance between the two points, here 0.03 - (-0.01) = 0.04, and not the height
  // of either one.
  EXPECT_DOUBLE_EQ(info.GetDepth(), 0.04);
}

TEST(HoleControls, Defaults) {
  const FRHoleRecogControls r;
  EXPECT_EQ(r.GetGrowSameSurfaceFlag(), 1);
  EXPECT_EQ(r.GetPositionTolerance(), 0.001);
  EXPECT_EQ(r.GetAngleTolerance(), 0.001);
  // Nine flags are checked through one sum: as each is 0 or 1, a total of 0 means that all are
  // off. A new flag that defaults to off can join the sum.
  EXPECT_EQ(r.GetBossFlag() + r.GetHolesWithProtrusionsFlag() + r.GetRecognizeSphericalHolesFlag() +
                r.GetPartialHolesWithInteractionsFlag() + r.GetPartialBossesFlag() +
                r.GetMixedTypeHoleFlag() + r.GetVertexPropagationFlag() +
                r.GetCombineDisconnectedHolesFlag() + r.GetAllowNonManifoldFlag(),
            0);
  EXPECT_EQ(r.GetUpperLimitDiameter(), 1e100);
  EXPECT_EQ(r.GetBodySenseValue(), 1);
  EXPECT_EQ(r.GetUseAsFilterFlag(), 1);
  EXPECT_TRUE(r.GetSetupDirection() == FRVector());

  FRHoleChainControls c;
  EXPECT_EQ(c.GetPositionTolerance(), 0.001);
  EXPECT_EQ(c.GetAngleTolerance(), 0.001);
  EXPECT_EQ(c.GetPartialHolesFlag(), 1);
  // The default is half a turn in radians, written with the same shortened pi as the conversion
  // below; the comparison is exact, so the digits must match those of the library.
  EXPECT_EQ(c.GetPartialHoleMinWrapAngle(), 3.1415926535898);
  EXPECT_EQ(c.GetToleranceFactor(), 4);
  EXPECT_EQ(c.GetMixedTypeFlag(), 0);
  EXPECT_EQ(c.GetBossFlag(), 1);
  EXPECT_EQ(c.GetSetupDirectionMode(), 1);
  // The setter takes degrees and the getter returns radians, so 90 comes back as about 1.5708.
  // Passing a value that was read from the getter straight back to the setter would convert it
  // twice.
  c.SetPartialHoleMinWrapAngle(90.0);
  EXPECT_DOUBLE_EQ(c.GetPartialHoleMinWrapAngle(), 90.0 * 3.1415926535898 / 180.0);

  const FRHoleLayerControls l;
  EXPECT_EQ(l.GetSuppressHolesFlag(), 1);
  EXPECT_EQ(l.GetSuppressBossesFlag(), 0);
  const FRHoleCoaxialControls x;
  EXPECT_EQ(x.GetObstructionSampleCount(), 20);
  EXPECT_EQ(x.GetCoaxialHolesAcrossLayersFlag(), 0);
  const FRHoleLocalControls local;
  EXPECT_EQ(local.GetPropagationMode(), 1);
  EXPECT_EQ(local.GetIncludeAdjacentFlag(), 0);
}

TEST(HoleMessages, BothModulesAreNamedGHLAtTheirPlaces) {
  using namespace FRHoleErrorRows;
  using namespace FRHoleCallBackRows;
  // A module's rows are small local numbers, and MessageCode places them in the range that the
  // module was given. The numbers are fixed here because hosts see the codes, not the rows.
  EXPECT_EQ(FRHoleError.MessageCode(FRHOLE_ERROR_exception), 1100);
  EXPECT_EQ(FRHoleCallBack.MessageCode(FRHOLE_FACE_PROCESSED), 1200);
  const FRMessage termination = FRGetMessage(FRHoleError.MessageCode(FRHOLE_ERROR_termination));
  EXPECT_STREQ(termination.name, "FRHOLE_ERROR_termination");
  EXPECT_STREQ(termination.text, "Process has been Terminated/Abort by User");
  const FRMessage last = FRGetMessage(FRHoleCallBack.MessageCode(FRHOLE_COAXCHAIN_CREATED));
  EXPECT_STREQ(last.name, "FRHOLE_COAXCHAIN_CREATED");
  // The module name is found from any code in its range, here that of row 0.
  EXPECT_STREQ(FRGetModuleName(FRHoleCallBack.MessageCode(0)), "GHL");
}

class HoleAttributes : public HoleTest {};

TEST_F(HoleAttributes, FeaturesSharingAFaceAreListedOnIt) {
  const MOD_BODY body(
      fr::fixtures::makeCounterboredPlate(fr::fixtures::HolePlate(), 0.005, 0.009, 0.006));
  const std::vector<int> planes = FacesWhere(body, Planar());
  ASSERT_GE(planes.size(), 2u);
  FRHoleFeature a, b;
  // The first plane is a shell face of a but only a support face of b, while the second is an end
  // face of both. Just the shell and end roles put a feature on a face, which gives one entry on
  // the first plane and two on the second.
  a.SetShellFaces(ListOf({planes[0]}));
  a.SetEndFaces1(ListOf({planes[1]}));
  b.SetSupportEndFaces1(ListOf({planes[0]}));
  b.SetEndFaces2(ListOf({planes[1]}));
  AFRList<FRHoleFeature*> features;
  features.push(&a);
  features.push(&b);
  EXPECT_EQ(TagHoleFeatureFaces(features), 2);
  FRHoleFeatureFaceAttrib* shared = FindHoleFeatureFaceAttrib(MOD_FACE(planes[1]));
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->GetHoleFeatures().num_entry(), 2);
  ASSERT_NE(FindHoleFeatureFaceAttrib(MOD_FACE(planes[0])), nullptr);
  EXPECT_EQ(FindHoleFeatureFaceAttrib(MOD_FACE(planes[0]))->GetHoleFeatures().num_entry(), 1);
  // A default-constructed face has no entity behind it, and the lookup answers null for it.
  EXPECT_EQ(FindHoleFeatureFaceAttrib(MOD_FACE()), nullptr);
  EXPECT_EQ(UntagHoleFeatureFaces(features), 2);
  EXPECT_EQ(FindHoleFeatureFaceAttrib(MOD_FACE(planes[1])), nullptr);
}

TEST_F(HoleAttributes, TypesDefinedOnceAndRemovedSafely) {
  // The session is open: defining again makes nothing new.
  const MOD_BODY body(fr::fixtures::makeThroughHolePlate(fr::fixtures::HolePlate(), 0.005));
  // Null means here that the type already exists, not that the definition failed.
  EXPECT_EQ(DefineHoleFaceKindType(body.face().entity()), nullptr);
  EXPECT_EQ(DefineHoleFeatureFaceType(body.face().entity()), nullptr);
  ASSERT_NE(AttachHoleFaceKind(body.face(), 3), nullptr);
  ASSERT_NE(FindHoleFaceKindAttribute(body.face().entity()), nullptr);
  EXPECT_EQ(FindHoleFaceKindAttribute(body.face().entity())->GetFaceKind(), 3);
  RemoveHoleAttributeTypes();
  // Removing the types also takes away the attributes already attached to faces.
  EXPECT_EQ(FindHoleFaceKindAttribute(body.face().entity()), nullptr);
  RemoveHoleAttributeTypes();  // nothing defined: nothing happens
  InitializeHoleAttributeTypes();
  // Defining the types again starts empty: the kind 3 attached earlier does not come back.
  EXPECT_EQ(FindHoleFaceKindAttribute(body.face().entity()), nullptr);
}

}  // namespace
}  // namespace fr::holes_test
