/*
 * Builds simple parts, a block, drilled plates, a cone, a sphere, a torus and a sheet among them,
 * and checks what the kernel answers about their faces, loops, fins, edges and vertices. Three
 * tests run over one table of parts with stated counts; the others take a part or two that shows a
 * single property, such as walls without seams or edges with one fin. The fixture resets the
 * session before each test, so no tag from one test is valid input to another. Answers are
 * compared with known numbers, with a second way of asking the same thing, or with a copy of the
 * body. Tags differ between a body and its copy, so the last test compares them as text built from
 * types, senses and positions.
 */
#include "KernelTestSupport.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_face_loops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

struct Case {
  const char* name;
  // A function rather than a body, because kCases is initialised before any test runs, whereas the
  // body has to be made after SetUp has reset the session.
  std::function<PK_BODY_t()> make;
  // In the order faces, loops, fins, edges, rings, vertices. The block's 24 fins are two for each
  // of its 12 edges; the holed sheet has 5 fins for 5 edges, as nothing lies across them.
  Counts expected;
  int euler;  // V + R - E + 2F - L of the closed shell: 2 - 2 genus; -1 for a sheet
};

// Counts as a machinist counts the faces, edges and corners of each part; loops are the
// face boundaries (a through hole's wall has two), rings are circles without a corner.
const Case kCases[] = {
    {"block", [] { return makeBlock(0.1, 0.06, 0.03); }, {6, 6, 24, 12, 0, 8}, 2},
    {"counterbored block",
     [] { return makeCounterboredBlock(0.1, 0.06, 0.03, 0.05, 0.03, 0.005, 0.009, 0.008); },
     {9, 14, 32, 16, 4, 8},
     0},
    {"blind hole block",
     [] { return makeBlindHoleBlock(0.1, 0.06, 0.03, 0.05, 0.03, 0.005, 0.012); },
     {8, 10, 28, 14, 2, 8},
     2},
    {"filleted block",
     [] { return makeFilletedBlock(0.1, 0.06, 0.03, 0.008); },
     {7, 7, 30, 15, 0, 10},
     2},
    {"chamfered block",
     [] { return makeChamferedBlock(0.1, 0.06, 0.03, 0.004); },
     {7, 7, 30, 15, 0, 10},
     2},
    {"sample part", [] { return makeSamplePart(); }, {11, 16, 44, 22, 4, 12}, 0},
    {"cylinder", [] { return makeCylinder(0.01, 0.02); }, {3, 4, 4, 2, 2, 0}, 2},
    {"cone", [] { return makeCone(0.01, 0.02); }, {2, 3, 2, 1, 1, 1}, 2},
    {"sphere", [] { return makeSphere(0.01); }, {1, 2, 0, 0, 0, 2}, 2},
    // A torus face has no boundary at all in the kernel's view.
    {"torus", [] { return makeTorus(0.02, 0.005); }, {1, 0, 0, 0, 0, 0}, 2},
    {"holed sheet", [] { return makeHoledSheet(0.04, 0.03, 0.005); }, {1, 2, 5, 5, 1, 4}, -1},
};

class TopologyView : public testing::Test {
 protected:
  // A fatal failure here makes googletest skip the test body. The reset comes once per test, not
  // once per case, so the bodies of a loop over kCases share one session.
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
};

TEST_F(TopologyView, FixtureCountsAndInvariants) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const PK_BODY_t body = c.make();
    ASSERT_NE(body, 0);
    const Counts counts = countsOf(body);
    EXPECT_EQ(counts, c.expected) << describe(counts);
    EXPECT_EQ(brokenInvariant(body), "");
    // The holed sheet's -1 skips the sum, which holds for closed shells. For the counterbored
    // block it is 8 + 4 - 16 + 2 * 9 - 14 = 0, one through hole. The torus gives 2 despite its
    // hole, since its one face has no loops to subtract: 0 + 0 - 0 + 2 - 0.
    if (c.euler >= 0) {
      EXPECT_EQ(counts.vertices + counts.rings - counts.edges + 2 * counts.faces - counts.loops,
                c.euler);
    }
  }
}

// The one asking for a face's loops and their coedges says what asking loop by loop says:
// fins, a lone fin's partner across its edge, an apex loop without fins.
TEST_F(TopologyView, LoopCoedgesAtOnceMatchLoopByLoop) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const PK_BODY_t body = c.make();
    ASSERT_NE(body, 0);
    for (int f : faces(body)) {
      std::vector<int> expected;
      const std::vector<int> loops = loopsOf(f);
      for (int l : loops) {
        const std::vector<int> fins = finsOf(l);
        int count = static_cast<int>(fins.size());
        // A count of 1 needs a second look: it stays 1 when another fin lies across the edge and
        // becomes -1 when the edge has no other. So a hole wall's ring gives 1, the ring of the
        // holed sheet -1, a block face's loop 4 and a cone's apex loop 0.
        if (count == 1) {
          PK_FIN_t next = 0;
          ASSERT_EQ(PK_FIN_ask_next_of_edge(fins[0], &next), 0);
          count = next != 0 && next != fins[0] ? 1 : -1;
        }
        expected.push_back(count);
      }
      int n = -1;
      PK_LOOP_t* asked = nullptr;
      int* counts = nullptr;
      ASSERT_EQ(FR_KERNEL_FACE_ask_loop_coedges(f, &n, &asked, &counts), 0);
      // Copied before the arrays are freed, since the comparisons come after that. The torus has
      // no loops, so both vectors are empty there.
      const std::vector<int> askedLoops(asked, asked + n);
      const std::vector<int> askedCounts(counts, counts + n);
      PK_MEMORY_free(asked);
      PK_MEMORY_free(counts);
      EXPECT_EQ(askedLoops, loops);
      EXPECT_EQ(askedCounts, expected);
    }
    int n = 0;
    PK_LOOP_t* asked = nullptr;
    int* counts = nullptr;
    // A body's tag in place of a face's must be refused, and the counts array is a required
    // output, so leaving it out is an error and not a way to ask for the loops alone.
    EXPECT_NE(FR_KERNEL_FACE_ask_loop_coedges(body, &n, &asked, &counts), 0);
    EXPECT_EQ(FR_KERNEL_FACE_ask_loop_coedges(faces(body).front(), &n, &asked, nullptr),
              PK_ERROR_null_arg);
  }
}

TEST_F(TopologyView, CountsSurviveBrepRoundTrip) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const PK_BODY_t body = c.make();
    ASSERT_NE(body, 0);
    const std::string path = tempPath("round_trip.brep");
    ASSERT_EQ(PK_PART_transmit(1, &body, path.c_str()), 0);
    int n = 0;
    PK_PART_t* parts = nullptr;
    ASSERT_EQ(PK_PART_receive(path.c_str(), nullptr, &n, &parts), 0);
    ASSERT_EQ(n, 1);
    const PK_BODY_t back = parts[0];
    // The received tag is read out first, because the array holding it goes away here; the body
    // itself stays in the session.
    PK_MEMORY_free(parts);
    std::remove(path.c_str());
    // The original is still alive, so the received body must have a tag of its own. That is why
    // counts and types are compared below and not tags.
    EXPECT_NE(back, body);
    EXPECT_EQ(countsOf(back), countsOf(body)) << describe(countsOf(back));
    EXPECT_EQ(brokenInvariant(back), "");
    PK_TOKEN_t before = 0, after = 0;
    EXPECT_EQ(PK_BODY_ask_type(body, &before), 0);
    EXPECT_EQ(PK_BODY_ask_type(back, &after), 0);
    EXPECT_EQ(before, after);
  }
}

TEST_F(TopologyView, HoleWallsHaveTwoRingLoopsWithoutSeams) {
  const PK_BODY_t body = makeCounterboredBlock(0.1, 0.06, 0.03, 0.05, 0.03, 0.005, 0.009, 0.008);
  ASSERT_NE(body, 0);
  // The bore and the wider counterbore give one cylindrical wall each, hence 2 at the end.
  int cylinders = 0;
  for (int f : faces(body)) {
    PK_SURF_t surf = 0;
    PK_CLASS_t cls = 0;
    ASSERT_EQ(PK_FACE_ask_surf(f, &surf), 0);
    ASSERT_EQ(PK_ENTITY_ask_class(surf, &cls), 0);
    if (cls != PK_CLASS_cyl) continue;
    ++cylinders;
    const std::vector<int> loops = loopsOf(f);
    ASSERT_EQ(loops.size(), 2u);
    for (int l : loops) {
      EXPECT_EQ(finsOf(l).size(), 1u);
      PK_TOKEN_t type = 0;
      EXPECT_EQ(PK_LOOP_ask_type(l, &type), 0);
      EXPECT_EQ(type, PK_LOOP_type_winding);
      PK_FIN_t fin = 0, next = 0;
      EXPECT_EQ(PK_LOOP_ask_first_fin(l, &fin), 0);
      // A ring's only fin follows itself, so a walk round a loop has to stop on meeting its first
      // fin again, not on 0.
      EXPECT_EQ(PK_FIN_ask_next_in_loop(fin, &next), 0);
      EXPECT_EQ(next, fin);
    }
    // Each wall meets its neighbours only along its two circles: no seam edge.
    int n = 0;
    // Passing null for the array asks for the number of edges alone, which leaves nothing to free.
    ASSERT_EQ(PK_FACE_ask_edges(f, &n, nullptr), 0);
    EXPECT_EQ(n, 2);
  }
  EXPECT_EQ(cylinders, 2);
}

TEST_F(TopologyView, PlanarFacesPutTheOuterLoopFirst) {
  const PK_BODY_t body = makeCounterboredBlock(0.1, 0.06, 0.03, 0.05, 0.03, 0.005, 0.009, 0.008);
  ASSERT_NE(body, 0);
  int holed = 0;
  for (int f : faces(body)) {
    const std::vector<int> loops = loopsOf(f);
    PK_SURF_t surf = 0;
    PK_CLASS_t cls = 0;
    ASSERT_EQ(PK_FACE_ask_surf(f, &surf), 0);
    ASSERT_EQ(PK_ENTITY_ask_class(surf, &cls), 0);
    // The class test matters as much as the loop count: the two cylindrical walls also have two
    // loops, but theirs are winding loops, neither outer nor inner.
    if (cls != PK_CLASS_plane || loops.size() != 2) continue;
    ++holed;  // top, bottom and the counterbore's floor
    PK_TOKEN_t first = 0, second = 0;
    EXPECT_EQ(PK_LOOP_ask_type(loops[0], &first), 0);
    EXPECT_EQ(PK_LOOP_ask_type(loops[1], &second), 0);
    EXPECT_EQ(first, PK_LOOP_type_outer);
    EXPECT_EQ(second, PK_LOOP_type_inner);
  }
  EXPECT_EQ(holed, 3);
}

TEST_F(TopologyView, ApexAndPolesAreLoopsWithoutFins) {
  struct Pole {
    const char* name;
    PK_BODY_t body;
    int vertexLoops;
  };
  const Pole poles[] = {{"cone", makeCone(0.01, 0.02), 1}, {"sphere", makeSphere(0.01), 2}};
  for (const Pole& p : poles) {
    SCOPED_TRACE(p.name);
    ASSERT_NE(p.body, 0);
    int vertexLoops = 0;
    for (int f : faces(p.body)) {
      for (int l : loopsOf(f)) {
        PK_TOKEN_t type = 0;
        // Starts at -1 so that the 0 expected of a vertex loop must have been written by the call.
        PK_FIN_t fin = -1;
        ASSERT_EQ(PK_LOOP_ask_type(l, &type), 0);
        ASSERT_EQ(PK_LOOP_ask_first_fin(l, &fin), 0);
        // Passes over the loops that do have a fin, such as the circle round the cone's base.
        if (type != PK_LOOP_type_vertex) continue;
        ++vertexLoops;
        EXPECT_EQ(fin, 0);
        // A vertex loop has no fins to walk, so its one vertex is reached by asking the loop
        // directly.
        const std::vector<int> apex =
            listOf([&](int* n, int** a) { return PK_LOOP_ask_vertices(l, n, a); });
        ASSERT_EQ(apex.size(), 1u);
        // The apex and the poles lie on the axis.
        const PK_VECTOR_t at = positionOf(apex[0]);
        EXPECT_NEAR(std::hypot(at.coord[0], at.coord[1]), 0.0, 1e-9);
      }
    }
    EXPECT_EQ(vertexLoops, p.vertexLoops);
  }
}

// Seen from outside the block, every face's loop turns anticlockwise: the face's material
// lies on the left of each fin.
TEST_F(TopologyView, BlockLoopsKeepTheMaterialOnTheLeft) {
  // The search for the axis relies on the block filling 0 to size[k] along each axis k. A block
  // placed elsewhere would leave axis at -1 and fail the check after the search.
  const double size[3] = {0.1, 0.06, 0.03};
  const PK_BODY_t body = makeBlock(size[0], size[1], size[2]);
  ASSERT_NE(body, 0);
  for (int f : faces(body)) {
    const std::vector<int> loops = loopsOf(f);
    ASSERT_EQ(loops.size(), 1u);
    const std::vector<int> corners =
        listOf([&](int* n, int** a) { return PK_LOOP_ask_vertices(loops[0], n, a); });
    ASSERT_EQ(corners.size(), 4u);
    std::vector<PK_VECTOR_t> p;
    for (int v : corners) p.push_back(positionOf(v));
    // The axis all four corners share gives the face's outward normal.
    int axis = -1;
    double sign = 0;
    for (int k = 0; k < 3; ++k) {
      const bool low = std::all_of(
          p.begin(), p.end(), [k](const PK_VECTOR_t& q) { return std::abs(q.coord[k]) < 1e-9; });
      const bool high = std::all_of(p.begin(), p.end(), [&](const PK_VECTOR_t& q) {
        return std::abs(q.coord[k] - size[k]) < 1e-9;
      });
      if (low || high) {
        axis = k;
        // The outward normal points up the axis on the high side and down it on the low side.
        sign = high ? 1 : -1;
      }
    }
    ASSERT_GE(axis, 0);
    // Taken in cyclic order, so that a turn from a to b is anticlockwise seen from the positive
    // end of the axis. Swapping the two would flip the sign of the area.
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    // Sums to twice the signed area of the loop. For the top face, corners (0, 0), (0.1, 0), (0.1,
    // 0.06), (0, 0.06) give 0 + 0.006 + 0.006 + 0 = 0.012. The bottom face must turn the other way
    // in these coordinates, giving -0.012, which its sign of -1 makes positive.
    double area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      const PK_VECTOR_t& s = p[i];
      const PK_VECTOR_t& t = p[(i + 1) % p.size()];
      area += s.coord[a] * t.coord[b] - t.coord[a] * s.coord[b];
    }
    EXPECT_GT(area * sign, 0) << "face normal along axis " << axis;
    PK_SURF_t surf = 0;
    PK_LOGICAL_t along = 0;
    EXPECT_EQ(PK_FACE_ask_oriented_surf(f, &surf, &along), 0);
    EXPECT_NE(surf, 0);
  }
}

TEST_F(TopologyView, FinGeometryEndsFollowTheFin) {
  const PK_BODY_t body = makeSamplePart();
  ASSERT_NE(body, 0);
  for (int e : edges(body)) {
    PK_VERTEX_t ends[2] = {};
    ASSERT_EQ(PK_EDGE_ask_vertices(e, ends), 0);
    for (int fin : finsOfEdge(e)) {
      PK_CURVE_t curve = 0;
      PK_CLASS_t cls = 0;
      PK_VECTOR_t at[2] = {};
      PK_INTERVAL_t interval{};
      PK_LOGICAL_t sense = 0, positive = 0;
      ASSERT_EQ(PK_FIN_ask_geometry(fin, PK_LOGICAL_true, &curve, &cls, at, &interval, &sense), 0);
      ASSERT_EQ(PK_FIN_is_positive(fin, &positive), 0);
      EXPECT_EQ(sense, positive);
      EXPECT_NE(curve, 0);
      EXPECT_TRUE(cls == PK_CLASS_line || cls == PK_CLASS_circle);
      // The interval must increase for both fins of an edge; the direction of a negative fin shows
      // in its sense alone.
      EXPECT_LT(interval.value[0], interval.value[1]);
      // A ring has no vertices, so there is nothing to compare its end points with except each
      // other.
      if (ends[0] == 0) {
        // A ring closes on itself.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(at[0].coord[k], at[1].coord[k], 1e-12);
        continue;
      }
      // Both fins of an edge are held to the edge's own order of vertices: at[0] is the edge's
      // first vertex for a negative fin too. Code that wants the fin's start has to look at the
      // sense as well.
      for (int end = 0; end < 2; ++end) {
        const PK_VECTOR_t v = positionOf(ends[end]);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(at[end].coord[k], v.coord[k], 1e-9);
      }
    }
  }
}

TEST_F(TopologyView, SheetEdgesAreLaminar) {
  const PK_BODY_t sheet = makeHoledSheet(0.04, 0.03, 0.005);
  ASSERT_NE(sheet, 0);
  PK_TOKEN_t type = 0;
  ASSERT_EQ(PK_BODY_ask_type(sheet, &type), 0);
  EXPECT_EQ(type, PK_BODY_type_sheet);
  // ifail starts at -1 so that a call that wrote nothing cannot pass for success.
  int ki = 0, ifail = -1;
  ENBYTY(sheet, &ki, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(ki, PK_BODY_type_sheet);
  for (int e : edges(sheet)) {
    const std::vector<int> fins = finsOfEdge(e);
    ASSERT_EQ(fins.size(), 1u);
    PK_FIN_t partner = 0;
    EXPECT_EQ(PK_FIN_ask_next_of_edge(fins[0], &partner), 0);
    // With no fin across the edge the answer is the fin itself, not 0. This is the case that turns
    // a lone fin's count into -1 in LoopCoedgesAtOnceMatchLoopByLoop.
    EXPECT_EQ(partner, fins[0]);
    PK_EDGE_type_t edgeType{};
    EXPECT_EQ(PK_EDGE_ask_type(e, &edgeType), 0);
    EXPECT_EQ(edgeType.fins, PK_EDGE_fins_laminar);
  }
}

TEST_F(TopologyView, GeometryTagsAreSharedAndCopiesAreFree) {
  const PK_BODY_t body = makeCounterboredBlock(0.1, 0.06, 0.03, 0.05, 0.03, 0.005, 0.009, 0.008);
  ASSERT_NE(body, 0);
  // The top face and the counterbore's floor lie on different planes; a face asked twice
  // answers the same surface.
  std::vector<int> surfaces;
  for (int f : faces(body)) {
    PK_SURF_t a = 0, b = 0;
    ASSERT_EQ(PK_FACE_ask_surf(f, &a), 0);
    ASSERT_EQ(PK_FACE_ask_surf(f, &b), 0);
    EXPECT_EQ(a, b);
    surfaces.push_back(a);
  }
  PK_CURVE_t curve = 0;
  ASSERT_EQ(PK_EDGE_ask_curve(edges(body).front(), &curve), 0);
  double t = 0;
  EXPECT_EQ(PK_CURVE_convert_parm_to_ki(curve, 0.25, &t), 0);
  // Exact equality: for this curve the conversion must hand the parameter back unchanged, not
  // merely close to it.
  EXPECT_EQ(t, 0.25);

  // Geometry a face uses cannot be deleted; a copy is free and can.
  PK_SURF_t copy = 0;
  ASSERT_EQ(PK_ENTITY_copy(surfaces[0], &copy), 0);
  PK_CLASS_t original = 0, copied = 0;
  ASSERT_EQ(PK_ENTITY_ask_class(surfaces[0], &original), 0);
  ASSERT_EQ(PK_ENTITY_ask_class(copy, &copied), 0);
  EXPECT_EQ(copied, original);
  PK_PARTITION_t partition = 0;
  EXPECT_EQ(PK_ENTITY_ask_partition(copy, &partition), 0);
  EXPECT_EQ(PK_ENTITY_delete(1, &surfaces[0]), PK_ERROR_geom_attached);
  EXPECT_EQ(PK_ENTITY_delete(1, &copy), 0);
  // The second deletion must see a dead tag, which also shows that the first one really ended the
  // copy.
  EXPECT_EQ(PK_ENTITY_delete(1, &copy), PK_ERROR_dead_tag);
  PK_POINT_t point = 0, pointCopy = 0;
  ASSERT_EQ(PK_VERTEX_ask_point(vertices(body).front(), &point), 0);
  ASSERT_EQ(PK_ENTITY_copy(point, &pointCopy), 0);
  PK_POINT_sf_t a{}, b{};
  ASSERT_EQ(PK_POINT_ask(point, &a), 0);
  ASSERT_EQ(PK_POINT_ask(pointCopy, &b), 0);
  // Compared without a tolerance, since a copied point has no reason to differ by even a rounding
  // error.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(a.position.coord[k], b.position.coord[k]);
}

TEST_F(TopologyView, ListsAndNextAnswersAgree) {
  const PK_BODY_t body = makeSamplePart();
  ASSERT_NE(body, 0);
  const std::vector<int> fs = faces(body);
  PK_FACE_t face = 0;
  ASSERT_EQ(PK_BODY_ask_first_face(body, &face), 0);
  for (int expected : fs) {
    EXPECT_EQ(face, expected);
    PK_BODY_t owner = 0;
    EXPECT_EQ(PK_FACE_ask_body(face, &owner), 0);
    EXPECT_EQ(owner, body);
    // Reads and overwrites the same variable, so each pass steps one face on. After the last face
    // it must hold 0, which shows that the chain has no face the list lacks.
    ASSERT_EQ(PK_FACE_ask_next_in_body(face, &face), 0);
  }
  EXPECT_EQ(face, 0);
  PK_EDGE_t first = 0;
  ASSERT_EQ(PK_BODY_ask_first_edge(body, &first), 0);
  EXPECT_EQ(first, edges(body).front());
  // Asking twice gives the same tags in the same order.
  EXPECT_EQ(allTags(body), allTags(body));
  EXPECT_EQ(edges(body), edges(body));
  // Every vertex of a block corner meets three edges, each listed once.
  for (int v : vertices(body)) {
    int n = 0;
    PK_EDGE_t* es = nullptr;
    PK_LOGICAL_t* starts = nullptr;
    ASSERT_EQ(PK_VERTEX_ask_oriented_edges(v, &n, &es, &starts), 0);
    // This holds throughout the sample part: 22 edges less 4 rings leave 18 with two ends each,
    // and 36 ends over 12 vertices make 3.
    EXPECT_EQ(n, 3);
    for (int i = 0; i < n; ++i) {
      PK_VERTEX_t ends[2] = {};
      ASSERT_EQ(PK_EDGE_ask_vertices(es[i], ends), 0);
      // A true starts[i] says the edge begins at this vertex, so the vertex must be ends[0];
      // otherwise it must be ends[1].
      EXPECT_EQ(ends[starts[i] ? 0 : 1], v);
    }
    PK_MEMORY_free(es);
    PK_MEMORY_free(starts);
  }
}

// What the view says of a body's faces, loops and fins, written without tags (a copy has
// new ones): per face its loops in order, per loop its type and fins (sense and the start
// point of the edge).
std::string viewSignature(PK_BODY_t body) {
  std::string out;
  char buf[160];
  // Faces, loops and fins are written in the order they are listed, so two bodies with the same
  // topology in a different order get different texts.
  for (int f : faces(body)) {
    out += "F";
    for (int l : loopsOf(f)) {
      PK_TOKEN_t type = 0;
      // EXPECT and not ASSERT in this function, because googletest's fatal checks return without a
      // value and so need a void function.
      EXPECT_EQ(PK_LOOP_ask_type(l, &type), 0);
      std::snprintf(buf, sizeof buf, " L%d:", static_cast<int>(type));
      out += buf;
      for (int fin : finsOf(l)) {
        PK_EDGE_t edge = 0;
        PK_LOGICAL_t positive = 0;
        PK_VERTEX_t ends[2] = {0, 0};
        EXPECT_EQ(PK_FIN_ask_edge(fin, &edge), 0);
        EXPECT_EQ(PK_FIN_is_positive(fin, &positive), 0);
        EXPECT_EQ(PK_EDGE_ask_vertices(edge, ends), 0);
        // A ring has no start vertex and is written with zeros, so only its sense and its place in
        // the text describe it.
        const PK_VECTOR_t p = ends[0] ? positionOf(ends[0]) : PK_VECTOR_t{{0, 0, 0}};
        std::snprintf(buf, sizeof buf, " %c(%.6f %.6f %.6f)", positive ? '+' : '-', p.coord[0],
                      p.coord[1], p.coord[2]);
        out += buf;
      }
    }
    out += "\n";
  }
  return out;
}

// After each change the body's view says what a view built afresh of the same shape (its
// copy's) says, though faces the change did not touch are taken over from before it.
TEST_F(TopologyView, ViewAfterAChangeMatchesAFreshView) {
  const PK_BODY_t body = makeDrilledPlate(2, 2);
  ASSERT_NE(body, 0);
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    // One hole: a floor (a face bounded by one ring) and the wall across its edge.
    PK_FACE_t hole[2] = {0, 0};
    // Searched anew at each step, because the deletion before it removed the faces found then. One
    // loop of one fin singles out a floor: the walls have two loops and the plate's sides have
    // loops of more than one fin.
    for (int f : faces(body)) {
      const std::vector<int> loops = loopsOf(f);
      if (loops.size() != 1 || finsOf(loops[0]).size() != 1) continue;
      PK_EDGE_t edge = 0;
      ASSERT_EQ(PK_FIN_ask_edge(finsOf(loops[0])[0], &edge), 0);
      const std::vector<int> sides =
          listOf([edge](int* n, int** a) { return PK_EDGE_ask_faces(edge, n, a); });
      ASSERT_EQ(sides.size(), 2u);
      hole[0] = f;
      hole[1] = sides[0] == f ? sides[1] : sides[0];
      break;
    }
    ASSERT_NE(hole[0], 0);
    int nBodies = 0;
    PK_BODY_t* bodies = nullptr;
    PK_TOKEN_t* checks = nullptr;
    // Floor and wall go in one call, so that the hole is removed whole and the plate's face closes
    // over it.
    ASSERT_EQ(PK_FACE_delete(2, hole, PK_FACE_heal_grow, PK_LOGICAL_false, PK_LOGICAL_true,
                             &nBodies, &bodies, &checks),
              0);
    PK_MEMORY_free(bodies);
    PK_MEMORY_free(checks);
    // The plate starts with 6 + 2 * 4 = 14 faces and loses two at each step: 12, 10, then 8, with
    // one hole left at the end.
    EXPECT_EQ(faces(body).size(), 6u + 2u * (3u - step));
    PK_ENTITY_t copy = 0;
    // The copy is made after the change and deleted before the next step, so each comparison is
    // with a view of the present shape.
    ASSERT_EQ(PK_ENTITY_copy(body, &copy), 0);
    EXPECT_EQ(viewSignature(body), viewSignature(copy));
    EXPECT_EQ(brokenInvariant(body), "");
    ASSERT_EQ(PK_ENTITY_delete(1, &copy), 0);
  }
  ASSERT_EQ(PK_ENTITY_delete(1, &body), 0);
}

}  // namespace
}  // namespace fr::kernel_test
