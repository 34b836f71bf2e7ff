// Suppressing one blind hole of the drilled plate (holes 3 mm in radius, 10 mm deep), beside
// the kernel's plain face deletion of the same faces in the same run, on plates of 1, 10, 60
// and 100 holes. Both are undone by going back to a mark outside the timing. Counters: the
// two times and their ratio (suppression over kernel deletion).

#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "geomutil/FRVolumeFeature.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "suppress/FRSmartSuppressor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// The first hole of the drilled plate: radius 3 mm at (14, 12) mm.
constexpr double kHoleX = 0.014, kHoleY = 0.012, kHalfSide = 0.0031;

AFRList<int> ListOf(const std::vector<int>& tags) {
  AFRList<int> list;
  for (int t : tags) list.push(t);
  return list;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_SuppressOneHole(benchmark::State& state) {
  PK_SESSION_reset();
  const int nx = static_cast<int>(state.range(0));
  const int ny = static_cast<int>(state.range(1));
  const PK_BODY_t plate = fr::fixtures::makeDrilledPlate(nx, ny);
  const std::vector<PK_FACE_t> hole = fr::fixtures::facesWithin(plate, kHoleX, kHoleY, kHalfSide);
  // The faces round the hole: the plate's top.
  std::vector<int> base;
  for (int f : hole) {
    MODENT_LIST adjacent;
    (void)MOD_FACE(f).get_adjacent_faces(adjacent);
    for (int i = 0; i < adjacent.num_ents(); ++i) {
      const int a = adjacent.get(i);
      if (std::find(hole.begin(), hole.end(), a) == hole.end() &&
          std::find(base.begin(), base.end(), a) == base.end()) {
        base.push_back(a);
      }
    }
  }
  PK_PARTITION_t partition = 0;
  PK_ENTITY_ask_partition(plate, &partition);
  int faces = 0;
  PK_BODY_ask_faces(plate, &faces, nullptr);
  double suppression = 0, kernel = 0;
  for (auto _ : state) {
    PK_PMARK_t mark = 0;
    PK_PARTITION_make_pmark(partition, &mark);
    FRVolumeFeature feature(ListOf(hole), ListOf(base), FR_VOLUME_DEPRESSION);
    FRSmartSuppressor suppressor;
    MOD_BODY solid;
    auto start = std::chrono::steady_clock::now();
    const int done =
        suppressor.SuppressFeature(MOD_BODY(plate), &feature, FRSmartSuppressorControls(), solid);
    suppression += Seconds(start);
    state.PauseTiming();
    int after = 0;
    PK_BODY_ask_faces(plate, &after, nullptr);
    if (!done || after != faces - 2) state.SkipWithError("suppression failed");
    PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    MODENT_LIST list;
    for (int f : hole) list.push(f);
    start = std::chrono::steady_clock::now();
    const int deleted = MOD_BODY(plate).delete_faces_heal(list);
    kernel += Seconds(start);
    if (!deleted) state.SkipWithError("kernel deletion failed");
    PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    PK_PMARK_delete(1, &mark, nullptr, nullptr);
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["faces"] = faces;
  state.counters["suppress_ms"] = 1e3 * suppression / runs;
  state.counters["kernel_ms"] = 1e3 * kernel / runs;
  state.counters["ratio"] = kernel > 0 ? suppression / kernel : 0.0;
}

BENCHMARK(BM_SuppressOneHole)
    ->Args({1, 1})
    ->Args({10, 1})
    ->Args({10, 6})
    ->Args({10, 10})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
