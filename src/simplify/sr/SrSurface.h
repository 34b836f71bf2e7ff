#pragma once

// Decides, from one grid of evaluations of a surface, whether it is within tolerance a
// plane, a cone (a cylinder being a cone of half-angle 0), a sphere, a torus, a surface of
// revolution or a surface of constant slope (an extrusion to the modeler), and hands out
// what it found. It sees the surface only through an SrSurfaceTrait.
//
// Use: construct on a trait, Run once, ask any number of questions, destroy. Each kind is
// decided on its first question under the tolerances then in force (SrTolerance.h) and
// kept. The kinds overlap; callers ask in the order plane, cone, sphere, torus, revolution,
// extrusion and take the first yes.
//
// Type tests answer 0 when the surface is of the kind and 1 when it is not. Getters answer 0
// and write their outputs when it is, 1 with the outputs untouched when it is not; optional
// outputs are pointers and may be null. Nothing throws: an exception while deciding answers
// "not of the kind", and so does every question asked before Run.

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "simplify/sr/SrSurfaceResult.h"

#include <memory>

class SrSurfaceTrait;

class FR_API SrSurface {
 public:
  // The trait is not owned and must outlive this object.
  explicit SrSurface(SrSurfaceTrait* trait);
  SrSurface(const SrSurface&) = delete;
  SrSurface& operator=(const SrSurface&) = delete;
  ~SrSurface();

  // Samples the surface on a 10 x 10 grid over its parameter box.
  void Run();

  int IsPlane();
  int IsCone();
  int IsCylinder();
  int IsSphere();
  int IsTorus();
  int IsRevolution();
  // All unit normals at one angle to an axis.
  int IsExtrusion();
  int IsSimilarSweep();
  int IsCircularSweep();
  int IsCurvedSweep();
  int IsSweepBetweenLines();
  int IsFlatGauss();

  // The same tests under the names the modeler knows them by.
  int TestPlane() { return IsPlane(); }
  int TestCone() { return IsCone(); }
  int TestSphere() { return IsSphere(); }
  int TestTorus() { return IsTorus(); }
  int TestRevolution() { return IsRevolution(); }
  int TestExtrusion() { return IsExtrusion(); }

  // The point of the middle sample and the mean unit normal.
  int GetPlane(FRPosition& point, FRVector& normal);
  // The slope axis (away from the wider end), the slope angle, and the grid line along
  // which the profile was sought (direction and fixed parameter) with its sense.
  int GetExtrusion(FRVector& axis, double* slopeAngle, int* lineDirection, double* lineParameter,
                   int* profileSense);
  // A point of the axis with the radius there; the axis from the apex side toward the
  // wider end.
  int GetCone(FRPosition& centre, FRVector& axis, double* radius, double* halfAngle);
  int GetCylinder(FRPosition& centre, FRVector& axis, double* radius);
  // The axis, and the grid line that serves as profile (direction and fixed parameter),
  // with whether that profile and the axis lie in one plane.
  int GetRevolution(FRPosition& axisPoint, FRVector& axisDirection, int* profileLineDirection,
                    double* profileLineParameter, int* planarProfile);
  int GetTorus(FRPosition& centre, FRVector& axis, double* majorRadius, double* minorRadius);
  int GetSphere(FRPosition& centre, double* radius);

  int GetSimilarSweep(int* sectionLineDirection, double* sectionLineParameter,
                      int* crossLineDirection, double* crossLineParameter, int* linearScale,
                      int* parallelSections, int* normalsPerpendicular, int* constantScale);
  int GetCircularSweepRadius(double* radius);
  int GetSweepEndLines(int* firstLineDirection, double* firstLineParameter,
                       int* secondLineDirection, double* secondLineParameter);
  // See SrSurfaceResult::FindCurvatureClass.
  int GetCurvatureClass(int* firstClass, int* secondClass, int* combinedClass);

  // Null before Run.
  SrSurfaceResult* result() { return m_result.get(); }

 private:
  std::unique_ptr<SrSurfaceResult> m_result;
  SrSurfaceTrait* m_trait;
};
