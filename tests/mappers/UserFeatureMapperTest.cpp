// The user-feature mapper and the process-wide user-defined feature templates: templates
// created from picked faces, loaded and unloaded by name; instances delivered as user
// features with their faces mapped onto the host's body; the host's codes around the run.

#include "base/containers/FRMap.h"
#include "base/geometry/FRBox.h"
#include "features/CMfgUserFeature.h"
#include "fixtures/UserFeatureFixtures.h"
#include "kernel/pk.h"
#include "mappers/CMfgCallBack.h"
#include "mappers/CMfgControls.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgProcess.h"
#include "mappers/CMfgUserFeatureMapper.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "userfeature/UdfTemplateBase.h"
#include "userfeature/UdfTemplateData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Runs the mapper on blocks with known pockets and compares the faces it reports with faces picked
// by position. UdfPocketBlock cuts the solid, UdfPocketFaces picks one pocket's faces, and
// UdfSorted makes face lists comparable. The fixture's Map wraps a body in a context with a face
// map and hands it to the mapper, while a callback writes the codes into the fixture through
// gUdfCodes. Templates live in static state of CMfgProcess, so InitUdfTemplates must come before
// creating or loading, and TearDown deletes them.
constexpr double kUdfBlockZ = 0.030;

// The callback is a free function and gets no fixture, so it reaches the running test's vector
// through this pointer. While it is null, codes are dropped.
std::vector<int>* gUdfCodes = nullptr;

int UdfRecordCode(const CMfgCallBack& callback) {
  if (gUdfCodes) gUdfCodes->push_back(callback.GetCallbackCode());
  return 1;
}

class UdfTestProcess : public CMfgProcess {
 public:
  int Run(int&, CMfgList<CMfgObject*>&, int&) override { return 0; }
};

// The block 0.1 x 0.06 x 0.03 with blind rectangular pockets (x0, y0, x1, y1, depth).
int UdfPocketBlock(const std::vector<std::vector<double>>& pockets) {
  std::vector<fr::fixtures::UdfBox> cuts;
  for (const auto& p : pockets) {
    // The cut overshoots the top by 0.001, so its upper side does not coincide with the block's
    // top face. A depth of 0.005 gives a box from z 0.025 to 0.031.
    cuts.push_back({p[0], p[1], kUdfBlockZ - p[4], p[2], p[3], kUdfBlockZ + 0.001});
  }
  return fr::fixtures::makeCutBlock(0.1, 0.06, kUdfBlockZ, cuts);
}

// The faces of the body whose box lies within the pocket's region.
AFRList<int> UdfPocketFaces(int body, const std::vector<double>& p) {
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  AFRList<int> out;
  for (int i = 0; i < faces.num_ents(); ++i) {
    const FRBox b = MOD_FACE(faces.get(i)).get_box();
    // Keeps the floor and the four walls. The block's top needs no z test of its own: it spans 0
    // to 0.1 in x and so fails the x limits. The 1e-6 absorbs rounding in the boxes.
    if (b.low()[0] > p[0] - 1e-6 && b.low()[1] > p[1] - 1e-6 &&
        b.low()[2] > kUdfBlockZ - p[4] - 1e-6 && b.high()[0] < p[2] + 1e-6 &&
        b.high()[1] < p[3] + 1e-6) {
      out.append(faces.get(i));
    }
  }
  return out;
}

std::vector<int> UdfSorted(const AFRList<int>& list) {
  std::vector<int> out;
  for (int i = 0; i < list.num_entry(); ++i) out.push_back(list[i]);
  std::sort(out.begin(), out.end());
  return out;
}

// A is 0.020 x 0.010 with its floor at z 0.025, B is 0.030 x 0.012 with its floor at z 0.022. The
// sizes differ on purpose: a template made from A must also be found at B.
const std::vector<double> kUdfPocketA = {0.010, 0.010, 0.030, 0.020, 0.005};
const std::vector<double> kUdfPocketB = {0.050, 0.020, 0.080, 0.032, 0.008};

class UserFeatureMapper : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    gUdfCodes = &codes;
  }
  void TearDown() override {
    CMfgProcess::DeleteUdfTemplates();
    // The vector is a member of the fixture, so the pointer must not outlive it.
    gUdfCodes = nullptr;
  }
  // Maps the body; the face map sends each face to itself, but those listed as lost.
  int Map(int body, CMfgList<CMfgObject*>& out, const AFRList<int>& lost = AFRList<int>()) {
    CMfgMapperContext context(body);
    FRMap<int, int> map = CMfgMapperContext::BuildFaceMap(body, body);
    FRMap<int, int> kept;
    MODENT_LIST faces;
    (void)MOD_BODY(body).all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
      // A lost face gets no entry at all, which is how the mapper learns that it has no image on
      // the host's body.
      if (!lost.find(faces.get(i))) kept.SetAt(faces.get(i), faces.get(i));
    }
    context.SetFaceMap(kept);
    CMfgUserFeatureMapper mapper;
    mapper.SetProcess(&process);
    // Starts at a value that is no body, so the check below shows that the mapper filled it in.
    int newBody = -1;
    const int result = mapper.Map(body, out, newBody, &context);
    EXPECT_EQ(newBody, body);
    return result;
  }
  // The features in the list are owned by the caller, so each one is deleted as it is taken off.
  static void Clear(CMfgList<CMfgObject*>& list) {
    while (!list.IsEmpty()) delete list.RemoveHead();
  }

  std::vector<int> codes;
  UdfTestProcess process;
  // Declared last and therefore destroyed first, while the vector its callback writes to still
  // exists.
  const CMfgCallbackScope hostCodes{UdfRecordCode};
};

TEST_F(UserFeatureMapper, TemplatesAreLoadedAndUnloadedByName) {
  const int source = UdfPocketBlock({kUdfPocketA});
  // Without InitUdfTemplates, both loading and creating are refused with 0.
  EXPECT_EQ(CMfgProcess::LoadUdfTemplate("POCKET"), 0);
  EXPECT_EQ(process.CreateUdfTemplate(source, UdfPocketFaces(source, kUdfPocketA), "POCKET"), 0);
  CMfgProcess::InitUdfTemplates();
  EXPECT_EQ(CMfgProcess::GetLoadedUdfTemplates()->size(), 0u);
  // The relax-geometry control relaxes the shape, relax-surroundings the base.
  CMfgControls controls;
  CMfgUdfControls udf;
  // The two flags get opposite values, so swapping them would show in m_relaxShape and m_relaxBase
  // below.
  udf.SetRelaxGeometryFlag(0);
  udf.SetRelaxSurroundingsFlag(1);
  controls.SetUdfControls(udf);
  process.SetControls(controls);
  ASSERT_EQ(process.CreateUdfTemplate(source, UdfPocketFaces(source, kUdfPocketA), "POCKET"), 1);
  // A face of the body names it too.
  ASSERT_EQ(process.CreateUdfTemplate(UdfPocketFaces(source, kUdfPocketA)[0],
                                      UdfPocketFaces(source, kUdfPocketA), "POCKET"),
            1);
  EXPECT_EQ(process.CreateUdfTemplate(source, AFRList<int>(), "EMPTY"), 0);
  EXPECT_EQ(CMfgProcess::LoadUdfTemplate("POCKET"), 1);
  // Loading again succeeds but adds no second entry, as the size of 1 below confirms.
  EXPECT_EQ(CMfgProcess::LoadUdfTemplate("POCKET"), 1);
  EXPECT_EQ(CMfgProcess::LoadUdfTemplate("NONE"), 0);
  const std::vector<UdfTemplateBase*>* loaded = CMfgProcess::GetLoadedUdfTemplates();
  ASSERT_EQ(loaded->size(), 1u);
  const auto* data = dynamic_cast<const UdfFacesetTemplateData*>(loaded->front()->GetData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetOptions().m_relaxShape, 0);
  EXPECT_EQ(data->GetOptions().m_relaxBase, 1);
  EXPECT_EQ(CMfgProcess::UnloadUdfTemplate("POCKET"), 1);
  // Loads are not counted: after two loads a single unload is enough, and the next one finds
  // nothing.
  EXPECT_EQ(CMfgProcess::UnloadUdfTemplate("POCKET"), 0);
  CMfgProcess::DeleteUdfTemplates();
  // Deleting takes away the list itself, so the result is null here and not an empty list as after
  // InitUdfTemplates.
  EXPECT_EQ(CMfgProcess::GetLoadedUdfTemplates(), nullptr);
  EXPECT_EQ(CMfgProcess::LoadUdfTemplate("POCKET"), 0);
}

TEST_F(UserFeatureMapper, InstancesBecomeUserFeaturesOnTheHostsFaces) {
  CMfgList<CMfgObject*> out;
  const int plain = UdfPocketBlock({});
  // No templates: the start is announced, nothing recognised.
  EXPECT_EQ(Map(plain, out), 0);
  EXPECT_EQ(codes, (std::vector<int>{44}));

  CMfgProcess::InitUdfTemplates();
  const int source = UdfPocketBlock({kUdfPocketA});
  ASSERT_EQ(process.CreateUdfTemplate(source, UdfPocketFaces(source, kUdfPocketA), "POCKET"), 1);
  ASSERT_EQ(CMfgProcess::LoadUdfTemplate("POCKET"), 1);
  // Codes pile up over runs, so they are cleared to leave only those of the next Map.
  codes.clear();
  EXPECT_EQ(Map(plain, out), 0);
  // The second code comes once a template is loaded, even though the plain block holds no match.
  EXPECT_EQ(codes, (std::vector<int>{44, 46}));
  EXPECT_TRUE(out.IsEmpty());

  const int part = UdfPocketBlock({kUdfPocketA, kUdfPocketB});
  const AFRList<int> lostFloor = [&] {
    AFRList<int> one;
    for (const int f : UdfSorted(UdfPocketFaces(part, kUdfPocketB))) {
      // Only the floor has its highest point at 0.030 - 0.008 = 0.022; the walls of the pocket
      // reach up to 0.030.
      if (std::fabs(MOD_FACE(f).get_box().high()[2] - (kUdfBlockZ - kUdfPocketB[4])) < 1e-9) {
        one.append(f);
      }
    }
    return one;
  }();
  ASSERT_EQ(lostFloor.num_entry(), 1);
  ASSERT_EQ(Map(part, out, lostFloor), 2);
  ASSERT_EQ(out.GetCount(), 2);
  auto pos = out.GetHeadPosition();
  std::vector<std::vector<int>> found;
  while (pos) {
    auto* f = dynamic_cast<CMfgUserFeature*>(out.GetNext(pos));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetModuleName(), MFG_MODULE_USER);
    EXPECT_STREQ(f->GetOwnerTemplateName(), "POCKET");
    AFRList<int> faces, base;
    f->GetFeatureFaces(faces);
    f->GetBaseFaces(base);
    EXPECT_EQ(base.num_entry(), 1);
    found.push_back(UdfSorted(faces));
  }
  // Both sides are sorted, because the order in which the mapper delivers the features is not part
  // of the check.
  std::sort(found.begin(), found.end());
  // Pocket B's floor has no image on the host's body: it is missing from its feature.
  AFRList<int> expectedB = UdfPocketFaces(part, kUdfPocketB);
  expectedB -= lostFloor;
  std::vector<std::vector<int>> expected = {UdfSorted(UdfPocketFaces(part, kUdfPocketA)),
                                            UdfSorted(expectedB)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
  Clear(out);
}

}  // namespace
