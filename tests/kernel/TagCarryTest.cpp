// After a change the session takes the old tags of unchanged faces, edges, loops and fins from
// what the view builder found instead of looking every shape up again. Both ways must give
// every entity the same tag, and the view must equal one built afresh.

#include "KernelTestSupport.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/TagCarryFixtures.h"
#include "kernel/fr_kernel_regeometry.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

// The edge's curve given again with its end points: the faces round it are rebuilt.
PK_ERROR_code_t replaceCurve(PK_EDGE_t edge) {
  PK_VERTEX_t ends[2] = {};
  PK_CURVE_t curve = 0;
  if (PK_EDGE_ask_vertices(edge, ends) != 0 || PK_EDGE_ask_curve(edge, &curve) != 0) {
    return PK_ERROR_bad_value;
  }
  PK_POINT_t points[2] = {};
  for (int k = 0; k < 2; ++k) {
    const PK_VECTOR_t at = positionOf(ends[k]);
    points[k] = makePoint(at.coord[0], at.coord[1], at.coord[2]);
  }
  return FR_KERNEL_EDGE_replace_curve(edge, curve, points);
}

PK_EDGE_t openEdge(PK_BODY_t body, size_t skip) {
  for (PK_EDGE_t edge : edges(body)) {
    PK_VERTEX_t ends[2] = {};
    if (PK_EDGE_ask_vertices(edge, ends) != 0 || ends[0] == 0 || ends[0] == ends[1]) continue;
    if (skip-- == 0) return edge;
  }
  return 0;
}

PK_ERROR_code_t deleteHole(PK_BODY_t body) {
  // The drilled plate's holes are a floor of one fin and the wall across it.
  for (int f : faces(body)) {
    const std::vector<int> loops = loopsOf(f);
    if (loops.size() != 1 || finsOf(loops[0]).size() != 1) continue;
    PK_EDGE_t edge = 0;
    if (PK_FIN_ask_edge(finsOf(loops[0])[0], &edge) != 0) return PK_ERROR_bad_value;
    const std::vector<int> sides =
        listOf([edge](int* n, int** a) { return PK_EDGE_ask_faces(edge, n, a); });
    if (sides.size() != 2) continue;
    PK_FACE_t hole[2] = {f, sides[0] == f ? sides[1] : sides[0]};
    int n = 0;
    PK_BODY_t* bodies = nullptr;
    PK_TOKEN_t* checks = nullptr;
    const PK_ERROR_code_t err = PK_FACE_delete(2, hole, PK_FACE_heal_grow, PK_LOGICAL_false,
                                               PK_LOGICAL_true, &n, &bodies, &checks);
    PK_MEMORY_free(bodies);
    PK_MEMORY_free(checks);
    return err;
  }
  return PK_ERROR_bad_value;
}

TEST(TagCarry, EveryChangeGivesTheTagsALookupOfEveryShapeGives) {
  struct Case {
    const char* name;
    std::function<PK_BODY_t()> make;
    // Changes made one after another; each is checked both ways.
    std::vector<std::function<PK_ERROR_code_t(PK_BODY_t)>> changes;
  };
  const Case kCases[] = {
      {"Euler split and merge",
       [] { return makeSamplePart(); },
       {[](PK_BODY_t body) {
          PK_VERTEX_t middle = 0;
          PK_EDGE_t piece = 0;
          return PK_EDGE_euler_split(openEdge(body, 3), PK_LOGICAL_true, &middle, &piece);
        },
        [](PK_BODY_t body) {
          // The edge split last (the newest) and the vertex it made merge again.
          const std::vector<int> all = edges(body);
          PK_EDGE_t newest = 0;
          for (int e : all) newest = std::max(newest, e);
          PK_VERTEX_t ends[2] = {};
          if (PK_EDGE_ask_vertices(newest, ends) != 0) return PK_ERROR_bad_value;
          return PK_EDGE_euler_merge_vertices(newest, ends[1]);
        }}},
      {"curves given again",
       [] { return makeSamplePart(); },
       {[](PK_BODY_t body) { return replaceCurve(openEdge(body, 0)); },
        [](PK_BODY_t body) { return replaceCurve(openEdge(body, 7)); },
        [](PK_BODY_t body) { return replaceCurve(openEdge(body, 15)); }}},
      {"booleans and a face deletion",
       [] { return makeDrilledPlate(3, 2); },
       {[](PK_BODY_t body) { return cutBox(body, 0.016, 0.002, 0.016, 0.03, 0.02, 1); },
        [](PK_BODY_t body) { return cutCylinder(body, 0.024, 0.008, 0.002, -1, 1); }, deleteHole}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const PK_BODY_t body = c.make();
    ASSERT_NE(body, 0);
    for (size_t k = 0; k < c.changes.size(); ++k) {
      SCOPED_TRACE(k);
      const auto& change = c.changes[k];
      EXPECT_EQ(tagCarryDifference(body, [&] { return change(body); }), "");
      EXPECT_EQ(brokenInvariant(body), "");
    }
  }
}

// The loops of the face that lost one to a fill (a plate's top among many holes) keep their
// tags and fins, each as the loop round the same edges had them; the lost loop's tag dies.
TEST(TagCarry, LoopsOfAFaceOfManyLoopsKeepTheirTagsThroughAFill) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  PK_BODY_t body = fixtures::makeBox(0, 0, 0, 6, 3, 1);
  for (double x : {1.0, 2.0, 3.0, 4.0, 5.0}) {
    for (double y : {1.0, 2.0}) body = subtracted(body, fixtures::makeBar(x, y, 0.2, -1, 2));
  }
  ASSERT_EQ(PK_TOPOL_delete_redundant(body), 0);
  // Loop and fin tags of the faces of many loops, by the tag of the loop's first edge.
  struct Held {
    int loop = 0;
    std::vector<int> fins;
  };
  auto loopsByEdge = [](PK_BODY_t b) {
    std::vector<std::pair<int, Held>> out;
    for (int f : faces(b)) {
      const std::vector<int> loops = loopsOf(f);
      if (loops.size() < 8) continue;
      for (int loop : loops) {
        const std::vector<int> fins = finsOf(loop);
        PK_EDGE_t edge = 0;
        EXPECT_FALSE(fins.empty());
        if (fins.empty() || PK_FIN_ask_edge(fins[0], &edge) != 0) continue;
        out.push_back({edge, Held{loop, fins}});
      }
    }
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
  };
  const auto before = loopsByEdge(body);
  ASSERT_EQ(before.size(), 22u);  // the top's and the bottom's outlines and ten holes
  fillGlued(body, fixtures::makeBar(3.0, 1.0, 0.2, 0, 1), PK_boolean_unite, true);
  const auto after = loopsByEdge(body);
  ASSERT_EQ(after.size(), 20u);
  size_t kept = 0;
  for (const auto& [edge, held] : before) {
    const auto at = std::find_if(after.begin(), after.end(),
                                 [edge = edge](const auto& a) { return a.first == edge; });
    PK_LOGICAL_t alive = PK_LOGICAL_false;
    ASSERT_EQ(PK_ENTITY_is(held.loop, &alive), 0);
    if (at == after.end()) {
      EXPECT_FALSE(alive) << "loop of the filled hole, edge " << edge;
      continue;
    }
    ++kept;
    EXPECT_EQ(at->second.loop, held.loop) << "edge " << edge;
    EXPECT_EQ(at->second.fins, held.fins) << "edge " << edge;
  }
  EXPECT_EQ(kept, 20u);
  EXPECT_EQ(brokenInvariant(body), "");
}

// Going back to a mark brings back the views of then; the next change carries its tags from
// those as it would have then.
TEST(TagCarry, AChangeAfterGoingBackToAMarkCarriesTheTagsOfThen) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  const PK_BODY_t body = makeDrilledPlate(2, 2);
  ASSERT_NE(body, 0);
  const PK_PMARK_t pmark = markOf(body);
  ASSERT_EQ(deleteHole(body), 0);
  ASSERT_EQ(cutCylinder(body, 0.024, 0.008, 0.002, -1, 1), 0);
  ASSERT_EQ(goBack(pmark), 0);
  EXPECT_EQ(tagCarryDifference(body, [body] { return deleteHole(body); }), "");
  EXPECT_EQ(
      tagCarryDifference(body, [body] { return cutBox(body, 0.016, 0.002, 0.016, 0.03, 0.02, 1); }),
      "");
  EXPECT_EQ(brokenInvariant(body), "");
}

// A change kills the tags of the topology its new view no longer holds, with their
// attributes, and no others; going back to a mark brings every one back as it was.
TEST(TagCarry, TagsAChangeDropsDieWithTheirAttributesAndAMarkBringsThemBack) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  const PK_BODY_t body = makeDrilledPlate(3, 2);
  ASSERT_NE(body, 0);
  const PK_ATTDEF_t attdef = defineStringAttdef("dropped with its owner");
  std::vector<std::pair<int, PK_ATTRIB_t>> attribs;  // (owner, attribute)
  for (int f : faces(body)) {
    attribs.emplace_back(f, attach(f, attdef, "face"));
    for (int l : loopsOf(f)) attribs.emplace_back(l, attach(l, attdef, "loop"));
  }
  for (int e : edges(body)) attribs.emplace_back(e, attach(e, attdef, "edge"));
  for (int v : vertices(body)) attribs.emplace_back(v, attach(v, attdef, "vertex"));
  auto alive = [](int tag) {
    PK_LOGICAL_t is = PK_LOGICAL_false;
    EXPECT_EQ(PK_ENTITY_is(tag, &is), 0);
    return is == PK_LOGICAL_true;
  };
  auto topological = [](PK_CLASS_t c) {
    return c == PK_CLASS_face || c == PK_CLASS_loop || c == PK_CLASS_fin || c == PK_CLASS_edge ||
           c == PK_CLASS_vertex;
  };
  const std::vector<int> first = allTags(body);
  std::vector<PK_CLASS_t> firstClasses;
  for (int tag : first) firstClasses.push_back(classOf(tag));
  const PK_PMARK_t pmark = markOf(body);

  const std::function<PK_ERROR_code_t(PK_BODY_t)> kChanges[] = {
      deleteHole, [](PK_BODY_t b) { return cutCylinder(b, 0.024, 0.008, 0.002, -1, 1); },
      [](PK_BODY_t b) { return cutBox(b, 0.016, 0.002, 0.016, 0.03, 0.02, 1); }, deleteHole};
  int dropped = 0;
  for (size_t k = 0; k < std::size(kChanges); ++k) {
    SCOPED_TRACE(k);
    const std::vector<int> was = allTags(body);
    std::vector<PK_CLASS_t> wasClasses;
    for (int tag : was) wasClasses.push_back(classOf(tag));
    ASSERT_EQ(kChanges[k](body), 0);
    const std::vector<int> now = allTags(body);
    for (size_t i = 0; i < was.size(); ++i) {
      const bool held = std::binary_search(now.begin(), now.end(), was[i]);
      dropped += held ? 0 : 1;
      // Geometry let go may stay as free geometry; topology lives exactly while held.
      if (topological(wasClasses[i])) {
        EXPECT_EQ(alive(was[i]), held) << "tag " << was[i];
      } else if (held) {
        EXPECT_TRUE(alive(was[i])) << "tag " << was[i];
      }
      if (held) {
        EXPECT_EQ(classOf(was[i]), wasClasses[i]) << "tag " << was[i];
      }
    }
    for (const auto& [owner, attrib] : attribs) {
      if (!alive(owner)) {
        EXPECT_FALSE(alive(attrib)) << "attribute of " << owner;
      }
    }
    EXPECT_EQ(brokenInvariant(body), "");
  }
  EXPECT_GT(dropped, 0);

  ASSERT_EQ(goBack(pmark), 0);
  EXPECT_EQ(allTags(body), first);
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(classOf(first[i]), firstClasses[i]) << "tag " << first[i];
  }
  for (const auto& [owner, attrib] : attribs) EXPECT_TRUE(alive(attrib)) << "of " << owner;
}

TEST(TagCarry, PlaneFacesAreBoundedAroundTheirMeasuredAreas) {
  EXPECT_EQ(faceAreaBoundsFault(), "");
}

TEST(TagCarry, CurvedFacesAreBoundedFromTheirPcurvesOrNotAtAll) {
  EXPECT_EQ(curvedFaceAreaBoundsFault(), "");
}

TEST(TagCarry, FacesSharingLoopsWithFacesBoundedBeforeAreBoundedAsFresh) {
  EXPECT_EQ(faceAreaBoundsOfKeptLoopsFault(), "");
}

}  // namespace
}  // namespace fr::kernel_test
