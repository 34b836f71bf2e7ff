/*
 * Tries the Euler operators on small solids and a sheet: an operator changes the topology, the
 * test checks how the counts of faces, loops, fins, edges and vertices moved, then in most cases
 * the inverse operator runs and the counts must return to where they began. The fixture gives a
 * fresh block, its top face and its counts; tests needing a hole, a cover disc, a shaft or a sheet
 * build their own body. Entities are picked by a point on them, so lookups must come after the
 * body is built and before the change that would move or delete them. The last tests check that
 * refused calls leave the body as it was and that going back to a mark undoes an operator.
 */
#include "KernelTestSupport.h"
#include "fixtures/GrooveFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_kernel.h"
#include "kernel/pk_euler.h"
#include "kernel/pk_modify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

// The block runs from the origin to (0.1, 0.06, 0.03) in metres, which gives the numbers behind
// the measured checks: a volume of 1.8e-4 and a top of area 0.006.
constexpr double kEulerDx = 0.1, kEulerDy = 0.06, kEulerDz = 0.03;

// The error code is dropped, so a caller that must know the fin is good has to test it before, as
// the tests do with ASSERT_TRUE on their fins.
PK_LOOP_t loopOf(PK_FIN_t fin) {
  PK_LOOP_t loop = 0;
  PK_FIN_ask_loop(fin, &loop);
  return loop;
}

// Starts from -1 and not 0, because 0 is an answer the tests look for: it says the face has no
// surface, and an ask that wrote nothing must not pass for it.
PK_SURF_t surfaceOf(PK_FACE_t face) {
  PK_SURF_t surf = -1;
  PK_FACE_ask_surf(face, &surf);
  return surf;
}

// Starts from -1 for the same reason: 0 means an edge without a curve.
PK_CURVE_t eulerCurveOf(PK_EDGE_t edge) {
  PK_CURVE_t curve = -1;
  PK_EDGE_ask_curve(edge, &curve);
  return curve;
}

// Takes the counts by value, so the baseline stays untouched, and adds the deltas in the order
// faces, loops, fins, edges, vertices. A delta may be negative. The deltas must balance: splitting
// an edge adds one edge and one vertex, cutting a face adds one edge, one face and one loop, and
// joining two loops by an edge adds one edge and takes one loop away.
Counts plus(Counts c, int faces, int loops, int fins, int edges, int vertices) {
  c.faces += faces;
  c.loops += loops;
  c.fins += fins;
  c.edges += edges;
  c.vertices += vertices;
  return c;
}

class Euler : public testing::Test {
 protected:
  // The counts are taken last, on the untouched block, as the baseline the tests add their deltas
  // to.
  void SetUp() override {
    PK_SESSION_reset();
    body_ = makeBlock(kEulerDx, kEulerDy, kEulerDz);
    top_ = faceAt(body_, kEulerDx / 2, kEulerDy / 2, kEulerDz);
    before_ = countsOf(body_);
  }
  // The operators change how the block is divided and not its shape, so the volume must be 1.8e-4
  // both midway and at the end. Steps that leave a face without a surface, a vertex without a
  // point or an edge of no length call brokenInvariant alone instead, which looks at the body
  // without asking for its measure.
  void expectSound() {
    EXPECT_TRUE(isValid(body_));
    EXPECT_EQ(brokenInvariant(body_), "");
    EXPECT_NEAR(measuredVolume(body_), kEulerDx * kEulerDy * kEulerDz, 1e-12);
  }
  PK_BODY_t body_ = 0;
  PK_FACE_t top_ = 0;
  Counts before_;
};

TEST_F(Euler, SplittingAnEdgeAndMergingItBack) {
  const PK_EDGE_t edge =
      edgeAt(body_, kEulerDx / 2, 0, kEulerDz);  // from (0, 0, dz) to (dx, 0, dz)
  // Read before the split, because the edge keeps its tag but loses its start vertex to the new
  // piece.
  PK_VERTEX_t ends[2] = {};
  ASSERT_EQ(PK_EDGE_ask_vertices(edge, ends), 0);
  const PK_CURVE_t curve = eulerCurveOf(edge);
  PK_VERTEX_t middle = 0;
  PK_EDGE_t piece = 0;
  ASSERT_EQ(PK_EDGE_euler_split(edge, PK_LOGICAL_true, &middle, &piece), 0);
  // Two more fins, since the edge lies between two faces and the new piece needs a fin in the loop
  // of each.
  EXPECT_EQ(countsOf(body_), plus(before_, 0, 0, 2, 1, 1));
  const PK_VECTOR_t p = positionOf(middle);
  EXPECT_NEAR(p.coord[0], kEulerDx / 2, 1e-12);
  // The new edge is the piece at the start; the edge keeps the piece at the end.
  PK_VERTEX_t pieceEnds[2] = {}, edgeEnds[2] = {};
  ASSERT_EQ(PK_EDGE_ask_vertices(piece, pieceEnds), 0);
  ASSERT_EQ(PK_EDGE_ask_vertices(edge, edgeEnds), 0);
  EXPECT_EQ(pieceEnds[0], ends[0]);
  EXPECT_EQ(pieceEnds[1], middle);
  EXPECT_EQ(edgeEnds[0], middle);
  EXPECT_EQ(edgeEnds[1], ends[1]);
  EXPECT_EQ(eulerCurveOf(piece), curve);  // both pieces stay on the curve
  expectSound();

  // The edge passed is the one that survives; the vertex and the other edge at it go.
  ASSERT_EQ(PK_VERTEX_euler_merge_edges(middle, edge), 0);
  EXPECT_EQ(countsOf(body_), before_);
  EXPECT_FALSE(isLive(middle));
  EXPECT_FALSE(isLive(piece));
  ASSERT_EQ(PK_EDGE_ask_vertices(edge, edgeEnds), 0);
  EXPECT_EQ(edgeEnds[0], ends[0]);
  EXPECT_EQ(edgeEnds[1], ends[1]);
  // The right end vertices do not show that the edge's range on its curve grew back, so that is
  // measured too: from half the side, 0.05, to the whole 0.1.
  PK_INTERVAL_t interval;
  ASSERT_EQ(PK_EDGE_find_interval(edge, &interval), 0);
  EXPECT_NEAR(interval.value[1] - interval.value[0], kEulerDx, 1e-12);
  expectSound();
}

TEST_F(Euler, MakingAnEdgeAcrossAFaceAndDeletingItWithTheNewFace) {
  // Opposite corners of the top, so the new edge cuts it into two triangles of area 0.003.
  const PK_VERTEX_t a = vertexAt(body_, 0, 0, kEulerDz),
                    b = vertexAt(body_, kEulerDx, kEulerDy, kEulerDz);
  // A corner is named by the fin of the top that ends there, which tells the operator where in the
  // loop the new edge is to start or stop. Both fins must belong to the loop passed.
  const PK_FIN_t fa = finEndingAt(top_, a), fb = finEndingAt(top_, b);
  ASSERT_TRUE(fa && fb);
  PK_FACE_t half = 0;
  PK_EDGE_t diagonal = 0;
  ASSERT_EQ(PK_LOOP_euler_make_edge_face(loopOf(fa), fa, fb, &half, &diagonal), 0);
  // The one loop becomes two, one for each face, and both fins of the new edge are new; no vertex
  // is added because the edge runs between old ones.
  EXPECT_EQ(countsOf(body_), plus(before_, 1, 1, 2, 1, 0));
  EXPECT_EQ(eulerCurveOf(diagonal), 0);         // the new edge has no geometry yet
  EXPECT_EQ(surfaceOf(half), surfaceOf(top_));  // the new face lies on the same plane
  EXPECT_NEAR(measuredArea(top_), kEulerDx * kEulerDy / 2, 1e-12);
  EXPECT_NEAR(measuredArea(half), kEulerDx * kEulerDy / 2, 1e-12);
  EXPECT_TRUE(finEndingAt(half, a) != 0 || finEndingAt(half, b) != 0);
  expectSound();

  // The new face is on the new edge's negative side: it goes, the top keeps its tag.
  ASSERT_EQ(PK_EDGE_euler_delete_with_face(diagonal, PK_LOGICAL_false), 0);
  EXPECT_EQ(countsOf(body_), before_);
  EXPECT_FALSE(isLive(half));
  EXPECT_FALSE(isLive(diagonal));
  EXPECT_NEAR(measuredArea(top_), kEulerDx * kEulerDy, 1e-12);
  expectSound();
}

TEST_F(Euler, SlittingAnEdgeAndUnslittingIt) {
  const PK_EDGE_t edge = edgeAt(body_, kEulerDx / 2, 0, kEulerDz);
  PK_FACE_t slit = 0;
  PK_EDGE_t twin = 0;
  ASSERT_EQ(PK_EDGE_euler_slit(edge, PK_LOGICAL_true, &slit, &twin), 0);
  // The slit is a face bounded by just the edge and its twin, so it brings one loop; its two fins
  // make up for the one it takes and the one the twin needs.
  EXPECT_EQ(countsOf(body_), plus(before_, 1, 1, 2, 1, 0));
  EXPECT_EQ(surfaceOf(slit), 0);
  // The twin stands between the slit and one of the edge's old neighbours, so it must report two
  // different faces.
  EXPECT_EQ(listOf([&](int* n, int** f) { return PK_EDGE_ask_faces(twin, n, f); }).size(), 2u);
  EXPECT_EQ(brokenInvariant(body_), "");

  ASSERT_EQ(PK_FACE_euler_unslit(slit, edge), 0);
  EXPECT_EQ(countsOf(body_), before_);
  EXPECT_FALSE(isLive(twin));
  expectSound();
}

TEST_F(Euler, ASpurEdgeAndDeletingItsVertex) {
  const PK_VERTEX_t corner = vertexAt(body_, kEulerDx, kEulerDy, kEulerDz);
  const PK_FIN_t fin = finEndingAt(top_, corner);
  PK_VERTEX_t tip = 0;
  PK_EDGE_t spur = 0;
  ASSERT_EQ(PK_LOOP_euler_make_edge(loopOf(fin), fin, &tip, &spur), 0);
  // A spur sticks into the face from the corner, so both its fins lie in the same loop and no face
  // or loop is added.
  EXPECT_EQ(countsOf(body_), plus(before_, 0, 0, 2, 1, 1));
  // Starts from -1 so that the 0 expected below can only have been written by the ask.
  PK_POINT_t point = -1;
  ASSERT_EQ(PK_VERTEX_ask_point(tip, &point), 0);
  EXPECT_EQ(point, 0);  // the new vertex has no geometry
  EXPECT_EQ(brokenInvariant(body_), "");

  ASSERT_EQ(PK_VERTEX_euler_delete(tip), 0);
  EXPECT_EQ(countsOf(body_), before_);
  EXPECT_FALSE(isLive(spur));
  expectSound();
  EXPECT_EQ(PK_VERTEX_euler_delete(corner), PK_ERROR_bad_value);  // three edges meet there
}

TEST_F(Euler, SplittingAVertexAndMergingItBack) {
  const PK_VERTEX_t corner = vertexAt(body_, kEulerDx, kEulerDy, kEulerDz);
  const PK_FACE_t side = faceAt(body_, kEulerDx, kEulerDy / 2, kEulerDz / 2);
  // Both fins end at the same corner but in different faces. They mark where the ring of edges
  // round the corner is parted between the old vertex and the new one.
  const PK_FIN_t f1 = finEndingAt(top_, corner), f2 = finEndingAt(side, corner);
  ASSERT_TRUE(f1 && f2);
  PK_VERTEX_t twin = 0;
  PK_EDGE_t between = 0;
  ASSERT_EQ(PK_VERTEX_euler_split(corner, f1, f2, &twin, &between), 0);
  EXPECT_EQ(countsOf(body_), plus(before_, 0, 0, 2, 1, 1));
  EXPECT_EQ(eulerCurveOf(between), 0);
  const PK_VECTOR_t p = positionOf(twin);  // at the old vertex's point
  EXPECT_NEAR(p.coord[0], kEulerDx, 1e-12);
  EXPECT_NEAR(p.coord[2], kEulerDz, 1e-12);
  EXPECT_EQ(brokenInvariant(body_), "");

  // The vertex passed is the one that goes, so passing the twin keeps the corner's tag.
  ASSERT_EQ(PK_EDGE_euler_merge_vertices(between, twin), 0);
  EXPECT_EQ(countsOf(body_), before_);
  EXPECT_TRUE(isLive(corner));
  expectSound();
}

TEST(EulerLoops, JoiningTwoLoopsAndSplittingThemAgain) {
  PK_SESSION_reset();
  const PK_BODY_t body = makeBlock(kEulerDx, kEulerDy, kEulerDz);
  // A square hole through the block: the top has an outer and an inner loop with corners.
  ASSERT_EQ(cutBox(body, 0.04, 0.02, -0.001, 0.06, 0.04, kEulerDz + 0.001), 0);
  const PK_FACE_t top = faceAt(body, 0.01, 0.01, kEulerDz);
  // Counted after the cut, so the baseline includes the hole.
  const Counts before = countsOf(body);
  const PK_FIN_t outer = finEndingAt(top, vertexAt(body, 0, 0, kEulerDz));
  const PK_FIN_t inner = finEndingAt(top, vertexAt(body, 0.04, 0.02, kEulerDz));
  ASSERT_TRUE(outer && inner);
  ASSERT_NE(loopOf(outer), loopOf(inner));
  // Kept before the join, because only one of the two loops lives on and the check below wants it
  // to be the one passed first.
  const PK_LOOP_t outerLoop = loopOf(outer);
  PK_EDGE_t bridge = 0;
  ASSERT_EQ(PK_LOOP_euler_delete_make_edge(outerLoop, outer, loopOf(inner), inner, &bridge), 0);
  // The bridge has both its fins in the joined loop: one loop fewer, one edge and two fins more.
  EXPECT_EQ(countsOf(body), plus(before, 0, -1, 2, 1, 0));
  EXPECT_EQ(loopsOf(top), std::vector<int>{outerLoop});
  EXPECT_EQ(brokenInvariant(body), "");

  PK_LOOP_t made = 0;
  // Taking the bridge away parts the loop in two. The made loop must be a different one from the
  // outer loop's tag and lie on the top; whether it has the inner loop's former tag is not asked.
  ASSERT_EQ(PK_EDGE_euler_delete_make_loop(bridge, PK_LOGICAL_true, &made), 0);
  EXPECT_EQ(countsOf(body), before);
  const std::vector<int> loops = loopsOf(top);
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_NE(made, outerLoop);
  EXPECT_NE(std::find(loops.begin(), loops.end(), made), loops.end());
  EXPECT_TRUE(isValid(body));
  EXPECT_EQ(brokenInvariant(body), "");
}

TEST(EulerRings, ACoverDiscGoesWithItsRingEdge) {
  PK_SESSION_reset();
  constexpr double x = 0.05, y = 0.03, r = 0.005;
  const PK_BODY_t body = makeBlindHoleBlock(kEulerDx, kEulerDy, kEulerDz, x, y, r, 0.01);
  const PK_FACE_t top = faceAt(body, 0.01, 0.01, kEulerDz);
  // The hole is 10 mm deep, so these points lie on its wall at half depth and at the centre of its
  // floor.
  const PK_FACE_t hole[] = {faceAt(body, x + r, y, kEulerDz - 0.005),
                            faceAt(body, x, y, kEulerDz - 0.01)};
  int n = 0;
  ASSERT_EQ(PK_FACE_delete(2, hole, PK_FACE_heal_cover, PK_LOGICAL_true, 0, &n, nullptr, nullptr),
            0);
  // The cover closes the hole with a disc in the top's plane. It stays a face of its own inside
  // the rim, which is why the same point must not give the top.
  const PK_FACE_t disc = faceAt(body, x, y, kEulerDz);
  const PK_EDGE_t rim = edgeAt(body, x + r, y, kEulerDz);
  ASSERT_TRUE(disc && rim && disc != top);
  // The face to delete is the one that holds the rim's fin of the sense passed.
  PK_LOGICAL_t discPositive = 0;
  // The disc has one loop with one fin while the rim is still a ring, so the first fin is the
  // right one to ask.
  ASSERT_EQ(PK_FIN_is_positive(finsOf(loopsOf(disc)[0])[0], &discPositive), 0);

  // Split into two edges first, the way a caller reduces a loop to a ring.
  PK_VERTEX_t v1 = 0, v2 = 0;
  PK_EDGE_t unused = 0, half = 0;
  ASSERT_EQ(PK_EDGE_euler_split(rim, PK_LOGICAL_false, &v1, &unused), 0);
  EXPECT_EQ(unused, 0);  // a ring gets its vertex back, no new edge
  ASSERT_EQ(PK_EDGE_euler_split(rim, PK_LOGICAL_false, &v2, &half), 0);
  ASSERT_NE(half, 0);
  // The second split makes a real second edge, so the disc's loop now has two.
  EXPECT_EQ(finsOf(loopsOf(disc)[0]).size(), 2u);
  // Back to one edge closed at a vertex, then to a ring.
  ASSERT_EQ(PK_EDGE_euler_merge_vertices(half, v2), 0);
  PK_VERTEX_t ends[2] = {};
  ASSERT_EQ(PK_EDGE_ask_vertices(rim, ends), 0);
  // The same vertex at both ends: the edge is closed but not yet a ring, which has no vertex at
  // all.
  EXPECT_EQ(ends[0], v1);
  EXPECT_EQ(ends[1], v1);
  ASSERT_EQ(PK_VERTEX_euler_merge_edges(v1, rim), 0);
  PK_EDGE_type_t type;
  ASSERT_EQ(PK_EDGE_ask_type(rim, &type), 0);
  EXPECT_TRUE(type.is_ring);

  // The sense is what picks the disc over the top, since both have a fin on the rim.
  ASSERT_EQ(PK_EDGE_euler_delete_ring_face(rim, discPositive), 0);
  EXPECT_FALSE(isLive(disc));
  // A plain block is left: six faces, a top without its inner loop, and the full volume because
  // the cover had filled the hole.
  EXPECT_EQ(faces(body).size(), 6u);
  EXPECT_EQ(loopsOf(top).size(), 1u);
  EXPECT_TRUE(isValid(body));
  EXPECT_NEAR(measuredVolume(body), kEulerDx * kEulerDy * kEulerDz, 1e-12);
}

// A face joining its neighbour across an edge brings its other edges with it, and a curved
// survivor needs their curves on its surface: the edges are copied with them, and the faces
// beyond those edges, made again to hold the copies, keep their tags.
TEST(EulerEdges, FacesBeyondAJoinedFaceKeepTheirTags) {
  PK_SESSION_reset();
  // A shaft turned about x: a cylinder of radius 10 mm from x = 0 to 10, a cone down to
  // radius 8 at x = 12 and a cylinder of radius 8 on to x = 20; read back from a file, as a
  // host hands one over, its shell runs the way of its solid.
  const PK_BODY_t turned = makeTurnedPart(
      {{0.020, 0.0}, {0.020, 0.008}, {0.012, 0.008}, {0.010, 0.010}, {0.0, 0.010}, {0.0, 0.0}});
  ASSERT_NE(turned, 0);
  const std::string path = tempPath("euler_shaft.step");
  ASSERT_EQ(FR_KERNEL_transmit_step(1, &turned, path.c_str()), 0);
  std::vector<int> read;
  (void)receivePart(path, &read);
  // Removed before the count is asserted, so a failed read does not leave the file behind.
  std::remove(path.c_str());
  ASSERT_EQ(read.size(), 1u);
  const PK_BODY_t body = read[0];
  // Cosine and sine of 45 degrees: y and z of r * s put a point at radius r, turned away from the
  // axis planes, where a seam could be hit instead of the face. The cone's point is halfway along
  // it, at x = 0.011, where its radius is 0.009.
  const double s = M_SQRT1_2;
  const PK_FACE_t wide = faceAt(body, 0.005, 0.010 * s, 0.010 * s);
  const PK_FACE_t cone = faceAt(body, 0.011, 0.009 * s, 0.009 * s);
  const PK_FACE_t narrow = faceAt(body, 0.016, 0.008 * s, 0.008 * s);
  const PK_FACE_t end = faceAt(body, 0.020, 0.004 * s, 0.004 * s);
  const PK_EDGE_t foot = edgeAt(body, 0.010, 0.010 * s, 0.010 * s);
  ASSERT_TRUE(wide && cone && narrow && end && foot);
  // The operator deletes the face whose fin on the edge has the sense passed, and that sense is
  // not known for a body read from a file, so it is asked from the cone's own fin.
  PK_LOGICAL_t conePositive = PK_LOGICAL_false;
  for (const PK_FIN_t fin : finsOfEdge(foot)) {
    PK_FACE_t face = 0;
    ASSERT_EQ(PK_FIN_ask_face(fin, &face), 0);
    if (face == cone) ASSERT_EQ(PK_FIN_is_positive(fin, &conePositive), 0);
  }
  ASSERT_EQ(PK_EDGE_euler_delete_with_face(foot, conePositive), 0);
  EXPECT_FALSE(isLive(cone));
  for (const PK_FACE_t kept : {wide, narrow, end}) EXPECT_TRUE(isLive(kept)) << kept;
  // The shaft has five faces, two discs, two cylinders and the cone, and loses one. Its volume is
  // not asked, as the rim of radius 8 mm does not lie on a cylinder of radius 10.
  EXPECT_EQ(faces(body).size(), 4u);
  EXPECT_EQ(brokenInvariant(body), "");
}

TEST(EulerSheet, OpeningAnEdgeFromTheSheetBoundary) {
  PK_SESSION_reset();
  constexpr double a = 0.01;
  const PK_BODY_t sheet = makeStripSheet(2, a);
  const Counts before = countsOf(sheet);
  // The edge the two squares share, at x = a; its end at (a, a, 0) is on the sheet's boundary,
  // where the opening can start.
  const PK_EDGE_t middle = edgeAt(sheet, a, a / 2, 0);
  const PK_FACE_t left = faceAt(sheet, a / 2, a / 2, 0);
  const PK_VERTEX_t corner = vertexAt(sheet, a, a, 0);
  const PK_FIN_t fin = finEndingAt(left, corner);
  ASSERT_TRUE(middle && fin);
  PK_VERTEX_t twin = 0;
  PK_EDGE_t opened = 0;
  ASSERT_EQ(PK_EDGE_euler_open_zip(middle, fin, &twin, &opened), 0);
  // No fin is added: the two fins of the shared edge are parted, one staying and one going to the
  // opened edge, which leaves both edges laminar.
  EXPECT_EQ(countsOf(sheet), plus(before, 0, 0, 0, 1, 1));
  PK_EDGE_type_t type;
  for (PK_EDGE_t e : {middle, opened}) {
    ASSERT_EQ(PK_EDGE_ask_type(e, &type), 0);
    EXPECT_EQ(type.fins, PK_EDGE_fins_laminar);
  }
  PK_VERTEX_t ends[2] = {};
  ASSERT_EQ(PK_EDGE_ask_vertices(opened, ends), 0);
  EXPECT_TRUE(ends[0] == twin || ends[1] == twin);
  EXPECT_EQ(eulerCurveOf(opened) != 0, true);
  EXPECT_EQ(brokenInvariant(sheet), "");

  // A solid's edge has no free edge to open from.
  const PK_BODY_t block = makeBlock(kEulerDx, kEulerDy, kEulerDz);
  const PK_EDGE_t edge = edgeAt(block, kEulerDx / 2, 0, kEulerDz);
  const PK_FIN_t solidFin = finsOfEdge(edge)[0];
  EXPECT_EQ(PK_EDGE_euler_open_zip(edge, solidFin, &twin, &opened), PK_ERROR_bad_value);
}

TEST_F(Euler, EntitiesThatDoNotFitChangeNothing) {
  // Taken before the refused calls, as it can show a change that leaves the counts equal.
  const std::string text = brepText(body_);
  const PK_BODY_t other = makeBlock(0.01, 0.01, 0.01);
  const PK_EDGE_t edge = edgeAt(body_, kEulerDx / 2, 0, kEulerDz);
  // The bottom corner below the top one, so it is no end of the edge.
  const PK_VERTEX_t far = vertexAt(body_, kEulerDx, kEulerDy, 0);
  const PK_VERTEX_t corner = vertexAt(body_, kEulerDx, kEulerDy, kEulerDz);
  const PK_FACE_t bottom = faceAt(body_, kEulerDx / 2, kEulerDy / 2, 0);
  const PK_FIN_t topFin = finEndingAt(top_, corner);
  const PK_FIN_t bottomFin = finEndingAt(bottom, far);
  const PK_EDGE_t otherEdge = edges(other)[0];
  PK_VERTEX_t vertex = 0;
  PK_EDGE_t newEdge = 0;
  PK_FACE_t newFace = 0;
  EXPECT_EQ(PK_EDGE_euler_merge_vertices(edge, far), PK_ERROR_bad_value);
  // An edge of one body with a vertex of another is told apart from a misfit within one body by
  // its own error.
  EXPECT_EQ(PK_EDGE_euler_merge_vertices(otherEdge, corner), PK_ERROR_not_in_body);
  EXPECT_EQ(PK_VERTEX_euler_merge_edges(corner, edge), PK_ERROR_bad_value);  // three edges
  // The fins lie in loops of different faces, and an edge across a face needs both in the loop
  // passed. The next call gives the same fin twice, which leaves nothing to cut off.
  EXPECT_EQ(PK_LOOP_euler_make_edge_face(loopOf(topFin), topFin, bottomFin, &newFace, &newEdge),
            PK_ERROR_bad_value);
  EXPECT_EQ(PK_LOOP_euler_make_edge_face(loopOf(topFin), topFin, topFin, &newFace, &newEdge),
            PK_ERROR_bad_value);
  EXPECT_EQ(PK_LOOP_euler_make_edge(loopOf(topFin), bottomFin, &vertex, &newEdge),
            PK_ERROR_bad_value);
  EXPECT_EQ(PK_EDGE_euler_delete_make_loop(edge, PK_LOGICAL_true, nullptr), PK_ERROR_null_arg);
  PK_LOOP_t loop = 0;
  // The edge lies between two faces, so its fins are in different loops and taking it away cannot
  // part one loop in two.
  EXPECT_EQ(PK_EDGE_euler_delete_make_loop(edge, PK_LOGICAL_true, &loop), PK_ERROR_bad_value);
  EXPECT_EQ(PK_EDGE_euler_delete_ring_face(edge, PK_LOGICAL_true), PK_ERROR_bad_value);
  // The top has four edges, and a slit only two.
  EXPECT_EQ(PK_FACE_euler_unslit(top_, edge), PK_ERROR_bad_value);
  EXPECT_EQ(PK_VERTEX_euler_split(corner, topFin, topFin, &vertex, &newEdge), PK_ERROR_bad_value);
  // A tag of 0 and a live tag of the wrong kind, here a face for an edge, give different errors.
  EXPECT_EQ(PK_EDGE_euler_split(0, PK_LOGICAL_true, &vertex, &newEdge), PK_ERROR_null_tag);
  EXPECT_EQ(PK_EDGE_euler_split(top_, PK_LOGICAL_true, &vertex, &newEdge), PK_ERROR_wrong_class);
  // The outputs were shared by the calls above, so a 0 here shows that none of them wrote a tag
  // before refusing.
  EXPECT_EQ(vertex, 0);
  EXPECT_EQ(newEdge, 0);
  EXPECT_EQ(brepText(body_), text);
  EXPECT_EQ(countsOf(body_), before_);
}

TEST_F(Euler, GoingBackToAMarkUndoesAnOperator) {
  const std::string text = brepText(body_);
  // The tags are compared besides the text, since a caller's held tags must still name the same
  // entities after going back.
  const std::vector<int> tags = allTags(body_);
  PK_PARTITION_t partition = 0;
  PK_PMARK_t mark = 0;
  ASSERT_EQ(PK_ENTITY_ask_partition(body_, &partition), 0);
  // The mark must be made before the slit, as it records the state to return to.
  ASSERT_EQ(PK_PARTITION_make_pmark(partition, &mark), 0);
  const PK_EDGE_t edge = edgeAt(body_, kEulerDx / 2, 0, kEulerDz);
  PK_FACE_t slit = 0;
  PK_EDGE_t twin = 0;
  ASSERT_EQ(PK_EDGE_euler_slit(edge, PK_LOGICAL_false, &slit, &twin), 0);
  ASSERT_EQ(PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(brepText(body_), text);
  EXPECT_EQ(allTags(body_), tags);
  // The slit was made after the mark, so its tag must be dead once the partition is back there.
  EXPECT_FALSE(isLive(slit));
  ASSERT_EQ(PK_PMARK_delete(1, &mark, nullptr, nullptr), 0);
}

}  // namespace
}  // namespace fr::kernel_test
