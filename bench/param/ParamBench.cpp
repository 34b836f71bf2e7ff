// Parameterising every pocket of a plate with 10, 100 and 1000 rectangular pockets: for each
// pocket its axis, depth, wall draft and profile sheet (with its edge-to-wall map). The
// counter gives the cost per pocket, which should stay flat as the plate grows.

#include "fixtures/ParamFixtures.h"
#include "geomutil/FRVolumeFeature.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "param/FRPocketParameterizer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using Plate = fr::fixtures::PocketPlate;

// The faces of one pocket as tags: the walls are whatever borders the floor, and a floor of 0
// means none has been set.
struct PocketRoles {
  AFRList<int> walls;
  int floor = 0;
};

// The pockets' floors (faces flat at the floor height) and the faces round each floor.
std::vector<PocketRoles> Pockets(const MOD_BODY& plate, int& top) {
  MODENT_LIST faces;
  (void)plate.all_faces(faces);
  std::vector<PocketRoles> pockets;
  // The plate's top lies at z = thickness, so a pocket floor lies one depth below it; this height
  // is what tells floors from other faces.
  const double floorZ = Plate::thickness - Plate::depth;
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    const FRBox box = face.get_box();
    // A face counts as flat when its box has no z extent to within 1e-9, which rules out walls and
    // any sloping face without asking for the surface type.
    const bool flat = std::fabs(box.high().z() - box.low().z()) < 1e-9;
    // The caller's value is left alone when no face lies at the top height, so a caller starting
    // from 0 can tell that it was not found.
    if (flat && std::fabs(box.low().z() - Plate::thickness) < 1e-9) top = face.data();
    if (!flat || std::fabs(box.low().z() - floorZ) > 1e-9) continue;
    PocketRoles p;
    p.floor = face.data();
    MODENT_LIST adjacent;
    (void)face.get_adjacent_faces(adjacent);
    for (int j = 0; j < adjacent.num_ents(); ++j) p.walls.add(adjacent.get(j));
    pockets.push_back(p);
  }
  return pockets;
}

void ParameterisePockets(benchmark::State& state) {
  (void)PK_SESSION_reset();
  const int n = static_cast<int>(state.range(0));
  const MOD_BODY plate(fr::fixtures::makePocketPlate(n));
  int top = 0;
  const std::vector<PocketRoles> pockets = Pockets(plate, top);
  // One floor per requested pocket and a top face are required, otherwise the cost per pocket
  // would be divided by the wrong count.
  if (static_cast<int>(pockets.size()) != n || !top) {
    state.SkipWithError("the plate's pockets were not found");
    return;
  }
  // All pockets open onto the same top face, so one shared list serves them all and is built
  // outside the timing.
  AFRList<int> shared;
  shared.push(top);
  for (auto _ : state) {
    FRPocketParameterizer parameterizer;
    for (const PocketRoles& p : pockets) {
      FRUtilPocketFeature roles;
      roles.SetCreatedShellFaces(p.walls);
      AFRList<int> floor;
      floor.push(p.floor);
      roles.SetCreatedEndFaces(floor);
      roles.SetSharedEndFaces(shared);
      FRUnitVector axis;
      double depth = 0.0;
      FRPosition high, low;
      FRPocketTaperInfo taper;
      MOD_BODY sheet;
      FRMap<int, int> edgeFaces;
      // The order matters: the depth and taper calls take the axis found first, and the profile is
      // cut halfway between the high and low positions the depth call fills in. The first failure
      // stops the chain.
      if (!parameterizer.GetPocketAxis(&roles, &axis) ||
          !parameterizer.GetPocketDepth(&roles, axis, depth, &high, &low) ||
          !parameterizer.GetPocketTaperInfo(&roles, axis, &taper) ||
          !parameterizer.CreateProfileSheetBody(&roles, (high + low) * 0.5, axis, sheet, edgeFaces,
                                                0)) {
        state.SkipWithError("a pocket could not be parameterised");
        return;
      }
      benchmark::DoNotOptimize(depth);
      (void)sheet.delete_body();
    }
  }
  state.counters["pockets"] = n;
  // Inverting the rate gives time / (pockets * iterations): 100 pockets in 5 ms per pass read as
  // 50 microseconds each.
  state.counters["per pocket"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(ParameterisePockets)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
