#pragma once

// The body seen along the setup direction. FRFaceProjector projects the faces that can face
// the viewer onto a viewing plane beyond the body, drops those wholly hidden behind nearer
// ones, imprints the rest on one planar sheet (the plane sheet) and reads the imprinted
// sheet as a visibility map: a visible face for each group of regions showing one model face
// (or one flat level), a visible edge for each sheet edge bordering one, with the model edges
// projecting onto it and the wall faces standing on them.
//
// The viewing direction d points from the body towards the plane (through P, normal d); the
// viewer sits in the plane looking along -d. Every body made here is deleted again, except
// the plane sheet, which passes to the map, and the projected sheets, which live in their
// projections (and those in the visible faces that own regions).

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

class FRVisibleEdge;
class FRVisibleFace;

// One face and its projection onto the viewing plane.
class FRFaceProjection {
 public:
  FRFaceProjection() = default;
  FRFaceProjection(const FRFaceProjection&) = delete;
  FRFaceProjection& operator=(const FRFaceProjection&) = delete;
  // Deletes the projected sheet.
  ~FRFaceProjection();

  int m_face = 0;
  // The projected sheet body, in the viewing plane; owned.
  int m_sheet = 0;
  FRBox m_sheetBox;
  FRBox m_faceBox;
  // Distance of the face from the viewing plane (the sort key) and the largest distance of
  // its box.
  double m_nearDist = 0.0;
  double m_farDist = 0.0;
  int m_seenFlat = 0;
  // Normals against d: 0 none faces the viewer, 1 some do and none faces away, 2 both.
  int m_edgeNormalClass = 1;
  int m_sampleNormalClass = 1;
  // 1 translation, 2 loop imprint, 3 outline, 4 box.
  int m_method = 0;
  // Projected-sheet edge to the face edge projecting onto it.
  FRMap<int, int> m_edgeMap;
};

// The working set of one projection run.
class FRProjectionSet {
 public:
  FRProjectionSet() = default;
  FRProjectionSet(const FRProjectionSet&) = delete;
  FRProjectionSet& operator=(const FRProjectionSet&) = delete;
  ~FRProjectionSet() = default;

  MOD_BODY m_body;
  // A copy of the plane sheet: the template of the loop imprints; owned.
  MOD_BODY m_canvas;
  // Receives the imprints; handed to the map.
  MOD_BODY m_planeSheet;
  // The union of the projected sheets processed so far; owned. Where that union falls apart
  // (projections that do not touch) the kernel keeps the other pieces as bodies of their own,
  // kept in m_occluderParts; owned.
  MOD_BODY m_occluder;
  AFRList<int> m_occluderParts;
  FRPosition m_planePoint;
  FRUnitVector m_viewDir;
  AFRList<int> m_faces;
  AFRList<FRFaceProjection*> m_projections;
};

// The result of one projection; owned by the caller of FRFaceProjector::Project.
class FRVisibilityMap {
 public:
  FRVisibilityMap() = default;
  FRVisibilityMap(const FRVisibilityMap&) = delete;
  FRVisibilityMap& operator=(const FRVisibilityMap&) = delete;
  // Takes the visibility attributes off the sheet, deletes the plane sheet, the records and
  // the projections.
  ~FRVisibilityMap();

  int m_planeSheet = 0;
  AFRList<FRVisibleFace*> m_visibleFaces;
  AFRList<FRVisibleEdge*> m_visibleEdges;
  // The projections that own regions (each once); the visible faces refer to them.
  AFRList<FRFaceProjection*> m_projections;
};

class FRFaceProjector {
 public:
  FRFaceProjector() = default;

  // *map receives the visibility map (the caller's, also when the result is 0 after it was
  // made): 1 when it was built.
  int Project(const MOD_BODY& body, const AFRList<int>& faces, const FRPosition& point,
              const FRUnitVector& direction, FRVisibilityMap** map);
  int ProjectFaces(const MOD_BODY& body, const AFRList<int>& faces, const FRPosition& point,
                   const FRUnitVector& direction, FRVisibilityMap** map);
  int CreateProjectionSet(const MOD_BODY& body, const AFRList<int>& faces, const FRPosition& point,
                          const FRUnitVector& direction, FRProjectionSet** set);
  void DeleteProjectionSet(FRProjectionSet* set);
  int BuildProjectedSheets(FRProjectionSet* set);
  int BuildVisibilityMap(FRProjectionSet* set, FRVisibilityMap** map);

  int MakeFaceProjection(const MOD_FACE& face, const FRPosition& point,
                         const FRUnitVector& direction, FRFaceProjection** projection);
  void MeasureFace(FRFaceProjection* projection, const FRPosition& point,
                   const FRUnitVector& direction);
  int ProjectFace(FRFaceProjection* projection, const FRPosition& point,
                  const FRUnitVector& direction, const MOD_BODY& canvas);
  int ProjectPlanarFace(const MOD_FACE& face, const FRPosition& point,
                        const FRUnitVector& direction, MOD_BODY& sheet);
  int ProjectByImprint(const MOD_FACE& face, const FRPosition& point, const FRUnitVector& direction,
                       const MOD_BODY& canvas, MOD_BODY& sheet);
  int ProjectByOutline(const MOD_FACE& face, const FRPosition& point, const FRUnitVector& direction,
                       MOD_BODY& sheet);
  int ProjectByBox(const MOD_FACE& face, const FRPosition& point, const FRUnitVector& direction,
                   MOD_BODY& sheet);
  int MakePlaneSheet(const FRPosition& point, const FRUnitVector& normal, const FRBox& box,
                     MOD_BODY& sheet);
  int ImprintOnPlane(const MOD_BODY& projected, const MOD_BODY& planeSheet);

  // 1 when the face may face the viewer; wall becomes 1 for a face running along d.
  int IsProjectableFace(const MOD_FACE& face, const FRUnitVector& direction, int& wall);
  int ClassifyEdgeNormals(const MOD_FACE& face, const FRUnitVector& direction);
  int ClassifySampledNormals(const MOD_FACE& face, const FRUnitVector& direction);
  int HasEdgeOffSheet(const MOD_FACE& face, const FRProjectionSet* set);

  int m_removeHidden = 1;

 private:
  // Unites the projected sheet's piece into the occluder (the kernel's own union when the
  // modeler's fails).
  void UniteIntoOccluder(FRProjectionSet* set, MOD_BODY piece, const MOD_BODY& projected);
  // What of the projected sheet no occluder body hides: new bodies, empty when all is hidden.
  MODENT_LIST VisiblePieces(FRProjectionSet* set, const MOD_BODY& projected);
};

// The sort of the projections: faces with some normal towards the viewer first, then the
// nearest to the plane first. -1 when b is to be placed before a.
int McPocketCompareProjections(FRFaceProjection* a, FRFaceProjection* b);
