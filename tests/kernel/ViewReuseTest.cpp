// A body's view after a change takes over what the change did not touch (faces' loops and
// fins, edges' curves, faces' surfaces); it must say exactly what a view built afresh of the
// same shape says, record for record and in the same order.

#include "KernelTestSupport.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/ViewFixtures.h"
#include "kernel/pk.h"
#include "kernel/pk_euler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

// A hole of the drilled plate: its floor (one loop of one fin) and the wall across that edge.
bool findHole(PK_BODY_t body, PK_FACE_t hole[2]) {
  for (int f : faces(body)) {
    const std::vector<int> loops = loopsOf(f);
    if (loops.size() != 1 || finsOf(loops[0]).size() != 1) continue;
    PK_EDGE_t edge = 0;
    if (PK_FIN_ask_edge(finsOf(loops[0])[0], &edge) != 0) return false;
    const std::vector<int> sides =
        listOf([edge](int* n, int** a) { return PK_EDGE_ask_faces(edge, n, a); });
    if (sides.size() != 2) return false;
    hole[0] = f;
    hole[1] = sides[0] == f ? sides[1] : sides[0];
    return true;
  }
  return false;
}

// Every open edge of the body takes its curve and the points of its ends again: the faces
// round each edge are rebuilt.
void openCurvesReplaced(PK_BODY_t body) {
  const int done =
      replaceEveryOpenCurve(body, [body](PK_EDGE_t) { EXPECT_EQ(viewDifference(body), ""); });
  EXPECT_GT(done, 12);
}

// After a change every tag of the body lives, and of the tags it had before only geometry
// the change freed may outlive the body's hold on it: dropped topology dies.
std::string tagLifeFault(const std::vector<int>& before, PK_BODY_t body) {
  const std::vector<int> after = allTags(body);
  std::string fault;
  for (int tag : after) {
    PK_LOGICAL_t alive = PK_LOGICAL_false;
    if (tag != 0 && (PK_ENTITY_is(tag, &alive) != 0 || !alive)) {
      fault += " held tag " + std::to_string(tag) + " dead;";
    }
  }
  for (int tag : before) {
    if (tag == 0 || std::binary_search(after.begin(), after.end(), tag)) continue;
    PK_LOGICAL_t alive = PK_LOGICAL_false;
    if (PK_ENTITY_is(tag, &alive) != 0 || !alive) continue;
    const PK_CLASS_t cls = classOf(tag);
    if (cls == PK_CLASS_face || cls == PK_CLASS_loop || cls == PK_CLASS_fin ||
        cls == PK_CLASS_edge || cls == PK_CLASS_vertex || cls == PK_CLASS_shell) {
      fault += " dropped tag " + std::to_string(tag) + " alive;";
    }
  }
  return fault;
}

PK_BODY_t copyOf(PK_BODY_t body) {
  PK_ENTITY_t copy = 0;
  EXPECT_EQ(PK_ENTITY_copy(body, &copy), PK_ERROR_no_errors);
  return copy;
}

TEST(ViewReuse, AViewAfterALocalChangeIsTheViewBuiltAfresh) {
  struct Case {
    const char* name;
    std::function<PK_BODY_t()> make;
    std::function<void(PK_BODY_t)> change;
  };
  const Case kCases[] = {
      {"edge curves replaced", [] { return makeSamplePart(); }, openCurvesReplaced},
      {"holes deleted", [] { return makeDrilledPlate(2, 2); },
       [](PK_BODY_t body) {
         for (int step = 0; step < 2; ++step) {
           PK_FACE_t hole[2] = {0, 0};
           ASSERT_TRUE(findHole(body, hole));
           int n = 0;
           PK_BODY_t* bodies = nullptr;
           PK_TOKEN_t* checks = nullptr;
           ASSERT_EQ(PK_FACE_delete(2, hole, PK_FACE_heal_grow, PK_LOGICAL_false, PK_LOGICAL_true,
                                    &n, &bodies, &checks),
                     0);
           PK_MEMORY_free(bodies);
           PK_MEMORY_free(checks);
           ASSERT_EQ(viewDifference(body), "");
         }
       }},
      {"booleans", [] { return makeDrilledPlate(2, 2); },
       [](PK_BODY_t body) {
         // A pocket into the top across one hole's rim, then a hole through its floor.
         ASSERT_EQ(cutBox(body, 0.016, 0.002, 0.016, 0.03, 0.02, 1), 0);
         ASSERT_EQ(viewDifference(body), "");
         ASSERT_EQ(cutCylinder(body, 0.024, 0.008, 0.002, -1, 1), 0);
         ASSERT_EQ(viewDifference(body), "");
       }},
      {"edge split", [] { return makeBlock(0.1, 0.06, 0.03); },
       [](PK_BODY_t body) {
         ASSERT_EQ(splitEdge(body, edges(body).front(), 0.3), 0);
         ASSERT_EQ(viewDifference(body), "");
       }},
      // A face made anew round the loops of the one it replaces, on another surface: the
      // loops are walked again, not taken as they were.
      {"loops on a mirrored plane", [] { return makeHoledSheet(0.04, 0.03, 0.005); },
       [](PK_BODY_t body) {
         ASSERT_EQ(remakeFirstFaceOnMirroredPlane(body), 0);
         ASSERT_EQ(viewDifference(body), "");
         ASSERT_EQ(remakeFirstFaceOnMirroredPlane(body), 0);
         ASSERT_EQ(viewDifference(body), "");
       }},
      // The top and bottom of a plate of many through holes are made anew round the loops
      // they keep as holes are filled and cut: those loops' wires are taken as they were.
      {"holes filled and cut through a face of many loops",
       [] {
         PK_BODY_t body = fixtures::makeBox(0, 0, 0, 6, 3, 1);
         for (double x : {1.0, 2.0, 3.0, 4.0, 5.0}) {
           for (double y : {1.0, 2.0}) body = subtracted(body, fixtures::makeBar(x, y, 0.2, -1, 2));
         }
         // A square hole too: a loop of four edges, each with two vertices.
         body = subtracted(body, fixtures::makeBox(0.3, 0.3, -1, 0.6, 0.6, 2));
         EXPECT_EQ(PK_TOPOL_delete_redundant(body), 0);
         return body;
       },
       [](PK_BODY_t body) {
         fillGlued(body, fixtures::makeBar(2.0, 1.0, 0.2, 0, 1), PK_boolean_unite, true);
         ASSERT_EQ(viewDifference(body), "");
         ASSERT_EQ(subtracted(body, fixtures::makeBar(2.5, 1.5, 0.1, -1, 2)), body);
         EXPECT_EQ(PK_TOPOL_delete_redundant(body), 0);
         ASSERT_EQ(viewDifference(body), "");
         fillGlued(body, fixtures::makeBar(4.0, 2.0, 0.2, 0, 1), PK_boolean_unite, true);
         ASSERT_EQ(viewDifference(body), "");
         fillGlued(body, fixtures::makeBar(2.5, 1.5, 0.1, 0, 1), PK_boolean_unite, true);
         ASSERT_EQ(viewDifference(body), "");
         // Made anew round its wires in the other order, a face takes them over all the same.
         ASSERT_EQ(remakeFaceOfMostWiresReversed(body), 0);
         ASSERT_EQ(viewDifference(body), "");
         // A copy's faces take their wires over from the copy's own edges, not the body's.
         const PK_BODY_t copy = copyOf(body);
         fillGlued(copy, fixtures::makeBar(5.0, 1.0, 0.2, 0, 1), PK_boolean_unite, true);
         EXPECT_EQ(viewDifference(copy), "");
         EXPECT_EQ(countsOf(body).faces, 6 + 8 + 4);
       }},
      // Each fill takes the top's and bottom's loops over from the face before, less the
      // filled one, until the outline alone is left: that face is outer without classing.
      {"every hole of a face of many loops filled in turn",
       [] {
         PK_BODY_t body = fixtures::makeBox(0, 0, 0, 6, 3, 1);
         for (double x : {1.0, 2.0, 3.0, 4.0, 5.0}) {
           for (double y : {1.0, 2.0}) body = subtracted(body, fixtures::makeBar(x, y, 0.2, -1, 2));
         }
         EXPECT_EQ(PK_TOPOL_delete_redundant(body), 0);
         return body;
       },
       [](PK_BODY_t body) {
         // Middle, ends, then the rest: the kept wires are not always the first ones.
         for (double x : {3.0, 1.0, 5.0, 2.0, 4.0}) {
           for (double y : {2.0, 1.0}) {
             fillGlued(body, fixtures::makeBar(x, y, 0.2, 0, 1), PK_boolean_unite, true);
             ASSERT_EQ(viewDifference(body), "") << x << " " << y;
           }
         }
         EXPECT_EQ(countsOf(body).faces, 6);
       }},
      // Pieces split again hold the curve an unchanged piece holds: its record must be found
      // again whichever of them the view meets first.
      {"pieces on one curve split again", [] { return makeBlock(0.1, 0.06, 0.03); },
       [](PK_BODY_t body) {
         // The larger piece keeps the edge's tag: it is the first piece, then the second.
         for (PK_EDGE_t edge : {edges(body).front(), edges(body).back()}) {
           for (double fraction : {0.6, 0.6, 0.4, 0.4}) {
             ASSERT_EQ(splitEdgeOnItsCurve(body, edge, fraction), 0);
             ASSERT_EQ(viewDifference(body), "");
           }
         }
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const PK_BODY_t body = c.make();
    ASSERT_NE(body, 0);
    ASSERT_EQ(viewDifference(body), "");
    EXPECT_EQ(wireOrderFault(body), "");
    const std::vector<int> before = allTags(body);
    c.change(body);
    EXPECT_EQ(tagLifeFault(before, body), "");
    EXPECT_EQ(brokenInvariant(body), "");
    EXPECT_EQ(wireOrderFault(body), "");
  }
}

// Whether each vertex has a point, and the faces round each, in body order.
std::vector<int> vertexStates(PK_BODY_t body) {
  std::vector<int> out;
  for (int v : vertices(body)) {
    PK_POINT_t point = -1;
    EXPECT_EQ(PK_VERTEX_ask_point(v, &point), 0);
    out.push_back(point != 0 ? 1 : 0);
    out.push_back(static_cast<int>(
        listOf([v](int* n, int** a) { return PK_VERTEX_ask_faces(v, n, a); }).size()));
  }
  return out;
}

// A copy's view is taken from its original's; it must be the view built afresh of the copy,
// with the original's entities without geometry and vertices kept on rings, and the copy's
// next view, which takes over the walks of the copied one, must be too.
TEST(ViewReuse, ACopysViewAndTheViewAfterItsFirstChangeAreTheViewsBuiltAfresh) {
  struct Case {
    const char* name;
    std::function<PK_BODY_t()> make;
  };
  const Case kCases[] = {
      {"sample part", [] { return makeSamplePart(); }},
      {"drilled plate", [] { return makeDrilledPlate(2, 2); }},
      {"a spur without geometry and a ring's vertex",
       [] {
         constexpr double x = 0.05, y = 0.03, r = 0.005;
         const PK_BODY_t body = makeBlindHoleBlock(0.1, 0.06, 0.03, x, y, r, 0.01);
         // The rim gets its vertex back: a ring edge's vertex the view keeps.
         PK_VERTEX_t kept = 0;
         PK_EDGE_t none = 0;
         EXPECT_EQ(
             PK_EDGE_euler_split(edgeAt(body, x + r, y, 0.03), PK_LOGICAL_false, &kept, &none), 0);
         const PK_FACE_t top = faceAt(body, 0.01, 0.01, 0.03);
         const PK_FIN_t fin = finEndingAt(top, vertexAt(body, 0.1, 0.06, 0.03));
         PK_LOOP_t loop = 0;
         EXPECT_EQ(PK_FIN_ask_loop(fin, &loop), 0);
         PK_VERTEX_t tip = 0;
         PK_EDGE_t spur = 0;
         EXPECT_EQ(PK_LOOP_euler_make_edge(loop, fin, &tip, &spur), 0);
         return body;
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const PK_BODY_t body = c.make();
    ASSERT_NE(body, 0);
    const std::string original = viewDifference(body);
    ASSERT_EQ(original, "");
    const PK_BODY_t copy = copyOf(body);
    ASSERT_NE(copy, 0);
    EXPECT_EQ(viewDifference(copy), "");
    EXPECT_EQ(countsOf(copy), countsOf(body));
    EXPECT_EQ(vertexStates(copy), vertexStates(body));
    EXPECT_EQ(brokenInvariant(copy), "");
    // A copy of the copy, and a change to each.
    const PK_BODY_t again = copyOf(copy);
    EXPECT_EQ(viewDifference(again), "");
    ASSERT_EQ(cutBox(copy, -0.01, -0.01, -0.01, 0.02, 0.02, 0.1), 0);
    EXPECT_EQ(viewDifference(copy), "");
    EXPECT_EQ(brokenInvariant(copy), "");
    ASSERT_EQ(splitEdge(again, edges(again).front(), 0.3), 0);
    EXPECT_EQ(viewDifference(again), "");
    EXPECT_EQ(viewDifference(body), "");
  }
}

// The view follows a wire that leaves each vertex by one edge without the library's explorer;
// it must give the explorer's order, which starts at the wire's first edge even when the
// wire stores its chain backwards.
TEST(ViewReuse, AWireFollowedWithoutTheExplorerRunsAsTheExplorerRunsIt) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  const PK_BODY_t sheet = makeBackwardsWireSheet();
  ASSERT_NE(sheet, 0);
  EXPECT_EQ(wireOrderFault(sheet), "");
  const PK_BODY_t part = makeSamplePart();
  ASSERT_NE(part, 0);
  EXPECT_EQ(wireOrderFault(part), "");
}

// The wire holding a fin's edge, found from the face's walk, is the one exploring the face
// finds, in the sense the face taken forward gives it: on faces either way round, a face of
// many wires, a copy's view, and a view after a change that walked a face anew from the walks
// of the face it replaced.
TEST(ViewReuse, TheWireHoldingAnEdgeIsTheOneExploringTheFaceFinds) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  const PK_BODY_t part = makeSamplePart();
  ASSERT_NE(part, 0);
  EXPECT_EQ(heldWireFault(part), "");
  const PK_BODY_t plate = makeDrilledPlate(3, 3);
  ASSERT_NE(plate, 0);
  EXPECT_EQ(heldWireFault(plate), "");
  PK_ENTITY_t copy = 0;
  ASSERT_EQ(PK_ENTITY_copy(plate, &copy), 0);
  EXPECT_EQ(heldWireFault(copy), "");
  PK_FACE_t hole[2] = {0, 0};
  ASSERT_TRUE(findHole(plate, hole));
  int n = 0;
  PK_BODY_t* bodies = nullptr;
  PK_TOKEN_t* checks = nullptr;
  ASSERT_EQ(PK_FACE_delete(2, hole, PK_FACE_heal_grow, PK_LOGICAL_false, PK_LOGICAL_true, &n,
                           &bodies, &checks),
            0);
  PK_MEMORY_free(bodies);
  PK_MEMORY_free(checks);
  EXPECT_EQ(heldWireFault(plate), "");
  EXPECT_EQ(heldWireFault(0), "no body");
}

TEST(ViewReuse, ShapesAreNumberedInOrderAndFoundInEitherSenseButNotElsewhere) {
  EXPECT_EQ(shapeIndexFault(false), "");
  EXPECT_EQ(shapeIndexFault(true), "");
}

// A view lends the shapes of its root: it takes no count on a shape in place, holds a placed
// one, and leaves every count as it was once it is gone (a count lowered too far frees a
// shape another holder still reads).
TEST(ViewReuse, ViewsLeaveTheCountsOfTheShapesTheyLendAsTheyWere) {
  EXPECT_EQ(shapeCountFault(false), "");
  EXPECT_EQ(shapeCountFault(true), "");
  EXPECT_EQ(viewCountFault(), "");
}

}  // namespace
}  // namespace fr::kernel_test
