// The recognition core is open while the mappers run and closed when the run ends: the
// mappers see the core's owner prefix and its definitions, nothing of it is left after the
// run, and a second run on the same manager finds the same hole.

#include "FrontendTestSupport.h"
#include "core/control/AfrSession.h"
#include "features/CMfgFeatureContainer.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/PartFixtures.h"
#include "frontend/CFabscapeManager.h"
#include "frontend/CMfgAutomaticProcess.h"
#include "mappers/CMfgControls.h"
#include "modeler/attributes/MDLAttribDef.h"

#include <string>
#include <vector>

namespace fr::frontend_test {
namespace {

struct CoreSeen {
  int calls = 0;
  std::string prefix;
  bool partlinks = false;
};
CoreSeen* seen = nullptr;

// The hole mapper's first notification comes from inside the run.
int Observe(const CMfgCallBack& callback) {
  if (seen && callback.GetCallbackCode() == 2) {
    ++seen->calls;
    const char* prefix = MOD_ATTRIB_DEF::get_attrib_prefix();
    seen->prefix = prefix ? prefix : "";
    seen->partlinks = afr_get_attrib_def(AfrAttribDef::LNK_PARTLINK_ATTRIB) != nullptr;
  }
  return 1;
}

int HoleChains(const CFabscapeManager& manager) {
  CMfgList<CMfgObject*> list;
  (void)manager.GetFabscape()->GetCurrentFeatures(list);
  int n = 0;
  auto pos = list.GetHeadPosition();
  while (pos) {
    // A plain chain or any compound hole (they derive from it).
    n += dynamic_cast<CMfgHoleChain*>(list.GetNext(pos)) != nullptr;
  }
  return n;
}

TEST_F(FrontendTest, TheCoreIsOpenDuringEachRunAndClosedAfter) {
  const int body = fr::fixtures::makeSamplePart();
  ASSERT_NE(body, 0);
  CFabscapeManager manager;
  manager.Initialize(body);
  const CMfgCallbackScope host(Observe);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    CoreSeen during;
    seen = &during;
    CMfgAutomaticProcess process;
    EXPECT_EQ(manager.RunProcess(&process), 1);
    seen = nullptr;
    EXPECT_EQ(during.calls, 1);
    EXPECT_EQ(during.prefix, "KORL-AFR");
    EXPECT_TRUE(during.partlinks);
    EXPECT_EQ(MOD_ATTRIB_DEF::get_attrib_prefix(), nullptr);
    EXPECT_EQ(afr_get_attrib_def(AfrAttribDef::LNK_PARTLINK_ATTRIB), nullptr);
    EXPECT_EQ(HoleChains(manager), 1);
  }
  manager.Terminate();
}

// Blend data at hole mouths is found on copies inside the open core: the blend work opens and
// closes its own session there, and the core still closes cleanly, run after run.
TEST_F(FrontendTest, BlendDataInsideTheCoreRunAfterRun) {
  const double r = 0.005, f = 0.002;
  const int body = fr::fixtures::makeFilletedHolePlate(fr::fixtures::HolePlate(), r, f);
  ASSERT_NE(body, 0);
  CFabscapeManager manager;
  manager.Initialize(body);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    CMfgAutomaticProcess process;
    CMfgControls controls = process.GetControls();
    CMfgHoleControls holes;
    controls.GetHoleControls(holes);
    holes.SetGenerateFilletInfoFlag(1);
    controls.SetHoleControls(holes);
    process.SetControls(controls);
    ASSERT_EQ(manager.RunProcess(&process), 1);
    std::vector<double> radii;
    CMfgList<CMfgObject*> list;
    (void)manager.GetFabscape()->GetCurrentFeatures(list);
    for (auto pos = list.GetHeadPosition(); pos;) {
      auto* chain = dynamic_cast<CMfgHoleChain*>(list.GetNext(pos));
      if (!chain) continue;
      CMfgList<CMfgObject*> members;
      chain->GetMfgHoleFeatureList(members);
      for (auto m = members.GetHeadPosition(); m;) {
        auto* hole = dynamic_cast<CMfgHoleFeature*>(members.GetNext(m));
        if (hole && hole->IsCfl()) radii.push_back(hole->GetCflData().GetFirstLength());
      }
    }
    ASSERT_EQ(radii.size(), 1u);
    EXPECT_NEAR(radii[0], f, 1e-6);
    EXPECT_EQ(MOD_ATTRIB_DEF::get_attrib_prefix(), nullptr);
  }
  manager.Terminate();
}

}  // namespace
}  // namespace fr::frontend_test
