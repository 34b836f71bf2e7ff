// Patterns of holes from a whole run: plates of through holes on square grids (radius 3 mm,
// pitch 20 mm). A grid becomes one rectangular pattern holding every hole, the rows it also
// holds are not reported as linear patterns, and no grouped hole stays in the list by itself.

#include "FrontendTestSupport.h"
#include "features/CMfgFeatureContainer.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgPatternFeature.h"
#include "fixtures/HoleFixtures.h"
#include "frontend/CFabscapeManager.h"
#include "frontend/CMfgAutomaticProcess.h"
#include "mappers/CMfgControls.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fr::frontend_test {
namespace {

constexpr double kR = 0.003, kPitch = 0.02;

struct Outcome {
  std::vector<int> types;  // of the container's features, in order
  int holes = 0;           // hole chains and compound holes among them
  int rows = 0, columns = 0, members = 0;
  double pitch[2] = {0.0, 0.0};
  std::vector<int> codes;  // 47 and 49 as the host saw them
};

Outcome RecogniseGrid(int nx, int ny, int flags) {
  Outcome out;
  RecordingHost host;
  const int body = fr::fixtures::makeThroughHoleGrid(nx, ny, kR, kPitch, 0.01);
  EXPECT_NE(body, 0);
  CFabscapeManager manager;
  manager.Initialize(body);
  CMfgAutomaticProcess process;
  process.SetPatternFlag(1);
  CMfgControls controls = process.GetControls();
  CMfgPatternControls pattern;
  controls.GetPatternControls(pattern);
  pattern.SetLinearPatternFlag(flags);
  pattern.SetRectangularPatternFlag(flags);
  pattern.SetCircularPatternFlag(flags);
  controls.SetPatternControls(pattern);
  process.SetControls(controls);
  EXPECT_EQ(manager.RunProcess(&process), 1);
  CMfgList<CMfgObject*> list;
  (void)manager.GetFabscape()->GetCurrentFeatures(list);
  for (auto pos = list.GetHeadPosition(); pos;) {
    auto* f = dynamic_cast<CMfgFeature*>(list.GetNext(pos));
    out.types.push_back(f ? f->GetType() : -1);
    out.holes += dynamic_cast<CMfgHoleChain*>(f) != nullptr;
    if (auto* rect = dynamic_cast<CMfgRectangularPatternFeature*>(f)) {
      out.rows = rect->GetNumRows();
      out.columns = rect->GetNumColumns();
      out.members = rect->GetNumFeatures();
      rect->GetPitch(out.pitch);
    }
  }
  for (const Notification& n : host.received) {
    if (n.code == 47 || n.code == 49) out.codes.push_back(n.code);
  }
  manager.Terminate();
  return out;
}

TEST_F(FrontendTest, AGridOfHolesIsOneRectangularPattern) {
  struct Case {
    int nx, ny;
  };
  for (const Case k : {Case{2, 2}, Case{3, 2}}) {
    SCOPED_TRACE(k.nx);
    const Outcome o = RecogniseGrid(k.nx, k.ny, 1);
    EXPECT_EQ(o.types, std::vector<int>{MFG_RECTANGULAR_PATTERN_FEATURE});
    EXPECT_EQ(o.members, k.nx * k.ny);
    EXPECT_EQ(o.rows * o.columns, k.nx * k.ny);
    EXPECT_EQ(std::min(o.rows, o.columns), 2);
    EXPECT_NEAR(o.pitch[0], kPitch, 1e-6);
    EXPECT_NEAR(o.pitch[1], kPitch, 1e-6);
    EXPECT_EQ(o.codes, (std::vector<int>{47, 49}));
  }
}

TEST_F(FrontendTest, WithEveryPatternKindOffTheHolesStayAsTheyAre) {
  const Outcome o = RecogniseGrid(2, 2, 0);
  EXPECT_EQ(o.types.size(), 4u);
  EXPECT_EQ(o.holes, 4);
  EXPECT_EQ(o.codes, (std::vector<int>{47, 49}));
}

}  // namespace
}  // namespace fr::frontend_test
