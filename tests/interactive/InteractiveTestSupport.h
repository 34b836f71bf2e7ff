#pragma once

// What the interactive tests share: a fixture that starts each case from an empty kernel
// session, faces and edges picked by a point on them (asked of the kernel directly, so the
// code under test does not choose its own subjects), and lists of tags compared as sets.

#include "base/containers/AFRList.h"
#include "fixtures/Numbers.h"
#include "kernel/pk_types.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace fr::interactive_test {

using fixtures::kPi;

class InteractiveTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// The face or edge of the body through the point (see fixtures::faceAt); a failed lookup
// fails the case.
int Face(PK_BODY_t body, double x, double y, double z);
int Edge(PK_BODY_t body, double x, double y, double z);

AFRList<int> ListOf(const std::vector<int>& tags);
std::set<int> SetOf(const AFRList<int>& tags);
std::set<int> SetOf(const std::vector<int>& tags);

double Volume(int body);  // 0 for none
double Area(int sheet);   // the faces of a sheet body
int FaceCount(PK_BODY_t body);
int BodyCount();  // bodies in the session

}  // namespace fr::interactive_test
