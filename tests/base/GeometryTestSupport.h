#pragma once

// Checks shared by the geometry tests: coordinates within rounding of expected values.

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

#include <gtest/gtest.h>

#include <string>

inline void ExpectPos(const FRPosition& p, double x, double y, double z, const std::string& what) {
  EXPECT_NEAR(p.x(), x, 1e-12) << what;
  EXPECT_NEAR(p.y(), y, 1e-12) << what;
  EXPECT_NEAR(p.z(), z, 1e-12) << what;
}

inline void ExpectVec(const FRVector& v, double x, double y, double z, const std::string& what) {
  ExpectPos(FRPosition(v.get_coords()), x, y, z, what);
}
