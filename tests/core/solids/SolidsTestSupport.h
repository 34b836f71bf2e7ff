#pragma once

// Helpers of the feature-solid tests: a fresh kernel session per test, faces found by a point
// on them, and volumes.

#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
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

// The first face of the body, in the kernel's order, that the point lies on; empty when none.
inline MOD_FACE FaceAt(const MOD_BODY& body, double x, double y, double z) {
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE f(faces.get(i));
    if (f.isOnFace(FRPosition(x, y, z), 0) == 1) return f;
  }
  return MOD_FACE();
}

// 0 when the volume cannot be measured.
inline double Volume(const MOD_BODY& body) {
  double v = 0.0;
  (void)body.volume(v);
  return v;
}

}  // namespace fr::solids_test
