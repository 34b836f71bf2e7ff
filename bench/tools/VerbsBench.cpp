// The host program's verbs on every part of the corpus (every folder, any case of extension)
// and on a plate of shallow cone dimples written to STEP: recognize, atomic, blends
// --suppress and compare of the part with itself, and on the turned parts recognize
// --mill-turn, each timed against the part's bare STEP read (both the median of three; a verb
// once on a part read in half a second or more). A summary prints each verb's time as a
// multiple of the read and flags any above 10, by the clock and by the process's processor
// time (all its threads: a budgeted operation runs on its own), which a loaded machine
// distorts far less. FR_BENCH_PART names one part to measure instead; FR_BENCH_VERBS a
// comma-separated choice of verbs.

#include "Host.h"
#include "fixtures/CorpusParts.h"
#include "fixtures/ExtremeFixtures.h"
#include "fixtures/Timing.h"
#include "kernel/pk.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Above this multiple of its read a verb is flagged.
constexpr double kFlag = 10.0;

struct Verb {
  const char* name;
  int (*run)(const std::vector<std::string>& args);
  bool twice;  // takes the part twice (A A)
  std::vector<std::string> options;
  const char* folder = nullptr;  // only the parts of this corpus folder; null: every part
};

const std::vector<Verb>& verbs() {
  static const std::vector<Verb> all = {
      {"recognize", fabscape::runRecognize, false, {"--quiet"}},
      {"atomic", fabscape::runAtomic, false, {"--quiet"}},
      {"suppress", fabscape::runBlends, false, {"--quiet", "--suppress"}},
      {"compare", fabscape::runCompare, true, {"--quiet"}},
      {"mill-turn", fabscape::runRecognize, false, {"--quiet", "--mill-turn"}, "turned"},
  };
  return all;
}

bool chosen(const std::string& verb) {
  const char* list = std::getenv("FR_BENCH_VERBS");
  if (!list || !*list) return true;
  const std::string text = std::string(",") + list + ",";
  return text.find("," + verb + ",") != std::string::npos;
}

// Every STEP part under the corpus, folder by folder, and the dimple plate.
std::vector<std::string> parts() {
  if (const char* part = std::getenv("FR_BENCH_PART"); part && *part) return {part};
  std::vector<std::string> files = fr::fixtures::everyCorpusStep();
  const std::string plate = (fs::temp_directory_path() / "fr_tools_bench_dimples.stp").string();
  if (fr::fixtures::writeDimplePlateStep(4, true, plate)) files.push_back(plate);
  return files;
}

std::string shortName(const std::string& path) {
  const fs::path p(path);
  return p.parent_path().filename().string() + "/" + p.filename().string();
}

// Seconds per part and verb ("read" for the read).
using Table = std::map<std::string, std::map<std::string, double>>;
Table& seconds() {
  static Table s;
  return s;
}

// The same in the process's processor time.
Table& cpuSeconds() {
  static Table s;
  return s;
}

// Runs a verb with its JSON sent to /dev/null.
int quietly(const Verb& verb, const std::vector<std::string>& args) {
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  if (std::FILE* null = std::freopen("/dev/null", "w", stdout); !null) return -1;
  int code = -1;
  try {
    code = verb.run(args);
  } catch (...) {
    code = -1;
  }
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::clearerr(stdout);
  return code;
}

void readPart(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    const auto [ms, cpuMs] = fr::fixtures::medianMsAndCpu(3, [&] {
      (void)PK_SESSION_reset();
      int n = 0;
      PK_PART_t* received = nullptr;
      benchmark::DoNotOptimize(PK_PART_receive(path.c_str(), nullptr, &n, &received));
      PK_MEMORY_free(received);
    });
    seconds()[path]["read"] = ms / 1e3;
    cpuSeconds()[path]["read"] = cpuMs / 1e3;
  }
}

// On a part read in less than this many seconds each verb runs three times and its median is
// taken, as the read's is: one stall of the machine (seen to last most of a second) would
// otherwise flag a verb a few reads long.
constexpr double kRepeatBelowRead = 0.5;

void runVerb(benchmark::State& state, const std::string& path, const Verb& verb) {
  std::vector<std::string> args = verb.options;
  args.push_back(path);
  if (verb.twice) args.push_back(path);
  const auto read = seconds()[path].find("read");
  const int repeats = read != seconds()[path].end() && read->second < kRepeatBelowRead ? 3 : 1;
  int code = 0;
  for (auto _ : state) {
    const auto [ms, cpuMs] = fr::fixtures::medianMsAndCpu(repeats, [&] {
      (void)PK_SESSION_reset();
      code = quietly(verb, args);
    });
    seconds()[path][verb.name] = ms / 1e3;
    cpuSeconds()[path][verb.name] = cpuMs / 1e3;
  }
  if (code != 0) state.SkipWithError(("exit code " + std::to_string(code)).c_str());
}

// Each verb's time as a multiple of the part's read in one table; the number of flagged runs.
int printRatios(const char* title, const Table& table, const std::vector<std::string>& files) {
  std::printf("\nEach verb's %s as a multiple of the part's read (* above %.0f):\n", title, kFlag);
  std::printf("%-58s %9s", "part", "read ms");
  for (const Verb& verb : verbs()) std::printf(" %10s", verb.name);
  std::printf("\n");
  int flagged = 0;
  for (const std::string& path : files) {
    const auto found = table.find(path);
    if (found == table.end() || !found->second.count("read")) continue;
    const auto& row = found->second;
    const double read = row.at("read");
    std::printf("%-58s %9.1f", shortName(path).substr(0, 58).c_str(), 1e3 * read);
    for (const Verb& verb : verbs()) {
      const auto t = row.find(verb.name);
      if (t == row.end() || read <= 0) {
        std::printf(" %10s", "-");
        continue;
      }
      const double ratio = t->second / read;
      flagged += ratio > kFlag ? 1 : 0;
      std::printf(" %9.2f%s", ratio, ratio > kFlag ? "*" : " ");
    }
    std::printf("\n");
  }
  std::printf("%d verb runs above %.0f reads\n", flagged, kFlag);
  return flagged;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> files = parts();
  for (const std::string& path : files) {
    const std::string name = shortName(path);
    benchmark::RegisterBenchmark(("read/" + name).c_str(),
                                 [path](benchmark::State& s) { readPart(s, path); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    for (const Verb& verb : verbs()) {
      if (!chosen(verb.name)) continue;
      if (verb.folder && fs::path(path).parent_path().filename().string() != verb.folder) continue;
      benchmark::RegisterBenchmark((std::string(verb.name) + "/" + name).c_str(),
                                   [path, &verb](benchmark::State& s) { runVerb(s, path, verb); })
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  (void)printRatios("time", seconds(), files);
  (void)printRatios("processor time", cpuSeconds(), files);
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) == 3) std::printf("load %.1f %.1f %.1f\n", load[0], load[1], load[2]);
  benchmark::Shutdown();
  // The dimple plate was written for this run only.
  std::error_code ignored;
  for (const std::string& path : files) {
    if (fs::path(path).parent_path() == fs::temp_directory_path()) fs::remove(path, ignored);
  }
  return 0;
}
