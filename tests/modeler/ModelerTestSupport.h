#pragma once

// What the modeler's tests share: a fixture that starts each test from an empty kernel
// session with the modeler's switches at their start values, and ways of finding entities
// of a part by where they lie, asked of the kernel directly so that the code under test
// does not pick its own subjects.

#include "base/geometry/FRBox.h"
#include "kernel/pk_types.h"
#include "modeler/handles/MDLEntList.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace fr::modeler_test {

class ModelerTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// The tags a list holds, in order.
std::vector<int> tagsOf(const MODENT_LIST& list);

// The kernel's box of a face or edge.
FRBox boxOf(int topol);
// The body's faces (edges) whose box satisfies the test, in the kernel's order.
std::vector<int> facesWhere(PK_BODY_t body, const std::function<bool(const FRBox&)>& test);
std::vector<int> edgesWhere(PK_BODY_t body, const std::function<bool(const FRBox&)>& test);
// The one face (edge) whose box has these corners within 1e-6; 0 when there is not exactly
// one.
int faceWithBox(PK_BODY_t body, double x0, double y0, double z0, double x1, double y1, double z1);
int edgeWithBox(PK_BODY_t body, double x0, double y0, double z0, double x1, double y1, double z1);
// The kernel class of an edge's curve or a face's surface (0 when it has none).
int curveClassOf(int edge);
int surfaceClassOf(int face);

bool nearly(double a, double b, double tol = 1.0e-7);

}  // namespace fr::modeler_test
