#pragma once

// Helpers of the feature-solid tests: a fresh kernel session per test, faces found by a point
// on them (the core tests' FaceAt), and volumes.

#include "../CoreTestSupport.h"
#include "kernel/pk.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <gtest/gtest.h>

namespace fr::solids_test {

// Every test starts from an empty session with the body-sense switch on.
class SolidsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    MILControls::setBodySenseFlag(1);
  }
};

using fr::core_test::FaceAt;

// 0 when the volume cannot be measured.
inline double Volume(const MOD_BODY& body) {
  double v = 0.0;
  (void)body.volume(v);
  return v;
}

}  // namespace fr::solids_test
