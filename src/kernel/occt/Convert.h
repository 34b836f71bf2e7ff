#pragma once

// Values of the interface to and from OpenCASCADE's, with the checks every creating routine
// makes on them, and the lookups of free or attached geometry by tag.

#include "kernel/pk_geometry.h"
#include "kernel/pk_types.h"

#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Standard_Transient.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <cmath>

namespace fr::kernel::occt {

// Below this a vector has no direction.
constexpr double kNoDirection = 1.0e-12;
// A radius or length below this is no length at all.
constexpr double kNoLength = 1.0e-9;
inline bool positiveLength(double value) { return std::isfinite(value) && value > kNoLength; }
// Matching points of intersections and ends (the modelling library's own precision).
constexpr double kPointTolerance = 1.0e-7;
// Half-length of the interval reported for an unbounded curve.
constexpr double kUnbounded = 1.0e6;

inline gp_Pnt toPnt(const PK_VECTOR_t& v) { return gp_Pnt(v.coord[0], v.coord[1], v.coord[2]); }
inline gp_Vec toVec(const PK_VECTOR_t& v) { return gp_Vec(v.coord[0], v.coord[1], v.coord[2]); }
// The vector of three coordinates as the older routines pass them.
inline PK_VECTOR_t vectorOf(const double* v) { return PK_VECTOR_t{{v[0], v[1], v[2]}}; }
inline PK_VECTOR_t toVector(const gp_XYZ& p) { return PK_VECTOR_t{{p.X(), p.Y(), p.Z()}}; }
inline PK_VECTOR_t toVector(const gp_Pnt& p) { return toVector(p.XYZ()); }
inline PK_VECTOR_t toVector(const gp_Vec& v) { return toVector(v.XYZ()); }
inline PK_VECTOR_t toVector(const gp_Dir& d) { return toVector(d.XYZ()); }

inline bool finite(const PK_VECTOR_t& v) {
  return std::isfinite(v.coord[0]) && std::isfinite(v.coord[1]) && std::isfinite(v.coord[2]);
}

// A unit direction from a vector of any length; false for a zero or non-finite one.
[[nodiscard]] bool toDir(const PK_VECTOR_t& v, gp_Dir& out);

// A right-handed frame from a location, an axis and a reference direction made
// perpendicular to the axis; false when the axis is zero or the reference is parallel to it.
[[nodiscard]] bool toAx2(const PK_AXIS2_sf_t& basis, gp_Ax2& out);
// The same, with a reference direction chosen when the given one is zero or parallel.
[[nodiscard]] bool toAx2Lenient(const PK_AXIS2_sf_t& basis, gp_Ax2& out);
// The frame as the interface gives it.
PK_AXIS2_sf_t fromAx2(const gp_Ax2& frame);

// A free or attached curve or surface of a tag, or the error for any other entity.
[[nodiscard]] PK_ERROR_code_t curveOf(int tag, Handle(Geom_Curve) & out);
[[nodiscard]] PK_ERROR_code_t surfaceOf(int tag, Handle(Geom_Surface) & out);

// The ends of an interval on the curve, clipped to a non-periodic curve's range. Fails when
// the interval is empty, longer than a period of a periodic curve, or leaves a non-periodic
// curve's range by more than the precision.
[[nodiscard]] PK_ERROR_code_t curveOver(const Handle(Geom_Curve) & curve,
                                        const PK_INTERVAL_t& interval, double& t0, double& t1);

// The same for the curve of a tag: curve gets its geometry.
[[nodiscard]] PK_ERROR_code_t curveOver(int tag, const PK_INTERVAL_t& interval,
                                        Handle(Geom_Curve) & curve, double& t0, double& t1);

// Registers a new free curve, surface or point and answers its tag.
int addFree(const Handle(Standard_Transient) & geom);

}  // namespace fr::kernel::occt
