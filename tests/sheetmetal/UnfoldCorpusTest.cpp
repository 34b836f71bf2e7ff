// The flat patterns of the real sheet-metal parts: each part is laid flat on its largest
// planar face or names why it cannot be; either way the part is left as it was and only the
// flat part, when made, is added to the session.

#include "SheetMetalTestSupport.h"
#include "base/containers/FRMap.h"
#include "fixtures/CorpusParts.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/recognisers/SMFRUnfolder.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace fr::sheetmetal_test {
namespace {

// Parts too slow to lay flat in a sanitized run.
const std::vector<std::string> kSlowToUnfold = {"Top_V1", "Bottom_Tray_V1"};

int LargestPlanarTopCandidate(const MOD_BODY& body) {
  int best = 0;
  double most = 0.0;
  for (const int face : AllFaces(body)) {
    if (!MILFace(face).IsPlanar().GetValue()) continue;
    const double area = MOD_FACE(face).area();
    if (area > most) {
      most = area;
      best = face;
    }
  }
  return best;
}

class SheetUnfoldCorpus : public SheetMetalTest {};

TEST_F(SheetUnfoldCorpus, PartsLieFlatOrSayWhyNot) {
  const std::vector<std::string> files = fixtures::corpusSteps("sheet");
  if (files.empty()) GTEST_SKIP() << "no corpus";
  int flat = 0;
  for (const std::string& file : files) {
    const std::string name = fixtures::corpusPartName(file);
    if (std::find(kSlowToUnfold.begin(), kSlowToUnfold.end(), name) != kSlowToUnfold.end())
      continue;
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const std::vector<int> bodies = fixtures::readBodies(file);
    ASSERT_EQ(bodies.size(), 1u) << name;
    const MOD_BODY body(bodies[0]);
    const int fixed = LargestPlanarTopCandidate(body);
    ASSERT_NE(fixed, 0) << name;
    const double fixedArea = MOD_FACE(fixed).area();
    const int faces = static_cast<int>(AllFaces(body).size());
    const int before = SessionParts();
    SMFRUnfolder unfolder;
    MOD_BODY result;
    FRMap<int, int> map;
    if (unfolder.Unfold(MOD_FACE(fixed), body, result, map)) {
      ++flat;
      EXPECT_EQ(SessionParts(), before + 1) << name;
      // The fixed face stays where it was, in the flat part's plane.
      int mapped = 0;
      ASSERT_TRUE(map.Lookup(fixed, mapped)) << name;
      EXPECT_NEAR(MOD_FACE(mapped).area(), fixedArea, 1e-9) << name;
      double inPlane = 0.0;
      const FRPosition origin = MOD_FACE(fixed).getPointOnFace();
      const FRUnitVector normal = MOD_FACE(fixed).normal(origin);
      for (const int f : AllFaces(result)) {
        if (!MILFace(f).IsPlanar().GetValue()) continue;
        const FRPosition p = MOD_FACE(f).getPointOnFace();
        if (std::fabs(FRVector(p - origin) % FRVector(normal)) < 1e-6)
          inPlane += MOD_FACE(f).area();
      }
      EXPECT_GE(inPlane, fixedArea - 1e-9) << name;
      (void)result.delete_body();
    } else {
      EXPECT_FALSE(unfolder.GetFailure().empty()) << name;
      EXPECT_TRUE(result.isNULL()) << name;
      EXPECT_EQ(SessionParts(), before) << name;
    }
    EXPECT_EQ(static_cast<int>(AllFaces(body).size()), faces) << name;
    EXPECT_EQ(SMFRTopFaceRecognizer::GetGlobal(), nullptr) << name;
  }
  // The press-brake parts and the plates lie flat at least.
  EXPECT_GE(flat, 6);
}

}  // namespace
}  // namespace fr::sheetmetal_test
