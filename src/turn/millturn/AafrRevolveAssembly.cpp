/*
 * Builds a closed half profile in the xz-plane, with x as radius and z as axis, and makes a sheet
 * body from it. The axial ranges of the face records are cut into slabs, each slab yields one
 * segment, and small steps may be merged with their neighbours. The finished list then has its
 * gaps bridged and is closed along the axis. These steps must run in this order, because bridging
 * and closing read the segments as a sequence from low to high z.
 */
#include "base/geometry/FRConstants.h"
#include "features/FRProfileSegment.h"
#include "param/FRParamUtils.h"
#include "turn/millturn/AafrRevolveProfileBuilder.h"

#include <algorithm>
#include <cmath>

namespace {

// The end of a segment higher (lower) along the axis.
const FRPosition& UpperEnd(const AafrRevolveProfileBuilder::ProfileSegmentRecord& s, double tol) {
  // When both ends are level within the tolerance, the start counts as upper. LowerEnd uses the
  // same test and returns the other end, so with one tolerance the two never pick the same end.
  // The reference points into the record, so copy it before m_profile changes.
  return s.start.z() + tol >= s.end.z() ? s.start : s.end;
}
const FRPosition& LowerEnd(const AafrRevolveProfileBuilder::ProfileSegmentRecord& s, double tol) {
  return s.start.z() + tol >= s.end.z() ? s.end : s.start;
}

// The kernel's own precision: no edge can be shorter, so pieces parted by less are joined
// where they are rather than bridged by a line.
constexpr double kShortestEdge = 1.0e-7;

}  // namespace

// Returns 0 when there are no records, a slab cannot be evaluated, no segment results or the sheet
// cannot be made.
int AafrRevolveProfileBuilder::BuildProfile(MOD_BODY& body) {
  std::vector<double> values;
  for (const CoaxialFaceRecord& record : m_coaxial) {
    values.push_back(record.axialRange.low());
    values.push_back(record.axialRange.high());
  }
  for (const RadialFaceRecord& record : m_radial) {
    values.push_back(record.axialRange.low());
    values.push_back(record.axialRange.high());
  }
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::vector<double> breakpoints{values.front()};
  for (double value : values) {
    // Each value is compared with the last one kept, not with its predecessor. Offsets of 0, 0.6
    // and 1.2 times the tolerance therefore leave 0 and 1.2.
    if (value - breakpoints.back() >= FR_RESABS) breakpoints.push_back(value);
  }

  FRMap<int, int> stepMap;
  for (std::size_t p = 1; p < breakpoints.size(); ++p) {
    ProfileSegmentRecord segment;
    double radius = -1.0;
    int exact = 0;
    if (!EvaluateSlab(breakpoints[p - 1], breakpoints[p], segment, radius, exact)) return 0;
    if (exact) {
      AppendSegment(segment);
    } else {
      // p is passed by reference. A merge to the right moves it to the last breakpoint used, so
      // the loop goes on behind the merged slab and does not cover it twice.
      MergeSmallSteps(breakpoints[p - 1], breakpoints[p], segment, radius, breakpoints, p, stepMap);
    }
  }
  if (m_profile.empty()) return 0;
  (void)BridgeGaps();
  (void)CloseToAxis();
  return MakeProfileSheet(body);
}

// Widens a slab that is too short, then one whose radius differs too little from a neighbour's,
// and appends the result. left and right index the breakpoints that bound the widened slab.
// stepMap records, by curve, how many extra slabs a segment covers, so that it can later be undone
// as a whole.
void AafrRevolveProfileBuilder::MergeSmallSteps(double zlo, double zhi,
                                                ProfileSegmentRecord& segment, double& radius,
                                                const std::vector<double>& breakpoints,
                                                std::size_t& position, FRMap<int, int>& stepMap) {
  double a = zlo, b = zhi;
  std::size_t left = position - 1, right = position;
  // A neighbouring slab that may take this one in: evaluated, not exact, with a radius.
  struct Neighbour {
    bool exists = false, usable = false;
    double radius = -1.0, width = 0.0;
  };
  auto evaluate = [&](bool leftSide, Neighbour& n) {
    n = Neighbour();
    const bool exists = leftSide ? left >= 1 : right + 1 < breakpoints.size();
    // A missing neighbour is no failure: it is reported as unusable. Only a slab that cannot be
    // evaluated returns false and stops the merging.
    if (!exists) return true;
    n.exists = true;
    const double lo = leftSide ? breakpoints[left - 1] : breakpoints[right];
    const double hi = leftSide ? breakpoints[left] : breakpoints[right + 1];
    ProfileSegmentRecord scratch;
    int exact = 0;
    if (!EvaluateSlab(lo, hi, scratch, n.radius, exact)) return false;
    n.usable = !exact && n.radius != -1.0;
    n.width = hi - lo;
    return true;
  };
  // The last appended segment goes; k is how many breakpoints beyond its first slab it spans.
  auto dropLast = [&]() {
    int k = 0;
    if (m_profile.empty()) return k;
    (void)stepMap.Lookup(m_profile.back().curve.data(), k);
    m_profile.pop_back();
    return k;
  };

  bool appended = false;
  const bool lengthStep = m_refined && std::fabs(a - b) < m_minStepLength - FR_RESABS;
  if (lengthStep) {
    int count = 0;
    bool merged = false;
    while (std::fabs(a - b) < m_minStepLength - FR_RESABS) {
      Neighbour l, r;
      if (!evaluate(true, l) || !evaluate(false, r)) break;
      int direction = 0;
      if (!l.usable) {
        direction = r.usable ? 1 : 0;
      } else if (r.usable) {
        // With both sides usable the narrower slab is taken, and a tie goes right. Widths of 0.3
        // on the left and 0.5 on the right choose the left.
        direction = r.width > l.width + FR_RESABS ? -1 : 1;
      }
      if (direction == 1) {
        ++right;
        b = breakpoints[right];
        ++count;
        merged = true;
      } else if (direction == -1) {
        const int k = dropLast();
        // A segment with k extra slabs reaches back 1 + k breakpoints: with left = 5 and k = 2 the
        // new left is 2. The limit keeps the unsigned index from wrapping below zero.
        left -= std::min<std::size_t>(left, 1 + k);
        a = breakpoints[left];
        count += k + 1;
        merged = true;
      } else {
        break;
      }
    }
    if (merged) {
      int exact = 0;
      if (!EvaluateSlab(a, b, segment, radius, exact)) return;
    }
    // The count is stored even when it is 0, so that a later dropLast finds an entry for this
    // curve.
    stepMap[segment.curve.data()] = count;
    AppendSegment(segment);
    appended = true;
    position = right;
  }

  if (m_refined && m_minStepHeight > FR_RESABS) {
    int count = 0;
    bool merged = false, dropped = false;
    while (true) {
      Neighbour l, r;
      if (!evaluate(true, l) || !evaluate(false, r)) break;
      // Neighbours are compared with the radius the step started with, which is not renewed while
      // it grows. With a limit of 1 and radii 10, 10.6 and 11.2, the second is taken in but the
      // third, 1.2 away, is not.
      const bool leftClose = l.usable && std::fabs(l.radius - radius) < m_minStepHeight - FR_RESABS;
      const bool rightClose =
          r.usable && std::fabs(r.radius - radius) < m_minStepHeight - FR_RESABS;
      int direction = 0;
      if (leftClose) {
        // With both sides close, the one with the smaller radius is taken, and a tie goes right.
        if (rightClose) direction = r.radius > l.radius + FR_RESABS ? -1 : 1;
      } else if (rightClose) {
        direction = 1;
      }
      // The length stage has already appended this slab. It has to come off once before the wider
      // one replaces it, and its count carries over.
      if (direction != 0 && appended && !dropped) {
        count += dropLast();
        dropped = true;
      }
      if (direction == 1) {
        ++right;
        b = breakpoints[right];
        ++count;
        merged = true;
      } else if (direction == -1) {
        const int k = dropLast();
        left -= std::min<std::size_t>(left, 1 + k);
        a = breakpoints[left];
        count += k + 1;
        merged = true;
        break;
      } else {
        break;
      }
    }
    if (merged) {
      int exact = 0;
      if (EvaluateSlab(a, b, segment, radius, exact)) {
        stepMap[segment.curve.data()] = count;
        AppendSegment(segment);
        position = right;
      }
      return;
    }
  }
  // After the length stage the segment is already in the profile, and appending again would double
  // it.
  if (!lengthStep) AppendSegment(segment);
}

// Joins a segment to the last one when both come from the same face and share an end. Under step
// limits segments stay separate, because MergeSmallSteps removes the last one as a unit.
void AafrRevolveProfileBuilder::AppendSegment(const ProfileSegmentRecord& segment) {
  if (m_profile.empty() || UsesStepLimits()) {
    m_profile.push_back(segment);
    return;
  }
  ProfileSegmentRecord& last = m_profile.back();
  if (last.face.data() != segment.face.data()) {
    m_profile.push_back(segment);
    return;
  }
  const bool sameCurve = last.curve.data() == segment.curve.data();
  // Parameters are only comparable on one curve, so an end from another curve is looked up on the
  // last segment's curve. If that fails, the given value stands.
  auto paramOnLast = [&](const FRPosition& p, double sameValue) {
    double t = sameValue;
    if (!sameCurve) (void)last.curve.GetParam(p, t);
    return t;
  };
  double low = last.range.low(), high = last.range.high();
  if (segment.start == last.end) {
    last.end = segment.end;
    high = paramOnLast(segment.end, segment.range.high());
  } else if (segment.start == last.start) {
    last.start = segment.end;
    low = paramOnLast(segment.end, segment.range.high());
  } else if (segment.end == last.start) {
    last.start = segment.start;
    low = paramOnLast(segment.start, segment.range.low());
  } else if (segment.end == last.end) {
    last.end = segment.start;
    high = paramOnLast(segment.start, segment.range.low());
  } else {
    m_profile.push_back(segment);
    return;
  }
  int closed = 0;
  double period = 0.0;
  // On a closed curve the join may run across the seam. A low of 6.0 and a high of 0.5 with a
  // period of 6.28 become 6.0 to 6.78, which keeps the range ascending.
  if (high < low && ClosedCurvePeriod(last.curve, closed, period) && closed) high += period;
  last.range.set_low(low);
  last.range.set_high(high);
}

// Connects the upper end of each segment to the lower end of the next by a radial line, followed
// by an axial one if needed. From (10,0,5) to (6,0,8) the path goes through (6,0,5).
int AafrRevolveProfileBuilder::BridgeGaps() {
  if (m_profile.empty()) return 1;
  FRPosition s = UpperEnd(m_profile.front(), FR_KERN_RESABS);
  for (std::size_t i = 1; i < m_profile.size(); ++i) {
    const FRPosition z = LowerEnd(m_profile[i], FR_KERN_RESABS);
    // Copied before any insertion, which would invalidate references into m_profile.
    const FRPosition next = UpperEnd(m_profile[i], FR_KERN_RESABS);
    const bool apart =
        !(std::fabs(z.x() - s.x()) < FR_KERN_RESABS && std::fabs(z.y() - s.y()) < FR_KERN_RESABS &&
          std::fabs(z.z() - s.z()) < FR_KERN_RESABS);
    if (apart && z.distance(s) < kShortestEdge) {
      ProfileSegmentRecord& piece = m_profile[i];
      (piece.start.z() + FR_KERN_RESABS >= piece.end.z() ? piece.end : piece.start) = s;
    } else if (apart) {
      std::vector<ProfileSegmentRecord> lines;
      const double dz = std::fabs(z.z() - s.z());
      if (std::fabs(z.x() - s.x()) >= FR_KERN_RESABS) {
        ProfileSegmentRecord radial;
        // For a height difference too small for an axial line of its own, the radial line slants
        // to the target point, so no gap remains.
        const FRPosition to = dz >= FR_KERN_RESABS && dz < FR_RESABS
                                  ? FRPosition(z.x(), 0.0, z.z())
                                  : FRPosition(z.x(), 0.0, s.z());
        (void)MakeLineRecord(FRPosition(s.x(), 0.0, s.z()), to, &radial);
        lines.push_back(radial);
      }
      if (dz >= FR_RESABS) {
        ProfileSegmentRecord axial;
        (void)MakeLineRecord(FRPosition(z.x(), 0.0, s.z()), FRPosition(z.x(), 0.0, z.z()), &axial);
        lines.push_back(axial);
      }
      m_profile.insert(m_profile.begin() + static_cast<std::ptrdiff_t>(i), lines.begin(),
                       lines.end());
      // Skips the inserted lines so that i points at the same piece again and they are not
      // examined as segments.
      i += lines.size();
    }
    s = next;
  }
  return 1;
}

// Adds the end lines to the axis and the return along it. With ends at (4,0,0) and (3,0,10) the
// additions run from (0,0,0) to (4,0,0), from (3,0,10) to (0,0,10) and back to (0,0,0). An end
// already on the axis needs no radial line.
int AafrRevolveProfileBuilder::CloseToAxis() {
  if (m_profile.empty()) return 1;
  // Both ends are read before anything is added, since the inserted lines would become the new
  // front and back.
  const FRPosition e = LowerEnd(m_profile.front(), FR_RESABS);
  const FRPosition j = UpperEnd(m_profile.back(), FR_RESABS);
  if (std::fabs(e.x()) >= FR_RESABS) {
    ProfileSegmentRecord line;
    (void)MakeLineRecord(FRPosition(0.0, 0.0, e.z()), FRPosition(e.x(), 0.0, e.z()), &line);
    m_profile.insert(m_profile.begin(), line);
  }
  if (std::fabs(j.x()) >= FR_RESABS) {
    ProfileSegmentRecord line;
    (void)MakeLineRecord(FRPosition(j.x(), 0.0, j.z()), FRPosition(0.0, 0.0, j.z()), &line);
    m_profile.push_back(line);
  }
  ProfileSegmentRecord axisLine;
  (void)MakeLineRecord(FRPosition(0.0, 0.0, j.z()), FRPosition(0.0, 0.0, e.z()), &axisLine);
  m_profile.push_back(axisLine);
  return 1;
}

// Writes body only on success. The temporary profile is released on either outcome, and a sheet
// produced by a failed call is deleted.
int AafrRevolveProfileBuilder::MakeProfileSheet(MOD_BODY& body) {
  FRProfile* segments = new FRProfile();
  for (const ProfileSegmentRecord& record : m_profile) {
    const int curve = record.curve.data();
    segments->push(new FRProfileSegment(curve, record.start.get_coords(), record.end.get_coords()));
  }
  FRParamUtils utils;
  MOD_BODY sheet;
  const int ok = utils.CreateSheetBodyFromProfile(
      segments, FRUnitVector::FromNormalised(0.0, 1.0, 0.0), sheet, 1, 0, 0.0);
  DeleteFRProfile(segments);
  if (ok == 1 && !sheet.isNULL()) {
    body = sheet;
    return 1;
  }
  if (!sheet.isNULL()) (void)sheet.delete_body();
  return 0;
}
