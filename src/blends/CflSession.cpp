#include "blends/CflSession.h"

#include "base/geometry/FRBox.h"
#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRNotificationHub.h"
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
#include "blends/suppress/CflSuppressor.h"
#include "features/CflFeature.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>

namespace {

using fr::blends::LiveRecognitionAttribs;

// Sample counts beyond these only cost time; below them the means are undefined.
constexpr int kMaxSamples = 1000;

template <class Work>
FROutcome Guarded(Work&& work) {
  try {
    work();
    return FROutcome(0);
  } catch (...) {
    // What a failed run left on the model must not answer the next one.
    try {
      LiveRecognitionAttribs().Purge();
      CflRecognizer::DeferredChamferFaces().clear();
      int zero = 0;
      (void)afr_notify_application(FRCommonCallBack.MessageCode(FRCommonCallBackRows::AFR_EXCEPTION),
                                   &zero);
    } catch (...) {
    }
    return FROutcome(FRCflError.MessageCode(FRCflErrorRows::CFL_ERROR_exception));
  }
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
    CflDefineSmartEdgeAttribType(entity);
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
    CflRemoveSmartEdgeAttribType();
  });
}

FROutcome CflRecognizeFillets(int body, AFRList<CflFeature*>& features,
                              const CflFilletControls* controls) {
  return Guarded([&] {
    ForgetEarlierRuns();
    features.clear();
    CflFilletRecognizer recognizer(FilletControls(controls));
    recognizer.Recognize(body, features);
    recognizer.ClearRecognitionAttributes(body);
  });
}

FROutcome CflRecognizeChamfers(int body, AFRList<CflFeature*>& features,
                               const CflChamferControls* controls) {
  return Guarded([&] {
    ForgetEarlierRuns();
    features.clear();
    CflChamferRecognizer recognizer(Copy(controls));
    recognizer.Recognize(body, features);
    recognizer.ClearRecognitionAttributes(body);
  });
}

FROutcome CflRecognizeFilletsLocal(const AFRList<int>& faces, AFRList<CflFeature*>& features,
                                   const CflFilletControls* controls,
                                   const CflInteractiveControls* interactive) {
  return Guarded([&] {
    ForgetEarlierRuns();
    features.clear();
    AFRList<int> checked;
    const int body = FacesOfOneBody(faces, checked);
    CflFilletRecognizer recognizer(FilletControls(controls));
    recognizer.RecognizeLocal(checked, features, Copy(interactive));
    if (body) recognizer.ClearRecognitionAttributes(body);
  });
}

FROutcome CflRecognizeChamfersLocal(const AFRList<int>& faces, AFRList<CflFeature*>& features,
                                    const CflChamferControls* controls,
                                    const CflInteractiveControls* interactive) {
  return Guarded([&] {
    ForgetEarlierRuns();
    features.clear();
    AFRList<int> checked;
    const int body = FacesOfOneBody(faces, checked);
    CflChamferRecognizer recognizer(Copy(controls));
    recognizer.RecognizeLocal(checked, features, Copy(interactive));
    if (body) recognizer.ClearRecognitionAttributes(body);
  });
}

FROutcome CflRecognizeFilletsAndChamfers(int body, AFRList<CflFeature*>& features,
                                         const CflFilletControls* fillets,
                                         const CflChamferControls* chamfers) {
  return Guarded([&] {
    ForgetEarlierRuns();
    features.clear();
    // Both recognisers live until both passes are done: the chamfer pass hands doubtful
    // chamfers to the fillet pass through the deferred list their destructors empty.
    CflFilletRecognizer filletRecognizer(FilletControls(fillets));
    CflChamferRecognizer chamferRecognizer(Copy(chamfers));
    chamferRecognizer.SetFilletPassFollows(true);
    {
      PassFeatures chamferPass(features);
      chamferRecognizer.Recognize(body, chamferPass.list());
    }
    {
      PassFeatures filletPass(features);
      filletRecognizer.Recognize(body, filletPass.list());
    }
    chamferRecognizer.ClearRecognitionAttributes(body);
  });
}

FROutcome CflRecognizeFilletsAndChamfersLocal(const AFRList<int>& faces,
                                              AFRList<CflFeature*>& features,
                                              const CflFilletControls* fillets,
                                              const CflChamferControls* chamfers,
                                              const CflInteractiveControls* interactive) {
  return Guarded([&] {
    ForgetEarlierRuns();
    features.clear();
    AFRList<int> checked;
    const int body = FacesOfOneBody(faces, checked);
    const CflInteractiveControls mode = Copy(interactive);
    CflFilletRecognizer filletRecognizer(FilletControls(fillets));
    CflChamferRecognizer chamferRecognizer(Copy(chamfers));
    chamferRecognizer.SetFilletPassFollows(true);
    {
      PassFeatures chamferPass(features);
      chamferRecognizer.RecognizeLocal(checked, chamferPass.list(), mode);
    }
    {
      PassFeatures filletPass(features);
      filletRecognizer.RecognizeLocal(checked, filletPass.list(), mode);
    }
    if (body) chamferRecognizer.ClearRecognitionAttributes(body);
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
  FROutcome outcome;
  const FROutcome guarded = Guarded([&] {
    CflSuppressor suppressor(Copy(controls));
    outcome = suppressor.SuppressChains(body, chains, 0);
  });
  return guarded.ok() ? outcome : guarded;
}

FROutcome CflSuppressClusters(int body, AFRList<CflCluster*>& clusters,
                              const CflSuppressionControls* controls) {
  FROutcome outcome;
  const FROutcome guarded = Guarded([&] {
    CflSuppressor suppressor(Copy(controls));
    outcome = suppressor.SuppressClusters(body, clusters, 0);
  });
  return guarded.ok() ? outcome : guarded;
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
