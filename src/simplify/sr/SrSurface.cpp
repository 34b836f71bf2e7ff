/*
 * Runs the questions about a surface in two stages. Run samples the trait into a grid and hands
 * that grid to a new SrSurfaceResult; the Is and Get methods then only forward to its Find
 * operations. Those answer 1 for yes, while callers here get 0 for yes, so each answer is turned
 * round on the way out. Getters let the result fill a local record and copy it out only after a
 * yes, which keeps the caller's outputs untouched on a no.
 */
#include "simplify/sr/SrSurface.h"

#include "simplify/sr/SrSampleGrid.h"
#include "simplify/sr/SrTolerance.h"
#include "simplify/sr/SrTraits.h"

#include <utility>

using fr::simplify::sr::kGridSize;

namespace {

// Before Run the null m_result makes the argument false, which comes out as 1, "not of the kind".
int No(int found) { return found ? 0 : 1; }

// T is deduced from both arguments, so a record field must have exactly the type its output points
// to: an int value for a double pointer does not compile.
template <class T>
void Put(T* out, const T& value) {
  if (out) *out = value;
}

}  // namespace

SrSurface::SrSurface(SrSurfaceTrait* trait) : m_trait(trait) {}

SrSurface::~SrSurface() = default;

// Running again samples afresh and drops every kept verdict, and pointers obtained from result()
// die with the old result. A null trait still yields a result, over a grid without a parameter
// box.
void SrSurface::Run() {
  auto grid = std::make_unique<SrSampleGrid>(kGridSize, kGridSize);
  if (m_trait) {
    try {
      grid->SampleUniformly(*m_trait);
    } catch (...) {
      // A trait that throws leaves a grid of default samples, which no kind accepts.
      grid = std::make_unique<SrSampleGrid>(kGridSize, kGridSize);
    }
  }
  m_result = std::make_unique<SrSurfaceResult>(std::move(grid));
}

int SrSurface::IsPlane() { return No(m_result && m_result->FindPlane(nullptr)); }
// Cone, cylinder and extrusion share one slope verdict, which is no for a plane.
int SrSurface::IsCone() { return No(m_result && m_result->FindCone(nullptr)); }
int SrSurface::IsCylinder() { return No(m_result && m_result->FindCylinder(nullptr)); }
int SrSurface::IsSphere() { return No(m_result && m_result->FindSphere(nullptr)); }
// A sphere can pass here too, as a torus of major radius about 0, which is why callers ask for the
// sphere first.
int SrSurface::IsTorus() { return No(m_result && m_result->FindTorus(nullptr)); }
int SrSurface::IsRevolution() { return No(m_result && m_result->FindRevolution(nullptr)); }
int SrSurface::IsExtrusion() { return No(m_result && m_result->FindSlope(nullptr)); }
int SrSurface::IsSimilarSweep() { return No(m_result && m_result->FindSimilarSweep(nullptr)); }
int SrSurface::IsCircularSweep() { return No(m_result && m_result->FindCircularSweep(nullptr)); }
int SrSurface::IsCurvedSweep() { return No(m_result && m_result->FindCurvedSweep()); }
int SrSurface::IsSweepBetweenLines() {
  return No(m_result && m_result->FindSweepBetweenLines(nullptr, nullptr));
}
int SrSurface::IsFlatGauss() { return No(m_result && m_result->FindFlatGauss()); }

int SrSurface::GetPlane(FRPosition& point, FRVector& normal) {
  SrPlane plane;
  if (!m_result || !m_result->FindPlane(&plane)) return 1;
  point = plane.point;
  normal = plane.normal;
  return 0;
}

// Success does not imply a usable profile: profileSense may be 0. The angle comes from the circle
// traced by the normals' tips: offset 0.5 and radius 0.866 give atan2 = 0.5236, or 30 degrees.
int SrSurface::GetExtrusion(FRVector& axis, double* slopeAngle, int* lineDirection,
                            double* lineParameter, int* profileSense) {
  SrSlopeSurface slope;
  if (!m_result || !m_result->FindSlope(&slope)) return 1;
  axis = slope.axis;
  Put(slopeAngle, slope.slopeAngle);
  Put(lineDirection, slope.line.direction);
  Put(lineParameter, slope.line.parameter);
  Put(profileSense, slope.profileSense);
  return 0;
}

// The radius belongs to the wider end, so the apex lies radius / tan(halfAngle) back against the
// axis: radius 2 at 30 degrees puts it 3.46 away. A cylinder also succeeds, with an angle near 0
// and no apex to compute.
int SrSurface::GetCone(FRPosition& centre, FRVector& axis, double* radius, double* halfAngle) {
  SrCone cone;
  if (!m_result || !m_result->FindCone(&cone)) return 1;
  centre = cone.centre;
  axis = cone.axis;
  Put(radius, cone.radius);
  Put(halfAngle, cone.halfAngle);
  return 0;
}

// The axis keeps whatever sense the circle fit gave it, so callers must not rely on its sign.
int SrSurface::GetCylinder(FRPosition& centre, FRVector& axis, double* radius) {
  SrCylinder cylinder;
  if (!m_result || !m_result->FindCylinder(&cylinder)) return 1;
  centre = cylinder.centre;
  axis = cylinder.axis;
  Put(radius, cylinder.radius);
  return 0;
}

// A profile that is not planar with the axis still succeeds; only planarProfile tells.
int SrSurface::GetRevolution(FRPosition& axisPoint, FRVector& axisDirection,
                             int* profileLineDirection, double* profileLineParameter,
                             int* planarProfile) {
  SrRevolution rev;
  if (!m_result || !m_result->FindRevolution(&rev)) return 1;
  axisPoint = rev.axisPoint;
  axisDirection = rev.axisDirection;
  Put(profileLineDirection, rev.profileLine.direction);
  Put(profileLineParameter, rev.profileLine.parameter);
  Put(planarProfile, rev.planarProfile);
  return 0;
}

// The centre is the profile circle's centre projected on the axis, and the major radius is the
// distance between the two.
int SrSurface::GetTorus(FRPosition& centre, FRVector& axis, double* majorRadius,
                        double* minorRadius) {
  SrTorus torus;
  if (!m_result || !m_result->FindTorus(&torus)) return 1;
  centre = torus.centre;
  axis = torus.axis;
  Put(majorRadius, torus.majorRadius);
  Put(minorRadius, torus.minorRadius);
  return 0;
}

int SrSurface::GetSphere(FRPosition& centre, double* radius) {
  SrSphere sphere;
  if (!m_result || !m_result->FindSphere(&sphere)) return 1;
  centre = sphere.centre;
  Put(radius, sphere.radius);
  return 0;
}

int SrSurface::GetSimilarSweep(int* sectionLineDirection, double* sectionLineParameter,
                               int* crossLineDirection, double* crossLineParameter,
                               int* linearScale, int* parallelSections, int* normalsPerpendicular,
                               int* constantScale) {
  SrSimilarSweep sweep;
  if (!m_result || !m_result->FindSimilarSweep(&sweep)) return 1;
  Put(sectionLineDirection, sweep.sectionLine.direction);
  Put(sectionLineParameter, sweep.sectionLine.parameter);
  Put(crossLineDirection, sweep.crossLine.direction);
  Put(crossLineParameter, sweep.crossLine.parameter);
  Put(linearScale, sweep.linearScale);
  Put(parallelSections, sweep.parallelSections);
  Put(normalsPerpendicular, sweep.normalsPerpendicular);
  Put(constantScale, sweep.constantScale);
  return 0;
}

// The pointer goes straight to the result, without a local record.
int SrSurface::GetCircularSweepRadius(double* radius) {
  return No(m_result && m_result->FindCircularSweep(radius));
}

int SrSurface::GetSweepEndLines(int* firstLineDirection, double* firstLineParameter,
                                int* secondLineDirection, double* secondLineParameter) {
  SrIsoLine first, second;
  if (!m_result || !m_result->FindSweepBetweenLines(&first, &second)) return 1;
  Put(firstLineDirection, first.direction);
  Put(firstLineParameter, first.parameter);
  Put(secondLineDirection, second.direction);
  Put(secondLineParameter, second.parameter);
  return 0;
}

// An answer of 0 means only that a grid exists; the findings are in the classes, where -1 marks
// undecided.
int SrSurface::GetCurvatureClass(int* firstClass, int* secondClass, int* combinedClass) {
  return No(m_result && m_result->FindCurvatureClass(firstClass, secondClass, combinedClass));
}
