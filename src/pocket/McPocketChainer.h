#pragma once

// The chainer groups the first pipeline's pockets into clusters of one direction, deletes
// lone pockets of no faces of their own, reports each cluster to the host and has the
// sequencer order every cluster: nested pockets (children) before the pockets they lie in
// (parents), and within that deepest first along the direction, ties by id.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"

class FRMcPocketCluster;
class FRMcPocketFeature;

class McPocketChainer {
 public:
  McPocketChainer() = default;
  McPocketChainer(const McPocketChainer&) = delete;
  McPocketChainer& operator=(const McPocketChainer&) = delete;
  virtual ~McPocketChainer() = default;

  // Volume mode keeps a lone pocket of a direction even without faces of its own, and only
  // sorts the clusters.
  void SetVolumeMode(int mode) { m_bVolumeMode = mode; }

  // Appends the new clusters and sequences every cluster of the list (those there before
  // too). Every pocket ends in a cluster or deleted, also when the host stops the chaining
  // (the pockets not clustered yet are deleted then). 0, without sequencing, when a null
  // entry reaches the front of the working list; else 1.
  int CreateChains(const AFRList<FRMcPocketFeature*>& features,
                   AFRList<FRMcPocketCluster*>& clusters);

  int m_bVolumeMode = 0;
};

class McPocketSequencer {
 public:
  McPocketSequencer() = default;
  McPocketSequencer(const McPocketSequencer&) = delete;
  McPocketSequencer& operator=(const McPocketSequencer&) = delete;
  virtual ~McPocketSequencer() = default;

  void SetSortOnly(int sortOnly) { m_bSortOnly = sortOnly; }
  // Reorders the cluster's pockets in place (and links parents and children unless sorting
  // only): 0 for a null cluster, else 1.
  int SequenceCluster(FRMcPocketCluster* cluster);

  // The steps, over the working list.
  int LinkAdjacentPockets();
  int GetNeighbourFeatures(FRMcPocketFeature* f, AFRList<FRMcPocketFeature*>& out);
  int IsParentByFaces(FRMcPocketFeature* f, FRMcPocketFeature* g);
  int IsParentAtBottomCorner(FRMcPocketFeature* f, FRMcPocketFeature* g);
  int LinkBySupportAndSharedFaces();
  int GetSupportFaceOwners(FRMcPocketFeature* f, AFRList<FRMcPocketFeature*>& out);
  int GetSharedFaceOwners(FRMcPocketFeature* f, AFRList<FRMcPocketFeature*>& out);
  int OrderChildrenFirst();

 private:
  FRMap<FRMcPocketFeature*, int> m_pendingChildren;
  AFRList<FRMcPocketFeature*> m_working;
  int m_count = 0;
  int m_bSortOnly = 0;
};

// g becomes a parent of f (both links, each once).
void McPocketLinkParent(FRMcPocketFeature* f, FRMcPocketFeature* g);
