#pragma once

// Axis helpers of the feature shapes that read the feature's end loops: the axis from samples
// of the end edges that meet the walls, and whether an end loop meets its walls at one angle.

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRUnitVector.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

#include <vector>

class AFR_ATOMIC_FEATURE;

// The coedges of the face's first outer loop (the first loop when none is outer), from its
// start.
FR_API std::vector<MOD_COEDGE> OuterLoopCoedges(const MOD_FACE& face);
// n points evenly spread over the coedge's parameters, start to end: 1, or 0 for n < 2.
FR_API int SampleCoedge(const MOD_COEDGE& coedge, std::vector<FRPosition>& positions, int n);
// The coedges of the face on the edges it shares with the feature's side walls (created
// faces of kind CSF), each once; count their number: 1 when there is any.
FR_API int CoedgesAgainstSideFaces(const MOD_FACE& face, const AFR_ATOMIC_FEATURE* feature,
                                   MODENT_LIST& out, int& count);
// The axis from the second end's wall edges to the first's, summed over samples of each pair:
// 1, with location the first sample; 0 (nothing written) when the ends' wall edges cannot be
// paired.
FR_API int AxisFromSampledEdges(const AFR_ATOMIC_FEATURE* feature, FRPosition& location,
                                FRUnitVector& axis);
// Whether every edge of an end's outer loop meets the end at the same angle (modulo quarter
// turns): 1 with uniform and the first edge's angle, or uniform 0; 0 without the ends.
FR_API int CheckEndLoopEdgeAngles(const AFR_ATOMIC_FEATURE* feature, int& uniform, double& angle);
