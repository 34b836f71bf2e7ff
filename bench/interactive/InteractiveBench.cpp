// The cost of one feature from a pick on a dense part, against the part's read from STEP in
// the same run: a pocket from its floor, a blind hole from its wall, and a counterbored hole
// chained from its counterbore. The part is the 611-face feature plate written to STEP; a
// summary prints each pick's time and its ratio to the read (aim: well under 1).

#include "fixtures/CoreFixtures.h"
#include "fixtures/CorpusParts.h"
#include "fixtures/ModifyFixtures.h"
#include "interactive/extrude/IfrExtrude.h"
#include "interactive/revolve/IfrRevolveFeature.h"
#include "kernel/fr_kernel.h"
#include "kernel/pk.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// The plate's cells are 15 x 20 mm, 30 mm thick; the cells of the first column hold in turn
// a through hole, a blind hole of radius 2.5 mm, a pocket 5 mm deep and a counterbore of
// radius 3.5 mm, 4 mm deep.
constexpr double kX = 0.0075;

std::string plateStep() {
  static const std::string path = [] {
    (void)PK_SESSION_reset();
    const PK_BODY_t plate = fr::fixtures::makeFeaturePlate(22, 10);
    const std::string file =
        (std::filesystem::temp_directory_path() / "fr_interactive_bench_plate.stp").string();
    return plate && FR_KERNEL_transmit_step(1, &plate, file.c_str()) == PK_ERROR_no_errors
               ? file
               : std::string();
  }();
  return path;
}

PK_BODY_t readPlate() {
  const std::string path = plateStep();
  const std::vector<int> bodies =
      path.empty() ? std::vector<int>() : fr::fixtures::readBodies(path);
  return bodies.empty() ? 0 : bodies[0];
}

std::map<std::string, double>& secondsPerRun() {
  static std::map<std::string, double> seconds;
  return seconds;
}

template <typename Work>
void Timed(benchmark::State& state, const char* name, Work work) {
  double total = 0.0;
  int runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!work()) {
      state.SkipWithError("the pick gave no feature");
      return;
    }
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  if (runs) secondsPerRun()[name] = total / runs;
}

void BM_ReadStep(benchmark::State& state) {
  double total = 0.0;
  int runs = 0;
  for (auto _ : state) {
    (void)PK_SESSION_reset();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(readPlate());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  if (runs) secondsPerRun()["read"] = total / runs;
}
BENCHMARK(BM_ReadStep)->Unit(benchmark::kMillisecond);

// The plate read once; the face through the point picked.
PK_FACE_t pickOnPlate(double x, double y, double z) {
  (void)PK_SESSION_reset();
  const PK_BODY_t plate = readPlate();
  return plate ? fr::fixtures::faceAt(plate, x, y, z) : 0;
}

void BM_PocketFromFloor(benchmark::State& state) {
  const PK_FACE_t floor = pickOnPlate(kX, 0.05, 0.025);
  Timed(state, "pocket", [&] {
    IfrExtrusionFeature feature;
    return ExtrudeFromFace(floor, IFR_DEPRESSION, feature, IfrExtrusionControls()).ok();
  });
}
BENCHMARK(BM_PocketFromFloor)->Unit(benchmark::kMillisecond);

// A revolve chained from the wall picked at the point.
void RevolveFromWall(benchmark::State& state, const char* name, double x, double y, double z) {
  const PK_FACE_t wall = pickOnPlate(x, y, z);
  Timed(state, name, [&] {
    AFRList<int> picked;
    picked.append(wall);
    IfrRevolveFeature feature;
    IfrRevFaceChain chain;
    return RevolveFromFacesWithChaining(picked, IFR_DEPRESSION, feature, chain).ok();
  });
}

void BM_BlindHoleFromWall(benchmark::State& state) {
  RevolveFromWall(state, "blind hole", kX + 0.0025, 0.03, 0.025);
}
BENCHMARK(BM_BlindHoleFromWall)->Unit(benchmark::kMillisecond);

void BM_CounterboreChained(benchmark::State& state) {
  RevolveFromWall(state, "counterbore", kX + 0.0035, 0.07, 0.028);
}
BENCHMARK(BM_CounterboreChained)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const auto& s = secondsPerRun();
  std::printf("\nthe feature plate (611 faces) as STEP: %s\n", plateStep().c_str());
  for (const auto& [name, seconds] : s)
    std::printf("  %-12s %9.3f ms\n", name.c_str(), 1e3 * seconds);
  if (s.count("read")) {
    for (const auto& [name, seconds] : s) {
      if (name != "read")
        std::printf("  %-12s %.3f times the read (aim: well under 1)\n", name.c_str(),
                    seconds / s.at("read"));
    }
  }
  benchmark::Shutdown();
  return 0;
}
