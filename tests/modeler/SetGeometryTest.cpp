// Attaching a curve moves both ends of the edge in one change; a refusal must still put
// both back.

#include "ModelerTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/MilSetGeometry.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLVertex.h"

namespace fr::modeler_test {
namespace {

using SetGeometry = ModelerTest;

TEST_F(SetGeometry, ARefusedCurvePutsBothMovedEndsBack) {
  const MOD_BODY block(fixtures::makeBlock(1, 1, 1));
  const MOD_EDGE edge(fixtures::edgeAt(block.data(), 0.5, 0, 0));
  const MOD_CURVE old = edge.geometry();
  const MOD_VERTEX start = edge.start_vertex();
  const MOD_VERTEX end = edge.end_vertex();
  const FRPosition startAt = start.get_point();
  const FRPosition endAt = end.get_point();
  // On the bottom face but not the front one: both ends move onto it, then the curve is
  // refused.
  const MOD_CURVE inside =
      MIL_MODELER::mil_modeler.CreateLineSegment(FRPosition(0, 0.3, 0), FRPosition(1, 0.3, 0));
  EXPECT_EQ(MilSetGeometry().SetEdgeGeometry(edge, inside, 1, FRPosition(0, 0.3, 0),
                                             FRPosition(1, 0.3, 0)),
            0);
  EXPECT_EQ(edge.geometry().data(), old.data());
  EXPECT_EQ(start.get_point(), startAt);
  EXPECT_EQ(end.get_point(), endAt);
  EXPECT_EQ(block.check(), 1);
}

}  // namespace
}  // namespace fr::modeler_test
