#pragma once

// What the generic hole tests share: a fixture that starts each case from an empty kernel
// session with the generic recogniser's attribute definitions in place and clears them at the
// end, and ways of picking a body's faces by surface type.

#include "holes/generic/FFeatureCoaxChain.h"
#include "holes/generic/FGHoleOptions.h"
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

// Owns the chains of a recognition and deletes them.
struct Chains {
  FGHoleChainList list;
  Chains() = default;
  Chains(const Chains&) = delete;
  Chains& operator=(const Chains&) = delete;
  ~Chains();
  int count() const { return list.num_entry(); }
  FFeatureCoaxChain* operator[](int i) const { return list[i]; }
};

// Recognises all the body's chains with the options.
void Recognise(const MOD_BODY& body, const FGHoleOptions& options, Chains& chains);

// The wall faces of the chain's features.
std::vector<int> ChainFaces(const FFeatureCoaxChain& chain);

}  // namespace fr::generic_hole_test
