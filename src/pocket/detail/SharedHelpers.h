#pragma once

// Small helpers several sources of the pocket folder share.

#include "base/geometry/FRBox.h"
#include "features/CflFeature.h"
#include "features/CflGeom.h"
#include "geomutil/FRBoundary.h"
#include "geomutil/FRFaceUtil.h"
#include "modeler/topology/MDLCoEdge.h"
#include "pocket/FRMcPocketFeature.h"

#include <climits>

namespace fr::pocket::detail {

// The feature level of a region outside every other.
constexpr int kOuterRegionLevel = INT_MAX;

inline int AngleTypeOf(const CflFeature* blend) {
  return blend && blend->GetGeom() ? blend->GetGeom()->GetAngleType() : 0;
}

// The union box of the faces across the boundary's coedges.
inline FRBox FarSideBox(const FRBoundary& boundary) {
  AFRList<int> coedges, faces;
  boundary.GetBoundaryCoedges(coedges);
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const MOD_FACE far = MOD_COEDGE(coedges[i]).owner_face_partner();
    if (far.notNULL()) faces.add(far.data());
  }
  return FRFaceUtil().GetUnionBox(faces);
}

// The pocket has walls of its own.
inline bool HasOwnFaces(const FRMcPocketFeature* f) {
  return f->m_featureFaces.num_entry() > 0 || f->m_additionalFaces.num_entry() > 0 ||
         f->m_additionalFaces2.num_entry() > 0;
}

}  // namespace fr::pocket::detail
