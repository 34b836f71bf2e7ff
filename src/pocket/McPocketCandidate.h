#pragma once

// What a first-pipeline recogniser knows of one pocket before the feature builder
// (McPocketSetup::MakePocketFeature) turns it into an FRMcPocketFeature: face lists, the
// corner edges, the blends met and a few flags. Lists hold kernel tags.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

#include <memory>

class CflFeature;
class FRBoundary;

class McPocketCandidate {
 public:
  McPocketCandidate();
  McPocketCandidate(const McPocketCandidate&) = delete;
  McPocketCandidate& operator=(const McPocketCandidate&) = delete;
  ~McPocketCandidate();

  // Each replaces out; later lists are added without duplicates.
  void GetAdditionalFaces(AFRList<int>& out) const;
  void GetSupportAndEndFaces(AFRList<int>& out) const;
  void GetFeatureAndBottomFaces(AFRList<int>& out) const;
  void GetSharedEndAndSupportFaces(AFRList<int>& out) const;

  // The direction for kinds 2, 3 and 5.
  FRUnitVector m_direction;
  // The floor (kinds 1 and 6) or the face round the loop (kind 4).
  AFRList<int> m_floorFaces;
  AFRList<int> m_endFaces;
  // The faces the pocket is cut into (kind 4: its bottom faces).
  AFRList<int> m_supportFaces;
  // Walls entered over concave loop edges.
  AFRList<int> m_featureFaces;
  // Faces entered over convex loop edges and faces found behind blends.
  AFRList<int> m_sharedFaces;
  // Walls with a concave corner next to the floor.
  AFRList<int> m_additionalFaces;
  // Walls whose corner edge lies at or below the floor plane.
  AFRList<int> m_additionalFaces2;
  // Every face round the loop in walk order, no two equal neighbours.
  AFRList<int> m_ringFaces;
  // Edge tags: one between each pair of consecutive ring faces.
  AFRList<int> m_cornerEdges;
  // Not owned: the builder gives the pocket copies and empties this list.
  AFRList<CflFeature*> m_cflFeatures;
  int m_kind = 0;
  int m_bCrossedBlend = 0;
  FRPosition m_basePoint;
  int m_bBlendWall = 0;
  // The rim; owned.
  std::unique_ptr<FRBoundary> m_boundary;
  int m_bBesideInnerPocket = 0;
  int m_bOpenBossTop = 0;
  int m_bTurnedEnd = 0;
  int m_bVertexCorner = 0;
  int m_bReversedTwin = 0;
};
