#pragma once

// Evaluation of coedges against their faces (point, tangent and the surface there; the
// principal curvatures; iso-parameter test; angle between faces; length sort) and the
// search for the coedges that lie across a face from a given one, with the picking of the
// closest or farthest of them and the partner of a coedge across a fillet.
//
// The search works in the parameter plane of the face's surface: a candidate is kept when,
// seen along the reference's parametric tangent T, its extent straddles the reference
// point q and its middle lies on the face's side of T. Periodic parameters are unwrapped
// so that a candidate crossing the seam is compared within one window.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/geometry/FRCoedgeParam.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

class FR_API FRCoedgeUtil {
 public:
  FRCoedgeUtil() = default;

  // The coedge at fraction of its parameter range (in its own direction), with its owning
  // face's surface evaluated there with two derivative orders. An empty coedge leaves out
  // untouched.
  void GetCoedgeParam(const MOD_COEDGE& coedge, double fraction, FRCoedgeParam* out);
  void GetCoedgeMidParam(const MOD_COEDGE& coedge, FRCoedgeParam* out);
  // The coedge point at its curve parameter t, evaluated on another face's surface.
  void GetCoedgeParam(const MOD_COEDGE& coedge, double t, const MOD_FACE& face, FRCoedgeParam* out);
  // Point, tangent and the owning face's principal curvatures at fraction, the curvatures'
  // sign following the face's orientation.
  void GetCoedgeCrvts(const MOD_COEDGE& coedge, double& fraction, FRCoedgeCrvt* out);
  // 1 when the coedge runs along a parameter line of its face at its middle (tangent
  // within tol of the u or v direction): direction receives MIL_PARAM_U for a line of
  // constant u, value that constant. 0, outs untouched, otherwise.
  int CheckIsoParametericCoedge(const MOD_COEDGE& coedge, double& value, MIL_PARAM_ENUM& direction,
                                double tol);
  // The angle in [0, pi] between the two coedges' face normals, at the first coedge's
  // middle and the second's point nearest it.
  double GetAngleBetweenFaces(const MOD_COEDGE& first, const MOD_COEDGE& second) const;
  // Descending by length, longest first.
  void SortCoedgesBasedOnLength(AFRList<int>& coedges) const;

  // Coedges of C's face lying across the face from C, added to out (a null out does
  // nothing). withInner also offers the inner loops' coedges.
  void GetOppositeFacingCoedges(const MOD_COEDGE& coedge, MODENT_LIST* out, int withInner);
  // The same with the reference where C's edge comes nearest the position.
  void GetOppositeFacingCoedgesAtPos(const MOD_COEDGE& coedge, MODENT_LIST* out,
                                     FRPosition& position, int withInner);
  // The coedges of the face facing the position along the direction.
  void GetOppositeFacingCoedgesAtPos(MOD_FACE& face, MODENT_LIST* out, FRPosition& position,
                                     FRUnitVector& direction, int withInner);

  // Of the listed coedges, the one whose edge passes nearest to (farthest from) the
  // reference's middle; distance (-1.0 for an empty list) and the nearest point on it go
  // to the outs given. Ties keep the earlier coedge.
  MOD_COEDGE GetClosestCoedgeIn3D(const MOD_COEDGE& reference, MODENT_LIST& coedges,
                                  double* distance, FRPosition* point);
  MOD_COEDGE GetFarthestCoedgeIn3D(const MOD_COEDGE& reference, MODENT_LIST& coedges,
                                   double* distance, FRPosition* point);
  // Measured across the face in its parameter plane, perpendicular to the reference's
  // parametric tangent; the reference itself is skipped. The distance out is in space.
  MOD_COEDGE GetClosestCoedgeIn2D(const MOD_COEDGE& reference, MODENT_LIST& coedges,
                                  double* distance, FRPosition* point);
  // C's partner, or with overFillets across a smooth edge the coedge beyond the fillet face.
  MOD_COEDGE GetPartnerIgnoringFillets(const MOD_COEDGE& coedge, int overFillets, int withInner);

 private:
  // The coedge at its curve parameter t with its owning face's surface there.
  void EvaluateAtParam(const MOD_COEDGE& coedge, double t, FRCoedgeParam* out);
  MOD_COEDGE PickIn3D(const MOD_COEDGE& reference, MODENT_LIST& coedges, double* distance,
                      FRPosition* point, bool farthest);
};
