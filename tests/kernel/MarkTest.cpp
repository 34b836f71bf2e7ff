#include "KernelTestSupport.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/ViewFixtures.h"
#include "kernel/fr_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace fr::kernel_test {
namespace {

using fixtures::SamplePart;

// Everything a mark must bring back for one body: its tags, its shape as saved, and the
// text of every attribute on it by owner.
struct Snapshot {
  std::vector<int> tags;
  std::string brep;
  std::map<int, std::vector<std::string>> attribs;
  bool operator==(const Snapshot& o) const {
    return tags == o.tags && brep == o.brep && attribs == o.attribs;
  }
};

Snapshot snapshot(PK_BODY_t body) {
  Snapshot s;
  s.tags = allTags(body);
  const std::string path = tempPath("snapshot.brep");
  EXPECT_EQ(PK_PART_transmit(1, &body, path.c_str()), 0);
  s.brep = fileText(path);
  std::remove(path.c_str());
  for (int tag : s.tags) {
    for (int a : listOf([&](int*n, int**arr) { return PK_ENTITY_ask_attribs(tag, 0, n, arr); })) {
      char* text = nullptr;
      EXPECT_EQ(PK_ATTRIB_ask_string(a, 0, &text), 0);
      s.attribs[tag].push_back(text ? text : "");
      PK_MEMORY_free(text);
    }
  }
  return s;
}

std::vector<int> parts() {
  return listOf([](int* n, int** a) { return PK_SESSION_ask_parts(n, a); });
}

PK_PMARK_t mark() { return markOf(parts().front()); }

// Each edge with its curve's tag and a point of that curve, and each face with its surface's
// tag: the records the geometry tags name.
std::vector<double> geometryByTag(PK_BODY_t body) {
  std::vector<double> out;
  for (PK_EDGE_t e : edges(body)) {
    PK_CURVE_t curve = 0;
    PK_VECTOR_t p{};
    EXPECT_EQ(PK_EDGE_ask_curve(e, &curve), 0);
    EXPECT_EQ(PK_CURVE_eval(curve, 0.3, 0, &p), 0);
    out.insert(out.end(), {double(e), double(curve), p.coord[0], p.coord[1], p.coord[2]});
  }
  for (PK_FACE_t f : faces(body)) {
    PK_SURF_t surf = 0;
    EXPECT_EQ(PK_FACE_ask_surf(f, &surf), 0);
    out.insert(out.end(), {double(f), double(surf), double(classOf(surf))});
  }
  return out;
}

// The most loops a face of the body has.
size_t mostLoops(PK_BODY_t body) {
  size_t most = 0;
  for (PK_FACE_t f : faces(body)) most = std::max(most, loopsOf(f).size());
  return most;
}

class Marks : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
};

TEST_F(Marks, GoingBackRestoresTagsShapesAndAttributes) {
  const PK_BODY_t part = fixtures::makeSamplePart();
  const PK_BODY_t other = fixtures::makeCylinder(0.01, 0.02);
  ASSERT_NE(part, 0);
  ASSERT_NE(other, 0);
  const PK_ATTDEF_t attdef = defineStringAttdef("Fabscape_CACHE");
  const std::vector<int> fs = faces(part);
  const PK_ATTRIB_t kept = attach(fs[0], attdef, "1 0 0 1");
  const PK_ATTRIB_t removed = attach(fs[1], attdef, "KOR_AFR_DELFAS_ATTRIB");
  attach(part, attdef, "body record");
  const Snapshot partBefore = snapshot(part);
  const Snapshot otherBefore = snapshot(other);
  const std::vector<int> partsBefore = parts();

  const PK_PMARK_t pmark = mark();
  // A groove across the top, attribute edits, a deleted body and a new one.
  ASSERT_EQ(fixtures::cutBox(part, 0.02, -0.001, SamplePart::dz - 0.004, 0.03,
                             SamplePart::dy + 0.001, SamplePart::dz + 0.001),
            0);
  ASSERT_NE(snapshot(part).brep, partBefore.brep);
  ASSERT_EQ(PK_ATTRIB_set_string(kept, 0, "2 changed"), 0);
  ASSERT_EQ(PK_ENTITY_delete(1, &removed), 0);
  attach(fs[2], attdef, "added after the mark");
  ASSERT_EQ(PK_ENTITY_delete(1, &other), 0);
  const PK_BODY_t added = fixtures::makeSphere(0.01);
  const PK_ATTDEF_t lateDef = defineStringAttdef("Fabscape_LATE");

  ASSERT_EQ(goBack(pmark), 0);
  EXPECT_EQ(parts(), partsBefore);
  EXPECT_EQ(snapshot(part), partBefore);
  EXPECT_EQ(snapshot(other), otherBefore);
  PK_LOGICAL_t alive = 1;
  EXPECT_EQ(PK_ENTITY_is(added, &alive), 0);
  EXPECT_FALSE(alive);
  // Definitions are session-wide: one made after the mark is still there.
  PK_ATTDEF_t found = 0;
  EXPECT_EQ(PK_ATTDEF_find("Fabscape_LATE", &found), 0);
  EXPECT_EQ(found, lateDef);

  // The mark can be used again.
  ASSERT_EQ(fixtures::cutCylinder(part, 0.08, 0.03, 0.004, -0.001, SamplePart::dz + 0.001), 0);
  ASSERT_EQ(goBack(pmark), 0);
  EXPECT_EQ(snapshot(part), partBefore);
  EXPECT_EQ(brokenInvariant(part), "");
}

TEST_F(Marks, GoingBackDropsLaterMarksAndDeletingForgets) {
  const PK_BODY_t block = fixtures::makeBlock(0.1, 0.06, 0.03);
  const Snapshot before = snapshot(block);
  const PK_PMARK_t first = mark();
  ASSERT_EQ(fixtures::cutBox(block, 0.02, -0.001, 0.02, 0.03, 0.061, 0.031), 0);
  const Snapshot middle = snapshot(block);
  const PK_PMARK_t second = mark();
  ASSERT_EQ(fixtures::cutBox(block, 0.06, -0.001, 0.02, 0.07, 0.061, 0.031), 0);

  ASSERT_EQ(goBack(second), 0);
  EXPECT_EQ(snapshot(block), middle);
  ASSERT_EQ(goBack(first), 0);
  EXPECT_EQ(snapshot(block), before);
  EXPECT_EQ(goBack(second), PK_ERROR_dead_tag);

  int n = 0;
  PK_PMARK_t* deleted = nullptr;
  ASSERT_EQ(PK_PMARK_delete(1, &first, &n, &deleted), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(deleted[0], first);
  PK_MEMORY_free(deleted);
  EXPECT_EQ(snapshot(block), before);
  EXPECT_NE(goBack(first), 0);
}

// Attribute texts on one owner in the order the owner lists them.
std::vector<std::string> textsOn(PK_ENTITY_t owner) {
  std::vector<std::string> out;
  for (int a : listOf([&](int*n, int**arr) { return PK_ENTITY_ask_attribs(owner, 0, n, arr); })) {
    char* text = nullptr;
    EXPECT_EQ(PK_ATTRIB_ask_string(a, 0, &text), 0);
    out.push_back(text ? text : "");
    PK_MEMORY_free(text);
  }
  return out;
}

// A caller tells a changed body from its number alone: each change gives a new one, going
// back gives back the one of the mark, a body's own stays its own.
TEST_F(Marks, ABodysVersionChangesWithItAndComesBackWithAMark) {
  const PK_BODY_t block = fixtures::makeBlock(0.1, 0.06, 0.03);
  const PK_BODY_t other = fixtures::makeBlock(0.05, 0.05, 0.05);
  const auto version = [](PK_BODY_t body) {
    long v = 0;
    EXPECT_EQ(FR_KERNEL_BODY_ask_version(body, &v), 0);
    return v;
  };
  const long before = version(block);
  EXPECT_EQ(version(block), before);
  EXPECT_NE(version(other), before);
  const PK_PMARK_t first = mark();
  ASSERT_EQ(fixtures::cutBox(block, 0.02, -0.001, 0.02, 0.03, 0.061, 0.031), 0);
  const long cut = version(block);
  EXPECT_NE(cut, before);
  const long otherBefore = version(other);
  ASSERT_EQ(goBack(first), 0);
  EXPECT_EQ(version(block), before);
  EXPECT_EQ(version(other), otherBefore);
  ASSERT_EQ(fixtures::cutBox(block, 0.06, -0.001, 0.02, 0.07, 0.061, 0.031), 0);
  EXPECT_NE(version(block), before);
  EXPECT_NE(version(block), cut);

  long v = 0;
  EXPECT_EQ(FR_KERNEL_BODY_ask_version(block, nullptr), PK_ERROR_null_arg);
  EXPECT_NE(FR_KERNEL_BODY_ask_version(faces(block).front(), &v), 0);
  EXPECT_NE(FR_KERNEL_BODY_ask_version(0, &v), 0);
}

// What a change left is asked from a point on: the parts made after it that still live,
// through deletions and going back to a mark, and none made before it.
TEST_F(Marks, ThePartsMadeSinceAPointAreThoseMadeAfterItThatLive) {
  const auto since = [](int point) {
    return listOf([&](int* n, int** a) { return FR_KERNEL_SESSION_ask_parts_since(point, n, a); });
  };
  int first = 0;
  ASSERT_EQ(FR_KERNEL_SESSION_ask_next_tag(&first), 0);
  const PK_BODY_t old = fixtures::makeBlock(0.1, 0.06, 0.03);
  int point = 0;
  ASSERT_EQ(FR_KERNEL_SESSION_ask_next_tag(&point), 0);
  EXPECT_TRUE(since(point).empty());
  const PK_BODY_t a = fixtures::makeBlock(0.01, 0.01, 0.01);
  const PK_BODY_t b = fixtures::makeBlock(0.02, 0.02, 0.02);
  EXPECT_EQ(since(point), (std::vector<int>{a, b}));
  ASSERT_EQ(PK_ENTITY_delete(1, &a), 0);
  EXPECT_EQ(since(point), (std::vector<int>{b}));
  const PK_PMARK_t m = mark();
  const PK_BODY_t c = fixtures::makeBlock(0.03, 0.03, 0.03);
  EXPECT_EQ(since(point), (std::vector<int>{b, c}));
  ASSERT_EQ(goBack(m), 0);
  EXPECT_EQ(since(point), (std::vector<int>{b}));
  // An older body is found past the slots of deleted ones.
  EXPECT_EQ(since(first), (std::vector<int>{old, b}));

  int n = 0;
  EXPECT_EQ(FR_KERNEL_SESSION_ask_parts_since(0, &n, nullptr), PK_ERROR_bad_value);
  EXPECT_EQ(FR_KERNEL_SESSION_ask_next_tag(nullptr), PK_ERROR_null_arg);
}

TEST_F(Marks, NestedMarksGoBackThroughLaterMarksWhetherKeptOrDeleted) {
  const PK_BODY_t block = fixtures::makeBlock(0.1, 0.06, 0.03);
  const PK_ATTDEF_t attdef = defineStringAttdef("Fabscape_CACHE");
  const int face = faces(block).front();
  attach(face, attdef, "a");
  const PK_ATTRIB_t middle = attach(face, attdef, "b");
  attach(face, attdef, "c");
  const Snapshot before = snapshot(block);
  const std::vector<std::string> textsBefore = textsOn(face);
  const std::vector<int> partsBefore = parts();

  for (bool deleteLater : {false, true}) {
    SCOPED_TRACE(deleteLater ? "later mark deleted" : "later mark kept");
    const PK_PMARK_t first = mark();
    // The middle attribute goes and comes back: the owner's order must be as it was.
    ASSERT_EQ(PK_ENTITY_delete(1, &middle), 0);
    attach(face, attdef, "d");
    ASSERT_EQ(fixtures::cutBox(block, 0.02, -0.001, 0.02, 0.03, 0.061, 0.031), 0);
    const PK_PMARK_t second = mark();
    // The body and the attributes change again after the second mark, so each is written
    // both before and after it.
    ASSERT_EQ(fixtures::cutBox(block, 0.06, -0.001, 0.02, 0.07, 0.061, 0.031), 0);
    attach(face, attdef, "e");
    const PK_BODY_t extra = fixtures::makeCylinder(0.01, 0.02);
    if (deleteLater) {
      int n = 0;
      PK_PMARK_t* deleted = nullptr;
      ASSERT_EQ(PK_PMARK_delete(1, &second, &n, &deleted), 0);
      PK_MEMORY_free(deleted);
      // Writes after the deleted mark must still go back to the first one.
      ASSERT_EQ(fixtures::cutBox(block, 0.04, -0.001, 0.025, 0.05, 0.061, 0.031), 0);
      ASSERT_EQ(PK_ENTITY_delete(1, &extra), 0);
    }
    ASSERT_EQ(goBack(first), 0);
    EXPECT_EQ(snapshot(block), before);
    EXPECT_EQ(textsOn(face), textsBefore);
    EXPECT_EQ(parts(), partsBefore);
    EXPECT_EQ(goBack(second), PK_ERROR_dead_tag);
    EXPECT_EQ(brokenInvariant(block), "");
    int n = 0;
    PK_PMARK_t* deleted = nullptr;
    ASSERT_EQ(PK_PMARK_delete(1, &first, &n, &deleted), 0);
    PK_MEMORY_free(deleted);
  }
}

TEST_F(Marks, GoingBackTellsWhatCameBackChangedAndWent) {
  const PK_BODY_t block = fixtures::makeBlock(0.1, 0.06, 0.03);
  const PK_BODY_t doomed = fixtures::makeCylinder(0.01, 0.02);
  const std::vector<int> doomedTags = allTags(doomed);
  const PK_PMARK_t pmark = mark();
  ASSERT_EQ(fixtures::cutBox(block, 0.02, -0.001, 0.02, 0.03, 0.061, 0.031), 0);
  ASSERT_EQ(PK_ENTITY_delete(1, &doomed), 0);
  const PK_BODY_t added = fixtures::makeSphere(0.01);
  const std::vector<int> addedTags = allTags(added);
  // Tags of the cut that are not the block's from before.
  const std::vector<int> cutTags = allTags(block);

  int n[3] = {};
  PK_ENTITY_t* arrays[3] = {};
  ASSERT_EQ(PK_PMARK_goto(pmark, &n[0], &arrays[0], &n[1], &arrays[1], &n[2], &arrays[2]), 0);
  const std::vector<int> made(arrays[0], arrays[0] + n[0]);
  const std::vector<int> changed(arrays[1], arrays[1] + n[1]);
  const std::vector<int> gone(arrays[2], arrays[2] + n[2]);
  for (PK_ENTITY_t* a : arrays) PK_MEMORY_free(a);

  EXPECT_TRUE(std::is_sorted(made.begin(), made.end()));
  EXPECT_TRUE(std::is_sorted(gone.begin(), gone.end()));
  EXPECT_TRUE(std::includes(made.begin(), made.end(), doomedTags.begin(), doomedTags.end()));
  EXPECT_TRUE(std::includes(gone.begin(), gone.end(), addedTags.begin(), addedTags.end()));
  EXPECT_EQ(changed, std::vector<int>{block});
  // Every tag told as made is alive now and every tag told as gone is not.
  for (int tag : made) {
    PK_LOGICAL_t alive = 0;
    EXPECT_EQ(PK_ENTITY_is(tag, &alive), 0);
    EXPECT_TRUE(alive) << tag;
  }
  for (int tag : gone) {
    PK_LOGICAL_t alive = 1;
    EXPECT_EQ(PK_ENTITY_is(tag, &alive), 0);
    EXPECT_FALSE(alive) << tag;
  }
  const std::vector<int> now = allTags(block);
  for (int tag : cutTags) {
    const bool kept = std::binary_search(now.begin(), now.end(), tag);
    EXPECT_NE(kept, std::binary_search(gone.begin(), gone.end(), tag)) << tag;
  }
}

// A plate's top and bottom hold a loop per hole, so filling one hole changes them and moves
// the records of every entity after it. Going back must bring each tag to its own record again,
// after a few changes and after so many that the ids of dead entities were numbered afresh.
TEST_F(Marks, GoingBackAfterFacesOfManyLoopsChangedBringsEachTagToItsRecord) {
  constexpr double kR = 0.002, kPitch = 0.008, kDz = 0.01;
  const PK_BODY_t plate = fixtures::makeThroughHoleGrid(4, 3, kR, kPitch, kDz);
  ASSERT_NE(plate, 0);
  ASSERT_EQ(mostLoops(plate), 1 + 12);
  const Snapshot before = snapshot(plate);
  const std::vector<int> order = topology(plate);
  const std::vector<double> geometry = geometryByTag(plate);
  // As the recognition fills a hole: glued, and merged when the boolean did not merge.
  auto fill = [plate](double x, double y, double r) {
    PK_LOGICAL_t merged = PK_LOGICAL_false;
    fillGlued(plate, fixtures::makeBar(x, y, r, 0, kDz), PK_boolean_unite, true, &merged);
    if (!merged) {
      EXPECT_EQ(PK_TOPOL_delete_redundant(plate), 0);
    }
  };
  auto expectBack = [&](PK_PMARK_t pmark) {
    ASSERT_EQ(goBack(pmark), 0);
    EXPECT_EQ(snapshot(plate), before);
    EXPECT_EQ(topology(plate), order);
    EXPECT_EQ(geometryByTag(plate), geometry);
    EXPECT_EQ(brokenInvariant(plate), "");
  };

  const PK_PMARK_t pmark = mark();
  for (double x : {kPitch, 3 * kPitch}) fill(x, kPitch, kR);
  ASSERT_EQ(mostLoops(plate), 1 + 10);
  EXPECT_EQ(brokenInvariant(plate), "");
  expectBack(pmark);

  // A small hole between four others cut and filled again and again: the top keeps its tag
  // and its many loops while the hole's entities die each time.
  // Until the ids are numbered afresh, and a few rounds after.
  const int idsBefore = fixtures::finIdRoom(plate);
  int renumbered = -1;
  for (int round = 0; round < 80 && (renumbered < 0 || round < renumbered + 3); ++round) {
    ASSERT_EQ(fixtures::cutCylinder(plate, 1.5 * kPitch, 1.5 * kPitch, kR / 2, -kDz, 2 * kDz), 0);
    fill(1.5 * kPitch, 1.5 * kPitch, kR / 2);
    if (renumbered < 0 && fixtures::finIdRoom(plate) < idsBefore + 4 * (round + 1)) {
      renumbered = round;
      ASSERT_EQ(brokenInvariant(plate), "");
    }
    if (round % 8 == 0) {
      ASSERT_EQ(brokenInvariant(plate), "");
    }
  }
  EXPECT_GE(renumbered, 0);
  EXPECT_EQ(mostLoops(plate), 1 + 12);
  EXPECT_EQ(brokenInvariant(plate), "");
  expectBack(pmark);
}

TEST_F(Marks, WithRollbackOffNoMarkIsMade) {
  const PK_BODY_t block = fixtures::makeBlock(0.1, 0.06, 0.03);
  PK_LOGICAL_t on = 0;
  ASSERT_EQ(PK_SESSION_is_rollback_on(&on), 0);
  EXPECT_TRUE(on);
  const PK_PMARK_t earlier = mark();

  ASSERT_EQ(PK_SESSION_set_rollback_on(PK_LOGICAL_false), 0);
  ASSERT_EQ(PK_SESSION_is_rollback_on(&on), 0);
  EXPECT_FALSE(on);
  PK_PARTITION_t partition = 0;
  ASSERT_EQ(PK_ENTITY_ask_partition(block, &partition), 0);
  PK_PMARK_t pmark = 0;
  const std::vector<int> partsBefore = parts();
  const Snapshot before = snapshot(block);
  EXPECT_EQ(PK_PARTITION_make_pmark(partition, &pmark), PK_ERROR_rollback_off);
  EXPECT_EQ(pmark, 0);
  // Switching rollback off forgets the marks made before.
  EXPECT_EQ(goBack(earlier), PK_ERROR_dead_tag);
  // Changes still work, they just cannot be undone.
  ASSERT_EQ(fixtures::cutBox(block, 0.02, -0.001, 0.02, 0.03, 0.061, 0.031), 0);
  EXPECT_EQ(parts(), partsBefore);
  EXPECT_NE(snapshot(block).brep, before.brep);

  ASSERT_EQ(PK_SESSION_set_rollback_on(PK_LOGICAL_true), 0);
  const Snapshot changed = snapshot(block);
  const PK_PMARK_t again = mark();
  ASSERT_EQ(fixtures::cutBox(block, 0.06, -0.001, 0.02, 0.07, 0.061, 0.031), 0);
  ASSERT_EQ(goBack(again), 0);
  EXPECT_EQ(snapshot(block), changed);
}

// A change point goes back with rollback off as a mark does with it on; closing an outer
// point lets the inner ones go, and a point let go cannot be closed again.
TEST_F(Marks, AChangePointGoesBackWithRollbackOff) {
  const PK_BODY_t block = fixtures::makeBlock(0.1, 0.06, 0.03);
  ASSERT_EQ(PK_SESSION_set_rollback_on(PK_LOGICAL_false), 0);
  const Snapshot before = snapshot(block);
  int outer = 0, inner = 0;
  ASSERT_EQ(FR_KERNEL_open_change_point(&outer), 0);
  ASSERT_EQ(fixtures::cutBox(block, 0.02, -0.001, 0.02, 0.03, 0.061, 0.031), 0);
  const Snapshot cut = snapshot(block);
  ASSERT_EQ(FR_KERNEL_open_change_point(&inner), 0);
  ASSERT_EQ(fixtures::cutBox(block, 0.06, -0.001, 0.02, 0.07, 0.061, 0.031), 0);
  EXPECT_EQ(FR_KERNEL_close_change_point(inner, PK_LOGICAL_true), 0);
  EXPECT_EQ(snapshot(block), cut);
  EXPECT_EQ(FR_KERNEL_close_change_point(inner, PK_LOGICAL_true), PK_ERROR_bad_value);
  ASSERT_EQ(FR_KERNEL_open_change_point(&inner), 0);
  EXPECT_EQ(FR_KERNEL_close_change_point(outer, PK_LOGICAL_true), 0);
  EXPECT_EQ(snapshot(block), before);
  EXPECT_EQ(FR_KERNEL_close_change_point(inner, PK_LOGICAL_false), PK_ERROR_bad_value);
  EXPECT_EQ(FR_KERNEL_open_change_point(nullptr), PK_ERROR_null_arg);
  ASSERT_EQ(PK_SESSION_set_rollback_on(PK_LOGICAL_true), 0);
}

}  // namespace
}  // namespace fr::kernel_test
