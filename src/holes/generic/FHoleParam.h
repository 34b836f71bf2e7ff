#pragma once

// The geometry of an atomic hole feature. Lengths in model units (metres), angles in
// radians. The points, for an axis running from the second end to the first:
//   A: the point of the first end farthest along the axis;
//   C: the point of the first end least far along the axis;
//   B: the point of the second end least far along the axis;
//   D: the point of the second end farthest along the axis;
//   E: a point on the axis.

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRUnitVector.h"
#include "holes/generic/FGHoleTypes.h"

class FParam : public FObject {
 public:
  explicit FParam(FVolumeType volumeType) : m_volumeType(volumeType) {}
  FVolumeType GetVolumeType() const { return m_volumeType; }

 private:
  FVolumeType m_volumeType;
};

// A cylindrical segment; the base of the cone and torus parameters.
class FHoleParam : public FParam {
 public:
  FHoleParam(FVolumeType volumeType, double radius, const FRPosition& a, const FRPosition& b,
             const FRPosition& c, const FRPosition& d, const FRPosition& e,
             const FRUnitVector& axis)
      : FParam(volumeType),
        m_radius(radius),
        m_a(a),
        m_b(b),
        m_c(c),
        m_d(d),
        m_e(e),
        m_axis(axis) {}

  // The cone's reference radius; the torus's major radius.
  double GetRadius() const { return m_radius; }
  const FRPosition& GetA() const { return m_a; }
  const FRPosition& GetB() const { return m_b; }
  const FRPosition& GetC() const { return m_c; }
  const FRPosition& GetD() const { return m_d; }
  const FRPosition& GetE() const { return m_e; }
  const FRUnitVector& GetAxis() const { return m_axis; }

 private:
  double m_radius;
  FRPosition m_a, m_b, m_c, m_d, m_e;
  FRUnitVector m_axis;
};

class FConeParam : public FHoleParam {
 public:
  FConeParam(FVolumeType volumeType, double radius, double halfAngle, const FRPosition& a,
             const FRPosition& b, const FRPosition& c, const FRPosition& d, const FRPosition& e,
             const FRUnitVector& axis)
      : FHoleParam(volumeType, radius, a, b, c, d, e, axis), m_halfAngle(halfAngle) {}
  double GetHalfAngle() const { return m_halfAngle; }

 private:
  double m_halfAngle;
};

// GetRadius is the major radius.
class FTorusParam : public FHoleParam {
 public:
  FTorusParam(FVolumeType volumeType, double radius, double minorRadius, const FRPosition& a,
              const FRPosition& b, const FRPosition& c, const FRPosition& d, const FRPosition& e,
              const FRUnitVector& axis)
      : FHoleParam(volumeType, radius, a, b, c, d, e, axis), m_minorRadius(minorRadius) {}
  double GetMinorRadius() const { return m_minorRadius; }

 private:
  double m_minorRadius;
};

// A new parameter object of the class the feature type calls for (1, 2: FHoleParam; 3, 4:
// FConeParam with second as half-angle; 5, 6: FTorusParam with second as minor radius);
// null for any other type. The caller owns it.
FHoleParam* FGHoleMakeParam(FAtomicFeatureType type, FVolumeType volumeType, double radius,
                            double second, const FRPosition& a, const FRPosition& b,
                            const FRPosition& c, const FRPosition& d, const FRPosition& e,
                            const FRUnitVector& axis);
// The same from an existing object (copied by the given type; a null source gives volume
// type 0, radius 0, points at the origin and a zero axis for types 1 to 6).
FHoleParam* FGHoleCopyParam(FAtomicFeatureType type, const FHoleParam* source);
