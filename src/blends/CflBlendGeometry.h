#pragma once

// Questions the recognisers ask about how the boundary of a candidate blend face lies on
// it: springs along parameter lines, the coedge across the face and the width there, the two
// sides of the springs, the radius of the cross section, smooth continuation of a boundary.
// Unless a function says otherwise it reads the cached middle point of a coedge's own side;
// P(h) and D(h) are that point's (u, v) and its direction in the (u, v) plane.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "blends/CflEdgeAttrib.h"
#include "modeler/topology/MDLCoEdge.h"

// 1 when the coedge runs along a parameter line of its face at its middle (within
// CflTangentTol / 100).
FR_API int CflIsIsoParamCoedge(const CflCoedge& coedge);

// The listed coedge farthest across the face from the handle's line in the (u, v) plane,
// into farthest (untouched when none qualifies), and the face's width there: the distance in
// space from the handle's middle to the surface point at the foot.
FR_API double CflFindFarthestCoedge(const CflCoedge& coedge, const CflCoedgeList& list,
                                    CflCoedge& farthest);

// The listed coedge lying farthest across the face and running against the handle, weighted
// by how directly it does so: 1 with it in opposite, else 0.
FR_API int CflFindOppositeCoedge(const CflCoedge& coedge, const CflCoedgeList& list,
                                 CflCoedge& opposite);

// Splits springs by their (u, v) direction against the first member's: same way to side 1,
// against it to side 2, square to it (within FR_RESABS) to neither. Appends.
FR_API void CflSplitBySide(const CflCoedgeList& list, CflCoedgeList& side1, CflCoedgeList& side2);

// Reorders the list in loop order, starting after the start coedge: 1, or 0 with the list
// unchanged when a member is not on the start coedge's loop.
FR_API int CflOrderCoedgesFrom(CflCoedgeList& list, const CflCoedge& start);

// The radius of the blend's cross section along a coedge at an end of the blend, fitting a
// circle through three surface points: 1 with the radius and the point where the section
// meets the face's parameter boundary, or 0 with radius 0.
FR_API int CflCrossSectionRadiusAtCoedge(const CflCoedge& coedge, double tolerance, int samples,
                                         double& radius, FRPosition& point);

// The radius of the cross section of the coedge's face through a point: 1 with the radius
// and, when asked, the circle's centre and axis (left alone on failure), or 0 with radius 0.
FR_API int CflCrossSectionRadiusAtPoint(const CflCoedge& coedge, double tolerance, int samples,
                                        const FRPosition& point, double& radius,
                                        FRPosition* centre = nullptr, FRUnitVector* axis = nullptr);

// 1 when two consecutive coedges of a loop continue each other smoothly: tangent at the
// vertex, and bordering one face on the far side, or far faces that meet there the same way.
FR_API int CflIsSmoothContinuation(const MOD_COEDGE& a, const MOD_COEDGE& b);

// Pushes the coedge tag of every member, in order.
FR_API void CflCoedgeTagsToList(const CflCoedgeList& list, AFRList<int>& tags);

// The smaller of the distances from the value to the two bounds.
FR_API double CflBoundaryDistance(double value, double bound1, double bound2);

// The index of the first smallest element (0 for n <= 1).
FR_API int CflIndexOfMinimum(const double* values, int n);
