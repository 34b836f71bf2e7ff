#pragma once

// Whether the curve of an edge is, within the simplification tolerance (SimTolerance.h), a
// straight line or a circle: twenty samples at equal parameter steps over the edge, tried
// as a line and then as a circle. The modeler calls it for edges whose kernel curve is not
// already a line or a circle, after setting the tolerance to 0.001.
//
// Answers the kind (sgCurveType_e): 1 line, 2 circle, 0 none; 3 ellipse and 4 parabola only
// when their process-wide switches are on, which nothing in the library does. fitted is set
// to null first; with create 1 and a kind found it receives a new record (with the edge's
// start, end and middle points) that the caller deletes. Nothing throws: a failure answers 0.

#include "base/FRExport.h"
#include "simplify/CSimGeomCurve.h"

class MILEdge;

FR_API int simSplineEdgeGeometry(const MILEdge& edge, int create, CSimGeomCurve*& fitted);
