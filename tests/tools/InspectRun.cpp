/*
 * Runs the host program through the shell and reads its answer back, as JSON or as bare numbers
 * picked from the text. A single run is a batch of one. The batch gives each run its own output,
 * error and exit code files, numbered by its place in the list, so runs that end in any order
 * still come back in the order asked.
 */
#include "InspectRun.h"

#include "KernelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fr::kernel_test {

std::vector<ToolRun> runFabscapeAtOnce(const std::vector<std::string>& argsList, int limitSeconds) {
  // timeout answers 124 when it stopped a run, 137 when it had to kill it.
  const std::string limit = "timeout -k 10 " + std::to_string(limitSeconds) + " ";
  std::string command;
  std::vector<std::string> outs, errs, codes;
  for (size_t i = 0; i < argsList.size(); ++i) {
    const std::string n = std::to_string(i);
    outs.push_back(tempPath("fabscape" + n + ".out"));
    errs.push_back(tempPath("fabscape" + n + ".err"));
    codes.push_back(tempPath("fabscape" + n + ".code"));
    // The parentheses make the run and its echo one background job, so $? is the status of this
    // run's timeout.
    command += "(" + limit + FR_FABSCAPE + " " + argsList[i] + " >" + outs[i] + " 2>" + errs[i] +
               "; echo $? >" + codes[i] + ") & ";
  }
  // Without the wait the shell could return while runs are still writing the files read below.
  command += "wait";
  (void)std::system(command.c_str());
  std::vector<ToolRun> runs(argsList.size());
  for (size_t i = 0; i < argsList.size(); ++i) {
    ToolRun& run = runs[i];
    const std::string code = fileText(codes[i]);
    // With no code recorded the run counts as failed, not as exit code 0.
    run.exitCode = code.empty() ? -1 : std::atoi(code.c_str());
    run.out = fileText(outs[i]);
    run.err = fileText(errs[i]);
    if (run.exitCode == 124 || run.exitCode == 137) {
      run.timedOut = true;
      run.exitCode = -1;
      run.err +=
          "fabscape " + argsList[i] + ": no end within " + std::to_string(limitSeconds) + " s\n";
    }
    for (const std::string* file : {&outs[i], &errs[i], &codes[i]}) std::remove(file->c_str());
  }
  return runs;
}

ToolRun runFabscape(const std::string& args, int limitSeconds) {
  return runFabscapeAtOnce({args}, limitSeconds).front();
}

Json documentOf(const ToolRun& run) {
  std::string error;
  const Json document = Json::Parse(run.out, &error);
  EXPECT_FALSE(document.IsMissing()) << error << "\n" << run.out;
  return document;
}

std::vector<double> numbersAfter(const std::string& text, const std::string& key) {
  std::vector<double> numbers;
  // The quotes belong to the match, so "size" does not find "below_size".
  const std::string quoted = "\"" + key + "\": ";
  for (size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at + 1)) {
    const char* start = text.c_str() + at + quoted.size();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    // strtod leaves end at start when no number follows, as for a list or a string, and that place
    // is skipped.
    if (end != start) numbers.push_back(value);
  }
  return numbers;
}

double numberAfter(const std::string& text, const std::string& key) {
  const std::vector<double> numbers = numbersAfter(text, key);
  // NaN equals nothing, so a test comparing a missing number fails.
  return numbers.empty() ? NAN : numbers.front();
}

}  // namespace fr::kernel_test
