/*
 * Puts the turn profile into one ordered chain and closes it, and holds the helpers that split a
 * set of segments into chains and pick the largest loop. Ordering walks the sketch, merges the
 * non-turn profile and arranges the result; a profile still open is closed either down to the axis
 * or outward, and segments not joined to their neighbours are dropped. Segments taken out of the
 * turn profile go to the full list instead of being deleted. Closing relies on head-to-tail order,
 * since it reads the open ends from the first start and the last end.
 */
#include "base/geometry/FRConstants.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/MilIntersectors.h"
#include "param/FRParamUtils.h"
#include "turn/detail/SegmentEnds.h"
#include "turn/millturn/AAFRMillTurn.h"
#include "turn/millturn/detail/TurnFaceTests.h"

#include <algorithm>
#include <cmath>
#include <memory>

using fr::turn::SegmentEnd;
using fr::turn::SegmentStart;

namespace {

// Copies pointers only; the segments are shared with the source list.
AAFRMillTurn::Profile FromLinList(const AFR_Lin_List& list) {
  AAFRMillTurn::Profile out;
  for (int i = 0; i < list.num_entry(); ++i) out.add(static_cast<FRProfileSegment*>(list[i]));
  return out;
}

}  // namespace

// Returns a segment allocated with new, which the caller must place in a list or delete. The
// temporary curve is deleted only after the segment has been constructed from its tag.
FRProfileSegment* AAFRMillTurn::NewLineSegment(const FRPosition& from, const FRPosition& to) {
  const MOD_CURVE line = MIL_MODELER::mil_modeler.CreateLineSegment(from, to);
  const int tag = line.data();
  auto* segment = new FRProfileSegment(tag, from.get_coords(), to.get_coords());
  if (!line.isNULL()) (void)line.delete_curve();
  return segment;
}

// Segments missing from the new order are kept in the full list, so their pointers are not lost.
// The order must be a separate list, as m_turnProfile is cleared before it is refilled.
void AAFRMillTurn::SetTurnProfileOrder(const Profile& order) {
  if (!m_turnProfile) m_turnProfile = new Profile();
  for (int i = 0; i < m_turnProfile->num_entry(); ++i) {
    if (!order.find((*m_turnProfile)[i])) AddToFullList((*m_turnProfile)[i]);
  }
  m_turnProfile->clear();
  for (int i = 0; i < order.num_entry(); ++i) m_turnProfile->add(order[i]);
}

// The face decides when the segment has one. Without it, a segment in the second face map counts
// as side 1, and anything else, null included, as 0.
int AAFRMillTurn::SegmentRadialSide(FRProfileSegment* segment) {
  int face = 0;
  if (segment && m_segmentFaceMap.Lookup(segment, face) && face != 0) {
    return fr::turn::detail::FaceRadialSide(MOD_FACE(face), ReferencePosition(), Axis());
  }
  return segment && m_secondSegmentFaceMap.Contains(segment) ? 1 : 0;
}

void AAFRMillTurn::OrderRestrictedProfile(const FRUnitVector& /*normal*/) {
  if (!m_turnProfile) return;
  const Profile sketched = *m_turnProfile;
  // Taken before the walk, so that the retry below can use segments that the walk left out of its
  // chain.
  Profile all = sketched;
  const Profile chain = ChainProfileByWalk();
  SetTurnProfileOrder(chain);
  MoveOuterSegmentToFront(*m_turnProfile);

  FRParamUtils utils;
  AFR_Lin_List ordered;
  if (utils.OrderProfileList(m_turnProfile, ordered, nullptr)) {
    SetTurnProfileOrder(FromLinList(ordered));
  } else {
    // The second attempt runs on the whole sketch with a tolerance. If it fails too, whatever the
    // first attempt put into its list becomes the profile.
    AFR_Lin_List again;
    double tolerance = FR_KERN_RESABS;
    const int ok = utils.OrderProfileList(&all, again, &tolerance);
    SetTurnProfileOrder(FromLinList(ok ? again : ordered));
    (void)tolerance;
  }
  // Every non-turn segment still in the list gets bridged, so repeated and outer ones have to go
  // before the merge.
  if (m_nonTurnFaces && m_nonTurnProfile) {
    (void)RemoveRepeatedSegments(*m_nonTurnProfile);
    (void)DropOuterNonTurnSegments(*m_nonTurnProfile);
    (void)MergeNonTurnProfile(*m_turnProfile, *m_nonTurnProfile);
  }
  (void)utils.ArrangeProfileList(*m_turnProfile, FR_KERN_RESABS);
  // Dangling segments are removed only after closing, because the closing lines give the first and
  // last segments the neighbours they are tested against.
  if (IsProfileClosed(*m_turnProfile) == 0) {
    (void)CloseOpenProfile(*m_turnProfile);
    RemoveDanglingSegments(*m_turnProfile);
  }
}

// Moves the first segment with side 1 to index 0 and keeps the others in their relative order.
// Without such a segment the profile stays as it is.
void AAFRMillTurn::MoveOuterSegmentToFront(Profile& profile) {
  for (int i = 0; i < profile.num_entry(); ++i) {
    FRProfileSegment* segment = profile[i];
    if (!segment || SegmentRadialSide(segment) != 1) continue;
    if (i != 0) {
      profile.remove_index(i);
      profile.ins(segment, 0);
    }
    return;
  }
}

// Keeps a segment when its two ends meet the previous and the next entry, in either direction. The
// neighbours wrap round, so the first entry is tested against the last. A lone segment is its own
// neighbour and stays.
void AAFRMillTurn::RemoveDanglingSegments(Profile& profile) {
  for (int i = 0; i < profile.num_entry();) {
    const int n = profile.num_entry();
    FRProfileSegment* segment = profile[i];
    FRProfileSegment* previous = profile[(i + n - 1) % n];
    FRProfileSegment* next = profile[(i + 1) % n];
    bool joined = false;
    if (segment && previous && next) {
      const FRPosition s = SegmentStart(segment), e = SegmentEnd(segment);
      auto meetsEnd = [](const FRPosition& p, const FRProfileSegment* other) {
        return p == SegmentStart(other) || p == SegmentEnd(other);
      };
      joined = (meetsEnd(s, previous) && meetsEnd(e, next)) ||
               (meetsEnd(s, next) && meetsEnd(e, previous));
    }
    if (joined) {
      ++i;
      continue;
    }
    // The index stays put, as the next entry has moved into this slot and is tested against its
    // new neighbours.
    profile.remove_index(i);
    AddToFullList(segment);
  }
}

// Compares only the first start with the last end, so gaps between inner segments go unnoticed. A
// single segment that returns to its own start counts as closed.
int AAFRMillTurn::IsProfileClosed(const Profile& profile) {
  const int n = profile.num_entry();
  if (n == 0 || !profile[0] || !profile[n - 1]) return 0;
  return SegmentStart(profile[0]) == SegmentEnd(profile[n - 1]) ? 1 : 0;
}

int AAFRMillTurn::CloseOpenProfile(Profile& profile) {
  const int n = profile.num_entry();
  if (n == 0 || !profile[0] || !profile[n - 1]) return 0;
  if (IsProfileClosed(profile)) return 1;
  const FRPosition s = SegmentStart(profile[0]), e = SegmentEnd(profile[n - 1]);
  // With both open ends on the axis, one line along it closes the profile and no method has to be
  // chosen.
  if (s.is_on_line(Axis(), ReferencePosition()) && e.is_on_line(Axis(), ReferencePosition())) {
    FRProfileSegment* line = NewLineSegment(e, s);
    profile.push(line);
    m_workingSegments.add(line);
    return 1;
  }
  // Method 0 tries the axis first; if one of its lines would cross the profile, the outward
  // closure takes over.
  if (ChooseClosingMethod(profile) == 0 && CloseProfileToAxis(profile)) return 1;
  CloseProfileOutward(profile);
  return 1;
}

// Returns 1 for the outward closure and 0 for the axis. The choice rests on the faces of the end
// segments.
int AAFRMillTurn::ChooseClosingMethod(const Profile& profile) {
  int m = profile.num_entry();
  if (m == 0) return 0;
  FRProfileSegment* first = profile[0];
  FRProfileSegment* last = profile[m - 1];
  if (!first || !last) return 0;
  // A radial line at an end is passed over in favour of its neighbour, and m counts what remains.
  // In a profile of two with a radial first segment, both ends become the second segment, m is 1
  // and the axis is chosen.
  if (IsRadialLineSegment(first)) {
    first = m > 1 ? profile[1] : nullptr;
    --m;
  }
  if (IsRadialLineSegment(last)) {
    last = profile.num_entry() > 1 ? profile[profile.num_entry() - 2] : nullptr;
    --m;
  }
  if (!first || !last) return 0;
  FRPosition low, high;
  GetProfileAxialExtent(profile, low, high);
  const int c = CompareProfileEnds(SegmentStart(first), SegmentEnd(last), low, high);
  if (m == 1) return 0;
  const int sideFirst = SegmentRadialSide(first), sideLast = SegmentRadialSide(last);
  // Ends that look the same way settle the matter without comparing positions; only mixed sides
  // need the deciding end.
  if ((sideFirst == 1 && sideLast == 1) || (sideFirst == 2 && sideLast == 2)) return 0;
  const int deciding = c == 1 ? sideFirst : sideLast;
  // A deciding face that looks neither way tries the axis first, which falls back to the
  // outward closure when its lines would cross the profile.
  return deciding == 1 ? 1 : 0;
}

void AAFRMillTurn::GetProfileAxialExtent(const Profile& profile, FRPosition& low,
                                         FRPosition& high) {
  bool first = true;
  for (int i = 0; i < profile.num_entry(); ++i) {
    const FRProfileSegment* segment = profile[i];
    if (!segment) continue;
    const FRPosition a = Foot(SegmentStart(segment)), b = Foot(SegmentEnd(segment));
    // A segment whose ends share a foot has no axial direction to compare and adds nothing to the
    // extent. If all are like this, low and high keep the values passed in.
    if (a == b) continue;
    if (first) {
      const bool aLower = parallel(b - a, Axis()) == 1;
      low = aLower ? a : b;
      high = aLower ? b : a;
      first = false;
      continue;
    }
    // After the first segment only end feet are tested, which is enough in a head-to-tail chain,
    // where each start foot is the previous end foot.
    if (parallel(b - low, Axis()) == -1) low = b;
    if (parallel(b - high, Axis()) == 1) high = b;
  }
}

// A result of 1 lets the first segment decide, 0 the last, and differences within the tolerance
// give 0.
int AAFRMillTurn::CompareProfileEnds(const FRPosition& start, const FRPosition& end,
                                     const FRPosition& low, const FRPosition& high) {
  const FRPosition s = Foot(start), e = Foot(end);
  if (m_modeB == 1) {
    auto nearest = [&](const FRPosition& p) {
      const double toLow = p.distance(low), toHigh = p.distance(high);
      return toLow < toHigh ? toLow : toHigh;
    };
    // Here the end farther from both limits of the extent decides. For an extent of 0 to 100 with
    // the start at 40 and the end at 95, the distances are 40 and 5, so the result is 1 and the
    // first segment decides.
    return nearest(e) + FR_RESABS < nearest(s) ? 1 : 0;
  }
  const double sS = AxialCoordinate(s), sE = AxialCoordinate(e);
  if (m_modeA == 0) return sE - FR_RESABS > sS ? 1 : 0;
  return sE + FR_RESABS < sS ? 1 : 0;
}

// Adds up to three lines: from the axis to the start, from the end to the axis, and along the axis
// between the feet. All are drawn in the direction of the chain, so it stays head to tail. The
// segments trimmed beforehand stay out even if this fails.
int AAFRMillTurn::CloseProfileToAxis(Profile& profile) {
  TrimRadialEndSegments(profile, 2);
  const int n = profile.num_entry();
  if (n == 0 || !profile[0] || !profile[n - 1]) return 0;
  const FRPosition s = SegmentStart(profile[0]), e = SegmentEnd(profile[n - 1]);
  const FRPosition sFoot = Foot(s), eFoot = Foot(e);
  Profile added;
  bool failed = false;
  auto attempt = [&](const FRPosition& from, const FRPosition& to, bool atHead) {
    FRProfileSegment* line = NewLineSegment(from, to);
    // Recorded before the crossing test, so the line that fails is deleted together with those
    // already inserted.
    added.push(line);
    if (SegmentCrossesProfile(line, profile)) {
      failed = true;
      return;
    }
    if (atHead) {
      profile.ins(line, 0);
    } else {
      profile.push(line);
    }
    m_workingSegments.add(line);
  };
  if (!s.is_on_line(Axis(), ReferencePosition())) attempt(sFoot, s, true);
  if (!failed && !e.is_on_line(Axis(), ReferencePosition())) attempt(e, eFoot, false);
  if (!failed && !(eFoot == sFoot)) attempt(eFoot, sFoot, false);
  if (!failed) return 1;
  // The lines must leave both lists before they are freed.
  profile.remove(added);
  m_workingSegments.remove(added);
  DeleteFRProfile(added);
  return 0;
}

void AAFRMillTurn::CloseProfileOutward(Profile& profile) {
  TrimRadialEndSegments(profile, 1);
  const int n = profile.num_entry();
  if (n == 0 || !profile[0] || !profile[n - 1]) return;
  const double rS = Radius(SegmentStart(profile[0])), rE = Radius(SegmentEnd(profile[n - 1]));
  // The larger radius plus two tolerances keeps both radial closing lines longer than zero. With
  // radii 30 at the start and 20 at the end, the closing line runs just above 30.
  const double r = (rE + FR_RESABS >= rS ? rE : rS) + 2.0 * FR_RESABS;
  (void)AddOutwardClosure(profile, r);
}

int AAFRMillTurn::AddOutwardClosure(Profile& profile, double radius) {
  const int n = profile.num_entry();
  if (n == 0 || !profile[0] || !profile[n - 1]) return 0;
  const FRPosition s = SegmentStart(profile[0]), e = SegmentEnd(profile[n - 1]);
  const FRPosition sFoot = Foot(s), eFoot = Foot(e);
  // The outward direction is taken from the end point, which therefore has to lie off the axis.
  const FRUnitVector u = normalise(e - eFoot);
  const FRPosition d = eFoot + u * radius;
  // Shifts d along the axis to the station of the start. With the end at station 50 and the start
  // at 0, d lies at 50 and g at 0, both at the given radius.
  const FRPosition g = d + (sFoot - eFoot);
  profile.push(NewLineSegment(e, d));
  profile.push(NewLineSegment(d, g));
  FRProfileSegment* last = NewLineSegment(g, s);
  profile.push(last);
  m_workingSegments.add(last);
  return 1;
}

// Sense 1 prepares the outward closure and removes end segments that run towards the axis; sense 2
// prepares the axis closure and removes those that run away from it. The closing line would
// otherwise double back over them.
void AAFRMillTurn::TrimRadialEndSegments(Profile& profile, int sense) {
  if (profile.num_entry() == 0) return;
  FRProfileSegment* first = profile[0];
  if (first && IsRadialEndSegment(first, sense, 1)) {
    // Out of the profile; the builder deletes it at its end.
    profile.remove_index(0);
    AddToFullList(first);
  }
  const int n = profile.num_entry();
  if (n == 0) return;
  FRProfileSegment* last = profile[n - 1];
  // The comparison with first keeps a lone segment, already tested as the first, from being tested
  // again as the last.
  if (last && last != first && IsRadialEndSegment(last, sense, 2)) {
    profile.remove_index(n - 1);
    AddToFullList(last);
  }
}

int AAFRMillTurn::IsRadialEndSegment(FRProfileSegment* segment, int sense, int end) {
  if (!segment) return 0;
  const FRPosition s = SegmentStart(segment), e = SegmentEnd(segment);
  // Points from the profile towards its open end: the start for end 1, the end for end 2. A first
  // segment from radius 20 at its end to radius 30 at its start points outward and matches sense
  // 2.
  const FRUnitVector d = end == 1 ? normalise(s - e) : normalise(e - s);
  FRVector q = s - Foot(s);
  // A start on the axis gives no radial direction, so the other end supplies it.
  if (q == FRNullVector) q = e - Foot(e);
  const int p = parallel(d, normalise(q));
  return (sense == 1 && p == -1) || (sense == 2 && p == 1) ? 1 : 0;
}

int AAFRMillTurn::IsRadialLineSegment(FRProfileSegment* segment) {
  if (!segment) return 0;
  const MOD_CURVE curve(segment->GetCurve());
  if (curve.type() != mil_curve_line) return 0;
  FRPosition root;
  FRVector direction;
  if (curve.getLineParams(root, direction) != 1) return 0;
  return perpendicular(direction, Axis());
}

// A segment is isolated when neither of its ends comes near an end of another one. Two segments
// that touch only each other both stay.
void AAFRMillTurn::RemoveIsolatedSegments() {
  if (!m_turnProfile) return;
  const Profile copy = *m_turnProfile;
  Profile isolated;
  for (int i = 0; i < copy.num_entry(); ++i) {
    FRProfileSegment* g = copy[i];
    if (!g) continue;
    bool touches = false;
    for (int k = 0; k < copy.num_entry() && !touches; ++k) {
      if (k == i || !copy[k]) continue;
      for (const FRPosition& a : {SegmentStart(g), SegmentEnd(g)}) {
        for (const FRPosition& b : {SegmentStart(copy[k]), SegmentEnd(copy[k])}) {
          if (a.distance(b) < 1e-6) touches = true;
        }
      }
    }
    // Only collected here, so that each segment is tested against the complete profile.
    if (!touches) isolated.add(g);
  }
  m_turnProfile->remove(isolated);
  for (int i = 0; i < isolated.num_entry(); ++i) AddToFullList(isolated[i]);
}

// Reports a crossing only where the point lies inside both segments. Returns 0 as well when the
// segment's own ends have no parameter on its curve.
int SegmentCrossesProfile(FRProfileSegment* segment, const AFRList<FRProfileSegment*>& list) {
  if (!segment || list.num_entry() == 0) return 0;
  const MOD_CURVE g(segment->GetCurve());
  const FRPosition gs = SegmentStart(segment), ge = SegmentEnd(segment);
  double tg0 = 0.0, tg1 = 0.0;
  if (g.GetParam(gs, tg0) != 1 || g.GetParam(ge, tg1) != 1) return 0;
  // Accepts both parameter orders, since a segment may run against its curve.
  auto strictlyBetween = [](double t, double a, double b) {
    return (a < t && t < b) || (b < t && t < a);
  };
  MilIntersectors intersectors;
  for (int i = 0; i < list.num_entry(); ++i) {
    const FRProfileSegment* other = list[i];
    if (!other || other == segment) continue;
    const MOD_CURVE h(other->GetCurve());
    const FRPosition hs = SegmentStart(other), he = SegmentEnd(other);
    double th0 = 0.0, th1 = 0.0;
    if (h.GetParam(hs, th0) != 1 || h.GetParam(he, th1) != 1) continue;
    int count = 0;
    FRPosition* raw = nullptr;
    if (intersectors.IntersectCurveWithCurve(g, h, count, raw) != 1) continue;
    // Takes ownership of the returned array, so it is released on every way out of this pass.
    const std::unique_ptr<FRPosition[]> points(raw);
    for (int k = 0; k < count; ++k) {
      const FRPosition& x = points[k];
      // A point at an end of either segment is a touch, not a crossing. Without this, a closing
      // line would fail at the corner it shares with the profile.
      if (x.distance(gs) < FR_RESABS || x.distance(ge) < FR_RESABS || x.distance(hs) < FR_RESABS ||
          x.distance(he) < FR_RESABS) {
        continue;
      }
      double t = 0.0, u = 0.0;
      // The curves can extend beyond the segments, so an intersection counts only if its parameter
      // falls strictly between the ends on both.
      if (g.GetParam(x, t) == 1 && h.GetParam(x, u) == 1 && strictlyBetween(t, tg0, tg1) &&
          strictlyBetween(u, th0, th1)) {
        return 1;
      }
    }
  }
  return 0;
}

// ---- Segment chains ----

void AafrSegmentChain::Append(FRProfileSegment* segment) {
  (void)add(segment);
  // The first and last pairs hold both ends of the outer segments, so the closed test needs no
  // agreed direction. For a single segment both pairs describe that same segment.
  m_lastA = SegmentStart(segment);
  m_lastB = SegmentEnd(segment);
  if (num_entry() == 1) {
    m_firstA = SegmentEnd(segment);
    m_firstB = SegmentStart(segment);
  }
  (void)UpdateClosed();
}

void AafrSegmentChain::Prepend(FRProfileSegment* segment) {
  (void)ins(segment, 0);
  m_firstA = SegmentStart(segment);
  m_firstB = SegmentEnd(segment);
  if (num_entry() == 1) {
    m_lastA = SegmentEnd(segment);
    m_lastB = SegmentStart(segment);
  }
  (void)UpdateClosed();
}

void AafrSegmentChain::Remove(FRProfileSegment* segment) {
  const bool wasFirst = num_entry() > 0 && (*this)[0] == segment;
  const bool wasLast = !wasFirst && num_entry() > 0 && (*this)[num_entry() - 1] == segment;
  (void)remove(segment);
  // Only the side that lost its segment needs new end positions; taking one from the middle leaves
  // both pairs valid.
  if (num_entry() > 0) {
    if (wasFirst) {
      m_firstA = SegmentStart((*this)[0]);
      m_firstB = SegmentEnd((*this)[0]);
    } else if (wasLast) {
      m_lastA = SegmentStart((*this)[num_entry() - 1]);
      m_lastB = SegmentEnd((*this)[num_entry() - 1]);
    }
  }
  (void)UpdateClosed();
}

int AafrSegmentChain::UpdateClosed() {
  // One segment always meets itself, and two joined ones always share a position, so a match
  // proves a loop only from three segments on.
  if (num_entry() <= 2) {
    m_closed = 0;
    return 0;
  }
  if (m_firstA == m_lastA || m_firstA == m_lastB || m_firstB == m_lastA || m_firstB == m_lastB) {
    m_closed = 1;
    return 1;
  }
  return 0;
}

// ---- Chains of a profile ----

void AAFRMillTurn::SelectLargestProfileLoop(Profile& out, const AFRList<Profile*>& loops,
                                            const FRUnitVector& normal) {
  out.clear();
  // The loop with the most segments wins, and area is used only to break a tie. With 4, 6 and 6
  // segments, the two loops of 6 are compared. The result shares its segments with the chosen
  // loop.
  int most = 0;
  for (int i = 0; i < loops.num_entry(); ++i) {
    if (loops[i]) most = std::max(most, loops[i]->num_entry());
  }
  if (most == 0) return;
  const Profile* best = nullptr;
  // When areas are compared, a loop must exceed this tolerance to win; if none does, the output
  // stays empty.
  double bestArea = FR_RESABS;
  int candidates = 0;
  for (int i = 0; i < loops.num_entry(); ++i) {
    if (loops[i] && loops[i]->num_entry() == most) {
      best = best ? best : loops[i];
      ++candidates;
    }
  }
  if (candidates > 1) {
    best = nullptr;
    FRParamUtils utils;
    for (int i = 0; i < loops.num_entry(); ++i) {
      const Profile* loop = loops[i];
      if (!loop || loop->num_entry() != most) continue;
      // The sheet builder turns segments round in place: it gets copies.
      Profile copy;
      for (int k = 0; k < loop->num_entry(); ++k) {
        if ((*loop)[k]) copy.push(new FRProfileSegment(*(*loop)[k]));
      }
      MOD_BODY sheet;
      double area = 0.0;
      if (utils.CreateSheetBodyFromProfile(&copy, normal, sheet, 1, 0, 0.0) && !sheet.isNULL()) {
        area = sheet.surface_area();
      }
      if (!sheet.isNULL()) (void)sheet.delete_body();
      DeleteFRProfile(copy);
      if (area > bestArea) {
        bestArea = area;
        best = loop;
      }
    }
  }
  if (best) out = *best;
}

// Grows chains from each segment not yet in one, and leaves the new chain objects to the caller.
// The two member lists serve only as working state for one run, so they are cleared on entry and
// on exit.
void AAFRMillTurn::BuildSegmentChains(const Profile& profile, AFRList<AafrSegmentChain*>& chains) {
  m_chainedSegments.clear();
  m_branchedSegments.clear();
  for (int i = 0; i < profile.num_entry(); ++i) {
    FRProfileSegment* seed = profile[i];
    if (!seed || m_chainedSegments.find(seed)) continue;
    auto* chain = new AafrSegmentChain();
    chain->Append(seed);
    m_chainedSegments.add(seed);
    chains.push(chain);
    // Each pass adds a segment to a chain or a branch; both are bounded, and so are passes.
    for (bool changed = true; changed;) {
      changed = false;
      for (int k = 0; k < profile.num_entry(); ++k) {
        // The count is read anew each time, so chains added by a branch are extended in the same
        // pass.
        for (int c = 0; c < chains.num_entry(); ++c) {
          if (ExtendSegmentChain(profile[k], chains[c], chains)) changed = true;
        }
      }
    }
  }
  m_chainedSegments.clear();
  m_branchedSegments.clear();
}

int AAFRMillTurn::ExtendSegmentChain(FRProfileSegment* segment, AafrSegmentChain* chain,
                                     AFRList<AafrSegmentChain*>& chains) {
  // A closed chain takes no more segments, and a segment enters a chain only once. The start is
  // tried first, then the end.
  if (!segment || !chain || chain->find(segment) || chain->IsClosed()) return 0;
  if (ExtendChainAtStart(segment, chain, chains)) return 1;
  return ExtendChainAtEnd(segment, chain, chains);
}

int AAFRMillTurn::ExtendChainAtStart(FRProfileSegment* segment, AafrSegmentChain* chain,
                                     AFRList<AafrSegmentChain*>& chains) {
  if (!segment || !chain || chain->num_entry() == 0) return 0;
  FRProfileSegment* first = (*chain)[0];
  FRPosition join;
  if (!GetChainJoinPosition(segment, first, join)) return 0;
  // Marked even if the branch below is refused, which keeps the segment from seeding a chain of
  // its own.
  m_chainedSegments.add(segment);
  // If the second segment touches the join too, three segments meet there and the new one cannot
  // simply go in front. For a chain A, B, C and a segment D at the joint of A and B, the chains D,
  // B, C and A, D are added while A, B, C remains.
  if (chain->num_entry() > 1 && SegmentTouchesPosition((*chain)[1], join)) {
    // A segment takes part in one branch at most; otherwise the same joint would produce new
    // chains in every pass and the loop would not end.
    if (m_branchedSegments.find(segment) || m_branchedSegments.find(first)) return 0;
    auto* rest = new AafrSegmentChain(*chain);
    rest->Remove(first);
    rest->Prepend(segment);
    auto* pair = new AafrSegmentChain();
    pair->Append(first);
    pair->Append(segment);
    chains.push(rest);
    chains.push(pair);
    m_branchedSegments.add(segment);
    m_branchedSegments.add(first);
    return 1;
  }
  chain->Prepend(segment);
  return 1;
}

int AAFRMillTurn::ExtendChainAtEnd(FRProfileSegment* segment, AafrSegmentChain* chain,
                                   AFRList<AafrSegmentChain*>& chains) {
  const int n = chain ? chain->num_entry() : 0;
  if (!segment || n == 0) return 0;
  FRProfileSegment* last = (*chain)[n - 1];
  FRPosition join;
  if (!GetChainJoinPosition(segment, last, join)) return 0;
  m_chainedSegments.add(segment);
  // Mirrors the branch at the start: with D at the joint of B and C, the chain A, B, C yields A,
  // B, D and C, D.
  if (n > 1 && SegmentTouchesPosition((*chain)[n - 2], join)) {
    if (m_branchedSegments.find(segment) || m_branchedSegments.find(last)) return 0;
    auto* rest = new AafrSegmentChain(*chain);
    rest->Remove(last);
    rest->Append(segment);
    auto* pair = new AafrSegmentChain();
    pair->Append(last);
    pair->Append(segment);
    chains.push(rest);
    chains.push(pair);
    m_branchedSegments.add(segment);
    m_branchedSegments.add(last);
    return 1;
  }
  chain->Append(segment);
  return 1;
}

// If the segments share both ends, the start of the chain segment is the join that is returned. On
// failure join is left unset.
int AAFRMillTurn::GetChainJoinPosition(FRProfileSegment* segment, FRProfileSegment* chainSegment,
                                       FRPosition& join) {
  if (!segment || !chainSegment) return 0;
  const FRPosition s = SegmentStart(segment), e = SegmentEnd(segment);
  for (const FRPosition& end : {SegmentStart(chainSegment), SegmentEnd(chainSegment)}) {
    if (s == end) {
      join = s;
      return 1;
    }
    if (e == end) {
      join = e;
      return 1;
    }
  }
  return 0;
}

int AAFRMillTurn::SegmentTouchesPosition(FRProfileSegment* segment, const FRPosition& position) {
  return segment && (SegmentStart(segment) == position || SegmentEnd(segment) == position) ? 1 : 0;
}
