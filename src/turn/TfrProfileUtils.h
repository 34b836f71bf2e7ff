#pragma once

// Stateless tests on the turning axis, on faces of revolution and on chains of profile
// segments. An axis is a point and a unit direction. Side codes: 1 along the direction (away
// from the axis), 2 against it (towards the axis), 0 neither. Nothing here reports a message:
// empty handles, missing outputs and failed kernel queries give 0, and outputs are written
// only where a function says so.

#include "base/containers/AFRList.h"
#include "base/geometry/FRInterval.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLFace.h"

class FRProfileSegment;

// 1 when the two axes are one line (opposite directions too).
int TfrAreAxesCoincident(const FRVector& d1, const FRPosition& p1, const FRVector& d2,
                         const FRPosition& p2);
// The same, the directions pointing the same way.
int TfrAreAxesCoincidentSameSense(const FRVector& d1, const FRPosition& p1, const FRVector& d2,
                                  const FRPosition& p2);
// Which of the directions a and b, seen in the half-plane through the axis and p, makes the
// larger signed angle with the axis: 1 a, 2 b, 0 equal within FR_RESABS.
int TfrCompareProfileDirections(const FRUnitVector& axis, const FRPosition& p,
                                const FRPosition& axisPoint, const FRVector& a, const FRVector& b);
FRPosition TfrPositionFromArray(const double xyz[3]);
// 3, the number of values written.
int TfrPositionToArray(const FRPosition& position, double xyz[3]);

// The face's simplified surface kind with its axis point and direction: 1 when the query
// succeeded.
int TfrGetSimplifiedAxis(const MOD_FACE& face, MILSurfaceType& kind, FRPosition& point,
                         FRUnitVector& axis);

int TfrGetFaceNormalSide(const MOD_FACE& face, const FRVector& direction);
// 1 an outer turned surface, 2 a bore.
int TfrGetFaceRadialSide(const MOD_FACE& face, const FRPosition& axisPoint,
                         const FRUnitVector& axis);
// 1 when the normal at the kernel's point on the face points away from the axis.
int TfrIsFaceNormalAwayFromAxis(const MOD_FACE& face, const FRPosition& axisPoint,
                                const FRUnitVector& axis);
// The first torus, cone, cylinder or surface of revolution of the list; else its last face;
// empty for an empty list.
MOD_FACE TfrFindFirstRevolvedFace(const AFRList<int>& faces);
// For a torus or surface of revolution: 1 when its normal turns from facing the axis to
// facing away along its profile. Without an axis the face's own serves.
int TfrDoesFaceNormalChangeRadialSide(const MOD_FACE& face, const FRPosition* axisPoint,
                                      const FRUnitVector* axis);
int TfrProfileChangesRadialSide(const MOD_CURVE& curve, const MOD_FACE& face, const FRPosition& p0,
                                const FRPosition& p1, const FRPosition& axisPoint,
                                const FRUnitVector& axis, int profileInV);
int TfrFindRevolvedFaceEndCoedges(const MOD_FACE& face, AFRList<int>& startCoedges,
                                  AFRList<int>& endCoedges);
int TfrIsCurveCircleAboutAxis(const MOD_CURVE& curve, const FRUnitVector& axis,
                              const FRPosition& axisPoint, FRPosition& centre, FRUnitVector& normal,
                              double& radius);
// Always 1.
int TfrGetClosedCurvePeriod(const MOD_CURVE& curve, int& closed, double& period);
// The generating curve of a face of revolution in the half-plane y = 0, x >= 0 of a frame
// whose turning axis is the z axis (the given axis serves only the circle tests): a new
// curve, the caller's, its interval and the profile flag (1 when it runs along v).
int TfrGetRevolvedFaceProfile(const MOD_FACE& face, const FRPosition& axisPoint,
                              const FRUnitVector& axis, MOD_CURVE* curve, FRInterval* interval,
                              int& profileInV);
// A sphere's generating half circle in the plane y = 0 (a new curve, the caller's).
int TfrGetSphericalFaceProfile(const MOD_FACE& face, MOD_CURVE& curve, FRInterval& interval);
int TfrGetProfileCurveInterval(const MOD_FACE& face, const MOD_CURVE& curve, double u, double v,
                               int profileInV, FRInterval* interval);
int TfrFindFacePointBetween(const MOD_FACE& face, const FRPosition& a, const FRPosition& b,
                            const FRPosition& axisPoint, const FRUnitVector& axis, FRPosition& out);

// Orders the segments into one chain, closing gaps below FR_RESABS with new line segments;
// the list changes only when the whole set chains and a bridge was needed.
void TfrJoinProfileSegments(AFRList<FRProfileSegment*>* list, const FRUnitVector& axis,
                            const FRPosition& axisPoint, double gap);
int TfrSegmentsTouch(const FRProfileSegment* s, const FRProfileSegment* first,
                     const FRProfileSegment* last, int& atFirst, int& atLast, double tolerance,
                     int gapMode, const double* gap);
// A new line (the caller's) from an end of first (or last) to the nearby end of s.
int TfrBridgeSegments(const FRProfileSegment* s, const FRProfileSegment* first,
                      const FRProfileSegment* last, double distance, int& atFirst, int& atLast,
                      MOD_CURVE& line, FRPosition& start, FRPosition& end);
