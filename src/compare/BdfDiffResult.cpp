/*
 * Deletes the pair records a result owns. A record must stand in one list only, or it would be
 * deleted twice; the face lists hold plain tags.
 */
#include "compare/BdfDiffResult.h"

#include "compare/BdfEdgePair.h"
#include "compare/BdfFacePair.h"

namespace {

template <class T>
void deleteAll(AFRList<T*>& list) {
  for (int i = 0; i < list.num_entry(); ++i) delete list[i];
  list.clear();
}

}  // namespace

BdfDiffResult::~BdfDiffResult() {
  deleteAll(identicalPairs);
  deleteAll(modifiedPairs);
  deleteAll(topologyPairs);
  deleteAll(identicalEdges);
  deleteAll(modifiedEdges);
  deleteAll(edgesOnlyInFirst);
  deleteAll(edgesOnlyInSecond);
  facesOnlyInFirst.clear();
  facesOnlyInSecond.clear();
}
