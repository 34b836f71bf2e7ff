/*
 * Applies the interval operations to u and v independently, so tolerance and empty-operand rules
 * come from FRInterval. Containment and overlap need both axes to agree.
 */
#include "base/geometry/FRParBox.h"

FRParBox::FRParBox(const FRParPosition& p) : m_u(p.u), m_v(p.v) {}

FRParBox::FRParBox(const FRParPosition& a, const FRParPosition& b) : m_u(a.u, b.u), m_v(a.v, b.v) {}

// Boxes that miss each other along one axis become empty on that axis while the other keeps its
// range, so emptiness has to be checked per axis.
FRParBox& FRParBox::operator&=(const FRParBox& b) {
  m_u &= b.m_u;
  m_v &= b.m_v;
  return *this;
}

FRParBox& FRParBox::operator|=(const FRParBox& b) {
  m_u |= b.m_u;
  m_v |= b.m_v;
  return *this;
}

int FRParBox::operator>>(const FRParPosition& p) const { return (m_u >> p.u) && (m_v >> p.v); }

int FRParBox::operator>>(const FRParBox& b) const { return (m_u >> b.m_u) && (m_v >> b.m_v); }

FRParBox& FRParBox::operator+=(const FRParVector& a) {
  m_u += a.u;
  m_v += a.v;
  return *this;
}

FRParBox& FRParBox::operator-=(const FRParVector& a) {
  m_u -= a.u;
  m_v -= a.v;
  return *this;
}

FRParBox operator&(const FRParBox& b, const FRParBox& c) { return FRParBox(b) &= c; }
FRParBox operator|(const FRParBox& b, const FRParBox& c) { return FRParBox(b) |= c; }
int operator&&(const FRParBox& b, const FRParBox& c) {
  return (b.u_range() && c.u_range()) && (b.v_range() && c.v_range());
}
int operator<<(const FRParPosition& p, const FRParBox& b) { return b >> p; }
FRParBox operator+(const FRParBox& b, const FRParVector& a) { return FRParBox(b) += a; }
FRParBox operator+(const FRParVector& a, const FRParBox& b) { return FRParBox(b) += a; }
FRParBox operator-(const FRParBox& b, const FRParVector& a) { return FRParBox(b) -= a; }
// A negative component reflects its range: u in [0, 2], v in [1, 3] and direction (0.6, -0.8) give
// [0, 1.2] + [-2.4, -0.8] = [-2.4, 0.4].
FRInterval operator%(const FRParDirection& d, const FRParBox& b) {
  return b.u_range() * d.u() + b.v_range() * d.v();
}
FRInterval operator%(const FRParBox& b, const FRParDirection& d) { return d % b; }
