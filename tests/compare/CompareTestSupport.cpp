/*
 * Turns a body comparison's answer from kernel tags into face names that a test can spell out. A
 * test samples points on the part, maps the faces found there to names for each body, runs the
 * comparison, and translates the returned tags through both maps. Tags belong to the kernel
 * session, so maps and answers must be used before the next PK_SESSION_reset, which the fixture
 * calls ahead of every test. The fixture also puts the shared comparison controls back to their
 * defaults on both sides of a test.
 */
#include "CompareTestSupport.h"

#include "compare/BdfAttributes.h"
#include "compare/BdfControls.h"
#include "compare/BdfEntries.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/attributes/MDLAttribDef.h"

#include <cmath>

namespace fr::compare_test {

void CompareTest::SetUp() {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  // Each test names its own run; a prefix an earlier test set would rename the attributes.
  MOD_ATTRIB_DEF::remove_attrib_prefix();
  *BdfGetControls() = BdfControls();
}

void CompareTest::TearDown() {
  // A run leaves nothing behind, whatever it did.
  EXPECT_EQ(FACEDIFF_ATTRIBUTE::CountLive(), 0);
  // These are EXPECT checks, not ASSERT, so a wrong count still lets the controls be reset below.
  EXPECT_EQ(BDF_FACEDIFF_ATTRIBUTE::CountLive(), 0);
  EXPECT_EQ(EDGEDIFF_ATTRIBUTE::CountLive(), 0);
  EXPECT_EQ(EDGE_RESOLVED_ATTRIBUTE::CountLive(), 0);
  *BdfGetControls() = BdfControls();
}

std::vector<NamedPoint> samplePartPoints(double holeR, double dx, double dy, double dz) {
  using P = fixtures::SamplePart;
  // The sine and cosine of 45 degrees: stepping filletR * s in both x and y from the fillet's axis
  // gives a distance of exactly filletR, which puts the point on the arc.
  const double s = std::sqrt(0.5);
  // Halfway between the two radii, so the point lands on the ring-shaped floor; radii of 4 and 8
  // mm would give 6 mm. This needs holeR below P::cbR.
  const double cbFloorR = (holeR + P::cbR) / 2;
  std::vector<NamedPoint> points = {
      {"bottom", 0.02, 0.02, 0.0},
      {"top", 0.02, 0.02, P::dz},
      {"x0", 0.0, 0.02, 0.015},
      {"x100", P::dx, 0.02, 0.015},
      {"y0", 0.05, 0.0, 0.015},
      {"y60", 0.05, P::dy, 0.015},
      {"fillet", P::dx - P::filletR + P::filletR * s, P::dy - P::filletR + P::filletR * s, 0.015},
      {"chamfer", P::chamfer / 2, P::dy - P::chamfer / 2, 0.015},
      {"hole", P::holeX + holeR, P::holeY, 0.01},
      {"cbWall", P::holeX + P::cbR, P::holeY, P::dz - P::cbDepth / 2},
      {"cbFloor", P::holeX + cbFloorR, P::holeY, P::dz - P::cbDepth},
  };
  for (NamedPoint& p : points) {
    // The parameter dx is the part's displacement, whereas P::dx above is a dimension of the part.
    p.x += dx;
    p.y += dy;
    p.z += dz;
  }
  return points;
}

FaceNames nameFaces(PK_BODY_t body, const std::vector<NamedPoint>& points) {
  FaceNames names;
  for (const NamedPoint& p : points) {
    const int face = fixtures::faceAt(body, p.x, p.y, p.z);
    EXPECT_NE(face, 0) << p.name;
    // A miss is reported but kept out of the map. If two points hit one face, the later name
    // replaces the earlier.
    if (face) names[face] = p.name;
  }
  return names;
}

TagAnswer takeArrays(int ok, int nIdentical, int* identical1, int* identical2, int nModified,
                     int* modified1, int* modified2, int nOnly1, int* only1, int nOnly2,
                     int* only2) {
  TagAnswer a;
  a.ok = ok;
  for (int i = 0; i < nIdentical; ++i) a.identical.emplace_back(identical1[i], identical2[i]);
  for (int i = 0; i < nModified; ++i) a.modified.emplace_back(modified1[i], modified2[i]);
  a.only1.assign(only1, only1 + nOnly1);
  a.only2.assign(only2, only2 + nOnly2);
  // The vectors hold copies by now, so the arrays can go, whatever ok says.
  for (int* array : {identical1, identical2, modified1, modified2, only1, only2}) {
    BdfReleaseTags(array);
  }
  return a;
}

TagAnswer bodyDiff(PK_BODY_t body1, PK_BODY_t body2) {
  int nI = -1, nM = -1, n1 = -1, n2 = -1;
  int *i1 = nullptr, *i2 = nullptr, *m1 = nullptr, *m2 = nullptr, *o1 = nullptr, *o2 = nullptr;
  const int ok = BdfBodyDiff(body1, body2, &nI, &i1, &i2, &nM, &m1, &m2, &n1, &o1, &n2, &o2);
  return takeArrays(ok, nI, i1, i2, nM, m1, m2, n1, o1, n2, o2);
}

namespace {

std::string nameOf(int face, const FaceNames& names) {
  const auto found = names.find(face);
  return found == names.end() ? "?" : found->second;
}

}  // namespace

// Being a set, the result merges equal strings: two pairs of unnamed faces give a single "?=?".
// Check the number of pairs on the vector instead.
std::set<std::string> pairNames(const std::vector<std::pair<int, int>>& pairs,
                                const FaceNames& names1, const FaceNames& names2) {
  std::set<std::string> out;
  for (const auto& [a, b] : pairs) out.insert(nameOf(a, names1) + "=" + nameOf(b, names2));
  return out;
}

std::set<std::string> faceNames(const std::vector<int>& faces, const FaceNames& names) {
  std::set<std::string> out;
  for (const int face : faces) out.insert(nameOf(face, names));
  return out;
}

std::set<std::string> sameNamePairs(const std::vector<std::string>& names) {
  std::set<std::string> out;
  for (const std::string& name : names) out.insert(name + "=" + name);
  return out;
}

int attributesLeft(PK_BODY_t body, const char* prefix) {
  int left = 0;
  for (const char* name : {FACEDIFF_ATTRIBUTE::kName, BDF_FACEDIFF_ATTRIBUTE::kName,
                           EDGEDIFF_ATTRIBUTE::kName, EDGE_RESOLVED_ATTRIBUTE::kName}) {
    PK_ATTDEF_t def = 0;
    // A definition that isn't found adds nothing to the count.
    if (PK_ATTDEF_find((std::string(prefix) + name).c_str(), &def) != 0 || def == 0) continue;
    for (auto ask : {PK_BODY_ask_faces, PK_BODY_ask_edges}) {
      int n = 0;
      int* tags = nullptr;
      if (ask(body, &n, &tags) != 0) continue;
      for (int i = 0; i < n; ++i) {
        int count = 0;
        PK_ATTRIB_t* attribs = nullptr;
        if (PK_ENTITY_ask_attribs(tags[i], def, &count, &attribs) == 0) left += count;
        PK_MEMORY_free(attribs);
      }
      PK_MEMORY_free(tags);
    }
  }
  return left;
}

}  // namespace fr::compare_test
