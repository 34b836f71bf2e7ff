#include "blends/suppress/CflSuppressor.h"

#include "blends/CflMessages.h"
#include "blends/detail/CflAttribKind.h"

namespace {

fr::blends::CflAttribKind& SmartEdgeKind() {
  static fr::blends::CflAttribKind kind("CflSmartEdgeAttrib");
  return kind;
}

FROutcome NotSuppressed() {
  return FROutcome(FRCflError.MessageCode(FRCflErrorRows::CFL_SUPPRESSION_DELFACE_FAILED));
}

}  // namespace

FROutcome CflSuppressor::SuppressChains(int, AFRList<CflChain*>&, int) { return NotSuppressed(); }

FROutcome CflSuppressor::SuppressClusters(int, AFRList<CflCluster*>&, int) {
  return NotSuppressed();
}

void CflDefineSmartEdgeAttribType(const MOD_ENT& entity) { SmartEdgeKind().Define(entity); }

void CflRemoveSmartEdgeAttribType() { SmartEdgeKind().Remove(); }

MOD_ATTRIB_DEF* CflGetSmartEdgeAttribDef() { return SmartEdgeKind().Get(); }
