// What sheet-metal recognition costs on real parts. For each sheet part of the corpus, in one
// run: its STEP read, everything the host's sheetmetal verb recognises on it (thickness,
// regions with their top and bottom faces, then every feature with holes, cutouts, flanges
// and recreation information), and its flat pattern; the summary prints the recognition and
// the flat pattern together over the read, whose aim is 2 or less. Recognition and flat
// pattern are one host run on the body, sharing one pairing cache, made afresh for each
// timing. The Google benchmarks time the same three steps on the part nearest 300 faces.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "fixtures/CorpusParts.h"
#include "fixtures/Timing.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/infrastructure/SMFRFeature.h"
#include "sheetmetal/infrastructure/SMFRRecogManager.h"
#include "sheetmetal/recognisers/SMFRUnfolder.h"
#include "sheetmetal/regions/FacePairingCache.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

int FaceCount(int body) {
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  return faces.num_ents();
}

// The sheet part whose first body has the face count nearest 300.
const std::string& Part() {
  static const std::string part = [] {
    std::string best;
    int gap = 1 << 30;
    for (const std::string& file : fr::fixtures::corpusSteps("sheet")) {
      (void)PK_SESSION_reset();
      const std::vector<int> bodies = fr::fixtures::readBodies(file);
      if (bodies.empty()) continue;
      const int d = std::abs(FaceCount(bodies[0]) - 300);
      if (d < gap) {
        gap = d;
        best = file;
      }
    }
    return best;
  }();
  return part;
}

// The largest planar face: where the sheet is measured and laid flat, as the host does.
int SeedFace(int body) {
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  int best = 0;
  double most = 0.0;
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    if (face.analytic_type() != 0) continue;
    const double area = face.area();
    if (area > most) {
      most = area;
      best = face.data();
    }
  }
  return best;
}

std::vector<int> Read(const std::string& file) {
  (void)PK_SESSION_reset();
  return fr::fixtures::readBodies(file);
}

using fr::sheetmetal::FacePairingCache;

// The host's recognition of one body: the number of features, -1 when it is no sheet.
int Recognise(int body, FacePairingCache& pairing) {
  int seed = SeedFace(body);
  if (seed == 0) return -1;
  SMFRRecogManager measure(body, seed);
  measure.SetPairingCache(&pairing);
  AFRList<int> opposite;
  double thickness = 0.0;
  if (!measure.ComputeThickness(seed, opposite, thickness).IsOk() || opposite.num_entry() == 0) {
    return -1;
  }
  AFRList<fr::sheetmetal::RegionSummary*> regions =
      fr::sheetmetal::DescribeRegions(body, seed, thickness);
  for (int r = 0; r < regions.num_entry(); ++r) {
    if (!regions[r]->recognized || !regions[r]->referenceFace) continue;
    int reference = regions[r]->referenceFace;
    AFRList<int> across;
    double t = 0.0;
    if (measure.ComputeThickness(reference, across, t).IsOk() && across.num_entry() > 0) {
      int outer = across[0];
      AFRList<int> top;
      AFRList<int> bottom;
      (void)RecognizeTopBottomFaces(reference, outer, top, bottom, &pairing);
    }
  }
  fr::sheetmetal::DeleteRegionSummaries(regions);
  SMFRRecogManager manager(body, seed);
  manager.SetPairingCache(&pairing);
  for (const int type : {31, 32, 11, 28, 29}) (void)manager.SetTypeOption(type, 1, 0);
  int recreation = 1;
  (void)manager.SetIntOption1(recreation);
  (void)manager.RecognizeFeatures(thickness);
  AFRList<SMFRFeature*> features;
  (void)manager.GetFeatures(features);
  return features.num_entry();
}

// The flat pattern laid on the seed face, deleted once made; the reason when none is made.
std::string Flatten(int body, FacePairingCache& pairing) {
  SMFRUnfolder unfolder;
  unfolder.SetPairingCache(&pairing);
  MOD_BODY flat;
  FRMap<int, int> map;
  if (!unfolder.Unfold(MOD_FACE(SeedFace(body)), MOD_BODY(body), flat, map)) {
    const std::string reason = unfolder.GetFailure();
    return reason.empty() ? "not made" : reason;
  }
  (void)flat.delete_body();
  return "";
}

void BM_ReadSheetPart(benchmark::State& state) {
  if (Part().empty()) state.SkipWithError("no sheet corpus");
  for (auto _ : state) benchmark::DoNotOptimize(Read(Part()));
}

void BM_RecogniseSheetPart(benchmark::State& state) {
  if (Part().empty()) state.SkipWithError("no sheet corpus");
  const std::vector<int> bodies = Read(Part());
  if (bodies.empty()) state.SkipWithError("unreadable");
  int found = 0;
  for (auto _ : state) {
    FacePairingCache pairing;
    found = Recognise(bodies[0], pairing);
  }
  state.counters["faces"] = FaceCount(bodies[0]);
  state.counters["features"] = found;
}

void BM_FlattenSheetPart(benchmark::State& state) {
  if (Part().empty()) state.SkipWithError("no sheet corpus");
  const std::vector<int> bodies = Read(Part());
  if (bodies.empty()) state.SkipWithError("unreadable");
  bool made = false;
  for (auto _ : state) {
    FacePairingCache pairing;
    made = Flatten(bodies[0], pairing).empty();
  }
  state.counters["flat"] = made ? 1 : 0;
}

BENCHMARK(BM_ReadSheetPart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecogniseSheetPart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlattenSheetPart)->Unit(benchmark::kMillisecond);

// The machine's load averages, which a shared machine's timings are read against.
std::string LoadAverage() {
  std::FILE* file = std::fopen("/proc/loadavg", "r");
  if (!file) return "unknown";
  char text[64] = {0};
  const bool read = std::fgets(text, sizeof text, file) != nullptr;
  std::fclose(file);
  if (!read) return "unknown";
  std::string load(text);
  // The first three fields: the 1, 5 and 15 minute averages.
  size_t end = 0;
  for (int field = 0; field < 3 && end != std::string::npos; ++field) {
    end = load.find(' ', end == 0 ? 0 : end + 1);
  }
  return load.substr(0, end);
}

double ProcessMs() { return 1e3 * fr::fixtures::processSeconds(); }

// One line per part whose file name holds the text (every part when it is empty): every
// body's recognition and flat pattern over the file's read, by the clock and by processor
// time.
void Summary(const std::string& only) {
  const std::vector<std::string> files = fr::fixtures::corpusSteps("sheet");
  if (files.empty()) return;
  std::printf(
      "\nsheet parts: read, recognition and flat pattern (ms), and (recognition + flat) / "
      "read, aim 2 or less, then the same ratio in processor time; load %s\n",
      LoadAverage().c_str());
  double worst = 0.0;
  double worstCpu = 0.0;
  for (const std::string& file : files) {
    const std::string name = file.substr(file.rfind('/') + 1);
    if (!only.empty() && name.find(only) == std::string::npos) continue;
    std::vector<double> readCpu;
    const double read = fr::fixtures::medianMs(3, [&] {
      const double before = ProcessMs();
      (void)Read(file);
      readCpu.push_back(ProcessMs() - before);
    });
    std::sort(readCpu.begin(), readCpu.end());
    const std::vector<int> bodies = Read(file);
    int faces = 0;
    int features = 0;
    std::string failure;
    // Three host runs, each with caches of its own; the run of the median total is shown.
    std::vector<std::pair<double, double>> runs;
    std::vector<double> runsCpu;
    for (int repeat = 0; repeat < 3; ++repeat) {
      using Clock = std::chrono::steady_clock;
      features = 0;
      failure.clear();
      std::vector<std::unique_ptr<FacePairingCache>> pairings;
      for (size_t b = 0; b < bodies.size(); ++b)
        pairings.push_back(std::make_unique<FacePairingCache>());
      const double startCpu = ProcessMs();
      const auto start = Clock::now();
      for (size_t b = 0; b < bodies.size(); ++b)
        features += std::max(0, Recognise(bodies[b], *pairings[b]));
      const auto recognised = Clock::now();
      for (size_t b = 0; b < bodies.size(); ++b) {
        const std::string why = Flatten(bodies[b], *pairings[b]);
        if (!why.empty() && failure.empty()) failure = why;
      }
      const auto flattened = Clock::now();
      runsCpu.push_back(ProcessMs() - startCpu);
      runs.emplace_back(std::chrono::duration<double, std::milli>(recognised - start).count(),
                        std::chrono::duration<double, std::milli>(flattened - recognised).count());
    }
    std::sort(runs.begin(), runs.end(),
              [](const auto& a, const auto& b) { return a.first + a.second < b.first + b.second; });
    const double recognise = runs[1].first;
    const double flatten = runs[1].second;
    for (const int body : bodies) faces += FaceCount(body);
    const double ratio = read > 0.0 ? (recognise + flatten) / read : 0.0;
    if (ratio > worst) worst = ratio;
    std::sort(runsCpu.begin(), runsCpu.end());
    const double cpuRatio = readCpu[1] > 0.0 ? runsCpu[1] / readCpu[1] : 0.0;
    if (cpuRatio > worstCpu) worstCpu = cpuRatio;
    std::printf(
        "  %-26s %4d faces %3d features  read %8.1f  recognition %8.1f  flat %8.1f  "
        "ratio %6.2f  cpu %6.2f%s%s%s\n",
        name.c_str(), faces, features, read, recognise, flatten, ratio, cpuRatio,
        file == Part() ? "  (the 300-face part)" : "",
        failure.empty() ? "" : "  flat: ", failure.c_str());
  }
  std::printf("  worst ratio %.2f, in processor time %.2f; load %s\n", worst, worstCpu,
              LoadAverage().c_str());
}

}  // namespace

// --sheet_parts=TEXT limits the summary to the parts whose file name holds the text.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string only;
  const std::string flag = "--sheet_parts=";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.compare(0, flag.size(), flag) == 0) only = arg.substr(flag.size());
  }
  benchmark::RunSpecifiedBenchmarks();
  Summary(only);
  benchmark::Shutdown();
  return 0;
}
