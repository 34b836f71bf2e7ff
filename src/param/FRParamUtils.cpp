// The object itself and its operations on profile lists: copying, deleting, ordering end to
// end and by nearest neighbour, orienting head to tail and cleaning.

#include "param/FRParamUtils.h"

#include "base/geometry/FRConstants.h"
#include "param/detail/ProfileGeometry.h"

#include <algorithm>

using fr::param::detail::EndOf;
using fr::param::detail::MidPointOf;
using fr::param::detail::StartOf;

namespace {

// Closure of an arranged profile: fixed, finer than FR_RESABS and coarser than the kernel.
constexpr double kClosureTolerance = 1.0e-6;

// Duplicate segments share their middle point too; two different curves between the same
// two ends (a line and an arc, the two arcs of a circle) are not duplicates.
constexpr double kSameMidTolerance = 1.0e-6;

bool Touches(const FRProfileSegment& a, const FRPosition& s, const FRPosition& e, double tol) {
  const FRPosition as = StartOf(a), ae = EndOf(a);
  return POSEQ(as, s, tol) || POSEQ(as, e, tol) || POSEQ(ae, s, tol) || POSEQ(ae, e, tol);
}

// The smallest of the four distances between the two segments' ends.
double EndDistance(const FRProfileSegment& a, const FRProfileSegment& b) {
  const FRPosition as = StartOf(a), ae = EndOf(a), bs = StartOf(b), be = EndOf(b);
  return std::min(std::min(as.distance(bs), as.distance(be)),
                  std::min(ae.distance(bs), ae.distance(be)));
}

// Starts an ordering: the first segment moves from a work list of the others to the
// result. False for a null or empty profile, or one that lists a segment twice.
bool StartOrdering(const FRProfile* profile, FRProfile& work, AFR_Lin_List& result) {
  if (!profile || profile->num_entry() == 0) return false;
  for (int i = 0; i < profile->num_entry(); ++i) work.add((*profile)[i]);
  if (work.num_entry() != profile->num_entry()) return false;
  result.push(work[0]);
  (void)work.remove_index(0);
  return true;
}

bool SameSegment(const FRProfileSegment& a, const FRProfileSegment& b) {
  const FRPosition as = StartOf(a), ae = EndOf(a), bs = StartOf(b), be = EndOf(b);
  const bool sameEnds = (POSEQ(as, bs, FR_KERN_RESABS) && POSEQ(ae, be, FR_KERN_RESABS)) ||
                        (POSEQ(as, be, FR_KERN_RESABS) && POSEQ(ae, bs, FR_KERN_RESABS));
  if (!sameEnds) return false;
  FRPosition am, bm;
  if (!MidPointOf(a, am) || !MidPointOf(b, bm)) return true;
  return POSEQ(am, bm, kSameMidTolerance) == 1;
}

}  // namespace

FRParamUtils::~FRParamUtils() {
  if (!m_sheet.isNULL()) (void)m_sheet.delete_body();
}

MOD_BODY FRParamUtils::GetProfileSheetBody() {
  if (m_sheet.isNULL()) return MOD_BODY();
  return m_sheet.copy();
}

void FRParamUtils::HoldSheetBody(const MOD_BODY& body) {
  if (!m_sheet.isNULL() && m_sheet.data() != body.data()) (void)m_sheet.delete_body();
  m_sheet = body;
}

FRProfile* FRParamUtils::CopyProfile(const FRProfile* profile) {
  if (!profile) return nullptr;
  auto* copy = new FRProfile();
  for (int i = 0; i < profile->num_entry(); ++i) {
    copy->push(new FRProfileSegment(*(*profile)[i]));
  }
  return copy;
}

void FRParamUtils::DeleteProfiles(FRProfile*& profile) { DeleteFRProfile(profile); }

int FRParamUtils::OrderProfileList(FRProfile* profile, AFR_Lin_List& result, double* tolerance) {
  FRProfile work;
  if (!StartOrdering(profile, work, result)) return 0;
  const int total = profile->num_entry();
  // A caller's tolerance within the kernel's resolution of it is no different.
  const bool callerTolerance =
      tolerance && !(*tolerance > 0.0 && *tolerance < 2.0 * FR_KERN_RESABS);

  int attached = 1;
  while (result.num_entry() < total && attached) {
    auto* head = static_cast<FRProfileSegment*>(result[0]);
    auto* tail = static_cast<FRProfileSegment*>(result[result.num_entry() - 1]);
    if (!head || !tail) return 0;
    const FRPosition hs = StartOf(*head), he = EndOf(*head);
    const FRPosition ts = StartOf(*tail), te = EndOf(*tail);
    const bool tailOpen = result.num_entry() > 1;
    // Head and tail stay as they were at the start of the iteration; a removal makes the
    // scan pass over the segment moving into the freed place, which the next iteration sees.
    auto scan = [&](double tol) {
      bool atHead = false, atTail = false;
      for (int i = 0; i < work.num_entry() && !(atHead && atTail); ++i) {
        FRProfileSegment* segment = work[i];
        if (!segment) continue;
        if (Touches(*segment, hs, he, tol)) {
          (void)work.remove_index(i);
          if (result.num_entry() == 1) {
            result.add(segment);
          } else {
            result.ins(segment, 0);
          }
          atHead = true;
        } else if (tailOpen && Touches(*segment, ts, te, tol)) {
          (void)work.remove_index(i);
          result.add(segment);
          atTail = true;
        }
      }
      return atHead || atTail;
    };
    attached = scan(FR_KERN_RESABS) ? 1 : 0;
    if (!attached && callerTolerance) attached = scan(*tolerance) ? 1 : 0;
  }
  return attached && result.num_entry() == total ? 1 : 0;
}

int FRParamUtils::OrderDistProfileList(FRProfile* profile, AFR_Lin_List& result) {
  FRProfile work;
  if (!StartOrdering(profile, work, result)) return 0;
  const int total = profile->num_entry();
  if (total == 1) return 1;
  for (int step = 0; step < total - 2; ++step) {
    auto* last = static_cast<FRProfileSegment*>(result[result.num_entry() - 1]);
    if (!last) return 0;
    int best = -1;
    double bestDistance = 0.0;
    for (int i = 0; i < work.num_entry(); ++i) {
      if (!work[i]) continue;
      const double d = EndDistance(*last, *work[i]);
      if (best < 0 || d < bestDistance) {
        best = i;
        bestDistance = d;
      }
    }
    if (best < 0) return 0;
    result.push(work[best]);
    (void)work.remove_index(best);
  }
  if (work.num_entry() > 0) result.add(work[0]);
  return 1;
}

int FRParamUtils::GetClosestSegment(FRProfileSegment* segment, FRProfile* profile,
                                    FRProfileSegment*& result) {
  if (!segment || !profile) return 0;
  bool found = false;
  double best = 0.0;
  for (int i = 0; i < profile->num_entry(); ++i) {
    FRProfileSegment* candidate = (*profile)[i];
    if (!candidate) continue;
    const double d = EndDistance(*segment, *candidate);
    if (!found || d < best) {
      found = true;
      best = d;
      result = candidate;
    }
  }
  return 1;
}

int FRParamUtils::ArrangeProfileList(FRProfile& profile, double tolerance) {
  const double tol = tolerance == 0.0 ? FR_KERN_RESABS : tolerance;
  const int n = profile.num_entry();
  if (n == 0) return 0;
  for (int i = 0; i + 1 < n; ++i) {
    FRProfileSegment* q = profile[i];
    FRProfileSegment* r = profile[i + 1];
    if (!q || !r) continue;
    const FRPosition qs = StartOf(*q), qe = EndOf(*q), rs = StartOf(*r), re = EndOf(*r);
    if (POSEQ(qe, rs, tol)) continue;
    if (POSEQ(qs, rs, tol)) {
      if (POSEQ(qe, re, tol)) {
        r->ReverseProfileCurve();
      } else {
        q->ReverseProfileCurve();
      }
    } else if (POSEQ(qe, re, tol)) {
      r->ReverseProfileCurve();
    } else if (POSEQ(re, qs, tol)) {
      q->ReverseProfileCurve();
      r->ReverseProfileCurve();
    }
  }
  if (!profile[0] || !profile[n - 1]) return 0;
  return StartOf(*profile[0]).distance(EndOf(*profile[n - 1])) < kClosureTolerance ? 1 : 0;
}

void FRParamUtils::FilterProfileList(FRProfile* profile) {
  if (!profile || profile->num_entry() <= 2) return;
  auto drop = [&](int i) {
    FRProfileSegment* segment = (*profile)[i];
    (void)profile->remove_index(i);
    (void)m_faceMap.RemoveKey(segment);
    delete segment;
  };
  for (int i = 0; i < profile->num_entry();) {
    FRProfileSegment* segment = (*profile)[i];
    if (segment && MOD_CURVE(segment->GetCurve()).type() == mil_curve_line &&
        POSEQ(StartOf(*segment), EndOf(*segment), FR_KERN_RESABS)) {
      drop(i);
    } else {
      ++i;
    }
  }
  for (int i = 0; i < profile->num_entry(); ++i) {
    FRProfileSegment* first = (*profile)[i];
    if (!first) continue;
    for (int j = i + 1; j < profile->num_entry();) {
      FRProfileSegment* other = (*profile)[j];
      if (other == first) {
        // The same object listed twice: only the entry goes.
        (void)profile->remove_index(j);
      } else if (other && SameSegment(*first, *other)) {
        drop(j);
      } else {
        ++j;
      }
    }
  }
}
