/*
 * Fills a torus block's three profile points lazily: each getter first runs the on-demand
 * computation, which calls the registered hook.
 */
#include "features/FRHoleParam.h"

namespace fr::features {
namespace {

// Local to the function, so a registration made while the library loads finds it initialised
// whatever the order of static initialisers.
HoleTorusPointsHook& Hook() {
  static HoleTorusPointsHook hook = nullptr;
  return hook;
}

}  // namespace

void SetHoleTorusPointsHook(HoleTorusPointsHook hook) { Hook() = hook; }

}  // namespace fr::features

// Without an owner or a hook the points stay at the origin, and the next read tries again.
void FRHoleTorusParam::ComputePointsOnDemand() const {
  const FRPosition origin;
  if (!(m_centerPoint == origin) || !(m_endPoint == origin) || !(m_intermediatePoint == origin)) {
    return;
  }
  FRHoleFeature* owner = GetOwner();
  if (!owner) return;
  // The block is never a const object: blocks live on the heap, owned by their feature.
  if (fr::features::HoleTorusPointsHook hook = fr::features::Hook()) {
    hook(owner, const_cast<FRHoleTorusParam*>(this));
  }
}

FRPosition FRHoleTorusParam::GetTorusCenterPoint() const {
  ComputePointsOnDemand();
  return m_centerPoint;
}

FRPosition FRHoleTorusParam::GetTorusEndPoint() const {
  ComputePointsOnDemand();
  return m_endPoint;
}

FRPosition FRHoleTorusParam::GetTorusIntermediatePoint() const {
  ComputePointsOnDemand();
  return m_intermediatePoint;
}
