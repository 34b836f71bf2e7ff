#pragma once

// A plane's normal as its parametrisation gives it, the way its forward faces look: against
// its axis when the axis system is left-handed, as planes read from files and mirror images
// often are.

#include <gp_Dir.hxx>
#include <gp_Pln.hxx>

namespace fr::kernel::occt {

inline gp_Dir planeNormal(const gp_Pln& plane) {
  const gp_Dir& n = plane.Axis().Direction();
  return plane.Position().Direct() ? n : n.Reversed();
}

}  // namespace fr::kernel::occt
