// Chains whose surgery meets cylinder faces the way file parts have them: a chamfer ending on
// a hole wall in two halves along their seam lines, and a restored edge that only touches
// the face its vertex is cut by. Both go by surgery (no face deletion), the sharp body as
// built comes back and passes the check.

#include "BlendsTestSupport.h"
#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "blends/suppress/CflSmartRecords.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "features/CflFeature.h"
#include "fixtures/CylSurgeryFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace fr::blends_test {
namespace {

struct CylSurgeryRecognised {
  AFRList<CflFeature*> features;
  AFRList<CflChain*> chains;
  ~CylSurgeryRecognised() {
    CflDeleteChains(chains);
    CflDeleteFeatures(features);
  }
};

class CylSurgery : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

TEST_F(CylSurgery, AChamferEndingOnHalfHoleWallsGoesBySurgery) {
  constexpr double dx = 0.06, dy = 0.04, dz = 0.01, r = 0.008, d = 0.0015;
  for (const Placement& c : kPlacements) {
    SCOPED_TRACE(c.id);
    const PK_BODY_t body = fixtures::makeChamferedHoleInHalves(dx, dy, dz, r, d);
    ASSERT_NE(body, 0);
    ASSERT_NO_FATAL_FAILURE(MoveBody(body, c.x, c.y, c.z));
    CylSurgeryRecognised rec;
    ASSERT_TRUE(CflRecognizeFilletsAndChamfers(body, rec.features).ok());
    ASSERT_TRUE(CflChainChamfils(rec.features, rec.chains).ok());
    ASSERT_EQ(rec.chains.num_entry(), 1);
    EXPECT_EQ(rec.chains[0]->GetFeatureFaces().num_entry(), 2);  // the two halves of the cone
    CflSmartSuppressor smart;
    ASSERT_TRUE(CflSuppressAllChains(body, rec.chains, &smart).ok());
    EXPECT_TRUE(rec.chains[0]->IsSuppressed());
    EXPECT_EQ(smart.GetFailureRow(rec.chains[0]), -1);  // surgery, not face deletion
    int faces = 0;
    ASSERT_EQ(PK_BODY_ask_faces(body, &faces, nullptr), 0);
    EXPECT_EQ(faces, 8);  // six block faces and the wall's two halves
    const double sharp = dx * dy * dz - M_PI * r * r * dz;
    EXPECT_NEAR(fixtures::measuredVolume(body), sharp, 1e-9 * sharp);
    EXPECT_TRUE(fixtures::isValid(body));
  }
}

// The geometry step reached directly: the cutting face of a vertex is a cylinder that the
// restored edge's new curve only touches (a line tangent to it within the modelling
// library's precision), which the curve and surface intersection does not report.
class Probe : public CflSmartSuppressor {
 public:
  using CflSmartSuppressor::IntersectVertexPoint;
};

TEST_F(CylSurgery, ARestoredEdgeTouchingTheCuttingFaceGivesTheTouchingPoint) {
  constexpr double r = 0.02, h = 0.03;
  const PK_BODY_t body = fixtures::makeHalfCylinderToSeam(r, h);
  ASSERT_NE(body, 0);
  // The chord at the bottom (along x, y = 0): at its vertex (r, 0, 0) the face across the
  // next edge of its loop in the flat face is the curved wall.
  const PK_EDGE_t chord = fixtures::edgeAt(body, 0, 0, 0);
  const PK_VERTEX_t corner = fixtures::vertexAt(body, r, 0, 0);
  ASSERT_NE(chord, 0);
  ASSERT_NE(corner, 0);
  struct Case {
    const char* id;
    double off;  // how far out of the wall the line runs
    int found;
  };
  const Case kCases[] = {{"Touching", 2e-9, 1}, {"Missing", 1e-5, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    CflCreatedEdgeGeom edge;
    edge.edge = chord;
    edge.curve = fixtures::makeLine(r + c.off, -0.01, 0, 0, 1, 0);  // tangent to the wall
    CflCreatedVertexGeom vertex;
    vertex.vertex = corner;
    vertex.kind = 1;
    vertex.edgeGeom = &edge;
    vertex.position = FRPosition(r, 0.004, 0);
    Probe probe;
    EXPECT_EQ(probe.IntersectVertexPoint(&vertex), c.found);
    if (c.found) {
      EXPECT_NEAR(vertex.newPosition.x(), r + c.off, 1e-12);
      EXPECT_NEAR(vertex.newPosition.y(), 0, 1e-7);
      EXPECT_NEAR(vertex.newPosition.z(), 0, 1e-12);
    }
  }
}

}  // namespace
}  // namespace fr::blends_test
