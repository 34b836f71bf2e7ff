#pragma once

// The verdicts of the surface recogniser over one sample grid. Each kind is decided on the
// first question that needs it and kept; the cone, cylinder, torus and sphere are read off
// the kept slope and revolution records each time.
//
// Every Find operation answers 1 when the surface is of the kind, with the record copied to
// out when out is given, and 0 otherwise, also when deciding raised an exception.

#include "base/FRExport.h"
#include "simplify/sr/SrPointList.h"
#include "simplify/sr/SrSampleGrid.h"
#include "simplify/sr/SrSurfaceRecords.h"

#include <memory>

class FR_API SrSurfaceResult {
 public:
  // Takes the grid over.
  explicit SrSurfaceResult(std::unique_ptr<SrSampleGrid> grid);
  SrSurfaceResult(const SrSurfaceResult&) = delete;
  SrSurfaceResult& operator=(const SrSurfaceResult&) = delete;
  ~SrSurfaceResult();

  const SrSampleGrid* grid() const { return m_grid.get(); }

  // Every normal within the angular tolerance of the first.
  int FindPlane(SrPlane* out);
  // Every normal at one angle to an axis: a general cylinder, a cone, an extrusion.
  int FindSlope(SrSlopeSurface* out);
  // One family of grid lines are coaxial circles.
  int FindRevolution(SrRevolution* out);
  int FindCone(SrCone* out);
  // A cone of half-angle at most 1e-10.
  int FindCylinder(SrCylinder* out);
  int FindTorus(SrTorus* out);
  int FindSphere(SrSphere* out);

  // Every section of one family is a scaled copy of a reference section.
  int FindSimilarSweep(SrSimilarSweep* out);
  // A similar sweep of constant scale whose sections are circles; their radius.
  int FindCircularSweep(double* radius);
  // A similar sweep whose sections are circles.
  int FindCurvedSweep();
  // A similar sweep with straight sections or straight cross lines: the two end lines
  // between which it runs.
  int FindSweepBetweenLines(SrIsoLine* first, SrIsoLine* second);
  // The Gauss values are constant and at most 1e-6.
  int FindFlatGauss();
  // How the lines of each parameter bend: 0 straight, 1 all one way (curvature at least
  // -tolerance), 2 all the other way, -1 neither or undefined. Combined: 0 both straight, 1
  // exactly one straight, -1 either undefined, 2 both alike, 3 otherwise. 1 whenever there
  // is a grid.
  int FindCurvatureClass(int* firstClass, int* secondClass, int* combinedClass);

 private:
  bool Usable() const;
  bool IsPlane();
  bool DecideSlope();
  bool DecideRevolution();
  bool RevolutionAlong(int direction, SrRevolution& record);
  bool DecideSimilarSweep();
  bool SimilarSweepAlong(int direction, SrSimilarSweep& record);
  int CurvatureClass(int which);

  std::unique_ptr<SrSampleGrid> m_grid;

  // Verdicts: -1 not yet decided, 0 no, 1 yes.
  int m_plane = -1;
  int m_slope = -1;
  int m_revolution = -1;
  int m_similarSweep = -1;
  int m_flatGauss = -1;

  // The record of each kind whose verdict is 1.
  std::unique_ptr<SrPlane> m_planeRecord;
  std::unique_ptr<SrSlopeSurface> m_slopeRecord;
  std::unique_ptr<SrRevolution> m_revolutionRecord;
  std::unique_ptr<SrSimilarSweep> m_similarSweepRecord;

  // Work lists beside the grid's own, sized for one entry per grid line.
  SrPointList m_lineNormals;
  SrPointList m_lineCentres;
};
