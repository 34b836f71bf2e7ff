#pragma once

// Turns the faces of a sheet body into as few faces as possible by deleting every edge
// between two of them, with the vertices only those edges needed. Surfaces are not compared:
// each deletion keeps one face's surface, so it is meant for faces on one surface (the
// pieces of a planar region sewn into one sheet).

#include "base/containers/AFRList.h"
#include "modeler/topology/MDLBody.h"

class FRSimplifyTopology {
 public:
  // Merges all faces of the sheet under a rollback mark: 1, or 0 (and the sheet as it was)
  // when a step threw.
  int SimplifySheetBody(MOD_BODY& body);
  // Merges the faces; remaining receives those of them that are left. Failing Euler steps
  // are passed over. Always 1.
  int MergeFacesOfRegion(const AFRList<int>& faces, AFRList<int>& remaining);

 private:
  int GetEntitiesToStamp(const MOD_BODY&, AFRList<int>&) { return 1; }
  int SetGeometryAfterMerging(const AFRList<int>&, const MOD_BODY&) { return 1; }
};
