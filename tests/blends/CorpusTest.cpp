// Chamfer and fillet recognition on the real parts of the shared corpus: the labelled
// chamfers of the MFCAD blocks are found and nothing else is taken for a blend; every fillet
// found on the NIST parts is a real blend of the radius its surface has.

#include "base/containers/AFRList.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "fixtures/CorpusLabels.h"
#include "kernel/fr_kernel.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fr::blends_test {
namespace {

std::vector<std::string> PartsIn(const std::string& folder) {
  std::vector<std::string> parts;
  const std::string dir = std::string(FR_CORPUS_DIR) + "/" + folder;
  DIR* d = opendir(dir.c_str());
  if (!d) return parts;
  while (const dirent* entry = readdir(d)) {
    const std::string name = entry->d_name;
    const size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    if (ext == ".stp" || ext == ".step") parts.push_back(dir + "/" + name);
  }
  closedir(d);
  std::sort(parts.begin(), parts.end());
  return parts;
}

class CorpusPart : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    MILControls::setBodySenseFlag(1);
    int n = 0;
    PK_PART_t* parts = nullptr;
    ASSERT_EQ(PK_PART_receive(GetParam().c_str(), nullptr, &n, &parts), 0) << GetParam();
    bodies.assign(parts, parts + n);
    PK_MEMORY_free(parts);
    ASSERT_TRUE(CflInitializeSession().ok());
  }
  void TearDown() override {
    CflDeleteFeatures(features);
    (void)CflTerminateSession();
  }

  std::vector<PK_BODY_t> bodies;
  AFRList<CflFeature*> features;
};

std::string NameOf(PK_FACE_t face) {
  char* name = nullptr;
  if (FR_KERNEL_ask_face_name(face, &name) != PK_ERROR_no_errors || !name) return "";
  std::string out = name;
  PK_MEMORY_free(name);
  return out;
}

std::vector<int> FacesOf(PK_BODY_t body) {
  int n = 0;
  PK_FACE_t* faces = nullptr;
  EXPECT_EQ(PK_BODY_ask_faces(body, &n, &faces), 0);
  std::vector<int> out(faces, faces + n);
  PK_MEMORY_free(faces);
  return out;
}

// The MFCAD blocks' classes are numbered as in their file names (the part "0-0-19" has
// class 0 cut in). Class 0 is the chamfer: its faces are the 45-degree bevels. The class
// names listed in the label files do not follow that numbering: their "chamfer", class 14,
// labels the axis-aligned walls of 14-14-19.
constexpr int kMfcadChamferClass = 0;

using MfcadPart = CorpusPart;

TEST_P(MfcadPart, ChamfersAreFoundAndNothingElseIsABlend) {
  ASSERT_EQ(bodies.size(), 1u);
  const std::string part = GetParam();
  const std::map<std::string, int> labels =
      fixtures::readFaceLabels(part.substr(0, part.rfind('.')) + ".labels.json").classByFaceName;
  ASSERT_FALSE(labels.empty());
  ASSERT_TRUE(CflRecognizeFilletsAndChamfers(bodies[0], features).ok());
  std::map<int, const CflFeature*> found;
  for (int i = 0; i < features.num_entry(); ++i) {
    found[features[i]->GetFeatureData()->GetFace()] = features[i];
  }
  for (const int face : FacesOf(bodies[0])) {
    const std::string name = NameOf(face);
    const auto label = labels.find(name);
    ASSERT_NE(label, labels.end()) << "face " << name;
    const auto feature = found.find(face);
    if (label->second == kMfcadChamferClass) {
      ASSERT_NE(feature, found.end()) << "chamfer face " << name;
      EXPECT_EQ(feature->second->GetType(), CflChamfer) << name;
    } else {
      EXPECT_EQ(feature, found.end()) << "face " << name << " of class " << label->second;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Mfcad, MfcadPart, testing::ValuesIn(PartsIn("mfcad")));
// Without the corpus folder there is nothing to run.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MfcadPart);

using NistPart = CorpusPart;

// The radius of the face's own surface: a cylinder's, a torus's minor radius, a sphere's.
bool SurfaceRadius(PK_FACE_t face, double& radius) {
  PK_SURF_t surf = 0;
  PK_CLASS_t cls = 0;
  if (PK_FACE_ask_surf(face, &surf) != 0 || PK_ENTITY_ask_class(surf, &cls) != 0) return false;
  if (cls == PK_CLASS_cyl) {
    PK_CYL_sf_t sf;
    if (PK_CYL_ask(surf, &sf) != 0) return false;
    radius = sf.radius;
    return true;
  }
  if (cls == PK_CLASS_torus) {
    PK_TORUS_sf_t sf;
    if (PK_TORUS_ask(surf, &sf) != 0) return false;
    radius = sf.minor_radius;
    return true;
  }
  if (cls == PK_CLASS_sphere) {
    PK_SPHERE_sf_t sf;
    if (PK_SPHERE_ask(surf, &sf) != 0) return false;
    radius = sf.radius;
    return true;
  }
  return false;
}

TEST_P(NistPart, EveryFilletIsARealBlendOfItsSurfacesRadius) {
  for (const PK_BODY_t body : bodies) {
    ASSERT_TRUE(CflRecognizeFilletsAndChamfers(body, features).ok());
    for (int i = 0; i < features.num_entry(); ++i) {
      const CflFeature& feature = *features[i];
      const int face = feature.GetFeatureData()->GetFace();
      if (feature.GetType() != CflFillet || feature.GetTopolType() != CflEdgeBlend) continue;
      // A fillet meets a support smoothly somewhere along its boundary.
      MODENT_LIST boundary;
      (void)MOD_FACE(face).GetAllCoedges(&boundary);
      int smooth = 0;
      for (int k = 0; k < boundary.num_ents(); ++k) {
        const mil_ed_convexity convexity = MOD_COEDGE(boundary.get(k)).edge_mid_convexity();
        smooth += convexity == MIL_EDGE_SMOOTH_CONVEX || convexity == MIL_EDGE_SMOOTH_CONCAVE ||
                  convexity == MIL_EDGE_SMOOTH_FLAT;
      }
      EXPECT_GT(smooth, 0) << "face " << face;
      // Its radius is its surface's, its sign how the face bends.
      double radius = 0.0;
      const CflGeom* geom = feature.GetGeom();
      if (geom && geom->GetType() == CflConstEdgeFilletType && SurfaceRadius(face, radius)) {
        EXPECT_NEAR(std::fabs(static_cast<const CflConstEdgeFillet*>(geom)->GetRadius()), radius,
                    1e-6 + 1e-3 * radius)
            << "face " << face;
      }
    }
    CflDeleteFeatures(features);
  }
}

INSTANTIATE_TEST_SUITE_P(Nist, NistPart, testing::ValuesIn(PartsIn("nist")));
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(NistPart);

}  // namespace
}  // namespace fr::blends_test
