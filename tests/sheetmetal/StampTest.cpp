// Stamps of plates built in code, through the full recognition: each stamp's kind and faces
// as built, the variants that are no stamp of the kind rejected, the clues' own behaviour,
// and a recogniser that fails leaving the body and the session as they were.

#include "SheetMetalTestSupport.h"
#include "blends/CflControls.h"
#include "blends/CflModelAttribs.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "fixtures/SheetMetalFixtures.h"
#include "fixtures/StampFixtures.h"
#include "geomutil/FRMergedFace.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "param/FRSketch.h"
#include "sheetmetal/infrastructure/SMFRRecogManagerData.h"
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"
#include "sheetmetal/infrastructure/SMFRStampData.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/recognisers/stamps/SMFRBeadStampRecognizer.h"
#include "sheetmetal/recognisers/stamps/SMFRBridgeStampRecognizer.h"
#include "sheetmetal/recognisers/stamps/SMFRCurveStampRecognizer.h"
#include "sheetmetal/recognisers/stamps/SMFRLouverStampRecognizer.h"
#include "sheetmetal/recognisers/stamps/SMFRPocketStampRecognizers.h"
#include "sheetmetal/recognisers/stamps/SMFRRibRecognizer.h"
#include "sheetmetal/recognisers/stamps/SMFRStampClue.h"
#include "sheetmetal/recognisers/stamps/SMFRStampRecognizer.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace fr::sheetmetal_test {
namespace {

class Stamps : public SheetMetalTest {
 protected:
  // The full recognition of the plate from its top face (z = t, the largest face at that
  // height), stamps on.
  Recognised RecogniseStamps(SMFRRecogManagerData& data, const MOD_BODY& body) {
    const double t = fixtures::StampPlate::t;
    const int top = LargestFaceAt(body, t);
    EXPECT_NE(top, 0);
    return Recognise(data, top, t);
  }

  static int LargestFaceAt(const MOD_BODY& body, double z) {
    int best = 0;
    double most = 0.0;
    for (const int face : FacesWhere(body, FlatAt(2, z))) {
      const double area = MOD_FACE(face).area();
      if (area > most) {
        most = area;
        best = face;
      }
    }
    return best;
  }
};

TEST(StampClues, DefaultsKindsAndCopies) {
  const SMFRStampClue base;
  EXPECT_EQ(base.GetClueType(), 0);
  EXPECT_EQ(base.GetType(), 0);
  EXPECT_EQ(base.GetSense(), 1);
  EXPECT_EQ(base.IsDegenerate(), 0);

  const std::unique_ptr<SMFRStampClue> blind(new SMFRBlindStampClue());
  EXPECT_EQ(blind->GetClueType(), 1);
  EXPECT_TRUE(static_cast<SMFRBlindStampClue*>(blind.get())->GetSeedFace().isNULL());

  AFRList<int> edges;
  edges.push(7);
  AFRList<int> faces;
  faces.push(3);
  const std::unique_ptr<SMFRStampClue> through(new SMFRThroughStampClue(edges, faces, 25, 2));
  EXPECT_EQ(through->GetClueType(), 2);
  EXPECT_EQ(through->GetTypeCode(), 25);
  EXPECT_EQ(through->GetSide(), 2);
  AFRList<int> copy = through->GetFaces();
  copy.push(9);
  EXPECT_EQ(through->GetFaces().num_entry(), 1);
  AFRList<int> edgeCopy = static_cast<SMFRThroughStampClue*>(through.get())->GetEdges();
  edgeCopy.push(9);
  EXPECT_EQ(static_cast<SMFRThroughStampClue*>(through.get())->GetEdges().num_entry(), 1);
}

// The faces of the body whose box lies within the box [lo, hi] (with 1e-6 to spare).
std::vector<int> FacesWithin(const MOD_BODY& body, const double lo[3], const double hi[3]) {
  return FacesWhere(
      body, Both(Both(Within(0, lo[0], hi[0]), Within(1, lo[1], hi[1])), Within(2, lo[2], hi[2])));
}

std::vector<int> NonPlanarFaces(const MOD_BODY& body) {
  std::vector<int> out;
  for (const int face : AllFaces(body)) {
    if (MOD_FACE(face).analytic_type() != mil_surf_plane) out.push_back(face);
  }
  return out;
}

TEST_F(Stamps, RectangularDepressionIsASurfaceStampAsBuilt) {
  using S = fixtures::SurfaceStamp;
  const double t = fixtures::StampPlate::t;
  for (const int recreation : {0, 1}) {
    const MOD_BODY body(fixtures::makeSurfaceStampPlate());
    SMFRRecogManagerData data(body.data());
    ASSERT_TRUE(data.SetRecreationInfo(recreation).IsOk());
    const Recognised r = RecogniseStamps(data, body);
    const std::vector<SMFRFeatureData*> stamps = OfType(r, 7);
    ASSERT_EQ(stamps.size(), 1u) << recreation;
    const auto* stamp = static_cast<const SMFRStampData*>(stamps[0]);
    EXPECT_EQ(stamp->GetType(), 23);
    // The depression's faces: its floor and four walls on each side of the sheet, nothing of
    // the plate around it.
    const double lo[3] = {S::x0 - t, S::y0 - t, t - S::depth - t};
    const double hi[3] = {S::x1 + t, S::y1 + t, t};
    const std::vector<int> formed = FacesWithin(body, lo, hi);
    EXPECT_EQ(formed.size(), 10u);
    EXPECT_TRUE(SameSet(TagsOf(stamp->GetAllFaces()), formed));
    const int floor = FaceWhere(body, FlatAt(2, t - S::depth));
    EXPECT_TRUE(stamp->GetAllFaces().find(floor));
    // Attached to its faces, and resting on the plate's wall.
    AFRList<SMFRFeatureData*> onFloor;
    SMFRUtil().GetFeaturesOfFace(MOD_FACE(floor), onFloor);
    EXPECT_TRUE(onFloor.find(stamps[0]));
    AFRList<SMFRFeatureData*> supports;
    AFRList<int*> senses;
    stamp->GetSupport(supports, senses);
    ASSERT_EQ(supports.num_entry(), 1);
    EXPECT_TRUE(supports[0]->IsTypeOf(1));
    if (recreation) {
      EXPECT_NEAR(stamp->GetParameter3(), S::depth, 1e-6);
      EXPECT_NEAR(stamp->GetParameter4(), 0.0, 1e-6);
      EXPECT_NE(stamp->GetRecreationInfo(), nullptr);
    } else {
      EXPECT_EQ(stamp->GetParameter3(), 0.0);
      EXPECT_EQ(stamp->GetRecreationInfo(), nullptr);
    }
    EXPECT_TRUE(r.unrecognised.empty());
  }
}

TEST_F(Stamps, RoundDepressionIsAPointStamp) {
  using P = fixtures::PointStamp;
  const double t = fixtures::StampPlate::t;
  const MOD_BODY body(fixtures::makePointStampPlate());
  SMFRRecogManagerData data(body.data());
  const Recognised r = RecogniseStamps(data, body);
  const std::vector<SMFRFeatureData*> stamps = OfType(r, 7);
  ASSERT_EQ(stamps.size(), 1u);
  EXPECT_EQ(stamps[0]->GetType(), 22);
  const double lo[3] = {P::cx - P::r - t, P::cy - P::r - t, t - P::depth - t};
  const double hi[3] = {P::cx + P::r + t, P::cy + P::r + t, t};
  EXPECT_TRUE(SameSet(TagsOf(stamps[0]->GetAllFaces()), FacesWithin(body, lo, hi)));
  EXPECT_TRUE(r.unrecognised.empty());
}

TEST_F(Stamps, BeadAsBuiltAndOnlyWhenAskedFor) {
  for (const int beads : {1, 0}) {
    const MOD_BODY body(fixtures::makeBeadPlate());
    SMFRRecogManagerData data(body.data());
    ASSERT_TRUE(data.SetOption(18, beads, AFRList<int>()).IsOk());
    const Recognised r = RecogniseStamps(data, body);
    const std::vector<SMFRFeatureData*> stamps = OfType(r, 7);
    if (!beads) {
      EXPECT_TRUE(stamps.empty());
      continue;
    }
    ASSERT_EQ(stamps.size(), 1u);
    EXPECT_EQ(stamps[0]->GetType(), 18);
    // Every curved face of the part is the bead's, on both sides of the sheet.
    EXPECT_TRUE(SameSet(TagsOf(stamps[0]->GetAllFaces()), NonPlanarFaces(body)));
    EXPECT_GT(stamps[0]->GetTopFaces().num_entry(), 0);
    EXPECT_GT(stamps[0]->GetBottomFaces().num_entry(), 0);
    EXPECT_TRUE(r.unrecognised.empty());
  }
}

TEST_F(Stamps, RaisedStripIsABridgeAsBuilt) {
  using B = fixtures::Bridge;
  const double t = fixtures::StampPlate::t;
  const double b = t * std::sqrt(2.0) - t;
  const MOD_BODY body(fixtures::makeBridgePlate());
  SMFRRecogManagerData data(body.data());
  const Recognised r = RecogniseStamps(data, body);
  const std::vector<SMFRFeatureData*> stamps = OfType(r, 7);
  ASSERT_EQ(stamps.size(), 1u);
  EXPECT_EQ(stamps[0]->GetType(), 19);
  // The strip: its top and underside, flat and on both ramps, and its two cut sides.
  const double lo[3] = {B::x0 - b, B::y0, 0.0};
  const double hi[3] = {B::x1 + b, B::y1, B::rise + t};
  const std::vector<int> strip = FacesWithin(body, lo, hi);
  EXPECT_EQ(strip.size(), 8u);
  EXPECT_TRUE(SameSet(TagsOf(stamps[0]->GetAllFaces()), strip));
  const auto* bridge = static_cast<const SMFRBridgeStampData*>(stamps[0]);
  EXPECT_NE(bridge->GetBottomMergedFace(), nullptr);
  EXPECT_NE(bridge->GetSecondSideMergedFace(), nullptr);
  EXPECT_TRUE(r.unrecognised.empty());
}

// A pocket that makes no bridge (a louver's hood, walled on three sides) leaves none of the
// merged faces grown while trying it; a bridge found keeps its own.
TEST_F(Stamps, BridgeAttemptsReleaseTheirMergedFaces) {
  const double t = fixtures::StampPlate::t;
  struct Case {
    const char* name;
    PK_BODY_t (*make)();
    double underside;
    double x0, x1;
    int found;
  };
  using B = fixtures::Bridge;
  using L = fixtures::Louver;
  const Case cases[] = {
      {"louver", [] { return fixtures::makeLouverPlate(); }, L::rise, L::x0, L::x1, 0},
      {"bridge", fixtures::makeBridgePlate, B::rise, B::x0, B::x1, 1}};
  for (const Case& c : cases) {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    const MOD_BODY body(c.make());
    const SMFRRecogManagerData data(body.data());  // the merged-face session
    const int underside = FaceWhere(body, Both(FlatAt(2, c.underside), Within(0, c.x0, c.x1)));
    ASSERT_NE(underside, 0) << c.name;
    const int below = LargestFaceAt(body, 0.0);
    ASSERT_NE(below, 0) << c.name;
    auto merged = [&] {
      std::vector<FRMergedFace*> live;
      for (int face : AllFaces(body)) {
        if (FRMergedFace* m = GetCreatedMergedFace(face)) {
          if (std::find(live.begin(), live.end(), m) == live.end()) live.push_back(m);
        }
      }
      return live;
    };
    ASSERT_TRUE(merged().empty()) << c.name;
    ASSERT_NE(
        SMFRTopFaceRecognizer::CreateGlobal(ListOf(AllFaces(body)), LargestFaceAt(body, t), t),
        nullptr)
        << c.name;
    SMFRFeatureData* record = nullptr;
    EXPECT_EQ(SMFRBridgeStampRecognizer().RecognizeAtFace(MOD_FACE(underside), ListOf({below}),
                                                          SMFRBridgeStampParameters(), record),
              c.found)
        << c.name;
    EXPECT_EQ(record != nullptr, c.found == 1) << c.name;
    std::vector<FRMergedFace*> left = merged();
    EXPECT_EQ(!left.empty(), c.found == 1) << c.name;
    delete record;
    // What a kept record refers to is the recognition's to free; here, the test's.
    for (FRMergedFace* m : left) delete m;
    SMFRTopFaceRecognizer::DeleteGlobal();
  }
}

TEST_F(Stamps, NoStampAtTheReferenceFace) {
  // Recognised from the depression's floor, the depression is where the sheet is measured
  // from: its clue is never tried and the part keeps all its faces.
  using S = fixtures::SurfaceStamp;
  const double t = fixtures::StampPlate::t;
  const MOD_BODY body(fixtures::makeSurfaceStampPlate());
  const std::vector<int> before = AllFaces(body);
  const int parts = SessionParts();
  SMFRRecogManagerData data(body.data());
  const int floor = FaceWhere(body, FlatAt(2, t - S::depth));
  ASSERT_NE(floor, 0);
  const Recognised r = Recognise(data, floor, t);
  EXPECT_TRUE(OfType(r, 7).empty());
  EXPECT_TRUE(SameSet(AllFaces(body), before));
  EXPECT_EQ(SessionParts(), parts);
}

TEST_F(Stamps, FailedRecognitionLeavesNoRecordAndTheBodyAsItWas) {
  const MOD_BODY body(fixtures::makeSurfaceStampPlate());
  const std::vector<int> before = AllFaces(body);
  const int parts = SessionParts();
  const MOD_FACE face(before[0]);
  const AFRList<int> none;
  const AFRList<FRMcPocketFeature*> noPockets;
  SMFRFeatureData* record = nullptr;
  EXPECT_EQ(SMFRBeadStampRecognizer().Recognize(face, none, 0, record), 0);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(SMFRSurfaceStampRecognizer().Recognize(face, ListOf(before), noPockets,
                                                   SMFRSurfaceStampParameters(), record),
            0);
  EXPECT_EQ(SMFRPointStampRecognizer().Recognize(face, ListOf(before), noPockets,
                                                 SMFRPointStampParameters(), record),
            0);
  EXPECT_EQ(SMFRBridgeStampRecognizer().Recognize(face, none, noPockets,
                                                  SMFRBridgeStampParameters(), record),
            0);
  EXPECT_EQ(SMFRFlangedHoleRecognizer().Recognize(ListOf(before), nullptr,
                                                  SMFRFlangedHoleParameters(), record),
            0);
  EXPECT_EQ(SMFRFlangedCutoutRecognizer().Recognize(ListOf(before), nullptr,
                                                    SMFRFlangedCutoutParameters(), record),
            0);
  EXPECT_EQ(SMFRCurveStampRecognizer().Recognize(face, ListOf(before), noPockets,
                                                 SMFRCurveStampParameters(), record),
            0);
  EXPECT_EQ(SMFRLouverStampRecognizer().Recognize(face, ListOf(before), noPockets,
                                                  SMFRLouverStampParameters(), record),
            0);
  EXPECT_EQ(SMFRRibRecognizer().Recognize(face, ListOf(before), SMFRRibParameters(), record), 0);
  EXPECT_EQ(record, nullptr);
  EXPECT_TRUE(SameSet(AllFaces(body), before));
  EXPECT_EQ(SessionParts(), parts);
}

TEST(StampSlot, AFailedFillFreesWhatTheSlotHeld) {
  // A record an earlier recogniser left in the shared slot goes with the failure instead of
  // leaking (the leak checker of the sanitized build would report it).
  SMFRFeatureData* slot = new SMFRSurfaceStampData();
  EXPECT_EQ(SMFRStampMeasures::FillSlot(new SMFRPointStampData(), nullptr, AFRList<int>(), slot),
            0);
  EXPECT_EQ(slot, nullptr);
}

TEST_F(Stamps, SphericalDimpleIsNoBead) {
  const MOD_BODY body(fixtures::makeDimplePlate());
  SMFRRecogManagerData data(body.data());
  const Recognised r = RecogniseStamps(data, body);
  EXPECT_TRUE(OfType(r, 18).empty());
}

// The body's edges whose box passes the test.
std::vector<int> EdgesWhere(const MOD_BODY& body, const BoxTest& test) {
  MODENT_LIST edges;
  body.all_edges(edges);
  std::vector<int> out;
  for (int i = 0; i < edges.num_ents(); ++i) {
    if (test(MOD_EDGE(edges.get(i)).get_box())) out.push_back(edges.get(i));
  }
  return out;
}

TEST_F(Stamps, HoodOpenOnOneSideIsALouverAsBuilt) {
  using L = fixtures::Louver;
  const double t = fixtures::StampPlate::t;
  const MOD_BODY body(fixtures::makeLouverPlate(2));
  SMFRRecogManagerData data(body.data());
  const Recognised r = RecogniseStamps(data, body);
  const std::vector<SMFRFeatureData*> stamps = OfType(r, 7);
  ASSERT_EQ(stamps.size(), 1u);
  ASSERT_EQ(stamps[0]->GetType(), 21);
  // The hood: its top and underside, its three walls inside and out and its free end; not the
  // sides of the opening in the plate below it.
  const double lo[3] = {L::x0 - t, L::y0 - t, 0.0};
  const double hi[3] = {L::x1 + t, L::y1, L::rise + t};
  const double slitLo[3] = {L::x0, L::y1, 0.0};
  const double slitHi[3] = {L::x1, L::y1, t};
  std::vector<int> hood = FacesWithin(body, lo, hi);
  for (const int f : FacesWithin(body, slitLo, slitHi))
    hood.erase(std::find(hood.begin(), hood.end(), f));
  EXPECT_EQ(hood.size(), 9u);
  EXPECT_TRUE(SameSet(TagsOf(stamps[0]->GetAllFaces()), hood));
  // End walls at x0 and x1, the middle wall at y0, the bottom the hood's underside.
  const auto* louver = static_cast<const SMFRLouverStampData*>(stamps[0]);
  auto constituents = [](const FRMergedFace* merged) {
    AFRList<int> faces;
    if (merged) merged->GetConstituentFaces(faces);
    return TagsOf(faces);
  };
  const int endA = FaceWhere(body, Both(FlatAt(0, L::x0), Within(2, 0.0, L::rise)));
  const int endB = FaceWhere(body, Both(FlatAt(0, L::x1), Within(2, 0.0, L::rise)));
  const int middle = FaceWhere(body, Both(FlatAt(1, L::y0), Within(2, 0.0, L::rise)));
  const int underside = FaceWhere(body, FlatAt(2, L::rise));
  for (const int face : {endA, endB, middle, underside}) ASSERT_NE(face, 0);
  std::vector<int> ends = constituents(louver->GetFirstSideMergedFace());
  const std::vector<int> second = constituents(louver->GetSecondSideMergedFace());
  ends.insert(ends.end(), second.begin(), second.end());
  EXPECT_TRUE(SameSet(ends, {endA, endB}));
  EXPECT_TRUE(SameSet(constituents(louver->GetOtherMergedFace()), {middle}));
  EXPECT_TRUE(SameSet(constituents(louver->GetBottomMergedFace()), {underside}));
  AFRList<CflFeature*> fillets;
  louver->CollectFillets(fillets);
  EXPECT_EQ(fillets.num_entry(), 0);
  EXPECT_TRUE(r.unrecognised.empty());
}

TEST_F(Stamps, HoodWithOneEndWallIsNoLouver) {
  // Two walls meeting at a corner are a louver only for a selection, which a sharp hood
  // never makes; bridges off, so nothing else takes it.
  const MOD_BODY body(fixtures::makeLouverPlate(1));
  SMFRRecogManagerData data(body.data());
  ASSERT_TRUE(data.SetOption(19, 0, AFRList<int>()).IsOk());
  const Recognised r = RecogniseStamps(data, body);
  EXPECT_TRUE(OfType(r, 21).empty());
}

TEST_F(Stamps, HoodWithOneEndWallIsALouverWhenSelected) {
  // A selection touching the hood, or the face across the sheet from one of its faces, lets
  // the hood lacking an end wall through as a louver; in a run restricted to the selection a
  // selection elsewhere makes none.
  using L = fixtures::Louver;
  const double t = fixtures::StampPlate::t;
  struct Case {
    const char* name;
    int mode;
    int pick;  // 0 the hood's top, 1 its underside, 2 the plate's underside
    bool louver;
  };
  const Case cases[] = {
      {"all stamps, hood's top selected", 1, 0, true},
      {"selected only, hood's underside", 2, 1, true},
      {"selected only, elsewhere", 2, 2, false},
  };
  for (const Case& c : cases) {
    const MOD_BODY body(fixtures::makeLouverPlate(1));
    const int picks[] = {FaceWhere(body, FlatAt(2, L::rise + t)),
                         FaceWhere(body, FlatAt(2, L::rise)), LargestFaceAt(body, 0.0)};
    ASSERT_NE(picks[c.pick], 0) << c.name;
    const std::vector<int> before = AllFaces(body);
    SMFRRecogManagerData data(body.data());
    ASSERT_TRUE(data.SetOption(19, 0, AFRList<int>()).IsOk());
    ASSERT_TRUE(data.SetFlagForType(7, c.mode).IsOk());
    ASSERT_TRUE(data.SetFaceListsForType(7, ListOf({picks[c.pick]}), AFRList<int>()).IsOk());
    const Recognised r = RecogniseStamps(data, body);
    const std::vector<SMFRFeatureData*> louvers = OfType(r, 21);
    EXPECT_TRUE(SameSet(AllFaces(body), before)) << c.name;
    if (!c.louver) {
      EXPECT_TRUE(louvers.empty()) << c.name;
      continue;
    }
    std::string kinds;
    for (SMFRFeatureData* stamp : OfType(r, 7)) kinds += std::to_string(stamp->GetType()) + " ";
    ASSERT_EQ(louvers.size(), 1u) << c.name << ": stamps " << kinds;
    // Its two walls inside, at x0 and y0, one taken for the end wall and the other for the
    // middle wall; no second end wall.
    const auto* louver = static_cast<const SMFRLouverStampData*>(louvers[0]);
    ASSERT_NE(louver->GetFirstSideMergedFace(), nullptr) << c.name;
    ASSERT_NE(louver->GetOtherMergedFace(), nullptr) << c.name;
    EXPECT_EQ(louver->GetSecondSideMergedFace(), nullptr) << c.name;
    AFRList<int> walls;
    louver->GetFirstSideMergedFace()->GetConstituentFaces(walls);
    louver->GetOtherMergedFace()->GetConstituentFaces(walls);
    EXPECT_TRUE(
        SameSet(TagsOf(walls), {FaceWhere(body, Both(FlatAt(0, L::x0), Within(2, 0.0, L::rise))),
                                FaceWhere(body, Both(FlatAt(1, L::y0), Within(2, 0.0, L::rise)))}))
        << c.name;
    EXPECT_TRUE(louvers[0]->GetAllFaces().find(picks[1])) << c.name;
  }
}

TEST_F(Stamps, RoundEndedChannelIsACurveStampAsBuilt) {
  using C = fixtures::CurveStamp;
  const double t = fixtures::StampPlate::t;
  const MOD_BODY body(fixtures::makeCurveStampPlate());
  SMFRRecogManagerData data(body.data());
  const Recognised r = RecogniseStamps(data, body);
  const std::vector<SMFRFeatureData*> stamps = OfType(r, 7);
  ASSERT_EQ(stamps.size(), 1u);
  EXPECT_EQ(stamps[0]->GetType(), 20);
  EXPECT_TRUE(stamps[0]->IsTypeOf(20));
  // The channel's floor, its two flat sides and two round ends, on each side of the sheet.
  const double lo[3] = {C::x0 - C::r - t, C::y - C::r - t, t - C::depth - t};
  const double hi[3] = {C::x1 + C::r + t, C::y + C::r + t, t};
  const std::vector<int> formed = FacesWithin(body, lo, hi);
  EXPECT_EQ(formed.size(), 10u);
  EXPECT_TRUE(SameSet(TagsOf(stamps[0]->GetAllFaces()), formed));
  EXPECT_GT(stamps[0]->GetTopFaces().num_entry(), 0);
  EXPECT_GT(stamps[0]->GetBottomFaces().num_entry(), 0);
  EXPECT_TRUE(r.unrecognised.empty());
}

TEST_F(Stamps, CurveStampMeasuresOnBuiltEdges) {
  // The round depression's circles: the floor's (radius 0.008 at z = t - depth) and the
  // outside's (radius 0.010, one thickness lower) keep one distance all round; a circle and a
  // straight edge of the plate do not.
  using P = fixtures::PointStamp;
  const double t = fixtures::StampPlate::t;
  const MOD_BODY body(fixtures::makePointStampPlate());
  const std::vector<int> floorCircle =
      EdgesWhere(body, Both(FlatAt(2, t - P::depth), Within(0, P::cx - P::r, P::cx + P::r)));
  const std::vector<int> outerCircle = EdgesWhere(body, FlatAt(2, t - P::depth - t));
  const std::vector<int> plateEdge =
      EdgesWhere(body, Both(FlatAt(2, t), Both(FlatAt(1, 0.0), Within(0, 0.0, 0.1))));
  ASSERT_FALSE(floorCircle.empty());
  ASSERT_FALSE(outerCircle.empty());
  ASSERT_EQ(plateEdge.size(), 1u);
  using R = SMFRCurveStampRecognizer;
  EXPECT_EQ(R::AreChainsEquidistant(ListOf(floorCircle), ListOf(outerCircle)), 1);
  EXPECT_EQ(R::AreChainsEquidistant(ListOf(floorCircle), ListOf(plateEdge)), 0);
  EXPECT_EQ(R::AreChainsEquidistant(AFRList<int>(), AFRList<int>()), 0);
  EXPECT_EQ(R::AreChainsEquidistant(ListOf(floorCircle), AFRList<int>()), 0);
  // Two floors leave both chains empty.
  AFRList<int> first;
  AFRList<int> second;
  const std::vector<int> floors = FacesWhere(body, FlatAt(2, t - P::depth));
  R::SplitRimChains(ListOf({floors[0], floors[0] + 1}), ListOf(floorCircle), first, second);
  EXPECT_EQ(first.num_entry() + second.num_entry(), 0);
  // The wall and the outside are cylinders of different radii.
  EXPECT_EQ(R::HaveUniformConicalFaces(ListOf(CylindricalFaces(body))), 0);
  EXPECT_EQ(R::HaveUniformConicalFaces(ListOf({CylindricalFaces(body)[0]})), 1);
}

TEST_F(Stamps, SphericalDimpleIsAFloorlessPointStamp) {
  // No flat floor, so no pocket: the point stamp's own clue (the sphere, the plate beyond the
  // round at the rim) and its spherical path find it.
  using D = fixtures::SphericalDimple;
  const double t = fixtures::StampPlate::t;
  const MOD_BODY body(fixtures::makeSphericalDimplePlate());
  SMFRRecogManagerData data(body.data());
  const Recognised r = RecogniseStamps(data, body);
  const std::vector<SMFRFeatureData*> stamps = OfType(r, 7);
  ASSERT_EQ(stamps.size(), 1u);
  EXPECT_EQ(stamps[0]->GetType(), 22);
  // The sphere, the cone and the round on each side of the sheet; not the plate.
  const double lo[3] = {D::cx - D::rim, D::cy - D::rim, -0.02};
  const double hi[3] = {D::cx + D::rim, D::cy + D::rim, t};
  const std::vector<int> dimple = FacesWithin(body, lo, hi);
  EXPECT_EQ(dimple.size(), 6u);
  EXPECT_TRUE(SameSet(TagsOf(stamps[0]->GetAllFaces()), dimple));
  EXPECT_TRUE(r.unrecognised.empty());
}

TEST_F(Stamps, GrooveOfRoundsIsAFloorlessCurveStamp) {
  // The groove's walls meet in a round: no floor, so no pocket; its own clue (the round at
  // the bottom, the plate beyond the rims) and the blend path find it.
  using G = fixtures::FloorlessGroove;
  const double t = fixtures::StampPlate::t;
  const double a = (G::R + G::w + G::r) * std::sqrt(0.5);
  const MOD_BODY body(fixtures::makeFloorlessGroovePlate());
  SMFRRecogManagerData data(body.data());
  const Recognised r = RecogniseStamps(data, body);
  const std::vector<SMFRFeatureData*> stamps = OfType(r, 7);
  ASSERT_EQ(stamps.size(), 1u);
  EXPECT_EQ(stamps[0]->GetType(), 20);
  // The rims, walls, bottom round and end walls on each side of the sheet; not the plate.
  const double lo[3] = {G::cx - a - 1e-6, G::y0 - t - 1e-6, -0.01};
  const double hi[3] = {G::cx + a + 1e-6, G::y1 + t + 1e-6, t};
  const std::vector<int> groove = FacesWithin(body, lo, hi);
  EXPECT_EQ(groove.size(), 14u);
  EXPECT_TRUE(SameSet(TagsOf(stamps[0]->GetAllFaces()), groove));
  EXPECT_TRUE(r.unrecognised.empty());
}

TEST_F(Stamps, FloorlessPathsNeedTheirShapes) {
  // A flat face is neither a blend nor a sphere: no curve or point stamp comes of it, and the
  // slot stays empty.
  const MOD_BODY body(fixtures::makeSurfaceStampPlate());
  const std::vector<int> faces = AllFaces(body);
  SMFRFeatureData* slot = nullptr;
  EXPECT_EQ(SMFRCurveStampRecognizer().RecognizeFloorless(MOD_FACE(faces[0]), ListOf(faces),
                                                          SMFRCurveStampParameters(), slot),
            0);
  EXPECT_EQ(SMFRPointStampRecognizer().RecognizeFloorless(MOD_FACE(faces[0]), ListOf(faces), slot),
            0);
  EXPECT_EQ(slot, nullptr);
}

TEST_F(Stamps, FlangedHoleInAPlateAsBuilt) {
  // The hole's rim is bent out of the sheet: a fillet on the top face's edge that is not a
  // plain rounded hole.
  using F = fixtures::FlangedHole;
  const double t = fixtures::StampPlate::t;
  const MOD_BODY body(fixtures::makeFlangedHolePlate());
  const int parts = SessionParts();
  SMFRRecogManagerData data(body.data());
  const Recognised r = RecogniseStamps(data, body);
  const std::vector<SMFRFeatureData*> stamps = OfType(r, 7);
  ASSERT_EQ(stamps.size(), 1u);
  EXPECT_EQ(stamps[0]->GetType(), 25);
  // Both sides of the bend and of the collar, and the collar's end.
  const double reach = F::r + t + F::rb + t;
  const double lo[3] = {F::cx - reach, F::cy - reach, F::bottom};
  const double hi[3] = {F::cx + reach, F::cy + reach, t};
  const std::vector<int> formed = FacesWithin(body, lo, hi);
  EXPECT_EQ(formed.size(), 5u);
  EXPECT_TRUE(SameSet(TagsOf(stamps[0]->GetAllFaces()), formed));
  EXPECT_TRUE(r.unrecognised.empty());
  EXPECT_EQ(SessionParts(), parts);
}

TEST_F(Stamps, FlangedCutoutInAPlateAsBuilt) {
  // A rectangular opening whose rim is bent down: a flanged opening whose rim is no one
  // circle.
  using F = fixtures::FlangedCutout;
  const double t = fixtures::StampPlate::t;
  const MOD_BODY body(fixtures::makeFlangedCutoutPlate());
  ASSERT_FALSE(body.isNULL());
  const int parts = SessionParts();
  SMFRRecogManagerData data(body.data());
  (void)data.SetRecreationInfo(1);
  const Recognised r = RecogniseStamps(data, body);
  const std::vector<SMFRFeatureData*> stamps = OfType(r, 7);
  ASSERT_EQ(stamps.size(), 1u);
  EXPECT_EQ(stamps[0]->GetType(), 26);
  // Both sides of the four bends and of the four collar walls, and the collar's end: every
  // face inside where the rim leaves the top face, down to the collar's end.
  const double ga = F::a + t + F::rb;
  const double gb = F::b + t + F::rb;
  const double lo[3] = {F::cx - ga, F::cy - gb, F::bottom};
  const double hi[3] = {F::cx + ga, F::cy + gb, t};
  const std::vector<int> formed = FacesWithin(body, lo, hi);
  EXPECT_EQ(formed.size(), 17u);
  EXPECT_TRUE(SameSet(TagsOf(stamps[0]->GetAllFaces()), formed));
  // Its height: from the top face down to the collar's end.
  const auto* stamp = static_cast<const SMFRStampData*>(stamps[0]);
  EXPECT_NEAR(stamp->GetParameter3(), t - F::bottom, 1e-6);
  // Its size where it leaves the top face: the opening grown by the bend all round.
  const auto* info =
      dynamic_cast<const SMFRFlangedCutoutRecreationInfo*>(stamps[0]->GetRecreationInfo());
  ASSERT_NE(info, nullptr);
  const FRSketch outline = info->GetSketch1();
  const AFRList<FRSketchEntity*> entities = outline.GetSketchEntityList();
  std::vector<double> sides;
  for (int i = 0; i < entities.num_entry(); ++i) {
    ASSERT_EQ(entities[i]->GetType(), FR_SKETCH_LINE);
    FRPosition a;
    FRPosition b;
    static_cast<const FRSketchLine*>(entities[i])->GetData(a, b);
    EXPECT_NEAR(a.z(), t, 1e-7);
    EXPECT_NEAR(b.z(), t, 1e-7);
    sides.push_back(a.distance(b));
  }
  std::sort(sides.begin(), sides.end());
  ASSERT_EQ(sides.size(), 4u);
  EXPECT_NEAR(sides[0], 2 * gb, 1e-7);
  EXPECT_NEAR(sides[1], 2 * gb, 1e-7);
  EXPECT_NEAR(sides[2], 2 * ga, 1e-7);
  EXPECT_NEAR(sides[3], 2 * ga, 1e-7);
  EXPECT_TRUE(r.unrecognised.empty());
  EXPECT_EQ(SessionParts(), parts);
}

TEST_F(Stamps, RoundedPlainHoleIsNoStamp) {
  const MOD_BODY body(fixtures::makeRoundedHolePlate());
  SMFRRecogManagerData data(body.data());
  const Recognised r = RecogniseStamps(data, body);
  EXPECT_TRUE(OfType(r, 7).empty());
}

TEST_F(Stamps, GussetAcrossTheBendIsARibAsBuilt) {
  // The whole recognition of the bracket from its long leg: the gusset is a rib standing on
  // both legs, and the bend either side of it is still the bend.
  using L = fixtures::LBracket;
  using G = fixtures::GussetLBracket;
  const double ro = L::ri + L::t;
  const double yc = L::width / 2;
  const MOD_BODY body(fixtures::makeGussetLBracket());
  ASSERT_FALSE(body.isNULL());
  const std::vector<int> before = AllFaces(body);
  ASSERT_EQ(before.size(), 18u);
  const int parts = SessionParts();
  const int leg1In = FaceWhere(body, Both(FlatAt(2, L::t), Within(0, ro, L::legX)));
  const int leg2In = FaceWhere(body, Both(FlatAt(0, L::t), Within(2, ro, L::legZ)));
  ASSERT_NE(leg1In, 0);
  ASSERT_NE(leg2In, 0);
  SMFRRecogManagerData data(body.data());
  const Recognised r = Recognise(data, leg1In, L::t);
  const std::vector<SMFRFeatureData*> ribs = OfType(r, 24);
  ASSERT_EQ(ribs.size(), 1u);
  EXPECT_EQ(ribs[0]->GetType(), 24);
  // The gusset's crown and its two side walls on each side of the sheet, nothing else; the
  // inner side (the reference's) is its top.
  const double lo[3] = {0.0, yc - G::crown, 0.0};
  const double hi[3] = {G::reach, yc + G::crown, G::reach};
  const std::vector<int> gusset = FacesWithin(body, lo, hi);
  ASSERT_EQ(gusset.size(), 6u);
  EXPECT_TRUE(SameSet(TagsOf(ribs[0]->GetAllFaces()), gusset));
  const auto radiusOf = [](int face) {
    FRPosition point;
    double radius = 0.0;
    double angle = 0.0;
    FRUnitVector axis;
    return MOD_FACE(face).get_analytic_cyl_params(point, radius, angle, axis) ? radius : 0.0;
  };
  std::vector<int> top{FaceWhere(body, FlatAt(1, yc + G::crown)),
                       FaceWhere(body, FlatAt(1, yc - G::crown))};
  std::vector<int> bottom{FaceWhere(body, FlatAt(1, yc + G::crown - L::t)),
                          FaceWhere(body, FlatAt(1, yc - G::crown + L::t))};
  for (const int face : gusset) {
    if (std::fabs(radiusOf(face) - G::crown) < 1e-7) top.push_back(face);
    if (std::fabs(radiusOf(face) - (G::crown - L::t)) < 1e-7) bottom.push_back(face);
  }
  EXPECT_TRUE(SameSet(TagsOf(ribs[0]->GetTopFaces()), top));
  EXPECT_TRUE(SameSet(TagsOf(ribs[0]->GetBottomFaces()), bottom));
  // It stands on the walls of both legs.
  AFRList<SMFRFeatureData*> supports;
  AFRList<int*> senses;
  static_cast<const SMFRStampData*>(ribs[0])->GetSupport(supports, senses);
  std::vector<int> legs;
  for (int i = 0; i < supports.num_entry(); ++i) {
    ASSERT_TRUE(supports[i]->IsTypeOf(1));
    const AFRList<int> faces = supports[i]->GetAllFaces();
    if (faces.find(leg1In)) legs.push_back(leg1In);
    if (faces.find(leg2In)) legs.push_back(leg2In);
  }
  EXPECT_TRUE(SameSet(legs, {leg1In, leg2In}));
  // The bend's faces either side of the gusset are the sheet of bends.
  std::vector<int> bendFaces;
  for (const int face : CylindricalFaces(body)) {
    const double radius = radiusOf(face);
    if (std::fabs(radius - L::ri) < 1e-7 || std::fabs(radius - ro) < 1e-7)
      bendFaces.push_back(face);
  }
  ASSERT_EQ(bendFaces.size(), 4u);
  std::vector<int> bent;
  for (SMFRFeatureData* record : OfType(r, 3)) {
    for (const int face : TagsOf(record->GetTopFaces())) bent.push_back(face);
    for (const int face : TagsOf(record->GetBottomFaces())) bent.push_back(face);
  }
  EXPECT_TRUE(SameSet(bent, bendFaces));
  ExpectFacesAccountedFor(body, r, "gusset");
  EXPECT_TRUE(SameSet(AllFaces(body), before));
  EXPECT_EQ(SessionParts(), parts);
}

// L1 with its bend marked by fillet recognition: a round sheet face that is no rib, and the
// planes and bend the rib's axis test measures.
class RibBracket : public SheetMetalTest {
 protected:
  void SetUp() override {
    SheetMetalTest::SetUp();
    using L = fixtures::LBracket;
    body = MOD_BODY(fixtures::makeLBracket());
    ASSERT_FALSE(body.isNULL());
    const double ro = L::ri + L::t;
    leg1In = FaceWhere(body, Both(FlatAt(2, L::t), Within(0, ro, L::legX)));
    leg1Out = FaceWhere(body, Both(FlatAt(2, 0.0), Within(0, ro, L::legX)));
    leg2In = FaceWhere(body, Both(FlatAt(0, L::t), Within(2, ro, L::legZ)));
    leg2Out = FaceWhere(body, Both(FlatAt(0, 0.0), Within(2, ro, L::legZ)));
    const std::vector<int> c = CylindricalFaces(body);
    ASSERT_EQ(c.size(), 2u);
    bendIn = MOD_FACE(c[0]).area() < MOD_FACE(c[1]).area() ? c[0] : c[1];
    bendOut = bendIn == c[0] ? c[1] : c[0];
    ASSERT_TRUE(CflInitializeSession().IsOk());
    CflFilletControls controls;
    controls.SetMaxAngleIsolated(6.28318530717958);
    controls.SetMaxAngleChain(6.28318530717958);
    ASSERT_TRUE(CflRecognizeFillets(body.data(), fillets, &controls).IsOk());
    CflAddFeatureFaceAttribs(fillets);
  }
  void TearDown() override {
    CflRemoveFeatureFaceAttribs(fillets);
    CflDeleteFeatures(fillets);
    (void)CflTerminateSession();
    SheetMetalTest::TearDown();
  }
  void Seed() {
    ASSERT_NE(SeedTopFaceRecognizer(
                  AllFaces(body), {leg1In, bendIn, leg2In}, {leg1Out, bendOut, leg2Out},
                  {{leg1In, leg1Out}, {bendIn, bendOut}, {leg2In, leg2Out}}, fixtures::LBracket::t),
              nullptr);
  }

  MOD_BODY body;
  int leg1In = 0, leg1Out = 0, leg2In = 0, leg2Out = 0, bendIn = 0, bendOut = 0;
  AFRList<CflFeature*> fillets;
};

TEST_F(RibBracket, ABendIsNoRib) {
  AFRList<SMFRStampClue*> clues;
  SMFRRibRecognizer::FindRibClues(ListOf(AllFaces(body)), clues);
  EXPECT_EQ(clues.num_entry(), 0);  // nothing to tell sheet faces by
  Seed();
  // The bend meets its legs smoothly and no flat sheet face lies beyond them.
  SMFRRibRecognizer::FindRibClues(ListOf(AllFaces(body)), clues);
  EXPECT_EQ(clues.num_entry(), 0);
  SMFRDeleteStampClues(clues);
  SMFRFeatureData* slot = nullptr;
  const SMFRRibParameters parameters;
  EXPECT_EQ(
      SMFRRibRecognizer().Recognize(MOD_FACE(bendIn), ListOf({leg1In, leg2In}), parameters, slot),
      0);
  EXPECT_EQ(SMFRRibRecognizer().Recognize(MOD_FACE(bendIn), ListOf({bendOut}), parameters, slot),
            0);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(SMFRRibRecognizer::IsClueFaceSharp(MOD_FACE(bendIn), ListOf({leg1In, leg2In})), 0);
  EXPECT_EQ(SMFRRibRecognizer::HasPlanarFace(ListOf({bendIn, bendOut})), 0);
  EXPECT_EQ(SMFRRibRecognizer::HasPlanarFace(ListOf({bendIn, leg1In})), 1);
}

TEST_F(RibBracket, RibAxisRunsWhereThePlanesBesideItMeet) {
  using R = SMFRRibRecognizer;
  // The bend's axis runs along y, where the two legs' planes meet.
  EXPECT_EQ(R::AreFilletsAlongPlaneIntersection(ListOf({leg1In, leg2In}), ListOf({bendIn})), 1);
  // Parallel planes have no line in common; one plane is too few; no fillet between them.
  EXPECT_EQ(R::AreFilletsAlongPlaneIntersection(ListOf({leg1In, leg1Out}), ListOf({bendIn})), 0);
  EXPECT_EQ(R::AreFilletsAlongPlaneIntersection(ListOf({leg1In}), ListOf({bendIn})), 0);
  EXPECT_EQ(R::AreFilletsAlongPlaneIntersection(ListOf({leg1In, leg2In}), AFRList<int>()), 0);
}

}  // namespace
}  // namespace fr::sheetmetal_test
