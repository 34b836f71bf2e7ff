#pragma once

// What the comparison's tests share: a fixture that starts every test from an empty kernel
// session with the comparison's settings at their defaults and no progress function, faces
// named by a point on them, and the results of the tag-array entries read back as names.

#include "kernel/pk_types.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fr::compare_test {

class CompareTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// A face named by a point on it (metres).
struct NamedPoint {
  const char* name;
  double x, y, z;
};
using FaceNames = std::map<int, std::string>;

// The faces of the sample part (PartFixtures.h) by name: "bottom", "top", "x0", "x100",
// "y0", "y60", "fillet", "chamfer", "hole", "cbWall", "cbFloor". holeR is the hole's radius.
std::vector<NamedPoint> samplePartPoints(double holeR, double dx = 0, double dy = 0, double dz = 0);
// Names each face of the body found at one of the points; every point must find a face.
FaceNames nameFaces(PK_BODY_t body, const std::vector<NamedPoint>& points);

// The tag-array answer of BdfBodyDiff, with the arrays released.
struct TagAnswer {
  int ok = 0;
  std::vector<std::pair<int, int>> identical, modified;
  std::vector<int> only1, only2;
};
TagAnswer bodyDiff(PK_BODY_t body1, PK_BODY_t body2);
// Reads and releases the six arrays of an entry.
TagAnswer takeArrays(int ok, int nIdentical, int* identical1, int* identical2, int nModified,
                     int* modified1, int* modified2, int nOnly1, int* only1, int nOnly2,
                     int* only2);

// Names of pairs and faces; an unnamed face is "?".
std::set<std::string> pairNames(const std::vector<std::pair<int, int>>& pairs,
                                const FaceNames& names1, const FaceNames& names2);
std::set<std::string> faceNames(const std::vector<int>& faces, const FaceNames& names);
// {"a", "b"} -> {"a", "b"}; pairs of a face with its namesake: {"a=a", ...}.
std::set<std::string> sameNamePairs(const std::vector<std::string>& names);

// The number of comparison attributes left on the body's faces and edges, under the
// definitions of the prefix given.
int attributesLeft(PK_BODY_t body, const char* prefix);

}  // namespace fr::compare_test
