// The cost of the recognition core on the corpus's largest STEP part: the whole run through
// the flat interface, beside the face model's build and classification alone and a plain
// walk over the faces' loops in the same run; and the part's reading from STEP. A summary
// prints each per face and the run against the read. The core run also counts the features
// filled into the part, the candidates built and turned down, and those turned down from
// what the loop remembered (FR_BENCH_NO_MEMO=1 runs without it). The same run on every part
// of every corpus folder, against that part's read (the median of three, of one for a part
// whose read passes half a second), by the clock and in processor time, flags each part the
// run takes more than one read on. FR_BENCH_PART names another part for both, or "plate" for
// a 611-face plate of 220 machined features. The core run on plates of 10 to 2000 through
// holes prints its time per hole (the aim: flat as the plate grows), the run as a multiple
// of the plate's read from STEP, and its processor time per hole (which the machine's load
// moves less); FR_BENCH_HOLES="300,3000" adds plates of about those many holes
// under the same name, and FR_BENCH_PLATE_DIR keeps the plates' STEP files in a folder.
// --benchmark_filter=BM_AtomicHolePlate runs the plates alone, without the corpus table.

#include "core/AfrBody.h"
#include "core/control/AfrGlobals.h"
#include "core/control/AfrSession.h"
#include "core/recognition/AfrRecognition.h"
#include "core/recognition/AfrRejectionMemo.h"
#include "fixtures/CoreFixtures.h"
#include "fixtures/CorpusParts.h"
#include "fixtures/GeometryFixtures.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/Timing.h"
#include "kernel/fr_kernel.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// The feature plate of 611 faces, written once to a STEP file beside the working directory's
// temporary files so that its read is timed like any part's.
std::string featurePlateStep() {
  static const std::string path = [] {
    (void)PK_SESSION_reset();
    const PK_BODY_t plate = fr::fixtures::makeFeaturePlate(22, 10);
    const std::string file =
        (std::filesystem::temp_directory_path() / "fr_core_bench_plate.stp").string();
    return plate && FR_KERNEL_transmit_step(1, &plate, file.c_str()) == PK_ERROR_no_errors
               ? file
               : std::string();
  }();
  return path;
}

// FR_BENCH_PART names another STEP part to measure instead of the largest; "plate" names the
// feature plate.
std::string largestStep() {
  if (const char* part = std::getenv("FR_BENCH_PART"); part && *part)
    return std::string(part) == "plate" ? featurePlateStep() : part;
  return fr::fixtures::largestCorpusStep(FR_CORPUS_DIR);
}

PK_BODY_t receiveFirst(const std::string& path) {
  int n = 0;
  PK_PART_t* parts = nullptr;
  PK_BODY_t body = 0;
  if (!path.empty() && PK_PART_receive(path.c_str(), nullptr, &n, &parts) == PK_ERROR_no_errors &&
      n > 0)
    body = parts[0];
  PK_MEMORY_free(parts);
  return body;
}

int faceCount(PK_BODY_t body) { return MOD_BODY(body).num_faces(); }

std::map<std::string, double>& secondsPerRun() {
  static std::map<std::string, double> seconds;
  return seconds;
}

// Runs the work on a fresh session with the part read once per benchmark.
template <typename Work>
void Run(benchmark::State& state, const char* name, Work work) {
  const std::string path = largestStep();
  (void)PK_SESSION_reset();
  PK_BODY_t body = receiveFirst(path);
  if (!body) {
    state.SkipWithError("no corpus part");
    return;
  }
  const int faces = faceCount(body);
  double total = 0.0;
  int runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    work(body);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  state.counters["faces"] = faces;
  if (runs) {
    secondsPerRun()[name] = total / runs;
    state.counters["us_per_face"] = 1e6 * total / runs / faces;
  }
}

// A whole run of the recognition core on the body.
void runCore(PK_BODY_t body) {
  (void)afr_initialize(body, "bench");
  int resultBody = 0;
  void* result = nullptr;
  benchmark::DoNotOptimize(afr_recog_atomic_features(body, resultBody, result));
  (void)afr_delete_atomic_features(result);
  (void)afr_terminate(body);
}

void BM_ReadStep(benchmark::State& state) {
  const std::string path = largestStep();
  double total = 0.0;
  int runs = 0;
  for (auto _ : state) {
    (void)PK_SESSION_reset();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(receiveFirst(path));
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  if (runs) secondsPerRun()["read"] = total / runs;
}
BENCHMARK(BM_ReadStep)->Unit(benchmark::kMillisecond);

// FR_BENCH_NO_MEMO=1 times the runs without the memo of turned-down candidates.
bool MemoOn() {
  const char* off = std::getenv("FR_BENCH_NO_MEMO");
  return !(off && *off == '1');
}

void BM_AtomicRecognition(benchmark::State& state) {
  fr::core::LoopCounts counts;
  Run(state, "atomic", [&counts](PK_BODY_t body) {
    (void)afr_initialize(body, "bench");
    fr::core::RecognitionRun run;
    run.rememberRejections = MemoOn();
    int resultBody = 0;
    void* result = nullptr;
    benchmark::DoNotOptimize(fr::core::RecogniseAtomicFeatures(body, resultBody, result, run));
    (void)afr_delete_atomic_features(result);
    (void)afr_terminate(body);
    counts = run.counts;
  });
  state.counters["fills"] = counts.fills;
  state.counters["rejected_builds"] = counts.rejectedBuilds;
  state.counters["remembered"] = counts.remembered;
}
BENCHMARK(BM_AtomicRecognition)->Unit(benchmark::kMillisecond);

void BM_FaceModel(benchmark::State& state) {
  Run(state, "face model", [](PK_BODY_t body) {
    afr_globals globals;
    AFR_BODY model{MOD_BODY(body)};
    benchmark::DoNotOptimize(model.Initialise());
  });
}
BENCHMARK(BM_FaceModel)->Unit(benchmark::kMillisecond);

void BM_PlainFaceWalk(benchmark::State& state) {
  Run(state, "walk", [](PK_BODY_t body) {
    MODENT_LIST faces;
    MOD_BODY(body).all_faces(faces);
    int loops = 0;
    for (int i = 0; i < faces.num_ents(); ++i) {
      MODENT_LIST l;
      loops += MOD_FACE(faces.get(i)).all_loops(l);
    }
    benchmark::DoNotOptimize(loops);
  });
}
BENCHMARK(BM_PlainFaceWalk)->Unit(benchmark::kMillisecond);

std::map<int, double>& cpuSecondsPerHole() {
  static std::map<int, double> seconds;
  return seconds;
}

std::map<int, double>& secondsPerHole() {
  static std::map<int, double> seconds;
  return seconds;
}

// The plates' core runs as multiples of their STEP reads, by holes.
std::map<int, double>& readsPerPlate() {
  static std::map<int, double> reads;
  return reads;
}

// Seconds to read the body back from STEP, as a host would get it; 0 when it cannot be
// written. FR_BENCH_PLATE_DIR names a folder to keep the plates' files in (for the host
// program's runs), else they are written to the temporary folder and removed.
double PlateReadSeconds(PK_BODY_t body, int holes) {
  const char* keep = std::getenv("FR_BENCH_PLATE_DIR");
  const std::filesystem::path dir =
      keep && *keep ? std::filesystem::path(keep) : std::filesystem::temp_directory_path();
  const std::string file =
      (dir / ("fr_core_bench_holes_" + std::to_string(holes) + ".stp")).string();
  if (FR_KERNEL_transmit_step(1, &body, file.c_str()) != PK_ERROR_no_errors) return 0.0;
  int n = 0;
  PK_PART_t* parts = nullptr;
  const auto start = std::chrono::steady_clock::now();
  const bool read = PK_PART_receive(file.c_str(), nullptr, &n, &parts) == PK_ERROR_no_errors;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (int i = 0; i < n; ++i) (void)PK_ENTITY_delete(1, &parts[i]);
  PK_MEMORY_free(parts);
  if (!(keep && *keep)) std::filesystem::remove(file);
  return read ? seconds : 0.0;
}

// A square-ish grid of n through holes.
void BM_AtomicHolePlate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int nx = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  const int ny = (n + nx - 1) / nx;
  double total = 0.0, read = 0.0, cpu = 0.0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    (void)PK_SESSION_reset();
    const PK_BODY_t body = fr::fixtures::makeThroughHoleGrid(nx, ny, 0.002, 0.008, 0.01);
    read += PlateReadSeconds(body, nx * ny);
    state.ResumeTiming();
    const double cpuStart = fr::fixtures::processSeconds();
    const auto start = std::chrono::steady_clock::now();
    runCore(body);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += fr::fixtures::processSeconds() - cpuStart;
    ++runs;
  }
  if (runs) {
    secondsPerHole()[nx * ny] = total / runs / (nx * ny);
    cpuSecondsPerHole()[nx * ny] = cpu / runs / (nx * ny);
    state.counters["holes"] = nx * ny;
    state.counters["ms_per_hole"] = 1e3 * total / runs / (nx * ny);
    if (read > 0.0) readsPerPlate()[nx * ny] = total / read;
  }
}
BENCHMARK(BM_AtomicHolePlate)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A part's read and core run, each the median of its repeats, by the clock and in processor
// time.
struct PartCost {
  int faces = 0;
  double readMs = 0.0, readCpuMs = 0.0, coreMs = 0.0, coreCpuMs = 0.0;
};

std::map<std::string, PartCost>& corpusCosts() {
  static std::map<std::string, PartCost> costs;
  return costs;
}

// A large part is read and run once, so that the whole corpus takes a few minutes.
constexpr double kOnceAboveMs = 500.0;

void BM_CorpusPart(benchmark::State& state, const std::string& path) {
  PartCost cost;
  for (auto _ : state) {
    PK_BODY_t body = 0;
    const auto read = [&] {
      (void)PK_SESSION_reset();
      body = receiveFirst(path);
    };
    std::tie(cost.readMs, cost.readCpuMs) = fr::fixtures::medianMsAndCpu(1, read);
    const int repeats = cost.readMs > kOnceAboveMs ? 1 : 3;
    if (repeats > 1)
      std::tie(cost.readMs, cost.readCpuMs) = fr::fixtures::medianMsAndCpu(repeats, read);
    if (!body) {
      state.SkipWithError("unreadable part");
      return;
    }
    cost.faces = faceCount(body);
    std::tie(cost.coreMs, cost.coreCpuMs) =
        fr::fixtures::medianMsAndCpu(repeats, [&] { runCore(body); });
  }
  corpusCosts()[path] = cost;
  state.counters["faces"] = cost.faces;
  state.counters["reads"] = cost.readMs > 0.0 ? cost.coreMs / cost.readMs : 0.0;
}

// Every corpus part, or the one FR_BENCH_PART names.
void RegisterCorpusParts() {
  const char* named = std::getenv("FR_BENCH_PART");
  const std::vector<std::string> parts =
      named && *named ? std::vector<std::string>{largestStep()} : fr::fixtures::everyCorpusStep();
  for (const std::string& path : parts) {
    const std::filesystem::path p(path);
    const std::string name =
        "corpus/" + p.parent_path().filename().string() + "/" + p.filename().string();
    benchmark::RegisterBenchmark(name.c_str(), BM_CorpusPart, path)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
}

void PrintCorpusTable() {
  if (corpusCosts().empty()) return;
  std::printf(
      "\nthe core run on each corpus part as a multiple of its read (* above one read):\n"
      "%-56s %6s %9s %8s %8s\n",
      "part", "faces", "read ms", "clock", "cpu");
  int above = 0, aboveClock = 0;
  for (const auto& [path, cost] : corpusCosts()) {
    const std::filesystem::path p(path);
    const std::string name = p.parent_path().filename().string() + "/" + p.filename().string();
    const double clock = cost.readMs > 0.0 ? cost.coreMs / cost.readMs : 0.0;
    const double cpu = cost.readCpuMs > 0.0 ? cost.coreCpuMs / cost.readCpuMs : 0.0;
    const bool flag = cpu > 1.0;
    above += flag;
    aboveClock += clock > 1.0;
    std::printf("%-56s %6d %9.1f %7.2f%s %7.2f%s\n", name.c_str(), cost.faces, cost.readMs, clock,
                clock > 1.0 ? "*" : " ", cpu, flag ? "*" : " ");
  }
  std::printf("%d of %zu parts above one read by the clock, %d in processor time\n", aboveClock,
              corpusCosts().size(), above);
}

// FR_BENCH_HOLES="300,3000" runs plates of those many holes besides the usual ones.
void RegisterPlatesAsked() {
  const char* asked = std::getenv("FR_BENCH_HOLES");
  for (const char* at = asked; at && *at;) {
    char* end = nullptr;
    const long holes = std::strtol(at, &end, 10);
    if (end == at) break;
    if (holes > 0) {
      // Named as the usual plates, so that a filter that picks those picks these too.
      benchmark::RegisterBenchmark("BM_AtomicHolePlate", BM_AtomicHolePlate)
          ->Arg(holes)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    }
    at = *end == ',' ? end + 1 : end;
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterCorpusParts();
  RegisterPlatesAsked();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  (void)PK_SESSION_reset();
  const int faces = faceCount(receiveFirst(largestStep()));
  std::printf("\n%s: %d faces\n", largestStep().c_str(), faces);
  for (const auto& [name, seconds] : secondsPerRun())
    std::printf("  %-11s %9.3f ms  %8.1f us/face\n", name.c_str(), 1e3 * seconds,
                faces ? 1e6 * seconds / faces : 0.0);
  const auto& s = secondsPerRun();
  if (s.count("atomic") && s.count("read"))
    std::printf("  the core run takes %.2f times the read (aim: under 1)\n",
                s.at("atomic") / s.at("read"));
  if (!secondsPerHole().empty()) {
    std::printf(
        "\nthe core run on plates of through holes (the aim: flat as the holes grow in number):\n");
    for (const auto& [holes, seconds] : secondsPerHole())
      std::printf(
          "  %5d holes %9.3f ms per hole (%7.3f ms of processor time), %6.2f times the "
          "plate's read\n",
          holes, 1e3 * seconds,
          cpuSecondsPerHole().count(holes) ? 1e3 * cpuSecondsPerHole().at(holes) : 0.0,
          readsPerPlate().count(holes) ? readsPerPlate().at(holes) : 0.0);
  }
  PrintCorpusTable();
  benchmark::Shutdown();
  return 0;
}
