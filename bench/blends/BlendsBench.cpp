// The cost of chamfer and fillet recognition: every blend of the corpus's largest STEP part
// recognised, against the modeler's plain convexity walk over the same part's edges in the
// same run; and plates of n x n filleted and chamfered bosses, up to about 600 faces. After
// the benchmarks a summary prints the recognition's share of the walk and the 600-face time
// against its aim of a tenth of a second.

#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "fixtures/BlendFixtures.h"
#include "fixtures/GeometryFixtures.h"
#include "fixtures/Timing.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

std::string largestStep() { return fr::fixtures::largestCorpusStep(FR_CORPUS_DIR); }

PK_BODY_t receiveFirst(const std::string& path) {
  int n = 0;
  PK_PART_t* parts = nullptr;
  PK_BODY_t body = 0;
  if (!path.empty() && PK_PART_receive(path.c_str(), nullptr, &n, &parts) == PK_ERROR_no_errors &&
      n > 0) {
    body = parts[0];
  }
  PK_MEMORY_free(parts);
  return body;
}

int faceCount(PK_BODY_t body) {
  int n = 0;
  PK_BODY_ask_faces(body, &n, nullptr);
  return n;
}

// Bosses of 10 mm with 2 mm fillets and 1 mm chamfers: about 18 faces each.
PK_BODY_t bossPlate(int n) { return fr::fixtures::makeBlendedBossPlate(n, 0.01, 0.005, 0.002, 0.001); }

int recognise(PK_BODY_t body) {
  AFRList<CflFeature*> features;
  (void)CflRecognizeFilletsAndChamfers(body, features);
  const int found = features.num_entry();
  CflDeleteFeatures(features);
  return found;
}

// The modeler's own classification of every edge at its middle.
long convexityWalk(PK_BODY_t body) {
  MODENT_LIST edges;
  MOD_BODY(body).all_edges(edges);
  long sum = 0;
  for (int i = 0; i < edges.num_ents(); ++i) {
    sum += MOD_EDGE(edges.get(i)).coedge().edge_mid_convexity();
  }
  return sum;
}

struct Corpus {
  PK_BODY_t body = 0;
  std::string path;
};

const Corpus& corpus() {
  static const Corpus part = [] {
    Corpus c;
    c.path = largestStep();
    c.body = receiveFirst(c.path);
    return c;
  }();
  return part;
}

PK_BODY_t bossPlateOf(int n) {
  static std::map<int, PK_BODY_t> made;
  auto found = made.find(n);
  if (found == made.end()) found = made.emplace(n, bossPlate(n)).first;
  return found->second;
}

void BM_RecognizeCorpus(benchmark::State& state) {
  if (!corpus().body) return state.SkipWithError("no corpus");
  for (auto _ : state) benchmark::DoNotOptimize(recognise(corpus().body));
  state.counters["faces"] = faceCount(corpus().body);
}

void BM_ConvexityWalkCorpus(benchmark::State& state) {
  if (!corpus().body) return state.SkipWithError("no corpus");
  for (auto _ : state) benchmark::DoNotOptimize(convexityWalk(corpus().body));
}

void BM_RecognizeBossPlate(benchmark::State& state) {
  const PK_BODY_t body = bossPlateOf(static_cast<int>(state.range(0)));
  if (!body) return state.SkipWithError("the plate could not be built");
  for (auto _ : state) benchmark::DoNotOptimize(recognise(body));
  state.counters["faces"] = faceCount(body);
}

BENCHMARK(BM_RecognizeCorpus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvexityWalkCorpus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecognizeBossPlate)->Arg(1)->Arg(2)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);

using fr::fixtures::medianMs;

void summary() {
  std::printf("\nSummary\n");
  if (!corpus().body) {
    std::printf("  corpus: none\n");
  } else {
    long sink = 0;
    const double recognised = medianMs(11, [&] { sink += recognise(corpus().body); });
    const double walked = medianMs(11, [&] { sink += convexityWalk(corpus().body); });
    benchmark::DoNotOptimize(sink);
    std::printf("  %s (%d faces): recognition %.2f ms, convexity walk %.2f ms, ratio %.1f\n",
                corpus().path.c_str(), faceCount(corpus().body), recognised, walked,
                walked > 0 ? recognised / walked : 0.0);
  }
  const PK_BODY_t plate = bossPlateOf(6);
  if (!plate) {
    std::printf("  boss plate: could not be built\n");
    return;
  }
  long sink = 0;
  const double ms = medianMs(11, [&] { sink += recognise(plate); });
  benchmark::DoNotOptimize(sink);
  std::printf("  %d-face boss plate: recognition %.2f ms (aim under 100 ms): %s\n",
              faceCount(plate), ms, ms < 100 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  summary();
  return 0;
}
