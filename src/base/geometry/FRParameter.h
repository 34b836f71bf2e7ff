#pragma once

#include "base/FRExport.h"

// One parameter value of a curve or a surface. It converts to double, so arithmetic and
// comparisons with parameters and doubles in any mix work on the plain values.

class FR_API FRParameter {
 public:
  constexpr FRParameter() : m_value(0.0) {}
  constexpr FRParameter(double value) : m_value(value) {}  // NOLINT: converts by design

  constexpr operator double() const { return m_value; }
  FRParameter operator-() const { return FRParameter(-m_value); }

  // Each updates the value and returns the new value as a copy, not a reference.
  FRParameter operator+=(double d) { return m_value += d; }
  FRParameter operator-=(double d) { return m_value -= d; }
  FRParameter operator*=(double d) { return m_value *= d; }
  // No check of a zero divisor.
  FRParameter operator/=(double d) { return m_value /= d; }

 private:
  double m_value;
};
