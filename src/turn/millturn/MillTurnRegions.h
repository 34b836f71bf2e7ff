#pragma once

// Profiles, extents and radii of mill-turn regions. A region's profile is the outline of its
// faces revolved about the turning axis, laid into a half-plane through the axis: the outer
// revolve profile gives it as a planar sheet whose loop edges become the region's profile
// segments. A turn region's profile is completed with pieces of the whole part's outline; a
// mill region's is the outer revolve profile of its own faces. Every temporary sheet is
// deleted before a function returns; the segments hold their own curves. Lengths in metres.
//
// An axis along a coordinate axis is taken pointing the positive way (an axis (0, 0, -1) is
// used as (0, 0, 1)), so a region's left extent is its end with the lower coordinate.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"

class CMfgMillTurnRegion;

// ---- Regions of a part ----
// Each form divides the body into regions about the axis (direction and a point on it, three
// doubles each) with the turning recogniser's region manager, telling the host before (code
// 23) and after (code 24), and appends one new record per region, the host's to delete
// (DeleteMillTurnRegion): type 0 mill, 1 and 2 turn, 5 any other. Nothing is added for a
// null axis, a body of at most one face, a stop from the host or when the manager fails. An
// attribute-definition prefix is set ("Fabscape") when none is.

// Between consecutive boundary edges (circular edges about the axis; other tags are left
// out).
FR_API void RecognizeMillTurnRegion(int& body, AFRList<int>& edges, double* axis, double* position,
                                    CMfgList<CMfgMillTurnRegion*>& regions);
// Between consecutive split positions (count triples of doubles; only their axial
// coordinates count).
FR_API void RecognizeMillTurnRegion(int& body, const int& count, double* positions, double* axis,
                                    double* position, CMfgList<CMfgMillTurnRegion*>& regions);
// Boundaries found from the body's outer revolve profile.
FR_API void RecognizeMillTurnRegion(int& body, double* axis, double* position,
                                    CMfgList<CMfgMillTurnRegion*>& regions);

// ---- Profiles of a region ----

// The region's profile, extents, largest radius and protrusion flag from its own outer
// revolve profile completed with pieces of the whole body's, turned into the half-plane that
// holds position: 1, or 0 for a null region or when no profile could be made.
FR_API int SetTurnRegionProfile(CMfgMillTurnRegion* region, int body, FRPosition& position);
// The region's profile, extents and largest radius from the outer revolve profile of its
// faces, turned into the half-plane that holds position when rotate is not 0: 1, or 0 for a
// null region or when no profile was made.
FR_API int SetMillRegionProfile(CMfgMillTurnRegion* region, FRPosition& position, int rotate);
// The profile from the sheet's loop, walked from start (the coedge after the line on the
// axis), the end lines perpendicular to the axis left out; with region data also the extents
// and the largest radius, measured in the sheet.
FR_API void SetRegionProfileAndExtents(CMfgMillTurnRegion* region, MOD_BODY& sheet,
                                       MOD_COEDGE& start);
// Turns the planar sheet about the axis line into the half-plane that holds position.
FR_API void TransformBodyToProfilePlane(MOD_BODY& body, FRPosition& position, FRUnitVector& axis,
                                        FRPosition& reference);
// The angle of the right-handed rotation about reference that carries a onto b, in [0, 2 pi);
// 0 when either is the null vector.
FR_API double AngleBetweenTwoVectors(const FRVector& a, const FRVector& b,
                                     const FRUnitVector& reference);
// 1 for a straight curve perpendicular to the axis.
FR_API int IsCurvePerpendicularToAxis(MOD_CURVE& curve, FRUnitVector& axis);
// The region's sheet with the pieces of the whole body's sheet it lacks, except those along
// the axis: 1 with the new sheet in combined, 0 for a null region or combined.
FR_API int CombineProfileBodiesForTurnRegion(CMfgMillTurnRegion* region, MOD_BODY& whole,
                                             MOD_BODY& regionSheet, MOD_BODY* combined);
// Sets the region's protrusion flag when a profile edge stands for a face that stands out of
// the coaxial faces (it meets none of them, or meets one along a concave edge); never clears
// it.
FR_API void SetProtrusionFlagForRegion(CMfgMillTurnRegion*& region, int sheet,
                                       FRMap<int, int> edgeFaces, int start,
                                       AFRList<int>& coaxialFaces);

namespace fr::turn {

// Three-edge pieces of the combined sheet beyond the whole sheet that no radial face of the
// region stands behind are cut off again.
void TrimCombinedProfileSheet(const MOD_BODY& whole, MOD_BODY& combined,
                              const FRMap<int, int>& edgeFaces, const AFRList<int>& radialFaces);
// The coedge after the sheet's line on the axis; empty when there is none.
MOD_COEDGE FindProfileStartCoedge(const MOD_BODY& sheet, const FRUnitVector& axis,
                                  const FRPosition& reference);
// The region's axis taken the positive way along a coordinate axis.
FRUnitVector RegionAxis(const CMfgMillTurnRegion& region);

}  // namespace fr::turn
