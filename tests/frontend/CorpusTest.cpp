// Real parts of the shared corpus through the manager and the automatic process: every run
// ends without error, the host's body is left as it was, every delivered face is the host's,
// and every bore of the part (a concave cylinder going all the way round, found here from the
// geometry alone) is the wall of exactly one delivered hole segment of the bore's diameter; on
// the labelled milled parts, machined faces lie in features of a fitting kind.
// A separate binary, labelled "corpus".

#include "../holes/CorpusBores.h"
#include "FrontendTestSupport.h"
#include "base/messages/FROutcome.h"
#include "features/CMfgFeatureContainer.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "features/CMfgMillingFeature.h"
#include "fixtures/CorpusLabels.h"
#include "fixtures/CorpusParts.h"
#include "frontend/CFabscapeManager.h"
#include "frontend/CMfgAutomaticProcess.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "pocket/McPocketMessages.h"

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace fr::frontend_test {
namespace {

std::vector<int> FacesOf(int body) {
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  std::vector<int> out;
  for (int i = 0; i < faces.num_ents(); ++i) out.push_back(faces.get(i));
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
    // The pocket recogniser, after the core's pockets were filled in, may name a floor it
    // cannot read; that is a notice about one floor, and no other error may come.
    CMfgList<FROutcome*> outcomes;
    manager.GetMfgOutcomeList(outcomes);
    auto op = outcomes.GetHeadPosition();
    while (op) {
      const FROutcome* outcome = outcomes.GetNext(op);
      EXPECT_EQ(outcome->GetErrorCode(),
                fr::pocket::ErrorCode(
                    FRMcPocketErrorRows::MCPOCKET_RECOGNITION_FAILED_insufficient_data));
    }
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
      if (!holes_test::IsBore(MOD_FACE(tag), radius, group)) continue;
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

// The labelled milled parts (the MFCAD blocks and the milled folder's parts whose faces are
// named by class): no feature takes a stock face, and every face of a machined label lies in a
// feature of a fitting kind: a hole's faces in a hole, a milled pocket's, slot's, step's or
// passage's in a milled feature. Chamfers and rounds are left to the blends. Faces a run does
// not reach are listed per part and label, with the reason, in kGaps; a gap closed or a new
// one fails the case.

enum class Kind { Stock, Blend, Hole, Milled, Other };

std::string FaceName(int face) {
  char* name = nullptr;
  if (FR_KERNEL_ask_face_name(face, &name) != 0) return std::string();
  const std::string text = name ? name : "";
  PK_MEMORY_free(name);
  return text;
}

struct LabelledPart {
  std::string path;
  std::map<std::string, int> classByFaceName;  // empty: the face's name is its class
  Kind (*kindOf)(int label);
};

// The MFCAD labels: 0 a bevel, 1 to 14 milled through and blind slots, passages, steps and
// pockets, 15 the stock.
Kind MfcadKind(int label) {
  if (label == 15) return Kind::Stock;
  return label == 0 ? Kind::Blend : Kind::Milled;
}

// The milled folder's classes: 0 chamfer, 1 through hole, 12 blind hole, 23 round, 24 stock;
// the rest passages, slots, steps, an O-ring groove and pockets.
Kind MilledKind(int label) {
  switch (label) {
    case 24:
      return Kind::Stock;
    case 0:
    case 23:
      return Kind::Blend;
    case 1:
    case 12:
      return Kind::Hole;
    default:
      return Kind::Milled;
  }
}

void PrintTo(const LabelledPart& part, std::ostream* out) { *out << part.path; }

std::vector<LabelledPart> LabelledParts() {
  std::vector<LabelledPart> out;
  for (const std::string& path : fixtures::corpusSteps("mfcad")) {
    out.push_back(
        {path,
         fixtures::readFaceLabels(path.substr(0, path.rfind('.')) + ".labels.json").classByFaceName,
         MfcadKind});
  }
  for (const std::string& path : fixtures::corpusSteps("milled")) {
    if (path.find("_true.") != std::string::npos) out.push_back({path, {}, MilledKind});
  }
  return out;
}

// Labels a run does not reach, by part name and label, and why.
struct Gap {
  const char* part;
  int label;
  const char* why;
};
const std::vector<Gap> kGaps = {};

// Bosses, cavity volumes and the rest fit no machined label.
Kind KindOf(const CMfgFeature& f) {
  if (dynamic_cast<const CMfgHoleChain*>(&f) || dynamic_cast<const CMfgHoleFeature*>(&f)) {
    return Kind::Hole;
  }
  switch (f.GetType()) {
    case MFG_POCKET_FEATURE:
    case MFG_SLOT_FEATURE:
    case MFG_SWEEP_FEATURE:
      return Kind::Milled;
    default:
      return Kind::Other;
  }
}

class LabelledMilling : public FrontendTest, public testing::WithParamInterface<LabelledPart> {};

TEST_P(LabelledMilling, MachinedFacesLieInFittingFeaturesAndNoStockFaceIsTaken) {
  const LabelledPart& part = GetParam();
  const std::string name = fixtures::corpusPartName(part.path);
  int n = 0;
  PK_PART_t* parts = nullptr;
  ASSERT_EQ(PK_PART_receive(part.path.c_str(), nullptr, &n, &parts), 0);
  const std::vector<int> bodies(parts, parts + n);
  PK_MEMORY_free(parts);
  ASSERT_EQ(bodies.size(), 1u);
  std::map<int, int> labelOf;
  for (int face : FacesOf(bodies[0])) {
    const std::string faceName = FaceName(face);
    if (part.classByFaceName.empty()) {
      ASSERT_FALSE(faceName.empty()) << face;
      labelOf[face] = std::stoi(faceName);
    } else {
      const auto it = part.classByFaceName.find(faceName);
      ASSERT_NE(it, part.classByFaceName.end()) << faceName;
      labelOf[face] = it->second;
    }
  }
  CFabscapeManager manager;
  manager.Initialize(bodies[0]);
  CMfgAutomaticProcess process;
  // A run that finds nothing answers 0, so only what it found is checked; but no error may
  // come, beyond the pocket recogniser's notice about a floor it cannot read.
  (void)manager.RunProcess(&process);
  CMfgList<FROutcome*> outcomes;
  manager.GetMfgOutcomeList(outcomes);
  auto op = outcomes.GetHeadPosition();
  while (op) {
    EXPECT_EQ(
        outcomes.GetNext(op)->GetErrorCode(),
        fr::pocket::ErrorCode(FRMcPocketErrorRows::MCPOCKET_RECOGNITION_FAILED_insufficient_data))
        << name;
  }
  std::map<int, std::set<Kind>> takenBy;
  const auto take = [&](const AFRList<int>& faces, Kind kind, int type) {
    for (int i = 0; i < faces.num_entry(); ++i) {
      const auto label = labelOf.find(faces[i]);
      if (label == labelOf.end()) {
        ADD_FAILURE() << "face " << faces[i] << " is not the host's";
        continue;
      }
      EXPECT_NE(part.kindOf(label->second), Kind::Stock)
          << "stock face " << faces[i] << " in a " << type;
      takenBy[faces[i]].insert(kind);
    }
  };
  CMfgList<CMfgObject*> current;
  (void)manager.GetFabscape()->GetCurrentFeatures(current);
  auto pos = current.GetHeadPosition();
  while (pos) {
    const auto* f = dynamic_cast<const CMfgFeature*>(current.GetNext(pos));
    if (!f) continue;
    AFRList<int> faces;
    f->GetFeatureFaces(faces);
    take(faces, KindOf(*f), f->GetType());
    // An island's walls are walls of the milled feature around it (an O-ring groove's inner
    // wall); its top may be stock.
    const auto* milled = dynamic_cast<const CMfgMillingFeature*>(f);
    CMfgList<CMfgObject*> islands;
    if (milled) (void)milled->GetIslandFeatures(islands);
    auto ip = islands.GetHeadPosition();
    while (ip) {
      const auto* island = dynamic_cast<const CMfgMillingFeature*>(islands.GetNext(ip));
      if (!island) continue;
      AFRList<int> walls;
      island->GetCreatedShellFaces(walls);
      take(walls, KindOf(*f), island->GetType());
    }
  }
  manager.Terminate();

  std::map<int, int> unreached;  // label: faces
  for (const auto& [face, label] : labelOf) {
    const Kind kind = part.kindOf(label);
    if (kind == Kind::Stock || kind == Kind::Blend) continue;
    const auto taken = takenBy.find(face);
    if (taken == takenBy.end() || !taken->second.count(kind)) ++unreached[label];
  }
  std::set<int> expected;
  for (const Gap& gap : kGaps) {
    if (name == gap.part) expected.insert(gap.label);
  }
  for (const auto& [label, faces] : unreached) {
    EXPECT_TRUE(expected.count(label))
        << name << ": " << faces << " faces of label " << label << " lie in no fitting feature";
    expected.erase(label);
  }
  for (int label : expected) EXPECT_TRUE(false) << name << ": label " << label << " is reached now";
}

INSTANTIATE_TEST_SUITE_P(Parts, LabelledMilling, testing::ValuesIn(LabelledParts()),
                         [](const testing::TestParamInfo<LabelledPart>& info) {
                           return fixtures::corpusPartName(info.param.path);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LabelledMilling);

}  // namespace
}  // namespace fr::frontend_test
