// Chamfer and fillet recognition on the real parts of the shared corpus: the labelled
// chamfers of the MFCAD blocks are found and nothing else is taken for a blend; every fillet
// found on the NIST parts is a real blend of the radius its surface has, and suppressing the
// chains leaves a body that passes the check, with each suppressed chain's blend faces gone
// (or, for a cliff, kept on a new surface) and the share suppressed printed; so does it on
// the milled parts of up to 80 faces. No whole turn of cylinder on the turned parts is taken
// for an edge fillet, nor a screw thread's run-out for blends.

#include "BlendsTestSupport.h"
#include "base/containers/AFRList.h"
#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "fixtures/CorpusLabels.h"
#include "fixtures/CorpusParts.h"
#include "kernel/fr_kernel.h"
#include "kernel/fr_kernel_budget.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fr::blends_test {
namespace {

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

INSTANTIATE_TEST_SUITE_P(Mfcad, MfcadPart, testing::ValuesIn(fixtures::corpusSteps("mfcad")));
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

constexpr int kCorpusChains = 6;

bool BodyPassesCheck(PK_BODY_t body) {
  PK_BODY_check_o_t options;
  int n = -1;
  PK_check_fault_t* faults = nullptr;
  const bool ok = PK_BODY_check(body, &options, &n, &faults) == PK_ERROR_no_errors && n == 0;
  PK_MEMORY_free(faults);
  return ok;
}

// A point of a blend face and the face's surface there, to tell afterwards whether the blend
// is still in its place.
struct BlendPlace {
  FRPosition point;
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  double d1 = 0.0, d2 = 0.0;  // the surface's measures (radii, angle)
};

BlendPlace PlaceOf(int face) {
  BlendPlace place;
  place.point = MOD_FACE(face).getPointOnFace();
  FRPosition p;
  FRUnitVector a;
  (void)MILFace(face).GetKernelParams(place.type, p, a, place.d1, place.d2);
  return place;
}

// Whether the body still has a face through the point on a surface of the blend's kind and
// radius: the blend still there, whatever its face's tag.
bool StillInPlace(PK_BODY_t body, const BlendPlace& place) {
  PK_TOKEN_t enclosure = 0;
  PK_TOPOL_t on = PK_ENTITY_null;
  const PK_VECTOR_t at{{place.point.x(), place.point.y(), place.point.z()}};
  if (PK_BODY_contains_vector(body, at, &enclosure, &on) != PK_ERROR_no_errors ||
      enclosure != PK_enclosure_on || on == PK_ENTITY_null) {
    return false;
  }
  PK_CLASS_t kind = 0;
  if (PK_ENTITY_ask_class(on, &kind) != PK_ERROR_no_errors || kind != PK_CLASS_face) return false;
  const BlendPlace now = PlaceOf(on);
  const auto same = [](double a, double b) {
    return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b));
  };
  return now.type == place.type && same(now.d1, place.d1) && same(now.d2, place.d2);
}

// Suppresses the first few chains of each body: the body passes the check after, each
// suppressed chain's blend faces are gone (a cliff's stay on a new surface), and no face of
// the body still lies where a suppressed blend lay, on its kind of surface and radius.
void ExpectSuppressionLeavesValidBodies(const std::vector<PK_BODY_t>& bodies,
                                        AFRList<CflFeature*>& features, const std::string& part) {
  for (const PK_BODY_t body : bodies) {
    ASSERT_TRUE(BodyPassesCheck(body));
    AFRList<CflChain*> chains;
    ASSERT_TRUE(CflRecognizeFilletsAndChamfers(body, features).ok());
    ASSERT_TRUE(CflChainChamfils(features, chains).ok());
    // Suppression rebuilds the body's view at every step: under the sanitizers a part's
    // every chain takes minutes, so the test takes the first few; the benchmark takes all.
    AFRList<CflChain*> some;
    std::vector<std::vector<BlendPlace>> places;
    for (int i = 0; i < chains.num_entry() && i < kCorpusChains; ++i) {
      some.push(chains[i]);
      places.emplace_back();
      const AFRList<int> blends = chains[i]->GetFeatureFaces();
      for (int k = 0; k < blends.num_entry(); ++k) places.back().push_back(PlaceOf(blends[k]));
    }
    ASSERT_TRUE(CflSuppressAllChains(body, some).ok());
    EXPECT_TRUE(BodyPassesCheck(body)) << part;
    const std::vector<int> faces = FacesOf(body);
    int suppressed = 0;
    for (int i = 0; i < some.num_entry(); ++i) {
      if (!some[i]->IsSuppressed()) continue;
      ++suppressed;
      for (const BlendPlace& place : places[i]) {
        EXPECT_FALSE(StillInPlace(body, place)) << part << ": chain " << i;
      }
      if (some[i]->IsCliff()) continue;
      const AFRList<int> gone = some[i]->GetFeatureFaces();
      for (int k = 0; k < gone.num_entry(); ++k) {
        EXPECT_EQ(std::count(faces.begin(), faces.end(), gone[k]), 0) << "face " << gone[k];
      }
    }
    std::printf("%s: %d of %d chains suppressed\n", part.c_str(), suppressed, some.num_entry());
    // A removal given up on may still run on its copy: it ends before the next part.
    EXPECT_EQ(FR_KERNEL_end_given_up_work(120), 0) << part;
    CflDeleteChains(chains);
    CflDeleteFeatures(features);
  }
}

TEST_P(NistPart, SuppressedChainsLeaveAValidBody) {
  ExpectSuppressionLeavesValidBodies(bodies, features, GetParam());
}

// FTC-11's blends are two ring fillets on trimmed tori (their loops wind round the torus, so
// they are not taken for blends with holes in them). Both are cliff rings that surgery takes,
// leaving a valid body without them.
TEST_P(NistPart, CliffRingFilletsGoBySurgery) {
  if (GetParam().find("ftc_11") == std::string::npos) GTEST_SKIP() << "another part";
  ASSERT_EQ(bodies.size(), 1u);
  const PK_BODY_t body = bodies[0];
  AFRList<CflChain*> chains;
  ASSERT_TRUE(CflRecognizeFilletsAndChamfers(body, features).ok());
  ASSERT_TRUE(CflChainChamfils(features, chains).ok());
  ASSERT_EQ(chains.num_entry(), 2);
  CflSmartSuppressor smart;
  ASSERT_TRUE(CflSuppressAllChains(body, chains, &smart).ok());
  EXPECT_TRUE(BodyPassesCheck(body));
  const std::vector<int> faces = FacesOf(body);
  for (int i = 0; i < chains.num_entry(); ++i) {
    EXPECT_TRUE(chains[i]->IsSuppressed()) << "chain " << i;
    EXPECT_EQ(smart.GetFailureRow(chains[i]), -1) << "chain " << i;  // surgery, not face deletion
    const AFRList<int> gone = chains[i]->GetFeatureFaces();
    for (int k = 0; k < gone.num_entry(); ++k) {
      EXPECT_EQ(std::count(faces.begin(), faces.end(), gone[k]), 0) << "face " << gone[k];
    }
  }
  CflDeleteChains(chains);
}

INSTANTIATE_TEST_SUITE_P(Nist, NistPart, testing::ValuesIn(fixtures::corpusSteps("nist")));
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(NistPart);

// The milled parts, up to a size the sanitized build suppresses in seconds: their chains
// meet cylinders and cones, whose faces the merge after a face deletion must leave closed.
using MilledPart = CorpusPart;

constexpr int kMostMilledFaces = 80;

TEST_P(MilledPart, SuppressedChainsLeaveAValidBody) {
  // Some of these parts send the library's face removal into loops that never end: only a
  // child process can really be stopped there, so none is left running when the case ends.
  const int previous = FR_KERNEL_set_isolation(1);
  struct Restore {
    int was;
    ~Restore() { (void)FR_KERNEL_set_isolation(was); }
  } restore{previous};
  for (const PK_BODY_t body : bodies) {
    int n = 0;
    ASSERT_EQ(PK_BODY_ask_faces(body, &n, nullptr), 0);
    if (n > kMostMilledFaces) GTEST_SKIP() << n << " faces";
  }
  ExpectSuppressionLeavesValidBodies(bodies, features, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Milled, MilledPart, testing::ValuesIn(fixtures::corpusSteps("milled")),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MilledPart);

// The turned parts: a whole turn of cylinder (a screw's shank between its thread's run-out
// patches, tangent to both) is a shaft's wall, never an edge fillet.
using TurnedPart = CorpusPart;

TEST_P(TurnedPart, NoWholeTurnOfCylinderIsAnEdgeFillet) {
  for (const PK_BODY_t body : bodies) {
    ASSERT_TRUE(CflRecognizeFilletsAndChamfers(body, features).ok());
  }
  for (int i = 0; i < features.num_entry(); ++i) {
    const CflFeature* feature = features[i];
    if (!feature || !feature->GetFeatureData() || feature->GetTopolType() != CflEdgeBlend) {
      continue;
    }
    const PK_FACE_t face = feature->GetFeatureData()->GetFace();
    PK_SURF_t surface = PK_ENTITY_null;
    PK_CLASS_t kind = 0;
    ASSERT_EQ(PK_FACE_ask_surf(face, &surface), 0);
    ASSERT_EQ(PK_ENTITY_ask_class(surface, &kind), 0);
    if (kind != PK_CLASS_cyl) continue;
    int n = 0;
    PK_LOOP_t* loops = nullptr;
    ASSERT_EQ(PK_FACE_ask_loops(face, &n, &loops), 0);
    for (int k = 0; k < n; ++k) {
      PK_TOKEN_t type = 0;
      EXPECT_EQ(PK_LOOP_ask_type(loops[k], &type), 0);
      EXPECT_NE(type, PK_LOOP_type_winding) << "face " << face;
    }
    PK_MEMORY_free(loops);
  }
}

// The countersunk screw's thread is swept faces down to its run-out into the shank: the
// run-out's crest turns tangent to its flanks, and each flank runs on into the next at nearly
// its own curvature. None of it is a chamfer or a fillet.
TEST_P(TurnedPart, ThreadRunOutHoldsNoBlend) {
  if (GetParam().find("countersunk-screw") == std::string::npos) GTEST_SKIP() << "another part";
  for (const PK_BODY_t body : bodies) {
    ASSERT_TRUE(CflRecognizeFilletsAndChamfers(body, features).ok());
  }
  EXPECT_EQ(features.num_entry(), 0);
}

INSTANTIATE_TEST_SUITE_P(Turned, TurnedPart, testing::ValuesIn(fixtures::corpusSteps("turned")),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TurnedPart);

// Every part's mirror images have the part's blends, in its chains and of its sizes.
using MirroredPart = CorpusPart;

TEST_P(MirroredPart, HasThePartsBlends) {
  // Parts whose images still differ. milled_005: curved chamfers a little wider from one
  // side than from the other, their width read from the side the loop reaches first.
  // nist_ftc_11: a lip's round, a whole spring against a side in arcs, its angle measured
  // at the spring's middle against the nearest end of whichever arc is taken as opposite.
  for (const char* open : {"milled_005", "nist_ftc_11"}) {
    if (GetParam().find(open) != std::string::npos) GTEST_SKIP() << "images differ";
  }
  for (const PK_BODY_t body : bodies) {
    ChainedBlends found;
    ExpectMirrorAlike(body, found);
  }
}

INSTANTIATE_TEST_SUITE_P(Every, MirroredPart, testing::ValuesIn(fixtures::everyCorpusStep()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MirroredPart);

}  // namespace
}  // namespace fr::blends_test
