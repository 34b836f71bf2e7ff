/*
 * Captures bodies for comparison and picks the faces a test works on. PictureOf records a body's
 * state and ExpectSame checks two such pictures field by field; FacesInside chooses faces by
 * position and NeighboursOf goes from those to the faces around them. All of it reads the kernel
 * session that SetUp resets, so tags and pictures are of use only within one test.
 */
#include "SuppressTestSupport.h"

#include "fixtures/ModifyFixtures.h"
#include "fixtures/SuppressFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>

namespace fr::suppress_test {
namespace {

// Sorted so that a list returned in another order still compares equal.
std::vector<int> Sorted(const MODENT_LIST& list) {
  std::vector<int> tags;
  for (int i = 0; i < list.num_ents(); ++i) tags.push_back(list.get(i));
  std::sort(tags.begin(), tags.end());
  return tags;
}

}  // namespace

void SuppressTest::SetUp() {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  MILControls::setBodySenseFlag(1);
}

// Sets the flag again in case a test changed it, so that the value does not leak into what runs
// next.
void SuppressTest::TearDown() { MILControls::setBodySenseFlag(1); }

BodyPicture PictureOf(PK_BODY_t body) {
  BodyPicture picture;
  const MOD_BODY b(body);
  MODENT_LIST faces, edges, vertices;
  (void)b.all_faces(faces);
  (void)b.all_edges(edges);
  (void)b.all_vertices(vertices);
  picture.faces = Sorted(faces);
  picture.edges = Sorted(edges);
  picture.vertices = Sorted(vertices);
  picture.volume = fixtures::measuredVolume(body);
  picture.brep = fixtures::shapeText(body);
  return picture;
}

void ExpectSame(const BodyPicture& before, const BodyPicture& after, const char* what) {
  EXPECT_EQ(before.faces, after.faces) << what << ": face tags";
  EXPECT_EQ(before.edges, after.edges) << what << ": edge tags";
  EXPECT_EQ(before.vertices, after.vertices) << what << ": vertex tags";
  EXPECT_DOUBLE_EQ(before.volume, after.volume) << what << ": volume";
  // Compared inside EXPECT_TRUE so that a mismatch does not print both shape texts in full.
  EXPECT_TRUE(before.brep == after.brep) << what << ": shape";
}

std::vector<int> FacesInside(PK_BODY_t body, double x0, double y0, double z0, double x1, double y1,
                             double z1) {
  // Lets in faces that lie on the box's border: the blind pocket's floor has low z 0.03, which
  // passes against 0.03 - 1e-6, while the block's top starts at x 0 and fails.
  constexpr double kTol = 1e-6;
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  std::vector<int> out;
  for (int i = 0; i < faces.num_ents(); ++i) {
    const FRBox box = MOD_FACE(faces.get(i)).get_box();
    const FRPosition lo = box.low();
    const FRPosition hi = box.high();
    if (lo.x() > x0 - kTol && lo.y() > y0 - kTol && lo.z() > z0 - kTol && hi.x() < x1 + kTol &&
        hi.y() < y1 + kTol && hi.z() < z1 + kTol) {
      out.push_back(faces.get(i));
    }
  }
  return out;
}

std::vector<int> NeighboursOf(PK_BODY_t /*body*/, const std::vector<int>& faces) {
  std::vector<int> out;
  for (int f : faces) {
    MODENT_LIST adjacent;
    (void)MOD_FACE(f).get_adjacent_faces(adjacent);
    for (int i = 0; i < adjacent.num_ents(); ++i) {
      const int a = adjacent.get(i);
      // One face can border several of the given ones, as the top does all four pocket walls, so
      // it is added only the first time it is met.
      if (std::find(faces.begin(), faces.end(), a) == faces.end() &&
          std::find(out.begin(), out.end(), a) == out.end()) {
        out.push_back(a);
      }
    }
  }
  return out;
}

int FaceCount(PK_BODY_t body) {
  MODENT_LIST faces;
  return MOD_BODY(body).all_faces(faces);
}

double MaxPrecision(PK_BODY_t body) {
  MODENT_LIST vertices, edges;
  (void)MOD_BODY(body).all_vertices(vertices);
  (void)MOD_BODY(body).all_edges(edges);
  // Starts at 0 and can only grow; an entity whose query fails adds nothing.
  double loosest = 0.0;
  for (int i = 0; i < vertices.num_ents(); ++i) {
    double p = 0.0;
    if (PK_VERTEX_ask_precision(vertices.get(i), &p) == 0) loosest = std::max(loosest, p);
  }
  for (int i = 0; i < edges.num_ents(); ++i) {
    double p = 0.0;
    if (PK_EDGE_ask_precision(edges.get(i), &p) == 0) loosest = std::max(loosest, p);
  }
  return loosest;
}

int BodyCount() {
  int n = 0;
  PK_PART_t* parts = nullptr;
  if (PK_SESSION_ask_parts(&n, &parts) != 0) return -1;
  // The array is allocated for the caller, and only the count is needed.
  PK_MEMORY_free(parts);
  return n;
}

AFRList<int> ListOf(const std::vector<int>& tags) {
  AFRList<int> list;
  for (int t : tags) list.push(t);
  return list;
}

}  // namespace fr::suppress_test
