// The cost of simplifying spline faces against the kernel's cost of one evaluation: every
// face of the B-spline twin of the sample part is classified by the spline tests and by the
// second (SR) recogniser, and every face's surface is evaluated on the recognisers' grid.
// The counters give seconds per face beside seconds per kernel sample, so the recognisers'
// cost reads in samples per face.

#include "fixtures/SimplifyFixtures.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"
#include "simplify/SimSplineFace.h"
#include "simplify/SimTolerance.h"
#include "simplify/sr/SrAppSurface.h"
#include "simplify/sr/SrSurface.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The spline faces of the twin, made once for the whole run.
const std::vector<int>& SplineFaces() {
  static const std::vector<int> faces = [] {
    std::vector<int> out;
    const PK_BODY_t body = fr::fixtures::makeSplineSamplePart();
    int n = 0;
    PK_FACE_t* tags = nullptr;
    if (body != 0 && PK_BODY_ask_faces(body, &n, &tags) == PK_ERROR_no_errors && tags) {
      out.assign(tags, tags + n);
    }
    PK_MEMORY_free(tags);
    return out;
  }();
  return faces;
}

benchmark::Counter PerItem(double items) {
  return benchmark::Counter(
      items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The faces, or null with the benchmark marked skipped when the part could not be made.
const std::vector<int>* FacesOrSkip(benchmark::State& state) {
  const std::vector<int>& faces = SplineFaces();
  if (!faces.empty()) return &faces;
  state.SkipWithError("no spline sample part");
  return nullptr;
}

void BM_SplineTestsPerFace(benchmark::State& state) {
  const std::vector<int>* found = FacesOrSkip(state);
  if (!found) return;
  const std::vector<int>& faces = *found;
  for (auto _ : state) {
    for (int face : faces) {
      simSetTolerance(0.001);
      CSimGeomSurface* fitted = nullptr;
      benchmark::DoNotOptimize(simSplineFaceGeometry(MILFace(face), 1, fitted));
      delete fitted;
    }
  }
  state.counters["face"] = PerItem(static_cast<double>(faces.size()));
}

void BM_SrRecogniserPerFace(benchmark::State& state) {
  const std::vector<int>* found = FacesOrSkip(state);
  if (!found) return;
  const std::vector<int>& faces = *found;
  for (auto _ : state) {
    for (int face : faces) {
      SrAppSurface adaptor(MOD_FACE(face).geometry().data());
      SrSurface sr(&adaptor);
      sr.Run();
      // The modeler's questions in its order, stopping at the first yes.
      benchmark::DoNotOptimize(sr.IsPlane() == 0 || sr.IsCone() == 0 || sr.IsSphere() == 0 ||
                               sr.IsTorus() == 0 || sr.IsRevolution() == 0 ||
                               sr.IsExtrusion() == 0);
    }
  }
  state.counters["face"] = PerItem(static_cast<double>(faces.size()));
}

// One kernel evaluation (position and normal) per sample of a 10 x 10 grid of each face.
void BM_KernelEvaluationPerSample(benchmark::State& state) {
  const std::vector<int>* found = FacesOrSkip(state);
  if (!found) return;
  const std::vector<int>& faces = *found;
  std::vector<MILSurface> surfaces;
  std::vector<FRParBox> boxes;
  for (int face : faces) {
    surfaces.push_back(MILFace(face).GetSurface());
    boxes.emplace_back();
    (void)surfaces.back().GetUVRange(boxes.back());
  }
  for (auto _ : state) {
    for (std::size_t k = 0; k < surfaces.size(); ++k) {
      const FRParPosition lo = boxes[k].low(), hi = boxes[k].high();
      for (int j = 0; j < 10; ++j) {
        for (int i = 0; i < 10; ++i) {
          FRPosition p;
          FRUnitVector n;
          benchmark::DoNotOptimize(surfaces[k].EvalAtUVParam(lo.u + (hi.u - lo.u) * i / 9,
                                                             lo.v + (hi.v - lo.v) * j / 9, p, n));
        }
      }
    }
  }
  state.counters["sample"] = PerItem(100.0 * static_cast<double>(surfaces.size()));
}

BENCHMARK(BM_SplineTestsPerFace)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SrRecogniserPerFace)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KernelEvaluationPerSample)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
