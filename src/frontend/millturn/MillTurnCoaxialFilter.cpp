// Milling features and hole chains that only repeat the turned bore or outside.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgShape.h"
#include "features/CMfgTurnFeature.h"
#include "features/FRHoleFeature.h"
#include "features/FRProfileSegment.h"
#include "frontend/detail/FeatureLists.h"
#include "frontend/interactions/CMfgFeatureInteraction.h"
#include "frontend/millturn/CMfgMillTurnProcess.h"

#include <algorithm>
#include <vector>

namespace {

// Low above high marks a range with nothing in it. The first merge replaces both ends, and
// InsideRange fails on an unmerged one, as no ordered span can start above 100000 and end below
// -100000.
constexpr double kEmptyMin = 100000.0;
constexpr double kEmptyMax = -100000.0;

// Signed distance from reference along axis: with axis (0, 0, 1) and reference (0, 0, 10), the
// point (5, 0, 30) gives 20. The dot product scales with the length of axis, so axis has to be a
// unit vector for the result to be a length.
double AxialOf(const FRPosition& p, const double axis[3], const double reference[3]) {
  return (p - FRPosition(reference)) % FRVector(axis[0], axis[1], axis[2]);
}

// Expects low <= high. The tolerance at both ends lets a span that ends exactly where the range
// ends count as inside.
bool InsideRange(double low, double high, const double range[2]) {
  return low > range[0] - FR_RESABS && high < range[1] + FR_RESABS;
}

// Widens into so that it spans both ranges, a gap between them included: [0, 10] merged with [20,
// 30] gives [0, 30].
void MergeRange(const double from[2], double into[2]) {
  if (from[0] < into[0]) into[0] = from[0];
  if (from[1] > into[1]) into[1] = from[1];
}

}  // namespace

// Measures the start and end point of each segment along the axis and keeps the lowest and highest
// value. A profile without entries leaves range as the caller set it.
void CMfgMillTurnProcess::GetProfileRange(const AFRList<FRProfileSegment*>& profile,
                                          const double axis[3], const double reference[3],
                                          double range[2]) const {
  // Normalised first, so the range comes out in lengths whatever the length of axis.
  const FRUnitVector unit(axis[0], axis[1], axis[2]);
  const double u[3] = {unit.x(), unit.y(), unit.z()};
  for (int i = 0; i < profile.num_entry(); ++i) {
    const FRProfileSegment* s = profile[i];
    if (!s) continue;
    double a[3], b[3];
    s->GetStartPos(a);
    s->GetEndPos(b);
    double t0 = AxialOf(FRPosition(a), u, reference);
    double t1 = AxialOf(FRPosition(b), u, reference);
    // A segment may run against the axis, so its ends are ordered before they are compared with
    // the range.
    if (t1 < t0) std::swap(t0, t1);
    if (i == 0) {
      range[0] = t0;
      range[1] = t1;
    } else {
      if (t0 < range[0]) range[0] = t0;
      if (t1 > range[1]) range[1] = t1;
    }
  }
}

// Sorts the turned features by location and gathers one axial range for each kind. A range that no
// feature falls into keeps its inverted start values, so the filter finds nothing inside it.
void CMfgMillTurnProcess::GetODIDRanges(const CMfgList<CMfgObject*>& turnFeatures,
                                        const double axis[3], const double reference[3],
                                        double od[2], double id[2], double secondId[2]) const {
  for (double* r : {od, id, secondId}) {
    r[0] = kEmptyMin;
    r[1] = kEmptyMax;
  }
  for (CMfgFeature* f : fr::frontend::detail::Features(turnFeatures)) {
    const auto* turn = dynamic_cast<const CMfgTurnFeature*>(f);
    if (!turn) continue;
    AFRList<FRProfileSegment*> profile;
    turn->GetProfile(profile);
    // A feature without segments would stretch a range to the reference position.
    bool any = false;
    for (int i = 0; i < profile.num_entry() && !any; ++i) any = profile[i] != nullptr;
    if (!any) continue;
    double range[2] = {0.0, 0.0};
    GetProfileRange(profile, axis, reference, range);
    // The right-hand bore has a range of its own, so that the solid between two bores does not
    // count as bored. With bores at 0 to 20 and 80 to 100, a hole from 30 to 60 is inside neither,
    // whereas one merged range of 0 to 100 would take it in. Locations not named here count
    // towards the outside.
    switch (turn->GetFeatureLocationType()) {
      case MFG_TURN_LOCATION_INTERNAL:
      case MFG_TURN_LOCATION_INTERNAL_LEFT:
        MergeRange(range, id);
        break;
      case MFG_TURN_LOCATION_INTERNAL_RIGHT:
        MergeRange(range, secondId);
        break;
      default:
        MergeRange(range, od);
        break;
    }
  }
}

// Deletes circular features and hole chains on the turning axis whose axial span lies within what
// is turned, and appends those it does not remove to kept. The list millFeatures is not changed,
// so after the call it may hold pointers to deleted features and must not be followed.
void CMfgMillTurnProcess::FilterMillFeaturesCoaxialWithTurnAxis(CMfgList<CMfgObject*>& turnFeatures,
                                                                CMfgList<CMfgObject*>& millFeatures,
                                                                const double axis[3],
                                                                const double reference[3],
                                                                CMfgList<CMfgObject*>& kept) {
  double od[2], id[2], secondId[2];
  GetODIDRanges(turnFeatures, axis, reference, od, id, secondId);
  const FRVector along(axis[0], axis[1], axis[2]);
  const FRPosition origin(reference);

  // Islands deleted with their feature may stand later in the list: they are passed over.
  std::vector<CMfgObject*> deleted;
  // Compares addresses without reading the object, so it can be asked about a feature that is
  // already gone.
  const auto isDeleted = [&deleted](CMfgObject* o) {
    return std::find(deleted.begin(), deleted.end(), o) != deleted.end();
  };
  // The links have to go while the feature still exists. Its address is noted so that later
  // entries of the walk can be checked against it.
  const auto remove = [&deleted](CMfgFeature* f) {
    CMfgFeatureInteraction::RemoveFeatureLinks(f);
    deleted.push_back(f);
    delete f;
  };

  std::vector<CMfgObject*> visit;
  auto pos = millFeatures.GetHeadPosition();
  while (pos) visit.push_back(millFeatures.GetNext(pos));
  for (CMfgObject* object : visit) {
    // This test has to come before the dynamic_cast, which would read a deleted object.
    if (!object || isDeleted(object)) continue;
    auto* f = dynamic_cast<CMfgFeature*>(object);
    if (!f) {
      kept.AddTail(object);
      continue;
    }
    if (f->GetModuleName() == MFG_MODULE_HOLE) {
      auto* chain = dynamic_cast<CMfgHoleChain*>(f);
      if (!chain) {
        kept.AddTail(f);
        continue;
      }
      CMfgList<CMfgObject*> holes;
      chain->GetMfgHoleFeatureList(holes);
      // The first hole stands for the whole chain when the axis is judged.
      const auto* hole =
          holes.IsEmpty() ? nullptr : dynamic_cast<CMfgHoleFeature*>(holes.GetHead());
      if (!hole) {
        // Nothing to judge it by: kept rather than lost.
        kept.AddTail(f);
        continue;
      }
      double holeAxis[3], at[3];
      hole->GetAxis(holeAxis);
      hole->GetAxisPosition(at);
      const FRPosition where(at);
      // On the axis means two things: the directions are parallel, and the hole's position is its
      // own projection on the turning axis. Direction alone would also accept a parallel hole off
      // to the side.
      const bool onAxis = parallel(FRVector(holeAxis[0], holeAxis[1], holeAxis[2]), along) != 0 &&
                          where == where.project(origin, along);
      const FRHoleChain* data = chain->GetData();
      if (!onAxis || !data) {
        kept.AddTail(f);
        continue;
      }
      // The chain's upper end may lie at either end along the turning axis, so the two values are
      // put in order first.
      double low = AxialOf(data->GetChainUpperMaxExtent(), axis, reference);
      double high = AxialOf(data->GetChainLowerMaxExtent(), axis, reference);
      if (high < low) std::swap(low, high);
      if (InsideRange(low, high, id) || InsideRange(low, high, secondId)) {
        remove(f);
      } else {
        kept.AddTail(f);
      }
      continue;
    }
    auto* m = dynamic_cast<CMfgMillingFeature*>(f);
    const CMfgShape* top = m ? m->GetTopProfileShape() : nullptr;
    const CMfgShape* bottom = m ? m->GetBottomProfileShape() : nullptr;
    // From here on m is not null: a failed cast leaves both shapes null, and the feature is kept.
    if (!top || !bottom || top->GetType() != MFG_SHAPE_CIRCLE ||
        bottom->GetType() != MFG_SHAPE_CIRCLE) {
      kept.AddTail(f);
      continue;
    }
    double b[3], t[3];
    m->GetBottomProfileCentroid(b);
    m->GetTopProfileCentroid(t);
    const FRVector offset = FRPosition(b) - origin;
    // The bottom centre is on the axis when it is the reference position itself or lies from it
    // along the axis. The first case is tested apart because a null vector has no direction to
    // compare.
    if (!(offset == FRNullVector) && parallel(offset, along) == 0) {
      kept.AddTail(f);
      continue;
    }
    double low = AxialOf(FRPosition(t), axis, reference);
    double high = AxialOf(FRPosition(b), axis, reference);
    if (high < low) std::swap(low, high);
    // A depression repeats a bore, other volumes repeat the outside. With a bore from 0 to 50, a
    // round pocket from 10 to 50 is inside and goes; a boss of the same span is compared with the
    // outside range instead.
    const bool inside = m->GetVolumeType() == MFG_VOLUME_DEPRESSION
                            ? InsideRange(low, high, id) || InsideRange(low, high, secondId)
                            : InsideRange(low, high, od);
    if (!inside) {
      kept.AddTail(f);
      continue;
    }
    // The islands are read from the feature before its links are removed and before it is deleted,
    // since they are deleted along with it.
    const int type = m->GetType();
    CMfgList<CMfgObject*> islands;
    if (type == MFG_SLOT_FEATURE || type == MFG_POCKET_FEATURE || type == MFG_BOSS_FEATURE) {
      (void)m->GetIslandFeatures(islands);
    }
    CMfgFeatureInteraction::RemoveFeatureLinks(m);
    // All links are removed in a first pass, while the feature and its islands still exist;
    // deleting starts in the second. The remove call clears the links once more, so clearing has
    // to stand being repeated.
    for (CMfgFeature* island : fr::frontend::detail::Features(islands)) {
      if (island && !isDeleted(island)) CMfgFeatureInteraction::RemoveFeatureLinks(island);
    }
    for (CMfgFeature* island : fr::frontend::detail::Features(islands)) {
      if (island && !isDeleted(island)) remove(island);
    }
    remove(m);
  }
}
