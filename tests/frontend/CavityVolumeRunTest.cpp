// Cavity volumes through the manager: the automatic process queues the cavity-volume mapper
// right after the hole mapper when either of its flags is set, and delivers the volume
// between the stock and the part on the host's faces.

#include "FrontendTestSupport.h"
#include "features/CMfgFeatureContainer.h"
#include "features/CMfgMillingFeature.h"
#include "fixtures/PartFixtures.h"
#include "frontend/CFabscapeManager.h"
#include "frontend/CMfgAutomaticProcess.h"
#include "mappers/CMfgControls.h"
#include "mappers/CMfgCorePocketMapper.h"
#include "mappers/CMfgHoleMapper.h"
#include "mappers/CMfgMcPocketMapper.h"
#include "mappers/CMfgMcVolMapper.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace fr::frontend_test {
namespace {

// Drains the queue that BuildMapperQueue fills and names the mappers by their dynamic type, so
// that the order can be compared as strings. The mappers belong to the caller, so they are deleted
// here once named.
std::vector<std::string> QueueOf(CMfgAutomaticProcess& process) {
  CMfgList<CMfgModuleMapper*> queue;
  process.BuildMapperQueue(queue);
  std::vector<std::string> out;
  while (!queue.IsEmpty()) {
    CMfgModuleMapper* m = queue.RemoveHead();
    // The first cast that succeeds decides the name, so a mapper class derived from another in
    // this chain has to be tested before its base.
    out.push_back(dynamic_cast<CMfgHoleMapper*>(m)         ? "holes"
                  : dynamic_cast<CMfgMcVolMapper*>(m)      ? "volumes"
                  : dynamic_cast<CMfgCorePocketMapper*>(m) ? "core pockets"
                  : dynamic_cast<CMfgMcPocketMapper*>(m)   ? "pockets"
                                                           : "other");
    delete m;
  }
  return out;
}

using CavityVolumeRun = FrontendTest;

TEST_F(CavityVolumeRun, TheVolumeMapperComesRightAfterTheHolesUnderEitherFlag) {
  const struct {
    int volume, slabs, holes;
    std::vector<std::string> queue;
  } cases[] = {
      {0, 0, 1, {"holes", "core pockets", "pockets"}},
      {1, 0, 1, {"holes", "volumes", "core pockets", "pockets"}},
      {0, 2, 1, {"holes", "volumes", "core pockets", "pockets"}},
      {1, 0, 0, {"volumes", "core pockets", "pockets"}},
  };
  for (const auto& c : cases) {
    CMfgAutomaticProcess process;
    process.SetMcVolumeFlag(c.volume);
    process.SetMcVolumeSlabsFlag(c.slabs);
    process.SetHoleFlag(c.holes);
    // Held at 0 in each row, so that only the three flags of the table vary.
    process.SetCompHoleFlag(0);
    EXPECT_EQ(QueueOf(process), c.queue) << c.volume << " " << c.slabs << " " << c.holes;
  }
}

TEST_F(CavityVolumeRun, AutomaticRunDeliversTheFacedStockOnTheHostsTopFace) {
  // The stock is 10 mm taller than the 100 x 60 x 20 mm part.
  const double dx = 0.1, dy = 0.06, dz = 0.02, faced = 0.01;
  const int host = fixtures::makeBlock(dx, dy, dz);
  const int stock = fixtures::makeBlock(dx, dy, dz + faced);
  MODENT_LIST faces;
  (void)MOD_BODY(host).all_faces(faces);
  int top = 0;
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE f(faces.get(i));
    // The top face is the one whose normal points up and whose box starts at dz; the sides have a
    // normal with z near 0 and the bottom points down. If no face matches, top stays 0 and the
    // assertion below stops the test.
    if (f.planar_normal().z() > 0.5 && std::fabs(f.get_box().low().z() - dz) < 1e-7) top = f.data();
  }
  ASSERT_NE(top, 0);
  CFabscapeManager manager;
  manager.Initialize(host);
  CMfgAutomaticProcess process;
  process.SetMcVolumeFlag(1);
  process.SetMillingFeatFlag(0);
  process.SetFilletedPocketFlag(0);
  // This is a local copy, so the stock reaches the process only through SetControls, which must
  // come before RunProcess.
  CMfgControls controls = process.GetControls();
  controls.SetWIPBody(stock);
  process.SetControls(controls);
  ASSERT_GE(manager.RunProcess(&process), 1);
  CMfgList<CMfgObject*> current;
  (void)manager.GetFabscape()->GetCurrentFeatures(current);
  std::vector<CMfgMillingFeature*> volumes;
  auto pos = current.GetHeadPosition();
  while (pos) {
    auto* f = dynamic_cast<CMfgMillingFeature*>(current.GetNext(pos));
    // The cast gives null for features that are not milling features, so f is tested before its
    // type is read.
    if (f && f->GetType() == MFG_MCVOL_FEATURE) volumes.push_back(f);
  }
  ASSERT_EQ(volumes.size(), 1u);
  AFRList<int> floor;
  volumes[0]->GetCreatedEndFaces(floor);
  ASSERT_EQ(floor.num_entry(), 1);
  // The volume fills the space from z = 0.02 to z = 0.03 above the part, so its floor is the
  // host's top face and its depth is 0.01.
  EXPECT_EQ(floor[0], top);
  EXPECT_NEAR(volumes[0]->GetMaxDepth(), faced, 1e-6);
  manager.Terminate();
}

}  // namespace
}  // namespace fr::frontend_test
