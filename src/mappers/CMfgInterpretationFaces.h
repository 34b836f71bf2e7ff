#pragma once

// The faces of a milling feature whose reversed normals are worth trying as the axis of
// another reading of it: the one planar wall that does not stand against surrounding material
// (or the corner wall of three), or both walls of an internal slot.

#include "base/containers/AFRList.h"

class CMfgMillingFeature;

namespace fr::mappers {

// Appends to faces; 1 when faces then holds a face, else 0 (0 also for a null feature).
int AnalyseFeatureFaces(const CMfgMillingFeature* feature, AFRList<int>& faces);
// The one of three created walls that meets both others; 0 when there is none.
int FindCornerFace(const CMfgMillingFeature* feature, int& face);
// 1 when the faces share an edge or a side fillet of the feature joins them.
int AreFacesJoined(int face1, int face2, const CMfgMillingFeature* feature);

}  // namespace fr::mappers
