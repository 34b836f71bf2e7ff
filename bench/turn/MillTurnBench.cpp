// What the mill-turn regions and outline cost beside reading the part: for each turned corpus
// part and for a turned shaft of about 600 faces written out and read back, the STEP read, and
// the regions of the body with the outer revolve profile of all its faces about its main
// turning axis, in the same run, and their ratio.

#include "features/CMfgMillTurnRegion.h"
#include "fixtures/CorpusParts.h"
#include "fixtures/Timing.h"
#include "fixtures/TurnFixtures.h"
#include "kernel/fr_kernel.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "turn/millturn/MillTurnProfile.h"
#include "turn/millturn/MillTurnRegions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

std::vector<std::string> TurnedParts() {
  std::vector<std::string> parts;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(FR_CORPUS_DIR) + "/turned", error)) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (ext == ".stp" || ext == ".step") parts.push_back(entry.path().string());
  }
  std::sort(parts.begin(), parts.end());
  return parts;
}

// The 600-face shaft, written once as a STEP file to read like a corpus part.
const std::string& ShaftFile() {
  static const std::string path = [] {
    (void)PK_SESSION_reset();
    const int shaft = fr::fixtures::makeGroovedShaft(150);
    const std::string file =
        (std::filesystem::temp_directory_path() / "fr_turn_bench_shaft.step").string();
    (void)FR_KERNEL_transmit_step(1, &shaft, file.c_str());
    return file;
  }();
  return path;
}

int FaceCount(int body) {
  MODENT_LIST faces;
  return MOD_BODY(body).all_faces(faces);
}

// The regions of the body and the outer revolve profile of all its faces about its main
// axis; the regions and the sheet go.
void OuterProfile(int body, const double point[3], const double axis[3]) {
  {
    int tag = body;
    double a[3] = {axis[0], axis[1], axis[2]}, p[3] = {point[0], point[1], point[2]};
    CMfgList<CMfgMillTurnRegion*> regions;
    RecognizeMillTurnRegion(tag, a, p, regions);
    DeleteMillTurnRegion(regions);
  }
  MODENT_LIST tags;
  (void)MOD_BODY(body).all_faces(tags);
  AFRList<int> faces;
  for (int i = 0; i < tags.num_ents(); ++i) faces.push(tags.get(i));
  int sheet = 0, start = 0;
  FRMap<int, int> map;
  (void)TfrGetOuterRevolveProfile(faces, axis, point, &sheet, &start, &map, nullptr, nullptr);
  if (sheet != 0) (void)PK_ENTITY_delete(1, &sheet);
}

void BM_Read(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    (void)PK_SESSION_reset();
    benchmark::DoNotOptimize(fr::fixtures::readBodies(file).size());
  }
}

void BM_OuterProfile(benchmark::State& state, const std::string& file) {
  (void)PK_SESSION_reset();
  const std::vector<int> bodies = fr::fixtures::readBodies(file);
  double point[3], axis[3];
  if (bodies.empty() || !fr::fixtures::mainTurningAxis(bodies[0], point, axis)) {
    state.SkipWithError("no turned body");
    return;
  }
  for (auto _ : state) OuterProfile(bodies[0], point, axis);
  state.counters["faces"] = FaceCount(bodies[0]);
}

// Read and outline medians side by side, printed after the runs.
void Summarise(const std::vector<std::string>& files) {
  std::printf("\n%-42s %6s %10s %18s %7s\n", "part", "faces", "read ms", "regions+outline ms",
              "ratio");
  for (const std::string& file : files) {
    const double read = fr::fixtures::medianMs(5, [&] {
      (void)PK_SESSION_reset();
      (void)fr::fixtures::readBodies(file);
    });
    (void)PK_SESSION_reset();
    const std::vector<int> bodies = fr::fixtures::readBodies(file);
    double point[3], axis[3];
    if (bodies.empty() || !fr::fixtures::mainTurningAxis(bodies[0], point, axis)) continue;
    const double outline = fr::fixtures::medianMs(5, [&] { OuterProfile(bodies[0], point, axis); });
    std::printf("%-42s %6d %10.2f %18.2f %7.2f\n", fr::fixtures::corpusPartName(file).c_str(),
                FaceCount(bodies[0]), read, outline, outline / read);
  }
}

std::vector<std::string> AllFiles() {
  std::vector<std::string> files = TurnedParts();
  files.push_back(ShaftFile());
  return files;
}

const bool kRegistered = [] {
  for (const std::string& file : AllFiles()) {
    const std::string name = fr::fixtures::corpusPartName(file);
    benchmark::RegisterBenchmark(("BM_Read/" + name).c_str(), BM_Read, file)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_OuterProfile/" + name).c_str(), BM_OuterProfile, file)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

// The parts whose name the benchmark filter (--benchmark_filter=<regex>) finds, all without one.
std::vector<std::string> FilteredFiles(int argc, char** argv) {
  const std::string flag = "--benchmark_filter=";
  std::vector<std::string> files = AllFiles();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.compare(0, flag.size(), flag) != 0) continue;
    const std::regex filter(arg.substr(flag.size()));
    std::vector<std::string> kept;
    for (const std::string& file : files) {
      const std::string name = fr::fixtures::corpusPartName(file);
      if (std::regex_search("BM_Read/" + name, filter) ||
          std::regex_search("BM_OuterProfile/" + name, filter)) {
        kept.push_back(file);
      }
    }
    files = kept;
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> summarised = FilteredFiles(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Summarise(summarised);
  std::remove(ShaftFile().c_str());
  return 0;
}
