// An edge's vertices merged and the survivor given its point again in one change, against
// the two calls it stands for.

#include "KernelTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_kernel_euler.h"
#include "kernel/fr_kernel_regeometry.h"
#include "kernel/pk_euler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

constexpr double kMergeVerticesAtDx = 0.1, kMergeVerticesAtDy = 0.06, kMergeVerticesAtDz = 0.03;

struct Merge {
  PK_BODY_t body = 0;
  PK_EDGE_t edge = 0;
  PK_VERTEX_t vertex = 0;  // goes
  PK_VERTEX_t kept = 0;
};

// A fresh session's fixture, and the first tag it issued: tags are compared from there.
struct Fixture {
  int base = 0;
  Merge m;
};

// A fresh session, and the first tag it issues.
int freshSession() {
  EXPECT_EQ(PK_SESSION_reset(), 0);
  PK_POINT_t probe = makePoint(0, 0, 0);
  EXPECT_EQ(PK_ENTITY_delete(1, &probe), 0);
  return probe;
}

Fixture start(const std::function<Merge()>& make) {
  Fixture run;
  run.base = freshSession();
  run.m = make();
  PK_VERTEX_t ends[2] = {0, 0};
  EXPECT_EQ(PK_EDGE_ask_vertices(run.m.edge, ends), 0);
  run.m.kept = ends[0] == run.m.vertex ? ends[1] : ends[0];
  return run;
}

// The body's shape text and every entity with its tags and geometry tags, each tag counted
// from the run's first; and whether the survivor's old point lives on.
std::string described(const Fixture& run, PK_POINT_t oldPoint) {
  auto rel = [&run](int tag) { return tag > 0 ? tag - run.base : tag; };
  std::ostringstream out;
  out << brepText(run.m.body);
  for (PK_FACE_t face : faces(run.m.body)) {
    PK_SURF_t surf = 0;
    (void)PK_FACE_ask_surf(face, &surf);
    out << "face " << rel(face) << " surf " << rel(surf);
    for (PK_LOOP_t loop : loopsOf(face)) {
      out << " loop " << rel(loop) << ":";
      for (PK_FIN_t fin : finsOf(loop)) {
        PK_EDGE_t edge = 0;
        (void)PK_FIN_ask_edge(fin, &edge);
        out << ' ' << rel(fin) << '/' << rel(edge);
      }
    }
    out << '\n';
  }
  for (PK_EDGE_t edge : edges(run.m.body)) {
    PK_CURVE_t curve = 0;
    (void)PK_EDGE_ask_curve(edge, &curve);
    PK_VERTEX_t ends[2] = {0, 0};
    (void)PK_EDGE_ask_vertices(edge, ends);
    out << "edge " << rel(edge) << " curve " << rel(curve) << " " << rel(ends[0]) << "-"
        << rel(ends[1]) << '\n';
  }
  for (PK_VERTEX_t vertex : vertices(run.m.body)) {
    PK_POINT_t point = 0;
    (void)PK_VERTEX_ask_point(vertex, &point);
    out << "vertex " << rel(vertex) << " point " << rel(point) << '\n';
  }
  out << "old point " << (isLive(oldPoint) ? "live" : "gone") << '\n';
  return out.str();
}

PK_POINT_t pointOf(PK_VERTEX_t vertex) {
  PK_POINT_t point = 0;
  EXPECT_EQ(PK_VERTEX_ask_point(vertex, &point), 0);
  return point;
}

PK_VERTEX_t otherEnd(PK_EDGE_t edge, PK_VERTEX_t vertex) {
  PK_VERTEX_t ends[2] = {0, 0};
  EXPECT_EQ(PK_EDGE_ask_vertices(edge, ends), 0);
  return ends[0] == vertex ? ends[1] : ends[0];
}

// The merge, then a new point at the survivor's own place given to it: as two calls, and as
// one.
std::string twoSteps(const std::function<Merge()>& make) {
  const Fixture run = start(make);
  const PK_POINT_t old = pointOf(run.m.kept);
  const PK_VECTOR_t at = positionOf(run.m.kept);
  EXPECT_EQ(PK_EDGE_euler_merge_vertices(run.m.edge, run.m.vertex), 0);
  const PK_POINT_t point = makePoint(at.coord[0], at.coord[1], at.coord[2]);
  EXPECT_EQ(FR_KERNEL_VERTEX_replace_points(1, &run.m.kept, &point), 0);
  return described(run, old);
}

std::string oneStep(const std::function<Merge()>& make) {
  const Fixture run = start(make);
  const PK_POINT_t old = pointOf(run.m.kept);
  PK_LOGICAL_t given = PK_LOGICAL_false;
  EXPECT_EQ(
      FR_KERNEL_EDGE_merge_vertices_at(run.m.edge, run.m.vertex, positionOf(run.m.kept), &given),
      0);
  EXPECT_EQ(given, PK_LOGICAL_true);
  EXPECT_EQ(brokenInvariant(run.m.body), "");
  return described(run, old);
}

// A corner opened into an edge between the top and a side (the edge has no geometry).
Merge openedCorner() {
  Merge m;
  m.body = makeBlock(kMergeVerticesAtDx, kMergeVerticesAtDy, kMergeVerticesAtDz);
  const PK_VERTEX_t c =
      vertexAt(m.body, kMergeVerticesAtDx, kMergeVerticesAtDy, kMergeVerticesAtDz);
  const PK_FIN_t onTop = finEndingAt(
      faceAt(m.body, kMergeVerticesAtDx / 2, kMergeVerticesAtDy / 2, kMergeVerticesAtDz), c);
  const PK_FIN_t onSide = finEndingAt(
      faceAt(m.body, kMergeVerticesAtDx, kMergeVerticesAtDy / 2, kMergeVerticesAtDz / 2), c);
  EXPECT_EQ(PK_VERTEX_euler_split(c, onTop, onSide, &m.vertex, &m.edge), 0);
  return m;
}

// A top edge split in the middle; the piece at its end goes with the middle vertex.
Merge splitEdge() {
  Merge m;
  m.body = makeBlock(kMergeVerticesAtDx, kMergeVerticesAtDy, kMergeVerticesAtDz);
  EXPECT_EQ(PK_EDGE_euler_split(edgeAt(m.body, kMergeVerticesAtDx / 2, 0, kMergeVerticesAtDz),
                                PK_LOGICAL_false, &m.vertex, &m.edge),
            0);
  return m;
}

// A diagonal without geometry across the top from a corner; the top edge at that corner is
// split and its piece there goes with the corner, so the diagonal follows the middle vertex.
Merge diagonalFollows() {
  Merge m;
  m.body = makeBlock(kMergeVerticesAtDx, kMergeVerticesAtDy, kMergeVerticesAtDz);
  const PK_FACE_t top =
      faceAt(m.body, kMergeVerticesAtDx / 2, kMergeVerticesAtDy / 2, kMergeVerticesAtDz);
  const PK_VERTEX_t a = vertexAt(m.body, 0, 0, kMergeVerticesAtDz);
  const PK_VERTEX_t c =
      vertexAt(m.body, kMergeVerticesAtDx, kMergeVerticesAtDy, kMergeVerticesAtDz);
  const PK_FIN_t toA = finEndingAt(top, a);
  PK_LOOP_t loop = 0;
  EXPECT_EQ(PK_FIN_ask_loop(toA, &loop), 0);
  PK_FACE_t split = 0;
  PK_EDGE_t diagonal = 0;
  EXPECT_EQ(PK_LOOP_euler_make_edge_face(loop, toA, finEndingAt(top, c), &split, &diagonal), 0);
  const PK_EDGE_t front = edgeAt(m.body, kMergeVerticesAtDx / 2, 0, kMergeVerticesAtDz);
  PK_VERTEX_t ends[2] = {0, 0};
  EXPECT_EQ(PK_EDGE_ask_vertices(front, ends), 0);
  PK_VERTEX_t mid = 0;
  EXPECT_EQ(
      PK_EDGE_euler_split(front, ends[0] == a ? PK_LOGICAL_true : PK_LOGICAL_false, &mid, &m.edge),
      0);
  m.vertex = a;
  EXPECT_EQ(otherEnd(m.edge, a), mid);
  return m;
}

// A blind hole's rim, given a vertex and split again; the piece at its end goes with the
// middle vertex, next to the hole's wall (whose seam a moved point may take along).
Merge splitRim() {
  Merge m;
  m.body = makeBlindHoleBlock(kMergeVerticesAtDx, kMergeVerticesAtDy, kMergeVerticesAtDz,
                              kMergeVerticesAtDx / 2, kMergeVerticesAtDy / 2, 0.01, 0.01);
  const PK_EDGE_t rim =
      edgeAt(m.body, kMergeVerticesAtDx / 2 + 0.01, kMergeVerticesAtDy / 2, kMergeVerticesAtDz);
  PK_VERTEX_t first = 0;
  PK_EDGE_t none = 0;
  EXPECT_EQ(PK_EDGE_euler_split(rim, PK_LOGICAL_false, &first, &none), 0);
  EXPECT_EQ(PK_EDGE_euler_split(rim, PK_LOGICAL_false, &m.vertex, &m.edge), 0);
  return m;
}

TEST(MergeVerticesAt, OneChangeGivesWhatTheMergeAndThePointGiveInTwo) {
  const struct {
    const char* name;
    std::function<Merge()> make;
  } cases[] = {
      {"a corner opened into an edge, merged back", openedCorner},
      {"a split edge's end piece merged into the middle", splitEdge},
      {"an edge without geometry following the survivor", diagonalFollows},
      {"a split rim next to a hole's wall", splitRim},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string two = twoSteps(c.make);
    const std::string one = oneStep(c.make);
    EXPECT_EQ(one, two);
    EXPECT_NE(one.find("old point live"), std::string::npos);
  }
}

TEST(MergeVerticesAt, ARefusedMergeChangesNothingAndAPointNotMadeLeavesTheMergeAlone) {
  // Refused: the vertex is no end of the edge.
  {
    const Fixture run = start(splitEdge);
    const PK_VERTEX_t far = vertexAt(run.m.body, 0, kMergeVerticesAtDy, 0);
    const std::string before = described(run, 0);
    PK_LOGICAL_t given = PK_LOGICAL_true;
    EXPECT_EQ(FR_KERNEL_EDGE_merge_vertices_at(run.m.edge, far, positionOf(far), &given),
              PK_ERROR_bad_value);
    EXPECT_EQ(given, PK_LOGICAL_false);
    EXPECT_EQ(described(run, 0), before);
    // No point was made: the next tag is the one the next point would have had anyway.
    const PK_POINT_t next = makePoint(0, 0, 0);
    const Fixture again = start(splitEdge);
    EXPECT_EQ(next - run.base, makePoint(0, 0, 0) - again.base);
  }
  // A position that makes no point: the merge alone, and no point left behind.
  std::string alone;
  {
    const Fixture run = start(splitEdge);
    const PK_POINT_t old = pointOf(run.m.kept);
    ASSERT_EQ(PK_EDGE_euler_merge_vertices(run.m.edge, run.m.vertex), 0);
    alone = described(run, old);
  }
  const Fixture run = start(splitEdge);
  const PK_POINT_t old = pointOf(run.m.kept);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  PK_LOGICAL_t given = PK_LOGICAL_true;
  EXPECT_EQ(FR_KERNEL_EDGE_merge_vertices_at(run.m.edge, run.m.vertex, vec(nan, 0, 0), &given), 0);
  EXPECT_EQ(given, PK_LOGICAL_false);
  EXPECT_EQ(described(run, old), alone);
  EXPECT_NE(alone.find("old point live"), std::string::npos);
}

// A diagonal without geometry across the top between two corners; the top edges at both
// corners are split and their pieces there go with the corners, so the diagonal follows both
// survivors at once.
std::vector<Merge> diagonalFollowsBoth() {
  Merge first = diagonalFollows();
  Merge second;
  second.body = first.body;
  const PK_VERTEX_t c =
      vertexAt(first.body, kMergeVerticesAtDx, kMergeVerticesAtDy, kMergeVerticesAtDz);
  const PK_EDGE_t back =
      edgeAt(first.body, kMergeVerticesAtDx / 2, kMergeVerticesAtDy, kMergeVerticesAtDz);
  PK_VERTEX_t ends[2] = {0, 0};
  EXPECT_EQ(PK_EDGE_ask_vertices(back, ends), 0);
  PK_VERTEX_t mid = 0;
  EXPECT_EQ(PK_EDGE_euler_split(back, ends[0] == c ? PK_LOGICAL_true : PK_LOGICAL_false, &mid,
                                &second.edge),
            0);
  second.vertex = c;
  EXPECT_EQ(otherEnd(second.edge, c), mid);
  return {first, second};
}

struct Merges {
  int base = 0;
  std::vector<Merge> ms;
  std::vector<PK_POINT_t> oldPoints;
};

Merges startMany() {
  Merges run;
  run.base = freshSession();
  run.ms = diagonalFollowsBoth();
  for (Merge& m : run.ms) {
    m.kept = otherEnd(m.edge, m.vertex);
    run.oldPoints.push_back(pointOf(m.kept));
  }
  return run;
}

std::string describedMany(const Merges& run) {
  std::string text;
  for (size_t i = 0; i < run.ms.size(); ++i) {
    text += described(Fixture{run.base, run.ms[i]}, run.oldPoints[i]);
  }
  return text;
}

// The survivors moved along their top edges (towards each other's ends), so the diagonal's
// line must run between both new points.
PK_VECTOR_t movedAlong(PK_VERTEX_t kept, size_t i) {
  PK_VECTOR_t at = positionOf(kept);
  at.coord[0] += i == 0 ? kMergeVerticesAtDx / 10 : -kMergeVerticesAtDx / 10;
  return at;
}

TEST(MergeVerticesAt, MergesApartGoInOneChangeAsOneAfterTheOther) {
  std::string oneByOne;
  {
    const Merges run = startMany();
    for (size_t i = 0; i < run.ms.size(); ++i) {
      const Merge& m = run.ms[i];
      PK_LOGICAL_t given = PK_LOGICAL_false;
      EXPECT_EQ(FR_KERNEL_EDGE_merge_vertices_at(m.edge, m.vertex, movedAlong(m.kept, i), &given),
                0);
      EXPECT_EQ(given, PK_LOGICAL_true);
    }
    oneByOne = describedMany(run);
  }
  const Merges run = startMany();
  std::vector<PK_EDGE_t> edges;
  std::vector<PK_VERTEX_t> gone;
  std::vector<PK_VECTOR_t> at;
  for (size_t i = 0; i < run.ms.size(); ++i) {
    edges.push_back(run.ms[i].edge);
    gone.push_back(run.ms[i].vertex);
    at.push_back(movedAlong(run.ms[i].kept, i));
  }
  EXPECT_EQ(FR_KERNEL_EDGE_merge_vertices_at_each(2, edges.data(), gone.data(), at.data()), 0);
  EXPECT_EQ(brokenInvariant(run.ms[0].body), "");
  EXPECT_EQ(describedMany(run), oneByOne);
  EXPECT_EQ(oneByOne.find("old point gone"), std::string::npos);
}

TEST(MergeVerticesAt, MergesSharingAnEdgeOrVertexAreRefusedWithNothingChanged) {
  const Merges run = startMany();
  const Merge& m = run.ms[0];
  const PK_VERTEX_t neighbour = vertexAt(m.body, kMergeVerticesAtDx, 0, kMergeVerticesAtDz);
  // The front's other piece, from the first merge's survivor to the next corner.
  const PK_EDGE_t rest = edgeAt(m.body, 0.9 * kMergeVerticesAtDx, 0, kMergeVerticesAtDz);
  const PK_EDGE_t side =
      edgeAt(m.body, kMergeVerticesAtDx, kMergeVerticesAtDy / 2, kMergeVerticesAtDz);
  const struct {
    const char* name;
    PK_EDGE_t edges[2];
    PK_VERTEX_t gone[2];
  } cases[] = {
      {"one merge twice", {m.edge, m.edge}, {m.vertex, m.vertex}},
      {"one survivor kept by both", {m.edge, rest}, {m.vertex, neighbour}},
      {"the second vertex no end of its edge",
       {m.edge, side},
       {m.vertex, vertexAt(m.body, 0, kMergeVerticesAtDy, 0)}},
  };
  const std::string before = describedMany(run);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PK_VECTOR_t at[2] = {positionOf(m.kept), positionOf(m.kept)};
    EXPECT_NE(FR_KERNEL_EDGE_merge_vertices_at_each(2, c.edges, c.gone, at), 0);
    EXPECT_EQ(describedMany(run), before);
  }
}

// An edge without geometry follows a moved vertex as a line, which may leave the edge's faces
// until the edge is given its curve: the edge keeps its precision meanwhile, whether the vertex
// moves alone or as the survivor of a merge.
TEST(MergeVerticesAt, AnEdgeWithoutGeometryKeepsItsPrecisionWhileItsLineLeavesItsFaces) {
  constexpr double kRise = 0.01;
  for (const bool merging : {false, true}) {
    SCOPED_TRACE(merging ? "merge" : "point");
    (void)freshSession();
    const PK_BODY_t body = makeBlock(kMergeVerticesAtDx, kMergeVerticesAtDy, kMergeVerticesAtDz);
    const PK_FACE_t top =
        faceAt(body, kMergeVerticesAtDx / 2, kMergeVerticesAtDy / 2, kMergeVerticesAtDz);
    const PK_VERTEX_t a = vertexAt(body, 0, 0, kMergeVerticesAtDz);
    const PK_VERTEX_t c =
        vertexAt(body, kMergeVerticesAtDx, kMergeVerticesAtDy, kMergeVerticesAtDz);
    PK_LOOP_t loop = 0;
    ASSERT_EQ(PK_FIN_ask_loop(finEndingAt(top, a), &loop), 0);
    PK_FACE_t split = 0;
    PK_EDGE_t diagonal = 0;
    ASSERT_EQ(PK_LOOP_euler_make_edge_face(loop, finEndingAt(top, a), finEndingAt(top, c), &split,
                                           &diagonal),
              0);
    double before = 0;
    ASSERT_EQ(PK_EDGE_ask_precision(diagonal, &before), 0);
    // c goes up its vertical edge, off the top's plane.
    const double up = kMergeVerticesAtDz + kRise;
    if (merging) {
      // The vertical edge at c split near c, its piece there merged into c at the raised point.
      const PK_EDGE_t side =
          edgeAt(body, kMergeVerticesAtDx, kMergeVerticesAtDy, kMergeVerticesAtDz / 2);
      PK_VERTEX_t ends[2] = {0, 0};
      ASSERT_EQ(PK_EDGE_ask_vertices(side, ends), 0);
      PK_VERTEX_t mid = 0;
      PK_EDGE_t piece = 0;
      ASSERT_EQ(PK_EDGE_euler_split(side, ends[0] == c ? PK_LOGICAL_true : PK_LOGICAL_false, &mid,
                                    &piece),
                0);
      PK_LOGICAL_t given = PK_LOGICAL_false;
      ASSERT_EQ(FR_KERNEL_EDGE_merge_vertices_at(
                    piece, mid, PK_VECTOR_t{{kMergeVerticesAtDx, kMergeVerticesAtDy, up}}, &given),
                0);
      EXPECT_EQ(given, PK_LOGICAL_true);
    } else {
      const PK_POINT_t raised = makePoint(kMergeVerticesAtDx, kMergeVerticesAtDy, up);
      ASSERT_EQ(FR_KERNEL_VERTEX_replace_points(1, &c, &raised), 0);
    }
    double after = 0;
    ASSERT_EQ(PK_EDGE_ask_precision(diagonal, &after), 0);
    EXPECT_EQ(after, before) << "the line rises " << kRise << " off the top at its far end";
  }
}

}  // namespace
}  // namespace fr::kernel_test
