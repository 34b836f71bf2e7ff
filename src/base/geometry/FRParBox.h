#pragma once

// A rectangle of parameter space, such as a face's (u, v) box: the u range, then the v
// range, with the interval rules (tolerance 1e-6).

#include "base/FRExport.h"
#include "base/geometry/FRInterval.h"
#include "base/geometry/FRParPosition.h"

class FR_API FRParBox {
 public:
  // Two canonical empty intervals.
  FRParBox() = default;
  // The point box.
  explicit FRParBox(const FRParPosition& p);
  // Corners in any order.
  FRParBox(const FRParPosition& a, const FRParPosition& b);
  FRParBox(const FRInterval& u, const FRInterval& v) : m_u(u), m_v(v) {}

  FRParPosition low() const { return FRParPosition(m_u.low(), m_v.low()); }
  FRParPosition high() const { return FRParPosition(m_u.high(), m_v.high()); }
  FRParPosition mid() const { return FRParPosition(m_u.mid_pt(), m_v.mid_pt()); }
  FRInterval u_range() const { return m_u; }
  FRInterval v_range() const { return m_v; }
  void SetURange(FRInterval r) { m_u = r; }
  void SetVRange(FRInterval r) { m_v = r; }

  FRParBox& operator&=(const FRParBox& b);
  FRParBox& operator|=(const FRParBox& b);
  int operator>>(const FRParPosition& p) const;
  int operator>>(const FRParBox& b) const;
  int operator<<(const FRParBox& b) const { return b >> *this; }
  FRParBox& operator+=(const FRParVector& a);
  FRParBox& operator-=(const FRParVector& a);

 private:
  FRInterval m_u;
  FRInterval m_v;
};

FR_API FRParBox operator&(const FRParBox& b, const FRParBox& c);
FR_API FRParBox operator|(const FRParBox& b, const FRParBox& c);
FR_API int operator&&(const FRParBox& b, const FRParBox& c);
FR_API int operator<<(const FRParPosition& p, const FRParBox& b);
FR_API FRParBox operator+(const FRParBox& b, const FRParVector& a);
FR_API FRParBox operator+(const FRParVector& a, const FRParBox& b);
FR_API FRParBox operator-(const FRParBox& b, const FRParVector& a);
// Extent of the box along the direction: u_range * d.u + v_range * d.v.
FR_API FRInterval operator%(const FRParDirection& d, const FRParBox& b);
FR_API FRInterval operator%(const FRParBox& b, const FRParDirection& d);
