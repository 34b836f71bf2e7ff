#pragma once

// Face, coedge and loop queries of the volume features: the face record a volume feature
// keeps its faces in, the faces across a face's or a loop's edges grouped by how the edges
// meet (convex side: convexity classes 0 and 2; concave side: 1 and 3; other: 4 to 8), the
// draft, depth and corners of a profile loop, and how far a side face reaches above or below
// its profile face. Lengths in metres, angles in radians.
//
// Lists of records, coedges and loops are AFR_Lin_List lists of objects allocated for the
// list; their owner frees them with ClearFaceRecordList, ClearCoedgeList, ClearLoopList.

#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

#include <vector>

// A face with its surface kind (0 plane, 1 cone or cylinder, 2 anything else) and the number
// of coedges over all its loops.
class VFaceRecord {
 public:
  VFaceRecord() = default;
  explicit VFaceRecord(const MOD_FACE& face) { Set(face); }
  VFaceRecord(const VFaceRecord& other) = default;
  VFaceRecord& operator=(const VFaceRecord& other) = default;

  void Set(const MOD_FACE& face);
  // The same face with the same kind.
  int IsSame(const VFaceRecord& other) const;
  int GetKind() const { return m_kind; }
  int GetCoedgeCount() const { return m_coedges; }
  const MOD_FACE& GetFace() const { return m_face; }
  int GetTag() const { return m_face.data(); }

 private:
  MOD_FACE m_face;
  int m_kind = 2;
  int m_coedges = 0;
};

// Frees the elements and empties the list.
void ClearFaceRecordList(AFR_Lin_List& records);
void ClearLoopList(AFR_Lin_List& loops);
void ClearCoedgeList(AFR_Lin_List& coedges);
// Appends each record's face tag.
void CollectFaceTags(MODENT_LIST& tags, const AFR_Lin_List& records);
namespace fr::interactive {
inline VFaceRecord* RecordAt(const AFR_Lin_List& records, int i) {
  return static_cast<VFaceRecord*>(records[i]);
}
}  // namespace fr::interactive

int CountFaceCoedges(const MOD_FACE& face);
MOD_LOOP FirstLoop(const MOD_FACE& face);
MOD_LOOP FirstExternalLoop(const MOD_FACE& face);
// Append one new loop handle per inner or outer loop; the number appended.
int CollectInnerLoops(const MOD_FACE& face, AFR_Lin_List& loops);
int CollectOuterLoops(const MOD_FACE& face, AFR_Lin_List& loops);
// The faces across the face's (the loop's) edges of the class (0 concave side or other, 1
// convex side or other, else other only), one record per edge; the list's size.
int CollectFacesAcrossLoops(const MOD_FACE& face, AFR_Lin_List& records, int cls);
int CollectFacesAcrossLoop(const MOD_LOOP& loop, AFR_Lin_List& records, int cls);
// 1 when the faces share an edge; flag 1 when it is convex side, 0 concave side (unchanged
// for the other classes); 0 and the flag untouched when they share none.
int FacesShareEdge(const MOD_FACE& face, const MOD_FACE& other, int& flag);
// A cylindrical or conical wall one of whose ends is a single closed edge.
int IsClosedSideFace(const MOD_FACE& face);
// The axial vector from the closed end of such a wall to its far end, that end's loop and the
// half-angle of the wall's cone (0 for a cylinder).
int SweepOfClosedSideFace(const MOD_FACE& face, FRVector& vector, MOD_LOOP& loop, double& angle);
// The offset from the base (profile) face to the far end of the side face along the base's
// normal, as a new vector the caller deletes, or null; angle gets the edge's dihedral angle
// less pi/2, flag 0 when a curved edge took part. type 0 wants a concave, 1 a convex shared
// edge, 2 either.
FRVector* MeasureSideFaceOffset(const MOD_FACE& base, const MOD_FACE& side, double& angle,
                                int& flag, int type);
// The side coedges of a right-angled edge between the faces that run along (type 1) or
// against (type 0) the face's normal: 1 when the edge qualified.
int RightAngleSideCoedges(const MOD_FACE& face, AFR_Lin_List& coedges, const MOD_FACE& other,
                          int type);

// Coedges. Kind: 0 line, 1 circle, 2 other.
int CoedgeKind(const MOD_COEDGE& coedge, FRPosition* centre = nullptr, FRVector* axis = nullptr);
// The point farthest along the direction first, the least far second.
void CoedgeExtremes(const MOD_COEDGE& coedge, const FRUnitVector& direction, FRPosition& first,
                    FRPosition& second);
MOD_COEDGE NextCoedge(const MOD_COEDGE& coedge);
MOD_COEDGE PreviousCoedge(const MOD_COEDGE& coedge);
MOD_COEDGE PartnerCoedge(const MOD_COEDGE& coedge);
MOD_LOOP CoedgeLoop(const MOD_COEDGE& coedge);
// New records the caller deletes.
VFaceRecord* OwnerFaceRecord(const MOD_COEDGE& coedge);
VFaceRecord* PartnerFaceRecord(const MOD_COEDGE& coedge);
// sense 1 when the chord runs along the direction, -1 against it; 1 when it does either.
int CoedgeDirectionSense(const MOD_COEDGE& coedge, const FRUnitVector& direction, int& sense);
// Whether the corner at the coedge's next (atNext 1) or previous coedge turns the feature's
// way.
int CoedgeCornerTest(const MOD_COEDGE& coedge, int atNext);

namespace fr::interactive {
// An outside checking service a host may set (nothing in the library does).
class VCheckService {
 public:
  virtual ~VCheckService() = default;
  virtual int OpenSession(int code) = 0;
  virtual void AddFace(int face, int flag) = 0;
  virtual int Evaluate() = 0;
};
void SetCheckService(VCheckService* service);
}  // namespace fr::interactive
int CheckFacesWithService(const MODENT_LIST& faces);
void ReleaseCheckService();

// Loops.
std::vector<MOD_COEDGE> LoopCoedgeArray(const MOD_LOOP& loop);
void CollectLoopCoedges(const MOD_LOOP& loop, AFR_Lin_List& coedges);
MOD_LOOP NextLoop(const MOD_LOOP& loop);
VFaceRecord* LoopFaceRecord(const MOD_LOOP& loop);
MOD_COEDGE LoopStartCoedge(const MOD_LOOP& loop);
std::vector<FRPosition> LoopStartPositions(const MOD_LOOP& loop);
// Coedges whose edge and the next one's are both of the class's side.
int LoopCornerCount(const MOD_LOOP& loop, int cls);
// The draft angle at which the loop's faces meet its face: 1, or 0 when they disagree.
int LoopDraftAngle(const MOD_LOOP& loop, double& angle, int cls);
// The one depth all faces across the loop reach: 1, or 0 when they differ.
int LoopUniformDepth(const MOD_LOOP& loop, int cls, double& depth);
int LoopTurnsOneWay(const MOD_LOOP& loop);
// Runs of coedges whose corners pass CoedgeCornerTest, each an AFR_Lin_List of coedge
// handles, appended for an outer loop.
void LoopCornerRuns(const MOD_LOOP& loop, AFR_Lin_List& runs);
