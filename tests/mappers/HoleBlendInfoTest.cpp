// Blend data at a hole's mouth: a filleted or chamfered rim gives its radius or legs as the
// part was built, the body the mapper works on keeps every face, and the flag off stores
// nothing. Also the chamfer-leg arithmetic on its own.

#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "fixtures/HoleFixtures.h"
#include "kernel/pk.h"
#include "mappers/CMfgControls.h"
#include "mappers/CMfgHoleMapper.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgProcess.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fr::mappers_test {
namespace {

using fr::fixtures::HoleCorner;
using fr::fixtures::HolePlate;

class HoleBlendInfoTestProcess : public CMfgProcess {
 public:
  int Run(int&, CMfgList<CMfgObject*>&, int&) override { return 0; }
};

int FaceCount(int body) {
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  return faces.num_ents();
}

struct Mapped {
  CMfgList<CMfgObject*> features;
  ~Mapped() {
    while (!features.IsEmpty()) delete features.RemoveHead();
  }
  // The blend data of the members that carry one.
  std::vector<CMfgHoleCflData> Blends() const {
    std::vector<CMfgHoleCflData> out;
    auto pos = features.GetHeadPosition();
    while (pos) {
      auto* chain = dynamic_cast<CMfgHoleChain*>(features.GetNext(pos));
      if (!chain) continue;
      CMfgList<CMfgObject*> members;
      chain->GetMfgHoleFeatureList(members);
      auto m = members.GetHeadPosition();
      while (m) {
        auto* hole = dynamic_cast<CMfgHoleFeature*>(members.GetNext(m));
        if (hole && hole->IsCfl()) out.push_back(hole->GetCflData());
      }
    }
    return out;
  }
};

// Maps every hole of body with the fillet-info flag as given; the body must keep its faces.
void MapHoles(int body, int filletInfo, Mapped& out) {
  ASSERT_NE(body, 0);
  const int faces = FaceCount(body);
  CMfgControls controls;
  CMfgHoleControls hole;
  controls.GetHoleControls(hole);
  hole.SetGenerateFilletInfoFlag(filletInfo);
  controls.SetHoleControls(hole);
  HoleBlendInfoTestProcess process;
  process.SetControls(controls);
  CMfgHoleMapper mapper;
  mapper.SetProcess(&process);
  mapper.SetSuppressHoleLayers(0);
  CMfgMapperContext context(body);
  context.SetFaceMap(CMfgMapperContext::BuildFaceMap(body, body));
  int newBody = 0;
  ASSERT_EQ(mapper.Map(body, out.features, newBody, &context), 1);
  ASSERT_FALSE(out.features.IsEmpty());
  EXPECT_EQ(FaceCount(body), faces);
}

class HoleBlendInfo : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
  const HolePlate plate;  // 100 x 100 x 20 mm, hole axis at (50, 50) along z
  const double r = 0.005;
};

TEST_F(HoleBlendInfo, FilletedMouthGivesItsRadiusOnTheAxis) {
  const double f = 0.002;
  Mapped out;
  MapHoles(fr::fixtures::makeFilletedHolePlate(plate, r, f), 1, out);
  const std::vector<CMfgHoleCflData> blends = out.Blends();
  ASSERT_EQ(blends.size(), 1u);
  const CMfgHoleCflData& data = blends[0];
  EXPECT_EQ(data.GetBlendKind(), MFG_FILLET);
  EXPECT_NEAR(data.GetFirstLength(), f, 1e-6);
  EXPECT_EQ(data.GetSecondLength(), 0.0);
  // The rim lies on the fillet, between the top face and the wall; its foot is on the axis.
  double edge[3], axis[3];
  data.GetEdgePoint(edge);
  data.GetAxisPoint(axis);
  EXPECT_NEAR(axis[0], plate.x, 1e-6);
  EXPECT_NEAR(axis[1], plate.y, 1e-6);
  EXPECT_NEAR(axis[2], edge[2], 1e-6);
  const double radial = std::hypot(edge[0] - plate.x, edge[1] - plate.y);
  EXPECT_GE(radial, r - 1e-6);
  EXPECT_LE(radial, r + f + 1e-6);
  EXPECT_GE(edge[2], plate.dz - f - 1e-6);
}

TEST_F(HoleBlendInfo, ChamferedMouthGivesItsLegs) {
  // The rim runs from r + across on the top face to r at depth down. The chamfer is a
  // segment of the hole itself (a cone), so neither support is the hole's face: the first
  // leg lies on the face the hole opens into, the second along the wall.
  struct Case {
    double across, down;
  };
  for (const Case k : {Case{0.0015, 0.0015}, Case{0.002, 0.001}}) {
    SCOPED_TRACE(k.across / k.down);
    const double ov = 0.001;  // the tool starts above the top face
    Mapped out;
    MapHoles(fr::fixtures::makeProfiledHolePlate(
                 plate, {HoleCorner{r + k.across * (1.0 + ov / k.down), -ov}, HoleCorner{r, k.down},
                         HoleCorner{r, plate.dz + ov}}),
             1, out);
    const std::vector<CMfgHoleCflData> blends = out.Blends();
    ASSERT_EQ(blends.size(), 1u);
    EXPECT_EQ(blends[0].GetBlendKind(), MFG_CHAMFER);
    EXPECT_NEAR(blends[0].GetFirstLength(), k.across, 1e-6);
    EXPECT_NEAR(blends[0].GetSecondLength(), k.down, 1e-6);
  }
}

TEST_F(HoleBlendInfo, FlagOffStoresNothing) {
  Mapped out;
  MapHoles(fr::fixtures::makeFilletedHolePlate(plate, r, 0.002), 0, out);
  EXPECT_TRUE(out.Blends().empty());
}

}  // namespace
}  // namespace fr::mappers_test
