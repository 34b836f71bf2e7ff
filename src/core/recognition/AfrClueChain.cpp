/*
 * Decides which classified faces can seed a feature, orders them, and runs the face set search
 * that belongs to each family. The chain is doubly linked: it is built, listed and deleted along
 * next, while a face whose search gave no result travels along previous towards the head. Each
 * search fills a face set that the completion turns into a feature and a status word, and the bits
 * of that word decide whether an earlier clue is asked. The controls are read both when the chain
 * is built and again while faces are accepted, filtered and sorted. Sorting shares a temporary
 * cache of volume senses through a file-wide pointer, so sorts must not run on several threads at
 * once.
 */
#include "core/recognition/AfrClueChain.h"

#include "core/AfrBody.h"
#include "core/AfrCflData.h"
#include "core/AfrCoedge.h"
#include "core/AfrFace.h"
#include "core/AfrLBody.h"
#include "core/AfrLoop.h"
#include "core/control/AfrControls.h"
#include "core/control/AfrGlobals.h"
#include "core/facesets/AfrClueGrowers.h"
#include "core/facesets/AfrGenericThrough.h"
#include "core/facesets/AfrHoleWallFaceSets.h"
#include "core/facesets/AfrOpenFaceSets.h"
#include "core/facesets/AfrThroughSlot.h"
#include "core/facesets/AfrVirtualFaceSets.h"
#include "core/features/AfrClueFaceSet.h"
#include "core/recognition/AfrRecognizer.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

// Does not own the clue. afr_delete_clue_chain sets it to null when it deletes the clue it points
// to, so it does not dangle after a run.
feature_clue* afr_current_clue = nullptr;

namespace {

using C = afr_controls;

// With the feature type preference at 0 there is no selection and holes are on whatever the other
// controls say. Otherwise the hole preference and at least one of the two hole types must be set.
bool HolesOn() {
  return C::getFeatureTypePreference() == 0 ||
         (C::getHoleFeatureTypePreference() != 0 &&
          (C::getHolePocketFeatureType() != 0 || C::getHoleRoundFeatureType() != 0));
}
bool SlotsOn() {
  return C::getFeatureTypePreference() == 0 ||
         (C::getSlotFeatureTypePreference() != 0 &&
          (C::getSlotFeatureType() != 0 || C::getCornerSlotFeatureType() != 0));
}
// When this holds, the blind and through controls are left out of the decision which clues to
// build.
bool SubOff() { return C::getFeatureSubTypePreference() == 0; }
bool BlindOn() { return C::getBlindType() != 0 || C::getDoubleBlindType() != 0; }
bool ThruOn() { return C::getThroughType() != 0; }

// A face without one plane normal gives the null vector, which is what the test relies on.
bool IsPlanar(AFR_FACE* face) {
  FRUnitVector normal = face->GetFace().planar_normal();
  return !(normal == FRNullUnitVector);
}

// Runs the search, hands the face set to the completion and returns its status; a search
// that made nothing gives the completion nothing (no face set).
template <typename Search>
int CompleteWith(fr::core::RecognitionRun* run, AFR_FACE* face, AFR_BODY* body,
                 AFR_ATOMIC_FEATURE** feature, Search search) {
  AFR_CLUE_FACESET* set = nullptr;
  if (!search(set)) set = nullptr;
  // The completion deletes the set when it drops it; what it leaves, a failure thrown
  // through it included, is deleted here.
  struct Leftover {
    // A reference to the pointer, not a copy: the destructor must see what the completion left in
    // it. If the completion took or deleted the set and nulled the pointer, the delete does
    // nothing.
    AFR_CLUE_FACESET*& set;
    ~Leftover() { delete set; }
  } leftover{set};
  return afr_complete_feature(face, body, &set, feature, run);
}

// The inner loops of the face in order, each tried until a status has a result.
template <typename Search>
int OverInnerLoops(fr::core::RecognitionRun* run, AFR_FACE* face, AFR_BODY* body,
                   AFR_ATOMIC_FEATURE** feature, Search search) {
  // Stays 0 when the face has no inner loop, and 0 carries no result bit, so a searching clue then
  // hands the face on. When no loop gives a result, the status of the last one tried is returned.
  int status = 0;
  AFR_LOOP* first = face->GetLoops();
  // The walk starts at the second loop because the first is taken as the outer one; further
  // external loops are skipped in the body.
  for (AFR_LOOP* loop = first ? first->GetNext() : nullptr; loop; loop = loop->GetNext()) {
    if (loop->IsExternal()) continue;
    status = CompleteWith(run, face, body, feature,
                          [&](AFR_CLUE_FACESET*& set) { return search(loop, set); });
    if (AfrStatusHasResult(status)) return status;
  }
  return status;
}

// With control 200: the candidates whose volume sense is not wanted leave the list.
void VolumeFilter(AFR_Lin_List& list) {
  // Without a volume preference the list stays as it is. Otherwise undecided faces always go: with
  // depressions wanted and protrusions not, senses 0, 1, 2, 0 leave the first and the last face,
  // in their old order.
  if (C::getFeatureVolumeTypePreference() == 0) return;
  AFR_Lin_List kept;
  for (int i = 0; i < list.num_entry(); ++i) {
    auto* face = static_cast<AFR_FACE*>(list[i]);
    int sense = afr_face_volume_sense(face);
    if (sense == 2) continue;
    if (sense == 0 && C::getDepressionType() == 0) continue;
    if (sense == 1 && C::getProtrusionType() == 0) continue;
    kept.push(face);
  }
  list = kept;
}

// Whether the volume sense serves as a sort key. When just one sense is wanted, VolumeFilter has
// already reduced the list to it and comparing senses could not separate any faces.
bool SensesFirst() {
  return C::getFeatureVolumeTypePreference() == 0 ||
         (C::getDepressionType() != 0 && C::getProtrusionType() != 0);
}

// The comparisons receive the address of a list entry, as with qsort, not the entry itself; this
// reads the face pointer stored there.
AFR_FACE* Slot(const void* p) { return *static_cast<AFR_FACE* const*>(p); }

// Whether the face is a supporting face of a neighbouring blend face.
bool SupportsNeighbourBlend(AFR_FACE* face) {
  AFR_Lin_List neighbours;
  face->GetAdjacentFaces(neighbours, 0, 0, nullptr);
  for (int i = 0; i < neighbours.num_entry(); ++i) {
    auto* n = static_cast<AFR_FACE*>(neighbours[i]);
    AFR_CFL_DATA* data = n ? n->GetCflData() : nullptr;
    if (data && (data->Side1().find(face) || data->Side2().find(face))) return true;
  }
  return false;
}

int NeighboursWithDts4(AFR_FACE* face) {
  AFR_Lin_List neighbours;
  face->GetAdjacentFaces(neighbours, 0, 0, nullptr);
  int count = 0;
  for (int i = 0; i < neighbours.num_entry(); ++i) {
    auto* n = static_cast<AFR_FACE*>(neighbours[i]);
    if (n && n->GetDts4() > 0) ++count;
  }
  return count;
}

// The most times one face is met across a non-convex edge on the first loops of the face's
// neighbours.
int ConcaveContactCount(AFR_FACE* face) {
  // Example: two neighbours each border face X across a concave edge on their first loops, and one
  // of them also borders Y that way. The counts are X 2 and Y 1, so the result is 2. The face
  // passed in is counted like any other when it lies across such an edge.
  AFR_Lin_List neighbours;
  if (!face->GetAdjacentFaces(neighbours, 0, 0, nullptr) && neighbours.num_entry() == 0) return 1;
  std::vector<std::pair<AFR_FACE*, int>> counts;
  for (int i = 0; i < neighbours.num_entry(); ++i) {
    auto* n = static_cast<AFR_FACE*>(neighbours[i]);
    AFR_LOOP* loop = n ? n->GetLoops() : nullptr;
    if (!loop || !loop->GetFirst()) continue;
    AFR_COEDGE* c = loop->GetFirst();
    // The coedge count bounds the walk, so it ends even where the coedges form a closed ring.
    for (int k = 0, m = loop->CoedgeCount(); k < m && c; ++k, c = c->GetNext()) {
      if (c->GetEdgeConvexity() == AFR_EDGE_CONVEX) continue;
      AFR_FACE* across = c->GetFaceAcross();
      if (!across) continue;
      auto it = std::find_if(counts.begin(), counts.end(),
                             [&](const auto& e) { return e.first == across; });
      if (it == counts.end())
        counts.emplace_back(across, 1);
      else
        ++it->second;
    }
  }
  int best = 0;
  for (const auto& e : counts) best = std::max(best, e.second);
  return best;
}

// While a sort runs, each face's volume sense is worked out once: the comparisons ask for
// it O(n log n) times and nothing the sort does changes it.
std::unordered_map<const AFR_FACE*, int>* g_senses = nullptr;

int VolumeSense(AFR_FACE* face) {
  // Outside a sort there is no cache and the sense is worked out afresh, so a change of controls
  // or pass between sorts cannot leave a stale value behind.
  if (!g_senses) return afr_face_volume_sense(face);
  // The 0 is just a placeholder for a new entry and is overwritten on the next line before anyone
  // reads it.
  auto [at, fresh] = g_senses->try_emplace(face, 0);
  if (fresh) at->second = afr_face_volume_sense(face);
  return at->second;
}

// Puts its own map in place for its lifetime and restores the previous one afterwards, also when a
// comparison throws. Copying is barred because the global points into this very object.
struct SensesDuringSort {
  std::unordered_map<const AFR_FACE*, int> senses;
  std::unordered_map<const AFR_FACE*, int>* outer = g_senses;
  SensesDuringSort() { g_senses = &senses; }
  ~SensesDuringSort() { g_senses = outer; }
  SensesDuringSort(const SensesDuringSort&) = delete;
  SensesDuringSort& operator=(const SensesDuringSort&) = delete;
};

int CompareSense(AFR_FACE* a, AFR_FACE* b) {
  int sa = VolumeSense(a), sb = VolumeSense(b);
  if (sa != sb && sa != 2 && sb != 2) return sa == 0 ? -1 : 1;
  return 0;
}

// Last key of the comparisons, so that faces equal in every other respect still get an order that
// does not depend on how they were collected, as long as their numbers differ.
int ByNumberDescending(AFR_FACE* a, AFR_FACE* b) {
  if (a->GetNumber() != b->GetNumber()) return a->GetNumber() > b->GetNumber() ? -1 : 1;
  return 0;
}

// Equal dts6 values fall through to the next key, so that the comparison stays an ordering.
int ByDts6Descending(AFR_FACE* a, AFR_FACE* b) {
  if ((a->GetDts6() != 0 || b->GetDts6() != 0) && a->GetDts6() != b->GetDts6())
    return a->GetDts6() > b->GetDts6() ? -1 : 1;
  return 0;
}

// The cheap keys come first. The two neighbour counts gather adjacent faces anew at each call and
// are not cached, so they are reached only when sense, dts1 and dts6 all tie. Null entries are
// equal to each other and sort before any face.
int CompareVbh(const void* pa, const void* pb) {
  AFR_FACE* a = Slot(pa);
  AFR_FACE* b = Slot(pb);
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  int r = 0;
  if (SensesFirst() && (r = CompareSense(a, b)) != 0) return r;
  if (a->GetDts1() != b->GetDts1()) return a->GetDts1() < b->GetDts1() ? -1 : 1;
  if ((r = ByDts6Descending(a, b)) != 0) return r;
  int na = NeighboursWithDts4(a), nb = NeighboursWithDts4(b);
  if (na != nb) return na > nb ? -1 : 1;
  int ca = ConcaveContactCount(a), cb = ConcaveContactCount(b);
  if (ca != cb) return ca > cb ? -1 : 1;
  return ByNumberDescending(a, b);
}

// Unlike CompareVbh, this puts dts6 ahead of dts1 and does not look at the volume sense; the clue
// using it does not filter by sense either.
int CompareVirtualSlot(const void* pa, const void* pb) {
  AFR_FACE* a = Slot(pa);
  AFR_FACE* b = Slot(pb);
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  int r = ByDts6Descending(a, b);
  if (r != 0) return r;
  if (a->GetDts1() != b->GetDts1()) return a->GetDts1() < b->GetDts1() ? -1 : 1;
  return ByNumberDescending(a, b);
}

// The comparisons put the preferred face first, but the loop pops from the end, hence the
// reversal. Faces that differ only in dts1 values 3, 1, 2 sort to 1, 2, 3 and are stored as 3, 2,
// 1, so the face with 1 is taken first.
void SortAndReverse(AFR_Lin_List* list, int (*compare)(const void*, const void*)) {
  afr_sort_candidates(*list, compare);
  list->reverse();
}

}  // namespace

// ---- The base ----

feature_clue::feature_clue(feature_clue* previous) : m_previous(previous) {
  // Constructing a clue appends it to the chain, so previous must be the current tail; a clue with
  // a next already would lose its link to it. A null previous starts a new chain.
  if (previous) previous->m_next = this;
}

void feature_clue::collect_from_list(AFR_Lin_List* in, AFR_Lin_List* out) {
  if (!out) return;
  // The output is emptied before the input is read, so the two must be different lists; passing
  // the same list twice would yield nothing.
  out->clear();
  if (in) {
    for (int i = 0; i < in->num_entry(); ++i) {
      auto* face = static_cast<AFR_FACE*>((*in)[i]);
      if (face && accepts(face, nullptr)) out->add(face);
    }
  }
  if (out->num_entry() > 0) order_candidates(out);
}

void feature_clue::collect_from_body(AFR_BODY* body, AFR_Lin_List* out) {
  if (!out) return;
  out->clear();
  if (body) {
    for (int i = 0; i < body->GetFaceCount(); ++i) {
      AFR_FACE* face = body->GetFace(i);
      if (face && accepts(face, nullptr)) out->push(face);
    }
  }
  if (out->num_entry() > 0) order_candidates(out);
}

// By default candidates keep the order in which they were collected, so popping from the end takes
// the last collected face first.
void feature_clue::order_candidates(AFR_Lin_List*) {}

void feature_clue::collect_from_local_body(AFR_LBODY* body, AFR_Lin_List* out) {
  if (!out) return;
  out->clear();
  if (body) {
    const AFR_Lin_List& local = body->GetLocalAfrFaces();
    for (int i = 0; i < local.num_entry(); ++i) {
      auto* face = static_cast<AFR_FACE*>(local[i]);
      if (face && accepts(face, nullptr)) out->push(face);
    }
  }
  if (out->num_entry() > 0) order_candidates(out);
}

void feature_clue::collect_from_list_local(AFR_LBODY* body, AFR_Lin_List* in, AFR_Lin_List* out) {
  if (!out) return;
  out->clear();
  if (body && in) {
    for (int i = 0; i < in->num_entry(); ++i) {
      auto* face = static_cast<AFR_FACE*>((*in)[i]);
      // Faces of the input that do not belong to the local body are dropped before the clue is
      // asked.
      if (face && body->GetFaces().find(face) && accepts(face, nullptr)) out->add(face);
    }
  }
  if (out->num_entry() > 0) order_candidates(out);
}

// Looks backwards only: called on the tail it covers the whole chain, called on the head just that
// one clue.
int feature_clue::accepted_by_chain(AFR_FACE* face) {
  for (feature_clue* c = this; c; c = c->m_previous)
    if (c->accepts(face, nullptr)) return 1;
  return 0;
}

// The previous clue may hand the face on in turn, so the call recurses until a clue has a result
// or the head is reached. The 0 returned there has no result bit.
int feature_clue::hand_on(AFR_FACE* face, AFR_BODY* body, AFR_ATOMIC_FEATURE** feature) {
  return m_previous ? m_previous->find_feature(face, body, feature) : 0;
}

// ---- The clues ----

class blind_fea_clue : public feature_clue {
 public:
  using feature_clue::feature_clue;
  int clue_kind() const override { return BLIND_DB_HOLE; }
  int accepts(AFR_FACE* face, int* clueType) override {
    if (!face) return 0;
    int t = face->GetClueType();
    bool ok = false;
    if (t == BLIND_DB_HOLE)
      ok = HolesOn();
    else if ((t == BLIND_DB_SLOT && SlotsOn()) ||
             (t == BLIND_DB_C_SLOT && fr::core::CornerSlotsAllowed()))
      ok = !(face->GetDts6() != 0 && fr::core::CurrentPass() == 0);
    if (ok && clueType) *clueType = t;
    return ok ? 1 : 0;
  }
  // Does not hand the face on: this clue heads the chain whenever it is built, so there is no clue
  // before it to ask.
  int find_feature(AFR_FACE* face, AFR_BODY* body, AFR_ATOMIC_FEATURE** feature) override {
    if (!face) return 0;
    int t = 0;
    if (!accepts(face, &t)) return AFR_FOUND_NO_FACESET;
    return CompleteWith(run(), face, body, feature, [&](AFR_CLUE_FACESET*& set) {
      if (t == BLIND_DB_HOLE)
        return face->IsClosed() ? closed_wall_blind_faceset(face, set, 0)
                                : GrowBlindPocketFaceSet(face, set);
      // Applies to the two slot types only, as holes have returned above. A 0 here means no face
      // set, and the completion is called with null.
      if (C::getAllowCornerProtrusion() == 0) return 0;
      return t == BLIND_DB_SLOT ? GrowBlindSlotFaceSet(face, set)
                                : GrowBlindCornerSlotFaceSet(face, set);
    });
  }
  void order_candidates(AFR_Lin_List* list) override {
    // Filtering comes first so that faces about to be dropped are not sorted.
    VolumeFilter(*list);
    SortAndReverse(list, afr_compare_candidates);
  }
};

// A clue that runs its search on a face it accepts and, when that gives no result, hands the
// face to the clue before it.
class searching_clue : public feature_clue {
 public:
  using feature_clue::feature_clue;
  // Final, so derived clues supply only accepts and search and cannot break the hand-over. A
  // status such as AFR_FOUND_NO_FACESET or AFR_FOUND_NO_FEATURE has no result bit: it is discarded
  // and the caller gets what the earlier clues return. A rejection is a result and stops here.
  int find_feature(AFR_FACE* face, AFR_BODY* body, AFR_ATOMIC_FEATURE** feature) final {
    if (!face) return 0;
    if (accepts(face, nullptr)) {
      int status = search(face, body, feature);
      if (AfrStatusHasResult(status)) return status;
    }
    return hand_on(face, body, feature);
  }

 protected:
  virtual int search(AFR_FACE* face, AFR_BODY* body, AFR_ATOMIC_FEATURE** feature) = 0;
};

class through_hole_clue : public searching_clue {
 public:
  using searching_clue::searching_clue;
  int clue_kind() const override { return THRO_HOLE; }
  int accepts(AFR_FACE* face, int* clueType) override {
    if (!face || face->GetClueType() != THRO_HOLE) return 0;
    if (clueType) *clueType = THRO_HOLE;
    return 1;
  }
  int search(AFR_FACE* face, AFR_BODY* body, AFR_ATOMIC_FEATURE** feature) override {
    return OverInnerLoops(run(), face, body, feature, [](AFR_LOOP* loop, AFR_CLUE_FACESET*& set) {
      return GrowThroughPocketFaceSet(loop, set, 0);
    });
  }
};

// Faces whose outer loop has concave vertex chains.
int AcceptsRuns(AFR_FACE* face, int* clueType) {
  if (!face || face->GetDts6() <= 0) return 0;
  if (clueType) *clueType = THROUGH_FEATURE;
  return 1;
}

// Accepts the same faces as generic_thru_clue. That clue is added later in the chain, so when it
// is asked first and fails, the face comes back to this one.
class tsl_tcsl_clue : public searching_clue {
 public:
  using searching_clue::searching_clue;
  int clue_kind() const override { return THROUGH_FEATURE; }
  int accepts(AFR_FACE* face, int* clueType) override { return AcceptsRuns(face, clueType); }
  int search(AFR_FACE* face, AFR_BODY* body, AFR_ATOMIC_FEATURE** feature) override {
    return CompleteWith(run(), face, body, feature,
                        [&](AFR_CLUE_FACESET*& set) { return thru_slot_faceset(face, set); });
  }
};

class generic_thru_clue : public searching_clue {
 public:
  using searching_clue::searching_clue;
  int clue_kind() const override { return THROUGH_FEATURE; }
  int accepts(AFR_FACE* face, int* clueType) override { return AcceptsRuns(face, clueType); }
  int search(AFR_FACE* face, AFR_BODY* body, AFR_ATOMIC_FEATURE** feature) override {
    return CompleteWith(run(), face, body, feature,
                        [&](AFR_CLUE_FACESET*& set) { return gen_thru_faceset(face, set); });
  }
};

class vbh_clue : public searching_clue {
 public:
  using searching_clue::searching_clue;
  int clue_kind() const override { return BLIND_VIRTUAL_HOLE; }
  int search(AFR_FACE* face, AFR_BODY* body, AFR_ATOMIC_FEATURE** feature) override {
    // The first search runs with the flag 1 and may ask for a second through retry. Unless the
    // first attempt was accepted, the search is then repeated with the flag 0 and the second
    // status replaces the first, even if that was a rejection.
    int retry = 0;
    int status = CompleteWith(run(), face, body, feature, [&](AFR_CLUE_FACESET*& set) {
      return vbh_faceset(face, set, 1, &retry);
    });
    if ((status & AFR_FOUND_ACCEPTED) == 0 && retry == 1) {
      status = CompleteWith(run(), face, body, feature, [&](AFR_CLUE_FACESET*& set) {
        return vbh_faceset(face, set, 0, nullptr);
      });
    }
    return status;
  }
  int accepts(AFR_FACE* face, int* clueType) override {
    if (!face) return 0;
    AFR_LOOP* first = face->GetLoops();
    // A closed face qualifies only if its first or second loop lies at an apex; others are left to
    // different clues.
    if (face->IsClosed()) {
      bool apex = first && (first->GetLoop().at_apex() ||
                            (first->GetNext() && first->GetNext()->GetLoop().at_apex()));
      if (!apex) return 0;
    }
    if (face->GetDts3() != 0 || face->GetDts4() != 0) return 0;
    if (!first || !first->GetFirst()) return 0;
    // With the preference at 0, a face whose first outer edge is convex is refused as soon as it
    // has a nonzero dts6. The first coedge was checked just above, so it can be read here.
    if (C::getVBHPConcaveFeatureTypePreference() == 0 &&
        first->GetFirst()->GetEdgeConvexity() == AFR_EDGE_CONVEX && face->GetDts6() != 0)
      return 0;
    if (!IsPlanar(face)) return 0;
    if (clueType) *clueType = BLIND_VIRTUAL_HOLE;
    return 1;
  }
  void order_candidates(AFR_Lin_List* list) override {
    VolumeFilter(*list);
    SortAndReverse(list, CompareVbh);
  }
};

class vb_slot_cslot_clue : public searching_clue {
 public:
  using searching_clue::searching_clue;
  int clue_kind() const override { return BLIND_VIRTUAL_SLOT_CSLOT; }
  int search(AFR_FACE* face, AFR_BODY* body, AFR_ATOMIC_FEATURE** feature) override {
    // The chain holds this clue only when the new virtual feature preference was set at build
    // time, so while the controls stay unchanged it is dts6 that picks the search.
    const bool newer = C::getNewVirtualFeatureTypePreference() != 0 && face->GetDts6() != 0;
    return CompleteWith(run(), face, body, feature, [&](AFR_CLUE_FACESET*& set) {
      return newer ? vb_slot_thru_faceset(face, set) : vb_slot_faceset(face, set);
    });
  }
  int accepts(AFR_FACE* face, int* clueType) override {
    if (!face || face->GetDts3() != 0 || face->GetDfs1() <= 0) return 0;
    int dts4 = face->GetDts4();
    // A positive dts6 is enough by itself. Without one, dts4 must be nonzero and at most 2: with
    // dts6 at 0, a dts4 of 2 passes while 0 and 3 are refused.
    if (!(face->GetDts6() > 0 || (dts4 != 0 && dts4 <= 2))) return 0;
    if (clueType) *clueType = BLIND_VIRTUAL_SLOT_CSLOT;
    return 1;
  }
  void order_candidates(AFR_Lin_List* list) override { SortAndReverse(list, CompareVirtualSlot); }
};

class gbh_clue : public searching_clue {
 public:
  using searching_clue::searching_clue;
  int clue_kind() const override { return GENERIC_BLIND_HOLE; }
  int search(AFR_FACE* face, AFR_BODY* body, AFR_ATOMIC_FEATURE** feature) override {
    return OverInnerLoops(run(), face, body, feature, [](AFR_LOOP* loop, AFR_CLUE_FACESET*& set) {
      return gbh_faceset(loop, set);
    });
  }
  int accepts(AFR_FACE* face, int* clueType) override {
    // vbh_clue demands a dts3 of 0 and this clue a nonzero one, so no face is accepted by both.
    if (!face || face->GetDts3() == 0) return 0;
    if (clueType) *clueType = GENERIC_BLIND_HOLE;
    return 1;
  }
};

class vth_clue : public searching_clue {
 public:
  using searching_clue::searching_clue;
  int clue_kind() const override { return THROUGH_FEATURE; }
  // Takes the same faces as through_hole_clue, and reports THRO_HOLE although clue_kind gives
  // THROUGH_FEATURE. Being added later in the chain, it tries a face first and leaves it to
  // through_hole_clue if nothing comes of it.
  int accepts(AFR_FACE* face, int* clueType) override {
    if (!face || C::getVirtualThruHoleFeatureTypePreference() == 0 ||
        face->GetClueType() != THRO_HOLE)
      return 0;
    if (clueType) *clueType = THRO_HOLE;
    return 1;
  }
  int search(AFR_FACE* face, AFR_BODY* body, AFR_ATOMIC_FEATURE** feature) override {
    return OverInnerLoops(run(), face, body, feature, [](AFR_LOOP* loop, AFR_CLUE_FACESET*& set) {
      return vth_faceset(loop, set);
    });
  }
};

// Seeds from faces the classification left as UNKNOWN_CLUE. The search also needs the body, not
// just the seed face.
class depression_corner_slot_clue : public searching_clue {
 public:
  using searching_clue::searching_clue;
  int clue_kind() const override { return UNKNOWN_CLUE; }
  int search(AFR_FACE* face, AFR_BODY* body, AFR_ATOMIC_FEATURE** feature) override {
    return CompleteWith(run(), face, body, feature, [&](AFR_CLUE_FACESET*& set) {
      return depression_corner_slot_faceset(face, body, set);
    });
  }
  int accepts(AFR_FACE* face, int* clueType) override {
    if (!face || face->GetClueType() != UNKNOWN_CLUE) return 0;
    if (clueType) *clueType = UNKNOWN_CLUE;
    return 1;
  }
};

class open_blind_slot_multiple_opening_groove_clue : public searching_clue {
 public:
  using searching_clue::searching_clue;
  int clue_kind() const override { return THROUGH_FEATURE; }
  int search(AFR_FACE* face, AFR_BODY* body, AFR_ATOMIC_FEATURE** feature) override {
    return CompleteWith(run(), face, body, feature, [&](AFR_CLUE_FACESET*& set) {
      return open_slot_groove_faceset(face, body, set);
    });
  }
  int accepts(AFR_FACE* face, int* clueType) override {
    if (!face || face->GetClueType() != THROUGH_FEATURE) return 0;
    if (clueType) *clueType = THROUGH_FEATURE;
    return 1;
  }
};

// ---- The chain ----

feature_clue* afr_build_clue_chain(fr::core::RecognitionRun* run) {
  // The order of the additions is the order of precedence: a later clue falls back on earlier
  // ones, never the reverse. Example: with the sub type preference set, through on, both blind
  // controls off and holes on, the blind clue and the depression corner slot clue are left out and
  // through_hole_clue becomes the head.
  const bool holes = HolesOn(), slots = SlotsOn(), sub = !SubOff();
  const bool blind = BlindOn(), thru = ThruOn();
  feature_clue* head = nullptr;
  feature_clue* last = nullptr;
  // The argument is constructed with the old last before this body runs, so the new clue is
  // already linked behind the tail when last moves on to it.
  auto add = [&](feature_clue* clue) {
    last = clue;
    if (!head) head = clue;
  };
  if (!sub || blind) add(new blind_fea_clue(last));
  if (slots && (!sub || (thru && blind))) add(new depression_corner_slot_clue(last));
  if (C::getMultipleOpeningBlindPocket() != 0 && slots && (!sub || (thru && blind)))
    add(new open_blind_slot_multiple_opening_groove_clue(last));
  if (holes && (!sub || thru)) add(new through_hole_clue(last));
  if (slots && (!sub || thru)) add(new tsl_tcsl_clue(last));
  if (C::getGenThruFeatureTypePreference() != 0 && (!sub || thru)) add(new generic_thru_clue(last));
  if (holes && (!sub || thru) && C::getVirtualThruHoleFeatureTypePreference() != 0)
    add(new vth_clue(last));
  if (C::getNewVirtualFeatureTypePreference() != 0 && slots && (!sub || blind))
    add(new vb_slot_cslot_clue(last));
  // Tests the blind control alone, whereas the blind clue is also built when only the double blind
  // control is set.
  if (holes && (!sub || C::getBlindType() != 0)) add(new vbh_clue(last));
  if (C::getGenericBlindHoleFeatureTypePreference() != 0 && holes &&
      (!sub || C::getBlindType() != 0))
    add(new gbh_clue(last));
  // The run is set once the chain is complete, since the constructors do not take it; completions
  // read it through run().
  for (feature_clue* clue = head; clue; clue = clue->next()) clue->set_run(run);
  return head;
}

// Must start at the head, because deleting a clue does not unlink it from its neighbours. Null is
// accepted and does nothing.
void afr_delete_clue_chain(feature_clue* head) {
  while (head) {
    feature_clue* next = head->next();
    if (afr_current_clue == head) afr_current_clue = nullptr;
    delete head;
    head = next;
  }
}

// Returns the full length even when it exceeds max: for five clues and a max of 3, three kinds are
// written and 5 is returned. With kinds null it just counts.
int afr_clue_chain_kinds(const feature_clue* head, int* kinds, int max) {
  int n = 0;
  for (; head; head = head->next(), ++n)
    if (kinds && n < max) kinds[n] = head->clue_kind();
  return n;
}

int afr_clue_chain_accepts(AFR_FACE* face) {
  return afr_current_clue && afr_current_clue->accepted_by_chain(face) ? 1 : 0;
}

// ---- Senses and orderings ----

int afr_loop_is_hole_rim(AFR_LOOP* loop) {
  if (!loop || !loop->GetFirst()) return 0;
  // A single coedge closes on itself, like a full circle.
  if (loop->CoedgeCount() == 1) return 1;
  AFR_COEDGE* first = loop->GetFirst();
  AFR_COEDGE* second = first->GetNext();
  if (!second) return 0;
  AFR_FACE* a = first->GetFaceAcross();
  // Covers a rim split in two, such as two half circles that border the same wall face.
  if (!a || a != second->GetFaceAcross()) return 0;
  if (a->IsClosed()) return 1;
  if (IsPlanar(a)) return 0;
  AFR_Lin_List neighbours;
  AFR_FACE* owner = loop->GetFace();
  if (!owner) return 0;
  owner->GetAdjacentFaces(neighbours, 1, 0, nullptr);
  return neighbours.num_entry() == 1 ? 1 : 0;
}

int afr_face_volume_sense(AFR_FACE* face) {
  if (!face) return 2;
  // A face of this type has a sense only if the blind clue would accept it, so the answer depends
  // on the controls and the current pass. The probe has no previous clue and therefore does not
  // touch the live chain.
  if (face->GetFaceType() == CEF) {
    blind_fea_clue probe(nullptr);
    if (!probe.accepts(face, nullptr)) return 2;
  }
  AFR_LOOP* loop = face->GetLoops();
  if (!loop || !loop->GetFirst()) return 2;
  // Convexity 0 becomes a depression and 1 a protrusion; any other value is undecided.
  auto sense = [](int convexity) { return convexity == 0 ? 0 : convexity == 1 ? 1 : 2; };
  if (afr_loop_is_hole_rim(loop)) return sense(loop->GetFirst()->GetEdgeConvexity());
  AFR_Lin_List neighbours;
  face->GetAdjacentFaces(neighbours, 0, 0, nullptr);
  for (int i = 0; i < neighbours.num_entry(); ++i) {
    auto* n = static_cast<AFR_FACE*>(neighbours[i]);
    // The first neighbour with dfs0 equal to 1 decides alone; later ones are not consulted even if
    // this pair comes out undecided.
    if (n && n->GetDfs0() == 1) return sense(GetFacePairConvexity(face, n));
  }
  return 2;
}

void afr_sort_candidates(AFR_Lin_List& list, int (*compare)(const void*, const void*)) {
  const int n = list.num_entry();
  if (n < 2) return;
  if (!compare) compare = afr_compare_candidates;
  std::vector<void*> items(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) items[static_cast<size_t>(i)] = list[i];
  {
    // Lives in its own block so that the cached senses are gone as soon as the sort is done.
    SensesDuringSort senses;
    std::stable_sort(items.begin(), items.end(),
                     [compare](void* a, void* b) { return compare(&a, &b) < 0; });
  }
  // The list is emptied only after the sort has finished, so a comparison that throws leaves it as
  // it was.
  list.clear();
  for (void* item : items) list.push(item);
}

int afr_compare_candidates(const void* pa, const void* pb) {
  AFR_FACE* a = Slot(pa);
  AFR_FACE* b = Slot(pb);
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  // The clue type outranks all other keys, so faces of the lowest type value are worked first once
  // the list is reversed.
  if (a->GetClueType() != b->GetClueType()) return a->GetClueType() < b->GetClueType() ? -1 : 1;
  if (SensesFirst()) {
    int r = CompareSense(a, b);
    if (r != 0) return r;
    if (a->GetDts1() != b->GetDts1()) return a->GetDts1() < b->GetDts1() ? -1 : 1;
    if (fr::core::FilletedFeatureOn()) {
      bool sa = SupportsNeighbourBlend(a), sb = SupportsNeighbourBlend(b);
      // A face that supports a neighbouring blend sorts behind one that does not, and after the
      // reversal it is popped later.
      if (sa != sb) return sa ? 1 : -1;
    }
  } else if (a->GetDts1() != b->GetDts1()) {
    return a->GetDts1() < b->GetDts1() ? -1 : 1;
  }
  return ByNumberDescending(a, b);
}
