// The top and bottom face query for the mill-turn functions, which sit below this folder:
// registered with them when the library loads.

#include "sheetmetal/infrastructure/SMFRRecogManager.h"
#include "turn/millturn/MillTurnHooks.h"

namespace {

int RecognizeMillTurnTopBottomFaces(int body, int face, int secondFace, AFRList<int>& top,
                                    AFRList<int>& bottom) {
  SMFRRecogManager manager(body, face);
  return manager.RecognizeTopBottomFaces(face, secondFace, top, bottom).IsOk() ? 1 : 0;
}

[[maybe_unused]] const bool kMillTurnTopBottomRegistered = [] {
  fr::turn::GetMillTurnHooks().recognizeTopBottomFaces = &RecognizeMillTurnTopBottomFaces;
  return true;
}();

}  // namespace
