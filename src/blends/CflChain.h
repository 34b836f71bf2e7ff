#pragma once

// Recognised blends grouped for suppression and reporting: a leaf chain (CflLeafChain) holds
// the features of one run of blends in order; group chains (CflChain) gather leaf chains
// into a tree whose top is a root chain; clusters (CflCluster) gather root chains that
// depend on each other. Relations between chains come from the links between their
// features and are reported between root chains.
//
// A chain owns its sub-chains; neither chains nor clusters own features, and clusters do not
// own chains. Null entries in lists are skipped everywhere.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/values/FRObject.h"

class CflCluster;
class CflFeature;
class CflLeafChain;

enum CflLeafChainType : int {
  CflLeafNone = 0,
  // Some constant-radius edge fillet, no variable one.
  CflLeafConstantFillets = 1,
  // Some variable-radius edge fillet.
  CflLeafVariableFillets = 2,
  // Chamfers agreeing on a common angle, or without conflict.
  CflLeafAgreeingChamfers = 3,
  // Chamfers that disagree.
  CflLeafConflictingChamfers = 4
};

class FR_API CflChain : public FRFeature {
 public:
  CflChain() = default;
  // Two chains would own one set of sub-chains.
  CflChain(const CflChain&) = delete;
  CflChain& operator=(const CflChain&) = delete;
  // Deletes the sub-chains; features are not touched.
  virtual ~CflChain();

  // The features of every leaf chain, leaf by leaf; a vertex blend once, other features as
  // often as leaves list them.
  virtual AFRList<CflFeature*> GetFeatures() const;
  void GetFeatures(AFRList<CflFeature*>& list) const;
  virtual int IsLeaf() const { return 0; }
  virtual int IsSuppressable() const;
  virtual int IsIntruding() const;
  virtual int IsCliff() const;

  int GetId() const { return m_id; }
  void SetId(int id) { m_id = id; }
  int GetSuppressFlag() const { return m_suppressFlag; }
  void SetSuppressFlag(int flag) { m_suppressFlag = flag; }
  CflCluster* GetCluster() const { return m_cluster; }
  void SetCluster(CflCluster* cluster) { m_cluster = cluster; }
  CflChain* GetGroupChain() const { return m_group; }
  void SetGroupChain(CflChain* group) { m_group = group; }

  // CflFeatureType of the first feature, 0 when there is none.
  int GetFeatureType() const;
  AFRList<int> GetFeatureFaces() const;
  AFRList<int> GetSupportFaces() const;
  AFRList<int> GetOtherFaces() const;
  // Depth first below this chain, each leaf once; a chain does not list itself.
  AFRList<CflLeafChain*> GetLeafChains() const;
  AFRList<CflChain*> GetSubChains() const { return m_subChains; }
  CflChain* GetRootChain();
  // Root chains related to this one through the features' links, this chain's root left out.
  AFRList<CflChain*> GetChildChains() const;
  AFRList<CflChain*> GetParentChains() const;
  AFRList<CflChain*> GetCrossChains() const;
  AFRList<CflChain*> GetMitterChains() const;
  // Closures of the child (parent) relation, breadth first.
  AFRList<CflChain*> GetChildChainsRecursive() const;
  AFRList<CflChain*> GetParentChainsRecursive() const;

  // Nothing for null or on a leaf; otherwise adds the chain unless present, makes this chain
  // its group and forgets the suppressed state.
  void AddChain(CflChain* chain);
  // Detaches the chain wherever it sits below this one; it is not deleted.
  void RemoveChain(CflChain* chain);
  // Turns the tree below this chain into its leaf chains directly below it, deleting the
  // intermediate chains; the number of direct sub-chains deleted.
  int Flatten();

  int IsChamferSuppressable() const;
  int AreChildFeaturesSuppressed() const;
  int IsSuppressed() const;
  void SetSuppressed(int suppressed);
  // After a change of the model: refreshes every feature's data and refills an emptied
  // support side from the blends across.
  void Update();
  void UpdateSupportFaces();

 protected:
  enum class Link { child, parent, cross, mitre };
  static AFRList<CflFeature*> LinksOf(const CflFeature& feature, Link link);

 private:
  AFRList<CflChain*> RelatedChains(Link link) const;
  AFRList<CflChain*> Closure(Link link) const;
  void CollectLeaves(AFRList<CflLeafChain*>& leaves) const;

  int m_id = -1;
  CflChain* m_group = nullptr;
  AFRList<CflChain*> m_subChains;
  int m_suppressFlag = -1;
  int m_suppressed = -1;
  CflCluster* m_cluster = nullptr;
};

class FR_API CflLeafChain : public CflChain {
 public:
  CflLeafChain() = default;
  ~CflLeafChain() override;

  // Adds the feature unless present and points it at this leaf.
  void AddFeature(CflFeature* feature);
  // A copy of the list; the features' chains are not changed.
  void SetFeatureList(const AFRList<CflFeature*>& list) { m_features = list; }
  AFRList<CflFeature*> GetFeatures() const override { return m_features; }
  int IsLeaf() const override { return 1; }
  int IsSuppressable() const override;
  int IsIntruding() const override;
  int IsCliff() const override;

  // Leaf chains of the features linked to this leaf's features (this leaf included).
  AFRList<CflLeafChain*> GetChildLeaves() const;
  AFRList<CflLeafChain*> GetParentLeaves() const;
  AFRList<CflLeafChain*> GetCrossLeaves() const;
  AFRList<CflLeafChain*> GetMitterLeaves() const;
  int IsInteracting() const;
  int IsDangling() const;
  // Also makes the primary support of every chamfer the side of the common angle.
  CflLeafChainType GetLeafType();

  int GetChainPick() const { return m_chainPick; }
  void SetChainPick(int pick) { m_chainPick = pick; }
  void AddOtherFace(int face) { m_otherFaces.add(face); }
  AFRList<int> GetOtherFaceList() const { return m_otherFaces; }
  CflFeature* GetStartFeature() const { return m_start; }
  void SetStartFeature(CflFeature* feature) { m_start = feature; }
  void SetClosedChain(int closed) { m_closed = closed; }
  int IsClosedChain() const { return m_closed; }

 private:
  AFRList<CflLeafChain*> LinkedLeaves(Link link) const;

  AFRList<CflFeature*> m_features;
  int m_chainPick = 1;
  AFRList<int> m_otherFaces;
  CflFeature* m_start = nullptr;
  int m_closed = 0;
};

class FR_API CflCluster : public FRFeature {
 public:
  CflCluster() = default;
  CflCluster(const CflCluster&) = delete;
  CflCluster& operator=(const CflCluster&) = delete;
  ~CflCluster() = default;

  // Adds the chain unless present and points it at this cluster.
  void AddChain(CflChain* chain);
  AFRList<CflChain*> GetChains() const { return m_chains; }
  int GetId() const { return m_id; }
  void SetId(int id) { m_id = id; }
  int IsSuppressed() const { return m_suppressed; }
  void SetSuppressed(int suppressed) { m_suppressed = suppressed; }
  // Clusters of the chains' child (parent) chains, this cluster left out; a chain without a
  // cluster gives one null entry.
  AFRList<CflCluster*> GetChildClusters() const;
  AFRList<CflCluster*> GetParentClusters() const;

 private:
  AFRList<CflCluster*> RelatedClusters(bool children) const;

  int m_id = -1;
  AFRList<CflChain*> m_chains;
  int m_suppressed = 0;
};

// Drops chains that are not their own root from the list, flattens the others and deletes
// those left without leaf chains.
FR_API void CflFlattenChains(AFRList<CflChain*>& chains);
