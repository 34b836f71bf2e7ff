#pragma once

// The stateless utility object of interactive recognition: faces meeting a face at its
// vertices, the axial extents of a face split into pieces, the open-edge test of a face set,
// the face lists of a revolve result, the half-plane of a revolve's section, and the
// measures of a revolve's angle. Lengths in metres, angles in radians.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

class IfrFeature;
class IfrRevolveFeature;

// The created faces of a result split by the open-edge test: those with an edge leading
// outside the created and support faces are shared with the body.
struct IfrSharedSplit {
  AFRList<int> createdShell, createdEnd, created;  // what stays created
  AFRList<int> sharedShell, sharedEnd;
};

class IfrRevolveUtil {
 public:
  IfrRevolveUtil() = default;
  ~IfrRevolveUtil() = default;

  // Adds, each once, the faces that meet the face at its vertices.
  void GetVertexAdjacentFaces(const MOD_FACE& face, AFRList<int>& faces) const;
  // The two axial end points of the face and its same-surface pieces with the radius at
  // each: 1, or 0 for a plane, an other or an extruded surface.
  int GetAxialExtentsOfSplitFace(const MOD_FACE& face, const FRUnitVector& axis, FRPosition& end1,
                                 FRPosition& end2, double& radius1, double& radius2) const;

  // 1 when every edge of the faces of setA leads to a face of setA or setB or is one of the
  // edges; with collect, every face with such an open edge is added to it.
  int FindFacesWithOpenEdges(const AFRList<int>& setA, const AFRList<int>& setB,
                             const AFRList<int>& edges, AFRList<int>* collect) const;

  // The face lists of a revolve result from its faces, axis and sense.
  void FillRevolveFaceLists(IfrRevolveFeature& feature, const AFRList<int>& faces,
                            int volumeType) const;
  void SetCreatedShellFromFaces(IfrRevolveFeature& feature, const AFRList<int>& faces) const;
  void SplitBoundaryCoedges(IfrRevolveFeature& feature, const AFRList<int>& faces,
                            AFRList<int>& shellCoedges, AFRList<int>& endCoedges) const;
  void ClassifyEndFaces(IfrRevolveFeature& feature, const AFRList<int>& faces,
                        const AFRList<int>& endCoedges, int volumeType) const;
  void ClassifyShellFaces(IfrRevolveFeature& feature, const AFRList<int>& faces,
                          const AFRList<int>& shellCoedges, int volumeType) const;
  void ClassifySharedFaces(IfrRevolveFeature& feature) const;
  // The split of the feature's created shell and end faces (extrusions and revolves alike).
  IfrSharedSplit SplitSharedFaces(const IfrFeature& feature) const;

  // The section of a revolve: a planar half-plane sheet holding the axis, a polygon sheet,
  // edges chained by their end points, faces in the order of their section edges.
  bool BuildProfilePlane(AFRList<int>* faces, FRUnitVector axis, FRPosition axisPosition,
                         MOD_BODY* plane) const;
  bool MakePolygonSheet(int n, const FRPosition* points, FRUnitVector normal,
                        MOD_BODY* sheet) const;
  int ChainEdgesByEndPoints(MODENT_LIST* edges, MODENT_LIST* ordered) const;
  int OrderFacesByEdges(const AFRList<int>& faces, const MODENT_LIST& edges,
                        const MODENT_LIST& ordered, AFRList<int>& out) const;

  // Measures of the revolve angle.
  int AngleFromBoundaries(AFRList<int>* faces, double* angle, FRPosition* axisPosition,
                          FRUnitVector* axis, FRPosition* start, FRPosition* end,
                          FRPosition* middle) const;
  int MeasureRevolveAngle(AFRList<int>* faces, FRPosition* axisPosition, FRUnitVector* axis,
                          double* angle) const;
  int AngleFromCoaxialCircles(AFRList<int>* faces, FRPosition* axisPosition, FRUnitVector* axis,
                              double* angle, FRPosition* start, FRPosition* end,
                              FRPosition* middle) const;
};
