/*
 * Keeps the features of one coaxial hole in order and derives the chain's type, axis, ends and
 * radii from them. SetFeatures drives the work: it sorts a copy of the given list, refills the
 * chain, turns it according to its open and closed ends, has the loops grouped and computes the
 * parameters last. The end flags come from the outer ends of the first and last entries, so
 * turning the chain can change them. The free functions look chains and features up by id or
 * position, collect faces and delete whole lists.
 */
#include "holes/generic/FFeatureCoaxChain.h"

#include "base/geometry/FRConstants.h"
#include "holes/generic/FGHoleRecognizer.h"
#include "modeler/topology/MDLBody.h"

#include <vector>

namespace {

// End flags from the end types of the chain's first and last ends: a mixed end counts as
// the opposite of the other end. False when either type is unclassified.
bool EndFlagsOf(int t1, int t2, int& startClosed, int& endClosed) {
  if (t1 == FHOLE_END_UNCLASSIFIED || t2 == FHOLE_END_UNCLASSIFIED) return false;
  if (t1 == t2) {
    // Equal types leave nothing to compare, so the type itself decides: two concave or two mixed
    // ends are both closed, while any other equal pair is both open.
    startClosed = endClosed = (t1 == FHOLE_END_CONCAVE || t1 == FHOLE_END_MIXED) ? 1 : 0;
    return true;
  }
  // A mixed end takes the role its partner leaves free: mixed then convex gives 1 and 0, mixed
  // then concave gives 0 and 1.
  const bool startWins = (t1 == FHOLE_END_CONCAVE && t2 == FHOLE_END_CONVEX) ||
                         (t1 == FHOLE_END_MIXED && t2 == FHOLE_END_CONVEX) ||
                         (t1 == FHOLE_END_CONCAVE && t2 == FHOLE_END_MIXED);
  startClosed = startWins ? 1 : 0;
  endClosed = startWins ? 0 : 1;
  return true;
}

int EndTypeOf(const FHoleEnd* end) { return end ? end->type : FHOLE_END_UNCLASSIFIED; }

FRUnitVector AxisOf(const FAtomicHoleFeature& feature) {
  FRVector axis;
  feature.GetAxis(axis);
  return FRUnitVector::FromNormalised(axis.x(), axis.y(), axis.z());
}

// Start of the first coedge of the end's first loop; fallback when it is empty.
FRPosition LoopStart(const FHoleEnd& end, const FRPosition& fallback) {
  const MOD_COEDGE coedge = end.loops->FirstCoedge();
  return coedge.isNULL() ? fallback : coedge.start_pos();
}

}  // namespace

FFeatureCoaxChain::FFeatureCoaxChain(const AFRList<FAtomicHoleFeature*>& features, int id)
    : m_id(id) {
  SetFeatures(features);
}

FFeatureCoaxChain::~FFeatureCoaxChain() {
  for (int i = 0; i < num_entry(); ++i) delete mloc(i);
  clear();
}

FAtomicHoleFeature* FFeatureCoaxChain::GetFeature(int position) const {
  // An empty chain asks for its last feature with position -1, so the lower bound is needed too.
  return position >= 0 && position < num_entry() ? mloc(position) : nullptr;
}

void FFeatureCoaxChain::ReverseFeatures() {
  for (int i = 0; i < num_entry(); ++i)
    if (mloc(i)) mloc(i)->Reverse();
}

void FFeatureCoaxChain::ReverseOrder() {
  // The pointers are buffered because clear() empties the list being read. Only the order changes;
  // turning a whole chain round takes ReverseFeatures as well.
  std::vector<FAtomicHoleFeature*> features;
  for (int i = num_entry() - 1; i >= 0; --i) features.push_back(mloc(i));
  clear();
  for (FAtomicHoleFeature* feature : features) push(feature);
}

bool FFeatureCoaxChain::EndFlags(int& startClosed, int& endClosed) const {
  const FAtomicHoleFeature* first = GetFeature(0);
  const FAtomicHoleFeature* last = GetFeature(num_entry() - 1);
  if (!first || !last) return false;
  if (!EndFlagsOf(EndTypeOf(first->GetFirstEnd()), EndTypeOf(last->GetSecondEnd()), startClosed,
                  endClosed))
    return false;
  // A single feature closed at its start is a hole entered from its end.
  if (num_entry() == 1 && startClosed == 1 && endClosed == 0) {
    startClosed = 0;
    endClosed = 1;
  }
  return true;
}

// Compares the last feature's axis with the direction from its open to its closed end and turns
// all features when the two oppose. With the axis along +z, the closed end at z = 0 and the open
// one at z = 10, the product is -10 and the features are reversed. Their order in the list stays.
void FFeatureCoaxChain::CheckDirection() {
  FAtomicHoleFeature* last = GetFeature(num_entry() - 1);
  if (!last) return;
  const FHoleEnd* first = last->GetFirstEnd();
  const FHoleEnd* second = last->GetSecondEnd();
  if (!first || !first->loops || first->loops->GetCoedges().num_ents() == 0) return;
  if (second && (!second->loops || second->loops->GetCoedges().num_ents() == 0)) return;
  if (!second) return;
  const FRPosition q = LoopStart(*first, last->GetStartPoint());
  const FRPosition r = LoopStart(*second, last->GetEndPoint());
  int startClosed = 0, endClosed = 0;
  if (!EndFlagsOf(first->type, second->type, startClosed, endClosed)) return;
  FRPosition closed, open;
  // Two closed ends also pass here, with the first taken as the closed one; two open ends give no
  // direction to check.
  if (startClosed) {
    closed = q;
    open = r;
  } else if (endClosed) {
    closed = r;
    open = q;
  } else {
    return;
  }
  if ((closed - open) % AxisOf(*last) < -FR_RESABS) ReverseFeatures();
}

void FFeatureCoaxChain::SetFeatures(const AFRList<FAtomicHoleFeature*>& features) {
  // Copying before clear() keeps the caller's list as it was and lets the chain itself be passed
  // in.
  AFRList<FAtomicHoleFeature*> sorted(features);
  // Features farther along the axis come first; equal starts compare equal.
  sorted.qsort([](FAtomicHoleFeature* a, FAtomicHoleFeature* b) {
    if (!a || !b || a->GetStartPoint() == b->GetStartPoint()) return 0;
    // For starts at 0 and 5 along a's axis the product is -5 and the result -1, which puts the
    // feature starting at 0 first.
    return (a->GetStartPoint() - b->GetStartPoint()) % AxisOf(*a) < -FR_RESABS ? -1 : 1;
  });
  clear();
  for (int i = 0; i < sorted.num_entry(); ++i) push(sorted[i]);

  int startClosed = 0, endClosed = 0;
  if (EndFlags(startClosed, endClosed) && endClosed && !startClosed) {
    ReverseFeatures();
    ReverseOrder();
  }
  // The flags are read afresh, as the turn above may have changed which ends are outermost.
  if (EndFlags(startClosed, endClosed)) {
    if (startClosed == endClosed) {
      m_type = startClosed == 1 ? FCHAIN_BOTH_ENDS_CLOSED : FCHAIN_BOTH_ENDS_OPEN;
    } else {
      if (startClosed) ReverseOrder();
      m_type = FCHAIN_ONE_END_CLOSED;
      CheckDirection();
    }
  }
  // A through chain starts at its wider end.
  if (m_type == FCHAIN_BOTH_ENDS_OPEN && num_entry() > 0 &&
      GetFeature(num_entry() - 1)->GetRadius() > GetFeature(0)->GetRadius() + FR_RESABS) {
    // Radii of 5 first and 8 last turn the chain; a difference within FR_RESABS counts as equal
    // and keeps the order.
    ReverseFeatures();
    ReverseOrder();
  }
  // Grouping waits until the order above is settled, and has to precede the test below, which
  // reads the group of the first end's loops.
  FGHoleRecognizer(MOD_BODY(), nullptr).GroupChainLoops(*this);
  if (num_entry() > 1 && (m_type == FCHAIN_BOTH_ENDS_CLOSED || m_type == FCHAIN_BOTH_ENDS_OPEN)) {
    const FHoleEnd* end = GetFeature(0)->GetFirstEnd();
    if (end && end->loops && end->loops->GetGroup() && end->loops->GetGroup()->kind == 1)
      ReverseOrder();
  }
  ComputeParameters();
}

void FFeatureCoaxChain::ComputeParameters() {
  const FAtomicHoleFeature* first = GetFeature(0);
  if (!first) return;
  m_smallestRadius = first->GetRadius();
  m_axis = AxisOf(*first);
  // The chain's end comes from its first entry and its start, below, from its last, so any later
  // change of order would make both stale.
  m_end = first->GetEndPoint();
  const FAtomicHoleFeature* last = GetFeature(num_entry() - 1);
  if (!last) return;
  m_start = last->GetStartPoint();
  m_largestRadius = m_smallestRadius;
  // Both radii begin at the first feature's and move only by more than FR_RESABS: 5, 8 and 3 end
  // as largest 8 and smallest 3.
  const auto take = [this](double v) {
    if (v > m_largestRadius + FR_RESABS)
      m_largestRadius = v;
    else if (v < m_smallestRadius - FR_RESABS)
      m_smallestRadius = v;
  };
  for (int i = 0; i < num_entry(); ++i) {
    const FAtomicHoleFeature* feature = mloc(i);
    if (!feature) continue;
    if (feature->GetType() == FATOMIC_CONE) {
      // An exact cone spans two radii, one at each end.
      FHoleAxisPoints points;
      feature->GetAxisPoints(points);
      take((points.a - feature->GetProjA()).len());
      take((points.b - feature->GetProjB()).len());
    } else {
      take(feature->GetRadius());
    }
  }
}

FFeatureCoaxChain* FindCoaxChainById(int id, const AFR_Lin_List* chains) {
  if (!chains) return nullptr;
  for (int i = 0; i < chains->num_entry(); ++i) {
    auto* chain = static_cast<FFeatureCoaxChain*>((*chains)[i]);
    if (chain && chain->GetId() == id) return chain;
  }
  return nullptr;
}

FFeatureCoaxChain* FindCoaxChainById(int id, const FGHoleChainList* chains) {
  if (!chains) return nullptr;
  for (int i = 0; i < chains->num_entry(); ++i) {
    FFeatureCoaxChain* chain = (*chains)[i];
    if (chain && chain->GetId() == id) return chain;
  }
  return nullptr;
}

FFeatureCoaxChain* GetChainAtPosition(int position, const FGHoleChainList* chains) {
  if (!chains || position < 0 || position >= chains->num_entry()) return nullptr;
  return (*chains)[position];
}

FAtomicHoleFeature* GetChainFeature(int index, const FFeatureCoaxChain* chain) {
  return chain ? chain->GetFeature(index) : nullptr;
}

void FGHoleGetFaces(const AFRList<FAtomicHoleFeature*>& features, MODENT_LIST& faces) {
  for (int i = 0; i < features.num_entry(); ++i)
    if (features[i]) features[i]->GetFaces(faces);
}

void DeleteCoaxChainList(AFR_Lin_List* chains) {
  if (!chains) return;
  // The cast gives each entry its type back, so that the chain's destructor runs and deletes the
  // features too.
  for (int i = 0; i < chains->num_entry(); ++i)
    delete static_cast<FFeatureCoaxChain*>((*chains)[i]);
  delete chains;
}
