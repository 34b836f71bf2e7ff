// What groove recognition costs as a shaft's grooves grow: shafts with 1, 10 and 100 square
// grooves in the outer diameter. Beside each other, building the shaft's turned profile (the
// working copy placed on the axis, the quarter cut, the profile ring classified) and finding
// its grooves on that profile (regions, signature matching, filling and committing each
// groove), with the time per groove of each: flat when the cost is linear in the grooves.

#include "base/containers/AFR_Lin_List.h"
#include "fixtures/GrooveFixtures.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLBody.h"
#include "turn/AafrFeature.h"
#include "turn/AafrGrooveRecogniser.h"
#include "turn/AafrGrooveSignatures.h"
#include "turn/TfrCallBack.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A shaft of radius 20 mm with the grooves 1 mm wide and 2 mm deep, one every 2 mm.
MOD_BODY Shaft(int grooves) {
  (void)PK_SESSION_reset();
  const double pitch = 0.002;
  std::vector<fr::fixtures::OdGroove> list;
  for (int i = 0; i < grooves; ++i) {
    const double x0 = 0.004 + i * pitch;
    list.push_back({x0, x0 + 0.001, 0.002});
  }
  return MOD_BODY(fr::fixtures::makeTurnedPart(
      fr::fixtures::groovedShaftSection(0.02, 0.004 + grooves * pitch + 0.002, list)));
}

// A recogniser on the shaft with its profile built.
AafrGrooveRecogniser* Profiled(const MOD_BODY& body) {
  auto* r = new AafrGrooveRecogniser(body);
  (void)r->SetTurningAxis(FRPosition(0, 0, 0), FRXAxis, FRZAxis);
  (void)r->BuildProfile();
  (void)r->PrepareProfile();
  return r;
}

void Discard(AafrGrooveRecogniser* r) {
  MOD_BODY work = r->GetBody();
  delete r;
  if (!work.isNULL()) (void)work.delete_body();
}

void PerGroove(benchmark::State& state, int grooves) {
  state.counters["per groove"] = benchmark::Counter(
      grooves, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TurnedProfile(benchmark::State& state) {
  const int grooves = static_cast<int>(state.range(0));
  const MOD_BODY body = Shaft(grooves);
  for (auto _ : state) {
    AafrGrooveRecogniser* r = Profiled(body);
    state.PauseTiming();
    Discard(r);
    state.ResumeTiming();
  }
  PerGroove(state, grooves);
}

void BM_FindGrooves(benchmark::State& state) {
  const int grooves = static_cast<int>(state.range(0));
  const MOD_BODY body = Shaft(grooves);
  TfrCallBackScope scope;
  scope.Install(&AafrGrooveSignatureCallback);
  int found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    AafrGrooveRecogniser* r = Profiled(body);
    state.ResumeTiming();
    AFR_Lin_List regions, matched;
    (void)r->FindGrooveRegions(regions);
    (void)r->MatchGrooves(regions, matched);
    state.PauseTiming();
    found = matched.num_entry();
    for (int i = 0; i < regions.num_entry(); ++i) delete static_cast<AafrFeature*>(regions[i]);
    for (int i = 0; i < matched.num_entry(); ++i) delete static_cast<AafrFeature*>(matched[i]);
    Discard(r);
    state.ResumeTiming();
  }
  scope.Restore();
  state.counters["grooves found"] = found;
  PerGroove(state, grooves);
}

BENCHMARK(BM_TurnedProfile)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindGrooves)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
