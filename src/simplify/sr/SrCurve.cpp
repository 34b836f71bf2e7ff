/*
 * Samples a curve once and then answers questions about its shape from the stored points. Run
 * pulls the samples through the trait and wraps them in a fresh SrCurveResult; the type tests and
 * getters pass through its Find functions, which fit on first demand and remember the outcome. The
 * fits share one point list, refilled before each of them. Until Run has been called there is no
 * result, and the tests and getters answer 1.
 */
#include "simplify/sr/SrCurve.h"

#include "simplify/detail/Guarded.h"
#include "simplify/sr/SrTolerance.h"
#include "simplify/sr/SrTraits.h"

#include <utility>

using fr::simplify::GuardedVerdict;
using fr::simplify::sr::kCurveSamples;
using fr::simplify::sr::kDerivativeFloor;

// At least one sample is kept, so front() in Sample has something to refer to. The work lists get
// the same capacity, so collecting the points never overflows them.
SrCurveSamples::SrCurveSamples(int count)
    : m_samples(static_cast<std::size_t>(count > 0 ? count : 1)),
      m_range(0.0, 0.0),
      m_points(count > 0 ? count : 1),
      m_values(count > 0 ? count : 1) {}

void SrCurveSamples::Sample(SrCurveTrait& trait) {
  double start = 0.0, end = 0.0;
  // Both ends are reset together, since a failed query may have written one of them.
  if (trait.GetParameterRange(&start, &end) != 0) start = end = 0.0;
  m_range = FRInterval(start, end);
  const double length = m_range.high() - m_range.low();
  const int n = count();
  for (int i = 0; i < n; ++i) {
    SrCurveSample& s = m_samples[static_cast<std::size_t>(i)];
    s = SrCurveSample();
    // With ten samples over [0, 3], i = 9 gives 0 + 3 * 9 / 9 = 3, the far end. A single sample
    // takes the low end, which avoids dividing by zero.
    s.parameter = n > 1 ? m_range.low() + length * i / (n - 1) : m_range.low();
    FRPosition p;
    FRVector d1, d2;
    int delivered = 0;
    // The sample keeps its parameter and a zero point. CollectPoints does not skip it, so one
    // failed evaluation takes part in the fits as a point at the origin.
    if (trait.Evaluate(s.parameter, p, d1, d2, &delivered) != 0) continue;
    s.point = p;
    s.first = d1;
    s.second = d2;
    s.derivativeCount = delivered;
    const double speed2 = d1 % d1;
    if (delivered >= 2 && d1.len() > kDerivativeFloor) {
      // The curvature vector with its sign turned, so it points away from the centre of curvature.
      // On a circle of radius 2 at (2,0,0), with d1 = (0,2,0) and d2 = (-2,0,0), the double
      // product is (-8,0,0), speed2 squared is 16, and the result is (0.5,0,0), of length 1/2.
      s.curvature = -((d1 * d2) * d1) / (speed2 * speed2);
    }
  }
  m_derivativeCount = m_samples.front().derivativeCount;
}

SrPointList& SrCurveSamples::CollectPoints() {
  m_points.Clear();
  for (const SrCurveSample& s : m_samples) m_points.push(s.point);
  return m_points;
}

SrCurveResult::SrCurveResult(std::unique_ptr<SrCurveSamples> samples)
    : m_samples(std::move(samples)) {}

SrCurveResult::~SrCurveResult() = default;

// A verdict is -1 before the first question, then 0 or 1 for good. It drops to 0 before the fit
// starts, so a fit that throws counts as a no and is not tried again. It becomes 1 after the
// record is stored, so kept is never null when it is copied.
template <class Record, class Fit>
int SrCurveResult::Find(int& verdict, std::unique_ptr<Record>& kept, Record* out, Fit fit) {
  return GuardedVerdict([&] {
    if (verdict < 0) {
      verdict = 0;
      Record record;
      if (m_samples && fit(m_samples->CollectPoints(), &record)) {
        kept = std::make_unique<Record>(record);
        verdict = 1;
      }
    }
    if (verdict != 1) return false;
    if (out) *out = *kept;
    return true;
  });
}

int SrCurveResult::FindPlanarCurve(SrPlane* out) {
  return Find(m_planar, m_planeRecord, out,
              [](const SrPointList& p, SrPlane* r) { return p.FitPlane(r); });
}

int SrCurveResult::FindLine(SrLine* out) {
  return Find(m_line, m_lineRecord, out,
              [](const SrPointList& p, SrLine* r) { return p.FitLine(r); });
}

int SrCurveResult::FindCircle(SrCircle* out) {
  return Find(m_circle, m_circleRecord, out,
              [](const SrPointList& p, SrCircle* r) { return p.FitCircle(r); });
}

int SrCurveResult::FindEllipse(SrEllipse* out) {
  return Find(m_ellipse, m_ellipseRecord, out,
              [](const SrPointList& p, SrEllipse* r) { return p.FitEllipse(r); });
}

SrCurve::SrCurve(SrCurveTrait* trait) : m_trait(trait) {}

SrCurve::~SrCurve() = default;

// May be called again: the new result replaces the old one with all its verdicts, and a pointer
// taken earlier from result() is then dangling. Without a trait the samples stay zero.
void SrCurve::Run() {
  auto samples = std::make_unique<SrCurveSamples>(kCurveSamples);
  if (m_trait) {
    try {
      samples->Sample(*m_trait);
    } catch (...) {
      // A trait that throws leaves zero samples, which no kind accepts.
      samples = std::make_unique<SrCurveSamples>(kCurveSamples);
    }
  }
  m_result = std::make_unique<SrCurveResult>(std::move(samples));
}

int SrCurve::IsPlanarCurve() { return m_result && m_result->FindPlanarCurve(nullptr) ? 0 : 1; }
int SrCurve::IsLine() { return m_result && m_result->FindLine(nullptr) ? 0 : 1; }
int SrCurve::IsCircle() { return m_result && m_result->FindCircle(nullptr) ? 0 : 1; }
int SrCurve::IsEllipse() { return m_result && m_result->FindEllipse(nullptr) ? 0 : 1; }

int SrCurve::GetLine(FRPosition& point, FRVector& direction) {
  // The fit writes to a local record, which is what keeps the caller's outputs untouched on
  // failure.
  SrLine line;
  if (!m_result || !m_result->FindLine(&line)) return 1;
  point = line.point;
  direction = line.direction;
  return 0;
}

int SrCurve::GetCircle(FRPosition& centre, FRVector& normal, double* radius) {
  SrCircle circle;
  if (!m_result || !m_result->FindCircle(&circle)) return 1;
  centre = circle.centre;
  normal = circle.normal;
  if (radius) *radius = circle.radius;
  return 0;
}

int SrCurve::GetEllipse(FRPosition& centre, FRVector& normal, FRVector& majorAxis, double* ratio) {
  SrEllipse ellipse;
  if (!m_result || !m_result->FindEllipse(&ellipse)) return 1;
  centre = ellipse.centre;
  normal = ellipse.normal;
  majorAxis = ellipse.majorAxis;
  if (ratio) *ratio = ellipse.ratio;
  return 0;
}
