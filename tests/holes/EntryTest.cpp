// The entry functions' frame: the host's stop answers before, during and after the work, an
// exception inside it, the progress codes a host sees, the seed-face test and the deletes.

#include "HoleTestSupport.h"
#include "features/FRHoleParam.h"
#include "fixtures/HoleFixtures.h"
#include "holes/FRHoleAttributes.h"
#include "holes/FRHoleLibrary.h"
#include "holes/FRHoleMessages.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>

namespace fr::holes_test {
namespace {

using namespace fr::fixtures;
using namespace FRHoleCallBackRows;

const HolePlate kEntryPlate;

int Termination() { return FRHoleError.MessageCode(FRHoleErrorRows::FRHOLE_ERROR_termination); }
int Exception() { return FRHoleError.MessageCode(FRHoleErrorRows::FRHOLE_ERROR_exception); }

class Entries : public HoleTest {};

// The host is asked before any work starts, so all three entries return the termination code and
// leave their inputs alone.
TEST_F(Entries, StopBeforeTheWorkTouchesNothing) {
  const MOD_BODY body(makeCounterboredPlate(kEntryPlate, 0.005, 0.009, 0.006));
  Results r;
  // A feature already in the list shows that a stopped recognition neither clears the list nor
  // adds to it.
  auto* earlier = new FRHoleFeature();
  r.features.push(earlier);
  RecordingHost host;
  host.abortAnswer = 0;
  EXPECT_EQ(FRHoleRecognizeHoles(body.data(), r.features, nullptr).GetErrorCode(), Termination());
  ASSERT_EQ(r.features.num_entry(), 1);
  EXPECT_EQ(r.features[0], earlier);
  EXPECT_EQ(FRHoleCreateChainsAndLayers(r.features, r.layers, nullptr).GetErrorCode(),
            Termination());
  EXPECT_EQ(FRHoleSuppressLayers(body.data(), r.layers, nullptr).GetErrorCode(), Termination());
  // Six plate sides, two cylinder walls and the step between them make nine faces, so nothing was
  // removed.
  EXPECT_EQ(NumFaces(body), 9);
  EXPECT_TRUE(host.ProgressRows().empty());
}

TEST_F(Entries, ProgressOfTheFaceLoop) {
  const MOD_BODY body(makeThroughHolePlate(kEntryPlate, 0.005));
  RecordingHost host;
  Results r;
  ASSERT_TRUE(FRHoleRecognizeHoles(body.data(), r.features, nullptr).ok());
  ASSERT_EQ(r.features.num_entry(), 1);
  const std::vector<int> rows = host.ProgressRows();
  // The face count (on row 7), one code per face visited, one after the feature.
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], FRHOLE_CHAINS_TO_PROCESS);
  // Six plate sides and one hole wall make seven faces, each reported once, whether or not it
  // leads to a feature.
  EXPECT_EQ(std::count(rows.begin(), rows.end(), FRHOLE_FACE_PROCESSED), 7);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), FRHOLE_POST_FEATURE_RECOG), 1);
  for (const RecordingHost::Event& e : host.events) {
    if (e.code == FRHoleCallBack.MessageCode(FRHOLE_CHAINS_TO_PROCESS)) {
      EXPECT_EQ(e.value, 7);
    }
    // The code sent after a feature carries the feature itself, the same pointer that ends up in
    // the result list.
    if (e.code == FRHoleCallBack.MessageCode(FRHOLE_POST_FEATURE_RECOG)) {
      EXPECT_EQ(e.data, r.features[0]);
    }
  }
}

TEST_F(Entries, AStopDuringTheWorkIsNoSuccess) {
  const MOD_BODY body(makeCounterboredPlate(kEntryPlate, 0.005, 0.009, 0.006));
  // Stop at the nth report of a row, and the number of features expected in the list afterwards.
  struct Stop {
    int row;
    int nth;
    int features;
  };
  // The face count, the first face, the first feature.
  const Stop kStops[] = {{FRHOLE_CHAINS_TO_PROCESS, 1, 0},
                         {FRHOLE_FACE_PROCESSED, 1, 0},
                         {FRHOLE_POST_FEATURE_RECOG, 1, 1}};
  // Each round has a fresh host and fresh results, so reports are counted from one again. A
  // feature that was complete when the stop came stays in the list, as the third case shows,
  // although the call returns the termination code.
  for (const Stop& stop : kStops) {
    RecordingHost host;
    host.StopAt(stop.row, stop.nth);
    Results r;
    EXPECT_EQ(FRHoleRecognizeHoles(body.data(), r.features, nullptr).GetErrorCode(), Termination())
        << stop.row;
    EXPECT_EQ(r.features.num_entry(), stop.features) << stop.row;
  }
  Results r;
  ASSERT_TRUE(FRHoleRecognizeHoles(body.data(), r.features, nullptr).ok());
  {
    // Stopped after the first chain: the chains made so far are handed back.
    RecordingHost host;
    host.StopAt(FRHOLE_POST_CHAIN_CREATE, 1);
    EXPECT_EQ(FRHoleCreateChains(r.features, r.chains, nullptr).GetErrorCode(), Termination());
    EXPECT_EQ(r.chains.num_entry(), 1);
  }
  const MOD_BODY two(makeBracketThroughHoles(Bracket(), 0.005));
  Results layered;
  ASSERT_TRUE(FRHoleRecognizeHoles(two.data(), layered.features, nullptr).ok());
  // The host is passed to no call and acts for as long as it exists. It is therefore created only
  // after recognition, which has to finish undisturbed to supply the features.
  RecordingHost host;
  host.StopAt(FRHOLE_LAYERS_TO_PROCESS_FOR_COAXIALITY, 1);
  EXPECT_EQ(FRHoleCreateChainsAndLayers(layered.features, layered.layers, nullptr).GetErrorCode(),
            Termination());
  // Exactly the first layer; the chain left out of every layer is gone, not leaked, and
  // its segment no longer points at it.
  ASSERT_EQ(layered.layers.num_entry(), 1);
  // Counting the segments without a chain shows that the back pointers were cleared; a pointer
  // left behind would lead to a deleted chain.
  int unchained = 0;
  for (int i = 0; i < layered.features.num_entry(); ++i) {
    if (!layered.features[i]->GetChain()) ++unchained;
  }
  EXPECT_EQ(unchained, 1);
}

TEST_F(Entries, AnExceptionIsReportedAndTheSwitchesRestored) {
  const MOD_BODY body(makeCounterboredPlate(kEntryPlate, 0.005, 0.009, 0.006));
  FRHoleRecogControls controls;
  // The value 0 differs from the session's 1, so a switch that was not put back after the
  // exception would show up below.
  controls.SetBodySenseValue(0);
  RecordingHost host;
  host.throwAt = 3;
  Results r;
  EXPECT_EQ(FRHoleRecognizeHoles(body.data(), r.features, &controls).GetErrorCode(), Exception());
  // Starting at -1 keeps an unwritten output from passing as the expected 1.
  int sense = -1;
  ASSERT_EQ(mil_get_control_state(MIL_CONTROL_BODY_SENSE, sense), 1);
  EXPECT_EQ(sense, 1);
  // No face keeps a face-kind cache.
  MODENT_LIST faces;
  body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    EXPECT_EQ(FindHoleFaceKindAttribute(MOD_ENT(faces.get(i))), nullptr);
  }
  Results local;
  // The same host still holds the rows of the first run, so the next throw is placed relative to
  // them, two further on, to fall inside the local run.
  host.throwAt = host.ProgressRows().size() + 2;
  EXPECT_EQ(FRHoleRecognizeHolesLocal(ListOf(FacesWhere(body, Cylindrical(0.005))), local.features,
                                      &controls, nullptr)
                .GetErrorCode(),
            Exception());
  ASSERT_EQ(mil_get_control_state(MIL_CONTROL_BODY_SENSE, sense), 1);
  EXPECT_EQ(sense, 1);
}

// The seed only decides whether recognition runs at all. A plane or tag 0 gives success with no
// features, so callers must look at the list and not just at the outcome.
TEST_F(Entries, SeedFaceDecidesWhetherToRecognise) {
  const MOD_BODY body(makeCounterboredPlate(kEntryPlate, 0.005, 0.009, 0.006));
  const int bodyTag = body.data();
  const int plane = FacesWhere(body, Planar())[0];
  const int wall = FacesWhere(body, Cylindrical(0.005))[0];
  const int none = 0;
  Results r;
  EXPECT_TRUE(FRHoleRecognizeHolesFromSeed(&bodyTag, &plane, r.features, nullptr).ok());
  EXPECT_EQ(r.features.num_entry(), 0);
  EXPECT_TRUE(FRHoleRecognizeHolesFromSeed(&bodyTag, &none, r.features, nullptr).ok());
  EXPECT_EQ(r.features.num_entry(), 0);
  EXPECT_TRUE(FRHoleRecognizeHolesFromSeed(&bodyTag, &wall, r.features, nullptr).ok());
  // Seeding with the narrow wall gives both segments, the bore and the counterbore, and not just
  // the one that owns the seed.
  EXPECT_EQ(r.features.num_entry(), 2);
}

TEST_F(Entries, DeletesFreeEachKindOnce) {
  const MOD_BODY body(makeCounterboredPlate(kEntryPlate, 0.005, 0.009, 0.006));
  Results r;
  ASSERT_TRUE(FRHoleRecognizeHoles(body.data(), r.features, nullptr).ok());
  ASSERT_TRUE(FRHoleCreateChainsAndLayers(r.features, r.layers, nullptr).ok());
  // The chains are copied out of the layer first, because the layer is gone after the delete and
  // the chains have to be freed separately.
  AFRList<FRHoleChain*> chains = r.layers[0]->GetChains();
  ASSERT_TRUE(FRHoleCreateChainToolBodies(chains).ok());
  // Counted once the tool bodies exist, so that the drop by one below is the tool body of the
  // single chain.
  const int parts = SessionParts();
  // A layer listed twice is freed once, and the list is left empty.
  r.layers.push(r.layers[0]);
  EXPECT_TRUE(FRHoleDeleteLayers(r.layers).ok());
  EXPECT_EQ(r.layers.num_entry(), 0);
  // Freeing the chains leaves their segments alive and takes their tool bodies along.
  EXPECT_TRUE(FRHoleDeleteChains(chains).ok());
  EXPECT_EQ(SessionParts(), parts - 1);
  // The segments can still be read after their chain is freed; they go last, through their own
  // delete.
  EXPECT_EQ(r.features[0]->GetShellFaces().num_entry(), 1);
  EXPECT_TRUE(FRHoleDeleteFeatures(r.features).ok());
  EXPECT_EQ(r.features.num_entry(), 0);
}

// Both calls may be repeated: a second initialise or terminate finds nothing left to do and still
// reports success.
TEST(HoleSession, DefinesAndRemovesItsTypes) {
  EXPECT_TRUE(FRHoleInitializeSession().ok());
  EXPECT_TRUE(FRHoleInitializeSession().ok());
  EXPECT_TRUE(FRHoleTerminateSession().ok());
  EXPECT_TRUE(FRHoleTerminateSession().ok());
}

}  // namespace
}  // namespace fr::holes_test
