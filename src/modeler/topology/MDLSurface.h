#pragma once

// Surface handles: analytic kind and parameters, B-surface description, (u, v) of a point,
// evaluation of positions, derivatives, normals and curvatures, closest points. Normals and
// first derivatives follow the body-sense switch.

#include "base/FRExport.h"
#include "base/geometry/FRParBox.h"
#include "base/geometry/FRParPosition.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/handles/MILReturn.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/handles/detail/HandleBase.h"

class MOD_CURVE;

class FR_API MDLSurface : public fr::modeler::detail::MDLHandle<MDLSurface> {
 public:
  using MDLHandle::MDLHandle;
  using MDLHandle::operator=;

  // Evaluate works in a local array of this many vectors: (nU + 1)(nV + 1) may not exceed it.
  static constexpr int kMaxEvalVectors = 30;

  MILReturn<MDLEntity> GetEntity() const { return MDLEntityOf(*this); }
  MILReturn<MDLSurface> Copy() const;
  // On success this handle becomes empty.
  MILReturn<int> DeleteSurf();
  // Plane, cone or cylinder, sphere, torus, or other; type is 7 before the kernel answers.
  MILReturn<int> GetType(MILSurfaceType& type) const;
  // uv[0] = u, uv[1] = v; status 1 when the point is not on the surface.
  MILReturn<int> GetParam(const FRPosition& point, double* const uv) const;
  MILReturn<int> EvalAtUVParam(double u, double v, FRPosition& position,
                               FRUnitVector& normal) const;
  // First derivatives along u and v.
  MILReturn<int> EvalDerivAtUVParam(double u, double v, FRVector& d1, FRVector& d2,
                                    FRPosition& position, FRUnitVector& normal) const;
  // Position and (nU + 1)(nV + 1) derivatives (entry j (nU + 1) + i is d^(i+j)S/du^i dv^j,
  // entry 0 the position); derivatives and normal may be null. Status 1 without a kernel
  // call when the derivative counts are negative or ask for more than kMaxEvalVectors.
  MILReturn<int> Evaluate(double u, double v, int nU, int nV, FRPosition& position,
                          FRVector* const derivatives, FRVector* normal) const;
  // Principal directions and curvatures (positive where the surface bends away from its
  // normal) and the normal.
  MILReturn<int> EvalAtUVParam(double u, double v, FRUnitVector& direction1, double& curvature1,
                               FRUnitVector& direction2, double& curvature2,
                               FRUnitVector& normal) const;
  MILReturn<int> EvalAtPos(const FRPosition& point, FRUnitVector& direction1, double& curvature1,
                           FRUnitVector& direction2, double& curvature2,
                           FRUnitVector& normal) const;
  // Status 3 (outputs untouched) for a surface of another kind.
  MILReturn<int> GetPlaneParams(FRPosition& root, FRUnitVector& normal) const;
  // Cone or cylinder (half-angle 0).
  MILReturn<int> GetConeParams(FRPosition& point, double& radius, double& halfAngle,
                               FRUnitVector& axis) const;
  MILReturn<int> GetTorusParams(FRPosition& centre, double& majorRadius, double& minorRadius,
                                FRUnitVector& axis) const;
  MILReturn<int> GetSphereParams(FRPosition& centre, double& radius) const;
  // A B-surface's description; the four arrays are new, the caller deletes them with
  // delete[] (weights is null unless the surface is rational). Status 1 for any other
  // surface.
  MILReturn<int> GetBSurfParams(int& uOrder, int& vOrder, int& uCount, int& vCount, int& uPeriodic,
                                int& vPeriodic, int& dimension, int& uKnotCount, double*& uKnots,
                                int& vKnotCount, double*& vKnots, int& pointCount,
                                FRPosition*& points, double*& weights) const;
  MILReturn<int> GetUVRange(FRParBox& box) const;
  // Value 1 with the nearest point, 0 (closest untouched) when the kernel finds none.
  MILReturn<int> GetClosestPoint(const FRPosition& point, FRPosition& closest) const;
};

class FR_API MILSurface : public fr::modeler::detail::MILHandle<MILSurface, MDLSurface> {
 public:
  using MILHandle::MILHandle;
  using MILHandle::operator=;

  MILEntity GetEntity() const;
  MILSurface Copy() const;
  MILReturn<int> GetType(MILSurfaceType& type) const { return m_kernel.GetType(type); }
  MILReturn<int> GetParam(const FRPosition& point, double* const uv) const {
    return m_kernel.GetParam(point, uv);
  }
  MILReturn<int> EvalAtUVParam(double u, double v, FRPosition& position,
                               FRUnitVector& normal) const {
    return m_kernel.EvalAtUVParam(u, v, position, normal);
  }
  MILReturn<int> EvalDerivAtUVParam(double u, double v, FRVector& d1, FRVector& d2,
                                    FRPosition& position, FRUnitVector& normal) const {
    return m_kernel.EvalDerivAtUVParam(u, v, d1, d2, position, normal);
  }
  MILReturn<int> Evaluate(double u, double v, int nU, int nV, FRPosition& position,
                          FRVector* const derivatives, FRVector* normal) const {
    return m_kernel.Evaluate(u, v, nU, nV, position, derivatives, normal);
  }
  MILReturn<int> EvalAtUVParam(double u, double v, FRUnitVector& direction1, double& curvature1,
                               FRUnitVector& direction2, double& curvature2,
                               FRUnitVector& normal) const {
    return m_kernel.EvalAtUVParam(u, v, direction1, curvature1, direction2, curvature2, normal);
  }
  MILReturn<int> EvalAtPos(const FRPosition& point, FRUnitVector& direction1, double& curvature1,
                           FRUnitVector& direction2, double& curvature2,
                           FRUnitVector& normal) const {
    return m_kernel.EvalAtPos(point, direction1, curvature1, direction2, curvature2, normal);
  }
  MILReturn<int> GetPlaneParams(FRPosition& root, FRUnitVector& normal) const {
    return m_kernel.GetPlaneParams(root, normal);
  }
  MILReturn<int> GetConeParams(FRPosition& point, double& radius, double& halfAngle,
                               FRUnitVector& axis) const {
    return m_kernel.GetConeParams(point, radius, halfAngle, axis);
  }
  MILReturn<int> GetTorusParams(FRPosition& centre, double& majorRadius, double& minorRadius,
                                FRUnitVector& axis) const {
    return m_kernel.GetTorusParams(centre, majorRadius, minorRadius, axis);
  }
  MILReturn<int> GetSphereParams(FRPosition& centre, double& radius) const {
    return m_kernel.GetSphereParams(centre, radius);
  }
  MILReturn<int> GetBSurfParams(int& uOrder, int& vOrder, int& uCount, int& vCount, int& uPeriodic,
                                int& vPeriodic, int& dimension, int& uKnotCount, double*& uKnots,
                                int& vKnotCount, double*& vKnots, int& pointCount,
                                FRPosition*& points, double*& weights) const {
    return m_kernel.GetBSurfParams(uOrder, vOrder, uCount, vCount, uPeriodic, vPeriodic, dimension,
                                   uKnotCount, uKnots, vKnotCount, vKnots, pointCount, points,
                                   weights);
  }
  MILReturn<int> GetUVRange(FRParBox& box) const { return m_kernel.GetUVRange(box); }
  MILReturn<int> GetClosestPoint(const FRPosition& point, FRPosition& closest) const {
    return m_kernel.GetClosestPoint(point, closest);
  }

  // The normal at a point of the surface.
  MILReturn<int> EvalNormalAtPos(const FRPosition& point, FRUnitVector& normal) const;
  // The normal curvature across the unit direction t (in the tangent plane, perpendicular
  // to t) at a point of the surface.
  MILReturn<double> GetCrossCurvatureAtPos(const FRPosition& point, const FRUnitVector& t) const;
  // A plane's location; the origin after a failure.
  MILReturn<FRPosition> GetPosOnPlanarSurface() const;
};

class FR_API MOD_SURFACE : public fr::modeler::detail::MODHandle<MOD_SURFACE, MILSurface> {
 public:
  using MODHandle::MODHandle;

  MOD_ENT entity() const { return MOD_ENT(data()); }
  // 5 when the type cannot be read.
  mil_surf_type type() const;
  MOD_SURFACE copy() const { return MOD_SURFACE(m_mil.Copy()); }
  int delete_surf();
  int param(const FRPosition& point, double* const uv) const {
    return m_mil.GetParam(point, uv).GetValue();
  }
  int eval_UVparam(double u, double v, FRPosition* position, FRUnitVector* normal) const;
  // d1 and d2 normalised.
  int eval_UVparam_deriv(double u, double v, FRPosition* position, FRUnitVector* d1,
                         FRUnitVector* d2, FRUnitVector* normal) const;
  // (nU + 1)(nV + 1) vectors, three doubles each, into derivatives when it is not null.
  int evaluate(double u, double v, int nU, int nV, FRPosition* position, double* const derivatives,
               FRVector* normal) const;
  int getPositionNNormal(const FRParPosition& uv, FRPosition& position, FRUnitVector& normal) const;
  int eval_position(const FRPosition& point, FRUnitVector* direction1, double* curvature1,
                    FRUnitVector* direction2, double* curvature2, FRUnitVector* normal) const;
  double point_cross(const FRPosition& point, const FRUnitVector& t) const {
    return m_mil.GetCrossCurvatureAtPos(point, t).GetValue();
  }
  FRPosition root_point() const { return m_mil.GetPosOnPlanarSurface().GetValue(); }
  // The direction the kernel describes the surface by (a plane's normal), normalised; the
  // body-sense switch is not applied.
  FRUnitVector normal() const;
  int get_plane_params(FRPosition& root, FRUnitVector& normal) const {
    return m_mil.GetPlaneParams(root, normal).GetValue();
  }
  int get_cyl_params(FRPosition& point, double& radius, double& halfAngle,
                     FRUnitVector& axis) const {
    return m_mil.GetConeParams(point, radius, halfAngle, axis).GetValue();
  }
  int get_torus_params(FRPosition& centre, double& majorRadius, double& minorRadius,
                       FRUnitVector& axis) const {
    return m_mil.GetTorusParams(centre, majorRadius, minorRadius, axis).GetValue();
  }
  int get_sphere_params(FRPosition& centre, double& radius) const {
    return m_mil.GetSphereParams(centre, radius).GetValue();
  }
  int getBSurfParams(int& uOrder, int& vOrder, int& uCount, int& vCount, int& uPeriodic,
                     int& vPeriodic, int& dimension, int& uKnotCount, double*& uKnots,
                     int& vKnotCount, double*& vKnots, int& pointCount, FRPosition*& points,
                     double*& weights) const {
    return m_mil
        .GetBSurfParams(uOrder, vOrder, uCount, vCount, uPeriodic, vPeriodic, dimension, uKnotCount,
                        uKnots, vKnotCount, vKnots, pointCount, points, weights)
        .GetValue();
  }
  int getUVRange(FRParBox& box) const { return m_mil.GetUVRange(box).GetValue(); }
  int isSurfSpline() const;
  // 1 when both surfaces are of one type and coincide in shape and position.
  int is_same(const MOD_SURFACE& other) const;
  int GetClosestPoint(const FRPosition& point, FRPosition& closest) const;
  // A new curve of constant u (direction 0) or v (direction 1); an empty handle for another
  // direction or a failure.
  MOD_CURVE getConstParamCurve(MIL_PARAM_ENUM direction, double value) const;
};
