#pragma once

// Bounds on the values of a part file, shared by the checks of STEP and BRep data made before
// OpenCASCADE reads them.

namespace fr::kernel {

// No machined part, in any unit a file may use, comes near this; values beyond it are damage,
// and the readers' arithmetic overflows on them.
constexpr double kLargestValue = 1.0e10;
// Direction components are of the order of one; a direction shorter than this has none.
constexpr double kShortestDirection = 1.0e-12;
// The modelling library builds B-splines up to this degree.
constexpr int kHighestDegree = 25;
// Shapes inside shapes (a BRep's compounds), or entities referring on to entities (a STEP
// file's chains of references): the deepest real assemblies stay far below this, and the
// modelling library walks and frees such chains by recursion, which a deep enough one turns
// into a stack overflow.
constexpr int kDeepestNesting = 400;

}  // namespace fr::kernel
