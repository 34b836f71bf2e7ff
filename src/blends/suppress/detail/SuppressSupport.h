#pragma once

// Small readings and conversions the chain suppressors share.

#include "base/containers/AFRList.h"

#include <vector>

class CflChain;
class CflGeom;
class FRPosition;
class MOD_CURVE;
class MOD_COEDGE;
class MOD_EDGE;
class MOD_FACE;
class MOD_VERTEX;
class MODENT_LIST;

namespace fr::blends::detail {

// The angle of an edge fillet's geometry (constant or variable radius); 0 for any other
// geometry or none.
double EdgeFilletAngle(const CflGeom* geom);

// Appends every tag, in order.
void AppendTags(const AFRList<int>& tags, MODENT_LIST& list);
void AppendTags(const MODENT_LIST& list, AFRList<int>& tags);

// The side flag of a restored edge's record, read at the edge's first coedge: 1 when its
// face is a side-1 spring face, 0 when a side-2 one; failing both, 0 when the face across is
// a side-1 face, 1 when a side-2 one; otherwise neither.
int RestoredEdgeFlag(const MOD_EDGE& edge, const AFRList<int>& sides1, const AFRList<int>& sides2,
                     int neither);

// The vertex at the coedge's start or end, in the coedge's own direction.
MOD_VERTEX CoedgeStartVertex(const MOD_COEDGE& coedge);
MOD_VERTEX CoedgeEndVertex(const MOD_COEDGE& coedge);

// A copy of the branch where the two faces' surfaces meet nearest to the point, null when
// they do not meet.
MOD_CURVE CornerCurveNear(const MOD_FACE& a, const MOD_FACE& b, const FRPosition& near);

// The face's one coedge ending at the vertex; false when it has none or several.
bool SoleCoedgeEndingAt(const MOD_FACE& face, const MOD_VERTEX& vertex, MOD_COEDGE& in);

// Whether an edge of the body's faces among these has more than two fins: each face may pass
// its check while such an edge, which no solid holds, runs along it.
bool MeetAtAnEdgeOfMoreThanTwo(int body, const std::vector<int>& faces);

// The chain's supports drawn in pieces on one surface (a cylinder split along a ruling) made
// whole, each merged with the pieces beside it; the number merged.
int MergeSplitSupports(CflChain* chain);

}  // namespace fr::blends::detail
