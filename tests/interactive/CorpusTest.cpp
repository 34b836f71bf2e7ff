// Interactive recognition on the real parts of the shared corpus. On the milled parts whose
// faces carry their ground-truth class, a hole, an O-ring groove or a pocket picked by one
// of its faces gives a feature made of faces of that class (and the chamfers and rounds on
// it), and suppressing it leaves a body that passes the check, grown by no more than the
// feature's solid. On the MFCAD blocks every face is picked in turn: whatever the answer,
// the body stays as it was and nothing is left behind in the kernel.

#include "InteractiveTestSupport.h"
#include "fixtures/CorpusParts.h"
#include "fixtures/ModifyFixtures.h"
#include "interactive/extrude/IfrExtrude.h"
#include "interactive/revolve/IfrRevolveFeature.h"
#include "kernel/fr_kernel.h"
#include "kernel/pk.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fr::interactive_test {
namespace {

// Ground-truth classes of the milled parts.
constexpr int kChamfer = 0, kThroughHole = 1, kORing = 11, kBlindHole = 12, kRound = 23;
const std::set<int> kPockets = {13, 14, 15, 16};

PK_BODY_t ReadOne(const std::string& path) {
  const std::vector<int> bodies = fixtures::readBodies(path);
  return bodies.size() == 1 ? bodies[0] : 0;
}

std::vector<PK_FACE_t> FacesOf(PK_BODY_t body) {
  int n = 0;
  PK_FACE_t* faces = nullptr;
  if (PK_BODY_ask_faces(body, &n, &faces) != PK_ERROR_no_errors) return {};
  std::vector<PK_FACE_t> out(faces, faces + n);
  PK_MEMORY_free(faces);
  return out;
}

// The class a milled part's face carries as its name; -1 for none.
int ClassOf(PK_FACE_t face) {
  char* name = nullptr;
  if (FR_KERNEL_ask_face_name(face, &name) != PK_ERROR_no_errors) return -1;
  const std::string text = name ? name : "";
  PK_MEMORY_free(name);
  return text.empty() ? -1 : std::atoi(text.c_str());
}

// Whether the face's surface is of the class.
bool SurfaceIs(PK_FACE_t face, PK_CLASS_t wanted) {
  PK_SURF_t surf = 0;
  PK_CLASS_t cls = 0;
  return PK_FACE_ask_surf(face, &surf) == PK_ERROR_no_errors &&
         PK_ENTITY_ask_class(surf, &cls) == PK_ERROR_no_errors && cls == wanted;
}

// The classes of the faces a feature created.
std::set<int> CreatedClasses(const IfrFeature& feature) {
  std::set<int> classes;
  const AFRList<int> created = feature.GetCreatedFaces();
  for (int i = 0; i < created.num_entry(); ++i) classes.insert(ClassOf(created[i]));
  return classes;
}

// Whether every class is one of the allowed.
bool Within(const std::set<int>& classes, std::set<int> allowed) {
  allowed.insert({kChamfer, kRound});
  for (const int c : classes) {
    if (!allowed.count(c)) return false;
  }
  return true;
}

using InteractiveCorpus = InteractiveTest;

TEST_F(InteractiveCorpus, LabelledFeaturesOfTheMilledParts) {
  const std::string folder = std::string(FR_CORPUS_DIR) + "/milled/";
  int holes = 0, grooves = 0, pockets = 0;
  for (const char* name : {"1_true.stp", "2_true.stp", "3_true.stp", "6_true.stp"}) {
    const std::string path = folder + name;
    SCOPED_TRACE(name);
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const PK_BODY_t body = ReadOne(path);
    if (body == 0) GTEST_SKIP() << "no corpus";
    const double stock = Volume(body);
    const int faceCount = FaceCount(body);
    IfrRevolveFeature firstHole;
    for (const PK_FACE_t face : FacesOf(body)) {
      const int cls = ClassOf(face);
      SCOPED_TRACE("face " + std::to_string(face) + " of class " + std::to_string(cls));
      if ((cls == kThroughHole || cls == kBlindHole || cls == kORing) &&
          SurfaceIs(face, PK_CLASS_cyl)) {
        IfrRevolveFeature feature;
        IfrRevFaceChain chain;
        const FROutcome out =
            RevolveFromFacesWithChaining(ListOf({face}), IFR_DEPRESSION, feature, chain);
        if (cls == kORing && !out.ok()) continue;  // the groove's inner wall faces outwards
        ASSERT_TRUE(out.ok()) << out.GetErrorCode();
        EXPECT_NEAR(feature.GetRevolveAngle(), 2 * kPi, 1e-6);
        EXPECT_GT(Volume(feature.GetSolid()), 0.0);
        EXPECT_TRUE(SetOf(feature.GetCreatedFaces()).count(face));
        const std::set<int> allowed =
            cls == kORing ? std::set<int>{kORing} : std::set<int>{kThroughHole, kBlindHole};
        EXPECT_TRUE(Within(CreatedClasses(feature), allowed));
        cls == kORing ? ++grooves : ++holes;
        if (firstHole.GetSolid() == 0) firstHole = feature;
      } else if (kPockets.count(cls) && SurfaceIs(face, PK_CLASS_plane)) {
        IfrExtrusionFeature feature;
        if (!ExtrudeFromFace(face, IFR_DEPRESSION, feature, IfrExtrusionControls()).ok()) continue;
        if (!SetOf(feature.GetCreatedEndFaces()).count(face)) continue;  // not its floor
        EXPECT_GT(feature.GetDepth(), 0.0);
        EXPECT_NEAR(feature.GetDraftAngle(), 0.0, 1e-6);
        EXPECT_TRUE(Within(CreatedClasses(feature), {cls}));
        ++pockets;
      }
    }
    // Picking changed nothing; suppressing the first hole or groove fills it.
    EXPECT_EQ(FaceCount(body), faceCount);
    EXPECT_NEAR(Volume(body), stock, 1e-12);
    if (firstHole.GetSolid() == 0) continue;
    ASSERT_TRUE(SuppressIfrRevolveFeature(body, firstHole, IFR_DEPRESSION).ok());
    const double grown = Volume(body) - stock;
    EXPECT_GT(grown, 0.0);
    EXPECT_LE(grown, Volume(firstHole.GetSolid()) * (1 + 1e-6));
    EXPECT_TRUE(fixtures::isValid(body));
  }
  std::printf("[ milled   ] %d holes, %d grooves, %d pocket floors\n", holes, grooves, pockets);
  EXPECT_GT(holes, 0);
  EXPECT_GT(grooves, 0);
  EXPECT_GT(pockets, 0);
}

TEST_F(InteractiveCorpus, EveryPickOnTheMfcadBlocksLeavesTheBodyAsItWas) {
  const std::vector<std::string> blocks = fixtures::corpusSteps("mfcad");
  if (blocks.empty()) GTEST_SKIP() << "no corpus";
  int picks = 0, found = 0;
  for (const std::string& path : blocks) {
    SCOPED_TRACE(path);
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const PK_BODY_t body = ReadOne(path);
    ASSERT_NE(body, 0);
    const double volume = Volume(body);
    const int faces = FaceCount(body);
    const int bodies = BodyCount();
    for (const PK_FACE_t face : FacesOf(body)) {
      for (const VOLUME_TYPE sense : {IFR_DEPRESSION, IFR_PROTRUSION}) {
        IfrExtrusionFeature extruded;
        if (ExtrudeFromFace(face, sense, extruded, IfrExtrusionControls()).ok()) {
          ++found;
          EXPECT_GT(Volume(extruded.GetSolid()), 0.0) << "face " << face;
          EXPECT_GT(extruded.GetDepth(), 0.0) << "face " << face;
        }
        ++picks;
      }
      if (SurfaceIs(face, PK_CLASS_plane)) continue;
      IfrRevolveFeature revolved;
      IfrRevFaceChain chain;
      if (RevolveFromFacesWithChaining(ListOf({face}), IFR_DEPRESSION, revolved, chain).ok()) {
        ++found;
        EXPECT_GT(Volume(revolved.GetSolid()), 0.0) << "face " << face;
      }
      ++picks;
    }
    EXPECT_EQ(FaceCount(body), faces);
    EXPECT_NEAR(Volume(body), volume, 1e-12);
    EXPECT_EQ(BodyCount(), bodies);
  }
  std::printf("[ mfcad    ] %d picks, %d features\n", picks, found);
}

}  // namespace
}  // namespace fr::interactive_test
