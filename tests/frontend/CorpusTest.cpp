// Real parts of the shared corpus through the manager and the automatic process: every run
// ends without error, the host's body is left as it was, every delivered face is the host's,
// and every bore of the part (a concave cylinder going all the way round, found here from the
// geometry alone) is the wall of exactly one delivered hole segment of the bore's diameter.
// A separate binary, labelled "corpus".

#include "FrontendTestSupport.h"
#include "base/messages/FROutcome.h"
#include "features/CMfgFeatureContainer.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "fixtures/CorpusParts.h"
#include "frontend/CFabscapeManager.h"
#include "frontend/CMfgAutomaticProcess.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace fr::frontend_test {
namespace {

constexpr double kTwoPi = 6.283185307179586;

bool IsConcaveCylinder(const MOD_FACE& face, double& radius) {
  FRPosition point;
  double half = 1.0;
  FRUnitVector axis;
  if (face.analytic_type() != mil_surf_cone ||
      !face.get_analytic_cyl_params(point, radius, half, axis) || std::fabs(half) > 1e-9) {
    return false;
  }
  const FRPosition p = face.getPointOnFace();
  const FRVector toAxis = p.project(point, axis) - p;
  return face.normal(p) % normalise(toAxis) > 0.5;
}

// The faces of one concave cylinder joined along edges, when together they go all the way
// round (STEP files often store a bore as two half faces).
bool IsBore(const MOD_FACE& face, double& radius, std::vector<int>& group) {
  if (!IsConcaveCylinder(face, radius)) return false;
  group = {face.data()};
  double span = 0.0;
  for (size_t i = 0; i < group.size(); ++i) {
    const MOD_FACE member(group[i]);
    double uv[4] = {0, 0, 0, 0};
    (void)member.GetUVBounds(uv);
    span += uv[1] - uv[0];
    MODENT_LIST adjacent;
    member.get_adjacent_faces(adjacent);
    for (int j = 0; j < adjacent.num_ents(); ++j) {
      const int other = adjacent.get(j);
      if (std::find(group.begin(), group.end(), other) != group.end()) continue;
      if (MOD_FACE(other).geometry_is_same(face)) group.push_back(other);
    }
  }
  return span > kTwoPi - 1e-6;
}

std::vector<int> FacesOf(int body) {
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  std::vector<int> out;
  for (int i = 0; i < faces.num_ents(); ++i) out.push_back(faces.get(i));
  return out;
}

std::vector<CMfgHoleFeature*> DeliveredSegments(const CFabscapeManager& manager) {
  CMfgList<CMfgObject*> current;
  (void)manager.GetFabscape()->GetCurrentFeatures(current);
  std::vector<CMfgHoleFeature*> out;
  auto pos = current.GetHeadPosition();
  while (pos) {
    auto* chain = dynamic_cast<CMfgHoleChain*>(current.GetNext(pos));
    if (!chain) continue;
    CMfgList<CMfgObject*> members;
    chain->GetMfgHoleFeatureList(members);
    auto mp = members.GetHeadPosition();
    while (mp) {
      if (auto* s = dynamic_cast<CMfgHoleFeature*>(members.GetNext(mp))) out.push_back(s);
    }
  }
  return out;
}

class NistRecognition : public FrontendTest, public testing::WithParamInterface<std::string> {};

TEST_P(NistRecognition, EndsWithoutErrorAndFindsEveryBore) {
  int n = 0;
  PK_PART_t* parts = nullptr;
  ASSERT_EQ(PK_PART_receive(GetParam().c_str(), nullptr, &n, &parts), 0);
  const std::vector<int> bodies(parts, parts + n);
  PK_MEMORY_free(parts);
  ASSERT_FALSE(bodies.empty());
  for (int body : bodies) {
    const std::vector<int> before = FacesOf(body);
    const std::set<int> hostFaces(before.begin(), before.end());
    CFabscapeManager manager;
    manager.Initialize(body);
    CMfgAutomaticProcess process;
    EXPECT_EQ(manager.RunProcess(&process), 1);
    EXPECT_EQ(manager.GetLastMfgOutcome(), nullptr);
    EXPECT_EQ(FacesOf(body), before);

    const std::vector<CMfgHoleFeature*> segments = DeliveredSegments(manager);
    for (const CMfgHoleFeature* s : segments) {
      AFRList<int> faces;
      s->GetFeatureFaces(faces);
      for (int i = 0; i < faces.num_entry(); ++i) EXPECT_TRUE(hostFaces.count(faces[i]));
    }
    int bores = 0;
    for (int tag : before) {
      double radius = 0.0;
      std::vector<int> group;
      if (!IsBore(MOD_FACE(tag), radius, group)) continue;
      ++bores;
      int owners = 0;
      for (const CMfgHoleFeature* s : segments) {
        AFRList<int> shell;
        s->GetShellFaces(shell);
        if (!shell.find(tag)) continue;
        ++owners;
        EXPECT_NEAR(s->GetRadius(), radius, 1e-6) << "bore face " << tag;
      }
      EXPECT_EQ(owners, 1) << "bore face " << tag << " radius " << radius;
    }
    EXPECT_GT(bores, 0);
    manager.Terminate();
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, NistRecognition, testing::ValuesIn(fixtures::corpusSteps("nist")),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(NistRecognition);

}  // namespace
}  // namespace fr::frontend_test
