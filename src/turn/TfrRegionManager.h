#pragma once

// Divides a rotational or mill-turn part into turn regions along its turning axis: the faces
// between two consecutive boundaries. The boundaries are given as circular edges about the
// axis, as positions (only their axial coordinates count), or found from the part's outer
// revolve profile where it passes between turned and other faces. The manager lives for one
// call on its caller's stack; the regions it makes are the caller's.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <map>

class FRRegion;
class TfrRegion;

class TfrRegionManager {
 public:
  TfrRegionManager() = default;
  // The edge form: the edges are ordered along the axis, then CreateRegionsFromEdges runs.
  TfrRegionManager(const MOD_BODY& body, const AFRList<int>& edges, const FRUnitVector& axis,
                   const FRPosition& reference, int extendEndRegions);
  // The position form (the arrays stay the caller's): ordered, then CreateRegionsFromPositions.
  TfrRegionManager(const MOD_BODY& body, const AFRList<double*>& positions,
                   const FRUnitVector& axis, const FRPosition& reference, int extendEndRegions);
  TfrRegionManager(const TfrRegionManager&) = delete;
  TfrRegionManager& operator=(const TfrRegionManager&) = delete;
  // The regions are not deleted: they are the caller's.
  virtual ~TfrRegionManager();

  // The body-only form's set-up; then CreateRegionsFromBody.
  void Init(const MOD_BODY& body, const FRUnitVector& axis, const FRPosition& reference,
            int extendEndRegions);

  // 1 on success, 0 on failure.
  int CreateRegionsFromEdges();
  int CreateRegionsFromPositions();
  int CreateRegionsFromBody();
  // The result of the last successful constructor run.
  int GetResult() const { return result; }
  AFRList<TfrRegion*>& GetRegionList() { return regions; }

  void SortBoundaryEdges();
  void SortBoundaryPositions();
  void CollectSlabFaces(const FRPosition& p1, const FRPosition& p2, AFRList<int>& inner,
                        AFRList<int>& crossing) const;
  int IsBetweenPlanes(const FRPosition& p, const FRPosition& p1, const FRPosition& p2) const;
  int IsCutByPlanes(const FRBox& box, const FRPosition& p1, const FRPosition& p2) const;
  // Whether the planes through p1 and p2 square to the axis cut the box of these corners (as
  // fr::turn::CornersSquareTo gives them).
  int IsCutByPlanes(const FRPosition corners[8], const FRPosition& p1, const FRPosition& p2) const;
  int IsOnOneSide(const FRPosition* points, int count, const FRPosition& plane) const;
  AFRList<int> GrowConnectedFaces(int start, const AFRList<int>& set) const;
  AFRList<int> ConnectedFacesAtEdge(const MOD_EDGE& edge, const AFRList<int>& set) const;
  int IsTurnFace(const MOD_FACE& face) const;
  int HasTurnFace(const AFRList<int>& faces) const;
  void RemovePlanarFaces(AFRList<int>& faces) const;
  int FacesInward(const MOD_FACE& face) const;
  int FacesOutward(const MOD_FACE& face) const { return FacesInward(face) ? 0 : 1; }
  int HasOuterCoaxialFace(const AFRList<int>& faces) const;
  int NeedsEndExtension(const MOD_EDGE& ei, const MOD_EDGE& next, const AFRList<int>& faces) const;
  // first: the first region (else the last); the faces found are added to out.
  int ExtendEndRegion(int first, AFRList<int>& out) const;
  void ExtendEndFaces(const MOD_FACE& outside, const MOD_FACE& inside, const AFRList<int>& stopSet,
                      int first, const FRPosition& farMid, AFRList<int>& out) const;
  AFRList<int> ExtendEndRegionFromInside(const AFRList<int>& faces) const;
  // 1 when a coedge middle of the face lies past the far boundary of an extended end region
  // (first: at or above farAxial, else at or below it; within FR_RESABS); with both limits,
  // past either outer boundary position.
  int IsBeyondEndPosition(const MOD_FACE& face, int first, double farAxial) const;
  int IsBeyondEndPosition(const MOD_FACE& face, double low, double high) const;
  // 1 when a boundary coedge of the face set has across it a plane normal to the axis at one
  // of the two axial positions.
  int TouchesBoundaryPlane(const FRRegion& faces, double a, double b) const;
  void FindExtremeFaces(const AFRList<int>& faces, int& outermost, int& innermost) const;
  AFRList<int> OutermostFaceComponent(const AFRList<int>& faces) const;
  // 1 when the face's surface meets the axis segment between the feet of a and b at a point
  // of the face.
  int IntersectAxisSegment(const MOD_FACE& face, const FRPosition& a, const FRPosition& b) const;
  void ResolveEndOverlap(int firstExtended, int lastExtended);
  void ReassignDisconnectedFaces();
  void AssignLeftoverFaces(const AFRList<int>& leftovers);
  int FindSplitPositions(int startCoedge, const FRMap<int, int>& edgeFaces,
                         const AFRList<int>& turnedFaces);
  void MergeRegions();
  void SetRegionCount();
  void SetRegionTypes(const AFRList<int>& turnedFaces);

  // The signed distance along the axis of the point's foot on the line through the origin.
  double Axial(const FRPosition& p) const;
  FRPosition Foot(const FRPosition& p) const;

 private:
  // The region over the faces with the manager's axis and reference position.
  TfrRegion* MakeRegion(const AFRList<int>& faces, const AFRList<int>& crossing, int index,
                        int count) const;
  FRPosition BoundaryPoint(int i) const;
  // The axial extent of the face's box square to the axis, and of the faces' together.
  void AxialExtent(const MOD_FACE& face, double& low, double& high) const;
  void AxialExtentOfFaces(const AFRList<int>& faces, double& low, double& high) const;
  // The middle of the box of these corners.
  static FRPosition Centre(const FRPosition corners[8]);
  void FreeOwnPositions();
  // The kernel's point on the face, found once per face: the manager never changes the body,
  // and each search costs as much as the rest of a face's tests.
  FRPosition PointOn(const MOD_FACE& face) const;

  int boundaryCount = 0;
  AFRList<double*> boundaryPositions;
  AFRList<int> boundaryEdges;
  FRUnitVector axis;
  AFRList<TfrRegion*> regions;
  MOD_BODY body;
  FRPosition referencePosition;
  int extendEndRegions = 0;
  int result = 0;
  // The arrays the body-only form made itself.
  AFRList<double*> ownPositions;
  mutable std::map<int, FRPosition> points;
};
