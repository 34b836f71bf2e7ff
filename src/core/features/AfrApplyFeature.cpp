#include "base/geometry/FRBox.h"
#include "base/geometry/FRConstants.h"
#include "core/AfrAdjacency.h"
#include "core/AfrBody.h"
#include "core/AfrCflData.h"
#include "core/AfrCoedge.h"
#include "core/AfrFace.h"
#include "core/AfrLoop.h"
#include "core/control/AfrControls.h"
#include "core/control/AfrGlobals.h"
#include "core/control/AfrSession.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/features/AfrClueFaceSet.h"
#include "core/recognition/AfrClueChain.h"
#include "core/recognition/AfrNotify.h"
#include "kernel/fr_face_loops.h"
#include "kernel/fr_pcurves.h"
#include "kernel/pk_session.h"
#include "kernel/pk_topology.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

double BoxVolume(const FRBox& box) {
  double v = 1.0;
  for (int i = 0; i < 3; ++i) v *= std::max(0.0, box.high()[i] - box.low()[i]);
  return v;
}

// Unites (depression) or subtracts (protrusion) the solid; a subtraction that does not lower
// the volume failed (a change that cannot be measured does not count against it). The solid
// is consumed on success. A feature's solid is bounded by its faces and by surfaces of the
// faces round it, so it meets the part only where faces coincide. The kernel measures the
// change on the faces the subtraction changed, not over the whole part.
int Combine(MOD_BODY& part, MOD_BODY& solid, int volumeType) {
  if (volumeType == VOLUME_PROTRUSION) {
    double change = 0.0;
    if (!part.subtract(solid, MDL_BOOLEAN_MEETING::coincident, &change)) return 0;
    return change >= 0.0 ? 0 : 1;
  }
  return part.unite(solid, MDL_BOOLEAN_MEETING::coincident);
}

// ---- Blend data round a change (chamfers and fillets looked through) ----

AFR_Lin_List& ListOf(AFR_CFL_DATA& data, int which) {
  return which == 0 ? data.Side1() : which == 1 ? data.Side2() : data.Cross();
}

// Points on the shared faces, taken before the change: a shared face that vanishes is
// matched to the face that covers its point afterwards.
void RecordPositions(AFR_CLUE_FACESET& set) {
  if (!fr::core::FilletedFeatureOn()) return;
  for (int i = 0; i < set.GetSharedCount(); ++i) {
    AFR_FACE* face = set.GetSharedFace(i);
    if (face && !face->GetFace().isNULL())
      set.GetFacePositions()[face] = face->GetFace().getPointOnFace();
  }
}

// Each vanished shared face whose point now lies on a surviving or new face is replaced by
// that face and marked so.
void MapReplacedFaces(AFR_CLUE_FACESET& set, const AFR_Lin_List& vanished,
                      const AFR_Lin_List& candidates) {
  for (int i = 0; i < vanished.num_entry(); ++i) {
    AFR_FACE* v = GetListEntry(vanished, i);
    if (!set.GetSharedFaces().find(v)) continue;
    FRPosition point;
    if (!set.GetFacePositions().Lookup(v, point)) break;
    for (int k = 0; k < candidates.num_entry(); ++k) {
      AFR_FACE* c = GetListEntry(candidates, k);
      if (!c || c == v || vanished.find(c) || c->GetFace().isNULL()) continue;
      if (c->GetFace().isOnFace(point, 0)) {
        set.GetFaceReplacements()[v] = c;
        v->SetReplaced(1);
        break;
      }
    }
  }
}

// The blend records name their support and cross faces: names of faces that were replaced
// pass to their replacements, a blend face replaced by another hands its lists on, and no
// list keeps a created or vanished face (their records are about to be deleted). The blend
// faces whose lists took replacements are added to moved, but for those about to be deleted
// (a round that vanished with the walls beside it).
void MoveBlendData(AFR_CLUE_FACESET& set, AFR_BODY& body, const AFR_Lin_List& vanished,
                   AFR_Lin_List& moved) {
  auto& replacements = set.GetFaceReplacements();
  auto replacementOf = [&](AFR_FACE* face) {
    AFR_FACE* r = nullptr;
    return replacements.Lookup(face, r) ? r : nullptr;
  };
  const AFR_Lin_List& created = set.GetCreatedFaces();
  AFR_Lin_List neighbourBlends, replacementBlends, mapped;
  auto pos = replacements.GetStartPosition();
  while (pos) {
    AFR_FACE* v = nullptr;
    AFR_FACE* r = nullptr;
    replacements.GetNextAssoc(pos, v, r);
    mapped.push(v);
    // The blend faces themselves, not the faces seen through them.
    for (AFR_LOOP* loop = v->GetLoops(); loop; loop = loop->GetNext()) {
      AFR_COEDGE* first = loop->GetFirst();
      AFR_COEDGE* c = first;
      do {
        AFR_FACE* n = c ? c->GetFaceAcross() : nullptr;
        if (n && n->GetCflData() && !replacements.Contains(n) && !created.find(n) &&
            !vanished.find(n))
          neighbourBlends.add(n);
        c = c ? c->GetNext() : nullptr;
      } while (c && c != first);
    }
    if (r && r->GetCflData()) replacementBlends.add(r);
  }
  for (int i = 0; i < neighbourBlends.num_entry(); ++i) {
    AFR_CFL_DATA& data = *GetListEntry(neighbourBlends, i)->GetCflData();
    for (int which = 0; which < 3; ++which) {
      AFR_Lin_List& list = ListOf(data, which);
      for (int k = list.num_entry() - 1; k >= 0; --k) {
        AFR_FACE* r = replacementOf(GetListEntry(list, k));
        if (!r) continue;
        (void)list.remove(k);
        list.add(r);
      }
    }
  }
  for (int i = 0; i < replacementBlends.num_entry(); ++i) {
    AFR_FACE* r = GetListEntry(replacementBlends, i);
    AFR_CFL_DATA& into = *r->GetCflData();
    const AFR_Lin_List former1 = into.Side1();
    const AFR_Lin_List former2 = into.Side2();
    for (int m = 0; m < mapped.num_entry(); ++m) {
      AFR_FACE* v = GetListEntry(mapped, m);
      if (replacementOf(v) != r || !v->GetCflData()) continue;
      for (int which = 0; which < 3; ++which) {
        const AFR_Lin_List& from = ListOf(*v->GetCflData(), which);
        for (int k = 0; k < from.num_entry(); ++k) {
          AFR_FACE* f = GetListEntry(from, k);
          if (f && !f->GetReplaced() && f != r) ListOf(into, which).add(f);
        }
      }
    }
    into.RemoveSide1Faces(former2);
    into.RemoveSide2Faces(former1);
  }
  auto dropFrom = [](AFR_FACE* blend, const AFR_Lin_List& faces) {
    if (!blend || !blend->GetCflData()) return;
    blend->GetCflData()->RemoveSide1Faces(faces);
    blend->GetCflData()->RemoveSide2Faces(faces);
    blend->GetCflData()->RemoveCrossFaces(faces);
  };
  moved.add(neighbourBlends);
  moved.add(replacementBlends);
  for (int i = 0; i < set.GetSharedCount(); ++i) dropFrom(set.GetSharedFace(i), created);
  for (int i = 0; i < set.GetCreatedCount(); ++i) dropFrom(set.GetCreatedFace(i), created);
  for (int i = 0; i < body.GetFaceCount(); ++i) dropFrom(body.GetFace(i), vanished);
  replacements.RemoveAll();
  set.GetFacePositions().RemoveAll();
}

// The body's update reads the blends beside the change again from their recognised supports,
// which name faces of the caller's body; a face that took over from a vanished support is
// not among those. The moved lists are kept by kernel face, and after the update each face
// still bordering its blend and named by none of the blend's lists is given back.
struct MovedBlend {
  int blend = 0;
  std::vector<int> lists[3];
};

std::vector<MovedBlend> KeepMoved(const AFR_Lin_List& moved) {
  std::vector<MovedBlend> kept;
  for (int i = 0; i < moved.num_entry(); ++i) {
    AFR_FACE* blend = GetListEntry(moved, i);
    if (!blend || !blend->GetCflData()) continue;
    MovedBlend entry;
    entry.blend = blend->GetFace().data();
    for (int which = 0; which < 3; ++which) {
      const AFR_Lin_List& list = ListOf(*blend->GetCflData(), which);
      for (int k = 0; k < list.num_entry(); ++k)
        if (AFR_FACE* f = GetListEntry(list, k)) entry.lists[which].push_back(f->GetFace().data());
    }
    kept.push_back(std::move(entry));
  }
  return kept;
}

void RestoreMoved(const std::vector<MovedBlend>& kept, const AFR_BODY& body) {
  for (const MovedBlend& entry : kept) {
    AFR_FACE* blend = body.FindFace(MOD_FACE(entry.blend));
    if (!blend || !blend->GetCflData()) continue;
    AFR_CFL_DATA& data = *blend->GetCflData();
    MODENT_LIST adjacent;
    (void)blend->GetFace().get_adjacent_faces(adjacent);
    std::set<int> bordering;
    for (int k = 0; k < adjacent.num_ents(); ++k) bordering.insert(adjacent.get(k));
    for (int which = 0; which < 3; ++which) {
      for (int tag : entry.lists[which]) {
        AFR_FACE* face = body.FindFace(MOD_FACE(tag));
        if (!face || !bordering.count(tag) || data.Side1().find(face) || data.Side2().find(face) ||
            data.Cross().find(face))
          continue;
        ListOf(data, which).add(face);
      }
    }
  }
}

// ---- The side loop option ----

AFR_LOOP* ThirdLoop(AFR_FACE* face) {
  AFR_LOOP* first = face->GetLoops();
  AFR_LOOP* second = first ? first->GetNext() : nullptr;
  return second ? second->GetNext() : nullptr;
}

// A wall that another face's end runs into carries that end as a loop of its own: filling
// the wall ends it. A face whose outer loop it was is read again from the body (its record
// goes); with removal allowed, a face that met the wall in an inner loop loses that loop
// and becomes a shared face; the faces across a loop of several edges become shared. With
// the ring option, the faces round each wall's first two loops other than walls and first
// end faces become shared too.
void ApplySideLoopOption(AFR_CLUE_FACESET& set, AFR_BODY& body, int allowRemoval) {
  const AFR_FEATURE_DESC& desc = set.GetDesc();
  // The walls as they were: a face across one may be a later wall whose record goes.
  const AFR_Lin_List sides = set.GetSideFaces();
  auto gone = [&](AFR_FACE* p) { return !set.GetSideFaces().find(p); };
  if (desc.sideLoopOption == 1) {
    for (int i = 0; i < sides.num_entry(); ++i) {
      AFR_FACE* p = GetListEntry(sides, i);
      if (!p) break;
      if (gone(p) || p->GetDts3() < 1) continue;
      AFR_LOOP* third = ThirdLoop(p);
      if (!third || !third->GetFirst()) break;
      if (third->CoedgeCount() == 1) {
        AFR_FACE* q = third->GetFirst()->GetFaceAcross();
        AFR_LOOP* b = nullptr;
        if (!q || !FindCommonCoedge(q, p, &b) || !b) break;
        if (b->IsExternal()) {
          p->RemoveLoop(third);
          set.ForgetFace(q);
          (void)body.RemoveFace(q);
        } else if (allowRemoval) {
          q->RemoveLoop(b);
          p->RemoveLoop(third);
          q->CountEdges();
          q->CountInnerLoops();
          set.AddSharedFace(q);
        }
      } else {
        AFR_COEDGE* first = third->GetFirst();
        for (AFR_COEDGE* r = first; r; r = r->GetNext() == first ? nullptr : r->GetNext())
          set.AddSharedFace(r->GetFaceAcross());
      }
    }
  }
  if (desc.sideRingOption == 1) {
    for (int i = 0; i < sides.num_entry(); ++i) {
      AFR_FACE* p = GetListEntry(sides, i);
      if (!p) return;
      if (gone(p)) continue;
      AFR_LOOP* loops[2] = {p->GetLoops(), p->GetLoops() ? p->GetLoops()->GetNext() : nullptr};
      for (AFR_LOOP* loop : loops) {
        AFR_COEDGE* first = loop ? loop->GetFirst() : nullptr;
        if (!first) return;
        for (AFR_COEDGE* r = first; r; r = r->GetNext() == first ? nullptr : r->GetNext()) {
          AFR_FACE* n = r->GetFaceAcross();
          if (!n) return;
          if (!sides.find(n) && !set.GetFirstEndFaces().find(n)) set.AddSharedFace(n);
        }
      }
    }
  }
}

// ---- Bringing the face model in line with the changed body ----

// The faces whose numbers read the changed ones: the listed faces and those across their
// kernel edges, once each; across a chamfer or fillet looked through, also the faces beyond
// it, whose numbers see the changed faces through it.
AFR_Lin_List WithKernelNeighbours(const AFR_BODY& body, const AFR_Lin_List& faces) {
  AFR_Lin_List all = faces;
  // A plate's top face borders every fill: a set, not a search of the list, keeps each of
  // its hundreds of neighbours once.
  std::unordered_set<AFR_FACE*> listed, blendsListed;
  for (int i = 0; i < all.num_entry(); ++i) listed.insert(GetListEntry(all, i));
  auto addAcross = [&](const MOD_FACE& face, AFR_Lin_List* blends) {
    MODENT_LIST adjacent;
    face.get_adjacent_faces(adjacent);
    for (int k = 0; k < adjacent.num_ents(); ++k) {
      AFR_FACE* n = body.FindFace(MOD_FACE(adjacent.get(k)));
      if (!n) continue;
      if (listed.insert(n).second) all.push(n);
      if (blends && n->IsCflMarked() && blendsListed.insert(n).second) blends->push(n);
    }
  };
  const int ring = all.num_entry();
  AFR_Lin_List blends;
  for (int i = 0; i < ring; ++i) addAcross(GetListEntry(all, i)->GetFace(), &blends);
  for (int i = 0; i < blends.num_entry(); ++i)
    addAcross(GetListEntry(blends, i)->GetFace(), nullptr);
  return all;
}

// The last steps of either path: the listed faces classified again (their loop records
// rebuilt from the kernel where they may have changed, or kept where the in-place path
// already edited them), blend lists given back, the DFS 3 numbers and types of the faces,
// and the faces next to the shared faces as the neighbourhood to refresh. Without keepLoops
// the first `changed` faces changed; the others are there for their numbers.
void FinishResync(AFR_CLUE_FACESET& set, AFR_BODY& body, AFR_Lin_List& all,
                  const AFR_Lin_List& moved, bool keepLoops, int changed) {
  const std::vector<MovedBlend> kept = KeepMoved(moved);
  if (keepLoops) {
    (void)body.UpdateKeepingLoops(all);
  } else {
    // A record whose face changed kind is replaced (a dome made whole again by the fill's
    // merge): the set must hold the fresh one, not the one deleted.
    std::vector<AFR_FACE*> before;
    for (int i = 0; i < all.num_entry(); ++i) before.push_back(GetListEntry(all, i));
    (void)body.UpdateAround(all, changed);
    for (int i = 0; i < all.num_entry(); ++i) {
      AFR_FACE* const now = GetListEntry(all, i);
      if (now != before[static_cast<size_t>(i)])
        set.ReplaceFace(before[static_cast<size_t>(i)], now);
    }
  }
  RestoreMoved(kept, body);
  for (int i = 0; i < all.num_entry(); ++i) {
    AFR_FACE* face = GetListEntry(all, i);
    face->ComputeDfs3();
    face->ClassifyType();
  }
  // The faces the refresh starts from: those across the outer loop of each shared face,
  // the last shared face first.
  AFR_Lin_List& neighbours = set.GetNeighbourFaces();
  neighbours.clear();
  for (int i = set.GetSharedCount() - 1; i >= 0; --i) {
    AFR_FACE* s = set.GetSharedFace(i);
    if (s) (void)s->GetAdjacentFaces(neighbours, 0, 0, nullptr);
  }
}

// Records of faces gone, records for faces new, and the survivors round either rebuilt from
// the kernel.
void ResyncGeneral(AFR_CLUE_FACESET& set, AFR_BODY& body, const MOD_BODY& part) {
  MODENT_LIST now;
  part.all_faces(now);
  std::set<int> present;
  for (int i = 0; i < now.num_ents(); ++i) present.insert(now.get(i));
  AFR_Lin_List vanished, fresh, rebuild;
  for (int i = 0; i < body.GetFaceCount(); ++i) {
    AFR_FACE* face = body.GetFace(i);
    if (face && !present.count(face->GetFace().data())) vanished.push(face);
  }
  for (int i = 0; i < now.num_ents(); ++i) {
    MOD_FACE kernelFace(now.get(i));
    if (body.FindFace(kernelFace)) continue;
    AFR_FACE* record = AFR_BODY::MakeFace(kernelFace);
    if (!record) continue;
    body.AddFace(record);
    fresh.push(record);
  }
  auto collectAround = [&](AFR_FACE* face) {
    AFR_Lin_List around;
    face->GetAdjacentFaces(around, 1, 0, nullptr);
    for (int k = 0; k < around.num_entry(); ++k) {
      AFR_FACE* n = GetListEntry(around, k);
      if (n && !vanished.find(n) && !fresh.find(n)) rebuild.add(n);
    }
  };
  for (int i = 0; i < vanished.num_entry(); ++i) collectAround(GetListEntry(vanished, i));
  for (int i = 0; i < set.GetSharedCount(); ++i) {
    AFR_FACE* s = set.GetSharedFace(i);
    if (s && !vanished.find(s)) rebuild.add(s);
  }
  AFR_Lin_List moved;
  if (fr::core::FilletedFeatureOn()) {
    AFR_Lin_List candidates;
    for (int i = 0; i < set.GetSharedCount(); ++i) candidates.add(set.GetSharedFace(i));
    candidates.add(fresh);
    MapReplacedFaces(set, vanished, candidates);
    MoveBlendData(set, body, vanished, moved);
  }
  for (int i = vanished.num_entry() - 1; i >= 0; --i) {
    set.ForgetFace(GetListEntry(vanished, i));
    (void)body.RemoveFace(GetListEntry(vanished, i));
  }
  // The new faces' kernel neighbours survive with loops that changed.
  for (int i = 0; i < fresh.num_entry(); ++i) {
    MODENT_LIST adjacent;
    GetListEntry(fresh, i)->GetFace().get_adjacent_faces(adjacent);
    for (int k = 0; k < adjacent.num_ents(); ++k) {
      AFR_FACE* n = body.FindFace(MOD_FACE(adjacent.get(k)));
      if (n && !fresh.find(n)) rebuild.add(n);
    }
  }
  AFR_Lin_List start = fresh;
  start.add(rebuild);
  AFR_Lin_List all = WithKernelNeighbours(body, start);
  FinishResync(set, body, all, moved, false, start.num_entry());
}

bool InPart(const AFR_FACE* face, const MOD_BODY& part) {
  return face && !face->GetFace().isNULL() && face->GetFace().body().data() == part.data();
}

// Loops by tag, each with its coedge count, sorted by tag once filled. A plate's top face
// holds thousands of loops and is read after every fill: a hash map took a node for each.
class LoopCounts {
 public:
  void reserve(size_t n) { entries_.reserve(n); }
  void clear() { entries_.clear(); }
  // A loop set again keeps its last count.
  void set(int loop, int count) { entries_.emplace_back(loop, count); }
  void seal() {
    // The kernel lists a face's loops mostly in the order their tags were issued.
    const auto below = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (std::adjacent_find(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
          return a.first >= b.first;
        }) == entries_.end())
      return;
    std::stable_sort(entries_.begin(), entries_.end(), below);
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (kept > 0 && entries_[kept - 1].first == entries_[i].first) {
        entries_[kept - 1] = entries_[i];
      } else {
        entries_[kept++] = entries_[i];
      }
    }
    entries_.resize(kept);
  }
  // The loop's count, null when the loop is not there.
  [[nodiscard]] const int* find(int loop) const {
    size_t next = entries_.size();
    return findAfter(loop, next);
  }
  // As find, for loops asked mostly in the order the kernel lists them: next is one past
  // where the last one found lay, and is looked at first.
  [[nodiscard]] const int* findAfter(int loop, size_t& next) const {
    if (next < entries_.size() && entries_[next].first == loop) return &entries_[next++].second;
    const auto it =
        std::lower_bound(entries_.begin(), entries_.end(), loop,
                         [](const std::pair<int, int>& e, int key) { return e.first < key; });
    if (it == entries_.end() || it->first != loop) return nullptr;
    next = static_cast<size_t>(it - entries_.begin()) + 1;
    return &it->second;
  }
  [[nodiscard]] size_t size() const { return entries_.size(); }

 private:
  std::vector<std::pair<int, int>> entries_;
};

// The face's loops, each with its number of coedges where its fins tell it (-1 for a lone
// fin without a partner, which may mark an apex). Asked of a plate's top face after every
// fill: straight from the kernel, without a list entry per loop. A lone fin with a partner
// (a through hole's circle) is one coedge, as the modeler counts it. False when the face has
// a loop without fins, which counts or not by the face's type as the modeler's list of loops
// says.
bool KernelLoopsOf(const MOD_FACE& face, LoopCounts& coedges) {
  int n = 0;
  PK_LOOP_t* loops = nullptr;
  int* counts = nullptr;
  if (FR_KERNEL_FACE_ask_loop_coedges(face.data(), &n, &loops, &counts) != PK_ERROR_no_errors)
    return false;
  bool finless = false;
  coedges.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n && !finless; ++i) {
    finless = counts[i] == 0;
    coedges.set(loops[i], counts[i]);
  }
  (void)PK_MEMORY_free(loops);
  (void)PK_MEMORY_free(counts);
  coedges.seal();
  return !finless;
}

// Calls visit(coedge, partner) for every coedge of the created faces' loops (partner may be
// null). False, stopping there, when a partner does not point back to its coedge: then only a
// walk over the bordering loops finds which run along a created face.
template <class Visit>
bool WalkCreatedCoedges(const AFR_Lin_List& created, Visit visit) {
  for (int i = 0; i < created.num_entry(); ++i) {
    for (AFR_LOOP* loop = GetListEntry(created, i)->GetLoops(); loop; loop = loop->GetNext()) {
      AFR_COEDGE* const first = loop->GetFirst();
      for (AFR_COEDGE* c = first; c;) {
        AFR_COEDGE* const partner = c->GetPartner();
        if (partner && partner->GetPartner() != c) return false;
        visit(c, partner);
        c = c->GetNext();
        if (c == first) break;
      }
    }
  }
  return true;
}

// For a face a fill rebuilt without whole loops of it (the kernel keeping its other loops as
// they were), whether the loops of the face model along created faces run along them alone
// and are those loops; none when the kernel says no such thing of the face. along holds, in
// order, every loop of the bordering faces with a coedge along a created face.
template <class IsCreated>
std::optional<bool> LeftOutLoopsFit(const AFR_FACE& face, const std::vector<const AFR_LOOP*>& along,
                                    const IsCreated& isCreated) {
  int n = 0;
  PK_LOOP_t* loops = nullptr;
  if (FR_KERNEL_FACE_ask_loops_left_out(face.GetFace().data(), &n, &loops) != PK_ERROR_no_errors ||
      n < 0) {
    (void)PK_MEMORY_free(loops);
    return std::nullopt;
  }
  std::vector<int> leftOut(loops, loops + n);
  (void)PK_MEMORY_free(loops);
  std::vector<int> gone;
  for (const AFR_LOOP* loop : along) {
    if (loop->GetFace() != &face) continue;
    if (loop->IsExternal() || loop == face.GetLoops()) return false;
    const AFR_COEDGE* first = loop->GetFirst();
    for (const AFR_COEDGE* r = first; r; r = r->GetNext() == first ? nullptr : r->GetNext()) {
      if (!isCreated(r->GetFaceAcross())) return false;
    }
    gone.push_back(loop->GetLoop().data());
  }
  std::sort(gone.begin(), gone.end());
  std::sort(leftOut.begin(), leftOut.end());
  return gone == leftOut;
}

// Whether the change only took the created faces away, each face that bordered them losing
// whole inner loops and nothing else: then the face model follows by dropping those loops
// and records, without reading the kernel's loops again. Every face that bordered a created
// face is listed in bordering. A face that lost part of a loop (the kernel then merges the
// edges either side of the gap), an outer loop, or gained a loop or an edge leaves the
// general path to do it.
bool SimplePathFits(const AFR_CLUE_FACESET& set, const AFR_BODY& body, const MOD_BODY& part,
                    AFR_Lin_List& bordering) {
  AFR_Lin_List created;
  for (int i = 0; i < set.GetCreatedCount(); ++i) {
    AFR_FACE* c = set.GetCreatedFace(i);
    if (!c || set.GetSharedFaces().find(c) || InPart(c, part)) return false;
    (void)created.add(c);
  }
  if (part.num_faces() + created.num_entry() != body.GetFaceCount()) return false;
  // Asked of every coedge of every bordering face: a scan of a few created faces costs less
  // than the list's hashed lookup.
  std::vector<const AFR_FACE*> createdFaces;
  for (int i = 0; i < created.num_entry(); ++i) createdFaces.push_back(GetListEntry(created, i));
  const auto isCreated = [&createdFaces, &created](AFR_FACE* face) {
    if (createdFaces.size() > 16) return created.find(face) != 0;
    return std::find(createdFaces.begin(), createdFaces.end(), face) != createdFaces.end();
  };
  for (int i = 0; i < created.num_entry(); ++i) {
    AFR_Lin_List around;
    (void)GetListEntry(created, i)->GetAdjacentFaces(around, 1, 0, nullptr);
    for (int k = 0; k < around.num_entry(); ++k) {
      AFR_FACE* n = GetListEntry(around, k);
      if (n && !created.find(n)) (void)bordering.add(n);
    }
  }
  for (int i = 0; i < set.GetSharedCount(); ++i)
    if (!InPart(set.GetSharedFace(i), part)) return false;
  // The bordering loops that run along a created face, found from the created faces' side
  // where every partner points back: the others have no coedge along one, and are not
  // walked across (a plate's top holds a loop for each hole left).
  // Sorted, to be asked of every loop of a bordering face.
  std::vector<const AFR_LOOP*> along;
  const bool fromCreated = WalkCreatedCoedges(created, [&along](AFR_COEDGE*, AFR_COEDGE* partner) {
    if (partner && partner->GetLoop()) along.push_back(partner->GetLoop());
  });
  std::sort(along.begin(), along.end(), std::less<>());
  along.erase(std::unique(along.begin(), along.end()), along.end());
  for (int i = 0; i < bordering.num_entry(); ++i) {
    AFR_FACE* face = GetListEntry(bordering, i);
    if (!InPart(face, part)) return false;
    // A face the fill rebuilt without whole loops of it, keeping the others as they were:
    // the loops that go must be those, and the others are not read (a plate's top holds one
    // for each hole left).
    if (fromCreated) {
      if (const std::optional<bool> fits = LeftOutLoopsFit(*face, along, isCreated)) {
        if (!*fits) return false;
        continue;
      }
    }
    LoopCounts kernelLoops;  // loop -> its coedges, -1 when not known
    if (!KernelLoopsOf(face->GetFace(), kernelLoops)) {
      kernelLoops.clear();
      MODENT_LIST loops;
      (void)face->GetFace().all_loops(loops);
      for (int k = 0; k < loops.num_ents(); ++k) kernelLoops.set(loops.get(k), -1);
      kernelLoops.seal();
    }
    int kept = 0;
    size_t next = 0;
    for (AFR_LOOP* loop = face->GetLoops(); loop; loop = loop->GetNext()) {
      int count = 0, gone = 0;
      AFR_COEDGE* first = loop->GetFirst();
      if (fromCreated && !std::binary_search(along.begin(), along.end(), loop, std::less<>())) {
        count = loop->CoedgeCount();
      } else {
        for (AFR_COEDGE* r = first; r; r = r->GetNext() == first ? nullptr : r->GetNext()) {
          ++count;
          if (isCreated(r->GetFaceAcross())) ++gone;
        }
      }
      if (gone == 0) {
        const int* known = kernelLoops.findAfter(loop->GetLoop().data(), next);
        if (!known || (*known >= 0 ? *known : loop->GetLoop().num_coedges()) != count) return false;
        ++kept;
      } else if (gone < count || loop->IsExternal() || loop == face->GetLoops()) {
        return false;
      }
    }
    if (kept != static_cast<int>(kernelLoops.size())) return false;
  }
  return true;
}

// What a neighbour's numbers and type read of a face: its simple-face number, whether it
// is a quadrilateral or a blend, its concave vertex chains, and a blend's edge count.
struct SeenFromAround {
  int dfs0 = 0, quad = 0, blend = 0, dts6 = 0, dts1 = 0;
  bool operator==(const SeenFromAround& o) const {
    return dfs0 == o.dfs0 && quad == o.quad && blend == o.blend && dts6 == o.dts6 && dts1 == o.dts1;
  }
};

std::vector<SeenFromAround> SeenFromAroundOf(const AFR_Lin_List& faces) {
  std::vector<SeenFromAround> seen;
  seen.reserve(static_cast<size_t>(faces.num_entry()));
  for (int i = 0; i < faces.num_entry(); ++i) {
    const AFR_FACE* f = GetListEntry(faces, i);
    const int blend = f->IsCflMarked();
    seen.push_back({f->GetDfs0(), f->IsQuadFace(), blend, f->GetDts6(), blend ? f->GetDts1() : 0});
  }
  return seen;
}

bool AllTyped(const AFR_BODY& body, const AFR_Lin_List& faces) {
  for (int i = 0; i < faces.num_entry(); ++i)
    if (body.GetUnclassifiedFaces().find(GetListEntry(faces, i))) return false;
  return true;
}

// The loops of the bordering faces whose first coedge runs along a created face, found from
// the created faces' side: a plate's top borders every fill and holds a loop for each hole
// left, and walking them all made the fills quadratic. False when a created coedge's partner
// does not point back to it; then only a walk over the bordering loops finds them all.
bool LoopsAlongCreated(const AFR_Lin_List& created, const AFR_Lin_List& bordering,
                       std::vector<AFR_LOOP*>& along) {
  return WalkCreatedCoedges(created, [&](AFR_COEDGE*, AFR_COEDGE* partner) {
    AFR_LOOP* const across = partner ? partner->GetLoop() : nullptr;
    if (across && across->GetFirst() == partner && bordering.find(across->GetFace()) &&
        created.find(partner->GetFaceAcross()) &&
        std::find(along.begin(), along.end(), across) == along.end()) {
      along.push_back(across);
    }
  });
}

// The simple path: the records of the created faces go, and the faces that bordered them
// drop the loops that bordered only them.
void ResyncInPlace(AFR_CLUE_FACESET& set, AFR_BODY& body, const AFR_Lin_List& bordering) {
  AFR_Lin_List created;
  for (int i = 0; i < set.GetCreatedCount(); ++i) (void)created.add(set.GetCreatedFace(i));
  AFR_Lin_List moved;
  if (fr::core::FilletedFeatureOn()) {
    AFR_Lin_List candidates;
    for (int i = 0; i < set.GetSharedCount(); ++i) candidates.add(set.GetSharedFace(i));
    MapReplacedFaces(set, created, candidates);
    MoveBlendData(set, body, created, moved);
  }
  ApplySideLoopOption(set, body, 1);
  // A created face the option read again has no record any more.
  created.clear();
  for (int i = 0; i < set.GetCreatedCount(); ++i) (void)created.add(set.GetCreatedFace(i));
  std::vector<AFR_LOOP*> along;
  if (LoopsAlongCreated(created, bordering, along)) {
    for (AFR_LOOP* loop : along) loop->GetFace()->RemoveLoop(loop);
  } else {
    for (int i = 0; i < bordering.num_entry(); ++i) {
      AFR_FACE* face = GetListEntry(bordering, i);
      AFR_LOOP* loop = face->GetLoops();
      while (loop) {
        AFR_LOOP* next = loop->GetNext();
        AFR_COEDGE* first = loop->GetFirst();
        if (first && created.find(first->GetFaceAcross())) face->RemoveLoop(loop);
        loop = next;
      }
    }
  }
  for (int i = created.num_entry() - 1; i >= 0; --i) {
    set.ForgetFace(GetListEntry(created, i));
    (void)body.RemoveFace(GetListEntry(created, i));
  }
  AFR_Lin_List start = bordering;
  for (int i = 0; i < set.GetSharedCount(); ++i) start.add(set.GetSharedFace(i));
  if (moved.num_entry() == 0) {
    // A plate's top face borders every fill: its hundreds of neighbours are read again only
    // when what they read of it changed.
    const std::vector<SeenFromAround> before = SeenFromAroundOf(start);
    FinishResync(set, body, start, moved, true, start.num_entry());
    if (SeenFromAroundOf(start) == before && AllTyped(body, start)) return;
  }
  AFR_Lin_List all = WithKernelNeighbours(body, start);
  FinishResync(set, body, all, moved, true, all.num_entry());
}

}  // namespace

int AFR_CLUE_FACESET::CheckVolumes(const MOD_BODY& part, const MOD_BODY& solid,
                                   int& consistent) const {
  const AFR_CLUE_FACESET& set = *this;
  MOD_BODY partCopy = part.copy();
  MOD_BODY solidCopy = solid.copy();
  double vp = 0.0, vs = 0.0, va = 0.0;
  bool ok = partCopy.volume(vp) != 0 && solidCopy.volume(vs) != 0;
  const int volumeType = set.GetDesc().volumeType;
  int changed = Combine(partCopy, solidCopy, volumeType);
  int result = 0;
  if (changed) {
    ok = ok && partCopy.volume(va) != 0;
    if (ok) {
      double tolerance = afr_controls::getVolToleranceFactor() * std::min(vp, vs);
      double expected = volumeType == VOLUME_DEPRESSION   ? va - vs
                        : volumeType == VOLUME_PROTRUSION ? va + vs
                                                          : 0.0;
      consistent = std::fabs(vp - expected) < tolerance ? 1 : 0;
      result = 1;
    }
  }
  if (!partCopy.isNULL()) (void)partCopy.delete_body();
  if (!solidCopy.isNULL()) (void)solidCopy.delete_body();
  return result;
}

int AFR_CLUE_FACESET::ApplyFeature(MOD_BODY solid, AFR_BODY* body, int resync) {
  AFR_CLUE_FACESET& set = *this;
  auto dropSolid = [&] {
    if (!solid.isNULL()) (void)solid.delete_body();
    return 0;
  };
  if (!body || solid.isNULL()) return dropSolid();
  MOD_BODY part = body->GetBody();
  const AFR_FEATURE_DESC& desc = set.GetDesc();

  if (desc.volumeType == VOLUME_PROTRUSION && desc.feaType != FEA_HOLE) {
    double half = BoxVolume(part.get_box()) * 0.5;
    double v2 = BoxVolume(solid.get_box());
    if (std::fabs(v2 - half) < FR_RESABS) {
      half *= 1000.0;
      v2 *= 1000.0;
    }
    if (v2 > half + FR_RESABS) return dropSolid();
  }
  if (afr_controls::getAfrVolumeIntrusionTest() == 1) {
    int consistent = 0;
    if (!set.CheckVolumes(part, solid, consistent)) consistent = 1;
    if (fr::core::NotifyAfr(FRAfrCallBackRows::AFR_VOLUME_INTRUSION_TEST, &consistent) == 0)
      return dropSolid();
  }

  const int mode = set.GetMode();
  // Loose side faces stay in the part: moved before the links are taken so that they keep
  // theirs.
  if (mode == 2) set.MoveLooseSideFaces();
  // The created faces lose their part links while the body changes; a failure gives them
  // back.
  std::vector<std::pair<MOD_FACE, MOD_FACE>> links;
  for (int i = 0; i < set.GetCreatedCount(); ++i) {
    AFR_FACE* face = set.GetCreatedFace(i);
    if (!face) continue;
    links.emplace_back(face->GetFace(), afr_get_partlink_face(face->GetFace()));
    afr_remove_partlink_face(face->GetFace());
  }

  RecordPositions(set);
  const int facesBefore = part.num_faces();
  int changed = Combine(part, solid, desc.volumeType);
  // A boolean that left every face of the feature where it was, and no face more or less,
  // changed nothing: the solid lay in the material (or outside it), so the feature is no fill
  // of this body, and taken as one it would be found again at once.
  if (changed && !links.empty() && part.num_faces() == facesBefore) {
    MODENT_LIST now;
    part.all_faces(now);
    std::unordered_set<int> alive;
    for (int i = 0; i < now.num_ents(); ++i) alive.insert(now.get(i));
    bool allAlive = true;
    for (const auto& link : links) allAlive = allAlive && alive.count(link.first.data()) != 0;
    if (allAlive) changed = 0;
  }
  if (!changed && (mode == 0 || mode == 1) && desc.feaSubType == FEA_BLIND &&
      (desc.fscMethod == 1 || desc.feaType == FEA_GENERIC_HOLE)) {
    MODENT_LIST faces;
    for (const auto& link : links) faces.add(link.first.data());
    changed = part.delete_faces_heal(faces) ? 1 : 0;
  }
  if (!changed) {
    set.GetFacePositions().RemoveAll();
    (void)dropSolid();
    for (const auto& link : links)
      if (!link.second.isNULL()) afr_attach_partlink_face(link.first, link.second);
    return 0;
  }
  // The next feature's boolean runs over the whole changed body again.
  (void)FR_KERNEL_BODY_store_plane_pcurves(part.data());
  (void)fr::core::NotifyCommon(FRCommonCallBackRows::POST_SUPPRESSION, &part);

  AFR_Lin_List bordering;
  if (mode == 0 && resync != AFR_RESYNC_GENERAL && SimplePathFits(set, *body, part, bordering)) {
    ResyncInPlace(set, *body, bordering);
  } else {
    if (mode == 1 || mode == 3) ApplySideLoopOption(set, *body, 0);
    ResyncGeneral(set, *body, part);
  }
  return 1;
}

namespace {

// ---- The neighbourhood refresh ----

// The index of the face in the list, -1 when absent.
int IndexOf(const AFR_Lin_List& list, AFR_FACE* face) {
  int at = 0;
  return list.find(face, &at) ? at : -1;
}

bool Typed(const AFR_BODY& body, AFR_FACE* face) {
  return face && !body.GetUnclassifiedFaces().find(face);
}

// The number of outer loops, a plane counting as one.
int OuterLoopCount(const AFR_FACE* face) {
  if (face->GetSurfaceType() == 0) return 1;
  int count = 0;
  for (AFR_LOOP* loop = face->GetLoops(); loop; loop = loop->GetNext())
    if (loop->IsExternal()) ++count;
  return count;
}

bool ClassFits(const AFR_FACE* face) {
  const int outer = OuterLoopCount(face);
  return face->IsClosed() ? outer != 1 : outer <= 1;
}

// Classifies the records again from the kernel (with replace, as new records). A record
// the body replaced is deleted: the face set and the other lists lose it, and the new record
// takes its place in faces.
void ReclassifyFaces(AFR_CLUE_FACESET& set, AFR_BODY& body, AFR_Lin_List& faces, int replace,
                     std::initializer_list<AFR_Lin_List*> others) {
  if (faces.num_entry() == 0) return;
  std::vector<AFR_FACE*> before;
  for (int i = 0; i < faces.num_entry(); ++i) before.push_back(GetListEntry(faces, i));
  if (replace) {
    for (AFR_FACE* face : before) {
      set.ForgetFace(face);
      for (AFR_Lin_List* list : others) (void)list->remove_every(face);
    }
  }
  (void)body.Update(faces, replace);
  if (replace) return;
  // Pointers of deleted records are only compared here, never followed.
  for (int i = 0; i < faces.num_entry() && i < static_cast<int>(before.size()); ++i) {
    AFR_FACE* now = GetListEntry(faces, i);
    if (now == before[i]) continue;
    set.ForgetFace(before[i]);
    for (AFR_Lin_List* list : others) {
      for (int at = IndexOf(*list, before[i]); at >= 0; at = IndexOf(*list, before[i])) {
        (void)list->remove(at);
        (void)list->ins(now, at);
      }
    }
  }
}

}  // namespace

void AFR_CLUE_FACESET::RefreshNeighbourhood(AFR_BODY* body, feature_clue* clue, AFR_FACE* seed) {
  AFR_CLUE_FACESET& set = *this;
  if (!afr_glob_ptr || !afr_glob_ptr->queue() || !body) return;
  AFR_Lin_List& queue = *afr_glob_ptr->queue();
  auto accepted = [&](AFR_FACE* face) { return face && clue && clue->accepted_by_chain(face); };
  auto enqueue = [&](AFR_FACE* face) {
    if (accepted(face)) (void)queue.add(face);
  };

  AFR_Lin_List neighbours = set.GetNeighbourFaces();
  afr_sort_candidates(neighbours, nullptr);
  AFR_Lin_List shared = set.GetSharedFaces();
  if (seed) {
    // The seed is classified before the accepted faces round it among the neighbours, and
    // after those that follow it among the shared faces.
    const int n = IndexOf(neighbours, seed);
    if (n >= 0) {
      int to = n;
      while (to > 0 && accepted(GetListEntry(neighbours, to - 1))) --to;
      if (to != n) {
        (void)neighbours.remove(n);
        (void)neighbours.ins(seed, to);
      }
    }
    const int s = IndexOf(shared, seed);
    if (s >= 0) {
      int to = s;
      while (to + 1 < shared.num_entry() && accepted(GetListEntry(shared, to + 1))) ++to;
      if (to != s) {
        (void)shared.remove(s);
        (void)shared.ins(seed, to);
      }
    }
  }

  for (int i = neighbours.num_entry() - 1; i >= 0; --i) {
    AFR_FACE* face = GetListEntry(neighbours, i);
    if (!Typed(*body, face)) continue;
    face->ComputeDfs0();
    face->ComputeDfs1();
    face->ComputeDfs3();
  }
  for (int i = 0; i < shared.num_entry(); ++i) {
    AFR_FACE* face = GetListEntry(shared, i);
    if (!Typed(*body, face)) continue;
    face->ClassifyType();
    enqueue(face);
  }
  for (int i = neighbours.num_entry() - 1; i >= 0; --i) {
    AFR_FACE* face = GetListEntry(neighbours, i);
    if (!Typed(*body, face)) continue;
    face->ComputeDfs1();
    face->ClassifyType();
    enqueue(face);
  }

  const AFR_FEATURE_DESC& desc = set.GetDesc();
  const bool wide = desc.feaType == FEA_VIRTUAL_HOLE &&
                    (desc.volumeType == VOLUME_PROTRUSION || desc.feaSubType == FEA_THROUGH);
  AFR_Lin_List listed;
  for (int i = 0; i < shared.num_entry(); ++i) {
    AFR_FACE* q = GetListEntry(shared, i);
    if (!q) break;
    q->ComputeDts4();
    q->ComputeDts5();
    const int degenerate = q->IsDegenerate();
    if (!degenerate) {
      q->ComputeDts6();
      q->ComputeDfs0();
    }
    if (q->GetDfs0() == 1 || wide || degenerate) {
      AFR_Lin_List around;
      (void)q->GetAdjacentFaces(around, 1, 0, nullptr);
      (void)q->GetEffectiveAdjacentFaces(around, 1, 0, nullptr);
      if (wide) {
        const int ring = around.num_entry();
        for (int k = 0; k < ring; ++k) {
          AFR_FACE* n = GetListEntry(around, k);
          if (n) (void)n->GetAdjacentFaces(around, 1, 0, nullptr);
        }
      }
      for (int k = 0; k < around.num_entry(); ++k) {
        AFR_FACE* n = GetListEntry(around, k);
        if (!n || listed.find(n) || shared.find(n)) continue;
        (void)listed.add(n);
        n->ComputeDts4();
        n->ComputeDts5();
        n->ComputeDfs0();
      }
    }
    (void)listed.add(q);
  }

  AFR_Lin_List apart, takenOut;
  for (int i = 0; i < listed.num_entry();) {
    AFR_FACE* face = GetListEntry(listed, i);
    if (face->GetFaceType() == UNKNOWN_TYPE) {
      ++i;
    } else if (face->GetSeparate()) {
      (void)apart.add(face);
      ++i;
    } else if (!ClassFits(face)) {
      (void)takenOut.add(face);
      (void)listed.remove(i);
    } else {
      ++i;
    }
  }
  if (wide) {
    AFR_Lin_List together = shared;
    together.add(listed);
    ReclassifyFaces(set, *body, together, 0, {&listed, &apart});
  }
  ReclassifyFaces(set, *body, apart, 0, {&listed});
  ReclassifyFaces(set, *body, takenOut, 1, {&listed});
  listed.add(takenOut);

  for (int i = 0; i < listed.num_entry(); ++i) {
    AFR_FACE* face = GetListEntry(listed, i);
    if (!Typed(*body, face)) continue;
    face->ComputeDfs1();
    face->ComputeDfs3();
    face->ClassifyType();
    enqueue(face);
  }
}
