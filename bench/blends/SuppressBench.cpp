// The cost and reach of chamfer and fillet suppression on every corpus part: for each part,
// the time to read it from STEP beside the time to suppress its recognised chains (local
// surgery, then face deletion and new surfaces for what it leaves), measured in the same
// run, as a multiple of the read, with the share of chains suppressed and whether the result
// passes the check. Recognition is timed apart: it is not part of the suppression.

#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "features/CflFeature.h"
#include "fixtures/CorpusParts.h"
#include "fixtures/Timing.h"
#include "kernel/pk.h"
#include "modeler/handles/MILControls.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

PK_BODY_t readFirst(const std::string& path) {
  int n = 0;
  PK_PART_t* parts = nullptr;
  PK_BODY_t body = 0;
  if (PK_PART_receive(path.c_str(), nullptr, &n, &parts) == PK_ERROR_no_errors && n > 0) {
    body = parts[0];
  }
  PK_MEMORY_free(parts);
  return body;
}

bool passesCheck(PK_BODY_t body) {
  PK_BODY_check_o_t options;
  int n = -1;
  PK_check_fault_t* faults = nullptr;
  const bool ok = PK_BODY_check(body, &options, &n, &faults) == PK_ERROR_no_errors && n == 0;
  PK_MEMORY_free(faults);
  return ok;
}

double volumeOf(PK_BODY_t body) {
  PK_TOPOL_eval_mass_props_o_t options;
  double amount = 0.0;
  double mass = 0.0;
  if (PK_TOPOL_eval_mass_props(1, &body, 0.99, &options, &amount, &mass, nullptr, nullptr,
                               nullptr) != PK_ERROR_no_errors) {
    return 0.0;
  }
  return amount;
}

// How a chain went: surgery leaves no failure row behind, the other roads follow a failure.
const char* roadOf(const CflSmartSuppressor& smart, const CflChain* chain) {
  if (!chain->IsSuppressed()) return "kept";
  if (smart.GetFailureRow(chain) < 0) return "suppressed by surgery";
  switch (smart.GetRoad(chain)) {
    case CflSuppressor::Road::newSurfaces:
      return "suppressed by new surfaces";
    case CflSuppressor::Road::mixed:
      return "suppressed by new surfaces and face deletion";
    default:
      return "suppressed by face deletion";
  }
}

double cpuMs() { return 1.0e3 * fr::fixtures::processSeconds(); }

double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

struct Run {
  double recogniseMs = 0.0;
  double suppressMs = 0.0;
  double suppressCpuMs = 0.0;
  int chains = 0;
  int suppressed = 0;
  bool valid = false;
  int faces = 0;
  double volume = 0.0;
};

Run suppressOnce(const std::string& path) {
  Run run;
  const PK_BODY_t body = readFirst(path);
  if (!body) return run;
  AFRList<CflFeature*> features;
  AFRList<CflChain*> chains;
  auto start = std::chrono::steady_clock::now();
  (void)CflRecognizeFilletsAndChamfers(body, features);
  (void)CflChainChamfils(features, chains);
  run.recogniseMs = msSince(start);
  start = std::chrono::steady_clock::now();
  const double cpuStart = cpuMs();
  CflSmartSuppressor smart;
  (void)CflSuppressAllChains(body, chains, &smart);
  run.suppressMs = msSince(start);
  run.suppressCpuMs = cpuMs() - cpuStart;
  // FR_BENCH_VERBOSE set: each chain, whether it went and by which road, and the FRCflError
  // row surgery left (-1: none; a chain that went by another road failed surgery first).
  const bool verbose = std::getenv("FR_BENCH_VERBOSE") != nullptr;
  if (verbose) {
    for (int i = 0; i < chains.num_entry(); ++i) {
      std::printf("  chain %d: %d blend faces, %s, row %d\n", i,
                  chains[i]->GetFeatureFaces().num_entry(), roadOf(smart, chains[i]),
                  smart.GetFailureRow(chains[i]));
    }
  }
  run.chains = chains.num_entry();
  for (int i = 0; i < chains.num_entry(); ++i) run.suppressed += chains[i]->IsSuppressed() ? 1 : 0;
  run.valid = passesCheck(body);
  (void)PK_BODY_ask_faces(body, &run.faces, nullptr);
  run.volume = volumeOf(body);
  // Each run's body: the median run alone would hide one run ending otherwise.
  if (verbose) {
    std::printf("  run: %d of %d chains suppressed, %d faces, volume %.12e m3\n", run.suppressed,
                run.chains, run.faces, run.volume);
  }
  CflDeleteChains(chains);
  CflDeleteFeatures(features);
  (void)PK_ENTITY_delete(1, &body);
  return run;
}

}  // namespace

// Arguments, both optional: a part name filter (substring of the path) and the number of
// suppression runs per part (3 by default, the median is reported). FR_BENCH_PART names one
// STEP file to measure instead of the corpus, as in the other benchmarks.
int main(int argc, char** argv) {
  const std::string filter = argc > 1 ? argv[1] : "";
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  MILControls::setBodySenseFlag(1);
  if (!CflInitializeSession().ok()) return 1;
  std::vector<std::string> parts;
  if (const char* part = std::getenv("FR_BENCH_PART"); part && *part) {
    parts.emplace_back(part);
  } else {
    for (const char* folder : {"nist", "mfcad", "milled", "sheet", "turned"}) {
      const std::vector<std::string> more = fr::fixtures::corpusSteps(folder);
      parts.insert(parts.end(), more.begin(), more.end());
    }
  }
  if (parts.empty()) std::printf("no corpus parts in %s\n", FR_CORPUS_DIR);
  int chains = 0;
  int suppressed = 0;
  bool allValid = true;
  double readTotal = 0.0;
  double suppressTotal = 0.0;
  for (const std::string& path : parts) {
    if (path.find(filter) == std::string::npos) continue;
    const auto [readMs, readCpuMs] = fr::fixtures::medianMsAndCpu(3, [&] {
      const PK_BODY_t body = readFirst(path);
      if (body) (void)PK_ENTITY_delete(1, &body);
    });
    std::vector<Run> runs;
    for (int i = 0; i < repeats; ++i) runs.push_back(suppressOnce(path));
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.suppressMs < b.suppressMs; });
    const Run& run = runs[runs.size() / 2];
    const double ratio = readMs > 0.0 ? run.suppressMs / readMs : 0.0;
    const double cpuRatio = readCpuMs > 0.0 ? run.suppressCpuMs / readCpuMs : 0.0;
    std::printf(
        "%s: read %.0f ms, recognition %.0f ms, suppression %.0f ms (%.2f reads%s; processor "
        "%.2f reads); %d of %d chains suppressed (%.0f%%); result %s, %d faces, volume %.12e m3\n",
        path.c_str(), readMs, run.recogniseMs, run.suppressMs, ratio,
        ratio > 1.0 ? ", OVER one" : "", cpuRatio, run.suppressed, run.chains,
        run.chains ? 100.0 * run.suppressed / run.chains : 100.0,
        run.valid ? "passes the check" : "FAILS the check", run.faces, run.volume);
    chains += run.chains;
    suppressed += run.suppressed;
    allValid = allValid && run.valid;
    readTotal += readMs;
    suppressTotal += run.suppressMs;
  }
  std::printf(
      "\nSummary: %d of %d chains suppressed (%.0f%%, aim 90%%); every result %s; "
      "suppression %.0f ms against reading %.0f ms\n",
      suppressed, chains, chains ? 100.0 * suppressed / chains : 100.0,
      allValid ? "passes the check" : "does NOT pass the check", suppressTotal, readTotal);
  (void)CflTerminateSession();
  return 0;
}
