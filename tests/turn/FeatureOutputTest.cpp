// The turned-feature output: neutral answers of empty views and features, code mapping,
// views filled from a groove found on a part, and who deletes what.

#include "GrooveTestSupport.h"
#include "turn/AafrFeature.h"
#include "turn/AafrProfile.h"
#include "turn/TfrFeature.h"

#include <cmath>

namespace fr::turn_test {
namespace {

TEST(TurnedFeatureOutput, NeutralAnswers) {
  TfrFeature empty(nullptr);
  EXPECT_EQ(empty.GetCategory(), 3);
  EXPECT_EQ(empty.GetGrooveType(), 6);
  EXPECT_EQ(empty.GetNumEdges(), 0);
  EXPECT_EQ(empty.GetName(), nullptr);
  TfrFeature* parent = &empty;
  empty.GetParent(parent);
  EXPECT_EQ(parent, nullptr);
  AFRList<TfrEdgeElem*> views;
  EXPECT_EQ(empty.FillEdgeElems(views), 0);
  double dims[6] = {7, 7, 7, 7, 7, 7}, dir[3] = {7, 7, 7};
  EXPECT_EQ(empty.GetDimensions(dir, dims), 0);
  EXPECT_EQ(dims[0], 7.0) << "nothing written";
  const TfrEdge edge;
  EXPECT_EQ(edge.GetBlendKind(), 2);
  EXPECT_EQ(edge.IsBlend(), 0);
  int tag = 5;
  edge.GetCoedge(tag);
  EXPECT_EQ(tag, 0);
  double length = 3.0;
  edge.GetLength(length);
  EXPECT_EQ(length, 3.0);
  EXPECT_EQ(TfrArc().GetRadius(), 0.0);
  EXPECT_EQ(TfrEntity().IsConvex(), 0);
}

TEST(TurnedFeatureOutput, CodesOutsideTheirRangesMapToNone) {
  auto* groove = new AafrFeature("x");
  groove->SetCategory(7);
  groove->SetGrooveType(9);
  const TfrFeature f(groove);
  EXPECT_EQ(f.GetCategory(), 3);
  EXPECT_EQ(f.GetGrooveType(), 6);
  int orientation = -1;
  f.GetOrientationClass(orientation);
  EXPECT_EQ(orientation, 3) << "walls unset: no shoulders to compare";
}

// A wrapper made for a parent link wraps a groove another wrapper owns: deleting either frees
// each groove once (the sanitizer run of the tests would see a double free or a leak).
TEST(TurnedFeatureOutput, ParentWrappersAndOwnership) {
  auto* outer = new AafrFeature("outer");
  auto* inner = new AafrFeature("inner");
  inner->SetParent(outer);
  auto* innerWrapper = new TfrFeature(inner);
  TfrFeature* made = nullptr;
  innerWrapper->GetParent(made);
  ASSERT_NE(made, nullptr);
  AafrFeature* wrapped = nullptr;
  made->GetGroove(wrapped);
  EXPECT_EQ(wrapped, outer);
  EXPECT_EQ(made->OwnsGroove(), 0);
  // The outer groove's wrapper enters the list: the link's wrapper hands its groove over.
  TfrFeature* listed = innerWrapper->ReleaseParent();
  EXPECT_EQ(listed, made);
  EXPECT_EQ(listed->OwnsGroove(), 1);
  innerWrapper->SetParent(listed);
  delete innerWrapper;
  delete listed;
}

class OutputOfARun : public TurnTest {};

TEST_F(OutputOfARun, ViewsOfASquareGroove) {
  GrooveRun run(SquareGrooveShaft());
  ASSERT_EQ(run.grooves.size(), 1u);
  AafrFeature* groove = run.grooves[0];
  // The run owns the groove; the wrapper gives it back before it goes.
  TfrFeature f(groove);
  EXPECT_EQ(f.GetCategory(), 0);
  EXPECT_EQ(f.GetGrooveType(), 0);
  EXPECT_STREQ(f.GetName(), "OD Square Groove");
  EXPECT_EQ(f.GetNumEdges(), 3);
  EXPECT_EQ(f.GetNumVertices(), 4);
  EXPECT_EQ(f.GetNumEntities(), 7);
  double dir[3], dims[6];
  ASSERT_EQ(f.GetDimensions(dir, dims), 1);
  EXPECT_NEAR(dims[0], 0.005, 1e-7);
  EXPECT_NEAR(dims[4], 0.003, 1e-7);
  EXPECT_NEAR(dir[1], 1.0, 1e-9);
  TfrEdge wall;
  f.FillEdge(wall, 0);
  TfrVertex corner;
  wall.FillEndVertex(corner);
  double at[3];
  corner.GetPosition(at);
  EXPECT_NEAR(at[0], 0.045, 1e-9);
  EXPECT_NEAR(at[1], 0.017, 1e-9);
  TfrEdge nothing;
  f.FillEdge(nothing, 3);
  AafrEdge* none = groove->GetEdge(0);
  nothing.GetAafrEdge(none);
  EXPECT_EQ(none, nullptr) << "beyond the last edge";
  TfrVertex untouched(groove->GetVertex(2));
  f.FillVertex(untouched, -1);
  EXPECT_EQ(untouched.GetAafrVertex(), groove->GetVertex(2));
  TfrEntity bottom;
  f.FillEntity(bottom, 3);
  int index = -1;
  EXPECT_EQ(f.ContainsEntity(bottom, index), 1);
  EXPECT_EQ(index, 3);
  // Edge elements: one view too many leaves every view as it was.
  AFRList<TfrEdgeElem*> views;
  std::vector<TfrEdgeElem> elems(static_cast<size_t>(f.GetNumEdgeElems() + 1));
  for (TfrEdgeElem& e : elems) views.push(&e);
  EXPECT_EQ(f.FillEdgeElems(views), 0);
  for (TfrEdgeElem& e : elems) EXPECT_EQ(e.GetElement(), nullptr);
  double rotation[9], translation[3], scale = 0.0;
  int rotate = -1, reflect = -1, shear = -1;
  f.GetTransform(rotation, translation, scale, rotate, reflect, shear);
  EXPECT_EQ(scale, 1.0);
  EXPECT_EQ(rotation[0], 1.0);
  f.SetGroove(nullptr);
}

TEST(TurnedFeatureOutput, EdgeElemPartFacesAppend) {
  TfrEdgeElement element;
  AFRList<int> group;
  group.push(11);
  group.push(12);
  element.SetPartFaces(group);
  const TfrEdgeElem view(&element);
  AFRList<int> out;
  out.push(10);
  view.GetPartFaces(out);
  ASSERT_EQ(out.num_entry(), 3);
  EXPECT_EQ(out[0], 10);
  EXPECT_EQ(out[2], 12);
}

}  // namespace
}  // namespace fr::turn_test
