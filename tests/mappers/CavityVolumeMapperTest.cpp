// The cavity-volume mapper on stock and part bodies built in code: the volume it finds
// between them (type, faces on the host's body, depth, axis, solid and the stock left), its
// containment test, its progress codes and the host's stop.

#include "features/CMfgMillingFeature.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "mappers/CMfgCallBack.h"
#include "mappers/CMfgControls.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgMcVolMapper.h"
#include "mappers/CMfgProcess.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fr::mappers_test {
namespace {

struct Received {
  int code;
  bool withInfo;
};
std::vector<Received>* volumeCodes = nullptr;
int volumeAnswer = 1;

int RecordVolumeCodes(const CMfgCallBack& callback) {
  if (volumeCodes)
    volumeCodes->push_back({callback.GetCallbackCode(), callback.GetCallbackInfo() != nullptr});
  return volumeAnswer;
}

class VolumeProcess : public CMfgProcess {
 public:
  int Run(int&, CMfgList<CMfgObject*>&, int&) override { return 0; }
};

struct Volumes {
  CMfgList<CMfgObject*> list;
  ~Volumes() {
    while (!list.IsEmpty()) delete list.RemoveHead();
  }
  std::vector<CMfgMillingFeature*> Milling() const {
    std::vector<CMfgMillingFeature*> out;
    auto pos = list.GetHeadPosition();
    while (pos) {
      if (auto* f = dynamic_cast<CMfgMillingFeature*>(list.GetNext(pos))) out.push_back(f);
    }
    return out;
  }
};

double VolumeOf(int body) {
  double v = 0.0;
  (void)MOD_BODY(body).volume(v);
  return v;
}

// The face of body whose plane is z = height, facing up.
int UpFaceAt(int body, double height) {
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    if (face.analytic_type() != mil_surf_plane) continue;
    if (face.planar_normal().z() < 1.0 - 1e-9) continue;
    if (std::fabs(face.get_box().low().z() - height) < 1e-7) return face.data();
  }
  return 0;
}

class CavityVolumeMapper : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    volumeCodes = &codes;
    volumeAnswer = 1;
    CMfgCallBackRegistry::SetCallback(RecordVolumeCodes);
  }
  void TearDown() override {
    CMfgCallBackRegistry::SetCallback(nullptr);
    CMfgCallBackRegistry::SetContinue(1);
    volumeCodes = nullptr;
  }
  // The mapper on a copy of the host's body with the stock in the controls, as the
  // automatic process runs it.
  int MapOnCopy(int host, int stock, Volumes& out) {
    CMfgControls controls;
    controls.SetWIPBody(stock);
    process.SetControls(controls);
    int working = MOD_BODY(host).copy().data();
    CMfgMapperContext context(host);
    context.SetFaceMap(CMfgMapperContext::BuildFaceMap(working, host));
    CMfgMcVolMapper mapper;
    mapper.SetProcess(&process);
    int newBody = 0;
    const int result = mapper.Map(working, out.list, newBody, &context);
    EXPECT_EQ(newBody, working);
    return result;
  }

  std::vector<Received> codes;
  VolumeProcess process;
};

TEST_F(CavityVolumeMapper, FacingStockAboveTheTopIsOneVolumeWithItsSolidAndTheStockLeft) {
  // Stock 100 x 60 x 30 mm; the part is its lower 20 mm, so 10 mm are faced off the top. The
  // sides and the bottom are flush with the stock: no material, no volume.
  const double dx = 0.1, dy = 0.06, dz = 0.03, faced = 0.01;
  const int stock = fixtures::makeBlock(dx, dy, dz);
  const int host = fixtures::makeBlock(dx, dy, dz - faced);
  Volumes out;
  ASSERT_EQ(MapOnCopy(host, stock, out), 1);
  const std::vector<CMfgMillingFeature*> volumes = out.Milling();
  ASSERT_EQ(volumes.size(), 1u);
  CMfgMillingFeature* v = volumes[0];
  EXPECT_EQ(v->GetType(), MFG_MCVOL_FEATURE);
  EXPECT_EQ(v->GetModuleName(), MFG_MODULE_POCKET);
  EXPECT_EQ(v->GetEndType(), MFG_END_BLIND);
  EXPECT_EQ(v->GetVolumeType(), MFG_VOLUME_DEPRESSION);
  EXPECT_NEAR(v->GetMaxDepth(), faced, 1e-6);
  double axis[3] = {0, 0, 0};
  v->GetAxis(axis);
  EXPECT_NEAR(axis[2], -1.0, 1e-9);
  // Its floor is the host's top face, not the working copy's.
  AFRList<int> floor;
  v->GetCreatedEndFaces(floor);
  ASSERT_EQ(floor.num_entry(), 1);
  EXPECT_EQ(floor[0], UpFaceAt(host, dz - faced));
  // The solid is the faced slab; what is left of the stock is the part.
  ASSERT_NE(v->GetFeatureSolid(), 0);
  EXPECT_NEAR(VolumeOf(v->GetFeatureSolid()), dx * dy * faced, 1e-9);
  ASSERT_NE(v->GetLeftWIPBody(), 0);
  EXPECT_NEAR(VolumeOf(v->GetLeftWIPBody()), dx * dy * (dz - faced), 1e-9);
  EXPECT_NE(v->GetBottomProfileSheet(), 0);
  // Codes 16 and 17 reach the host without a percentage.
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes.front().code, 16);
  EXPECT_FALSE(codes.front().withInfo);
  const auto end =
      std::find_if(codes.begin(), codes.end(), [](const Received& r) { return r.code == 17; });
  ASSERT_NE(end, codes.end());
  EXPECT_FALSE(end->withInfo);
}

TEST_F(CavityVolumeMapper, APartOutsideItsStockOrWithoutStockGivesNothing) {
  const int host = fixtures::makeBlock(0.1, 0.06, 0.02);
  struct Case {
    const char* name;
    int stock;
  } cases[] = {
      {"no stock", 0},
      {"stock lower than the part", fixtures::makeBlock(0.1, 0.06, 0.015)},
      {"stock 10 micrometres short of the part", 0},
  };
  cases[2].stock = fixtures::makeBlock(0.1, 0.06, 0.03);
  ASSERT_EQ(fixtures::cutBox(cases[2].stock, -0.001, -0.001, -0.001, 0.00001, 0.1, 0.1), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    codes.clear();
    Volumes out;
    EXPECT_EQ(MapOnCopy(host, c.stock, out), 0);
    EXPECT_TRUE(out.list.IsEmpty());
    EXPECT_TRUE(codes.empty());
  }
}

TEST_F(CavityVolumeMapper, AStockEqualToThePartPassesTheContainmentTestAtAnySize) {
  // A 2 m block: an absolute volume tolerance would reject the booleans' rounding here.
  for (double size : {0.01, 2.0}) {
    SCOPED_TRACE(size);
    const int body = fixtures::makeBlock(size, size * 0.6, size * 0.3);
    const int stock = fixtures::makeBlock(size, size * 0.6, size * 0.3);
    EXPECT_EQ(CMfgMcVolMapper::IsInsideStock(body, stock), 1);
  }
}

TEST_F(CavityVolumeMapper, WithoutContextOrProcessOrWhenTheHostStopsNothingIsMade) {
  const int stock = fixtures::makeBlock(0.1, 0.06, 0.03);
  const int host = fixtures::makeBlock(0.1, 0.06, 0.02);
  Volumes out;
  {
    CMfgMcVolMapper mapper;
    mapper.SetProcess(&process);
    int body = host, newBody = -1;
    EXPECT_EQ(mapper.Map(body, out.list, newBody, nullptr), 0);
    EXPECT_EQ(newBody, -1);
  }
  {
    CMfgMcVolMapper mapper;
    CMfgMapperContext context(host);
    int body = host, newBody = -1;
    EXPECT_EQ(mapper.Map(body, out.list, newBody, &context), 0);
    AFRList<int> faces;
    EXPECT_EQ(mapper.MapLocal(faces, body, out.list, newBody, &context), 1);
  }
  EXPECT_TRUE(codes.empty());
  volumeAnswer = 0;
  EXPECT_EQ(MapOnCopy(host, stock, out), 0);
  EXPECT_TRUE(out.list.IsEmpty());
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes[0].code, 16);
}

}  // namespace
}  // namespace fr::mappers_test
