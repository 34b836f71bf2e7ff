// What the kernel layer adds to a part's cost: walking every face, loop, fin, edge and vertex
// of the corpus's largest STEP part through the interface, against the modelling library's
// own read of the same file; and going back to a mark after a real change of a 600-face body
// (one hole's faces deleted, a bar subtracted, the body moved), timed beside the change
// itself. After the benchmarks a summary prints the figures against their limits: the walk
// under 20 % of the read, each rollback under 2 ms.

#include "fixtures/GeometryFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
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

// The changes a rollback undoes. The plate's holes: radius 3 mm on a 14 x 12 mm grid from
// (14, 12) mm, 20 mm thick.
enum class Change { deleteHole, subtractBar, move };
constexpr Change kChanges[] = {Change::deleteHole, Change::subtractBar, Change::move};

const char* nameOf(Change change) {
  switch (change) {
    case Change::deleteHole:
      return "deleting one hole's faces";
    case Change::subtractBar:
      return "subtracting a bar";
    case Change::move:
      return "moving the body";
  }
  return "";
}

// The 600-face plate, and what each change needs made beforehand (outside any timing).
struct Plate {
  Plate() {
    PK_SESSION_reset();
    body = plate600();
    PK_ENTITY_ask_partition(body, &partition);
    PK_BODY_ask_faces(body, &faces, nullptr);
    hole = fr::fixtures::facesWithin(body, 0.014, 0.012, 0.0031);
    PK_TRANSF_create_translation(PK_VECTOR_t{{0.001, 0.002, 0.003}}, &shift);
  }
  PK_BODY_t body = 0;
  PK_PARTITION_t partition = 0;
  int faces = 0;
  std::vector<PK_FACE_t> hole;
  PK_TRANSF_t shift = 0;
};

// What a change needs made after the mark: the bar to subtract, between four holes and
// through the plate.
PK_BODY_t prepare(Change change) {
  return change == Change::subtractBar ? fr::fixtures::makeBar(0.007, 0.006, 0.002, -0.001, 0.021)
                                       : 0;
}

bool apply(Change change, const Plate& plate, PK_BODY_t tool) {
  int n = 0;
  switch (change) {
    case Change::deleteHole:
      return PK_FACE_delete(static_cast<int>(plate.hole.size()), plate.hole.data(),
                            PK_FACE_heal_grow, PK_LOGICAL_false, PK_LOGICAL_false, &n, nullptr,
                            nullptr) == PK_ERROR_no_errors;
    case Change::subtractBar:
      return PK_BODY_subtract_bodies(plate.body, 1, &tool, &n, nullptr) == PK_ERROR_no_errors &&
             n == 1;
    case Change::move:
      return PK_BODY_transform(plate.body, plate.shift, 0) == PK_ERROR_no_errors;
  }
  return false;
}

void rollback(PK_PMARK_t mark) {
  PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  PK_PMARK_delete(1, &mark, nullptr, nullptr);
}

// The change alone, from a mark made just before it; going back is not timed.
void BM_Change(benchmark::State& state) {
  const Change change = kChanges[state.range(0)];
  const Plate plate;
  for (auto _ : state) {
    state.PauseTiming();
    PK_PMARK_t mark = 0;
    PK_PARTITION_make_pmark(plate.partition, &mark);
    const PK_BODY_t tool = prepare(change);
    state.ResumeTiming();
    const bool done = apply(change, plate, tool);
    state.PauseTiming();
    if (!done) state.SkipWithError("the change failed");
    rollback(mark);
    state.ResumeTiming();
  }
  state.SetLabel(nameOf(change));
}

// Going back to the mark after the change; only the rollback is timed.
void BM_RollbackAfterChange(benchmark::State& state) {
  const Change change = kChanges[state.range(0)];
  const Plate plate;
  for (auto _ : state) {
    state.PauseTiming();
    PK_PMARK_t mark = 0;
    PK_PARTITION_make_pmark(plate.partition, &mark);
    if (!apply(change, plate, prepare(change))) state.SkipWithError("the change failed");
    state.ResumeTiming();
    PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    state.PauseTiming();
    PK_PMARK_delete(1, &mark, nullptr, nullptr);
    int faces = 0;
    PK_BODY_ask_faces(plate.body, &faces, nullptr);
    if (faces != plate.faces) state.SkipWithError("the rollback left another body");
    state.ResumeTiming();
  }
  state.SetLabel(nameOf(change));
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

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KernelRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Change)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
// Each timed rollback needs an untimed change before it, which may take seconds: a fixed
// count keeps the run short.
BENCHMARK(BM_RollbackAfterChange)->DenseRange(0, 2)->Iterations(10)->Unit(benchmark::kMillisecond);

// One timing, in milliseconds.
template <typename Run>
double elapsedMs(Run&& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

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
  const Plate plate;
  constexpr size_t kRepeats = 7;
  for (Change change : kChanges) {
    std::vector<double> changed, rolledBack;
    for (size_t i = 0; i < kRepeats; ++i) {
      PK_PMARK_t mark = 0;
      PK_PARTITION_make_pmark(plate.partition, &mark);
      const PK_BODY_t tool = prepare(change);
      bool done = false;
      changed.push_back(elapsedMs([&] { done = apply(change, plate, tool); }));
      rolledBack.push_back(elapsedMs(
          [&] { PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }));
      PK_PMARK_delete(1, &mark, nullptr, nullptr);
      if (!done) break;
    }
    if (changed.size() < kRepeats) {
      std::printf("  %s on a %d-face body: the change failed\n", nameOf(change), plate.faces);
      continue;
    }
    std::sort(changed.begin(), changed.end());
    std::sort(rolledBack.begin(), rolledBack.end());
    const double back = rolledBack[rolledBack.size() / 2];
    std::printf(
        "  rollback after %s on a %d-face body: %.3f ms, the change itself %.3f ms "
        "(limit 2 ms): %s\n",
        nameOf(change), plate.faces, back, changed[changed.size() / 2],
        back < 2 ? "met" : "MISSED");
  }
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
