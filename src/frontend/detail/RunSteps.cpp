#include "frontend/detail/RunSteps.h"

#include "base/geometry/FRVector.h"
#include "frontend/CMfgDirectionClueFilter.h"
#include "frontend/CMfgInterpretationBuilder.h"
#include "frontend/interactions/CMfgFeatureInteraction.h"
#include "mappers/CMfgControls.h"
#include "mappers/CMfgHoleMapper.h"
#include "mappers/CMfgMcPocketMapper.h"

namespace fr::frontend::detail {

void DeleteObjects(CMfgList<CMfgObject*>& list) {
  while (!list.IsEmpty()) delete list.RemoveHead();
}

void QueueHoleAndPocketMappers(const CMfgControls& controls, int hole, int compoundHole,
                               int milling, int filletedPocket,
                               CMfgList<CMfgModuleMapper*>& queue) {
  CMfgBodySenseControls sense;
  controls.GetBodySenseControls(sense);
  if (hole == 1 || compoundHole == 1) {
    auto* holes = new CMfgHoleMapper();
    // No later mapper needs a body without holes then.
    if (milling == 0 && filletedPocket == 0) holes->SetSuppressHoleLayers(0);
    holes->SetCompHoleFlag(compoundHole);
    holes->SetHoleFlag(hole);
    holes->SetBodySenseFlag(sense.GetBodySenseFlag());
    queue.AddTail(holes);
  }
  // Milled features come from pocket recognition; it also stands in for the core's pocket
  // mapper, which this library does not have yet.
  if (milling == 1 || filletedPocket == 1) {
    auto* pockets = new CMfgMcPocketMapper();
    pockets->SetFilletedPocketFlag(filletedPocket);
    pockets->SetBodySenseFlag(sense.GetBodySenseFlag());
    queue.AddTail(pockets);
  }
}

void LinkAndFilter(const CMfgControls& controls, CMfgList<CMfgObject*>& features) {
  CMfgFeatureInteraction interaction;
  interaction.Generate(features);
  CMfgInterpretationBuilder().LinkInterpretations(features);
  CMfgPocketControls pocket;
  controls.GetPocketControls(pocket);
  if (pocket.GetNumClues() > 0) {
    double clues[3 * CMfgPocketControls::kMaxClues] = {};
    const int count = pocket.GetDirectionClue(clues);
    CMfgDirectionClueFilter filter;
    filter.SetDirections(count, clues);
    filter.SetPruneFlag(pocket.GetIgnoreOtherClueDirns());
    filter.Filter(features);
  }
  double setup[3] = {0.0, 0.0, 0.0};
  controls.GetSetup(setup);
  if (FRUnitVector(setup[0], setup[1], setup[2]) != FRNullUnitVector &&
      controls.GetUseSetupAsFilterFlag()) {
    CMfgDirectionClueFilter filter;
    filter.SetDirections(1, setup);
    filter.SetPruneFlag(1);
    filter.Filter(features);
  }
}

}  // namespace fr::frontend::detail
