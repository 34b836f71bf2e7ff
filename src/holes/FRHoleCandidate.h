#pragma once

// The face-by-face recogniser's working record for one seed face: the segment's faces, the
// coedges bounding its two ends, what closes and supports each end, its extents, axis and
// radii. One candidate lives for one iteration of the face loop. Lengths in metres, angles
// in radians; every list starts empty and every number at 0.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "geomutil/FRBoundary.h"
#include "geomutil/FRRegion.h"

#include <memory>

struct FRHoleCandidate {
  AFRList<int> shellFaces;
  // Coedges of the shell faces bounding end 1 and end 2.
  AFRList<int> endCoedges1;
  AFRList<int> endCoedges2;
  // Faces closing each end.
  AFRList<int> endFaces1;
  AFRList<int> endFaces2;
  // Other faces met across the end edges.
  AFRList<int> supportEndFaces1;
  AFRList<int> supportEndFaces2;
  // Extreme positions along the axis: the upper at end 1, the lower at end 2.
  FRPosition upperExtent;
  FRPosition lowerExtent;
  // Extreme points of the two end loops.
  FRPosition firstEndMaxExtent;
  FRPosition firstEndMinExtent;
  FRPosition secondEndMaxExtent;
  FRPosition secondEndMinExtent;
  FRUnitVector axis;
  FRPosition axisPosition;
  // Cylinder or cone radius, torus major radius, sphere radius.
  double radius = 0.0;
  // Cone half angle, torus minor radius.
  double secondValue = 0.0;
  // 1 closed, 2 open, 3 mixed.
  int endType1 = 0;
  int endType2 = 0;
  // 0 none, 1 hole, 2 boss, 3 mixed.
  int volumeKind = 0;
  int faceKind = 0;
  // 1 when the segment does not wrap fully round its axis; the second flag marks end
  // coedges that came from the partial split.
  int partial = 0;
  int partialSplit = 0;
  double wrapAngle = 0.0;
  std::unique_ptr<FRBoundary> partialBoundary;
  int obstruction = 0;
  // The boundaries of a spherical face group (into region, owned here).
  std::unique_ptr<FRRegion> region;
  AFRList<FRBoundary*> regionBoundaries;
  // End faces reaching beyond the end loops, and the coedges found across the end edges.
  AFRList<int> extendedEndFaces;
  AFRList<int> acrossCoedges;
  // Set when a partial hole interacts with other geometry.
  int interaction = 0;
  // A boundary point lying on the axis (the apex of a cone).
  int onAxis = 0;
  FRPosition onAxisPoint;
  int faceBeyond1 = 0;
  int faceBeyond2 = 0;
  double radiusAtExtent1 = 0.0;
  double radiusAtExtent2 = 0.0;
};
