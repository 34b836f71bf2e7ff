// Bends of parts built in code, through the full recognition: kind, angle, inner radius, axis
// and its position, the faces on each side and the walls they rest on, as the parts were
// built; the sharp-cornered bracket's bend with its corner edge; and the recogniser's answers
// on the faces of a bracket whose fillets are marked, without and with a top-face recogniser.

#include "SheetMetalTestSupport.h"
#include "blends/CflModelAttribs.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "fixtures/SheetMetalFixtures.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/infrastructure/SMFRBendData.h"
#include "sheetmetal/infrastructure/SMFRRecogManagerData.h"
#include "sheetmetal/recognisers/SMFRBendRecognizer.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <cmath>
#include <vector>

namespace fr::sheetmetal_test {
namespace {

constexpr double kHalfTurn = 3.141592653589793;

class Bends : public SheetMetalTest {};

// One bend as the part was built: where its axis crosses the x-z plane.
struct BuiltBend {
  double angle;
  double innerRadius;
  double axisX;
  double axisZ;
  // Whether the reference face's side of the sheet runs over the inner arc.
  bool innerOnTop = true;
};

struct BendCase {
  const char* name;
  PK_BODY_t (*make)();
  std::vector<BuiltBend> bends;
};

const BuiltBend* Matching(const std::vector<BuiltBend>& built, const FRPosition& at) {
  for (const BuiltBend& b : built) {
    if (std::fabs(at.x() - b.axisX) < 1e-6 && std::fabs(at.z() - b.axisZ) < 1e-6) return &b;
  }
  return nullptr;
}

double CylinderRadius(int face) {
  FRPosition point;
  FRUnitVector axis;
  double radius = 0.0;
  double half = 0.0;
  (void)MOD_FACE(face).get_analytic_cyl_params(point, radius, half, axis);
  return radius;
}

TEST_F(Bends, BendsOfPartsAsBuilt) {
  using L = fixtures::LBracket;
  using U = fixtures::UChannel;
  using Z = fixtures::ZChannel;
  const double t = 0.002;
  // Axes: the L's at the centre of its outer arc, the U's two likewise. (A hem's fold is
  // the hem's, not a bend.)
  const BendCase cases[] = {
      {"L1", fixtures::makeLBracket, {{kHalfTurn / 2, L::ri, L::ri + t, L::ri + t}}},
      {"U1",
       fixtures::makeUChannel,
       {{kHalfTurn / 2, U::ri, U::ri + t, U::ri + t},
        {kHalfTurn / 2, U::ri, U::base - U::ri - t, U::ri + t}}},
      // The web turns the other way into the top flange: there the reference face's side
      // runs over the outer arc.
      {"Z1",
       fixtures::makeZChannel,
       {{kHalfTurn / 2, Z::ri, Z::base, Z::ri + t},
        {kHalfTurn / 2, Z::ri, Z::base + 2 * Z::ri + t, Z::ri + t + Z::web, false}}},
  };
  for (const BendCase& c : cases) {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const MOD_BODY body(c.make());
    const int reference = FaceWhere(body, FlatAt(2, t));
    ASSERT_NE(reference, 0) << c.name;
    SMFRRecogManagerData data(body.data());
    const Recognised r = Recognise(data, reference, t);
    const std::vector<SMFRFeatureData*> bends = OfType(r, 3);
    ASSERT_EQ(bends.size(), c.bends.size()) << c.name;
    for (SMFRFeatureData* record : bends) {
      ASSERT_EQ(record->IsExactType(4), 1) << c.name;
      auto* bend = static_cast<SMFRCylindricalBendData*>(record);
      const BuiltBend* built = Matching(c.bends, bend->GetAxisPosition());
      ASSERT_NE(built, nullptr) << c.name << ": axis at " << bend->GetAxisPosition().x() << ", "
                                << bend->GetAxisPosition().z();
      EXPECT_NEAR(bend->GetBendAngle(), built->angle, 1e-6) << c.name;
      EXPECT_NEAR(bend->GetBendRadius(), built->innerRadius, 1e-9) << c.name;
      EXPECT_NEAR(std::fabs(bend->GetBendAxis().y()), 1.0, 1e-9) << c.name;
      // The top faces lie on the reference face's side of the sheet.
      const AFRList<int> top = bend->GetTopFaces();
      const AFRList<int> bottom = bend->GetBottomFaces();
      ASSERT_EQ(top.num_entry(), 1) << c.name;
      ASSERT_EQ(bottom.num_entry(), 1) << c.name;
      const double inner = built->innerRadius;
      EXPECT_NEAR(CylinderRadius(top[0]), built->innerOnTop ? inner : inner + t, 1e-9) << c.name;
      EXPECT_NEAR(CylinderRadius(bottom[0]), built->innerOnTop ? inner + t : inner, 1e-9) << c.name;
      // A wall on each side, the one nearer the reference face first.
      AFRList<SMFRFeatureData*> first;
      AFRList<SMFRFeatureData*> second;
      AFRList<int*> senses;
      bend->GetFirstSupport(first, senses);
      bend->GetSecondSupport(second, senses);
      ASSERT_EQ(first.num_entry(), 1) << c.name;
      ASSERT_EQ(second.num_entry(), 1) << c.name;
      EXPECT_TRUE(first[0]->IsTypeOf(1) && second[0]->IsTypeOf(1)) << c.name;
      EXPECT_NE(first[0], second[0]) << c.name;
    }
    EXPECT_TRUE(r.unrecognised.empty()) << c.name;
    ExpectFacesAccountedFor(body, r, c.name);
  }
}

TEST_F(Bends, SharpInnerCornerMakesABendOnItsCornerEdge) {
  using L = fixtures::LBracket;
  const MOD_BODY body(fixtures::makeSharpLBracket());
  const int reference = FaceWhere(body, FlatAt(2, L::t));
  SMFRRecogManagerData data(body.data());
  const Recognised r = Recognise(data, reference, L::t);
  const std::vector<SMFRFeatureData*> bends = OfType(r, 3);
  ASSERT_EQ(bends.size(), 1u);
  auto* bend = static_cast<SMFRCylindricalBendData*>(bends[0]);
  // The corner edge on the inner side, the outer arc of radius t below it.
  AFRList<SMFREntity*> top;
  bend->GetTopEntities(top);
  ASSERT_EQ(top.num_entry(), 1);
  EXPECT_EQ(top[0]->kind, 2);
  const FRBox corner = MOD_EDGE(top[0]->tag).get_box();
  EXPECT_NEAR(corner.low().x(), L::t, 1e-9);
  EXPECT_NEAR(corner.low().z(), L::t, 1e-9);
  const AFRList<int> bottom = bend->GetBottomFaces();
  ASSERT_EQ(bottom.num_entry(), 1);
  EXPECT_NEAR(CylinderRadius(bottom[0]), L::t, 1e-9);
  EXPECT_NEAR(bend->GetBendRadius(), L::t, 1e-9);
  EXPECT_NEAR(bend->GetBendAngle(), kHalfTurn / 2, 1e-6);
  ExpectFacesAccountedFor(body, r, "L0");
}

// L1 with its fillets marked, the way the region's recognition marks them.
class BendFaces : public Bends {
 protected:
  void SetUp() override {
    Bends::SetUp();
    body = MOD_BODY(fixtures::makeLBracket());
    ASSERT_TRUE(CflInitializeSession().IsOk());
    ASSERT_TRUE(CflRecognizeFillets(body.data(), fillets, nullptr).IsOk());
    CflAddFeatureFaceAttribs(fillets);
    for (int face : CylindricalFaces(body)) {
      (CylinderRadius(face) < L::ri + 1e-9 ? inner : outer) = face;
    }
    legIn = FaceWhere(body, FlatAt(2, L::t));
  }
  void TearDown() override {
    SMFRTopFaceRecognizer::DeleteGlobal();
    CflRemoveFeatureFaceAttribs(fillets);
    CflDeleteFeatures(fillets);
    (void)CflTerminateSession();
    Bends::TearDown();
  }

  using L = fixtures::LBracket;
  MOD_BODY body;
  AFRList<CflFeature*> fillets;
  int inner = 0;
  int outer = 0;
  int legIn = 0;
};

TEST_F(BendFaces, AnswersWithoutAndWithTheSidesOfTheSheet) {
  const SMFRBendRecognizer recogniser;
  ASSERT_NE(inner, 0);
  ASSERT_NE(outer, 0);
  EXPECT_EQ(recogniser.IsBendFace(MOD_FACE(inner)), 1);
  EXPECT_EQ(recogniser.IsBendFace(MOD_FACE(legIn)), 0);
  EXPECT_EQ(recogniser.IsBendFace(MOD_FACE()), 0);
  EXPECT_EQ(recogniser.ClassifyBendFaces(ListOf({legIn, inner})), 4);
  EXPECT_EQ(recogniser.ClassifyBendFaces(ListOf({legIn})), 0);
  EXPECT_NEAR(recogniser.ComputeSweptAngle(MOD_FACE(inner)), kHalfTurn / 2, 1e-9);
  EXPECT_EQ(recogniser.GetSupportOrientation(MOD_FACE(), nullptr), 0);

  // Without the sides of the sheet nothing is recognised.
  AFRList<SMFRFeatureData*> bends;
  EXPECT_EQ(recogniser.RecognizeBend(MOD_FACE(inner), MOD_FACE(), bends), 0);
  EXPECT_EQ(bends.num_entry(), 0);

  ASSERT_NE(SMFRTopFaceRecognizer::CreateGlobal(ListOf(AllFaces(body)), legIn, L::t), nullptr);
  // From the outer face: the same bend, the inner face on top.
  EXPECT_EQ(recogniser.RecognizeBend(MOD_FACE(outer), MOD_FACE(), bends), 1);
  ASSERT_EQ(bends.num_entry(), 1);
  auto* bend = static_cast<SMFRCylindricalBendData*>(bends[0]);
  EXPECT_EQ(TagsOf(bend->GetTopFaces()), std::vector<int>{inner});
  EXPECT_EQ(TagsOf(bend->GetBottomFaces()), std::vector<int>{outer});
  // No merged-face session is open here: the fillets give the radius and the angle.
  EXPECT_NEAR(bend->GetBendRadius(), L::ri, 1e-9);
  EXPECT_NEAR(bend->GetBendAngle(), kHalfTurn / 2, 1e-6);
  // The side faces of the L are the bend's sides.
  EXPECT_TRUE(SameSet(TagsOf(bend->GetLateralFaces()),
                      {FaceWhere(body, FlatAt(1, 0.0)), FaceWhere(body, FlatAt(1, L::width))}));
  EXPECT_NE(recogniser.GetSupportOrientation(MOD_FACE(), bend), 0);
  delete bend;

  // Two sets without a concave fillet make no bend from sets.
  SMFRFeatureData* made = nullptr;
  recogniser.CreateBendFromFaceSets(ListOf({outer}), ListOf({outer}), made);
  EXPECT_EQ(made, nullptr);
  recogniser.CreateBendFromFaceSets(ListOf({outer}), ListOf({inner}), made);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(TagsOf(made->GetTopFaces()), std::vector<int>{inner});
  delete made;
}

}  // namespace
}  // namespace fr::sheetmetal_test
