// A subtraction through the kernel layer beside the same OpenCASCADE algorithm called
// directly, on a plate with 60 blind holes (126 faces): one new through hole each time. The
// difference is the layer's own work: the tool body's view, the result's view and the tags
// carried over. The plate is put back by a mark after each subtraction (about a microsecond).

#include "fixtures/ModelFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Between the holes of the drilled plate (14 x 12 mm pitch, radius 3 mm), through its 20 mm.
constexpr double kX = 0.007, kY = 0.006, kR = 0.002, kZ0 = -0.001, kZ1 = 0.021;

PK_BODY_t plate() {
  PK_SESSION_reset();
  return fr::fixtures::makeDrilledPlate(10, 6);
}

void BM_SubtractThroughLayer(benchmark::State& state) {
  const PK_BODY_t body = plate();
  PK_PARTITION_t partition = 0;
  PK_ENTITY_ask_partition(body, &partition);
  for (auto _ : state) {
    PK_PMARK_t mark = 0;
    PK_PARTITION_make_pmark(partition, &mark);
    const PK_BODY_t tool = fr::fixtures::makeBar(kX, kY, kR, kZ0, kZ1);
    int n = 0;
    if (PK_BODY_subtract_bodies(body, 1, &tool, &n, nullptr) != PK_ERROR_no_errors || n != 1) {
      state.SkipWithError("the subtraction failed");
    }
    PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    PK_PMARK_delete(1, &mark, nullptr, nullptr);
  }
}

void BM_SubtractDirectly(benchmark::State& state) {
  const PK_BODY_t body = plate();
  for (auto _ : state) {
    const int faces = fr::fixtures::directCylinderCut(body, kX, kY, kR, kZ0, kZ1);
    if (faces != 6 + 2 * 60 + 1) state.SkipWithError("the direct cut failed");
    benchmark::DoNotOptimize(faces);
  }
}

BENCHMARK(BM_SubtractThroughLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubtractDirectly)->Unit(benchmark::kMillisecond);

// Console output, then the layer's time over the direct one.
class OverheadReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With --benchmark_repetitions the median stands for the run.
      if (!run.error_occurred &&
          (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")) {
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintOverhead() const {
    const auto layer = times_.find("BM_SubtractThroughLayer");
    const auto direct = times_.find("BM_SubtractDirectly");
    if (layer == times_.end() || direct == times_.end() || direct->second <= 0) return;
    std::printf("subtraction through the layer %.3f ms, directly %.3f ms: overhead %+.1f%%\n",
                layer->second, direct->second, 100 * (layer->second / direct->second - 1));
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  OverheadReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintOverhead();
  benchmark::Shutdown();
  return 0;
}
