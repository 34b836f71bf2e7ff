#pragma once

// A whole recognition run written out as a test compares it: every feature's id, type,
// faces with their roles, depth, axis, solid volume and interactions, and the result body's
// faces and volume; with the loop's counts beside it.

#include "core/recognition/AfrRejectionMemo.h"
#include "kernel/pk_types.h"

#include <string>

namespace fr::core_test {

struct RunRecord {
  std::string text;
  fr::core::LoopCounts counts;
};

// Runs the core once on the body (opening and closing it), with the loop's memo on or off.
RunRecord RecordRun(PK_BODY_t body, bool memo);

// Runs the core on the body without the memo and then with it, and expects the same record
// and fills, and each build the first run turned down to be built or remembered in the
// second. Answers the second run's counts.
fr::core::LoopCounts ExpectTheSameRunWithAndWithoutTheMemo(PK_BODY_t body);

}  // namespace fr::core_test
