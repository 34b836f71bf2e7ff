/*
 * Groups blend features into trees of chains and answers questions about a run as a whole. A group
 * owns its sub-chains; the leaves list the features without owning them. Queries on a group gather
 * leaves or features down the tree and combine their answers, while relations to other chains
 * follow the features' own links and are reported as root chains. Suppression can be pinned on a
 * chain and is otherwise read from the features. Update refreshes the feature data, then fills
 * empty support sides from crossing blends. Clusters collect chains and are related through them.
 */
#include "blends/CflChain.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRVector.h"
#include "blends/CflControls.h"
#include "blends/CflFeatureTest.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>

// ---- CflChain ----

AFRList<CflFeature*> CflChain::LinksOf(const CflFeature& feature, Link link) {
  switch (link) {
    case Link::child:
      return feature.GetChildFeatures();
    case Link::parent:
      return feature.GetParentFeatures();
    case Link::cross:
      return feature.GetCrossFeatures();
    case Link::mitre:
      break;
  }
  return feature.GetMitterFeatures();
}

// Deletes the sub-chains still held; the group and cluster are only referred to. This chain is not
// taken off its group's list here, so remove it from the group before deleting it by itself.
CflChain::~CflChain() {
  for (int i = 0; i < m_subChains.num_entry(); ++i) {
    CflChain* sub = m_subChains[i];
    m_subChains[i] = nullptr;
    delete sub;
  }
  m_subChains.clear();
  m_group = nullptr;
  m_cluster = nullptr;
}

// Depth first, in the order of the sub-chains. The chain itself is not included, even when it is a
// leaf.
void CflChain::CollectLeaves(AFRList<CflLeafChain*>& leaves) const {
  for (int i = 0; i < m_subChains.num_entry(); ++i) {
    CflChain* sub = m_subChains[i];
    if (!sub) continue;
    if (sub->IsLeaf()) leaves.add(static_cast<CflLeafChain*>(sub));
    sub->CollectLeaves(leaves);
  }
}

AFRList<CflLeafChain*> CflChain::GetLeafChains() const {
  AFRList<CflLeafChain*> leaves;
  CollectLeaves(leaves);
  return leaves;
}

AFRList<CflFeature*> CflChain::GetFeatures() const {
  AFRList<CflFeature*> features;
  GetFeatures(features);
  return features;
}

// A leaf answers from its own GetFeatures(), which therefore must not come back to this overload.
void CflChain::GetFeatures(AFRList<CflFeature*>& list) const {
  if (IsLeaf()) {
    const AFRList<CflFeature*> own = GetFeatures();
    list.push(own);
    return;
  }
  const AFRList<CflLeafChain*> leaves = GetLeafChains();
  for (int i = 0; i < leaves.num_entry(); ++i) {
    const AFRList<CflFeature*> features = leaves[i]->GetFeatures();
    for (int j = 0; j < features.num_entry(); ++j) {
      CflFeature* feature = features[j];
      // A vertex blend may be listed by several leaves, so it is added once. Other entries, nulls
      // included, are pushed as they come, which is why callers test for null.
      if (feature && feature->GetTopolType() == CflVertexBlend) {
        list.add(feature);
      } else {
        list.push(feature);
      }
    }
  }
}

int CflChain::GetFeatureType() const {
  const AFRList<CflFeature*> features = GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i]) return features[i]->GetType();
  }
  return 0;
}

AFRList<int> CflChain::GetFeatureFaces() const {
  AFRList<int> faces;
  const AFRList<CflFeature*> features = GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    const CflFeature* feature = features[i];
    if (!feature || !feature->GetFeatureData()) continue;
    const int face = feature->GetFeatureData()->GetFace();
    if (face) faces.add(face);
  }
  return faces;
}

AFRList<int> CflChain::GetSupportFaces() const {
  AFRList<int> faces;
  const AFRList<CflFeature*> features = GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    const CflFeature* feature = features[i];
    if (!feature || !feature->GetFeatureData()) continue;
    faces.add(feature->GetFeatureData()->GetSpringFaces1());
    faces.add(feature->GetFeatureData()->GetSpringFaces2());
  }
  return faces;
}

AFRList<int> CflChain::GetOtherFaces() const {
  AFRList<int> faces;
  if (IsLeaf()) return faces.add(static_cast<const CflLeafChain*>(this)->GetOtherFaceList());
  const AFRList<CflLeafChain*> leaves = GetLeafChains();
  for (int i = 0; i < leaves.num_entry(); ++i) faces.add(leaves[i]->GetOtherFaceList());
  return faces;
}

// The walk ends because AddChain refuses to make a chain its own ancestor.
CflChain* CflChain::GetRootChain() {
  CflChain* chain = this;
  while (chain->m_group) chain = chain->m_group;
  return chain;
}

// Follows the links of this chain's features to the root chains holding the linked features. The
// own root is taken out, so links within one tree do not count as relations.
AFRList<CflChain*> CflChain::RelatedChains(Link link) const {
  AFRList<CflChain*> related;
  const AFRList<CflFeature*> features = GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    const CflFeature* feature = features[i];
    if (!feature) continue;
    const AFRList<CflFeature*> linked = LinksOf(*feature, link);
    for (int j = 0; j < linked.num_entry(); ++j) {
      if (linked[j] && linked[j]->GetChain()) related.add(linked[j]->GetChain()->GetRootChain());
    }
  }
  related.remove(const_cast<CflChain*>(this)->GetRootChain());
  return related;
}

AFRList<CflChain*> CflChain::GetChildChains() const { return RelatedChains(Link::child); }
AFRList<CflChain*> CflChain::GetParentChains() const { return RelatedChains(Link::parent); }
AFRList<CflChain*> CflChain::GetCrossChains() const { return RelatedChains(Link::cross); }
AFRList<CflChain*> CflChain::GetMitterChains() const { return RelatedChains(Link::mitre); }

// The list grows while it is walked, and add skips what is already there, so the loop ends even
// when links form a circle. With links A to B, B to C and C to B, starting from A finds B, then C,
// then nothing new. If a link leads back to A, its root is in the result too.
AFRList<CflChain*> CflChain::Closure(Link link) const {
  AFRList<CflChain*> closure = RelatedChains(link);
  for (int i = 0; i < closure.num_entry(); ++i) {
    if (!closure[i]) continue;
    closure.add(closure[i]->RelatedChains(link));
  }
  return closure;
}

AFRList<CflChain*> CflChain::GetChildChainsRecursive() const { return Closure(Link::child); }
AFRList<CflChain*> CflChain::GetParentChainsRecursive() const { return Closure(Link::parent); }

void CflChain::AddChain(CflChain* chain) {
  if (!chain || IsLeaf() || chain == this) return;
  // A chain above this one would become its own ancestor.
  for (const CflChain* up = m_group; up; up = up->m_group) {
    if (up == chain) return;
  }
  // One owner only: a chain taken from another group leaves it.
  if (chain->m_group && chain->m_group != this) chain->m_group->m_subChains.remove(chain);
  m_subChains.add(chain);
  chain->m_group = this;
  // The new member may differ in state, so a pinned suppression is dropped and read from the
  // features again.
  m_suppressed = -1;
}

// Searches the whole tree below and only detaches the chain; whoever removes it takes over its
// deletion.
void CflChain::RemoveChain(CflChain* chain) {
  if (!chain || chain == this) return;
  if (m_subChains.remove(chain)) chain->m_group = nullptr;
  for (int i = 0; i < m_subChains.num_entry(); ++i) {
    if (m_subChains[i]) m_subChains[i]->RemoveChain(chain);
  }
}

// Puts the leaves directly under this chain and deletes the groups between. With sub-chains G1
// {L1, G2 {L2}} and L3 it ends with L1, L2, L3 and returns 1, since G2 goes as part of G1 and is
// not counted.
int CflChain::Flatten() {
  if (IsLeaf() || m_subChains.num_entry() == 0) return 0;
  const AFRList<CflLeafChain*> leaves = GetLeafChains();
  // The leaves must be out before the groups are deleted, as a group deletes the sub-chains it
  // still holds.
  for (int i = 0; i < leaves.num_entry(); ++i) RemoveChain(leaves[i]);
  AFRList<CflChain*> intermediate;
  for (int i = 0; i < m_subChains.num_entry(); ++i) {
    if (m_subChains[i]) intermediate.add(m_subChains[i]);
  }
  m_subChains.clear();
  for (int i = 0; i < intermediate.num_entry(); ++i) delete intermediate[i];
  for (int i = 0; i < leaves.num_entry(); ++i) AddChain(leaves[i]);
  return intermediate.num_entry();
}

// A flag of 0 or more overrides the leaves. Otherwise one leaf that cannot be suppressed decides,
// and a group without leaves counts as suppressable.
int CflChain::IsSuppressable() const {
  if (m_suppressFlag >= 0) return m_suppressFlag > 0;
  const AFRList<CflLeafChain*> leaves = GetLeafChains();
  for (int i = 0; i < leaves.num_entry(); ++i) {
    if (leaves[i] && !leaves[i]->IsSuppressable()) return 0;
  }
  return 1;
}

int CflChain::IsCliff() const {
  const AFRList<CflLeafChain*> leaves = GetLeafChains();
  for (int i = 0; i < leaves.num_entry(); ++i) {
    if (leaves[i] && !leaves[i]->IsCliff()) return 0;
  }
  return 1;
}

int CflChain::IsIntruding() const {
  const AFRList<CflLeafChain*> leaves = GetLeafChains();
  for (int i = 0; i < leaves.num_entry(); ++i) {
    if (leaves[i] && leaves[i]->IsIntruding()) return 1;
  }
  return 0;
}

// Only features whose geometry has the negative angle type are examined. Where two successive
// outer coedges run on in the same direction, the faces beyond them have to be one face or share
// their geometry; a single place where they differ gives 0.
int CflChain::IsChamferSuppressable() const {
  const AFRList<CflFeature*> features = GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    const CflFeature* feature = features[i];
    if (!feature || !feature->GetGeom() || !feature->GetFeatureData()) continue;
    if (feature->GetGeom()->GetAngleType() != CflAngleNegative) continue;
    const MOD_FACE face(feature->GetFeatureData()->GetFace());
    MODENT_LIST outer;
    face.all_coedges(&outer, nullptr);
    for (int j = 0; j < outer.num_ents(); ++j) {
      const MOD_COEDGE c(outer.get(j));
      const MOD_COEDGE n = c.next();
      const FRVector endDir = c.end_dir();
      const FRVector startDir = n.start_dir();
      if (!(endDir.normalize() == startDir.normalize())) continue;
      const MOD_FACE acrossC = c.owner_face_partner();
      const MOD_FACE acrossN = n.owner_face_partner();
      if (acrossC.data() != acrossN.data() && !acrossC.geometry_is_same(acrossN)) return 0;
    }
  }
  return 1;
}

// Children that are features of this chain do not count, since SetSuppressed covers them too. A
// chain without outside children answers 1.
int CflChain::AreChildFeaturesSuppressed() const {
  const AFRList<CflFeature*> features = GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    if (!features[i]) continue;
    const AFRList<CflFeature*> children = features[i]->GetChildFeatures();
    for (int j = 0; j < children.num_entry(); ++j) {
      CflFeature* child = children[j];
      if (child && !features.find(child) && !child->IsSuppressed()) return 0;
    }
  }
  return 1;
}

// A value of -1 means nothing is pinned. A pinned value wins over the features, so a feature
// changed by itself afterwards does not show here. Without one, a single unsuppressed feature
// gives 0 and an empty chain gives 1.
int CflChain::IsSuppressed() const {
  if (m_suppressed != -1) return m_suppressed > 0;
  const AFRList<CflFeature*> features = GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i] && !features[i]->IsSuppressed()) return 0;
  }
  return 1;
}

void CflChain::SetSuppressed(int suppressed) {
  m_suppressed = suppressed;
  const AFRList<CflFeature*> features = GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i]) features[i]->SetSuppressed(suppressed);
  }
}

namespace {

// The support faces of the first blend reached across cross links that has supports on
// both sides.
AFRList<int> SupportsAcross(const CflFeature& feature) {
  AFRList<CflFeature*> work = feature.GetCrossFeatures();
  // The list grows as cross links are followed, nearest blends first; add skips known ones, so
  // circles of links end.
  for (int i = 0; i < work.num_entry(); ++i) {
    const CflFeature* other = work[i];
    if (!other) continue;
    const CflFeatureData* data = other->GetFeatureData();
    if (data && data->GetSpringFaces1().num_entry() && data->GetSpringFaces2().num_entry()) {
      AFRList<int> faces;
      faces.add(data->GetSpringFaces1());
      faces.add(data->GetSpringFaces2());
      return faces;
    }
    work.add(other->GetCrossFeatures());
  }
  return AFRList<int>();
}

}  // namespace

// Works in two passes: the second reads the spring faces of neighbouring blends, so the features
// of this chain have to be refreshed first.
void CflChain::Update() {
  const AFRList<CflFeature*> features = GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i] && features[i]->GetFeatureData()) features[i]->GetFeatureData()->Update();
  }
  for (int i = 0; i < features.num_entry(); ++i) {
    CflFeature* feature = features[i];
    if (!feature || feature->GetTopolType() == CflVertexBlend) continue;
    CflFeatureData* data = feature->GetFeatureData();
    if (!data) continue;
    // One side is filled per feature, the first when both are empty. A feature completed here can
    // serve as the source for a later one, so the order of the features matters.
    if (data->GetSpringFaces1().num_entry() == 0) {
      data->GetSpringFaces1() = SupportsAcross(*feature);
    } else if (data->GetSpringFaces2().num_entry() == 0) {
      data->GetSpringFaces2() = SupportsAcross(*feature);
    }
  }
}

void CflChain::UpdateSupportFaces() {
  const AFRList<CflFeature*> features = GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i] && features[i]->GetFeatureData()) {
      features[i]->GetFeatureData()->UpdateSupportFaces();
    }
  }
}

// ---- CflLeafChain ----

CflLeafChain::~CflLeafChain() {
  // The features are not owned: they only leave the list, and their chain pointer is not reset.
  m_start = nullptr;
  m_features.clear();
}

// A feature points to the leaf it was added to last, though an earlier leaf keeps listing it. Link
// searches go by this pointer.
void CflLeafChain::AddFeature(CflFeature* feature) {
  if (!feature) return;
  m_features.add(feature);
  feature->SetChain(this);
}

// Unlike RelatedChains, this stays at leaf level and may list this leaf itself.
AFRList<CflLeafChain*> CflLeafChain::LinkedLeaves(Link link) const {
  AFRList<CflLeafChain*> leaves;
  for (int i = 0; i < m_features.num_entry(); ++i) {
    const CflFeature* feature = m_features[i];
    if (!feature) continue;
    const AFRList<CflFeature*> linked = LinksOf(*feature, link);
    for (int j = 0; j < linked.num_entry(); ++j) {
      if (linked[j] && linked[j]->GetChain()) leaves.add(linked[j]->GetChain());
    }
  }
  return leaves;
}

AFRList<CflLeafChain*> CflLeafChain::GetChildLeaves() const { return LinkedLeaves(Link::child); }
AFRList<CflLeafChain*> CflLeafChain::GetParentLeaves() const { return LinkedLeaves(Link::parent); }
AFRList<CflLeafChain*> CflLeafChain::GetCrossLeaves() const { return LinkedLeaves(Link::cross); }
AFRList<CflLeafChain*> CflLeafChain::GetMitterLeaves() const { return LinkedLeaves(Link::mitre); }

int CflLeafChain::IsInteracting() const {
  for (int i = 0; i < m_features.num_entry(); ++i) {
    const CflFeature* feature = m_features[i];
    if (feature && feature->GetFeatureData() && feature->GetFeatureData()->IsInteracting()) {
      return 1;
    }
  }
  return 0;
}

int CflLeafChain::IsDangling() const {
  for (int i = 0; i < m_features.num_entry(); ++i) {
    const CflFeature* feature = m_features[i];
    if (feature && feature->GetFeatureData() && feature->GetFeatureData()->IsDangling()) return 1;
  }
  return 0;
}

// An edge blend that is not a cliff settles the answer as 0, while other kinds that are not are
// passed over. At least one cliff is needed, so an empty leaf gives 0.
int CflLeafChain::IsCliff() const {
  int cliff = 0;
  for (int i = 0; i < m_features.num_entry(); ++i) {
    const CflFeature* feature = m_features[i];
    if (!feature || !feature->GetFeatureData()) continue;
    const int isCliff = feature->GetFeatureData()->IsCliff();
    if (!isCliff && feature->GetTopolType() == CflEdgeBlend) return 0;
    if (isCliff) cliff = 1;
  }
  return cliff;
}

int CflLeafChain::IsSuppressable() const {
  if (GetSuppressFlag() >= 0) return GetSuppressFlag() > 0;
  return IsDangling() || IsInteracting() ? 0 : 1;
}

int CflLeafChain::IsIntruding() const {
  for (int i = 0; i < m_features.num_entry(); ++i) {
    CflFeature* feature = m_features[i];
    if (!feature || !feature->GetFeatureData()) continue;
    // The data is refreshed before the test reads it, so this query changes feature data although
    // it is const.
    feature->GetFeatureData()->Update();
    if (CflFeatureTest(feature).IsIntruding()) return 1;
  }
  return 0;
}

// Classifies the run in stages. Fillets win: a variable one at once, a constant one after all
// features were seen. Failing that, the chamfers are compared to find one angle they share, and a
// second pass moves each primary support to the side with that angle. This is not a pure query:
// supports changed before a conflict turns up stay changed.
CflLeafChainType CflLeafChain::GetLeafType() {
  const double tol = CflGlobals::GetZeroTol();
  int result = CflLeafNone;
  for (int i = 0; i < m_features.num_entry(); ++i) {
    const CflFeature* feature = m_features[i];
    if (!feature || !feature->GetGeom()) continue;
    if (feature->GetGeom()->GetType() == CflVariableEdgeFilletType) return CflLeafVariableFillets;
    if (feature->GetGeom()->GetType() == CflConstEdgeFilletType) result = CflLeafConstantFillets;
  }
  if (result == CflLeafConstantFillets) return CflLeafConstantFillets;

  const auto chamferAngles = [](const CflFeature& feature, double& a1, double& a2) {
    const CflGeom* geom = feature.GetGeom();
    if (feature.GetTopolType() == CflVertexBlend || !geom ||
        geom->GetType() != CflEdgeChamferType) {
      return false;
    }
    a1 = static_cast<const CflEdgeChamfer*>(geom)->GetAngle1();
    a2 = static_cast<const CflEdgeChamfer*>(geom)->GetAngle2();
    return true;
  };

  bool haveReference = false;
  bool haveCommon = false;
  double ref1 = 0.0, ref2 = 0.0, common = 0.0;
  for (int i = 0; i < m_features.num_entry(); ++i) {
    const CflFeature* feature = m_features[i];
    if (!feature) continue;
    const CflTreeData* tree = feature->GetTreeData();
    if (feature->IsSuppressed() && (!tree || tree->GetEdgeFeatures().num_entry() == 0)) continue;
    if (feature->GetType() != CflChamfer) continue;
    result = CflLeafAgreeingChamfers;
    double a1 = 0.0, a2 = 0.0;
    if (!chamferAngles(*feature, a1, a2)) continue;
    if (!haveReference) {
      ref1 = a1;
      ref2 = a2;
      haveReference = true;
      continue;
    }
    // The angles are compared straight (d11, d22) and crossed (d21, d12), since the shared angle
    // may be on either side of a chamfer.
    const bool d11 = std::fabs(ref1 - a1) > tol;
    const bool d22 = std::fabs(ref2 - a2) > tol;
    const bool d21 = std::fabs(ref2 - a1) > tol;
    const bool d12 = std::fabs(ref1 - a2) > tol;
    if (d11 && d22 && d21 && d12) return CflLeafConflictingChamfers;
    // Both angles match, so nothing tells which of them is the common one.
    if ((!d11 && !d22) || (!d21 && !d12)) continue;
    // One angle matches. For a reference 30/60 and a chamfer 60/45 only d21 is false, so s is 60;
    // a later 30/50 gives 30 and conflicts.
    const double s = (!d11 || !d21) ? a1 : a2;
    if (haveCommon && std::fabs(common - s) > tol) return CflLeafConflictingChamfers;
    common = s;
    haveCommon = true;
  }
  // No single shared angle was singled out, so the primary supports stay as they are.
  if (!haveCommon) return static_cast<CflLeafChainType>(result);

  for (int i = 0; i < m_features.num_entry(); ++i) {
    CflFeature* feature = m_features[i];
    if (!feature || feature->GetType() != CflChamfer) continue;
    result = CflLeafAgreeingChamfers;
    double a1 = 0.0, a2 = 0.0;
    if (!chamferAngles(*feature, a1, a2)) continue;
    const double e1 = std::fabs(common - a1);
    const double e2 = std::fabs(common - a2);
    if (e1 > tol && e2 > tol) return CflLeafConflictingChamfers;
    CflFeatureData* data = feature->GetFeatureData();
    if (!data) continue;
    int side = 0;
    // With a common angle of 60, a chamfer 60/45 whose primary support is 2 has e2 = 15 and is
    // switched to side 1. A primary side that already has the common angle is left alone.
    if (data->GetPrimarySupport() == 1 && e1 > tol) {
      side = 2;
    } else if (data->GetPrimarySupport() == 2 && e2 > tol) {
      side = 1;
    }
    if (side == 0) continue;
    data->SetPrimarySupport(side);
    const AFRList<CflEdgeFeature*> records = feature->GetTreeData()->GetEdgeFeatures();
    for (int j = 0; j < records.num_entry(); ++j) {
      if (records[j]) records[j]->SetPrimarySupport(side);
    }
  }
  return static_cast<CflLeafChainType>(result);
}

// ---- CflCluster ----

void CflCluster::AddChain(CflChain* chain) {
  if (!chain) return;
  m_chains.add(chain);
  chain->SetCluster(this);
}

// Related chains come as roots, so the cluster set on the root is the one that counts. Links
// inside this cluster are dropped at the end.
AFRList<CflCluster*> CflCluster::RelatedClusters(bool children) const {
  AFRList<CflCluster*> clusters;
  for (int i = 0; i < m_chains.num_entry(); ++i) {
    if (!m_chains[i]) continue;
    const AFRList<CflChain*> related =
        children ? m_chains[i]->GetChildChains() : m_chains[i]->GetParentChains();
    for (int j = 0; j < related.num_entry(); ++j) {
      if (related[j]) clusters.add(related[j]->GetCluster());
    }
  }
  clusters.remove(const_cast<CflCluster*>(this));
  return clusters;
}

AFRList<CflCluster*> CflCluster::GetChildClusters() const { return RelatedClusters(true); }
AFRList<CflCluster*> CflCluster::GetParentClusters() const { return RelatedClusters(false); }

// Replaces the list by its flattened roots, in order; null entries and chains that belong to a
// group drop out. Roots left without leaves are deleted, so pointers to them held elsewhere go
// stale.
void CflFlattenChains(AFRList<CflChain*>& chains) {
  // A root listed twice is flattened and judged once.
  AFRList<CflChain*> roots;
  for (int i = 0; i < chains.num_entry(); ++i) {
    CflChain* chain = chains[i];
    if (chain && !chain->GetGroupChain()) roots.add(chain);
  }
  AFRList<CflChain*> kept;
  for (int i = 0; i < roots.num_entry(); ++i) {
    CflChain* chain = roots[i];
    (void)chain->Flatten();
    // A leaf chain standing alone is its own run: deleting it would leave its features
    // pointing at it.
    if (!chain->IsLeaf() && chain->GetLeafChains().num_entry() == 0) {
      delete chain;
    } else {
      kept.push(chain);
    }
  }
  chains = kept;
}
