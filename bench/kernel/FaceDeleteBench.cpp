// Face deletion of one blind hole on a plate of 60 (10 x 6), through the kernel layer and with
// OpenCASCADE's defeaturing called directly on the same faces in the same run. The layer adds
// the tag bookkeeping and the new view of the body; it should stay within a quarter of the
// direct call. Each layer deletion is undone by going back to a mark, outside the timing.
// The second case runs on a copy of the plate without curves in the plane on its planar
// faces, as parts read from STEP often come; the library then projects the edges again at
// each query unless the layer stores them for the deletion. The third deletes one small
// feature of a large body, healed on a piece round it and on the whole body.

#include "fixtures/LocalDeleteFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/PlaneCurveFixtures.h"
#include "kernel/fr_kernel_facedelete.h"
#include "kernel/pk.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr int kNx = 10, kNy = 6;
// The first hole of the drilled plate: radius 3 mm at (14, 12) mm.
constexpr double kHoleX = 0.014, kHoleY = 0.012, kHalfSide = 0.0031;

void deleteOneHole(benchmark::State& state, bool planeCurves) {
  PK_SESSION_reset();
  PK_BODY_t plate = fr::fixtures::makeDrilledPlate(kNx, kNy);
  if (!planeCurves) plate = fr::fixtures::withoutPlaneCurves(plate);
  if (plate == 0) {
    state.SkipWithError("no plate");
    return;
  }
  const std::vector<PK_FACE_t> hole = fr::fixtures::facesWithin(plate, kHoleX, kHoleY, kHalfSide);
  PK_PARTITION_t partition = 0;
  PK_ENTITY_ask_partition(plate, &partition);
  int faces = 0;
  PK_BODY_ask_faces(plate, &faces, nullptr);
  double layer = 0, direct = 0;
  for (auto _ : state) {
    PK_PMARK_t mark = 0;
    state.PauseTiming();
    PK_PARTITION_make_pmark(partition, &mark);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    int n = 0;
    const PK_ERROR_code_t err =
        PK_FACE_delete(static_cast<int>(hole.size()), hole.data(), PK_FACE_heal_grow,
                       PK_LOGICAL_false, PK_LOGICAL_false, &n, nullptr, nullptr);
    layer += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    int after = 0;
    PK_BODY_ask_faces(plate, &after, nullptr);
    if (err != PK_ERROR_no_errors || after != faces - 2) state.SkipWithError("deletion failed");
    PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    PK_PMARK_delete(1, &mark, nullptr, nullptr);
    const auto directStart = std::chrono::steady_clock::now();
    const int directFaces = fr::fixtures::defeatureDirectly(plate, hole);
    direct += std::chrono::duration<double>(std::chrono::steady_clock::now() - directStart).count();
    if (directFaces != after) state.SkipWithError("direct defeaturing differs");
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["faces"] = faces;
  state.counters["layer_ms"] = 1e3 * layer / runs;
  state.counters["direct_ms"] = 1e3 * direct / runs;
  state.counters["overhead_%"] = direct > 0 ? 100.0 * (layer - direct) / direct : 0.0;
}

void BM_DeleteOneHoleOfSixty(benchmark::State& state) { deleteOneHole(state, true); }
void BM_DeleteOneHoleOfSixtyWithoutPlaneCurves(benchmark::State& state) {
  deleteOneHole(state, false);
}

// One boss's blind hole on a plate of 6 x 6 holed bosses (258 faces), healed on a piece cut
// round the hole and spliced back, against the whole body in the same run.
void BM_DeleteABossHoleOnAPieceAndWhole(benchmark::State& state) {
  PK_SESSION_reset();
  const PK_BODY_t plate = fr::fixtures::makeHoledBossPlate(6, 0.01, 0.002, 0.003);
  if (plate == 0) {
    state.SkipWithError("no plate");
    return;
  }
  // The hole of boss (2, 3): centre (50, 70) mm, floor at 7 mm, top at 10 mm.
  const std::vector<PK_FACE_t> hole = {fr::fixtures::faceAt(plate, 0.052, 0.07, 0.0085),
                                       fr::fixtures::faceAt(plate, 0.051, 0.07, 0.007)};
  PK_PARTITION_t partition = 0;
  PK_ENTITY_ask_partition(plate, &partition);
  int faces = 0;
  PK_BODY_ask_faces(plate, &faces, nullptr);
  double times[2] = {0, 0};
  int decided = 0;
  for (auto _ : state) {
    for (int whole = 0; whole < 2; ++whole) {
      state.PauseTiming();
      PK_PMARK_t mark = 0;
      PK_PARTITION_make_pmark(partition, &mark);
      FR_KERNEL_set_local_face_delete(whole ? PK_LOGICAL_false : PK_LOGICAL_true);
      const int before = FR_KERNEL_ask_local_face_deletes();
      state.ResumeTiming();
      const auto start = std::chrono::steady_clock::now();
      int n = 0;
      const PK_ERROR_code_t err =
          PK_FACE_delete(2, hole.data(), PK_FACE_heal_grow, PK_LOGICAL_false, PK_LOGICAL_true, &n,
                         nullptr, nullptr);
      times[whole] +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      state.PauseTiming();
      decided += FR_KERNEL_ask_local_face_deletes() - before;
      FR_KERNEL_set_local_face_delete(PK_LOGICAL_true);
      int after = 0;
      PK_BODY_ask_faces(plate, &after, nullptr);
      if (err != PK_ERROR_no_errors || after != faces - 2) state.SkipWithError("deletion failed");
      PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      PK_PMARK_delete(1, &mark, nullptr, nullptr);
      state.ResumeTiming();
    }
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["faces"] = faces;
  state.counters["piece_ms"] = 1e3 * times[0] / runs;
  state.counters["whole_ms"] = 1e3 * times[1] / runs;
  state.counters["piece_decided_%"] = 100.0 * decided / runs;
}

BENCHMARK(BM_DeleteOneHoleOfSixty)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DeleteOneHoleOfSixtyWithoutPlaneCurves)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DeleteABossHoleOnAPieceAndWhole)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
