#pragma once

// Small geometric readings shared by the chamfil records and the extraction engine.

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

namespace fr::blends::detail {

// The face owning the coedge's partner; null without one.
MOD_FACE FaceAcross(const MOD_COEDGE& coedge);
// The kernel's surface kind (mil_surf_type), the simplified kind when that is "other".
int SurfaceKindOf(const MOD_FACE& face);
bool IsPlanarFace(const MOD_FACE& face);
// The edge's curve is a line (kinds 3, 5 and 7 judged by their simplified kind).
bool IsStraight(const MOD_COEDGE& coedge);
// The face's area at the accuracy the extractor measures with (0.1).
double AreaOf(const MOD_FACE& face);
// The face's principal curvatures at the position: false when the surface cannot be
// evaluated there.
bool PrincipalCurvatures(const MOD_FACE& face, const FRPosition& position, FRUnitVector& d1,
                         double& k1, FRUnitVector& d2, double& k2);
// The larger magnitude of the face's principal curvatures at the position; 0 where the
// surface cannot be evaluated.
double MaxAbsCurvature(const MOD_FACE& face, const FRPosition& position);
// The angle between the direction and the tangent (0 to pi) is below the limit (radians)
// off 0 or pi; never when the angle cannot be formed.
bool AlongDirection(const FRVector& direction, const FRVector& tangent, double limit);
// The face's curvature across the direction t at the position: that of the principal
// direction square to t, found as the other one's being parallel to t (either sense). False
// when neither principal direction is parallel to t.
bool CrossCurvature(const MOD_FACE& face, const FRPosition& position, const FRVector& t, double& k);

}  // namespace fr::blends::detail
