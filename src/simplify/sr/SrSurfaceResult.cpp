#include "simplify/sr/SrSurfaceResult.h"

#include "base/geometry/FRConstants.h"
#include "simplify/detail/Guarded.h"
#include "simplify/sr/SrTolerance.h"

#include <algorithm>
#include <cmath>
#include <utility>

using fr::simplify::GuardedVerdict;
using fr::simplify::sr::AngularTolerance;
using fr::simplify::sr::kCoincident;
using fr::simplify::sr::kZeroLength;

namespace {

int LineCapacity(const SrSampleGrid* grid) {
  return grid ? std::max(grid->lineCount(0), grid->lineCount(1)) : 0;
}

}  // namespace

SrSurfaceResult::SrSurfaceResult(std::unique_ptr<SrSampleGrid> grid)
    : m_grid(std::move(grid)),
      m_lineNormals(LineCapacity(m_grid.get())),
      m_lineCentres(LineCapacity(m_grid.get())) {}

SrSurfaceResult::~SrSurfaceResult() = default;

bool SrSurfaceResult::Usable() const {
  // Without a parameter box every sample is the same one: that says nothing of the surface,
  // and a verdict drawn from it would be cached on the model as if it were a finding.
  return m_grid && m_grid->hasParameterBox();
}

bool SrSurfaceResult::IsPlane() {
  if (m_plane >= 0) return m_plane == 1;
  m_plane = 0;
  if (!Usable()) return false;
  SrSampleGrid& g = *m_grid;
  g.CollectNormals();
  FRVector mean;
  if (!g.points().AllEqual(AngularTolerance(), &mean)) return false;
  m_planeRecord = std::make_unique<SrPlane>(SrPlane{g.sample(g.nU() / 2, g.nV() / 2).point, mean});
  m_plane = 1;
  return true;
}

bool SrSurfaceResult::DecideSlope() {
  if (m_slope >= 0) return m_slope == 1;
  m_slope = 0;
  if (!Usable() || IsPlane()) return false;
  SrSampleGrid& g = *m_grid;
  // On a surface of constant slope the tips of the unit normals run round one circle; its
  // normal is the axis, and its offset from the origin against its radius gives the angle.
  g.CollectNormals();
  SrCircle tips;
  if (!g.points().FitCircle(&tips)) return false;
  SrSlopeSurface record;
  const FRVector offset = tips.centre - FRPosition();
  record.slopeAngle = std::fabs(std::atan2(offset.len(), tips.radius));
  const int curved = g.CurvedDirection();
  FRVector wide;
  const int end = g.WiderEnd(curved, wide);
  record.axis = (tips.normal % wide > 0.0) ? -tips.normal : tips.normal;
  record.line = g.endLine(curved, end);
  SrPlane profile;
  record.profileSense = g.FitLinePlane(record.line, &profile)
                            ? parallel(record.axis, profile.normal, AngularTolerance())
                            : 0;
  m_slopeRecord = std::make_unique<SrSlopeSurface>(record);
  m_slope = 1;
  return true;
}

bool SrSurfaceResult::RevolutionAlong(int direction, SrRevolution& record) {
  SrSampleGrid& g = *m_grid;
  m_lineNormals.Clear();
  m_lineCentres.Clear();
  for (int i = 0; i < g.lineCount(direction); ++i) {
    const SrIsoLine line = SrSampleGrid::line(direction, i);
    // A line collapsed to a point (a pole) has no circle and no say about the axis.
    if (g.IsLineCollapsed(line)) continue;
    SrCircle circle;
    if (!g.FitLineCircle(line, &circle)) return false;
    FRVector n = circle.normal;
    if (m_lineNormals.count() > 0 && n % m_lineNormals.get(0) < 0.0) n = -n;
    m_lineNormals.push(n);
    m_lineCentres.push(circle.centre);
  }
  FRVector axisDirection;
  if (!m_lineNormals.AllEqual(AngularTolerance(), &axisDirection)) return false;
  SrLine centres;
  if (!m_lineCentres.FitLine(&centres)) return false;
  if (parallel(axisDirection, centres.direction, AngularTolerance()) == 0) return false;

  record.axisPoint = m_lineCentres.point(0);
  record.axisDirection = axisDirection;
  record.profileLine = g.endLine(1 - direction, 0);
  record.planarProfile = 0;
  if (g.FitLinePlane(record.profileLine, nullptr)) {
    // The profile's points are still in the work list: a planar profile whose plane holds
    // the axis too is a meridian.
    g.points().push(record.axisPoint);
    g.points().push(record.axisPoint + axisDirection);
    record.planarProfile = g.points().FitPlane(nullptr);
  }
  return true;
}

bool SrSurfaceResult::DecideRevolution() {
  if (m_revolution >= 0) return m_revolution == 1;
  m_revolution = 0;
  if (!Usable() || IsPlane()) return false;
  const int curved = m_grid->CurvedDirection();
  SrRevolution record;
  if (!RevolutionAlong(curved, record) && !RevolutionAlong(1 - curved, record)) return false;
  m_revolutionRecord = std::make_unique<SrRevolution>(record);
  m_revolution = 1;
  return true;
}

int SrSurfaceResult::FindPlane(SrPlane* out) {
  return GuardedVerdict([&] {
    if (!IsPlane()) return false;
    if (out) *out = *m_planeRecord;
    return true;
  });
}

int SrSurfaceResult::FindSlope(SrSlopeSurface* out) {
  return GuardedVerdict([&] {
    if (!DecideSlope()) return false;
    if (out) *out = *m_slopeRecord;
    return true;
  });
}

int SrSurfaceResult::FindRevolution(SrRevolution* out) {
  return GuardedVerdict([&] {
    if (!DecideRevolution()) return false;
    if (out) *out = *m_revolutionRecord;
    return true;
  });
}

int SrSurfaceResult::FindCone(SrCone* out) {
  return GuardedVerdict([&] {
    if (!DecideSlope()) return false;
    const SrSlopeSurface& slope = *m_slopeRecord;
    SrCircle circle;
    if (!m_grid->FitLineCircle(slope.line, &circle)) return false;
    if (slope.profileSense == 0) return false;
    FRVector n = circle.normal;
    FRVector axis = n;
    // A cone's axis runs from the apex side toward the wider end, against the slope axis;
    // a cylinder's orientation is left as fitted.
    if (std::fabs(slope.slopeAngle) >= FR_RESABS) {
      if (n % slope.axis < -FR_RESABS) n = -n;
      axis = -n;
    }
    if (out) *out = SrCone{circle.centre, axis, circle.radius, slope.slopeAngle};
    return true;
  });
}

int SrSurfaceResult::FindCylinder(SrCylinder* out) {
  return GuardedVerdict([&] {
    if (!DecideSlope()) return false;
    const SrSlopeSurface& slope = *m_slopeRecord;
    SrCircle circle;
    if (!m_grid->FitLineCircle(slope.line, &circle)) return false;
    if (slope.profileSense == 0 || slope.slopeAngle > kZeroLength) return false;
    if (out) *out = SrCylinder{circle.centre, circle.normal, circle.radius};
    return true;
  });
}

int SrSurfaceResult::FindTorus(SrTorus* out) {
  return GuardedVerdict([&] {
    if (!DecideRevolution()) return false;
    const SrRevolution& rev = *m_revolutionRecord;
    SrCircle profile;
    if (!m_grid->FitLineCircle(rev.profileLine, &profile)) return false;
    if (rev.planarProfile != 1) return false;
    const FRPosition centre =
        srProjectOnLine(SrLine{rev.axisPoint, rev.axisDirection}, profile.centre);
    if (out)
      *out = SrTorus{centre, rev.axisDirection, centre.distance(profile.centre), profile.radius};
    return true;
  });
}

int SrSurfaceResult::FindSphere(SrSphere* out) {
  return GuardedVerdict([&] {
    if (!DecideRevolution()) return false;
    const SrRevolution& rev = *m_revolutionRecord;
    SrCircle profile;
    if (!m_grid->FitLineCircle(rev.profileLine, &profile)) return false;
    if (!srIsOnLine(SrLine{rev.axisPoint, rev.axisDirection}, profile.centre, kCoincident)) {
      return false;
    }
    if (rev.planarProfile != 1) return false;
    if (out) *out = SrSphere{profile.centre, profile.radius};
    return true;
  });
}
