/*
 * Empties the kernel session and sets the body sense flag to 1 before each test, then supplies
 * point lookups, tag conversions and measurements. A lookup that misses records a non-fatal
 * failure and still returns 0, so the caller runs on with that tag.
 */
#include "InteractiveTestSupport.h"

#include "fixtures/ModifyFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLBody.h"

namespace fr::interactive_test {

void InteractiveTest::SetUp() {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  MILControls::setBodySenseFlag(1);
}

void InteractiveTest::TearDown() { MILControls::setBodySenseFlag(1); }

int Face(PK_BODY_t body, double x, double y, double z) {
  const int face = fixtures::faceAt(body, x, y, z);
  EXPECT_NE(face, 0) << "no face at (" << x << ", " << y << ", " << z << ")";
  return face;
}

int Edge(PK_BODY_t body, double x, double y, double z) {
  const int edge = fixtures::edgeAt(body, x, y, z);
  EXPECT_NE(edge, 0) << "no edge at (" << x << ", " << y << ", " << z << ")";
  return edge;
}

AFRList<int> ListOf(const std::vector<int>& tags) {
  AFRList<int> list;
  for (int t : tags) list.push(t);
  return list;
}

// Order and repeats are lost here, so a test that cares about duplicates has to check num_entry()
// on the list itself.
std::set<int> SetOf(const AFRList<int>& tags) {
  std::set<int> out;
  for (int i = 0; i < tags.num_entry(); ++i) out.insert(tags[i]);
  return out;
}

std::set<int> SetOf(const std::vector<int>& tags) { return std::set<int>(tags.begin(), tags.end()); }

// Tag 0 measures as 0.0 without asking the kernel, so a greater-than-zero check also catches a
// feature with no solid.
double Volume(int body) { return body ? fixtures::measuredVolume(body) : 0.0; }

double Area(int sheet) { return sheet ? fixtures::measuredArea(sheet) : 0.0; }

int FaceCount(PK_BODY_t body) {
  MODENT_LIST faces;
  return MOD_BODY(body).all_faces(faces);
}

int BodyCount() {
  int n = 0;
  PK_PART_t* parts = nullptr;
  // A failed query gives -1, which no real count can equal.
  if (PK_SESSION_ask_parts(&n, &parts) != 0) return -1;
  PK_MEMORY_free(parts);
  return n;
}

}  // namespace fr::interactive_test
