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

// The surface normal of a face at a point on it, turned to the face's side; false when the
// point cannot be placed on the surface.
bool faceNormalAt(PK_FACE_t face, const PK_VECTOR_t& point, PK_VECTOR_t& normal);

}  // namespace fr::kernel_test
