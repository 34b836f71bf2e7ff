#pragma once

// The recognition loop: every clue of the chain in turn collects its candidate faces and
// tries them one by one; after each accepted feature the faces its merge changed are tried
// again, the walk starting over from the head of the chain. Trying a candidate asks the
// host whether to go on, lets the clue grow a feature, and completes it: the feature's
// solid, the host's consent, the merge into the working body, the report. Every step
// reports to the host ("AFR" and "Common" rows); an answer 0 stops the run, except where
// a row says it refuses one feature. The status word's bits are in AfrClueChain.h. The
// recogniser works in the run the driver gives it (AfrRejectionMemo.h): every clue of its
// chain completes its features there.

#include "base/containers/AFRList.h"
#include "base/containers/AFR_Lin_List.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

class AFR_ATOMIC_FEATURE;
class AFR_BODY;
class AFR_CLUE_FACESET;
class AFR_FACE;
class AFR_LBODY;
class feature_clue;

namespace fr::core {
struct RecognitionRun;
}

class AFR_RECOGNIZER {
 public:
  // The run is borrowed: it outlives the recogniser.
  explicit AFR_RECOGNIZER(fr::core::RecognitionRun& run) : m_run(run) {}
  AFR_RECOGNIZER(const AFR_RECOGNIZER&) = delete;
  AFR_RECOGNIZER& operator=(const AFR_RECOGNIZER&) = delete;
  ~AFR_RECOGNIZER();

  // Builds the chain for the controls as they are now.
  void Build();
  feature_clue* GetHead() const { return m_head; }

  // 0 outside a run (no stack or queue); else 1 when the loop ran to its end, another
  // value when the host stopped it.
  int Recognize(AFR_BODY* body, AFR_Lin_List* features);
  // The local loop (and the probable pass first in probable mode): 1.
  int RecognizeLocal(AFR_LBODY* body, AFR_Lin_List* features);

 private:
  int ProbablePass(AFR_LBODY* body, AFR_Lin_List* features);

  fr::core::RecognitionRun& m_run;
  feature_clue* m_head = nullptr;
};

// 1 to go on, anything else to stop.
int afr_try_candidate(AFR_FACE* face, AFR_BODY* body, AFR_Lin_List* features);
// 1 to go on, 0 to stop.
int afr_try_local_candidate(AFR_FACE* face, AFR_LBODY* body, AFR_Lin_List* features);
// The status word. The face set is deleted and nulled on every path but the host's refusal
// (status 0), where the caller deletes it. The run remembers and counts what was turned
// down (null: nothing is remembered or counted).
int afr_complete_feature(AFR_FACE* seed, AFR_BODY* body, AFR_CLUE_FACESET** faceSet,
                         AFR_ATOMIC_FEATURE** feature, fr::core::RecognitionRun* run);
// Appends the feature (or the pieces of a broken chain): 0xF, with the stop bits when the
// host answered 0.
int afr_add_result_feature(AFR_ATOMIC_FEATURE* feature, AFR_Lin_List* features);
// 1 once the body's face count has stayed the same over more than five restarts.
int afr_faces_stalled(const MOD_BODY& body, int& lastCount, int& count, int& hits);

// 1 while a local or probable-features run is inside its driver.
extern int afr_local_run_flag;

// ---- The probable-feature functions (on the given body itself, no copy) ----
int LAFRFindProbableFeatures(int body, MODENT_LIST& faces, AFR_Lin_List& features, int unused);
int LAFRGetProbFeatureEntityList(int i, AFR_Lin_List& features, AFRList<int>& faces);
void LAFRDeleteProbFeatures(AFR_Lin_List& features);
void LAFRBuildCreatedEntList(AFRList<int>& faces, void* result, int n, AFRList<int>& rest,
                             AFRList<int>& created);
