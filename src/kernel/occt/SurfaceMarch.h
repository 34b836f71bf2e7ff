#pragma once

// Where an implicit surface meets a spline, traced from one point of the meeting along it:
// the general intersection searches both surfaces whole at a fine fixed step and fits every
// branch, where a caller that wants the branch near a point needs only that one.

#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <gp_Pnt.hxx>

#include <vector>

namespace fr::kernel::occt {

// Whether branchNear takes the pair: an implicit surface and a spline, either first.
[[nodiscard]] bool tracesBranches(const Handle(Geom_Surface) & a, const Handle(Geom_Surface) & b);

// The branch of the meeting of an implicit surface (plane, cylinder, cone, sphere or torus)
// with a spline surface that passes nearest the point, traced to the spline's bounds or to
// where the surfaces touch, and fitted within the tolerance; either surface may come first.
// Null when the two are not such a pair, they do not cross, or the branch cannot be traced
// cleanly (it closes on itself, bends sharply, the surfaces meet nearly tangent without
// touching, or the fit strays): the general intersection answers those.
[[nodiscard]] Handle(Geom_Curve)
    branchNear(const Handle(Geom_Surface) & a, const Handle(Geom_Surface) & b, const gp_Pnt& near,
               double tolerance);

// The curves where two surfaces meet, in the library's order and direction: its general
// intersection, but where a plane meets a cylinder whose axis runs along it, or a cone through
// whose axis it passes, the lines of the closed form, and where it cuts a torus through its
// axis, the two circles of the tube. The general intersection walks the unbounded edges of such
// a pair's parameters for good in some placings (the plane holding the axis, its normal one of
// the surface's frame directions), which any part turned off the axes meets. Of a spindle torus
// (its tube wider than its distance from the axis) the library gives splines, which off the axes
// miss the points where the face's edges cross the plane. False when the general intersection
// fails.
[[nodiscard]] bool curvesWhereSurfacesMeet(const Handle(Geom_Surface) & a,
                                           const Handle(Geom_Surface) & b, double tolerance,
                                           std::vector<Handle(Geom_Curve)>& curves);

}  // namespace fr::kernel::occt
