// Face classification: the signature numbers of every face record, its face type and its
// clue type.

#include "base/containers/AFR_Lin_List.h"
#include "base/messages/FRNotificationHub.h"
#include "blends/extractor/AfrMessages.h"
#include "core/AfrAdjacency.h"
#include "core/AfrBody.h"
#include "core/AfrCoedge.h"
#include "core/AfrFace.h"
#include "core/AfrLoop.h"
#include "core/control/AfrControls.h"
#include "core/control/AfrGlobals.h"
#include "core/recognition/AfrNotify.h"

#include <unordered_set>
#include <vector>

namespace {

using fr::core::FilletedFeatureOn;

// Distinct faces met on a walk round a loop, kept on the stack while they are few: the
// counts below run for every face again at each resync, and a list with its nodes and
// index cost more than the count.
class DistinctFaces {
 public:
  // True when the face was not met before.
  bool Insert(AFR_FACE* face) {
    // The array is searched even after it is full, since its 32 faces are not repeated in the set.
    // The 33rd distinct face is the first to go into the set.
    for (int i = 0; i < m_count; ++i)
      if (m_small[i] == face) return false;
    if (m_count < kSmall) {
      m_small[m_count++] = face;
      return true;
    }
    return m_more.insert(face).second;
  }

 private:
  static constexpr int kSmall = 32;
  AFR_FACE* m_small[kSmall];
  int m_count = 0;
  std::unordered_set<AFR_FACE*> m_more;
};

// Calls f on every record of the loop's ring from its first.
template <class F>
void ForEachRecord(AFR_LOOP* loop, F f) {
  AFR_COEDGE* first = loop ? loop->GetFirst() : nullptr;
  // The next link is read after f has run, so f must not unlink the record. The walk ends back at
  // the first record or at a null link, and a null loop gives no calls.
  for (AFR_COEDGE* r = first; r;) {
    f(r);
    r = r->GetNext();
    if (r == first) break;
  }
}

// Convexity changes round the loop, the change from the last record to the first included;
// -1 when the loop has no usable record or a convexity is unknown.
int CountConvexityTransitions(AFR_LOOP* loop) {
  // Convexities convex, concave, convex, concave give 4, and a uniform loop gives 0. A single
  // usable record is its own effective next, so it compares with itself and also gives 0.
  if (!loop) return -1;
  AFR_COEDGE* r0 = loop->FirstEffectiveCoedge();
  if (!r0) return -1;
  int a = r0->GetEffectiveConvexity();
  int count = 0;
  AFR_COEDGE* r = r0;
  do {
    AFR_COEDGE* n = r->GetEffectiveNext();
    const int b = n ? static_cast<int>(n->GetEffectiveConvexity()) : -1;
    // Each step's b becomes the next step's a, so this one test reaches every record of the walk.
    // Without it an unknown convexity would be counted as a change.
    if (a == UNKNOWN_ANGLE) return -1;
    if (a != b) ++count;
    r = n;
    a = b;
  } while (r && r != r0);
  return count;
}

// Changes, round the loop, between neighbours that are quadrilaterals and those that are
// not.
int CountQuadNeighbourTransitions(AFR_LOOP* loop) {
  // Loops of blend faces count 0, as do loops whose first usable record has no effective face
  // across.
  if (!loop || !loop->GetFace() || loop->GetFace()->IsCflMarked()) return 0;
  AFR_COEDGE* r0 = loop->FirstEffectiveCoedge();
  if (!r0 || !r0->GetEffectiveFaceAcross()) return 0;
  int a = r0->GetEffectiveFaceAcross()->IsQuadFace() ? 1 : 0;
  int count = 0;
  AFR_COEDGE* r = r0;
  do {
    if (!r->IsSkipped()) {
      AFR_COEDGE* n = r->GetEffectiveNext();
      AFR_FACE* q = n ? n->GetEffectiveFaceAcross() : nullptr;
      // A record without a neighbour changes neither the count nor a, so the faces on both sides
      // of the gap are compared with each other.
      if (q) {
        const int b = q->IsQuadFace() ? 1 : 0;
        if (a != b) ++count;
        a = b;
      }
    }
    // The walk steps through the raw ring and passes over skipped records itself, while n is
    // already the next usable one.
    r = r->GetNext();
  } while (r && r != r0);
  return count;
}

// A run of records between two convex vertices is explained when at most one of its
// records is not an end that a blend face explains.
int IsExplainedRun(const std::vector<AFR_COEDGE*>& run) {
  const int b = static_cast<int>(run.size());
  if (b < 2 || !run.front() || !run.back()) return 0;
  const int explained = run.front()->IsBlendExplained() + run.back()->IsBlendExplained();
  // A run of 2 needs one explained end and a run of 3 needs both. A run of 4 or more leaves at
  // least 2 records over and is not explained.
  return b - explained <= 1 ? 1 : 0;
}

// Runs of concave vertices round the loop that no blend face explains.
int CountConcaveVertexChainsOfLoop(AFR_LOOP* loop) {
  if (!loop || !loop->GetFirst()) return 0;
  std::vector<AFR_COEDGE*> ring;
  AFR_COEDGE* r = loop->GetFirst();
  do {
    ring.push_back(r);
    r = r->GetNext();
    // An open chain of records is not a readable ring and counts 0.
    if (!r) return 0;
  } while (r != loop->GetFirst());
  const int n = static_cast<int>(ring.size());

  int count = 0;
  // With one or two records the vertex pass is left out and the curvature count at the end decides
  // alone.
  if (n > 2) {
    std::vector<AFR_CONVEXITY> v(n);
    int k0 = -1;
    for (int k = 0; k < n; ++k) {
      v[k] = ring[k]->GetStartVertexConvexity();
      if (k0 < 0 && v[k] == CONVEX) k0 = k;
    }
    // With no convex vertex there is no place to cut the ring into runs, so every vertex counts: a
    // ring of three gives 3.
    if (k0 < 0) return n;
    std::vector<AFR_COEDGE*> run;
    bool inRun = false;
    // Starting one past a convex vertex and ending on it again means a run cannot be split by the
    // array's end, and the last step closes a run still open.
    for (int step = 1; step <= n; ++step) {
      const int k = (k0 + step) % n;
      if (v[k] == CONCAVE) {
        // v[k] is the vertex between the previous record and ring[k], so a run opens with the
        // previous record. One concave vertex gives a run of 2 records, two in a row give 3. A
        // vertex that is neither concave nor convex leaves an open run open.
        if (!inRun) run.push_back(ring[(k + n - 1) % n]);
        run.push_back(ring[k]);
        inRun = true;
      } else if (v[k] == CONVEX && inRun) {
        if (IsExplainedRun(run) != 1) ++count;
        run.clear();
        inRun = false;
      }
    }
  }
  // Curved edges are looked at only when no unexplained vertex run was found, so the two kinds of
  // count are not added together.
  if (count != 0) return count;
  for (AFR_COEDGE* record : ring) {
    // With filleted features on, just the edge's own concave bend counts here; otherwise a concave
    // end vertex is enough too.
    const int concave =
        FilletedFeatureOn() ? record->GetConcaveCurvature() : AFR_COEDGE::IsConcaveMarked(record);
    if (concave && record->IsBlendExplained() == 0) ++count;
  }
  return count;
}

// Every concave-marked record is matched by a concave-marked partner, or is a curved edge
// bulging into a small face along a convex edge.
int IsBenignConcaveLoop(AFR_LOOP* loop) {
  if (!loop || !loop->GetFirst()) return 0;
  AFR_COEDGE* r = loop->GetFirst();
  do {
    if (AFR_COEDGE::IsConcaveMarked(r)) {
      AFR_COEDGE* partner = r->GetPartner();
      const bool matched = partner && AFR_COEDGE::IsConcaveMarked(partner);
      // The bulge case reads the face's edge count, so CountEdges must have run for the face
      // before this is asked.
      const bool bulge = r->GetStartVertexConvexity() != CONCAVE &&
                         r->GetEndVertexConvexity() != CONCAVE && r->GetConcaveCurvature() == 1 &&
                         r->GetEdgeConvexity() == CONVEX && r->GetFace() &&
                         r->GetFace()->GetDts1() <= 4;
      if (!matched && !bulge) return 0;
    }
    r = r->GetNext();
  } while (r && r != loop->GetFirst());
  // A loop with no concave-marked record also ends here and is benign, whereas a null or empty
  // loop was answered 0 at the top.
  return 1;
}

AFR_LOOP* SecondLoop(AFR_LOOP* first) { return first ? first->GetNext() : nullptr; }

}  // namespace

// ---- Counts ----

void AFR_FACE::CountEdges() {
  // Counts over all loops of the face. With filleted features on, records with no effective face
  // across are left out, so edges running into a blend's ends do not add to the number of sides.
  int count = 0;
  for (AFR_LOOP* l = m_loops; l; l = l->GetNext()) {
    if (!FilletedFeatureOn()) {
      count += l->CoedgeCount();
      continue;
    }
    AFR_COEDGE* r0 = l->FirstEffectiveCoedge();
    if (!r0) continue;
    AFR_COEDGE* r = r0;
    do {
      ++count;
      r = r->GetEffectiveNext();
    } while (r && r != r0);
  }
  m_dts1.Set(count);
}

void AFR_FACE::CountInnerLoops() {
  int count = 0;
  for (AFR_LOOP* l = m_loops; l; l = l->GetNext()) count += l->IsExternal() ? 0 : 1;
  m_dts3.Set(count);
}

// Reads the first loop alone; the other loops enter through the inner loop count.
void AFR_FACE::ComputeDts4() { m_dts4.Set(CountConvexityTransitions(m_loops)); }

void AFR_CLOSED_FACE::ComputeDts4() {
  const int a = CountConvexityTransitions(m_loops);
  // Without an apex a second loop is expected: a missing one reads as -1, which makes the whole
  // number -1 and leads ClassifyFaces to leave the face untyped. With an apex the second loop is
  // not read.
  const int b = m_apex ? 0 : m_loops ? CountConvexityTransitions(SecondLoop(m_loops)) : 0;
  m_dts4.Set(a < 0 || b < 0 ? -1 : a + b);
}

void AFR_FACE::ComputeDts5() { m_dts5.Set(CountQuadNeighbourTransitions(m_loops)); }

void AFR_CLOSED_FACE::ComputeDts5() {
  int count = CountQuadNeighbourTransitions(m_loops);
  // A missing second loop adds 0 here, unlike in ComputeDts4, where it makes the result -1.
  if (!m_apex && m_loops) count += CountQuadNeighbourTransitions(SecondLoop(m_loops));
  m_dts5.Set(count);
}

int AFR_FACE::CountConcaveVertexChains() { return CountConcaveVertexChainsOfLoop(m_loops); }

int AFR_CLOSED_FACE::CountConcaveVertexChains() {
  const int a = CountConcaveVertexChainsOfLoop(m_loops);
  const int b = m_loops ? CountConcaveVertexChainsOfLoop(SecondLoop(m_loops)) : 0;
  return a < 0 || b < 0 ? -1 : a + b;
}

void AFR_FACE::ComputeDts6() { m_dts6.Set(CountConcaveVertexChains()); }

// Needs dts3 to dts6 of this face to be up to date. The value is 1 for a simple boundary: no inner
// loop, at most 4 changes of either kind, and no unexplained concave run, or at most 2 when the
// first loop is benign.
void AFR_FACE::ComputeDfs0() {
  m_dfs0.Set(0);
  const int dts6 = m_dts6.value;
  if (m_dts3.value == 0 && m_dts4.value <= 4 && m_dts5.value <= 4 &&
      (dts6 == 0 || (dts6 <= 2 && IsBenignConcaveLoop(m_loops) == 1))) {
    m_dfs0.value = 1;
  }
}

void AFR_CLOSED_FACE::ComputeDfs0() {
  m_dfs0.Set(0);
  const int dts6 = m_dts6.value;
  // Stricter than the base rule on changes but open to extra loops. When dts6 is 1 or 2 both of
  // the first two loops must be benign, and a missing second loop answers 0, so such a face fails.
  if (m_dts4.value == 0 && m_dts5.value <= 2 && (m_dts3.value == 0 || HasSimpleExtraLoops() == 1) &&
      (dts6 == 0 || (dts6 <= 2 && IsBenignConcaveLoop(m_loops) == 1 &&
                     IsBenignConcaveLoop(SecondLoop(m_loops)) == 1))) {
    m_dfs0.value = 1;
  }
}

// Looks at the third loop onwards; with fewer than three loops the answer is 0.
int AFR_CLOSED_FACE::HasSimpleExtraLoops() const {
  if (!m_loops || !m_loops->GetNext() || !m_loops->GetNext()->GetNext()) return 0;
  for (AFR_LOOP* l = m_loops->GetNext()->GetNext(); l; l = l->GetNext()) {
    AFR_COEDGE* first = l->GetFirst();
    if (!first || !first->GetPartner() || !first->GetPartner()->GetLoop()) return 0;
    AFR_LOOP* across = first->GetPartner()->GetLoop();
    // An extra loop that is the outer boundary of the face across must belong to a face that is
    // not closed and have one coedge, as for a disc that caps a round hole. Where the loop across
    // is not external there is no further condition.
    if (across->IsExternal() &&
        ((across->GetFace() && across->GetFace()->IsClosed()) || across->CoedgeCount() != 1)) {
      return 0;
    }
  }
  return 1;
}

// The neighbours across the first loop, plain and seen through blends, each counted once
// (what GetAdjacentFaces and GetEffectiveAdjacentFaces would list).
void AFR_FACE::ComputeDfs1() {
  // The first walk counts neighbours whose dfs0 is 0, the second counts blend neighbours with
  // concave runs and more than 4 edges. A face found through GetEffectiveFaceAcross is not a blend
  // face, so the two walks cannot count the same face.
  int count = 0;
  DistinctFaces effective, plain;
  ForEachRecord(m_loops, [&](AFR_COEDGE* r) {
    AFR_FACE* q = r->GetEffectiveFaceAcross();
    if (q && effective.Insert(q) && q->GetDfs0() == 0) ++count;
  });
  ForEachRecord(m_loops, [&](AFR_COEDGE* r) {
    AFR_FACE* q = r->GetFaceAcross();
    if (q && plain.Insert(q) && q->IsCflMarked() && q->GetDts6() != 0 && q->GetDts1() > 4) ++count;
  });
  m_dfs1.Set(count);
}

void AFR_FACE::ComputeDfs3() {
  // The old values are saved before the early return, so a face without a usable record keeps its
  // counts and shows no change from the previous ones.
  m_dfs3Cx.previous = m_dfs3Cx.value;
  m_dfs3Cv.previous = m_dfs3Cv.value;
  AFR_COEDGE* r0 = m_loops ? m_loops->FirstEffectiveCoedge() : nullptr;
  if (!r0) return;
  m_openNeighbour = 0;
  DistinctFaces convex, concave;
  int convexCount = 0, concaveCount = 0;
  AFR_COEDGE* r = r0;
  do {
    AFR_FACE* q = r->GetEffectiveFaceAcross();
    if (!q) {
      m_openNeighbour = 1;
    } else if (q->GetDfs0() == 1) {
      const AFR_CONVEXITY c = r->GetEffectiveConvexity();
      // The convexity is tested before Insert, so a face enters a set just for the kind of edge it
      // is met over. A neighbour met over both kinds counts once in each number.
      if (c == CONCAVE && concave.Insert(q)) ++concaveCount;
      if (c == CONVEX && convex.Insert(q)) ++convexCount;
    }
    r = r->GetEffectiveNext();
  } while (r && r != r0);
  m_dfs3Cx.value = convexCount;
  m_dfs3Cv.value = concaveCount;
}

// ---- Types ----

void AFR_FACE::ClassifyType() {
  // Saved ahead of the return for blend faces, which keep the type and clue they already have.
  m_previousClueType = m_clueType;
  if (m_blendMark) return;
  m_faceType = AFR_NO_FACE_TYPE;
  m_clueType = AFR_NO_CLUE;
  const int dts3 = m_dts3.value, dts4 = m_dts4.value, dts5 = m_dts5.value, dts6 = m_dts6.value;
  const int dfs0 = m_dfs0.value, dfs1 = m_dfs1.value;
  const int pass = fr::core::CurrentPass();
  int cornerFlag = 0;
  AFR_COEDGE* firstRecord = m_loops ? m_loops->GetFirst() : nullptr;

  // The first matching branch wins, so the order matters. A face with dfs1, dts4 and dts3 all 0
  // becomes CEF here even when its dfs0 is 1, which further down would make it CSF.
  if (dfs1 == 0 && dts4 == 0 && dts3 == 0) {
    m_faceType = CEF;
    m_clueType = BLIND_DB_HOLE;
  } else if (dfs1 == 1 && dts4 <= 2 && dts3 == 0 && dts5 <= 2 && (dts6 == 0 || pass != 0)) {
    m_faceType = CEF;
    m_clueType = BLIND_DB_SLOT;
  } else if (dfs1 == 2 && dts4 <= 2 && dts3 == 0 && (dts6 == 0 || pass != 0) &&
             IsCornerSlotClue(cornerFlag) != 0 && cornerFlag == 1) {
    m_faceType = CEF;
    m_clueType = BLIND_DB_C_SLOT;
  } else if (dts3 > 0) {
    m_faceType = SEF;
    m_clueType = THRO_HOLE;
  } else if (dts4 == 0 && firstRecord && firstRecord->GetEdgeConvexity() == AFR_EDGE_NOT_CONVEX &&
             dfs1 >= 2 && dts3 == 0) {
    m_faceType = CEF;
    m_clueType = BLIND_VIRTUAL_HOLE;
  } else if (dfs0 == 1) {
    m_faceType = CSF;
  } else if (dts6 > 0) {
    m_faceType = SEF;
    m_clueType = THROUGH_FEATURE;
  }

  // On pass 2 this overrides the type chosen above, so a face that became CSF or SEF can still
  // turn into CEF.
  if (pass == 2 && (dfs0 != 0 || dts6 > 0) && dts4 >= 2 && IsDepressionCornerFace() == 1) {
    m_faceType = CEF;
    m_clueType = UNKNOWN_CLUE;
  }
}

void AFR_CLOSED_FACE::ClassifyType() {
  m_faceType = AFR_NO_FACE_TYPE;
  m_clueType = AFR_NO_CLUE;
  if (m_apex && m_dts3.value == 0 && m_dts6.value == 0) {
    m_faceType = CEF;
    m_clueType = BLIND_DB_HOLE;
  } else if (m_dfs0.value == 1) {
    // Tested ahead of the inner loop count, because a closed face with simple extra loops can have
    // dfs0 1 and dts3 above 0. Swapping the two branches would turn such a face into SEF.
    m_faceType = CSF;
  } else if (m_dts3.value > 0) {
    m_faceType = SEF;
    m_clueType = THRO_HOLE;
  } else if (m_dts6.value > 0) {
    m_faceType = SEF;
    m_clueType = THROUGH_FEATURE;
  }
}

// The return value and the flag are separate answers: the return says the two neighbours could be
// judged, the flag says they form the clue. ClassifyType asks for both.
int AFR_FACE::IsCornerSlotClue(int& flag) {
  flag = 0;
  if (m_dfs1.value != 2) return 0;
  AFR_Lin_List neighbours;
  (void)GetEffectiveAdjacentFaces(neighbours, 0, 0, nullptr);
  AFR_FACE* n[2] = {nullptr, nullptr};
  int found = 0;
  for (int i = 0; i < neighbours.num_entry() && found < 2; ++i) {
    auto* q = static_cast<AFR_FACE*>(neighbours[i]);
    if (q->GetDfs0() == 0) n[found++] = q;
  }
  // dfs1 also counts blend neighbours, which the effective list can lack, so a dfs1 of 2 does not
  // guarantee two faces here.
  if (found < 2) return 0;
  // The two faces do not meet, so the question is settled with the flag still 0.
  if (!AreAdjacentThroughBlend(n[0], n[1])) return 1;
  AFR_COEDGE* toFirst = FindEffectiveCommonCoedge(this, n[0]);
  AFR_COEDGE* toSecond = FindEffectiveCommonCoedge(this, n[1]);
  AFR_COEDGE* between = FindEffectiveCommonCoedge(n[0], n[1]);
  if (!toFirst || !toSecond || !between) return 0;
  const AFR_CONVEXITY c = toFirst->GetEffectiveConvexity();
  const AFR_CONVEXITY d = toSecond->GetEffectiveConvexity();
  const AFR_CONVEXITY b = between->GetEffectiveConvexity();
  // Mixed convexities towards the two neighbours still set the flag when the edge between those
  // neighbours is itself convex or concave.
  flag =
      (c == CONCAVE && d == CONCAVE) || (c == CONVEX && d == CONVEX) || b == CONVEX || b == CONCAVE
          ? 1
          : 0;
  return 1;
}

int AFR_FACE::IsDepressionCornerFace() {
  if (m_dts3.value > 0 || m_dts6.value < 1) return 0;
  AFR_Lin_List neighbours;
  (void)GetAdjacentFaces(neighbours, 0, 0, nullptr);
  for (int i = 0; i < neighbours.num_entry(); ++i) {
    auto* q = static_cast<AFR_FACE*>(neighbours[i]);
    // Blend neighbours do not decide. Among the rest, one that meets this face over a non-convex
    // edge and has concave runs of its own rules this face out.
    if (q->IsCflMarked()) continue;
    if (GetKernelFacePairConvexity(m_face, q->GetFace()) == AFR_EDGE_NOT_CONVEX && q->GetDts6() > 0)
      return 0;
  }
  return 1;
}

// ---- The driver ----

int AFR_BODY::ClassifyFaces(const AFR_Lin_List& faces, bool notify, bool withDfs3) {
  // Three sweeps, because each reads what the one before left on the neighbours: dfs0 is built
  // from the counts, and dfs1, dfs3 and the type read the dfs0 of adjacent records. Merging them
  // would mix new and old neighbour values. Neighbours outside the list are read as they stand.
  const int n = faces.num_entry();
  const auto face = [&](int i) { return static_cast<AFR_FACE*>(faces[i]); };
  // The application is polled in the first two sweeps when notify is set. A zero answer stops at
  // once, leaving the remaining records with their earlier numbers.
  const auto goOn = [&] { return !notify || afr_notify_application(0, nullptr) != 0; };

  for (int i = 0; i < n; ++i) {
    if (!goOn()) return 0;
    face(i)->CountEdges();
    face(i)->CountInnerLoops();
  }
  std::vector<bool> classified(n, true);
  for (int i = 0; i < n; ++i) {
    if (!goOn()) return 0;
    AFR_FACE* f = face(i);
    f->ComputeDts4();
    f->ComputeDts5();
    f->ComputeDts6();
    if (f->GetDts4() == -1 || f->GetDts6() == -1) {
      // One face whose boundary cannot be read must not cost the others their types: it
      // stays untyped and is listed.
      classified[i] = false;
      (void)m_unclassified.add(f);
      continue;
    }
    (void)m_unclassified.remove(f);
    f->ComputeDfs0();
  }
  for (int i = 0; i < n; ++i) {
    if (!classified[i]) continue;
    face(i)->ComputeDfs1();
    if (withDfs3) face(i)->ComputeDfs3();
    face(i)->ClassifyType();
  }
  return 1;
}

int AFR_BODY::Initialise() {
  if (fr::core::NotifyAfr(FRAfrCallBackRows::PRE_INIT, nullptr) == 0) return 0;
  const int n = GetFaceCount();
  for (int i = 0; i < n; ++i) {
    if (afr_notify_application(0, nullptr) == 0) return 0;
    GetFace(i)->BuildLoops();
    LinkPartnerCoedges(GetFace(i));
  }
  // Needs the loops of all faces, since attaching looks for neighbours, and must come before
  // classification, whose counts look through marked faces.
  AttachCflDataAll();
  if (ClassifyFaces(m_faces, true, true) == 0) return 0;
  return fr::core::NotifyAfr(FRAfrCallBackRows::POST_INIT, nullptr) != 0 ? 1 : 0;
}

// Retypes from the stored numbers without counting again, since ClassifyType also depends on the
// current pass. Unclassified faces are left alone because their numbers could not be read.
void AFR_BODY::PreparePass() {
  for (int i = 0; i < GetFaceCount(); ++i) {
    if (!m_unclassified.find(m_faces[i])) GetFace(i)->ClassifyType();
  }
}
