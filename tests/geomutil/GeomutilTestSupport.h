#pragma once

// What the utilities' tests share: a fixture starting each test from an empty kernel session
// with the body-sense switch on, and ways of picking a part's faces and edges by where their
// boxes lie, so that the code under test does not choose its own subjects.

#include "base/containers/AFRList.h"
#include "base/geometry/FRBox.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace fr::geomutil_test {

class GeomutilTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

using BoxTest = std::function<bool(const FRBox&)>;

// The body's faces (edges) whose box passes the test, in the body's order.
std::vector<int> FacesWhere(const MOD_BODY& body, const BoxTest& test);
std::vector<int> EdgesWhere(const MOD_BODY& body, const BoxTest& test);
// The single face (edge) whose box is [x0, x1] x [y0, y1] x [z0, z1] within 1e-6; 0 when
// there is not exactly one.
int FaceWithBox(const MOD_BODY& body, double x0, double y0, double z0, double x1, double y1,
                double z1);
int EdgeWithBox(const MOD_BODY& body, double x0, double y0, double z0, double x1, double y1,
                double z1);
// A box test: the box lies within [lo, hi] on the axis (0 x, 1 y, 2 z), within 1e-6.
BoxTest Within(int axis, double lo, double hi);
// A box test: the box is flat at the value on the axis.
BoxTest FlatAt(int axis, double value);

std::vector<int> TagsOf(const AFRList<int>& list);
std::vector<int> TagsOf(const MODENT_LIST& list);
AFRList<int> ListOf(const std::vector<int>& tags);
// Equal as sets.
bool SameSet(std::vector<int> a, std::vector<int> b);

// The number of parts in the session, to see that an operation leaves nothing behind.
int SessionParts();

}  // namespace fr::geomutil_test
