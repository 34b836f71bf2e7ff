// The further kinds of SrSurfaceResult: similar-section sweeps and their specialisations,
// flat Gauss curvature and the curvature classes of the parameter lines.

#include "simplify/detail/Guarded.h"
#include "simplify/sr/SrSurfaceResult.h"
#include "simplify/sr/SrTolerance.h"

#include <cmath>

using fr::simplify::GuardedVerdict;
using fr::simplify::sr::AngularTolerance;
using fr::simplify::sr::kCoincident;
using fr::simplify::sr::kUndefinedCurvature;
using fr::simplify::sr::LinearTolerance;

// Tests whether the grid lines along direction are scaled copies of the reference line: curvature
// ratios give the scales, then plane and line fits check the sections. The record is reset first,
// so a second try with the other direction starts clean; after a false return it may be half
// filled. The lists behind g.points() and g.values() are scratch space that later steps refill.
bool SrSurfaceResult::SimilarSweepAlong(int direction, SrSimilarSweep& record) {
  SrSampleGrid& g = *m_grid;
  record = SrSimilarSweep();
  const int reference = g.ReferenceLine(direction);
  if (reference < 0) return false;
  const bool transposed = direction == 0;
  const int which = direction == 1 ? 1 : 0;
  const int lines = g.lineCount(direction);
  const int length = g.lineLength(direction);
  const double band = 5.0 * LinearTolerance();

  // The scale of each section against the reference section, as the ratio of their
  // curvatures position by position; straight stretches must be straight in both.
  SrPointList& scales = g.points();
  scales.Clear();
  for (int i = 0; i < lines; ++i) {
    SrValueList& ratios = g.values();
    ratios.Clear();
    for (int j = 0; j < length; ++j) {
      const double k = g.lineCurvature(transposed, which, i, j);
      const double kr = g.lineCurvature(transposed, which, reference, j);
      // Dividing by a curvature near zero would give a meaningless scale, so a position straight
      // in both lines enters as 1.0.
      if (k < kCoincident) {
        if (kr > kCoincident) return false;
        ratios.push(1.0);
      } else if (k <= kUndefinedCurvature) {
        // Curvature is one over radius, so this is the relative size of the section: radius 2
        // against a reference radius of 1 gives k 0.5, kr 1 and ratio 2. A k above the undefined
        // limit adds nothing.
        ratios.push(kr / k);
      }
    }
    // A section without usable positions gives no scale and does not fail the test. The others
    // keep their index i, so the gap does not distort the line fitted below.
    if (ratios.count() == 0) continue;
    double mean = 0.0;
    if (!ratios.AllConstant(band, &mean)) return false;
    scales.push(FRVector(static_cast<double>(i), mean, 0.0));
  }

  record.sectionLine = g.endLine(direction, 0);
  record.crossLine = g.endLine(1 - direction, 0);
  scales.ExtractCoordinate(g.values(), 1);
  record.constantScale = g.values().AllConstant(band, nullptr);
  record.linearScale = record.constantScale ? 1 : scales.FitLine(nullptr);

  // Every section must be planar, straight or collapsed; each gives its plane normal or its
  // direction for the parallel and perpendicular checks.
  SrPointList& contributions = m_lineNormals;
  contributions.Clear();
  for (int i = 0; i < lines; ++i) {
    const SrIsoLine line = SrSampleGrid::line(direction, i);
    SrPlane plane;
    SrLine straight;
    const bool planar = g.FitLinePlane(line, &plane) != 0;
    const bool isStraight = g.FitLineStraight(line, &straight) != 0;
    if (!planar && !isStraight && !g.IsLineCollapsed(line)) return false;
    // Straight is asked first because a straight line lies in many planes and so has no plane
    // normal of its own. A collapsed line adds nothing.
    if (isStraight) {
      contributions.push(straight.direction);
    } else if (planar) {
      contributions.push(plane.normal);
    }
  }
  record.sectionsPlanar = 1;
  record.parallelSections = contributions.AllEqual(AngularTolerance(), nullptr);
  record.normalsPerpendicular = 1;
  // Only sections of constant scale are checked; a sweep whose sections change size keeps the 1
  // set above.
  if (record.constantScale) {
    for (int j = 0; j < contributions.count(); ++j) {
      const FRVector& normal = g.onLine(SrSampleGrid::line(direction, j), 0).normal;
      if (!perpendicular(normal, contributions.get(j), AngularTolerance())) {
        record.normalsPerpendicular = 0;
        break;
      }
    }
  }
  return true;
}

// A negative state means undecided. Storing 0 before the tests makes an early return a remembered
// no, and the record is made only when the state becomes 1, so callers read it only after a true
// answer.
bool SrSurfaceResult::DecideSimilarSweep() {
  if (m_similarSweep >= 0) return m_similarSweep == 1;
  m_similarSweep = 0;
  if (!Usable() || IsPlane() || m_grid->derivativeCount() < 2) return false;
  const int curved = m_grid->CurvedDirection();
  SrSimilarSweep record;
  if (!SimilarSweepAlong(curved, record) && !SimilarSweepAlong(1 - curved, record)) return false;
  m_similarSweepRecord = std::make_unique<SrSimilarSweep>(record);
  m_similarSweep = 1;
  return true;
}

int SrSurfaceResult::FindSimilarSweep(SrSimilarSweep* out) {
  return GuardedVerdict([&] {
    if (!DecideSimilarSweep()) return false;
    if (out) *out = *m_similarSweepRecord;
    return true;
  });
}

int SrSurfaceResult::FindCircularSweep(double* radius) {
  return GuardedVerdict([&] {
    // A constant scale lets one section stand for all, so fitting the first end line is enough for
    // the radius.
    if (!DecideSimilarSweep() || !m_similarSweepRecord->constantScale) return false;
    SrCircle section;
    if (!m_grid->FitLineCircle(m_similarSweepRecord->sectionLine, &section)) return false;
    if (radius) *radius = section.radius;
    return true;
  });
}

// Unlike FindCircularSweep, this also accepts circular sections that change size along the sweep.
int SrSurfaceResult::FindCurvedSweep() {
  return GuardedVerdict([&] {
    return DecideSimilarSweep() &&
           m_grid->FitLineCircle(m_similarSweepRecord->sectionLine, nullptr) != 0;
  });
}

int SrSurfaceResult::FindSweepBetweenLines(SrIsoLine* first, SrIsoLine* second) {
  return GuardedVerdict([&] {
    if (!DecideSimilarSweep()) return false;
    const SrSimilarSweep& sweep = *m_similarSweepRecord;
    if (sweep.normalsPerpendicular != 1) return false;
    int direction = -1;
    // A straight section reaches from one outer cross line to the other, so those two are
    // returned; otherwise a straight cross line joins the two end sections.
    if (m_grid->FitLineStraight(sweep.sectionLine, nullptr)) {
      direction = sweep.crossLine.direction;
    } else if (m_grid->FitLineStraight(sweep.crossLine, nullptr)) {
      direction = sweep.sectionLine.direction;
    } else {
      return false;
    }
    if (first) *first = m_grid->endLine(direction, 0);
    if (second) *second = m_grid->endLine(direction, 1);
    return true;
  });
}

int SrSurfaceResult::FindFlatGauss() {
  return GuardedVerdict([&] {
    if (m_flatGauss < 0) {
      // An unusable surface, or one without second derivatives, is remembered as not flat.
      m_flatGauss = 0;
      if (Usable() && m_grid->derivativeCount() > 1) {
        m_grid->CollectGaussValues();
        double mean = 0.0;
        if (m_grid->values().AllConstant(AngularTolerance(), &mean) && mean <= kCoincident) {
          m_flatGauss = 1;
        }
      }
    }
    return m_flatGauss == 1;
  });
}

int SrSurfaceResult::CurvatureClass(int which) {
  m_grid->CollectLineCurvatures(which);
  const SrValueList& k = m_grid->values();
  if (k.count() == 0) return -1;
  double mean = 0.0;
  // Flat goes first because zeros would also pass the at-most test of class 2. Values 0.5 and 0 in
  // one family fit no class and give -1.
  if (k.AllConstant(AngularTolerance(), &mean) && std::fabs(mean) < kCoincident) return 0;
  if (k.AllAtLeast(AngularTolerance())) return 1;
  if (k.AllAtMost(AngularTolerance())) return 2;
  return -1;
}

int SrSurfaceResult::FindCurvatureClass(int* firstClass, int* secondClass, int* combinedClass) {
  return GuardedVerdict([&] {
    if (!m_grid) return false;
    const int first = CurvatureClass(0);
    const int second = CurvatureClass(1);
    // 3 remains for classes 1 and 2 in either order; first 0 with second -1 gives 1.
    int combined = 3;
    // The rules apply in this order: one straight family outranks an undefined one.
    if (first == 0 && second == 0) {
      combined = 0;
    } else if (first == 0 || second == 0) {
      combined = 1;
    } else if (first == -1 || second == -1) {
      combined = -1;
    } else if (first == second) {
      combined = 2;
    }
    if (firstClass) *firstClass = first;
    if (secondClass) *secondClass = second;
    if (combinedClass) *combinedClass = combined;
    return true;
  });
}
