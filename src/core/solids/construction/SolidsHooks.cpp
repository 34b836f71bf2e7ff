// Hands the recognition core the feature solids and the result list when the library loads.

#include "core/control/AfrControls.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/features/AfrSolidsHooks.h"
#include "core/solids/construction/FscChain.h"
#include "core/solids/construction/FscMethod.h"
#include "core/solids/shapes/AfrFeatureList.h"
#include "core/solids/shapes/AfsProfile.h"
#include "core/solids/shapes/AfsShape.h"
#include "modeler/handles/MDLEntity.h"

namespace {

// The core passes the result list around as a bare void*, so the hooks below cast it back through
// these two overloads. The cast checks nothing: the pointer must be one that CreateList returned.
AFR_FEATURE_LIST* ListOf(void* list) { return static_cast<AFR_FEATURE_LIST*>(list); }
const AFR_FEATURE_LIST* ListOf(const void* list) {
  return static_cast<const AFR_FEATURE_LIST*>(list);
}

void* CreateList(const MOD_BODY& body) { return new AFR_FEATURE_LIST(body); }

// Takes over the feature whatever the result: with no list it is deleted here, otherwise the shape
// pushed into the list carries it. A caller that gets 0 must therefore not delete it again.
int AppendFeature(void* list, AFR_ATOMIC_FEATURE* feature) {
  if (!list || !feature) {
    delete feature;
    return 0;
  }
  AFSShapeResult* first = nullptr;
  AFSShapeResult* second = nullptr;
  ClassifyEndProfiles(feature, &first, &second, true);
  ListOf(list)->push(CreateFeatureShape(feature, first, second));
  return 1;
}

void BuildTree(void* list) {
  if (list) ListOf(list)->BuildFeatureTree();
}

void DeleteList(void* list) { delete ListOf(list); }

int Count(const void* list) { return list ? ListOf(list)->Count() : 0; }

// Starts from a blank view, so parameters left in a reused view from an earlier entry do not mix
// with those appended here.
void FillProfile(const AFSShapeResult* shape, fr::core::AfrProfileView& view) {
  view = fr::core::AfrProfileView();
  view.name = shape->GetName();
  view.position = shape->GetPosition();
  for (int i = 0; i < shape->GetCount(); ++i) {
    const AFR_PROFILE_SHAPE_PARAMETER* p = shape->GetParameter(i);
    view.parameters.emplace_back(p->name.c_str(), p->value);
  }
}

// Gives 0 and leaves the view untouched when there is no list or At has nothing at the index.
// Otherwise the view is reset before it is filled.
int View(const void* list, int index, fr::core::AfrShapeView& view) {
  const AFS* shape = list ? ListOf(list)->At(index) : nullptr;
  if (!shape) return 0;
  view = fr::core::AfrShapeView();
  view.feature = shape->GetFeature();
  view.axis = shape->GetFeatureAxis();
  view.depth = shape->GetFeatureDepth();
  const AFSShapeResult* profiles[2] = {shape->GetFirstShape(), shape->GetSecondShape()};
  for (int i = 0; i < 2; ++i) {
    // A null profile leaves its hasProfile entry and its view at the defaults set by the reset
    // above, so readers should test hasProfile first.
    if (!profiles[i]) continue;
    view.hasProfile[i] = 1;
    FillProfile(profiles[i], view.profiles[i]);
  }
  return 1;
}

AFR_ATOMIC_FEATURE* FeatureAt(const void* list, int index) {
  const AFS* shape = list ? ListOf(list)->At(index) : nullptr;
  return shape ? shape->GetFeature() : nullptr;
}

char* ParameterString(const void* list, int index) {
  const AFS* shape = list ? ListOf(list)->At(index) : nullptr;
  return shape ? shape->GetParameterString() : nullptr;
}

int Classify(int faceTag, double* values) {
  // The host hands a bare tag: only a face is measured.
  if (faceTag == 0 || values == nullptr || MOD_ENT(faceTag).GetType() != mod_ent_face) return 0;
  return ClassifyPlanarProfile(MOD_FACE(faceTag), values);
}

int IsBreakable(AFR_ATOMIC_FEATURE* feature) { return afr_is_breakable_chain(feature); }

// Initializing this constant runs the lambda while the library's static objects are set up, so
// nobody has to call a start function. The value 1 only gives the initializer something to return.
const int kRegistered = [] {
  fr::core::SolidsHooks hooks;
  hooks.buildFeatureSolid = fsc_build_feature_solid;
  hooks.buildAlternativeSolid = fsc_build_alternative_solid;
  hooks.isBreakableChain = IsBreakable;
  hooks.breakFeatureChain = afr_break_feature_chain;
  hooks.createResultList = CreateList;
  hooks.appendResultFeature = AppendFeature;
  hooks.buildFeatureTree = BuildTree;
  hooks.deleteResultList = DeleteList;
  hooks.resultCount = Count;
  hooks.viewResultEntry = View;
  hooks.resultFeature = FeatureAt;
  hooks.resultParameterString = ParameterString;
  hooks.classifyPlanarProfile = Classify;
  fr::core::RegisterSolidsHooks(hooks);
  return 1;
}();

}  // namespace
