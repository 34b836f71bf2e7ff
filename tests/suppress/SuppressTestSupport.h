#pragma once

// What the suppression tests share: a fixture that starts each test from an empty kernel
// session, a picture of a body to compare before and after, and the faces of a part picked
// by where they lie, asked of the kernel directly so that the code under test does not pick
// its own subjects.

#include "base/containers/AFRList.h"
#include "kernel/pk_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fr::suppress_test {

class SuppressTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Everything a failed suppression must leave as it was.
struct BodyPicture {
  std::vector<int> faces, edges, vertices;
  double volume = 0.0;
  std::string brep;
};
BodyPicture PictureOf(PK_BODY_t body);
// Gtest failures naming what differs.
void ExpectSame(const BodyPicture& before, const BodyPicture& after, const char* what);

// The body's faces whose boxes lie inside [x0, x1] x [y0, y1] x [z0, z1] (within 1e-6), in
// the body's order.
std::vector<int> FacesInside(PK_BODY_t body, double x0, double y0, double z0, double x1, double y1,
                             double z1);
// The faces of the body that share an edge with one of the faces and are not among them.
std::vector<int> NeighboursOf(PK_BODY_t body, const std::vector<int>& faces);

int FaceCount(PK_BODY_t body);
// The loosest precision of the body's edges and vertices (0 for the kernel's own).
double MaxPrecision(PK_BODY_t body);
// The bodies of the session.
int BodyCount();
AFRList<int> ListOf(const std::vector<int>& tags);

}  // namespace fr::suppress_test
