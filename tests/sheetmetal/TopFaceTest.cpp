// The top and bottom faces of sheet parts built in code, as the process-wide top-face
// recogniser finds them from a seed face: the two sides, the faces between them, the faces
// a whole number of thicknesses apart, bends with a sharp inner edge, and the walk that
// decides which side is the top always coming to an end.

#include "SheetMetalTestSupport.h"
#include "base/geometry/FRTransf.h"
#include "blends/CflControls.h"
#include "blends/CflModelAttribs.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/SheetMetalFixtures.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/infrastructure/SMFRRecogManager.h"
#include "sheetmetal/regions/FacePairingCache.h"
#include "sheetmetal/regions/SMFRFaceAttribute.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <functional>
#include <string>
#include <vector>

namespace fr::sheetmetal_test {
namespace {

class TopFaces : public SheetMetalTest {};

// The faces of a part by what the test knows of them from how the part was built.
struct Sides {
  std::vector<int> top;
  std::vector<int> bottom;
  std::vector<int> sides;
};

int CylinderWhere(const MOD_BODY& body, const BoxTest& test) {
  int found = 0;
  for (int face : CylindricalFaces(body)) {
    if (test(MOD_FACE(face).get_box())) found = found ? -1 : face;
  }
  return found > 0 ? found : 0;
}

Sides PlateSides(const MOD_BODY& body) {
  using P = fixtures::SheetPlate;
  return {{FaceWhere(body, FlatAt(2, P::t))}, {FaceWhere(body, FlatAt(2, 0.0))}, {}};
}

Sides LBracketSides(const MOD_BODY& body) {
  using L = fixtures::LBracket;
  const double ro = L::ri + L::t;
  const int bendIn = CylinderWhere(body, Both(Within(0, L::t, ro), Within(2, L::t, ro)));
  // The other cylinder of the bend: a hole through a leg lies elsewhere.
  int bendOut = 0;
  for (int face : CylindricalFaces(body)) {
    if (face != bendIn && Both(Within(0, 0.0, ro), Within(2, 0.0, ro))(MOD_FACE(face).get_box()))
      bendOut = face;
  }
  return {{FaceWhere(body, FlatAt(2, L::t)), bendIn, FaceWhere(body, FlatAt(0, L::t))},
          {FaceWhere(body, FlatAt(2, 0.0)), bendOut, FaceWhere(body, FlatAt(0, 0.0))},
          {FaceWhere(body, FlatAt(1, 0.0)), FaceWhere(body, FlatAt(1, L::width)),
           FaceWhere(body, FlatAt(0, L::legX)), FaceWhere(body, FlatAt(2, L::legZ))}};
}

Sides ChannelSides(const MOD_BODY& body) {
  using U = fixtures::UChannel;
  const double ro = U::ri + U::t;
  Sides s{{FaceWhere(body, FlatAt(2, U::t)), FaceWhere(body, FlatAt(0, U::t)),
           FaceWhere(body, FlatAt(0, U::base - U::t))},
          {FaceWhere(body, FlatAt(2, 0.0)), FaceWhere(body, FlatAt(0, 0.0)),
           FaceWhere(body, FlatAt(0, U::base))},
          {}};
  for (int face : CylindricalFaces(body)) {
    (Within(2, U::t, ro)(MOD_FACE(face).get_box()) ? s.top : s.bottom).push_back(face);
  }
  return s;
}

Sides HemSides(const MOD_BODY& body) {
  using H = fixtures::HemmedPlate;
  const double top = 2 * (H::t + H::ri);
  const int hemIn = CylinderWhere(body, Within(2, H::t, H::t + 2 * H::ri));
  int hemOut = 0;
  for (int face : CylindricalFaces(body)) {
    if (face != hemIn) hemOut = face;
  }
  return {{FaceWhere(body, FlatAt(2, H::t)), hemIn, FaceWhere(body, FlatAt(2, top - H::t))},
          {FaceWhere(body, FlatAt(2, 0.0)), hemOut, FaceWhere(body, FlatAt(2, top))},
          {}};
}

Sides PadSides(const MOD_BODY& body) {
  return {{FaceWhere(body, FlatAt(2, 0.002))}, {FaceWhere(body, FlatAt(2, 0.0))}, {}};
}

struct Part {
  const char* name;
  PK_BODY_t (*make)();
  Sides (*sides)(const MOD_BODY&);
  double thickness;
};

const Part kSheetParts[] = {
    {"P1 plate", fixtures::makeSheetPlate, PlateSides, fixtures::SheetPlate::t},
    {"L1 bracket", fixtures::makeLBracket, LBracketSides, fixtures::LBracket::t},
    {"U1 channel", fixtures::makeUChannel, ChannelSides, fixtures::UChannel::t},
    {"H1 hem", fixtures::makeHemmedPlate, HemSides, fixtures::HemmedPlate::t},
    {"D1 pad", fixtures::makePaddedPlate, PadSides, 0.002},
};

TEST_F(TopFaces, SidesOfTheSheetFromTheSeedFace) {
  for (const Part& part : kSheetParts) {
    const MOD_BODY body(part.make());
    const Sides expected = part.sides(body);
    for (int face : expected.top) ASSERT_NE(face, 0) << part.name;
    for (int face : expected.bottom) ASSERT_NE(face, 0) << part.name;
    SMFRTopFaceRecognizer* r = SMFRTopFaceRecognizer::CreateGlobal(ListOf(AllFaces(body)),
                                                                   expected.top[0], part.thickness);
    ASSERT_NE(r, nullptr) << part.name;
    EXPECT_EQ(r->GetStatus(), 0) << part.name;
    EXPECT_DOUBLE_EQ(r->GetThickness(), part.thickness) << part.name;
    AFRList<int> top;
    AFRList<int> bottom;
    r->GetTopFaces(top);
    r->GetBottomFaces(bottom);
    EXPECT_TRUE(SameSet(TagsOf(top), expected.top)) << part.name;
    EXPECT_TRUE(SameSet(TagsOf(bottom), expected.bottom)) << part.name;
    for (int face : TagsOf(top)) {
      EXPECT_FALSE(bottom.find(face)) << part.name << ": a face on both sides";
      EXPECT_EQ(GetSMFRFaceClass(MOD_FACE(face)), SMFRFaceTop) << part.name;
    }
    for (int face : TagsOf(bottom)) {
      EXPECT_EQ(GetSMFRFaceClass(MOD_FACE(face)), SMFRFaceBottom) << part.name;
    }
    // Each top face lies opposite bottom faces only.
    for (int face : expected.top) {
      AFRList<int> opposite;
      r->GetOppositeFaces(MOD_FACE(face), opposite);
      EXPECT_GT(opposite.num_entry(), 0) << part.name;
      for (int other : TagsOf(opposite)) EXPECT_TRUE(bottom.find(other)) << part.name;
    }
    SMFRTopFaceRecognizer::DeleteGlobal();
    for (int face : AllFaces(body)) {
      EXPECT_EQ(QuerySMFRFaceAttrib(MOD_FACE(face)), nullptr) << part.name;
    }
  }
}

TEST_F(TopFaces, SideFacesOfABracket) {
  const MOD_BODY body(fixtures::makeLBracket());
  const Sides expected = LBracketSides(body);
  ASSERT_NE(SMFRTopFaceRecognizer::CreateGlobal(ListOf(AllFaces(body)), expected.top[0],
                                                fixtures::LBracket::t),
            nullptr);
  std::vector<int> sides;
  for (int face : AllFaces(body)) {
    if (GetSMFRFaceClass(MOD_FACE(face)) == SMFRFaceSide) sides.push_back(face);
  }
  EXPECT_TRUE(SameSet(sides, expected.sides));
}

// One pairing cache serves a host's run of queries on a body and answers the second query
// itself; once the body has changed, a query sees its faces as they are now.
TEST_F(TopFaces, APairingCacheAnswersForTheBodyAsItIsNow) {
  using L = fixtures::LBracket;
  const MOD_BODY body(fixtures::makeLBracket());
  fr::sheetmetal::FacePairingCache pairing;
  const auto query = [&](const Sides& expected, const std::string& when) {
    for (int face : expected.top) ASSERT_GT(face, 0) << when;
    for (int face : expected.bottom) ASSERT_GT(face, 0) << when;
    int inner = expected.top[0];
    int outer = expected.bottom[0];
    AFRList<int> top;
    AFRList<int> bottom;
    ASSERT_EQ(RecognizeTopBottomFaces(inner, outer, top, bottom, &pairing), 1) << when;
    EXPECT_TRUE(SameSet(TagsOf(top), expected.top)) << when;
    EXPECT_TRUE(SameSet(TagsOf(bottom), expected.bottom)) << when;
  };

  const Sides whole = LBracketSides(body);
  query(whole, "first query");
  const int learnt = pairing.VerdictCount();
  EXPECT_GT(learnt, 0);
  query(whole, "second query");
  EXPECT_EQ(pairing.VerdictCount(), learnt) << "the second query paired the faces again";

  // A hole through the flat leg: its faces are new, and the leg's sides are bounded anew.
  const double hx = 0.030, hy = 0.020, hr = 0.004;
  MOD_BODY drill(fixtures::makeCylinder(hr, 4 * L::t));
  ASSERT_TRUE(drill.transform(GetTranslateTransf(FRVector(hx, hy, -L::t))));
  MOD_BODY holed = body;
  ASSERT_EQ(holed.subtract(drill), 1);
  const Sides drilled = LBracketSides(holed);
  query(drilled, "after the hole");
  const int hole = CylinderWhere(holed, Within(0, hx - hr, hx + hr));
  ASSERT_GT(hole, 0);

  // Moved whole: the same faces elsewhere, which what was learnt of their places misses.
  ASSERT_TRUE(holed.transform(GetTranslateTransf(FRVector(0.5, -0.3, 0.2))));
  query(drilled, "after the move");

  // Forgetting leaves nothing to answer from.
  pairing.Forget();
  EXPECT_EQ(pairing.VerdictCount(), 0);
  query(drilled, "after forgetting");
}

// The thickness a manager measures from a face is kept with the host's pairing cache for the
// next query on the body, and measured afresh once the body has changed.
TEST_F(TopFaces, AKeptThicknessAnswersForTheBodyAsItIsNow) {
  using P = fixtures::SheetPlate;
  MOD_BODY plate(fixtures::makeSheetPlate());
  fr::sheetmetal::FacePairingCache pairing;
  const auto measure = [&](int face, double& t) {
    SMFRRecogManager manager(plate.data(), face);
    manager.SetPairingCache(&pairing);
    AFRList<int> opposite;
    t = 0.0;
    EXPECT_TRUE(manager.ComputeThickness(face, opposite, t).IsOk());
    return TagsOf(opposite);
  };
  const int top = FaceWhere(plate, FlatAt(2, P::t));
  ASSERT_GT(top, 0);
  const std::vector<int> bottom = {FaceWhere(plate, FlatAt(2, 0.0))};
  for (const char* when : {"first", "second"}) {
    double t = 0.0;
    EXPECT_EQ(measure(top, t), bottom) << when;
    EXPECT_NEAR(t, P::t, 1e-9) << when;
  }

  // A recess half the thickness deep in the underside, clear of the hole and the cutout.
  MOD_BODY recess(fixtures::makeBlock(0.015, 0.015, P::t));
  ASSERT_TRUE(recess.transform(GetTranslateTransf(FRVector(0.005, 0.005, -P::t / 2))));
  ASSERT_EQ(plate.subtract(recess), 1);
  const int floor = FaceWhere(plate, FlatAt(2, P::t / 2));
  ASSERT_GT(floor, 0);
  double t = 0.0;
  EXPECT_EQ(measure(FaceWhere(plate, FlatAt(2, P::t)), t), std::vector<int>{floor});
  EXPECT_NEAR(t, P::t / 2, 1e-9);
}

TEST_F(TopFaces, TheFirstRecogniserStaysUntilDeleted) {
  const MOD_BODY plate(fixtures::makeSheetPlate());
  const MOD_BODY bracket(fixtures::makeLBracket());
  const Sides plateSides = PlateSides(plate);
  SMFRTopFaceRecognizer* first = SMFRTopFaceRecognizer::CreateGlobal(
      ListOf(AllFaces(plate)), plateSides.top[0], fixtures::SheetPlate::t);
  SMFRTopFaceRecognizer* again = SMFRTopFaceRecognizer::CreateGlobal(
      ListOf(AllFaces(bracket)), LBracketSides(bracket).top[0], 0.01);
  EXPECT_EQ(again, first);
  AFRList<int> top;
  again->GetTopFaces(top);
  EXPECT_EQ(TagsOf(top), plateSides.top);
  SMFRTopFaceRecognizer::DeleteGlobal();
  EXPECT_EQ(SMFRTopFaceRecognizer::GetGlobal(), nullptr);
}

TEST_F(TopFaces, EveryFaceOfASheetBodyIsATopFace) {
  const MOD_BODY sheet(fixtures::makeHoledSheet(0.1, 0.05, 0.01));
  const std::vector<int> faces = AllFaces(sheet);
  SMFRTopFaceRecognizer* r = SMFRTopFaceRecognizer::CreateGlobal(ListOf(faces), faces[0], 0.002);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetStatus(), 1);
  AFRList<int> top;
  AFRList<int> bottom;
  r->GetTopFaces(top);
  r->GetBottomFaces(bottom);
  EXPECT_EQ(TagsOf(top), faces);
  EXPECT_EQ(bottom.num_entry(), 0);
  EXPECT_EQ(QuerySMFRFaceAttrib(MOD_FACE(faces[0])), nullptr);
}

TEST_F(TopFaces, PadTwoThicknessesAboveTheBottom) {
  const MOD_BODY body(fixtures::makePaddedPlate());
  const int bottom = FaceWhere(body, FlatAt(2, 0.0));
  const int padTop = FaceWhere(body, FlatAt(2, 0.004));
  SMFRTopFaceRecognizer* r = SMFRTopFaceRecognizer::CreateGlobal(
      ListOf(AllFaces(body)), FaceWhere(body, FlatAt(2, 0.002)), 0.002);
  ASSERT_NE(r, nullptr);
  AFRList<int> doubled;
  ASSERT_EQ(r->GetMultipleThicknessFacesOf(2, doubled), 1);
  EXPECT_EQ(TagsOf(doubled), (std::vector<int>{padTop}));
  AFRList<int> partners;
  // The multiple given does not restrict the answer.
  ASSERT_EQ(r->FindMultipleThicknessData(MOD_FACE(padTop), partners, 7), 1);
  EXPECT_EQ(TagsOf(partners), (std::vector<int>{bottom}));
  EXPECT_TRUE(r->IsMultipleThicknessFace(MOD_FACE(bottom)));
}

TEST_F(TopFaces, MultiplesOfTheThickness) {
  // A block 10 mm tall: its top and bottom face away from each other 10 mm apart, and the
  // recogniser is given the thickness that makes that the listed multiple.
  struct Case {
    double times;
    int multiple;  // 0: not a pair
  };
  const Case cases[] = {{1.0, 1}, {2.04, 2}, {2.12, 0}, {1.5, 0}, {1.97, 2}, {3.1, 3}, {4.5, 0}};
  const double height = 0.010;
  for (const Case& c : cases) {
    SMFRTopFaceRecognizer::DeleteGlobal();
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const MOD_BODY block(fixtures::makeSheetBlock(0.05, 0.04, height));
    const int top = FaceWhere(block, FlatAt(2, height));
    const int bottom = FaceWhere(block, FlatAt(2, 0.0));
    SMFRTopFaceRecognizer* r =
        SMFRTopFaceRecognizer::CreateGlobal(ListOf(AllFaces(block)), top, height / c.times);
    ASSERT_NE(r, nullptr);
    int multiple = -1;
    EXPECT_EQ(r->GetThicknessMultiple(MOD_FACE(top), MOD_FACE(bottom), multiple),
              c.multiple ? 1 : 0)
        << c.times;
    if (c.multiple) {
      EXPECT_EQ(multiple, c.multiple) << c.times;
    }
  }
  // Faces facing each other across a gap are no pair, whatever the gap.
  SMFRTopFaceRecognizer::DeleteGlobal();
  const MOD_BODY plates(fixtures::makeSideBySidePlates());
  SMFRTopFaceRecognizer* r = SMFRTopFaceRecognizer::CreateGlobal(
      ListOf(AllFaces(plates)), FaceWhere(plates, Both(FlatAt(2, 0.002), Within(0, 0, 0.05))),
      0.001);
  int multiple = -1;
  EXPECT_EQ(r->GetThicknessMultiple(MOD_FACE(FaceWhere(plates, FlatAt(0, 0.050))),
                                    MOD_FACE(FaceWhere(plates, FlatAt(0, 0.051))), multiple),
            0);
}

TEST_F(TopFaces, FacesAtTheThicknessThatDoNotCoverEachOther) {
  const MOD_BODY plates(fixtures::makeSideBySidePlates());
  const int top1 = FaceWhere(plates, Both(FlatAt(2, 0.002), Within(0, 0.0, 0.050)));
  const int bottom1 = FaceWhere(plates, Both(FlatAt(2, 0.0), Within(0, 0.0, 0.050)));
  const int bottom2 = FaceWhere(plates, Both(FlatAt(2, 0.0), Within(0, 0.051, 0.101)));
  SMFRTopFaceRecognizer* r =
      SMFRTopFaceRecognizer::CreateGlobal(ListOf(AllFaces(plates)), top1, 0.002);
  ASSERT_NE(r, nullptr);
  AFRList<int> opposite;
  r->GetOppositeFaces(MOD_FACE(top1), opposite);
  EXPECT_EQ(TagsOf(opposite), (std::vector<int>{bottom1}));
  AFRList<int> apart;
  ASSERT_EQ(r->GetNonOverlappingFaces(MOD_FACE(top1), apart), 1);
  EXPECT_TRUE(apart.find(bottom2));
  ASSERT_EQ(r->GetNonOverlappingFaces(MOD_FACE(bottom2), apart), 1);
  EXPECT_TRUE(apart.find(top1));
}

TEST_F(TopFaces, SharpInnerCornerIsANullRadiusBend) {
  using L = fixtures::LBracket;
  const MOD_BODY body(fixtures::makeSharpLBracket());
  const std::vector<int> cylinders = CylindricalFaces(body);
  ASSERT_EQ(cylinders.size(), 1u);
  ASSERT_TRUE(CflInitializeSession().IsOk());
  AFRList<CflFeature*> fillets;
  ASSERT_TRUE(CflRecognizeFillets(body.data(), fillets, nullptr).IsOk());
  CflAddFeatureFaceAttribs(fillets);
  const int leg1In = FaceWhere(body, FlatAt(2, L::t));
  SMFRTopFaceRecognizer* r =
      SMFRTopFaceRecognizer::CreateGlobal(ListOf(AllFaces(body)), leg1In, L::t);
  ASSERT_NE(r, nullptr);
  AFRList<int> nullRadius;
  EXPECT_EQ(r->GetNullRadiusBendFaces(nullRadius), 1);
  EXPECT_EQ(TagsOf(nullRadius), cylinders);
  // The axis edge is the inner corner, the line x = t, z = t.
  AFRList<int> edges;
  ASSERT_EQ(r->GetNullRadiusBendEdges(MOD_FACE(cylinders[0]), edges), 1);
  ASSERT_EQ(edges.num_entry(), 1);
  const FRBox box = MOD_EDGE(edges[0]).get_box();
  EXPECT_NEAR(box.low().x(), L::t, 1e-9);
  EXPECT_NEAR(box.low().z(), L::t, 1e-9);
  EXPECT_NEAR(box.high().y() - box.low().y(), L::width, 1e-9);
  // The walk never reaches the outer bend face: it goes to the bottom.
  AFRList<int> top;
  AFRList<int> bottom;
  r->GetTopFaces(top);
  r->GetBottomFaces(bottom);
  EXPECT_TRUE(SameSet(TagsOf(top), {leg1In, FaceWhere(body, FlatAt(0, L::t))}));
  EXPECT_TRUE(SameSet(TagsOf(bottom), {FaceWhere(body, FlatAt(2, 0.0)),
                                       FaceWhere(body, FlatAt(0, 0.0)), cylinders[0]}));
  SMFRTopFaceRecognizer::DeleteGlobal();
  CflRemoveFeatureFaceAttribs(fillets);
  CflDeleteFeatures(fillets);
  (void)CflTerminateSession();
}

TEST_F(TopFaces, PendingFacesWithoutOppositeFacesEndTheWalk) {
  // A face can be left pending without opposite faces (a pairing whose last match was a
  // cylinder-torus offset); the walk then still ends.
  const MOD_BODY body(fixtures::makeSheetPlate());
  const Sides sides = PlateSides(body);
  SMFRTopFaceRecognizer* r =
      SMFRTopFaceRecognizer::CreateGlobal(ListOf(AllFaces(body)), sides.top[0], 0.002);
  ASSERT_NE(r, nullptr);
  const int side = FaceWhere(body, FlatAt(0, 0.0));
  const int other = FaceWhere(body, FlatAt(0, fixtures::SheetPlate::dx));
  AFRList<int> pending = ListOf({other, side});
  (void)PropagateTopFacesAgain(*r, side, pending);
  EXPECT_EQ(pending.num_entry(), 0);
}

TEST_F(TopFaces, ExportedQuery) {
  const MOD_BODY body(fixtures::makeLBracket());
  const Sides sides = LBracketSides(body);
  struct Case {
    const char* name;
    int inner, outer;
  };
  const Case cases[] = {{"legs", sides.top[0], sides.bottom[0]},
                        {"bend faces", sides.top[1], sides.bottom[1]}};
  for (const Case& c : cases) {
    int inner = c.inner;
    int outer = c.outer;
    AFRList<int> top = ListOf({-1});
    AFRList<int> bottom;
    ASSERT_EQ(RecognizeTopBottomFaces(inner, outer, top, bottom), 1) << c.name;
    // The caller's entries stay first.
    ASSERT_GT(top.num_entry(), 0);
    EXPECT_EQ(top[0], -1) << c.name;
    (void)top.remove(-1);
    EXPECT_TRUE(SameSet(TagsOf(top), sides.top)) << c.name;
    EXPECT_TRUE(SameSet(TagsOf(bottom), sides.bottom)) << c.name;
  }
  int side = sides.sides[0];
  int top = sides.top[0];
  AFRList<int> none;
  AFRList<int> still;
  EXPECT_EQ(RecognizeTopBottomFaces(side, top, none, still), 0);
  EXPECT_EQ(none.num_entry() + still.num_entry(), 0);
  EXPECT_EQ(SMFRTopFaceRecognizer::GetGlobal(), nullptr);
}

}  // namespace
}  // namespace fr::sheetmetal_test
