#pragma once

// Decides, from ten evaluations of a curve, whether it lies in a plane, on a line, on a
// circle or on an ellipse, and hands out the parameters of each. The curve counterpart of
// SrSurface: it sees the curve only through an SrCurveTrait, decides each kind on its first
// question and keeps the verdict. The kinds do not exclude each other: a line and a circle
// are planar too.
//
// Type tests answer 0 when the curve is of the kind, 1 otherwise; getters answer 0 with their
// outputs, 1 with the outputs untouched. Nothing throws.

#include "base/FRExport.h"
#include "base/geometry/FRInterval.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "simplify/sr/SrPointList.h"

#include <memory>
#include <vector>

class SrCurveTrait;

struct FR_API SrCurveSample {
  double parameter = 0.0;
  FRPosition point;
  FRVector first;
  FRVector second;
  // Derivative orders delivered; -1 when the evaluation failed.
  int derivativeCount = -1;
  // Zero unless both derivatives were delivered.
  FRVector curvature;
};

class FR_API SrCurveSamples {
 public:
  explicit SrCurveSamples(int count);

  // Evaluates the curve at count parameters spread evenly over its range, the ends
  // included. A failed range query samples everything at 0; a failed evaluation leaves a
  // zero sample.
  void Sample(SrCurveTrait& trait);

  int count() const { return static_cast<int>(m_samples.size()); }
  const SrCurveSample& sample(int i) const { return m_samples[static_cast<std::size_t>(i)]; }
  int derivativeCount() const { return m_derivativeCount; }
  const FRInterval& range() const { return m_range; }

  // The sample points, in the point work list.
  SrPointList& CollectPoints();
  SrValueList& values() { return m_values; }

 private:
  std::vector<SrCurveSample> m_samples;
  int m_derivativeCount = -1;
  FRInterval m_range;
  SrPointList m_points;
  SrValueList m_values;
};

// The verdicts over one set of samples. Each Find answers 1 with the record copied to out
// when given, 0 otherwise.
class FR_API SrCurveResult {
 public:
  explicit SrCurveResult(std::unique_ptr<SrCurveSamples> samples);
  SrCurveResult(const SrCurveResult&) = delete;
  SrCurveResult& operator=(const SrCurveResult&) = delete;
  ~SrCurveResult();

  const SrCurveSamples* samples() const { return m_samples.get(); }

  // A straight curve is planar with a zero normal.
  int FindPlanarCurve(SrPlane* out);
  int FindLine(SrLine* out);
  int FindCircle(SrCircle* out);
  int FindEllipse(SrEllipse* out);

 private:
  template <class Record, class Fit>
  int Find(int& verdict, std::unique_ptr<Record>& kept, Record* out, Fit fit);

  std::unique_ptr<SrCurveSamples> m_samples;
  int m_planar = -1;
  int m_line = -1;
  int m_circle = -1;
  int m_ellipse = -1;
  std::unique_ptr<SrPlane> m_planeRecord;
  std::unique_ptr<SrLine> m_lineRecord;
  std::unique_ptr<SrCircle> m_circleRecord;
  std::unique_ptr<SrEllipse> m_ellipseRecord;
};

class FR_API SrCurve {
 public:
  // The trait is not owned and must outlive this object.
  explicit SrCurve(SrCurveTrait* trait);
  SrCurve(const SrCurve&) = delete;
  SrCurve& operator=(const SrCurve&) = delete;
  ~SrCurve();

  // Samples the curve at ten parameters.
  void Run();

  int IsPlanarCurve();
  int IsLine();
  int IsCircle();
  int IsEllipse();

  int GetLine(FRPosition& point, FRVector& direction);
  int GetCircle(FRPosition& centre, FRVector& normal, double* radius);
  // majorAxis is as long as the semi-major axis; ratio is minor over major.
  int GetEllipse(FRPosition& centre, FRVector& normal, FRVector& majorAxis, double* ratio);

  // Null before Run.
  SrCurveResult* result() { return m_result.get(); }

 private:
  std::unique_ptr<SrCurveResult> m_result;
  SrCurveTrait* m_trait;
};
