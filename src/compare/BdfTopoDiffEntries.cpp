#include "compare/BdfTopoDiffEntries.h"

#include "compare/BdfFacePair.h"
#include "compare/BdfMessages.h"
#include "compare/BdfRun.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

namespace {

// The first face of the first identical pair, else of the first modified pair, else the
// first face only in the first body; 0 for an empty record.
int referenceFace(const BdfDiffResult& result) {
  for (const AFRList<BdfFacePair*>* pairs : {&result.identicalPairs, &result.modifiedPairs}) {
    if (pairs->num_entry() > 0 && (*pairs)[0] && (*pairs)[0]->faces1.num_entry() > 0) {
      return (*pairs)[0]->faces1[0];
    }
  }
  return result.facesOnlyInFirst.num_entry() > 0 ? result.facesOnlyInFirst[0] : 0;
}

FROutcome topoDiff(int entity, BdfDiffResult* result, const BdfTopoDiffControl* control) {
  if (!result || !control) return FROutcome(BdfGeneralErrorCode());
  try {
    BdfTopoDiff engine(*control);
    const fr::compare::RunScope scope(entity, "TopoDiff");
    (void)engine.Run(result);
    return FROutcome(0);
  } catch (...) {
    return FROutcome(BdfExceptionCode());
  }
}

}  // namespace

FROutcome BdfTopoDiffBody(int body1, int, BdfDiffResult* result,
                          const BdfTopoDiffControl* control) {
  int entity = 0;
  try {
    entity = body1 == 0 ? 0 : MOD_BODY(body1).face().data();
  } catch (...) {
    return FROutcome(BdfExceptionCode());
  }
  return topoDiff(entity, result, control);
}

FROutcome BdfTopoDiffResult(BdfDiffResult* result, const BdfTopoDiffControl* control) {
  return topoDiff(result ? referenceFace(*result) : 0, result, control);
}

FROutcome BdfOptimise(BdfDiffResult* result, BdfControls) {
  if (!result) return FROutcome(BdfGeneralErrorCode());
  try {
    const fr::compare::RunScope scope(referenceFace(*result), "Optimiser");
    BdfAttachResultAttributes(result);
    // The checks read the statuses through the attributes attached above, so the walk
    // order does not change which pairs move.
    int i = 0;
    while (i < result->modifiedPairs.num_entry()) {
      BdfFacePair* pair = result->modifiedPairs[i];
      if (!pair || !pair->IsSurroundedByPairs()) {
        ++i;
        continue;
      }
      result->modifiedPairs.remove_index(i);
      // In the identical list the pair is an identical pair.
      pair->SetStatus(1);
      result->identicalPairs.push(pair);
    }
    return FROutcome(0);
  } catch (...) {
    return FROutcome(BdfExceptionCode());
  }
}
