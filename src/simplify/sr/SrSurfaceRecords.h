#pragma once

// What the surface recogniser found: one value record per kind. Directions are of unit
// length, except the plane normal and the revolution's axis direction, which are means of
// unit vectors and are not normalised again. Angles in radians, lengths in metres.

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "simplify/sr/SrPointList.h"
#include "simplify/sr/SrSampleGrid.h"

// All unit normals at one angle to an axis (a general cylinder, a cone, an extrusion).
struct FR_API SrSlopeSurface {
  // 0 when every normal is perpendicular to the axis; the half-angle for a cone.
  double slopeAngle = -1.0;
  // Points away from the wider end of the grid.
  FRVector axis;
  // The grid line along which a cone's circles are sought.
  SrIsoLine line;
  // 1 when the normal of that line's plane points along the axis, -1 against it, 0 when the
  // line is not planar or its plane is not perpendicular to the axis.
  int profileSense = 0;
};

struct FR_API SrCone {
  // A point of the axis, where the radius is measured.
  FRPosition centre;
  // From the apex side toward the wider end.
  FRVector axis;
  double radius = -1.0;
  double halfAngle = -1.0;
};

struct FR_API SrCylinder {
  FRPosition centre;
  FRVector axis;
  double radius = -1.0;
};

struct FR_API SrRevolution {
  FRPosition axisPoint;
  FRVector axisDirection;
  SrIsoLine profileLine;
  // 1 when the profile line and the axis lie in one plane.
  int planarProfile = 0;
};

struct FR_API SrTorus {
  FRPosition centre;
  FRVector axis;
  double majorRadius = -1.0;
  double minorRadius = -1.0;
};

struct FR_API SrSphere {
  FRPosition centre;
  double radius = -1.0;
};

// Every section of one family of grid lines is a scaled copy of a reference section.
struct FR_API SrSimilarSweep {
  // First end lines of the section family and of the other family.
  SrIsoLine sectionLine;
  SrIsoLine crossLine;
  int constantScale = 0;
  int parallelSections = 0;
  // 1 when the scale is constant, else whether the scales vary linearly with the section.
  int linearScale = 0;
  // Every section is planar, straight or collapsed.
  int sectionsPlanar = 0;
  // At the first sample of every section, the surface normal is perpendicular to the
  // section's plane normal or direction.
  int normalsPerpendicular = 0;
};
