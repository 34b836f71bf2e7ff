// How the faces of each edge of the sample part meet, as a machinist reads the part: every
// sharp edge of the block, the hole and the top of the counterbore is convex with the faces
// at right angles; the chamfer's side edges are convex at 45 degrees; the fillet meets its
// neighbours tangentially and rounds off a convex corner; only the counterbore's floor meets
// its wall in a concave corner. Read inside out (body sense off), convex and concave
// exchange and every angle a becomes 2 pi - a.

#include "ModelerTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "fixtures/Numbers.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

#include <cmath>
#include <string>

namespace fr::modeler_test {
namespace {

using P = fixtures::SamplePart;

using fr::fixtures::kPi;

struct Expected {
  std::string what;
  mil_ed_convexity cls;
  double angle;
};

// The class of an edge of the sample part from where it lies and what curve it runs on.
Expected expectedFor(int edge) {
  const FRBox b = boxOf(edge);
  const double dz = b.high().z() - b.low().z();
  const double midX = (b.low().x() + b.high().x()) / 2, midY = (b.low().y() + b.high().y()) / 2;
  if (curveClassOf(edge) == PK_CLASS_circle && nearly(midX, P::holeX, 1e-6) &&
      nearly(midY, P::holeY, 1e-6)) {
    const double r = (b.high().x() - b.low().x()) / 2;
    const double z = b.low().z();
    if (nearly(r, P::cbR, 1e-6) && nearly(z, P::dz - P::cbDepth, 1e-6)) {
      return {"counterbore floor rim", MIL_EDGE_CONCAVE, 3 * kPi / 2};
    }
    return {"hole or counterbore circle", MIL_EDGE_CONVEX, kPi / 2};
  }
  if (nearly(dz, P::dz, 1e-9)) {  // vertical edges
    const double x = b.low().x(), y = b.low().y();
    if ((nearly(x, P::dx - P::filletR) && nearly(y, P::dy)) ||
        (nearly(x, P::dx) && nearly(y, P::dy - P::filletR))) {
      return {"fillet side", MIL_EDGE_SMOOTH_CONVEX, 0.0};
    }
    if ((nearly(x, 0.0) && nearly(y, P::dy - P::chamfer)) ||
        (nearly(x, P::chamfer) && nearly(y, P::dy))) {
      return {"chamfer side", MIL_EDGE_CONVEX, kPi / 4};
    }
  }
  return {"block edge", MIL_EDGE_CONVEX, kPi / 2};
}

mil_ed_convexity inverted(mil_ed_convexity c) {
  if (c == MIL_EDGE_CONVEX) return MIL_EDGE_CONCAVE;
  if (c == MIL_EDGE_CONCAVE) return MIL_EDGE_CONVEX;
  return c;
}

class Convexity : public ModelerTest {};

TEST_F(Convexity, EveryEdgeOfTheSamplePartFromEitherCoedgeAndEitherBodySense) {
  const MOD_BODY body(fixtures::makeSamplePart());
  ASSERT_FALSE(body.isNULL());
  MODENT_LIST edges;
  ASSERT_GT(body.all_edges(edges), 0);
  int concave = 0, smooth = 0;
  for (int sense = 1; sense >= 0; --sense) {
    ASSERT_EQ(mil_set_control_state(MIL_CONTROL_BODY_SENSE, sense), 1);
    for (int i = 0; i < edges.num_ents(); ++i) {
      const MOD_EDGE edge(edges.get(i));
      Expected e = expectedFor(edge.data());
      if (sense == 0) {
        e.cls = inverted(e.cls);
        if (e.angle != 0.0) e.angle = 2 * kPi - e.angle;
      }
      const MOD_COEDGE coedge = edge.coedge();
      const MOD_COEDGE partner = coedge.partner();
      ASSERT_FALSE(partner.isNULL()) << e.what;
      for (const MOD_COEDGE& c : {coedge, partner}) {
        double mid = -1.0, start = -1.0, end = -1.0;
        EXPECT_EQ(c.edge_mid_convexity(&mid), e.cls) << e.what << " edge " << edge.data();
        EXPECT_NEAR(mid, e.angle, 1e-6) << e.what;
        // Straight and circular edges meet their faces the same way all along.
        EXPECT_EQ(c.edge_start_convexity(&start), e.cls) << e.what;
        EXPECT_EQ(c.edge_end_convexity(&end), e.cls) << e.what;
        EXPECT_NEAR(start, e.angle, 1e-6) << e.what;
        EXPECT_NEAR(end, e.angle, 1e-6) << e.what;
      }
      if (sense == 1) {
        concave += e.cls == MIL_EDGE_CONCAVE;
        smooth += e.cls == MIL_EDGE_SMOOTH_CONVEX;
      }
    }
  }
  // The part has one concave rim and two tangent fillet sides.
  EXPECT_EQ(concave, 1);
  EXPECT_EQ(smooth, 2);
}

TEST_F(Convexity, VertexClassFollowsTheEdgesMeetingThere) {
  const PK_BODY_t body = fixtures::makeSamplePart();
  // A corner of the block away from the features: three convex edges.
  const MOD_EDGE corner(edgeWithBox(body, 0, 0, 0, P::dx, 0, 0));
  ASSERT_FALSE(corner.isNULL());
  EXPECT_EQ(corner.coedge().vertex_convexity(0), MIL_VERTEX_CONVEX);
  EXPECT_EQ(corner.coedge().partner().vertex_convexity(1), MIL_VERTEX_CONVEX);
  // The counterbore's floor rim is a ring edge: no vertex to classify.
  const MOD_EDGE rim(edgeWithBox(body, P::holeX - P::cbR, P::holeY - P::cbR, P::dz - P::cbDepth,
                                 P::holeX + P::cbR, P::holeY + P::cbR, P::dz - P::cbDepth));
  ASSERT_FALSE(rim.isNULL());
  EXPECT_EQ(rim.coedge().vertex_convexity(0), MIL_VERTEX_UNDETERMINED);
  EXPECT_EQ(MOD_COEDGE().vertex_convexity(0), MIL_VERTEX_UNDETERMINED);
}

TEST_F(Convexity, FacesMeetingAtTheFloorRimAreAdjacentAndConcave) {
  const PK_BODY_t body = fixtures::makeSamplePart();
  const double floorZ = P::dz - P::cbDepth;
  const MOD_FACE floor(faceWithBox(body, P::holeX - P::cbR, P::holeY - P::cbR, floorZ,
                                   P::holeX + P::cbR, P::holeY + P::cbR, floorZ));
  const MOD_FACE wall(faceWithBox(body, P::holeX - P::cbR, P::holeY - P::cbR, floorZ,
                                  P::holeX + P::cbR, P::holeY + P::cbR, P::dz));
  const MOD_FACE hole(faceWithBox(body, P::holeX - P::holeR, P::holeY - P::holeR, 0,
                                  P::holeX + P::holeR, P::holeY + P::holeR, floorZ));
  ASSERT_FALSE(floor.isNULL());
  ASSERT_FALSE(wall.isNULL());
  ASSERT_FALSE(hole.isNULL());
  int convex = -1;
  EXPECT_EQ(floor.IsAdjacent(wall, convex), 1);
  EXPECT_EQ(convex, 0);
  EXPECT_EQ(floor.IsAdjacent(hole, convex), 1);
  EXPECT_EQ(convex, 1);
  convex = -1;
  EXPECT_EQ(wall.IsAdjacent(hole, convex), 0);
  EXPECT_EQ(convex, -1);
  EXPECT_EQ(wall.AreConnected(hole, 1), 0);
  // The floor's inner loop is bounded by a convex edge: the hole goes down, nothing rises.
  MODENT_LIST rising;
  floor.get_internal_protrusion_loops(rising);
  EXPECT_EQ(rising.num_ents(), 0);
}

TEST_F(Convexity, LaminarEdgesAreUndetermined) {
  const PK_BODY_t sheet = fixtures::makeHoledSheet(0.04, 0.03, 0.005);
  MODENT_LIST edges;
  ASSERT_GT(MOD_BODY(sheet).all_edges(edges), 0);
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_COEDGE c = MOD_EDGE(edges.get(i)).coedge();
    EXPECT_TRUE(c.partner().isNULL());
    double angle = -1.0;
    EXPECT_EQ(c.edge_mid_convexity(&angle), MIL_EDGE_UNDETERMINED);
    EXPECT_EQ(angle, 0.0);
    EXPECT_EQ(c.edge_start_convexity(), MIL_EDGE_UNDETERMINED);
    EXPECT_EQ(c.edge_end_convexity(), MIL_EDGE_UNDETERMINED);
  }
}

TEST_F(Convexity, CrossCurvatureOfTheFilletIsItsCurvatureWithTheOutwardSign) {
  const PK_BODY_t body = fixtures::makeSamplePart();
  const MOD_EDGE side(
      edgeWithBox(body, P::dx - P::filletR, P::dy, 0, P::dx - P::filletR, P::dy, P::dz));
  ASSERT_FALSE(side.isNULL());
  const MOD_COEDGE c = side.coedge();
  const MOD_COEDGE onFillet =
      surfaceClassOf(c.owner_face().data()) == PK_CLASS_cyl ? c : c.partner();
  const MOD_COEDGE onPlane = onFillet.partner();
  // A convex round bends away from its outward normal: +1 / r across the edge.
  EXPECT_NEAR(onFillet.param_cross(onFillet.mid_param()), 1.0 / P::filletR, 1e-6);
  EXPECT_NEAR(onPlane.param_cross(onPlane.mid_param()), 0.0, 1e-9);
}

}  // namespace
}  // namespace fr::modeler_test
