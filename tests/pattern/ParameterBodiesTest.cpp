/*
 * Checks how features described by solid bodies compare: a body of the other feature is moved by a
 * given matrix and must then match this one. The blocks are built in a freshly reset kernel
 * session, and the number of parts shows whether the comparison leaves copies behind.
 */
#include "pattern/FRFeatureParameter.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLBody.h"
#include "base/geometry/FRTransf.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<FRPatternFeatureParameter> WithBody(int body) {
  FRParamIntList bodies;
  bodies.append(body);
  return std::make_unique<FRPatternFeatureParameter>(nullptr, nullptr, nullptr, &bodies);
}

int PartCount() {
  int parts = 0;
  EXPECT_EQ(PK_SESSION_ask_parts(&parts, nullptr), 0);
  return parts;
}

TEST(PatternFeatureParameter, BodiesMatchFaceForFaceOnceMoved) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  // A pocket tool body here and the same body 100 mm along x; a deeper one beside it.
  const int here = fr::fixtures::makeBlock(0.02, 0.01, 0.005);
  const int there = fr::fixtures::makeBlock(0.02, 0.01, 0.005);
  const int deeper = fr::fixtures::makeBlock(0.02, 0.01, 0.006);
  ASSERT_TRUE(here && there && deeper);
  ASSERT_TRUE(MOD_BODY(there).transform(GetTranslateTransf(FRVector(0.1, 0, 0))));
  ASSERT_TRUE(MOD_BODY(deeper).transform(GetTranslateTransf(FRVector(0.1, 0, 0))));
  // Counted after the three blocks exist, so any later difference comes from the comparisons.
  const int parts = PartCount();

  double back[4][4];
  FRTransfToMatrix(GetTranslateTransf(FRVector(-0.1, 0, 0)), back);
  double identity[4][4];
  FRTransfToMatrix(FRTransf(), identity);

  const auto mine = WithBody(here);
  // The matrix takes the other feature's body onto this one: from 0.1 m back to 0.
  EXPECT_EQ(mine->IsEqual(WithBody(there).get(), back), 1);
  EXPECT_EQ(mine->IsEqual(WithBody(there).get(), identity), 0) << "not moved onto this one";
  // This one lands in the right place but is 6 mm deep instead of 5.
  EXPECT_EQ(mine->IsEqual(WithBody(deeper).get(), back), 0);
  EXPECT_EQ(PartCount(), parts) << "the moved copies are deleted";
}

}  // namespace
