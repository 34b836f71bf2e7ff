// Candidate groove regions: runs of the profile that start and end at a shoulder and dip into
// the part between, grown while every vertex stays on one side of the chord from the run's
// start to its end.

#include "base/geometry/FRConstants.h"
#include "turn/AafrFeature.h"
#include "turn/AafrGrooveRecogniser.h"
#include "turn/AafrProfile.h"
#include "turn/AafrSignature.h"

using fr::turn::EdgeOf;
using fr::turn::VertexOf;

namespace {

bool Concave(const AafrEntity* e) {
  const AafrConstraint concave(0);
  return e && e->Matches(&concave);
}

AafrFeature* RegionAt(AFR_Lin_List& regions, int i) {
  return static_cast<AafrFeature*>(regions[i]);
}

// z of normalise((c - a) x (v - a)): which side of the chord from a to c the vertex lies.
double ChordSide(const FRPosition& a, const FRPosition& c, const FRPosition& v) {
  return normalise((c - a) * (v - a)).z();
}

FRPosition At(const AafrEntity* e) {
  const AafrVertex* v = VertexOf(e);
  return v ? v->GetPosition() : FRPosition();
}

// Grows region k past its end (backward: past its start) edge pair by edge pair while every
// tested vertex stays on the inner side of the chord from the far end to the candidate
// vertex, swallowing a region it meets; k drops when a region before it is merged away. The
// backward test reads every second edge only.
int ExtendRegionAtEnd(AFR_Lin_List& regions, int& k, int ring, bool backward) {
  AafrFeature* r = RegionAt(regions, k);
  AafrEdge* first = r->GetEdge(0);
  AafrEdge* last = r->GetEdge(r->GetNumEdges() - 1);
  if (!first || !last) return 0;
  const auto onward = [backward](AafrEntity* e) { return backward ? e->Prev() : e->Next(); };
  const FRPosition anchor = backward ? At(last->Next()) : At(first->Prev());
  AafrEntity* c = backward ? first->PrevPrev() : last->NextNext();
  const int atStart = backward ? 1 : 0;
  const int step = backward ? 2 : 1;
  const int dir = backward ? -1 : 1;
  // Seen from the far end the chord turns the other way.
  const double side = backward ? -1.0 : 1.0;
  int result = 0;
  bool changed = true;
  while (changed) {
    changed = false;
    // A region never wraps onto itself round the ring.
    if (!c || r->FindEntity(c) || r->GetRunLength() + 2 >= ring) break;
    AafrEntity* cv = onward(c);
    const FRPosition cp = At(cv);
    bool failed = false, collinear = false;
    for (int i = 0; i < r->GetNumEdges() && !failed; i += step) {
      AafrEdge* e = r->GetEdge(i);
      if (!e) continue;
      const double z = ChordSide(anchor, cp, At(onward(e)));
      if (side * z < -FR_RESABS) failed = true;
      if (z > -FR_RESABS && z < FR_RESABS) collinear = true;
    }
    if (failed) break;
    int j = -1;
    for (int m = k + dir; m >= 0 && m < regions.num_entry() && j < 0; m += dir) {
      if (RegionAt(regions, m)->FindEntity(c)) j = m;
    }
    if (j >= 0) {
      // All of region j but the shoulder vertex the two share.
      AafrFeature* other = RegionAt(regions, j);
      if (backward) {
        for (int m = other->GetRunLength() - 2; m >= 0; --m) r->AddEntity(other->GetEntity(m), 1);
      } else {
        for (int m = 1; m < other->GetRunLength(); ++m) r->AddEntity(other->GetEntity(m));
      }
      (void)regions.remove(j);
      delete other;
      if (backward) --k;
      c = backward ? r->GetEdge(0) : r->GetEdge(r->GetNumEdges() - 1);
      changed = true;
      result = 1;
    } else if (!collinear) {
      r->AddEntity(c, atStart);
      r->AddEntity(cv, atStart);
      changed = true;
      result = 1;
    }
    if (c) c = backward ? c->PrevPrev() : c->NextNext();
  }
  return result;
}

}  // namespace

int AafrGrooveRecogniser::FindGrooveRegions(AFR_Lin_List& regions) {
  if (!profile) return 0;
  (void)CollectGrooveRegions(regions);
  (void)MergeGrooveRegions(regions);
  return 1;
}

int AafrGrooveRecogniser::CollectGrooveRegions(AFR_Lin_List& regions) {
  if (!profile) return 0;
  (void)CollectConcaveRuns(regions);
  (void)CollectConcaveArcs(regions);
  return 1;
}

int AafrGrooveRecogniser::CollectConcaveRuns(AFR_Lin_List& regions) {
  if (!profile) return 0;
  const int n = profile->GetNumEntities();
  for (int i = 0; i < n;) {
    AafrEntity* v = profile->GetEntity(i);
    if (!Concave(v)) {
      i += 2;
      continue;
    }
    AafrEntity* e = v->Prev();
    if (!e) {
      i += 2;
      continue;
    }
    auto* region = new AafrFeature();
    region->AddEntity(e->Prev());
    region->AddEntity(e);
    region->AddEntity(v);
    i += 2;
    bool stored = false;
    bool closed = false;
    while (i < n) {
      AafrEntity* w = profile->GetEntity(i);
      region->AddEntity(w->Prev());
      region->AddEntity(w);
      i += 2;
      if (!Concave(w)) {
        regions.push(region);
        stored = closed = true;
        break;
      }
    }
    if (!closed) {
      // The run reached the end of the list: it closes at vertex 0 unless that one is concave
      // too, when the run that starts there covers it.
      AafrEntity* w = profile->GetEntity(0);
      if (w && !Concave(w)) {
        region->AddEntity(w->Prev());
        region->AddEntity(w);
        regions.push(region);
        stored = true;
      }
    }
    if (!stored) delete region;
  }
  return 1;
}

int AafrGrooveRecogniser::CollectConcaveArcs(AFR_Lin_List& regions) {
  if (!profile) return 0;
  for (int i = 1; i < profile->GetNumEntities(); i += 2) {
    AafrEntity* e = profile->GetEntity(i);
    if (!EdgeOf(e) || !Concave(e)) continue;
    bool held = false;
    for (int r = 0; r < regions.num_entry() && !held; ++r) {
      held = RegionAt(regions, r)->FindEntity(e) != 0;
    }
    if (held) continue;
    auto* region = new AafrFeature();
    region->AddEntity(e->Prev());
    region->AddEntity(e);
    region->AddEntity(e->Next());
    regions.push(region);
  }
  return 1;
}

int AafrGrooveRecogniser::MergeGrooveRegions(AFR_Lin_List& regions) {
  if (!profile) return 0;
  // Every pass that changes something makes a region longer or the list shorter, and a
  // region never grows past the ring; the cap only guards that.
  for (int pass = 0; pass < kMaxGrooveRounds; ++pass) {
    bool changed = false;
    for (int i = 0; i < regions.num_entry(); ++i) {
      if (ExtendRegionForward(regions, i)) changed = true;
      if (ExtendRegionBackward(regions, i)) changed = true;
    }
    if (!changed) break;
  }
  return 1;
}

int AafrGrooveRecogniser::ExtendRegionForward(AFR_Lin_List& regions, int k) {
  if (!profile || k < 0 || k >= regions.num_entry()) return 0;
  return ExtendRegionAtEnd(regions, k, profile->GetNumEntities(), false);
}

int AafrGrooveRecogniser::ExtendRegionBackward(AFR_Lin_List& regions, int& k) {
  if (!profile || k < 0 || k >= regions.num_entry()) return 0;
  return ExtendRegionAtEnd(regions, k, profile->GetNumEntities(), true);
}
