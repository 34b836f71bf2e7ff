/*
 * Turns a coedge parameter into (u, v) on the face's surface, then evaluates the surface there for
 * the face's normal. The modeler's query runs only when the kernel's fin evaluation reports an
 * error.
 */
#include "blends/detail/CflCoedgeParams.h"

#include "kernel/fr_kernel_fin.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

namespace fr::blends {

bool CoedgeSurfaceParams(const MOD_COEDGE& coedge, double t, double uv[2]) {
  if (coedge.isNULL()) return false;
  PK_UV_t found{};
  if (FR_KERNEL_FIN_eval_uv(coedge.data(), t, &found) == PK_ERROR_no_errors) {
    uv[0] = found.param[0];
    uv[1] = found.param[1];
    return true;
  }
  return MILCoEdge(coedge.data()).GetSurfaceParams(t, uv).GetStatus() == MIL_STATUS_OK;
}

bool CoedgeFaceNormal(const MOD_COEDGE& coedge, double t, FRUnitVector& normal) {
  double uv[2] = {0.0, 0.0};
  if (!CoedgeSurfaceParams(coedge, t, uv)) return false;
  const MOD_FACE face = coedge.owner_face();
  FRPosition position;
  FRVector n;
  if (MILSurface(face.geometry().data()).Evaluate(uv[0], uv[1], 0, 0, position, nullptr, &n).GetStatus() !=
      MIL_STATUS_OK) {
    return false;
  }
  FRUnitVector unit = FRUnitVector::FromNormalised(n.x(), n.y(), n.z());
  // Sense 0 turns the surface normal round: (0, 0, 1) becomes (0, 0, -1). The caller's normal is
  // written only here, so it is unchanged on false.
  normal = face.sense() == 0 ? -unit : unit;
  return true;
}

}  // namespace fr::blends
