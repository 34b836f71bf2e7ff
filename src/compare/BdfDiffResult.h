#pragma once

// The result record of a body comparison: the caller constructs it empty and owns it; it
// owns the pair records in its lists and deletes them when it goes.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"

class BdfEdgePair;
class BdfFacePair;

class FR_API BdfDiffResult {
 public:
  BdfDiffResult() = default;
  BdfDiffResult(const BdfDiffResult&) = delete;
  BdfDiffResult& operator=(const BdfDiffResult&) = delete;
  ~BdfDiffResult();

  // Identical face pairs (status 1).
  AFRList<BdfFacePair*> identicalPairs;
  // Modified face pairs (status 2, source 1).
  AFRList<BdfFacePair*> modifiedPairs;
  // Face tags without partner.
  AFRList<int> facesOnlyInFirst;
  AFRList<int> facesOnlyInSecond;
  // Pairs found by the topology diff (status 3, source 2).
  AFRList<BdfFacePair*> topologyPairs;
  // Edge pairs of status 1 and 2, and edges without partner (status 3, side 2 or 3).
  AFRList<BdfEdgePair*> identicalEdges;
  AFRList<BdfEdgePair*> modifiedEdges;
  AFRList<BdfEdgePair*> edgesOnlyInFirst;
  AFRList<BdfEdgePair*> edgesOnlyInSecond;
};
