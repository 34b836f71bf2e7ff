/*
 * Groups chains that depend on each other into clusters, and merges chains under common roots.
 * Clustering floods outwards from each unclustered chain along feature links, with a mark on the
 * chain as shared state, and then orders the clusters children first. Merging regroups chains by
 * equal radius and leaves by how they meet at vertices, then orders the chains, since the picks
 * are decided from positions in that order. The vertex work relies on attributes that name the
 * feature on each edge, so it has to run between attaching and removing them.
 */
#include "blends/CflClustering.h"

#include "base/values/FRAttribSet.h"
#include "blends/CflBlendGeometry.h"
#include "blends/CflChain.h"
#include "blends/CflChainer.h"
#include "blends/CflModelAttribs.h"
#include "blends/detail/CflChildrenFirst.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLVertex.h"

#include <array>
#include <utility>

namespace {

constexpr const char* kClustered = "Is_Clustered";
constexpr const char* kClusterDegree = "ClusterDegree";

void MarkClustered(CflChain* chain, int value) {
  if (chain) (void)chain->GetAttrib()->AddValue(kClustered, value);
}

// A null chain and a chain without a mark both count as not clustered.
int IsClustered(CflChain* chain) {
  int value = 0;
  return chain && chain->GetAttrib()->GetValue(kClustered, value) && value == 1;
}

CflChain* RootOf(const CflFeature* feature) {
  return feature && feature->GetChain() ? feature->GetChain()->GetRootChain() : nullptr;
}

int IsSupportType4(const CflFeatureData& data) {
  return data.GetSupportCoedgeType1() == CflCoedgeOppositeSpring ||
         data.GetSupportCoedgeType2() == CflCoedgeOppositeSpring;
}

// Detaches a leaf from its tree into a chain of its own, appended to the list in its place.
void SplitOff(CflLeafChain* leaf, AFRList<CflChain*>& chains) {
  CflChain* root = leaf->GetRootChain();
  // A leaf that is its own root has no tree to leave.
  if (root != leaf) root->RemoveChain(leaf);
  auto* alone = new CflChain();
  alone->AddChain(leaf);
  // If the leaf stood in the list by itself, that entry has to go, or the leaf would be reached
  // twice: directly and through its new chain.
  chains.remove(static_cast<CflChain*>(leaf));
  chains.push(alone);
}

// Each coedge of the edge paired with the coedges after and before it in its loop: where a
// smooth continuation of the edge past its ends is looked for.
std::array<std::pair<MOD_COEDGE, MOD_COEDGE>, 4> EndNeighbours(const MOD_EDGE& edge) {
  const MOD_COEDGE c = edge.coedge();
  const MOD_COEDGE p = c.partner();
  // Entries can be null, for instance where the edge has no partner coedge, so callers test both
  // halves before use.
  return {{{c, c.next()}, {c, c.previous()}, {p, p.next()}, {p, p.previous()}}};
}

// Moves a leaf under another root.
void MoveInto(CflLeafChain* leaf, CflChain* root) {
  CflChain* old = leaf->GetRootChain();
  if (old == root) return;
  // The leaf leaves its old tree before it joins the new one, so that two roots do not hold it at
  // once.
  if (old != leaf) old->RemoveChain(leaf);
  root->AddChain(leaf);
}

}  // namespace

int CflIsAnalyticConnection(const CflFeature* feature) {
  if (!feature || !feature->GetFeatureData()) return 0;
  const CflFeatureData& data = *feature->GetFeatureData();
  const AFRList<int>& springs1 = data.GetSpringCoedges1();
  const AFRList<int>& springs2 = data.GetSpringCoedges2();
  // With no springs on one side there is no curve to examine, and the connection counts as
  // analytic.
  if (springs1.num_entry() == 0 || springs2.num_entry() == 0) return 1;
  // Sharp and curved supports qualify without a look at the edge; a spring needs an edge with an
  // analytic curve. Only the first spring of a side is examined.
  const auto qualifies = [](CflCoedgeType type, int spring) {
    if (type == CflCoedgeSharpSupport || type == CflCoedgeCurvedSupport) return true;
    return type == CflCoedgeSpring &&
           MOD_COEDGE(spring).edge().analytic_type() != mil_curve_none;
  };
  return qualifies(data.GetSupportCoedgeType1(), springs1[0]) &&
                 qualifies(data.GetSupportCoedgeType2(), springs2[0])
             ? 1
             : 0;
}

void CflChainClusterer::Cluster(const AFRList<CflChain*>& chains, AFRList<CflCluster*>& clusters) {
  // The marks live on the chains and may remain from an earlier clustering, which would keep a
  // chain from becoming a seed.
  for (int i = 0; i < chains.num_entry(); ++i) MarkClustered(chains[i], 0);
  int nextId = 0;
  const int skipAnalytic = m_controls.GetSkipAnalyticConnectionsFlag();
  for (int i = 0; i < chains.num_entry(); ++i) {
    CflChain* seed = chains[i];
    if (!seed || IsClustered(seed)) continue;
    auto* cluster = new CflCluster();
    cluster->SetId(nextId++);
    MarkClustered(seed, 1);
    AFRList<CflChain*> group;
    group.push(seed);
    const auto take = [&group](CflChain* chain) {
      if (!chain) return;
      MarkClustered(chain, 1);
      group.add(chain);
    };
    // The group grows while it is walked, so the count is read anew on each turn. If A rests on B
    // by an opposite spring and B on C in the same way, seed A brings in B, and scanning B brings
    // in C.
    for (int g = 0; g < group.num_entry(); ++g) {
      const AFRList<CflFeature*> features = group[g]->GetFeatures();
      for (int f = 0; f < features.num_entry(); ++f) {
        const CflFeature* feature = features[f];
        if (!feature || !feature->GetFeatureData()) continue;
        const AFRList<CflFeature*> parents = feature->GetParentFeatures();
        const bool opposite = IsSupportType4(*feature->GetFeatureData()) != 0;
        // Parents across an opposite spring join whatever the controls say; the other links are
        // followed only when analytic connections are to be skipped.
        if (opposite) {
          for (int p = 0; p < parents.num_entry(); ++p) take(RootOf(parents[p]));
        }
        if (!skipAnalytic) continue;
        if (!opposite) {
          for (int p = 0; p < parents.num_entry(); ++p) {
            // A parent is left out when its connection is analytic, so that such a link does not
            // join two clusters.
            if (parents[p] && !CflIsAnalyticConnection(parents[p])) take(RootOf(parents[p]));
          }
        }
        if (!CflIsAnalyticConnection(feature)) {
          const AFRList<CflFeature*> children = feature->GetChildFeatures();
          for (int c = 0; c < children.num_entry(); ++c) {
            if (!children[c] || !children[c]->GetChain()) continue;
            const AFRList<CflChain*> below = children[c]->GetChain()->GetChildChains();
            for (int b = 0; b < below.num_entry(); ++b) take(below[b]);
          }
        }
      }
    }
    // Ordered before it is handed over, so that the cluster receives its chains children first.
    CflOrderChains(group);
    for (int g = 0; g < group.num_entry(); ++g) cluster->AddChain(group[g]);
    clusters.push(cluster);
  }
  // Waits until the clusters are filled, because it counts the links between them.
  CflOrderClusters(clusters);
}

void CflOrderClusters(AFRList<CflCluster*>& clusters) {
  // Only clusters of the list count: a chain outside the clustered set gives a null cluster,
  // or one from an earlier clustering that may be gone (it is compared, never used).
  fr::blends::OrderChildrenFirst(
      clusters, kClusterDegree,
      [&clusters](CflCluster* cluster) {
        const AFRList<CflCluster*> children = cluster->GetChildClusters();
        long count = 0;
        for (int i = 0; i < children.num_entry(); ++i) {
          // Counting a child that is not in the list would hold the cluster back for something
          // that is never placed. Of three children, one null and one outside the list, just one
          // counts.
          count += children[i] && clusters.find(children[i]) ? 1 : 0;
        }
        return count;
      },
      [](CflCluster* cluster) { return cluster->GetParentClusters(); });
}

// The order of the steps matters. The regrouping decides which roots exist, ordering fixes their
// positions, SetChainPicks turns those positions into ids and compares roots, and flattening comes
// last because the picks still read the tree.
void CflChainMerger::Merge(AFRList<CflChain*>& chains) {
  if (m_controls.GetMergeSameRadius()) MergeSameRadius(chains);
  if (m_controls.GetMergeUnstableRadius()) MergeUnstableRadius(chains);
  CflOrderChains(chains);
  SetChainPicks(chains);
  CflFlattenChains(chains);
}

void CflChainMerger::MergeSameRadius(AFRList<CflChain*>& chains) {
  AFRList<CflChain*> output;
  for (int i = 0; i < chains.num_entry(); ++i) {
    CflChain* chain = chains[i];
    // A chain that already belongs to a group is represented by that group and does not go into
    // the output again.
    if (!chain || chain->GetGroupChain()) continue;
    output.push(chain);
    for (int j = i + 1; j < chains.num_entry(); ++j) {
      CflChain* other = chains[j];
      if (!other || other->GetGroupChain() || other == chain) continue;
      if (!CflSameRadius(chain, other)) continue;
      // A chain that rests on the other, directly or through further chains, cannot share a group
      // with it without the group depending on itself.
      if (chain->GetParentChainsRecursive().find(other) ||
          chain->GetChildChainsRecursive().find(other)) {
        continue;
      }
      // With unrelated chains of radius 2, 3 and 2, the first takes in the third, which is then
      // passed over as grouped, and the output holds the first and the second.
      chain->AddChain(other);
    }
  }
  chains = output;
}

namespace {

// The features named at the edges of a vertex, each once.
AFRList<CflFeature*> FeaturesAt(const MOD_VERTEX& vertex) {
  AFRList<CflFeature*> features;
  MODENT_LIST edges;
  vertex.all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    // MergeUnstableRadius attaches these attributes at its start and removes them at its end; this
    // function is of use only in between.
    const CflFeatureFaceAttrib* attrib = QueryCflFeatureEdgeAttrib(MOD_EDGE(edges.get(i)));
    if (attrib && attrib->GetFeature()) features.add(attrib->GetFeature());
  }
  return features;
}

// The feature must have tree data. Feature data may be missing, and the record then goes in
// without a primary support.
void AddEdgeRecord(CflFeature& feature, int edge) {
  auto* record = new CflEdgeFeature(edge, 0);
  if (feature.GetFeatureData()) record->SetPrimarySupport(feature.GetFeatureData()->GetPrimarySupport());
  feature.GetTreeData()->AddEdgeFeature(record);
}

// Between an edge blend and the vertex blend after it, records the edge that continues the
// edge blend's one recorded edge into the vertex blend's cross faces.
void AddVertexBlendEdgeFeatures(const AFRList<CflFeature*>& features) {
  // The order of the list matters, since only direct neighbours in it are compared.
  for (int i = 0; i + 1 < features.num_entry(); ++i) {
    CflFeature* f = features[i];
    CflFeature* g = features[i + 1];
    if (!f || !g || !f->GetTreeData()) return;
    if (f->GetTopolType() != CflEdgeBlend || g->GetTopolType() != CflVertexBlend) continue;
    const AFRList<int> edges = f->GetTreeData()->GetEdgeList();
    // With several recorded edges it would not be clear which one is to be continued.
    if (edges.num_entry() != 1 || !g->GetFeatureData()) continue;
    const AFRList<int>& crossFaces = g->GetFeatureData()->GetCrossFaces();
    const MOD_COEDGE c = MOD_EDGE(edges[0]).coedge();
    bool done = false;
    for (const auto& [from, n] : EndNeighbours(MOD_EDGE(edges[0]))) {
      if (from.isNULL() || n.isNULL() || !CflIsSmoothContinuation(from, n)) continue;
      // The continuation counts if either of its two faces is a cross face, and the first one
      // found ends the search.
      if (crossFaces.find(n.owner_face().data()) || crossFaces.find(n.owner_face_partner().data())) {
        AddEdgeRecord(*f, n.edge().data());
        done = true;
        break;
      }
    }
    // No smooth continuation was found, so the edge shared by the two cross faces still in the
    // body is used instead.
    if (done || c.isNULL()) continue;
    AFRList<int> bodyFaces;
    MODENT_LIST all;
    c.owner_face().body().all_faces(all);
    for (int k = 0; k < crossFaces.num_entry(); ++k) {
      if (all.find(crossFaces[k])) bodyFaces.add(crossFaces[k]);
    }
    // Two faces are needed for one common edge. If three cross faces are listed and one is no
    // longer in the body, the other two are used; if all three remain, nothing is recorded.
    if (bodyFaces.num_entry() != 2) continue;
    const MOD_COEDGE common = MOD_FACE(bodyFaces[0]).find_common_coedge(MOD_FACE(bodyFaces[1]));
    if (!common.isNULL()) AddEdgeRecord(*f, common.edge().data());
  }
}

}  // namespace

void CflChainMerger::MergeUnstableRadius(AFRList<CflChain*>& chains) {
  AFRList<CflFeature*> features;
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (!chains[i]) continue;
    const AFRList<CflFeature*> own = chains[i]->GetFeatures();
    for (int j = 0; j < own.num_entry(); ++j) {
      if (own[j]) features.add(own[j]);
    }
  }
  // FeaturesAt reads these attributes, so they must be in place before the vertex passes below.
  CflAttachFeatureEdgeAttribs(features);

  AFRList<int> vertices;
  bool anyVertexBlend = false;
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i]->GetTopolType() == CflVertexBlend) anyVertexBlend = true;
    const AFRList<int> edges = features[i]->GetTreeData()->GetEdgeList();
    for (int j = 0; j < edges.num_entry(); ++j) {
      if (!edges[j]) continue;
      const MOD_EDGE edge(edges[j]);
      const int start = edge.start_vertex().data();
      const int end = edge.end_vertex().data();
      if (start) vertices.add(start);
      if (end) vertices.add(end);
    }
  }

  // First pass: a leaf that meets two or more other leaves in mitres at one vertex gets a chain of
  // its own. It precedes the second pass, which works with the roots this one leaves.
  for (int v = 0; v < vertices.num_entry(); ++v) {
    const MOD_VERTEX vertex(vertices[v]);
    const AFRList<CflFeature*> atVertex = FeaturesAt(vertex);
    for (int i = 0; i < atVertex.num_entry(); ++i) {
      CflFeature* feature = atVertex[i];
      CflLeafChain* leaf = feature->GetChain();
      if (!leaf) continue;
      AFRList<CflLeafChain*> set;
      // The leaf itself counts, so more than two means at least two others. Mitres with B and C at
      // the vertex give three and split the leaf off; a mitre with B alone gives two and leaves
      // it.
      set.add(leaf);
      const AFRList<CflFeature*> mitres = feature->GetMitterFeatures();
      for (int m = 0; m < mitres.num_entry(); ++m) {
        // Mitres of the same feature at its other end do not count here.
        if (mitres[m] && mitres[m]->GetChain() && atVertex.find(mitres[m])) {
          set.add(mitres[m]->GetChain());
        }
      }
      if (set.num_entry() > 2) SplitOff(leaf, chains);
    }
  }

  for (int v = 0; v < vertices.num_entry(); ++v) {
    const MOD_VERTEX vertex(vertices[v]);
    MODENT_LIST vertexEdges;
    // The regrouping applies only to vertices where more than three edges meet.
    if (vertex.all_edges(vertexEdges) <= 3) continue;
    const AFRList<CflFeature*> atVertex = FeaturesAt(vertex);
    AFRList<CflLeafChain*> leaves;
    for (int i = 0; i < atVertex.num_entry(); ++i) {
      if (atVertex[i]->GetChain()) leaves.add(atVertex[i]->GetChain());
    }
    if (leaves.num_entry() < 2) continue;
    bool crossed = false;
    for (int i = 0; i < leaves.num_entry() && !crossed; ++i) {
      const AFRList<CflLeafChain*> crosses = leaves[i]->GetCrossLeaves();
      for (int j = i + 1; j < leaves.num_entry() && !crossed; ++j) {
        crossed = crosses.find(leaves[j]) != 0;
      }
    }
    // One cross link between any two of the leaves is enough to bring all leaves at the vertex
    // under one root.
    if (crossed) {
      CflLeafChain* chosen = leaves[0];
      int most = chosen->GetRootChain()->GetLeafChains().num_entry();
      for (int i = 1; i < leaves.num_entry(); ++i) {
        const int count = leaves[i]->GetRootChain()->GetLeafChains().num_entry();
        // The largest tree wins so that few leaves have to move, and a tie keeps the earlier one:
        // with 2, 5 and 5 leaves, the second is chosen.
        if (count > most) {
          most = count;
          chosen = leaves[i];
        }
      }
      CflChain* root = chosen->GetRootChain();
      for (int i = 0; i < leaves.num_entry(); ++i) {
        if (leaves[i] != chosen && leaves[i]->GetRootChain() != root) MoveInto(leaves[i], root);
      }
      continue;
    }
    // Without a cross link, only mitred leaves may share a root here. Mitred pairs are joined, and
    // a pair that shares a root without a mitre is parted by splitting off the earlier leaf.
    for (int i = 0; i < leaves.num_entry(); ++i) {
      CflLeafChain* leaf = leaves[i];
      const AFRList<CflLeafChain*> mitres = leaf->GetMitterLeaves();
      bool split = false;
      for (int j = i + 1; j < leaves.num_entry(); ++j) {
        CflLeafChain* other = leaves[j];
        if (other == leaf) continue;
        if (mitres.find(other)) {
          if (other->GetRootChain() != leaf->GetRootChain()) MoveInto(other, leaf->GetRootChain());
        } else if (other->GetRootChain() == leaf->GetRootChain()) {
          split = true;
          // One such pair settles it, since the leaf is about to leave its root anyway.
          break;
        }
      }
      if (split) SplitOff(leaf, chains);
    }
  }

  if (chains.num_entry() == 1 && anyVertexBlend) AddVertexBlendEdgeFeatures(features);
  // No call to FeaturesAt may follow this.
  CflRemoveFeatureEdgeAttribs(features);
}

// Grows a path from the first feature at both ends and returns 1 if it takes in all the leaf's
// features. On 0 the path may hold a part of them, as when a feature has three neighbours and the
// path can pass through only two.
int CflOrderLeafFeatures(const CflLeafChain& leaf, AFRList<CflFeature*>& path) {
  path.clear();
  const AFRList<CflFeature*> features = leaf.GetFeatures();
  if (features.num_entry() == 0) return 0;
  path.push(features[0]);
  AFRList<CflFeature*> remaining(features);
  remaining.remove(features[0]);
  const auto pick = [&remaining, &path](const CflFeature* from) -> CflFeature* {
    if (!from) return nullptr;
    // Cross links are tried before mitre links, so a mitre is followed only where no cross
    // neighbour is left.
    for (const AFRList<CflFeature*>& links : {from->GetCrossFeatures(), from->GetMitterFeatures()}) {
      for (int i = 0; i < links.num_entry(); ++i) {
        // The path is checked as well, because a feature listed twice can still be among the
        // remaining ones after one removal.
        if (links[i] && remaining.find(links[i]) && !path.find(links[i])) return links[i];
      }
    }
    return nullptr;
  };
  bool added = true;
  while (path.num_entry() < features.num_entry() && added) {
    added = false;
    // Both ends are read before the path changes. For B linked to A and C, the path starts as B,
    // gains A in front, and then C behind, as B is still taken as the last.
    CflFeature* first = path[0];
    CflFeature* last = path[path.num_entry() - 1];
    if (CflFeature* front = pick(first)) {
      path.ins(front, 0);
      remaining.remove(front);
      added = true;
    }
    if (CflFeature* back = pick(last)) {
      path.push(back);
      remaining.remove(back);
      added = true;
    }
  }
  // Duplicates in the feature list would make a comparison of counts fail, so the distinct
  // features are looked up one by one.
  AFRList<CflFeature*> distinct;
  distinct.add(features);
  for (int i = 0; i < distinct.num_entry(); ++i) {
    if (!path.find(distinct[i])) return 0;
  }
  return 1;
}

// Returns 0 when an end edge does run on smoothly into a support, 1 when none does, and -1 when
// the leaf is null, empty or cannot be laid out as one path.
int CflEndEdgesContinueIntoSupport(const CflLeafChain* leaf) {
  if (!leaf) return -1;
  AFRList<CflFeature*> path;
  if (!CflOrderLeafFeatures(*leaf, path) || path.num_entry() == 0) return -1;
  AFRList<CflFeature*> ends;
  ends.add(path[0]);
  // For a path of one feature this is the same entry again, and the list keeps it once.
  ends.add(path[path.num_entry() - 1]);
  AFRList<int> supports = leaf->GetSupportFaces();
  AFRList<int> edges;
  for (int i = 0; i < ends.num_entry(); ++i) {
    const CflFeature* end = ends[i];
    if (!end) continue;
    if (end->GetTopolType() == CflVertexBlend) {
      // A vertex blend has no edge to follow here; the faces of its cross features count as
      // supports for the other end instead.
      GetCflFeatureFaces(end->GetCrossFeatures(), supports);
    } else if (end->GetTreeData()) {
      const AFRList<int> own = end->GetTreeData()->GetEdgeList();
      for (int j = 0; j < own.num_entry(); ++j) {
        if (own[j]) edges.add(own[j]);
      }
    }
  }
  for (int i = 0; i < edges.num_entry(); ++i) {
    for (const auto& [from, n] : EndNeighbours(MOD_EDGE(edges[i]))) {
      if (from.isNULL() || n.isNULL()) continue;
      // The face across the continuing edge is the one compared with the supports.
      if (CflIsSmoothContinuation(from, n) && supports.find(n.owner_face_partner().data())) {
        return 0;
      }
    }
  }
  return 1;
}

void CflChainMerger::SetChainPicks(AFRList<CflChain*>& chains) {
  // The comparison below needs the ids of both roots, so they are all set before any leaf is
  // examined.
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (chains[i]) chains[i]->SetId(i);
  }
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (!chains[i]) continue;
    const AFRList<CflLeafChain*> leaves = chains[i]->GetLeafChains();
    for (int j = 0; j < leaves.num_entry(); ++j) {
      CflLeafChain* leaf = leaves[j];
      leaf->SetChainPick(1);
      const AFRList<CflLeafChain*> mitres = leaf->GetMitterLeaves();
      for (int m = 0; m < mitres.num_entry(); ++m) {
        CflLeafChain* other = mitres[m];
        if (!other) continue;
        CflChain* rootL = leaf->GetRootChain();
        CflChain* rootM = other->GetRootChain();
        // Where two chains meet in a mitre, the leaf of the earlier chain loses its pick: between
        // ids 2 and 5, the leaf in 2 gets 0. A difference in suppression clears the pick
        // regardless of order.
        if (leaf->IsSuppressed() != other->IsSuppressed() ||
            (rootL != rootM && rootL->GetId() < rootM->GetId())) {
          leaf->SetChainPick(0);
          break;
        }
      }
      // Only a clear 0 takes the pick away; -1, for a leaf that forms no single path, leaves it
      // set.
      if (leaf->GetChainPick() == 1 && CflEndEdgesContinueIntoSupport(leaf) == 0) {
        leaf->SetChainPick(0);
      }
    }
  }
}
