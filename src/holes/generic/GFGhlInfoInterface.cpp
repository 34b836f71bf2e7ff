/*
 * Reads holes from the chains that the hole library has already built, so no connection between
 * holes is worked out here. Chain handles come from GetChainList, are filtered, pass one at a time
 * through GetCoaxialHoleList and are opened by GetConnectedHoles into hole handles, which the
 * per-hole queries expect. The casts between handles and types are unchecked, so the two kinds
 * must not be mixed. The only state is the borrowed list pointer, which must stay valid while
 * chains are read.
 */
#include "base/geometry/FRConstants.h"
#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"
#include "holes/generic/GFHoleInfoInterface.h"

#include <cmath>

namespace {

FRHoleFeature* Hole(void* hole) { return static_cast<FRHoleFeature*>(hole); }
FRHoleChain* Chain(void* chain) { return static_cast<FRHoleChain*>(chain); }

bool IsCone(const FRHoleFeature* f) { return f->GetSurfaceType() == 3 || f->GetSurfaceType() == 4; }

// The edge convexity class of an end type: closed and mixed ends meet the wall concavely,
// an open end convexly.
int ConvexityOfEnd(int endType) {
  // Any end type other than 1, 2 and 3 falls through to 8.
  if (endType == 1 || endType == 3) return 1;
  if (endType == 2) return 0;
  return 8;
}

}  // namespace

int GFGhlInfoInterface::SetCircularHoleList(const void* list) {
  m_chains = static_cast<const AFRList<FRHoleChain*>*>(list);
  return 1;
}

GFHoleList GFGhlInfoInterface::GetChainList() {
  GFHoleList out;
  if (!m_chains) return out;
  for (int i = 0; i < m_chains->num_entry(); ++i) out.push_back((*m_chains)[i]);
  return out;
}

int GFGhlInfoInterface::GetNumberOfCircularHoles() { return m_chains ? m_chains->num_entry() : 0; }

int GFGhlInfoInterface::RetainDepressionHoleChains(GFHoleList& entries) {
  if (!m_chains) return 1;
  GFHoleList kept;
  for (void* e : entries) {
    FRHoleChain* c = Chain(e);
    // The first hole decides for the whole chain. Null entries, empty chains and chains whose
    // first hole is null are kept.
    if (c && c->GetHoleFeatures().num_entry() > 0 && c->GetHoleFeatures()[0] &&
        c->GetHoleFeatures()[0]->GetVolumeType() == 2) {
      continue;
    }
    kept.push_back(e);
  }
  entries.swap(kept);
  return 1;
}

int GFGhlInfoInterface::GetHoleParams(void* hole, FRPosition& position, FRUnitVector& axis,
                                      double& angle, double& firstRadius, double& secondRadius,
                                      double& depth) {
  FRHoleFeature* f = Hole(hole);
  if (!f || !f->GetHoleParam()) return 0;
  const FRHoleParam* p = f->GetHoleParam();
  angle = 0.0;
  if (IsCone(f)) {
    // The angle stays 0 if the parameter object of a cone-typed hole is not an FRHoleConeParam.
    if (const auto* cone = dynamic_cast<const FRHoleConeParam*>(p)) angle = cone->GetDraftAngle();
  }
  position = p->GetAxisPosition();
  const FRVector a = p->GetAxis();
  axis = FRUnitVector::FromNormalised(a.x(), a.y(), a.z());
  // The extents are handed out in reverse: radius 3 at extent 1 and 5 at extent 2 give first 5 and
  // second 3. They are not sorted by size, so the second may be the larger.
  firstRadius = p->GetRadiusAtExtent2();
  secondRadius = p->GetRadiusAtExtent1();
  depth = p->GetDepth();
  return 1;
}

// Each chain becomes a group of its own and the direction is left as it was. The result is 0 even
// when an entry was moved, so a caller has to look at the group itself.
int GFGhlInfoInterface::GetCoaxialHoleList(GFHoleList& entries, FRUnitVector& /*direction*/,
                                           GFHoleList& group) {
  if (entries.empty()) return 0;
  group.push_back(entries.front());
  entries.erase(entries.begin());
  return 0;
}

int GFGhlInfoInterface::GetConnectedHoles(GFHoleList& group, GFHoleList& chain,
                                          const std::vector<int>& /*ids*/, int& through,
                                          int& baseId) {
  if (group.empty()) return 0;
  FRHoleChain* c = Chain(group.front());
  // The entry leaves the group in any case, so that a caller looping until the group is
  // empty comes to an end.
  group.erase(group.begin());
  if (!c) return 0;
  const AFRList<FRHoleFeature*>& holes = c->GetHoleFeatures();
  for (int i = 0; i < holes.num_entry(); ++i) chain.push_back(holes[i]);
  through = c->GetChainType() == 3 ? 1 : 0;
  baseId = c->GetChainId();
  return 1;
}

// The first hole's axis gives the direction; the chain is not reordered and the setup direction
// has no say.
int GFGhlInfoInterface::GetChainDirection(GFHoleList& chain, FRUnitVector& direction,
                                          const FRUnitVector& /*setupDirection*/,
                                          int /*setupGiven*/) {
  if (chain.empty() || !Hole(chain.front()) || !Hole(chain.front())->GetHoleParam()) return 0;
  const FRVector a = Hole(chain.front())->GetHoleParam()->GetAxis();
  direction = FRUnitVector::FromNormalised(a.x(), a.y(), a.z());
  return 1;
}

int GFGhlInfoInterface::IsChainThrough(GFHoleList& chain) {
  if (chain.empty() || !Hole(chain.front())) return 0;
  // The handles are holes here, so the chain type is reached through the first hole's link to its
  // chain. A hole without a chain counts as not through.
  const FRHoleChain* c = Hole(chain.front())->GetChain();
  return c && c->GetChainType() == 3 ? 1 : 0;
}

int GFGhlInfoInterface::IsConeAtApex(void* hole, int isLast) {
  FRPosition p;
  FRUnitVector axis;
  double angle = 0.0, r = 0.0, s = 0.0, depth = 0.0;
  if (!GetHoleParams(hole, p, axis, angle, r, s, depth)) return 0;
  if (std::fabs(r) < FR_KERN_RESABS || std::fabs(s) < FR_KERN_RESABS) return 1;
  // A last hole that narrows along its axis also counts when its end type 1 is 2, even with a real
  // radius left: r = 5 and s = 2 give 1, while r = s = 5 gives 0. The hole is not null here, as
  // GetHoleParams has succeeded.
  return isLast == 1 && s < r && Hole(hole)->GetEndType1() == 2 ? 1 : 0;
}

int GFGhlInfoInterface::IsSpherical(void* hole) {
  const FRHoleFeature* f = Hole(hole);
  return f && (f->GetSurfaceType() == 7 || f->GetSurfaceType() == 8) ? 1 : 0;
}

int GFGhlInfoInterface::IsToroidal(void* hole) {
  const FRHoleFeature* f = Hole(hole);
  return f && (f->GetSurfaceType() == 5 || f->GetSurfaceType() == 6) ? 1 : 0;
}

int GFGhlInfoInterface::GetConvexities(const GFHoleList& context, void* hole,
                                       std::vector<int>& convexities) {
  FRHoleFeature* f = Hole(hole);
  if (context.empty() || !context.front() || !f || !f->GetHoleParam()) return 0;
  // The first context entry must be a chain handle, not a hole.
  const FRVector chainAxis = Chain(context.front())->GetChainAxis();
  const FRVector axis = f->GetHoleParam()->GetAxis();
  const int end1 = ConvexityOfEnd(f->GetEndType1());
  const int end2 = ConvexityOfEnd(f->GetEndType2());
  const bool same = parallel(axis, chainAxis) == 1;
  // The ends are listed in chain order, and a hole running along the chain axis begins with its
  // end 2, as in GetHoleParams. End types 1 and 2 map to 1 and 0, giving {0, 1} when parallel
  // returns 1 and {1, 0} otherwise. Earlier contents of the vector are replaced.
  convexities = same ? std::vector<int>{end2, end1} : std::vector<int>{end1, end2};
  return 1;
}
