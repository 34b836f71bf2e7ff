// The automatic recognition of each NIST corpus part through the manager, beside a bare
// STEP read of the same part in the same run. After the benchmarks a summary prints, per
// part, the median read and recognition times and their ratio: recognition after the read
// should take no longer than the read itself.

#include "features/CMfgFeatureContainer.h"
#include "fixtures/CorpusParts.h"
#include "fixtures/Timing.h"
#include "frontend/CFabscapeManager.h"
#include "frontend/CMfgAutomaticProcess.h"
#include "kernel/pk.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void Delete(const std::vector<int>& bodies) {
  if (!bodies.empty()) PK_ENTITY_delete(static_cast<int>(bodies.size()), bodies.data());
}

int Recognise(const std::vector<int>& bodies) {
  int found = 0;
  for (int body : bodies) {
    CFabscapeManager manager;
    manager.Initialize(body);
    CMfgAutomaticProcess process;
    (void)manager.RunProcess(&process);
    found += static_cast<int>(manager.GetFabscape()->GetNumberOfFeatures());
    manager.Terminate();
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
  const std::vector<std::string> parts = fr::fixtures::corpusSteps("nist");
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
