// What the kernel layer adds to a part's cost: walking every face, loop, fin, edge and vertex
// of the corpus's largest STEP part through the interface, against the modelling library's
// own read of the same file; and a mark with going back on a 600-face body. After the
// benchmarks a summary prints both figures against their limits: the walk under 20 % of the
// read, the mark and rollback under 2 ms.

#include "fixtures/GeometryFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/Timing.h"
#include "kernel/pk.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string largestStep() { return fr::fixtures::largestCorpusStep(FR_CORPUS_DIR); }

template <typename Ask>
std::vector<int> listOf(Ask&& ask) {
  int n = 0;
  int* array = nullptr;
  std::vector<int> out;
  if (ask(&n, &array) == PK_ERROR_no_errors && array) out.assign(array, array + n);
  PK_MEMORY_free(array);
  return out;
}

// Every face with its surface, loops and fins (edge, sense, next), every edge with its
// vertices, curve and fins, every vertex with its point. Answers a sum so nothing is skipped.
long walk(PK_BODY_t body) {
  long sum = 0;
  for (PK_FACE_t face : listOf([&](int*n, int**a) { return PK_BODY_ask_faces(body, n, a); })) {
    PK_SURF_t surf = 0;
    PK_FACE_ask_surf(face, &surf);
    sum += surf;
    for (PK_LOOP_t loop : listOf([&](int*n, int**a) { return PK_FACE_ask_loops(face, n, a); })) {
      PK_TOKEN_t type = 0;
      PK_LOOP_ask_type(loop, &type);
      sum += type;
      for (PK_FIN_t fin : listOf([&](int*n, int**a) { return PK_LOOP_ask_fins(loop, n, a); })) {
        PK_EDGE_t edge = 0;
        PK_FIN_t next = 0;
        PK_LOGICAL_t positive = 0;
        PK_FIN_ask_edge(fin, &edge);
        PK_FIN_ask_next_in_loop(fin, &next);
        PK_FIN_is_positive(fin, &positive);
        sum += edge + next + positive;
      }
    }
  }
  for (PK_EDGE_t edge : listOf([&](int*n, int**a) { return PK_BODY_ask_edges(body, n, a); })) {
    PK_VERTEX_t ends[2] = {};
    PK_CURVE_t curve = 0;
    int nFins = 0;
    PK_EDGE_ask_vertices(edge, ends);
    PK_EDGE_ask_curve(edge, &curve);
    PK_EDGE_ask_fins(edge, &nFins, nullptr);
    sum += ends[0] + ends[1] + curve + nFins;
  }
  for (PK_VERTEX_t vertex :
       listOf([&](int*n, int**a) { return PK_BODY_ask_vertices(body, n, a); })) {
    PK_POINT_t point = 0;
    PK_VERTEX_ask_point(vertex, &point);
    sum += point;
  }
  return sum;
}

std::vector<PK_BODY_t> receive(const std::string& path) {
  int n = 0;
  PK_PART_t* parts = nullptr;
  std::vector<PK_BODY_t> bodies;
  if (PK_PART_receive(path.c_str(), nullptr, &n, &parts) == PK_ERROR_no_errors) {
    bodies.assign(parts, parts + n);
  }
  PK_MEMORY_free(parts);
  return bodies;
}

// A plate with 27 x 11 blind holes: 6 + 2 * 297 = 600 faces.
PK_BODY_t plate600() { return fr::fixtures::makeDrilledPlate(27, 11); }

void markAndGoBack(PK_PARTITION_t partition) {
  PK_PMARK_t mark = 0;
  PK_PARTITION_make_pmark(partition, &mark);
  PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  PK_PMARK_delete(1, &mark, nullptr, nullptr);
}

void BM_PlainRead(benchmark::State& state) {
  const std::string path = largestStep();
  if (path.empty()) return state.SkipWithError("no corpus");
  for (auto _ : state) benchmark::DoNotOptimize(fr::fixtures::plainStepRead(path));
}

void BM_KernelRead(benchmark::State& state) {
  const std::string path = largestStep();
  if (path.empty()) return state.SkipWithError("no corpus");
  for (auto _ : state) {
    std::vector<PK_BODY_t> bodies = receive(path);
    PK_ENTITY_delete(static_cast<int>(bodies.size()), bodies.data());
  }
}

void BM_Walk(benchmark::State& state) {
  PK_SESSION_reset();
  const std::vector<PK_BODY_t> bodies = receive(largestStep());
  if (bodies.empty()) return state.SkipWithError("no corpus");
  for (auto _ : state) {
    for (PK_BODY_t body : bodies) benchmark::DoNotOptimize(walk(body));
  }
}

void BM_MarkAndGoBack600(benchmark::State& state) {
  PK_SESSION_reset();
  const PK_BODY_t body = plate600();
  PK_PARTITION_t partition = 0;
  PK_ENTITY_ask_partition(body, &partition);
  for (auto _ : state) markAndGoBack(partition);
}

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KernelRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkAndGoBack600)->Unit(benchmark::kMicrosecond);

using fr::fixtures::medianMs;

void summary() {
  std::printf("\nSummary\n");
  const std::string path = largestStep();
  if (path.empty()) {
    std::printf("  walk: no corpus\n");
  } else {
    const double read = medianMs(5, [&] { fr::fixtures::plainStepRead(path); });
    PK_SESSION_reset();
    const std::vector<PK_BODY_t> bodies = receive(path);
    int faces = 0;
    for (PK_BODY_t body : bodies) {
      int n = 0;
      PK_BODY_ask_faces(body, &n, nullptr);
      faces += n;
    }
    long sink = 0;
    const double walked = medianMs(21, [&] {
      for (PK_BODY_t body : bodies) sink += walk(body);
    });
    benchmark::DoNotOptimize(sink);
    const double share = 100.0 * walked / read;
    std::printf(
        "  walk of %s (%d faces): %.3f ms, %.1f %% of the plain read's %.1f ms "
        "(limit 20 %%): %s\n",
        path.c_str(), faces, walked, share, read, share < 20 ? "met" : "MISSED");
  }
  PK_SESSION_reset();
  const PK_BODY_t body = plate600();
  int faces = 0;
  PK_BODY_ask_faces(body, &faces, nullptr);
  PK_PARTITION_t partition = 0;
  PK_ENTITY_ask_partition(body, &partition);
  const double mark = medianMs(101, [&] { markAndGoBack(partition); });
  std::printf("  mark and rollback on a %d-face body: %.4f ms (limit 2 ms): %s\n", faces, mark,
              mark < 2 ? "met" : "MISSED");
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
