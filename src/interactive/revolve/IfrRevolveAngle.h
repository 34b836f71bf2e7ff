#pragma once

// The angle a revolved feature sweeps about its axis, from 0 to 2 pi, counted anticlockwise
// seen against the axis direction: the angle of one arc, estimates from the arcs of the face
// loops, from the boundaries of face groups and from coaxial circles with boundary points.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLCoEdge.h"

// The angle from start to end through middle about the axis; 0 when an end is on the axis.
double IfrArcSweepAngle(FRPosition start, FRPosition end, FRPosition middle,
                        FRPosition axisPosition, FRUnitVector axis);
// From the arcs of the faces' outer loops: true when every face gave a value, with the
// largest total and its arc.
bool IfrAngleFromFaceArcs(AFRList<int> faces, FRUnitVector axis, FRPosition axisPosition,
                          MOD_COEDGE* coedge, double* angle);
// The farthest and nearest sample of the coedges from the axis; always 1.
int IfrNearFarPointsOnLoop(const AFRList<int>* coedges, const FRPosition* axisPosition,
                           const FRUnitVector* axis, FRPosition* farPoint, FRPosition* nearPoint);
// The angular span of the points about the axis: 1 when measured.
int IfrAngularSpanOfPoints(int count, const FRPosition* points, const FRPosition* axisPosition,
                           const FRUnitVector* axis, double* angle);
