/*
 * Derives closure and periods from a surface's parameter range and its four corner points.
 */
#include "geomutil/detail/SurfacePeriods.h"

#include "base/geometry/FRParBox.h"
#include "base/geometry/FRPosition.h"

namespace fr::geomutil::detail {

SurfacePeriods PeriodsOf(const MOD_SURFACE& surface) {
  SurfacePeriods p;
  FRParBox range;
  if (!surface.getUVRange(range)) return p;
  p.u = range.u_range().length();
  p.v = range.v_range().length();
  const double us = range.u_range().start_pt(), ue = range.u_range().end_pt();
  const double vs = range.v_range().start_pt(), ve = range.v_range().end_pt();
  auto at = [&surface](double u, double v) {
    FRPosition point;
    (void)surface.eval_UVparam(u, v, &point, nullptr);
    return point;
  };
  // On a cylinder with u running round, a equals b and c equals d, so u is closed; a and c lie at
  // different heights, so v is not.
  const FRPosition a = at(us, vs), b = at(ue, vs), c = at(us, ve), d = at(ue, ve);
  p.closedU = (a == b) && (c == d);
  p.closedV = (a == c) && (b == d);
  return p;
}

}  // namespace fr::geomutil::detail
