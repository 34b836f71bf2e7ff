#pragma once

// A surface evaluated once on a rectangular grid of parameters: for every sample the point,
// the derivatives and what the recognisers derive from them (unit normal, curvatures of the
// two parameter lines, Gauss value). The tests of SrSurface work on rows and columns of it.
//
// Sample (i, j) has first-parameter index i and second-parameter index j. A row (direction
// 1) is i fixed, j running: a line along which the second parameter varies. A column
// (direction 0) is j fixed, i running.
//
// Line curvatures and Gauss values of 1 / kCurvatureUnit (10000) and above are undefined: a
// degenerate sample stores 10001, and every collection leaves such values out.

#include "base/FRExport.h"
#include "base/geometry/FRInterval.h"
#include "base/geometry/FRParPosition.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRSurfParam.h"
#include "base/geometry/FRVector.h"
#include "simplify/sr/SrPointList.h"

#include <vector>

class SrSurfaceTrait;

struct FR_API SrSurfaceSample {
  FRParPosition parameter;
  FRPosition point;
  FRSurfDerivs derivatives;
  // Derivative orders delivered; -1 when the evaluation failed.
  int derivativeCount = -1;
  // Unit, or zero where Su x Sv vanishes or no derivative was delivered.
  FRVector normal;
  // Signed curvatures of the u- and v-parameter lines.
  FRSurfParamCrvts lineCurvatures;
  double gauss = -1.0;

  SrSurfaceSample();
};

// One grid line.
struct FR_API SrIsoLine {
  // 1 a row (second parameter varies), 0 a column (first parameter varies), -1 unset.
  int direction = -1;
  // The fixed parameter's value for an end line, else -1.
  double parameter = -1.0;
  // 0 the first line, 1 the last, -1 not an end line.
  int end = -1;
  // Row or column index; -1 unset.
  int index = -1;
};

class FR_API SrSampleGrid {
 public:
  SrSampleGrid(int nU, int nV);

  // Evaluates the surface at nU x nV parameters spread evenly over its parameter box, the
  // ends included. A failed box query samples everything at (0, 0); a failed evaluation
  // leaves a default sample.
  void SampleUniformly(SrSurfaceTrait& trait);

  int nU() const { return m_nU; }
  int nV() const { return m_nV; }
  // Of sample (0, 0) once sampled; -1 before.
  int derivativeCount() const { return m_derivativeCount; }
  // false when the surface gave no parameter box, so that every sample shares one parameter.
  bool hasParameterBox() const { return m_hasBox; }
  const FRInterval& uRange() const { return m_uRange; }
  const FRInterval& vRange() const { return m_vRange; }

  const SrSurfaceSample& sample(int i, int j) const;
  // With transposed set, i and j are exchanged.
  const SrSurfaceSample& sample(int i, int j, bool transposed) const;
  // ku (which 0) or kv (which 1) of sample(i, j, transposed).
  double lineCurvature(bool transposed, int which, int i, int j) const;

  // nU rows, nV columns.
  int lineCount(int direction) const { return direction == 1 ? m_nU : m_nV; }
  // The range of the parameter fixed along lines of the direction.
  const FRInterval& range(int direction) const { return direction == 1 ? m_uRange : m_vRange; }
  int lineLength(int direction) const { return direction == 1 ? m_nV : m_nU; }
  // The line of the direction with the index, not as an end line.
  static SrIsoLine line(int direction, int index) {
    SrIsoLine l;
    l.direction = direction;
    l.index = index;
    return l;
  }
  // The first (end 0) or last (end 1) line of the direction, with its fixed parameter.
  SrIsoLine endLine(int direction, int end) const;
  // The sample at position k along a line.
  const SrSurfaceSample& onLine(const SrIsoLine& line, int k) const;

  // The work lists, refilled by every operation below that uses them.
  SrPointList& points() { return m_points; }
  SrValueList& values() { return m_values; }

  // Over one line, each replacing the contents of the work list.
  void CollectLinePoints(const SrIsoLine& line);
  void CollectLineNormals(const SrIsoLine& line);
  void CollectCurvatureAlong(const SrIsoLine& line);
  void CollectCurvatureAcross(const SrIsoLine& line);
  void CollectDerivativeAlong(const SrIsoLine& line);
  void CollectDerivativeAcross(const SrIsoLine& line);
  // Over the whole grid, rows in order.
  void CollectNormals();
  void CollectGaussValues();
  void CollectLineCurvatures(int which);

  // Fits of the points of one line (left in the point list).
  int FitLineCircle(const SrIsoLine& line, SrCircle* out);
  int FitLineStraight(const SrIsoLine& line, SrLine* out);
  int FitLinePlane(const SrIsoLine& line, SrPlane* out);
  // Every point within 1e-6 of the first.
  int IsLineCollapsed(const SrIsoLine& line);

  // The mean of the defined ku (which 0) or kv (which 1) of the grid; 0 when none is.
  double MeanLineCurvature(int which);
  // 1 when the rows bend at least as much as the columns (|mean kv| >= |mean ku|), else 0.
  int CurvedDirection();
  // Compares the chord of the first two points of the first and of the last line of the
  // direction: 1 with w from the first line's first point to the last line's when the last
  // chord is strictly longer, else 0 with w the other way.
  int WiderEnd(int direction, FRVector& w) const;
  // The first line of the direction, in the order 0, last, 1, 2, ..., whose first sample
  // has a defined curvature along the line; -1 when none has.
  int ReferenceLine(int direction) const;

 private:
  // ku or kv (which 0 or 1) of the samples of a line, or Su or Sv.
  void CollectLineCurvature(const SrIsoLine& line, int which);
  void CollectLineDerivative(const SrIsoLine& line, int which);
  void EvaluateSample(SrSurfaceTrait& trait, double u, double v, SrSurfaceSample& s);
  int index(int i, int j) const { return i * m_nV + j; }

  int m_nU;
  int m_nV;
  std::vector<SrSurfaceSample> m_samples;
  int m_derivativeCount = -1;
  bool m_hasBox = false;
  FRInterval m_uRange;
  FRInterval m_vRange;
  SrPointList m_points;
  SrValueList m_values;
};
