// What the recognisers' most frequent questions cost: the convexity of every edge and the
// simplified type of every face of a part, each beside a plain walk over the same entities
// (every edge's coedge and partner; every face's surface) measured in the same run. The
// counters give the cost per edge or face and its ratio to the walk. Parts: the largest
// corpus part (by faces; skipped without the corpus) and a plate of 17 by 17 blind holes
// (584 faces).

#include "fixtures/CorpusParts.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The corpus part with the most faces; 0 without the corpus.
PK_BODY_t largestCorpusPart() {
  PK_BODY_t best = 0;
  int bestFaces = 0;
  for (const char* folder : {"nist", "mfcad"}) {
    for (const std::string& file : fr::fixtures::corpusSteps(folder)) {
      int n = 0;
      PK_PART_t* parts = nullptr;
      if (PK_PART_receive(file.c_str(), nullptr, &n, &parts) != 0) continue;
      for (int i = 0; i < n; ++i) {
        const int faces = MOD_BODY(parts[i]).num_faces();
        if (faces > bestFaces) {
          bestFaces = faces;
          best = parts[i];
        }
      }
      PK_MEMORY_free(parts);
    }
  }
  return best;
}

PK_BODY_t partFor(const benchmark::State& state) {
  PK_SESSION_reset();
  return state.range(0) == 0 ? largestCorpusPart() : fr::fixtures::makeDrilledPlate(17, 17);
}

std::vector<int> listOf(const MODENT_LIST& list) {
  std::vector<int> out;
  for (int i = 0; i < list.num_ents(); ++i) out.push_back(list.get(i));
  return out;
}

// The walk the classification is measured against: each edge's coedge and its partner.
void walkEdges(const std::vector<int>& edges) {
  long sum = 0;
  for (int e : edges) sum += MOD_EDGE(e).coedge().partner().data();
  benchmark::DoNotOptimize(sum);
}

// Each face's surface.
void walkFaces(const std::vector<int>& faces) {
  long sum = 0;
  for (int f : faces) sum += MOD_FACE(f).geometry().data();
  benchmark::DoNotOptimize(sum);
}

template <class F>
double secondsOf(F f) {
  const Clock::time_point start = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The fastest of a few walks: the reference the ratios divide by.
template <class F>
double walkSeconds(F walk) {
  double best = secondsOf(walk);
  for (int i = 0; i < 4; ++i) best = std::min(best, secondsOf(walk));
  return best;
}

void report(benchmark::State& state, double seconds, double walk, std::size_t n, const char* unit) {
  const double perPass = seconds / static_cast<double>(state.iterations());
  state.counters[std::string("us_per_") + unit] = perPass / static_cast<double>(n) * 1e6;
  state.counters["walk_us_per_" + std::string(unit)] = walk / static_cast<double>(n) * 1e6;
  state.counters["ratio_to_walk"] = perPass / walk;
  state.counters[unit + std::string("s")] = static_cast<double>(n);
}

void BM_EdgeConvexity(benchmark::State& state) {
  const MOD_BODY body(partFor(state));
  if (body.isNULL()) {
    state.SkipWithError("no part");
    return;
  }
  MODENT_LIST list;
  body.all_edges(list);
  const std::vector<int> edges = listOf(list);
  const double walk = walkSeconds([&] { walkEdges(edges); });
  double total = 0.0;
  for (auto _ : state) {
    total += secondsOf([&] {
      int concave = 0;
      for (int e : edges) concave += MOD_EDGE(e).coedge().edge_mid_convexity() == MIL_EDGE_CONCAVE;
      benchmark::DoNotOptimize(concave);
    });
  }
  report(state, total, walk, edges.size(), "edge");
}

// The first pass types every face (and writes the records of spline faces); the following
// passes read them.
void BM_FaceSimplifiedType(benchmark::State& state) {
  const MOD_BODY body(partFor(state));
  if (body.isNULL()) {
    state.SkipWithError("no part");
    return;
  }
  MODENT_LIST list;
  body.all_faces(list);
  const std::vector<int> faces = listOf(list);
  const double walk = walkSeconds([&] { walkFaces(faces); });
  auto typeAll = [&] {
    int planes = 0;
    for (int f : faces) planes += MOD_FACE(f).analytic_type() == mil_surf_plane;
    benchmark::DoNotOptimize(planes);
  };
  const double first = secondsOf(typeAll);
  double total = 0.0;
  for (auto _ : state) total += secondsOf(typeAll);
  report(state, total, walk, faces.size(), "face");
  state.counters["first_pass_us_per_face"] = first / static_cast<double>(faces.size()) * 1e6;
}

// Argument 0: the largest corpus part; 1: the drilled plate.
BENCHMARK(BM_EdgeConvexity)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FaceSimplifiedType)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
