/*
 * Checks values coming in from the interface before OpenCASCADE types are built from them, and
 * finds curves and surfaces by tag. Failure is answered by a false result or an error code. Frames
 * rest on the direction check, and the interval check by tag first fetches the curve through the
 * same session lookup that surfaces use.
 */
#include "kernel/occt/Convert.h"

#include "kernel/occt/Api.h"

#include <Geom_CartesianPoint.hxx>

#include <algorithm>

namespace fr::kernel::occt {

bool toDir(const PK_VECTOR_t& v, gp_Dir& out) {
  if (!finite(v)) return false;
  const gp_Vec vec = toVec(v);
  // gp_Dir throws on a vector of no length, so short ones are turned away first.
  if (vec.Magnitude() <= kNoDirection) return false;
  out = gp_Dir(vec);
  return true;
}

namespace {

bool frame(const PK_AXIS2_sf_t& basis, bool lenient, gp_Ax2& out) {
  gp_Dir axis;
  if (!finite(basis.location) || !toDir(basis.axis, axis)) return false;
  const gp_Pnt origin = toPnt(basis.location);
  gp_Vec ref = finite(basis.ref_direction) ? toVec(basis.ref_direction) : gp_Vec();
  // Only the part of the reference across the axis counts.
  ref -= gp_Vec(axis) * ref.Dot(gp_Vec(axis));
  // The limit grows with the reference: at length 1000 it is 1e-9. A NaN length leaves 1.0, since
  // std::max keeps its first argument when the comparison fails.
  if (ref.Magnitude() <= kNoDirection * std::max(1.0, toVec(basis.ref_direction).Magnitude())) {
    if (!lenient) return false;
    out = gp_Ax2(origin, axis);
    return true;
  }
  out = gp_Ax2(origin, axis, gp_Dir(ref));
  return true;
}

template <typename T>
PK_ERROR_code_t geometryOf(int tag, Kind kind, Handle(T) & out) {
  EntityRef ref;
  const PK_ERROR_code_t err = session().lookup(tag, kind, ref);
  if (err != PK_ERROR_no_errors) return err;
  // DownCast gives a null handle when the geometry is not a T.
  out = Handle(T)::DownCast(session().geometry(tag));
  return out.IsNull() ? PK_ERROR_no_geometry : PK_ERROR_no_errors;
}

}  // namespace

bool toAx2(const PK_AXIS2_sf_t& basis, gp_Ax2& out) { return frame(basis, false, out); }

bool toAx2Lenient(const PK_AXIS2_sf_t& basis, gp_Ax2& out) { return frame(basis, true, out); }

// The Y direction can be left out because a gp_Ax2 is right-handed.
PK_AXIS2_sf_t fromAx2(const gp_Ax2& f) {
  return PK_AXIS2_sf_t{toVector(f.Location()), toVector(f.Direction()), toVector(f.XDirection())};
}

PK_ERROR_code_t curveOf(int tag, Handle(Geom_Curve) & out) {
  return geometryOf(tag, Kind::curve, out);
}

PK_ERROR_code_t surfaceOf(int tag, Handle(Geom_Surface) & out) {
  return geometryOf(tag, Kind::surface, out);
}

PK_ERROR_code_t curveOver(const Handle(Geom_Curve) & curve, const PK_INTERVAL_t& interval,
                          double& t0, double& t1) {
  t0 = interval.value[0];
  t1 = interval.value[1];
  if (!std::isfinite(t0) || !std::isfinite(t1) || !(t0 < t1)) return PK_ERROR_bad_value;
  if (curve->IsPeriodic()) {
    // The ends stay unclipped, so an interval may cross the seam: 6 to 7 passes on a circle of
    // period 2π.
    return t1 - t0 <= curve->Period() + kPointTolerance ? PK_ERROR_no_errors : PK_ERROR_bad_value;
  }
  const double first = curve->FirstParameter();
  const double last = curve->LastParameter();
  // An unbounded curve is taken as far as the interval says.
  if (t0 < first - kPointTolerance || t1 > last + kPointTolerance) return PK_ERROR_bad_value;
  t0 = std::max(t0, first);
  t1 = std::min(t1, last);
  // Clipping can empty the interval: on a range of 0 to 1, 1 to 1.00000005 becomes 1 to 1 and
  // fails.
  return t0 < t1 ? PK_ERROR_no_errors : PK_ERROR_bad_value;
}

PK_ERROR_code_t curveOver(int tag, const PK_INTERVAL_t& interval, Handle(Geom_Curve) & curve,
                          double& t0, double& t1) {
  const PK_ERROR_code_t err = curveOf(tag, curve);
  return err != PK_ERROR_no_errors ? err : curveOver(curve, interval, t0, t1);
}

int addFree(const Handle(Standard_Transient) & geom) { return session().addFreeGeometry(geom); }

}  // namespace fr::kernel::occt
