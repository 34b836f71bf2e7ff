/*
 * Runs pocket recognition on a whole body or on chosen faces and turns anything thrown into an
 * outcome code. The first pipeline records blends on the faces, collects pockets from the
 * recognisers, chains them into clusters and profiles those; the second works from sheet features
 * and a visibility map. Process-wide switches and body caches are held by scoped objects, so they
 * are put back on success and failure alike. Pockets belong to a local list until the chainer
 * takes them, and finished clusters belong to the caller. The remaining entries run single stages
 * of the same work.
 */
#include "pocket/McPocketEntry.h"

#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRUtilAttrib.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLLoop.h"
#include "pocket/FRMcPocketControls.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/McPocketAttribs.h"
#include "pocket/McPocketChainer.h"
#include "pocket/McPocketMessages.h"
#include "pocket/McPocketRecognizer.h"
#include "pocket/McPocketSetup.h"
#include "pocket/McPocketSuppressor.h"
#include "pocket/blind/McBlindPocketRecognizer.h"
#include "pocket/detail/PocketSwitches.h"
#include "pocket/profile/McPocketProfiler.h"
#include "pocket/view/FRFaceProjector.h"
#include "pocket/view/FRVisibleRecords.h"
#include "pocket/view/McPocketProfiler2.h"
#include "pocket/view/McPocketRecognizer2.h"
#include "pocket/view/McPocketSequencer2.h"

#include <memory>

using namespace FRMcPocketProgressRows;

namespace {

FROutcome ExceptionOutcome() {
  return FROutcome(fr::pocket::ErrorCode(FRMcPocketErrorRows::MCPOCKET_ERROR_exception));
}

// Runs the work inside the entries' catch-all: the exception outcome when it threw.
template <class Work>
FROutcome Guarded(Work&& work) {
  // A plain return inside the work ends it early and still yields the success outcome. That is how
  // the entries below treat null arguments, so success does not prove that anything was done.
  try {
    work();
    return FROutcome();
  } catch (...) {
    return ExceptionOutcome();
  }
}

// Hands back a copy, so an entry can change its settings without touching the caller's object.
FRMcPocketControls ControlsOf(const FRMcPocketControls* given) {
  return given ? *given : FRMcPocketControls();
}

// The result is dropped, so nothing the progress call returns can stop a run.
void Notify(int row) { (void)fr::pocket::NotifyProgress(row, nullptr); }

// The utilities' caches on the body for a scope; released early with Release.
class UtilCaches {
 public:
  // If init throws, the object was never built and no cleanup follows. The entries create it
  // inside the guarded work so that such a throw becomes an outcome.
  explicit UtilCaches(int body) : m_body(body) { FRUtilAttrib::init(m_body); }
  UtilCaches(const UtilCaches&) = delete;
  UtilCaches& operator=(const UtilCaches&) = delete;
  ~UtilCaches() { Release(); }
  void Release() {
    // The flag makes a second call harmless: after an early Release the destructor does nothing
    // more.
    if (m_open) FRUtilAttrib::cleanup(m_body);
    m_open = false;
  }

 private:
  MOD_BODY m_body;
  bool m_open = true;
};

// The pockets the recognisers made, deleted unless the chainer took them over: a run that
// throws before chaining leaves no pocket behind.
class PocketList {
 public:
  PocketList() = default;
  PocketList(const PocketList&) = delete;
  PocketList& operator=(const PocketList&) = delete;
  ~PocketList() {
    for (int i = 0; i < m_pockets.num_entry(); ++i) delete m_pockets[i];
  }
  // Given by reference so that recognisers append in place; pockets added before a throw are then
  // already in the list that deletes them.
  AFRList<FRMcPocketFeature*>& Get() { return m_pockets; }
  // Hands the pockets over.
  AFRList<FRMcPocketFeature*> Release() {
    // The pointers are copied out before the list is cleared, so the destructor finds nothing left
    // and each pocket keeps a single owner.
    AFRList<FRMcPocketFeature*> out = m_pockets;
    m_pockets.clear();
    return out;
  }

 private:
  AFRList<FRMcPocketFeature*> m_pockets;
};

AFRList<int> BodyFaces(int body) {
  MODENT_LIST all;
  (void)MOD_BODY(body).all_faces(all);
  AFRList<int> faces;
  for (int i = 0; i < all.num_ents(); ++i) faces.push(all.get(i));
  return faces;
}

// Fillets and chamfers recorded on the faces, reversed for a body read inside out.
void RecordBlends(const AFRList<int>& faces, AFRList<CflFeature*>& blends,
                  const FRMcPocketControls& controls) {
  // Only records kept in the pocket attributes are reversed here. In Cfl-attribute mode
  // McPocketSetup::GetCflFeatureOfFace works with reversed copies of its own, so the originals
  // must keep their signs.
  if (controls.m_bBodySense == 0 && controls.m_bCflAttributeMode == 0) {
    McPocketSetup::ReverseCflFeatures(blends);
  }
  PutCflFaceAttributes(faces, blends);
}

// The recognisers of the first pipeline into one list.
void RunRecognisers(int body, const AFRList<int>* selected, const FRMcPocketControls& c,
                    AFRList<FRMcPocketFeature*>& pockets, bool progress, bool corners) {
  // A null selection means the whole body. Every recogniser run through here appends to the same
  // list, in the order through, blind, corner.
  auto run = [&](McPocketRecognizer& recogniser) {
    if (selected) {
      (void)recogniser.RecognizeFaces(body, *selected, pockets);
    } else {
      (void)recogniser.RecognizeBody(body, pockets);
    }
  };
  if (c.m_bThroughPockets) {
    if (progress) Notify(FRMCPOCKET_START_THROUGH_POCKET_RECOGNIZER);
    McThroughPocketRecognizer through(c);
    run(through);
    if (progress) Notify(FRMCPOCKET_END_THROUGH_POCKET_RECOGNIZER);
  }
  if (c.m_bBlindPockets) {
    if (progress) Notify(FRMCPOCKET_START_BLIND_POCKET_RECOGNIZER);
    McBlindPocketRecognizer blind(c);
    run(blind);
    if (progress) Notify(FRMCPOCKET_END_BLIND_POCKET_RECOGNIZER);
  }
  // Both the caller's flag and the controls must ask for corner pockets; McPocketRecognizeAndChain
  // passes false and so never gets them.
  if (corners && c.m_bCornerThroughPockets) {
    McCornerThroughPocketRecognizer corner(c);
    run(corner);
  }
}

// If profiling throws, the end row is not sent, so a progress listener cannot count on start and
// end coming in pairs.
void Profile(int body, AFRList<FRMcPocketCluster*>& clusters, const FRMcPocketControls& c) {
  Notify(FRMCPOCKET_START_PROFILER);
  McPocketProfiler profiler(c);
  int tag = body;
  (void)profiler.ProfileClusters(tag, clusters);
  Notify(FRMCPOCKET_END_PROFILER);
}

// A null selection runs on the whole body, and any other pointer makes the run local. That choice
// decides how blends are found, which recogniser call is used, whether volume mode can be set and
// when the caches are released.
FROutcome FirstPipeline(int body, const AFRList<int>* selected,
                        AFRList<FRMcPocketCluster*>& clusters, const FRMcPocketControls* controls) {
  const FRMcPocketControls c = ControlsOf(controls);
  fr::pocket::PartnersAcrossAir partners(c.m_bNonManifold);
  clusters.clear();
  // Declared outside the work but filled inside it: a throw while building them is caught, and
  // they still outlive the work. The pockets, local to the work, are thus deleted while the caches
  // and the body sense are in place; then the sense goes first, the caches next and the partners
  // switch last.
  std::unique_ptr<UtilCaches> caches;
  std::unique_ptr<fr::pocket::RunBodySense> sense;
  return Guarded([&] {
    if (c.m_bBlends) {
      AFRList<CflFeature*> blends;
      if (selected) {
        AFRList<int> near;
        MODENT_LIST all;
        (void)MOD_BODY(body).all_faces(all);
        // Blends are recognised and recorded on this wider list rather than on the selection, so a
        // blend bordering a selected face can be found as well.
        McPocketSetup(c).AddFacesNearSelection(all, *selected, near);
        (void)CflRecognizeFilletsAndChamfersLocal(near, blends);
        RecordBlends(near, blends, c);
      } else {
        (void)CflRecognizeFilletsAndChamfers(body, blends);
        RecordBlends(BodyFaces(body), blends, c);
      }
    }
    caches = std::make_unique<UtilCaches>(body);
    // Set only after the blends are done, because the blend recogniser reads directions as the
    // kernel gives them. Moving this up would run it under the controls' body sense.
    sense = std::make_unique<fr::pocket::RunBodySense>(c.m_bBodySense);
    PocketList pockets;
    RunRecognisers(body, selected, c, pockets.Get(), true, true);
    McPocketChainer chainer;
    // Volume mode is for whole-body runs; a local run ignores m_bCavityVolume.
    if (!selected && c.m_bCavityVolume) chainer.SetVolumeMode(1);
    (void)chainer.CreateChains(pockets.Release(), clusters);
    // A local run profiles without the caches, while a whole-body run keeps them until the
    // function ends.
    if (selected) caches->Release();
    Profile(body, clusters, c);
    if (c.m_bBlends) RemoveCflFaceAttributes(body);
  });
}

// Unlike the first pipeline, this one sets the body sense at once, as no blend recognition comes
// before it. The direction is tested after the list is cleared, so a null direction also leaves
// the caller with an empty list.
FROutcome SecondPipeline(int body, const AFRList<int>* selected,
                         AFRList<FRMcPocketCluster*>& clusters,
                         const FRMcPocketControls* controls) {
  const FRMcPocketControls c = ControlsOf(controls);
  fr::pocket::PartnersAcrossAir partners(c.m_bNonManifold);
  fr::pocket::RunBodySense sense(c.m_bBodySense);
  clusters.clear();
  if (normalise(c.m_setupDirection) == FRNullVector) return FROutcome();
  std::unique_ptr<UtilCaches> caches;
  // The features and the map live outside the guarded work so that the cleanup after it can reach
  // them when a stage throws. For the same reason the outcome is stored first and returned last.
  AFRList<McPocketSheetFeature*> features;
  std::unique_ptr<FRVisibilityMap> map;
  const FROutcome outcome = Guarded([&] {
    caches = std::make_unique<UtilCaches>(body);
    McPocketRecognizer2 recogniser(c);
    const AFRList<int> faces = selected ? *selected : BodyFaces(body);
    FRVisibilityMap* made = nullptr;
    int tag = body;
    const int found = recogniser.Recognize(tag, faces, features, &made);
    // Ownership is taken before the result is looked at, so the map is freed both when nothing was
    // found and when a later stage throws.
    map.reset(made);
    if (found) {
      McPocketSequencer2 sequencer;
      (void)sequencer.SequenceSheetFeatures(features);
      McPocketProfiler2 profiler(c);
      (void)profiler.ProfileSheetFeatures(features, map.get(), clusters);
    }
  });
  // The sheet features point into the map: both go now, whatever happened.
  McPocketDeleteSheetFeatures(features);
  map.reset();
  return outcome;
}

}  // namespace

FROutcome McPocketInitializeSession() {
  return Guarded([] {
    // The cache is keyed by record address. A new record could be given the address of an old one
    // and would then be answered with the old reversed copy, so the cache must be empty when a
    // session starts.
    McPocketClearReversedBlendCache();
    McPocketDefineSessionAttribTypes();
  });
}

FROutcome McPocketTerminateSession(int body) {
  return Guarded([body] {
    // Attributes come off the faces before their types are removed; the reversed copies go last.
    if (body != 0) RemoveCflFaceAttributes(body);
    McPocketRemoveAttribTypes();
    McPocketClearReversedBlendCache();
  });
}

FROutcome McPocketRecognizePockets(int body, AFRList<FRMcPocketCluster*>& clusters,
                                   const FRMcPocketControls* controls) {
  return FirstPipeline(body, nullptr, clusters, controls);
}

FROutcome McPocketRecognizePocketsLocal(int body, const AFRList<int>& faces,
                                        AFRList<FRMcPocketCluster*>& clusters,
                                        const FRMcPocketControls* controls) {
  // An empty face list is not the same as a whole body: the pointer is not null, so the run stays
  // local with nothing selected.
  return FirstPipeline(body, &faces, clusters, controls);
}

FROutcome McPocketRecognizePockets2(int body, AFRList<FRMcPocketCluster*>& clusters,
                                    const FRMcPocketControls* controls) {
  return SecondPipeline(body, nullptr, clusters, controls);
}

FROutcome McPocketRecognizePocketsLocal2(int body, const AFRList<int>& faces,
                                         AFRList<FRMcPocketCluster*>& clusters,
                                         const FRMcPocketControls* controls) {
  return SecondPipeline(body, &faces, clusters, controls);
}

// Pockets are deleted through their cluster, and the cluster's list is emptied before the cluster
// itself goes, so it never holds dead pointers. Null entries are skipped. The pockets must not be
// deleted separately by the caller.
FROutcome McPocketDeleteClusters(AFRList<FRMcPocketCluster*>& clusters) {
  return Guarded([&] {
    for (int i = 0; i < clusters.num_entry(); ++i) {
      FRMcPocketCluster* cluster = clusters[i];
      if (!cluster) continue;
      AFRList<FRMcPocketFeature*>& pockets = cluster->GetFeatures();
      for (int k = 0; k < pockets.num_entry(); ++k) delete pockets[k];
      pockets.clear();
      delete cluster;
    }
    clusters.clear();
  });
}

FROutcome McPocketDeleteFeature(FRMcPocketFeature*& pocket) {
  return Guarded([&] {
    delete pocket;
    pocket = nullptr;
  });
}

FROutcome McPocketRecognizeBlindPockets(int body, AFRList<FRMcPocketCluster*>& clusters,
                                        const FRMcPocketControls* controls) {
  // A changeable copy, as two settings are overridden below. With m_bBlends at 0 the concave and
  // convex tests of McPocketSetup judge each edge by itself and do not cross fillets.
  FRMcPocketControls c = ControlsOf(controls);
  // This entry finds blind pockets only: what the controls say of blends and through
  // pockets does not apply to it.
  c.m_bBlends = 0;
  c.m_bThroughPockets = 0;
  fr::pocket::PartnersAcrossAir partners(c.m_bNonManifold);
  clusters.clear();
  std::unique_ptr<UtilCaches> caches;
  return Guarded([&] {
    caches = std::make_unique<UtilCaches>(body);
    PocketList pockets;
    // With blind pockets switched off in the controls nothing is recognised, and the chainer gets
    // an empty list.
    if (c.m_bBlindPockets) {
      McBlindPocketRecognizer blind(c);
      (void)blind.RecognizeBody(body, pockets.Get());
    }
    McPocketChainer chainer;
    (void)chainer.CreateChains(pockets.Release(), clusters);
  });
}

FROutcome McPocketSuppressPockets(int* body, AFRList<FRMcPocketCluster*>& clusters) {
  return Guarded([&] {
    // A null body counts as success and leaves the clusters as they were.
    if (!body) return;
    McPocketSuppressor suppressor;
    (void)suppressor.Suppress(body, clusters);
  });
}

FROutcome McPocketRecognizeAndChain(int body, AFRList<FRMcPocketCluster*>& clusters,
                                    const FRMcPocketControls* controls) {
  const FRMcPocketControls c = ControlsOf(controls);
  fr::pocket::PartnersAcrossAir partners(c.m_bNonManifold);
  clusters.clear();
  std::unique_ptr<UtilCaches> caches;
  std::unique_ptr<fr::pocket::RunBodySense> sense;
  return Guarded([&] {
    if (c.m_bBlends) {
      AFRList<CflFeature*> blends;
      (void)CflRecognizeFilletsAndChamfers(body, blends);
      RecordBlends(BodyFaces(body), blends, c);
    }
    caches = std::make_unique<UtilCaches>(body);
    // Same order as in the first pipeline: blends first, then the caches, then the body sense.
    sense = std::make_unique<fr::pocket::RunBodySense>(c.m_bBodySense);
    PocketList pockets;
    RunRecognisers(body, nullptr, c, pockets.Get(), false, false);
    // The blend attributes serve the recognisers only in this entry; they are off the faces before
    // chaining starts.
    if (c.m_bBlends) RemoveCflFaceAttributes(body);
    McPocketChainer chainer;
    (void)chainer.CreateChains(pockets.Release(), clusters);
    caches->Release();
  });
}

FROutcome McPocketProfileFeatures(int* body, AFRList<FRMcPocketFeature*>& pockets,
                                  const FRMcPocketControls* controls) {
  const FRMcPocketControls c = ControlsOf(controls);
  fr::pocket::PartnersAcrossAir partners(c.m_bNonManifold);
  fr::pocket::RunBodySense sense(c.m_bBodySense);
  return Guarded([&] {
    if (!body) return;
    McPocketProfiler profiler(c);
    // The local profiles register their vertices and edges in a model nobody reads here.
    McPocketSheetModel scratch;
    // One scratch model serves all pockets of the call. A throw ends the loop, so the pockets
    // after the failing one are not visited.
    for (int i = 0; i < pockets.num_entry(); ++i) {
      profiler.CreateLocalProfile(pockets[i], *body, &scratch);
    }
  });
}

FROutcome McPocketBuildFinalProfile(FRMcPocketCluster* cluster, FRUtilSheetFeature* feature,
                                    McPocketClusterInfo** info,
                                    const FRMcPocketControls* controls) {
  const FRMcPocketControls c = ControlsOf(controls);
  fr::pocket::PartnersAcrossAir partners(c.m_bNonManifold);
  fr::pocket::RunBodySense sense(c.m_bBodySense);
  return Guarded([&] {
    McPocketProfiler profiler(c);
    (void)profiler.BuildFinalProfile(cluster, feature, info);
  });
}

FROutcome McPocketProfileClusterWithInfo(int* body, FRMcPocketCluster* cluster,
                                         McPocketClusterInfo** info,
                                         const FRMcPocketControls* controls) {
  const FRMcPocketControls c = ControlsOf(controls);
  fr::pocket::PartnersAcrossAir partners(c.m_bNonManifold);
  return Guarded([&] {
    // A null body gives success with *info untouched; a caller that sets *info to null first can
    // tell this case from a finished one.
    if (!body) return;
    McPocketProfiler profiler(c);
    (void)profiler.ProfileClusterWithInfo(*body, cluster, info);
  });
}

FROutcome McPocketFindThroughPocketClues(const int* face, const FRMcPocketControls* controls,
                                         AFRList<McThroughPocketClue*>* clues) {
  return Guarded([&] {
    // The null tests must come first, as the last test reads *face. A face without inner loops is
    // success with no clues added.
    if (!face || !clues || MOD_FACE(*face).num_internal_loops() == 0) return;
    McThroughPocketRecognizer recogniser(ControlsOf(controls));
    AFRList<int> one;
    one.push(*face);
    recogniser.FindClues(one, *clues);
  });
}

FROutcome McPocketRecognizeThroughPocketFromClue(const int* face, const AFRList<int>* coedges,
                                                 const FRMcPocketControls* controls,
                                                 FRMcPocketFeature** pocket) {
  return Guarded([&] {
    if (!face || !coedges) return;
    const FRMcPocketControls c = ControlsOf(controls);
    McPocketSetup setup(c);
    McThroughPocketClue* made = nullptr;
    // This picks the overload that takes a setup, not the entry of the same name below, so
    // anything it throws reaches this entry's guard instead of being turned into an outcome nobody
    // looks at.
    McPocketMakeThroughPocketClue(setup, MOD_FACE(*face), *coedges, &made);
    // The clue is only a means to the pocket and is deleted when the work ends. If no wall was
    // found it is null, and the recogniser is handed that null.
    const std::unique_ptr<McThroughPocketClue> clue(made);
    McThroughPocketRecognizer recogniser(c);
    (void)recogniser.RecognizeFromClue(clue.get(), pocket);
  });
}

FROutcome McPocketMakeThroughPocketClue(const MOD_FACE& face, const AFRList<int>& coedges,
                                        const FRMcPocketControls* controls,
                                        McThroughPocketClue** clue) {
  return Guarded([&] {
    McPocketSetup setup(ControlsOf(controls));
    McPocketMakeThroughPocketClue(setup, face, coedges, clue);
  });
}

FROutcome McPocketDeleteFaceLists(AFRList<AFRList<int>*>& lists) {
  return Guarded([&] {
    for (int i = 0; i < lists.num_entry(); ++i) delete lists[i];
    lists.clear();
  });
}

FROutcome McPocketRecognizeBlindPocketsAtFace(const int* face, const FRMcPocketControls* controls,
                                              AFRList<FRMcPocketFeature*>* pockets) {
  return Guarded([&] {
    if (!face || !pockets) return;
    const MOD_FACE floor(*face);
    // A face that belongs to no body is success with nothing added.
    if (floor.body().isNULL()) return;
    McBlindPocketRecognizer recogniser(ControlsOf(controls));
    // Results gather in a list of their own and are appended at the end, so a throw leaves the
    // caller's list as it was.
    AFRList<FRMcPocketFeature*> working;
    (void)recogniser.BuildPocketsAtFloor(floor, working, 1, 0, 1);
    pockets->push(working);
  });
}

FROutcome McPocketRecognizeBlindPocketsAtFaceWithDefaults(const int* face,
                                                          AFRList<FRMcPocketFeature*>* pockets) {
  // Default controls give the same run as a null controls pointer, which ControlsOf also turns
  // into the defaults.
  const FRMcPocketControls defaults;
  AFRList<FRMcPocketFeature*> own;
  const FROutcome outcome = McPocketRecognizeBlindPocketsAtFace(face, &defaults, &own);
  if (pockets) pockets->push(own);
  return outcome;
}

// The faces come by value, so the caller's list cannot change. The recogniser is built without
// controls, which is why this entry takes none.
FROutcome McPocketFindBlindPocketCandidateFaces(AFRList<int> faces, AFRList<int>* candidates) {
  return Guarded([&] {
    if (!candidates) return;
    McBlindPocketRecognizer recogniser;
    (void)recogniser.GetCandidateFloorFaces(faces, *candidates);
  });
}

// Goes from the floor up each wall: a concave outer coedge leads to beyond on the wall,
// GetOppositeCoedge to the wall's top, and the convex test at the top to the rim coedge, whose
// face is added. If the third of four walls has a top that is not convex, the first two rim faces
// stay in the list and the failure code is returned.
FROutcome McPocketCollectBlindPocketRimFaces(const int* face, const FRMcPocketControls* controls,
                                             AFRList<int>* rims) {
  const FROutcome failed(
      fr::pocket::ErrorCode(FRMcPocketErrorRows::MCPOCKET_RECOGNITION_FAILED_insufficient_data));
  // Stays 0 on every early return below, null arguments and a floor that is not planar included,
  // so these give the insufficient-data code here rather than success.
  int complete = 0;
  const FROutcome outcome = Guarded([&] {
    if (!face || !rims) return;
    const MOD_FACE floor(*face);
    if (!MILFace(floor.data()).IsPlanar().GetValue()) return;
    McPocketSetup setup(ControlsOf(controls));
    MODENT_LIST outerLoop;
    const MOD_LOOP loop = floor.external_loop();
    if (!loop.isNULL()) (void)loop.all_coedges(outerLoop);
    // Without this test a floor with no concave outer coedge would pass through the loop with
    // every coedge skipped and be reported as complete.
    if (!setup.HasConcaveCoedge(outerLoop)) return;
    MODENT_LIST outer;
    FRFaceUtil().GetAllCoedges(floor, &outer, nullptr);
    for (int i = 0; i < outer.num_ents(); ++i) {
      MOD_COEDGE beyond, top, rim;
      CflFeature* blend = nullptr;
      int cliff = 0;
      if (!setup.IsConcaveCoedge(MOD_COEDGE(outer.get(i)), beyond, blend, cliff)) continue;
      setup.GetOppositeCoedge(beyond, top, 1);
      // A wall for which no opposite coedge is found is passed over and does not count against
      // completeness.
      if (top.isNULL()) continue;
      if (!setup.IsConvexCoedge(top, rim, blend, cliff)) return;
      // The rim is null when the top edge has no face on its other side; IsConvexCoedge accepts
      // such an edge, but there is no face to add.
      if (!rim.isNULL()) rims->add(rim.owner_face().data());
    }
    complete = 1;
  });
  // An exception takes precedence: its code is returned even though complete is still 0.
  if (!outcome.IsOk()) return outcome;
  return complete ? FROutcome() : failed;
}
