// Real sheet-metal parts from the shared corpus: the sheet thickness at the largest planar
// face is the thickness published with the part, the regions share out every face once, and
// the top and bottom face query finds the two sides of the sheet as published (the share of
// the area paired at the thickness, the bends) and leaves nothing behind. A separate binary,
// labelled "corpus".

#include "SheetMetalTestSupport.h"
#include "base/geometry/FRIntersect.h"
#include "fixtures/CorpusParts.h"
#include "geomutil/FRRegion.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/infrastructure/SMFRBendData.h"
#include "sheetmetal/infrastructure/SMFRRecogManager.h"
#include "sheetmetal/infrastructure/SMFRRecogManagerData.h"
#include "sheetmetal/infrastructure/SMFRRegion.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/regions/SMFRThicknessRecognizer.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fr::sheetmetal_test {
namespace {

// What is published with the parts (SOURCES.md): the thickness in metres, given to 0.01 mm;
// the share of the area in faces paired at the thickness; the bends as coaxial cylinder
// pairs whose radii differ by the thickness.
struct Published {
  double thickness;
  double pairedArea;
  int bendPairs;
};
const std::map<std::string, Published> kPublished = {
    {"0", {0.00552, 0.96, 7}},
    {"1", {0.00313, 0.97, 2}},
    {"2", {0.00208, 0.98, 2}},
    {"3", {0.00325, 0.98, 7}},
    {"HEL_04_01004_00", {0.003, 0.65, 0}},
    {"HEL_04_01010_01", {0.002, 0.95, 0}},
    {"Brace_V1", {0.0016, 0.93, 4}},
    {"CPU_Duct_V1", {0.0016, 0.97, 4}},
    {"Cage_V1", {0.0016, 0.93, 3}},
    {"GPU_Brace_V1", {0.0016, 0.90, 3}},
    {"PCI_Bracket_V1", {0.0016, 0.90, 1}},
    {"Bottom_Tray_V1", {0.0016, 0.89, 3}},
    {"CPU_Bracket_V1", {0.0016, 0.97, 6}},
};

double AreaOf(const std::vector<int>& faces) {
  double area = 0.0;
  for (int face : faces) area += MOD_FACE(face).area();
  return area;
}

// The bends among the sides of the sheet: top cylinders with a bottom cylinder on the same
// axis whose radius is the thickness away, each axis and radius once (a bend may be split
// into several faces).
int BendPairs(const AFRList<int>& top, const AFRList<int>& bottom, double t) {
  struct Cylinder {
    FRPosition point;
    FRUnitVector axis;
    double radius = 0.0;
  };
  const auto cylinders = [](const AFRList<int>& faces) {
    std::vector<Cylinder> found;
    for (int face : TagsOf(faces)) {
      Cylinder c;
      double half = 0.0;
      if (MOD_FACE(face).analytic_type() == 1 &&
          MOD_FACE(face).get_analytic_cyl_params(c.point, c.radius, half, c.axis)) {
        found.push_back(c);
      }
    }
    return found;
  };
  std::vector<Cylinder> bends;
  const std::vector<Cylinder> outer = cylinders(bottom);
  for (const Cylinder& a : cylinders(top)) {
    bool paired = false;
    for (const Cylinder& b : outer) {
      paired = paired || (IdenticalAxis(a.point, a.axis, b.point, b.axis, 1e-6) &&
                          std::fabs(std::fabs(a.radius - b.radius) - t) < 1e-6);
    }
    bool known = false;
    for (const Cylinder& k : bends) {
      known = known || (IdenticalAxis(a.point, a.axis, k.point, k.axis, 1e-6) &&
                        std::fabs(a.radius - k.radius) < 1e-6);
    }
    if (paired && !known) bends.push_back(a);
  }
  return static_cast<int>(bends.size());
}

// The two panels cut with fan grilles of spline-walled slots, Top V1 (609 faces, whose read
// alone takes 20 s under the sanitizers) and Bottom Tray V1 (398 faces): left out of the
// sanitized runs to keep the suite quick.
#if defined(__SANITIZE_ADDRESS__)
const std::vector<std::string> kSkipped = {"Top_V1", "Bottom_Tray_V1"};
#else
const std::vector<std::string> kSkipped = {"Top_V1"};
#endif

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
    if (std::find(kSkipped.begin(), kSkipped.end(), name) != kSkipped.end()) continue;
    const auto expected = kPublished.find(name);
    ASSERT_NE(expected, kPublished.end()) << name;
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const std::vector<int> bodies = fixtures::readBodies(file);
    ASSERT_EQ(bodies.size(), 1u) << name;
    const MOD_BODY body(bodies[0]);
    ++parts;

    const int face = LargestPlanarFace(body);
    AFRList<int> opposite;
    double t = 0.0;
    ASSERT_EQ(SMFRThicknessRecognizer().ComputeThickness(body, face, opposite, t), 1) << name;
    EXPECT_NEAR(t, expected->second.thickness, 0.006e-3) << name;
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

    // The two sides of the sheet: no face on both, about the published share of the area
    // between them, and the published bends among them; nothing left behind.
    const int before = SessionParts();
    AFRList<int> top;
    AFRList<int> bottom;
    {
      SMFRRecogManager manager(body.data(), face);
      EXPECT_TRUE(manager.RecognizeTopBottomFaces(face, opposite[0], top, bottom).IsOk()) << name;
    }
    EXPECT_EQ(SessionParts(), before) << name;
    EXPECT_EQ(SMFRTopFaceRecognizer::GetGlobal(), nullptr) << name;
    for (int f : TagsOf(top)) EXPECT_FALSE(bottom.find(f)) << name << ": a face on both sides";
    const double share = (AreaOf(TagsOf(top)) + AreaOf(TagsOf(bottom))) / AreaOf(AllFaces(body));
    EXPECT_GT(share, expected->second.pairedArea - 0.03) << name;
    EXPECT_EQ(BendPairs(top, bottom, t), expected->second.bendPairs) << name;
  }
  EXPECT_EQ(parts + static_cast<int>(kSkipped.size()), static_cast<int>(kPublished.size()) + 1);
}

// The number after "KEY": in the text; NaN when the key is missing.
double LabelValue(const std::string& text, const std::string& key) {
  const size_t at = text.find("\"" + key + "\":");
  if (at == std::string::npos) return std::nan("");
  return std::strtod(text.c_str() + at + key.size() + 3, nullptr);
}

// The press-brake parts published with their bends: the count, the least and largest inner
// radius and angle (millimetres and degrees) are those of the bends recognised, and every
// face is in one feature or left.
TEST_F(SheetCorpus, BendsOfThePressBrakePartsAsPublished) {
  const std::vector<std::string> files = fixtures::corpusSteps("sheet");
  if (files.empty()) GTEST_SKIP() << "no corpus";
  int parts = 0;
  for (const std::string& file : files) {
    const std::string labels = file.substr(0, file.rfind('.')) + "_labels.json";
    std::ifstream in(labels);
    if (!in) continue;
    std::stringstream text;
    text << in.rdbuf();
    const std::string name = fixtures::corpusPartName(file);
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const std::vector<int> bodies = fixtures::readBodies(file);
    ASSERT_EQ(bodies.size(), 1u) << name;
    const MOD_BODY body(bodies[0]);
    ++parts;
    const int face = LargestPlanarFace(body);
    AFRList<int> opposite;
    double t = 0.0;
    ASSERT_EQ(SMFRThicknessRecognizer().ComputeThickness(body, face, opposite, t), 1) << name;
    SMFRRecogManagerData data(body.data());
    const Recognised r = Recognise(data, face, t);
    ExpectFacesAccountedFor(body, r, name.c_str());
    const std::vector<SMFRFeatureData*> bends = OfType(r, 3);
    EXPECT_EQ(static_cast<double>(bends.size()), LabelValue(text.str(), "total_bends")) << name;
    double leastRadius = 1e9, mostRadius = 0.0, leastAngle = 1e9, mostAngle = 0.0;
    for (SMFRFeatureData* record : bends) {
      ASSERT_EQ(record->IsExactType(4), 1) << name;
      const auto* bend = static_cast<SMFRCylindricalBendData*>(record);
      const double radius = bend->GetBendRadius() * 1e3;
      const double angle = bend->GetBendAngle() * 180.0 / 3.141592653589793;
      leastRadius = std::min(leastRadius, radius);
      mostRadius = std::max(mostRadius, radius);
      leastAngle = std::min(leastAngle, angle);
      mostAngle = std::max(mostAngle, angle);
    }
    EXPECT_NEAR(leastRadius, LabelValue(text.str(), "min_bend_radius"), 0.006) << name;
    EXPECT_NEAR(mostRadius, LabelValue(text.str(), "max_bend_radius"), 0.006) << name;
    EXPECT_NEAR(leastAngle, LabelValue(text.str(), "min_bend_angle"), 0.01) << name;
    EXPECT_NEAR(mostAngle, LabelValue(text.str(), "max_bend_angle"), 0.01) << name;
  }
  EXPECT_EQ(parts, 4);
}

}  // namespace
}  // namespace fr::sheetmetal_test
