// Filling a feature while chamfers and fillets are looked through: the blend records keep
// naming live faces, and a support face that the change replaced passes to its successor.

#include "CoreTestSupport.h"
#include "base/containers/AFR_Lin_List.h"
#include "core/AfrAdjacency.h"
#include "core/AfrCflData.h"
#include "core/AfrFilletedFeature.h"
#include "core/control/AfrGlobals.h"
#include "core/facesets/AfrClueGrowers.h"
#include "core/facesets/AfrThroughSlot.h"
#include "core/features/AfrApplyFeature.h"
#include "core/features/AfrClueFaceSet.h"
#include "fixtures/BlendFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/PartFixtures.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

#include <cmath>
#include <memory>
#include <set>

namespace fr::core_test {
namespace {
using namespace fr::fixtures;

class ApplyFilletedTest : public BlendTest {};

// Every face a blend record names is a record of the model.
void ExpectBlendListsLive(const AFR_BODY& model) {
  std::set<AFR_FACE*> live;
  for (int i = 0; i < model.GetFaceCount(); ++i) live.insert(model.GetFace(i));
  for (int i = 0; i < model.GetFaceCount(); ++i) {
    const AFR_CFL_DATA* data = model.GetFace(i)->GetCflData();
    if (!data) continue;
    for (const AFR_Lin_List* list : {&data->Side1(), &data->Side2(), &data->Cross()})
      for (AFR_FACE* f : Entries(*list)) EXPECT_TRUE(live.count(f)) << "blend record " << i;
  }
}

// The top edge along y at x = 0.1 of a 100 x 60 x 40 mm block is rounded with r = 5 mm: the
// fillet's supports are the top and the side x = 0.1, whatever the fill did to the top.
struct ApplyFilletedCase {
  const char* name;
  double x0, y0, x1, y1;  // the cut, 10 mm deep from the top
  int slot;               // 1: grown as a through slot from the front face it notches
};

TEST_F(ApplyFilletedTest, FilledFeatureLeavesTheFilletOnItsSupports) {
  const double r = 0.005, dx = 0.1, dy = 0.06, dz = 0.04;
  const ApplyFilletedCase cases[] = {
      {"pocket", 0.03, 0.02, 0.07, 0.04, 0},
      // A slot along the fillet splits the top in two; filling it makes one top again, and
      // the half that goes may be the fillet's.
      {"slot near the fillet", 0.07, -0.01, 0.085, 0.07, 1},
      {"slot far from the fillet", 0.01, -0.01, 0.025, 0.07, 1},
  };
  for (const ApplyFilletedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ControlScope on(AFR_FILLETED_FEATURE, 1);
    afr_globals globals;
    const BlendPart part = makeEdgeFilletedBlock(dx, dy, dz, r);
    ASSERT_NE(part.body, 0);
    ASSERT_EQ(cutBox(part.body, c.x0, c.y0, dz - 0.01, c.x1, c.y1, dz + 0.01), 0);
    Recognise(part.body);
    auto model = Classified(part.body);
    const double k = r * (1.0 - std::sqrt(0.5));
    AFR_FACE* fillet = FaceAt(*model, dx - k, 0.03, dz - k);
    ASSERT_NE(fillet, nullptr);
    ASSERT_NE(fillet->GetCflData(), nullptr);
    const double mx = 0.5 * (c.x0 + c.x1);
    AFR_FACE* floor = FaceAt(*model, mx, 0.03, dz - 0.01);
    ASSERT_NE(floor, nullptr);

    AFR_CLUE_FACESET* raw = nullptr;
    if (c.slot) {
      ASSERT_EQ(thru_slot_faceset(FaceAt(*model, 0.01, 0.0, 0.02), raw), 1);
    } else {
      ASSERT_EQ(GrowBlindPocketFaceSet(floor, raw), 1);
    }
    std::unique_ptr<AFR_CLUE_FACESET> set(raw);
    set->TypeFaces();
    MOD_BODY solid(makeBox(c.x0, std::max(c.y0, 0.0), dz - 0.01, c.x1, std::min(c.y1, dy), dz));
    ASSERT_EQ(afr_apply_feature(*set, solid, model.get()), 1);

    // Block faces, the fillet and nothing of the cut.
    EXPECT_EQ(MOD_BODY(part.body).num_faces(), 7);
    ASSERT_EQ(model->GetFaceCount(), 7);
    AFR_FACE* top = FaceAt(*model, 0.01, 0.03, dz);
    AFR_FACE* side = FaceAt(*model, dx, 0.03, 0.01);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(FaceAt(*model, dx - 0.01, 0.03, dz), top);
    ExpectBlendListsLive(*model);
    ASSERT_EQ(FaceAt(*model, dx - k, 0.03, dz - k), fillet);
    const AFR_CFL_DATA& data = *fillet->GetCflData();
    std::set<AFR_FACE*> supports = Entries(data.Side1());
    for (AFR_FACE* f : Entries(data.Side2())) supports.insert(f);
    EXPECT_EQ(supports, (std::set<AFR_FACE*>{top, side}));
    // The two sides stay apart.
    EXPECT_EQ(Entries(data.Side1()).count(top) + Entries(data.Side2()).count(top), 1u);
  }
}

}  // namespace
}  // namespace fr::core_test
