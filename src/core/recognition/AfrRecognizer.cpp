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

#include <cstdio>
#include <set>

int afr_local_run_flag = 0;

namespace {

using fr::core::NotifyAfr;
using fr::core::NotifyCommon;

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

// A try whose completion asks for its seed again puts it back on the list it came from.
int TryAndRetry(AFR_FACE* face, AFR_BODY* body, AFR_Lin_List* features, AFR_Lin_List& from) {
  g_retrySeed = false;
  int result = afr_try_candidate(face, body, features);
  if (g_retrySeed && result == 1) from.push(face);
  g_retrySeed = false;
  return result;
}

int TryLocalAndRetry(AFR_FACE* face, AFR_LBODY* body, AFR_Lin_List* features, AFR_Lin_List& from) {
  g_retrySeed = false;
  int result = afr_try_local_candidate(face, body, features);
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

int AFR_RECOGNIZER::Recognize(AFR_BODY* body, AFR_Lin_List* features) {
  if (!afr_glob_ptr || !body || !features) return 0;
  AFR_Lin_List& stack = *afr_glob_ptr->stack();
  AFR_Lin_List& queue = *afr_glob_ptr->queue();
  TakenFaces().clear();
  int result = 1;
  int restartCount = 0;
  for (int pass = 0; pass < Passes(); ++pass) {
    afr_glob_ptr->SetPass(pass);
    if (pass > 0) body->PreparePass();
    for (feature_clue* clue = m_head; clue; clue = clue->next()) {
      if (clue->clue_kind() == 5 && pass == 0) continue;
      clue->collect_from_body(body, &stack);
      afr_current_clue = clue;
      int lastCount = body->GetBody().num_faces();
      int count = 0;
      int hits = 0;
      while (stack.num_entry() > 0 && result == 1) {
        auto* face = static_cast<AFR_FACE*>(stack.pop());
        result = TryAndRetry(face, body, features, stack);
        // The faces the feature changed, from the head up to this clue.
        for (feature_clue* c = m_head; c && result == 1; c = c->next()) {
          AFR_Lin_List candidates;
          c->collect_from_list(&queue, &candidates);
          afr_current_clue = c;
          while (candidates.num_entry() > 0 && result == 1) {
            auto* f = static_cast<AFR_FACE*>(candidates.pop());
            if (!queue.find(f)) continue;
            result = TryAndRetry(f, body, features, candidates);
            if (features->num_entry() > restartCount) {
              candidates.clear();
              c = m_head;
              afr_current_clue = c;
              c->collect_from_list(&queue, &candidates);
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
  TakenFaces().clear();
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
  if (body->IsProbableMode()) (void)ProbablePass(body, features);
  AFR_Lin_List& stack = *afr_glob_ptr->stack();
  AFR_Lin_List& queue = *afr_glob_ptr->queue();
  TakenFaces().clear();
  int result = 1;
  int restartCount = 0;
  auto done = [&] {
    TakenFaces().clear();
    return result;
  };
  for (int pass = 0; pass < Passes(); ++pass) {
    afr_glob_ptr->SetPass(pass);
    if (pass > 0) body->PreparePass();
    for (feature_clue* clue = m_head; clue; clue = clue->next()) {
      if (clue->clue_kind() == 5 && pass == 0) continue;
      clue->collect_from_local_body(body, &stack);
      afr_current_clue = clue;
      int lastCount = body->GetBody().num_faces();
      int count = 0;
      int hits = 0;
      while (stack.num_entry() > 0 && result == 1) {
        auto* face = static_cast<AFR_FACE*>(stack.pop());
        result = TryLocalAndRetry(face, body, features, stack);
        if (features->num_entry() > restartCount) {
          restartCount = features->num_entry();
          if (body->RemainingLocalFaces() == 0) return done();
        }
        for (feature_clue* c = m_head; c && result == 1; c = c->next()) {
          AFR_Lin_List candidates;
          c->collect_from_list_local(body, &queue, &candidates);
          afr_current_clue = c;
          while (candidates.num_entry() > 0 && result == 1) {
            auto* f = static_cast<AFR_FACE*>(candidates.pop());
            if (!queue.find(f)) continue;
            result = TryLocalAndRetry(f, body, features, candidates);
            if (features->num_entry() > restartCount) {
              if (body->RemainingLocalFaces() == 0) return done();
              candidates.clear();
              c = m_head;
              afr_current_clue = c;
              c->collect_from_list_local(body, &queue, &candidates);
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
  return done();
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
  if (withSolids) {
    MOD_BODY solid = hooks.buildFeatureSolid(*feature);
    set->SetFscMethod((*feature)->GetFscMethod());
    if (solid.isNULL()) {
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
    dropFeature();
    dropSet();
    return AFR_FOUND_REJECTED;
  }
  if (NotifyAfr(FRAfrCallBackRows::PRESUPPRESS_ATOMIC_FORM_FEATURE, *feature) == 0) {
    dropFeature();
    return 0;
  }

  int applied = 1;
  if (withSolids) {
    MOD_BODY merge;
    const AFR_FEATURE_DESC& desc = set->GetDesc();
    if (desc.alternativeSolid && desc.sideLoopOption && hooks.buildAlternativeSolid)
      merge = hooks.buildAlternativeSolid(*feature);
    if (merge.isNULL()) merge = (*feature)->GetSolid().copy();
    applied = afr_apply_feature(*set, merge, body);
    if (applied) afr_refresh_neighbourhood(*set, body, afr_current_clue, seed);
  } else {
    TakenFaces().insert(created.begin(), created.end());
    g_retrySeed = true;
  }
  dropSet();

  MOD_BODY solid = (*feature)->GetSolid();
  if (!applied) {
    char text[64];
    std::snprintf(text, sizeof text, "Update failed! Solid was created using method #%d",
                  (*feature)->GetFscMethod());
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
