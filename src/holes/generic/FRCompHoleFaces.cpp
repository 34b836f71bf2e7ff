/*
 * Turns a sample hole, given as faces, into a template. It recognises the holes among the faces,
 * chains them, insists on one chain covering just those faces, and then writes down the symbols of
 * each hole in chain order. The symbols have to follow the same rules as the matcher's convexity
 * pass, or the template would not find holes like its own sample.
 */
#include "base/geometry/FRConstants.h"
#include "features/FRHoleFeature.h"
#include "geomutil/FRRegion.h"
#include "holes/FRHoleControls.h"
#include "holes/FRHoleLibrary.h"
#include "holes/generic/FRCompHole.h"

#include <cmath>

namespace {

// Frees what the hole library made for one face template.
struct Made {
  AFRList<FRHoleFeature*> features;
  AFRList<FRHoleChain*> chains;
  Made() = default;
  Made(const Made&) = delete;
  Made& operator=(const Made&) = delete;
  // Chains go first because they refer to the features. The destructor covers every early return,
  // and copying is barred so that nothing is freed twice.
  ~Made() {
    (void)FRHoleDeleteChains(chains);
    (void)FRHoleDeleteFeatures(features);
  }
};

bool SameFaceSet(const AFRList<int>& given, const AFRList<int>& chainFaces) {
  // Equal counts and a one-way search prove the sets equal as long as the given list names no face
  // twice.
  if (given.num_entry() != chainFaces.num_entry()) return false;
  for (int i = 0; i < given.num_entry(); ++i) {
    if (!chainFaces.find(given[i])) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<FRCompHoleTemplate> FRCompHoleTemplateFromFaces(const char* name,
                                                                const AFRList<int>& faces,
                                                                int prefixFlag) {
  if (faces.num_entry() == 0 || GetNumRegions(faces) != 1) return nullptr;

  Made made;
  const FRHoleRecogControls recog;
  const FRHoleLocalControls local(0, 0);
  if (!FRHoleRecognizeHolesLocal(faces, made.features, &recog, &local).ok()) return nullptr;
  const FRHoleChainControls chainControls;
  if (!FRHoleCreateChains(made.features, made.chains, &chainControls).ok()) return nullptr;
  if (made.chains.num_entry() != 1 || !made.chains[0]) return nullptr;

  AFRList<int> chainFaces;
  (void)made.chains[0]->GetFeatureFaces(chainFaces, 0);
  if (!SameFaceSet(faces, chainFaces)) return nullptr;

  GFGhlInfoInterface source(&made.chains);
  const GFHoleList context{made.chains[0]};
  std::vector<std::string> symbols;
  const AFRList<FRHoleFeature*>& holes = made.chains[0]->GetHoleFeatures();
  for (int i = 0; i < holes.num_entry(); ++i) {
    void* hole = holes[i];
    FRPosition p;
    FRUnitVector axis;
    double a = 0.0, r = 0.0, s = 0.0, d = 0.0;
    // One unreadable hole drops the whole template, since a missing symbol would shift those after
    // it.
    if (!source.GetHoleParams(hole, p, axis, a, r, s, d)) return nullptr;
    std::vector<int> convexities;
    const bool haveConvexities =
        source.GetConvexities(context, hole, convexities) && !convexities.empty();
    // An edge class without a name adds an empty string, which still takes up a place. Two or more
    // convexities give three symbols for the segment, one gives two, none gives the shape alone.
    if (haveConvexities) symbols.emplace_back(FRCompHoleConvexityName(convexities.front()));
    if (source.IsToroidal(hole)) {
      symbols.emplace_back("TOR");
    } else if (source.IsSpherical(hole)) {
      symbols.emplace_back("SPH");
    } else if (std::fabs(a) < FR_RESABS && std::fabs(r - s) < FR_RESABS) {
      symbols.emplace_back("CYL");
    } else if (source.IsConeAtApex(hole, 0)) {
      // The flag is 0 for every segment, as in the matcher's convexity pass.
      symbols.emplace_back("CONAPX");
    } else {
      // Only the radii decide here, without the axis direction: 5 to 8 gives "CONI", 8 to 5 gives
      // "COND".
      symbols.emplace_back(s > r ? "CONI" : "COND");
    }
    if (haveConvexities && convexities.size() > 1) {
      symbols.emplace_back(FRCompHoleConvexityName(convexities.back()));
    }
  }
  return FRCompHoleUserTemplate(name, symbols, nullptr, nullptr, prefixFlag);
}

int afr_parse_comphole_templates(FRCompHoleTemplateList& list, const char* name,
                                 const AFRList<int>& faces, int prefixFlag) {
  std::unique_ptr<FRCompHoleTemplate> made = FRCompHoleTemplateFromFaces(name, faces, prefixFlag);
  // On failure the list is left unchanged.
  if (!made) return 0;
  list.push_back(std::move(made));
  return 1;
}
