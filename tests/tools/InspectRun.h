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

}  // namespace fr::kernel_test
