/*
 * Recognises hole chains on a body by growing one from each candidate face in turn until no
 * candidates remain. Faces used by a finished chain or a partial feature leave the candidates, so
 * they do not seed again. Partial features can be merged into further chains at the end. Both
 * entry functions prepare the candidates and hand over to Run, which also clears the run's markers
 * and returns the chain count.
 */
#include "holes/generic/FGHoleEntry.h"

#include "holes/generic/FGHoleMessages.h"
#include "holes/generic/FGHoleRecognizer.h"

#include "core/control/AfrMarkers.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

#include <memory>

namespace {

void RemoveWallFaces(const FAtomicHoleFeature& feature, MODENT_LIST& candidates) {
  MODENT_LIST faces;
  feature.GetFaces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) (void)candidates.remove(faces.get(i));
}

// The partial features a run without merging produced: nothing chains them.
void DeletePartials(AFR_Lin_List& partials) {
  for (int i = 0; i < partials.num_entry(); ++i)
    delete static_cast<FPartialAtomicHoleFeature*>(partials[i]);
  partials.clear();
}

void DeleteFeatures(AFRList<FAtomicHoleFeature*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) delete features[i];
  features.clear();
}

// The markers live for one run only.
void RemoveRunMarkers(const MOD_BODY& body) {
  afr_detach_body_ghlmof_attribs(body);
  (void)afr_delete_ghlmof_attrib_objects();
  afr_detach_body_ghlface_attribs(body);
  (void)afr_delete_ghlface_attrib_objects();
}

void Recognise(MODENT_LIST& candidates, const FGHoleOptions* options, FGHoleChainList& chains,
               FGHoleChainList& mergedChains) {
  FGHoleRecognizer recogniser(MOD_BODY(), options);
  AFR_Lin_List partials;
  int partialMark = 0;
  int nextId = 0;
  recogniser.PrefilterPartialFaces(candidates);
  while (candidates.num_ents() > 0) {
    // The seed is removed before growing, so each pass shortens the list and the loop ends even if
    // no seed succeeds.
    const int seed = candidates.get(0);
    (void)candidates.remove(seed);
    AFRList<FAtomicHoleFeature*> features;
    const int status = recogniser.GrowChainFromSeed(MOD_FACE(seed), features, partials);
    if (status == 0 && features.num_entry() > 0) {
      // The chain owns the features from here on, whereas those of a failed seed are deleted
      // below. Failed seeds use up no id.
      auto* chain = new FFeatureCoaxChain(features, nextId++);
      FGHoleNotify(FGHoleCallBackRows::GHL_POST_COAX_CHAIN_RECOG);
      chains.push(chain);
      for (int i = 0; i < chain->num_entry(); ++i)
        if (chain->GetFeature(i)) RemoveWallFaces(*chain->GetFeature(i), candidates);
    } else {
      DeleteFeatures(features);
    }
    // The mark separates new partials from those already handled: with a mark of 2 and 5 entries,
    // only entries 2 to 4 are processed.
    if (partials.num_entry() > partialMark) {
      for (int i = partialMark; i < partials.num_entry(); ++i)
        RemoveWallFaces(*static_cast<FPartialAtomicHoleFeature*>(partials[i]), candidates);
      partialMark = partials.num_entry();
    }
  }
  if (options && options->partialHoles) {
    AFR_Lin_List merged;
    recogniser.MergePartialFeatures(partials, merged);
    recogniser.AddMergedFeaturesToChains(mergedChains, merged);
  }
  DeletePartials(partials);
}

int Run(const MOD_BODY& body, MODENT_LIST& candidates, const FGHoleOptions* options,
        FGHoleChainList& chains, FGHoleChainList& mergedChains) {
  try {
    Recognise(candidates, options, chains, mergedChains);
  } catch (...) {
    // The chains made so far stay the caller's.
  }
  // A separate try block lets the markers be removed and the final notification be sent even after
  // recognition has thrown.
  try {
    RemoveRunMarkers(body);
    FGHoleNotify(FGHoleCallBackRows::GHL_POST_RECOG);
  } catch (...) {
  }
  // Counts the whole list, including chains the caller had in it before the run.
  return chains.num_entry();
}

}  // namespace

int afr_ghole_feat_coax_chains(int body, AFRList<int>& faces, FGHoleOptions* options,
                               FGHoleChainList& chains) {
  const MOD_BODY handle(body);
  MODENT_LIST candidates;
  for (int i = 0; i < faces.num_entry(); ++i) (void)candidates.add(faces[i]);
  if (faces.num_entry() == 0) handle.all_faces(candidates);
  // Passing the same list twice puts merged chains among the others, so they count in the result.
  return Run(handle, candidates, options, chains, chains);
}

int afr_ghole_feat_coax_chains(FGHoleChainList& chains, int body, int partialHoles,
                               FGHoleChainList& partialChains, AFRList<int>& faces,
                               int faceCount) {
  const MOD_BODY handle(body);
  MODENT_LIST candidates;
  // A count of 5 with 3 faces listed reads 3. Only a count of exactly 0 selects the whole body,
  // whatever the list holds; a negative count leaves no candidates.
  const int count = faceCount < faces.num_entry() ? faceCount : faces.num_entry();
  for (int i = 0; i < count; ++i) (void)candidates.add(faces[i]);
  if (faceCount == 0) handle.all_faces(candidates);
  auto options = std::make_unique<FGHoleOptions>();
  options->partialHoles = partialHoles;
  // Merged chains go to their own list here and are not part of the returned count.
  return Run(handle, candidates, options.get(), chains, partialChains);
}

void afr_delete_ghole_feat_coax_chains(FGHoleChainList& chains, FGHoleChainList& partialChains) {
  for (FGHoleChainList* list : {&chains, &partialChains}) {
    // Each chain is popped as it is deleted, so if both arguments are the same list, the second
    // round finds it empty.
    for (int n = list->num_entry(); n > 0; --n) delete list->pop();
    list->clear();
  }
}
