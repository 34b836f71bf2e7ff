/*
 * Runs feature recognition on a modeler body and packs what was found into a result list behind an
 * opaque pointer. The public entries funnel into Recognise, which snapshots the session's bodies,
 * calls the whole-body or local driver under a guard, and then builds the list, deletes stray
 * bodies and releases blend data. Both drivers prepare a working copy and a face model, then share
 * RunOn. The probable-feature functions at the end take a shorter path, with a local model
 * directly on the given body and no result list. Local and probable runs share the global
 * afr_local_run_flag, which is set before the guarded work and cleared after it.
 */
#include "core/recognition/AfrRecognition.h"

#include "base/messages/FRGuard.h"
#include "blends/CflSession.h"
#include "core/AfrBody.h"
#include "core/AfrFace.h"
#include "core/AfrFilletedFeature.h"
#include "core/AfrLBody.h"
#include "core/api/AfrResults.h"
#include "core/control/AfrControls.h"
#include "core/control/AfrGlobals.h"
#include "core/control/AfrSession.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/features/AfrFeatureCreate.h"
#include "core/features/AfrInteractions.h"
#include "core/recognition/AfrNotify.h"
#include "core/recognition/AfrRecognizer.h"
#include "core/recognition/AfrRejectionMemo.h"
#include "core/solids/shapes/AfrFeatureList.h"
#include "core/solids/shapes/AfsShape.h"
#include "kernel/fr_pcurves.h"
#include "modeler/handles/MILControls.h"

#include <memory>
#include <set>
#include <utility>

namespace {

// A null body gives an empty list, so callers need no check of their own.
AFRList<int> FacesOf(const MOD_BODY& body) {
  AFRList<int> tags;
  MODENT_LIST faces;
  if (!body.isNULL()) body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) tags.add(faces.get(i));
  return tags;
}

// Frees the features as well as emptying the list; clearing it leaves no dangling pointers for a
// later count or loop.
void DeleteFeatures(AFR_Lin_List& features) {
  for (int i = 0; i < features.num_entry(); ++i)
    delete static_cast<AFR_ATOMIC_FEATURE*>(features[i]);
  features.clear();
}

// The common part of both drivers once the face model is built.
int RunOn(AFR_BODY& model, AFR_Lin_List& features, MOD_BODY* resultBody, bool local,
          fr::core::RecognitionRun& run) {
  // A model that fails to initialise ends the run before any host notification is sent.
  if (model.Initialise() != 1) return 0;
  if (afr_controls::getEstimateFeatures() == 1) {
    int count = 0;
    for (int i = 0; i < model.GetFaceCount(); ++i) {
      // A missing face counts as untyped and so stays out of the estimate.
      int t = model.GetFace(i) ? model.GetFace(i)->GetFaceType() : AFR_NO_FACE_TYPE;
      if (t == CEF || t == SEF || t == SEF1 || t == SEF2) ++count;
    }
    // Two matching faces count as one feature, rounded up: 5 faces give (5 + 1) / 2 = 3, and 4
    // give 2.
    int estimate = (count + 1) / 2;
    (void)fr::core::NotifyAfr(FRAfrCallBackRows::AFF_POTENTIAL_FEAT_COUNT, &estimate);
  }
  AFR_RECOGNIZER recognizer(run);
  recognizer.Build();
  // The downcast holds because only the local driver passes local as true, and its model is an
  // AFR_LBODY.
  if (local)
    (void)recognizer.RecognizeLocal(static_cast<AFR_LBODY*>(&model), &features);
  else
    (void)recognizer.Recognize(&model, &features);
  (void)fr::core::NotifyCommon(FRCommonCallBackRows::POST_RECOGNITION, resultBody);
  if (afr_controls::getRecogniseBaseFeature()) {
    // Taken after recognition, so the base feature is made from the body with the fills already
    // applied. It is pushed like any other feature, so it alone is enough to make the run count as
    // successful. When no feature comes of it, the copy is deleted at once.
    MOD_BODY copy = resultBody->copy();
    AFR_ATOMIC_FEATURE* base = copy.isNULL() ? nullptr : afr_make_base_feature(copy);
    if (base)
      features.push(base);
    else if (!copy.isNULL())
      (void)copy.delete_body();
  }
  afr_remove_body_partlinks(*resultBody);
  return 1;
}

// Turns the features into the result list, which owns the result body.
AFR_FEATURE_LIST* BuildResult(AFR_Lin_List& features, const MOD_BODY& resultBody) {
  (void)fr::GuardedRun([&] { afr_find_interactions(features); }, fr::NotifyException);
  auto* list = new AFR_FEATURE_LIST(resultBody);
  // Declared outside the guarded call because the failure handler and the cleanup loop both go on
  // from it. With 5 features and a failure at index 2, the handler moves i to 3, so 3 and 4 are
  // deleted below while 2 is left to the list.
  int i = 0;
  (void)fr::GuardedRun(
      [&] {
        for (; i < features.num_entry(); ++i)
          AppendFeatureShape(*list, static_cast<AFR_ATOMIC_FEATURE*>(features[i]));
      },
      [&] {
        fr::NotifyException();
        ++i;  // the list took the feature it was given
      });
  // Features the list did not take are deleted here.
  for (; i < features.num_entry(); ++i) delete static_cast<AFR_ATOMIC_FEATURE*>(features[i]);
  // By now each pointer belongs to the list or has been deleted, so the caller must not find it
  // here again.
  features.clear();
  if (afr_controls::getFTreeCreation() == 1)
    (void)fr::GuardedRun([&] { list->BuildFeatureTree(); }, fr::NotifyException);
  // A failed tree build is only notified; the list is still returned with its features.
  return list;
}

// The feature of the result entry at the index (from 0); null for an empty slot.
AFR_ATOMIC_FEATURE* FeatureAt(const AFR_FEATURE_LIST& list, int index) {
  const AFS* shape = list.At(index);
  return shape ? shape->GetFeature() : nullptr;
}

// Deletes every body of the session that is neither in before nor kept.
void DeleteBodiesSince(const MODENT_LIST& before, std::set<int> keep) {
  // The set is a by-value copy, so adding the earlier bodies to it does not touch the caller's.
  for (int i = 0; i < before.num_ents(); ++i) keep.insert(before.get(i));
  MODENT_LIST now;
  (void)getBodiesInSession(now);
  for (int i = 0; i < now.num_ents(); ++i) {
    if (keep.count(now.get(i))) continue;
    MOD_BODY leftover(now.get(i));
    (void)leftover.delete_body();
  }
}

// Deletes every body the run made but the result body and the feature solids of the result.
void DeleteLeftovers(const MODENT_LIST& before, int resultBody, const AFR_FEATURE_LIST& list) {
  // Solids are kept by tag through the list, so this must run after the list has been filled;
  // before that they would look like leftovers.
  std::set<int> keep{resultBody};
  for (int i = 0, n = list.Count(); i < n; ++i) {
    if (AFR_ATOMIC_FEATURE* feature = FeatureAt(list, i)) keep.insert(feature->GetSolid().data());
  }
  DeleteBodiesSince(before, std::move(keep));
}

// Needs the result list complete and its solids alive: attributes are detached from the faces of
// the result body and of each feature solid, after the blends of the input's faces are released.
void ReleaseBlends(const MOD_BODY& input, const MOD_BODY& resultBody,
                   const AFR_FEATURE_LIST& list) {
  if (!fr::core::FilletedFeatureOn()) return;
  ReleaseBlendsOfFaces(FacesOf(input));
  AFRList<int> faces = FacesOf(resultBody);
  for (int i = 0, n = list.Count(); i < n; ++i) {
    if (AFR_ATOMIC_FEATURE* feature = FeatureAt(list, i)) {
      AFRList<int> solidFaces = FacesOf(feature->GetSolid());
      for (int k = 0; k < solidFaces.num_entry(); ++k) faces.add(solidFaces[k]);
    }
  }
  DetachBlendAttributes(faces);
}

// The path without features: the working copy goes.
int NoFeature(const MOD_BODY& input, MOD_BODY* resultBody, int& resultTag, void*& result,
              bool endBlends) {
  if (fr::core::FilletedFeatureOn()) ReleaseBlendsOfFaces(FacesOf(input));
  if (resultBody) {
    // Two separate deletions: delete_body removes the body from the modeler, and the delete below
    // frees only the handle object.
    if (!resultBody->isNULL()) (void)resultBody->delete_body();
    delete resultBody;
  }
  resultTag = 0;
  result = nullptr;
  if (endBlends) (void)CflTerminateSession();
  return 0;
}

}  // namespace

int afr_run_atomic_recognition(const MOD_BODY& body, AFR_Lin_List& features, MOD_BODY*& resultBody,
                               fr::core::RecognitionRun& run) {
  // Allocated before the first early return, so the caller gets a handle to delete even when the
  // body is null or the copy fails.
  resultBody = new MOD_BODY();
  if (body.isNULL()) return 0;
  (void)RecogniseBlendsOfBody(body.data());
  *resultBody = afr_copy_body_with_partlinks(body);
  if (resultBody->isNULL()) return 0;
  // The caller's body stays as it was: only the copy is regularised.
  if (afr_controls::getAllowRemoveRedundantTopology() == 1)
    (void)resultBody->removeRedundantTopology();
  // Every feature filled in is a boolean over the whole copy.
  (void)FR_KERNEL_BODY_store_plane_pcurves(resultBody->data());
  // Declared ahead of the model so that it is destroyed after it. The recogniser's loops take
  // their stack and queue through afr_glob_ptr and do nothing when that is null.
  afr_globals globals;
  AFR_BODY model(*resultBody);
  return RunOn(model, features, resultBody, false, run);
}

// Differs from the whole-body driver in recognising blends only on the selected faces, in never
// removing redundant topology from the copy, and in giving the model the selection and its growth
// settings.
int afr_run_local_atomic_recognition(const MOD_BODY& body, const MODENT_LIST& faces, int mode,
                                     int param, AFR_Lin_List& features, MOD_BODY*& resultBody,
                                     fr::core::RecognitionRun& run) {
  resultBody = new MOD_BODY();
  if (body.isNULL()) return 0;
  AFRList<int> selected;
  for (int i = 0; i < faces.num_ents(); ++i) selected.add(faces.get(i));
  (void)RecogniseBlendsOfFaces(selected);
  *resultBody = afr_copy_body_with_partlinks(body);
  if (resultBody->isNULL()) return 0;
  (void)FR_KERNEL_BODY_store_plane_pcurves(resultBody->data());
  afr_globals globals;
  AFR_LBODY model(*resultBody, faces, 0);
  model.SetRegionGrowth(mode);
  model.SetRegionGrowthMode(param);
  return RunOn(model, features, resultBody, true, run);
}

namespace {

// Null localFaces selects the whole-body run, in which mode and param are unused. Returns the
// number of features, with resultTag and result set only when that is above 0.
int Recognise(int body, const AFRList<int>* localFaces, int mode, int param, int& resultTag,
              void*& result, fr::core::RecognitionRun& run) {
  resultTag = 0;
  result = nullptr;
  // Must be taken before anything is created: whatever is in the session later but not in this
  // snapshot is treated as made by the run and may be deleted.
  MODENT_LIST before;
  (void)getBodiesInSession(before);
  MOD_BODY input(body);
  AFR_Lin_List features;
  MOD_BODY* resultBody = nullptr;
  (void)fr::GuardedRun(
      [&] {
        if (localFaces) {
          MODENT_LIST faces;
          for (int i = 0; i < localFaces->num_entry(); ++i) faces.add((*localFaces)[i]);
          // FeatureCompletion consults this flag before it lets the local model judge a feature.
          afr_local_run_flag = 1;
          (void)afr_run_local_atomic_recognition(input, faces, mode, param, features, resultBody,
                                                 run);
        } else {
          (void)afr_run_atomic_recognition(input, features, resultBody, run);
        }
      },
      fr::NotifyException);
  // Reset outside the guard, so a run that threw does not leave the next one marked as local.
  afr_local_run_flag = 0;
  // Read now because BuildResult empties the list, and this count is what the function returns.
  const int n = features.num_entry();
  // The driver's own return value is ignored; features and a body decide. A run that threw after
  // finding some features therefore still yields a result.
  if (n == 0 || !resultBody || resultBody->isNULL()) {
    DeleteFeatures(features);
    const int none = NoFeature(input, resultBody, resultTag, result, true);
    // A run stopped part-way leaves the bodies it was working on.
    DeleteBodiesSince(before, {});
    return none;
  }
  resultTag = resultBody->data();
  AFR_FEATURE_LIST* list = BuildResult(features, *resultBody);
  result = list;
  DeleteLeftovers(before, resultTag, *list);
  ReleaseBlends(input, *resultBody, *list);
  // Frees the handle only; the body itself lives on under resultTag and belongs to the list.
  delete resultBody;
  if (!localFaces) {
    (void)CflTerminateSession();
    return n;
  }
  // A local run is kept only when a feature has a face among the selected ones.
  std::set<int> selected;
  for (int i = 0; i < localFaces->num_entry(); ++i) selected.insert((*localFaces)[i]);
  for (int i = 0, m = list->Count(); i < m; ++i) {
    AFR_ATOMIC_FEATURE* feature = FeatureAt(*list, i);
    if (!feature) continue;
    // Compared by part face, because the caller's selection holds tags of the input body and not
    // of the working copy. One match among the created or shared faces of one feature keeps the
    // whole result.
    for (AFR_FACE_NODE* node = feature->GetCreatedFaces(); node; node = node->GetNext())
      if (selected.count(node->GetPartFace().data())) return n;
    for (AFR_FACE_NODE* node = feature->GetSharedFaces(); node; node = node->GetNext())
      if (selected.count(node->GetPartFace().data())) return n;
  }
  (void)afr_delete_atomic_features(list);
  // The list and the result body went with the deletion above, so neither may reach the caller.
  result = nullptr;
  resultTag = 0;
  (void)CflTerminateSession();
  return 0;
}

}  // namespace

// Each call starts with a fresh run, so no remembered rejection carries over from an earlier one.
int afr_recog_atomic_features(int body, int& resultBody, void*& result) {
  fr::core::RecognitionRun run;
  return Recognise(body, nullptr, 0, 0, resultBody, result, run);
}

int afr_recog_local_atomic_features(int body, AFRList<int>& faces, int& resultBody, void*& result,
                                    int mode, int param) {
  fr::core::RecognitionRun run;
  return Recognise(body, &faces, mode, param, resultBody, result, run);
}

namespace fr::core {

// The caller supplies the run and can read its counters afterwards.
int RecogniseAtomicFeatures(int body, int& resultBody, void*& result, RecognitionRun& run) {
  return Recognise(body, nullptr, 0, 0, resultBody, result, run);
}

}  // namespace fr::core

int afr_delete_atomic_features(void* result) {
  if (!result) return 1;
  (void)fr::GuardedRun([&] { delete static_cast<AFR_FEATURE_LIST*>(result); }, fr::NotifyException);
  // A failure while deleting is notified to the host but still answers 1.
  return 1;
}

// ---- Probable features: on the given body itself, no copy ----

int LAFRFindProbableFeatures(int body, MODENT_LIST& faces, AFR_Lin_List& features, int) {
  afr_local_run_flag = 1;
  int n = 0;
  const bool ran = fr::GuardedRun(
      [&] {
        afr_globals globals;
        // In probable mode the completion step accepts or refuses a feature before any solid is
        // built, so nothing is filled into the caller's body.
        AFR_LBODY model(MOD_BODY(body), faces, 1);
        // Leaves the lambda normally, so ran is true and the answer stays 0.
        if (model.Initialise() != 1) return;
        model.SetProbableFeatures(&features);
        fr::core::RecognitionRun run;
        AFR_RECOGNIZER recognizer(run);
        recognizer.Build();
        (void)recognizer.RecognizeLocal(&model, &features);
        n = features.num_entry();
      },
      fr::NotifyException);
  // After a failure, the features already in the list are still counted and remain for the caller
  // to delete.
  if (!ran) n = features.num_entry();
  afr_local_run_flag = 0;
  return n;
}

// The index runs from 0; a bad index or an empty slot gives 0 and leaves faces untouched. Faces
// are added to what the list already holds, and the return value is the feature's own created
// count, not the size of the list.
int LAFRGetProbFeatureEntityList(int i, AFR_Lin_List& features, AFRList<int>& faces) {
  if (i < 0 || i >= features.num_entry()) return 0;
  auto* feature = static_cast<AFR_ATOMIC_FEATURE*>(features[i]);
  if (!feature) return 0;
  for (AFR_FACE_NODE* n = feature->GetCreatedFaces(); n; n = n->GetNext())
    (void)faces.add(n->GetPartFace().data());
  return feature->GetCreatedCount();
}

void LAFRDeleteProbFeatures(AFR_Lin_List& features) { DeleteFeatures(features); }

// Splits the faces by whether the first n features created them. With faces 11, 12, 13 and one
// feature that created 12 and 20, rest becomes 11, 13 and created gains 12 and 20. rest is rebuilt
// on each call, while created is only appended to.
void LAFRBuildCreatedEntList(AFRList<int>& faces, void* result, int n, AFRList<int>& rest,
                             AFRList<int>& created) {
  rest.clear();
  rest.add(faces);
  // Without a result nothing counts as created, so rest keeps all the given faces.
  if (!result) return;
  for (int i = 0; i < n; ++i) {
    const int id = afr_get_atomic_featureID(result, i);
    // Features are indexed from 0 but their created faces from 1, hence the inclusive upper bound.
    for (int j = 1, m = afr_get_nof_created_faces(result, id); j <= m; ++j) {
      const int face = afr_get_created_face_on_part(result, id, j);
      created.push(face);
      (void)rest.remove(face);
    }
  }
}
