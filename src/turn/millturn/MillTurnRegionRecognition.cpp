/*
 * Splits a part into regions and appends a record for each region found. Three overloads say where
 * the boundaries come from: given edges, given points, or the body alone. They prepare their input
 * and meet in RecognizeRegions, which checks the part, asks the host whether to go on, lets
 * RunRegionManager build the regions under the exception guard and wraps each in a record. A
 * failure brings no code to the caller: the list simply gets no new records.
 */
#include "base/geometry/FRConstants.h"
#include "features/CMfgMillTurnRegion.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MDLEntity.h"
#include "turn/TfrFeature.h"
#include "turn/TfrRegionManager.h"
#include "turn/millturn/MillTurnHooks.h"
#include "turn/millturn/MillTurnRegions.h"
#include "turn/millturn/detail/TurnGuard.h"

#include <memory>
#include <vector>

using fr::turn::detail::TfrGuarded;
using fr::turn::detail::TfrOutcome;

namespace {

enum class RegionInput { edges, positions, body };

// The pointer is tested first, as the three values are read right after.
bool IsNullAxis(const double* axis) {
  return !axis || FRVector(axis[0], axis[1], axis[2]) == FRNullVector;
}

// The manager's regions on success; on failure none are left (the manager keeps nothing).
FROutcome RunRegionManager(RegionInput input, const MOD_BODY& body, const AFRList<int>& edges,
                           const AFRList<double*>& positions, const double* axis,
                           const double* position, AFRList<TfrRegion*>& regions) {
  return TfrGuarded([&] {
    if (IsNullAxis(axis)) return TfrOutcome(FRTfrErrorRows::TFR_REGION_Axis_Null);
    if (!position) return TfrOutcome(FRTfrErrorRows::TFR_ERROR_invalid_args);
    const FRUnitVector direction = normalise(FRVector(axis));
    const FRPosition reference(position);
    // The parameterisation controls' sheet-body flag, on: the end regions reach past the
    // outermost boundaries.
    constexpr int kExtendEndRegions = 1;
    // The manager is destroyed when the lambda ends; the region pointers copied out at the end
    // live on.
    std::unique_ptr<TfrRegionManager> manager;
    int ok = 0;
    switch (input) {
      case RegionInput::edges:
        manager = std::make_unique<TfrRegionManager>(body, edges, direction, reference,
                                                     kExtendEndRegions);
        ok = manager->GetResult();
        break;
      case RegionInput::positions:
        manager = std::make_unique<TfrRegionManager>(body, positions, direction, reference,
                                                     kExtendEndRegions);
        ok = manager->GetResult();
        break;
      case RegionInput::body:
        // With no boundaries given, the manager is made empty and started by Init, which must come
        // before GetResult.
        manager = std::make_unique<TfrRegionManager>();
        manager->Init(body, direction, reference, kExtendEndRegions);
        ok = manager->GetResult();
        break;
    }
    AFRList<TfrRegion*>& found = manager->GetRegionList();
    if (!ok) {
      for (int i = 0; i < found.num_entry(); ++i) delete found[i];
      found.clear();
      return TfrOutcome(FRTfrErrorRows::TFR_REGION_not_created);
    }
    regions.push(found);
    return FROutcome();
  });
}

MfgRegionType RecordType(const TfrRegion& region) {
  switch (region.GetRegionType()) {
    case 0:
      return MFG_REGION_MILL;
    case 1:
      return MFG_REGION_TURN_1;
    case 2:
      return MFG_REGION_TURN_2;
    // Any other value becomes unclassified, so a region is not dropped for its type.
    default:
      return MFG_REGION_UNCLASSIFIED;
  }
}

void RecognizeRegions(int& body, RegionInput input, const AFRList<int>& edges,
                      const AFRList<double*>& positions, const double* axis, const double* position,
                      CMfgList<CMfgMillTurnRegion*>& out) {
  const MOD_BODY part(body);
  MODENT_LIST faces;
  // Tested before the host is told: with at most one face the run ends here and the host hears
  // neither code.
  if (IsNullAxis(axis) || part.isNULL() || part.all_faces(faces) <= 1) return;
  // A prefix that is already set stays; this one is defined only when there is none.
  if (!MOD_ATTRIB_DEF::get_attrib_prefix()) MOD_ATTRIB_DEF::define_attrib_prefix("Fabscape");
  // An answer of 0 stops the run before the manager starts. The answer to 24, sent after success
  // and failure alike, is ignored.
  if (fr::turn::NotifyHost(23) == 0) return;
  AFRList<TfrRegion*> regions;
  (void)RunRegionManager(input, part, edges, positions, axis, position, regions);
  (void)fr::turn::NotifyHost(24);
  for (int i = 0; i < regions.num_entry(); ++i) {
    if (!regions[i]) continue;
    auto* record = new CMfgMillTurnRegion();
    record->SetData(regions[i]);
    record->SetRegionType(RecordType(*regions[i]));
    out.AddTail(record);
  }
}

}  // namespace

void RecognizeMillTurnRegion(int& body, AFRList<int>& edges, double* axis, double* position,
                             CMfgList<CMfgMillTurnRegion*>& regions) {
  // Only edges bound regions: a tag of any other kind from the host is left out.
  AFRList<int> boundaries;
  for (int i = 0; i < edges.num_entry(); ++i) {
    if (edges[i] != 0 && MOD_ENT(edges[i]).GetType() == mod_ent_edge) boundaries.push(edges[i]);
  }
  RecognizeRegions(body, RegionInput::edges, boundaries, AFRList<double*>(), axis, position,
                   regions);
}

void RecognizeMillTurnRegion(int& body, const int& count, double* positions, double* axis,
                             double* position, CMfgList<CMfgMillTurnRegion*>& regions) {
  // Owns the triples for the length of the call, as splits holds bare pointers. Growth of the
  // vector moves the owners but not the arrays, so pointers already pushed stay valid.
  std::vector<std::unique_ptr<double[]>> owned;
  AFRList<double*> splits;
  for (int i = 0; positions && i < count; ++i) {
    // The triples lie one after another: for i = 1 the values at 3, 4 and 5 are copied.
    owned.emplace_back(new double[3]{positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]});
    splits.push(owned.back().get());
  }
  RecognizeRegions(body, RegionInput::positions, AFRList<int>(), splits, axis, position, regions);
}

void RecognizeMillTurnRegion(int& body, double* axis, double* position,
                             CMfgList<CMfgMillTurnRegion*>& regions) {
  RecognizeRegions(body, RegionInput::body, AFRList<int>(), AFRList<double*>(), axis, position,
                   regions);
}
