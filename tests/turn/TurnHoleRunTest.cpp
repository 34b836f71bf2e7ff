// The hole run the turn face walk asks for on each face of revolution: it reads the first hole
// the face starts, and the run no longer extends the holes it finds to neighbouring faces. The
// first hole must be the one a run that does extend them finds first, on every such face of
// the turned fixtures; on a stepped shaft the extended run finds more holes, so the cases do
// reach the extension.

#include "TurnTestSupport.h"
#include "features/FRHoleFeature.h"
#include "fixtures/TurnFixtures.h"
#include "holes/FRHoleControls.h"
#include "holes/FRHoleLibrary.h"
#include "modeler/topology/MDLFace.h"
#include "turn/millturn/MillTurnHooks.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fr::turn_test {
namespace {

class TurnHoleRun : public TurnTest {};

struct FirstHole {
  int count = 0;
  std::vector<int> faces;
};

std::vector<int> SortedFaces(const FRHoleFeature& hole) {
  AFRList<int> list;
  (void)hole.GetFeatureFaces(list, 0);
  std::vector<int> out = TagsOf(list);
  std::sort(out.begin(), out.end());
  return out;
}

// The walk's run, through the hook.
FirstHole Gathered(int face) {
  FirstHole out;
  AFRList<int> alone;
  alone.push(face);
  EXPECT_TRUE(fr::turn::RecognizeHoles(alone, fr::turn::TurnHoleRun::kGathering,
                                       [&](const FRHoleFeature& hole) {
                                         if (out.count++ == 0) out.faces = SortedFaces(hole);
                                       }));
  return out;
}

// The same controls with the holes extended to the neighbours on their axes.
FirstHole Extended(int face) {
  FRHoleRecogControls controls;
  controls.SetHolesWithProtrusionsFlag(1);
  controls.SetPartialHolesWithInteractionsFlag(1);
  controls.SetBossFlag(1);
  controls.SetPartialBossesFlag(1);
  controls.SetMixedTypeHoleFlag(1);
  FRHoleLocalControls local;
  local.SetPropagationMode(1);
  AFRList<int> alone;
  alone.push(face);
  AFRList<FRHoleFeature*> holes;
  EXPECT_TRUE(FRHoleRecognizeHolesLocal(alone, holes, &controls, &local).IsOk());
  FirstHole out;
  out.count = holes.num_entry();
  if (out.count > 0 && holes[0]) out.faces = SortedFaces(*holes[0]);
  if (out.count > 0) (void)FRHoleDeleteFeatures(holes);
  return out;
}

bool OfRevolution(int face) {
  MILSurfaceType kind = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  (void)MILFace(face).GetSimplifiedSurfaceType2(kind, simplified);
  return kind == MIL_SURFACE_CONE || kind == MIL_SURFACE_TORUS;
}

TEST_F(TurnHoleRun, FirstHoleIsTheOneAnExtendedRunFindsFirst) {
  struct Part {
    const char* name;
    PK_BODY_t (*make)(const fixtures::TurnPlacement&);
  };
  const Part parts[] = {{"stepped", fixtures::makeSteppedShaft},
                        {"fillet and chamfer", fixtures::makeFilletChamferShaft},
                        {"bored", fixtures::makeBoredShaft},
                        {"mill-turn", fixtures::makeMillTurnShaft}};
  int extendedFurther = 0;
  for (const Placement& where : Placements()) {
    for (const Part& part : parts) {
      SCOPED_TRACE(std::string(part.name) + " " + where.name);
      MOD_BODY body(part.make(where.at));
      ASSERT_FALSE(body.isNULL());
      int faces = 0;
      for (int face : FacesOf(body)) {
        if (!OfRevolution(face)) continue;
        ++faces;
        const FirstHole gathered = Gathered(face);
        const FirstHole extended = Extended(face);
        EXPECT_EQ(gathered.count > 0, extended.count > 0) << "face " << face;
        EXPECT_EQ(gathered.faces, extended.faces) << "face " << face;
        EXPECT_LE(gathered.count, extended.count) << "face " << face;
        if (extended.count > gathered.count) ++extendedFurther;
      }
      EXPECT_GT(faces, 0);
      (void)body.delete_body();
    }
  }
  EXPECT_GT(extendedFurther, 0);
}

}  // namespace
}  // namespace fr::turn_test
