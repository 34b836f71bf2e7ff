#pragma once

// What the modeler asks of the geometry simplification (src/simplify), which sits above it.
//
// The simplification recognises lines and circles in spline edges and planes, cones,
// cylinders, tori and spheres in spline faces, writes what it finds as a one-line text
// record ("0" when nothing fits), reads those records back, and runs a second surface
// recogniser (the SR recogniser) that also knows extrusions and surfaces of revolution. The
// modeler keeps the records on the entities (MILAttribMan) and answers later queries from
// them, so a spline entity is analysed once.
//
// How it is wired: src/simplify derives from MILSimplification, overriding every service,
// and registers one instance with MILSetSimplification from a static initialiser of its
// own. Until then the defaults below answer "not simplified": the switches store nothing,
// fits find nothing (code 0, record "0"), there is no SR recogniser, and the readers read
// nothing (0, outputs untouched) except the leading kind code. Analytic faces and edges are
// answered from the kernel and never reach these services.
//
// Records are plain text in the simplification's own format ("%d" code, then " %.16lf"
// reals); the modeler never parses more than the leading code itself and hands records
// back unchanged. Single caller thread.

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

#include <memory>
#include <string>

class MILEdge;
class MILFace;

namespace fr::modeler {

// A spline edge's fit (the fitted curve object of the simplification, reduced to what the
// modeler reads from it).
struct FR_API MILCurveFit {
  // The fitted curve's record; "0" when nothing fitted.
  std::string record = "0";
  // For a circle: the centre, the vector from the centre to the edge's start point (its
  // length is the radius) and the unit normal.
  FRPosition centre;
  FRVector radial;
  FRUnitVector normal;
};

// The SR recogniser after it has run on one surface (SrSurface on its SrAppSurface
// adaptor). Each test answers 0 when the recogniser found a surface of that kind, non-zero
// otherwise, also when the recogniser failed.
class FR_API MILSurfaceRecogniser {
 public:
  virtual ~MILSurfaceRecogniser() = default;

  virtual int TestPlane() = 0;
  virtual int TestCone() = 0;
  virtual int TestSphere() = 0;
  virtual int TestTorus() = 0;
  virtual int TestRevolution() = 0;
  virtual int TestExtrusion() = 0;

  // The found surface's parameters; read only after its test answered 0.
  virtual void GetPlane(double point[3], double normal[3]) = 0;
  // A point on the axis, the axis direction, the radius at that point, the half-angle in
  // radians.
  virtual void GetCone(double point[3], double axis[3], double& radius, double& halfAngle) = 0;
  virtual void GetSphere(double centre[3], double& radius) = 0;
  virtual void GetTorus(double centre[3], double axis[3], double& majorRadius,
                        double& minorRadius) = 0;
  // A point on the axis, then the axis direction.
  virtual void GetRevolution(double axis[6]) = 0;
  // The extrusion direction and the scalar its record keeps.
  virtual void GetExtrusion(double direction[3], double& value) = 0;
};

class FR_API MILSimplification {
 public:
  MILSimplification() = default;
  MILSimplification(const MILSimplification&) = delete;
  MILSimplification& operator=(const MILSimplification&) = delete;
  virtual ~MILSimplification();

  // Switches and tolerances. simSetTolerance stores the fitting tolerance (the modeler
  // passes 0.001 before every fit) and answers 1. The other two follow modeler switch 2
  // (mil_set_control_state): on, the simplification's own tolerances; off, the kernel's
  // resolutions FR_KERN_RESABS and FR_KERN_RESNOR.
  virtual int simSetTolerance(double tolerance);
  virtual void simSetToleranceMode(int on);
  virtual void srSetAllowSimGeometry(int on);

  // Fits a spline edge from 20 samples in its own direction: 1 line, 2 circle, 0 nothing.
  // When fit is not null and a curve fitted, it receives the fit (its record first).
  virtual int simSplineEdgeGeometry(const MILEdge& edge, MILCurveFit* fit);
  // Fits a face's geometry, trying plane, cone, cylinder, torus and sphere in that order:
  // 1 plane, 2 cylinder, 3 cone, 4 torus, 5 sphere, 0 nothing. When record is not null and a
  // surface fitted, it receives the surface's record.
  virtual int simSplineFaceGeometry(const MILFace& face, std::string* record);

  // The SR recogniser, run once on the kernel surface; null when there is none.
  virtual std::unique_ptr<MILSurfaceRecogniser> RunSurfaceRecogniser(int surface);

  // Records of the surfaces the modeler builds from the SR recogniser's answers (the
  // Dump of CSimGeomPlanarSurface and its siblings made from these arguments). sense is 1.
  virtual std::string PlanarSurfaceRecord(const FRPosition& root, const FRUnitVector& normal);
  // radial is perpendicular to the axis, its length the radius at point.
  virtual std::string ConicalSurfaceRecord(const FRPosition& point, const FRVector& radial,
                                           const FRUnitVector& axis, double sinHalfAngle,
                                           double cosHalfAngle, int sense);
  virtual std::string SphericalSurfaceRecord(const FRPosition& centre, double radius, int sense);
  virtual std::string ToroidalSurfaceRecord(const FRPosition& centre, const FRUnitVector& axis,
                                            double majorRadius, double minorRadius, int sense);
  virtual std::string RevolvedSurfaceRecord(const FRUnitVector& axis, const FRPosition& point);
  virtual std::string ExtrudeSurfaceRecord(const FRUnitVector& direction, double value);

  // Readers. The kind readers answer the record's leading integer: 0 for a null text, -1
  // when none can be read (curves: 0 none, 1 line, 2 circle, 3 ellipse, 4 parabola;
  // surfaces: 0 unknown, 1 planar, 2 cylindrical, 3 conical, 4 toroidal, 5 spherical,
  // 6 extrude, 7 revolved). The data readers answer 0 for a null text with the outputs
  // untouched, else 1 with every field they could read.
  virtual int GetCurveTypeFromDump(const char* text);
  virtual int GetLinearCurveFromDump(const char* text, FRPosition& point, FRVector& direction);
  virtual int GetCircularCurveFromDump(const char* text, FRPosition& centre, FRVector& normal,
                                       double& radius);
  // The record holds centre, normal, axis (its length the major radius), ratio of minor to
  // major radius: the normal's numbers come before the axis's.
  virtual int GetEllipticalCurveFromDump(const char* text, FRPosition& centre, FRVector& axis,
                                         FRVector& normal, double& ratio);
  virtual int GetSurfaceTypeFromDump(const char* text);
  virtual int GetPlanarSurfaceFromDump(const char* text, FRPosition& root, FRUnitVector& normal);
  // Also reads cylinder records (half-angle 0). sense is 1 when the stored flag is 1.
  virtual int GetConicalSurfaceFromDump(const char* text, FRPosition& point, FRUnitVector& axis,
                                        double& radius, double& halfAngle, int& sense);
  virtual int GetSphericalSurfaceFromDump(const char* text, FRPosition& centre, double& radius,
                                          int& sense);
  virtual int GetToroidalSurfaceFromDump(const char* text, FRPosition& centre, FRUnitVector& axis,
                                         double& majorRadius, double& minorRadius, int& sense);
  virtual int GetRevolvedSurfaceFromDump(const char* text, FRPosition& axisPoint,
                                         FRUnitVector& axis);
  virtual int GetExtrudeSurfaceFromDump(const char* text, FRUnitVector& direction, double& value);
};

// Registers the simplification; null goes back to the defaults. Not owned: the registered
// object must outlive every modeler call (a static of the registering folder).
FR_API void MILSetSimplification(MILSimplification* simplification);
// The registered simplification, or the defaults.
FR_API MILSimplification& MILGetSimplification();

// The leading integer of a record: 0 for a null text, -1 when none can be read.
FR_API int MILRecordCode(const char* text);

}  // namespace fr::modeler
