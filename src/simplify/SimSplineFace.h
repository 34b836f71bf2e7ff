#pragma once

// Whether the surface of a face is, within the simplification tolerance (SimTolerance.h), a
// plane, a cone, a cylinder, a torus or a sphere (tried in that order), and whether it is an
// extrusion. Both look at the face's surface over the surface's whole parameter box, never
// at the face's boundary: a face using only the analytic part of a larger spline surface is
// not recognised.
//
// Nothing throws: a failure answers 0.

#include "base/FRExport.h"
#include "base/geometry/FRVector.h"
#include "simplify/CSimGeomSurface.h"

class MILFace;

// The kind (sgSurfaceType_e): 1 plane, 3 cone, 2 cylinder, 4 torus, 5 sphere, 0 none. fitted
// is set to null first; with create 1 and a kind found it receives a new record the caller
// deletes. Cylinders and spheres of radius above 1000 (metres) are refused.
FR_API int simSplineFaceGeometry(const MILFace& face, int create, CSimGeomSurface*& fitted);

// 1 when one family of the surface's parameter lines are planar curves in parallel planes and
// the other straight lines at one angle to their normal: normal receives the unit normal of
// the planes (of either sign) and angle the angle in [0, pi] between the straight lines and
// it. 0 otherwise, the outputs then meaningless. A plane answers 0: its straight lines lie in
// no particular plane. Uses the tolerances in force, without setting them.
FR_API int isSplineFaceExtrusion(const MILFace& face, FRUnitVector& normal, double& angle);
