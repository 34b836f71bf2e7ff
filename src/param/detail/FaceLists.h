#pragma once

// Small list and face helpers shared by the parameterisers: tag lists built without
// repeats, and the planar tests they all make.

#include "base/containers/AFRList.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLFace.h"

namespace fr::param::detail {

// a followed by the members of b that a lacks, each once.
AFRList<int> Union(const AFRList<int>& a, const AFRList<int>& b);
// a without the members of b, each once.
AFRList<int> Minus(const AFRList<int>& a, const AFRList<int>& b);
AFRList<int> ToList(const MODENT_LIST& tags);

// MILFace::is_planar; a failed query reads as not planar.
bool IsPlanar(const MOD_FACE& face);
// The outward normal of a planar face.
FRUnitVector PlanarNormal(const MOD_FACE& face);
bool IsNullVector(const FRVector& v);
// The first planar face of the list, or 0.
int FirstPlanarFace(const AFRList<int>& faces);

// acos of a dot product of unit vectors, clamped into [-1, 1] first.
double ClampedAcos(double c);

// The faces across the face's edges (all loops, each once, in loop order).
AFRList<int> AdjacentFaces(const MOD_FACE& face);
// The coedges of the face's outer loops, then of its inner loops (each once).
AFRList<int> CoedgesOf(const MOD_FACE& face);
AFRList<int> OuterCoedgesOf(const MOD_FACE& face);

}  // namespace fr::param::detail
