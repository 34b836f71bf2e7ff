// libFuzzer target: the text of a turn-profile definition file, and the mirror image of every
// definition read from it.

#include "turn/FRTurnProfileDef.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AFRList<FRTurnProfileDef*> defs;
  std::vector<fr::turn::TurnProfileProblem> problems;
  (void)fr::turn::ReadTurnProfileText(reinterpret_cast<const char*>(data), size, defs, problems);
  // Whatever was read is walked: every segment of every definition, and every name.
  for (int i = 0; i < defs.num_entry(); ++i) {
    AFRList<FRGenericProfileSegmentDef*> segments;
    defs[i]->GetSegments(segments);
    for (int k = 0; k < segments.num_entry(); ++k) {
      (void)segments[k]->GetStartPos().distance(segments[k]->GetEndPos());
    }
    for (int k = 0; k < defs[i]->GetNumNames(); ++k) (void)defs[i]->GetNames()[k][0];
  }
  fr::turn::DeleteTurnProfileDefs(defs);
  return 0;
}
