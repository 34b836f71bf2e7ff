#pragma once

// Two steps over the root chains that chaining produced. Clustering groups chains that
// depend on each other through their supports and orders the clusters children first, so
// that suppression can take a cluster at a time. Merging for recreation regroups chains for
// a host that recreates the blends: equal constant radii, vertices where several chains or
// more than three edges meet, children-first order and each leaf's chain-pick flag.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "blends/CflControls.h"

class CflChain;
class CflCluster;
class CflFeature;
class CflLeafChain;

class FR_API CflChainClusterer {
 public:
  explicit CflChainClusterer(const CflClusterControls& controls) : m_controls(controls) {}

  // Appends a cluster (owned by the caller) per group of dependent chains, ids from 0 in
  // creation order, then orders the whole cluster list children first.
  void Cluster(const AFRList<CflChain*>& chains, AFRList<CflCluster*>& clusters);

 private:
  CflClusterControls m_controls;
};

class FR_API CflChainMerger {
 public:
  explicit CflChainMerger(const CflMergeChainControls& controls) : m_controls(controls) {}

  void Merge(AFRList<CflChain*>& chains);

 private:
  void MergeSameRadius(AFRList<CflChain*>& chains);
  void MergeUnstableRadius(AFRList<CflChain*>& chains);
  void SetChainPicks(AFRList<CflChain*>& chains);

  CflMergeChainControls m_controls;
};

// The children-first order of clusters; clusters outside a cycle first, a cycle's rest at
// the end in its order.
FR_API void CflOrderClusters(AFRList<CflCluster*>& clusters);
// 1 when both supports of the feature meet it along analytic edges (or it lacks a side).
FR_API int CflIsAnalyticConnection(const CflFeature* feature);
// The leaf's features as a path along cross and mitre links: 1 when every feature is on it.
FR_API int CflOrderLeafFeatures(const CflLeafChain& leaf, AFRList<CflFeature*>& path);
// 0 when an end edge of the leaf runs on smoothly into one of its support faces, else 1;
// -1 when the leaf's features cannot be ordered.
FR_API int CflEndEdgesContinueIntoSupport(const CflLeafChain* leaf);
