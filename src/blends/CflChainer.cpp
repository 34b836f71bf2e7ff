/*
 * Turns a set of recognised blends into chains that can be handled together. Chain first records
 * how the blends touch in the features' own links, and every later step reads those links, so
 * linking has to come first. Blends that run on across their cross edges form leaves, leaves are
 * grouped at corners and mitres, groups that depend on each other in a cycle are split, and the
 * resulting trees are flattened. AddOtherFaces is a separate step on chains already built, giving
 * a leaf the further faces that border it.
 */
#include "blends/CflChainer.h"

#include "base/geometry/FRConstants.h"
#include "base/values/FRAttribSet.h"
#include "blends/CflChain.h"
#include "blends/CflModelAttribs.h"
#include "blends/detail/CflChildrenFirst.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLVertex.h"

#include <cmath>
#include <unordered_map>

namespace {

constexpr const char* kDegree = "ChainDegree";
// 0 while a chain is free and 1 once a group has taken it; MergeChains writes the value and
// removes it again.
constexpr const char* kMerged = "MergeChain";

// A null coedge gives face 0, which LinkFeatures never enters in its map, so the lookup simply
// finds no feature.
int FaceAcross(int coedge) {
  return coedge ? MOD_COEDGE(coedge).owner_face_partner().data() : 0;
}

int CflCompareFeatureRadius(CflFeature* a, CflFeature* b) {
  if (!a || !b) return 0;
  return std::fabs(CflFeatureRadius(a)) > std::fabs(CflFeatureRadius(b)) + FR_RESABS ? 1 : -1;
}

int IsVertexBlend(const CflFeature* feature) {
  return feature && feature->GetTopolType() == CflVertexBlend;
}

int MergedFlag(CflChain* chain) {
  int merged = 0;
  (void)chain->GetAttrib()->GetValue(kMerged, merged);
  return merged;
}

AFRList<int> SupportFacesOf(const CflFeature& feature) {
  AFRList<int> faces;
  const CflFeatureData* data = feature.GetFeatureData();
  if (!data) return faces;
  faces.add(data->GetSpringFaces1());
  faces.add(data->GetSpringFaces2());
  return faces;
}

}  // namespace

// The type test is what makes the cast valid. 0.0 stands for no constant radius: a null feature,
// missing geometry and every other blend type all give it.
double CflFeatureRadius(const CflFeature* feature) {
  if (!feature || !feature->GetGeom()) return 0.0;
  if (feature->GetGeom()->GetType() != CflConstEdgeFilletType) return 0.0;
  return static_cast<const CflConstEdgeFillet*>(feature->GetGeom())->GetRadius();
}

// The first constant-radius edge fillet in feature order speaks for the whole chain; later fillets
// with another radius are not looked at.
double CflChainRadius(const CflChain* chain) {
  if (!chain) return 0.0;
  const AFRList<CflFeature*> features = chain->GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    const CflFeature* feature = features[i];
    if (feature && feature->GetGeom() &&
        feature->GetGeom()->GetType() == CflConstEdgeFilletType) {
      return CflFeatureRadius(feature);
    }
  }
  return 0.0;
}

// A chain without a constant radius matches nothing, not even another such chain. The sign counts
// here, unlike in the sort by radius: 2.0 and -2.0 differ by 4.0 and do not match.
int CflSameRadius(CflChain* a, CflChain* b) {
  const double r1 = CflChainRadius(a);
  const double r2 = CflChainRadius(b);
  if (r1 == 0.0 || r2 == 0.0) return 0;
  return std::fabs(r1 - r2) <= CflGlobals::GetZeroTol() ? 1 : 0;
}

// Looks for a mitre edge of d with a feature face of m on its far side and more than three edges
// meeting at one of its ends. Only d's mitre coedges are walked, so swapping the arguments can
// change the answer.
int CflIsMitreCorner(CflChain* d, CflChain* m) {
  if (!d || !m) return 0;
  const AFRList<int> faces = m->GetFeatureFaces();
  const AFRList<CflFeature*> features = d->GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    const CflFeature* feature = features[i];
    if (!feature || !feature->GetFeatureData()) continue;
    const AFRList<int>& mitres = feature->GetFeatureData()->GetMitterCoedges();
    for (int j = 0; j < mitres.num_entry(); ++j) {
      const MOD_COEDGE coedge(mitres[j]);
      if (!faces.find(coedge.owner_face_partner().data())) continue;
      const MOD_EDGE edge = coedge.edge();
      for (const MOD_VERTEX& vertex : {edge.start_vertex(), edge.end_vertex()}) {
        if (vertex.isNULL()) continue;
        MODENT_LIST edges;
        if (vertex.all_edges(edges) > 3) return 1;
      }
    }
  }
  return 0;
}

void CflOrderChains(AFRList<CflChain*>& chains) {
  fr::blends::OrderChildrenFirst(
      chains, kDegree,
      [](CflChain* chain) { return static_cast<long>(chain->GetChildChains().num_entry()); },
      [](CflChain* chain) { return chain->GetParentChains(); });
}

// With cross chaining off no leaves are built, and the later steps work on the chains the caller
// passed in. Flattening comes last because merging puts whole root chains below a new one, and
// splitting can leave chains empty; CflFlattenChains levels the former and deletes the latter.
void CflChainer::Chain(AFRList<CflFeature*>& features, AFRList<CflChain*>& chains) {
  LinkFeatures(features);
  if (m_controls.GetChainCross()) {
    BuildLeafChains(features, chains);
    AddVertexBlendsToLeaves(chains);
  }
  if (m_controls.GetChainVertexBlend() || m_controls.GetChainMitter()) {
    MergeChains(chains, m_controls.GetChainVertexBlend(), m_controls.GetChainMitter());
  }
  SplitChainCycles(chains);
  CflFlattenChains(chains);
}

void CflChainer::LinkFeatures(AFRList<CflFeature*>& features) {
  AFRList<CflFeature*> work(features);
  // Which feature each main face belongs to; the first feature of a face keeps it. Kept
  // here rather than on the model, so the caller's own attributes stay as they are.
  std::unordered_map<int, CflFeature*> byFace;
  for (int i = 0; i < work.num_entry(); ++i) {
    CflFeature* feature = work[i];
    if (!feature || !feature->GetFeatureData()) continue;
    const int face = feature->GetFeatureData()->GetFace();
    // Face 0 stays out of the map, since a null coedge is looked up under 0 and would otherwise
    // find a feature.
    if (face) byFace.emplace(face, feature);
  }
  const auto featureAcross = [&byFace](int coedge) -> CflFeature* {
    const auto found = byFace.find(FaceAcross(coedge));
    return found == byFace.end() ? nullptr : found->second;
  };

  for (int i = 0; i < work.num_entry(); ++i) {
    CflFeature* feature = work[i];
    if (!feature || !feature->GetFeatureData()) continue;
    CflFeatureData& data = *feature->GetFeatureData();
    AFRList<int> springs;
    if (CflIsChainSupportType(data.GetSupportCoedgeType1())) springs.push(data.GetSpringCoedges1());
    if (CflIsChainSupportType(data.GetSupportCoedgeType2())) springs.push(data.GetSpringCoedges2());
    const AFRList<int> crosses(data.GetCrossCoedges());
    const AFRList<int> mitres(data.GetMitterCoedges());
    // A face bordering itself is no neighbour of its own.
    for (int j = 0; j < crosses.num_entry(); ++j) {
      // Cross and mitre links are set on this feature only; the neighbour gets its own when its
      // coedges are visited. Parent and child links below are set on both sides at once.
      CflFeature* other = featureAcross(crosses[j]);
      if (other && other != feature) feature->AddCrossFeature(other);
    }
    for (int j = 0; j < mitres.num_entry(); ++j) {
      CflFeature* other = featureAcross(mitres[j]);
      if (other && other != feature) feature->AddMitterFeature(other);
    }
    for (int j = 0; j < springs.num_entry(); ++j) {
      CflFeature* parent = featureAcross(springs[j]);
      if (!parent || parent == feature) continue;
      feature->AddParentFeature(parent);
      parent->AddChildFeature(feature);
    }
  }

  // Two parents of one blend that share a support face are linked as mitre partners even without a
  // common mitre edge. This needs a second pass, as the parent lists are complete only after the
  // first. Parents p, q, r are tested as pq, pr and qr.
  for (int i = 0; i < work.num_entry(); ++i) {
    CflFeature* feature = work[i];
    if (!feature) continue;
    const AFRList<CflFeature*> parents = feature->GetParentFeatures();
    for (int p = 0; p < parents.num_entry(); ++p) {
      for (int q = p + 1; q < parents.num_entry(); ++q) {
        CflFeature* first = parents[p];
        CflFeature* second = parents[q];
        if (!first || !second) continue;
        const AFRList<int> supports1 = SupportFacesOf(*first);
        const AFRList<int> supports2 = SupportFacesOf(*second);
        bool shared = false;
        for (int k = 0; k < supports1.num_entry() && !shared; ++k) {
          shared = supports2.find(supports1[k]) != 0;
        }
        if (shared) {
          first->AddMitterFeature(second);
          second->AddMitterFeature(first);
        }
      }
    }
  }

  // The new order decides which feature starts each leaf in BuildLeafChains. Magnitudes are
  // compared, and anything but a constant-radius edge fillet counts as 0.0.
  work.qsort(CflCompareFeatureRadius);
  features = work;
}

void CflChainer::BuildLeafChains(const AFRList<CflFeature*>& features,
                                 AFRList<CflChain*>& chains) {
  for (int i = 0; i < features.num_entry(); ++i) {
    CflFeature* feature = features[i];
    if (!feature || feature->GetChain()) continue;
    // A vertex blend with cross neighbours starts no leaf; AddVertexBlendsToLeaves puts it into
    // its neighbours' leaves. One without neighbours would be lost there, so it gets a leaf of its
    // own.
    if (IsVertexBlend(feature) && feature->GetCrossFeatures().num_entry() > 0) continue;
    auto* leaf = new CflLeafChain();
    leaf->AddFeature(feature);
    AFRList<CflFeature*> work;
    work.push(feature);
    for (int j = 0; j < work.num_entry(); ++j) {
      CflFeature* member = work[j];
      // The walk stops at vertex blends, so a leaf does not run through a corner. For edges e1 and
      // e2 joined only by vertex blend v, this gives two leaves, {e1} and {e2}.
      if (!member || IsVertexBlend(member)) continue;
      if (!member->GetChain()) leaf->AddFeature(member);
      // The list grows while it is walked, which reaches indirect neighbours too. It relies on add
      // leaving out features already listed: two that cross each other would otherwise queue each
      // other forever.
      work.add(member->GetCrossFeatures());
    }
    auto* root = new CflChain();
    root->AddChain(leaf);
    chains.push(root);
  }
}

void CflChainer::AddVertexBlendsToLeaves(AFRList<CflChain*>& chains) {
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (!chains[i]) continue;
    const AFRList<CflLeafChain*> leaves = chains[i]->GetLeafChains();
    for (int j = 0; j < leaves.num_entry(); ++j) {
      CflLeafChain* leaf = leaves[j];
      // Works on a copy, so vertex blends added below are not walked themselves. A vertex blend
      // between two leaves is listed in both, while its own chain pointer names the leaf that
      // added it last.
      const AFRList<CflFeature*> features = leaf->GetFeatures();
      for (int k = 0; k < features.num_entry(); ++k) {
        if (!features[k]) continue;
        const AFRList<CflFeature*> crosses = features[k]->GetCrossFeatures();
        for (int m = 0; m < crosses.num_entry(); ++m) {
          if (IsVertexBlend(crosses[m])) leaf->AddFeature(crosses[m]);
        }
      }
    }
  }
}

void CflChainer::MergeChains(AFRList<CflChain*>& chains, int vertexBlends, int mitres) {
  CflOrderChains(chains);
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (chains[i]) (void)chains[i]->GetAttrib()->AddValue(kMerged, 0);
  }
  AFRList<CflChain*> result;
  for (int i = 0; i < chains.num_entry(); ++i) {
    CflChain* seed = chains[i];
    if (!seed || MergedFlag(seed) == 1) continue;
    // Every chain joins one group only, the seed included: a chain taken by two groups
    // would have two owners.
    (void)seed->GetAttrib()->AddValue(kMerged, 1);
    AFRList<CflChain*> group;
    group.push(seed);
    const auto take = [&group](CflChain* chain) {
      if (!chain || group.find(chain)) return;
      int merged = 0;
      if (chain->GetAttrib()->GetValue(kMerged, merged) && merged == 1) return;
      (void)chain->GetAttrib()->AddValue(kMerged, 1);
      group.push(chain);
    };
    // The group grows during the loop, so chains reached through other members join as well.
    for (int j = 0; j < group.num_entry(); ++j) {
      CflChain* member = group[j];
      if (vertexBlends) {
        const AFRList<CflChain*> crosses = member->GetCrossChains();
        for (int k = 0; k < crosses.num_entry(); ++k) take(crosses[k]);
      }
      if (mitres) {
        const AFRList<CflChain*> others = member->GetMitterChains();
        for (int k = 0; k < others.num_entry(); ++k) {
          // The radius is compared with the seed, not with the member. If the seed has 2.0 and a
          // 3.0 chain joined at a corner, that chain's mitre partners come in by radius only when
          // they have 2.0 too.
          if (CflIsMitreCorner(member, others[k]) || CflSameRadius(seed, others[k])) {
            take(others[k]);
          }
        }
      }
    }
    // A group of one is wrapped as well. The old roots are now owned by the new chains, so the
    // caller's list must be replaced by the new tops.
    auto* merged = new CflChain();
    for (int j = 0; j < group.num_entry(); ++j) merged->AddChain(group[j]);
    result.push(merged);
  }
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (chains[i]) (void)chains[i]->GetAttrib()->RemoveValue(kMerged);
  }
  chains = result;
}

void CflChainer::SplitChainCycles(AFRList<CflChain*>& chains) {
  CflOrderChains(chains);
  // New chains go to the copy, which keeps the positions in chains valid for the test against i;
  // they are not examined themselves in this pass.
  AFRList<CflChain*> work(chains);
  bool changed = false;
  for (int i = 0; i < chains.num_entry(); ++i) {
    CflChain* chain = chains[i];
    if (!chain) continue;
    const AFRList<CflFeature*> features = chain->GetFeatures();
    for (int j = 0; j < features.num_entry(); ++j) {
      CflFeature* feature = features[j];
      if (!feature || !feature->GetChain()) continue;
      CflLeafChain* leaf = feature->GetChain();
      // Taken from the feature rather than from chain, because a vertex blend's leaf may sit in
      // another chain and an earlier split may have moved the leaf.
      CflChain* root = leaf->GetRootChain();
      bool cyclic = false;
      const AFRList<CflFeature*> children = feature->GetChildFeatures();
      for (int k = 0; k < children.num_entry() && !cyclic; ++k) {
        if (!children[k] || !children[k]->GetChain()) continue;
        CflChain* childRoot = children[k]->GetChain()->GetRootChain();
        int at = 0;
        // Only child roots later in the list are tested, which passes over this chain itself. With
        // A at 0 and B at 1, a feature of A with a child in B is cyclic when B's child closure
        // leads back to A.
        if (!chains.find(childRoot, &at) || at <= i) continue;
        cyclic = childRoot->GetChildChainsRecursive().find(root) != 0;
      }
      if (!cyclic || leaf == root) continue;
      // Detaching does not delete the leaf, and it must come before AddChain so that the leaf
      // never has two owners. A root left empty stays in the list until CflFlattenChains deletes
      // it.
      root->RemoveChain(leaf);
      auto* alone = new CflChain();
      alone->AddChain(leaf);
      work.push(alone);
      changed = true;
    }
  }
  if (changed) {
    CflOrderChains(work);
    chains = work;
  }
}

void CflChainer::AddOtherFaces(const AFRList<int>& faces, AFRList<CflChain*>& chains) {
  AFRList<CflLeafChain*> leaves;
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (chains[i]) leaves.push(chains[i]->GetLeafChains());
  }
  // The attributes lead from a neighbouring face back to its leaf. They are needed only for this
  // search and are detached at the end.
  for (int i = 0; i < leaves.num_entry(); ++i) CflAttachChainAttribs(*leaves[i]);
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    MOD_LOOP outer = face.external_loop();
    MODENT_LIST adjacent;
    // Only neighbours across the outer loop count. Without an outer loop the list stays empty and
    // the face goes to no leaf.
    if (!outer.isNULL()) (void)face.get_adjacent_faces(outer, adjacent, 0);
    CflLeafChain* target = nullptr;
    // Leaves form the outer loop, so chain order decides and not the order of neighbours: a face
    // bordering the third and the first leaf goes to the first, and to that one only.
    for (int l = 0; l < leaves.num_entry() && !target; ++l) {
      for (int a = 0; a < adjacent.num_ents() && !target; ++a) {
        const CflChainAttrib* attrib = CflFindChainAttrib(MOD_FACE(adjacent.get(a)));
        if (attrib && attrib->GetChain() == leaves[l]) target = leaves[l];
      }
    }
    if (target) target->AddOtherFace(faces[i]);
  }
  for (int i = 0; i < leaves.num_entry(); ++i) CflDetachChainAttribs(*leaves[i]);
}
