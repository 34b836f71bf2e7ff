// Rounding the numbers of finished chains to designed values.

#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"
#include "holes/FRHoleChainBuilder.h"

#include <cmath>

namespace {

// Each coordinate is rounded on its own, so a point can move off the axis it lay on.
FRPosition RoundedPoint(const FRPosition& p, double step, int mode) {
  FRPosition q = p;
  for (int i = 0; i < 3; ++i) FRHoleChainBuilder::RoundValue(q[i], step, mode);
  return q;
}

// With mode 1 and step 0.5, (0.6, 0.8, 0) rounds to (0.5, 1, 0) and comes back as about (0.447,
// 0.894, 0).
FRVector RoundedVector(const FRVector& v, double step, int mode) {
  FRVector w = v;
  for (int i = 0; i < 3; ++i) FRHoleChainBuilder::RoundValue(w[i], step, mode);
  // A rounded direction is no longer of unit length; hand it back as one.
  const FRUnitVector unit = normalise(w);
  // A coarse step can round every component to zero, as step 2 does to (0.6, 0.8, 0); the original
  // direction is then kept.
  return unit == FRNullVector ? v : FRVector(unit);
}

// RoundValue works in place, but these values are reached through accessors, so a local copy is
// rounded and stored back.
template <class Get, class Set>
void RoundField(Get get, Set set, double step, int mode) {
  double value = get();
  FRHoleChainBuilder::RoundValue(value, step, mode);
  set(value);
}

}  // namespace

// Mode 1 rounds to a grid of width step, which must not be zero there because it is a divisor.
// Mode 2 uses step as a tolerance around whole numbers. Other modes leave the value alone.
void FRHoleChainBuilder::RoundValue(double& value, double step, int mode) {
  if (mode == 1) {
    if (step > 1.0) {
      // 7.3 with step 5 gives 5 * floor(1.96) = 5.
      value = step * std::floor(value / step + 0.5);
    } else {
      // The grid restarts at each whole number, so whole numbers stay fixed for a step such as
      // 0.3: 1.1 becomes 1.0, not 1.2. Because floor rounds down, negative values work too: -1.2
      // with step 0.25 splits into -2 and 0.8 and gives -1.25.
      const double whole = std::floor(value);
      const double fraction = value - whole;
      value = whole + step * std::floor(fraction / step + 0.5);
    }
  } else if (mode == 2) {
    // With step 0.05, 4.98 becomes 5 and 4.9 stays.
    const double nearest = std::floor(value + 0.5);
    if (std::fabs(value - nearest) < step) value = nearest;
  }
}

// Changes the chains and their features in place. One step and mode serve lengths, direction
// components and the draft angle alike.
void FRHoleChainBuilder::RoundParameters(const AFRList<FRHoleChain*>& chains, double step,
                                         int mode) {
  for (int i = 0; i < chains.num_entry(); ++i) {
    FRHoleChain* chain = chains[i];
    if (!chain) continue;
    chain->SetChainLowerMaxExtent(RoundedPoint(chain->GetChainLowerMaxExtent(), step, mode));
    chain->SetChainUpperMaxExtent(RoundedPoint(chain->GetChainUpperMaxExtent(), step, mode));
    chain->SetChainAxis(RoundedVector(chain->GetChainAxis(), step, mode));
    const AFRList<FRHoleFeature*>& features = chain->GetHoleFeatures();
    for (int j = 0; j < features.num_entry(); ++j) {
      FRHoleFeature* f = features[j];
      FRHoleParam* p = f ? f->GetHoleParam() : nullptr;
      if (!p) continue;
      p->SetFeatureUpperMaxExtent(RoundedPoint(p->GetFeatureUpperMaxExtent(), step, mode));
      p->SetFeatureLowerMaxExtent(RoundedPoint(p->GetFeatureLowerMaxExtent(), step, mode));
      p->SetFirstEndMaxExtent(RoundedPoint(p->GetFirstEndMaxExtent(), step, mode));
      p->SetFirstEndMinExtent(RoundedPoint(p->GetFirstEndMinExtent(), step, mode));
      p->SetSecondEndMaxExtent(RoundedPoint(p->GetSecondEndMaxExtent(), step, mode));
      p->SetSecondEndMinExtent(RoundedPoint(p->GetSecondEndMinExtent(), step, mode));
      p->SetAxis(RoundedVector(p->GetAxis(), step, mode));
      p->SetAxisPosition(RoundedPoint(p->GetAxisPosition(), step, mode));
      RoundField([p] { return p->GetRadius(); }, [p](double v) { p->SetRadius(v); }, step, mode);
      // Depth is rounded from its own value, not recomputed from the rounded extents.
      RoundField([p] { return p->GetDepth(); }, [p](double v) { p->SetDepth(v); }, step, mode);
      RoundField([p] { return p->GetRadiusAtExtent1(); },
                 [p](double v) { p->SetRadiusAtExtent1(v); }, step, mode);
      RoundField([p] { return p->GetRadiusAtExtent2(); },
                 [p](double v) { p->SetRadiusAtExtent2(v); }, step, mode);
      const int type = f->GetSurfaceType();
      // The surface type picks the extra fields and the cast confirms the block's class; a block
      // of another class keeps just the common rounding above.
      if (type == 3 || type == 4) {
        if (auto* cone = dynamic_cast<FRHoleConeParam*>(p)) {
          RoundField([cone] { return cone->GetDraftAngle(); },
                     [cone](double v) { cone->SetDraftAngle(v); }, step, mode);
        }
      } else if (type == 5 || type == 6) {
        if (auto* torus = dynamic_cast<FRHoleTorusParam*>(p)) {
          RoundField([torus] { return torus->GetMinorRadius(); },
                     [torus](double v) { torus->SetMinorRadius(v); }, step, mode);
          torus->SetTorusCenterPoint(RoundedPoint(torus->GetTorusCenterPoint(), step, mode));
          torus->SetTorusIntermediatePoint(
              RoundedPoint(torus->GetTorusIntermediatePoint(), step, mode));
          torus->SetTorusEndPoint(RoundedPoint(torus->GetTorusEndPoint(), step, mode));
        }
      }
    }
  }
}
