#pragma once

// What the generic hole tests share: a fixture that starts each case from an empty kernel
// session with the generic recogniser's attribute definitions in place and clears them at the
// end, and ways of picking a body's faces by surface type.

#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <gtest/gtest.h>

#include <vector>

namespace fr::generic_hole_test {

class GenericHoleTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// The body's faces whose simplified surface is of the type, in the body's order.
std::vector<MOD_FACE> FacesOfType(const MOD_BODY& body, mil_surf_type type);
MOD_FACE FaceOfType(const MOD_BODY& body, mil_surf_type type);

}  // namespace fr::generic_hole_test
