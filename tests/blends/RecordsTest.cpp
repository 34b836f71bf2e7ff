// The blend records, their geometry, the controls and the message modules, as values.

#include "BlendsTestSupport.h"

#include "blends/CflControls.h"
#include "blends/CflMessages.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "features/CflRecordModel.h"
#include "fixtures/BlendFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <map>
#include <memory>

namespace fr::blends_test {
namespace {

// Checks the blend code's plain data: the sign and copying of geometry, the links and ownership of
// features, the refilling of support faces after a model change, the control defaults and the
// message codes. Record tests that need topology take it from FakeModel, which answers from maps a
// test edits between calls, so a model change is an assignment followed by an update. The tests on
// the BlendsTest fixture build real blocks in the kernel instead, to compare records with actual
// faces and edges.
AFRList<int> ListOf(std::initializer_list<int> tags) {
  AFRList<int> list;
  for (int tag : tags) list.push(tag);
  return list;
}

TEST(BlendGeometry, AngleTypeFollowsTheSignOfItsValues) {
  const double up[3] = {0, 0, 1};
  struct Case {
    const char* name;
    std::unique_ptr<CflGeom> geom;
    CflAngleType expected;
  };
  auto fillet = std::make_unique<CflConstEdgeFillet>();
  auto concave = std::make_unique<CflConstEdgeFillet>();
  concave->SetRadius(-0.002);
  const double mixed[3] = {1.0, -0.5, 2.0};
  auto chamfer = std::make_unique<CflEdgeChamfer>();
  chamfer->SetAngle1(0.3);
  chamfer->SetAngle2(-0.3);
  // The array takes over the geometries, so the three named pointers are null from here on. Since
  // a Case holds a unique_ptr it can't be copied, and the loop below has to go by reference.
  Case cases[] = {
      {"default constant fillet", std::move(fillet), CflAngleNonNegative},
      {"concave constant fillet", std::move(concave), CflAngleNegative},
      {"variable with a negative sample", std::make_unique<CflVariableEdgeFillet>(mixed, 3, up),
       CflAngleNegative},
      {"variable without samples", std::make_unique<CflVariableEdgeFillet>(nullptr, 0, up),
       CflAngleNonNegative},
      {"chamfer of mixed signs", std::move(chamfer), CflAngleNegative},
      {"vertex chamfer", std::make_unique<CflVertexChamfer>(), CflAngleNotDefined},
  };
  for (const Case& c : cases) EXPECT_EQ(c.geom->GetAngleType(), c.expected) << c.name;
}

TEST(BlendGeometry, VariableFilletCopiesOwnTheirSamples) {
  const double radii[2] = {0.001, 0.002};
  const double p0[3] = {1, 2, 3}, p1[3] = {4, 5, 6};
  const double* positions[2] = {p0, p1};
  const double direction[3] = {1, 0, 0};
  auto source = std::make_unique<CflVariableEdgeFillet>(radii, positions, 2, direction);
  std::unique_ptr<CflGeom> copy(source->Copy());
  // The source goes before the copy is read, so a copy that shared the radius or position arrays
  // would be left reading freed memory.
  source.reset();
  const auto& fillet = static_cast<const CflVariableEdgeFillet&>(*copy);
  EXPECT_EQ(fillet.GetNumSamples(), 2);
  EXPECT_EQ(fillet.GetRadiusSamples()[1], 0.002);
  EXPECT_EQ(fillet.GetPositionSamples()[1][2], 6.0);

  // With one sample, the end value written last wins.
  const double one[1] = {0.5};
  CflVariableEdgeFillet single(one, 1, direction);
  const double ends[2] = {0.1, 0.2};
  single.SetStartEndRadiusSamples(ends);
  EXPECT_EQ(single.GetRadiusSamples()[0], 0.2);
}

// The chamfer and the edge record are created with new and never deleted here, as the feature
// takes them over. Its cross feature is a local object and is only linked.
TEST(BlendRecords, FeatureOwnsItsRecordsAndCopiesWithoutLinks) {
  auto* chamfer = new CflEdgeChamfer();
  chamfer->SetWidth(0.003);
  CflFeature feature(CflChamfer, CflEdgeBlend, nullptr, chamfer, nullptr);
  ASSERT_NE(feature.GetTreeData(), nullptr);
  CflFeature other(CflFillet, CflEdgeBlend, nullptr);
  feature.AddCrossFeature(&other);
  // Adding the same cross feature again must not make a second entry.
  feature.AddCrossFeature(&other);
  EXPECT_EQ(feature.GetCrossFeatures().num_entry(), 1);
  feature.GetTreeData()->AddEdgeFeature(new CflEdgeFeature());
  // The value 2 does not count as suppressed, neither here nor in the copy made below.
  feature.SetSuppressed(2);
  EXPECT_FALSE(feature.IsSuppressed());

  const std::unique_ptr<CflFeature> copy(feature.Copy());
  // Links to other objects, the cross features and the chain, are left out of a copy, while the
  // geometry and the tree data are duplicated into objects of its own with the same content.
  EXPECT_EQ(copy->GetCrossFeatures().num_entry(), 0);
  EXPECT_EQ(copy->GetChain(), nullptr);
  EXPECT_FALSE(copy->IsSuppressed());
  ASSERT_NE(copy->GetGeom(), feature.GetGeom());
  EXPECT_EQ(static_cast<const CflEdgeChamfer*>(copy->GetGeom())->GetWidth(), 0.003);
  EXPECT_NE(copy->GetTreeData(), feature.GetTreeData());
  EXPECT_EQ(copy->GetTreeData()->GetEdgeFeatures().num_entry(), 1);
}

TEST(BlendRecords, TreeDataNullifiesRemovedEdgesInPlace) {
  CflTreeData tree;
  auto* record = new CflEdgeFeature();
  tree.AddEdgeFeature(new CflEdgeFeature());
  tree.AddEdgeFeature(record);
  EXPECT_EQ(tree.GetEdgeFeature(0), tree.GetEdgeFeatures()[0]);
  tree.RemoveEdge(0);
  // Removal must leave the list at two entries, so that the positions of the other records don't
  // shift. Default-built records also read as edge 0, hence the two zeros.
  EXPECT_EQ(ToVector(tree.GetEdgeList()), (std::vector<int>{0, 0}));
  const CflTreeData copy(&tree);
  EXPECT_EQ(copy.GetEdgeFeatures().num_entry(), 2);
  EXPECT_NE(copy.GetEdgeFeatures()[1], record);
}

// A side is no cliff only when both its coedge types are a spring or an opposite spring. One sharp
// support is enough for a cliff, and so are two unset types.
TEST(BlendRecords, CliffSidesAreAllButSpringsOnSupports) {
  struct Case {
    CflCoedgeType a, b;
    int cliff;
  };
  const Case cases[] = {{CflCoedgeSpring, CflCoedgeOppositeSpring, 0},
                        {CflCoedgeOppositeSpring, CflCoedgeOppositeSpring, 0},
                        {CflCoedgeSpring, CflCoedgeSharpSupport, 1},
                        {CflCoedgeNone, CflCoedgeNone, 1}};
  AFRList<int> none;
  for (const Case& c : cases) {
    // All five lists are empty, so the two types set below are all that decides the answer.
    CflFeatureData data(none, none, none, none, none);
    data.SetSupportCoedgeType1(c.a);
    data.SetSupportCoedgeType2(c.b);
    EXPECT_EQ(data.IsCliff(), c.cliff) << c.a << " " << c.b;
  }
  const CflFeatureData empty(none, none, none, none, none);
  EXPECT_EQ(empty.GetBody(), 0);
  EXPECT_EQ(empty.GetSpringFaces1().num_entry(), 0);
}

// A model of a few faces and coedges in memory, to follow records through model changes.
class FakeModel : public fr::features::CflRecordModel {
 public:

  int GetFaceBody(int) override { return 1; }
  // Indexing the map gives 0, meaning no face, for a coedge the test has not entered.
  int GetFaceAcrossCoedge(int coedge) override { return across[coedge]; }
  // The coedge's tag serves as the x coordinate, so GetFaceAtPoint can read it back: coedge 102
  // has its mid point at (102, 0, 0), which looks up atPoint[102].
  bool GetCoedgeMidPosition(int coedge, double p[3]) override {
    p[0] = coedge;
    p[1] = p[2] = 0;
    return true;
  }
  void GetBodyFaces(int, AFRList<int>& faces) override {
    for (int face : bodyFaces) faces.push(face);
  }
  void GetOuterLoopCoedges(int face, AFRList<int>& coedges) override {
    for (int coedge : loops[face]) coedges.push(coedge);
  }
  int GetFaceAtPoint(int, const double p[3]) override { return atPoint[static_cast<int>(p[0])]; }

  std::map<int, int> across;
  std::vector<int> bodyFaces;
  std::map<int, std::vector<int>> loops;
  std::map<int, int> atPoint;

 private:
  // In place of the modeler's while it lives.
  const fr::features::CflRecordModelScope m_scope{*this};
};

TEST(BlendRecords, UpdateFollowsTheModelAndRefillsOnlyWithFaces) {
  FakeModel model;
  // Blend face 10 with springs 101 (to face 20) and 102 (to face 30), cross 103 (to 40).
  model.across = {{101, 20}, {102, 30}, {103, 40}};
  model.bodyFaces = {10, 20, 30, 40};
  model.loops[10] = {101, 102, 103};
  // Only the blend face and its coedges are handed over; the body and the faces across the coedges
  // are asked from the model, so the maps have to be filled first.
  CflFeatureData data(ListOf({10}), ListOf({101}), ListOf({102}), ListOf({103}), ListOf({}));
  EXPECT_EQ(data.GetBody(), 1);
  EXPECT_EQ(ToVector(data.GetSpringFaces1()), std::vector<int>{20});
  EXPECT_EQ(ToVector(data.GetCrossFaces()), std::vector<int>{40});
  double p1[3], p2[3];
  data.GetMidPtsOfSpringCoedges(p1, p2);
  EXPECT_EQ(p1[0], 101);
  EXPECT_EQ(p2[0], 102);

  // Face 30 went and the cross edge with it; nothing lies across spring 102 any more.
  model.bodyFaces = {10, 20, 40};
  model.loops[10] = {101, 102};
  model.across[102] = 0;
  // Coedge 103 is no longer in face 10's loop and is dropped. Coedge 102 is still there and stays,
  // though the 0 now across it must not be listed as a face.
  data.Update();
  EXPECT_EQ(ToVector(data.GetSpringFaces2()), std::vector<int>{});
  EXPECT_EQ(ToVector(data.GetCrossCoedges()), std::vector<int>{});
  EXPECT_EQ(ToVector(data.GetSpringCoedges2()), std::vector<int>{102});

  // An emptied side takes the face now at its mid point; an edge or vertex there (reported
  // here as no face) leaves it empty.
  data.GetSpringFaces2().push(30);
  model.atPoint[102] = 50;
  // Face 30 is not among the body's faces 10, 20 and 40, so it is dropped, and the lookup at
  // spring 102's mid point supplies 50 in its place.
  data.UpdateSupportFaces();
  EXPECT_EQ(ToVector(data.GetSpringFaces2()), std::vector<int>{50});
  model.bodyFaces = {10, 40};
  model.atPoint[101] = 0;
  // Face 20 has now left the body, and the lookup for spring 101 gives 0. The side must end up
  // empty rather than hold a 0.
  data.UpdateSupportFaces();
  EXPECT_EQ(ToVector(data.GetSpringFaces1()), std::vector<int>{});
}

// The kernel's model says whether a face is a body's as its face list does, without the
// list: not for another body's face, a deleted one or none.
TEST_F(BlendsTest, BodyFaceQueryAgreesWithTheBodysFaces) {
  const fixtures::BlendPart one = fixtures::makeEdgeFilletedBlock(0.1, 0.06, 0.04, 0.005);
  const fixtures::BlendPart other = fixtures::makeChamferedEdgeBlock(0.1, 0.06, 0.04, 0.004, 0.004);
  ASSERT_NE(one.body, 0);
  ASSERT_NE(other.body, 0);
  fr::features::CflRecordModel& model = fr::features::GetCflRecordModel();
  AFRList<int> faces;
  model.GetBodyFaces(one.body, faces);
  // The block's six sides and the one fillet face.
  ASSERT_EQ(faces.num_entry(), 7);
  for (int i = 0; i < faces.num_entry(); ++i) {
    EXPECT_TRUE(model.IsBodyFace(one.body, faces[i]));
    EXPECT_FALSE(model.IsBodyFace(other.body, faces[i]));
  }
  EXPECT_FALSE(model.IsBodyFace(one.body, 0));
  // The tag is kept as a plain number across the deletion of its body, so the last query asks
  // about a face that no longer exists and must answer false rather than fail.
  const int gone = other.blends[0];
  EXPECT_TRUE(model.IsBodyFace(other.body, gone));
  ASSERT_EQ(PK_ENTITY_delete(1, &other.body), PK_ERROR_no_errors);
  EXPECT_FALSE(model.IsBodyFace(other.body, gone));
}

TEST_F(BlendsTest, EdgeRecordTakesItsFacesInTheFlagsOrder) {
  const fixtures::BlendPart part = fixtures::makeEdgeFilletedBlock(0.1, 0.06, 0.04, 0.005);
  ASSERT_NE(part.body, 0);
  MODENT_LIST edges;
  MOD_FACE(part.blends[0]).all_edges(edges);
  const int edge = edges.get(0);
  // Both records describe the same edge and differ only in the flag: 1 gives support side 1, 0
  // gives side 2 with the two faces swapped.
  const CflEdgeFeature first(edge, 1);
  const CflEdgeFeature second(edge, 0);
  EXPECT_EQ(first.GetSupportSide(), 1);
  EXPECT_EQ(second.GetSupportSide(), 2);
  EXPECT_EQ(first.GetFace1(), second.GetFace2());
  EXPECT_EQ(first.GetFace2(), second.GetFace1());
  EXPECT_NEAR(first.GetLength(), MOD_EDGE(edge).length(), 1e-12);
}

TEST(BlendControls, DefaultsAndChainTypes) {
  const double pi = std::acos(-1.0);
  const CflFilletControls fillet;
  // The limits are compared exactly, which works only while the expected value is computed by the
  // same floating-point steps as the default.
  EXPECT_EQ(fillet.GetMaxAngleIsolated(), pi / 2 + 0.25);
  EXPECT_EQ(fillet.GetMaxAngleChain(), pi - 0.1);
  EXPECT_EQ(fillet.GetNumSamples(), 1);
  const CflChamferControls chamfer;
  EXPECT_EQ(chamfer.GetMaxEdgeAngle(), pi / 2 - 0.1);
  EXPECT_EQ(chamfer.GetSupportAngleCorrection(), 1);
  EXPECT_EQ(CflClusterControls().GetSkipAnalyticConnectionsFlag(), 1);
  // This is 170 degrees in radians.
  EXPECT_EQ(CflSuppressionControls().GetMinTriTangentFilletAngle(), 17 * pi / 18);
  EXPECT_EQ(CflInteractiveControls().GetLocalPropagation(), CflPropagateChains);

  CflChainControls chains;
  // Clearing the cross flag alone does not move the type away from full chaining.
  chains.SetChainCross(0);
  EXPECT_EQ(chains.GetChainType(), CflFullChaining);
  chains.SetChainType(CflCrossChaining);
  // The three flags are packed into decimal digits to be checked at once: 100 means cross is on,
  // vertex blend and mitter are off.
  EXPECT_EQ(chains.GetChainCross() * 100 + chains.GetChainVertexBlend() * 10 + chains.GetChainMitter(), 100);
  // A value of 3 is not taken up, and the type set before it stays.
  chains.SetChainType(static_cast<CflChainingType>(3));
  EXPECT_EQ(chains.GetChainType(), CflCrossChaining);
}

TEST(BlendMessages, NamesTextsAndCodes) {
  const int first = FRCFLCallBack.MessageCode(FRCFLCallBackRows::CFL_FACES_TO_PROCESS);
  // Codes follow the order of the rows, so a row's code can be reached by adding its offset to the
  // first one.
  EXPECT_EQ(FRCFLCallBack.MessageCode(FRCFLCallBackRows::CFL_POST_FACE_PROCESSED), first + 1);
  EXPECT_STREQ(FRGetMessage(first + 14).name, "CFL_PRE_SUPPRESS_CHAIN");
  EXPECT_STREQ(FRGetMessage(first + 14).text, "");
  EXPECT_STREQ(FRGetModuleName(first), "CFL");
  const int error = FRCflError.MessageCode(FRCflErrorRows::CFL_SUPPRESSION_CLIFF_EDGE_FILLET_FAILED);
  EXPECT_STREQ(FRGetMessage(error).name, "CFL_SUPPRESSION_CLIFF_EDGE_FILLET_FAILED");
  EXPECT_STREQ(FRGetMessage(error).text, "Could not suppress cliff edge fillet");
  // Registered one after the other: the codes lie one stride apart.
  EXPECT_EQ(FRCflError.GetIndex(), FRCFLCallBack.GetIndex() + 1);
  const int stride = FRCflError.MessageCode(0) - FRCFLCallBack.MessageCode(0);
  // The callback module's codes run at least 14 past its first row, so a stride under 15 would let
  // them overlap those of the error module.
  EXPECT_GE(stride, 15);
  EXPECT_EQ(stride % 10, 0);
}

}  // namespace
}  // namespace fr::blends_test
