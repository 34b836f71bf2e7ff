#pragma once

// Plane values: a root point and a unit normal with an orientation-aware equality, and a
// plane through a coedge with two flags for its user.

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLCoEdge.h"

class FR_API mil_plane {
 public:
  mil_plane() = default;
  // The normal is kept as given, not renormalised.
  mil_plane(const FRPosition& root, const FRUnitVector& normal) : m_root(root), m_normal(normal) {}

  FRPosition getRootPoint() const { return m_root; }
  FRUnitVector getNormal() const { return m_normal; }
  mil_plane operator-() const { return mil_plane(m_root, -m_normal); }
  // 1 for the same plane with the same orientation: normals within 1e-9 (1e-8 while the
  // relaxed normal resolution is on) and the roots in one plane within 1e-6.
  int operator==(const mil_plane& other) const;
  // The signed distance along the normal; negative behind the plane.
  double getShortestDistance(const FRPosition& p) const { return m_normal % (p - m_root); }

 private:
  FRPosition m_root;
  FRUnitVector m_normal;
};

class FR_API mil_plane_extension {
 public:
  mil_plane_extension() = default;
  mil_plane_extension(MOD_COEDGE coedge, const FRPosition& root, const FRUnitVector& normal)
      : m_plane(root, normal), m_rootCoedge(coedge) {}

  MOD_COEDGE getRootCoedge() const { return m_rootCoedge; }
  int isUnderCut() const { return m_underCut; }
  void setUnderCut(int value) { m_underCut = value; }
  int getRemovalStatus() const { return m_removalStatus; }
  void setRemovalStatus(int value) { m_removalStatus = value; }

 private:
  mil_plane m_plane;
  MOD_COEDGE m_rootCoedge;
  int m_underCut = 0;
  int m_removalStatus = 0;
};
