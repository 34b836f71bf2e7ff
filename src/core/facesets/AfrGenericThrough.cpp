/*
 * Grows the face set of a through feature from a run of coedges on a clue face, by walking the
 * wall faces behind that run. The kind of builder follows from the faces across the run: several
 * walls, one open wall or one closed wall. Build goes round the ring of each wall and files the
 * face across each coedge under the current phase of a state object, which decides when the phase
 * changes and which wall comes next. Finish then cleans the gathered lists and checks the walls.
 * The callback turns the lists into a hole, slot or corner slot according to the side faces, and
 * creates the face set only after the last test.
 */
#include "core/facesets/AfrGenericThrough.h"

#include "core/AfrAdjacency.h"
#include "core/AfrCoedge.h"
#include "core/AfrFace.h"
#include "core/AfrLoop.h"
#include "core/AfrTypes.h"
#include "core/control/AfrControls.h"
#include "core/facesets/AfrFaceSetWalks.h"
#include "core/facesets/AfrThroughSlot.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/features/AfrClueFaceSet.h"
#include "modeler/handles/MILTypes.h"

#include <memory>

using State = GenThruFeatBuilder::GenThruBuildState;

namespace {

// A ring longer than this is broken.
constexpr int kRingLimit = 100000;

bool LiesOnLine(AFR_FACE* face) {
  for (AFR_LOOP* l = face->GetLoops(); l; l = l->GetNext()) {
    AFR_COEDGE* r = l->GetFirst();
    for (int k = 0; r && k < l->CoedgeCount(); ++k, r = r->GetNext()) {
      if (r->GetCoedge().type() == mil_curve_line) return true;
    }
  }
  return false;
}

}  // namespace

class GenThruFeatBuilder::GenThruMultiShellBuildState : public State {
 public:
  using State::State;
  // The coedge passed in is the first one after the change, so its partner lies on the
  // neighbouring wall. Starting at the partner's next coedge skips the edge the two walls share.
  // Without a partner current stays as it was.
  int JumpToNextFace(AFR_COEDGE* coedge, AFR_COEDGE*& current) override {
    AFR_COEDGE* p = coedge ? coedge->GetPartner() : nullptr;
    if (p && p->GetNext()) current = p->GetNext();
    return 1;
  }
  int EndOfLoop(AFR_COEDGE*& /*current*/, AFR_COEDGE*& /*stop*/, int changed) override {
    // A wall ring of one single convexity offers no border between ends and sides, so the build
    // fails.
    if (!changed) return 0;
    if (!accepted) {
      phase = toggle ? kFirstEnd : kSecondEnd;
      toggle = toggle ? 0 : 1;
    }
    accepted = 0;
    // Cleared for each ring, so that the next wall can choose its own successor.
    jumped = 0;
    return 1;
  }
  int OnConvexityChange(AFR_COEDGE* coedge, AFR_COEDGE*& current) override {
    // Only the first change in a ring picks the next wall; later changes would overwrite it with a
    // neighbour further round the ring.
    if (!jumped) {
      jumped = 1;
      (void)JumpToNextFace(coedge, current);
    }
    // With accepted set and toggle 0, a ring with four changes goes first end, extra, second end,
    // extra and back to first end with toggle 0 again, ready for the next wall. With accepted 0 it
    // goes first end, side, extra, side, extra, and EndOfLoop then sets the end phase from toggle.
    switch (phase) {
      case kFirstEnd:
        phase = accepted ? kExtra : kSide;
        return 1;
      case kExtra:
        if (!accepted) {
          phase = kSide;
        } else if (toggle) {
          phase = kFirstEnd;
          toggle = 0;
        } else {
          phase = kSecondEnd;
          toggle = 1;
        }
        return 1;
      case kSecondEnd:
      case kSide:
        phase = kExtra;
        return 1;
      default:
        return 0;
    }
  }
};

class GenThruFeatBuilder::GenThruUniShellBuildState : public State {
 public:
  using State::State;
  int OnConvexityChange(AFR_COEDGE* /*coedge*/, AFR_COEDGE*& /*current*/) override {
    // The toggle remembers which end was passed last, because kSide alone cannot tell. Four
    // changes run first end, side, second end, side and back to first end.
    switch (phase) {
      case kFirstEnd:
        toggle = 0;
        phase = kSide;
        return 1;
      case kSide:
        phase = toggle ? kFirstEnd : kSecondEnd;
        return 1;
      case kSecondEnd:
        toggle = 1;
        phase = kSide;
        return 1;
      default:
        return 0;
    }
  }
};

class GenThruFeatBuilder::GenThruPeriodicShellBuildState : public State {
 public:
  using State::State;
  int EndOfLoop(AFR_COEDGE*& current, AFR_COEDGE*& stop, int /*changed*/) override {
    if (!current) return 0;
    // On the second call both rims have been walked; setting current to stop ends the outer loop
    // of Build.
    if (toggle) {
      current = stop;
      return 1;
    }
    AFR_FACE* face = current->GetFace();
    AFR_LOOP* loop = current->GetLoop();
    if (!face || !loop) return 0;
    // A closed wall carries its two openings on separate loops. Whichever loop the walk began on,
    // this takes the other, and its neighbours are filed as the second end.
    AFR_LOOP* other = face->GetLoops() == loop ? loop->GetNext() : face->GetLoops();
    if (!other || !other->GetFirst()) return 0;
    current = other->GetFirst();
    phase = kSecondEnd;
    toggle = 1;
    return 1;
  }
  int OnConvexityChange(AFR_COEDGE* coedge, AFR_COEDGE*& /*current*/) override {
    return coedge && coedge->GetEdgeConvexity() == AFR_EDGE_CONVEX ? 1 : 0;
  }
};

// ---- The base builder ----

GenThruFeatBuilder::GenThruFeatBuilder(AFR_COEDGE* start, AFR_COEDGE* end)
    : m_start(start), m_end(end) {
  // Only the face that holds the start coedge is tested for being closed; the wall across may be
  // closed, as the periodic builder needs.
  m_valid = start && end && start->GetFace() && !start->GetFace()->IsClosed() ? 1 : 0;
}

int GenThruFeatBuilder::IsWallFace(AFR_FACE* face) { return face && face->GetDts3() == 0 ? 1 : 0; }
int GenThruFeatBuilder::IsPlainFace(AFR_FACE* face) { return face && !face->IsClosed() ? 1 : 0; }

// Closed faces are refused. Build ignores that refusal and simply leaves the face out, whereas
// Finish fails on it through AddSecondEndFaces.
int GenThruFeatBuilder::AddFirstEndFace(AFR_FACE* face) {
  if (!IsPlainFace(face)) return 0;
  m_firstEnd.push(face);
  return 1;
}
int GenThruFeatBuilder::AddSecondEndFace(AFR_FACE* face) {
  if (!IsPlainFace(face)) return 0;
  m_secondEnd.push(face);
  return 1;
}
int GenThruFeatBuilder::AddFirstEndFaces(const AFR_Lin_List& faces) {
  for (int i = 0; i < faces.num_entry(); ++i)
    if (!AddFirstEndFace(GetListEntry(faces, i))) return 0;
  return 1;
}
int GenThruFeatBuilder::AddSecondEndFaces(const AFR_Lin_List& faces) {
  for (int i = 0; i < faces.num_entry(); ++i)
    if (!AddSecondEndFace(GetListEntry(faces, i))) return 0;
  return 1;
}

// The walk begins on the partner of the start coedge, that is, on the wall side of the edge, so
// the first face across belongs to the clue side and goes to the first end. The outer loop goes
// from wall to wall and the inner one round a single wall.
int GenThruFeatBuilder::Build(GenThruBuildState& state) {
  if (!m_valid || !m_start) return 0;
  AFR_COEDGE* first = m_start->GetPartner();
  if (!first) return 0;
  AFR_COEDGE* current = first;
  AFR_COEDGE* stop = first;
  state.jumped = 0;
  state.phase = State::kFirstEnd;
  AFR_Lin_List visited;
  do {
    // Coming back to a coedge other than stop would circle for ever, so a repeat ends the build as
    // a failure.
    if (visited.find(current)) return 0;
    visited.push(current);
    AFR_FACE* face = current->GetFace();
    if (!face) return 0;
    (void)m_walls.add(face);
    state.SetFaceAccepted(IsWallCandidate(face));
    int changedSeen = 0;
    AFR_COEDGE* ringStart = current;
    AFR_COEDGE* c = current;
    int steps = 0;
    do {
      if (++steps > kRingLimit) return 0;
      AFR_FACE* n = c->GetFaceAcross();
      if (!n) return 0;
      switch (state.phase) {
        case State::kFirstEnd:
          if (!m_firstEnd.find(n)) {
            // A face may close only one end. Meeting it in the phase of the other end means the
            // walls do not run through.
            if (m_secondEnd.find(n)) return 0;
            (void)AddFirstEndFace(n);
          }
          break;
        case State::kSecondEnd:
          if (!m_secondEnd.find(n)) {
            if (m_firstEnd.find(n)) return 0;
            (void)AddSecondEndFace(n);
          }
          break;
        case State::kExtra:
          (void)m_extra.add(n);
          break;
        case State::kSide:
          (void)m_sides.add(n);
          break;
        default:
          return 0;
      }
      int changed = 0;
      // Advance has already moved c when the change is reported, so the new phase applies to the
      // face across the new c. The step from the last coedge back to ringStart is reported as
      // well, before the inner loop ends.
      if (!Advance(c, changed)) return 0;
      if (changed) {
        changedSeen = 1;
        if (!state.OnConvexityChange(c, current)) return 0;
      }
    } while (c != ringStart);
    if (!state.EndOfLoop(current, stop, changedSeen)) return 0;
  } while (current != stop);
  return Finish(state);
}

int GenThruFeatBuilder::Finish(GenThruBuildState& /*state*/) {
  for (int i = 0; i < m_firstEnd.num_entry(); ++i)
    if (m_secondEnd.find(m_firstEnd[i])) return 0;
  // The loop runs backwards because removing an entry shifts those behind it, which have been
  // checked already.
  for (int i = m_sides.num_entry() - 1; i >= 0; --i) {
    if (m_firstEnd.find(m_sides[i]) || m_secondEnd.find(m_sides[i])) (void)m_sides.remove(i);
  }
  // While one wall is walked, its neighbouring walls can be filed as extra. Those that were walked
  // themselves are dropped here, leaving only faces not yet explained.
  for (int i = 0; i < m_walls.num_entry(); ++i) (void)m_extra.remove(m_walls[i]);

  // An extra face whose convex run leads to faces round the first opening joins the walls;
  // the faces across that run close the far end.
  const int count = m_extra.num_entry();
  for (int i = 0; i < count; ++i) {
    AFR_FACE* m = GetListEntry(m_extra, i);
    if (!m) return 0;
    AFR_COEDGE* c0 = m->GetLoops() ? m->GetLoops()->GetFirst() : nullptr;
    if (!c0) return 0;
    // Kept over all runs of this face, so faces across an earlier run without a match are included
    // when a later run matches.
    AFR_Lin_List across;
    bool match = false;
    AFR_COEDGE* c = c0;
    int steps = 0;
    do {
      if (++steps > kRingLimit) return 0;
      if (c->GetEdgeConvexity() == AFR_EDGE_CONVEX) {
        // Finds the first coedge after c that is not convex. If e comes back to c, the whole ring
        // is convex and the run starts at c; otherwise s steps back to the start of the run.
        AFR_COEDGE* e = c->GetNext();
        while (e && e != c && e->GetEdgeConvexity() == AFR_EDGE_CONVEX) e = e->GetNext();
        if (!e) return 0;
        AFR_COEDGE* s = c;
        if (e != c) {
          while (s->GetPrevious() && s->GetPrevious() != c &&
                 s->GetPrevious()->GetEdgeConvexity() == AFR_EDGE_CONVEX)
            s = s->GetPrevious();
        }
        AFR_COEDGE* x = s;
        int runSteps = 0;
        do {
          if (++runSteps > kRingLimit) return 0;
          AFR_FACE* n = x->GetFaceAcross();
          if (n) {
            (void)across.add(n);
            bool done = false;
            // Only an edge shared with a first-end face makes a match. Contact with the second end
            // merely stops the search for this neighbour.
            for (int k = 0; k < m_firstEnd.num_entry() && !done && !match; ++k)
              match = done = FindCommonCoedge(GetListEntry(m_firstEnd, k), n) != nullptr;
            for (int k = 0; k < m_secondEnd.num_entry() && !done && !match; ++k)
              done = FindCommonCoedge(GetListEntry(m_secondEnd, k), n) != nullptr;
          }
          x = x->GetNext();
        } while (x && x != e && x != s);
      }
      c = c->GetNext();
    } while (c && c != c0 && !match);
    if (match) {
      // One match brings in the whole extra list, not just m. A second match adds no wall twice,
      // since add skips faces already present.
      m_walls.add(m_extra);
      if (!AddSecondEndFaces(across)) return 0;
    }
  }
  // Checked last, because extra faces may have joined the walls just above.
  for (int i = 0; i < m_walls.num_entry(); ++i) {
    AFR_FACE* w = GetListEntry(m_walls, i);
    if (w && !IsWallFace(w)) return 0;
  }
  return 1;
}

// ---- The three builders ----

int GenThruMulitpleShellFeatBuilder::IsWallCandidate(AFR_FACE* face) {
  // For a face with GetDfs3Cv of 1 and a nonzero dfs0, dts4 of 3 is not enough and 4 is.
  return face && (face->GetDfs3Cv() > 1 || (face->GetDfs0() != 0 && face->GetDts4() >= 4)) ? 1 : 0;
}
int GenThruMulitpleShellFeatBuilder::Run() {
  GenThruMultiShellBuildState state(*this);
  return Build(state);
}
int GenThruMulitpleShellFeatBuilder::IsValid() {
  if (!m_valid || !m_start || !m_end) return 0;
  // Refused only when neither end of the run faces a wall candidate and the end directly follows
  // the start.
  return IsWallCandidate(m_start->GetFaceAcross()) || IsWallCandidate(m_end->GetFaceAcross()) ||
                 m_end != m_start->GetNext()
             ? 1
             : 0;
}
int GenThruMulitpleShellFeatBuilder::Advance(AFR_COEDGE*& coedge, int& changed) {
  AFR_COEDGE* next = coedge->GetNext();
  if (!next) return 0;
  changed = coedge->GetEdgeConvexity() != next->GetEdgeConvexity() ? 1 : 0;
  coedge = next;
  return 1;
}
int GenThruMulitpleShellFeatBuilder::IsWallFace(AFR_FACE* face) {
  return GenThruFeatBuilder::IsWallFace(face) &&
                 (face->GetDfs0() != 0 || face->GetFaceType() == CSF || IsWallCandidate(face))
             ? 1
             : 0;
}

int GenThruSingleShellFeatBuilder::Run() {
  GenThruUniShellBuildState state(*this);
  return Build(state);
}
int GenThruSingleShellFeatBuilder::Advance(AFR_COEDGE*& coedge, int& changed) {
  AFR_COEDGE* next = coedge->GetNext();
  // Along a single wall the edge convexity must stay the same all the way round, so a difference
  // is a failure here and not a change of phase. The phase borders come from the concave marks on
  // the partners instead.
  if (!next || coedge->GetEdgeConvexity() != next->GetEdgeConvexity() || !coedge->GetPartner() ||
      !next->GetPartner())
    return 0;
  changed = AFR_COEDGE::IsConcaveMarked(coedge->GetPartner()) !=
                    AFR_COEDGE::IsConcaveMarked(next->GetPartner())
                ? 1
                : 0;
  coedge = next;
  return 1;
}
int GenThruSingleShellFeatBuilder::Finish(GenThruBuildState& state) {
  // If the walk reached a second face, the feature is not bounded by one shell. A planar wall
  // cannot enclose an opening alone, so it is refused too.
  if (m_walls.num_entry() > 1) return 0;
  AFR_FACE* wall = GetListEntry(m_walls, 0);
  if (!wall || wall->GetSurfaceType() == mil_surf_plane ||
      wall->GetSurfaceType() == mil_surf_unknown)
    return 0;
  return GenThruFeatBuilder::Finish(state);
}

int GenThruPeriodicShellFeatBuilder::IsWallCandidate(AFR_FACE* face) {
  return face && face->IsClosed() ? 1 : 0;
}
int GenThruPeriodicShellFeatBuilder::Run() {
  GenThruPeriodicShellBuildState state(*this);
  return Build(state);
}
int GenThruPeriodicShellFeatBuilder::Advance(AFR_COEDGE*& coedge, int& changed) {
  AFR_COEDGE* next = coedge->GetNext();
  if (!next || coedge->GetEdgeConvexity() != next->GetEdgeConvexity()) return 0;
  // Each rim belongs wholly to one end, so no change is ever reported; the phase moves on only in
  // EndOfLoop.
  changed = 0;
  coedge = next;
  return 1;
}
int GenThruPeriodicShellFeatBuilder::IsWallFace(AFR_FACE* face) {
  // A wall with nonzero dts6 still passes if no coedge on any of its loops is a straight line.
  return GenThruFeatBuilder::IsWallFace(face) && (face->GetDts6() == 0 || !LiesOnLine(face)) ? 1
                                                                                             : 0;
}

// ---- The callback ----

int gen_thru_builder_kind(AFR_COEDGE*& start, AFR_COEDGE*& end) {
  // The closed test comes first, so a closed wall gives 3 even when start equals end. Otherwise
  // the ring is followed from start: a square opening with four walls gives 1 at the first step,
  // while one open wall all round leads back to start and gives 2.
  if (!start || !start->GetFaceAcross()) return 0;
  if (start->GetFaceAcross()->IsClosed()) return 3;
  if (start == end) return 2;
  AFR_COEDGE* c = start;
  for (int steps = 0; steps < kRingLimit; ++steps) {
    AFR_COEDGE* next = c->GetNext();
    if (!next) return 0;
    if (next == start) return 2;
    if (next->GetFaceAcross() != c->GetFaceAcross()) return 1;
    c = next;
  }
  return 0;
}

// The builder is allocated here and belongs to the caller; null means that no kind fits.
GenThruFeatBuilder* make_gen_thru_builder(AFR_COEDGE*& start, AFR_COEDGE*& end) {
  switch (gen_thru_builder_kind(start, end)) {
    case 1:
      return new GenThruMulitpleShellFeatBuilder(start, end);
    case 2:
      return new GenThruSingleShellFeatBuilder(start, end);
    case 3:
      return new GenThruPeriodicShellFeatBuilder(start, end);
    default:
      return nullptr;
  }
}

int gen_thru_run_callback(AFR_COEDGE* start, AFR_COEDGE* end, int nonConvex,
                          AFR_CLUE_FACESET*& out) {
  if (!start || !end || nonConvex == 1) return 0;
  AFR_FACE* own = start->GetFace();
  if (!own) return 0;
  if (own->IsClosed() && start->GetNext() == end && end->GetNext() == start) return 0;
  const bool slots = fr::core::SlotsAllowed();
  const bool cornerSlots = fr::core::CornerSlotsAllowed();
  if (!start->GetFaceAcross() || !end->GetFaceAcross()) return 0;

  std::unique_ptr<GenThruFeatBuilder> builder(make_gen_thru_builder(start, end));
  if (!builder || !builder->IsValid() || !builder->Run()) return 0;
  // The lists are copied so that they outlive the builder, which is released before the feature is
  // classified.
  const AFR_Lin_List firstEnd = builder->FirstEndFaces();
  const AFR_Lin_List secondEnd = builder->SecondEndFaces();
  const AFR_Lin_List walls = builder->WallFaces();
  const AFR_Lin_List sides = builder->SideFaces();
  builder.reset();
  if (firstEnd.num_entry() == 0 || secondEnd.num_entry() == 0 || walls.num_entry() == 0) return 0;
  for (int i = 0; i < sides.num_entry(); ++i)
    if (!sides[i]) return 0;

  int kind = FEA_SLOT;
  // No side faces means a hole, which needs no slot control. Two sides on the same surface make a
  // slot, two on different surfaces a corner slot with its own control and test.
  if (sides.num_entry() == 0) {
    kind = FEA_HOLE;
  } else if (sides.num_entry() == 2) {
    AFR_FACE* s1 = GetListEntry(sides, 0);
    AFR_FACE* s2 = GetListEntry(sides, 1);
    if (s1->GetFace().geometry_is_same(s2->GetFace()) == 1) {
      if (!slots) return 0;
    } else {
      if (!cornerSlots) return 0;
      kind = FEA_CORNER_SLOT;
      AFR_FACE* w1 = nullptr;
      AFR_FACE* w2 = nullptr;
      // With a single wall both pointers name that wall, and either can be null when too few walls
      // touch the sides.
      faceset_pick_two_touching(sides, walls, w1, w2);
      if (!gen_thru_corner_test(s1, s2, w1, w2)) return 0;
    }
  } else if (!slots) {
    // One or three and more sides make a slot too: the slot controls hold for it as well.
    return 0;
  }
  // Nothing is written to out before this point, so a failed run leaves the caller's pointer as it
  // was.
  out = new AFR_CLUE_FACESET(firstEnd, secondEnd, walls, sides,
                             AFR_FEATURE_DESC(kind, FEA_THROUGH, VOLUME_DEPRESSION, 0, 0), 0);
  out->SetMode(kind == FEA_HOLE ? 2 : 4);
  return 1;
}

int gen_thru_faceset(AFR_FACE* face, AFR_CLUE_FACESET*& out) {
  if (!face) return 0;
  return convexity_run_walk(face, out, gen_thru_run_callback);
}
