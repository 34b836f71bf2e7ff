#pragma once

// What the mill-turn code needs from folders above it: the host's progress function, local
// hole recognition, the feature interaction walk and the sheet-metal top and bottom face
// query. Each folder that provides one sets its entry when the library loads; until then an
// entry is null and the mill-turn code goes on without it (the host is not told, no hole is
// found, links stay, no top or bottom face is found). Single caller thread.

#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"

class CMfgFeature;
class CMfgObject;
class FRHoleFeature;

namespace fr::turn {

// The hole controls of a run. Gathering: the first flag, bosses, holes with protrusions,
// partial holes with interactions, partial bosses and mixed-type holes on, and only the holes
// the given faces start: none is extended to neighbouring faces (the extension only appends
// holes, so the first hole is the same, at a fraction of the cost on a long turned stack).
// Candidates: the first flag, partial holes with interactions, holes with protrusions and
// spherical holes on, bosses and partial bosses off, and no adjacent faces added.
enum class TurnHoleRun { kGathering, kCandidates };

struct MillTurnHooks {
  // The host's answer to a progress code sent without information: 1 go on, 0 stop.
  int (*notifyHost)(int code) = nullptr;
  // Local hole recognition on the faces with the run's controls: the hole features found are
  // appended, the caller's to delete (FRHoleDeleteFeatures). True when recognition ran.
  bool (*recognizeHoles)(const AFRList<int>& faces, TurnHoleRun run,
                         AFRList<FRHoleFeature*>& holes) = nullptr;
  // Unlinks a feature from its parents, children, islands and interacting features.
  void (*removeFeatureLinks)(CMfgFeature* feature) = nullptr;
  // Computes the relations of the features of the list again.
  void (*generateInteractions)(CMfgList<CMfgObject*>& features) = nullptr;
  // The sheet-metal recognition manager on the body and face: 1 when it found the top and
  // bottom faces.
  int (*recognizeTopBottomFaces)(int body, int face, int secondFace, AFRList<int>& top,
                                 AFRList<int>& bottom) = nullptr;
};

MillTurnHooks& GetMillTurnHooks();

// The entries with their defaults. RecognizeHoles mutes the host's notifications for the
// run and deletes the features it found once read calls read on each (a null feature never
// reaches it): true when recognition ran.
int NotifyHost(int code);
template <class Read>
bool RecognizeHoles(const AFRList<int>& faces, TurnHoleRun run, Read&& read);

namespace detail {
bool RunHoleRecognition(const AFRList<int>& faces, TurnHoleRun run, AFRList<FRHoleFeature*>& holes);
void DeleteHoles(AFRList<FRHoleFeature*>& holes);
}  // namespace detail

template <class Read>
bool RecognizeHoles(const AFRList<int>& faces, TurnHoleRun run, Read&& read) {
  AFRList<FRHoleFeature*> holes;
  const bool ran = detail::RunHoleRecognition(faces, run, holes);
  for (int i = 0; i < holes.num_entry() && ran; ++i) {
    if (holes[i]) read(*holes[i]);
  }
  detail::DeleteHoles(holes);
  return ran;
}

}  // namespace fr::turn
