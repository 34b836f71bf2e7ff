// Holes of the generic-hole recogniser: each coaxial chain is one group, its atomic features
// the holes, read from the end points of their parameter objects.

#include "base/geometry/FRConstants.h"
#include "holes/generic/FFeatureCoaxChain.h"
#include "holes/generic/FGHoleFaceKinds.h"
#include "holes/generic/GFHoleInfoInterface.h"

#include <algorithm>
#include <cmath>

namespace {

// The cast checks nothing, so the handle must be one that GetConnectedHoles put into a chain. A
// handle from GetChainList points to an FFeatureCoaxChain and must go through CoaxChain instead.
FAtomicHoleFeature* Feature(void* hole) { return static_cast<FAtomicHoleFeature*>(hole); }
FFeatureCoaxChain* CoaxChain(void* chain) { return static_cast<FFeatureCoaxChain*>(chain); }

bool IsConeType(FAtomicFeatureType t) { return t == FATOMIC_CONE || t == FATOMIC_CONE_SIMPLIFIED; }

// For the end point of an unsettled end: whether the second candidate lies farther from the
// other end's point than the first by more than FR_RESABS (else the first is taken).
bool SecondFarther(const FRPosition& from, const FRPosition& first, const FRPosition& second) {
  return (second - from).len() > (first - from).len() + FR_RESABS;
}

}  // namespace

int GFGenHoleInfoInterface::SetCircularHoleList(const void* list) {
  // The caller must pass an AFRList<FFeatureCoaxChain*>, as the untyped pointer is cast unchecked.
  // Only the pointer is kept, so the list has to outlive its use here.
  m_chains = static_cast<const AFRList<FFeatureCoaxChain*>*>(list);
  return 1;
}

GFHoleList GFGenHoleInfoInterface::GetChainList() {
  GFHoleList out;
  if (!m_chains) return out;
  for (int i = 0; i < m_chains->num_entry(); ++i) out.push_back((*m_chains)[i]);
  return out;
}

int GFGenHoleInfoInterface::GetNumberOfCircularHoles() {
  return m_chains ? m_chains->num_entry() : 0;
}

int GFGenHoleInfoInterface::RetainDepressionHoleChains(GFHoleList& entries) {
  if (!m_chains) return 1;
  // The first feature decides for the whole chain. A null chain, or one whose first feature is
  // null, is kept.
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [](void* e) {
                                 const FFeatureCoaxChain* c = CoaxChain(e);
                                 const FAtomicHoleFeature* f = c ? c->GetFeature(0) : nullptr;
                                 return f && f->GetVolumeType() == FVOLUME_PROTRUSION;
                               }),
                entries.end());
  return 1;
}

int GFGenHoleInfoInterface::GetHoleParams(void* hole, FRPosition& position, FRUnitVector& axis,
                                          double& angle, double& firstRadius,
                                          double& secondRadius, double& depth) {
  const FAtomicHoleFeature* f = Feature(hole);
  const FHoleParam* p = f ? f->GetParam() : nullptr;
  if (!p) return 0;
  // A torus carries its minor radius where a cone has its half angle: that is no taper.
  angle = 0.0;
  if (IsConeType(f->GetType())) {
    // A cone-typed feature whose parameter object is not an FConeParam keeps the angle 0.
    if (const auto* cone = dynamic_cast<const FConeParam*>(p)) angle = cone->GetHalfAngle();
  }
  const FRUnitVector& u = p->GetAxis();
  const FRPosition& e = p->GetE();
  // A and C are the two candidates for the first end, B and D for the second. Each is dropped onto
  // the axis through E, and its distance from its foot is its radius: with the z axis through the
  // origin, A = (3, 0, 5) gives the foot (0, 0, 5) and ra = 3.
  const FRPosition a = p->GetA().project(e, u), c = p->GetC().project(e, u);
  const FRPosition b = p->GetB().project(e, u), d = p->GetD().project(e, u);
  const double ra = (p->GetA() - a).len(), rc = (p->GetC() - c).len();
  const double rb = (p->GetB() - b).len(), rd = (p->GetD() - d).len();
  // An end is settled when its two candidates agree both in radius and in place along the axis;
  // otherwise one of them has to be chosen below.
  const bool firstSettled = std::fabs(ra - rc) < FR_RESABS && (c - a).len() < FR_RESABS;
  const bool secondSettled = std::fabs(rd - rb) < FR_RESABS && (d - b).len() < FR_RESABS;
  FRPosition start, end;
  double rStart = 0.0, rEnd = 0.0;
  if (firstSettled) {
    start = a;
    rStart = (p->GetC() - a).len();
  }
  if (secondSettled) {
    end = b;
    rEnd = (p->GetD() - b).len();
  }
  // The second end is chosen before the first because the first is then measured from it. With
  // neither settled and a at 0, c at -2, b at 10 and d at 12 along the axis, d wins over b as seen
  // from a, then c wins over a as seen from d, and the depth is 14.
  if (!secondSettled) {
    const bool dFarther = SecondFarther(firstSettled ? start : a, b, d);
    end = dFarther ? d : b;
    rEnd = dFarther ? rd : rb;
  }
  if (!firstSettled) {
    const bool cFarther = SecondFarther(end, a, c);
    start = cFarther ? c : a;
    rStart = cFarther ? rc : ra;
  }
  depth = (end - start).len();
  // The wider end starts the axis.
  if (rEnd > rStart + FR_RESABS) {
    // With radius 3 at 0 and radius 5 at 10, the axis runs from 10 towards 0, position is the
    // point at 10 and the radii come out as 5 and 3. Radii equal within FR_RESABS keep the order
    // start to end.
    axis = (start - end).normalize();
    position = end;
    firstRadius = rEnd;
    secondRadius = rStart;
  } else {
    axis = (end - start).normalize();
    position = start;
    firstRadius = rStart;
    secondRadius = rEnd;
  }
  return 1;
}

int GFGenHoleInfoInterface::GetCoaxialHoleList(GFHoleList& entries, FRUnitVector& direction,
                                               GFHoleList& group) {
  if (entries.empty()) return 0;
  GFHoleList rest;
  for (void* e : entries) {
    const FFeatureCoaxChain* c = CoaxChain(e);
    // The direction is read here, not set, and either sense of it matches. A null entry never
    // matches and stays in the rest.
    const bool aligned = c && ((c->GetAxis() - direction).len() < FR_RESABS ||
                               (c->GetAxis() + direction).len() < FR_RESABS);
    (aligned ? group : rest).push_back(e);
  }
  // When nothing matches, the first entry forms a group alone, so a caller that passes an empty
  // group sees the entries shrink on each call. rest cannot be empty here, as every entry went
  // into it.
  if (group.empty()) {
    group.push_back(rest.front());
    rest.erase(rest.begin());
  }
  entries.swap(rest);
  return 1;
}

int GFGenHoleInfoInterface::GetConnectedHoles(GFHoleList& group, GFHoleList& chain,
                                              const std::vector<int>& /*ids*/, int& through,
                                              int& baseId) {
  if (group.empty()) return 0;
  const FFeatureCoaxChain* c = CoaxChain(group.front());
  // The entry leaves the group in any case, so that the caller's loop ends.
  group.erase(group.begin());
  if (!c) return 0;
  // The recogniser has already connected the holes, so one entry yields a whole chain. From here
  // on the handles are features, no longer chains.
  for (int i = 0; i < c->GetFeatureCount(); ++i) chain.push_back(c->GetFeature(i));
  through = c->GetChainType() == FCHAIN_BOTH_ENDS_OPEN ? 1 : 0;
  baseId = c->GetId();
  return 1;
}

int GFGenHoleInfoInterface::GetHoleFeatureID(void* hole) {
  // The matcher asks for the ids of a group's entries, which are chains here: they have none.
  if (m_chains) {
    // The address is compared before Feature casts it, since reading a serial through a chain
    // handle would be undefined behaviour.
    for (int i = 0; i < m_chains->num_entry(); ++i)
      if (static_cast<void*>((*m_chains)[i]) == hole) return -1;
  }
  const FAtomicHoleFeature* f = Feature(hole);
  return f ? f->GetSerial() : -1;
}

// Takes the axis stored with the first hole and leaves the chain order alone. GetHoleParams may
// report the opposite sense for the same hole, because it starts the axis at the wider end.
int GFGenHoleInfoInterface::GetChainDirection(GFHoleList& chain, FRUnitVector& direction,
                                              const FRUnitVector& /*setupDirection*/,
                                              int /*setupGiven*/) {
  if (chain.empty() || !Feature(chain.front()) || !Feature(chain.front())->GetParam()) return 0;
  direction = Feature(chain.front())->GetParam()->GetAxis();
  return 1;
}

int GFGenHoleInfoInterface::IsConeAtApex(void* hole, int /*isLast*/) {
  FRPosition p;
  FRUnitVector axis;
  double angle = 0.0, r = 0.0, s = 0.0, depth = 0.0;
  if (!GetHoleParams(hole, p, axis, angle, r, s, depth)) return 0;
  // Both radii are tested, though GetHoleParams puts the wider end first, so an apex normally
  // shows up in s.
  return std::fabs(r) < FR_RESABS || std::fabs(s) < FR_RESABS ? 1 : 0;
}

int GFGenHoleInfoInterface::IsToroidal(void* hole) {
  const FAtomicHoleFeature* f = Feature(hole);
  return f && FGHoleIsTorusKind(f->GetType()) ? 1 : 0;
}
