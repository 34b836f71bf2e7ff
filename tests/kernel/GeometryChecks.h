#pragma once

// Checks of a body's geometry against its topology that hold for every valid body: each fin
// has the face's material on its left.

#include "kernel/pk.h"

#include <string>

namespace fr::kernel_test {

// For every fin with a curve: at the middle of its edge, the face normal crossed with the
// fin's tangent must point into the face (a step of step metres that way stays on the face).
// Answers a description of the first fin that breaks it, empty when none does.
std::string finWithMaterialOnRight(PK_BODY_t body, double step = 1.0e-5);

}  // namespace fr::kernel_test
