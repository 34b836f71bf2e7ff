#pragma once

// Running the host program from a test (its answer is read with Json.h).

#include <string>
#include <vector>

namespace fr::kernel_test {

struct ToolRun {
  int exitCode = -1;
  std::string out, err;
};

// Runs "fabscape ARGS" through the shell (ARGS as a shell would split them).
ToolRun runFabscape(const std::string& args);

// The numbers after every "KEY": in the text, in order (the interactive verbs' tests; the
// others read the answer with Json.h).
std::vector<double> numbersAfter(const std::string& text, const std::string& key);
// The first of them; NaN when there is none.
double numberAfter(const std::string& text, const std::string& key);

}  // namespace fr::kernel_test
