#pragma once

// The records of the second pocket pipeline. Seen along the setup direction, the body is a
// map of visible faces (areas of the viewing plane showing one model face, or an opening)
// and visible edges (their borders); the second recogniser turns groups of them into pocket
// sheet features. Smaller distance means nearer the viewer; distance 0 marks an opening.
//
// Visible faces and edges belong to the visibility map (FRVisibilityMap), which deletes
// them; every pointer to them elsewhere is valid only while the map exists. A sheet feature
// owns only its FRUtilSheetFeature.

#include "base/containers/AFRList.h"
#include "base/geometry/FRVector.h"
#include "geomutil/FRBoundary.h"

class FRFaceProjection;
class FRUtilSheetFeature;
class FRVisibleEdge;

class FRVisibleFace {
 public:
  FRVisibleFace() = default;
  FRVisibleFace(const FRVisibleFace&) = delete;
  FRVisibleFace& operator=(const FRVisibleFace&) = delete;
  // Deletes nothing: its projections, edges and kernel entities belong to the map.
  ~FRVisibleFace() = default;

  // Plane-sheet faces that make it up.
  AFRList<int> m_regions;
  // The body's faces seen there.
  AFRList<int> m_modelFaces;
  // Of the seen face from the viewing plane; 0 for an opening, -1 once merged into another.
  double m_distance = 0.0;
  // The seen face is planar with its normal along the viewing direction (an opening too).
  int m_seenFlat = 1;
  AFRList<FRVisibleEdge*> m_edges;
  // The projections that own its regions. One face's projection may own regions of two
  // visible faces (parted by a nearer face), so the map, not the visible face, owns it.
  AFRList<FRFaceProjection*> m_projections;
  // Projection method of its owner (1 to 4); 0 without one.
  int m_method = 0;
};

class FRVisibleEdge {
 public:
  FRVisibleEdge() = default;
  FRVisibleEdge(const FRVisibleEdge&) = delete;
  FRVisibleEdge& operator=(const FRVisibleEdge&) = delete;
  ~FRVisibleEdge() = default;

  AFRList<int> m_planeEdges;
  // Model edges that project onto it, and the wall faces standing on them.
  AFRList<int> m_modelEdges;
  AFRList<int> m_sideFaces;
  // The visible face on the side nearer the viewer, and the other (null: nothing seen).
  FRVisibleFace* m_nearFace = nullptr;
  FRVisibleFace* m_farFace = nullptr;
};

// One pocket of the second pipeline.
class McPocketSheetFeature {
 public:
  McPocketSheetFeature() = default;
  // Its sheet feature is owned: sheet features are not copied.
  McPocketSheetFeature(const McPocketSheetFeature&) = delete;
  McPocketSheetFeature& operator=(const McPocketSheetFeature&) = delete;
  virtual ~McPocketSheetFeature();

  // Its number in the recogniser's output (count before appending plus one).
  int m_id = -1;
  // Distance of its seed visible face (a sub-pocket: of its first visible face).
  double m_depth = -1.0;
  FRUnitVector m_direction;
  AFRList<FRVisibleEdge*> m_wallEdges;
  AFRList<FRVisibleEdge*> m_openEdges;
  AFRList<FRVisibleFace*> m_faces;
  AFRList<int> m_exitFaces;
  AFRList<FRVisibleFace*> m_acrossFaces;
  AFRList<FRVisibleFace*> m_floorBlends;
  AFRList<FRVisibleFace*> m_blendStartFaces;
  // Placed after it (parents) and before it (children) by the sequencer.
  AFRList<McPocketSheetFeature*> m_parents;
  AFRList<McPocketSheetFeature*> m_children;
  // Set by the second profiler; owned.
  FRUtilSheetFeature* m_sheetFeature = nullptr;
  // 1 floor, 2 opening, 4 sub-pocket.
  int m_kind = 0;
  int m_hasFloorBlends = 0;
  int m_spare = 0;
};

// The second recogniser's pocket candidate.
class McPocketSheetFeatureInfo {
 public:
  McPocketSheetFeatureInfo() = default;
  McPocketSheetFeatureInfo(const McPocketSheetFeatureInfo&) = delete;
  McPocketSheetFeatureInfo& operator=(const McPocketSheetFeatureInfo&) = delete;
  // Deletes the other boundaries.
  ~McPocketSheetFeatureInfo();

  FRVisibleFace* m_seed = nullptr;
  int m_kind = 0;
  FRUnitVector m_direction;
  // The seed is not an opening and some neighbour stands nearer the viewer.
  int m_hasNearerNeighbour = 0;
  FRBoundary m_outerBoundary;
  FRBoundary m_extendedBoundary;
  AFRList<FRBoundary*> m_otherBoundaries;
  AFRList<FRVisibleFace*> m_faces;
  AFRList<FRVisibleEdge*> m_wallEdges;
  AFRList<FRVisibleEdge*> m_openEdges;
  AFRList<int> m_exitFaces;
  AFRList<FRVisibleFace*> m_acrossFaces;
  AFRList<FRVisibleFace*> m_floorBlends;
  AFRList<FRVisibleFace*> m_blendStartFaces;
  int m_hasFloorBlends = 0;
  int m_spare = 0;
};

// Deletes every sheet feature of the list and empties it.
void McPocketDeleteSheetFeatures(AFRList<McPocketSheetFeature*>& features);
