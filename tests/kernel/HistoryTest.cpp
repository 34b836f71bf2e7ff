/*
 * Checks which tags, loops, fins and attributes outlive a change to a plain block: a groove cut, a
 * drilled hole and a split edge. Each test notes tags before the change and compares them with
 * what the body answers afterwards. Faces are looked up by where their corners lie, so a lookup
 * after a cut is independent of the tag it is compared with. Attributes of a single string
 * definition mark a face or an edge, which shows whether a new piece carries a copy.
 */
#include "KernelTestSupport.h"
#include "fixtures/PartFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace fr::kernel_test {
namespace {

constexpr double kDx = 0.1, kDy = 0.06, kDz = 0.03;

// The face all of whose corners satisfy the test; 0 when none or several do.
PK_FACE_t faceWhere(PK_BODY_t body, const std::function<bool(const PK_VECTOR_t&)>& test) {
  PK_FACE_t found = 0;
  for (int f : faces(body)) {
    const std::vector<int> vs =
        listOf([&](int* n, int** a) { return PK_FACE_ask_vertices(f, n, a); });
    // A face without vertices would pass every test, since all_of is true for an empty range.
    if (vs.empty()) continue;
    if (std::all_of(vs.begin(), vs.end(), [&](int v) { return test(positionOf(v)); })) {
      // Once the groove is cut, a test for z = kDz alone matches both pieces of the top and ends
      // here with 0, which is why the later lookups also limit x.
      if (found) return 0;
      found = f;
    }
  }
  return found;
}

// Lengths are in metres, so the tolerance is a nanometre.
bool near(double a, double b) { return std::abs(a - b) < 1e-9; }

// The 2 and the 1 are the lengths of owners and fields and must change with those arrays. Edges
// are allowed as owners for the split edge test.
PK_ATTDEF_t markerDef() {
  PK_CLASS_t owners[] = {PK_CLASS_face, PK_CLASS_edge};
  PK_TOKEN_t fields[] = {PK_ATTRIB_field_string};
  PK_ATTDEF_sf_t sf{
      const_cast<char*>("Fabscape_HISTORY"), PK_ATTRIB_class_06, 2, owners, 1, fields};
  PK_ATTDEF_t attdef = 0;
  EXPECT_EQ(PK_ATTDEF_create(&sf, &attdef), 0);
  return attdef;
}

// Gives one entry for each attribute of the definition on the owner, so comparing with a
// one-element vector also rules out a second copy.
std::vector<std::string> texts(PK_ENTITY_t owner, PK_ATTDEF_t attdef) {
  std::vector<std::string> out;
  for (int a :
       listOf([&](int*n, int**arr) { return PK_ENTITY_ask_attribs(owner, attdef, n, arr); })) {
    char* text = nullptr;
    EXPECT_EQ(PK_ATTRIB_ask_string(a, 0, &text), 0);
    out.push_back(text ? text : "");
    // The text is the caller's to free, and out already holds its own copy.
    PK_MEMORY_free(text);
  }
  return out;
}

bool alive(PK_ENTITY_t tag) {
  PK_LOGICAL_t is = 0;
  EXPECT_EQ(PK_ENTITY_is(tag, &is), 0);
  return is != 0;
}

class History : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
};

// A groove 10 mm wide across the whole top of the block, 5 mm deep, between x = 30 and
// 40 mm, splits the top face into a 30 mm and a 60 mm wide piece.
TEST_F(History, GrooveSplitsTheTopAndLeavesTheRestTagged) {
  const PK_BODY_t block = fixtures::makeBlock(kDx, kDy, kDz);
  const PK_ATTDEF_t attdef = markerDef();
  const PK_FACE_t top =
      faceWhere(block, [](const PK_VECTOR_t& p) { return near(p.coord[2], kDz); });
  const PK_FACE_t bottom =
      faceWhere(block, [](const PK_VECTOR_t& p) { return near(p.coord[2], 0); });
  const PK_FACE_t front =
      faceWhere(block, [](const PK_VECTOR_t& p) { return near(p.coord[1], 0); });
  const PK_FACE_t right =
      faceWhere(block, [](const PK_VECTOR_t& p) { return near(p.coord[0], kDx); });
  ASSERT_TRUE(top && bottom && front && right);
  // The refused call must leave nothing behind: texts(top) below expects exactly one entry.
  ASSERT_EQ(PK_ATTRIB_create_empty(top, attdef, nullptr), PK_ERROR_null_arg);
  PK_ATTRIB_t a = 0;
  ASSERT_EQ(PK_ATTRIB_create_empty(top, attdef, &a), 0);
  ASSERT_EQ(PK_ATTRIB_set_string(a, 0, "top"), 0);
  const std::vector<int> bottomLoops = loopsOf(bottom);
  const std::vector<int> bottomFins = finsOf(bottomLoops.front());
  const std::vector<int> before = allTags(block);

  // The box runs 1 mm past the front, back and top, so that only its two sides and its floor at z
  // = 0.025 leave faces on the block.
  ASSERT_EQ(fixtures::cutBox(block, 0.03, -0.001, kDz - 0.005, 0.04, kDy + 0.001, kDz + 0.001), 0);
  // Ten faces: the block's six, one more for the split top, and the groove's two walls and floor.
  EXPECT_EQ(countsOf(block), (Counts{10, 10, 48, 24, 0, 16})) << describe(countsOf(block));
  EXPECT_EQ(brokenInvariant(block), "");

  // Untouched faces keep their tags, and so do their loops and fins.
  for (PK_FACE_t f : {bottom, front, right}) EXPECT_TRUE(alive(f));
  EXPECT_EQ(loopsOf(bottom), bottomLoops);
  EXPECT_EQ(finsOf(bottomLoops.front()), bottomFins);
  const PK_FACE_t rightNow =
      faceWhere(block, [](const PK_VECTOR_t& p) { return near(p.coord[0], kDx); });
  EXPECT_EQ(rightNow, right);

  // The larger piece of the top keeps its tag; the other piece is new and carries a copy of
  // the top's attributes.
  const PK_FACE_t wide = faceWhere(
      block, [](const PK_VECTOR_t& p) { return near(p.coord[2], kDz) && p.coord[0] > 0.039; });
  // The narrow piece has corners at x = 0 and 0.03, the wide one at 0.04 and 0.1. The limits 0.031
  // and 0.039 fall inside the groove, clear of rounding.
  const PK_FACE_t narrow = faceWhere(
      block, [](const PK_VECTOR_t& p) { return near(p.coord[2], kDz) && p.coord[0] < 0.031; });
  ASSERT_TRUE(wide && narrow);
  EXPECT_EQ(wide, top);
  EXPECT_EQ(std::find(before.begin(), before.end(), narrow), before.end());
  EXPECT_EQ(texts(top, attdef), std::vector<std::string>{"top"});
  EXPECT_EQ(texts(narrow, attdef), std::vector<std::string>{"top"});

  // The groove's floor is new.
  const PK_FACE_t floor =
      faceWhere(block, [](const PK_VECTOR_t& p) { return near(p.coord[2], kDz - 0.005); });
  ASSERT_NE(floor, 0);
  EXPECT_EQ(std::find(before.begin(), before.end(), floor), before.end());
}

TEST_F(History, DrilledFaceKeepsItsTagAndOuterLoop) {
  const PK_BODY_t block = fixtures::makeBlock(kDx, kDy, kDz);
  const PK_FACE_t top =
      faceWhere(block, [](const PK_VECTOR_t& p) { return near(p.coord[2], kDz); });
  ASSERT_NE(top, 0);
  const PK_LOOP_t outer = loopsOf(top).front();
  const std::vector<int> outerFins = finsOf(outer);
  PK_SURF_t surf = 0;
  ASSERT_EQ(PK_FACE_ask_surf(top, &surf), 0);

  ASSERT_EQ(fixtures::cutCylinder(block, 0.05, 0.03, 0.005, -0.001, kDz + 0.001), 0);
  const std::vector<int> loops = loopsOf(top);
  ASSERT_EQ(loops.size(), 2u);
  // The outer loop must also stay first in the list, ahead of the hole's.
  EXPECT_EQ(loops[0], outer);
  EXPECT_EQ(finsOf(outer), outerFins);
  EXPECT_FALSE(std::count(outerFins.begin(), outerFins.end(), finsOf(loops[1]).front()));
  PK_SURF_t surfNow = 0;
  ASSERT_EQ(PK_FACE_ask_surf(top, &surfNow), 0);
  EXPECT_EQ(surfNow, surf);
  // The hole adds one face and two rim edges without vertices, so the vertex count stays 8. Top,
  // bottom and cylinder have two loops each and the four sides one, which makes 10.
  EXPECT_EQ(countsOf(block), (Counts{7, 10, 28, 14, 2, 8})) << describe(countsOf(block));
}

// A local edit replaces an edge by a compound of its pieces: the longer piece keeps the tag
// and the attribute, the shorter one is new with a copy; both faces keep their tags.
TEST_F(History, ReshapedEdgeSplitsIntoItsPieces) {
  const PK_BODY_t block = fixtures::makeBlock(kDx, kDy, kDz);
  const PK_ATTDEF_t attdef = markerDef();
  PK_EDGE_t edge = 0;
  for (int e : edges(block)) {
    PK_VERTEX_t ends[2] = {};
    ASSERT_EQ(PK_EDGE_ask_vertices(e, ends), 0);
    const PK_VECTOR_t a = positionOf(ends[0]), b = positionOf(ends[1]);
    // Several edges pass and the last one wins; any of them serves, as the split is checked by
    // length alone.
    if (std::abs(std::abs(a.coord[0] - b.coord[0]) - kDx) < 1e-9) edge = e;  // along x
  }
  ASSERT_NE(edge, 0);
  PK_ATTRIB_t attrib = 0;
  ASSERT_EQ(PK_ATTRIB_create_empty(edge, attdef, &attrib), 0);
  ASSERT_EQ(PK_ATTRIB_set_string(attrib, 0, "edge"), 0);
  const std::vector<int> adjacent =
      listOf([&](int* n, int** a) { return PK_EDGE_ask_faces(edge, n, a); });
  const std::vector<int> before = allTags(block);

  ASSERT_EQ(fixtures::splitEdge(block, edge, 0.25), 0);
  EXPECT_EQ(countsOf(block), (Counts{6, 6, 26, 13, 0, 9})) << describe(countsOf(block));
  EXPECT_EQ(brokenInvariant(block), "");
  for (int f : adjacent) EXPECT_TRUE(alive(f));
  ASSERT_TRUE(alive(edge));
  PK_VERTEX_t ends[2] = {};
  ASSERT_EQ(PK_EDGE_ask_vertices(edge, ends), 0);
  const PK_VECTOR_t a = positionOf(ends[0]), b = positionOf(ends[1]);
  // Splitting at 0.25 gives pieces of 25 and 75 mm, and the old tag must be on the 75 mm one.
  EXPECT_NEAR(std::abs(a.coord[0] - b.coord[0]), 0.75 * kDx, 1e-9);
  EXPECT_EQ(texts(edge, attdef), std::vector<std::string>{"edge"});
  int copies = 0;
  for (int e : edges(block)) {
    if (e == edge || std::count(before.begin(), before.end(), e)) continue;
    EXPECT_EQ(texts(e, attdef), std::vector<std::string>{"edge"});
    ++copies;
  }
  // Without this count the loop would pass even if no new edge had appeared.
  EXPECT_EQ(copies, 1);
}

}  // namespace
}  // namespace fr::kernel_test
