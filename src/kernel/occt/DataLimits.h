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

}  // namespace fr::kernel
