#pragma once

// Face tests about a turning axis that the mill-turn builders share: the sample point of a
// face, the side its normal faces, whether it turns over across its profile, the generating
// curve of a face of revolution and its ends, coaxiality of two axes. An axis is a point and
// a unit direction; positions in metres. Nothing here keeps state.

#include "base/containers/AFRList.h"
#include "base/geometry/FRInterval.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLFace.h"

namespace fr::turn::detail {

// The kernel's point on the face; when it has none, the middle of the edge of the face's
// first coedge; the origin when the face has no coedge either.
FRPosition FaceSamplePoint(const MOD_FACE& face);

// 1 when the face normal at the sample point points along the direction (dot product above
// FR_RESABS), 2 when against it (below -FR_RESABS), else 0.
int FaceNormalSide(const MOD_FACE& face, const FRVector& direction);
// The same along the unit direction from the axis to the sample point: 1 the face looks away
// from the axis, 2 towards it.
int FaceRadialSide(const MOD_FACE& face, const FRPosition& axisPoint, const FRUnitVector& axis);

// 1 when the two axes are one line: directions parallel or opposite (|dot| within FR_RESABS
// of 1) and the second point on the first line or equal to the first point.
int SameAxisLine(const FRVector& d1, const FRPosition& p1, const FRVector& d2,
                 const FRPosition& p2);

// For a torus or surface of revolution (0 for other kinds): with an axis, 1 when the face is
// revolved about that axis; without, 1 when its normal points towards its own axis at the
// middles of some of its coedges and away from it at others (it turns over).
int FaceRevolvedAboutAxis(const MOD_FACE& face, const FRPosition* axisPoint,
                          const FRUnitVector* axis);
// 1 when, along the curve of the face between the two points, the face normal turns from
// pointing towards the axis to pointing away from it or back. profileInV: the curve runs
// along the face's v parameter.
int ProfileChangesSide(const MOD_CURVE& curve, const MOD_FACE& face, const FRPosition& p0,
                       const FRPosition& p1, const FRPosition& axisPoint, const FRUnitVector& axis,
                       int profileInV);

// The boundary coedges of a torus or surface of revolution at the two ends of its parameter
// box across the profile direction: 1 when both lists are filled, else 0 with both empty.
int RevolvedFaceEndCoedges(const MOD_FACE& face, AFRList<int>& startCoedges,
                           AFRList<int>& endCoedges);

// A point of the face whose foot on the axis lies strictly between the feet of a and b: nine
// samples across the face's profile direction, the first that qualifies. 0 when none does
// (out untouched).
int FacePointBetween(const MOD_FACE& face, const FRPosition& a, const FRPosition& b,
                     const FRPosition& axisPoint, const FRUnitVector& axis, FRPosition& out);

// closed 1 and the interval's length when the curve's points at both ends of its interval
// meet (FR_RESABS); closed 0 otherwise (period untouched). Always 1.
int ClosedCurvePeriod(const MOD_CURVE& curve, int& closed, double& period);
// 1 when five samples of the curve lie on a circle whose axis is the given one (0.001); the
// circle's centre, normal and radius are written whenever the samples lie on a circle.
int CurveCircleAboutAxis(const MOD_CURVE& curve, const FRUnitVector& axis,
                         const FRPosition& axisPoint, FRPosition& centre, FRUnitVector& normal,
                         double& radius);

// The face's parameters of a point on it; 0 when the surface refuses the point.
int FaceParams(const MOD_FACE& face, const FRPosition& point, double& u, double& v);

// The face's simplified surface kind; unknown for a null face.
MILSurfaceType SimplifiedKind(const MOD_FACE& face);
// The kinds a circle test by sampling is asked for: B-curves and the kernel's kind 3006.
bool IsSampledKind(const MOD_CURVE& curve);
// The curve's interval between the two points of the face (unordered on an open curve); on a
// closed curve ordered, and the other way round when the curve's middle between them leaves
// the face's span of the profile parameter (u for profileInV 0, v otherwise), within tol.
bool ProfileInterval(const MOD_CURVE& curve, const MOD_FACE& face, const FRPosition& p0,
                     const FRPosition& p1, int profileInV, double tol, double& t0, double& t1);

}  // namespace fr::turn::detail
