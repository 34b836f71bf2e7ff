// Face, body, sheet and corner queries on blocks, pockets, the sample part, an L-shaped
// plate and a cylinder split into halves, with answers from the build dimensions.

#include "GeomutilTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "fixtures/GeomutilFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModelerFixtures.h"
#include "fixtures/PartFixtures.h"
#include "geomutil/FRBodyUtil.h"
#include "geomutil/FRCurveUtil.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRSheetUtil.h"
#include "geomutil/FRVertexUtil.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>

namespace fr::geomutil_test {
namespace {

// Checks the face, vertex, body and sheet queries on small solids and sheets whose sizes fix the
// answers. Faces are mostly found by their bounding box or by a condition on it, handed to a query
// as a face or a list of tags, and the result is compared with counts, areas or positions worked
// out by hand. Tests that may leave working bodies behind also compare the number of parts in the
// session before and after. Failure paths are covered too: null bodies, faces and coedges, empty
// lists and zero counts.
class FaceUtil : public GeomutilTest {};

TEST_F(FaceUtil, SurfaceTypesCoedgesByConvexityAndSideWalls) {
  const double dx = 0.1, dy = 0.06, dz = 0.04;
  const MOD_BODY body(fixtures::makeBlock(dx, dy, dz));
  // The cut runs from z = 0.03 to 0.05, past the top at 0.04, so the pocket is open above and 0.01
  // deep.
  ASSERT_EQ(fixtures::cutBox(body.data(), 0.03, 0.02, 0.03, 0.07, 0.04, 0.05), 0);
  const MOD_FACE floor(FaceWithBox(body, 0.03, 0.02, 0.03, 0.07, 0.04, 0.03));
  const MOD_FACE bottom(FaceWithBox(body, 0, 0, 0, dx, dy, 0));
  FRFaceUtil util;
  EXPECT_EQ(util.GetSimplifiedSurfaceType(floor), mil_surf_plane);
  EXPECT_EQ(util.GetSimplifiedSurfaceType(MOD_FACE()), mil_surf_unknown);

  MODENT_LIST outer, inner;
  util.GetConcaveCoedges(floor, &outer, &inner);
  // The pocket's four walls rise from the floor, so its four sides are concave, and with nothing
  // standing on the floor there is no inner loop.
  EXPECT_EQ(outer.num_ents(), 4);
  EXPECT_EQ(inner.num_ents(), 0);
  MODENT_LIST convex;
  // Either list may be null when the caller wants only the other one.
  util.GetConvexCoedges(bottom, &convex, nullptr);
  EXPECT_EQ(convex.num_ents(), 4);
  MODENT_LIST none;
  util.GetConvexCoedges(floor, &none, nullptr);
  EXPECT_EQ(none.num_ents(), 0);

  // Vertical means at right angles to the given face, not upright along z: the same query is put
  // to a side face below.
  EXPECT_EQ(util.AreAllSideFacesVertical(floor), 1);
  // The side face next to a rounded edge meets the round tangentially: not a right angle.
  const MOD_BODY rounded(fixtures::makeFilletedBlock(0.02, 0.02, 0.02, 0.005));
  EXPECT_EQ(
      util.AreAllSideFacesVertical(MOD_FACE(FaceWithBox(rounded, 0.02, 0, 0, 0.02, 0.015, 0.02))),
      0);
  // The rounded wall also stands square on the top face, so the fillet does no harm when seen from
  // here.
  EXPECT_EQ(util.AreAllSideFacesVertical(MOD_FACE(FacesWhere(rounded, FlatAt(2, 0.02)).at(0))), 1);

  // Nothing rises inside the top face's opening; a boss rises inside its base face's loop.
  EXPECT_EQ(util.CheckInnerLoopOfFaceForProtusions(
                *std::make_unique<MOD_FACE>(FacesWhere(body, FlatAt(2, dz)).at(0))),
            0);
  const MOD_BODY boss(fixtures::makeBossBlock(0.04, 0.04, 0.02, 0.02, 0.02, 0.005, 0.01));
  // The boss stands on this face, so its foot forms an inner loop there.
  MOD_FACE base(FaceWithBox(boss, 0, 0, 0.02, 0.04, 0.04, 0.02));
  EXPECT_EQ(util.CheckInnerLoopOfFaceForProtusions(base), 1);
}

TEST_F(FaceUtil, SplineFacesOfASimplerKindAreTypedAsTheirShape) {
  const MOD_BODY body(fixtures::makeSplineCylinder(0.01, 0.02));
  const std::vector<int> side =
      FacesWhere(body, [](const FRBox& b) { return b.high().z() - b.low().z() > 0.01; });
  ASSERT_EQ(side.size(), 1u);
  // The wall is a cylinder in shape, and the expected answer for it is the cone type, not a spline
  // type.
  EXPECT_EQ(FRFaceUtil().GetSimplifiedSurfaceType(MOD_FACE(side[0])), mil_surf_cone);
}

TEST_F(FaceUtil, SizesBoxesAndNeighbourhoods) {
  const double dx = 0.03, dy = 0.01, dz = 0.02;
  const MOD_BODY body(fixtures::makeBlock(dx, dy, dz));
  const int xFace = FaceWithBox(body, 0, 0, 0, 0, dy, dz);  // diagonal 0.0224
  const int yFace = FaceWithBox(body, 0, 0, 0, dx, 0, dz);  // 0.0361
  const int zFace = FaceWithBox(body, 0, 0, 0, dx, dy, 0);  // 0.0316
  FRFaceUtil util;
  AFRList<int> faces = ListOf({yFace, xFace, zFace});
  util.SortFacesBasedOnSize(faces);
  // Smallest first, by the box diagonals noted above.
  EXPECT_EQ(TagsOf(faces), (std::vector<int>{xFace, zFace, yFace}));
  EXPECT_EQ(util.GetLargerFace(MOD_FACE(xFace), MOD_FACE(yFace)).data(), yFace);
  const int xFar = FaceWithBox(body, dx, 0, 0, dx, dy, dz);
  // Opposite faces are equally large; on a tie the first argument is returned.
  EXPECT_EQ(util.GetLargerFace(MOD_FACE(xFace), MOD_FACE(xFar)).data(), xFace);

  const FRBox both = util.GetUnionBox(ListOf({xFace, xFar}));
  EXPECT_NEAR(both.high().x() - both.low().x(), dx, 1e-9);
  EXPECT_EQ(util.GetUnionBox(AFRList<int>()).empty(), 1);
  // Reaches only 0.001 into the block at the origin, where three faces meet. They are collected
  // although they extend far beyond the box, so touching it is enough.
  FRBox corner(FRPosition(-1, -1, -1), FRPosition(0.001, 0.001, 0.001));
  AFRList<int> touching;
  // Dereferencing the temporary pointer gives a modifiable copy of the const body handle, which
  // lives until the end of the full expression.
  EXPECT_EQ(util.CollectFacesWithinBox(*std::make_unique<MOD_BODY>(body), corner, touching), 3);

  AFRList<int> adjacent;
  util.GetAdjacentFaces(ListOf({zFace}), adjacent);
  // The four sides; the opposite face shares no edge with this one.
  EXPECT_EQ(adjacent.num_entry(), 4);
  MODENT_LIST ring, pair;
  pair.push(zFace);
  pair.push(xFace);
  util.GetNeighbourFaces(pair, ring);
  // Each face of the pair touches three faces outside it. Both count the two y faces, so the union
  // is 3 + 3 - 2 = 4, without duplicates.
  EXPECT_EQ(ring.num_ents(), 4);  // the other four faces, not the pair itself
  EXPECT_FALSE(ring.find(zFace));

  EXPECT_EQ(util.AreConnected(ListOf({zFace})), 1);
  // Two faces count as connected only through the faces in the list; the sides that join these two
  // are not in it.
  EXPECT_EQ(util.AreConnected(ListOf({xFace, xFar})), 0);
  EXPECT_EQ(util.AreConnected(ListOf({xFace, zFace})), 1);

  AFRList<int> grown = ListOf({zFace});
  // The second list is both the seed and the result. With no bounding faces it spreads over the
  // whole block.
  util.GetFacesBoundedByFaceList(AFRList<int>(), grown);
  EXPECT_EQ(grown.num_entry(), 6);
  AFRList<int> fenced = ListOf({zFace});
  util.GetFacesBoundedByFaceList(ListOf({xFace, xFar}), fenced);
  // The seed, the two y faces and the opposite z face. The bounding faces stop the spread and are
  // not added themselves.
  EXPECT_EQ(fenced.num_entry(), 4);  // both x faces block the way round

  MOD_FACE top(zFace);
  EXPECT_EQ(util.IsDegenerate(top), 0);
  EXPECT_EQ(FRNonManifoldUtil::IsNonManifoldEntityPresent(ListOf({xFace, zFace})), 0);
}

TEST_F(FaceUtil, TheOuterBoundaryOfAFaceSetIsItsLargestLoop) {
  using P = fixtures::SamplePart;
  const MOD_BODY body(fixtures::makeSamplePart());
  const std::vector<int> top = FacesWhere(body, FlatAt(2, P::dz));
  ASSERT_EQ(top.size(), 1u);
  FRFaceUtil util;
  AFRList<int> coedges = ListOf({12345});  // replaced, not appended to
  util.GetOuterBoundaryCoEdges(ListOf(top), coedges);
  ASSERT_EQ(coedges.num_entry(), 6);  // four sides, the chamfer and the fillet; not the hole
  AFRList<int> edges;
  util.GetOuterBoundaryEdges(ListOf(top), edges);
  EXPECT_EQ(edges.num_entry(), 6);
  for (int i = 0; i < coedges.num_entry(); ++i) {
    // Both queries walk the boundary in the same order, so entry i of one belongs to entry i of
    // the other.
    EXPECT_EQ(MOD_COEDGE(coedges[i]).edge().data(), edges[i]);
  }
}

TEST_F(FaceUtil, ParametersOfAPointOnAHalfCylinderStayInTheFacesOwnRange) {
  const double r = 0.01;
  const MOD_BODY body(fixtures::makeSplitCylinder(r, 0.02));
  ASSERT_FALSE(body.isNULL());
  FRFaceUtil util;
  int upper = 0;  // the half whose u runs from pi to 2 pi
  for (const int f :
       FacesWhere(body, [](const FRBox& b) { return b.high().z() - b.low().z() > 0.01; })) {
    // The bounds come as low u, high u, low v, high v.
    double box[4] = {};
    ASSERT_EQ(MOD_FACE(f).GetUVBounds(box), 1);
    if (std::fabs(box[0] - FR_PI) < 1e-6 && std::fabs(box[1] - 2 * FR_PI) < 1e-6) upper = f;
  }
  ASSERT_NE(upper, 0);
  // The point at angle 0.1 is the point at 0.1 + 2 pi.
  const FRPosition seam(r * std::cos(0.1), r * std::sin(0.1), 0.01);
  double uv[2] = {};
  EXPECT_EQ(util.GetSurfaceParam(MOD_FACE(upper), seam, uv), 1);
  // The face's u runs from 3.142 to 6.283. The plain angle 0.1 lies about 3.04 below that range,
  // while one period more, 6.383, is only 0.1 past its end, so the shifted value is expected.
  EXPECT_NEAR(uv[0], 0.1 + 2 * FR_PI, 1e-6);
  EXPECT_NEAR(uv[1], 0.01, 1e-9);
  const FRPosition inside(r * std::cos(4.0), r * std::sin(4.0), 0.01);
  EXPECT_EQ(util.GetSurfaceParam(MOD_FACE(upper), inside, uv), 1);
  // An angle already inside the face's range must come back without a shift.
  EXPECT_NEAR(uv[0], 4.0, 1e-6);
}

TEST_F(FaceUtil, IsoParameterCurvesStartAtTheLowEndOfTheFacesBox) {
  const MOD_BODY body(fixtures::makeBlock(0.02, 0.02, 0.02));
  const MOD_FACE top(FacesWhere(body, FlatAt(2, 0.02)).at(0));
  double box[4] = {};
  ASSERT_EQ(top.GetUVBounds(box), 1);
  FRFaceUtil util;
  MODENT_LIST u, v;
  // Asking for no curves at all is reported as failure.
  EXPECT_EQ(util.generateUVCurvesfromFace(top, 0, 0, u, v), 0);
  EXPECT_EQ(util.generateUVCurvesfromFace(top, 4, 2, u, v), 1);
  ASSERT_EQ(u.num_ents(), 4);
  ASSERT_EQ(v.num_ents(), 2);
  const MOD_SURFACE plane = top.geometry();
  for (int i = 0; i < 4; ++i) {
    const FRPosition p = MOD_CURVE(u.get(i)).eval_position(0.0);
    double uv[2] = {};
    ASSERT_EQ(plane.param(p, uv), 1);
    // The spacing is the width divided by the count, so the four curves lie at 0, 1/4, 1/2 and 3/4
    // of the range and none lies on the high end.
    EXPECT_NEAR(uv[0], box[0] + i * (box[1] - box[0]) / 4, 1e-9);
  }
  // The curves belong to the caller. Deleting them empties the list as well, which is checked
  // below.
  FRCurveUtil::DeleteCurves(u);
  FRCurveUtil::DeleteCurves(v);
  EXPECT_EQ(u.num_ents(), 0);
}

TEST_F(FaceUtil, CornersOfAnLShapedFace) {
  const MOD_BODY plate(fixtures::makeLPlate(0.002));
  const MOD_FACE top(FacesWhere(plate, FlatAt(2, 0.002)).at(0));
  MODENT_LIST outer;
  top.all_coedges(&outer, nullptr);
  ASSERT_EQ(outer.num_ents(), 6);
  FRVertexUtil util;
  int concave = 0, convex = 0;
  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_COEDGE c(outer.get(i));
    // The corner between a coedge and its successor is the end point of the first, which is why
    // end_pos() is checked below.
    const FRConvexity corner = util.GetVertexConvexity(c, c.next());
    EXPECT_EQ(util.GetVertexConvexity(c.next(), c), corner);  // either order
    if (corner == FR_CONVEXITY_CONCAVE) {
      ++concave;
      EXPECT_NEAR(c.end_pos().x(), 0.003, 1e-9);  // the inside corner at (3, 4) mm
      EXPECT_NEAR(c.end_pos().y(), 0.004, 1e-9);
    }
    convex += corner == FR_CONVEXITY_CONVEX;
  }
  EXPECT_EQ(concave, 1);
  // One concave and five convex corners account for all six, so no neighbouring pair was answered
  // with neither.
  EXPECT_EQ(convex, 5);
  // Two coedges of different loops, or not next to each other, make no corner.
  const MOD_COEDGE first(outer.get(0));
  EXPECT_EQ(util.GetVertexConvexity(first, first.next().next()), FR_CONVEXITY_NEITHER);
  EXPECT_EQ(util.GetVertexConvexity(first, first.partner()), FR_CONVEXITY_NEITHER);
  EXPECT_EQ(util.GetVertexConvexity(first, MOD_COEDGE()), FR_CONVEXITY_NEITHER);
}

TEST_F(FaceUtil, ABlockIsAPrismAndABlockWithABlindHoleIsNot) {
  const double dx = 0.1, dy = 0.06, dz = 0.04;
  const MOD_BODY block(fixtures::makeBlock(dx, dy, dz));
  FRBodyUtil util;
  FRExtrudeParams params;
  ASSERT_EQ(util.IsExtrude(block, params), 1);
  // The caps are the two largest faces, 100 x 60, 40 apart, the direction into the block.
  const FRBox cap = params.GetFirstCap().get_box();
  EXPECT_NEAR(cap.high().x() - cap.low().x(), dx, 1e-9);
  EXPECT_NEAR(cap.high().y() - cap.low().y(), dy, 1e-9);
  EXPECT_NEAR(params.GetDepth(), dz, 1e-9);
  const FRPosition inside(dx / 2, dy / 2, dz / 2);
  const FRVector toMiddle = inside - params.GetFirstCap().getPointOnFace();
  // Either of the two large faces may be the first cap. The vector from it to the block's centre
  // has a positive component along the direction only if that direction points into the material.
  EXPECT_GT(toMiddle % FRVector(params.GetDirection()), 0.0);
  const FRBox second = params.GetSecondCap().get_box();
  // The second cap may lie above or below the first, hence the absolute distance.
  EXPECT_NEAR(std::fabs(second.low().z() - cap.low().z()), dz, 1e-9);

  const MOD_BODY drilled(fixtures::makeBlindHoleBlock(dx, dy, dz, 0.05, 0.03, 0.005, 0.01));
  FRExtrudeParams untouched;
  EXPECT_EQ(util.IsExtrude(drilled, untouched), 0);
  // A failed call leaves the depth at -1, a value no real depth can take.
  EXPECT_EQ(untouched.GetDepth(), -1.0);
}

TEST_F(FaceUtil, ContainmentByVolume) {
  const MOD_BODY large(fixtures::makeBox(0, 0, 0, 0.1, 0.1, 0.1));
  const MOD_BODY small(fixtures::makeBox(0.02, 0.02, 0.02, 0.05, 0.05, 0.05));
  const MOD_BODY across(fixtures::makeBox(0.08, 0.08, 0.08, 0.15, 0.15, 0.15));
  const int before = SessionParts();
  FRBodyUtil util;
  EXPECT_EQ(util.IsBody1ContainedInBody2(small, large), 1);
  // Only a corner of 0.02 cubed, 8e-6, lies inside the large box, out of a volume of 0.07 cubed,
  // 3.43e-4. Overlapping is not enough.
  EXPECT_EQ(util.IsBody1ContainedInBody2(across, large), 0);
  // Equal bodies count as contained.
  EXPECT_EQ(util.IsBody1ContainedInBody2(large, large), 1);
  EXPECT_EQ(util.IsBody1ContainedInBody2(large, small), 0);
  // A sheet has no volume to compare with: no answer of containment, and no division by 0.
  const MOD_BODY sheet(fixtures::makeRectSheet(0, 0, 0.1, 0.1, 0.05));
  EXPECT_EQ(util.IsBody1ContainedInBody2(small, sheet), 0);
  // The one extra part is the sheet, which was made after the count was taken.
  EXPECT_EQ(SessionParts(), before + 1);  // the copies are gone, the bodies unchanged
  EXPECT_NEAR(MILBody(large.data()).GetVolume().GetValue(), 1e-3, 1e-12);
}

TEST_F(FaceUtil, ThePartOfASheetInsideABox) {
  const MOD_BODY sheet(fixtures::makeRectSheet(0, 0, 0.1, 0.1, 0));
  const int before = SessionParts();
  FRSheetUtil util;
  MOD_BODY piece;
  // The box reaches 0.01 to either side of the sheet's plane, so the sheet passes through its
  // inside and not along one of its faces.
  const FRBox box(FRPosition(0.02, 0.03, -0.01), FRPosition(0.05, 0.07, 0.01));
  ASSERT_EQ(util.GetBoxSheetIntersection(box, sheet, piece), 1);
  MODENT_LIST faces;
  ASSERT_EQ(piece.all_faces(faces), 1);
  EXPECT_NEAR(MOD_FACE(faces.get(0)).area(), 0.03 * 0.04, 1e-9);
  // Where the box crosses the sheet's edge, the piece inside it is taken, not the rest.
  const FRBox corner(FRPosition(-0.05, -0.05, -0.01), FRPosition(0.03, 0.02, 0.01));
  MOD_BODY cornerPiece;
  ASSERT_EQ(util.GetBoxSheetIntersection(corner, sheet, cornerPiece), 1);
  MODENT_LIST cornerFaces;
  ASSERT_EQ(cornerPiece.all_faces(cornerFaces), 1);
  // The box starts at -0.05 but the sheet at 0, so only 0.03 by 0.02 is left, an area of 0.0006.
  EXPECT_NEAR(MOD_FACE(cornerFaces.get(0)).area(), 0.03 * 0.02, 1e-9);
  EXPECT_EQ(SessionParts(), before + 2);  // the two pieces, nothing else
  MOD_BODY untouched;
  // Without a sheet the call fails and the output body stays null.
  EXPECT_EQ(util.GetBoxSheetIntersection(box, MOD_BODY(), untouched), 0);
  EXPECT_TRUE(untouched.isNULL());
}

TEST_F(FaceUtil, AFaceIsDegenerateWhenALoopMeetsAVertexTwice) {
  FRFaceUtil util;
  // The bow tie's outline has 8 edges and 7 vertices.
  MOD_FACE bowTie(MOD_BODY(fixtures::makeBowTieSheet(0.01)).face());
  ASSERT_FALSE(bowTie.isNULL());
  // Guards the fixture: the eight coedges must form one loop. Split into two loops at the shared
  // vertex, neither would meet it twice.
  ASSERT_EQ(bowTie.loop().num_coedges(), 8);
  EXPECT_EQ(util.IsDegenerate(bowTie), 1);
  // A ring loop has one fin and no vertex, an apex loop no fin: neither counts, on a face
  // with other loops either.
  MOD_FACE sheet(MOD_BODY(fixtures::makeHoledSheet(0.04, 0.03, 0.005)).face());
  ASSERT_FALSE(sheet.isNULL());
  EXPECT_EQ(util.IsDegenerate(sheet), 0);
  const PK_BODY_t cone = fixtures::makeCone(0.02, 0.03);
  // The cone's base disc has the same width but no height, so this box picks out the slanted side.
  MOD_FACE side(FaceWithBox(MOD_BODY(cone), -0.02, -0.02, 0, 0.02, 0.02, 0.03));
  ASSERT_FALSE(side.isNULL());
  EXPECT_EQ(util.IsDegenerate(side), 0);
}

}  // namespace
}  // namespace fr::geomutil_test
