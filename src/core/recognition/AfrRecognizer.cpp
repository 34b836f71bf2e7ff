#include "core/recognition/AfrRecognizer.h"

#include "base/messages/FRGuard.h"
#include "core/AfrBody.h"
#include "core/AfrFace.h"
#include "core/AfrLBody.h"
#include "core/control/AfrControls.h"
#include "core/control/AfrGlobals.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/features/AfrClueFaceSet.h"
#include "core/features/AfrFeatureCreate.h"
#include "core/recognition/AfrClueChain.h"
#include "core/recognition/AfrNotify.h"
#include "core/recognition/AfrRejectionMemo.h"
#include "core/solids/construction/FscChain.h"
#include "core/solids/construction/FscMethod.h"

int afr_local_run_flag = 0;

namespace {

using fr::core::NotifyAfr;
using fr::core::NotifyCommon;
using fr::core::Rejection;

int Passes() { return afr_controls::getAdvanceRecognitionPhase() ? 3 : 2; }

}  // namespace

// ---- The recogniser ----

AFR_RECOGNIZER::~AFR_RECOGNIZER() { afr_delete_clue_chain(m_head); }

void AFR_RECOGNIZER::Build() {
  afr_delete_clue_chain(m_head);
  m_head = afr_build_clue_chain(&m_run);
}

namespace {

// What tells the whole-body loop from the local one: where candidates come from, how one is
// tried, and (local) whether the selection is used up.
struct LoopKind {
  void (*collect)(feature_clue* clue, AFR_BODY* body, AFR_Lin_List* out);
  void (*collectQueued)(feature_clue* clue, AFR_BODY* body, AFR_Lin_List* queue, AFR_Lin_List* out);
  int (*tryOne)(AFR_FACE* face, AFR_BODY* body, AFR_Lin_List* features);
  bool local;
};

const LoopKind kWholeBody = {
    [](feature_clue* c, AFR_BODY* b, AFR_Lin_List* out) { c->collect_from_body(b, out); },
    [](feature_clue* c, AFR_BODY*, AFR_Lin_List* q, AFR_Lin_List* out) {
      c->collect_from_list(q, out);
    },
    afr_try_candidate, false};

AFR_LBODY* Local(AFR_BODY* body) { return static_cast<AFR_LBODY*>(body); }

const LoopKind kLocal = {[](feature_clue* c, AFR_BODY* b, AFR_Lin_List* out) {
                           c->collect_from_local_body(Local(b), out);
                         },
                         [](feature_clue* c, AFR_BODY* b, AFR_Lin_List* q, AFR_Lin_List* out) {
                           c->collect_from_list_local(Local(b), q, out);
                         },
                         [](AFR_FACE* f, AFR_BODY* b, AFR_Lin_List* features) {
                           return afr_try_local_candidate(f, Local(b), features);
                         },
                         true};

// The virtual blind hole clue seeds from pass 1 on: its faces are typed for it only then.
bool SkippedInPass(const feature_clue& clue, int pass) {
  return clue.clue_kind() == BLIND_VIRTUAL_HOLE && pass == 0;
}

// The passes over the chain: each clue's candidates from the body, and after each try the
// queued faces from the head up to that clue, starting over at the head after a new feature.
int RunPasses(feature_clue* head, AFR_BODY* body, AFR_Lin_List* features, const LoopKind& kind) {
  AFR_Lin_List& stack = *afr_glob_ptr->stack();
  AFR_Lin_List& queue = *afr_glob_ptr->queue();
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
      if (SkippedInPass(*clue, pass)) continue;
      kind.collect(clue, body, &stack);
      afr_current_clue = clue;
      int lastCount = body->GetBody().num_faces();
      int count = 0;
      int hits = 0;
      while (stack.num_entry() > 0 && result == 1) {
        auto* face = static_cast<AFR_FACE*>(stack.pop());
        result = kind.tryOne(face, body, features);
        if (kind.local && features->num_entry() > restartCount) {
          restartCount = features->num_entry();
          if (usedUp()) return result;
        }
        // Features that leave the body's faces as they were, found again and again, end the
        // queued pass: each new one starts it over from the head, so it would never end.
        bool stalled = false;
        for (feature_clue* c = head; c && result == 1 && !stalled; c = c->next()) {
          AFR_Lin_List candidates;
          kind.collectQueued(c, body, &queue, &candidates);
          afr_current_clue = c;
          while (candidates.num_entry() > 0 && result == 1) {
            auto* f = static_cast<AFR_FACE*>(candidates.pop());
            if (!queue.find(f)) continue;
            result = kind.tryOne(f, body, features);
            if (features->num_entry() > restartCount) {
              if (usedUp()) return result;
              candidates.clear();
              c = head;
              afr_current_clue = c;
              kind.collectQueued(c, body, &queue, &candidates);
              restartCount = features->num_entry();
              stalled = afr_faces_stalled(body->GetBody(), lastCount, count, hits) != 0;
              if (stalled) break;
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
  return RunPasses(m_head, body, features, kWholeBody);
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
  (void)RunPasses(m_head, body, features, kLocal);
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
  // Any answer other than 1 stops the loops; this one also tells the host's stop.
  if (NotifyAfr(FRAfrCallBackRows::PRE_FEATURE_EXTRACT, &handle) == 0) return AFR_FOUND_STOP | 1;
  AFR_ATOMIC_FEATURE* feature = nullptr;
  bool handed = false;
  const auto hand = [&] {
    handed = true;
    return afr_add_result_feature(feature, features);
  };
  const auto tryFace = [&] {
    int status = afr_current_clue ? afr_current_clue->find_feature(face, body, &feature) : 0;
    if (status & AFR_FOUND_STOP) {
      if (status & AFR_FOUND_ACCEPTED)
        (void)hand();
      else
        delete feature;
      return 0;
    }
    if (status & AFR_FOUND_ACCEPTED) {
      int add = hand();
      return (add & AFR_FOUND_STOP) ? 0 : 1;
    }
    if (status & (AFR_FOUND_NO_SOLID | AFR_FOUND_REJECTED)) delete feature;
    return 1;
  };
  // A failure thrown before the feature was handed on leaves it with no other owner.
  const auto dropUnhanded = [&] {
    if (!handed) delete feature;
    fr::NotifyException();
  };
  return fr::Guarded(1, tryFace, dropUnhanded);
}

int afr_try_local_candidate(AFR_FACE* face, AFR_LBODY* body, AFR_Lin_List* features) {
  if (!face) return 0;
  MOD_FACE handle = face->GetFace();
  (void)NotifyAfr(FRAfrCallBackRows::PRE_FEATURE_EXTRACT, &handle);
  AFR_ATOMIC_FEATURE* feature = nullptr;
  bool handed = false;
  const auto hand = [&] {
    handed = true;
    return afr_add_result_feature(feature, features);
  };
  const auto tryFace = [&] {
    int status = afr_current_clue ? afr_current_clue->find_feature(face, body, &feature) : 0;
    if (status & AFR_FOUND_STOP) {
      if ((status & AFR_FOUND_ACCEPTED) && feature)
        (void)hand();
      else
        delete feature;
      return 0;
    }
    if (status & AFR_FOUND_ACCEPTED) {
      int add = hand();
      return (add & AFR_FOUND_STOP) ? 0 : 1;
    }
    // A feature the completion left behind is not kept.
    delete feature;
    return 1;
  };
  // A failure thrown before the feature was handed on leaves it with no other owner.
  const auto dropUnhanded = [&] {
    if (!handed) delete feature;
    fr::NotifyException();
  };
  return fr::Guarded(1, tryFace, dropUnhanded);
}

int afr_add_result_feature(AFR_ATOMIC_FEATURE* feature, AFR_Lin_List* features) {
  if (!feature || !features) return AFR_FOUND_ACCEPTED;
  int status = AFR_FOUND_ACCEPTED;
  if (afr_controls::getBreakChain() == 1 && afr_is_breakable_chain(feature)) {
    AFR_Lin_List pieces;
    if (afr_break_feature_chain(feature, pieces)) {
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

namespace {

// One completion of a face set into a feature of the part: the caller's face-set and feature
// slots, and what the run remembers of the candidate. Each step answers the status word to
// return, or kGoOn.
class FeatureCompletion {
 public:
  FeatureCompletion(AFR_FACE* seed, AFR_BODY* body, AFR_CLUE_FACESET** faceSet,
                    AFR_ATOMIC_FEATURE** feature, fr::core::RecognitionRun* run)
      : m_seed(seed),
        m_body(body),
        m_faceSet(faceSet),
        m_set(*faceSet),
        m_feature(feature),
        m_run(run) {}

  int Complete() {
    for (int (FeatureCompletion::*step)() :
         {&FeatureCompletion::CreateFeature, &FeatureCompletion::JudgeLocally,
          &FeatureCompletion::BuildSolid, &FeatureCompletion::BindFaces,
          &FeatureCompletion::AskHost}) {
      const int status = (this->*step)();
      if (status != kGoOn) return status;
    }
    const bool applied = ApplyToPart();
    DropSet();
    return Report(applied);
  }

 private:
  static constexpr int kGoOn = -1;

  // Types the face set's faces and makes the feature record from it.
  int CreateFeature() {
    *m_feature = nullptr;
    m_set->TypeFaces();
    *m_feature = afr_create_feature(*m_set);
    if (*m_feature) return kGoOn;
    DropSet();
    return AFR_FOUND_NO_FEATURE;
  }

  // A local run's body may refuse the feature; in probable mode it takes or refuses it
  // without a solid.
  int JudgeLocally() {
    if (!afr_local_run_flag || !m_body) return kGoOn;
    int status = 0;
    if (!m_body->AcceptFaceSet(*m_feature, status)) {
      DropBoth();
      return status | AFR_FOUND_NO_FEATURE;
    }
    if (!m_body->IsProbableMode()) return kGoOn;
    DropSet();
    if (m_body->AcceptProbableFeature(*m_feature)) {
      m_body->ConsumeFeatureFaces(*m_feature);
      return AFR_FOUND_ACCEPTED;
    }
    DropFeature();
    return AFR_FOUND_NO_FEATURE;
  }

  // A candidate turned down before in the state the part is in now meets the same end: its
  // solid is not built again when it had none, and its fill is not tried again. A rejection
  // is remembered only when the part came out of the judging as it went in; a failed fill
  // only while the volume test, which asks the host, is off.
  void RecallRejection() {
    if (!m_run || !m_run->rememberRejections || !m_body) return;
    m_key = fr::core::RejectionMemo::KeyOf(*m_set, **m_feature);
    m_judged = fr::core::RejectionMemo::StateOf(m_body->GetBody());
    m_known = m_run->rejections.Known(m_key, m_judged);
  }
  void RememberAs(Rejection rejection) {
    if (!m_judged.empty() && fr::core::RejectionMemo::StateOf(m_body->GetBody()) == m_judged)
      m_run->rejections.Remember(m_key, rejection, m_judged);
  }
  void Count(int fr::core::LoopCounts::*counter) {
    if (m_run) ++(m_run->counts.*counter);
  }

  int BuildSolid() {
    RecallRejection();
    if (m_known == Rejection::noSolid) {
      Count(&fr::core::LoopCounts::remembered);
      DropBoth();
      return AFR_FOUND_NO_SOLID;
    }
    MOD_BODY solid = fsc_build_feature_solid(
        *m_feature, m_run && m_run->rememberRejections ? &m_run->deletions : nullptr);
    m_set->SetFscMethod((*m_feature)->GetFscMethod());
    if (solid.isNULL()) {
      Count(&fr::core::LoopCounts::rejectedBuilds);
      RememberAs(Rejection::noSolid);
      DropBoth();
      return AFR_FOUND_NO_SOLID;
    }
    (*m_feature)->SetSolid(solid);
    return kGoOn;
  }

  int BindFaces() {
    if (afr_bind_feature_faces(*m_feature)) return kGoOn;
    Count(&fr::core::LoopCounts::rejectedBuilds);
    DropBoth();
    return AFR_FOUND_REJECTED;
  }

  // The host's refusal drops the feature; the caller deletes the face set then.
  int AskHost() {
    if (NotifyAfr(FRAfrCallBackRows::PRESUPPRESS_ATOMIC_FORM_FEATURE, *m_feature) != 0)
      return kGoOn;
    DropFeature();
    return 0;
  }

  // Fills the feature into the part (the alternative solid when the face set asks for one);
  // a fill remembered as failed is not tried while the volume test is off.
  bool ApplyToPart() {
    const bool volumeTest = afr_controls::getAfrVolumeIntrusionTest() == 1;
    if (m_known == Rejection::notApplied && !volumeTest) {
      Count(&fr::core::LoopCounts::remembered);
      return false;
    }
    MOD_BODY merge;
    const AFR_FEATURE_DESC& desc = m_set->GetDesc();
    if (desc.alternativeSolid && desc.sideLoopOption)
      merge = fsc_build_alternative_solid(*m_feature);
    if (merge.isNULL()) merge = (*m_feature)->GetSolid().copy();
    if (!m_set->ApplyFeature(merge, m_body)) {
      Count(&fr::core::LoopCounts::rejectedBuilds);
      if (!volumeTest) RememberAs(Rejection::notApplied);
      return false;
    }
    Count(&fr::core::LoopCounts::fills);
    if (m_run) m_run->rejections.Forget();
    m_set->RefreshNeighbourhood(m_body, afr_current_clue, m_seed);
    return true;
  }

  int Report(bool applied) {
    MOD_BODY solid = (*m_feature)->GetSolid();
    if (!applied) {
      if (NotifyAfr(FRAfrCallBackRows::AFR_UPDATION_FAILURE, &solid) != 0)
        return AFR_FOUND_REJECTED;
      DropFeature();
      return AFR_FOUND_STOP | AFR_FOUND_REJECTED;
    }
    int status = AFR_FOUND_ACCEPTED;
    if (NotifyCommon(FRCommonCallBackRows::POST_ONE_FEATURE_EXTRACT, &solid) == 0)
      status |= AFR_FOUND_STOP;
    return status;
  }

  void DropSet() {
    delete m_set;
    m_set = nullptr;
    *m_faceSet = nullptr;
  }
  void DropFeature() {
    delete *m_feature;
    *m_feature = nullptr;
  }
  void DropBoth() {
    DropFeature();
    DropSet();
  }

  AFR_FACE* m_seed;
  AFR_BODY* m_body;
  AFR_CLUE_FACESET** m_faceSet;
  AFR_CLUE_FACESET* m_set;
  AFR_ATOMIC_FEATURE** m_feature;
  fr::core::RecognitionRun* m_run;
  fr::core::RejectionMemo::Key m_key;
  fr::core::RejectionMemo::State m_judged;
  Rejection m_known = Rejection::none;
};

}  // namespace

int afr_complete_feature(AFR_FACE* seed, AFR_BODY* body, AFR_CLUE_FACESET** faceSet,
                         AFR_ATOMIC_FEATURE** feature, fr::core::RecognitionRun* run) {
  if (!faceSet || !*faceSet || !feature) return AFR_FOUND_NO_FACESET;
  return FeatureCompletion(seed, body, faceSet, feature, run).Complete();
}
