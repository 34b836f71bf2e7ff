/*
 * Holds the steps that fill a queue with mappers according to the controls and that finish the
 * features those mappers find. The queueing functions read body sense, setup and fast recognition
 * from the controls, create the mappers with new and append them, so whoever empties the queue has
 * to delete them. LinkAndFilter belongs after recognition: it relates the features first and then
 * filters them by direction.
 */
#include "frontend/detail/RunSteps.h"

#include "base/geometry/FRVector.h"
#include "frontend/CMfgDirectionClueFilter.h"
#include "frontend/CMfgInterpretationBuilder.h"
#include "frontend/interactions/CMfgFeatureInteraction.h"
#include "mappers/CMfgControls.h"
#include "mappers/CMfgCorePocketMapper.h"
#include "mappers/CMfgHoleMapper.h"
#include "mappers/CMfgMcPocketMapper.h"

namespace fr::frontend::detail {

// Each object leaves the list before it is deleted, so the list never holds a pointer to a deleted
// object.
void DeleteObjects(CMfgList<CMfgObject*>& list) {
  while (!list.IsEmpty()) delete list.RemoveHead();
}

void QueueHoleMapper(const CMfgControls& controls, int hole, int compoundHole, int milling,
                     int filletedPocket, CMfgList<CMfgModuleMapper*>& queue) {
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
}

// The same setup direction has two uses: with the filter flag at 0 it keeps these mappers out,
// otherwise it is applied later in LinkAndFilter.
int QueueCorePocketMappers(const CMfgControls& controls, int milling, int filletedPocket,
                           int copies, int holePass, CMfgList<CMfgModuleMapper*>& queue) {
  if (milling != 1 && filletedPocket != 1) return 0;
  CMfgBodySenseControls sense;
  controls.GetBodySenseControls(sense);
  double setup[3] = {0.0, 0.0, 0.0};
  controls.GetSetup(setup);
  // A setup that gives the null unit vector, such as the initial zeros, counts as no setup.
  const bool setupMode = FRUnitVector(setup[0], setup[1], setup[2]) != FRNullUnitVector &&
                         controls.GetUseSetupAsFilterFlag() == 0;
  if (controls.GetFastRecognitionOption() != 0 || setupMode || sense.GetBodySenseFlag() == 0)
    return 0;
  for (int i = 0; i < copies; ++i) {
    auto* core = new CMfgCorePocketMapper();
    core->SetFilletedPocketFlag(filletedPocket);
    if (holePass) core->SetSuppressHolesFlag(1);
    queue.AddTail(core);
  }
  return copies;
}

void QueuePocketMapper(const CMfgControls& controls, int milling, int filletedPocket,
                       int moduleSelection, CMfgList<CMfgModuleMapper*>& queue) {
  if (milling != 1 && filletedPocket != 1) return;
  CMfgBodySenseControls sense;
  controls.GetBodySenseControls(sense);
  // With fast recognition off and body sense on, only module selection 1 queues this mapper; when
  // either condition fails, the selection does not matter.
  if (moduleSelection != 1 && controls.GetFastRecognitionOption() == 0 &&
      sense.GetBodySenseFlag() != 0) {
    return;
  }
  auto* pockets = new CMfgMcPocketMapper();
  pockets->SetFilletedPocketFlag(filletedPocket);
  pockets->SetBodySenseFlag(sense.GetBodySenseFlag());
  queue.AddTail(pockets);
}

void QueueHoleAndPocketMappers(const CMfgControls& controls, int hole, int compoundHole,
                               int milling, int filletedPocket,
                               CMfgList<CMfgModuleMapper*>& queue) {
  // Holes go first because the mappers behind them may need a body without holes.
  QueueHoleMapper(controls, hole, compoundHole, milling, filletedPocket, queue);
  (void)QueueCorePocketMappers(controls, milling, filletedPocket, 1, 0, queue);
  CMfgPocketControls pocket;
  controls.GetPocketControls(pocket);
  QueuePocketMapper(controls, milling, filletedPocket, pocket.GetModuleSelection(), queue);
}

// Interactions and interpretations are linked over the full list, before either filter can shorten
// it.
void LinkAndFilter(const CMfgControls& controls, CMfgList<CMfgObject*>& features) {
  CMfgFeatureInteraction interaction;
  interaction.Generate(features);
  CMfgInterpretationBuilder().LinkInterpretations(features);
  CMfgPocketControls pocket;
  controls.GetPocketControls(pocket);
  if (pocket.GetNumClues() > 0) {
    // Each clue takes three doubles, so 2 clues fill the first 6 entries, and count tells the
    // filter how many directions to read.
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
    // The setup acts as a single direction with pruning always on, whereas the clues above prune
    // only as the controls ask. Both filters may run, the second on what the first has left.
    CMfgDirectionClueFilter filter;
    filter.SetDirections(1, setup);
    filter.SetPruneFlag(1);
    filter.Filter(features);
  }
}

}  // namespace fr::frontend::detail
