#include "core/recognition/AfrRecognizer.h"

#include "core/AfrBody.h"
#include "core/AfrFace.h"
#include "core/AfrLBody.h"
#include "core/control/AfrControls.h"
#include "core/control/AfrGlobals.h"
#include "core/features/AfrApplyFeature.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/features/AfrClueFaceSet.h"
#include "core/features/AfrFeatureCreate.h"
#include "core/features/AfrSolidsHooks.h"
#include "core/recognition/AfrClueChain.h"
#include "core/recognition/AfrNotify.h"
#include "core/recognition/AfrRejectionMemo.h"

#include <set>

int afr_local_run_flag = 0;

namespace {

using fr::core::NotifyAfr;
using fr::core::NotifyCommon;
using fr::core::Rejection;

// Without feature solids: the working faces taken by the run's features, and whether the
// last completion asks for its seed to be tried again.
std::set<int>& TakenFaces() {
  static std::set<int> faces;
  return faces;
}
bool g_retrySeed = false;

bool TakesFaceOfEarlierFeature(const AFR_ATOMIC_FEATURE& feature) {
  for (AFR_FACE_NODE* n = feature.GetCreatedFaces(); n; n = n->GetNext())
    if (TakenFaces().count(n->GetPartFace().data())) return true;
  return false;
}

int Passes() { return afr_controls::getAdvanceRecognitionPhase() ? 3 : 2; }

// Runs the try; one whose completion asks for its seed again puts the seed back on the list
// it came from.
template <typename Try>
int TryAndRetry(AFR_FACE* face, AFR_Lin_List& from, Try tryOne) {
  g_retrySeed = false;
  const int result = tryOne();
  if (g_retrySeed && result == 1) from.push(face);
  g_retrySeed = false;
  return result;
}

}  // namespace

// ---- The recogniser ----

AFR_RECOGNIZER::~AFR_RECOGNIZER() { afr_delete_clue_chain(m_head); }

void AFR_RECOGNIZER::Build() {
  afr_delete_clue_chain(m_head);
  m_head = afr_build_clue_chain();
}

namespace {

// What tells the whole-body loop from the local one: where candidates come from, how one is
// tried, and (local) whether the selection is used up.
struct LoopKind {
  void (*collect)(feature_clue* clue, AFR_BODY* body, AFR_Lin_List* out);
  void (*collectQueued)(feature_clue* clue, AFR_BODY* body, AFR_Lin_List* queue,
                        AFR_Lin_List* out);
  int (*tryOne)(AFR_FACE* face, AFR_BODY* body, AFR_Lin_List* features, AFR_Lin_List& from);
  bool local;
};

const LoopKind kWholeBody = {
    [](feature_clue* c, AFR_BODY* b, AFR_Lin_List* out) { c->collect_from_body(b, out); },
    [](feature_clue* c, AFR_BODY*, AFR_Lin_List* q, AFR_Lin_List* out) {
      c->collect_from_list(q, out);
    },
    [](AFR_FACE* f, AFR_BODY* b, AFR_Lin_List* features, AFR_Lin_List& from) {
      return TryAndRetry(f, from, [&] { return afr_try_candidate(f, b, features); });
    },
    false};

AFR_LBODY* Local(AFR_BODY* body) { return static_cast<AFR_LBODY*>(body); }

const LoopKind kLocal = {
    [](feature_clue* c, AFR_BODY* b, AFR_Lin_List* out) {
      c->collect_from_local_body(Local(b), out);
    },
    [](feature_clue* c, AFR_BODY* b, AFR_Lin_List* q, AFR_Lin_List* out) {
      c->collect_from_list_local(Local(b), q, out);
    },
    [](AFR_FACE* f, AFR_BODY* b, AFR_Lin_List* features, AFR_Lin_List& from) {
      return TryAndRetry(f, from, [&] { return afr_try_local_candidate(f, Local(b), features); });
    },
    true};

// The passes over the chain: each clue's candidates from the body, and after each try the
// queued faces from the head up to that clue, starting over at the head after a new feature.
int RunPasses(feature_clue* head, AFR_BODY* body, AFR_Lin_List* features, const LoopKind& kind) {
  AFR_Lin_List& stack = *afr_glob_ptr->stack();
  AFR_Lin_List& queue = *afr_glob_ptr->queue();
  TakenFaces().clear();
  fr::core::LoopRejections().Forget();
  int result = 1;
  int restartCount = 0;
  // A local run ends once an accepted feature leaves no selected face.
  auto usedUp = [&] { return kind.local && Local(body)->RemainingLocalFaces() == 0; };
  for (int pass = 0; pass < Passes(); ++pass) {
    afr_glob_ptr->SetPass(pass);
    // A new pass types the faces again and leaves the part as it is: what is remembered
    // still holds, its keys naming the types of the candidate's faces.
    if (pass > 0) body->PreparePass();
    for (feature_clue* clue = head; clue; clue = clue->next()) {
      if (clue->clue_kind() == 5 && pass == 0) continue;
      kind.collect(clue, body, &stack);
      afr_current_clue = clue;
      int lastCount = body->GetBody().num_faces();
      int count = 0;
      int hits = 0;
      while (stack.num_entry() > 0 && result == 1) {
        auto* face = static_cast<AFR_FACE*>(stack.pop());
        result = kind.tryOne(face, body, features, stack);
        if (kind.local && features->num_entry() > restartCount) {
          restartCount = features->num_entry();
          if (usedUp()) return result;
        }
        for (feature_clue* c = head; c && result == 1; c = c->next()) {
          AFR_Lin_List candidates;
          kind.collectQueued(c, body, &queue, &candidates);
          afr_current_clue = c;
          while (candidates.num_entry() > 0 && result == 1) {
            auto* f = static_cast<AFR_FACE*>(candidates.pop());
            if (!queue.find(f)) continue;
            result = kind.tryOne(f, body, features, candidates);
            if (features->num_entry() > restartCount) {
              if (usedUp()) return result;
              candidates.clear();
              c = head;
              afr_current_clue = c;
              kind.collectQueued(c, body, &queue, &candidates);
              restartCount = features->num_entry();
              if (afr_faces_stalled(body->GetBody(), lastCount, count, hits)) break;
            }
          }
          if (c == clue) break;
        }
        queue.clear();
        afr_current_clue = clue;
      }
      stack.clear();
    }
  }
  return result;
}

}  // namespace

int AFR_RECOGNIZER::Recognize(AFR_BODY* body, AFR_Lin_List* features) {
  if (!afr_glob_ptr || !body || !features) return 0;
  fr::core::CurrentLoopCounts() = {};
  const int result = RunPasses(m_head, body, features, kWholeBody);
  TakenFaces().clear();
  fr::core::LoopRejections().Forget();
  return result;
}

int AFR_RECOGNIZER::ProbablePass(AFR_LBODY* body, AFR_Lin_List* features) {
  if (!afr_glob_ptr) return 0;
  AFR_Lin_List& stack = *afr_glob_ptr->stack();
  int result = 1;
  int restartCount = 0;
  afr_glob_ptr->SetPass(afr_controls::getAdvanceRecognitionPhase() ? 2 : 1);
  for (feature_clue* clue = m_head; clue; clue = clue->next()) {
    clue->collect_from_local_body(body, &stack);
    afr_current_clue = clue;
    while (stack.num_entry() > 0 && result == 1) {
      auto* face = static_cast<AFR_FACE*>(stack.pop());
      result = afr_try_local_candidate(face, body, features);
      while (features->num_entry() > restartCount && result != 0) {
        restartCount = features->num_entry();
        result = afr_try_local_candidate(face, body, features);
      }
    }
    stack.clear();
  }
  return result;
}

int AFR_RECOGNIZER::RecognizeLocal(AFR_LBODY* body, AFR_Lin_List* features) {
  if (!afr_glob_ptr || !body || !features) return 1;
  fr::core::CurrentLoopCounts() = {};
  if (body->IsProbableMode()) (void)ProbablePass(body, features);
  (void)RunPasses(m_head, body, features, kLocal);
  TakenFaces().clear();
  fr::core::LoopRejections().Forget();
  return 1;
}

int afr_faces_stalled(const MOD_BODY& body, int& lastCount, int& count, int& hits) {
  count = body.num_faces();
  if (count != lastCount) {
    lastCount = count;
    return 0;
  }
  return ++hits > 5 ? 1 : 0;
}

// ---- Trying a candidate ----

int afr_try_candidate(AFR_FACE* face, AFR_BODY* body, AFR_Lin_List* features) {
  if (!face) return 0;
  MOD_FACE handle = face->GetFace();
  if (NotifyAfr(FRAfrCallBackRows::PRE_FEATURE_EXTRACT, &handle) == 0) return 0x0F000001;
  AFR_ATOMIC_FEATURE* feature = nullptr;
  try {
    int status = afr_current_clue ? afr_current_clue->find_feature(face, body, &feature) : 0;
    if (status & AFR_FOUND_STOP) {
      if (status & AFR_FOUND_ACCEPTED)
        (void)afr_add_result_feature(feature, features);
      else
        delete feature;
      return 0;
    }
    if (status & AFR_FOUND_ACCEPTED) {
      int add = afr_add_result_feature(feature, features);
      return (add & AFR_FOUND_STOP) ? 0 : 1;
    }
    if (status & (AFR_FOUND_NO_SOLID | AFR_FOUND_REJECTED)) delete feature;
    return 1;
  } catch (...) {
    fr::core::NotifyAfrException();
    return 1;
  }
}

int afr_try_local_candidate(AFR_FACE* face, AFR_LBODY* body, AFR_Lin_List* features) {
  if (!face) return 0;
  MOD_FACE handle = face->GetFace();
  (void)NotifyAfr(FRAfrCallBackRows::PRE_FEATURE_EXTRACT, &handle);
  AFR_ATOMIC_FEATURE* feature = nullptr;
  try {
    int status = afr_current_clue ? afr_current_clue->find_feature(face, body, &feature) : 0;
    if (status & AFR_FOUND_STOP) {
      if ((status & AFR_FOUND_ACCEPTED) && feature)
        (void)afr_add_result_feature(feature, features);
      else
        delete feature;
      return 0;
    }
    if (status & AFR_FOUND_ACCEPTED) {
      int add = afr_add_result_feature(feature, features);
      return (add & AFR_FOUND_STOP) ? 0 : 1;
    }
    // A feature the completion left behind is not kept.
    delete feature;
    return 1;
  } catch (...) {
    fr::core::NotifyAfrException();
    return 1;
  }
}

int afr_add_result_feature(AFR_ATOMIC_FEATURE* feature, AFR_Lin_List* features) {
  if (!feature || !features) return AFR_FOUND_ACCEPTED;
  int status = AFR_FOUND_ACCEPTED;
  const fr::core::SolidsHooks& hooks = fr::core::GetSolidsHooks();
  if (afr_controls::getBreakChain() == 1 && hooks.isBreakableChain && hooks.breakFeatureChain &&
      hooks.isBreakableChain(feature)) {
    AFR_Lin_List pieces;
    if (hooks.breakFeatureChain(feature, pieces)) {
      bool stopped = false;
      for (int i = 0; i < pieces.num_entry(); ++i) {
        auto* piece = static_cast<AFR_ATOMIC_FEATURE*>(pieces[i]);
        if (!piece) continue;
        if (!stopped) {
          MOD_BODY solid = piece->GetSolid();
          if (NotifyCommon(FRCommonCallBackRows::POST_ONE_FEATURE_EXTRACT, &solid) == 0) {
            stopped = true;
            status |= AFR_FOUND_STOP;
          }
        }
        features->push(piece);
      }
      return status;
    }
    feature->SetParentId(-1);
  }
  features->push(feature);
  return status;
}

// ---- Completing a feature ----

int afr_complete_feature(AFR_FACE* seed, AFR_BODY* body, AFR_CLUE_FACESET** faceSet,
                         AFR_ATOMIC_FEATURE** feature) {
  if (!faceSet || !*faceSet || !feature) return AFR_FOUND_NO_FACESET;
  AFR_CLUE_FACESET* set = *faceSet;
  auto dropSet = [&] {
    delete set;
    *faceSet = nullptr;
  };
  auto dropFeature = [&] {
    delete *feature;
    *feature = nullptr;
  };
  *feature = nullptr;
  set->TypeFaces();
  *feature = afr_create_feature(*set);
  if (!*feature) {
    dropSet();
    return AFR_FOUND_NO_FEATURE;
  }
  if (afr_local_run_flag && body) {
    int status = 0;
    if (!body->AcceptFaceSet(*feature, status)) {
      dropFeature();
      dropSet();
      return status | AFR_FOUND_NO_FEATURE;
    }
    if (body->IsProbableMode()) {
      dropSet();
      if (body->AcceptProbableFeature(*feature)) {
        body->ConsumeFeatureFaces(*feature);
        return AFR_FOUND_ACCEPTED;
      }
      dropFeature();
      return AFR_FOUND_NO_FEATURE;
    }
  }

  const fr::core::SolidsHooks& hooks = fr::core::GetSolidsHooks();
  const bool withSolids = hooks.buildFeatureSolid != nullptr;
  if (!withSolids && TakesFaceOfEarlierFeature(**feature)) {
    dropFeature();
    dropSet();
    return AFR_FOUND_NO_FEATURE;
  }
  // A candidate turned down before in the state the part is in now meets the same end: its
  // solid is not built again when it had none, and its fill is not tried again. A rejection
  // is remembered only when the part came out of the judging as it went in; a failed fill
  // only while the volume test, which asks the host, is off.
  using fr::core::RejectionMemo;
  RejectionMemo& memo = fr::core::LoopRejections();
  fr::core::LoopCounts& counts = fr::core::CurrentLoopCounts();
  const bool remember = withSolids && body && fr::core::RejectionMemoOn();
  RejectionMemo::Key key;
  RejectionMemo::State judged;
  Rejection known = Rejection::none;
  if (remember) {
    key = RejectionMemo::KeyOf(*set, **feature);
    judged = RejectionMemo::StateOf(body->GetBody());
    known = memo.Known(key, judged);
  }
  auto rememberAs = [&](Rejection rejection) {
    if (!judged.empty() && RejectionMemo::StateOf(body->GetBody()) == judged)
      memo.Remember(key, rejection, judged);
  };
  if (withSolids) {
    if (known == Rejection::noSolid) {
      ++counts.remembered;
      dropFeature();
      dropSet();
      return AFR_FOUND_NO_SOLID;
    }
    MOD_BODY solid = hooks.buildFeatureSolid(*feature);
    set->SetFscMethod((*feature)->GetFscMethod());
    if (solid.isNULL()) {
      ++counts.rejectedBuilds;
      rememberAs(Rejection::noSolid);
      dropFeature();
      dropSet();
      return AFR_FOUND_NO_SOLID;
    }
    (*feature)->SetSolid(solid);
  }
  std::set<int> created;
  for (AFR_FACE_NODE* n = (*feature)->GetCreatedFaces(); n; n = n->GetNext())
    created.insert(n->GetPartFace().data());
  if (!afr_bind_feature_faces(*feature)) {
    if (withSolids) ++counts.rejectedBuilds;
    dropFeature();
    dropSet();
    return AFR_FOUND_REJECTED;
  }
  if (NotifyAfr(FRAfrCallBackRows::PRESUPPRESS_ATOMIC_FORM_FEATURE, *feature) == 0) {
    dropFeature();
    return 0;
  }

  int applied = 1;
  if (withSolids && known == Rejection::notApplied &&
      afr_controls::getAfrVolumeIntrusionTest() != 1) {
    ++counts.remembered;
    applied = 0;
  } else if (withSolids) {
    MOD_BODY merge;
    const AFR_FEATURE_DESC& desc = set->GetDesc();
    if (desc.alternativeSolid && desc.sideLoopOption && hooks.buildAlternativeSolid)
      merge = hooks.buildAlternativeSolid(*feature);
    if (merge.isNULL()) merge = (*feature)->GetSolid().copy();
    applied = afr_apply_feature(*set, merge, body);
    if (applied) {
      ++counts.fills;
      memo.Forget();
      afr_refresh_neighbourhood(*set, body, afr_current_clue, seed);
    } else {
      ++counts.rejectedBuilds;
      if (afr_controls::getAfrVolumeIntrusionTest() != 1) rememberAs(Rejection::notApplied);
    }
  } else {
    TakenFaces().insert(created.begin(), created.end());
    g_retrySeed = true;
  }
  dropSet();

  MOD_BODY solid = (*feature)->GetSolid();
  if (!applied) {
    if (NotifyAfr(FRAfrCallBackRows::AFR_UPDATION_FAILURE, &solid) == 0) {
      dropFeature();
      return AFR_FOUND_STOP | AFR_FOUND_REJECTED;
    }
    return AFR_FOUND_REJECTED;
  }
  int status = AFR_FOUND_ACCEPTED;
  if (NotifyCommon(FRCommonCallBackRows::POST_ONE_FEATURE_EXTRACT, &solid) == 0)
    status |= AFR_FOUND_STOP;
  return status;
}
