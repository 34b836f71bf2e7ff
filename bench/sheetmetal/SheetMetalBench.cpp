// What sheet-metal recognition costs on a real part: the corpus's sheet part nearest 300
// faces read from STEP, its full recognition (thickness, top and bottom faces, regions and
// every feature) on the body read, and its flat pattern, in the same run. The summary after
// the benchmarks prints the time of both over the read's, whose aim is 2 or less.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "fixtures/CorpusParts.h"
#include "fixtures/Timing.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/infrastructure/SMFRFeature.h"
#include "sheetmetal/infrastructure/SMFRRecogManager.h"
#include "sheetmetal/recognisers/SMFRUnfolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int FaceCount(int body) {
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  return faces.num_ents();
}

// The sheet part whose first body has the face count nearest 300.
const std::string& Part() {
  static const std::string part = [] {
    std::string best;
    int gap = 1 << 30;
    for (const std::string& file : fr::fixtures::corpusSteps("sheet")) {
      (void)PK_SESSION_reset();
      const std::vector<int> bodies = fr::fixtures::readBodies(file);
      if (bodies.empty()) continue;
      const int d = std::abs(FaceCount(bodies[0]) - 300);
      if (d < gap) {
        gap = d;
        best = file;
      }
    }
    return best;
  }();
  return part;
}

// The largest planar face: where the sheet is measured, as the host does.
int SeedFace(int body) {
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  int best = 0;
  double most = 0.0;
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    if (face.analytic_type() != 0) continue;
    const double area = face.area();
    if (area > most) {
      most = area;
      best = face.data();
    }
  }
  return best;
}

int Read() {
  (void)PK_SESSION_reset();
  const std::vector<int> bodies = fr::fixtures::readBodies(Part());
  return bodies.empty() ? 0 : bodies[0];
}

// The features of the body, holes and cutouts included, recognised as the host does.
int Recognise(int body) {
  int seed = SeedFace(body);
  SMFRRecogManager manager(body, seed);
  AFRList<int> opposite;
  double thickness = 0.0;
  if (!manager.ComputeThickness(seed, opposite, thickness).IsOk()) return 0;
  (void)manager.SetTypeOption(31, 1, 0);
  (void)manager.SetTypeOption(32, 1, 0);
  (void)manager.RecognizeFeatures(thickness);
  AFRList<SMFRFeature*> features;
  (void)manager.GetFeatures(features);
  return features.num_entry();
}

// The flat pattern laid on the seed face; 1 when one was made (and then deleted).
int Flatten(int body) {
  SMFRUnfolder unfolder;
  MOD_BODY flat;
  FRMap<int, int> map;
  if (!unfolder.Unfold(MOD_FACE(SeedFace(body)), MOD_BODY(body), flat, map)) return 0;
  (void)flat.delete_body();
  return 1;
}

void BM_ReadSheetPart(benchmark::State& state) {
  if (Part().empty()) state.SkipWithError("no sheet corpus");
  for (auto _ : state) benchmark::DoNotOptimize(Read());
}

void BM_RecogniseSheetPart(benchmark::State& state) {
  if (Part().empty()) state.SkipWithError("no sheet corpus");
  const int body = Read();
  int found = 0;
  for (auto _ : state) found = Recognise(body);
  state.counters["faces"] = FaceCount(body);
  state.counters["features"] = found;
}

void BM_FlattenSheetPart(benchmark::State& state) {
  if (Part().empty()) state.SkipWithError("no sheet corpus");
  const int body = Read();
  int flat = 0;
  for (auto _ : state) flat = Flatten(body);
  state.counters["flat"] = flat;
}

BENCHMARK(BM_ReadSheetPart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecogniseSheetPart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlattenSheetPart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (Part().empty()) return 0;
  const double read = fr::fixtures::medianMs(3, [] { (void)Read(); });
  const int body = Read();
  const double recognise = fr::fixtures::medianMs(3, [&] { (void)Recognise(body); });
  int flat = 0;
  const double flatten = fr::fixtures::medianMs(3, [&] { flat = Flatten(body); });
  std::printf(
      "%s: %d faces, read %.1f ms, recognition %.1f ms, flat pattern %.1f ms (%s), ratio %.2f "
      "(aim 2 or less)\n",
      Part().c_str(), FaceCount(body), read, recognise, flatten, flat ? "made" : "not made",
      (recognise + flatten) / read);
  benchmark::Shutdown();
  return 0;
}
