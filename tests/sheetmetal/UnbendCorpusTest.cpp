// Real press-brake parts whose bends meet other faces at their corners (fans of relief faces,
// end faces split along the sheet): the edge flanges' sketches come out the same whether the
// bends are taken out by hand or by the general deletion. Part of the "corpus" binary.

#include "SheetMetalTestSupport.h"
#include "fixtures/CorpusParts.h"
#include "kernel/fr_kernel_unbend.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLFace.h"
#include "param/FRSketch.h"
#include "sheetmetal/infrastructure/SMFRFlangeData.h"
#include "sheetmetal/infrastructure/SMFRRecogManagerData.h"
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/regions/SMFRThicknessRecognizer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace fr::sheetmetal_test {
namespace {

// A sketch entity as its kind and positions.
using UnbentEntity = std::vector<double>;

// The sketch's entities, in an order of their own: a face's inner loops may come in another
// order after the general deletion, which rebuilds the face.
std::vector<UnbentEntity> UnbentEntities(const FRSketch& sketch) {
  std::vector<UnbentEntity> out;
  const AFRList<FRSketchEntity*> entities = sketch.GetSketchEntityList();
  for (int i = 0; i < entities.num_entry(); ++i) {
    FRPosition p[4];
    int n = 0;
    if (entities[i]->GetType() == FR_SKETCH_LINE) {
      static_cast<const FRSketchLine*>(entities[i])->GetData(p[0], p[1]);
      n = 2;
    } else if (entities[i]->GetType() == FR_SKETCH_CIRCLE) {
      static_cast<const FRSketchCircle*>(entities[i])->GetData(p[0], p[1], p[2], p[3]);
      n = 4;
    }
    UnbentEntity e{static_cast<double>(entities[i]->GetType())};
    for (int k = 0; k < n; ++k) e.insert(e.end(), {p[k].x(), p[k].y(), p[k].z()});
    out.push_back(e);
  }
  // Sorted on a grid far coarser than the noise between the two ways, finer than any gap.
  const auto key = [](const UnbentEntity& e) {
    std::vector<long long> k;
    for (double v : e) k.push_back(std::llround(v * 1e7));
    return k;
  };
  std::sort(out.begin(), out.end(),
            [&](const UnbentEntity& a, const UnbentEntity& b) { return key(a) < key(b); });
  return out;
}

// Each edge flange's four sketches, in the order the flanges are found.
std::vector<std::vector<UnbentEntity>> UnbentSketches(const std::string& file, bool byHand,
                                                      int& flanges) {
  std::vector<std::vector<UnbentEntity>> out;
  EXPECT_EQ(PK_SESSION_reset(), 0);
  const std::vector<int> bodies = fixtures::readBodies(file);
  if (bodies.size() != 1) return out;
  const MOD_BODY body(bodies[0]);
  int face = 0;
  double area = 0.0;
  for (int f : AllFaces(body)) {
    if (!SMFRUtil().IsWallPlanarFace(MOD_FACE(f)) || MOD_FACE(f).area() <= area) continue;
    area = MOD_FACE(f).area();
    face = f;
  }
  AFRList<int> opposite;
  double t = 0.0;
  if (SMFRThicknessRecognizer().ComputeThickness(body, face, opposite, t) != 1) return out;
  FR_KERNEL_set_direct_unbend(byHand ? PK_LOGICAL_true : PK_LOGICAL_false);
  SMFRRecogManagerData data(body.data());
  (void)data.SetOption(11, 1, AFRList<int>());
  (void)data.SetRecreationInfo(1);
  const Recognised r = Recognise(data, face, t);
  FR_KERNEL_set_direct_unbend(PK_LOGICAL_true);
  const std::vector<SMFRFeatureData*> records = OfType(r, 11);
  flanges = static_cast<int>(records.size());
  for (SMFRFeatureData* record : records) {
    const auto* info = dynamic_cast<const SMFREdgeFlangeRecreationInfo*>(
        static_cast<const SMFREdgeFlangeData*>(record)->GetRecreationInfo());
    if (!info) continue;
    for (const FRSketch& s :
         {info->GetSketch1(), info->GetSketch2(), info->GetSketch3(), info->GetSketch4()}) {
      out.push_back(UnbentEntities(s));
    }
  }
  return out;
}

class SheetCorpusUnbend : public SheetMetalTest {};

TEST_F(SheetCorpusUnbend, EdgeFlangeSketchesAreTheSameByHand) {
  int parts = 0;
  for (const std::string& file : fixtures::corpusSteps("sheet")) {
    const std::string name = fixtures::corpusPartName(file);
    if (name != "0" && name != "1") continue;
    SCOPED_TRACE(name);
    ++parts;
    int generalFlanges = 0;
    int byHandFlanges = 0;
    const auto general = UnbentSketches(file, false, generalFlanges);
    const int before = FR_KERNEL_ask_direct_unbends();
    const auto byHand = UnbentSketches(file, true, byHandFlanges);
    EXPECT_GT(FR_KERNEL_ask_direct_unbends(), before);
    EXPECT_GT(generalFlanges, 0);
    EXPECT_EQ(byHandFlanges, generalFlanges);
    ASSERT_EQ(byHand.size(), general.size());
    for (size_t s = 0; s < general.size(); ++s) {
      ASSERT_EQ(byHand[s].size(), general[s].size()) << "sketch " << s;
      EXPECT_FALSE(general[s].empty()) << "sketch " << s;
      for (size_t e = 0; e < general[s].size(); ++e) {
        ASSERT_EQ(byHand[s][e].size(), general[s][e].size()) << "sketch " << s;
        for (size_t k = 0; k < general[s][e].size(); ++k) {
          EXPECT_NEAR(byHand[s][e][k], general[s][e][k], 1e-9) << "sketch " << s << " entity " << e;
        }
      }
    }
  }
  if (parts == 0) GTEST_SKIP() << "no corpus";
  EXPECT_EQ(parts, 2);
}

}  // namespace
}  // namespace fr::sheetmetal_test
