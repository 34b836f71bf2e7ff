/*
 * Holds one process-wide set of tolerances and the comparisons that use it, so a change affects
 * every later test until the next one.
 */
#include "simplify/SimTolerance.h"

#include "base/geometry/FRConstants.h"

#include <cmath>

namespace {

struct SimToleranceState {
  double tolerance = 0.001;
  double fine = 0.0001;
  double relative = 0.001;
  int enabled = 1;
};

// Constant-initialised, so it holds its values before any static initialiser runs.
SimToleranceState g_state;

constexpr double kLargestTolerance = 0.01;

}  // namespace

int simSetTolerance(double tolerance) {
  // NaN compares false with everything and needs its own check; like 0.05, it becomes 0.01.
  if (std::isnan(tolerance) || tolerance > kLargestTolerance) tolerance = kLargestTolerance;
  g_state.tolerance = tolerance;
  // The relative tolerance is not rescaled with the other two.
  g_state.fine = tolerance / 10.0;
  return 1;
}

// Switching off makes the comparisons use the kernel resolutions but keeps the stored values,
// which SimTolerance and SimFineTolerance still return.
void simEnableTolerance(int on) { g_state.enabled = on; }

void simSetToleranceMode(int on) { simEnableTolerance(on); }

int simIsWithinTolerance(double x) {
  return std::fabs(x) <= (g_state.enabled ? g_state.tolerance : FR_KERN_RESABS) ? 1 : 0;
}

int simIsWithinAngularTolerance(double x) {
  return std::fabs(x) <= (g_state.enabled ? g_state.fine : FR_KERN_RESNOR) ? 1 : 0;
}

int simIsRelativelyEqual(double value, double reference) {
  // The band grows with the reference: 50 allows 0.05 by default. A negative reference would give
  // a negative band that nothing meets.
  const double band = g_state.enabled ? reference * g_state.relative : FR_KERN_RESABS;
  return std::fabs(value - reference) <= band ? 1 : 0;
}

namespace fr::simplify {

double SimTolerance() { return g_state.tolerance; }
double SimFineTolerance() { return g_state.fine; }
int SimToleranceEnabled() { return g_state.enabled; }

}  // namespace fr::simplify
