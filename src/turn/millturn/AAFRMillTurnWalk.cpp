/*
 * Orders loose profile segments into one chain by walking from end to end. A seed segment is
 * chosen first, then the chain grows from the seed's end and afterwards from its start, and the
 * two halves are joined at the seed. At each step the segments touching the current point are
 * collected, overlapping ones are reduced, and the rest compete by turn direction, angle and
 * length. Chosen segments leave m_turnProfile, so it holds what is still unplaced. The walk normal
 * and radial reference must be set before the first step, as the turn tests depend on them.
 */
#include "base/geometry/FRConstants.h"
#include "geomutil/FRFaceUtil.h"
#include "modeler/handles/MDLEntList.h"
#include "turn/detail/SegmentEnds.h"
#include "turn/millturn/AAFRMillTurn.h"
#include "turn/millturn/detail/TurnFaceTests.h"

#include <cmath>

using fr::turn::SegmentEnd;
using fr::turn::SegmentStart;

namespace {

// The curve interval of a segment, from its start to its end.
bool SegmentInterval(const FRProfileSegment* segment, FRInterval& interval) {
  FRPosition s = SegmentStart(segment), e = SegmentEnd(segment);
  return MOD_CURVE(segment->GetCurve()).getInterval(interval, &s, &e) == 1;
}

// The curve point at the middle of the segment's interval.
bool SegmentMiddle(const FRProfileSegment* segment, FRPosition& middle) {
  FRInterval interval;
  if (!SegmentInterval(segment, interval)) return false;
  middle = MOD_CURVE(segment->GetCurve()).eval_position(interval.mid_pt());
  return true;
}

// When no parameter is found for the point, the default-constructed vector is returned.
FRUnitVector TangentAt(const FRProfileSegment* segment, const FRPosition& point) {
  const MOD_CURVE curve(segment->GetCurve());
  double t = 0.0;
  FRUnitVector tangent;
  if (curve.GetParam(point, t) == 1) (void)curve.eval_position(t, &tangent);
  return tangent;
}

// The curve replaced by one running the other way (the old one deleted); positions stay.
void ReverseCurveOnly(FRProfileSegment* segment) {
  const MOD_CURVE old(segment->GetCurve());
  // The reversed curve is made before the old one is deleted, so a failed reversal leaves the
  // segment as it was.
  int reversed = old.reverse().data();
  if (reversed == 0) return;
  segment->SetCurve(reversed);
  (void)old.delete_curve();
}

}  // namespace

// Returns an empty profile when there is no seed. Segments the walk does not reach stay behind in
// m_turnProfile.
AAFRMillTurn::Profile AAFRMillTurn::ChainProfileByWalk() {
  Profile result;
  FRProfileSegment* seed = SelectSeedSegment();
  if (!seed) return result;
  OrientSegmentCurve(seed);
  const FRPosition s0 = SegmentStart(seed), e0 = SegmentEnd(seed);
  const FRPosition a = Foot(s0), b = Foot(e0);
  // The normal is the axial direction of the seed crossed with its radial one. A seed from (5,0,0)
  // to (5,0,10) gives z cross x, which is +y, so a turn away from the axis has the sign of the
  // normal.
  m_walkNormal = normalise(normalise(b - a) * normalise(s0 - a));
  m_radialReference = normalise(s0 - a);

  Profile first;
  first.push(seed);
  m_turnProfile->remove(seed);
  // Each successful step takes one segment out of m_turnProfile, so the loop must end.
  while (ExtendChain(first)) {
  }
  Profile second;
  if (m_turnProfile->num_entry() > 0) {
    // The second walk leaves from the seed's old start. Walking the other way flips the sign of an
    // outward turn, and negating the normal with it keeps the turn codes meaning the same.
    seed->ReverseProfileCurve();
    second.push(seed);
    m_walkNormal = -m_walkNormal;
    while (ExtendChain(second)) {
    }
  }
  // After the reversal the seed is last in the first half and it opens the second, so the halves
  // meet there.
  first.reverse();
  result = first;
  result.add(second);
  return result;
}

// Prefers the longest straight segment that is outermost and whose face has no disturbing concave
// edges. Segments whose face is unknown, or whose radial side is not 1, are passed over.
FRProfileSegment* AAFRMillTurn::SelectSeedSegment() {
  if (!m_turnProfile || m_turnProfile->num_entry() == 0) return nullptr;
  FRProfileSegment* head = (*m_turnProfile)[0];
  FRProfileSegment* seed = head;
  FRProfileSegment* other = nullptr;
  double best = -1.0;
  FRFaceUtil faces;
  for (int i = 0; i < m_turnProfile->num_entry(); ++i) {
    FRProfileSegment* g = (*m_turnProfile)[i];
    int faceTag = 0;
    if (!g || !m_segmentFaceMap.Lookup(g, faceTag) || faceTag == 0) continue;
    const MOD_FACE face(faceTag);
    if (fr::turn::detail::FaceRadialSide(face, ReferencePosition(), Axis()) != 1) continue;
    // A face with concave edges that are no coaxial circles is cut by something else.
    MODENT_LIST outer, inner;
    faces.GetConcaveCoedges(face, &outer, &inner);
    bool flagged = inner.num_ents() > 0;
    for (int k = 0; k < outer.num_ents() && !flagged; ++k) {
      FRPosition centre;
      const MOD_COEDGE c(outer.get(k));
      // A concave edge is acceptable only if it is a circle whose centre coincides with its own
      // foot on the axis.
      flagged = c.analytic_curve_type(&centre) != mil_curve_circle || !(centre == Foot(centre));
    }
    const double length = SegmentLength(g);
    if (flagged || g->GetCurveType() != FR_CURVE_LINE) {
      if (length > best + FR_RESABS) other = g;
      continue;
    }
    if (!IsOutermostSegment(g)) continue;
    if (length > best + FR_RESABS) {
      seed = g;
      best = length;
    }
  }
  if (seed != head) return seed;
  // best still at -1 means no segment qualified. If no flagged or curved one was noted either,
  // there is no seed; otherwise the walk starts at the head of the list.
  if (std::fabs(best + 1.0) < FR_KERN_RESABS && !other) return nullptr;
  return head;
}

// Compares the segment with those beside it along the axis. A single end farther out than either
// of its own ends rules it out: with radii 5 and 5, a neighbour reaching radius 6 gives 0.
int AAFRMillTurn::IsOutermostSegment(FRProfileSegment* segment) {
  if (!segment || !m_turnProfile) return 0;
  if (m_turnProfile->num_entry() == 0) return 1;
  const FRPosition s = SegmentStart(segment), e = SegmentEnd(segment);
  const FRPosition a = Foot(s), b = Foot(e);
  const double ra = s.distance(a), rb = e.distance(b);
  auto between = [&](const FRPosition& f) {
    // From a foot between a and b the directions to them are opposite and their dot product is -1.
    // For feet at 0 and 10, a foot at 4 gives -1 and passes, while one at 12 gives +1 and does
    // not.
    return std::fabs(normalise(f - a) % normalise(f - b) + 1.0) < FR_KERN_RESABS;
  };
  for (int i = 0; i < m_turnProfile->num_entry(); ++i) {
    const FRProfileSegment* h = (*m_turnProfile)[i];
    if (!h || h == segment) continue;
    const FRPosition c = SegmentStart(h), d = SegmentEnd(h);
    const FRPosition fc = Foot(c), fd = Foot(d);
    const bool over = between(fc) || between(fd) || (fc == a && fd == b) || (fd == a && fc == b);
    if (!over) continue;
    const double rc = c.distance(fc), rd = d.distance(fd);
    if (rc > ra + FR_KERN_RESABS || rc > rb + FR_KERN_RESABS || rd > ra + FR_KERN_RESABS ||
        rd > rb + FR_KERN_RESABS) {
      return 0;
    }
  }
  return 1;
}

// Adds one segment at the chain's free end and returns 1, or returns 0 when nothing fits.
int AAFRMillTurn::ExtendChain(Profile& chain) {
  if (chain.num_entry() == 0) return 0;
  FRProfileSegment* t = chain[chain.num_entry() - 1];
  if (!t) return 0;
  const FRPosition p = SegmentEnd(t);
  Profile candidates;
  FindSegmentsAtPoint(t, p, candidates);
  ReduceOverlappingCandidates(candidates);
  FRProfileSegment* choice = nullptr;
  // A lone candidate is taken without the turn tests, since they only serve to choose between
  // several.
  if (candidates.num_entry() == 1) {
    choice = candidates[0];
  } else {
    double bestAngle = -1e8, bestLength = -1e8;
    int bestRank = -1;
    bool bestLeadsOn = false;
    for (int i = 0; i < candidates.num_entry(); ++i) {
      FRProfileSegment* x = candidates[i];
      if (!x) continue;
      int turn = 8;
      double angle = 0.0;
      ClassifyTurn(t, x, p, turn, angle);
      if (!AcceptCandidate(t, x, p, turn, angle)) continue;
      const int rank = turn == 0 || turn == 2 ? 0 : (turn == 4 ? 1 : 2);
      Profile ahead;
      // Looks one step ahead to learn whether the candidate is a dead end. The search can also
      // reverse the segments it finds, so it is not a pure query.
      FindSegmentsAtPoint(x, SegmentEnd(x), ahead);
      const bool leadsOn = ahead.num_entry() > 0;
      const double length = SegmentLength(x);
      // Negating the angle puts all candidates on one scale where larger is better. Angles of 30
      // and 60 degrees on the turn 0 side become about -0.52 and -1.05, so the gentler wins, while
      // 30 degrees on the turn 1 side stays +0.52 and beats both.
      if (rank == 0) angle = -angle;
      bool wins = false;
      if (leadsOn == bestLeadsOn) {
        if (rank < bestRank) continue;
        wins = angle > bestAngle + FR_RESABS ||
               (std::fabs(angle - bestAngle) < FR_RESABS && length > bestLength + FR_RESABS);
      } else {
        // A candidate that leads on beats a dead end whatever their angles, and a dead end cannot
        // replace one that leads on.
        wins = leadsOn;
      }
      if (wins) {
        choice = x;
        bestAngle = angle;
        bestLength = length;
        bestRank = rank;
        bestLeadsOn = leadsOn;
      }
    }
  }
  if (!choice) return 0;
  chain.add(choice);
  m_turnProfile->remove(choice);
  return 1;
}

// Every segment put in out starts at the point: one that touches it with its end is turned round
// first. ClassifyTurn and ReduceOverlappingCandidates rely on this.
void AAFRMillTurn::FindSegmentsAtPoint(FRProfileSegment* from, const FRPosition& point,
                                       Profile& out) {
  if (!m_turnProfile || !from) return;
  Profile candidates;
  for (int i = 0; i < m_turnProfile->num_entry(); ++i) {
    FRProfileSegment* x = (*m_turnProfile)[i];
    if (x && x != from && !SegmentsOverlap(from, x)) candidates.push(x);
  }
  auto within = [&](const FRPosition& q) {
    return std::fabs(q.x() - point.x()) < FR_KERN_RESABS &&
           std::fabs(q.y() - point.y()) < FR_KERN_RESABS &&
           std::fabs(q.z() - point.z()) < FR_KERN_RESABS;
  };
  auto near = [&](const FRPosition& q) { return q.distance(point) < 1e-6; };
  // The second pass, by plain distance, runs only if the coordinate test found nothing.
  for (int pass = 0; pass < 2 && out.num_entry() == 0; ++pass) {
    for (int i = 0; i < candidates.num_entry(); ++i) {
      FRProfileSegment* x = candidates[i];
      const FRPosition s = SegmentStart(x), e = SegmentEnd(x);
      if (pass == 0 ? within(s) : near(s)) {
        out.add(x);
      } else if (pass == 0 ? within(e) : near(e)) {
        x->ReverseProfileCurve();
        out.add(x);
      } else {
        continue;
      }
      OrientSegmentCurve(x);
    }
  }
}

void AAFRMillTurn::ReduceOverlappingCandidates(Profile& candidates) {
  // Works from a copy because entries are removed from candidates during the loop.
  const Profile copy = candidates;
  Profile grouped;
  for (int i = 0; i < copy.num_entry(); ++i) {
    FRProfileSegment* x = copy[i];
    if (!x || grouped.find(x)) continue;
    Profile group;
    group.push(x);
    for (int k = i + 1; k < copy.num_entry(); ++k) {
      FRProfileSegment* y = copy[k];
      if (y && !grouped.find(y) && y != x && SegmentsOverlap(x, y)) group.add(y);
    }
    grouped.add(group);
    FRProfileSegment* shortest = nullptr;
    double smallest = 1e8;
    for (int k = 0; k < group.num_entry(); ++k) {
      const double length = SegmentLength(group[k]);
      if (length < smallest - FR_RESABS) {
        smallest = length;
        shortest = group[k];
      }
    }
    if (!shortest) continue;
    // A longer segment overlapping a shorter one from the same point waits, cut back to
    // begin where the shorter one ends.
    double end[3];
    shortest->GetEndPos(end);
    for (int k = 0; k < group.num_entry(); ++k) {
      if (group[k] == shortest) continue;
      // With lengths 4 and 10 from the same point, the 4 remains a candidate and the other now
      // covers only the stretch from 4 to 10. It is still in m_turnProfile, so a later step can
      // pick it up.
      group[k]->SetStartPos(end);
      candidates.remove(group[k]);
    }
  }
}

// Codes the side to which the candidate leaves: 1 along the walk normal, 0 for another direction,
// 4 straight on or back, 8 undecided. When the tangents are parallel the middle of the candidate
// decides, giving 3 if it bends along the normal and 2 if against it.
void AAFRMillTurn::ClassifyTurn(FRProfileSegment* from, FRProfileSegment* candidate,
                                const FRPosition& point, int& turn, double& angle) {
  turn = 8;
  angle = 0.0;
  if (!from || !candidate) return;
  const FRUnitVector u = TangentAt(from, point), w = TangentAt(candidate, point);
  const FRUnitVector n = normalise(u * w);
  if (n == FRVector(m_walkNormal)) {
    turn = 1;
  } else if (n == FRNullVector) {
    FRPosition middle;
    if (SegmentMiddle(candidate, middle)) {
      const FRUnitVector dm = normalise(middle - SegmentStart(candidate));
      const FRUnitVector c = normalise(u * dm);
      if (c == FRVector(m_walkNormal)) {
        turn = 3;
      } else if (c == -FRVector(m_walkNormal)) {
        turn = 2;
      } else if (c == FRNullVector) {
        turn = 4;
      }
    }
  } else {
    turn = 0;
  }
  (void)u.angle(w, angle);
}

int AAFRMillTurn::AcceptCandidate(FRProfileSegment* from, FRProfileSegment* candidate,
                                  const FRPosition& point, int turn, double angle) {
  if (!from || !candidate || turn == 8) return 0;
  // Parallel tangents at an angle of pi mean the candidate runs straight back over the way just
  // come.
  if (turn == 4 && std::fabs(angle - FR_PI) < FR_RESABS) return 0;
  const FRUnitVector u = TangentAt(from, point);
  FRUnitVector r = m_radialReference;
  const FRUnitVector n = normalise(u * r);
  const bool alongWalk = n == FRVector(m_walkNormal);
  // Flips the radial direction where needed so that it lies on the side the candidate turns to.
  // Otherwise the two angles compared below would be measured to different sides.
  if (((turn == 1 || turn == 3) && !alongWalk) ||
      ((turn == 0 || turn == 2 || turn == 4) && alongWalk)) {
    r = -r;
  }
  double a2 = 0.0;
  (void)u.angle(r, a2);
  // Walking along z with the radial direction along x, a2 is 90 degrees. A turn of 60 passes at
  // once, while one of 120 depends on the faces.
  if (a2 + FR_RESABS < angle) {
    // Turning further than the radial direction: only onto a face that looks the other way.
    int sides[2] = {-1, -1};
    FRProfileSegment* both[2] = {from, candidate};
    for (int k = 0; k < 2; ++k) {
      int faceTag = 0;
      if (!m_segmentFaceMap.Lookup(both[k], faceTag) || faceTag == 0) continue;
      MILSurfaceType kind = MIL_SURFACE_UNKNOWN;
      int simplified = 0;
      FRPosition point0;
      FRUnitVector axis;
      double d1 = 0.0, d2 = 0.0;
      (void)MILFace(faceTag).GetSimplifiedSurfParams2(kind, simplified, point0, axis, d1, d2);
      sides[k] = fr::turn::detail::FaceRadialSide(MOD_FACE(faceTag), point0, axis);
    }
    // A side left at -1 is unknown and does not reject the candidate.
    if (sides[0] >= 0 && sides[1] >= 0 && sides[0] == sides[1]) return 0;
  }
  return 1;
}

// The interval may run backwards, so its bounds are ordered before measuring. Failure gives -1.
double AAFRMillTurn::SegmentLength(FRProfileSegment* segment) {
  if (!segment) return -1.0;
  FRInterval interval;
  if (!SegmentInterval(segment, interval)) return -1.0;
  const double low = interval.low() < interval.high() ? interval.low() : interval.high();
  const double high = interval.low() < interval.high() ? interval.high() : interval.low();
  return MOD_CURVE(segment->GetCurve()).length(low, high);
}

void AAFRMillTurn::OrientSegmentCurve(FRProfileSegment* segment) {
  if (!segment) return;
  const MOD_CURVE curve(segment->GetCurve());
  FRInterval whole;
  if (curve.getInterval(whole) != 1) return;
  // On a closed curve the parameters of the two ends do not tell the direction, so it is left
  // alone.
  if (curve.eval_position(whole.low()) == curve.eval_position(whole.high())) return;
  double ts = 0.0, te = 0.0;
  if (curve.GetParam(SegmentStart(segment), ts) != 1 ||
      curve.GetParam(SegmentEnd(segment), te) != 1) {
    return;
  }
  // Start at parameter 0.8 and end at 0.2 means the curve runs against the segment, so it is
  // replaced by its reverse.
  if (te + FR_RESABS < ts) ReverseCurveOnly(segment);
}

// Tests the middles both ways because one test can miss. For 0 to 10 and 0 to 4, the middle 5 is
// not on the short one, but the middle 2 is on the long one. Segments that merely touch at an end
// do not overlap.
int AAFRMillTurn::SegmentsOverlap(FRProfileSegment* a, FRProfileSegment* b) {
  if (!a || !b) return 0;
  FRPosition middle;
  if (SegmentMiddle(a, middle) && IsPointOnSegment(b, middle)) return 1;
  if (SegmentMiddle(b, middle) && IsPointOnSegment(a, middle)) return 1;
  return 0;
}

int AAFRMillTurn::IsPointOnSegment(FRProfileSegment* segment, const FRPosition& point) {
  if (!segment) return 0;
  const MOD_CURVE curve(segment->GetCurve());
  double t = 0.0;
  // The position check that follows decides, so parameter 0 is only a stand-by when no parameter
  // is found.
  if (curve.GetParam(point, t) != 1) t = 0.0;
  if (!point.is_pos_within_tol(curve.eval_position(t), FR_KERN_RESABS)) return 0;
  FRInterval whole, toPoint;
  FRPosition s = SegmentStart(segment), e = SegmentEnd(segment), q = point;
  if (curve.getInterval(whole, &s, &e) != 1 || curve.getInterval(toPoint, &s, &q) != 1) return 0;
  // The stretch from the start to the point must fit inside the whole. For a segment from 2 to 6,
  // a point at 4 gives 2 to 4 and fits, while one at 7 gives 2 to 7 and does not.
  return toPoint.low() > whole.low() - FR_RESABS && toPoint.high() < whole.high() + FR_RESABS ? 1
                                                                                              : 0;
}
