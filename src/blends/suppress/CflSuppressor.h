#pragma once

// Removes recognised chamfer and fillet chains from a solid, restoring the sharp edges.
// Suppression itself is not built yet: both operations leave the body and the chains as they
// are and report that no face could be deleted.

#include "base/containers/AFRList.h"
#include "base/messages/FROutcome.h"
#include "blends/CflControls.h"

class CflChain;
class CflCluster;
class MOD_ATTRIB_DEF;
class MOD_ENT;

class CflSuppressor {
 public:
  // Copies the controls.
  explicit CflSuppressor(const CflSuppressionControls& controls) : m_controls(controls) {}
  virtual ~CflSuppressor() = default;

  virtual FROutcome SuppressChains(int body, AFRList<CflChain*>& chains, int option);
  virtual FROutcome SuppressClusters(int body, AFRList<CflCluster*>& clusters, int option);

  const CflSuppressionControls& GetControls() const { return m_controls; }

 private:
  CflSuppressionControls m_controls;
};

// The suppression's attribute kind "CflSmartEdgeAttrib": defined once (the entity is not
// used), and its definition object removed.
void CflDefineSmartEdgeAttribType(const MOD_ENT& entity);
void CflRemoveSmartEdgeAttribType();
// Null while undefined.
MOD_ATTRIB_DEF* CflGetSmartEdgeAttribDef();
