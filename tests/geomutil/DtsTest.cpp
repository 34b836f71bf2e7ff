// Descriptor counts of faces whose outlines are known from the build: the sample part's top,
// bottom, counterbore floor and rounded corner; a step's floor, with one concave side; an
// L-shaped plate with one inside corner; a cylinder's end disc, bounded by one circle.

#include "GeomutilTestSupport.h"
#include "fixtures/GeomutilFixtures.h"
#include "fixtures/PartFixtures.h"
#include "geomutil/FRDts.h"
#include "modeler/topology/MDLFace.h"

namespace fr::geomutil_test {
namespace {

using P = fixtures::SamplePart;

class Dts : public GeomutilTest {};

struct Expected {
  const char* face;
  int edges, outerCoedges, innerLoops, convex, concave, smoothConvex, transitions, concaveChains;
};

TEST_F(Dts, CountsOfTheSamplePartsFaces) {
  const MOD_BODY body(fixtures::makeSamplePart());
  const double floorZ = P::dz - P::cbDepth;
  const int top = FacesWhere(body, FlatAt(2, P::dz)).at(0);
  const int bottom = FacesWhere(body, FlatAt(2, 0.0)).at(0);
  const int floor = FaceWithBox(body, P::holeX - P::cbR, P::holeY - P::cbR, floorZ,
                                P::holeX + P::cbR, P::holeY + P::cbR, floorZ);
  const int fillet =
      FaceWithBox(body, P::dx - P::filletR, P::dy - P::filletR, 0, P::dx, P::dy, P::dz);
  ASSERT_NE(floor, 0);
  ASSERT_NE(fillet, 0);
  // Top and bottom: four sides, the chamfer and the fillet round the outside, all convex;
  // one hole. The counterbore floor: a concave rim outside, the hole's convex edge inside.
  // The fillet: two convex arcs and two smooth convex sides.
  const std::pair<int, Expected> cases[] = {
      {top, {"top", 7, 6, 1, 7, 0, 0, 0, 0}},
      {bottom, {"bottom", 7, 6, 1, 7, 0, 0, 0, 0}},
      {floor, {"counterbore floor", 2, 1, 1, 1, 1, 0, 0, 0}},
      {fillet, {"fillet", 4, 4, 0, 4, 0, 2, 0, 0}},
  };
  FRDts dts;
  for (const auto& [tag, e] : cases) {
    SCOPED_TRACE(e.face);
    const MOD_FACE face(tag);
    EXPECT_EQ(dts.GetNumEdges(face), e.edges);
    EXPECT_EQ(dts.GetNumEdgesOnOuterLoops(face), e.outerCoedges);
    EXPECT_EQ(dts.GetNumInnerLoops(face), e.innerLoops);
    EXPECT_EQ(dts.GetCoedgesOfConvexityType(face, FR_CONVEXITY_CONVEX), e.convex);
    EXPECT_EQ(dts.GetCoedgesOfConvexityType(face, FR_CONVEXITY_CONCAVE), e.concave);
    EXPECT_EQ(dts.GetCoedgesOfConvexityType(face, MIL_EDGE_SMOOTH_CONVEX), e.smoothConvex);
    EXPECT_EQ(dts.GetNumConvexityTransitions(face), e.transitions);
    EXPECT_EQ(dts.GetNumChainsOfConcaveVertices(face), e.concaveChains);
  }
}

TEST_F(Dts, ConvexityListsAreAppendedOuterThenInner) {
  const MOD_BODY body(fixtures::makeSamplePart());
  const MOD_FACE top(FacesWhere(body, FlatAt(2, P::dz)).at(0));
  MODENT_LIST outer, inner;
  EXPECT_EQ(FRDts().GetCoedgesOfConvexityType(top, FR_CONVEXITY_CONVEX, &outer, &inner), 7);
  EXPECT_EQ(outer.num_ents(), 6);
  EXPECT_EQ(inner.num_ents(), 1);
  EXPECT_EQ(FRDts().GetCoedgesOfConvexityType(top, MIL_EDGE_CONVEX, &outer, nullptr), 7);
  EXPECT_EQ(outer.num_ents(), 12);  // appended, not cleared
}

TEST_F(Dts, AStepFloorWithOneConcaveSideChangesConvexityTwice) {
  const double dx = 0.1, dy = 0.06, dz = 0.04;
  const MOD_BODY body(fixtures::makeBlock(dx, dy, dz));
  ASSERT_EQ(fixtures::cutBox(body.data(), 0.06, -0.01, 0.03, 0.11, 0.07, 0.05), 0);
  const MOD_FACE floor(FaceWithBox(body, 0.06, 0, 0.03, dx, dy, 0.03));
  ASSERT_FALSE(floor.isNULL());
  FRDts dts;
  EXPECT_EQ(dts.GetCoedgesOfConvexityType(floor, FR_CONVEXITY_CONCAVE), 1);
  EXPECT_EQ(dts.GetNumConvexityTransitions(floor), 2);
  // Its corners are all convex.
  EXPECT_EQ(dts.GetNumChainsOfConcaveVertices(floor), 0);
}

TEST_F(Dts, AnLShapedFaceHasOneRunOfConcaveCorners) {
  const MOD_BODY plate(fixtures::makeLPlate(0.002));
  const MOD_FACE top(FacesWhere(plate, FlatAt(2, 0.002)).at(0));
  FRDts dts;
  EXPECT_EQ(dts.GetNumChainsOfConcaveVertices(top), 1);
  EXPECT_EQ(dts.GetNumConvexityTransitions(top), 0);  // every edge convex
  MODENT_LIST outer;
  top.all_coedges(&outer, nullptr);
  EXPECT_EQ(dts.GetNumRedundantEdges(outer), 0);
}

TEST_F(Dts, RedundantEdgesBorderOneNeighbourTwice) {
  // A block's top edge along y = 0 split in two: both pieces border the front face.
  const double a = 0.02;
  const MOD_BODY body(fixtures::makeBlock(a, a, a));
  ASSERT_EQ(fixtures::splitEdge(body.data(), EdgeWithBox(body, 0, 0, a, a, 0, a), 0.5), 0);
  const MOD_FACE top(FacesWhere(body, FlatAt(2, a)).at(0));
  MODENT_LIST outer;
  top.all_coedges(&outer, nullptr);
  ASSERT_EQ(outer.num_ents(), 5);
  FRDts dts;
  EXPECT_EQ(dts.GetNumRedundantEdges(outer), 1);
  EXPECT_EQ(dts.GetNumEdges(top), 5);

  // A face bounded by a single closed edge is never counted.
  const MOD_BODY cylinder(fixtures::makeCylinder(0.01, 0.02));
  const MOD_FACE disc(FacesWhere(cylinder, FlatAt(2, 0.0)).at(0));
  MODENT_LIST circle;
  disc.all_coedges(&circle, nullptr);
  EXPECT_EQ(dts.GetNumEdgesOnOuterLoops(disc), 1);
  EXPECT_EQ(dts.GetNumRedundantEdges(circle), 0);
}

TEST_F(Dts, TheDescriptorAttributeIsMadeOncePerFace) {
  const MOD_BODY body(fixtures::makeBlock(0.02, 0.02, 0.02));
  const MOD_FACE face(FacesWhere(body, FlatAt(2, 0.02)).at(0));
  EXPECT_EQ(FindFRDtsAttrib(face.entity()), nullptr);
  FRDtsAttrib* made = CreateFRDtsAttrib(face.entity());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(CreateFRDtsAttrib(face.entity()), made);
  EXPECT_EQ(FindFRDtsAttrib(face.entity()), made);
  EXPECT_EQ(made->GetDts1(), -1);
  EXPECT_EQ(made->GetDts6(), -1);
  made->SetDts3(4);
  EXPECT_EQ(FindFRDtsAttrib(face.entity())->GetDts3(), 4);
  EXPECT_EQ(CreateFRDtsAttrib(MOD_ENT()), nullptr);

  DeleteFRDtsAttrib(face.entity());
  EXPECT_EQ(FindFRDtsAttrib(face.entity()), nullptr);
  // An attribute still on a face when the definition goes is deleted with it.
  ASSERT_NE(CreateFRDtsAttrib(face.entity()), nullptr);
  RemoveFRDtsAttribType();
  EXPECT_EQ(FindFRDtsAttrib(face.entity()), nullptr);
}

}  // namespace
}  // namespace fr::geomutil_test
