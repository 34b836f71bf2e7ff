#pragma once

// Turns recognised blends into chains: links each feature to its neighbours (parents and
// children across spring edges, cross and mitre neighbours), grows leaf chains along cross
// links, groups leaves across vertex blends and mitre corners, orders the chains children
// first, breaks dependency cycles and drops empty chains. Also hands further faces of the
// model to the leaf chains they touch.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "blends/CflControls.h"

class CflChain;
class CflFeature;

class FR_API CflChainer {
 public:
  explicit CflChainer(const CflChainControls& controls) : m_controls(controls) {}

  // Reorders features by decreasing constant radius and appends the new root chains; the
  // whole chain list is then ordered and cleaned. The caller owns the chains.
  void Chain(AFRList<CflFeature*>& features, AFRList<CflChain*>& chains);
  // Each face goes to the first leaf chain (in chain order) one of whose feature faces it
  // borders across its outer loop.
  void AddOtherFaces(const AFRList<int>& faces, AFRList<CflChain*>& chains);

 private:
  void LinkFeatures(AFRList<CflFeature*>& features);
  void BuildLeafChains(const AFRList<CflFeature*>& features, AFRList<CflChain*>& chains);
  void AddVertexBlendsToLeaves(AFRList<CflChain*>& chains);
  void MergeChains(AFRList<CflChain*>& chains, int vertexBlends, int mitres);
  void SplitChainCycles(AFRList<CflChain*>& chains);

  CflChainControls m_controls;
};

// Reorders the chains so that a chain comes after the chains that rest on it (its child
// chains); what a dependency cycle leaves keeps its order at the end.
FR_API void CflOrderChains(AFRList<CflChain*>& chains);
// 1 when both chains have a non-zero constant radius and the two agree within CflZeroTol.
FR_API int CflSameRadius(CflChain* a, CflChain* b);
// 1 when a mitre edge between the two chains ends at a vertex of more than three edges.
FR_API int CflIsMitreCorner(CflChain* d, CflChain* m);
// The constant radius of a feature (0 unless it is a constant-radius edge fillet) and of a
// chain (that of its first such feature).
FR_API double CflFeatureRadius(const CflFeature* feature);
FR_API double CflChainRadius(const CflChain* chain);
