#pragma once

#include "base/FRExport.h"

// The simplified analytic shape of one face for the host, without the modeler handles: an
// object classifies its face when it is built (spline faces that are really planes, cones,
// cylinders or spheres included) and hands out the parameters as plain arrays. The
// subclass only chooses which parameters GetParams reads; the type is the face's.

// 0 planar, 1 conical (cone or cylinder), 2 spherical; FR_FACE_OTHER for any other face.
typedef int FRFaceType;
constexpr FRFaceType FR_FACE_PLANAR = 0;
constexpr FRFaceType FR_FACE_CONICAL = 1;
constexpr FRFaceType FR_FACE_SPHERICAL = 2;
constexpr FRFaceType FR_FACE_OTHER = -1;

class FR_API FRFaceParam {
 public:
  explicit FRFaceParam(int face);
  FRFaceParam(const FRFaceParam& other) = default;
  FRFaceParam& operator=(const FRFaceParam& other) = default;

  virtual FRFaceType Type() const { return m_type; }
  virtual bool IsTypeOf(const FRFaceType& type) const { return m_type == type; }
  virtual ~FRFaceParam() = default;

 protected:
  void SetType();

  FRFaceType m_type = FR_FACE_OTHER;
  int m_face = 0;
};

class FR_API FRPlanarFaceParam : public FRFaceParam {
 public:
  using FRFaceParam::FRFaceParam;
  // A point of the plane and its unit normal; zero when the face's query fails. Always true.
  bool GetParams(double* const point, double* const normal) const;
};

class FR_API FRConicalFaceParam : public FRFaceParam {
 public:
  using FRFaceParam::FRFaceParam;
  // Axis point, radius there, half-angle (0 for a cylinder) and unit axis. The radius and
  // the half-angle are written only by a successful query. Always true.
  bool GetParams(double* const origin, double& radius, double& halfAngle, double* const axis) const;
};

class FR_API FRSphericalFaceParam : public FRFaceParam {
 public:
  using FRFaceParam::FRFaceParam;
  bool GetParams(double* const centre, double& radius) const;
};
