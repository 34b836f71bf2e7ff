/*
 * Carries a parameter value with the position and unit tangent its creator computed there; the
 * three are stored as passed, with no check that they agree with each other.
 */
#pragma once

// A curve evaluated at a parameter.

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

class FR_API FRCurveParam {
 public:
  FRCurveParam() = default;
  FRCurveParam(double param, const FRPosition& point, const FRUnitVector& tangent)
      : m_param(param), m_point(point), m_tangent(tangent) {}

  double param() const { return m_param; }
  const FRPosition& point() const { return m_point; }
  const FRUnitVector& tangent() const { return m_tangent; }

 private:
  double m_param = 0.0;
  FRPosition m_point;
  FRUnitVector m_tangent;
};
