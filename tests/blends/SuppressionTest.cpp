// Suppression of recognised chamfer and fillet chains on parts built with them: the sharp body
// as built comes back wherever the part sits, each restored edge is recorded, and a chain that
// cannot go leaves its faces (and, in a cluster, the whole body) as they were.

#include "BlendsTestSupport.h"
#include "base/messages/FRNotificationHub.h"
#include "blends/CflChain.h"
#include "blends/CflMessages.h"
#include "blends/CflSession.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "blends/suppress/CflSuppressor.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "fixtures/BlendSuppressFixtures.h"
#include "fixtures/GeometryFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_kernel_facecheck.h"
#include "kernel/fr_kernel_facedelete.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdarg>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fr::blends_test {
namespace {

constexpr double kDx = 0.1;
constexpr double kDy = 0.06;
constexpr double kDz = 0.04;
constexpr double kBlock = kDx * kDy * kDz;
constexpr double kVolumeTol = 1e-9;

bool FaceInBody(int body, int face) {
  int n = 0;
  PK_FACE_t* faces = nullptr;
  if (PK_BODY_ask_faces(body, &n, &faces) != PK_ERROR_no_errors) return false;
  bool found = false;
  for (int i = 0; i < n; ++i) found = found || faces[i] == face;
  PK_MEMORY_free(faces);
  return found;
}

double AreaOf(int face) {
  double amount = 0.0;
  double mass = 0.0;
  EXPECT_EQ(
      PK_TOPOL_eval_mass_props(1, &face, 0.999, nullptr, &amount, &mass, nullptr, nullptr, nullptr),
      PK_ERROR_no_errors);
  return amount;
}

struct Recognised {
  AFRList<CflFeature*> features;
  AFRList<CflChain*> chains;
  AFRList<CflCluster*> clusters;
  ~Recognised() {
    CflDeleteClusters(clusters);
    CflDeleteChains(chains);
    CflDeleteFeatures(features);
  }
};

// The chain holding the feature of the face.
CflChain* ChainOfFace(const Recognised& r, int face) {
  for (int i = 0; i < r.chains.num_entry(); ++i) {
    if (r.chains[i] && r.chains[i]->GetFeatureFaces().find(face)) return r.chains[i];
  }
  return nullptr;
}

class BlendSuppression : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }

  static void Recognise(int body, Recognised& r) {
    ASSERT_TRUE(CflRecognizeFilletsAndChamfers(body, r.features).ok());
    ASSERT_TRUE(CflChainChamfils(r.features, r.chains).ok());
    ASSERT_TRUE(CflClusterChains(r.chains, r.clusters).ok());
  }

  // A part made and recognised into the given number of chains.
  static void MakeAndRecognise(const std::function<fixtures::BlendPart()>& make, int chains,
                               fixtures::BlendPart& part, Recognised& r) {
    part = make();
    ASSERT_NE(part.body, 0);
    Recognise(part.body, r);
    ASSERT_EQ(r.chains.num_entry(), chains);
  }

  // The block with a fillet and a chamfer of leg d apart, recognised.
  struct FilletAndChamfer {
    fixtures::BlendPart part;
    Recognised r;
    CflChain* fillet = nullptr;
    CflChain* chamfer = nullptr;
    double chamferArea = 0.0;
  };
  static void MakeFilletAndChamfer(double d, FilletAndChamfer& made) {
    MakeAndRecognise([d] { return fixtures::makeFilletAndChamferBlock(kDx, kDy, kDz, 0.005, d); },
                     2, made.part, made.r);
    if (made.r.chains.num_entry() != 2) return;
    made.fillet = ChainOfFace(made.r, made.part.blends[0]);
    made.chamfer = ChainOfFace(made.r, made.part.blends[1]);
    made.chamferArea = AreaOf(made.part.blends[1]);
  }

  // The number of chains suppressed.
  static int SuppressAll(int body, AFRList<CflChain*>& chains) {
    EXPECT_TRUE(CflSuppressAllChains(body, chains).ok());
    int suppressed = 0;
    for (int i = 0; i < chains.num_entry(); ++i) suppressed += chains[i]->IsSuppressed() ? 1 : 0;
    return suppressed;
  }
};

struct SharpCase {
  const char* id;
  std::function<fixtures::BlendPart()> make;
  int faces;
  double volume;
  // A cliff blend keeps its face, on the surface of the side it replaced.
  bool blendFacesGo = true;
};

const SharpCase kSharpCases[] = {
    {"ConvexFillet", [] { return fixtures::makeEdgeFilletedBlock(kDx, kDy, kDz, 0.005); }, 6,
     kBlock},
    {"ConcaveFillet", [] { return fixtures::makeFilletedStep(kDx, kDy, kDz, 0.06, 0.02, 0.005); },
     8, kBlock - (kDx - 0.06) * kDy*(kDz - 0.02)},
    {"TangentChain", [] { return fixtures::makeRoundedObroundPlate(0.06, 0.02, 0.01, 0.003); }, 6,
     (0.06 * 0.04 + M_PI * 0.02 * 0.02) * 0.01},
    {"VertexBlend", [] { return fixtures::makeCornerFilletedBlock(kDx, kDy, kDz, 0.005); }, 6,
     kBlock},
    {"Chamfer", [] { return fixtures::makeChamferedEdgeBlock(kDx, kDy, kDz, 0.004, 0.006); }, 6,
     kBlock},
    {"MitredChamferCorner", [] { return fixtures::makeMitredChamferCorner(kDx, kDy, kDz, 0.004); },
     6, kBlock},
    {"FilletIntoChamfer",
     [] { return fixtures::makeFilletIntoChamferBlock(kDx, kDy, kDz, 0.004, 0.006); }, 6, kBlock},
    {"VariableFillet",
     [] { return fixtures::makeVariableFilletedBlock(kDx, kDy, kDz, 0.004, 0.008); }, 6, kBlock},
    {"CliffFillet", [] { return fixtures::makeCliffFilletedPlate(kDx, kDy, 0.008); }, 6,
     kDx* kDy * 0.008, false},
};

class SharpBodyComesBack : public BlendSuppression,
                           public testing::WithParamInterface<SharpCase> {};

TEST_P(SharpBodyComesBack, EveryChainGoesWhereverThePartSits) {
  const SharpCase& c = GetParam();
  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "far from the origin" : "at the origin");
    const fixtures::BlendPart part = c.make();
    ASSERT_NE(part.body, 0);
    if (moved) {
      ASSERT_NO_FATAL_FAILURE(MoveBody(part.body, 120.0, -75.0, 40.0));
    }
    Recognised r;
    Recognise(part.body, r);
    ASSERT_GT(r.chains.num_entry(), 0);
    EXPECT_EQ(SuppressAll(part.body, r.chains), r.chains.num_entry());
    const BodyState after = StateOf(part.body);
    EXPECT_EQ(after.faces, c.faces);
    EXPECT_NEAR(after.volume, c.volume, kVolumeTol);
    EXPECT_TRUE(after.valid);
    for (const int face : part.blends) {
      EXPECT_NE(FaceInBody(part.body, face), c.blendFacesGo) << face;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Blends, SharpBodyComesBack, testing::ValuesIn(kSharpCases),
                         [](const testing::TestParamInfo<SharpCase>& info) {
                           return std::string(info.param.id);
                         });

TEST_F(BlendSuppression, TheRestoredSharpEdgeIsRecordedOnItsFeature) {
  constexpr double r = 0.005;
  const fixtures::BlendPart part = fixtures::makeEdgeFilletedBlock(kDx, kDy, kDz, r);
  ASSERT_NE(part.body, 0);
  Recognised rec;
  Recognise(part.body, rec);
  ASSERT_EQ(rec.chains.num_entry(), 1);
  ASSERT_EQ(SuppressAll(part.body, rec.chains), 1);
  CflFeature* fillet = FeatureOfFace(rec.features, part.blends[0]);
  ASSERT_NE(fillet, nullptr);
  EXPECT_TRUE(fillet->IsSuppressed());
  ASSERT_NE(fillet->GetTreeData(), nullptr);
  const AFRList<CflEdgeFeature*> records = fillet->GetTreeData()->GetEdgeFeatures();
  ASSERT_EQ(records.num_entry(), 1);
  const CflEdgeFeature* record = records[0];
  ASSERT_NE(record->GetEdge(), 0);
  // The edge where the top and side faces meet again, the full length of the block.
  EXPECT_NEAR(record->GetLength(), kDy, 1e-7);
  double mid[3];
  record->GetPoint(mid);
  EXPECT_NEAR(mid[0], kDx, 1e-7);
  EXPECT_NEAR(mid[2], kDz, 1e-7);
  const std::vector<int> faces = {record->GetFace1(), record->GetFace2()};
  EXPECT_THAT(faces, testing::UnorderedElementsAreArray(part.supports));
}

TEST_F(BlendSuppression, ARefusedChainKeepsItsFacesWhileTheOthersGo) {
  constexpr double d = 0.004;
  FilletAndChamfer made;
  MakeFilletAndChamfer(d, made);
  const fixtures::BlendPart& part = made.part;
  CflChain* fillet = made.fillet;
  CflChain* chamfer = made.chamfer;
  ASSERT_TRUE(fillet && chamfer && fillet != chamfer);
  chamfer->SetSuppressFlag(0);

  CflSmartSuppressor suppressor;
  EXPECT_EQ(suppressor.SmartSuppressChain(part.body, chamfer, CflSmartSuppressionControls()), 0);
  EXPECT_EQ(suppressor.GetFailureRow(chamfer), FRCflErrorRows::CFL_SUPPRESSION_INTERACTIONS);
  EXPECT_EQ(suppressor.SmartSuppressChain(part.body, fillet, CflSmartSuppressionControls()), 1);
  EXPECT_EQ(suppressor.GetFailureRow(fillet), -1);
  // Nor does the face-deletion suppressor take it.
  AFRList<CflChain*> left;
  left.push(chamfer);
  EXPECT_TRUE(CflSuppressChamfils(part.body, left).ok());

  EXPECT_TRUE(fillet->IsSuppressed());
  EXPECT_FALSE(chamfer->IsSuppressed());
  EXPECT_FALSE(FaceInBody(part.body, part.blends[0]));
  ASSERT_TRUE(FaceInBody(part.body, part.blends[1]));
  EXPECT_NEAR(AreaOf(part.blends[1]), made.chamferArea, 1e-12);
  const BodyState after = StateOf(part.body);
  EXPECT_EQ(after.faces, 7);
  EXPECT_NEAR(after.volume, kBlock - d * d / 2 * kDy, kVolumeTol);
  EXPECT_TRUE(after.valid);
}

// The check of the faces round a pass answers as scripted, then as the faces are.
class ScriptedCheck : public CflSmartSuppressor {
 public:
  explicit ScriptedCheck(std::vector<bool> verdicts) : verdicts_(std::move(verdicts)) {}
  int calls = 0;

 protected:
  int CheckNeighbourFaces(int body) override {
    const size_t at = static_cast<size_t>(calls++);
    if (at < verdicts_.size()) return verdicts_[at] ? 1 : 0;
    return CflSmartSuppressor::CheckNeighbourFaces(body);
  }

 private:
  std::vector<bool> verdicts_;
};

// The check of the faces round a change, given its neighbours as they are.
class NeighbourCheck : public CflSmartSuppressor {
 public:
  int Check(int body, const AFRList<int>& neighbours) {
    m_adjacentFaces = neighbours;
    RecordFacesBefore(body);
    return CheckNeighbourFaces(body);
  }
};

// A neighbour given a grown surface or new edge curves has its edges with the faces beyond it
// made again: a face beyond that fails the check fails the change, the faces round it all
// passing. So does an edge three faces or more meet at, each of them passing.
TEST_F(BlendSuppression, TheCheckRoundAChangeFailsWhatTheFacesBeyondOrAnEdgeOfThreeBreak) {
  // The block's corner at the origin moved off its edges: the faces there fail, the top passes.
  const PK_BODY_t loose = fixtures::makeBlockWithLooseVertex(kDx, kDy, kDz, 1e-5);
  ASSERT_NE(loose, 0);
  const PK_FACE_t top = fixtures::faceInPlane(loose, 2, kDz);
  const PK_FACE_t side = fixtures::faceInPlane(loose, 0, 0.0);
  ASSERT_NE(top, 0);
  ASSERT_NE(side, 0);
  for (const PK_FACE_t face : {top, side}) {
    PK_LOGICAL_t valid = PK_LOGICAL_false;
    ASSERT_EQ(FR_KERNEL_FACE_check(1, &face, &valid), PK_ERROR_no_errors);
    EXPECT_EQ(valid != 0, face == top) << face;
  }
  AFRList<int> neighbours;
  neighbours.push(top);
  EXPECT_EQ(NeighbourCheck().Check(loose, neighbours), 0);

  // Two blocks in one shell touching along an edge, which four faces meet at.
  const PK_BODY_t touching = fixtures::makeBlocksMeetingAlongAnEdge();
  ASSERT_NE(touching, 0);
  const PK_FACE_t wall = fixtures::faceInPlane(touching, 0, 1.0);
  ASSERT_NE(wall, 0);
  PK_LOGICAL_t valid = PK_LOGICAL_false;
  ASSERT_EQ(FR_KERNEL_FACE_check(1, &wall, &valid), PK_ERROR_no_errors);
  EXPECT_TRUE(valid);
  neighbours.clear();
  neighbours.push(wall);
  EXPECT_EQ(NeighbourCheck().Check(touching, neighbours), 0);
}

// A pass of chains whose faces fail the check once all went comes back whole; the chains
// then go one by one, each checked alone, and one that fails alone stays with its faces.
TEST_F(BlendSuppression, APassFailingItsCheckGoesBackAndItsChainsGoOneByOne) {
  constexpr double d = 0.004;
  const struct {
    const char* id;
    std::vector<bool> verdicts;  // the pass's, then each chain's alone
    bool chamferGoes;
  } cases[] = {
      {"both pass alone", {false}, true},
      {"the chamfer fails alone", {false, true, false}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    FilletAndChamfer f;
    MakeFilletAndChamfer(d, f);
    ASSERT_TRUE(f.fillet && f.chamfer && f.fillet != f.chamfer);

    ScriptedCheck suppressor(c.verdicts);
    const int went = suppressor.SmartSuppressInTurn(f.part.body, {f.fillet, f.chamfer},
                                                    CflSmartSuppressionControls());
    EXPECT_EQ(suppressor.calls, 3) << "the pass once, then each chain alone";
    EXPECT_EQ(went, c.chamferGoes ? 2 : 1);
    EXPECT_TRUE(f.fillet->IsSuppressed());
    EXPECT_EQ(suppressor.GetFailureRow(f.fillet), -1);
    EXPECT_FALSE(FaceInBody(f.part.body, f.part.blends[0]));
    EXPECT_EQ(f.chamfer->IsSuppressed() != 0, c.chamferGoes);
    EXPECT_EQ(suppressor.GetFailureRow(f.chamfer),
              c.chamferGoes ? -1 : FRCflErrorRows::CFL_SUPPRESSION_SET_FINAL_GEOM_FAILED);
    const BodyState after = StateOf(f.part.body);
    EXPECT_TRUE(after.valid);
    if (c.chamferGoes) {
      EXPECT_FALSE(FaceInBody(f.part.body, f.part.blends[1]));
      EXPECT_EQ(after.faces, 6);
      EXPECT_NEAR(after.volume, kBlock, kVolumeTol);
    } else {
      ASSERT_TRUE(FaceInBody(f.part.body, f.part.blends[1]));
      EXPECT_NEAR(AreaOf(f.part.blends[1]), f.chamferArea, 1e-12);
      EXPECT_EQ(after.faces, 7);
      EXPECT_NEAR(after.volume, kBlock - d * d / 2 * kDy, kVolumeTol);
    }
  }
}

TEST_F(BlendSuppression, AClusterThatFailsPartWayIsRolledBackWholeAndLeavesOtherChainsAlone) {
  // The fillet is cut away first; then the chamfer stops the cluster, either refused or
  // because an earlier run already took it (its faces really are gone, so it stays
  // suppressed with its restored edge).
  for (const bool chamferGoneBefore : {false, true}) {
    SCOPED_TRACE(chamferGoneBefore ? "chamfer suppressed before" : "chamfer refused");
    const fixtures::BlendPart part =
        fixtures::makeFilletAndChamferBlock(kDx, kDy, kDz, 0.005, 0.004);
    ASSERT_NE(part.body, 0);
    Recognised r;
    Recognise(part.body, r);
    CflChain* fillet = ChainOfFace(r, part.blends[0]);
    CflChain* chamfer = ChainOfFace(r, part.blends[1]);
    ASSERT_TRUE(fillet && chamfer && fillet != chamfer);
    if (chamferGoneBefore) {
      AFRList<CflChain*> first;
      first.push(chamfer);
      ASSERT_TRUE(CflSmartSuppressChains(part.body, first).ok());
      ASSERT_TRUE(chamfer->IsSuppressed());
    } else {
      chamfer->SetSuppressFlag(0);
    }
    const BodyState before = StateOf(part.body);
    CflCluster cluster;
    cluster.AddChain(fillet);
    cluster.AddChain(chamfer);
    AFRList<CflCluster*> clusters;
    clusters.push(&cluster);
    EXPECT_TRUE(CflSmartSuppressClusters(part.body, clusters).ok());

    EXPECT_FALSE(cluster.IsSuppressed());
    EXPECT_FALSE(fillet->IsSuppressed());
    EXPECT_TRUE(FaceInBody(part.body, part.blends[0]));
    EXPECT_EQ(chamfer->IsSuppressed() != 0, chamferGoneBefore);
    EXPECT_EQ(FaceInBody(part.body, part.blends[1]), !chamferGoneBefore);
    if (chamferGoneBefore) {
      const AFRList<CflFeature*> features = chamfer->GetFeatures();
      ASSERT_EQ(features.num_entry(), 1);
      const AFRList<CflEdgeFeature*> records = features[0]->GetTreeData()->GetEdgeFeatures();
      ASSERT_EQ(records.num_entry(), 1);
      EXPECT_NE(records[0]->GetEdge(), 0);
    }
    const BodyState after = StateOf(part.body);
    EXPECT_EQ(after.faces, before.faces);
    EXPECT_NEAR(after.volume, before.volume, kVolumeTol);
    EXPECT_TRUE(after.valid);
    // The local cluster goes first: the chains forget it.
    fillet->SetCluster(nullptr);
    chamfer->SetCluster(nullptr);
  }
}

TEST_F(BlendSuppression, AnEmptyListOrNullChainIsNoFault) {
  const fixtures::BlendPart part = fixtures::makeEdgeFilletedBlock(kDx, kDy, kDz, 0.005);
  ASSERT_NE(part.body, 0);
  AFRList<CflChain*> none;
  EXPECT_TRUE(CflSmartSuppressChains(part.body, none).ok());
  EXPECT_TRUE(CflSuppressChamfils(part.body, none).ok());
  CflSmartSuppressor suppressor;
  EXPECT_EQ(suppressor.SmartSuppressChain(part.body, nullptr, CflSmartSuppressionControls()), 0);
  EXPECT_EQ(StateOf(part.body).faces, 6 + 1);
}

// Surgery leaves no failure row; a chain it refuses goes by another road, which the
// suppressor keeps: a cliff blend is given a new surface and keeps its face.
TEST_F(BlendSuppression, EachChainRecordsTheRoadItTook) {
  struct Case {
    const char* id;
    std::function<fixtures::BlendPart()> make;
    bool surgery;
    CflSuppressor::Road road;
  };
  const Case kCases[] = {
      {"ConvexFillet", [] { return fixtures::makeEdgeFilletedBlock(kDx, kDy, kDz, 0.005); }, true,
       CflSuppressor::Road::none},
      {"CliffFillet", [] { return fixtures::makeCliffFilletedPlate(kDx, kDy, 0.008); }, false,
       CflSuppressor::Road::newSurfaces},
      // The mitres between its chamfers shrink with the corner patch.
      {"MitredChamferCorner",
       [] { return fixtures::makeMitredChamferCorner(kDx, kDy, kDz, 0.004); }, true,
       CflSuppressor::Road::none},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    fixtures::BlendPart part;
    Recognised r;
    ASSERT_NO_FATAL_FAILURE(MakeAndRecognise(c.make, 1, part, r));
    CflSmartSuppressor smart;
    ASSERT_TRUE(CflSuppressAllChains(part.body, r.chains, &smart).ok());
    ASSERT_TRUE(r.chains[0]->IsSuppressed());
    EXPECT_EQ(smart.GetFailureRow(r.chains[0]) < 0, c.surgery);
    EXPECT_EQ(smart.GetRoad(r.chains[0]), c.road);
  }
}

// Chains whose blends share an edge go together by face deletion, as one: the fillet ending
// on the chamfer and the chamfer give the sharp block back; two blends apart form no group
// and stay for the chain-by-chain roads.
TEST_F(BlendSuppression, ChainsWhoseBlendsTouchGoTogether) {
  struct Case {
    const char* id;
    std::function<fixtures::BlendPart()> make;
    int grouped;
  };
  const Case kCases[] = {
      {"FilletIntoChamfer",
       [] { return fixtures::makeFilletIntoChamferBlock(kDx, kDy, kDz, 0.004, 0.006); }, 2},
      {"Apart", [] { return fixtures::makeFilletAndChamferBlock(kDx, kDy, kDz, 0.005, 0.004); }, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    fixtures::BlendPart part;
    Recognised r;
    ASSERT_NO_FATAL_FAILURE(MakeAndRecognise(c.make, 2, part, r));
    const BodyState before = StateOf(part.body);
    CflSuppressor suppressor{CflSuppressionControls()};
    EXPECT_EQ(suppressor.SuppressTouchingGroups(part.body, r.chains), c.grouped);
    const BodyState after = StateOf(part.body);
    EXPECT_TRUE(after.valid);
    for (int i = 0; i < r.chains.num_entry(); ++i) {
      EXPECT_EQ(r.chains[i]->IsSuppressed() != 0, c.grouped > 0) << i;
      EXPECT_EQ(suppressor.GetRoad(r.chains[i]),
                c.grouped > 0 ? CflSuppressor::Road::faceDeletion : CflSuppressor::Road::none)
          << i;
    }
    for (const int face : part.blends) EXPECT_NE(FaceInBody(part.body, face), c.grouped > 0);
    if (c.grouped > 0) {
      EXPECT_EQ(after.faces, 6);
      EXPECT_NEAR(after.volume, kBlock, kVolumeTol);
    } else {
      EXPECT_EQ(after.faces, before.faces);
      EXPECT_NEAR(after.volume, before.volume, kVolumeTol);
    }
  }
}

// A pocket as milled parts have them, sunk into a block kPocketZ high: rounds of radius r at
// its upright corners and round its floor, and (rim > 0) its rim chamfered.
constexpr double kPocketL = 0.0405, kPocketW = 0.013, kPocketDepth = 0.008, kPocketR = 0.005;
constexpr double kPocketRim = 0.002, kPocketZ = 0.02;

fixtures::BlendPart RoundedPocket(double rim) {
  return fixtures::makeRoundedPocketBlock(kDx, kDy, kPocketZ, kPocketL, kPocketW, kPocketDepth,
                                          kPocketR, rim);
}

// Every chain gone and the pocket sharp: l * w * depth out of the block, floor, four walls and
// the top's opening, the floor still there.
void ExpectSharpPocket(int body, const AFRList<CflChain*>& chains) {
  for (int i = 0; i < chains.num_entry(); ++i) EXPECT_TRUE(chains[i]->IsSuppressed()) << i;
  const BodyState after = StateOf(body);
  EXPECT_TRUE(after.valid);
  EXPECT_EQ(after.faces, 11);
  EXPECT_NEAR(after.volume, kDx * kDy * kPocketZ - kPocketL * kPocketW * kPocketDepth,
              kVolumeTol);
  PK_TOKEN_t enclosure = 0;
  const PK_VECTOR_t floorMiddle = {{kDx / 2, kDy / 2, kPocketZ - kPocketDepth}};
  ASSERT_EQ(PK_BODY_contains_vector(body, floorMiddle, &enclosure, nullptr), PK_ERROR_no_errors);
  EXPECT_EQ(enclosure, PK_enclosure_on);
}

// Face deletion grows the faces a chain's blends stand on over the blends; it never fills the
// pocket they stand in. A pocket's rounds and its chamfered rim (the chamfer resting on the
// upright rounds) touch, and as one removal they would leave its walls and floor meeting
// nothing kept: the library fills the whole pocket. That removal is not even tried (the work
// allowed it stays whole), and chain by chain they leave the pocket sharp, as the rounds alone
// do without a rim: l * w * depth out of the block, floor, four walls and the top's opening.
TEST_F(BlendSuppression, ADeletionThatWouldFillThePocketOfItsBlendsIsNotTried) {
  for (const double rim : {kPocketRim, 0.0}) {
    SCOPED_TRACE(rim);
    Recognised r;
    const fixtures::BlendPart part = RoundedPocket(rim);
    ASSERT_NE(part.body, 0);
    ASSERT_NO_FATAL_FAILURE(Recognise(part.body, r));
    ASSERT_GT(r.chains.num_entry(), 0);
    CflSuppressor suppressor{CflSuppressionControls()};
    ASSERT_EQ(FR_KERNEL_open_removal_allowance(part.body, 1.0), PK_ERROR_no_errors);
    EXPECT_EQ(suppressor.SuppressTouchingGroups(part.body, r.chains), 0);
    double left = 0.0;
    ASSERT_EQ(FR_KERNEL_close_removal_allowance(&left), PK_ERROR_no_errors);
    EXPECT_DOUBLE_EQ(left, 1.0);
    suppressor.SuppressChains(part.body, r.chains, 0);
    ExpectSharpPocket(part.body, r.chains);
  }
}

// Chains the host hears of as their suppression begins.
std::vector<const CflChain*> g_begun;
int RecordBegun(int code, ...) {
  if (code != FRCFLCallBack.MessageCode(FRCFLCallBackRows::CFL_PRE_SUPPRESS_CHAIN)) return 1;
  va_list args;
  va_start(args, code);
  g_begun.push_back(static_cast<const CflChain*>(va_arg(args, void*)));
  va_end(args);
  return 1;
}

// A run's deletions share one allowance of work: the chain with fewer faces to delete goes
// first, whatever the order it is handed in. The pocket's rim (eight chamfers) comes before
// its rounds (twelve faces) even with the rounds listed first, and both go: the sharp pocket.
// Taken first, the rounds (waiting on the rim that rests on them) would go leaf by leaf and
// leave the pocket half done.
TEST_F(BlendSuppression, TheChainWithFewerFacesIsDeletedFirst) {
  Recognised r;
  const fixtures::BlendPart part = RoundedPocket(kPocketRim);
  ASSERT_NE(part.body, 0);
  ASSERT_NO_FATAL_FAILURE(Recognise(part.body, r));
  ASSERT_EQ(r.chains.num_entry(), 2);
  AFRList<CflChain*> roundsFirst;
  const int rim = r.chains[0]->GetFeatureFaces().num_entry() <
                          r.chains[1]->GetFeatureFaces().num_entry()
                      ? 0
                      : 1;
  roundsFirst.push(r.chains[1 - rim]);
  roundsFirst.push(r.chains[rim]);
  ASSERT_EQ(r.chains[rim]->GetFeatureFaces().num_entry(), 8);
  CflChain* const rimChain = r.chains[rim];
  g_begun.clear();
  {
    const FRNotificationScope host(RecordBegun);
    CflSuppressor suppressor{CflSuppressionControls()};
    suppressor.SuppressChains(part.body, roundsFirst, 0);
  }
  ASSERT_FALSE(g_begun.empty());
  EXPECT_EQ(g_begun.front(), rimChain);
  ExpectSharpPocket(part.body, r.chains);
}

// A removal the modelling library refused is not tried again with its tolerance widened: the
// faces cost what the plain removal alone costs. A block's top face has no neighbours that
// could grow over it, which the library refuses.
class DeletionProbe : public CflSuppressor {
 public:
  DeletionProbe() : CflSuppressor(CflSuppressionControls()) {}
  using CflSuppressor::DeleteFaces;
};

TEST_F(BlendSuppression, ARefusedRemovalIsNotRetriedWithAWiderTolerance) {
  // The reads a fresh block's allowance has left after deleting its top face.
  auto readsLeftAfter = [](const std::function<int(int body, int top)>& remove) {
    const PK_BODY_t block = fixtures::makeBlock(kDx, kDy, kDz);
    const PK_FACE_t top = fixtures::faceAt(block, kDx / 2, kDy / 2, kDz);
    double left = -1.0;
    if (block == 0 || top == 0 ||
        FR_KERNEL_open_removal_allowance(block, 100.0) != PK_ERROR_no_errors) {
      ADD_FAILURE() << "no block";
      return left;
    }
    EXPECT_EQ(remove(block, top), 0);
    EXPECT_EQ(FR_KERNEL_ask_face_delete_refused(), PK_LOGICAL_true);
    EXPECT_EQ(FR_KERNEL_close_removal_allowance(&left), PK_ERROR_no_errors);
    EXPECT_EQ(StateOf(block).faces, 6);
    return left;
  };
  const double plainAlone = readsLeftAfter([](int body, int top) {
    MODENT_LIST faces;
    faces.add(top);
    return MOD_BODY(body).delete_faces_heal(faces);
  });
  EXPECT_LT(plainAlone, 100.0);
  const double bothRoads = readsLeftAfter([](int body, int top) {
    AFRList<int> faces;
    faces.push(top);
    return DeletionProbe().DeleteFaces(body, faces);
  });
  EXPECT_EQ(bothRoads, plainAlone);
}

// The band a disc's two rim chamfers leave reads as a chamfer between their cones; growing
// the cones over it meets them in a circle, which the surfaces' intersection finds at once.
// Read back from a file, the library's own search of the two cones ran on without end.
TEST_F(BlendSuppression, TheBandBetweenTwoRimChamfersGoesBySurgery) {
  constexpr double r = 0.012, h = 0.005, d = 0.002;
  const PK_BODY_t built = fixtures::makeChamferedDisc(r, h, d);
  const std::string file = (std::filesystem::temp_directory_path() / "fr_band_disc.stp").string();
  ASSERT_EQ(FR_KERNEL_transmit_step(1, &built, file.c_str()), 0);
  int n = 0;
  PK_PART_t* parts = nullptr;
  ASSERT_EQ(PK_PART_receive(file.c_str(), nullptr, &n, &parts), 0);
  std::filesystem::remove(file);
  ASSERT_EQ(n, 1);
  const PK_BODY_t disc = parts[0];
  PK_MEMORY_free(parts);
  // Two frusta meeting at half height, radius r - d + h / 2 there.
  const double ridge = r - d + h / 2, foot = r - d;
  const double sharp = 2 * M_PI * (h / 2) / 3 * (ridge * ridge + ridge * foot + foot * foot);
  ExpectLastChamferGoesBySurgery(disc, 4, sharp);
}

// A turned shaft drawn at twenty times its size: a grooved 277 mm neck, a 522 mm body whose
// end is chamfered, and a 271 mm hole across the body with a 24 mm round on one rim. Collapsing
// the round's cross edges at the shaft's seam left, for a moment, an edge of no length in
// parameter; the library's walk round that wire ran without end. Both chains go, and the
// body is the shaft as turned, groove kept, end square, less the hole.
TEST_F(BlendSuppression, TheRoundOfACrossHoleAtTheSeamOfALargeShaftGoes) {
  int n = 0;
  PK_PART_t* parts = nullptr;
  ASSERT_EQ(
      PK_PART_receive((std::string(FR_TEST_DATA_DIR) + "/step/shaft_cross_hole_x20.stp").c_str(),
                      nullptr, &n, &parts),
      0);
  ASSERT_EQ(n, 1);
  const PK_BODY_t shaft = parts[0];
  PK_MEMORY_free(parts);
  Recognised r;
  Recognise(shaft, r);
  ASSERT_EQ(r.chains.num_entry(), 2);
  EXPECT_EQ(SuppressAll(shaft, r.chains), 2);
  const BodyState after = StateOf(shaft);
  EXPECT_TRUE(after.valid);
  // As drawn, in millimetres at the drawing's size: the neck, its groove, the body, the hole.
  constexpr double scale = 20 * 1e-3;
  constexpr double neck = 13.85328625, neckLength = 33.40320263, groove = 12.3618197,
                   grooveWidth = 3.847303893, body = 26.11963468,
                   bodyLength = 73.13016677 - 33.40320263, hole = 271.2278231 / 20 / 2;
  double turned =
      M_PI * (neck * neck * neckLength - (neck * neck - groove * groove) * grooveWidth) +
      M_PI * body * body * bodyLength;
  // The hole takes, at each y across it, a strip 2 sqrt(hole^2 - y^2) wide through the body's
  // chord 2 sqrt(body^2 - y^2).
  constexpr int steps = 100000;
  const double dy = 2 * hole / steps;
  for (int i = 0; i < steps; ++i) {
    const double y = -hole + (i + 0.5) * dy;
    turned -= 4 * std::sqrt(hole * hole - y * y) * std::sqrt(body * body - y * y) * dy;
  }
  const double sharp = turned * scale * scale * scale;
  EXPECT_NEAR(after.volume / sharp, 1.0, 1e-5);
}

}  // namespace
}  // namespace fr::blends_test
