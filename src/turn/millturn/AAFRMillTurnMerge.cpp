/*
 * Joins the segments of non-turn faces into the turn profile, and fills a map from a face to the
 * faces that share its geometry. Repeated and outer segments are deleted first; the rest are
 * ordered from the one closest to the head of the turn profile, linked by straight bridge lines
 * and handed over to the turn profile, which is then ordered as a whole. Non-turn segments are
 * freed through DeleteSegments, because several maps and lists refer to them by pointer.
 */
#include "base/geometry/FRConstants.h"
#include "param/FRParamUtils.h"
#include "turn/detail/SegmentEnds.h"
#include "turn/millturn/AAFRMillTurn.h"
#include "turn/millturn/detail/TurnFaceTests.h"

#include <cmath>

using fr::turn::SegmentEnd;
using fr::turn::SegmentStart;

namespace {

bool Meet(const FRPosition& a, const FRPosition& b) { return POSEQ(a, b, FR_KERN_RESABS) == 1; }

}  // namespace

// ---- The non-turn profile ----

int AAFRMillTurn::RemoveRepeatedSegments(Profile& list) {
  if (list.num_entry() == 1) return 1;
  Profile marked;
  for (int i = 0; i + 1 < list.num_entry(); ++i) {
    FRProfileSegment* x = list[i];
    if (!x) return 0;
    const FRPosition s1 = SegmentStart(x), e1 = SegmentEnd(x);
    double m[3];
    (void)x->GetIntermediatePos(m);
    const FRPosition m1(m);
    for (int j = i + 1; j < list.num_entry(); ++j) {
      FRProfileSegment* y = list[j];
      if (!y) return 0;
      const FRPosition s2 = SegmentStart(y), e2 = SegmentEnd(y);
      (void)y->GetIntermediatePos(m);
      const FRPosition m2(m);
      // Equal ends are not enough, since two different arcs can share them, so the intermediate
      // points must meet as well. Direction does not matter. Of three equal copies at 0, 1 and 2,
      // the first two are marked and the last stays.
      if (Meet(m1, m2) && ((Meet(s1, s2) && Meet(e1, e2)) || (Meet(e1, s2) && Meet(s1, e2)))) {
        // The copy nearer the front goes.
        marked.add(x);
      }
    }
  }
  // The marked segments leave the list before they are freed, so it keeps no pointer to them. A
  // null entry met during the scan returns before this point, with the list untouched.
  list.remove(marked);
  DeleteSegments(marked);
  return 1;
}

// Works on a copy, because DeleteSegments also removes the segment from m_nonTurnProfile, which
// can be the very list passed in. A segment without an entry in the non-turn face map is kept.
int AAFRMillTurn::DropOuterNonTurnSegments(Profile& list) {
  Profile work = list;
  for (int i = 0; i < work.num_entry();) {
    FRProfileSegment* x = work[i];
    int face = 0;
    if (x && m_nonTurnSegmentFaceMap.Lookup(x, face) &&
        fr::turn::detail::FaceRadialSide(MOD_FACE(face), ReferencePosition(), Axis()) == 1) {
      // The following entry slides into slot i, so the index must not advance.
      work.remove_index(i);
      Profile gone;
      gone.push(x);
      DeleteSegments(gone);
      continue;
    }
    ++i;
  }
  list.clear();
  list.push(work);
  return 1;
}

// Returns 0 in different states: if the non-turn segments cannot be ordered they are deleted,
// while a failed bridging leaves them in nonTurn and the turn profile unchanged.
int AAFRMillTurn::MergeNonTurnProfile(Profile& turn, Profile& nonTurn) {
  if (nonTurn.num_entry() == 0 || turn.num_entry() == 0) return 0;
  FRParamUtils utils;
  FRProfileSegment* closest = nullptr;
  if (!utils.GetClosestSegment(turn[0], &nonTurn, closest) || !closest) {
    DeleteSegments(nonTurn);
    return 0;
  }
  // Bridging sets out from turn[0], so the ordering is given the segment closest to it as the
  // first entry.
  nonTurn.remove(closest);
  nonTurn.ins(closest, 0);
  AFR_Lin_List loop;
  if (!utils.OrderDistProfileList(&nonTurn, loop)) {
    DeleteSegments(nonTurn);
    return 0;
  }
  nonTurn.clear();
  for (int i = 0; i < loop.num_entry(); ++i) nonTurn.add(static_cast<FRProfileSegment*>(loop[i]));
  Profile bridges;
  if (!BridgeProfiles(turn, nonTurn, bridges)) {
    // Bridges made before the failure would be nobody's.
    DeleteFRProfile(bridges);
    return 0;
  }
  // The non-turn segments now belong to the turn profile alone.
  for (int i = 0; i < nonTurn.num_entry(); ++i) turn.add(nonTurn[i]);
  nonTurn.clear();
  for (int i = 0; i < bridges.num_entry(); ++i) turn.add(bridges[i]);
  AFR_Lin_List ordered;
  // The profile now holds turn segments, non-turn segments and bridges one group after the other.
  // If ordering fails, it keeps them all in that sequence.
  if (!utils.OrderProfileList(&turn, ordered, nullptr)) return 0;
  turn.clear();
  for (int i = 0; i < ordered.num_entry(); ++i)
    turn.add(static_cast<FRProfileSegment*>(ordered[i]));
  return 1;
}

// Clears the pointers held in the face maps and segment lists before the segments are freed, as a
// later lookup would otherwise reach a deleted segment.
void AAFRMillTurn::DeleteSegments(Profile& list) {
  for (int i = 0; i < list.num_entry(); ++i) {
    FRProfileSegment* segment = list[i];
    if (!segment) continue;
    (void)m_nonTurnSegmentFaceMap.RemoveKey(segment);
    (void)m_segmentFaceMap.RemoveKey(segment);
    m_fullSegments.remove(segment);
    m_workingSegments.remove(segment);
    // When the non-turn profile itself is being deleted it is skipped here, since removing entries
    // would shift them under the loop index.
    if (m_nonTurnProfile && &list != m_nonTurnProfile) m_nonTurnProfile->remove(segment);
  }
  DeleteFRProfile(list);
}

// Walks from the free end of the first turn segment through the non-turn segments in list order
// and back to the last turn segment. Each call returns the far end of the segment just reached,
// which is where the next bridge starts.
int AAFRMillTurn::BridgeProfiles(Profile& turn, Profile& nonTurn, Profile& bridges) {
  FRPosition p;
  if (!GetFreeEnd(turn, 0, p)) return 0;
  FRProfileSegment* previous = turn[0];
  if (!previous) return 0;
  for (int i = 0; i < nonTurn.num_entry(); ++i) {
    FRProfileSegment* y = nonTurn[i];
    if (!y) return 0;
    FRPosition next;
    if (!BridgeSegments(previous, p, y, bridges, next)) return 0;
    previous = y;
    p = next;
  }
  FRPosition next;
  if (nonTurn.num_entry() == 0) return 0;
  return BridgeSegments(nonTurn[nonTurn.num_entry() - 1], p, turn[turn.num_entry() - 1], bridges,
                        next);
}

// The free end is the one farther from the start of the last entry, or of the first entry when
// index is the last; a tie gives the segment's end. A single segment has nothing to compare with
// and fails.
int AAFRMillTurn::GetFreeEnd(const Profile& list, int index, FRPosition& out) {
  const int n = list.num_entry();
  if (index < 0 || index >= n || n == 1) return 0;
  const FRProfileSegment* x = list[index];
  const FRProfileSegment* reference = index != n - 1 ? list[n - 1] : list[0];
  if (!x || !reference) return 0;
  const FRPosition s = SegmentStart(x), e = SegmentEnd(x), q = SegmentStart(reference);
  out = e.distance(q) >= s.distance(q) ? e : s;
  return 1;
}

int AAFRMillTurn::BridgeSegments(FRProfileSegment* from, const FRPosition& point,
                                 FRProfileSegment* to, Profile& bridges, FRPosition& next) {
  if (!from || !to) return 0;
  const FRPosition k = Meet(point, SegmentStart(from)) ? SegmentEnd(from) : SegmentStart(from);
  const FRPosition ys = SegmentStart(to), ye = SegmentEnd(to);
  const FRPosition h = Foot(point), l = Foot(ys), m = Foot(ye);
  FRPosition o, f;
  // The to-segment is entered at the end whose axial station is nearer to the point. If both are
  // equally near, as on a radial segment, the end with the smaller radius is taken.
  if (std::fabs(h.distance(m) - h.distance(l)) >= FR_KERN_RESABS) {
    const bool startNearer = h.distance(l) < h.distance(m);
    o = startNearer ? ys : ye;
    f = startNearer ? ye : ys;
  } else {
    const bool startInner = Radius(ys) <= Radius(ye);
    o = startInner ? ys : ye;
    f = startInner ? ye : ys;
  }
  // Set before the early returns, because the caller continues from here even when no bridge line
  // is needed.
  next = f;
  const FRPosition v = Foot(o);
  if (point.distance(o) < FR_RESABS) return 1;
  if (Meet(h, v)) {
    bridges.add(NewLineSegment(point, o));
    return 1;
  }
  const double rp = point.distance(h), ro = o.distance(v);
  const FRPosition b = Foot(f), c = Foot(k);
  // True when the point is farther out and its station lies between those of the to-segment's
  // ends. With the point at station 10, o at 8 and f at 15, 7 >= 2 + 5 holds; an axial
  // from-segment coming from station 20 is prolonged by 2 to station 8, then dropped to o.
  if (rp > ro && v.distance(b) + FR_KERN_RESABS >= h.distance(v) + h.distance(b)) {
    // The from-segment prolonged beyond the point, to the to-segment's station.
    const double r = v.distance(h);
    const FRPosition e = point + normalise(point - k) * r;
    bridges.add(NewLineSegment(e, point));
    bridges.add(NewLineSegment(e, o));
    return 1;
  }
  // The mirrored case: o is at least as far out and its station lies within the from-segment. With
  // the point at 10, k at 0 and o at 8, 10 >= 2 + 8 holds, and the to-segment is prolonged by 2
  // beyond o.
  if (rp <= ro && h.distance(c) + FR_KERN_RESABS >= v.distance(h) + v.distance(c)) {
    const double r = h.distance(v);
    const FRPosition e = o + normalise(o - f) * r;
    bridges.add(NewLineSegment(e, o));
    bridges.add(NewLineSegment(e, point));
    return 1;
  }
  // Down to the axis, along it and back up.
  if (!Meet(point, h)) bridges.add(NewLineSegment(point, h));
  // An end already on the axis needs no radial line, which would have zero length.
  if (!Meet(o, v)) bridges.add(NewLineSegment(o, v));
  if (!Meet(h, v)) bridges.add(NewLineSegment(h, v));
  return 1;
}

// ---- The merged-face map ----

void AAFRMillTurn::ComputeMergedFaceMap() {
  auto at = m_faceSegmentMap.GetStartPosition();
  while (at) {
    int face = 0;
    FRProfileSegment* segment = nullptr;
    m_faceSegmentMap.GetNextAssoc(at, face, segment);
    if (face == 0 || !segment) continue;
    const MOD_FACE f(face);
    // Planar faces and faces with two exterior loops get no entry in the map.
    if (MILFace(face).IsPlanar().GetValue() == 1 ||
        MILFace(face).GetNumNDGExtLoops().GetValue() == 2) {
      continue;
    }
    Profile candidates;
    // Only full segments with an end in this segment's axial range are considered, so a face with
    // the same geometry elsewhere along the axis is not listed.
    CollectSegmentsInAxialRange(m_fullSegments, SegmentStart(segment), SegmentEnd(segment),
                                candidates);
    AFRList<int> faces;
    for (int i = 0; i < candidates.num_entry(); ++i) {
      int other = 0;
      if (!candidates[i] || !m_segmentFaceMap.Lookup(candidates[i], other) || other == 0) continue;
      if (f.geometry_is_same(MOD_FACE(other))) faces.add(other);
    }
    if (faces.num_entry() > 0) m_mergedFaceMap.AppendToValue(face, faces);
  }
  m_mergedFaceMapReady = 1;
}

void AAFRMillTurn::CollectSegmentsInAxialRange(const Profile& list, const FRPosition& start,
                                               const FRPosition& end, Profile& out) {
  // Coordinates are signed distances from the reference position, so a segment drawn against the
  // axis yields its larger value first and has to be swapped.
  auto axial = [](const FRPosition& p) { return (p - ReferencePosition()) % Axis(); };
  auto ordered = [](double a, double b, double& lo, double& hi) {
    lo = a;
    hi = b;
    if (hi < lo - FR_RESABS) std::swap(lo, hi);
  };
  double lo = 0.0, hi = 0.0;
  ordered(axial(start), axial(end), lo, hi);
  for (int i = 0; i < list.num_entry(); ++i) {
    FRProfileSegment* x = list[i];
    if (!x) continue;
    double b1 = 0.0, b2 = 0.0;
    ordered(axial(SegmentStart(x)), axial(SegmentEnd(x)), b1, b2);
    // One end within the range is enough: for a range of 0 to 10, a segment from 8 to 20 is
    // collected. The tolerance also admits ends lying just on the limits.
    const bool inside = (lo - FR_RESABS < b1 && b1 < hi + FR_RESABS) ||
                        (lo - FR_RESABS < b2 && b2 < hi + FR_RESABS);
    if (inside) out.add(x);
  }
}
