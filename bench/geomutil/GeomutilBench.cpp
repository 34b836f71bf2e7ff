// What the utilities cost as a part grows, on plates of n by n blind holes (6 + 2 n^2
// faces): the convexity of every edge and the loops of every face without caches, and
// again inside a cache bracket once the caches are filled (each answer then checks that
// the model is still the one it was computed from); the outline of all faces of the part;
// and a revolved chain from every hole wall. Counters give the cost per edge, face or hole.

#include "fixtures/PartFixtures.h"
#include "geomutil/FREdgeUtil.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRRegion.h"
#include "geomutil/FRRevFaceUtil.h"
#include "geomutil/FRUtilAttrib.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

MOD_BODY Plate(const benchmark::State& state) {
  (void)PK_SESSION_reset();
  const int n = static_cast<int>(state.range(0));
  return MOD_BODY(fr::fixtures::makeDrilledPlate(n, n));
}

std::vector<int> Tags(const MODENT_LIST& list) {
  std::vector<int> out;
  for (int i = 0; i < list.num_ents(); ++i) out.push_back(list.get(i));
  return out;
}

void Ask(const std::vector<int>& edges, const std::vector<int>& faces) {
  FREdgeUtil e;
  FRFaceUtil f;
  for (const int edge : edges) benchmark::DoNotOptimize(e.GetMidConvexity(MOD_EDGE(edge)));
  for (const int face : faces) {
    MODENT_LIST outer, inner;
    f.GetAllCoedges(MOD_FACE(face), &outer, &inner);
    benchmark::DoNotOptimize(outer.num_ents());
  }
}

void Queries(benchmark::State& state, bool cached) {
  MOD_BODY body = Plate(state);
  MODENT_LIST e, f;
  (void)body.all_edges(e);
  (void)body.all_faces(f);
  const std::vector<int> edges = Tags(e), faces = Tags(f);
  if (cached) {
    FRUtilAttrib::init(body);
    Ask(edges, faces);  // filled once, outside the timing
  }
  for (auto _ : state) Ask(edges, faces);
  if (cached) FRUtilAttrib::cleanup(body);
  state.counters["entities"] = static_cast<double>(edges.size() + faces.size());
  state.counters["per entity"] = benchmark::Counter(
      static_cast<double>(edges.size() + faces.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_QueriesWithoutCaches(benchmark::State& state) { Queries(state, false); }
void BM_QueriesFromCaches(benchmark::State& state) { Queries(state, true); }

void BM_OutlineOfAllFaces(benchmark::State& state) {
  MOD_BODY body = Plate(state);
  MODENT_LIST f;
  (void)body.all_faces(f);
  AFRList<int> faces;
  for (const int face : Tags(f)) faces.push(face);
  for (auto _ : state) {
    const FRRegion region(faces);
    benchmark::DoNotOptimize(region.GetOuterLoops().num_entry());
  }
  state.counters["per face"] =
      benchmark::Counter(faces.num_entry(), benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}

void BM_ChainFromEveryHole(benchmark::State& state) {
  MOD_BODY body = Plate(state);
  MODENT_LIST f;
  (void)body.all_faces(f);
  std::vector<int> walls;
  for (const int face : Tags(f)) {
    if (MOD_FACE(face).analytic_type() == mil_surf_cone) walls.push_back(face);
  }
  for (auto _ : state) {
    for (const int wall : walls) {
      FRRevFaceUtil chain;
      AFRList<int> out;
      benchmark::DoNotOptimize(chain.FRBuildRevChain(wall, out));
    }
  }
  state.counters["per hole"] = benchmark::Counter(
      static_cast<double>(walls.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_QueriesWithoutCaches)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueriesFromCaches)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlineOfAllFaces)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainFromEveryHole)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
