#pragma once

#include "base/FRExport.h"

// A closed interval of reals whose lower or upper end, or both, may be absent:
// parameter ranges, extents along an axis, the sides of boxes.
//
// Containment, overlap and intersection use a tolerance of 1e-6 of their own (not
// FR_RESABS), so intervals that touch within it overlap. The ordering comparisons are
// exact.

// Which bounds an interval has. FR_INTERVAL_FROM_BOUNDS is never stored: passed to the
// constructor it asks for the kind to be derived from the bounds supplied.
enum eFRIntervalType {
  FR_INTERVAL_FROM_BOUNDS = 0,
  FR_INTERVAL_FINITE = 1,        // [low, high]
  FR_INTERVAL_FINITE_BELOW = 2,  // [low, +inf)
  FR_INTERVAL_FINITE_ABOVE = 3,  // (-inf, high]
  FR_INTERVAL_INFINITE = 4,      // the whole line
};

class FR_API FRInterval {
 public:
  // The canonical empty interval: low 1, high 0, finite.
  FRInterval();
  // [v, v].
  explicit FRInterval(double v);
  // [min(a, b), max(a, b)].
  FRInterval(double a, double b);
  // Both bounds present. With FR_INTERVAL_FROM_BOUNDS or FR_INTERVAL_FINITE the bounds
  // are ordered; any other kind is stored with the bounds as passed.
  FRInterval(eFRIntervalType kind, const double& low, const double& high);
  // Either bound may be absent (null). With FR_INTERVAL_FROM_BOUNDS the kind follows from
  // the bounds supplied; otherwise it is stored as passed, a single bound is stored as
  // both low and high, and no bound stores low 1, high 0.
  FRInterval(eFRIntervalType kind, const double* low, const double* high);

  double low() const { return m_low; }
  double start_pt() const { return m_low; }
  double high() const { return m_high; }
  double end_pt() const { return m_high; }
  // No reordering; the kind is unchanged.
  void set_low(double v) { m_low = v; }
  void set_high(double v) { m_high = v; }
  eFRIntervalType type() const { return m_kind; }

  int finite() const { return m_kind == FR_INTERVAL_FINITE; }
  int finite_below() const { return m_kind == FR_INTERVAL_FINITE_BELOW; }
  int finite_above() const { return m_kind == FR_INTERVAL_FINITE_ABOVE; }
  int infinite() const { return m_kind == FR_INTERVAL_INFINITE; }
  int bounded() const { return finite(); }
  int bounded_below() const { return finite() || finite_below(); }
  int bounded_above() const { return finite() || finite_above(); }
  int unbounded() const { return !bounded(); }
  int unbounded_below() const { return infinite() || finite_above(); }
  int unbounded_above() const { return infinite() || finite_below(); }
  // Only a finite interval can be empty.
  int empty() const { return finite() && m_high < m_low; }
  int scalar() const { return finite() && m_high == m_low; }

  // These read the stored bounds whatever the kind.
  double mid_pt() const { return (m_low + m_high) * 0.5; }
  double interpolate(double t) const { return (1.0 - t) * m_low + t * m_high; }
  // -1 for an empty interval, -2 for an unbounded one, else high - low.
  double length() const;

  // Shift both bounds; kind unchanged, no emptiness check.
  FRInterval& operator+=(double d);
  FRInterval& operator-=(double d);
  // Interval arithmetic. An empty interval stays as it is; an empty operand makes this
  // interval a copy of it.
  FRInterval& operator+=(const FRInterval& j);
  FRInterval& operator-=(const FRInterval& j);
  // Scaling by a negative number reflects the interval (kinds 2 and 3 exchange).
  FRInterval& operator*=(double c);
  // Division by 0 makes the interval infinite and keeps the stored bounds.
  FRInterval& operator/=(double c);
  // Intersection; intervals that miss each other by at most 1e-6 meet at the midpoint of
  // the gap, otherwise the result is the canonical empty interval.
  FRInterval& operator&=(const FRInterval& j);
  // Hull.
  FRInterval& operator|=(const FRInterval& j);

  // Tolerant containment (1e-6): this interval contains j, or the number x.
  int operator>>(const FRInterval& j) const;
  int operator>>(double x) const;
  // This interval lies in j.
  int operator<<(const FRInterval& j) const { return j >> *this; }

 private:
  FRInterval(double low, double high, eFRIntervalType kind)
      : m_low(low), m_high(high), m_kind(kind) {}
  void set_bounds(bool has_low, bool has_high);

  double m_low;
  double m_high;
  eFRIntervalType m_kind;
};

FR_API FRInterval operator+(const FRInterval& i, double x);
FR_API FRInterval operator+(double x, const FRInterval& i);
FR_API FRInterval operator-(const FRInterval& i, double x);
// [x - high, x - low]; kinds 2 and 3 exchange.
FR_API FRInterval operator-(double x, const FRInterval& i);
// An empty interval is returned unchanged.
FR_API FRInterval operator-(const FRInterval& i);
FR_API FRInterval operator+(const FRInterval& i, const FRInterval& j);
FR_API FRInterval operator-(const FRInterval& i, const FRInterval& j);
FR_API FRInterval operator*(const FRInterval& i, double x);
FR_API FRInterval operator*(double x, const FRInterval& i);
FR_API FRInterval operator/(const FRInterval& i, double x);
FR_API FRInterval operator&(const FRInterval& i, const FRInterval& j);
FR_API FRInterval operator|(const FRInterval& i, const FRInterval& j);
// Overlap within 1e-6; 0 when either is empty.
FR_API int operator&&(const FRInterval& i, const FRInterval& j);
// i contains x.
FR_API int operator<<(double x, const FRInterval& i);

// Equal kinds, and the bounds each kind has equal within 1e-6; two empty intervals are
// equal.
FR_API int operator==(const FRInterval& i, const FRInterval& j);
FR_API int operator!=(const FRInterval& i, const FRInterval& j);

// Ordering of whole intervals, exact. A missing bound never satisfies a comparison that
// needs it.
FR_API int operator<(const FRInterval& i, double x);
FR_API int operator<(double x, const FRInterval& i);
FR_API int operator<(const FRInterval& i, const FRInterval& j);
FR_API int operator>(const FRInterval& i, double x);
FR_API int operator>(double x, const FRInterval& i);
FR_API int operator>(const FRInterval& i, const FRInterval& j);
FR_API int operator<=(const FRInterval& i, double x);
FR_API int operator<=(double x, const FRInterval& i);
FR_API int operator<=(const FRInterval& i, const FRInterval& j);
FR_API int operator>=(const FRInterval& i, double x);
FR_API int operator>=(double x, const FRInterval& i);
FR_API int operator>=(const FRInterval& i, const FRInterval& j);
