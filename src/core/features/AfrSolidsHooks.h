#pragma once

// What the recognition core asks of the feature solids and shapes (core/solids): the
// construction dispatch that gives a new feature its solid, the chain breaking of hole
// features, and the result list of feature shapes the flat readers serve. The solids code
// registers its operations once, when the library loads (RegisterSolidsHooks from a static
// initialiser of its own); the core never includes core/solids.
//
// Until they are registered the core runs without them: a feature gets no solid and is kept
// without being merged into the working body, no chain is broken, and the result list is the
// core's plain list, whose entries have no end profiles, the null axis and depth 0.
//
// Ownership follows the flat interface: a solid returned by a construction belongs to the
// caller; a feature appended to a result list belongs to the list from then on (also when no
// shape could be made for it); the list owns the result body and deletes it, with every
// feature solid, when it is deleted.

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLBody.h"

#include <utility>
#include <vector>

class AFR_ATOMIC_FEATURE;
class AFR_Lin_List;

namespace fr::core {

// One end profile of a feature as the readers see it: pointers into the result list, valid
// while it lives.
struct AfrProfileView {
  const char* name = nullptr;  // "CIRCLE", "RECTANGLE", ...
  FRPosition position;         // the reference point (centroid, or a circle's centre)
  std::vector<std::pair<const char*, double>> parameters;  // named values in order
};

// A result entry as the readers see it.
struct AfrShapeView {
  AFR_ATOMIC_FEATURE* feature = nullptr;  // null for an empty slot
  FRUnitVector axis;                      // null vector when none was found
  double depth = 0.0;                     // metres along the axis
  int hasProfile[2] = {0, 0};             // first (1) and second (2) end profile present
  AfrProfileView profiles[2];
};

struct SolidsHooks {
  // ---- Construction ----
  // The feature's solid, or an empty handle; writes the feature's fscMethod (the last method
  // tried) and the solid faces of its face nodes.
  MOD_BODY (*buildFeatureSolid)(AFR_ATOMIC_FEATURE* feature) = nullptr;
  // A second solid for a feature whose face set asked for it, or an empty handle.
  MOD_BODY (*buildAlternativeSolid)(AFR_ATOMIC_FEATURE* feature) = nullptr;
  // 1 when the feature is a chain of hole segments that may be split into pieces.
  int (*isBreakableChain)(AFR_ATOMIC_FEATURE* feature) = nullptr;
  // 1 when the feature was replaced by its pieces (appended to pieces in order, each a new
  // record with its own solid; the feature itself is deleted); 0 leaves the feature as it
  // was and the list empty.
  int (*breakFeatureChain)(AFR_ATOMIC_FEATURE* feature, AFR_Lin_List& pieces) = nullptr;

  // ---- The result list ----
  // A new empty list owning the result body.
  void* (*createResultList)(const MOD_BODY& resultBody) = nullptr;
  // Classifies the feature's two end profiles, wraps it in its shape and appends it; the
  // list owns the feature in every case. 0 when no shape could be made.
  int (*appendResultFeature)(void* list, AFR_ATOMIC_FEATURE* feature) = nullptr;
  // Builds the feature tree (parents from the interactions).
  void (*buildFeatureTree)(void* list) = nullptr;
  // Deletes the list, its shapes, features, feature solids and the result body.
  void (*deleteResultList)(void* list) = nullptr;
  int (*resultCount)(const void* list) = nullptr;
  // Fills the view of the entry at the index (from 0, creation order): 1; 0 outside the
  // list (the view is then left as it was).
  int (*viewResultEntry)(const void* list, int index, AfrShapeView& view) = nullptr;
  // The feature of the entry at the index, without the rest of its view; null outside the
  // list. Readers look a feature up by its id on every call, so this must stay cheap.
  AFR_ATOMIC_FEATURE* (*resultFeature)(const void* list, int index) = nullptr;
  // The shape's parameter string, a new buffer the caller frees with delete[]; never null
  // for an entry of the list.
  char* (*resultParameterString)(const void* list, int index) = nullptr;
  // The planar profile type of a face (0 none) with its 20 dimension values.
  int (*classifyPlanarProfile)(int faceTag, double* values) = nullptr;
};

// Replaces the registered operations. A null construction field leaves that step out; the
// result-list fields go together: when createResultList is null the core's plain list serves
// them all, otherwise every one of them must be given.
void RegisterSolidsHooks(const SolidsHooks& hooks);
// The registered operations; construction fields are null where nothing was registered, the
// result-list fields are never null (the core's plain list when none was registered).
const SolidsHooks& GetSolidsHooks();
// 1 once a construction dispatch is registered.
int HasFeatureSolids();

}  // namespace fr::core
