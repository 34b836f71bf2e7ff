/*
 * Evaluates a surface on a regular grid and works out normals, signed parameter line curvatures
 * and Gauss curvature at the samples. SampleUniformly has to run before the other methods mean
 * anything. The Collect methods then gather one grid line or the whole grid into two work lists,
 * and the fits and means run on those. Both lists are shared, so the next call that collects
 * overwrites what the last one left. Values marked as undefined are left out of the curvature
 * lists.
 */
#include "simplify/sr/SrSampleGrid.h"

#include "simplify/sr/SrTolerance.h"
#include "simplify/sr/SrTraits.h"

#include <algorithm>
#include <cmath>

using fr::simplify::sr::kCoincident;
using fr::simplify::sr::kDegenerateCurvature;
using fr::simplify::sr::kDerivativeFloor;
using fr::simplify::sr::kUndefinedCurvature;
using fr::simplify::sr::kZeroLength;

namespace {

// The signed curvature of the parameter line with derivatives d and dd, its sign taken
// against the surface normal direction su x sv.
double LineCurvature(const FRVector& d, const FRVector& dd, const FRVector& cross) {
  // A derivative that is too short, as where a parameter line shrinks to a point, gets the marker
  // value instead of a division by almost nothing. The negated test sends NaN the same way.
  if (!(d.len() > kDerivativeFloor)) return kDegenerateCurvature;
  const double dd2 = d % d;
  const FRVector c = ((d * dd) * d) / (dd2 * dd2);
  const double k = c.len();
  // c points to the centre of curvature, so the sign is positive when that centre lies on the side
  // the normal points to. Around a cylinder of radius 2 with its normal outward, the length is 8 /
  // 16 = 0.5 and the answer is -0.5.
  return cross % c < 0.0 ? -k : k;
}

// NaN fails this comparison too, while negative curvatures pass however large they are.
bool Defined(double value) { return value < kUndefinedCurvature; }

}  // namespace

SrSurfaceSample::SrSurfaceSample() : lineCurvatures(kDegenerateCurvature, kDegenerateCurvature) {}

// At least one sample in each direction keeps front() and the clamping in sample() valid. The work
// lists can hold one entry for each grid sample.
SrSampleGrid::SrSampleGrid(int nU, int nV)
    : m_nU(std::max(nU, 1)),
      m_nV(std::max(nV, 1)),
      m_samples(static_cast<std::size_t>(m_nU * m_nV)),
      m_uRange(0.0, 0.0),
      m_vRange(0.0, 0.0),
      m_points(m_nU * m_nV),
      m_values(m_nU * m_nV) {}

void SrSampleGrid::SampleUniformly(SrSurfaceTrait& trait) {
  double low[2] = {0.0, 0.0};
  double high[2] = {0.0, 0.0};
  m_hasBox = trait.GetParameterBox(low, high) == 0;
  // Without a box the whole grid is evaluated at (0, 0), whatever the failed query wrote.
  if (!m_hasBox) {
    low[0] = low[1] = high[0] = high[1] = 0.0;
  }
  m_uRange = FRInterval(low[0], high[0]);
  m_vRange = FRInterval(low[1], high[1]);
  const double uLength = m_uRange.high() - m_uRange.low();
  const double vLength = m_vRange.high() - m_vRange.low();
  for (int i = 0; i < m_nU; ++i) {
    // Five samples over [0, 2] lie 0.5 apart, so i = 3 gives 2 * 3 / 4 = 1.5 and i = 4 reaches the
    // high end.
    const double u = m_nU > 1 ? m_uRange.low() + uLength * i / (m_nU - 1) : m_uRange.low();
    for (int j = 0; j < m_nV; ++j) {
      const double v = m_nV > 1 ? m_vRange.low() + vLength * j / (m_nV - 1) : m_vRange.low();
      SrSurfaceSample& s = m_samples[static_cast<std::size_t>(index(i, j))];
      s = SrSurfaceSample();
      EvaluateSample(trait, u, v, s);
    }
  }
  m_derivativeCount = m_samples.front().derivativeCount;
}

// Fills s as far as the trait delivers: nothing after a failure, no normal without first
// derivatives, no curvatures without second ones. derivativeCount tells readers which fields were
// computed; the others keep the values of a fresh sample.
void SrSampleGrid::EvaluateSample(SrSurfaceTrait& trait, double u, double v, SrSurfaceSample& s) {
  const double uv[2] = {u, v};
  FRPosition p;
  FRVector su, sv, suu, svv, suv;
  int count = 0;
  if (trait.Evaluate(uv, p, &count, su, sv, suu, svv, suv) != 0) return;
  s.parameter = FRParPosition(u, v);
  s.point = p;
  s.derivatives = FRSurfDerivs(su, sv, suu, svv, suv);
  s.derivativeCount = count;
  if (count < 1) return;
  const FRVector cross = su * sv;
  s.normal = normalise(cross);
  if (count < 2) return;
  s.lineCurvatures = FRSurfParamCrvts(LineCurvature(su, suu, cross), LineCurvature(sv, svv, cross));
  const double e = su % su, f = su % sv, g = sv % sv;
  const double l = s.normal % suu, m = s.normal % suv, n = s.normal % svv;
  const double denominator = e * g - f * f;
  // Gauss curvature from the two fundamental forms. On a sphere of radius 2 at the equator e = g =
  // 4, f = 0, l = n = -2 and m = 0, so it is 4 / 16 = 0.25. The denominator is the squared length
  // of su x sv and vanishes where the two are parallel. Turning the normal round leaves the result
  // as it is.
  s.gauss = denominator >= kCoincident ? (l * n - m * m) / denominator : kDegenerateCurvature;
}

const SrSurfaceSample& SrSampleGrid::sample(int i, int j) const {
  // An index beyond the grid gives the nearest border sample instead of failing.
  i = std::clamp(i, 0, m_nU - 1);
  j = std::clamp(j, 0, m_nV - 1);
  return m_samples[static_cast<std::size_t>(index(i, j))];
}

const SrSurfaceSample& SrSampleGrid::sample(int i, int j, bool transposed) const {
  return transposed ? sample(j, i) : sample(i, j);
}

double SrSampleGrid::lineCurvature(bool transposed, int which, int i, int j) const {
  // Swapping applies to the indices alone: which still means 0 for the u curvature and 1 for the v
  // curvature, so a caller working transposed has to choose it accordingly.
  return sample(i, j, transposed).lineCurvatures.uv_param_crvt(which);
}

SrIsoLine SrSampleGrid::endLine(int direction, int end) const {
  SrIsoLine line;
  line.direction = direction;
  line.end = end != 0 ? 1 : 0;
  line.index = line.end ? lineCount(direction) - 1 : 0;
  line.parameter = line.end ? range(direction).high() : range(direction).low();
  return line;
}

const SrSurfaceSample& SrSampleGrid::onLine(const SrIsoLine& line, int k) const {
  // Direction 1 holds the first index fixed and walks along v; the other direction holds the
  // second index fixed and walks along u.
  return line.direction == 1 ? sample(line.index, k) : sample(k, line.index);
}

void SrSampleGrid::CollectLinePoints(const SrIsoLine& line) {
  m_points.Clear();
  for (int k = 0; k < lineLength(line.direction); ++k) m_points.push(onLine(line, k).point);
}

void SrSampleGrid::CollectLineNormals(const SrIsoLine& line) {
  m_points.Clear();
  for (int k = 0; k < lineLength(line.direction); ++k) {
    const FRVector& n = onLine(line, k).normal;
    // Samples without a usable normal are skipped, so the list can be shorter than the line and
    // its positions need not match sample numbers.
    if (n.len() > kZeroLength) m_points.push(n);
  }
}

void SrSampleGrid::CollectLineCurvature(const SrIsoLine& line, int which) {
  m_values.Clear();
  for (int k = 0; k < lineLength(line.direction); ++k) {
    const double c = onLine(line, k).lineCurvatures.uv_param_crvt(which);
    if (Defined(c)) m_values.push(c);
  }
}

void SrSampleGrid::CollectLineDerivative(const SrIsoLine& line, int which) {
  m_points.Clear();
  for (int k = 0; k < lineLength(line.direction); ++k) {
    // Nothing is filtered here, so entry k belongs to sample k and may be a zero vector.
    m_points.push(onLine(line, k).derivatives.deriv(which));
  }
}

// Along a row the second parameter varies: its curvature and derivative are kv and Sv.
void SrSampleGrid::CollectCurvatureAlong(const SrIsoLine& line) {
  CollectLineCurvature(line, line.direction == 1 ? 1 : 0);
}

void SrSampleGrid::CollectCurvatureAcross(const SrIsoLine& line) {
  CollectLineCurvature(line, line.direction == 1 ? 0 : 1);
}

void SrSampleGrid::CollectDerivativeAlong(const SrIsoLine& line) {
  CollectLineDerivative(line, line.direction == 1 ? 1 : 0);
}

void SrSampleGrid::CollectDerivativeAcross(const SrIsoLine& line) {
  CollectLineDerivative(line, line.direction == 1 ? 0 : 1);
}

void SrSampleGrid::CollectNormals() {
  m_points.Clear();
  for (const SrSurfaceSample& s : m_samples) {
    if (s.normal.len() > kZeroLength) m_points.push(s.normal);
  }
}

void SrSampleGrid::CollectGaussValues() {
  m_values.Clear();
  for (const SrSurfaceSample& s : m_samples) {
    if (Defined(s.gauss)) m_values.push(s.gauss);
  }
}

void SrSampleGrid::CollectLineCurvatures(int which) {
  m_values.Clear();
  for (const SrSurfaceSample& s : m_samples) {
    const double c = s.lineCurvatures.uv_param_crvt(which);
    if (Defined(c)) m_values.push(c);
  }
}

int SrSampleGrid::FitLineCircle(const SrIsoLine& line, SrCircle* out) {
  CollectLinePoints(line);
  return m_points.FitCircle(out);
}

int SrSampleGrid::FitLineStraight(const SrIsoLine& line, SrLine* out) {
  CollectLinePoints(line);
  return m_points.FitLine(out);
}

int SrSampleGrid::FitLinePlane(const SrIsoLine& line, SrPlane* out) {
  CollectLinePoints(line);
  return m_points.FitPlane(out);
}

int SrSampleGrid::IsLineCollapsed(const SrIsoLine& line) {
  CollectLinePoints(line);
  // True where a whole line falls on one point, as at the apex of a cone.
  return m_points.AllEqual(kCoincident, nullptr);
}

double SrSampleGrid::MeanLineCurvature(int which) {
  CollectLineCurvatures(which);
  // Gives 0 when no sample has a defined curvature, which looks the same as a flat direction.
  return m_values.Mean();
}

int SrSampleGrid::CurvedDirection() {
  const double ku = MeanLineCurvature(0);
  const double kv = MeanLineCurvature(1);
  // The signed means are compared by size, so curvatures of opposite sign along one direction
  // cancel. With ku = 0 and kv = -0.5 the answer is 1, and a tie also gives 1.
  return std::fabs(kv) >= std::fabs(ku) ? 1 : 0;
}

int SrSampleGrid::WiderEnd(int direction, FRVector& w) const {
  const SrIsoLine first = endLine(direction, 0);
  const SrIsoLine last = endLine(direction, 1);
  // The distance between the first two samples of an end line serves as its width. Widths 0.3 at
  // end 0 and 1.2 at end 1 answer 1, with w running from end 0 to end 1. In both cases w leads
  // from the narrower end to the wider one, and equal widths answer 0.
  const int second = lineLength(direction) > 1 ? 1 : 0;
  const double firstChord = onLine(first, 0).point.distance(onLine(first, second).point);
  const double lastChord = onLine(last, 0).point.distance(onLine(last, second).point);
  if (lastChord > firstChord) {
    w = onLine(last, 0).point - onLine(first, 0).point;
    return 1;
  }
  w = onLine(first, 0).point - onLine(last, 0).point;
  return 0;
}

int SrSampleGrid::ReferenceLine(int direction) const {
  const int n = lineCount(direction);
  const int which = direction == 1 ? 1 : 0;
  for (int k = 0; k < n; ++k) {
    // 0, the last, then 1, 2, ... up to the one before the last.
    const int i = k == 0 ? 0 : (k == 1 ? n - 1 : k - 1);
    SrIsoLine line;
    line.direction = direction;
    line.index = i;
    // Looks for a line whose curvature along itself is defined, judged by its first sample. For n
    // = 5 the order is 0, 4, 1, 2, 3, so a collapsed end line is passed over for the opposite end
    // before the inner lines are tried.
    if (Defined(onLine(line, 0).lineCurvatures.uv_param_crvt(which))) return i;
  }
  return -1;
}
