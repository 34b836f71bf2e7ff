#pragma once

// What the corpus suites of the turning tests share: each test opens its corpus part in an
// empty session and reads the part's main turning axis.

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "fixtures/CorpusParts.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLBody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fr::turn_test {

class TurnedCorpusPart : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const std::vector<int> bodies = fixtures::readBodies(GetParam());
    ASSERT_FALSE(bodies.empty()) << GetParam();
    body = MOD_BODY(bodies[0]);
    double p[3], a[3];
    ASSERT_TRUE(fixtures::mainTurningAxis(body.data(), p, a)) << GetParam();
    point = FRPosition(p);
    axis = FRUnitVector(a);
  }
  MOD_BODY body;
  FRPosition point;
  FRUnitVector axis;
};

}  // namespace fr::turn_test
