#include "InspectRun.h"

#include "KernelTestSupport.h"

#include <cmath>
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

std::vector<double> numbersAfter(const std::string& text, const std::string& key) {
  std::vector<double> numbers;
  const std::string quoted = "\"" + key + "\": ";
  for (size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at + 1)) {
    const char* start = text.c_str() + at + quoted.size();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    if (end != start) numbers.push_back(value);
  }
  return numbers;
}

double numberAfter(const std::string& text, const std::string& key) {
  const std::vector<double> numbers = numbersAfter(text, key);
  return numbers.empty() ? NAN : numbers.front();
}

}  // namespace fr::kernel_test
