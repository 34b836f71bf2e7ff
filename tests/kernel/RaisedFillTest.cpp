// The corner a plane chamfer between planes cut off, made straight from the planes: a prism of
// the chamfer's triangle between the faces across its ends, its faces standing for the body's
// faces they lie on (an end wall it cuts back for none); refused where the faces across do
// not close a corner.

#include "KernelTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/RaisedFillFixtures.h"
#include "kernel/fr_kernel_facedelete.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace fr::kernel_test {
namespace {

constexpr double kFillDx = 0.1, kFillDy = 0.06, kFillDz = 0.04;

struct RaisedCorner {
  PK_ERROR_code_t err = PK_ERROR_no_errors;
  PK_BODY_t solid = 0;
  std::vector<int> faces, sources;
};

RaisedCorner raisedFill(PK_FACE_t face) {
  RaisedCorner fill;
  int n = 0;
  PK_FACE_t* faces = nullptr;
  PK_FACE_t* sources = nullptr;
  fill.err = FR_KERNEL_FACE_make_raised_fill(1, &face, &fill.solid, &n, &faces, &sources);
  if (fill.err == PK_ERROR_no_errors) {
    fill.faces.assign(faces, faces + n);
    fill.sources.assign(sources, sources + n);
    PK_MEMORY_free(faces);
    PK_MEMORY_free(sources);
  }
  return fill;
}

class RaisedFill : public testing::Test {
 protected:
  void SetUp() override { PK_SESSION_reset(); }
};

TEST_F(RaisedFill, TheCornerIsTheChamfersTrianglePrismOnTheFacesRoundIt) {
  struct Case {
    const char* id;
    fixtures::BlendPart part;
    double volume;    // the triangle's area times the chamfer's length
    size_t faces;     // the chamfer, its two supports and the two faces across its ends
    size_t standing;  // less the end walls cut back, which stand for no face
  };
  const Case cases[] = {
      {"block edge", fixtures::makeChamferedEdgeBlock(kFillDx, kFillDy, kFillDz, 0.004, 0.006),
       0.5 * 0.004 * 0.006 * kFillDy, 5, 5},
      {"pocket rim",
       fixtures::makeRimChamferPocket(kFillDx, kFillDy, kFillDz, 0.05, 0.03, 0.012, 0.003),
       0.5 * 0.003 * 0.003 * 0.05, 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_NE(c.part.body, 0);
    ASSERT_EQ(c.part.blends.size(), 1u);
    const std::vector<int> before = faces(c.part.body);
    const RaisedCorner fill = raisedFill(c.part.blends[0]);
    ASSERT_EQ(fill.err, PK_ERROR_no_errors);
    EXPECT_NEAR(volumeOf(fill.solid), c.volume, 1e-12 * c.volume);
    EXPECT_EQ(faultCount(fill.solid), 0);
    EXPECT_EQ(fill.faces.size(), c.faces);
    std::vector<int> from;
    for (const int s : fill.sources) {
      if (s == 0) continue;
      from.push_back(s);
      EXPECT_NE(std::find(before.begin(), before.end(), s), before.end()) << s;
    }
    EXPECT_EQ(from.size(), c.standing);
    std::sort(from.begin(), from.end());
    EXPECT_EQ(std::unique(from.begin(), from.end()), from.end()) << "one face per plane";
    for (const int s : c.part.supports) {
      EXPECT_NE(std::find(fill.sources.begin(), fill.sources.end(), s), fill.sources.end()) << s;
    }
    EXPECT_EQ(faces(c.part.body), before);
  }
}

TEST_F(RaisedFill, NoCornerWhereTheFacesAcrossNeverClose) {
  // Top and bottom of the knife plate are parallel; nothing across a pocket's wall closes the
  // pocket's side of it.
  const fixtures::BlendPart knife = fixtures::makeKnifeChamferPlate(kFillDx, kFillDy, 0.008, 0.005);
  ASSERT_NE(knife.body, 0);
  ASSERT_EQ(knife.blends.size(), 1u);
  const fixtures::BlendPart pocket =
      fixtures::makeRimChamferPocket(kFillDx, kFillDy, kFillDz, 0.05, 0.03, 0.012, 0.0);
  ASSERT_NE(pocket.body, 0);
  const PK_FACE_t wall = fixtures::faceAt(pocket.body, kFillDx / 2, 0.015, kFillDz - 0.006);
  ASSERT_NE(wall, 0);
  for (const PK_FACE_t face : {static_cast<PK_FACE_t>(knife.blends[0]), wall}) {
    SCOPED_TRACE(face);
    int partsBefore = 0;
    ASSERT_EQ(PK_SESSION_ask_parts(&partsBefore, nullptr), PK_ERROR_no_errors);
    const RaisedCorner fill = raisedFill(face);
    EXPECT_EQ(fill.err, PK_ERROR_bad_value);
    EXPECT_EQ(fill.solid, 0);
    int partsAfter = 0;
    ASSERT_EQ(PK_SESSION_ask_parts(&partsAfter, nullptr), PK_ERROR_no_errors);
    EXPECT_EQ(partsAfter, partsBefore);
  }
}

}  // namespace
}  // namespace fr::kernel_test
