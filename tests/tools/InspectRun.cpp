#include "InspectRun.h"

#include "KernelTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace fr::kernel_test {

ToolRun runFabscape(const std::string& args) {
  const std::string out = tempPath("fabscape.out"), err = tempPath("fabscape.err");
  const std::string command = std::string(FR_FABSCAPE) + " " + args + " >" + out + " 2>" + err;
  const int status = std::system(command.c_str());
  ToolRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = fileText(out);
  run.err = fileText(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  return run;
}

}  // namespace fr::kernel_test
