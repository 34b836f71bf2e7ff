/*
 * Drives one hole-recognition run from the working body to the delivered features. Both public
 * entry points go through Pipeline, which keeps the state of the call in a Run object: recognised
 * layers, the chains still to convert, the chains to delete and the map from chain to feature.
 * Compound holes are matched first, and what stays in the working list becomes ordinary chain
 * features. Linking follows once both kinds exist, then the optional suppression of the layers in
 * the body, and last the mapping of faces and the cleanup. The host is notified between stages,
 * and its answers can stop the run or skip suppression.
 */
#include "mappers/CMfgHoleMapper.h"

#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRNotificationHub.h"
#include "base/messages/FROutcome.h"
#include "features/CMfgFeatureFactory.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "features/FRHoleFeature.h"
#include "holes/FRHoleLibrary.h"
#include "holes/FRHoleMessages.h"
#include "mappers/CMfgCallBack.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgProcess.h"
#include "mappers/CompoundHoleTemplates.h"
#include "mappers/detail/HoleMapperRun.h"
#include "modeler/operations/MilRollback.h"
#include "modeler/topology/MDLBody.h"

namespace fr::mappers {
namespace {

// Number of live scopes in the process. A function-local static is built on first use, so a scope
// created during static initialisation elsewhere still finds it ready.
int& SessionUsers() {
  static int users = 0;
  return users;
}

}  // namespace

HoleSessionScope::HoleSessionScope() {
  // Only the step from 0 to 1 starts the session, and only the step back to 0 ends it. With a
  // mapper nested in another the count runs 0, 1, 2, 1, 0, so the inner destructor leaves the
  // outer user's session running.
  if (SessionUsers()++ == 0) (void)FRHoleInitializeSession();
}

HoleSessionScope::~HoleSessionScope() {
  if (--SessionUsers() == 0) (void)FRHoleTerminateSession();
}

}  // namespace fr::mappers

CMfgHoleMapper::~CMfgHoleMapper() {
  while (!m_Features.IsEmpty()) delete m_Features.RemoveHead();
}

void CMfgHoleMapper::SetCompoundHoleMatcher(fr::mappers::CompoundHoleMatcher* matcher) {
  m_matcher = matcher;
}

int CMfgHoleMapper::Map(int& body, CMfgList<CMfgObject*>& features, int& newBody,
                        CMfgMapperContext* context) {
  return Pipeline(nullptr, body, features, newBody, context);
}

int CMfgHoleMapper::MapLocal(AFRList<int>& faces, int& body, CMfgList<CMfgObject*>& features,
                             int& newBody, CMfgMapperContext* context) {
  return Pipeline(&faces, body, features, newBody, context);
}

int CMfgHoleMapper::Pipeline(AFRList<int>* localFaces, int& body, CMfgList<CMfgObject*>& features,
                             int& newBody, CMfgMapperContext* context) {
  if (!context) return 0;
  // Kept as a local copy for the whole run, because it is needed again at the very end to carry
  // the features' faces over to the host's body.
  const FRMap<int, int> faceMap = context->GetFaceMap();
  // Set before any of the early exits, so a caller that gets 1 back always has a body to pass on,
  // even when nothing was recognised.
  newBody = body;
  CMfgProcess* process = localFaces ? m_pLocalProcess : m_pProcess;
  if (body == 0 || !process) return 1;

  Run run;
  run.Configure(*this, process->GetControls(), localFaces != nullptr);
  if (!m_bBodySense) m_bSuppressLayers = 0;

  // One notification object: a code sent without a new percentage carries the last one.
  CMfgCallBack callback(0, new CMfgCallBackInfo);
  const auto send = [&callback](int code, double percentage) {
    callback.SetCallbackCode(code);
    if (percentage >= 0.0) callback.GetCallbackInfo()->SetPercentageStatus(percentage);
    return CMfgCallBackRegistry::Notify(callback);
  };

  // An answer of 0 to the opening notice ends the call before recognition has touched anything; it
  // still counts as success.
  if (send(2, 0.0) == 0) return 1;

  if (!run.Recognise(body, localFaces, *this)) return 0;
  run.BuildChains();
  (void)send(4, 20.0);
  if (run.layers.num_entry() == 0) {
    run.Cleanup();
    (void)send(4, 100.0);
    return 1;
  }
  run.GatherWorkingChains();
  run.CheckThroughChainEnds();
  if (localFaces && run.MarksSelection(*this)) run.MarkChainsOutsideSelection(m_SelectedFaces);
  // Taken before the setup filter and before the working list is cleared below. Linking walks this
  // copy, so chains that became compound features are linked as well as the ordinary ones.
  run.chainCopy = run.working;
  if (m_bSetupGiven) run.FilterChainsBySetup();

  // An abort seen here skips the compound matching only; the chains still in the working list go
  // on to be converted below.
  if (CMfgCallBackRegistry::CheckAbort() == 0 && m_bCompoundHoles) {
    fr::mappers::CompoundHoleMatcher& matcher =
        m_matcher ? *m_matcher : fr::mappers::HoleLibraryCompoundHoleMatcher();
    run.MatchCompoundHoles(*process, matcher, send, features);
  }

  // With ordinary holes not wanted, the remaining chains get no feature and are queued for
  // deletion instead.
  if (run.onlyUserCompoundHoles || !m_bHoles) {
    run.deleteList.add(run.working);
    run.working.clear();
  } else if (run.working.num_entry() > 0) {
    // The caller's list takes over the pointers here. m_Features must be emptied afterwards, or
    // the destructor would delete features already delivered.
    if (CreateHoleChainFeatures(run)) features.AddTail(m_Features);
    m_Features.RemoveAll();
  }
  (void)LinkChainFeatures(run.chainCopy, run.chainFeatures);

  // Suppression needs an answer of exactly 1 to code 8 as well as the flag; any other answer
  // leaves the holes in the body while the features stay delivered.
  if (send(8, -1.0) == 1 && m_bSuppressLayers == 1) {
    MilRollback mark;
    const int marked = mark.SetMark(MOD_BODY(body));
    // Success, a refused face deletion and a termination all keep the body as this call left it.
    // Any other error goes back to the mark set above and is reported to the host.
    const FROutcome outcome = FRHoleSuppressLayers(body, run.layers, &run.layerControls);
    // A chain the body refused to lose stays whole in it, as every refused deletion leaves the
    // body; the others are gone, and the run goes on.
    const bool chainsLeft = outcome.GetErrorCode() ==
                            FRMilError.MessageCode(FRMilErrorRows::MIL_ERROR_DELETE_FACES_FAILED);
    if (!outcome.ok() && !chainsLeft &&
        outcome.GetErrorCode() !=
            FRHoleError.MessageCode(FRHoleErrorRows::FRHOLE_ERROR_termination)) {
      // The features describe the host's body and stay delivered; the working body goes back
      // to how it was, so that the next mapper does not see half-removed holes.
      if (marked) (void)mark.Rollback(MOD_BODY(body));
      FROutcome failure = outcome;
      (void)afr_notify_application(FRErrorModule.MessageCode(FRErrorModuleRows::FR_FAILED),
                                   &failure);
    }
    if (marked) (void)mark.DeleteMark(MOD_BODY(body));
  }

  (void)send(10, 100.0);
  run.MapOwnedFaces(faceMap);
  run.Cleanup();
  return 1;
}

// Gives each working chain a feature, with one member feature per hole segment. Chains that get
// none, either for their type or because the factory returned null, go to the delete list, so
// every non-null chain ends up in either ownedChains or deleteList.
int CMfgHoleMapper::CreateHoleChainFeatures(Run& run) {
  const CMfgFeatureFactory factory;
  for (int i = 0; i < run.working.num_entry(); ++i) {
    FRHoleChain* chain = run.working[i];
    if (!chain) continue;
    if (chain->GetChainType() == 2) {
      (void)run.deleteList.add(chain);
      continue;
    }
    auto* feature = static_cast<CMfgHoleChain*>(factory.CreateFeature(MFG_HOLE_CHAIN, nullptr));
    if (!feature) {
      (void)run.deleteList.add(chain);
      continue;
    }
    feature->SetModuleName(MFG_MODULE_HOLE);
    feature->SetData(chain);
    run.ownedChains.insert(chain);
    CMfgList<CMfgObject*> members;
    const AFRList<FRHoleFeature*>& holes = chain->GetHoleFeatures();
    for (int k = 0; k < holes.num_entry(); ++k) {
      auto* member =
          static_cast<CMfgHoleFeature*>(factory.CreateFeature(MFG_HOLE_FEATURE, nullptr));
      if (!member) continue;
      member->SetModuleName(MFG_MODULE_HOLE);
      member->SetData(holes[k]);
      run.ownedHoles.insert(holes[k]);
      member->SetMfgHoleChain(feature);
      if (m_bFilletInfo == 1) AttachBlendInfo(member);
      members.AddTail(member);
    }
    feature->SetMfgHoleFeatureList(members);
    run.chainFeatures.SetAt(chain, feature);
    m_Features.AddTail(feature);
    // Has to follow SetMfgHoleFeatureList, since the marking reads the members back from the chain
    // feature.
    MarkInnerSlots(feature);
  }
  return m_Features.IsEmpty() ? 0 : 1;
}

void CMfgHoleMapper::MarkInnerSlots(CMfgHoleChain* chain) {
  if (!chain) return;
  CMfgList<CMfgObject*> members;
  chain->GetMfgHoleFeatureList(members);
  if (members.IsEmpty()) return;
  auto* first = dynamic_cast<CMfgHoleFeature*>(members.GetHead());
  if (!first) return;
  // The first member is measured against its own far end too. If it narrows from 8 to 5, the limit
  // is 5.0001 and it is marked itself; a second member of radius 5 at both ends is not, and one
  // that reaches 6 at either end is.
  const double limit = first->GetRadiusAtExtent2() + 0.0001;
  auto pos = members.GetHeadPosition();
  while (pos) {
    auto* member = dynamic_cast<CMfgHoleFeature*>(members.GetNext(pos));
    if (!member) continue;
    const bool wider = member->GetRadiusAtExtent1() > limit || member->GetRadiusAtExtent2() > limit;
    member->SetAsInnerSlot(wider ? 1 : 0);
  }
}

int CMfgHoleMapper::LinkChainFeatures(const AFRList<FRHoleChain*>& chains,
                                      const FRMap<FRHoleChain*, CMfgFeature*>& features) {
  for (int i = 0; i < chains.num_entry(); ++i) {
    FRHoleChain* chain = chains[i];
    CMfgFeature* f = nullptr;
    // Chains without a feature, such as those sent to the delete list, are missing from the map
    // and are passed over, so no link points at a null feature.
    if (!chain || !features.Lookup(chain, f) || !f) continue;
    const AFRList<FRHoleChain*> parents = chain->GetEndsOnChains();
    for (int k = 0; k < parents.num_entry(); ++k) {
      CMfgFeature* g = nullptr;
      if (!parents[k] || !features.Lookup(parents[k], g) || !g) continue;
      // The cast gives null for a feature that is not a CMfgHoleChain; SharesEndFace then answers
      // 0 and the link gets MFG_INTERACTION_1.
      const int shares =
          SharesEndFace(dynamic_cast<CMfgHoleChain*>(f), dynamic_cast<CMfgHoleChain*>(g));
      f->AddParentFeature(g, shares ? MFG_INTERACTION_2 : MFG_INTERACTION_1);
      g->AddChildFeature(f);
    }
    const AFRList<FRHoleChain*> side = chain->GetSideAdjacentChains();
    for (int k = 0; k < side.num_entry(); ++k) {
      CMfgFeature* h = nullptr;
      if (!side[k] || !features.Lookup(side[k], h) || !h) continue;
      // Set in both directions, so the two features know each other even when only one of the
      // chains lists the other as adjacent.
      f->AddInteractingFeature(h);
      h->AddInteractingFeature(f);
    }
  }
  return 1;
}

// The test is not symmetric: end faces are gathered from the parent and support end faces from the
// child, so swapping the arguments can change the answer. One common face at either end of any
// member is enough.
int CMfgHoleMapper::SharesEndFace(CMfgHoleChain* child, CMfgHoleChain* parent) {
  if (!child || !parent) return 0;
  AFRList<int> ends;
  CMfgList<CMfgObject*> members;
  parent->GetMfgHoleFeatureList(members);
  auto pos = members.GetHeadPosition();
  while (pos) {
    auto* m = dynamic_cast<CMfgHoleFeature*>(members.GetNext(pos));
    if (!m) continue;
    AFRList<int> faces;
    m->GetEndFaces1(faces);
    ends.add(faces);
    faces.clear();
    m->GetEndFaces2(faces);
    ends.add(faces);
  }
  CMfgList<CMfgObject*> childMembers;
  child->GetMfgHoleFeatureList(childMembers);
  pos = childMembers.GetHeadPosition();
  while (pos) {
    auto* m = dynamic_cast<CMfgHoleFeature*>(childMembers.GetNext(pos));
    if (!m) continue;
    AFRList<int> faces;
    m->GetSupportEndFaces1(faces);
    AFRList<int> more;
    m->GetSupportEndFaces2(more);
    faces.add(more);
    for (int i = 0; i < faces.num_entry(); ++i) {
      if (ends.find(faces[i])) return 1;
    }
  }
  return 0;
}
