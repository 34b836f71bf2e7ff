/*
 * Holds one set of tolerances in g_sr; the switch rewrites all its fields together, and the
 * comparisons and accessors read them on each call.
 */
#include "simplify/sr/SrTolerance.h"

#include "base/geometry/FRConstants.h"

#include <cmath>

namespace {

struct SrToleranceState {
  int on = 1;
  double linear = 0.001;
  double angular = 0.0001;
};

// Constant-initialised, so it holds its values before any static initialiser runs.
SrToleranceState g_sr;

}  // namespace

void srSetTolerances(int on) {
  // Any nonzero argument is stored as 1, which TolerancesOn then returns.
  g_sr.on = on != 0 ? 1 : 0;
  g_sr.linear = g_sr.on ? 0.001 : FR_KERN_RESABS;
  g_sr.angular = g_sr.on ? 0.0001 : FR_KERN_RESNOR;
}

void srSetAllowSimGeometry(int on) { srSetTolerances(on); }

int srIsRelativelyEqual(double a, double b) {
  // With the switch on, b = 10 gives a band of 0.01, so 10.005 matches; b = 0 leaves no band and
  // needs an exact match.
  const double band = g_sr.on ? b * g_sr.linear : FR_KERN_RESABS;
  return std::fabs(a - b) <= band ? 1 : 0;
}

int srIsRelativelyEqualFine(double a, double b) {
  const double band = g_sr.on ? b * g_sr.angular : FR_KERN_RESNOR;
  return std::fabs(a - b) <= band ? 1 : 0;
}

int srIsWithinTolerance(double a) {
  return std::fabs(a) <= (g_sr.on ? g_sr.linear : FR_KERN_RESABS) ? 1 : 0;
}

int srIsWithinFineTolerance(double a) {
  return std::fabs(a) <= (g_sr.on ? g_sr.angular : FR_KERN_RESNOR) ? 1 : 0;
}

namespace fr::simplify::sr {

double LinearTolerance() { return g_sr.linear; }
double AngularTolerance() { return g_sr.angular; }
int TolerancesOn() { return g_sr.on; }

}  // namespace fr::simplify::sr
