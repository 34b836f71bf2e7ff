// The signature matching pass: every signature tried in every candidate region, real grooves
// preferred beside virtual ones, each accepted groove filled and committed, then the grooves
// linked to the grooves they sit in.

#include "base/geometry/FRConstants.h"
#include "turn/AafrFeature.h"
#include "turn/AafrGrooveRecogniser.h"
#include "turn/AafrProfile.h"
#include "turn/AafrSignature.h"
#include "turn/TfrCallBack.h"
#include "turn/detail/TurnLists.h"

#include <cstring>
#include <memory>
#include <vector>

using fr::turn::EdgeOf;
using fr::turn::VertexOf;

namespace {

// The second pass knows its signature by this exact text, so the signature made in MatchSignatures
// and the test in IsGeneric share the one constant.
const char* const kGeneric = "Generic Groove";

bool IsGeneric(const AafrSignature* s) { return s && std::strcmp(s->GetName(), kGeneric) == 0; }

bool IsContourName(const char* name) {
  return std::strcmp(name, "OD Contour Groove") == 0 ||
         std::strcmp(name, "ID Contour Groove") == 0 ||
         std::strcmp(name, "RF Contour Groove") == 0 || std::strcmp(name, "LF Contour Groove") == 0;
}

// The entity matches the constraint, or one of a relaxed constraint's alternatives.
bool Fits(const AafrEntity* x, const AafrConstraint* c, const AafrConstraint* alt) {
  // Kind 6 is cast to the relaxed constraint with no further check, so no other constraint class
  // may report that kind. On this branch one fitting alternative is enough, and alt is not looked
  // at.
  if (c->GetKind() == 6) {
    AFRList<AafrEdgeConstraint*> alternatives;
    static_cast<const AafrEdgeRelaxedConstraint*>(c)->GetAlternatives(alternatives);
    for (int i = 0; i < alternatives.num_entry(); ++i) {
      if (x->Matches(alternatives[i])) return true;
    }
    return false;
  }
  return x->Matches(c) || (alt && x->Matches(alt));
}

// The process-wide concave-angle rule holds for one matching pass of one recogniser only.
class ConcaveAngleScope {
 public:
  explicit ConcaveAngleScope(double degrees) {
    // Zero degrees switches the rule off instead of setting an angle of zero.
    AafrVertex::SetConcaveAngle(degrees != 0.0 ? 1 : 0, degrees);
  }
  // This puts back the off state, not the setting found on entry, so an inner scope that ended
  // would take the rule away from an outer one.
  ~ConcaveAngleScope() { AafrVertex::SetConcaveAngle(0, 0.0); }
  ConcaveAngleScope(const ConcaveAngleScope&) = delete;
  ConcaveAngleScope& operator=(const ConcaveAngleScope&) = delete;
};

}  // namespace

// The named signatures go first and the generic one gets its turn only afterwards, when both
// passes add to the same groove list. A stop from the host during either pass makes the result 0,
// even if grooves were already accepted.
int AafrGrooveRecogniser::MatchGrooves(AFR_Lin_List& regions, AFR_Lin_List& grooves) {
  const ConcaveAngleScope rule(concaveAngleForGrooveSignatures);
  int proceed = 1;
  const int r1 = MatchSignatures(regions, grooves, proceed, 0);
  if (!proceed) return 0;
  // With generic recognition off, r2 is 1, so the result rests on the first pass alone.
  const int r2 =
      controls.genericGrooveRecognition ? MatchSignatures(regions, grooves, proceed, 1) : 1;
  return proceed && r1 && r2 ? 1 : 0;
}

// Each pass collects the signatures afresh through the callbacks, because the list is emptied at
// the end. The value returned is the answer of callback 4 and says nothing about how many grooves
// were found.
int AafrGrooveRecogniser::MatchSignatures(AFR_Lin_List& regions, AFR_Lin_List& grooves,
                                          int& proceed, int genericPass) {
  AFR_Lin_List signatures;
  int r = TfrNotifyCallBack(0, &signatures);
  if (controls.veeGrooveRecognition) (void)TfrNotifyCallBack(1, &signatures);
  if (controls.contourGrooveRecognition) (void)TfrNotifyCallBack(3, &signatures);
  if (controls.radiusGrooveRecognition) (void)TfrNotifyCallBack(2, &signatures);
  if (controls.doveTailGrooveRecognition) (void)TfrNotifyCallBack(5, &signatures);
  // This signature carries no more than its name; MatchSignatureInRegion follows its own corner
  // rules for it instead of reading constraints.
  auto* generic = new AafrSignature(kGeneric);
  signatures.push(generic);
  // A zero from callback 0 skips the matching of named signatures, but the generic pass needs
  // nothing from the library and goes on.
  if (genericPass) r = 1;

  auto tried = [genericPass](const AafrSignature* s) {
    return genericPass ? IsGeneric(s) : !IsGeneric(s);
  };
  auto signatureAt = [&signatures](int i) { return static_cast<AafrSignature*>(signatures[i]); };

  // The first match of the pass's signatures that starts at `at` (after) or ends there
  // (before), with its run; null when that match is virtual or there is none.
  auto realNeighbour = [&](AafrFeature* region, bool after, int at, int& start,
                           int& end) -> AafrFeature* {
    for (int k = 0; k < signatures.num_entry(); ++k) {
      if (!tried(signatureAt(k))) continue;
      // Looking after, the search starts at the shared entity; looking before, it starts at 0 and
      // the end is compared. With at equal to 8, a following groove must start at 8 and a
      // preceding one must end there. Only the first match of each signature is checked this way.
      int s = after ? at : 0, e = 0;
      AafrFeature* a = MatchSignatureInRegion(region, signatureAt(k), s, e);
      if (!a) continue;
      if ((after ? s : e) != at) {
        delete a;
        continue;
      }
      if (a->IsVirtualGroove()) {
        delete a;
        return nullptr;
      }
      // These are written on success only, so after a null the caller still holds the run of the
      // virtual groove. The feature returned belongs to the caller.
      start = s;
      end = e;
      return a;
    }
    return nullptr;
  };

  // Commits a filled groove: 1 when it was taken (the host may still stop the pass).
  auto commit = [&](AafrFeature* region, AafrFeature* groove, int start, AafrFeature* first) {
    // On refusal the groove is in no list and the caller has to delete it; once pushed, it must
    // not be deleted by the caller.
    if (!CommitGroove(region, start, groove, regions)) return false;
    grooves.push(groove);
    // The host is told of the match found first, which is the virtual one when a real neighbour
    // was committed in its place.
    if (!TfrNotifyCallBack(12, first)) proceed = 0;
    return true;
  };

  if (r != 0 && regions.num_entry() > 0) {
    // The count is read again on every turn, since CommitGroove is handed the same list; regions
    // appended during the pass would be visited too.
    for (int ri = 0; ri < regions.num_entry() && proceed; ++ri) {
      auto* region = static_cast<AafrFeature*>(regions[ri]);
      int accepted = 0;
      bool again = true;
      // One accepted groove earns the region another round of all the pass's signatures, because
      // one that failed before may fit what is left. The cap counts accepted grooves per region,
      // across signatures and rounds.
      while (again && proceed && accepted < kMaxGrooveRounds) {
        again = false;
        for (int si = 0; si < signatures.num_entry() && proceed; ++si) {
          AafrSignature* signature = signatureAt(si);
          if (region->GetRunLength() == 0) break;
          if (!tried(signature)) continue;
          int from = 0;
          while (proceed && accepted < kMaxGrooveRounds && region->GetRunLength() > 0) {
            int mStart = from, mEnd = 0;
            AafrFeature* m = MatchSignatureInRegion(region, signature, mStart, mEnd);
            if (!m) break;
            AafrFeature* best = m;
            int bStart = mStart, bEnd = mEnd;
            if (m->IsVirtualGroove()) {
              // A real groove right after the virtual one is taken first, else one right
              // before it.
              AafrFeature* a = realNeighbour(region, true, mEnd, bStart, bEnd);
              if (!a) a = realNeighbour(region, false, mStart, bStart, bEnd);
              if (a) best = a;
            }
            if (FillGroove(best)) {
              const bool taken = commit(region, best, bStart, m);
              // The virtual match can go only now, since commit still passes it to the host.
              if (best != m) delete m;
              if (!taken) {
                delete best;
                // This ends the current signature only; the next one is still tried on the region.
                break;
              }
              ++accepted;
              again = true;
              from = 0;
              continue;
            }
            // The real neighbour could not be filled, so the virtual groove it displaced gets its
            // own chance.
            if (best != m) {
              delete best;
              if (m->IsVirtualGroove() && FillGroove(m)) {
                if (!commit(region, m, mStart, m)) {
                  delete m;
                  break;
                }
                ++accepted;
                again = true;
                from = 0;
                continue;
              }
              delete m;
              // The search resumes on the last entity of the failed match, not past it, so the
              // next groove may share that corner. A match over 0 to 6 resumes at 6.
              from = mEnd;
              continue;
            }
            delete best;
            from = bEnd;
          }
        }
      }
    }
  }
  if (profile) profile->UpdateStart();
  (void)signatures.remove(generic);
  // It was made here, so it leaves the list before callback 4 receives it and is freed here.
  delete generic;
  r = TfrNotifyCallBack(4, &signatures);
  // Signatures a callback left in the list would be lost with it.
  for (int i = 0; i < signatures.num_entry(); ++i) delete signatureAt(i);
  signatures.clear();
  // The list holds the grooves of both passes, so those of the first are trimmed again after the
  // second; TrimOpenEnd has to bear being repeated.
  for (int i = 0; i < grooves.num_entry(); ++i) {
    static_cast<AafrFeature*>(grooves[i])->TrimOpenEnd();
  }
  AssignParents(grooves);
  return r;
}

// On entry start is where to begin looking; on success start and end hold the inclusive run and
// the caller owns the feature. On null both are left as they were.
AafrFeature* AafrGrooveRecogniser::MatchSignatureInRegion(AafrFeature* region,
                                                          AafrSignature* signature, int& start,
                                                          int& end) {
  if (!region || !signature) return nullptr;
  const bool generic = IsGeneric(signature);
  const int need = generic ? 4 : signature->GetNumConstraints();
  const int n = region->GetRunLength();
  if (need > n || need <= 0) return nullptr;
  const bool contour = IsContourName(signature->GetName());
  const AafrVertexConstraint concave(0);
  const AafrVertexConstraint convex(1);
  // Corners lie at even positions and edges at odd ones, so start must be even. With 9 entities
  // and 5 constraints, the starts tried are 0, 2 and 4.
  for (int s = start; s < n - need + 1; s += 2) {
    int len = 0;
    bool ok = true;
    if (!generic) {
      for (int k = 0; k < need && ok; ++k) {
        const AafrConstraint* c = signature->GetConstraint(k);
        // The first and last corner of a contour groove may also be concave; the positions between
        // must fit their own constraint.
        const AafrConstraint* alt =
            contour && c->GetKind() == 1 && (k == 0 || k == need - 1) ? &concave : nullptr;
        // Blends taken in below can push the position past the run, although s itself left room
        // for all constraints.
        if (s + len >= n) {
          ok = false;
          break;
        }
        AafrEntity* x = region->GetEntity(s + len);
        if (!x || !Fits(x, c, alt)) {
          ok = false;
          break;
        }
        if (c->GetKind() == 1 || c->GetKind() == 3) {
          if (!VertexOf(x)) return nullptr;
          // A blend of the required convexity after a corner position belongs to it.
          AafrEntity* following = x->Next();
          // Next follows the whole chain, so the blend must also be found in this region. The
          // extra 2 covers the blend edge and the vertex after it: a corner at 0 with such a blend
          // puts the next constraint at 3.
          if (following && region->FindEntity(following) && following->Matches(c)) len += 2;
        }
        len += 1;
      }
    } else {
      AafrEntity* first = region->GetEntity(s);
      if (!first || !first->Matches(&convex)) {
        ok = false;
      } else {
        // The run grows from a convex corner across the concave ones. With 7 entities, s at 0 and
        // concave corners at 2 and 4, len goes 1, 3, 5 and then 7 with the closing corner, giving
        // 0 to 6.
        len = 1;
        int i = s;
        const AafrEdge* e1 = EdgeOf(region->GetEntity(i + 1));
        if (e1 && e1->IsBlend()) {
          i += 2;
          len += 2;
        }
        while (i + 2 < n && region->GetEntity(i + 2)->Matches(&concave)) {
          i += 2;
          len += 2;
        }
        if (n >= len + 2) len += 2;
        const AafrEdge* e3 = EdgeOf(region->GetEntity(i + 3));
        if (i + 3 < n && e3 && e3->IsBlend()) len += 2;
        if (s + len - 2 >= n || s + len > n) return nullptr;
      }
    }
    if (!ok || len <= 0 || s + len > n) continue;
    auto match = std::make_unique<AafrFeature>(signature->GetName());
    for (int i = s; i < s + len; ++i) match->AddEntity(region->GetEntity(i));
    match->SetCategory(0);
    int mStart = s, mEnd = s + len - 1;
    match->AssignWallIndices();
    // A refused match is freed by its unique_ptr and the search moves on to the next start.
    if (!AcceptMatch(match.get(), generic ? 1 : 0, mStart, mEnd)) continue;
    start = mStart;
    end = mEnd;
    return match.release();
  }
  return nullptr;
}

void AafrGrooveRecogniser::CollectParentCandidates(AafrFeature* groove, AFR_Lin_List& grooves,
                                                   AFR_Lin_List& candidates) {
  const AafrEdge* first = groove->GetEdge(0);
  const AafrEdge* last = groove->GetEdge(groove->GetNumEdges() - 1);
  if (!first || !last) return;
  const FRPosition a = first->GetCoedge().end_pos();
  const FRPosition b = last->GetCoedge().start_pos();
  for (int i = 0; i < grooves.num_entry(); ++i) {
    auto* p = static_cast<AafrFeature*>(grooves[i]);
    if (p == groove) continue;
    const AafrEdge* bottom = p->GetEdge(p->GetBottomIndex());
    if (!bottom || bottom->GetCoedge().data() == 0) continue;
    const FRPosition s = bottom->GetCoedge().start_pos();
    const FRPosition e = bottom->GetCoedge().end_pos();
    const double l = bottom->GetLength();
    // On a straight bottom the distances to its two ends add up to its length only for points on
    // it. For length 10, a point 4 from one end gives 4 + 6, while one 3 above the middle gives
    // about 11.7 and fails.
    auto onBottom = [&](const FRPosition& x) {
      const double d = s.distance(x) + e.distance(x);
      return d > l - FR_RESABS && d < l + FR_RESABS;
    };
    if (onBottom(a) && onBottom(b)) candidates.push(p);
  }
}

void AafrGrooveRecogniser::AssignParents(AFR_Lin_List& grooves) {
  const int n = grooves.num_entry();
  std::vector<AFR_Lin_List> candidates(static_cast<size_t>(n));
  // All lists must be complete before any parent is chosen, because the choice reads the
  // candidates' own lists. List i belongs to groove i.
  for (int i = 0; i < n; ++i) {
    CollectParentCandidates(static_cast<AafrFeature*>(grooves[i]), grooves, candidates[i]);
  }
  for (int i = 0; i < n; ++i) {
    auto* g = static_cast<AafrFeature*>(grooves[i]);
    const AFR_Lin_List& mine = candidates[i];
    AafrFeature* parent = nullptr;
    if (mine.num_entry() == 1) {
      parent = static_cast<AafrFeature*>(mine[0]);
    } else {
      // The innermost enclosing groove: a candidate that itself sits in another candidate.
      for (int k = 0; k < mine.num_entry() && !parent; ++k) {
        auto* c = static_cast<AafrFeature*>(mine[k]);
        const int ci = fr::turn::IndexIn(grooves, c);
        if (ci < 0) continue;
        // If C lies in both A and B, and B lies in A, then B's list holds A while A's list is
        // empty, so B becomes the parent of C.
        const AFR_Lin_List& theirs = candidates[ci];
        for (int m = 0; m < mine.num_entry() && !parent; ++m) {
          if (mine[m] != c && theirs.find(mine[m])) parent = c;
        }
      }
    }
    // A null is stored too, which clears a parent set by an earlier pass when none is found now.
    g->SetParent(parent);
  }
}
