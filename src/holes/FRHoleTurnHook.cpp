// Local hole recognition for the mill-turn builders, which sit below this folder: registered
// with them when the library loads.

#include "holes/FRHoleControls.h"
#include "holes/FRHoleLibrary.h"
#include "turn/millturn/MillTurnHooks.h"

namespace {

bool RecognizeTurnHoles(const AFRList<int>& faces, fr::turn::TurnHoleRun run,
                        AFRList<FRHoleFeature*>& holes) {
  FRHoleRecogControls controls;
  FRHoleLocalControls local;
  controls.SetHolesWithProtrusionsFlag(1);
  controls.SetPartialHolesWithInteractionsFlag(1);
  if (run == fr::turn::TurnHoleRun::kGathering) {
    controls.SetBossFlag(1);
    controls.SetPartialBossesFlag(1);
    controls.SetMixedTypeHoleFlag(1);
    // The caller reads the holes the faces start; extending them costs a run per neighbour.
    local.SetPropagationMode(0);
  } else {
    controls.SetBossFlag(0);
    controls.SetPartialBossesFlag(0);
    controls.SetRecognizeSphericalHolesFlag(1);
    // Only the given faces: nothing is added around them.
    local.SetPropagationMode(0);
  }
  return FRHoleRecognizeHolesLocal(faces, holes, &controls, &local).IsOk() != 0;
}

[[maybe_unused]] const bool kTurnHolesRegistered = [] {
  fr::turn::GetMillTurnHooks().recognizeHoles = &RecognizeTurnHoles;
  return true;
}();

}  // namespace
