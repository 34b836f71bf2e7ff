// Imprinting another body's edges onto the faces they lie on: the same split as imprinting
// the faces the edges bound, and nothing where they lie on no face.

#include "KernelTestSupport.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/fr_imprint.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fr::kernel_test {
namespace {

class ImprintEdgesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors); }
};

// The areas of the body's faces, smallest first.
std::vector<double> faceAreas(PK_BODY_t body) {
  std::vector<double> areas;
  for (const PK_FACE_t face : faces(body)) areas.push_back(fixtures::measuredArea(face));
  std::sort(areas.begin(), areas.end());
  return areas;
}

TEST_F(ImprintEdgesTest, SplitsAsTheFacesImprintDoes) {
  // A slot (half discs of radius 1 about (0, 0) and (3, 0)) on a plane sheet: wholly inside
  // it, and with its left end hanging off it (only the part on the sheet is imprinted, and
  // the sheet's edge it crosses is split, not reported as new).
  struct Case {
    double x0;
    int newEdges;
    double slotArea;
  };
  const double slot = 6 + M_PI;
  for (const Case c : {Case{-2, 4, slot}, Case{1, 3, 4 + M_PI / 2}}) {
    SCOPED_TRACE(c.x0);
    ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
    const PK_BODY_t byFaces = fixtures::makeRectSheet(c.x0, -2, 5, 2, 0);
    const PK_BODY_t byEdges = fixtures::makeRectSheet(c.x0, -2, 5, 2, 0);
    const PK_BODY_t tool = fixtures::makeSlotSheet(3, 1);
    const std::vector<int> toolTags = allTags(tool);
    const PK_FACE_t target = faces(byFaces).front(), toolFace = faces(tool).front();
    PK_imprint_r_t r;
    ASSERT_EQ(PK_FACE_imprint_faces(1, &target, 1, &toolFace, nullptr, &r), PK_ERROR_no_errors);
    EXPECT_EQ(r.n_target_edges, c.newEdges);
    PK_imprint_r_f(&r);

    const std::vector<int> toolEdges = edges(tool);
    int n = -1;
    PK_EDGE_t* made = nullptr;
    ASSERT_EQ(FR_KERNEL_BODY_imprint_edges(byEdges, static_cast<int>(toolEdges.size()),
                                           toolEdges.data(), &n, &made),
              PK_ERROR_no_errors);
    ASSERT_EQ(n, c.newEdges);
    const std::vector<int> bodyEdges = edges(byEdges);
    for (int k = 0; k < n; ++k) {
      EXPECT_NE(std::find(bodyEdges.begin(), bodyEdges.end(), made[k]), bodyEdges.end());
    }
    PK_MEMORY_free(made);
    EXPECT_EQ(edges(byEdges).size(), edges(byFaces).size());
    const std::vector<double> areas = faceAreas(byEdges), expected = faceAreas(byFaces);
    ASSERT_EQ(areas.size(), 2u);
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_NEAR(areas[0], c.slotArea, 1e-6);
    for (std::size_t k = 0; k < areas.size(); ++k) EXPECT_NEAR(areas[k], expected[k], 1e-9);
    EXPECT_TRUE(fixtures::isValidBody(byEdges));
    EXPECT_EQ(allTags(tool), toolTags);
  }
}

TEST_F(ImprintEdgesTest, EdgesOnNoFaceAndBadInput) {
  const PK_BODY_t sheet = fixtures::makeRectSheet(-2, -2, 5, 2, 1);
  const PK_BODY_t tool = fixtures::makeSlotSheet(3, 1);
  const std::vector<int> tags = allTags(sheet);
  std::vector<int> toolEdges = edges(tool);
  int n = -1;
  PK_EDGE_t* made = nullptr;
  // A plane apart from the sheet's: nothing changes.
  ASSERT_EQ(FR_KERNEL_BODY_imprint_edges(sheet, static_cast<int>(toolEdges.size()),
                                         toolEdges.data(), &n, &made),
            PK_ERROR_no_errors);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(allTags(sheet), tags);
  // The body's own edge, no edges, a face for an edge, missing answers.
  const std::vector<int> own = edges(sheet);
  EXPECT_EQ(FR_KERNEL_BODY_imprint_edges(sheet, 1, own.data(), &n, &made), PK_ERROR_bad_value);
  EXPECT_EQ(FR_KERNEL_BODY_imprint_edges(sheet, 0, toolEdges.data(), &n, &made),
            PK_ERROR_bad_value);
  const PK_FACE_t face = faces(tool).front();
  EXPECT_NE(FR_KERNEL_BODY_imprint_edges(sheet, 1, &face, &n, &made), PK_ERROR_no_errors);
  EXPECT_EQ(FR_KERNEL_BODY_imprint_edges(sheet, 1, toolEdges.data(), nullptr, &made),
            PK_ERROR_null_arg);
  EXPECT_EQ(FR_KERNEL_BODY_imprint_edges(sheet, 1, nullptr, &n, &made), PK_ERROR_null_arg);
  EXPECT_EQ(allTags(sheet), tags);
}

}  // namespace
}  // namespace fr::kernel_test
