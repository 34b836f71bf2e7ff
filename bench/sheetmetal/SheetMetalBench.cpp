// What sheet-metal recognition costs on real parts. For each sheet part of the corpus, in one
// run: its STEP read, everything the host's sheetmetal verb recognises on it (thickness,
// regions with their top and bottom faces, then every feature with holes, cutouts, flanges
// and recreation information), and its flat pattern; the summary prints the recognition and
// the flat pattern together over the read, whose aim is 2 or less. The Google benchmarks
// time the same three steps on the part nearest 300 faces.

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

#include <algorithm>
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

// The largest planar face: where the sheet is measured and laid flat, as the host does.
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

std::vector<int> Read(const std::string& file) {
  (void)PK_SESSION_reset();
  return fr::fixtures::readBodies(file);
}

// The host's recognition of one body: the number of features, -1 when it is no sheet.
int Recognise(int body) {
  int seed = SeedFace(body);
  if (seed == 0) return -1;
  SMFRRecogManager measure(body, seed);
  AFRList<int> opposite;
  double thickness = 0.0;
  if (!measure.ComputeThickness(seed, opposite, thickness).IsOk() || opposite.num_entry() == 0) {
    return -1;
  }
  AFRList<fr::sheetmetal::RegionSummary*> regions =
      fr::sheetmetal::DescribeRegions(body, seed, thickness);
  for (int r = 0; r < regions.num_entry(); ++r) {
    if (!regions[r]->recognized || !regions[r]->referenceFace) continue;
    int reference = regions[r]->referenceFace;
    AFRList<int> across;
    double t = 0.0;
    if (measure.ComputeThickness(reference, across, t).IsOk() && across.num_entry() > 0) {
      int outer = across[0];
      AFRList<int> top;
      AFRList<int> bottom;
      (void)RecognizeTopBottomFaces(reference, outer, top, bottom);
    }
  }
  fr::sheetmetal::DeleteRegionSummaries(regions);
  SMFRRecogManager manager(body, seed);
  for (const int type : {31, 32, 11, 28, 29}) (void)manager.SetTypeOption(type, 1, 0);
  int recreation = 1;
  (void)manager.SetIntOption1(recreation);
  (void)manager.RecognizeFeatures(thickness);
  AFRList<SMFRFeature*> features;
  (void)manager.GetFeatures(features);
  return features.num_entry();
}

// The flat pattern laid on the seed face, deleted once made; the reason when none is made.
std::string Flatten(int body) {
  SMFRUnfolder unfolder;
  MOD_BODY flat;
  FRMap<int, int> map;
  if (!unfolder.Unfold(MOD_FACE(SeedFace(body)), MOD_BODY(body), flat, map)) {
    const std::string reason = unfolder.GetFailure();
    return reason.empty() ? "not made" : reason;
  }
  (void)flat.delete_body();
  return "";
}

void BM_ReadSheetPart(benchmark::State& state) {
  if (Part().empty()) state.SkipWithError("no sheet corpus");
  for (auto _ : state) benchmark::DoNotOptimize(Read(Part()));
}

void BM_RecogniseSheetPart(benchmark::State& state) {
  if (Part().empty()) state.SkipWithError("no sheet corpus");
  const std::vector<int> bodies = Read(Part());
  if (bodies.empty()) state.SkipWithError("unreadable");
  int found = 0;
  for (auto _ : state) found = Recognise(bodies[0]);
  state.counters["faces"] = FaceCount(bodies[0]);
  state.counters["features"] = found;
}

void BM_FlattenSheetPart(benchmark::State& state) {
  if (Part().empty()) state.SkipWithError("no sheet corpus");
  const std::vector<int> bodies = Read(Part());
  if (bodies.empty()) state.SkipWithError("unreadable");
  bool made = false;
  for (auto _ : state) made = Flatten(bodies[0]).empty();
  state.counters["flat"] = made ? 1 : 0;
}

BENCHMARK(BM_ReadSheetPart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecogniseSheetPart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlattenSheetPart)->Unit(benchmark::kMillisecond);

// One line per part: every body's recognition and flat pattern over the file's read.
void Summary() {
  const std::vector<std::string> files = fr::fixtures::corpusSteps("sheet");
  if (files.empty()) return;
  std::printf(
      "\nsheet parts: read, recognition and flat pattern (ms), and (recognition + flat) / "
      "read, aim 2 or less\n");
  double worst = 0.0;
  for (const std::string& file : files) {
    const std::string name = file.substr(file.rfind('/') + 1);
    const double read = fr::fixtures::medianMs(3, [&] { (void)Read(file); });
    const std::vector<int> bodies = Read(file);
    int faces = 0;
    int features = 0;
    std::string failure;
    const double recognise = fr::fixtures::medianMs(3, [&] {
      features = 0;
      for (const int body : bodies) features += std::max(0, Recognise(body));
    });
    const double flatten = fr::fixtures::medianMs(3, [&] {
      failure.clear();
      for (const int body : bodies) {
        const std::string why = Flatten(body);
        if (!why.empty() && failure.empty()) failure = why;
      }
    });
    for (const int body : bodies) faces += FaceCount(body);
    const double ratio = read > 0.0 ? (recognise + flatten) / read : 0.0;
    if (ratio > worst) worst = ratio;
    std::printf(
        "  %-26s %4d faces %3d features  read %8.1f  recognition %8.1f  flat %8.1f  "
        "ratio %6.2f%s%s%s\n",
        name.c_str(), faces, features, read, recognise, flatten, ratio,
        file == Part() ? "  (the 300-face part)" : "",
        failure.empty() ? "" : "  flat: ", failure.c_str());
  }
  std::printf("  worst ratio %.2f\n", worst);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  Summary();
  benchmark::Shutdown();
  return 0;
}
