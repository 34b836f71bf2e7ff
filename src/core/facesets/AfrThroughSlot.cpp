/*
 * Finds slots from the convexity pattern of a clue face's loops. The walk cuts a loop into runs of
 * equal convexity, and the pairing step offers parts of each run to a callback, which starts the
 * search. The search sorts the faces around the run's walls into openings, ends, walls and sides,
 * measures the convexities between these groups and looks them up in small tables that answer 0
 * for a depression, 1 for a protrusion and 2 for no match. The first face set made ends the whole
 * walk.
 */
#include "core/facesets/AfrThroughSlot.h"

#include "base/geometry/FRConstants.h"
#include "core/AfrAdjacency.h"
#include "core/AfrCoedge.h"
#include "core/AfrFace.h"
#include "core/AfrLoop.h"
#include "core/control/AfrControls.h"
#include "core/control/AfrGlobals.h"
#include "core/facesets/AfrFaceSetWalks.h"
#include "core/facesets/AfrRunBounds.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/features/AfrClueFaceSet.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>
#include <cmath>

namespace {

using C = afr_controls;

// These helpers accept null, so chains such as Across(Prev(h)) need no checks between the steps. A
// null coedge has convexity 2, which equals neither 0 nor 1.
bool Gap(AFR_COEDGE* c) { return c && c->IsSkipped(); }
AFR_COEDGE* Next(AFR_COEDGE* c) { return c ? c->GetEffectiveNext() : nullptr; }
AFR_COEDGE* Prev(AFR_COEDGE* c) { return c ? c->GetEffectivePrevious() : nullptr; }
int Convexity(AFR_COEDGE* c) { return c ? static_cast<int>(c->GetEffectiveConvexity()) : 2; }
AFR_FACE* Across(AFR_COEDGE* c) { return c ? c->GetEffectiveFaceAcross() : nullptr; }
bool ThirdFlag(AFR_COEDGE* c) { return c && c->GetConcaveCurvature() != 0; }

// The convexity of the neighbour face's edge continuing from the vertex c shares with y.
int coedge_side_convexity(AFR_COEDGE* c, AFR_COEDGE* y) {
  AFR_COEDGE* pc = c ? c->GetEffectivePartner() : nullptr;
  if (!pc) return 2;
  // The partner runs the other way, so the vertex at c's end is the partner's start and the edge
  // continuing there is the partner's previous one. In a loop of two coedges y is both next and
  // previous, and the next side is taken.
  return Convexity(y == Next(c) ? Prev(pc) : Next(pc));
}

AFR_COEDGE* run_walk_back(AFR_COEDGE* c, AFR_COEDGE* limit, int a) {
  if (!c || !limit) return nullptr;
  // The walk moves by effective steps and might never meet a skipped limit, so the effective
  // coedge before it takes its place.
  if (Gap(limit)) limit = Prev(limit);
  for (AFR_COEDGE* cur = c; cur; cur = Prev(cur)) {
    if (cur == limit) return limit;
    if (coedge_side_convexity(cur, Prev(cur)) == a) return cur;
    if (Prev(cur) == c) break;
  }
  return limit;
}

AFR_COEDGE* run_walk_forward(AFR_COEDGE* c, AFR_COEDGE* limit, int a) {
  if (!c || !limit) return nullptr;
  if (Gap(limit)) limit = Prev(limit);
  for (AFR_COEDGE* cur = c; cur; cur = Next(cur)) {
    if (cur == limit) return limit;
    if (coedge_side_convexity(cur, Next(cur)) == a) return cur;
    if (Next(cur) == c) break;
  }
  return limit;
}

// The callback's return value is ignored and out alone tells success. So out must be null before
// the first offer, which convexity_run_walk sees to.
bool Offer(AfrRunCallback callback, AFR_COEDGE* p, AFR_COEDGE* q, int n, AFR_CLUE_FACESET*& out) {
  (void)callback(p, q, n, out);
  return out != nullptr;
}

// The faces across the run p..q, all of p's convexity.
bool run_wall_faces(AFR_COEDGE* p, AFR_COEDGE* q, AFR_Lin_List& walls) {
  if (!p || !q) return false;
  const int a = Convexity(p);
  for (AFR_COEDGE* c = p; c; c = Next(c)) {
    AFR_FACE* face = Across(c);
    if (Convexity(c) != a || !face) return false;
    walls.add(face);
    if (c == q) return true;
    // Back at the start without meeting q: the two do not bound a run, and going on would never
    // end.
    if (Next(c) == p) return false;
  }
  return false;
}

// A face of the list borders the face.
bool face_touches_list(const AFR_Lin_List& list, AFR_FACE* face) {
  for (int i = 0; i < list.num_entry(); ++i)
    if (GetListEntry(list, i) && FindCommonCoedge(GetListEntry(list, i), face)) return true;
  return false;
}

// The arguments are the convexities of the run (m), the end face against the walls (t), and the
// side against its wall (c1), the openings (d1) and the ends (e1). A notch cut through a block has
// 1 for all five and gives 0.
int slot_volume_one_side(int m, int t, int c1, int d1, int e1) {
  if (c1 == 1 && m == 1 && t == 1 && d1 == 1 && e1 == 1) return 0;
  if (c1 == 1 && m == 0 && t == 0 && d1 == 1 && e1 == 1) return 1;
  if (c1 == 0 && m == 0 && t == 0 && d1 == 0 && e1 == 0) return 1;
  return 2;
}

// Both sides must agree in all three convexities before any row is tried; c1 then chooses between
// the two volumes. For example m 0, t 1, c 0, d 0, e 1 matches the third row and gives 1.
int slot_volume_two_sides(int m, int t, int c1, int d1, int e1, int c2, int d2, int e2) {
  if (c1 != c2 || d1 != d2 || e1 != e2) return 2;
  const int byC = c1 == 1 ? 0 : 1;
  if (m == 1 && t == 1 && d1 == 1 && e1 == 1) return byC;
  if (m == 1 && t == 0 && d1 == 1 && e1 == 0 && c1 == 1) return 0;
  if (m == 0 && t == 1 && e1 == 1 && d1 == 0) return byC;
  if (m == 0 && t == 0 && d1 == 0 && e1 == 0) return byC;
  return 2;
}

int corner_slot_volume(int m, int t, int c1, int d1, int e1, int c2, int d2, int e2) {
  // Several rows below look at d1 and e1 but not at d2 and e2, so an unknown value on the second
  // side has to be refused here.
  for (int v : {m, t, c1, d1, e1, c2, d2, e2})
    if (v == 2) return 2;
  if (m == 1 && t == 1 && c1 == 1 && c2 == 1 && d1 == 1 && e1 == 1) return 0;
  if (m == 0 && t == 0 && c1 == 1 && c2 == 1 && d1 == 0 && e1 == 0) return 0;
  if (m == 0 && t == 0 && c1 == 0 && c2 == 0 && d1 == 0 && e1 == 0) return 1;
  if (m == 1 && t == 0 && c1 == 1 && c2 == 1 && d1 == 1 && d2 == 1 && !(e1 == 1 && e2 == 1))
    return 0;
  if (m == 0 && t == 1 && C::getThruSlotProtrusionFeatureTypePreference() && d1 == 0 && d2 == 0 &&
      e1 == 1 && e2 == 1 && c1 == c2)
    return c1 == 1 ? 0 : 1;
  return 2;
}

// The callback type has no virtualCaller argument, so each clue gets its own wrapper that fixes
// the value.
int thru_slot_run_callback(AFR_COEDGE* p, AFR_COEDGE* q, int n, AFR_CLUE_FACESET*& out) {
  return thru_slot_search(p, q, n, out, 0);
}
int vb_slot_run_callback(AFR_COEDGE* p, AFR_COEDGE* q, int n, AFR_CLUE_FACESET*& out) {
  return thru_slot_search(p, q, n, out, 1);
}

}  // namespace

int convexity_run_walk(AFR_FACE* face, AFR_CLUE_FACESET*& out, AfrRunCallback callback) {
  out = nullptr;
  if (!face || !face->GetLoops()) return 0;
  for (AFR_LOOP* loop = face->GetLoops(); loop; loop = loop->GetNext()) {
    // The first loop is taken whatever it is; the walk over further loops ends at the first one
    // that is not external.
    if (loop != face->GetLoops() && !loop->IsExternal()) break;
    AFR_COEDGE* c = loop->GetFirst();
    if (!c) continue;
    if (Gap(c) && !(c = Next(c))) return 0;
    AFR_COEDGE* firstStart = nullptr;
    for (int guard = 0; guard <= 4 * loop->CoedgeCount() + 4; ++guard) {
      // The run around c is found from both ends: e stops at the next coedge of another convexity,
      // t at the previous one, and r to p lies between them. With convexities 1 1 0 1 and c the
      // first coedge, e and t are both the third, so the run is the fourth, first and second,
      // across the loop's start. If the whole loop has one convexity, r is c and p the coedge
      // before it.
      const int b = Convexity(c);
      AFR_COEDGE* e = Next(c);
      if (!e) return 0;
      while (e && e != c && (Gap(e) || Convexity(e) == b)) e = e->GetNext();
      if (!e) return 0;
      AFR_COEDGE* p = Prev(e);
      AFR_COEDGE* t = Prev(c);
      if (!p || !t) return 0;
      while (t && t != p && (Gap(t) || Convexity(t) == b)) t = t->GetPrevious();
      if (!t) return 0;
      AFR_COEDGE* r = Next(t);
      if (!r) return 0;
      bool concave = false;
      for (AFR_COEDGE* k = r; k; k = k->GetNext()) {
        if (!Gap(k) && AFR_COEDGE::IsConcaveMarked(k)) concave = true;
        if (k == p || k->GetNext() == r) break;
      }
      if (concave && convexity_run_pairs(r, p, out, callback)) return 1;
      c = Next(p);
      // The first run's start is kept rather than the loop's first coedge, which may lie in the
      // middle of a run and would then never come up as c again.
      if (!firstStart) firstStart = r;
      if (!c || c == firstStart) break;
    }
  }
  return 0;
}

int convexity_run_pairs(AFR_COEDGE* P, AFR_COEDGE* Q, AFR_CLUE_FACESET*& out,
                        AfrRunCallback callback) {
  if (!P || !Q || Gap(P) || Gap(Q)) return 0;
  const int a = Convexity(P);
  // The convexity opposite to the run's own. Walls of one slot meet each other with n, while the
  // slot's outer ends show a. For a notch with two walls and a bottom, the run is three coedges of
  // convexity 1 with 0 at the two vertices between them.
  const int n = a != 1 ? 1 : 0;
  if (P == Q) return Offer(callback, P, Q, n, out) ? 1 : 0;
  // Q directly before P means that the run fills the whole loop and has no real ends, so sub-runs
  // may wrap round; otherwise they stay between P and Q.
  const bool partial = Q != Prev(P);
  const bool protrusions = C::getThruSlotProtrusionFeatureTypePreference() != 0;
  AFR_COEDGE *s = nullptr, *l = nullptr, *stop = nullptr;
  AFR_COEDGE* c = P;
  for (int guard = 0; c && guard < 10000; ++guard) {
    AFR_COEDGE* e = Next(c);
    // A coedge with concave curvature may be a slot by itself, as with a rounded groove, so it is
    // offered alone before any longer sub-run.
    if (ThirdFlag(c) && Offer(callback, c, c, n, out)) return 1;
    AFR_COEDGE* f = nullptr;
    if (coedge_side_convexity(c, e) == n) {
      AFR_COEDGE* start = c;
      if (((partial && c != P) || (!partial && c == P)) && coedge_side_convexity(c, Prev(c)) == n)
        start = run_walk_back(c, P, a);
      // Goes on while the vertices show n and ends at the first that shows a. In the notch above,
      // starting at the first coedge, this reaches the third and the three are offered together.
      f = run_walk_forward(c, partial ? Q : (stop ? stop : P), a);
      if (start && f) {
        if (Offer(callback, start, f, n, out)) return 1;
        // Two neighbouring sub-runs of two coedges each are also offered as one run of four. If
        // 1-2 was offered before and 3-4 now, 1 to 4 is tried; the other branch covers the reverse
        // order round the loop.
        if (s && l && protrusions && f == Next(start) && l == Next(s) &&
            (start == Next(l) || s == Next(f))) {
          if (start == Next(l) ? Offer(callback, s, f, n, out) : Offer(callback, start, l, n, out))
            return 1;
        }
        // On a full loop the coedge before the first sub-run closes the circuit. Later forward
        // walks are limited by it, so they do not run into the first sub-run again.
        if (!partial && !stop) stop = Prev(start);
        s = start;
        l = f;
      }
    }
    if (c == Q || c == stop) break;
    AFR_COEDGE* following = f ? f : e;
    // A forward walk that ended at once returned c itself, and without this step the loop would
    // stand still until the guard ran out.
    if (following == c) following = e;
    c = following;
  }
  // The pair Q, P lies across the point where the full loop was cut, so it gets its own try at the
  // end, alone and then joined to the last sub-run if that has two coedges next to it.
  if (partial || coedge_side_convexity(P, Q) != n) return 0;
  if (Offer(callback, Q, P, n, out)) return 1;
  if (!protrusions || !s || !l) return 0;
  if (P == Next(Q) && l == Next(s) && (s == Next(P) || Q == Next(l)))
    return (Q == Next(l) ? Offer(callback, s, P, n, out) : Offer(callback, Q, l, n, out)) ? 1 : 0;
  return 0;
}

int gen_thru_corner_test(AFR_FACE* s1, AFR_FACE* s2, AFR_FACE* w1, AFR_FACE* w2) {
  if (!s1 || !s2 || !w1 || !w2 || AreAdjacentThroughBlend(s1, s2)) return 0;
  AFR_COEDGE* c1 = FindEffectiveCommonCoedge(s1, w1);
  AFR_COEDGE* c2 = FindEffectiveCommonCoedge(s2, w2);
  if (!c1 || !c2) return 0;
  const FRUnitVector u1 = c1->GetCoedge().mid_norm();
  const FRUnitVector u2 = c2->GetCoedge().mid_norm();
  double d = std::clamp(u1.x() * u2.x() + u1.y() * u2.y() + u1.z() * u2.z(), -1.0, 1.0);
  if (d < -FR_RESABS) d = -d;
  // The constant is the cosine of 80 degrees and the sign of d has been dropped, so normals
  // between 80 and 100 degrees apart pass. At 85 degrees d is about 0.087 and passes; at 70 it is
  // about 0.342 and fails.
  return 0.17364817766692736 >= d ? 1 : 0;
}

// Two sides that meet at no corner: the walls w1 and w2 may be the sides of a protruding slot
// (control 303), both planes of one surface, or meeting at a corner beyond the walls next to
// them. Then the other walls hang together convexly, w1 and w2 leave the walls for the sides
// and become shared side faces.
static int ProtrudingSlotFromWalls(AFR_Lin_List& W, AFR_Lin_List& S, AFR_FACE* w1, AFR_FACE* w2,
                                   int& feaType) {
  if (!C::getThruSlotProtrusionFeatureTypePreference() || !w1 || !w2 || w1 == w2) return 0;
  if (w1->GetFace().geometry_is_same(w2->GetFace()) == 1) {
    feaType = FEA_SLOT;
  } else {
    // Takes the first neighbour that is itself a wall and is neither w1 nor w2.
    const auto nextWall = [&](AFR_FACE* w) -> AFR_FACE* {
      AFR_Lin_List neighbours;
      (void)w->GetAdjacentFaces(neighbours, 0, 0, nullptr);
      for (int i = 0; i < neighbours.num_entry(); ++i) {
        AFR_FACE* n = GetListEntry(neighbours, i);
        if (n != w1 && n != w2 && W.find(n)) return n;
      }
      return nullptr;
    };
    AFR_FACE* k1 = nextWall(w1);
    AFR_FACE* k2 = nextWall(w2);
    if (!k1 || !k1->GetLoops()) return 0;
    AFR_LOOP* loop = k1->GetLoops();
    AFR_COEDGE* r = loop->GetFirst();
    for (int i = 0; r && i < loop->CoedgeCount(); ++i, r = r->GetNext()) {
      AFR_FACE* across = r->GetFaceAcross();
      if (across != w1 && across != w2 && r->GetEdgeConvexity() == AFR_EDGE_NOT_CONVEX) return 0;
    }
    if (!k2 || !gen_thru_corner_test(w1, w2, k1, k2)) return 0;
  }
  // The other walls are compared with the first of them, not pair by pair. W and S change only
  // after this loop, so a refusal leaves both lists as they were.
  AFR_FACE* first = nullptr;
  for (int i = 0; i < W.num_entry(); ++i) {
    AFR_FACE* w = GetListEntry(W, i);
    if (!w) return 0;
    if (w == w1 || w == w2) continue;
    if (!first) {
      first = w;
    } else if (GetFacePairConvexity(first, w) == AFR_EDGE_NOT_CONVEX) {
      return 0;
    }
  }
  (void)W.remove(w1);
  (void)W.remove(w2);
  // The sides found earlier leave the face set altogether; w1 and w2 take their place.
  S.clear();
  S.push(w1);
  S.push(w2);
  w1->SetFaceType(SSF);
  w2->SetFaceType(SSF);
  return 1;
}

// Each widening retry makes the run strictly wider along the clue face's loop, but two
// widened runs could still hand each other back; the limit keeps that from recursing on.
constexpr int kMaxWidenings = 8;

static int ThruSlotSearch(AFR_COEDGE* p, AFR_COEDGE* q, AFR_CLUE_FACESET*& out, int virtualCaller,
                          int widenings) {
  if (!p || !q) return 0;
  int feaType = FEA_SLOT, feaSubType = FEA_THROUGH, volume = 2;
  AFR_Lin_List T, B, W, S;
  if (!run_wall_faces(p, q, W)) return 0;
  AFR_FACE* clue = p->GetFace();
  T.push(clue);

  AFR_COEDGE* f = p->GetEffectivePartner();
  if (!Across(p) || !f) return 0;
  // On a four-edged wall the coedge after p's partner leads to the side at p's start, and the one
  // after that to the end face opposite the clue face. The last wall is read the same way in
  // mirror image, but only if it has four edges.
  AFR_COEDGE* g = Next(f);
  if (g && Across(g)) S.add(Across(g));
  AFR_COEDGE* g2 = Next(g);
  if (g2 && Across(g2)) B.add(Across(g2));
  AFR_FACE* qFace = Across(q);
  if (!qFace) return 0;
  bool endTest = false;
  if (qFace->IsQuadFace()) {
    AFR_COEDGE* f2 = q->GetEffectivePartner();
    AFR_COEDGE* h = Prev(f2);
    if (!f2 || !h) return 0;
    if (Across(h)) S.add(Across(h));
    if (Across(Prev(h))) B.add(Across(Prev(h)));
    endTest = true;
  }
  if (S.num_entry() == 0) return 0;

  // W may grow inside this loop, and walls added on the way are examined as well. Each wall must
  // share a coedge with an opening face, from which the circuit of its loop starts.
  for (int i = 0; i < W.num_entry(); ++i) {
    AFR_FACE* w = GetListEntry(W, i);
    if (!w || (w->GetDfs0() == 0 && w->GetFaceType() != CSF)) return 0;
    AFR_COEDGE* c0 = FindEffectiveCommonCoedgeToAny(T, w);
    if (!c0) return 0;
    AFR_COEDGE* cur = endTest ? Prev(c0) : Next(c0);
    if (!cur) return 0;
    for (int guard = 0; cur && cur != c0 && guard < 10000; ++guard) {
      AFR_FACE* h = Gap(cur) ? nullptr : Across(cur);
      if (h && !S.find(h) && !T.find(h) && !B.find(h) && !W.find(h)) {
        // The order of the tests decides the group. A face away from the openings is an end; one
        // that touches an opening but no end is a further opening. A face touching both becomes a
        // wall if its edge has the run's convexity, else a side. Each addition influences how
        // later faces are sorted.
        if (!face_touches_list(T, h))
          B.add(h);
        else if (!face_touches_list(B, h))
          T.add(h);
        else if (static_cast<int>(cur->GetEdgeConvexity()) == Convexity(p))
          W.add(h);
        else
          S.add(h);
      }
      cur = endTest ? cur->GetPrevious() : cur->GetNext();
    }
  }
  if (S.num_entry() < 1 || S.num_entry() > 2) return 0;
  if (T.num_entry() > 1 && !faceset_walls_consistent(W, T, clue)) return 0;
  if (!faceset_walls_consistent(W, B, clue)) return 0;
  AFR_FACE* s0 = GetListEntry(S, 0);
  AFR_FACE* b0 = B.num_entry() ? GetListEntry(B, 0) : nullptr;
  if (!s0 || !b0) return 0;
  AFR_FACE *w1 = nullptr, *w2 = nullptr;
  faceset_pick_two_touching(S, W, w1, w2);
  const int m = Convexity(p);
  const int t = faceset_edge_convexity_through_blends(b0, W, 0);
  const int c1 = w1 ? static_cast<int>(ConvexityThroughBlend(s0, w1)) : 2;
  const int d1 = faceset_edge_convexity_through_blends(s0, T, 0);
  const int e1 = faceset_edge_convexity_through_blends(s0, B, 0);
  // With both preferences off, an ordinary caller gets no further unless neither m nor t is 0. The
  // virtual caller passes here and is dealt with after the volume is known.
  if (!C::getThruSlotProtrusionFeatureTypePreference() &&
      !C::getNewVirtualFeatureTypePreference() && !virtualCaller && (m == 0 || t == 0))
    return 0;
  if (b0->GetDts6() == 0) return 0;

  if (S.num_entry() == 1) {
    if (!fr::core::SlotsAllowed()) return 0;
    const bool curved = (w1 && w1->GetSurfaceType() == 1) || (w2 && w2->GetSurfaceType() == 1);
    const bool touch = FindCommonCoedge(clue, b0) != nullptr;
    AFR_COEDGE* q2 = q->GetEffectivePartner();
    // True unless both ends of the run lead to the same side face. Together with a curved wall and
    // a clue face that borders the end face, this makes a corner slot; its volume stays 2, and is
    // refused below, unless all five convexities are 1.
    const bool open = !(Across(Next(f)) == s0 && q2 && Across(Prev(q2)) == s0);
    if (curved && touch && open) {
      feaType = FEA_CORNER_SLOT;
      if (m == 1 && t == 1 && c1 == 1 && d1 == 1 && e1 == 1) volume = 0;
    } else {
      volume = slot_volume_one_side(m, t, c1, d1, e1);
      if (volume == 0) {
        if (!w1) return 0;
        const FRPosition start = p->GetCoedge().start_pos();
        const FRPosition end = q->GetCoedge().end_pos();
        FRVector d(end.x() - start.x(), end.y() - start.y(), end.z() - start.z());
        const FRPosition closest = w1->GetFace().get_closest_point(start);
        if (closest == start) {
          const FRUnitVector normal = w1->GetFace().normal(start);
          // The wall at the run's start must face the run's other end. For a gap from x = 0 to x =
          // 10 whose first wall faces +x the product is 10 and passes; a wall facing -x gives -10
          // and is refused. If w1 does not pass through the start point, nothing is tested.
          if (d.x() * normal.x() + d.y() * normal.y() + d.z() * normal.z() <= FR_RESABS) return 0;
        }
      }
    }
  } else {
    AFR_FACE* u = GetListEntry(S, 1);
    const int c2 = w2 ? static_cast<int>(ConvexityThroughBlend(u, w2)) : 2;
    const int d2 = faceset_edge_convexity_through_blends(u, T, 0);
    const int e2 = faceset_edge_convexity_through_blends(u, B, 0);
    AFR_COEDGE* wideStart = nullptr;
    AFR_COEDGE* wideEnd = nullptr;
    if (s0->GetFace().geometry_is_same(u->GetFace())) {
      if (!fr::core::SlotsAllowed()) return 0;
      volume = slot_volume_two_sides(m, t, c1, d1, e1, c2, d2, e2);
    } else if (run_extend_to_bounding_faces(p, q, wideStart, wideEnd, W, S, B)) {
      // The sides are two of the slot's own walls: the run covered only part of them.
      if (!wideStart || !wideEnd || (wideStart == p && wideEnd == q)) return 0;
      if (widenings >= kMaxWidenings) return 0;
      // The retry builds its own lists from the wider run, so just the face type carries over. It
      // is needed there because a wall whose GetDfs0 is 0 is refused unless its type is CSF.
      for (int i = 0; i < W.num_entry(); ++i) {
        if (!GetListEntry(W, i)) return 0;
        GetListEntry(W, i)->SetFaceType(CSF);
      }
      return ThruSlotSearch(wideStart, wideEnd, out, virtualCaller, widenings + 1);
    } else {
      if (!fr::core::CornerSlotsAllowed()) return 0;
      feaType = FEA_CORNER_SLOT;
      if (T.num_entry() > 1 || B.num_entry() > 1) return 0;
      if (s0->GetSurfaceType() != 0 && u->GetSurfaceType() != 0) return 0;
      volume = corner_slot_volume(m, t, c1, d1, e1, c2, d2, e2);
      // Sides that are not nearly square to each other are no corner; the walls at their edges may
      // still be the sides of a protruding slot.
      if (volume != 2 && !gen_thru_corner_test(s0, u, w1, w2)) {
        if (!ProtrudingSlotFromWalls(W, S, w1, w2, feaType)) return 0;
        volume = 1;
      }
    }
  }
  if (volume == 2) return 0;
  // A slot or corner slot opens to its side: a wall that winds all round its axis is the
  // wall of a hole or round pocket, which the run only grazes where it breaks through an edge.
  for (int i = 0; i < W.num_entry(); ++i) {
    if (GetListEntry(W, i) && GetListEntry(W, i)->IsClosed()) return 0;
  }
  if (!fr::core::VolumeTypeAllowed(volume)) return 0;
  if (volume == 1 && fr::core::CurrentPass() == 0 && m == 0) {
    // Looks at the whole loop of p, not just the run: one coedge with concave curvature anywhere
    // on it refuses the protrusion in this pass.
    AFR_COEDGE* k = p;
    for (int guard = 0; k && guard < 10000; ++guard) {
      if (ThirdFlag(k)) return 0;
      k = k->GetNext();
      if (k == p) break;
    }
  }
  if (volume == 0 && (m == 0 || t == 0)) {
    if (!C::getNewVirtualFeatureTypePreference() || !virtualCaller) return 0;
    feaType = feaType == FEA_CORNER_SLOT ? FEA_VIRTUAL_CORNER_SLOT : FEA_VIRTUAL_SLOT;
    feaSubType = FEA_BLIND;
    // The virtual slot is seen from the other end: the former end faces become the first faces of
    // the set and the clue face goes to the ends.
    std::swap(T, B);
    for (int i = 0; i < T.num_entry(); ++i) {
      if (!GetListEntry(T, i)) return 0;
      GetListEntry(T, i)->SetFaceType(S_CEF);
    }
  }
  // Blends join last, after the swap, so they have no part in the convexities and counts tested
  // above.
  absorb_blend_faces(T, B, W, S);
  AFR_FEATURE_DESC desc(feaType, feaSubType, volume, 0, 0);
  out = new AFR_CLUE_FACESET(T, B, W, S, desc, 0);
  out->SetMode(4);
  return 1;
}

// The convexity argument is unused because the search reads the convexity from the first coedge.
int thru_slot_search(AFR_COEDGE* p, AFR_COEDGE* q, int /*nonConvex*/, AFR_CLUE_FACESET*& out,
                     int virtualCaller) {
  return ThruSlotSearch(p, q, out, virtualCaller, 0);
}

// A null face leaves out as it was; with any other face the walk sets it to null first.
int thru_slot_faceset(AFR_FACE* face, AFR_CLUE_FACESET*& out) {
  if (!face) return 0;
  return convexity_run_walk(face, out, thru_slot_run_callback);
}

// Differs from the through-slot entry by its callback alone, which lets the search turn a
// depression with m or t 0 into a virtual slot if the preference is on.
int vb_slot_thru_faceset(AFR_FACE* face, AFR_CLUE_FACESET*& out) {
  if (!face) return 0;
  return convexity_run_walk(face, out, vb_slot_run_callback);
}
