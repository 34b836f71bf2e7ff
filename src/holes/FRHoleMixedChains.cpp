// Chains of holes, bosses and mixed segments that are coaxial and touch end to end, as on a
// pin standing in a counterbore or a hole drilled through a boss.

#include "base/geometry/FRConstants.h"
#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"
#include "geomutil/FRBoundary.h"
#include "geomutil/FRRegion.h"
#include "holes/FRHoleAttributes.h"
#include "holes/FRHoleChainBuilder.h"
#include "holes/FRHoleMessages.h"
#include "holes/FRHoleRecognizer.h"
#include "holes/detail/HoleGeometry.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLEdge.h"

#include <cmath>

using fr::holes::detail::CoedgesOfFace;
using fr::holes::detail::MidClass;
using fr::holes::detail::SegmentMid;

namespace {

// Volume types of single features and of whole chains alike; a chain becomes kMixed as soon as its
// features are of more than one kind.
constexpr int kHole = 1;
constexpr int kBoss = 2;
constexpr int kMixed = 3;

bool IsConvexClass(int cls) { return cls == 0 || cls == 2 || cls == 5; }

// Faces of the list that share a coedge with one of p's shell faces, unless a hole feature
// owning the face (hole-face tags) has it as a shell face.
AFRList<int> FreeEndFaces(FRHoleFeature* p, const AFRList<int>& faces) {
  AFRList<int> out;
  const AFRList<int>& shell = p->GetShellFaces();
  for (int i = 0; i < shell.num_entry(); ++i) {
    for (int j = 0; j < faces.num_entry(); ++j) {
      if (MOD_FACE(shell[i]).find_common_coedge(MOD_FACE(faces[j])).isNULL()) continue;
      // The owners come from the tags a HoleFaceTags object puts on the faces. A face for which no
      // owner is returned counts as free.
      const AFRList<FRHoleFeature*> owners = fr::holes::HoleFeaturesOfFace(faces[j]);
      bool isShell = false;
      for (int k = 0; k < owners.num_entry() && !isShell; ++k) {
        isShell = owners[k] && owners[k]->GetShellFaces().find(faces[j]);
      }
      if (!isShell) out.push(faces[j]);
    }
  }
  return out;
}

// The first coedge a face of p (shell, then free end faces) shares with a shell face of q;
// it lies on p's face.
MOD_COEDGE CommonCoedge(FRHoleFeature* p, FRHoleFeature* q) {
  // Shell faces come before end faces, so direct contact of two shells wins over contact through
  // an end face. A null feature gives a null coedge, which callers rely on instead of checking
  // first.
  if (!p || !q) return MOD_COEDGE();
  AFRList<int> ends = p->GetEndFaces1();
  ends.add(p->GetEndFaces2());
  ends.add(p->GetSupportEndFaces1());
  ends.add(p->GetSupportEndFaces2());
  AFRList<int> candidates = p->GetShellFaces();
  candidates.push(FreeEndFaces(p, ends));
  const AFRList<int>& shell = q->GetShellFaces();
  for (int i = 0; i < candidates.num_entry(); ++i) {
    for (int j = 0; j < shell.num_entry(); ++j) {
      const MOD_COEDGE c = MOD_FACE(candidates[i]).find_common_coedge(MOD_FACE(shell[j]));
      if (!c.isNULL()) return c;
    }
  }
  return MOD_COEDGE();
}

// Not symmetric: the free end faces of p are tried but those of q are not, so swapping the
// arguments can change the answer.
bool Shares(FRHoleFeature* p, FRHoleFeature* q) { return !CommonCoedge(p, q).isNULL(); }

// The last hole feature other than p owning a face across a coedge of the first face that
// yields one, with that coedge.
FRHoleFeature* HoleAcross(FRHoleFeature* p, const AFRList<int>& faces, MOD_COEDGE& coedge) {
  // The coedge argument is written only when a feature is found, so it means nothing while the
  // result is null.
  FRHoleFeature* answer = nullptr;
  for (int i = 0; i < faces.num_entry() && !answer; ++i) {
    const AFRList<int> coedges = CoedgesOfFace(faces[i]);
    for (int j = 0; j < coedges.num_entry(); ++j) {
      const MOD_COEDGE c(coedges[j]);
      const AFRList<FRHoleFeature*> owners =
          fr::holes::HoleFeaturesOfFace(c.owner_face_partner().data());
      for (int k = 0; k < owners.num_entry(); ++k) {
        if (owners[k] && owners[k] != p) {
          answer = owners[k];
          coedge = c;
        }
      }
    }
  }
  return answer;
}

// CommonCoedge returns the coedge on its first argument's face, while an end list may hold the one
// on the opposite face, so both of the pair are looked up.
bool InEnd(const AFRList<int>& end, const MOD_COEDGE& c) {
  return end.find(c.data()) || end.find(c.partner().data());
}

// The side stays 0 unless the classifier sets it; callers act on 1 and 2 only. The order of the
// two coedges matters: the first is the one being classified, the second lies at the other end.
int SideAt(FRHoleFeature* f, const MOD_COEDGE& at, const MOD_COEDGE& second) {
  int side = 0;
  ClassifyHoleEndSide(f->GetHoleParam(), at, second, &side);
  return side;
}

}  // namespace

// Each feature without a chain seeds one: its coaxial component is gathered, split and ordered by
// SplitByVolumeType, then checked and oriented by FinishMixedChain. Failed chains are kept aside
// and deleted after the loop, since features still point at them. A stop from the host only leaves
// the loop; the cleanup below still runs and the result is 1.
int FRHoleChainBuilder::BuildMixedChains(const AFRList<FRHoleFeature*>& features,
                                         AFRList<FRHoleChain*>& chains) {
  using namespace FRHoleCallBackRows;
  if (!StartLinking(features)) return 0;
  AFRList<FRHoleChain*> rejected, orphans;
  AFRList<FRHoleFeature*> setAside;
  for (int i = 0; i < features.num_entry(); ++i) {
    FRHoleFeature* x = features[i];
    if (!m_progress.Notify(FRHOLE_CHAIN_FEATURE_PROCESSED, x)) break;
    if (!x || x->GetChain()) continue;
    auto* chain = new FRHoleChain();
    AFRList<FRHoleFeature*> component = CoaxialComponent(x, chain);
    AFRList<FRHoleFeature*> dropped;
    if (!SplitByVolumeType(chain, component, setAside, dropped)) {
      // Its features keep pointing at it until the end so they are not chained again.
      orphans.push(chain);
      continue;
    }
    SetMixedVolumeType(chain);
    if (!FinishMixedChain(chain, rejected)) {
      // FinishMixedChain puts a chain in rejected itself except when it has no features, so only
      // that case is collected here.
      if (chain->GetHoleFeatures().num_entry() == 0) orphans.push(chain);
      continue;
    }
    if (chain->GetVolumeType() == kMixed) SetMixedExtents(chain);
    chains.push(chain);
    // The answer is held back until the dropped features are released, so a stop does not leave
    // them pointing at a chain that no longer lists them. Those coming later in the list can then
    // seed a chain of their own.
    const bool go = m_progress.Notify(FRHOLE_POST_CHAIN_CREATE, chain) != 0;
    for (int j = 0; j < dropped.num_entry(); ++j) {
      if (dropped[j] && dropped[j]->GetChain() == chain) dropped[j]->SetChain(nullptr);
    }
    if (!go) break;
  }
  DeleteChains(chains, rejected);
  UnlinkFeatures(setAside);
  for (int i = 0; i < orphans.num_entry(); ++i) {
    // The pointers must be cleared before the delete below, or features would refer to a destroyed
    // chain.
    for (int j = 0; j < features.num_entry(); ++j) {
      if (features[j] && features[j]->GetChain() == orphans[i]) features[j]->SetChain(nullptr);
    }
    delete orphans[i];
  }
  return 1;
}

// Sets the bosses apart, orders the holes and mixed segments along the axis, then works the bosses
// back in by contact. A component of bosses alone is chained as it is when the boss flag is on;
// with the flag off it goes to setAside and 0 is returned, the only case that gives 0.
int FRHoleChainBuilder::SplitByVolumeType(FRHoleChain* chain, AFRList<FRHoleFeature*>& component,
                                          AFRList<FRHoleFeature*>& setAside,
                                          AFRList<FRHoleFeature*>& dropped) {
  AFRList<FRHoleFeature*> bosses;
  bool hasMixed = false;
  for (int i = 0; i < component.num_entry(); ++i) {
    if (!component[i]) continue;
    if (component[i]->GetVolumeType() == kBoss) bosses.push(component[i]);
    if (component[i]->GetVolumeType() == kMixed) hasMixed = true;
  }
  component.remove(bosses);
  if (component.num_entry() == 0) {
    if (!m_controls.GetBossFlag()) {
      setAside.add(bosses);
      return 0;
    }
    component = bosses;
    bosses.clear();
  }
  // Must come before the chain axis is set, because the first feature's axis becomes the chain's
  // and this call may flip it.
  if (component[0] && component[0]->GetVolumeType() == kMixed) OrientMixedSegment(component[0]);
  chain->SetHoleFeatures(component);
  if (!component[0] || !component[0]->GetHoleParam()) return 1;
  chain->SetChainAxis(component[0]->GetHoleParam()->GetAxis());
  chain->SetChainType(0);
  if (component.num_entry() > 1) {
    if (hasMixed) {
      // CompareMixed reads the chain axis through the feature's chain, so the axis has to be in
      // place before sorting.
      chain->GetHoleFeatures().qsort(
          [this](FRHoleFeature* a, FRHoleFeature* b) { return CompareMixed(a, b); });
    } else {
      chain->GetHoleFeatures().qsort(&FRHoleChainBuilder::CompareAxial);
    }
  }
  SetChainType(chain);
  AlignFeatureAxes(chain);
  SetChainExtents(chain);
  const bool mixedChain = hasMixed || (component.num_entry() > 0 && bosses.num_entry() > 0);
  if (mixedChain) MoveFrontBoss(chain, bosses);
  if (mixedChain || bosses.num_entry() > 0) {
    AFRList<FRHoleFeature*> order = chain->GetHoleFeatures();
    MergeBosses(chain, order, bosses, dropped);
  }
  return 1;
}

// Two different kinds are enough for kMixed: features of types 1, 1 and 2 give 3, while 1 and 1
// give 1. With no features the type is left as it was.
void FRHoleChainBuilder::SetMixedVolumeType(FRHoleChain* chain) {
  bool holes = false, bosses = false, mixed = false;
  const AFRList<FRHoleFeature*>& features = chain->GetHoleFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    if (!features[i]) continue;
    const int v = features[i]->GetVolumeType();
    holes = holes || v == kHole;
    bosses = bosses || v == kBoss;
    mixed = mixed || v == kMixed;
    if ((holes && bosses) || (holes && mixed) || (bosses && mixed)) {
      chain->SetVolumeType(kMixed);
      return;
    }
  }
  if (holes) chain->SetVolumeType(kHole);
  if (bosses) chain->SetVolumeType(kBoss);
}

// Returns 1 for a usable chain. Boss chains skip the checks; the others are rejected when
// obstructed, when a mixed chain does not start with a hole or mixed segment, or when a leading
// mixed segment has its second end on side 2.
int FRHoleChainBuilder::FinishMixedChain(FRHoleChain* chain, AFRList<FRHoleChain*>& rejected) {
  AFRList<FRHoleFeature*> order = chain->GetHoleFeatures();
  if (order.num_entry() == 0) return 0;
  FRHoleFeature* first = order[0];
  if (chain->GetVolumeType() != kBoss) {
    const bool badFirst = chain->GetVolumeType() == kMixed && first &&
                          first->GetVolumeType() != kHole && first->GetVolumeType() != kMixed;
    if (!MixedObstructionCheck(chain) || badFirst) {
      rejected.push(chain);
      return 0;
    }
    if (first && first->GetVolumeType() == kMixed && first->GetEndCoedges1().num_entry() > 0 &&
        first->GetEndCoedges2().num_entry() > 0 &&
        SideAt(first, MOD_COEDGE(first->GetEndCoedges2()[0]),
               MOD_COEDGE(first->GetEndCoedges1()[0])) == 2) {
      rejected.push(chain);
      return 0;
    }
  }
  OrientMixedAlongChain(chain);
  SetChainType(chain);
  AlignFeatureAxes(chain);
  // Worked on as a copy, because ApplyWideEndRule may reverse it; it is stored back before the
  // extents are taken, which have to follow the final order.
  order = chain->GetHoleFeatures();
  if (chain->GetVolumeType() == kMixed) ApplyWideEndRule(chain, order);
  chain->SetHoleFeatures(order);
  SetChainExtents(chain);
  const int n = order.num_entry();
  if (chain->GetVolumeType() == kMixed && order[n - 1] &&
      (order[n - 1]->GetVolumeType() == kBoss || order[n - 1]->GetVolumeType() == kMixed)) {
    // Overrides what SetChainType chose above, so it has to stay after that call.
    chain->SetChainType(1);
  }
  return 1;
}

// Returns 0 when the chain is obstructed. No flagged feature passes at once, and a single flagged
// feature fails at once. Otherwise a single outer loop passes, and with several loops the chain
// fails only if a concave boundary coedge, with no hole feature across it, lies at an end of a
// mixed segment on side 1.
int FRHoleChainBuilder::MixedObstructionCheck(FRHoleChain* chain) {
  const AFRList<FRHoleFeature*>& features = chain->GetHoleFeatures();
  int flagged = 0;
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i] && features[i]->GetObstructionFlag()) ++flagged;
  }
  if (flagged == 0) return 1;
  if (features.num_entry() == 1) return 0;
  // Must outlive the loops below, which find the owners of faces through these tags.
  const fr::holes::HoleFaceTags tags(features);
  AFRList<int> faces;
  chain->GetFeatureFaces(faces, 0);
  FRRegion region(faces);
  const AFRList<FRBoundary*>& loops = region.GetOuterLoops();
  if (loops.num_entry() == 1) return 1;
  for (int i = 0; i < loops.num_entry(); ++i) {
    if (!loops[i]) continue;
    AFRList<int> coedges;
    loops[i]->GetBoundaryCoedges(coedges);
    for (int j = 0; j < coedges.num_entry(); ++j) {
      const MOD_COEDGE c(coedges[j]);
      if (MidClass(c) != MIL_EDGE_CONCAVE) continue;
      if (fr::holes::HoleFeaturesOfFace(c.owner_face_partner().data()).num_entry() > 0) continue;
      const AFRList<FRHoleFeature*> owners = fr::holes::HoleFeaturesOfFace(c.owner_face().data());
      for (int k = 0; k < owners.num_entry(); ++k) {
        FRHoleFeature* m = owners[k];
        if (!m || m->GetVolumeType() != kMixed) continue;
        const bool in1 = m->GetEndCoedges1().find(c.data()) != 0;
        const bool in2 = m->GetEndCoedges2().find(c.data()) != 0;
        if (!in1 && !in2) continue;
        // The opposite end supplies the second coedge SideAt needs; a segment without one there
        // cannot be judged and is passed over.
        const AFRList<int>& other = in1 ? m->GetEndCoedges2() : m->GetEndCoedges1();
        if (other.num_entry() == 0) continue;
        if (SideAt(m, c, MOD_COEDGE(other[0])) == 1) return 0;
      }
    }
  }
  return 1;
}

// Replaces the extents set by FinishMixedChain, for mixed chains only. With three or more features
// the upper end is the one farthest from the first feature's lower end, since a middle feature may
// reach beyond the last.
void FRHoleChainBuilder::SetMixedExtents(FRHoleChain* chain) {
  const AFRList<FRHoleFeature*>& features = chain->GetHoleFeatures();
  const int n = features.num_entry();
  if (n == 0 || !features[0] || !features[0]->GetHoleParam()) return;
  const FRPosition lower = features[0]->GetHoleParam()->GetFeatureLowerMaxExtent();
  chain->SetChainLowerMaxExtent(lower);
  if (n <= 2) {
    if (features[n - 1] && features[n - 1]->GetHoleParam()) {
      chain->SetChainUpperMaxExtent(features[n - 1]->GetHoleParam()->GetFeatureUpperMaxExtent());
    }
    return;
  }
  FRPosition best;
  double bestDistance = -1.0;
  for (int i = 1; i < n; ++i) {
    if (!features[i] || !features[i]->GetHoleParam()) continue;
    const FRPosition upper = features[i]->GetHoleParam()->GetFeatureUpperMaxExtent();
    const double d = upper.distance(lower);
    // The negative start value marks that nothing is chosen yet. Within the tolerance the earlier
    // feature stays: distances 5, 9 and 9 pick the first 9.
    if (bestDistance < 0.0 || d > bestDistance + FR_KERN_RESABS) {
      bestDistance = d;
      best = upper;
    }
  }
  if (bestDistance >= 0.0) chain->SetChainUpperMaxExtent(best);
}

// Makes the axis run from end 2 towards end 1. For axis (0,0,1), lower end z = 0, upper end z = 10
// and an end 2 midpoint of (3,0,10), the projection meets the upper end, so e is (0,0,0). The
// direction from end 2 to e then opposes the axis, which is flipped and the extents exchanged.
void FRHoleChainBuilder::OrientMixedSegment(FRHoleFeature* m) {
  FRHoleParam* p = m ? m->GetHoleParam() : nullptr;
  if (!p || m->GetEndCoedges1().num_entry() == 0 || m->GetEndCoedges2().num_entry() == 0) return;
  const FRPosition q1 = MOD_COEDGE(m->GetEndCoedges1()[0]).mid_pos();
  const FRPosition q2 = MOD_COEDGE(m->GetEndCoedges2()[0]).mid_pos();
  const FRPosition p2 = q2.project(p->GetAxisPosition(), p->GetAxis());
  FRPosition e = q1;
  if (POSEQ(p2, p->GetFeatureLowerMaxExtent(), FR_KERN_RESABS)) {
    e = p->GetFeatureUpperMaxExtent();
  } else if (POSEQ(p2, p->GetFeatureUpperMaxExtent(), FR_KERN_RESABS)) {
    e = p->GetFeatureLowerMaxExtent();
  }
  // Equal points give no direction to compare, so the axis is left alone.
  if (e == q2) return;
  if (normalise(e - q2) % normalise(p->GetAxis()) < -FR_KERN_RESABS) {
    p->SetAxis(-p->GetAxis());
    // The extents change places with the axis so that lower to upper still runs along it.
    const FRPosition upper = p->GetFeatureUpperMaxExtent();
    p->SetFeatureUpperMaxExtent(p->GetFeatureLowerMaxExtent());
    p->SetFeatureLowerMaxExtent(upper);
  }
}

// Sort order for SplitByVolumeType: -1 puts a first. Each feature is reduced to a point on its
// axis, and the one farther along the chain axis comes first. A missing feature, parameter, chain
// or end coedge gives -1 without any comparison.
int FRHoleChainBuilder::CompareMixed(FRHoleFeature* a, FRHoleFeature* b) {
  if (!a || !b || !a->GetHoleParam() || !b->GetHoleParam() || !a->GetChain()) return -1;
  const bool aMixed = a->GetVolumeType() == kMixed;
  const bool bMixed = b->GetVolumeType() == kMixed;
  for (FRHoleFeature* f : {a, b}) {
    if (f->GetVolumeType() == kMixed &&
        (f->GetEndCoedges1().num_entry() == 0 || f->GetEndCoedges2().num_entry() == 0)) {
      return -1;
    }
  }
  FRPosition mA = SegmentMid(a->GetHoleParam());
  FRPosition mB = SegmentMid(b->GetHoleParam());
  int sA = -1, sB = -1;
  // The reference point and side mark of a mixed segment s against the other feature o.
  const auto reference = [&](FRHoleFeature* s, FRHoleFeature* o, FRPosition& m, int& mark) {
    const FRHoleParam* p = s->GetHoleParam();
    const MOD_COEDGE e1(s->GetEndCoedges1()[0]);
    const MOD_COEDGE e2(s->GetEndCoedges2()[0]);
    const MOD_COEDGE c = CommonCoedge(o, s);
    // Without contact the point moves to the end that lies on side 1, end 2 being tried first; if
    // neither does, the segment's midpoint stays.
    if (c.isNULL()) {
      mark = 0;
      if (SideAt(s, e2, e1) == 1) {
        m = e2.mid_pos().project(p->GetAxisPosition(), p->GetAxis());
      } else if (SideAt(s, e1, e2) == 1) {
        m = e1.mid_pos().project(p->GetAxisPosition(), p->GetAxis());
      }
      return;
    }
    if (!(aMixed && bMixed)) m = c.mid_pos().project(p->GetAxisPosition(), p->GetAxis());
    int side = 0;
    // Both branches classify end 2 against end 1, using the shared coedge for whichever end it
    // belongs to, so the marks of two segments can be compared.
    if (InEnd(s->GetEndCoedges2(), c)) {
      side = SideAt(s, c, e1);
    } else if (InEnd(s->GetEndCoedges1(), c)) {
      side = SideAt(s, e2, c);
    }
    if (side == 1 || side == 2) mark = side;
  };
  if (aMixed) reference(a, b, mA, sA);
  if (bMixed) reference(b, a, mB, sB);
  if (!aMixed && !bMixed) {
    const FRVector chainAxis = a->GetChain()->GetChainAxis();
    // Picks the end lying farther along the chain axis. With chain axis +z, a feature along +z
    // gives its upper end; one along -z gives its lower end, which is then the higher in z.
    const auto end = [&](FRHoleFeature* f) {
      const FRHoleParam* p = f->GetHoleParam();
      const FRVector d = p->GetAxis() - chainAxis;
      return fr::holes::detail::IsNullWithin(d, FR_KERN_RESABS) ? p->GetFeatureUpperMaxExtent()
                                                                : p->GetFeatureLowerMaxExtent();
    };
    mA = end(a);
    mB = end(b);
  }
  FRVector v;
  if (!(aMixed && bMixed)) {
    v = mA - mB;
  } else if (sA == 2 && sB == 2) {
    v = mB - mA;
  }
  if (fr::holes::detail::IsNullWithin(v, FR_KERN_RESABS) && (aMixed || bMixed)) {
    // At the same point the smaller radius goes first: radii 3 for a and 5 for b give -1, and 5
    // and 3 give 1.
    return b->GetHoleParam()->GetRadius() + FR_KERN_RESABS >= a->GetHoleParam()->GetRadius() ? -1
                                                                                             : 1;
  }
  // With the points at z = 10 for a and z = 4 for b and the chain axis along +z, v points along
  // the axis and the result is -1, so a leads.
  return normalise(v) % normalise(a->GetChain()->GetChainAxis()) >= 0.0 ? -1 : 1;
}

// Looks for a boss or mixed segment meeting the first hole across a convex edge, follows contacts
// from there, and brings the last hole or mixed segment reached to the front of the chain. The
// bosses themselves stay out of the stored order; MergeBosses adds them afterwards.
void FRHoleChainBuilder::MoveFrontBoss(FRHoleChain* chain, const AFRList<FRHoleFeature*>& bosses) {
  AFRList<FRHoleFeature*> all = chain->GetHoleFeatures();
  all.push(bosses);
  if (all.num_entry() == 0 || !all[0]) return;
  FRHoleFeature* first = all[0];
  AFRList<int> ends2 = first->GetEndFaces2();
  ends2.add(first->GetSupportEndFaces2());
  AFRList<int> ends1 = first->GetEndFaces1();
  ends1.add(first->GetSupportEndFaces1());
  // Set before the searches that follow, as both FreeEndFaces and HoleAcross depend on the tags.
  const fr::holes::HoleFaceTags tags(all);
  const AFRList<int> free2 = FreeEndFaces(first, ends2);
  const AFRList<int> free1 = FreeEndFaces(first, ends1);
  MOD_COEDGE c2, c1;
  FRHoleFeature* h2 = HoleAcross(first, free2, c2);
  FRHoleFeature* h1 = HoleAcross(first, free1, c1);
  const auto qualifies = [&](FRHoleFeature* h, const MOD_COEDGE& c) {
    return h && IsConvexClass(MidClass(c)) && first->GetVolumeType() == kHole &&
           (h->GetVolumeType() == kBoss || h->GetVolumeType() == kMixed);
  };
  FRHoleFeature* k = nullptr;
  if (qualifies(h2, c2)) {
    k = h2;
  } else if (qualifies(h1, c1)) {
    k = h1;
  }
  if (!k) return;
  // Walk from k through the list along shared coedges.
  AFRList<FRHoleFeature*> visited;
  visited.push(k);
  FRHoleFeature* current = k;
  FRHoleFeature* lastHole = nullptr;
  for (;;) {
    FRHoleFeature* found = nullptr;
    // Starts at 1 so that the walk does not return to the first feature; the visited list makes it
    // end.
    for (int i = 1; i < all.num_entry(); ++i) {
      if (!all[i] || visited.find(all[i])) continue;
      if (Shares(current, all[i])) {
        found = all[i];
        break;
      }
    }
    if (!found) break;
    if (current->GetVolumeType() == kHole) lastHole = current;
    current = found;
    visited.push(found);
  }
  // A walk ending on a boss falls back to the last hole it passed, and gives up when there was
  // none.
  FRHoleFeature* r = current->GetVolumeType() == kBoss ? lastHole : current;
  if (!r) return;
  // If r is the neighbour at the first hole's other end, the walk has come round to that side and
  // the order stays. If first is H1 and the walk runs from boss B to H2, with nothing at the other
  // end, the order becomes H2, H1.
  if ((k == h2 && r != h1) || (k == h1 && r != h2)) {
    AFRList<FRHoleFeature*> order = chain->GetHoleFeatures();
    order.remove(bosses);
    order.remove(r);
    order.ins(r, 0);
    chain->SetHoleFeatures(order);
  }
}

// Fixes the running direction, appends the bosses and rearranges the list so that each feature
// touches the next. What cannot be linked goes to dropped, which the caller uses to release those
// features from the chain.
void FRHoleChainBuilder::MergeBosses(FRHoleChain* chain, AFRList<FRHoleFeature*>& order,
                                     const AFRList<FRHoleFeature*>& bosses,
                                     AFRList<FRHoleFeature*>& dropped) {
  if (order.num_entry() > 1 && order[0] && order[order.num_entry() - 1] &&
      order[0]->GetHoleParam() && order[order.num_entry() - 1]->GetHoleParam()) {
    FRHoleFeature* f = order[0];
    FRHoleFeature* z = order[order.num_entry() - 1];
    const bool along = fr::holes::detail::IsNullWithin(
        f->GetHoleParam()->GetAxis() - chain->GetChainAxis(), FR_KERN_RESABS);
    const int e = along ? f->GetEndType2() : f->GetEndType1();
    if ((f->GetHoleParam()->GetRadius() + FR_KERN_RESABS < z->GetHoleParam()->GetRadius() &&
         z->GetEndType1() == 2) ||
        (f->GetVolumeType() == kHole && e == 1)) {
      // Axis and order turn together, so the list keeps running in the same sense relative to the
      // axis.
      chain->SetChainAxis(-chain->GetChainAxis());
      order.reverse();
    }
  }
  order.add(bosses);
  {
    const fr::holes::HoleFaceTags tags(order);
    for (int i = 0; i < order.num_entry(); ++i) {
      int next = -1;
      for (int j = i + 1; j < order.num_entry(); ++j) {
        const MOD_COEDGE c = CommonCoedge(order[i], order[j]);
        if (c.isNULL()) continue;
        // Neither feature can be null here, since CommonCoedge gives a null coedge in that case.
        if (order[i]->GetVolumeType() == kHole && order[j]->GetVolumeType() == kBoss &&
            IsConvexClass(MidClass(c))) {
          continue;
        }
        // The first later feature in contact is moved up behind the current one. If H1 touches
        // only B in the list H1, H2, B, it becomes H1, B, H2, and B is then tested against H2.
        next = j;
        break;
      }
      if (next < 0) {
        // Removing from the back keeps the remaining indices valid. At the last feature there is
        // nothing to remove and the loop just ends.
        for (int j = order.num_entry() - 1; j > i; --j) {
          dropped.push(order[j]);
          order.remove_index(j);
        }
        break;
      }
      if (next != i + 1) {
        FRHoleFeature* moved = order[next];
        order.remove_index(next);
        order.ins(moved, i + 1);
      }
    }
  }
  const int n = order.num_entry();
  if (n > 1 && order[0] && order[n - 1] && order[0]->GetHoleParam() &&
      order[n - 1]->GetHoleParam()) {
    FRHoleFeature* first = order[0];
    FRHoleFeature* last = order[n - 1];
    const bool holeLike = first->GetVolumeType() != kBoss && last->GetVolumeType() != kBoss;
    // Among other cases this turns a list that starts with a boss and ends with a hole or mixed
    // segment, because FinishMixedChain rejects a mixed chain led by a boss.
    if ((holeLike &&
         first->GetHoleParam()->GetRadius() + FR_KERN_RESABS < last->GetHoleParam()->GetRadius() &&
         last->GetEndType1() == 2) ||
        (first->GetVolumeType() == kBoss && last->GetVolumeType() != kBoss)) {
      order.reverse();
    }
  }
  chain->SetHoleFeatures(order);
}

// Arranges that end 2 of each mixed segment after the first faces the feature before it. A segment
// that shares no coedge with that feature is left as it is.
void FRHoleChainBuilder::OrientMixedAlongChain(FRHoleChain* chain) {
  const AFRList<FRHoleFeature*> features = chain->GetHoleFeatures();
  const fr::holes::HoleFaceTags tags(features);
  for (int i = 1; i < features.num_entry(); ++i) {
    FRHoleFeature* f = features[i];
    if (!f || f->GetVolumeType() != kMixed || !f->GetHoleParam()) continue;
    const MOD_COEDGE c = CommonCoedge(features[i - 1], f);
    // The coedge lies on the preceding feature's face, so its partner is the one to look for in
    // this segment's end list.
    if (c.isNULL() || f->GetEndCoedges2().find(c.partner().data())) continue;
    // Exchange the two ends' data; axis and extents stay.
    FRHoleParam* p = f->GetHoleParam();
    // A copy by value, taken because the values have to outlast the reversal and are written back
    // after it.
    const FRHoleParam keep = *p;
    const FRPosition upper = keep.GetFeatureUpperMaxExtent();
    const FRPosition lower = keep.GetFeatureLowerMaxExtent();
    const FRVector axis = keep.GetAxis();
    (void)FRHoleRecognizer::ReverseHoleFeature(f);
    p->SetAxis(axis);
    p->SetFeatureUpperMaxExtent(upper);
    p->SetFeatureLowerMaxExtent(lower);
  }
}

// Turns the order round when the last feature is a hole with end type 2 at its second end, is no
// narrower than the first, and lies against the chain axis. With radii 2 and 5, first lower end at
// z = 10, last upper end at z = 0 and axis +z, the span points along -z and the wide hole comes
// first. Only the caller's list changes; the caller stores it in the chain.
void FRHoleChainBuilder::ApplyWideEndRule(FRHoleChain* chain, AFRList<FRHoleFeature*>& order) {
  const int n = order.num_entry();
  if (n < 2 || !order[0] || !order[n - 1]) return;
  FRHoleFeature* f = order[0];
  FRHoleFeature* l = order[n - 1];
  if (!f->GetHoleParam() || !l->GetHoleParam()) return;
  if (l->GetVolumeType() != kHole || l->GetEndType2() != 2) return;
  if (f->GetHoleParam()->GetRadius() - FR_KERN_RESABS > l->GetHoleParam()->GetRadius()) return;
  const FRVector span =
      l->GetHoleParam()->GetFeatureUpperMaxExtent() - f->GetHoleParam()->GetFeatureLowerMaxExtent();
  if (normalise(span) % normalise(chain->GetChainAxis()) < -FR_KERN_RESABS) order.reverse();
}
