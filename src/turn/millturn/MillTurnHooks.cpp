/*
 * Keeps the one shared table of entries that other folders fill, and gives callers a way to use
 * two of them without testing for null.
 */
#include "turn/millturn/MillTurnHooks.h"

#include "base/messages/FRNotificationHub.h"
#include "features/FRHoleFeature.h"

namespace fr::turn {

MillTurnHooks& GetMillTurnHooks() {
  static MillTurnHooks hooks;
  return hooks;
}

int NotifyHost(int code) {
  const auto notify = GetMillTurnHooks().notifyHost;
  return notify ? notify(code) : 1;
}

namespace detail {

bool RunHoleRecognition(const AFRList<int>& faces, TurnHoleRun run,
                        AFRList<FRHoleFeature*>& holes) {
  const auto recognize = GetMillTurnHooks().recognizeHoles;
  if (!recognize) return false;
  // The mute lasts until this function returns, so it covers the whole recognition run.
  const FRMuteNotifications muted;
  return recognize(faces, run, holes);
}

void DeleteHoles(AFRList<FRHoleFeature*>& holes) {
  if (holes.num_entry() > 0) (void)FRHoleDeleteFeatures(holes);
}

}  // namespace detail

}  // namespace fr::turn
