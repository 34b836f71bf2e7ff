// The body comparison on the largest corpus part, beside reading that part from its STEP
// file in the same run: compared with a second reading of itself, and with a copy that has
// a square window cut through its middle. Also the sample part against its widened-hole variant.

#include "compare/BdfEntries.h"
#include "compare/BdfTopoDiffEntries.h"
#include "fixtures/CompareFixtures.h"
#include "fixtures/CorpusParts.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const std::string kPart = std::string(FR_CORPUS_DIR) + "/nist/nist_ftc_09_asme1_rd.stp";

void deleteBodies(const std::vector<int>& bodies) {
  if (!bodies.empty()) PK_ENTITY_delete(static_cast<int>(bodies.size()), bodies.data());
}

void BM_ReadStep(benchmark::State& state) {
  PK_SESSION_reset();
  for (auto _ : state) {
    const std::vector<int> bodies = fr::fixtures::readBodies(kPart);
    if (bodies.empty()) {
      state.SkipWithError("the corpus part cannot be read");
      return;
    }
    state.PauseTiming();
    deleteBodies(bodies);
    state.ResumeTiming();
  }
}

// Two bodies of the part: a second reading of it, or one with a window cut through it.
bool twoBodies(bool changed, int& body1, int& body2) {
  PK_SESSION_reset();
  const std::vector<int> first = fr::fixtures::readBodies(kPart),
                         second = fr::fixtures::readBodies(kPart);
  if (first.size() != 1 || second.size() != 1) return false;
  body1 = first[0];
  body2 = second[0];
  if (!changed) return true;
  PK_BOX_t box{};
  if (PK_TOPOL_find_box(body2, &box) != 0) return false;
  // A square window, 4 mm wide, cut across the part's thinnest extent at its middle.
  double mid[3], half[3];
  int thin = 0;
  for (int k = 0; k < 3; ++k) {
    mid[k] = (box.coord[k] + box.coord[k + 3]) / 2;
    half[k] = 0.002;
    if (box.coord[k + 3] - box.coord[k] < box.coord[thin + 3] - box.coord[thin]) thin = k;
  }
  half[thin] = box.coord[thin + 3] - box.coord[thin];
  return fr::fixtures::cutBox(body2, mid[0] - half[0], mid[1] - half[1], mid[2] - half[2],
                              mid[0] + half[0], mid[1] + half[1], mid[2] + half[2]) == 0;
}

void tagArrays(benchmark::State& state, int body1, int body2) {
  int counted = 0;
  for (auto _ : state) {
    int nI, nM, n1, n2, *i1, *i2, *m1, *m2, *o1, *o2;
    if (!BdfBodyDiff(body1, body2, &nI, &i1, &i2, &nM, &m1, &m2, &n1, &o1, &n2, &o2)) {
      state.SkipWithError("the comparison failed");
      return;
    }
    counted = nI;
    for (int* p : {i1, i2, m1, m2, o1, o2}) BdfReleaseTags(p);
  }
  state.counters["identical"] = counted;
}

void BM_CompareWithItself(benchmark::State& state) {
  int body1 = 0, body2 = 0;
  if (!twoBodies(false, body1, body2)) return state.SkipWithError("no corpus part");
  tagArrays(state, body1, body2);
}

void BM_CompareWithChangedCopy(benchmark::State& state) {
  int body1 = 0, body2 = 0;
  if (!twoBodies(true, body1, body2)) return state.SkipWithError("no changed copy");
  tagArrays(state, body1, body2);
}

// The host's path: a result record, then the topology diff.
void BM_CompareWithChangedCopyAndTopology(benchmark::State& state) {
  int body1 = 0, body2 = 0;
  if (!twoBodies(true, body1, body2)) return state.SkipWithError("no changed copy");
  const BdfTopoDiffControl topology(1, 1);
  for (auto _ : state) {
    BdfDiffResult result;
    if (!BdfBodyDiffResults(body1, body2, &result, BdfControls()).IsOk() ||
        !BdfTopoDiffResult(&result, &topology).IsOk()) {
      return state.SkipWithError("the comparison failed");
    }
    benchmark::DoNotOptimize(result.topologyPairs.num_entry());
  }
}

void BM_SamplePartWidenedHole(benchmark::State& state) {
  PK_SESSION_reset();
  const int body1 = fr::fixtures::makeSamplePart();
  const int body2 = fr::fixtures::makeSampleWithHoleRadius(0.006);
  tagArrays(state, body1, body2);
}

BENCHMARK(BM_ReadStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareWithItself)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareWithChangedCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareWithChangedCopyAndTopology)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SamplePartWidenedHole)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
