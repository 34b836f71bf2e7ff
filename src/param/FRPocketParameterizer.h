#pragma once

// Parameters of a pocket-like feature from the roles of its faces (FRUtilPocketFeature:
// created and shared shell faces are its side walls, created end faces its floors, shared
// end faces the faces round the opening, and the two fillet lists its blends): how the
// walls are swept (extrusion type and the pocket axis, from the opening towards the floor),
// the edges between neighbouring walls, the depth along the axis, the draft of each wall and
// the profile as a planar sheet cut through the walls.
//
// Stateless: one object may serve any number of calls. Answers 1 (or a type) on success and
// 0 on failure; nothing is reported or thrown and the model is not changed, except for the
// profile sheet handed to the caller. Lengths in metres, angles in radians; FR_RESABS serves
// lengths, dot products and angles alike.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/AFR_Lin_List.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "geomutil/FRFaceTaperInfo.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "param/FRParamUtils.h"

enum FRPocketExtrusionType {
  FR_POCKET_NOT_EXTRUDED = 0,     // a curved wall that cannot be read as an extrusion
  FR_POCKET_PLANAR_WALLS = 1,     // every wall examined is planar
  FR_POCKET_EXTRUDED = 2,         // curved walls extruded along parallel axes
  FR_POCKET_SKEW_EXTRUSIONS = 3,  // curved walls extruded along axes that are not parallel
};

// The draft of a pocket's walls: one record per wall, and the uniform draft when they all
// agree. Owns its records.
class FR_API FRPocketTaperInfo {
 public:
  FRPocketTaperInfo() = default;
  // The records are owned, so a taper record is not copied.
  FRPocketTaperInfo(const FRPocketTaperInfo&) = delete;
  FRPocketTaperInfo& operator=(const FRPocketTaperInfo&) = delete;
  virtual ~FRPocketTaperInfo();

  double GetUniformDraftAngle() const { return m_uniformAngle; }
  void SetUniformDraftAngle(double& angle) { m_uniformAngle = angle; }
  int IsUniformDraft() const { return m_uniform; }
  void SetUniformDraft(int flag) { m_uniform = flag; }
  const AFRList<FRFaceTaperInfo*>& GetFaceTaperInfoList() const { return m_faces; }
  // Takes ownership; appended unless already listed.
  void AddToFaceTaperInfoList(FRFaceTaperInfo* info);
  void PushToFaceTaperInfoList(FRFaceTaperInfo* info);
  // Appends copies of the list's records (the records given stay the caller's).
  void SetFaceTaperInfoList(const AFRList<FRFaceTaperInfo*>& list);
  // Deletes every record of the list and empties it.
  void DeleteFaceTaperInfoList(AFRList<FRFaceTaperInfo*>& list);

 private:
  int m_uniform = 0;
  double m_uniformAngle = 0.0;
  AFRList<FRFaceTaperInfo*> m_faces;
};

class FR_API FRPocketParameterizer {
 public:
  FRPocketParameterizer() = default;
  FRPocketParameterizer(const FRPocketParameterizer&) = default;
  FRPocketParameterizer& operator=(const FRPocketParameterizer&) = default;
  virtual ~FRPocketParameterizer() = default;

  // The axis from the opening towards the floor.
  int GetPocketAxis(FRUtilPocketFeature* feature, FRUnitVector* axis);
  // The extrusion type of the listed walls; axis in and out: the common axis found, or for
  // planar walls the normalised sum of the created walls' normals when it came in null.
  FRPocketExtrusionType CheckIsExtrude(const AFRList<int>& faces, FRUtilPocketFeature* feature,
                                       FRUnitVector* axis);
  // Against a given axis; never answers 3.
  FRPocketExtrusionType CheckIsExtrude(const AFRList<int>& faces, FRUtilPocketFeature* feature,
                                       FRUnitVector axis);
  // The edges between consecutive walls, walking round the ring: 0 when it is open.
  int GetShellEdges(FRUtilPocketFeature* feature, AFRList<int>& edges);

  // The depth along the axis, by the first of four methods that finds one; top (at the
  // opening) and bottom (at the floor) when both are given.
  int GetPocketDepth(FRUtilPocketFeature* feature, FRUnitVector& axis, double& depth,
                     FRPosition* top, FRPosition* bottom);

  // One record per wall (created shell and shell fillet faces): its deviation from running
  // along the axis, and the uniform draft when all agree.
  int GetPocketTaperInfo(FRUtilPocketFeature* feature, const FRUnitVector& axis,
                         FRPocketTaperInfo* info);
  // The walls cut by the plane through the point: a planar sheet (the caller's) and, for each
  // of its edges, the wall it came from (0 when none matched). option is not used.
  int CreateProfileSheetBody(FRUtilPocketFeature* feature, const FRPosition& point,
                             const FRUnitVector& normal, MOD_BODY& sheet,
                             FRMap<int, int>& edgeFaces, int option);
  void CreateEdgeFaceMapForProfile(FRParamUtils& utils, AFRList<FRProfileSegment*>* segments,
                                   const AFR_Lin_List& faceInfos, const MOD_BODY& sheet,
                                   FRMap<int, int>& edgeFaces);

 protected:
  // 0 when, against one planar end face, one planar wall leans in and another out.
  int CheckShellFaceEndFaceAngle(const AFRList<int>& shellFaces, const AFRList<int>& endFaces);
  // 1 when the list has at least two planar faces and their normals are all parallel.
  int AreAllPlanarFacesParallel(const AFRList<int>& faces);
  // The sum of the edges between walls and fillets, each turned against the floor normal.
  int ComputeCoedgeSum(FRUtilPocketFeature* feature, FRUnitVector* axis);
  int ComputeNormalSumForPlanarShellFaces(FRUtilPocketFeature* feature, FRUnitVector* axis) const;

  int GetDistanceBetweenPlanarEndFaces(const AFRList<int>& ends, const AFRList<int>& createdShell,
                                       FRUnitVector& axis, double& depth, FRPosition* top,
                                       FRPosition* bottom);
  int GetDistanceBetweenPlanarAndParallelEndFaces(const AFRList<int>& createdEnds,
                                                  const AFRList<int>& sharedEnds,
                                                  const AFRList<int>& createdShell,
                                                  FRUnitVector& axis, double& depth,
                                                  FRPosition* top, FRPosition* bottom);
  // 1 when the walls rise above the top face (a protrusion, not a pocket).
  int CheckForProtrusion(const AFRList<int>& createdShell, MOD_FACE& floor, MOD_FACE& topFace,
                         FRUnitVector& axis);
  int GetDistanceBetweenCoedges(const AFRList<int>& coedges, FRUnitVector& axis, double& depth,
                                FRPosition* top, FRPosition* bottom);
  // The outer boundary coedges of a face set on a sheet body forming one region; empty for
  // faces of a solid.
  AFRList<int> CollectCoedgesForSurfacePocket(const AFRList<int>& faces);
};
