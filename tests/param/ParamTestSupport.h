#pragma once

// What the parameterisation tests share: a fixture starting each test from an empty kernel
// session, ways of picking a part's faces and edges by where they lie (so that the code under
// test does not choose its own subjects), and measures of what an operation leaves behind.

#include "base/containers/AFRList.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "modeler/topology/MDLBody.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace fr::param_test {

class ParamTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

using BoxTest = std::function<bool(const FRBox&)>;

// The body's faces (edges) whose box passes the test, in the body's order.
std::vector<int> FacesWhere(const MOD_BODY& body, const BoxTest& test);
std::vector<int> EdgesWhere(const MOD_BODY& body, const BoxTest& test);
// The box lies within [lo, hi] on the axis (0 x, 1 y, 2 z), within 1e-6.
BoxTest Within(int axis, double lo, double hi);
// The box is flat at the value on the axis.
BoxTest FlatAt(int axis, double value);
// Both tests pass.
BoxTest And(const BoxTest& a, const BoxTest& b);
// The single face whose box is flat on the axis at the value and lies within the other
// limits given; 0 unless exactly one.
int OneFace(const MOD_BODY& body, const BoxTest& test);

AFRList<int> ListOf(const std::vector<int>& tags);
std::vector<int> TagsOf(const AFRList<int>& list);
bool SameSet(std::vector<int> a, std::vector<int> b);

// New free curves (the caller deletes them): the unbounded line through a towards b, and a
// full circle.
int Line(const FRPosition& a, const FRPosition& b);
int Circle(const FRPosition& centre, const FRUnitVector& axis, double radius);

// The area of a sheet body (its one face); -1 when it cannot be measured.
double SheetArea(const MOD_BODY& sheet);
// The number of bodies in the session.
int SessionBodies();
// Free curves and surfaces made inside a library scope and still alive when it is checked:
// the scope opens on construction; Leaked() deletes and counts them.
class OrphanScope {
 public:
  OrphanScope();
  ~OrphanScope();
  int Leaked();
};

}  // namespace fr::param_test
