// The automatic recognition of each NIST corpus part and of a 611-face plate of mixed holes
// and pockets through the manager, with every mapper (holes, cavity volumes against the part's
// box as stock, the core's pockets, pockets, patterns), beside a bare STEP read of the same
// part in the same run. After the benchmarks a summary prints, per part, the median read and
// recognition times and their ratio, which should stay at or under 2.

#include "features/CMfgFeatureContainer.h"
#include "fixtures/CoreFixtures.h"
#include "fixtures/CorpusParts.h"
#include "fixtures/Timing.h"
#include "frontend/CFabscapeManager.h"
#include "frontend/CMfgAutomaticProcess.h"
#include "kernel/pk.h"
#include "mappers/CMfgControls.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void Delete(const std::vector<int>& bodies) {
  if (!bodies.empty()) PK_ENTITY_delete(static_cast<int>(bodies.size()), bodies.data());
}

// The feature plate, written once to STEP so that its read is timed like any part's.
std::string PlateStep() {
  static const std::string path = [] {
    const PK_BODY_t plate = fr::fixtures::makeFeaturePlate(22, 10);
    const std::string file =
        (std::filesystem::temp_directory_path() / "fr_frontend_bench_plate.stp").string();
    const bool written =
        plate && FR_KERNEL_transmit_step(1, &plate, file.c_str()) == PK_ERROR_no_errors;
    if (plate) PK_ENTITY_delete(1, &plate);
    return written ? file : std::string();
  }();
  return path;
}

// A block filling the body's box: the stock the cavity-volume mapper measures against.
int BoxStock(int body) {
  PK_BOX_t box;
  if (PK_TOPOL_find_box(body, &box) != PK_ERROR_no_errors) return 0;
  const double* c = box.coord;
  PK_AXIS2_sf_t frame;
  frame.location = {{(c[0] + c[3]) / 2, (c[1] + c[4]) / 2, c[2]}};
  frame.axis = {{0, 0, 1}};
  frame.ref_direction = {{1, 0, 0}};
  PK_BODY_t stock = 0;
  return PK_BODY_create_solid_block(c[3] - c[0], c[4] - c[1], c[5] - c[2], &frame, &stock) ==
                 PK_ERROR_no_errors
             ? stock
             : 0;
}

int Recognise(const std::vector<int>& bodies) {
  int found = 0;
  for (int body : bodies) {
    const int stock = BoxStock(body);
    CFabscapeManager manager;
    manager.Initialize(body);
    CMfgAutomaticProcess process;
    process.SetPatternFlag(1);
    if (stock) {
      process.SetMcVolumeFlag(1);
      CMfgControls controls = process.GetControls();
      controls.SetWIPBody(stock);
      process.SetControls(controls);
    }
    (void)manager.RunProcess(&process);
    found += static_cast<int>(manager.GetFabscape()->GetNumberOfFeatures());
    manager.Terminate();
    if (stock) PK_ENTITY_delete(1, &stock);
  }
  return found;
}

void BM_Read(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    const std::vector<int> bodies = fr::fixtures::readBodies(file);
    state.PauseTiming();
    Delete(bodies);
    state.ResumeTiming();
  }
}

void BM_Recognise(benchmark::State& state, const std::string& file) {
  const std::vector<int> bodies = fr::fixtures::readBodies(file);
  int found = 0;
  for (auto _ : state) found = Recognise(bodies);
  Delete(bodies);
  state.counters["features"] = found;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> parts = fr::fixtures::corpusSteps("nist");
  if (const std::string plate = PlateStep(); !plate.empty()) parts.push_back(plate);
  for (const std::string& file : parts) {
    const std::string name = file.substr(file.rfind('/') + 1);
    benchmark::RegisterBenchmark(("BM_Read/" + name).c_str(), BM_Read, file)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_Recognise/" + name).c_str(), BM_Recognise, file)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\n%-28s %7s %10s %13s %7s\n", "part", "faces", "read ms", "recognise ms", "ratio");
  for (const std::string& file : parts) {
    std::vector<int> bodies;
    const double readMs = fr::fixtures::medianMs(3, [&] {
      Delete(bodies);
      bodies = fr::fixtures::readBodies(file);
    });
    int faces = 0;
    for (int body : bodies) {
      int n = 0;
      if (PK_BODY_ask_faces(body, &n, nullptr) == 0) faces += n;
    }
    const double recogniseMs = fr::fixtures::medianMs(3, [&] { (void)Recognise(bodies); });
    Delete(bodies);
    std::printf("%-28s %7d %10.1f %13.1f %7.2f\n", file.substr(file.rfind('/') + 1).c_str(), faces,
                readMs, recogniseMs, readMs > 0 ? recogniseMs / readMs : 0.0);
  }
  return 0;
}
