// Hole recognition answering the pocket recognisers' single-hole test: pocket recognition
// sits below this folder and reaches it through the hook it declares.

#include "features/FRHoleFeature.h"
#include "holes/FRHoleControls.h"
#include "holes/FRHoleLibrary.h"
#include "pocket/McPocketSetup.h"

namespace {

// 1 when the faces are exactly one hole: one chain whose first hole's shell has every face.
int IsOneHole(const AFRList<int>& faces, double upperLimitDiameter, int bodySense) {
  FRHoleRecogControls controls;
  controls.SetBossFlag(0);
  controls.SetBodySenseValue(bodySense);
  controls.SetUpperLimitDiameter(upperLimitDiameter);
  // Only the given faces: no growing to neighbours.
  const FRHoleLocalControls local(0, 0);
  AFRList<FRHoleFeature*> holes;
  AFRList<FRHoleChain*> chains;
  (void)FRHoleRecognizeHolesLocal(faces, holes, &controls, &local);
  (void)FRHoleCreateChains(holes, chains, nullptr);
  int answer = 0;
  if (chains.num_entry() == 1 && chains[0]) {
    const AFRList<FRHoleFeature*>& members = chains[0]->GetHoleFeatures();
    answer = members.num_entry() > 0 && members[0] &&
                     members[0]->GetShellFaces().num_entry() == faces.num_entry()
                 ? 1
                 : 0;
  }
  (void)FRHoleDeleteChains(chains);
  (void)FRHoleDeleteFeatures(holes);
  return answer;
}

struct PocketHoleTestRegistration {
  PocketHoleTestRegistration() { fr::pocket::RegisterSingleHoleTest(&IsOneHole); }
};
const PocketHoleTestRegistration kPocketHoleTestRegistration;

}  // namespace
