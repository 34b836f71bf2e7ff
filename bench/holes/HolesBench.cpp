// What hole recognition costs as a part grows: plates of 10, 100 and 1000 through holes,
// recognised face by face and then chained and layered, with the time per hole (flat when
// the cost is linear in the holes) and its ratio to a plain walk over the plate's faces
// (loops, coedges and surface type of each). Beside them the corpus's NIST parts: the
// STEP read and the recognition of the part read, in the same run.

#include "features/FRHoleFeature.h"
#include "fixtures/CorpusParts.h"
#include "fixtures/HoleFixtures.h"
#include "holes/FRHoleLayer.h"
#include "holes/FRHoleLibrary.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// Grid sides giving 10, 100 and 1000 holes.
void GridOf(int holes, int& nx, int& ny) {
  nx = holes == 10 ? 5 : (holes == 100 ? 10 : 40);
  ny = holes / nx;
}

MOD_BODY Plate(int holes) {
  (void)PK_SESSION_reset();
  int nx = 0, ny = 0;
  GridOf(holes, nx, ny);
  return MOD_BODY(fr::fixtures::makeThroughHoleGrid(nx, ny, 0.003, 0.012, 0.01));
}

void WalkFaces(const MOD_BODY& body) {
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    MODENT_LIST outer, inner;
    face.all_coedges(&outer, &inner);
    benchmark::DoNotOptimize(outer.num_ents() + face.analytic_type());
  }
}

// Seconds per walk over the plate's faces.
double WalkSeconds(const MOD_BODY& body) {
  const int rounds = 5;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) WalkFaces(body);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void Recognise(benchmark::State& state, bool chains) {
  const int holes = static_cast<int>(state.range(0));
  const MOD_BODY body = Plate(holes);
  (void)FRHoleInitializeSession();
  const double walk = WalkSeconds(body);
  double seconds = 0.0;
  int found = 0;
  for (auto _ : state) {
    AFRList<FRHoleFeature*> features;
    AFRList<FRHoleLayer*> layers;
    const auto start = std::chrono::steady_clock::now();
    (void)FRHoleRecognizeHoles(body.data(), features, nullptr);
    if (chains) (void)FRHoleCreateChainsAndLayers(features, layers, nullptr);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    found = features.num_entry();
    state.PauseTiming();
    AFRList<FRHoleChain*> all;
    for (int i = 0; i < layers.num_entry(); ++i) all.add(layers[i]->GetChains());
    (void)FRHoleDeleteLayers(layers);
    (void)FRHoleDeleteChains(all);
    (void)FRHoleDeleteFeatures(features);
    state.ResumeTiming();
  }
  (void)FRHoleTerminateSession();
  state.counters["holes found"] = found;
  state.counters["per hole"] = benchmark::Counter(
      holes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["vs face walk"] =
      walk > 0.0 ? seconds / static_cast<double>(state.iterations()) / walk : 0.0;
}

void BM_RecogniseThroughHoles(benchmark::State& state) { Recognise(state, false); }
void BM_RecogniseAndChainThroughHoles(benchmark::State& state) { Recognise(state, true); }

BENCHMARK(BM_RecogniseThroughHoles)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecogniseAndChainThroughHoles)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

void BM_NistRead(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    (void)PK_SESSION_reset();
    benchmark::DoNotOptimize(fr::fixtures::readBodies(file).size());
  }
}

void BM_NistRecognise(benchmark::State& state, const std::string& file) {
  (void)PK_SESSION_reset();
  const std::vector<int> bodies = fr::fixtures::readBodies(file);
  (void)FRHoleInitializeSession();
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (int body : bodies) {
      AFRList<FRHoleFeature*> features;
      (void)FRHoleRecognizeHoles(body, features, nullptr);
      found += features.num_entry();
      state.PauseTiming();
      (void)FRHoleDeleteFeatures(features);
      state.ResumeTiming();
    }
  }
  (void)FRHoleTerminateSession();
  state.counters["segments"] = found;
}

const bool kNistRegistered = [] {
  const std::vector<std::string> files = fr::fixtures::corpusSteps("nist");
  for (const std::string& file : files) {
    const std::string name = file.substr(file.rfind('/') + 1);
    benchmark::RegisterBenchmark(("BM_NistRead/" + name).c_str(), BM_NistRead, file)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_NistRecognise/" + name).c_str(), BM_NistRecognise, file)
        ->Unit(benchmark::kMillisecond);
  }
  return !files.empty();
}();

}  // namespace

BENCHMARK_MAIN();
