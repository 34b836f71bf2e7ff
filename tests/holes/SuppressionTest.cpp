// Taking holes out of the body, the solids hole chains occupy, coaxial chains across layers
// and the ends of blocked chains.

#include "HoleTestSupport.h"
#include "base/messages/FRBaseMessages.h"
#include "features/FRHoleParam.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/Numbers.h"
#include "holes/FRHoleCoaxialBuilder.h"
#include "holes/FRHoleLayerSuppressor.h"
#include "holes/FRHoleLibrary.h"
#include "holes/FRHoleToolBodies.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>
#include <cmath>

namespace fr::holes_test {
namespace {

using namespace fr::fixtures;

using fr::fixtures::kPi;
const HolePlate kSuppressionPlate;
// 0.1 x 0.1 x 0.02 = 2e-4, the volume each part must return to once its holes are gone.
const double kPlateVolume = kSuppressionPlate.dx * kSuppressionPlate.dy * kSuppressionPlate.dz;

// Recognises the body's holes and groups them into layers. The results go into r and not into a
// return value because ASSERT macros need a function returning void.
void SuppressionLayers(const MOD_BODY& body, Results& r,
                       const FRHoleRecogControls* recog = nullptr) {
  ASSERT_TRUE(FRHoleRecognizeHoles(body.data(), r.features, recog).ok());
  ASSERT_TRUE(FRHoleCreateChainsAndLayers(r.features, r.layers, nullptr).ok());
}

// Collects the chains of all layers as plain pointers; they still belong to the results and must
// not be used after those are destroyed.
AFRList<FRHoleChain*> AllChains(const Results& r) {
  AFRList<FRHoleChain*> chains;
  for (int i = 0; i < r.layers.num_entry(); ++i) chains.push(r.layers[i]->GetChains());
  return chains;
}

class Suppression : public HoleTest {};

TEST_F(Suppression, LayersGiveTheBlankBack) {
  struct Part {
    const char* name;
    PK_BODY_t body;
  };
  // The parts cover different ways for a hole to end: a step, a cone, a point, a rim on another
  // hole's wall and a rounded edge.
  const Part kParts[] = {
      {"counterbored", makeCounterboredPlate(kSuppressionPlate, 0.005, 0.009, 0.006)},
      {"countersunk", makeCountersunkPlate(kSuppressionPlate, 0.005, 0.010, 90)},
      {"drill point", makeDrilledHolePlate(kSuppressionPlate, 0.005, 0.015, 118)},
      {"cross hole", makeCrossHolePlate(kSuppressionPlate, 0.005, 0.002, 0.01)},
      {"filleted rim", makeFilletedHolePlate(kSuppressionPlate, 0.005, 0.001)},
  };
  for (const Part& part : kParts) {
    const MOD_BODY body(part.body);
    Results r;
    SuppressionLayers(body, r);
    // Taken before the call because suppression can empty the list it is given, while the chains'
    // flags are still to be read afterwards.
    const AFRList<FRHoleChain*> chains = AllChains(r);
    ASSERT_TRUE(FRHoleSuppressLayers(body.data(), r.layers, nullptr).ok()) << part.name;
    // Six faces are the bare block, so no step, cone or fillet face is left behind.
    EXPECT_EQ(NumFaces(body), 6) << part.name;
    EXPECT_NEAR(Volume(body), kPlateVolume, 1e-12) << part.name;
    EXPECT_EQ(body.check(), 1) << part.name;
    for (int i = 0; i < chains.num_entry(); ++i) {
      // Success is recorded on the chain and again on each of its segments.
      EXPECT_EQ(chains[i]->GetSuppressedFlag(), 1) << part.name;
      for (int j = 0; j < chains[i]->GetHoleFeatures().num_entry(); ++j) {
        EXPECT_EQ(chains[i]->GetHoleFeatures()[j]->GetSuppressedFlag(), 1) << part.name;
      }
    }
  }
}

TEST_F(Suppression, ChainsInAnyOrderEndOnTheirOwnPass) {
  const MOD_BODY body(makeCrossHolePlate(kSuppressionPlate, 0.005, 0.002, 0.01));
  Results r;
  SuppressionLayers(body, r);
  AFRList<FRHoleChain*> chains = AllChains(r);
  ASSERT_EQ(chains.num_entry(), 2);
  // The through hole first: it waits for the side hole that ends on it.
  AFRList<FRHoleChain*> reversed;
  // chains[1] is the through hole and chains[0] the side hole, so the list is in the order that
  // cannot be worked through directly.
  reversed.push(chains[1]);
  reversed.push(chains[0]);
  // Registers itself on construction, so it is made only after recognition and records just the
  // codes of the suppression.
  RecordingHost host;
  ASSERT_TRUE(FRHoleSuppressChains(body.data(), reversed, nullptr).ok());
  // Suppressed chains are taken out of the caller's list.
  EXPECT_EQ(reversed.num_entry(), 0);
  EXPECT_EQ(NumFaces(body), 6);
  // Chain count, then one code per chain suppressed: the side hole, then the through hole.
  const std::vector<int> rows = host.ProgressRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], 8);
  EXPECT_EQ(rows[1], 6);
  EXPECT_EQ(rows[2], 6);
  // events holds each code the host received and not just progress rows, so its index need not
  // match the one in rows. The data names the side hole as the first chain to go.
  EXPECT_EQ(host.events[2].data, chains[0]);
}

TEST_F(Suppression, BossLayersStayUnlessAsked) {
  const MOD_BODY body(makePinPlate(kSuppressionPlate, 0.005, 0.01));
  FRHoleRecogControls recog;
  recog.SetBossFlag(1);
  // The volume with the pin, pi x 0.005 x 0.005 x 0.01, about 7.9e-7, above that of the plate.
  const double pinned = Volume(body);
  {
    Results r;
    SuppressionLayers(body, r, &recog);
    ASSERT_EQ(r.layers.num_entry(), 1);
    // A copy is passed because the call empties its list even when it skips the layer; r.layers
    // keeps the pointer so that Results can free it.
    AFRList<FRHoleLayer*> given = r.layers;
    ASSERT_TRUE(FRHoleSuppressLayers(body.data(), given, nullptr).ok());
    EXPECT_EQ(given.num_entry(), 0);
    EXPECT_NEAR(Volume(body), pinned, 1e-12);
  }
  Results r;
  SuppressionLayers(body, r, &recog);
  FRHoleLayerControls controls;
  controls.SetSuppressBossesFlag(1);
  ASSERT_TRUE(FRHoleSuppressLayers(body.data(), r.layers, &controls).ok());
  EXPECT_EQ(NumFaces(body), 6);
  EXPECT_NEAR(Volume(body), kPlateVolume, 1e-12);
}

TEST_F(Suppression, SlimOrCrowdedSegmentsAreKept) {
  // Neither segment has a real body behind it: the tags are invented, and the decision rests on
  // wrap angle and number of support faces alone.
  FRHoleFeature crowded, fine;
  crowded.SetHoleParam(new FRHoleConeParam(&crowded));
  fine.SetHoleParam(new FRHoleConeParam(&fine));
  // Both get a full turn, so slimness cannot be what excludes one of them.
  crowded.GetHoleParam()->SetWrapAngle(2 * kPi);
  fine.GetHoleParam()->SetWrapAngle(2 * kPi);
  crowded.SetShellFaces(ListOf({1001}));
  fine.SetShellFaces(ListOf({1002}));
  std::vector<int> supports;
  // Tags 2000 to 2049, exactly 50; one more is added below to go just past the limit. The two
  // lists go to different ends, so the limit is seen to apply to end 1 too.
  for (int i = 0; i < 50; ++i) supports.push_back(2000 + i);
  fine.SetSupportEndFaces2(ListOf(supports));  // 50 pass
  supports.push_back(2050);
  crowded.SetSupportEndFaces1(ListOf(supports));  // 51 do not
  FRHoleChain chain;
  chain.GetHoleFeatures().push(&crowded);
  chain.GetHoleFeatures().push(&fine);
  FRHoleLayerSuppressor suppressor;
  AFRList<int> excluded;
  EXPECT_EQ(suppressor.GetExcludedFaces(&chain, excluded), 1);
  // Only the shell face of the crowded segment is listed, not its support faces.
  EXPECT_EQ(TagsOf(excluded), (std::vector<int>{1001}));
}

TEST_F(Suppression, RefusedDeletionKeepsTheBody) {
  const MOD_BODY body(makeThroughHolePlate(kSuppressionPlate, 0.005));
  FRHoleLayerSuppressor suppressor(body.data(), FRHoleLayerControls());
  // An empty list is reported as 0, unlike the next call, where tags that belong to no body count
  // as done.
  EXPECT_EQ(suppressor.DeleteHoleFaces(AFRList<int>()), 0);
  // Faces of no body: nothing left to do.
  EXPECT_EQ(suppressor.DeleteHoleFaces(ListOf({999999})), 1);
  // A chain whose faces cannot go reports the failure and leaves the body.
  FRHoleFeature f;
  // The six planar faces are the block itself, so the kernel cannot remove them and leave a body.
  f.SetShellFaces(ListOf(FacesWhere(body, Planar())));
  FRHoleChain chain;
  chain.GetHoleFeatures().push(&f);
  chain.SetSuppressibleFlag(0);
  AFRList<FRHoleChain*> chains;
  chains.push(&chain);
  const FROutcome outcome = FRHoleSuppressChains(body.data(), chains, nullptr);
  EXPECT_EQ(outcome.GetErrorCode(), 0);  // not suppressible: left alone by design
  // The same list is passed again, which relies on a chain that was left alone staying in it.
  chain.SetSuppressibleFlag(1);
  const FROutcome failed = FRHoleSuppressChains(body.data(), chains, nullptr);
  EXPECT_EQ(failed.GetErrorCode(),
            FRMilError.MessageCode(FRMilErrorRows::MIL_ERROR_DELETE_FACES_FAILED));
  // Six block faces and the hole's wall: the failed deletion has left nothing half done.
  EXPECT_EQ(NumFaces(body), 7);
  EXPECT_EQ(chain.GetSuppressedFlag(), 0);
}

// A hole whose rim is an inner loop goes without healing the body, a hole the side wall cuts
// needs it: together they still give the blank back.
TEST_F(Suppression, HolesThatNeedHealingAndHolesThatDoNotGoTogether) {
  HolePlate inside = kSuppressionPlate;
  // Moves the second hole away from the first so that the two walls stay separate faces.
  inside.x = 0.07;
  MOD_BODY body(makeWallCutHolePlate(kSuppressionPlate, 0.005, 0.003));
  MOD_BODY other(makeThroughHolePlate(inside, 0.005));
  // Intersecting two plates of equal size but different holes leaves one plate with both holes.
  ASSERT_EQ(body.intersect(other), 1);
  const std::vector<int> round = FacesWhere(body, Cylindrical(0.005));
  ASSERT_EQ(round.size(), 2u);
  // Not one enclosed deletion: the wall-cut hole opens the side face's outer loop.
  EXPECT_NE(FR_KERNEL_FACE_delete_enclosed(2, round.data()), PK_ERROR_no_errors);
  FRHoleLayerSuppressor suppressor(body.data(), FRHoleLayerControls());
  // The same two faces the kernel has just refused as one enclosed deletion, now handed to the
  // suppressor in a single call.
  ASSERT_EQ(suppressor.DeleteHoleFaces(ListOf(round)), 1);
  EXPECT_EQ(NumFaces(body), 6);
  EXPECT_NEAR(Volume(body), kPlateVolume, 1e-12);
  EXPECT_EQ(body.check(), 1);
}

class ToolBodies : public HoleTest {};

TEST_F(ToolBodies, TheSolidAChainOccupies) {
  struct Part {
    const char* name;
    PK_BODY_t body;
    double volume;
  };
  // The drill point's volume, a third of base times height: the height is about 0.0030 and the
  // volume about 7.9e-8.
  const double cone = kPi * 0.005 * 0.005 * (0.005 / std::tan(59 * kPi / 180)) / 3;
  // Expected volumes come from the dimensions: about 1.571e-6 for the through hole, 2.626e-6 for
  // the two counterbore cylinders together and 1.257e-6 for the drilled hole with its point.
  const Part kParts[] = {
      {"through", makeThroughHolePlate(kSuppressionPlate, 0.005), kPi * 0.005 * 0.005 * 0.02},
      {"counterbored", makeCounterboredPlate(kSuppressionPlate, 0.005, 0.009, 0.006),
       kPi * (0.009 * 0.009 * 0.006 + 0.005 * 0.005 * 0.014)},
      {"drill point", makeDrilledHolePlate(kSuppressionPlate, 0.005, 0.015, 118),
       kPi * 0.005 * 0.005 * 0.015 + cone},
  };
  for (const Part& part : kParts) {
    const MOD_BODY body(part.body);
    const double before = Volume(body);
    Results r;
    SuppressionLayers(body, r);
    const AFRList<FRHoleChain*> chains = AllChains(r);
    // Steps and points belong to the same chain as their cylinder, so one tool body has to cover
    // them all.
    ASSERT_EQ(chains.num_entry(), 1) << part.name;
    // Counted just before the call, so the difference afterwards is only what building the tool
    // left in the session.
    const int parts = SessionParts();
    ASSERT_TRUE(FRHoleCreateChainToolBodies(chains).ok());
    const MOD_BODY tool(chains[0]->GetToolBody());
    ASSERT_FALSE(tool.isNULL()) << part.name;
    EXPECT_NEAR(Volume(tool), part.volume, 1e-11) << part.name;
    EXPECT_EQ(tool.check(), 1);
    // Hole plus tool is the blank; the profile's scratch bodies are gone.
    EXPECT_NEAR(before + Volume(tool), kPlateVolume, 1e-11) << part.name;
    EXPECT_EQ(SessionParts(), parts + 1) << part.name;
  }
}

TEST_F(ToolBodies, NoneWithoutAParameterBlock) {
  FRHoleFeature f;
  FRHoleChain chain;
  chain.GetHoleFeatures().push(&f);
  MOD_BODY sheet;
  // A segment without parameters has no radius or depth to draw, so the profile is refused and the
  // tool body stays 0. A null chain is refused in the same way.
  EXPECT_EQ(BuildChainProfile(&chain, sheet), 0);
  BuildChainToolBody(&chain);
  EXPECT_EQ(chain.GetToolBody(), 0);
  EXPECT_EQ(BuildChainProfile(nullptr, sheet), 0);
}

class CoaxialChains : public HoleTest {};

TEST_F(CoaxialChains, AcrossLayersOrNot) {
  const MOD_BODY body(makeBracketThroughHoles(Bracket(), 0.005));
  Results r;
  SuppressionLayers(body, r);
  ASSERT_EQ(r.layers.num_entry(), 2);
  FRHoleCoaxialControls controls;
  Results separate;
  ASSERT_TRUE(FRHoleCreateCoaxialChains(r.layers, separate.coaxial, &controls).ok());
  // Without the flag each flange's hole gets its own record, although the two share an axis.
  EXPECT_EQ(separate.coaxial.num_entry(), 2);
  // The same layers are used again; with the flag both holes go into a single record.
  controls.SetCoaxialHolesAcrossLayersFlag(1);
  Results across;
  RecordingHost host;
  ASSERT_TRUE(FRHoleCreateCoaxialChains(r.layers, across.coaxial, &controls).ok());
  // Every code sent names a row of the progress module: the layer count, then the layer,
  // and each new record (on the row named for it) with the record.
  const std::vector<int> rows = host.ProgressRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], 12);
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i], 13);
  EXPECT_TRUE(
      std::any_of(host.events.begin(), host.events.end(),
                  [&](const RecordingHost::Event& e) { return e.data == across.coaxial[0]; }));
  ASSERT_EQ(across.coaxial.num_entry(), 1);
  EXPECT_EQ(across.coaxial[0]->GetChains().num_entry(), 2);
  EXPECT_NEAR(std::fabs(across.coaxial[0]->GetAxis().z()), 1.0, 1e-9);
  // Rays from each hole's ends pass through the other hole: nothing blocks them.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(across.coaxial[0]->GetChains()[i]->GetChainType(), 3);
  // An empty layer list is valid input and gives success with no records.
  Results none;
  ASSERT_TRUE(FRHoleCreateCoaxialChains(AFRList<FRHoleLayer*>(), none.coaxial, &controls).ok());
  EXPECT_EQ(none.coaxial.num_entry(), 0);
}

TEST_F(CoaxialChains, ABlockedEndRetypesTheChainAndExtendsTheTool) {
  const Bracket b;
  const MOD_BODY body(makeBracketTopHole(b, 0.005));
  // The outcome must not depend on how many rays are cast; with a count of 1 a single ray already
  // meets the flange below.
  for (const int samples : {20, 1}) {
    Results r;
    SuppressionLayers(body, r);
    ASSERT_EQ(r.layers.num_entry(), 1);
    FRHoleCoaxialControls controls;
    controls.SetObstructionSampleCount(samples);
    ASSERT_TRUE(FRHoleCreateCoaxialChains(r.layers, r.coaxial, &controls).ok());
    ASSERT_EQ(r.coaxial.num_entry(), 1);
    FRHoleChain* chain = r.coaxial[0]->GetChains()[0];
    // Open at both ends, the bottom flange below one: reversed so that end is the finish.
    EXPECT_EQ(chain->GetChainType(), 7) << samples;
    // The upper extent is now the underside of the top flange, 0.04 - 0.01 = 0.03, the end that
    // faces the obstruction.
    EXPECT_NEAR(chain->GetChainUpperMaxExtent().z(), b.height - b.t, 1e-9);
    FRHoleNCMcInfo info;
    // With the coaxial record passed in, no sample count is given.
    ASSERT_TRUE(
        FRHoleComputeNCInfo(chain->GetHoleFeatures()[0], r.coaxial[0], &info, nullptr).ok());
    double x, y, z;
    info.GetUpperPoint(x, y, z);
    EXPECT_NEAR(z, b.t, 1e-9);  // down to the bottom flange's face
    EXPECT_NEAR(x, b.x, 1e-9);
    info.GetLowerPoint(x, y, z);
    EXPECT_NEAR(z, b.height, 1e-9);
    // The tool's path covers the hole and the gap below it: 0.04 - 0.01 = 0.03, where the hole
    // itself is only 0.01 deep.
    EXPECT_NEAR(info.GetDepth(), b.height - b.t, 1e-9);
  }
}

TEST_F(CoaxialChains, EndLoopSamples) {
  const MOD_BODY body(makeThroughHolePlate(kSuppressionPlate, 0.005));
  const std::vector<int> walls = FacesWhere(body, Cylindrical(0.005));
  ASSERT_EQ(walls.size(), 1u);
  AFRList<int> rim;
  MODENT_LIST outer, inner;
  MOD_FACE(walls[0]).all_coedges(&outer, &inner);
  rim.push(outer.get(0));
  const FRPosition centre(0.05, 0.05, kSuppressionPlate.dz);
  // A count of 1 gives a single point and no ring of points near the edge.
  EXPECT_EQ(FRHoleCoaxialBuilder::SampleEndLoop(rim, centre, FRVector(0, 0, 1), 1).size(), 1u);
  const std::vector<FRPosition> points =
      FRHoleCoaxialBuilder::SampleEndLoop(rim, centre, FRVector(0, 0, 1), 5);
  ASSERT_EQ(points.size(), 5u);
  // The first sample is the centre and counts towards the total, so 5 gives four points near the
  // rim, each 0.004 from the centre.
  EXPECT_TRUE(points[0] == centre);
  for (size_t i = 1; i < points.size(); ++i) {
    // On the loop's plane, just inside it.
    EXPECT_NEAR(points[i].distance(centre), 0.005 - 0.001, 1e-6);
  }
}

class MoreCoaxial : public HoleTest {};

TEST_F(MoreCoaxial, ABlindHoleFacingMaterial) {
  const Bracket b;
  const MOD_BODY body(makeBracketBlindHole(b, 0.004, 0.005));
  Results r;
  ASSERT_TRUE(FRHoleRecognizeHoles(body.data(), r.features, nullptr).ok());
  ASSERT_TRUE(FRHoleCreateChainsAndLayers(r.features, r.layers, nullptr).ok());
  ASSERT_EQ(r.layers.num_entry(), 1);
  ASSERT_TRUE(FRHoleCreateCoaxialChains(r.layers, r.coaxial, nullptr).ok());
  ASSERT_EQ(r.coaxial.num_entry(), 1);
  FRHoleChain* chain = r.coaxial[0]->GetChains()[0];
  // Type 8 here is a blind hole whose opening faces other material, against 7 above for a hole
  // open at both ends.
  EXPECT_EQ(chain->GetChainType(), 8);
  FRHoleNCMcInfo info;
  const int samples = 5;
  // Works without a coaxial record; the sample count is passed instead, by address because it is
  // optional.
  ASSERT_TRUE(FRHoleComputeNCInfo(chain->GetHoleFeatures()[0], nullptr, &info, &samples).ok());
  double x, y, z;
  info.GetLowerPoint(x, y, z);  // the opening, moved up to the top flange's underside
  // The hole opens at 0.01 on the bottom flange, but the point is moved across the gap to 0.03.
  EXPECT_NEAR(z, b.height - b.t, 1e-9);
  info.GetUpperPoint(x, y, z);
  // The floor stays where it was: 0.01 - 0.005 = 0.005.
  EXPECT_NEAR(z, b.t - 0.005, 1e-9);
}

TEST_F(MoreCoaxial, HolesFromOppositeSidesSplitAtTheMaterialBetween) {
  const MOD_BODY body(makeOppositeHolesPlate(HolePlate(), 0.005, 0.006, 0.004, 0.008));
  Results r;
  ASSERT_TRUE(FRHoleRecognizeHoles(body.data(), r.features, nullptr).ok());
  ASSERT_TRUE(FRHoleCreateChainsAndLayers(r.features, r.layers, nullptr).ok());
  ASSERT_EQ(r.layers.num_entry(), 2);
  FRHoleCoaxialControls controls;
  // Joining across layers is allowed, so only the material between the holes can keep them apart.
  controls.SetCoaxialHolesAcrossLayersFlag(1);
  ASSERT_TRUE(FRHoleCreateCoaxialChains(r.layers, r.coaxial, &controls).ok());
  // The holes end at 0.014 and 0.008, which leaves 0.006 of solid plate between them, and so each
  // gets its own record.
  ASSERT_EQ(r.coaxial.num_entry(), 2);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(r.coaxial[i]->GetChains().num_entry(), 1);
    EXPECT_EQ(r.coaxial[i]->GetChains()[0]->GetChainType(), 1);
  }
}

TEST_F(MoreCoaxial, EnclosedLayers) {
  FRHoleLayerSuppressor suppressor;
  struct Part {
    PK_BODY_t body;
    // Number of layers expected to be enclosed. The hole cut by the wall opens into the side face,
    // so its layer does not count.
    int enclosed;
  };
  const Part kParts[] = {{makeThroughHolePlate(HolePlate(), 0.005), 1},
                         {makeWallCutHolePlate(HolePlate(), 0.005, 0.003), 0}};
  for (const Part& part : kParts) {
    Results r;
    ASSERT_TRUE(FRHoleRecognizeHoles(part.body, r.features, nullptr).ok());
    ASSERT_TRUE(FRHoleCreateChainsAndLayers(r.features, r.layers, nullptr).ok());
    AFRList<FRHoleLayer*> enclosed;
    // Finding no enclosed layer is still a success: the call returns 1 for both parts and only the
    // list differs.
    EXPECT_EQ(suppressor.CollectEnclosedLayers(r.layers, enclosed), 1);
    EXPECT_EQ(enclosed.num_entry(), part.enclosed);
  }
}

}  // namespace
}  // namespace fr::holes_test
