/*
 * Holds one table of operations for the whole process, which starts with the plain list functions
 * and is changed in place by registration. GetSolidsHooks hands out a reference to that table, so
 * later changes show through it. Lists travel as untyped pointers, so a list must be used only
 * with the functions that created it, and the list operations must therefore be switched before
 * the first list is made.
 */
#include "core/features/AfrSolidsHooks.h"

#include "core/features/AfrAtomicFeature.h"

#include <memory>

namespace fr::core {
namespace {

// The core's own result list: the records in creation order and the result body, with no
// shapes.
struct PlainResultList {
  MOD_BODY body;
  std::vector<std::unique_ptr<AFR_ATOMIC_FEATURE>> features;
  ~PlainResultList() {
    // Members would otherwise be destroyed after this body has run, so the clear makes the
    // features go before the result body is deleted.
    features.clear();
    (void)body.delete_body();
  }
};

PlainResultList* Plain(void* list) { return static_cast<PlainResultList*>(list); }
const PlainResultList* Plain(const void* list) { return static_cast<const PlainResultList*>(list); }

void* PlainCreate(const MOD_BODY& body) {
  auto* list = new PlainResultList;
  list->body = body;
  return list;
}

int PlainAppend(void* list, AFR_ATOMIC_FEATURE* feature) {
  // Takes ownership before the check, so the feature is deleted even when there is no list.
  std::unique_ptr<AFR_ATOMIC_FEATURE> owned(feature);
  if (!list || !feature) return 0;
  Plain(list)->features.push_back(std::move(owned));
  return 1;
}

void PlainTree(void*) {}

void PlainDelete(void* list) { delete Plain(list); }

int PlainCount(const void* list) {
  return list ? static_cast<int>(Plain(list)->features.size()) : 0;
}

int PlainView(const void* list, int index, AfrShapeView& view) {
  if (!list || index < 0 || index >= PlainCount(list)) return 0;
  // Reset only after the index check, so a failed call leaves the caller's view alone and a good
  // one carries no old values.
  view = AfrShapeView();
  view.feature = Plain(list)->features[static_cast<size_t>(index)].get();
  return 1;
}

AFR_ATOMIC_FEATURE* PlainFeature(const void* list, int index) {
  if (!list || index < 0 || index >= PlainCount(list)) return nullptr;
  return Plain(list)->features[static_cast<size_t>(index)].get();
}

char* PlainParameterString(const void* list, int index) {
  if (!list || index < 0 || index >= PlainCount(list)) return nullptr;
  char* text = new char[1];
  text[0] = '\0';
  return text;
}

int PlainProfile(int, double*) { return 0; }

SolidsHooks& Registered() {
  // Built on the first call, so registration from another file's static initialiser finds it ready
  // whatever the initialisation order.
  static SolidsHooks hooks = [] {
    SolidsHooks h;
    h.createResultList = PlainCreate;
    h.appendResultFeature = PlainAppend;
    h.buildFeatureTree = PlainTree;
    h.deleteResultList = PlainDelete;
    h.resultCount = PlainCount;
    h.viewResultEntry = PlainView;
    h.resultFeature = PlainFeature;
    h.resultParameterString = PlainParameterString;
    h.classifyPlanarProfile = PlainProfile;
    return h;
  }();
  return hooks;
}

}  // namespace

void RegisterSolidsHooks(const SolidsHooks& hooks) {
  SolidsHooks& current = Registered();
  // These four are copied even when null, so a later registration can also take a construction
  // step away.
  current.buildFeatureSolid = hooks.buildFeatureSolid;
  current.buildAlternativeSolid = hooks.buildAlternativeSolid;
  current.isBreakableChain = hooks.isBreakableChain;
  current.breakFeatureChain = hooks.breakFeatureChain;
  // Switched as a group: a mix would let a plain function cast a foreign list to PlainResultList.
  if (hooks.createResultList) {
    current.createResultList = hooks.createResultList;
    current.appendResultFeature = hooks.appendResultFeature;
    current.buildFeatureTree = hooks.buildFeatureTree;
    current.deleteResultList = hooks.deleteResultList;
    current.resultCount = hooks.resultCount;
    current.viewResultEntry = hooks.viewResultEntry;
    current.resultFeature = hooks.resultFeature;
    current.resultParameterString = hooks.resultParameterString;
  }
  if (hooks.classifyPlanarProfile) current.classifyPlanarProfile = hooks.classifyPlanarProfile;
}

const SolidsHooks& GetSolidsHooks() { return Registered(); }

int HasFeatureSolids() { return Registered().buildFeatureSolid ? 1 : 0; }

}  // namespace fr::core
