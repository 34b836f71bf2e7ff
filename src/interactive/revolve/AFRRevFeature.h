#pragma once

// The record through which interactive revolve recognition derives one revolved feature from
// picked faces: axis, a position on it, the revolve angle, the planar sheet holding the
// profile and the solid revolved from it. Two roads: the profile road builds the half-profile
// from the faces' axial extents; the section road cuts the faces with a half-plane through
// the axis and builds the profile from the section edges. The record never deletes a kernel
// body: the sheet and the solid stay for the caller.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "interactive/records/AFRSketch.h"
#include "interactive/records/EAFRFeature.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"

#include <vector>

class AFRRevParam : public EAFRRevParam {
 public:
  AFRRevParam() = default;
  ~AFRRevParam() override = default;
};

class AFRRevFeature : public EAFRVolFeature {
 public:
  AFRRevFeature();
  ~AFRRevFeature() override;
  int GetType() const override { return 1; }

  AFRSketch* GetSketch() const { return m_sketch; }
  EAFRRevParam GetRevParam() const;
  MOD_BODY GetSheetBody() const { return m_sheet; }

  // The revolved feature of the faces; axis and position given together or neither; the
  // capping faces are not used. The face list may be narrowed to the faces the section road
  // kept.
  bool Recognize(AFRList<int>& faces, const FRVector* axis, const FRPosition* axisPosition,
                 const AFRList<int>* picked, const AFRList<int>* capping, int groove);
  bool RecognizeFromProfile(const AFRList<int>& faces, const FRVector* axis);
  // The section road: the profile sheet (empty on failure); faces, angle, axis and position
  // may all change.
  MOD_BODY BuildProfileSheet(AFRList<int>* faces, double* angle, FRUnitVector* axis,
                             FRPosition* axisPosition, const AFRList<int>* picked, int groove);

 private:
  AFRSketch* m_sketch = nullptr;
  EAFRRevParam* m_param;
  MOD_BODY m_sheet;
};

// 1 when a face is a cone or cylinder, torus or surface of revolution.
int IfrHasRevolvedFace(const AFRList<int>& faces);
// 0 for no face or one that is a plane, other or unknown; else 1, allRevolved telling whether
// all are cones, cylinders, tori or surfaces of revolution, and then the last face's axis.
int IfrGetFacesAxis(const AFRList<int>& faces, FRUnitVector* axis, bool* allRevolved);
// The faces ordered into an adjacency chain from an end (the last face for a ring): 1 when
// the ordering ran to its end.
int IfrOrderFacesByAdjacency(AFRList<int> faces, AFRList<int>* chain);
int IfrIsEdgeOnAxis(const MOD_EDGE* edge, const FRUnitVector* axis, const FRPosition* axisPosition);
bool IfrContainsValue(const int* values, int count, int key);
bool IfrFindAdjacentFaceIndex(const MOD_FACE* face, const MODENT_LIST* faces, int* index);
bool IfrAreFacesConnected(const MODENT_LIST* faces);

// The planar profile sheet of the section edges (one per face, in chain order) in the
// half-plane of the given normal: closed along the axis unless the profile closes itself or
// is a groove's. The lists may lose end entries whose radial closing would cross the profile.
MOD_BODY IfrBuildProfileSheetFromSection(MODENT_LIST& edges, AFRList<int>& faces,
                                         const FRUnitVector& normal, int closed,
                                         const FRUnitVector& axis, const FRPosition& axisPoint,
                                         const AFRList<int>* picked, int groove);
int IfrFaceEndPoints(const MOD_FACE& face, const FRUnitVector& axis, const FRPosition& axisPoint,
                     const FRUnitVector& normal, const FRPosition& reference, FRPosition& first,
                     FRPosition& second);
int IfrTurnIntoHalfPlane(FRPosition point, FRPosition axisPoint, FRUnitVector axis,
                         FRPosition reference, FRPosition& out);
int IfrFindCrossingEnd(const FRPosition* points, int n, FRUnitVector axis, FRPosition axisPoint,
                       int& index);
// Drops end edges (with their faces and points) whose radial closing line would cross the
// profile, unless the face was picked: the number dropped.
int IfrTrimCrossingEnds(AFRList<int>& faces, std::vector<FRPosition>& points, MODENT_LIST& edges,
                        const FRUnitVector& axis, const FRPosition& axisPoint,
                        const AFRList<int>* picked);
void IfrSheetFromSectionEdges(MOD_BODY& sheet, const MODENT_LIST& edges, const FRUnitVector& normal,
                              const FRUnitVector& axis, const FRPosition& axisPoint, int groove);
