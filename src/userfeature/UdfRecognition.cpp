/*
 * Implements the module's entry functions and the recognition runs behind them. An entry function
 * does its work inside Guarded, and the whole-body ones check the tag and build a part graph that
 * lives only for that call. A run then hands the part to each template's recogniser in list order
 * and collects the features for the caller. With the chamfer and fillet pass on, a UdfCflContext
 * is prepared before the first template and cleared after the last.
 */
#include "userfeature/UdfRecognition.h"

#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLFace.h"
#include "userfeature/UdfCflContext.h"
#include "userfeature/UdfFacesetTemplate.h"
#include "userfeature/UdfFeature.h"
#include "userfeature/UdfMessages.h"
#include "userfeature/UdfPartGraph.h"
#include "userfeature/UdfSession.h"
#include "userfeature/UdfTemplateBase.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

using fr::userfeature::Guarded;
using fr::userfeature::IsBody;
using fr::userfeature::UdfErrorOutcome;

namespace {

constexpr int kExceptionRow = FRUdfErrorRows::UDF_ERROR_exception;

// Null options mean the pass is off. The runs compare the value with 1, so any other number leaves
// it off too.
UdfRecognitionOptions OptionsOf(const int* options) {
  UdfRecognitionOptions o;
  o.m_cflPass = options ? *options : 0;
  return o;
}

// A null template, or one whose data is not face-set data, counts as 0 and so sorts behind
// templates with feature faces.
int FeatureFaceCount(const UdfTemplateBase* t) {
  const auto* data = t ? dynamic_cast<const UdfFacesetTemplateData*>(t->GetData()) : nullptr;
  return data ? data->GetFeatureFaces().num_entry() : 0;
}

// Deletes every element through the module's deletion service (which answers for its own
// failures), then empties the list.
template <class T>
FROutcome DeleteEach(AFRList<T*>& list, FROutcome (*erase)(T*)) {
  return Guarded(
      [&list, erase] {
        for (int i = 0; i < list.num_entry(); ++i) (void)erase(list[i]);
        list.clear();
        return FROutcome();
      },
      kExceptionRow);
}

// A whole-body procedure run on a part graph of the body, inside the entry guard.
using WholeBodyRun = FROutcome (UdfRecognitionProcedure::*)(FROutcome&, UdfPart*,
                                                            const AFRList<UdfTemplateBase*>&,
                                                            AFRList<UdfFeatureBase*>&,
                                                            const UdfRecognitionOptions&);
// RecognizeGlobal and RecognizeAndSuppress share this signature; RecognizeOnFaces takes a face
// list as well and has its own entry. The part is destroyed on return, so nothing kept in the
// features may point into its graph.
FROutcome OnWholeBody(int body, WholeBodyRun run, const AFRList<UdfTemplateBase*>& templates,
                      AFRList<UdfFeatureBase*>& features, const int* options) {
  return Guarded(
      [&] {
        if (!IsBody(body)) return UdfErrorOutcome(FRUdfErrorRows::UDF_ERROR_invalid_part);
        UdfPart part(body);
        FROutcome result;
        UdfRecognitionProcedure procedure;
        return (procedure.*run)(result, &part, templates, features, OptionsOf(options));
      },
      kExceptionRow);
}

}  // namespace

// Finds features without changing the body. The templates share one part graph and one taken list,
// so their order can matter. The outcome of a single recogniser is dropped: the run answers
// success even when a template found nothing.
FROutcome UdfRecognitionProcedure::RecognizeGlobal(FROutcome& result, UdfPart* part,
                                                   const AFRList<UdfTemplateBase*>& templates,
                                                   AFRList<UdfFeatureBase*>& out,
                                                   const UdfRecognitionOptions& options) {
  UdfCflContext cfl;
  AFRList<int> taken;
  const bool pass = options.m_cflPass == 1;
  if (pass) {
    cfl.PrepareGlobal(part, taken);
    // The face attributes stay on the body while the recognisers run and must come off again
    // below, before the context is cleared.
    cfl.AddCflFaceAttribs();
  }
  for (int i = 0; i < templates.num_entry(); ++i) {
    UdfTemplateBase* t = templates[i];
    if (!t || !t->GetRecognizer()) continue;
    AFRList<UdfFeatureBase*> found;
    (void)t->GetRecognizer()->Recognize(FROutcome(), part, found);
    out.push(found);
    if (pass) cfl.AssignCflFeatures(part, found, taken);
  }
  if (pass) {
    cfl.RemoveCflFaceAttribs();
    cfl.Clear();
  }
  (void)UdfNotifyRecognitionDone();
  result = FROutcome();
  return result;
}

// Works like the global run but starts from the given faces, on a part the caller keeps. Nothing
// here rebuilds the part's graph, so a body changed since then needs UdfPart::rebuild first. No
// completion notice is sent.
FROutcome UdfRecognitionProcedure::RecognizeOnFaces(FROutcome& result, UdfPart* part,
                                                    const AFRList<int>& faces,
                                                    const AFRList<UdfTemplateBase*>& templates,
                                                    AFRList<UdfFeatureBase*>& out,
                                                    const UdfRecognitionOptions& options) {
  UdfCflContext cfl;
  // Collects the neighbours of the given faces, and only when the pass is on. A given face gets in
  // only as the neighbour of another one: for adjacent faces A and B, both do.
  AFRList<int> around;
  const bool pass = options.m_cflPass == 1;
  if (pass) {
    for (int i = 0; i < faces.num_entry(); ++i) {
      MODENT_LIST adjacent;
      (void)MOD_FACE(faces[i]).get_adjacent_faces(adjacent);
      for (int k = 0; k < adjacent.num_ents(); ++k) (void)around.add(adjacent.get(k));
    }
    cfl.PrepareLocal(part, around);
    cfl.AddCflFaceAttribs();
  }
  for (int i = 0; i < templates.num_entry(); ++i) {
    UdfTemplateBase* t = templates[i];
    if (!t || !t->GetRecognizer()) continue;
    AFRList<UdfFeatureBase*> found;
    (void)t->GetRecognizer()->RecognizeLocal(FROutcome(), part, faces, found);
    if (pass) cfl.AssignCflFeatures(part, found, around);
    out.push(found);
  }
  if (pass) {
    cfl.RemoveCflFaceAttribs();
    cfl.Clear();
  }
  result = FROutcome();
  return result;
}

// Tries every node of the graph as a seed for each template and suppresses a match at once, so
// later seeds see the changed body. Passes repeat until one suppresses nothing, because removing a
// feature can expose another. A part without a graph answers success with nothing done.
FROutcome UdfRecognitionProcedure::RecognizeAndSuppress(FROutcome& result, UdfPart* part,
                                                        const AFRList<UdfTemplateBase*>& templates,
                                                        AFRList<UdfFeatureBase*>& out,
                                                        const UdfRecognitionOptions& options) {
  result = FROutcome();
  if (!part || !part->graph) return result;
  UdfCflContext cfl;
  AFRList<int> taken;
  const bool pass = options.m_cflPass == 1;
  if (pass) {
    cfl.PrepareGlobal(part, taken);
    cfl.AddCflFaceAttribs();
  }
  // Every pass that suppresses something takes at least one face out of the body; a body
  // whose suppression answers success and leaves it unchanged must not keep the run going.
  const int maxPasses = part->graph->number_of_nodes() + 1;
  bool suppressed = true;
  for (int passes = 0; suppressed && passes < maxPasses; ++passes) {
    // Cleared for each pass; only a successful suppression sets it again and so earns another
    // pass.
    suppressed = false;
    // By id: a suppression deletes nodes, and their handles with them.
    std::vector<int> snapshot;
    for (const GTL::node& n : part->graph->all_nodes()) snapshot.push_back(n.id());
    std::unordered_set<int> visited;
    for (const int id : snapshot) {
      // Asked before the lookup, so an id removed in this pass is skipped even if a node could be
      // found under it.
      if (visited.count(id)) continue;
      // A node deleted by an earlier suppression of this pass is no seed.
      const GTL::node n = part->graph->node_of(id);
      if (n.is_null()) continue;
      // The first template whose match is suppressed wins the seed, so the order of the list
      // decides between templates that fit the same faces.
      for (int i = 0; i < templates.num_entry(); ++i) {
        UdfTemplateBase* t = templates[i];
        UdfRecognizerBase* recognizer = t ? t->GetRecognizer() : nullptr;
        if (!recognizer) continue;
        UdfMatchResult match;
        if (!recognizer->RecognizeFromSeed(part, &n, match) || !match.feature) continue;
        // Owns the match until suppression succeeds; every way out before release deletes the
        // feature.
        std::unique_ptr<UdfFeatureBase> feature(match.feature);
        AFRList<UdfFeatureBase*> one;
        one.append(feature.get());
        // Comes before the suppression, so the feature already holds its chamfers and fillets when
        // it is taken out of the body.
        if (pass) cfl.AssignCflFeatures(part, one, taken);
        UdfGraphChange change;
        if (!recognizer->SuppressAndUpdate(part, match, change)) {
          // Must run before feature goes out of scope: its destructor deletes the chamfers and
          // fillets it still holds, and later matches may need them.
          if (pass) cfl.ReclaimCflFeatures(feature.get());
          continue;
        }
        feature->SetSuppressionStatus(1);
        // Ownership passes to the caller's list. match.feature still points to the same object,
        // which the notice below relies on.
        out.append(feature.release());
        visited.insert(change.removedNodes.begin(), change.removedNodes.end());
        (void)UdfNotifyFeatureSuppressed(match.feature);
        suppressed = true;
        // The seed's faces may be gone and n may be stale, so no further template is tried on it.
        break;
      }
    }
  }
  if (pass) {
    cfl.RemoveCflFaceAttribs();
    cfl.Clear();
  }
  (void)UdfNotifyRecognitionDone();
  return result;
}

// Sends each feature to the recogniser of its own template, in list order. Features without a
// template or recogniser are passed over, and single failures do not change the success answered.
// The features stay the caller's.
FROutcome UdfRecognitionProcedure::SuppressFeatures(FROutcome& result, const MOD_BODY& body,
                                                    const AFRList<UdfFeatureBase*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) {
    UdfFeatureBase* f = features[i];
    UdfTemplateBase* t = f ? f->GetTemplate() : nullptr;
    if (!t || !t->GetRecognizer()) continue;
    (void)t->GetRecognizer()->SuppressFeature(body, f);
  }
  result = FROutcome();
  return result;
}

// The data must form exactly one region: a count of 0 or 2 is refused as an invalid part, like
// null arguments. On a refusal out is left untouched and a template already made is freed.
FROutcome UdfCreateTemplate(const UdfFacesetTemplateData* data, UdfFacesetTemplate** out) {
  return Guarded(
      [data, out] {
        const FROutcome invalid = UdfErrorOutcome(FRUdfErrorRows::UDF_ERROR_invalid_part);
        if (!data || !out || data->CountRegions() != 1) return invalid;
        auto made = std::make_unique<UdfFacesetTemplate>(*data);
        // A template without its body copy could recognise nothing.
        if (!made->GetData()) return invalid;
        *out = made.release();  // the caller's
        return FROutcome();
      },
      kExceptionRow);
}

// The plain run: no options, no chamfer and fillet pass and no completion notice. One part graph
// serves all templates, so claims set for one are there for the next.
FROutcome UdfRecognizeTemplates(int body, const AFRList<UdfTemplateBase*>& templates,
                                AFRList<UdfFeatureBase*>& features) {
  return Guarded(
      [body, &templates, &features] {
        if (!IsBody(body)) return UdfErrorOutcome(FRUdfErrorRows::UDF_ERROR_invalid_part);
        UdfPart part(body);
        for (int i = 0; i < templates.num_entry(); ++i) {
          UdfTemplateBase* t = templates[i];
          if (!t || !t->GetRecognizer()) continue;
          AFRList<UdfFeatureBase*> found;
          (void)t->GetRecognizer()->Recognize(FROutcome(), &part, found);
          features.push(found);
        }
        return FROutcome();
      },
      kExceptionRow);
}

FROutcome UdfDeleteFeatures(AFRList<UdfFeatureBase*>& features) {
  return DeleteEach(features, &UdfDeleteFeature);
}

// Features point to their template without owning it. Once it is deleted, they must not be asked
// for its name or a report, so delete the features first.
FROutcome UdfDeleteTemplates(AFRList<UdfTemplateBase*>& templates) {
  return DeleteEach(templates, &UdfDeleteTemplate);
}

// Puts templates with more feature faces first, so a large one is tried before a smaller one that
// might fit part of the same faces. Counts 2, 5, 2 become 5, 2, 2, and the stable sort keeps the
// two equal ones in their given order.
FROutcome UdfSortTemplates(AFRList<UdfTemplateBase*>& templates) {
  return Guarded(
      [&templates] {
        std::vector<UdfTemplateBase*> sorted;
        for (int i = 0; i < templates.num_entry(); ++i) sorted.push_back(templates[i]);
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const UdfTemplateBase* a, const UdfTemplateBase* b) {
                           return FeatureFaceCount(a) > FeatureFaceCount(b);
                         });
        templates.clear();
        for (UdfTemplateBase* t : sorted) templates.append(t);
        return FROutcome();
      },
      kExceptionRow);
}

FROutcome UdfRecognizeFeatures(int body, const AFRList<UdfTemplateBase*>& templates,
                               AFRList<UdfFeatureBase*>& features, const int* options) {
  return OnWholeBody(body, &UdfRecognitionProcedure::RecognizeGlobal, templates, features, options);
}

// The caller supplies the part, so its graph and claims last beyond this call, unlike in the
// whole-body entries.
FROutcome UdfRecognizeLocalFeatures(UdfPart* part, const AFRList<int>& seeds,
                                    const AFRList<UdfTemplateBase*>& templates,
                                    AFRList<UdfFeatureBase*>& features, const int* options) {
  return Guarded(
      [&] {
        FROutcome result;
        return UdfRecognitionProcedure().RecognizeOnFaces(result, part, seeds, templates, features,
                                                          OptionsOf(options));
      },
      kExceptionRow);
}

// Changes the caller's body itself, since the part refers to it without a copy. Face tags taken
// before the call may no longer exist afterwards.
FROutcome UdfRecognizeAndSuppressFeatures(int body, const AFRList<UdfTemplateBase*>& templates,
                                          AFRList<UdfFeatureBase*>& features, const int* options) {
  return OnWholeBody(body, &UdfRecognitionProcedure::RecognizeAndSuppress, templates, features,
                     options);
}

// Runs the suppression of features found earlier on the body. The last argument is accepted but
// not read.
FROutcome UdfCreateFeatureSolids(int body, const AFRList<UdfFeatureBase*>& features, const int*) {
  return Guarded(
      [&] {
        if (!IsBody(body)) return UdfErrorOutcome(FRUdfErrorRows::UDF_ERROR_invalid_part);
        FROutcome result;
        return UdfRecognitionProcedure().SuppressFeatures(result, MOD_BODY(body), features);
      },
      kExceptionRow);
}
