// Costs of the kernel layer that grow with the body: walking the view, copying a body
// (which builds the copy's view) and a mark with going back. Sized by the number of holes
// of a drilled plate (6 + 2 n faces).

#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"

#include <benchmark/benchmark.h>

namespace {

PK_BODY_t plate(const benchmark::State& state) {
  PK_SESSION_reset();
  const int n = static_cast<int>(state.range(0));
  return fr::fixtures::makeDrilledPlate(n, n);
}

void BM_WalkView(benchmark::State& state) {
  const PK_BODY_t body = plate(state);
  for (auto _ : state) {
    long sum = 0;
    int nFaces = 0;
    PK_FACE_t* faces = nullptr;
    PK_BODY_ask_faces(body, &nFaces, &faces);
    for (int i = 0; i < nFaces; ++i) {
      int nLoops = 0;
      PK_LOOP_t* loops = nullptr;
      PK_FACE_ask_loops(faces[i], &nLoops, &loops);
      for (int j = 0; j < nLoops; ++j) {
        int nFins = 0;
        PK_FIN_t* fins = nullptr;
        PK_LOOP_ask_fins(loops[j], &nFins, &fins);
        for (int k = 0; k < nFins; ++k) {
          PK_EDGE_t edge = 0;
          PK_VERTEX_t ends[2] = {};
          PK_FIN_ask_edge(fins[k], &edge);
          PK_EDGE_ask_vertices(edge, ends);
          sum += ends[0];
        }
        PK_MEMORY_free(fins);
      }
      PK_MEMORY_free(loops);
    }
    PK_MEMORY_free(faces);
    benchmark::DoNotOptimize(sum);
  }
}

void BM_CopyBody(benchmark::State& state) {
  const PK_BODY_t body = plate(state);
  for (auto _ : state) {
    PK_BODY_t copy = 0;
    PK_ENTITY_copy(body, &copy);
    PK_ENTITY_delete(1, &copy);
  }
}

void BM_MarkAndGoBack(benchmark::State& state) {
  const PK_BODY_t body = plate(state);
  PK_PARTITION_t partition = 0;
  PK_ENTITY_ask_partition(body, &partition);
  for (auto _ : state) {
    PK_PMARK_t mark = 0;
    PK_PARTITION_make_pmark(partition, &mark);
    PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    PK_PMARK_delete(1, &mark, nullptr, nullptr);
  }
}

BENCHMARK(BM_WalkView)->Arg(1)->Arg(5)->Arg(17);
BENCHMARK(BM_CopyBody)->Arg(1)->Arg(5)->Arg(17);
BENCHMARK(BM_MarkAndGoBack)->Arg(1)->Arg(5)->Arg(17);

}  // namespace

BENCHMARK_MAIN();
