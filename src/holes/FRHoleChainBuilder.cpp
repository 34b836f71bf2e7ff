/*
 * Sorts out how hole features touch one another and joins the coaxial ones into chains with an
 * axis, a type and extents. Relations are found through temporary face tags and stored on the
 * features themselves; linking then follows the coaxial relations to collect each chain's members.
 * Finishing orders the members along the axis, classifies the chain by its two outer end types and
 * turns the features to agree with it. Relations must therefore be built before linking, and
 * linking done before finishing.
 */
#include "holes/FRHoleChainBuilder.h"

#include "base/geometry/FRConstants.h"
#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"
#include "geomutil/FRFaceUtil.h"
#include "holes/FRHoleAttributes.h"
#include "holes/FRHoleMessages.h"
#include "holes/FRHoleRecognizer.h"
#include "holes/detail/HoleGeometry.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>
#include <cmath>

using fr::holes::detail::SegmentMid;

namespace {

// The three groups overlap: type 4 is both cone and spline, type 6 both toroidal and spline, so
// more than one test can hold for a feature.
bool IsToroidalType(int type) { return type == 5 || type == 6; }
bool IsConeType(int type) { return type == 3 || type == 4; }
bool IsSplineType(int type) { return type == 2 || type == 4 || type == 6; }

// The features owning the faces (through the hole-face tags), each once, skip excepted.
void OwnersOfFaces(const AFRList<int>& faces, FRHoleFeature* skip, AFRList<FRHoleFeature*>& out) {
  // Depends on a live HoleFaceTags: without tags the lookups come back empty and no owner is
  // found.
  for (int i = 0; i < faces.num_entry(); ++i) {
    const AFRList<FRHoleFeature*> owners = fr::holes::HoleFeaturesOfFace(faces[i]);
    for (int j = 0; j < owners.num_entry(); ++j) {
      if (owners[j] != skip) out.add(owners[j]);
    }
  }
}

bool AnyIn(const AFRList<int>& faces, const AFRList<int>& in) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (in.find(faces[i])) return true;
  }
  return false;
}

}  // namespace

// Drops a toroidal feature when none of its support faces belongs to a hole feature and at least
// one is a mil_surf_cone face. One with no support faces, or with only other kinds of untagged
// face, stays in the list.
void FRHoleChainBuilder::RemoveIsolatedTori(AFRList<FRHoleFeature*>& features) {
  AFRList<FRHoleFeature*> isolated;
  {
    // The inner block ends the tagging before the list is changed.
    const fr::holes::HoleFaceTags tags(features);
    for (int i = 0; i < features.num_entry(); ++i) {
      FRHoleFeature* f = features[i];
      if (!f || !IsToroidalType(f->GetSurfaceType())) continue;
      AFRList<int> support = f->GetSupportEndFaces1();
      support.push(f->GetSupportEndFaces2());
      bool onHole = false, cylindrical = false;
      for (int j = 0; j < support.num_entry() && !onHole; ++j) {
        if (FindHoleFeatureFaceAttrib(MOD_FACE(support[j]))) {
          onHole = true;
        } else if (MOD_FACE(support[j]).analytic_type() == mil_surf_cone) {
          cylindrical = true;
        }
      }
      if (!onHole && cylindrical) isolated.push(f);
    }
  }
  features.remove(isolated);
}

void FRHoleChainBuilder::BuildRelations(const AFRList<FRHoleFeature*>& features) {
  // The tags must outlive both passes below. A caller should not hold tags on the same faces,
  // because untagging here removes the whole attribute and would strip the caller's as well.
  const fr::holes::HoleFaceTags tags(features);
  for (int i = 0; i < features.num_entry(); ++i) {
    FRHoleFeature* a = features[i];
    if (!a) continue;
    AFRList<int> support = a->GetSupportEndFaces1();
    support.push(a->GetSupportEndFaces2());
    AFRList<FRHoleFeature*> touching;
    OwnersOfFaces(support, a, touching);
    for (int j = 0; j < touching.num_entry(); ++j) {
      FRHoleFeature* b = touching[j];
      // With the flag off, features of different volume types get no relation at all in this pass.
      if (!m_controls.GetMixedTypeFlag() && a->GetVolumeType() != b->GetVolumeType()) continue;
      if (AreCoaxial(a, b)) {
        a->AddCoaxialAdjacentHole(b);
        b->AddCoaxialAdjacentHole(a);
        continue;
      }
      AFRList<int> bSupport = b->GetSupportEndFaces1();
      bSupport.push(b->GetSupportEndFaces2());
      // A hole running into another's side ends on it: its support faces include the other's
      // shell, but not the reverse. When each feature's support includes the other's shell,
      // neither ends on the other, and the pair is left for the side-adjacency pass.
      if (!AnyIn(support, b->GetShellFaces()) || !AnyIn(bSupport, a->GetShellFaces())) {
        a->AddEndsOnHole(b);
        b->AddEndedOnByHole(a);
      }
    }
  }
  // This pass comes second because it takes only pairs with no relation yet, and a relation may
  // have been recorded from either feature's turn in the first pass.
  FRFaceUtil util;
  for (int i = 0; i < features.num_entry(); ++i) {
    FRHoleFeature* a = features[i];
    if (!a) continue;
    AFRList<int> adjacent;
    util.GetAdjacentFaces(a->GetShellFaces(), adjacent);
    adjacent.remove(a->GetShellFaces());
    AFRList<FRHoleFeature*> touching;
    OwnersOfFaces(adjacent, a, touching);
    for (int j = 0; j < touching.num_entry(); ++j) {
      FRHoleFeature* b = touching[j];
      // Stricter than the first pass: the volume types must match here whatever the mixed type
      // flag says.
      if (b->GetVolumeType() != a->GetVolumeType()) continue;
      if (a->GetCoaxialAdjacentHoles().find(b) || a->GetEndsOnHoles().find(b) ||
          a->GetEndedOnByHoles().find(b)) {
        continue;
      }
      a->AddSideAdjacentHole(b);
      b->AddSideAdjacentHole(a);
    }
  }
}

// Asks for parallel axes, in either sense, and for a small offset between the two axis lines
// measured at the features' ends. Missing features or parameters answer 0.
int FRHoleChainBuilder::AreCoaxial(FRHoleFeature* a, FRHoleFeature* b) const {
  if (!a || !b || !a->GetHoleParam() || !b->GetHoleParam()) return 0;
  const FRHoleParam* pa = a->GetHoleParam();
  const FRHoleParam* pb = b->GetHoleParam();
  const double ra =
      std::max(std::fabs(pa->GetRadiusAtExtent1()), std::fabs(pa->GetRadiusAtExtent2()));
  const double rb =
      std::max(std::fabs(pb->GetRadiusAtExtent1()), std::fabs(pb->GetRadiusAtExtent2()));
  double angleTol = m_controls.GetAngleTolerance();
  double positionTol = m_controls.GetPositionTolerance();
  // A radius of 0 is ignored in favour of the other one; when both are 0 the tolerances stay as
  // configured.
  if (ra != 0.0 || rb != 0.0) {
    // Small holes get tighter tolerances: a fraction of the smaller radius.
    const double r = (ra == 0.0) ? rb : (rb == 0.0 ? ra : std::min(ra, rb));
    const double f = m_controls.GetToleranceFactor();
    // With f = 10, a position tolerance of 0.001 and r = 0.005, the product 0.01 exceeds r and the
    // tolerance drops to 0.0005. As r is above 0, a factor of 0 never reaches the division.
    if (f * angleTol > r) angleTol = r / f;
    if (f * positionTol > r) positionTol = r / f;
  }
  const FRUnitVector axisA = normalise(pa->GetAxis());
  const FRUnitVector axisB = normalise(pb->GetAxis());
  // The length of the cross product is the sine of the angle between the axes, so opposite axes
  // pass as well.
  if (!((axisA * axisB).len() < angleTol)) return 0;
  double offset = 0.0;
  const AFRList<int>* ends[4] = {&a->GetEndCoedges1(), &a->GetEndCoedges2(), &b->GetEndCoedges1(),
                                 &b->GetEndCoedges2()};
  // One point from each end is projected onto both axis lines, and the largest gap between the two
  // feet counts. Measuring at the ends catches slightly tilted axes that drift apart along the
  // holes. Ends without coedges are skipped.
  for (const AFRList<int>* end : ends) {
    if (end->num_entry() == 0) continue;
    const FRPosition p = MOD_COEDGE((*end)[0]).start_pos();
    const double d =
        p.project(pa->GetAxisPosition(), axisA).distance(p.project(pb->GetAxisPosition(), axisB));
    offset = std::max(offset, d);
  }
  // Applied after the tightening for small holes, so a spline surface on either side keeps at
  // least this tolerance.
  if ((IsSplineType(a->GetSurfaceType()) || IsSplineType(b->GetSurfaceType())) &&
      positionTol < FR_SPLINE_POS_TOL) {
    positionTol = FR_SPLINE_POS_TOL;
  }
  return offset < positionTol ? 1 : 0;
}

// A refusal from the callback returns 0 before any feature is touched. Otherwise the old chain
// pointers are cleared, because linking uses them as its visited marks.
int FRHoleChainBuilder::StartLinking(const AFRList<FRHoleFeature*>& features) {
  int count = features.num_entry();
  if (!m_progress.Notify(FRHoleCallBackRows::FRHOLE_LAYER_CREATED, &count)) return 0;
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i]) features[i]->SetChain(nullptr);
  }
  return 1;
}

// The list grows while it is walked, so links are followed to any depth: with a linked to b and b
// to c, seed a collects all three. Setting the chain pointer on discovery keeps a feature from
// being collected twice.
AFRList<FRHoleFeature*> FRHoleChainBuilder::CoaxialComponent(FRHoleFeature* seed,
                                                             FRHoleChain* chain) {
  AFRList<FRHoleFeature*> members;
  members.push(seed);
  seed->SetChain(chain);
  for (int j = 0; j < members.num_entry(); ++j) {
    AFRList<FRHoleFeature*>& next = members[j]->GetCoaxialAdjacentHoles();
    for (int k = 0; k < next.num_entry(); ++k) {
      if (!next[k] || next[k]->GetChain()) continue;
      next[k]->SetChain(chain);
      members.add(next[k]);
    }
  }
  return members;
}

// Returns 0 only when the start is refused. A callback that stops the loop later still gives 1,
// and the chains made so far stay in the list.
int FRHoleChainBuilder::LinkChains(const AFRList<FRHoleFeature*>& features,
                                   AFRList<FRHoleChain*>& chains) {
  using namespace FRHoleCallBackRows;
  if (!StartLinking(features)) return 0;
  for (int i = 0; i < features.num_entry(); ++i) {
    FRHoleFeature* f = features[i];
    if (!m_progress.Notify(FRHOLE_CHAIN_FEATURE_PROCESSED, f)) break;
    if (!f || f->GetChain()) continue;
    auto* chain = new FRHoleChain();
    // The seed's volume type stands for the whole chain, even if mixed types were allowed to join.
    chain->SetVolumeType(f->GetVolumeType());
    chain->SetHoleFeatures(CoaxialComponent(f, chain));
    chains.push(chain);
    if (!m_progress.Notify(FRHOLE_POST_CHAIN_CREATE, chain)) break;
  }
  return 1;
}

void FRHoleChainBuilder::FinishChains(const AFRList<FRHoleChain*>& chains) {
  for (int i = 0; i < chains.num_entry(); ++i) FinishChain(chains[i]);
}

// The order of steps matters. The sort reads the axis from the chain, so that is set first;
// classifying may flip the chain, so features are aligned after it; extents are read last, from
// the final order. Type 0 remains when no classification applies.
void FRHoleChainBuilder::FinishChain(FRHoleChain* chain) {
  if (!chain) return;
  AFRList<FRHoleFeature*>& features = chain->GetHoleFeatures();
  if (features.num_entry() == 0 || !features[0] || !features[0]->GetHoleParam()) return;
  chain->SetChainAxis(features[0]->GetHoleParam()->GetAxis());
  chain->SetChainType(0);
  if (features.num_entry() > 1) features.qsort(&FRHoleChainBuilder::CompareAxial);
  SetChainType(chain);
  AlignFeatureAxes(chain);
  SetChainExtents(chain);
}

// Puts the feature farther along the chain axis first: with middles at 0 and 5 along it, the one
// at 5 leads. The axis is reached through a's chain pointer, so that must be set before sorting.
int FRHoleChainBuilder::CompareAxial(FRHoleFeature* a, FRHoleFeature* b) {
  if (!a || !b || !a->GetHoleParam() || !b->GetHoleParam() || !a->GetChain()) return -1;
  const FRUnitVector u = normalise(a->GetChain()->GetChainAxis());
  const FRVector d = SegmentMid(a->GetHoleParam()) - SegmentMid(b->GetHoleParam());
  return normalise(d) % u >= 0.0 ? -1 : 1;
}

void FRHoleChainBuilder::SetChainType(FRHoleChain* chain) {
  AFRList<FRHoleFeature*>& features = chain->GetHoleFeatures();
  const int n = features.num_entry();
  if (n == 0 || !features[0] || !features[n - 1]) return;
  FRHoleFeature* first = features[0];
  FRHoleFeature* last = features[n - 1];
  if (!first->GetHoleParam() || !last->GetHoleParam()) return;
  const FRVector u = chain->GetChainAxis();
  // The first feature lies farthest along the axis, so its outer end is end 2 when its own axis
  // agrees with the chain and end 1 when it is opposed. For the last feature it is the other way
  // round.
  const int s = first->GetHoleParam()->GetAxis() == u ? first->GetEndType2() : first->GetEndType1();
  const int e = last->GetHoleParam()->GetAxis() == u ? last->GetEndType1() : last->GetEndType2();
  if (s == e) {
    OrientByRadius(chain);
    chain->SetChainType(s == 2 ? 3 : (s == 1 ? 2 : 6));
    return;
  }
  struct Rule {
    int s, e, flip, type;
  };
  // Each pair of differing end types gets one type, whichever way round it was met, and the flip
  // brings it to one fixed order. A chain met as closed then open (1, 2) is flipped to open first
  // and becomes type 1, the same as (2, 1). An end type of 0 matches no rule.
  static const Rule kRules[] = {{1, 2, 1, 1}, {1, 3, 1, 5}, {2, 1, 0, 1},
                                {2, 3, 0, 4}, {3, 1, 0, 5}, {3, 2, 1, 4}};
  for (const Rule& rule : kRules) {
    if (rule.s != s || rule.e != e) continue;
    if (rule.flip) FlipChain(chain);
    chain->SetChainType(rule.type);
    return;
  }
}

// Settles the direction when both ends have the same type, by putting the wider outer end first.
// It relies on the caller having checked that the first and last features and their parameters
// exist.
void FRHoleChainBuilder::OrientByRadius(FRHoleChain* chain) {
  AFRList<FRHoleFeature*>& features = chain->GetHoleFeatures();
  const int n = features.num_entry();
  FRHoleFeature* first = features[0];
  FRHoleFeature* last = features[n - 1];
  const FRVector u = chain->GetChainAxis();
  // End cones are turned to the chain axis first, so that extent 2 of the first and extent 1 of
  // the last are the outer ends read below.
  if (IsConeType(first->GetSurfaceType()) && !(first->GetHoleParam()->GetAxis() == u)) {
    (void)FRHoleRecognizer::ReverseHoleFeature(first);
  }
  if (IsConeType(last->GetSurfaceType()) && !(last->GetHoleParam()->GetAxis() == u)) {
    (void)FRHoleRecognizer::ReverseHoleFeature(last);
  }
  const double rF = IsConeType(first->GetSurfaceType())
                        ? first->GetHoleParam()->GetRadiusAtExtent2()
                        : first->GetHoleParam()->GetRadius();
  const double rL = IsConeType(last->GetSurfaceType()) ? last->GetHoleParam()->GetRadiusAtExtent1()
                                                       : last->GetHoleParam()->GetRadius();
  // A single feature of even radius gives no wider end, so a face lying beyond end 2 but not
  // beyond end 1 decides the flip instead.
  if (n == 1 && std::fabs(rF - rL) < FR_RESABS) {
    int face = 0;
    if (first->GetFaceBeyondEnd2(&face) && !first->GetFaceBeyondEnd1(&face)) FlipChain(chain);
    return;
  }
  // With 3 at the first end and 5 at the last, the chain is flipped and the 5 leads. Near-equal
  // radii keep the current direction.
  if (rL > rF + FR_KERN_RESABS) FlipChain(chain);
}

// Has to follow the last possible flip, since a flip leaves the features' own axes alone and can
// undo the agreement set up for end cones.
void FRHoleChainBuilder::AlignFeatureAxes(FRHoleChain* chain) {
  const FRVector u = chain->GetChainAxis();
  AFRList<FRHoleFeature*>& features = chain->GetHoleFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    FRHoleFeature* f = features[i];
    if (f && f->GetHoleParam() && !(f->GetHoleParam()->GetAxis() == u)) {
      (void)FRHoleRecognizer::ReverseHoleFeature(f);
    }
  }
}

// The upper extent comes from the last feature and the lower from the first, because the first
// lies farthest along the axis. A missing parameter leaves that extent unset here.
void FRHoleChainBuilder::SetChainExtents(FRHoleChain* chain) {
  const AFRList<FRHoleFeature*>& features = chain->GetHoleFeatures();
  const int n = features.num_entry();
  if (n == 0) return;
  if (features[n - 1] && features[n - 1]->GetHoleParam()) {
    chain->SetChainUpperMaxExtent(features[n - 1]->GetHoleParam()->GetFeatureUpperMaxExtent());
  }
  if (features[0] && features[0]->GetHoleParam()) {
    chain->SetChainLowerMaxExtent(features[0]->GetHoleParam()->GetFeatureLowerMaxExtent());
  }
}

// Axis and order change together, which keeps the first feature the farthest along the axis
// without sorting again.
void FRHoleChainBuilder::FlipChain(FRHoleChain* chain) {
  chain->SetChainAxis(-chain->GetChainAxis());
  chain->GetHoleFeatures().reverse();
}
