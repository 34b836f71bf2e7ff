/*
 * Implements interval arithmetic, set operations and comparisons on two stored numbers plus a kind
 * that says which of them are real bounds. A number whose end is absent is a placeholder, so the
 * set operations and comparisons consult the kind before trusting it. The compound operators do
 * the work, and most of the binary forms copy the left operand and apply them. Emptiness is
 * encoded as a finite interval with high below low, so the operators between two intervals deal
 * with empty operands before touching the bounds.
 */
#include "base/geometry/FRInterval.h"

#include <algorithm>
#include <cmath>

namespace {

// Intervals that touch within this count as overlapping. It is finer than FR_RESABS
// because intervals also hold curve and surface parameters, which are not lengths.
constexpr double kIntervalTol = 1e-6;

// Maps the presence of each end to a kind; the constructor and set_bounds both derive kinds here,
// so they agree.
eFRIntervalType kind_of(bool has_low, bool has_high) {
  if (has_low && has_high) return FR_INTERVAL_FINITE;
  if (has_low) return FR_INTERVAL_FINITE_BELOW;
  if (has_high) return FR_INTERVAL_FINITE_ABOVE;
  return FR_INTERVAL_INFINITE;
}

// Negation turns a lower bound into an upper one, so the two half-bounded kinds exchange while
// finite and infinite stay as they are.
eFRIntervalType reflected(eFRIntervalType kind) {
  if (kind == FR_INTERVAL_FINITE_BELOW) return FR_INTERVAL_FINITE_ABOVE;
  if (kind == FR_INTERVAL_FINITE_ABOVE) return FR_INTERVAL_FINITE_BELOW;
  return kind;
}

}  // namespace

FRInterval::FRInterval() : FRInterval(1.0, 0.0, FR_INTERVAL_FINITE) {}

FRInterval::FRInterval(double v) : FRInterval(v, v, FR_INTERVAL_FINITE) {}

FRInterval::FRInterval(double a, double b)
    : FRInterval(std::min(a, b), std::max(a, b), FR_INTERVAL_FINITE) {}

FRInterval::FRInterval(eFRIntervalType kind, const double& low, const double& high)
    : FRInterval(kind, &low, &high) {}

FRInterval::FRInterval(eFRIntervalType kind, const double* low, const double* high) : FRInterval() {
  if (kind == FR_INTERVAL_FROM_BOUNDS) {
    m_kind = kind_of(low != nullptr, high != nullptr);
    if (low && high) {
      m_low = std::min(*low, *high);
      m_high = std::max(*low, *high);
    } else if (low) {
      m_low = *low;
      // A placeholder: the kind already says that there is no upper end.
      m_high = 0.0;
    } else if (high) {
      m_low = 1.0;
      m_high = *high;
    }
    return;
  }
  m_kind = kind;
  if (low && high) {
    m_low = *low;
    m_high = *high;
    // Ordering is limited to the finite kind, because in the other kinds at least one of the two
    // numbers is not a real bound.
    if (kind == FR_INTERVAL_FINITE && m_low > m_high) std::swap(m_low, m_high);
  } else if (low || high) {
    m_low = m_high = low ? *low : *high;
  }
}

// Changes the kind and leaves both stored numbers alone, so callers write the bounds themselves.
void FRInterval::set_bounds(bool has_low, bool has_high) { m_kind = kind_of(has_low, has_high); }

double FRInterval::length() const {
  if (empty()) return -1.0;
  if (!finite()) return -2.0;
  return m_high - m_low;
}

FRInterval& FRInterval::operator+=(double d) {
  m_low += d;
  m_high += d;
  return *this;
}

FRInterval& FRInterval::operator-=(double d) {
  m_low -= d;
  m_high -= d;
  return *this;
}

FRInterval& FRInterval::operator+=(const FRInterval& j) {
  if (empty()) return *this;
  if (j.empty()) return *this = j;
  // The sum has an end where both operands have it. For example, [1, 2] plus [3, +inf) is [4,
  // +inf).
  const bool below = bounded_below() && j.bounded_below();
  const bool above = bounded_above() && j.bounded_above();
  m_low += j.m_low;
  m_high += j.m_high;
  set_bounds(below, above);
  return *this;
}

FRInterval& FRInterval::operator-=(const FRInterval& j) {
  if (empty()) return *this;
  if (j.empty()) return *this = j;
  // The lowest difference pairs this low with the other's high, so each end depends on the
  // opposite end of j: [1, 3] minus [0, 1] is [0, 3].
  const bool below = bounded_below() && j.bounded_above();
  const bool above = bounded_above() && j.bounded_below();
  m_low -= j.m_high;
  m_high -= j.m_low;
  set_bounds(below, above);
  return *this;
}

FRInterval& FRInterval::operator*=(double c) {
  if (empty()) return *this;
  if (c >= 0.0) {
    m_low *= c;
    m_high *= c;
  } else {
    // A negative factor swaps the ends, and the new low is held in a local because m_high is
    // overwritten before m_low is set. [1, 3] times -2 gives low -6 and high -2.
    const double low = c * m_high;
    m_high = c * m_low;
    m_low = low;
    m_kind = reflected(m_kind);
  }
  return *this;
}

FRInterval& FRInterval::operator/=(double c) {
  if (empty()) return *this;
  if (c == 0.0) {
    m_kind = FR_INTERVAL_INFINITE;
  } else if (c > 0.0) {
    m_low /= c;
    m_high /= c;
  } else {
    // Same exchange as in multiplication: [2, 6] divided by -2 becomes [-3, -1].
    const double low = m_high / c;
    m_high = m_low / c;
    m_low = low;
    m_kind = reflected(m_kind);
  }
  return *this;
}

FRInterval& FRInterval::operator&=(const FRInterval& j) {
  if (empty()) return *this;
  if (j.empty()) return *this = j;
  // When this interval has no lower end, its stored low is a placeholder and must not enter the
  // max, so j's bound is taken directly.
  if (j.bounded_below()) m_low = unbounded_below() ? j.m_low : std::max(m_low, j.m_low);
  if (j.bounded_above()) m_high = unbounded_above() ? j.m_high : std::min(m_high, j.m_high);
  // Must follow the two bound updates, which still need the old kind to tell real bounds from
  // placeholders.
  set_bounds(bounded_below() || j.bounded_below(), bounded_above() || j.bounded_above());
  if (finite() && m_low > m_high) {
    // [0, 1] and [1.0000005, 2] leave low above high by 5e-7, so both become 1.00000025 and the
    // result is a single point.
    if (m_low - m_high <= kIntervalTol) {
      m_low = m_high = (m_low + m_high) * 0.5;
    } else {
      *this = FRInterval();
    }
  }
  return *this;
}

FRInterval& FRInterval::operator|=(const FRInterval& j) {
  if (empty()) return *this = j;
  if (j.empty()) return *this;
  // Placeholders may enter the min and max, but harmlessly: an end missing from either operand is
  // missing from the result's kind too.
  m_low = std::min(m_low, j.m_low);
  m_high = std::max(m_high, j.m_high);
  set_bounds(bounded_below() && j.bounded_below(), bounded_above() && j.bounded_above());
  return *this;
}

int FRInterval::operator>>(const FRInterval& j) const {
  // Tested first, so an empty interval is contained even in another empty one.
  if (j.empty()) return 1;
  if (empty()) return 0;
  // A bounded end here demands a bounded end in j; a j that runs to infinity on that side cannot
  // fit.
  if (bounded_below() && !(j.bounded_below() && j.m_low >= m_low - kIntervalTol)) return 0;
  if (bounded_above() && !(j.bounded_above() && j.m_high <= m_high + kIntervalTol)) return 0;
  return 1;
}

int FRInterval::operator>>(double x) const {
  if (empty()) return 0;
  if (!unbounded_below() && x < m_low - kIntervalTol) return 0;
  // Returns before m_high is read, since it is a placeholder for these kinds.
  if (unbounded_above()) return 1;
  return x <= m_high + kIntervalTol ? 1 : 0;
}

FRInterval operator+(const FRInterval& i, double x) { return FRInterval(i) += x; }
FRInterval operator+(double x, const FRInterval& i) { return FRInterval(i) += x; }
FRInterval operator-(const FRInterval& i, double x) { return FRInterval(i) -= x; }

FRInterval operator-(double x, const FRInterval& i) {
  // The ends trade places under subtraction: 10 - [2, 5] is [5, 8].
  const double low = x - i.high();
  const double high = x - i.low();
  const eFRIntervalType kind = reflected(i.type());
  FRInterval r(kind, &low, &high);
  // The constructor orders the bounds of a finite interval; keep an empty one empty.
  if (kind == FR_INTERVAL_FINITE) {
    r.set_low(low);
    r.set_high(high);
  }
  return r;
}

FRInterval operator-(const FRInterval& i) {
  // Going through 0.0 - i would keep the interval empty but turn the canonical bounds 1, 0 into 0,
  // -1.
  if (i.empty()) return i;
  return 0.0 - i;
}

FRInterval operator+(const FRInterval& i, const FRInterval& j) { return FRInterval(i) += j; }
FRInterval operator-(const FRInterval& i, const FRInterval& j) { return FRInterval(i) -= j; }
FRInterval operator*(const FRInterval& i, double x) { return FRInterval(i) *= x; }
FRInterval operator*(double x, const FRInterval& i) { return FRInterval(i) *= x; }
FRInterval operator/(const FRInterval& i, double x) { return FRInterval(i) /= x; }
FRInterval operator&(const FRInterval& i, const FRInterval& j) { return FRInterval(i) &= j; }
FRInterval operator|(const FRInterval& i, const FRInterval& j) { return FRInterval(i) |= j; }

int operator&&(const FRInterval& i, const FRInterval& j) {
  if (i.empty() || j.empty()) return 0;
  if (i.unbounded_below() && j.unbounded_below()) return 1;
  bool i_first;
  if (i.unbounded_below()) {
    i_first = true;
  } else if (j.unbounded_below()) {
    i_first = false;
  } else {
    // The two intervals overlap when the one starting first reaches the start of the other, so the
    // order of the starts is settled here.
    i_first = j.low() > i.low();  // equal lower bounds count as j first
  }
  const FRInterval& first = i_first ? i : j;
  const FRInterval& other = i_first ? j : i;
  if (first.unbounded_above()) return 1;
  // The other interval has a real lower bound at this point, because one without it would have
  // been chosen as first. The test is strict: a gap must be smaller than the tolerance.
  return first.high() + kIntervalTol > other.low() ? 1 : 0;
}

int operator<<(double x, const FRInterval& i) { return i >> x; }

int operator==(const FRInterval& i, const FRInterval& j) {
  if (i.type() != j.type()) return 0;
  // Two empty intervals match whatever numbers they hold, so emptiness is settled before the
  // bounds are compared.
  if (i.empty() || j.empty()) return i.empty() && j.empty();
  if (i.bounded_below() && std::fabs(i.low() - j.low()) > kIntervalTol) return 0;
  if (i.bounded_above() && std::fabs(i.high() - j.high()) > kIntervalTol) return 0;
  return 1;
}

int operator!=(const FRInterval& i, const FRInterval& j) { return !(i == j); }

int operator<(const FRInterval& i, double x) { return i.bounded_above() && i.high() < x; }
int operator<(double x, const FRInterval& i) { return i.bounded_below() && x < i.low(); }
// A partial order: [0, 2] and [1, 3] are neither less nor greater, so a 0 from one comparison does
// not imply the opposite one.
int operator<(const FRInterval& i, const FRInterval& j) {
  return i.bounded_above() && j.bounded_below() && i.high() < j.low();
}
int operator>(const FRInterval& i, double x) { return i.bounded_below() && i.low() > x; }
int operator>(double x, const FRInterval& i) { return i.bounded_above() && x > i.high(); }
int operator>(const FRInterval& i, const FRInterval& j) {
  return i.bounded_below() && j.bounded_above() && i.low() > j.high();
}
int operator<=(const FRInterval& i, double x) { return i.bounded_above() && i.high() <= x; }
int operator<=(double x, const FRInterval& i) { return i.bounded_below() && x <= i.low(); }
// Sharing an endpoint is enough: [0, 1] <= [1, 2] holds, while the strict form does not.
int operator<=(const FRInterval& i, const FRInterval& j) {
  return i.bounded_above() && j.bounded_below() && i.high() <= j.low();
}
int operator>=(const FRInterval& i, double x) { return i.bounded_below() && i.low() >= x; }
int operator>=(double x, const FRInterval& i) { return i.bounded_above() && x >= i.high(); }
int operator>=(const FRInterval& i, const FRInterval& j) {
  return i.bounded_below() && j.bounded_above() && i.low() >= j.high();
}
