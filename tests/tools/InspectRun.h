#pragma once

// Running the host program from a test (its answer is read with Json.h).

#include "Json.h"

#include <string>
#include <vector>

namespace fr::kernel_test {

struct ToolRun {
  int exitCode = -1;
  std::string out, err;
  bool timedOut = false;
};

// A limit no verb comes near on any part, even sanitized: only a hang reaches it.
constexpr int kToolSeconds = 300;

// Runs "fabscape ARGS" through the shell (ARGS as a shell would split them). A run over the
// limit is killed: it times out, with exit code -1 and the limit named in err.
ToolRun runFabscape(const std::string& args, int limitSeconds = kToolSeconds);
// Runs "fabscape ARGS" for each ARGS at once, each under the limit; the runs in that order.
std::vector<ToolRun> runFabscapeAtOnce(const std::vector<std::string>& argsList,
                                       int limitSeconds = kToolSeconds);

// The document the run printed; a test failure, and the missing value, when it printed none.
Json documentOf(const ToolRun& run);

// The numbers after every "KEY": in the text, in order (for a test that compares the numbers
// of two answers whatever their place).
std::vector<double> numbersAfter(const std::string& text, const std::string& key);
// The first of them; NaN when there is none.
double numberAfter(const std::string& text, const std::string& key);

}  // namespace fr::kernel_test
