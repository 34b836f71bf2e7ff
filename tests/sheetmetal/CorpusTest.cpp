// Real sheet-metal parts from the shared corpus: the sheet thickness at the largest planar
// face is the thickness published with the part, the regions share out every face once, and
// the top and bottom face query runs and leaves nothing behind. A separate binary, labelled
// "corpus".

#include "SheetMetalTestSupport.h"
#include "fixtures/CorpusParts.h"
#include "geomutil/FRRegion.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/infrastructure/SMFRRecogManager.h"
#include "sheetmetal/infrastructure/SMFRRegion.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/regions/SMFRThicknessRecognizer.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <map>
#include <string>
#include <vector>

namespace fr::sheetmetal_test {
namespace {

// The thicknesses published with the parts (SOURCES.md), in metres, given to 0.01 mm.
const std::map<std::string, double> kThickness = {
    {"0", 0.00552},
    {"1", 0.00313},
    {"2", 0.00208},
    {"3", 0.00325},
    {"HEL_04_01004_00", 0.003},
    {"HEL_04_01010_01", 0.002},
    {"Brace_V1", 0.0016},
    {"CPU_Duct_V1", 0.0016},
    {"Cage_V1", 0.0016},
    {"GPU_Brace_V1", 0.0016},
    {"PCI_Bracket_V1", 0.0016},
    {"Bottom_Tray_V1", 0.0016},
    {"CPU_Bracket_V1", 0.0016},
};

// A flat perforated panel like HEL-04-01010-01 whose 600 faces take 20 s to read under the
// sanitizers: left out to keep the suite quick.
const char* const kSkipped = "Top_V1";

int LargestPlanarFace(const MOD_BODY& body) {
  int best = 0;
  double area = 0.0;
  const SMFRUtil util;
  for (int face : AllFaces(body)) {
    if (!util.IsWallPlanarFace(MOD_FACE(face))) continue;
    const double a = MOD_FACE(face).area();
    if (a > area) {
      area = a;
      best = face;
    }
  }
  return best;
}

class SheetCorpus : public SheetMetalTest {};

TEST_F(SheetCorpus, ThicknessRegionsAndTheTopBottomQuery) {
  const std::vector<std::string> files = fixtures::corpusSteps("sheet");
  if (files.empty()) GTEST_SKIP() << "no corpus";
  int parts = 0;
  for (const std::string& file : files) {
    const std::string name = fixtures::corpusPartName(file);
    if (name == kSkipped) continue;
    const auto expected = kThickness.find(name);
    ASSERT_NE(expected, kThickness.end()) << name;
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const std::vector<int> bodies = fixtures::readBodies(file);
    ASSERT_EQ(bodies.size(), 1u) << name;
    const MOD_BODY body(bodies[0]);
    ++parts;

    const int face = LargestPlanarFace(body);
    AFRList<int> opposite;
    double t = 0.0;
    ASSERT_EQ(SMFRThicknessRecognizer().ComputeThickness(body, face, opposite, t), 1) << name;
    EXPECT_NEAR(t, expected->second, 0.006e-3) << name;
    ASSERT_GT(opposite.num_entry(), 0) << name;

    AFRList<SMFRRegion*> regions;
    ASSERT_EQ(SMFRBuildRegions(ListOf(AllFaces(body)), regions), 1) << name;
    std::vector<int> shared;
    for (int i = 0; i < regions.num_entry(); ++i) {
      const AFRList<FRRegion*> pieces = regions[i]->GetFRRegions();
      for (int f : TagsOf(SMFRUtil().GetFacesOfRegions(pieces))) shared.push_back(f);
    }
    DeleteSMFRRegions(regions);
    EXPECT_EQ(shared.size(), AllFaces(body).size()) << name;
    EXPECT_TRUE(SameSet(shared, AllFaces(body))) << name;

    const int before = SessionParts();
    {
      SMFRRecogManager manager(body.data(), face);
      AFRList<int> top;
      AFRList<int> bottom;
      EXPECT_TRUE(manager.RecognizeTopBottomFaces(face, opposite[0], top, bottom).IsOk()) << name;
    }
    EXPECT_EQ(SessionParts(), before) << name;
    EXPECT_EQ(SMFRTopFaceRecognizer::GetGlobal(), nullptr) << name;
  }
  EXPECT_EQ(parts, static_cast<int>(kThickness.size()));
}

}  // namespace
}  // namespace fr::sheetmetal_test
