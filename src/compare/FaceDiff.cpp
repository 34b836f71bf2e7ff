/*
 * Decides whether two faces already found to lie on one surface are the same face, a changed
 * version of it or unrelated, by comparing their loops and coedges. ClassifyLoops needs the boxes
 * set and must run before Compare, because Compare and the coedge searches branch on the loop
 * class and the containing side. Compare first looks for an edge matched by an earlier pair, then
 * for a common start, then for contact, and only then compares loop by loop. Edges matched on the
 * way are recorded on the model, where later pairs find them, so results depend on the order of
 * the pairs.
 */
#include "compare/FaceDiff.h"

#include "compare/BdfAttributes.h"
#include "compare/BdfEdgeMatch.h"
#include "compare/detail/Tolerances.h"

namespace detail = fr::compare::detail;

namespace {

void loopsOf(const MOD_FACE& face, MODENT_LIST& outer, MODENT_LIST& inner) {
  face.all_loops(outer, inner);
}

MODENT_LIST coedgesOf(const MOD_LOOP& loop) {
  MODENT_LIST coedges;
  loop.all_coedges(coedges);
  return coedges;
}

// Runs test on each pair of loops (one of each list) until it succeeds.
template <class Test>
int anyLoopPair(const MODENT_LIST& loops1, const MODENT_LIST& loops2, Test&& test) {
  // The search stops at the first success, so whatever the test wrote to the caller's variables
  // comes from that pair of loops.
  for (int i = 0; i < loops1.num_ents(); ++i) {
    for (int j = 0; j < loops2.num_ents(); ++j) {
      if (test(MOD_LOOP(loops1.get(i)), MOD_LOOP(loops2.get(j)))) return 1;
    }
  }
  return 0;
}

}  // namespace

void FaceDiff::ClassifyLoops() {
  MODENT_LIST outer1, inner1, outer2, inner2;
  loopsOf(m_face1, outer1, inner1);
  loopsOf(m_face2, outer2, inner2);
  // The side is reset first because only class 1 sets it. Equal boxes are tested before
  // containment, so class 1 implies boxes that differ. A face with two holes against one with
  // none, the first box containing the second, gives class 1 and side 1.
  m_containingSide = 0;
  if (outer1.num_ents() == outer2.num_ents() && inner1.num_ents() == inner2.num_ents()) {
    m_loopClass = 0;
  } else if (m_box1 == m_box2) {
    m_loopClass = 3;
  } else if (m_box1 >> m_box2) {
    m_loopClass = 1;
    m_containingSide = 1;
  } else if (m_box2 >> m_box1) {
    m_loopClass = 1;
    m_containingSide = 2;
  } else {
    m_loopClass = 4;
  }
}

int FaceDiff::Compare() {
  // The return value is not needed, as the finding is kept in m_sharedEdge. A shared edge already
  // ties the faces together, so only identical or modified can follow.
  SharesMatchedEdge();
  if (m_sharedEdge) {
    m_resultKind = LoopsMatch() ? FACEDIFF_IDENTICAL : FACEDIFF_MODIFIED;
    m_resolved = 1;
    return m_resultKind;
  }
  MOD_COEDGE start1, start2;
  // The coedges found are not used further; what counts is whether the boundaries meet at all. The
  // tests below run from contact along edges to sampling and overlap area, and the first that
  // succeeds decides.
  if (!FindCommonStart(start1, start2)) {
    MOD_COEDGE touch1, touch2;
    FRPosition contact;
    if (FindTouchingCoedges(touch1, touch2, contact)) {
      m_touching = 1;
    } else if (BothLoopless()) {
      m_resultKind = FACEDIFF_IDENTICAL;
      m_resolved = 1;
      return m_resultKind;
    } else if (SmallerFaceLiesOnLarger() || OverlapAreaExceeds()) {
      m_resultKind = FACEDIFF_MODIFIED;
      m_resolved = 1;
      return m_resultKind;
    } else {
      // This overwrites the class ClassifyLoops set, so GetLoopClass returns 2 from here on and
      // the switch ends in the overlap-only result.
      m_loopClass = 2;
    }
  }
  switch (m_loopClass) {
    case 0:
      if (LoopsMatch()) {
        m_resultKind = FACEDIFF_IDENTICAL;
        m_resolved = 1;
      } else if (CornerInsideCorner()) {
        // The loops are equal in number but do not match. A corner of one face inside a corner of
        // the other still makes the pair a modified face; without one the pair is left unresolved.
        m_resultKind = FACEDIFF_MODIFIED;
        m_resolved = 1;
      } else {
        m_resultKind = FACEDIFF_DIFFERENT;
        m_resolved = 0;
      }
      break;
    case 2:
      m_resultKind = FACEDIFF_OVERLAP_ONLY;
      m_resolved = 0;
      break;
    default:
      // Classes 1, 3 and 4 end here: the loop counts differ, so the faces cannot be identical, but
      // a common start or a contact was found.
      m_resultKind = FACEDIFF_MODIFIED;
      m_resolved = 1;
      break;
  }
  return m_resultKind;
}

int FaceDiff::SharesMatchedEdge() {
  if (m_sharedEdge) return 1;
  // MarkResolvedFaces puts this attribute on faces beside matched edges, so a face without it has
  // no match worth searching for.
  if (!EDGE_RESOLVED_ATTRIBUTE::Find(m_face1) || !EDGE_RESOLVED_ATTRIBUTE::Find(m_face2)) return 0;
  MODENT_LIST edges;
  m_face1.all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    const EDGEDIFF_ATTRIBUTE* attribute = EDGEDIFF_ATTRIBUTE::Find(MOD_EDGE(edges.get(i)));
    if (!attribute || attribute->GetCount() == 0 || !attribute->GetEntry(0)) continue;
    const MOD_EDGE other = attribute->GetEntry(0)->GetEdge2();
    if (other.isNULL()) continue;
    const MOD_COEDGE coedge = other.coedge();
    // Only the first match of an edge is read. Its second edge borders two faces, so the face
    // owning the coedge and the face across it are both compared with face 2.
    if (coedge.owner_face().data() == m_face2.data() ||
        coedge.owner_face_partner().data() == m_face2.data()) {
      m_sharedEdge = 1;
      return 1;
    }
  }
  return 0;
}

int FaceDiff::LoopsMatch() {
  MODENT_LIST outer1, inner1, outer2, inner2;
  loopsOf(m_face1, outer1, inner1);
  loopsOf(m_face2, outer2, inner2);
  if (outer1.num_ents() != outer2.num_ents() || inner1.num_ents() != inner2.num_ents()) return 0;
  for (auto [loops1, loops2] : {std::pair{&outer1, &outer2}, std::pair{&inner1, &inner2}}) {
    // Each loop of face 2 can serve once: a matched one leaves the working copy. If two holes of
    // face 1 both match the same hole of face 2, the second finds it gone and the faces do not
    // match. A partner of 0 means none was found.
    MODENT_LIST left = *loops2;
    for (int i = 0; i < loops1->num_ents(); ++i) {
      int partner = 0;
      for (int j = 0; j < left.num_ents() && !partner; ++j) {
        if (LoopPairMatches(MOD_LOOP(loops1->get(i)), MOD_LOOP(left.get(j)))) partner = left.get(j);
      }
      if (!partner) return 0;
      left.remove(partner);
    }
  }
  return 1;
}

int FaceDiff::LoopKind(const MOD_LOOP& loop) {
  const int n = loop.num_coedges();
  return n == 0 ? 2 : n == 1 ? 1 : 0;
}

int FaceDiff::LoopPairMatches(const MOD_LOOP& loop1, const MOD_LOOP& loop2) {
  // Loops of different kinds never match, so each comparison below can count on two loops of its
  // own kind. These comparisons are virtual, and a derived class can replace them without changing
  // LoopsMatch.
  const int kind = LoopKind(loop1);
  if (kind != LoopKind(loop2)) return 0;
  switch (kind) {
    case 0:
      return CompareMultiCoedgeLoops(loop1, loop2);
    case 1:
      return CompareSingleCoedgeLoops(loop1, loop2);
    default:
      return CompareApexLoops(loop1, loop2);
  }
}

int FaceDiff::FindCommonStart(MOD_COEDGE& coedge1, MOD_COEDGE& coedge2) {
  MODENT_LIST outer1, inner1, outer2, inner2;
  loopsOf(m_face1, outer1, inner1);
  loopsOf(m_face2, outer2, inner2);
  const auto find = [&](const MOD_LOOP& l1, const MOD_LOOP& l2) {
    return FindStartCoedges(l1, l2, coedge1, coedge2);
  };
  // Both coedges must come in null, or FindStartCoedges finds nothing. With class 1 the smaller
  // face may fill a hole of the larger one, so the inner loops of the containing side are also
  // tried against the outer loops of the other.
  if (anyLoopPair(outer1, outer2, find)) return 1;
  if (m_loopClass == 1 && m_containingSide == 1 && anyLoopPair(inner1, outer2, find)) return 1;
  if (m_loopClass == 1 && m_containingSide == 2 && anyLoopPair(outer1, inner2, find)) return 1;
  return anyLoopPair(inner1, inner2, find);
}

int FaceDiff::FindStartCoedges(const MOD_LOOP& loop1, const MOD_LOOP& loop2, MOD_COEDGE& coedge1,
                               MOD_COEDGE& coedge2) {
  if (m_surfaceClass == 1 && (loop1.at_apex() || loop2.at_apex())) return 0;
  if (!coedge1.isNULL() && !coedge2.isNULL()) return 0;
  const double t = detail::LengthTol();
  const MODENT_LIST coedges1 = coedgesOf(loop1), coedges2 = coedgesOf(loop2);
  for (int i = 0; i < coedges1.num_ents(); ++i) {
    const MOD_COEDGE c1(coedges1.get(i));
    const FRPosition start1 = c1.start_pos();
    for (int j = 0; j < coedges2.num_ents(); ++j) {
      const MOD_COEDGE c2(coedges2.get(j));
      // A match recorded by an earlier pair is taken before any positions are compared.
      if (SameFirstMatch(c1.edge(), c2.edge())) {
        coedge1 = c1;
        coedge2 = c2;
        return 1;
      }
      // A shared start point with different end points returns 1 but leaves the coedges null.
      // FindCommonStart's callers take this as contact, while CompareMultiCoedgeLoops checks for
      // null and answers no match. The search ends at the first shared start point either way.
      if (detail::Coincide(start1, c2.start_pos(), t)) {
        if (detail::Coincide(c1.end_pos(), c2.end_pos(), t)) {
          coedge1 = c1;
          coedge2 = c2;
        }
        return 1;
      }
    }
  }
  return 0;
}

int FaceDiff::FindTouchingCoedges(MOD_COEDGE& coedge1, MOD_COEDGE& coedge2,
                                  FRPosition& contact) const {
  MODENT_LIST outer1, inner1, outer2, inner2;
  loopsOf(m_face1, outer1, inner1);
  loopsOf(m_face2, outer2, inner2);
  const bool singleOnly = BdfGetControls()->sameLoopsOnly != 0;
  const auto touching = [&](const MOD_LOOP& l1, const MOD_LOOP& l2) {
    return FindTouchingCoedgesOfLoops(l1, l2, coedge1, coedge2, contact);
  };
  // The sameLoopsOnly control limits outer against outer and inner against inner to loops of one
  // coedge. The inner against outer tests for class 1 below use the plain test and are not
  // limited.
  const auto sameLoopTouching = [&](const MOD_LOOP& l1, const MOD_LOOP& l2) {
    if (singleOnly && (l1.num_coedges() != 1 || l2.num_coedges() != 1)) return 0;
    return touching(l1, l2);
  };
  if (anyLoopPair(outer1, outer2, sameLoopTouching)) return 1;
  if (anyLoopPair(inner1, inner2, sameLoopTouching)) return 1;
  if (m_loopClass == 1 && m_containingSide == 1) return anyLoopPair(inner1, outer2, touching);
  if (m_loopClass == 1 && m_containingSide == 2) return anyLoopPair(outer1, inner2, touching);
  return 0;
}

int FaceDiff::FindTouchingCoedgesOfLoops(const MOD_LOOP& loop1, const MOD_LOOP& loop2,
                                         MOD_COEDGE& coedge1, MOD_COEDGE& coedge2,
                                         FRPosition& contact) const {
  if (!coedge1.isNULL() && !coedge2.isNULL()) return 0;
  const double t = detail::LengthTol();
  const MODENT_LIST coedges1 = coedgesOf(loop1), coedges2 = coedgesOf(loop2);
  for (int i = 0; i < coedges1.num_ents(); ++i) {
    const MOD_COEDGE a(coedges1.get(i));
    const FRPosition mid1 = a.mid_pos();
    for (int j = 0; j < coedges2.num_ents(); ++j) {
      const MOD_COEDGE b(coedges2.get(j));
      const FRPosition mid2 = b.mid_pos();
      FRPosition onA, onB;
      double param = 0.0;
      // The middle of each edge is tried against the other edge, as one direction can miss a
      // partial overlap. For edges over 0 to 10 and 6 to 10 of one line the middles are 5 and 8: 8
      // lies on the longer edge, but 5 does not lie on the shorter one.
      if (a.edge().getClosestPointOn(mid2, onA, param) && detail::Coincide(mid2, onA, t)) {
        contact = mid2;
      } else if (b.edge().getClosestPointOn(mid1, onB, param) && detail::Coincide(mid1, onB, t)) {
        contact = mid1;
      } else {
        continue;
      }
      coedge1 = a;
      coedge2 = b;
      return 1;
    }
  }
  return 0;
}

int FaceDiff::BothLoopless() const {
  // Faces without loops have no coedges, so both searches in Compare come up empty for them. Two
  // such faces on one surface have no boundary that could differ, which is why Compare calls them
  // identical.
  if (m_surfaceClass < 2 || m_surfaceClass > 4) return 0;
  return m_face1.num_loops() == 0 && m_face2.num_loops() == 0 ? 1 : 0;
}

int FaceDiff::CompareMultiCoedgeLoops(const MOD_LOOP& loop1, const MOD_LOOP& loop2) {
  const int n = loop1.num_coedges();
  if (n != loop2.num_coedges()) return 0;
  MOD_COEDGE c1, c2;
  // The loops may begin at different coedges, so the walk starts from a pair with equal ends. From
  // there n steps with next() bring both loops round once, in step.
  if (!FindStartCoedges(loop1, loop2, c1, c2) || c1.isNULL() || c2.isNULL()) return 0;
  const double t = detail::LengthTol();
  for (int i = 0; i < n; ++i) {
    if (!detail::Coincide(c1.start_pos(), c2.start_pos(), t) ||
        !detail::Coincide(c1.end_pos(), c2.end_pos(), t)) {
      return 0;
    }
    const FRPosition mid1 = c1.mid_pos(), mid2 = c2.mid_pos();
    // Middles that differ are accepted only when each lies on the other edge. This separates two
    // arcs that share both end points but bulge to opposite sides.
    if (!detail::Coincide(mid1, mid2, t) &&
        (!c1.edge().is_on_edge(mid2) || !c2.edge().is_on_edge(mid1))) {
      return 0;
    }
    const MOD_EDGE e1 = c1.edge(), e2 = c2.edge();
    // An edge pair is recorded unless both edges already carry an attribute. Records made before a
    // later coedge fails stay in place, so a loop that does not match can still leave edge matches
    // for later pairs.
    if (!EDGEDIFF_ATTRIBUTE::Find(e1) || !EDGEDIFF_ATTRIBUTE::Find(e2)) {
      RecordMatch(e1, e2, 0);
      MarkResolvedFaces(c1, c2);
    }
    c1 = c1.next();
    c2 = c2.next();
  }
  return 1;
}

// A loop without coedges has no edges to walk or record, so the position of the apex is all that
// is compared.
int FaceDiff::CompareApexLoops(const MOD_LOOP& loop1, const MOD_LOOP& loop2) {
  FRPosition apex1, apex2;
  loop1.cone_apex_pos(apex1);
  loop2.cone_apex_pos(apex2);
  return detail::Coincide(apex1, apex2, detail::LengthTol()) ? 1 : 0;
}

int FaceDiff::AttachToFaces() {
  // The attributes now list this object, and the destructor does not take it off again;
  // DetachFromFaces does that.
  for (const MOD_FACE& face : {m_face1, m_face2}) FACEDIFF_ATTRIBUTE::AddOrAttach(face, this);
  return 1;
}

int FaceDiff::DetachFromFaces() {
  for (const MOD_FACE& face : {m_face1, m_face2}) {
    if (FACEDIFF_ATTRIBUTE* attribute = FACEDIFF_ATTRIBUTE::Find(face))
      attribute->RemoveEntry(this);
  }
  return 1;
}

int FaceDiff::ClearFaceAttributes() {
  // The attributes are removed whole, so other pairs listed on these faces lose their listing too.
  // Without the second attribute, SharesMatchedEdge finds nothing for these faces in pairs that
  // had not already found a shared edge.
  for (const MOD_FACE& face : {m_face1, m_face2}) FACEDIFF_ATTRIBUTE::Remove(face, 1);
  for (const MOD_FACE& face : {m_face1, m_face2}) EDGE_RESOLVED_ATTRIBUTE::Remove(face, 1);
  return 1;
}
