// Whole-body recognition through the flat interface on parts whose features are known from
// how they were built: the features found with their types and faces, the host's say over
// the run, the controls that switch kinds off, and the caller's body left as it was.

#include "CoreTestSupport.h"
#include "base/messages/FRBaseMessages.h"
#include "blends/extractor/AfrMessages.h"
#include "core/api/AfrResults.h"
#include "core/control/AfrSession.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/recognition/AfrClueChain.h"
#include "core/recognition/AfrRecognition.h"
#include "core/recognition/AfrRecognizer.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/MergeFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/PartFixtures.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLBody.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <stdexcept>
#include <vector>

namespace fr::core_test {
namespace {
using namespace fr::fixtures;

std::set<int> Bodies() {
  MODENT_LIST list;
  (void)getBodiesInSession(list);
  std::set<int> out;
  for (int i = 0; i < list.num_ents(); ++i) out.insert(list.get(i));
  return out;
}

class RecognitionTest : public CoreTest {};

// One feature of a part built in code: its type and its faces, each named by a point on it
// (metres) taken from how the part was built.
struct OneFeatureCase {
  const char* name;
  PK_BODY_t (*make)();
  std::vector<int> type;
  std::vector<Point> walls;   // created side faces (CSF)
  std::vector<Point> floors;  // created end faces (CEF)
  std::vector<Point> shared;
};

// In the 100 x 100 x 20 mm plate: a 10 mm hole 10 mm deep, and one through. In a 100 x 60 x
// 40 mm block: a 40 x 20 x 10 mm pocket, and a 20 mm wide, 10 mm deep slot across it.
const OneFeatureCase kOneFeatureCases[] = {
    {"blind hole",
     [] { return makeBlindHolePlate(HolePlate(), 0.005, 0.01); },
     {FEA_HOLE, FEA_BLIND, VOLUME_DEPRESSION},
     {{0.055, 0.05, 0.015}},
     {{0.05, 0.05, 0.01}},
     {{0.01, 0.01, 0.02}}},
    {"through hole",
     [] { return makeThroughHolePlate(HolePlate(), 0.005); },
     {FEA_HOLE, FEA_THROUGH, VOLUME_DEPRESSION},
     {{0.055, 0.05, 0.01}},
     {},
     {{0.01, 0.01, 0.02}, {0.01, 0.01, 0.0}}},
    {"blind pocket",
     [] {
       PK_BODY_t body = makeBlock(0.1, 0.06, 0.04);
       EXPECT_EQ(cutBox(body, 0.03, 0.02, 0.03, 0.07, 0.04, 0.05), 0);
       return body;
     },
     {FEA_HOLE, FEA_BLIND, VOLUME_DEPRESSION},
     {{0.03, 0.03, 0.035}, {0.07, 0.03, 0.035}, {0.05, 0.02, 0.035}, {0.05, 0.04, 0.035}},
     {{0.05, 0.03, 0.03}},
     {{0.01, 0.01, 0.04}}},
    // The slot runs out through the front and back, and opens into the top on both sides.
    {"through slot",
     [] {
       PK_BODY_t body = makeBlock(0.1, 0.06, 0.04);
       EXPECT_EQ(cutBox(body, 0.04, -0.01, 0.03, 0.06, 0.07, 0.05), 0);
       return body;
     },
     {FEA_SLOT, FEA_THROUGH, VOLUME_DEPRESSION},
     {{0.05, 0.03, 0.03}, {0.04, 0.03, 0.035}, {0.06, 0.03, 0.035}},
     {},
     {{0.05, 0.0, 0.01}, {0.05, 0.06, 0.01}, {0.01, 0.03, 0.04}, {0.09, 0.03, 0.04}}},
    // A cone 40 mm across and 30 mm high with a 4 x 4 mm pocket 10 mm deep at its point: the
    // pocket opens round the cone's one face, and closes on it up to the apex.
    {"pocket at a cone's point",
     [] {
       const PK_BODY_t cone = makeCone(0.02, 0.03);
       EXPECT_EQ(cutBox(cone, -0.002, -0.002, 0.02, 0.002, 0.002, 0.04), 0);
       return cone;
     },
     {FEA_HOLE, FEA_BLIND, VOLUME_DEPRESSION},
     {{0.002, 0.0005, 0.023},
      {-0.002, 0.0005, 0.023},
      {0.0005, 0.002, 0.023},
      {0.0005, -0.002, 0.023}},
     {{0.0005, 0.0005, 0.02}},
     {{0.01, 0.0, 0.015}}},
};

// Each part is tried as built and as some files hold it, its shell turned round and each face
// within it: the same solid, the same feature.
TEST_F(RecognitionTest, OneFeatureWithItsTypeAndFaces) {
  for (const OneFeatureCase& c : kOneFeatureCases)
    for (const bool turned : {false, true}) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(turned ? "shell turned round" : "as built");
      const PK_BODY_t body = turned ? withShellTurned(c.make()) : c.make();
      ASSERT_NE(body, 0);
      const std::set<int> walls = FacesAt(body, c.walls);
      const std::set<int> floors = FacesAt(body, c.floors);
      const std::set<int> shared = FacesAt(body, c.shared);
      std::set<int> created = walls;
      created.insert(floors.begin(), floors.end());
      Recognised run(body);
      ASSERT_EQ(run.n, 1);
      EXPECT_NE(run.resultBody, 0);
      EXPECT_NE(run.resultBody, body);
      const int id = run.Id(0);
      EXPECT_EQ(run.Type(id), c.type);
      EXPECT_EQ(run.Created(id), created);
      EXPECT_EQ(run.Created(id, CSF), walls);
      EXPECT_EQ(run.Created(id, CEF), floors);
      EXPECT_EQ(run.Shared(id), shared);
    }
}

// A hole whose wall is drawn in pieces, a half cylinder from one block and two quarters from
// the other, is one face in the recogniser's copy, which merges the faces of one surface: the
// hole's walls are every piece of the part, not only the one the copy's face kept its link to.
TEST_F(RecognitionTest, HoleDrawnInPiecesHasEveryPieceForItsWall) {
  const PK_BODY_t body = splitHoleBlock();
  ASSERT_NE(body, 0);
  const double c = 5 * std::sqrt(0.5);
  const std::set<int> pieces =
      FacesAt(body, {{15, 15, 10}, {20 + c, 15 + c, 10}, {20 + c, 15 - c, 10}});
  ASSERT_EQ(pieces.size(), 3u);
  Recognised run(body);
  ASSERT_EQ(run.n, 1);
  const int id = run.Id(0);
  EXPECT_EQ(run.Type(id), (std::vector<int>{FEA_HOLE, FEA_THROUGH, VOLUME_DEPRESSION}));
  EXPECT_EQ(run.Created(id), pieces);
}

// Four holes through a plate from one top face: each is found once.
TEST_F(RecognitionTest, EveryHoleOfAGridIsFoundOnce) {
  PK_BODY_t body = makeThroughHoleGrid(2, 2, 0.004, 0.02, 0.01);
  ASSERT_NE(body, 0);
  Recognised run(body);
  ASSERT_EQ(run.n, 4);
  std::set<int> walls;
  for (int i = 0; i < run.n; ++i) {
    const int id = run.Id(i);
    EXPECT_EQ(run.Type(id), (std::vector<int>{FEA_HOLE, FEA_THROUGH, VOLUME_DEPRESSION}));
    ASSERT_EQ(afr_get_nof_created_faces(run.result, id), 1);
    walls.insert(afr_get_created_face_on_part(run.result, id, 1));
  }
  EXPECT_EQ(walls.size(), 4u);
}

// A hole drilled across a shaft goes in and out through its one cylindrical face: a through
// hole as deep as the shaft is wide, its solid the drill's path through the shaft. Across y
// both openings lie inside the face; across x one runs over the face's seam.
TEST_F(RecognitionTest, HoleAcrossAShaftIsAsDeepAsTheShaftIsWide) {
  constexpr double R = 0.02, h = 0.04, a = 0.004;
  // The drill's path: over the hole's section, twice the shaft's half-chord at each y.
  double path = 0.0;
  constexpr int kSteps = 20000;
  for (int i = 0; i < kSteps; ++i) {
    const double y = -a + 2 * a * (i + 0.5) / kSteps;
    path += 2 * std::sqrt(R * R - y * y) * 2 * std::sqrt(a * a - y * y) * (2 * a / kSteps);
  }
  for (const bool acrossX : {false, true}) {
    SCOPED_TRACE(acrossX ? "across x" : "across y");
    const PK_BODY_t body = makeCylinder(R, h);
    ASSERT_NE(body, 0);
    ASSERT_EQ(acrossX ? cutCylinderAlongX(body, 0, h / 2, a, -2 * R, 2 * R)
                      : cutCylinderAlongY(body, 0, h / 2, a, -2 * R, 2 * R),
              PK_ERROR_no_errors);
    Recognised run(body);
    ASSERT_EQ(run.n, 1);
    const int id = run.Id(0);
    EXPECT_EQ(run.Type(id), (std::vector<int>{FEA_HOLE, FEA_THROUGH, VOLUME_DEPRESSION}));
    double depth = 0.0;
    ASSERT_EQ(afr_get_feature_depth(run.result, id, depth), 1);
    EXPECT_NEAR(depth, 2 * R, 1e-6);
    double volume = 0.0;
    ASSERT_EQ(MOD_BODY(afr_get_atomic_featsolid(run.result, id)).volume(volume), 1);
    EXPECT_NEAR(volume, path, 1e-5 * path);
  }
}

// The caller's body keeps its faces, their tags and its volume; the session keeps only the
// bodies it had plus the result body and the feature solids, which go with the result.
TEST_F(RecognitionTest, CallersBodyIsLeftAsItWas) {
  HolePlate plate;
  PK_BODY_t body = makeBlindHolePlate(plate, 0.005, 0.01);
  MODENT_LIST before;
  MOD_BODY(body).all_faces(before);
  double volumeBefore = 0.0;
  ASSERT_EQ(MOD_BODY(body).volume(volumeBefore), 1);
  const std::set<int> bodiesBefore = Bodies();
  {
    Recognised run(body);
    ASSERT_EQ(run.n, 1);
    std::set<int> expected = bodiesBefore;
    expected.insert(run.resultBody);
    // Feature solids, when the solids are built, live with the result too.
    for (int i = 0; i < run.n; ++i) {
      const int solid = afr_get_atomic_featsolid(run.result, run.Id(i));
      if (solid) expected.insert(solid);
    }
    EXPECT_EQ(Bodies(), expected);
  }
  MODENT_LIST after;
  MOD_BODY(body).all_faces(after);
  ASSERT_EQ(after.num_ents(), before.num_ents());
  for (int i = 0; i < before.num_ents(); ++i) EXPECT_EQ(after.get(i), before.get(i));
  double volumeAfter = 0.0;
  ASSERT_EQ(MOD_BODY(body).volume(volumeAfter), 1);
  EXPECT_NEAR(volumeAfter, volumeBefore, 1e-12);
  EXPECT_EQ(Bodies(), bodiesBefore);
}

// With the hole kinds switched off nothing is found: no result, no result body, and the
// working copy deleted.
TEST_F(RecognitionTest, HolesSwitchedOffFindNothingAndLeaveNoBody) {
  ControlScope preference(AFR_FEATURE_TYPE_PREFERENCE, 1);
  ControlScope holes(AFR_HOLE_FEATURE_TYPE_PREFERENCE, 0);
  PK_BODY_t body = makeBlindHolePlate(HolePlate(), 0.005, 0.01);
  const std::set<int> bodiesBefore = Bodies();
  Recognised run(body);
  EXPECT_EQ(run.n, 0);
  EXPECT_EQ(run.resultBody, 0);
  EXPECT_EQ(run.result, nullptr);
  EXPECT_EQ(Bodies(), bodiesBefore);
}

TEST_F(RecognitionTest, HostAnsweringStopBeforeTheFirstCandidateEndsTheRun) {
  const int pre = AfrCode(FRAfrCallBackRows::PRE_FEATURE_EXTRACT);
  RecordingHost host([pre](int code) { return code == pre ? 0 : 1; });
  PK_BODY_t body = makeThroughHoleGrid(2, 1, 0.004, 0.02, 0.01);
  Recognised run(body);
  EXPECT_EQ(run.n, 0);
  EXPECT_EQ(std::count(host.codes.begin(), host.codes.end(), pre), 1);
}

// A stop after the first accepted feature keeps that feature and tries nothing more.
TEST_F(RecognitionTest, HostAnsweringStopAfterAFeatureKeepsIt) {
  const int post = FRCommonCallBack.MessageCode(FRCommonCallBackRows::POST_ONE_FEATURE_EXTRACT);
  const int pre = AfrCode(FRAfrCallBackRows::PRE_FEATURE_EXTRACT);
  RecordingHost host([post](int code) { return code == post ? 0 : 1; });
  PK_BODY_t body = makeThroughHoleGrid(2, 1, 0.004, 0.02, 0.01);
  Recognised run(body);
  EXPECT_EQ(run.n, 1);
  const auto firstPost = std::find(host.codes.begin(), host.codes.end(), post);
  ASSERT_NE(firstPost, host.codes.end());
  EXPECT_EQ(std::count(firstPost, host.codes.end(), pre), 0);
}

TEST_F(RecognitionTest, FeatureRefusedByTheHostIsDropped) {
  const int refuse = AfrCode(FRAfrCallBackRows::PRESUPPRESS_ATOMIC_FORM_FEATURE);
  RecordingHost host([refuse](int code) { return code == refuse ? 0 : 1; });
  Recognised run(makeBlindHolePlate(HolePlate(), 0.005, 0.01));
  EXPECT_EQ(run.n, 0);
  EXPECT_GT(std::count(host.codes.begin(), host.codes.end(), refuse), 0);
}

// A run that ends with nothing, however it ends, leaves the session with the bodies it had:
// the working copy, feature solids and whatever else the run made are deleted, and so are the
// records of a feature a failure was thrown through.
TEST_F(RecognitionTest, RunEndingWithNothingLeavesNoBodyBehind) {
  struct Case {
    const char* name;
    int code;
    bool fail;  // the host throws at the code rather than answer stop
  };
  // The volume test is asked with the copy of the feature's solid made for the fill in hand.
  const ControlScope volumeTest(AFR_VOLUME_INTRUSION_TEST, 1);
  const Case cases[] = {
      {"stop before the first candidate", AfrCode(FRAfrCallBackRows::PRE_FEATURE_EXTRACT), false},
      {"feature refused", AfrCode(FRAfrCallBackRows::PRESUPPRESS_ATOMIC_FORM_FEATURE), false},
      {"host fails on the first feature",
       AfrCode(FRAfrCallBackRows::PRESUPPRESS_ATOMIC_FORM_FEATURE), true},
      {"host fails in the volume test", AfrCode(FRAfrCallBackRows::AFR_VOLUME_INTRUSION_TEST),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PK_BODY_t body = makeThroughHoleGrid(2, 1, 0.004, 0.02, 0.01);
    const std::set<int> bodiesBefore = Bodies();
    int seen = 0;
    RecordingHost host([&c, &seen](int code) {
      if (code != c.code) return 1;
      ++seen;
      if (c.fail) throw std::runtime_error("host failed");
      return 0;
    });
    {
      Recognised run(body);
      EXPECT_EQ(run.n, 0);
      EXPECT_EQ(run.resultBody, 0);
      EXPECT_EQ(run.result, nullptr);
    }
    EXPECT_GT(seen, 0);
    EXPECT_EQ(Bodies(), bodiesBefore);
  }
}

// The estimate is half the end faces (types CEF, SEF, SEF1, SEF2), rounded up.
TEST_F(RecognitionTest, EstimateOfFeaturesIsSentWhenAsked) {
  PK_BODY_t body = makeBlindHolePlate(HolePlate(), 0.005, 0.01);
  int ends = 0;
  {
    auto model = Classified(body);
    for (int i = 0; i < model->GetFaceCount(); ++i) {
      const int t = model->GetFace(i)->GetFaceType();
      ends += t == CEF || t == SEF || t == SEF1 || t == SEF2;
    }
  }
  ASSERT_GT(ends, 0);
  ControlScope estimate(AFR_ESTIMATE_FEATURES, 1);
  const int code = AfrCode(FRAfrCallBackRows::AFF_POTENTIAL_FEAT_COUNT);
  int seen = -1;
  struct Host : RecordingHost {
    Host(int c, int& s) : code(c), seen(s) {}
    int Run(const FRCallBack& event) override {
      if (event.GetCallBackCode() == code && event.GetCallBackInfo())
        seen = *static_cast<int*>(event.GetCallBackInfo()->GetCallBackData());
      return 1;
    }
    int code;
    int& seen;
  } host(code, seen);
  Recognised run(body);
  EXPECT_EQ(seen, (ends + 1) / 2);
}

// The base feature comes last: a plate with a through hole is a prism with two caps.
TEST_F(RecognitionTest, BaseFeatureComesLastWhenAsked) {
  ControlScope base(AFR_RECOGNISE_BASE_FEATURE, 1);
  Recognised run(makeThroughHolePlate(HolePlate(), 0.005));
  ASSERT_EQ(run.n, 2);
  const int id = run.Id(1);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(run.Type(id), (std::vector<int>{FEA_BASE_SOLID, FEA_DOUBLE_BLIND, VOLUME_PROTRUSION}));
  EXPECT_EQ(run.Created(id, CEF).size(), 2u);
  EXPECT_NE(afr_get_atomic_featsolid(run.result, id), 0);
}

// The readers' failure values: a node index outside 1..count, an unknown id, a null list,
// a shape number other than 1 and 2; names copied as strncpy copies them.
TEST_F(RecognitionTest, ReadersAnswerTheirFailureValues) {
  Recognised run(makeBlindHolePlate(HolePlate(), 0.005, 0.01));
  ASSERT_EQ(run.n, 1);
  const int id = run.Id(0);
  const int count = afr_get_nof_created_faces(run.result, id);
  EXPECT_EQ(afr_get_created_face_on_part(run.result, id, 0), 0);
  EXPECT_EQ(afr_get_created_face_on_part(run.result, id, count + 1), 0);
  EXPECT_EQ(afr_get_created_facetype(run.result, id + 100, 1), 12);
  EXPECT_EQ(afr_get_atomic_featureID(run.result, 1), 0);
  EXPECT_EQ(afr_get_nof_created_faces(nullptr, id), 0);
  char name[8];
  EXPECT_EQ(afr_get_shape_name(run.result, id, 3, name, 8), 0);
  int other = -7;
  INTER_TYPE type = INTER_NONE;
  EXPECT_EQ(afr_get_interacting_featinfo(run.result, id, 1, other, type), 0);
  EXPECT_EQ(other, -7);

  char version[6];
  std::memset(version, 'x', sizeof version);
  EXPECT_EQ(afr_get_afr_version(version, 5), 1);
  EXPECT_EQ(std::string(version, 5), "Fabsc");
  EXPECT_EQ(version[5], 'x');
}

TEST_F(RecognitionTest, NullBodyFindsNothing) {
  int resultBody = -1;
  void* result = &resultBody;
  EXPECT_EQ(afr_recog_atomic_features(0, resultBody, result), 0);
  EXPECT_EQ(resultBody, 0);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(afr_delete_atomic_features(nullptr), 1);
}

// A local run keeps its result only when a feature touches the selected faces.
TEST_F(RecognitionTest, LocalRunAwayFromTheSelectionFindsNothing) {
  PK_BODY_t body = makeBlindHolePlate(HolePlate(), 0.005, 0.01);
  const int side = FaceAtPoint(body, 0.0, 0.05, 0.01);
  const int floor = FaceAtPoint(body, 0.05, 0.05, 0.01);
  ASSERT_EQ(afr_initialize(body, "test"), 1);
  const std::set<int> bodiesBefore = Bodies();
  for (int selected : {side, floor}) {
    AFRList<int> faces;
    faces.add(selected);
    int resultBody = 0;
    void* result = nullptr;
    const int n = afr_recog_local_atomic_features(body, faces, resultBody, result, 1, 1);
    if (selected == side) {
      EXPECT_EQ(n, 0);
      EXPECT_EQ(result, nullptr);
      EXPECT_EQ(resultBody, 0);
      EXPECT_EQ(Bodies(), bodiesBefore);
    } else {
      EXPECT_EQ(n, 1);
    }
    (void)afr_delete_atomic_features(result);
  }
  (void)afr_terminate(body);
}

// Probable features are found on the body itself and read back by their created faces; the
// created faces of a result split a face list into created and the rest.
TEST_F(RecognitionTest, ProbableFeaturesAndCreatedFaceLists) {
  PK_BODY_t body = makeBlindHolePlate(HolePlate(), 0.005, 0.01);
  const int wall = FaceAtPoint(body, 0.055, 0.05, 0.015);
  const int floor = FaceAtPoint(body, 0.05, 0.05, 0.01);
  ASSERT_EQ(afr_initialize(body, "test"), 1);
  MODENT_LIST selected;
  MOD_BODY(body).all_faces(selected);
  AFR_Lin_List features;
  EXPECT_EQ(LAFRFindProbableFeatures(body, selected, features, 0), 1);
  AFRList<int> faces;
  EXPECT_EQ(LAFRGetProbFeatureEntityList(0, features, faces), 2);
  std::set<int> got;
  for (int i = 0; i < faces.num_entry(); ++i) got.insert(faces[i]);
  EXPECT_EQ(got, (std::set<int>{wall, floor}));
  LAFRDeleteProbFeatures(features);
  EXPECT_EQ(features.num_entry(), 0);
  EXPECT_EQ(MOD_BODY(body).num_faces(), 8);
  (void)afr_terminate(body);

  Recognised run(body);
  ASSERT_EQ(run.n, 1);
  AFRList<int> all, rest, created;
  MODENT_LIST bodyFaces;
  MOD_BODY(body).all_faces(bodyFaces);
  for (int i = 0; i < bodyFaces.num_ents(); ++i) all.add(bodyFaces.get(i));
  LAFRBuildCreatedEntList(all, run.result, run.n, rest, created);
  EXPECT_EQ(created.num_entry(), 2);
  EXPECT_EQ(rest.num_entry(), 6);
  EXPECT_FALSE(rest.find(wall));
  EXPECT_FALSE(rest.find(floor));
}

// ---- Filling features in ----

// Filling the 10 mm hole in leaves the counterbore a blind hole, found in the same run:
// the counterbore's floor is the end the hole opens on.
TEST_F(RecognitionTest, FilledHoleUncoversItsCounterbore) {
  HolePlate plate;
  PK_BODY_t body = makeCounterboredPlate(plate, 0.005, 0.01, 0.005);
  ASSERT_NE(body, 0);
  const int wall = FaceAtPoint(body, 0.055, 0.05, 0.005);
  const int cbWall = FaceAtPoint(body, 0.06, 0.05, 0.0175);
  const int cbFloor = FaceAtPoint(body, 0.058, 0.05, 0.015);
  Recognised run(body);
  ASSERT_EQ(run.n, 2);
  const int hole = run.Id(0);
  const int counterbore = run.Id(1);
  EXPECT_EQ(run.Type(hole), (std::vector<int>{FEA_HOLE, FEA_THROUGH, VOLUME_DEPRESSION}));
  EXPECT_EQ(run.Created(hole), (std::set<int>{wall}));
  EXPECT_EQ(run.Type(counterbore), (std::vector<int>{FEA_HOLE, FEA_BLIND, VOLUME_DEPRESSION}));
  EXPECT_EQ(run.Created(counterbore, CSF), (std::set<int>{cbWall}));
  EXPECT_EQ(run.Created(counterbore, CEF), (std::set<int>{cbFloor}));
  EXPECT_NE(afr_get_atomic_featsolid(run.result, hole), 0);
  // The result body is the plate without holes.
  double volume = 0.0;
  ASSERT_EQ(MOD_BODY(run.resultBody).volume(volume), 1);
  EXPECT_NEAR(volume, plate.dx * plate.dy * plate.dz, 1e-9);
  EXPECT_EQ(MOD_BODY(run.resultBody).num_faces(), 6);
  // The hole opens on the counterbore's floor.
  int other = 0;
  INTER_TYPE type = INTER_NONE;
  ASSERT_EQ(afr_get_interacting_featcount(run.result, hole), 1);
  ASSERT_EQ(afr_get_interacting_featinfo(run.result, hole, 1, other, type), 1);
  EXPECT_EQ(other, counterbore);
  EXPECT_EQ(type, INTER_END_ON_FLOOR);
}

// ---- The clue chain ----

std::vector<int> Kinds() {
  feature_clue* head = afr_build_clue_chain();
  int kinds[10] = {};
  const int n = afr_clue_chain_kinds(head, kinds, 10);
  afr_delete_clue_chain(head);
  return std::vector<int>(kinds, kinds + std::min(n, 10));
}

TEST_F(RecognitionTest, ClueChainFollowsTheControls) {
  EXPECT_EQ(Kinds(), (std::vector<int>{0, 9, 3, 6, 5}));
  {
    ControlScope sub(AFR_FEATURE_SUB_TYPE_PREFERENCE, 1);
    EXPECT_EQ(Kinds(), std::vector<int>{});
  }
  {
    ControlScope preference(AFR_FEATURE_TYPE_PREFERENCE, 1);
    EXPECT_EQ(Kinds(), (std::vector<int>{0}));
    ControlScope generic(AFR_GEN_THRU_FEATURE_TYPE_PREFERENCE, 1);
    EXPECT_EQ(Kinds(), (std::vector<int>{0, 6}));
  }
  {
    ControlScope all1(AFR_MULTIPLE_OPENING_BLIND_POCKET, 1);
    ControlScope all2(AFR_GEN_THRU_FEATURE_TYPE_PREFERENCE, 1);
    ControlScope all3(AFR_VIRTUAL_THRU_HOLE_FEATURE_TYPE_PREFERENCE, 1);
    ControlScope all4(AFR_NEW_VIRTUAL_FEATURE_TYPE_PREFERENCE, 1);
    ControlScope all5(AFR_GENERIC_BLIND_HOLE_FEATURE_TYPE_PREFERENCE, 1);
    EXPECT_EQ(Kinds(), (std::vector<int>{0, 9, 6, 3, 6, 6, 6, 7, 5, 8}));
  }
}

// With only protrusions wanted, the blind clue collects no depression's floor.
TEST_F(RecognitionTest, VolumeFilterDropsUnwantedSenses) {
  ControlScope volume(AFR_FEATURE_VOLUME_TYPE_PREFERENCE, 1);
  ControlScope protrusion(AFR_PROTRUSION_TYPE, 1);
  Recognised run(makeBlindHolePlate(HolePlate(), 0.005, 0.01));
  EXPECT_EQ(run.n, 0);
}

}  // namespace
}  // namespace fr::core_test
