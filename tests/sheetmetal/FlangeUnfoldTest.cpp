// Flanges and hems recognised on parts built to known dimensions, and their flat patterns.

#include "SheetMetalTestSupport.h"
#include "base/containers/FRMap.h"
#include "fixtures/SheetMetalFixtures.h"
#include "fixtures/StampFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"
#include "param/FRSketch.h"
#include "sheetmetal/infrastructure/SMFRFlangeData.h"
#include "sheetmetal/infrastructure/SMFRFlangeUtil.h"
#include "sheetmetal/infrastructure/SMFRRecogManagerData.h"
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/recognisers/SMFRBendSequenceBuilder.h"
#include "sheetmetal/recognisers/SMFRFlangeRecognizer.h"
#include "sheetmetal/recognisers/SMFRMaterialManagers.h"
#include "sheetmetal/recognisers/SMFRUnfolder.h"
#include "sheetmetal/regions/SMFRFeatureRecognisers.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fr::sheetmetal_test {
namespace {

constexpr double kPi = 3.141592653589793;

class Flanges : public SheetMetalTest {};

FRBox BoxOf(const MOD_BODY& body) {
  FRBox all;
  bool first = true;
  for (const int face : AllFaces(body)) {
    const FRBox box = MILFace(face).GetBox().GetValue();
    if (first) {
      all = box;
      first = false;
    } else {
      all |= box;
    }
  }
  return all;
}

double TopArea(const MOD_BODY& body, double z) {
  double area = 0.0;
  for (const int face : FacesWhere(body, FlatAt(2, z))) area += MOD_FACE(face).area();
  return area;
}

TEST_F(Flanges, EdgeFlangeOfTheLBracketWithItsRadiusAndAngle) {
  using L = fixtures::LBracket;
  const MOD_BODY body(fixtures::makeLBracket());
  const int reference = FaceWhere(body, FlatAt(2, L::t));
  ASSERT_NE(reference, 0);
  SMFRRecogManagerData data(body.data());
  (void)data.SetOption(11, 1, AFRList<int>());
  (void)data.SetRecreationInfo(1);
  const Recognised r = Recognise(data, reference, L::t);
  const std::vector<SMFRFeatureData*> flanges = OfType(r, 11);
  ASSERT_EQ(flanges.size(), 1u);
  const auto* flange = static_cast<const SMFREdgeFlangeData*>(flanges[0]);
  // The bend's inner radius and a square turn, as built.
  EXPECT_NEAR(flange->GetBendRadius(), L::ri, 1e-9);
  EXPECT_NEAR(flange->GetFlangeAngle(), kPi / 2, 1e-6);
  // Its faces: the inner and outer bend faces and the leg standing up (x = 0 .. t).
  const std::vector<int> cylinders = CylindricalFaces(body);
  int bendFaces = 0;
  for (const int face : TagsOf(flange->GetAllFaces())) {
    for (const int c : cylinders) bendFaces += face == c;
  }
  EXPECT_EQ(bendFaces, 2);
  EXPECT_EQ(flange->GetTopFaces().num_entry(), 2);
  EXPECT_EQ(flange->GetBottomFaces().num_entry(), 2);
  ExpectFacesAccountedFor(body, r, "L1");
}

// The lines and circles of a sketch, and what else it holds.
struct FlangeSketchParts {
  std::vector<std::pair<FRPosition, FRPosition>> lines;
  std::vector<const FRSketchCircle*> circles;
  int others = 0;
};

FlangeSketchParts PartsOfSketch(const FRSketch& sketch) {
  FlangeSketchParts parts;
  const AFRList<FRSketchEntity*> entities = sketch.GetSketchEntityList();
  for (int i = 0; i < entities.num_entry(); ++i) {
    if (entities[i]->GetType() == FR_SKETCH_LINE) {
      FRPosition a;
      FRPosition b;
      static_cast<const FRSketchLine*>(entities[i])->GetData(a, b);
      parts.lines.emplace_back(a, b);
    } else if (entities[i]->GetType() == FR_SKETCH_CIRCLE) {
      parts.circles.push_back(static_cast<const FRSketchCircle*>(entities[i]));
    } else {
      ++parts.others;
    }
  }
  return parts;
}

// A closed rectangle of four lines in the plane x = x, over [y0, y1] by [z0, z1].
void ExpectRectangleAtX(const FRSketch& sketch, double x, double y0, double y1, double z0,
                        double z1, const char* what) {
  const FlangeSketchParts parts = PartsOfSketch(sketch);
  ASSERT_EQ(parts.lines.size(), 4u) << what;
  double length = 0.0;
  for (const auto& line : parts.lines) {
    for (const FRPosition& p : {line.first, line.second}) {
      EXPECT_NEAR(p.x(), x, 1e-7) << what;
      EXPECT_TRUE(std::fabs(p.y() - y0) < 1e-7 || std::fabs(p.y() - y1) < 1e-7) << what;
      EXPECT_TRUE(std::fabs(p.z() - z0) < 1e-7 || std::fabs(p.z() - z1) < 1e-7) << what;
    }
    length += line.first.distance(line.second);
    // Each line's end starts another: the outline is closed.
    int starts = 0;
    for (const auto& other : parts.lines) starts += other.first.distance(line.second) < 1e-7;
    EXPECT_EQ(starts, 1) << what;
  }
  EXPECT_NEAR(length, 2 * (y1 - y0) + 2 * (z1 - z0), 1e-7) << what;
}

struct EdgeFlangeSketchCase {
  const char* name;
  PK_BODY_t (*make)();
  double y0;  // where the flange and its bend begin along y
};

TEST_F(Flanges, EdgeFlangeSketchesWhereTheFlangeLeavesItsBase) {
  // Each sketch lies in the plane of the flange's inner face moved to where the flat base ends
  // (x = ro): the bends taken out, the flange stands there from the base's inner face.
  using L = fixtures::LBracket;
  using H = fixtures::HoledLBracket;
  const double ro = L::ri + L::t;
  const EdgeFlangeSketchCase cases[] = {
      {"L1", fixtures::makeLBracket, 0.0},
      {"relieved", fixtures::makeRelievedLBracket, fixtures::RelievedLBracket::relief},
      {"holed", fixtures::makeHoledLBracket, 0.0}};
  for (const EdgeFlangeSketchCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const MOD_BODY body(c.make());
    const int reference = FaceWhere(body, FlatAt(2, L::t));
    ASSERT_NE(reference, 0);
    const int parts = SessionParts();
    SMFRRecogManagerData data(body.data());
    (void)data.SetOption(11, 1, AFRList<int>());
    (void)data.SetRecreationInfo(1);
    const Recognised r = Recognise(data, reference, L::t);
    EXPECT_EQ(SessionParts(), parts);
    const std::vector<SMFRFeatureData*> flanges = OfType(r, 11);
    ASSERT_EQ(flanges.size(), 1u);
    const auto* flange = static_cast<const SMFREdgeFlangeData*>(flanges[0]);
    EXPECT_NEAR(flange->GetFlangeAngle(), kPi / 2, 1e-6);
    const auto* info =
        dynamic_cast<const SMFREdgeFlangeRecreationInfo*>(flange->GetRecreationInfo());
    ASSERT_NE(info, nullptr);
    // The section: one line up the flange from the base's inner face at one end of the bend.
    const FlangeSketchParts section = PartsOfSketch(info->GetSketch3());
    ASSERT_EQ(section.lines.size(), 1u);
    const auto& up = section.lines[0];
    EXPECT_NEAR(up.first.x(), ro, 1e-7);
    EXPECT_NEAR(up.first.z(), L::t, 1e-7);
    EXPECT_NEAR(up.second.x(), ro, 1e-7);
    EXPECT_NEAR(up.second.z(), L::legZ, 1e-7);
    EXPECT_NEAR(up.first.y(), up.second.y(), 1e-7);
    EXPECT_TRUE(std::fabs(up.first.y() - c.y0) < 1e-7 || std::fabs(up.first.y() - L::width) < 1e-7);
    EXPECT_NEAR(info->GetValue(), L::legZ - L::t, 1e-7);
    // The wall: the flange's inner face as it is, above its bend.
    ExpectRectangleAtX(info->GetSketch1(), ro, c.y0, L::width, ro, L::legZ, "wall");
    // The flat: the same face with its bend taken out, down to the base's inner face.
    ExpectRectangleAtX(info->GetSketch2(), ro, c.y0, L::width, L::t, L::legZ, "flat");
    // The profile: the attachment, along the bend.
    const FlangeSketchParts profile = PartsOfSketch(info->GetSketch4());
    ASSERT_EQ(profile.lines.size(), 1u);
    EXPECT_NEAR(profile.lines[0].first.distance(profile.lines[0].second), L::width - c.y0, 1e-7);
    if (std::string(c.name) == "holed") {
      // The hole through the flange stays in the wall and flat sketches, where it was.
      for (const FRSketch& sketch : {info->GetSketch1(), info->GetSketch2()}) {
        const FlangeSketchParts holed = PartsOfSketch(sketch);
        ASSERT_GE(holed.circles.size(), 1u);
        FRPosition centre;
        FRPosition a;
        FRPosition b;
        FRPosition m;
        holed.circles[0]->GetData(centre, a, b, m);
        EXPECT_NEAR(centre.x(), ro, 1e-7);
        EXPECT_NEAR(centre.y(), H::holeY, 1e-7);
        EXPECT_NEAR(centre.z(), H::holeZ, 1e-7);
        EXPECT_NEAR(centre.distance(a), H::holeR, 1e-7);
      }
    }
  }
}

TEST_F(Flanges, SketchProjectedWithoutAttachmentKeepsItsPoints) {
  // With no attachment edge to move by, positions go straight onto the plane; none collapses
  // to the origin.
  MOD_SURFACE plane;
  ASSERT_TRUE(MIL_MODELER::mil_modeler.CreatePlaneSurface(FRPosition(0, 0, 0.01),
                                                          FRUnitVector(0, 0, 1), plane));
  FRSketch sketch;
  sketch.SetPlane(FRPosition(0.01, 0.02, 0.0), FRUnitVector(0, 0, 1));
  (void)sketch.AddEntity(
      new FRSketchLine(FRPosition(0.01, 0.02, 0.0), FRPosition(0.03, 0.04, 0.005), nullptr));
  (void)sketch.AddEntity(new FRSketchCircle(FRPosition(0.05, 0.05, 0), FRPosition(0.06, 0.05, 0),
                                            FRPosition(0.04, 0.05, 0), FRPosition(0.05, 0.06, 0),
                                            nullptr));
  FRSketch out;
  SMFREdgeFlangeRecognizer::ProjectSketch(FRTransf(), sketch, AFRList<int>(), plane, out);
  (void)plane.delete_surf();
  EXPECT_TRUE(out.GetRootPoint().is_pos_within_tol(FRPosition(0.01, 0.02, 0.01), 1e-12));
  const FlangeSketchParts parts = PartsOfSketch(out);
  ASSERT_EQ(parts.lines.size(), 1u);
  EXPECT_TRUE(parts.lines[0].first.is_pos_within_tol(FRPosition(0.01, 0.02, 0.01), 1e-12));
  EXPECT_TRUE(parts.lines[0].second.is_pos_within_tol(FRPosition(0.03, 0.04, 0.01), 1e-12));
  ASSERT_EQ(parts.circles.size(), 1u);
  FRPosition centre;
  FRPosition a;
  FRPosition b;
  FRPosition m;
  parts.circles[0]->GetData(centre, a, b, m);
  EXPECT_TRUE(centre.is_pos_within_tol(FRPosition(0.05, 0.05, 0.01), 1e-12));
  EXPECT_TRUE(m.is_pos_within_tol(FRPosition(0.05, 0.06, 0.01), 1e-12));
}

TEST_F(Flanges, EdgeFlangeTrimmedOnACopy) {
  // Cut off at its attachment, the flange leaves the flat base from x = ro on; the part itself
  // is untouched and only the piece handed out is new.
  using L = fixtures::LBracket;
  const double ro = L::ri + L::t;
  const MOD_BODY body(fixtures::makeLBracket());
  const std::vector<int> before = AllFaces(body);
  SMFRRecogManagerData data(body.data());
  (void)data.SetOption(11, 1, AFRList<int>());
  (void)data.SetRecreationInfo(1);
  const Recognised r = Recognise(data, FaceWhere(body, FlatAt(2, L::t)), L::t);
  const std::vector<SMFRFeatureData*> flanges = OfType(r, 11);
  ASSERT_EQ(flanges.size(), 1u);
  const int parts = SessionParts();
  SMFRFeatureData* record = flanges[0];
  const SMFREdgeFlangeRecognizer recogniser;
  MOD_BODY piece;
  EXPECT_EQ(recogniser.TrimEdgeFlangeOnCopy(body, record, 0.0, piece), 0);
  EXPECT_EQ(SessionParts(), parts);
  ASSERT_EQ(recogniser.TrimEdgeFlangeOnCopy(body, record, 2 * L::t, piece), 1);
  EXPECT_EQ(SessionParts(), parts + 1);
  const FRBox box = BoxOf(piece);
  EXPECT_NEAR(box.low().x(), ro, 1e-6);
  EXPECT_NEAR(box.high().x(), L::legX, 1e-6);
  EXPECT_NEAR(box.low().z(), 0.0, 1e-6);
  EXPECT_NEAR(box.high().z(), L::t, 1e-6);
  EXPECT_TRUE(SameSet(AllFaces(body), before));
  (void)piece.delete_body();
}

TEST_F(Flanges, EdgeFlangesAreOffByDefault) {
  using L = fixtures::LBracket;
  const MOD_BODY body(fixtures::makeLBracket());
  SMFRRecogManagerData data(body.data());
  const Recognised r = Recognise(data, FaceWhere(body, FlatAt(2, L::t)), L::t);
  EXPECT_TRUE(OfType(r, 6).empty());
  EXPECT_EQ(OfType(r, 3).size(), 1u);
}

TEST_F(Flanges, JogWithItsRadiusAndAngle) {
  using J = fixtures::JogPlate;
  const MOD_BODY body(fixtures::makeJogPlate());
  const int reference = FaceWhere(body, Both(FlatAt(2, J::t), Within(0, 0.0, J::base)));
  ASSERT_NE(reference, 0);
  SMFRRecogManagerData data(body.data());
  (void)data.SetOption(29, 1, AFRList<int>());
  // With edge flanges on as well, the jog is found first.
  (void)data.SetOption(11, 1, AFRList<int>());
  const Recognised r = Recognise(data, reference, J::t);
  const std::vector<SMFRFeatureData*> jogs = OfType(r, 29);
  ASSERT_EQ(jogs.size(), 1u);
  const auto* jog = static_cast<const SMFRJogFlangeData*>(jogs[0]);
  // The first bend's inner radius, a square turn; both bends, the middle and the end wall.
  EXPECT_NEAR(jog->GetBendRadius(), J::ri, 1e-9);
  EXPECT_NEAR(jog->GetBendAngle(), kPi / 2, 1e-6);
  EXPECT_EQ(jog->GetTopFaces().num_entry(), 4);
  EXPECT_EQ(jog->GetBottomFaces().num_entry(), 4);
  EXPECT_TRUE(OfType(r, 11).empty());
  EXPECT_EQ(OfType(r, 1).size(), 1u);
  ExpectFacesAccountedFor(body, r, "J1");
}

TEST_F(Flanges, FlangesRoundACornerAreChained) {
  using C = fixtures::CornerFlangedPlate;
  const MOD_BODY body(fixtures::makeCornerFlangedPlate());
  const int reference = FaceWhere(body, FlatAt(2, C::t));
  ASSERT_NE(reference, 0);
  // The inner side of both flanges: the walls facing in and the bends of radius ri.
  std::vector<int> inner = {FaceWhere(body, FlatAt(0, C::length - C::t)),
                            FaceWhere(body, FlatAt(1, C::width - C::t))};
  for (const int face : CylindricalFaces(body)) {
    if (MILFace(face).GetBox().GetValue().low().z() > C::t - 1e-6) inner.push_back(face);
  }
  ASSERT_EQ(inner.size(), 4u);
  const auto setUp = [](SMFRRecogManagerData& data, int chained) {
    (void)data.SetOption(11, 1, AFRList<int>());
    (void)data.SetOption(30, chained, AFRList<int>());
    (void)data.SetRecreationInfo(1);
    (void)data.SetMaterialType(1);
  };
  // Apart, the flanges' profile lines: the chain's base sketch joins them.
  int profileLines = 0;
  {
    SMFRRecogManagerData apart(body.data());
    setUp(apart, 0);
    const std::vector<SMFRFeatureData*> members = OfType(Recognise(apart, reference, C::t), 11);
    ASSERT_EQ(members.size(), 2u);
    for (SMFRFeatureData* m : members) {
      profileLines += SMFRFlangeUtil::GetFlangeProfileSketch(m).GetSketchEntityList().num_entry();
    }
  }
  SMFRRecogManagerData data(body.data());
  setUp(data, 1);
  const Recognised r = Recognise(data, reference, C::t);
  EXPECT_TRUE(OfType(r, 11).empty());
  const std::vector<SMFRFeatureData*> chains = OfType(r, 30);
  ASSERT_EQ(chains.size(), 1u);
  const auto* chain = static_cast<const SMFRChainedContourFlangeData*>(chains[0]);
  EXPECT_TRUE(SameSet(TagsOf(chain->GetTopFaces()), inner));
  EXPECT_EQ(chain->GetBottomFaces().num_entry(), 4);
  EXPECT_NEAR(chain->GetBendRadius(), C::ri, 1e-9);
  // It stands on the base, which now supports it alone.
  AFRList<SMFRFeatureData*> supports;
  AFRList<int*> senses;
  chain->GetSupport(supports, senses);
  ASSERT_EQ(supports.num_entry(), 1);
  ASSERT_TRUE(supports[0] && supports[0]->IsTypeOf(1));
  EXPECT_TRUE(supports[0]->GetAllFaces().find(reference));
  ASSERT_EQ(senses.num_entry(), 1);
  EXPECT_NE(*senses[0], 0);
  AFRList<SMFRFeatureData*> carried;
  supports[0]->GetSupportedFeatures(carried);
  EXPECT_TRUE(carried.find(chains[0]));
  const auto* info =
      static_cast<const SMFRChainedContourFlangeRecreationInfo*>(chain->GetRecreationInfo());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetSketch2().GetSketchEntityList().num_entry(), profileLines);
  ExpectFacesAccountedFor(body, r, "C1");
}

TEST_F(Flanges, ALoneFlangeIsNoChain) {
  using L = fixtures::LBracket;
  const MOD_BODY body(fixtures::makeLBracket());
  SMFRRecogManagerData data(body.data());
  (void)data.SetOption(11, 1, AFRList<int>());
  (void)data.SetOption(30, 1, AFRList<int>());
  const Recognised r = Recognise(data, FaceWhere(body, FlatAt(2, L::t)), L::t);
  EXPECT_EQ(OfType(r, 11).size(), 1u);
  EXPECT_TRUE(OfType(r, 30).empty());
}

TEST_F(Flanges, OpenHemWithItsRadiusAndHalfTurn) {
  using H = fixtures::HemmedPlate;
  const MOD_BODY body(fixtures::makeHemmedPlate());
  const int reference = FaceWhere(body, FlatAt(2, H::t));
  ASSERT_NE(reference, 0);
  SMFRRecogManagerData data(body.data());
  (void)data.SetRecreationInfo(1);
  const Recognised r = Recognise(data, reference, H::t);
  const std::vector<SMFRFeatureData*> hems = OfType(r, 12);
  ASSERT_EQ(hems.size(), 1u);
  const auto* hem = static_cast<const SMFROpenHemFlangeData*>(hems[0]);
  EXPECT_NEAR(hem->GetBendRadius(), H::ri, 1e-9);
  EXPECT_NEAR(hem->GetBendAngle(), kPi, 1e-6);
  // The bend's inner face and the return flange under the fold, on the top side.
  EXPECT_EQ(hem->GetTopFaces().num_entry(), 2);
  EXPECT_GE(hem->GetPathEdges().num_entry(), 1);
  // Its profile: the bend's arc and the return flange's line where the hem ends at one side
  // of the part, running on from one to the other.
  const AFRList<int> profile = hem->GetProfileEdges();
  ASSERT_EQ(profile.num_entry(), 2);
  const FRBox first = MOD_EDGE(profile[0]).get_box();
  const FRBox second = MOD_EDGE(profile[1]).get_box();
  EXPECT_NEAR(first.low().y(), first.high().y(), 1e-9);
  EXPECT_NEAR(second.low().y(), first.low().y(), 1e-9);
  EXPECT_NEAR(second.high().y(), first.low().y(), 1e-9);
  EXPECT_TRUE(std::fabs(first.low().y()) < 1e-9 || std::fabs(first.low().y() - H::width) < 1e-9);
  EXPECT_EQ(MOD_EDGE(profile[0]).analytic_type() == mil_curve_circle,
            MOD_EDGE(profile[1]).analytic_type() == mil_curve_line);
  ExpectFacesAccountedFor(body, r, "H1");
}

TEST_F(Flanges, ClosedHemWithItsSides) {
  // The fold pressed shut: a closed hem whose sides are the part's two ends and the step where
  // the flange ends on the plate.
  using H = fixtures::HemmedPlate;
  const MOD_BODY body(fixtures::makeClosedHemPlate());
  const int step = FaceWhere(body, FlatAt(0, H::length - H::ret));
  const int end0 = FaceWhere(body, FlatAt(1, 0.0));
  const int end1 = FaceWhere(body, FlatAt(1, H::width));
  ASSERT_NE(step, 0);
  SMFRRecogManagerData data(body.data());
  const Recognised r = Recognise(data, FaceWhere(body, FlatAt(2, H::t)), H::t);
  const std::vector<SMFRFeatureData*> hems = OfType(r, 13);
  ASSERT_EQ(hems.size(), 1u);
  EXPECT_TRUE(SameSet(TagsOf(hems[0]->GetLateralFaces()), {step, end0, end1}));
  ExpectFacesAccountedFor(body, r, "closed hem");
}

TEST_F(Flanges, HemTrimmedOnACopy) {
  // Cut through the sheet where the hem leaves the plate, the plate alone is left; without the
  // face the hem is recreated from there is nothing to cut at.
  using H = fixtures::HemmedPlate;
  const MOD_BODY body(fixtures::makeHemmedPlate());
  const std::vector<int> before = AllFaces(body);
  const int reference = FaceWhere(body, FlatAt(2, H::t));
  for (const int recreation : {0, 1}) {
    SCOPED_TRACE(recreation);
    SMFRRecogManagerData data(body.data());
    (void)data.SetRecreationInfo(recreation);
    const Recognised r = Recognise(data, reference, H::t);
    const std::vector<SMFRFeatureData*> hems = OfType(r, 12);
    ASSERT_EQ(hems.size(), 1u);
    SMFRFeatureData* record = hems[0];
    const int parts = SessionParts();
    MOD_BODY piece;
    const SMFRHemFlangeRecognizer recogniser;
    ASSERT_EQ(recogniser.TrimHemFlangeOnCopy(body, record, 2 * H::t, piece), recreation);
    EXPECT_EQ(SessionParts(), parts + recreation);
    if (!recreation) continue;
    const FRBox box = BoxOf(piece);
    EXPECT_NEAR(box.low().x(), 0.0, 1e-6);
    EXPECT_NEAR(box.high().x(), H::length, 1e-6);
    EXPECT_NEAR(box.low().z(), 0.0, 1e-6);
    EXPECT_NEAR(box.high().z(), H::t, 1e-6);
    (void)piece.delete_body();
  }
  EXPECT_TRUE(SameSet(AllFaces(body), before));
}

// Flanges found by the hem recogniser alone, with its own validation on (the driver never
// asks for it): each hem it hands out is counted.
class ValidatedHemsOnly : public sheetmetal::FeatureRecognisers {
 public:
  explicit ValidatedHemsOnly(int* taken) : m_taken(taken) {}
  int RecognizeFlange(const SMFROptions&, const MOD_FACE& supportFace, const MOD_FACE& face,
                      SMFRFeatureData*& flange) const override {
    SMFRHemFlangeOptions options;
    options.SetAcceptFlag(0).SetPropagateFlag(1);
    SMFRHemFlangeRecognizer hems;
    SMFRFeatureData* found = nullptr;
    if (!hems.RecognizeHemFlange(supportFace, face, options, found)) return 0;
    ++*m_taken;
    flange = found;
    return 1;
  }

 private:
  int* m_taken;
};

TEST_F(Flanges, HemValidationTakesAWholeHemAndRejectsAHoledOne) {
  using H = fixtures::HemmedPlate;
  struct Case {
    const char* name;
    PK_BODY_t (*make)();
    int hems;  // taken with validation on
  };
  // A hole through the return flange leaves the hem's boundary open inside.
  const Case cases[] = {{"H1", fixtures::makeHemmedPlate, 1},
                        {"holed", fixtures::makeHoledHemPlate, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const MOD_BODY body(c.make());
    const int reference = FaceWhere(body, Both(FlatAt(2, H::t), Within(0, 0.0, H::length)));
    ASSERT_NE(reference, 0);
    // Without validation both are hems.
    {
      SMFRRecogManagerData data(body.data());
      EXPECT_EQ(OfType(Recognise(data, reference, H::t), 12).size(), 1u);
    }
    int taken = 0;
    const sheetmetal::FeatureRecognisersScope strict{std::make_unique<ValidatedHemsOnly>(&taken)};
    SMFRRecogManagerData data(body.data());
    const Recognised r = Recognise(data, reference, H::t);
    EXPECT_EQ(taken, c.hems);
    EXPECT_EQ(static_cast<int>(OfType(r, 12).size()), c.hems);
  }
}

TEST_F(Flanges, HemSidesMustBeSquareToTheWall) {
  // The sides of a flange's leg, against the base as its wall: square ends pass; an end cut on
  // a slant, whose edges on the leg climb it, does not.
  using L = fixtures::LBracket;
  struct Case {
    const char* name;
    PK_BODY_t (*make)();
    int square;
  };
  const Case cases[] = {{"L1", fixtures::makeLBracket, 1},
                        {"bevelled", fixtures::makeBevelledLBracket, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const MOD_BODY body(c.make());
    const int wall = FaceWhere(body, FlatAt(2, L::t));
    const int legIn = FaceWhere(body, FlatAt(0, L::t));
    const int legOut = FaceWhere(body, FlatAt(0, 0.0));
    // The end at the low y: the face whose box starts at the lowest y.
    int end = 0;
    double lowest = 1.0;
    for (const int face : AllFaces(body)) {
      const FRBox box = MILFace(face).GetBox().GetValue();
      if (box.high().y() - box.low().y() < 0.03 && box.low().y() < lowest - 1e-9 &&
          box.high().y() < L::width / 2) {
        lowest = box.low().y();
        end = face;
      }
    }
    ASSERT_NE(wall, 0);
    ASSERT_NE(legIn, 0);
    ASSERT_NE(legOut, 0);
    ASSERT_NE(end, 0);
    SMFRFeatureData* record = nullptr;
    SMFRHemFlangeRecognizer::NewHemFlangeData(2, record);
    ASSERT_NE(record, nullptr);
    AFRList<SMFREntity*> top;
    AFRList<SMFREntity*> bottom;
    SMFRUtil().FacesToEntities(ListOf({legIn}), top);
    SMFRUtil().FacesToEntities(ListOf({legOut}), bottom);
    record->SetTopEntities(top);
    record->SetBottomEntities(bottom);
    EXPECT_EQ(
        SMFRHemFlangeRecognizer().AreLateralFacesSquare(MOD_FACE(wall), ListOf({end}), record),
        c.square);
    // A wall that is no plane is no wall to be square to.
    EXPECT_EQ(SMFRHemFlangeRecognizer().AreLateralFacesSquare(MOD_FACE(CylindricalFaces(body)[0]),
                                                              ListOf({end}), record),
              0);
    delete record;
  }
}

TEST_F(Flanges, HemSplitInTwoIsOneHemOfTwoSegments) {
  // Each half of the hem (its bend and return flange) hangs on its own piece of the plate's
  // edge; the walk along the edge takes the second half into the hem found at the first.
  using H = fixtures::HemmedPlate;
  const double half = H::width / 2;
  const MOD_BODY body(fixtures::makeSplitHemPlate());
  const int reference = FaceWhere(body, FlatAt(2, H::t));
  ASSERT_NE(reference, 0);
  SMFRRecogManagerData data(body.data());
  const Recognised r = Recognise(data, reference, H::t);
  const std::vector<SMFRFeatureData*> hems = OfType(r, 12);
  ASSERT_EQ(hems.size(), 1u);
  const auto* hem = static_cast<const SMFROpenHemFlangeData*>(hems[0]);
  EXPECT_NEAR(hem->GetBendRadius(), H::ri, 1e-9);
  // Both halves' bend and flange on the top side.
  EXPECT_EQ(hem->GetTopFaces().num_entry(), 4);
  // One segment per half, keyed by its piece of the plate's edge at x = length.
  const FRMap<int, AFRList<int>> segments = hem->GetFaceMap();
  ASSERT_EQ(segments.GetCount(), 2);
  int halves[2] = {0, 0};
  auto pos = segments.GetStartPosition();
  while (pos) {
    int edge = 0;
    AFRList<int> faces;
    segments.GetNextAssoc(pos, edge, faces);
    const FRBox box = MOD_EDGE(edge).get_box();
    EXPECT_NEAR(box.low().x(), H::length, 1e-9);
    EXPECT_NEAR(box.high().z(), H::t, 1e-9);
    const int side = box.high().y() < half + 1e-9 ? 0 : 1;
    ++halves[side];
    ASSERT_EQ(faces.num_entry(), 2);
    for (int i = 0; i < faces.num_entry(); ++i) {
      const FRBox f = MILFace(faces[i]).GetBox().GetValue();
      EXPECT_NEAR(side ? f.low().y() : f.high().y(), half, 1e-9);
    }
  }
  EXPECT_EQ(halves[0], 1);
  EXPECT_EQ(halves[1], 1);
  ExpectFacesAccountedFor(body, r, "H2");
}

struct FlatCase {
  const char* name;
  PK_BODY_t (*make)();
  double fixedZ;    // the height of the fixed face
  double fromX;     // where it starts along x
  double length;    // the flat pattern along x
  double width;     // along y
  double openings;  // the area of the holes through it
};

void ExpectFlat(const FlatCase& c) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  const MOD_BODY body(c.make());
  const int fixed = FaceWhere(body, Both(FlatAt(2, c.fixedZ), Within(0, c.fromX, 1.0)));
  ASSERT_NE(fixed, 0) << c.name;
  const int before = SessionParts();
  SMFRUnfolder unfolder;
  MOD_BODY flat;
  FRMap<int, int> map;
  ASSERT_EQ(unfolder.Unfold(MOD_FACE(fixed), body, flat, map), 1)
      << c.name << ": " << unfolder.GetFailure();
  EXPECT_EQ(SessionParts(), before + 1) << c.name;
  const FRBox box = BoxOf(flat);
  const double dx = box.high().x() - box.low().x();
  const double dy = box.high().y() - box.low().y();
  const double dz = box.high().z() - box.low().z();
  EXPECT_NEAR(dx, c.length, 2e-6) << c.name;
  EXPECT_NEAR(dy, c.width, 1e-6) << c.name;
  EXPECT_NEAR(dz, 0.002, 1e-6) << c.name;
  // The side laid in the fixed plane covers the whole pattern but its openings.
  EXPECT_NEAR(TopArea(flat, c.fixedZ), c.length * c.width - c.openings, 1e-9) << c.name;
  EXPECT_EQ(SMFRTopFaceRecognizer::GetGlobal(), nullptr) << c.name;
  // The fixed face maps to a face of the flat part lying where it lay.
  int mapped = 0;
  ASSERT_TRUE(map.Lookup(fixed, mapped)) << c.name;
  EXPECT_NEAR(MILFace(mapped).GetBox().GetValue().low().z(), c.fixedZ, 1e-6) << c.name;
}

TEST_F(Flanges, FlatPlateUnfoldsAsItIs) {
  using P = fixtures::SheetPlate;
  const double openings = kPi * P::holeR * P::holeR + (P::cutX1 - P::cutX0) * (P::cutY1 - P::cutY0);
  ExpectFlat({"P1", fixtures::makeSheetPlate, P::t, 0.0, P::dx, P::dy, openings});
}

TEST_F(Flanges, FlatPatternsHaveTheNeutralLengthOfTheirBends) {
  using L = fixtures::LBracket;
  using U = fixtures::UChannel;
  // A bend lies flat over its radius on the fixed side plus a third of the thickness.
  const double inner = (L::t / 3 + L::ri) * kPi / 2;
  const double outer = (L::t / 3 + L::ri + L::t) * kPi / 2;
  const FlatCase cases[] = {
      {"L1 inner", fixtures::makeLBracket, L::t, 0.004,
       (L::legX - L::ri - L::t) + inner + (L::legZ - L::ri - L::t), L::width, 0.0},
      {"L1 outer", fixtures::makeLBracket, 0.0, 0.004,
       (L::legX - L::ri - L::t) + outer + (L::legZ - L::ri - L::t), L::width, 0.0},
      {"L1 with a hole in its leg", fixtures::makeHoledLBracket, L::t, 0.004,
       (L::legX - L::ri - L::t) + inner + (L::legZ - L::ri - L::t), L::width,
       kPi * fixtures::HoledLBracket::holeR * fixtures::HoledLBracket::holeR},
      {"U1", fixtures::makeUChannel, U::t, 0.004,
       2 * (U::height - U::ri - U::t) + 2 * inner + (U::base - 2 * (U::ri + U::t)), U::length, 0.0},
  };
  for (const FlatCase& c : cases) ExpectFlat(c);
}

TEST_F(Flanges, OpeningInABendLiesFlatAtTheNeutralRadius) {
  using L = fixtures::LBracket;
  using B = fixtures::BendHoleLBracket;
  const double ro = L::ri + L::t;
  const double rn = L::ri + L::t / 3;
  // On the bend's inner face the hole spans 45 degrees +- asin(holeR / ri) round the axis and
  // holeR either side of its centre along it. Flat, an angle becomes its arc at the neutral
  // radius, measured from where the bend leaves the fixed leg (x = ro) towards -x.
  const double half = std::asin(B::holeR / L::ri);
  const double centreX = ro - rn * kPi / 4;
  // The opening's area: its angular half-widths along the axis, integrated at that radius.
  double opening = 0.0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const double u = -half + 2 * half * (i + 0.5) / n;
    const double s = L::ri * std::sin(u);
    opening += 2 * std::sqrt(std::max(0.0, B::holeR * B::holeR - s * s)) * rn * (2 * half / n);
  }
  const MOD_BODY body(fixtures::makeBendHoleLBracket());
  const int fixed = FaceWhere(body, Both(FlatAt(2, L::t), Within(0, 0.004, 1.0)));
  ASSERT_NE(fixed, 0);
  const int before = SessionParts();
  SMFRUnfolder unfolder;
  MOD_BODY flat;
  FRMap<int, int> map;
  ASSERT_EQ(unfolder.Unfold(MOD_FACE(fixed), body, flat, map), 1) << unfolder.GetFailure();
  EXPECT_EQ(SessionParts(), before + 1);
  const double length = (L::legX - ro) + rn * kPi / 2 + (L::legZ - ro);
  const FRBox all = BoxOf(flat);
  EXPECT_NEAR(all.high().x() - all.low().x(), length, 2e-6);
  EXPECT_NEAR(all.high().x(), L::legX, 1e-6);
  // The faces round the opening, and where they reach.
  const std::vector<int> round =
      FacesWhere(flat, Both(Within(0, centreX - 0.004, centreX + 0.004),
                            Within(1, B::holeY - 0.003, B::holeY + 0.003)));
  ASSERT_FALSE(round.empty());
  FRBox hole = MILFace(round[0]).GetBox().GetValue();
  for (const int face : round) hole |= MILFace(face).GetBox().GetValue();
  EXPECT_NEAR(hole.high().x() - hole.low().x(), 2 * rn * half, 5e-6);
  EXPECT_NEAR((hole.high().x() + hole.low().x()) / 2, centreX, 2e-6);
  EXPECT_NEAR(hole.high().y() - hole.low().y(), 2 * B::holeR, 5e-6);
  EXPECT_NEAR((hole.high().y() + hole.low().y()) / 2, B::holeY, 2e-6);
  EXPECT_NEAR(TopArea(flat, L::t), length * L::width - opening, opening * 2e-3);
}

TEST_F(Flanges, StampsLieFlatAsTheirOutlines) {
  using P = fixtures::StampPlate;
  using R = fixtures::Bridge;
  // The bridge's place is closed in the flat pattern; only its slits, from the foot of one
  // ramp to the other, stay open.
  const double strip = R::x1 - R::x0 + 2 * (P::t * std::sqrt(2.0) - P::t);
  ExpectFlat({"bridge", fixtures::makeBridgePlate, P::t, 0.0, P::dx, P::dy, 2 * strip * R::slit});
}

TEST_F(Flanges, FailedUnfoldingLeavesNothingBehind) {
  using L = fixtures::LBracket;
  const MOD_BODY body(fixtures::makeLBracket());
  const int fixed = FaceWhere(body, Both(FlatAt(2, L::t), Within(0, 0.004, 1.0)));
  const int bottom = FaceWhere(body, Both(FlatAt(2, 0.0), Within(0, 0.004, 1.0)));
  const FRBox was = BoxOf(body);
  const int before = SessionParts();
  {
    // The rewrite fails on the second record laid flat.
    SMFRUnfolder unfolder;
    unfolder.FailEdgesAtRecord(2);
    MOD_BODY flat;
    FRMap<int, int> map;
    EXPECT_EQ(unfolder.Unfold(MOD_FACE(fixed), body, flat, map), 0);
    EXPECT_TRUE(flat.isNULL());
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_FALSE(unfolder.GetFailure().empty());
  }
  (void)bottom;
  EXPECT_EQ(SessionParts(), before);
  EXPECT_TRUE(BoxOf(body) == was);
  EXPECT_EQ(SMFRTopFaceRecognizer::GetGlobal(), nullptr);
}

TEST_F(Flanges, BendOrderOfTheChannel) {
  using U = fixtures::UChannel;
  const MOD_BODY body(fixtures::makeUChannel());
  const int base = FaceWhere(body, Both(FlatAt(2, U::t), Within(0, 0.004, 0.056)));
  ASSERT_NE(base, 0);
  SMFRRecogManagerData data(body.data());
  const Recognised r = Recognise(data, base, U::t);
  const std::vector<SMFRFeatureData*> bends = OfType(r, 3);
  ASSERT_EQ(bends.size(), 2u);
  AFRList<SMFRFeatureData*> records;
  for (SMFRFeatureData* record : r.records) records.push(record);
  AFRList<SMFRFeatureData*> own;
  SMFRUtil().GetFeaturesOfFace(MOD_FACE(base), own);
  ASSERT_EQ(own.num_entry(), 1);
  // Two equal bends, one on each side of the base: both in the first group, each once; the
  // base has no opening, so nothing comes from inner loops.
  for (const int mode : {0, 1}) {
    SMFRBendSequenceBuilder builder;
    AFRList<SMFRFeatureData*> order;
    builder.OrderBends(own[0], records, mode, order);
    ASSERT_EQ(order.num_entry(), 2) << mode;
    EXPECT_NE(order[0], order[1]) << mode;
    EXPECT_TRUE(order.find(bends[0]) && order.find(bends[1])) << mode;
    EXPECT_EQ(builder.GetBranches().num_entry(), 0) << mode;
  }
  SMFRBendSequenceBuilder builder;
  AFRList<SMFRFeatureData*> none;
  builder.OrderBends(own[0], records, 2, none);
  EXPECT_EQ(none.num_entry(), 0);
  // The two branches run out from the base across each bend to its wall.
  builder.BuildFeatureGraph(own[0], records);
  builder.BuildBranches(own[0]);
  ASSERT_EQ(builder.GetBranches().num_entry(), 2);
  for (int i = 0; i < 2; ++i) {
    const auto& branch = *builder.GetBranches()[i];
    ASSERT_EQ(branch.num_entry(), 3);
    EXPECT_EQ(branch[0], own[0]);
    EXPECT_TRUE(branch[1]->IsTypeOf(3));
    EXPECT_TRUE(branch[2]->IsTypeOf(1));
  }
  EXPECT_EQ(builder.AreBendsCompatible(bends[0], bends[1]), 1);
}

TEST_F(Flanges, MaterialSideOfTheEdgeFlange) {
  using L = fixtures::LBracket;
  const MOD_BODY body(fixtures::makeLBracket());
  const int reference = FaceWhere(body, Both(FlatAt(2, L::t), Within(0, 0.004, 1.0)));
  SMFRRecogManagerData data(body.data());
  (void)data.SetOption(11, 1, AFRList<int>());
  (void)data.SetRecreationInfo(1);
  (void)data.SetMaterialType(1);
  const Recognised r = Recognise(data, reference, L::t);
  const std::vector<SMFRFeatureData*> flanges = OfType(r, 11);
  ASSERT_EQ(flanges.size(), 1u);
  auto* info = dynamic_cast<SMFREdgeFlangeRecreationInfo*>(flanges[0]->GetRecreationInfo());
  ASSERT_NE(info, nullptr);
  EXPECT_GE(info->GetMaterialSide(), 1);
  EXPECT_LE(info->GetMaterialSide(), 3);
  // Without a classification there is no material side to report.
  SMFREdgeFlangeMaterialManager manager;
  MOD_CURVE line;
  MOD_EDGE edge;
  EXPECT_EQ(manager.ComputeMaterialSide(flanges[0], OfType(r, 1)[0], line, edge), 0);
  EXPECT_TRUE(line.isNULL());
}

TEST_F(SheetPlateTest, EntitiesMoveOntoAFacePlane) {
  using P = fixtures::SheetPlate;
  const FRSketchLine below(FRPosition(0.01, 0.02, -0.5), FRPosition(0.03, 0.02, -0.5), nullptr);
  FRSketchEntity* moved = nullptr;
  ASSERT_EQ(SMFRMoveEntityToFacePlane(MOD_FACE(top), &below, moved), 1);
  ASSERT_NE(moved, nullptr);
  FRPosition a, b;
  static_cast<FRSketchLine*>(moved)->GetData(a, b);
  EXPECT_NEAR(a.z(), P::t, 1e-12);
  EXPECT_NEAR(b.z(), P::t, 1e-12);
  EXPECT_NEAR(b.x() - a.x(), 0.02, 1e-12);
  delete moved;
  // A point has no reference: it is moved by the origin's offset, and the answer says so.
  const FRSketchPoint point(FRPosition(0.01, 0.02, 0.3), nullptr);
  EXPECT_EQ(SMFRMoveEntityToFacePlane(MOD_FACE(top), &point, moved), 0);
  ASSERT_NE(moved, nullptr);
  FRPosition p;
  static_cast<FRSketchPoint*>(moved)->GetData(p);
  EXPECT_NEAR(p.z(), 0.3 + P::t, 1e-12);
  delete moved;
}

TEST_F(Flanges, SplitEdgeFlangeKeepsWhatIsNotClaimed) {
  using L = fixtures::LBracket;
  const MOD_BODY body(fixtures::makeLBracket());
  const int reference = FaceWhere(body, Both(FlatAt(2, L::t), Within(0, 0.004, 1.0)));
  SMFRRecogManagerData data(body.data());
  (void)data.SetOption(11, 1, AFRList<int>());
  (void)data.SetRecreationInfo(1);
  const Recognised r = Recognise(data, reference, L::t);
  const std::vector<SMFRFeatureData*> flanges = OfType(r, 11);
  ASSERT_EQ(flanges.size(), 1u);
  // A claimed face that is not the flange's: the flange comes back whole, not lost.
  AFRList<int> claimed;
  claimed.push(reference);
  AFRList<SMFRFeatureData*> pieces;
  SMFRFlangeRecognizer(SMFROptions())
      .SplitFlangeKeeping(MOD_FACE(reference), claimed, flanges[0], pieces);
  ASSERT_EQ(pieces.num_entry(), 1);
  EXPECT_TRUE(pieces[0]->IsExactType(11));
  EXPECT_TRUE(SameSet(TagsOf(pieces[0]->GetTopFaces()), TagsOf(flanges[0]->GetTopFaces())));
  EXPECT_NEAR(static_cast<SMFREdgeFlangeData*>(pieces[0])->GetBendRadius(), L::ri, 1e-9);
  delete pieces[0];
  // Its standing leg claimed: a bend alone is no flange.
  AFRList<int> leg;
  for (const int face : TagsOf(flanges[0]->GetAllFaces())) {
    if (MILFace(face).IsPlanar().GetValue()) leg.push(face);
  }
  AFRList<SMFRFeatureData*> none;
  SMFRFlangeRecognizer(SMFROptions())
      .SplitFlangeKeeping(MOD_FACE(reference), leg, flanges[0], none);
  EXPECT_EQ(none.num_entry(), 0);
}

TEST_F(SheetPlateTest, FlatSketchOfTwoLinesClosesOnTheNewLine) {
  // A flange record whose top side is the plate's top, its flat sketch two lines along one
  // edge of it, there and back.
  MODENT_LIST edges;
  (void)MOD_FACE(top).all_edges(edges);
  const MOD_EDGE edge(edges.get(0));
  const FRPosition a = edge.start_vertex().get_point();
  const FRPosition b = edge.end_vertex().get_point();
  auto* flange = new SMFREdgeFlangeData;
  AFRList<SMFREntity*> topEntities;
  SMFRUtil().FacesToEntities(ListOf({top}), topEntities);
  flange->SetTopEntities(topEntities);
  auto* info = new SMFREdgeFlangeRecreationInfo;
  FRSketch flat;
  (void)flat.AddEntity(new FRSketchLine(a, b, nullptr));
  (void)flat.AddEntity(new FRSketchLine(b, a, nullptr));
  info->SetSketch2(flat);
  flange->SetRecreationInfo(info);
  const FRPosition p = a + FRVector(0.001, 0.001, 0.0);
  const FRPosition q = b + FRVector(0.001, 0.001, 0.0);
  const FRSketchLine line(p, q, nullptr);
  ASSERT_EQ(SMFREdgeFlangeMaterialManager().AdjustSketchAtEdge(flange, &line, edge), 1);
  const FRSketch after = info->GetSketch2();
  const AFRList<FRSketchEntity*> now = after.GetSketchEntityList();
  ASSERT_EQ(now.num_entry(), 2);
  FRPosition s0, e0, s1, e1;
  static_cast<FRSketchLine*>(now[0])->GetData(s0, e0);
  static_cast<FRSketchLine*>(now[1])->GetData(s1, e1);
  // The new line, and the other one running back from its end to its start: closed.
  EXPECT_TRUE(s0 == p && e0 == q);
  EXPECT_TRUE(s1 == q && e1 == p);
  delete flange;
}

}  // namespace
}  // namespace fr::sheetmetal_test
