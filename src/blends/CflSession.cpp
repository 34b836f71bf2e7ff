#include "blends/CflSession.h"

#include "base/geometry/FRBox.h"
#include "base/messages/FRGuard.h"
#include "blends/CflChain.h"
#include "blends/CflChainer.h"
#include "blends/CflChamferRecognizer.h"
#include "blends/CflClustering.h"
#include "blends/CflEdgeAttrib.h"
#include "blends/CflFaceAttrib.h"
#include "blends/CflFilletRecognizer.h"
#include "blends/CflMessages.h"
#include "blends/detail/CflAttribKind.h"
#include "blends/detail/CflLiveAttribs.h"
#include "blends/suppress/CflSmartRecords.h"
#include "blends/suppress/CflSuppressor.h"
#include "features/CflFeature.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

using fr::blends::LiveRecognitionAttribs;

// Sample counts beyond these only cost time; below them the means are undefined.
constexpr int kMaxSamples = 1000;

// An entry's work: an exception clears what the failed run left on the model (it must not
// answer the next one), sends "AFR_EXCEPTION" and answers the module's exception row.
template <class Work>
FROutcome Guarded(Work&& work) {
  const bool ran = fr::GuardedRun(work, [] {
    LiveRecognitionAttribs().Purge();
    CflRecognizer::DeferredChamferFaces().clear();
    fr::NotifyException();
  });
  return ran ? FROutcome(0) : FROutcome(FRCflError.MessageCode(FRCflErrorRows::CFL_ERROR_exception));
}

CflFilletControls FilletControls(const CflFilletControls* given) {
  CflFilletControls controls = given ? *given : CflFilletControls();
  controls.SetNumSamples(std::clamp(controls.GetNumSamples(), 0, kMaxSamples));
  controls.SetNumCurvatureSamples(std::clamp(controls.GetNumCurvatureSamples(), 1, kMaxSamples));
  return controls;
}

template <class C>
C Copy(const C* given) {
  return given ? *given : C();
}

// Verdicts of an earlier run that ended without clearing them would answer this one.
void ForgetEarlierRuns() {
  if (LiveRecognitionAttribs().Count() != 0) LiveRecognitionAttribs().Purge();
  CflRecognizer::DeferredChamferFaces().clear();
}

// The faces of the first face's body among the tags; the body's tag, or 0.
int FacesOfOneBody(const AFRList<int>& tags, AFRList<int>& faces) {
  int body = 0;
  for (int i = 0; i < tags.num_entry(); ++i) {
    const MOD_ENT entity(tags[i]);
    if (tags[i] == 0 || entity.GetType() != mod_ent_face) continue;
    const int owner = MOD_FACE(tags[i]).body().data();
    if (body == 0) body = owner;
    if (owner == body) faces.push(tags[i]);
  }
  return body;
}

// Hands the features of a pass to the caller's list even when a later step throws, so that
// none is lost.
class PassFeatures {
 public:
  explicit PassFeatures(AFRList<CflFeature*>& target) : m_target(target) {}
  PassFeatures(const PassFeatures&) = delete;
  PassFeatures& operator=(const PassFeatures&) = delete;
  ~PassFeatures() { m_target.add(m_features); }
  AFRList<CflFeature*>& list() { return m_features; }

 private:
  AFRList<CflFeature*>& m_target;
  AFRList<CflFeature*> m_features;
};

// What a run recognises: a whole body, or the given faces grown as the mode says.
struct Target {
  int body = 0;
  const AFRList<int>* faces = nullptr;
  CflInteractiveControls mode;
};

Target WholeBody(int body) {
  Target target;
  target.body = body;
  return target;
}

Target AroundFaces(const AFRList<int>& faces, const CflInteractiveControls* mode) {
  Target target;
  target.faces = &faces;
  target.mode = Copy(mode);
  return target;
}

using RecognizerList = std::vector<std::unique_ptr<CflRecognizer>>;

std::unique_ptr<CflRecognizer> FilletPass(const CflFilletControls* controls) {
  return std::make_unique<CflFilletRecognizer>(FilletControls(controls));
}

std::unique_ptr<CflRecognizer> ChamferPass(const CflChamferControls* controls,
                                           bool filletPassFollows) {
  auto recognizer = std::make_unique<CflChamferRecognizer>(Copy(controls));
  recognizer->SetFilletPassFollows(filletPassFollows);
  return recognizer;
}

template <class... R>
RecognizerList Passes(R&&... recognizers) {
  RecognizerList list;
  (list.push_back(std::forward<R>(recognizers)), ...);
  return list;
}

// One recognition run: earlier verdicts forgotten, the list emptied, each recogniser's pass
// in order into the caller's list, and the body's recognition attributes cleared when all
// passes are done. The recognisers live until then: the chamfer pass hands doubtful chamfers
// to the fillet pass through the deferred list their destructors empty.
template <class MakeRecognizers>
FROutcome Run(const Target& target, AFRList<CflFeature*>& features, MakeRecognizers&& make) {
  return Guarded([&] {
    ForgetEarlierRuns();
    features.clear();
    AFRList<int> checked;
    const int body = target.faces ? FacesOfOneBody(*target.faces, checked) : target.body;
    const RecognizerList recognizers = make();
    for (const auto& recognizer : recognizers) {
      PassFeatures pass(features);
      if (target.faces) {
        recognizer->RecognizeLocal(checked, pass.list(), target.mode);
      } else {
        recognizer->Recognize(body, pass.list());
      }
    }
    if (body && !recognizers.empty()) recognizers.front()->ClearRecognitionAttributes(body);
  });
}

// Success whatever the suppressor achieved (callers read the chains' flags), or the module's
// error when anything threw.
template <class Work>
FROutcome Suppress(const CflSuppressionControls* controls, Work&& work) {
  return Guarded([&] {
    CflSuppressor suppressor(Copy(controls));
    work(suppressor);
  });
}

}  // namespace

FROutcome CflInitializeSession() {
  return Guarded([] {
    FRBox box(FRInterval(-5.0, 5.0), FRInterval(-5.0, 5.0), FRInterval(-5.0, 5.0));
    MOD_BODY temporary =
        MIL_MODELER::mil_modeler.create_body_from_box(FRUnitVector(0.0, 0.0, 1.0), box);
    const MOD_ENT entity = temporary.isNULL() ? MOD_ENT() : temporary.face().entity();
    DefineCflEdgeAttribType(entity);
    DefineCflFaceAttribType(entity);
    fr::blends::CflMarkerAttribKind().Define(entity);
    fr::blends::CflFeatureFaceAttribKind().Define(entity);
    fr::blends::CflCreatedEdgeAttribKind().Define(entity);
    fr::blends::CflChainAttribKind().Define(entity);
    CflDefineSmartEdgeAttrib(entity);
    if (!temporary.isNULL()) (void)temporary.delete_body();
  });
}

FROutcome CflTerminateSession() {
  return Guarded([] {
    RemoveCflEdgeAttribType();
    RemoveCflFaceAttribType();
    fr::blends::CflMarkerAttribKind().Remove();
    fr::blends::CflFeatureFaceAttribKind().Remove();
    fr::blends::CflCreatedEdgeAttribKind().Remove();
    fr::blends::CflChainAttribKind().Remove();
    CflUndefineSmartEdgeAttrib();
  });
}

FROutcome CflRecognizeFillets(int body, AFRList<CflFeature*>& features,
                              const CflFilletControls* controls) {
  return Run(WholeBody(body), features, [&] { return Passes(FilletPass(controls)); });
}

FROutcome CflRecognizeChamfers(int body, AFRList<CflFeature*>& features,
                               const CflChamferControls* controls) {
  return Run(WholeBody(body), features, [&] { return Passes(ChamferPass(controls, false)); });
}

FROutcome CflRecognizeFilletsLocal(const AFRList<int>& faces, AFRList<CflFeature*>& features,
                                   const CflFilletControls* controls,
                                   const CflInteractiveControls* interactive) {
  return Run(AroundFaces(faces, interactive), features,
             [&] { return Passes(FilletPass(controls)); });
}

FROutcome CflRecognizeChamfersLocal(const AFRList<int>& faces, AFRList<CflFeature*>& features,
                                    const CflChamferControls* controls,
                                    const CflInteractiveControls* interactive) {
  return Run(AroundFaces(faces, interactive), features,
             [&] { return Passes(ChamferPass(controls, false)); });
}

FROutcome CflRecognizeFilletsAndChamfers(int body, AFRList<CflFeature*>& features,
                                         const CflFilletControls* fillets,
                                         const CflChamferControls* chamfers) {
  return Run(WholeBody(body), features, [&] {
    auto fillet = FilletPass(fillets);
    return Passes(ChamferPass(chamfers, true), std::move(fillet));
  });
}

FROutcome CflRecognizeFilletsAndChamfersLocal(const AFRList<int>& faces,
                                              AFRList<CflFeature*>& features,
                                              const CflFilletControls* fillets,
                                              const CflChamferControls* chamfers,
                                              const CflInteractiveControls* interactive) {
  return Run(AroundFaces(faces, interactive), features, [&] {
    auto fillet = FilletPass(fillets);
    return Passes(ChamferPass(chamfers, true), std::move(fillet));
  });
}

FROutcome CflChainChamfils(AFRList<CflFeature*>& features, AFRList<CflChain*>& chains,
                           const CflChainControls* controls) {
  return Guarded([&] { CflChainer(Copy(controls)).Chain(features, chains); });
}

FROutcome CflAddOtherFacesToChains(const AFRList<int>& faces, AFRList<CflChain*>& chains) {
  return Guarded([&] { CflChainer(CflChainControls()).AddOtherFaces(faces, chains); });
}

FROutcome CflClusterChains(AFRList<CflChain*>& chains, AFRList<CflCluster*>& clusters,
                           const CflClusterControls* controls) {
  return Guarded([&] { CflChainClusterer(Copy(controls)).Cluster(chains, clusters); });
}

FROutcome CflMergeChainsForRecreation(AFRList<CflChain*>& chains,
                                      const CflMergeChainControls* controls) {
  return Guarded([&] { CflChainMerger(Copy(controls)).Merge(chains); });
}

FROutcome CflSuppressChamfils(int body, AFRList<CflChain*>& chains,
                              const CflSuppressionControls* controls) {
  return Suppress(controls, [&](CflSuppressor& s) { s.SuppressChains(body, chains, 0); });
}

FROutcome CflSuppressClusters(int body, AFRList<CflCluster*>& clusters,
                              const CflSuppressionControls* controls) {
  return Suppress(controls,
                  [&](CflSuppressor& s) { s.SuppressClusters(body, clusters, 0); });
}

void CflDeleteChains(AFRList<CflChain*>& chains) {
  AFRList<CflChain*> distinct;
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (chains[i]) distinct.add(chains[i]);
  }
  chains.clear();
  // A listed chain below another listed one goes with it; one below an unlisted chain is
  // taken out of it first, so that no owner keeps a deleted chain.
  AFRList<CflChain*> doomed;
  for (int i = 0; i < distinct.num_entry(); ++i) {
    CflChain* chain = distinct[i];
    bool ownedByListed = false;
    for (CflChain* up = chain->GetGroupChain(); up && !ownedByListed; up = up->GetGroupChain()) {
      ownedByListed = distinct.find(up) != 0;
    }
    if (!ownedByListed) doomed.push(chain);
  }
  for (int i = 0; i < doomed.num_entry(); ++i) {
    CflChain* chain = doomed[i];
    if (CflChain* group = chain->GetGroupChain()) group->RemoveChain(chain);
    delete chain;
  }
}

void CflDeleteClusters(AFRList<CflCluster*>& clusters) {
  AFRList<CflCluster*> distinct;
  for (int i = 0; i < clusters.num_entry(); ++i) {
    if (clusters[i]) distinct.add(clusters[i]);
  }
  clusters.clear();
  // The chains are not touched: they may be gone already.
  for (int i = 0; i < distinct.num_entry(); ++i) delete distinct[i];
}
