#pragma once

// Small rules shared by the pattern searches.

#include "pattern/FRPatternInstance.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

#include <cmath>
#include <vector>

namespace fr::pattern::detail {

// The longest member list (or the most cells) a search lays out. A pattern needs far
// fewer positions on any real part; the bound keeps a stray candidate at an absurd
// multiple of a tiny spacing from making the search allocate without end.
constexpr int kMaxPatternPositions = 1 << 20;

// 2 pi cut after 14 decimals, as the angular searches have always taken it: steps and
// closing gaps round against this value.
constexpr double kTwoPi = 6.28318530717958;

inline FRPosition PositionOf(const FRPatternInstance* c) {
  return FRPosition(c->GetTrait()->GetPosition());
}

// Ascending order that is a strict weak ordering even with NaN, which sorts last.
inline bool LessNanLast(double a, double b) {
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

// Exactly the zero vector (a normalised vector too short to have a direction is one).
inline bool IsZero(const FRVector& v) { return v.x() == 0.0 && v.y() == 0.0 && v.z() == 0.0; }

inline bool IsFinite(const FRPosition& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

// Three doubles copied; a null source gives zeros.
inline void Copy3(const double* from, double to[3]) {
  for (int i = 0; i < 3; ++i) to[i] = from ? from[i] : 0.0;
}

// The unsigned angle between two vectors, 0 when either is null.
inline double AngleBetween(const FRVector& a, const FRVector& b) {
  double angle = 0.0;
  (void)a.angle(b, angle);
  return angle;
}

// The nearest whole number of |x|: floor(|x| + 0.5).
inline double RoundHalf(double x) { return std::floor(std::fabs(x) + 0.5); }

// Whether a whole-numbered step or count fits the positions a search may lay out (false
// for NaN and infinities), so that it converts to int safely.
inline bool FitsPositions(double v) { return std::fabs(v) <= kMaxPatternPositions; }

// A run of equal gaps: its length and gap.
struct Run {
  int length;
  double gap;
};

// The runs of a variable-spacing search: the gaps between consecutive measures of the list
// (the first from 0) grouped in order; a gap that agrees with the open run's gap strictly
// within 0.0001 lengthens the run, any other closes it and opens the next. Empty for an
// empty list.
std::vector<Run> RunsOfMeasures(const std::vector<FRPatternInstance*>& list);

// Stable sort by step, NaN last.
void SortBySteps(std::vector<FRPatternInstance*>& list);

// Sends PATTERN_CALLBACK with the data; the host's answer (0 asks to stop).
int NotifyPatternCallback(void* data);

// A claim mark that reads -1 once truncated to a whole number: the candidate belongs to an
// accepted pattern.
inline bool IsClaimed(double mark) { return mark > -2.0 && mark <= -1.0; }

}  // namespace fr::pattern::detail
