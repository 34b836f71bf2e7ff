#pragma once

// Bores of a real part found from its geometry alone, for the corpus tests of the hole
// library and of the front end.

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLFace.h"

#include <vector>

namespace fr::holes_test {

// A full turn in radians, what the faces of a bore span together about its axis.
constexpr double kFullTurn = 6.283185307179586;

// A cylinder face whose material lies outside it: its radius, a point of its axis and the axis.
bool IsConcaveCylinder(const MOD_FACE& face, double& radius, FRPosition& point,
                       FRUnitVector& axis);

// The angle a cylinder face spans about its axis: its parameter range round the surface.
double Span(const MOD_FACE& face);

// A bore: the edge-connected faces of one concave cylinder (radius out), together going all
// the way round (STEP files often store a bore as two half faces); group receives them.
bool IsBore(const MOD_FACE& face, double& radius, std::vector<int>& group);

}  // namespace fr::holes_test
