/*
 * Manages a profile segment as a kernel curve plus its end positions, with the curve work passed
 * to the modeler services. Copying a segment copies its curve and destroying it deletes the curve,
 * so no two segments share one through copying. The point between the ends is either stored or
 * worked out from the curve on each request.
 */
#include "features/FRProfileSegment.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRPosition.h"
#include "features/MfgModelerServices.h"
#include "features/detail/ListUtil.h"

#include <algorithm>
#include <cmath>

using fr::features::Copy3;

namespace {

int CopyOfCurve(int curve) {
  return curve ? fr::features::GetModelerServices().CopyCurve(curve) : 0;
}

void DeleteCurve(int curve) {
  if (curve) fr::features::GetModelerServices().DeleteCurve(curve);
}

}  // namespace

FRProfileSegment::FRProfileSegment(const int& curve, const double start[3], const double end[3])
    : m_curve(CopyOfCurve(curve)) {
  Copy3(start, m_start);
  Copy3(end, m_end);
}

FRProfileSegment::FRProfileSegment(const FRProfileSegment& other)
    : m_curve(CopyOfCurve(other.m_curve)), m_orientation(other.m_orientation) {
  Copy3(other.m_start, m_start);
  Copy3(other.m_end, m_end);
}

FRProfileSegment& FRProfileSegment::operator=(const FRProfileSegment& other) {
  if (this == &other) return *this;
  // Copied before the old curve is deleted, so the new tag is in hand when the old one goes.
  const int copy = CopyOfCurve(other.m_curve);
  DeleteCurve(m_curve);
  m_curve = copy;
  Copy3(other.m_start, m_start);
  Copy3(other.m_end, m_end);
  // A stored point belongs to the old curve; clearing the flag makes GetIntermediatePos work from
  // the new one.
  std::fill(m_intermediate, m_intermediate + 3, 0.0);
  m_hasIntermediate = 0;
  m_orientation = other.m_orientation;
  return *this;
}

FRProfileSegment::~FRProfileSegment() { DeleteCurve(m_curve); }

void FRProfileSegment::SetStartPos(const double p[3]) { Copy3(p, m_start); }
void FRProfileSegment::GetStartPos(double out[3]) const { Copy3(m_start, out); }
void FRProfileSegment::SetEndPos(const double p[3]) { Copy3(p, m_end); }
void FRProfileSegment::GetEndPos(double out[3]) const { Copy3(m_end, out); }

void FRProfileSegment::SetIntermediatePos(const double p[3]) {
  Copy3(p, m_intermediate);
  m_hasIntermediate = 1;
}

int FRProfileSegment::GetIntermediatePos(double out[3]) const {
  if (!out) return 1;
  if (m_hasIntermediate == 1) {
    Copy3(m_intermediate, out);
    return 1;
  }
  auto& services = fr::features::GetModelerServices();
  double t0 = 0.0;
  double t1 = 0.0;
  if (!services.GetCurveParameter(m_curve, FRPosition(m_start), t0) ||
      !services.GetCurveParameter(m_curve, FRPosition(m_end), t1)) {
    return 1;
  }
  // An arc through the seam of a closed circle runs from t0 up to 2 pi.
  const double twoPi = 2.0 * FR_PI;
  // On a circle the seam reads as 0 or 2 pi. A start there must count as 0 and an end there as 2
  // pi: from 3 pi/2 to the seam the middle is then 7 pi/4, not 3 pi/4.
  if (std::fabs(t0 - twoPi) < FR_RESABS) t0 = 0.0;
  if (std::fabs(t1) < FR_RESABS) t1 = twoPi;
  double t = t0 + (t1 - t0) / 2.0;
  double low = 0.0;
  double high = 0.0;
  FRPosition atLow, atHigh;
  // Equal points at both limits show the curve is closed. On a circle from 0 to 2 pi, start 7 pi/4
  // and end 3 pi/4 give 9 pi/4, which is brought back to pi/4. On an open curve the plain average
  // stands: 0.8 to 0.2 gives 0.5.
  if (t1 + FR_KERN_RESABS < t0 && services.GetCurveInterval(m_curve, low, high) &&
      services.EvaluateCurve(m_curve, low, atLow) &&
      services.EvaluateCurve(m_curve, high, atHigh) && atLow == atHigh) {
    // On a closed curve the segment runs on from its start through the seam.
    const double period = high - low;
    t = t0 + (t1 + period - t0) / 2.0;
    if (t > high) t -= period;
  }
  FRPosition mid;
  if (services.EvaluateCurve(m_curve, t, mid)) Copy3(mid.get_coords(), out);
  return 1;
}

// Curve and ends change together or not at all; a segment without a curve only swaps its ends. A
// stored intermediate position is kept, since reversing does not move it.
void FRProfileSegment::ReverseProfileCurve() {
  if (m_curve) {
    // Without a reversed curve the segment stays as it was rather than losing its curve.
    const int reversed = fr::features::GetModelerServices().ReverseCurve(m_curve);
    if (!reversed) return;
    DeleteCurve(m_curve);
    m_curve = reversed;
  }
  for (int i = 0; i < 3; ++i) std::swap(m_start[i], m_end[i]);
}

FR_CURVE_TYPE FRProfileSegment::GetCurveType() const {
  // The -1 stands for no curve and falls through to the default.
  switch (m_curve ? fr::features::GetModelerServices().GetCurveKind(m_curve) : -1) {
    case 0:
      return FR_CURVE_LINE;
    case 1:
      return FR_CURVE_CIRCLE;
    case 5:
      return FR_CURVE_KERNEL_3006;
    case 8:
      return FR_CURVE_NONE;
    default:
      return FR_CURVE_OTHER;
  }
}

// Each pointer must be deleted once only, as a repeated entry would free its segment and curve
// twice.
void DeleteFRProfile(AFRList<FRProfileSegment*>& profile) { fr::features::DeleteDistinct(profile); }

// The segments go first, while the list that names them still exists.
void DeleteFRProfile(AFRList<FRProfileSegment*>*& profile) {
  if (!profile) return;
  DeleteFRProfile(*profile);
  delete profile;
  profile = nullptr;
}
