/*
 * Walks the ring of a planar clue face wall by wall, sorts the faces met beyond the walls into two
 * lists by edge convexity, filters both by projecting edge points onto the clue face, and picks
 * the nearest parallel plane as the bottom. The constructor fixes the clue plane, Collect fills
 * the lists, ChooseBottom reads them, and AppendOverhangFaces hands over what the checks in
 * ChooseBottom let pass. The point and face tests return a status and put their verdict in out, so
 * a returned 1 alone does not mean yes.
 */
#include "core/AfrVbhAnalyser.h"

#include "base/geometry/FRBox.h"
#include "base/geometry/FRConstants.h"
#include "core/AfrAdjacency.h"
#include "core/AfrCoedge.h"
#include "core/AfrFace.h"
#include "core/AfrLoop.h"
#include "kernel/fr_face_tell.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>

namespace {

// How far outside the clue face's box a point may lie and still be handed to the exact
// test: the exact test accepts points within a micrometre of the face, and read parts carry
// edge tolerances and fitted boxes a little off the true boundary. Far above both.
constexpr double kClueBoxSlack = 1.0e-4;

}  // namespace

AFR_VBH_ANALYSER::AFR_VBH_ANALYSER(AFR_FACE* clueFace, AFR_Lin_List* faceSet, int sideRule)
    : m_clueFace(clueFace), m_faceSet(faceSet), m_sideRule(sideRule) {
  if (!clueFace || !faceSet) return;
  m_clueKernelFace = clueFace->GetFace();
  mil_surf_type type = mil_surf_unknown;
  int simplified = 0;
  FRUnitVector provisional;
  double d1 = 0.0, d2 = 0.0;
  if (faceSet->num_entry() == 0 ||
      !m_clueKernelFace.surf_params(type, simplified, m_origin, provisional, d1, d2)) {
    return;
  }
  // The direction from surf_params is dropped; planar_normal supplies the normal, and a null one
  // marks a face that is not planar.
  m_normal = m_clueKernelFace.planar_normal();
  m_valid = m_normal == FRNullUnitVector ? 0 : 1;
  if (!m_valid) return;
  // A box the kernel cannot give comes back empty.
  m_clueBox = m_clueKernelFace.get_box();
  // An empty box is left as it is, so that OnClueFace still finds it empty and rejects nothing by
  // it.
  if (!m_clueBox.empty()) m_clueBox.expand(kClueBoxSlack);
}

// A planar clue face tells most projected points from its plane and edges; only those it
// cannot tell quickly take the modeler's nearest-point test.
bool AFR_VBH_ANALYSER::OnClueFace(const FRPosition& projected) const {
  if (!m_clueBox.empty() && !(m_clueBox >> projected)) return false;
  constexpr double kOnFace = 1.0e-6;  // the modeler's on-face distance
  int answer = -1;
  // A kernel error, or an answer still below 0, means the quick test could not tell; isOnFace then
  // decides.
  if (FR_KERNEL_FACE_tells_vector(m_clueKernelFace.data(),
                                  PK_VECTOR_t{{projected.x(), projected.y(), projected.z()}},
                                  kOnFace, &answer) == PK_ERROR_no_errors &&
      answer >= 0)
    return answer == 1;
  return m_clueKernelFace.isOnFace(projected, 0) == 1;
}

// ValidateAgainst reads this flag, so it has to be set before ChooseBottom to have an effect
// there.
int AFR_VBH_ANALYSER::SetOverhangAllowed(int guard, int value) {
  if (guard != 0) return 0;
  m_overhangAllowed = value;
  return 1;
}

// s is a signed distance along a normal. With s = -2 * FR_RESABS, rule 0 answers true and rule 1
// false; with s = 2 * FR_RESABS it is the other way round.
bool AFR_VBH_ANALYSER::WrongSide(double s) const {
  if (m_sideRule == 0) return s < -FR_RESABS;
  if (m_sideRule == 1) return s > FR_RESABS;
  return false;
}

// Callers look at the normal first and use the root as a plane point only when the normal is not
// null.
void AFR_VBH_ANALYSER::PlaneOf(AFR_FACE* face, FRUnitVector& normal, FRPosition& root) {
  const MOD_FACE kernel = face->GetFace();
  normal = kernel.planar_normal();
  if (face->GetSimplified()) {
    FRUnitVector ignored;
    (void)kernel.get_analytic_plane_params(root, ignored);
  } else {
    root = kernel.geometry().root_point();
  }
}

// The mid point (or the given point) first, then the coedge's tenths in order.
template <class Mid, class Tenth>
int AFR_VBH_ANALYSER::ProjectsSampled(int& out, const FRPosition* point, Mid mid,
                                      Tenth tenth) const {
  // The point is dropped along the clue normal before the test, so its height over the clue face
  // plays no part.
  const auto onClue = [&](const FRPosition& p) {
    return OnClueFace(p.project_on_plane(m_origin, m_normal));
  };
  if (onClue(point ? *point : mid())) {
    out = 1;
    return 1;
  }
  // A given point is the whole question: no sampling follows, and out keeps the 0 its caller set.
  if (point) return 1;
  // Tenths 1 to 9 leave out both ends, so an edge that reaches over the clue face only at an end
  // point does not count.
  for (int i = 1; i <= 9; ++i) {
    if (onClue(tenth(i))) {
      out = 1;
      break;
    }
  }
  return 1;
}

int AFR_VBH_ANALYSER::ProjectsOntoClueFace(const MOD_COEDGE& coedge, int& out,
                                           const FRPosition* point) const {
  out = 0;
  if (!m_valid || coedge.isNULL()) return 0;
  double t0 = 0.0, t1 = 0.0;
  bool ranged = false;
  return ProjectsSampled(
      out, point, [&] { return coedge.mid_pos(); },
      [&](int i) {
        // The range is fetched when the first tenth is needed and kept for the others. With a
        // range of 2 to 7, i = 3 gives 2 + 3 * 5 / 10 = 3.5.
        if (!ranged) (void)coedge.start_end_params_pos(&t0, &t1, nullptr, nullptr);
        ranged = true;
        return coedge.param_pos(t0 + i * (t1 - t0) / 10.0);
      });
}

// CheckCandidate passes on whatever common coedge it gets, so a null record has to be answered
// here.
int AFR_VBH_ANALYSER::ProjectsOntoClueFace(AFR_COEDGE* record, int& out,
                                           const FRPosition* point) const {
  out = 0;
  if (!record) return 0;
  if (!m_valid || record->GetCoedge().isNULL()) return 0;
  return ProjectsSampled(
      out, point, [&]() -> const FRPosition& { return record->GetMidPos(); },
      [&](int i) -> const FRPosition& { return record->GetTenthPos(i); });
}

// Counts the neighbours that belong to the face set. None gives out 0, two or more give out 1
// without any projection, and with exactly one the coedge shared with it must project onto the
// clue face.
int AFR_VBH_ANALYSER::CheckCandidate(AFR_FACE* face, int& out) const {
  out = 0;
  if (!m_valid || !face) return 0;
  AFR_Lin_List neighbours;
  (void)face->GetEffectiveAdjacentFaces(neighbours, 1, 0, nullptr);
  AFR_FACE* only = nullptr;
  int count = 0;
  for (int i = 0; i < neighbours.num_entry(); ++i) {
    if (!m_faceSet->find(neighbours[i])) continue;
    only = static_cast<AFR_FACE*>(neighbours[i]);
    ++count;
  }
  if (count == 0) return 1;
  if (count >= 2) {
    out = 1;
    return 1;
  }
  return ProjectsOntoClueFace(FindEffectiveCommonCoedge(face, only), out);
}

// A face passes when one of its loops borders only faces of the set, or when a coedge towards a
// face outside the set projects onto the clue face.
int AFR_VBH_ANALYSER::CheckSameSideFace(AFR_FACE* face, int& out) const {
  out = 0;
  if (!m_valid || !face) return 0;
  if (m_candidates.find(face)) return 1;
  if (!face->GetLoops()) return 0;
  for (AFR_LOOP* l = face->GetLoops(); l; l = l->GetNext()) {
    AFR_COEDGE* first = l->FirstEffectiveCoedge();
    if (!first) continue;
    bool allInSet = true;
    AFR_COEDGE* r = first;
    do {
      AFR_FACE* across = r->GetEffectiveFaceAcross();
      if (!across) return 0;
      if (!m_faceSet->find(across)) {
        allInSet = false;
        int projects = 0;
        (void)ProjectsOntoClueFace(r, projects);
        if (projects) {
          out = 1;
          return 1;
        }
      }
      r = r->GetEffectiveNext();
    } while (r && r != first);
    // The remaining loops are still walked, and a missing face across in one of them returns 0
    // with out already 1; callers must test both.
    if (allInSet) out = 1;
  }
  return 1;
}

int AFR_VBH_ANALYSER::SideOf(const FRPosition& point, const FRUnitVector* normal,
                             const FRPosition* planePoint, int& out) const {
  out = 0;
  if (!m_valid) return 0;
  // The % is a dot product, so s is the signed height over the plane. For the plane z = 0 with
  // normal +z, the point (3, 4, 5) gives s = 5: out 1 under rule 0, out -1 under rule 1.
  const double s = (point - (planePoint ? *planePoint : m_origin)) % (normal ? *normal : m_normal);
  if (std::fabs(s) < FR_RESABS) return 0;
  if (WrongSide(s)) {
    out = -1;
    return 0;
  }
  out = 1;
  return 1;
}

int AFR_VBH_ANALYSER::OverhangFree(AFR_FACE* face, int& out, AFR_FACE* reference) const {
  out = 0;
  if (!m_valid || !face) return 0;
  const MOD_LOOP first = face->GetFace().external_loop();
  if (first.isNULL()) return 0;
  const MOD_FACE ref = reference ? reference->GetFace() : m_clueKernelFace;
  bool failed = false;
  MOD_LOOP loop = first;
  do {
    const MOD_COEDGE start = loop.start();
    MOD_COEDGE c = start;
    if (c.isNULL()) {
      failed = true;
      break;
    }
    do {
      // Start and mid points are enough, because a coedge's end is the start of the next one in
      // the ring.
      for (const FRPosition& p : {c.start_pos(), c.mid_pos()}) {
        // The projection is the cheaper test and mostly fails: asked first.
        int projects = 0;
        if (!ProjectsOntoClueFace(c, projects, &p) || !projects) continue;
        // The side is measured at the nearest point of the reference face, along its normal there,
        // so that face need not be planar.
        const FRPosition closest = ref.get_closest_point(p);
        if (WrongSide((p - closest) % ref.normal(closest))) failed = true;
      }
      c = c.next();
      if (c.isNULL()) failed = true;
    } while (!failed && c.data() != start.data());
    loop = loop.next();
  } while (!failed && !loop.isNULL() && loop.data() != first.data());
  // A broken ring counts as failed too, so out 0 does not prove that a point was on the wrong
  // side.
  out = failed ? 0 : 1;
  return 1;
}

int AFR_VBH_ANALYSER::CheckFaceSide(AFR_FACE* face, const FRUnitVector& normal,
                                    const FRPosition& root, int& out) const {
  out = 0;
  if (!m_valid || !face) return 0;
  // A planar face is judged by its root point, any other by its edges. The status of SideOf is
  // dropped: the 1 returned here also covers a point on the plane (out 0) or on the wrong side
  // (out -1).
  if (!(normal == FRNullUnitVector)) {
    (void)SideOf(root, nullptr, nullptr, out);
    return 1;
  }
  return OverhangFree(face, out);
}

// The two lists are filtered only at the end, so after a 0 they may hold unchecked faces and
// should not be used.
int AFR_VBH_ANALYSER::Collect(int walkFlag, const AFR_Lin_List* exclusion) {
  if (!m_valid) return 0;
  AFR_LOOP* outer = m_clueFace->GetLoops();
  AFR_COEDGE* first = outer ? outer->FirstEffectiveCoedge() : nullptr;
  if (!first) return 0;
  // Each clue record is visited once; the walk cannot come round more often than that.
  const int limit = 2 * outer->CoedgeCount() + 2;
  int visits = 0;
  AFR_COEDGE* c = first;
  do {
    // Stops a ring that never leads back to first; 4 records allow 10 visits.
    if (++visits > limit) return 0;
    AFR_FACE* across = c->GetEffectiveFaceAcross();
    if (exclusion && across && exclusion->find(across)) {
      c = c->GetEffectiveNext();
      // In a do loop, continue jumps to the test at the bottom, so the walk still ends if this
      // step reached first.
      continue;
    }
    AFR_COEDGE* w = c->GetEffectivePartner();
    if (!w) return 0;
    AFR_FACE* wall = w->GetFace();
    // The wall's edge with the clue face is the yardstick: if k is CONCAVE, a face across a
    // CONCAVE far edge goes to the same-side list and one across a CONVEX edge becomes a
    // candidate.
    const AFR_CONVEXITY k = w->GetEffectiveConvexity();

    // Along the wall while it borders the clue face, keeping the clue walk beside it.
    AFR_COEDGE* x = w;
    AFR_COEDGE* stoppedAt = nullptr;
    bool closedByWall = false;
    for (int guard = 0; guard <= limit; ++guard) {
      AFR_COEDGE* c2 = c->GetEffectiveNext();
      if (c2 && c2->GetEffectiveFaceAcross() == wall) {
        c = c2;
        // If the ring starts midway along a wall, the walk returns to first beside that same wall.
        // Its far side was taken on the first pass, so the whole walk ends.
        if (c2 == first) {
          closedByWall = true;
          break;
        }
      }
      AFR_COEDGE* next = x->GetEffectiveNext();
      if (!next) return 0;
      // The wall's ring came round without leaving the clue face, so there is no far side to look
      // at.
      if (next == w) return 0;
      if (next->GetEffectiveFaceAcross() != m_clueFace) {
        stoppedAt = next;
        break;
      }
      x = next;
    }
    if (closedByWall) break;
    if (!stoppedAt) return 0;

    // stoppedAt is the wall's first edge off the clue face, and the edge after it is the far one.
    // On a four-sided wall with the ring w, side, top, side, start is top; a nonzero walkFlag goes
    // on to the second side and stops at w.
    AFR_COEDGE* start = stoppedAt->GetEffectiveNext();
    if (!start) return 0;
    AFR_COEDGE* r = start;
    do {
      AFR_FACE* p = r->GetEffectiveFaceAcross();
      if (!p) return 0;
      if (p != m_clueFace && !m_faceSet->find(p)) {
        (void)(r->GetEffectiveConvexity() == k ? m_sameSideFaces.add(p) : m_candidates.add(p));
      }
      if (!walkFlag) break;
      r = r->GetEffectiveNext();
    } while (r && r != w && r != start);
    c = c->GetEffectiveNext();
  } while (c && c != first);

  // Candidates must be filtered first: CheckSameSideFace turns away a face found in m_candidates,
  // so a rejected candidate can still pass as a same-side face, and no face ends up in both lists.
  AFR_Lin_List kept;
  for (int i = 0; i < m_candidates.num_entry(); ++i) {
    int out = 0;
    if (CheckCandidate(static_cast<AFR_FACE*>(m_candidates[i]), out) == 1 && out == 1) {
      kept.push(m_candidates[i]);
    }
  }
  m_candidates = kept;
  AFR_Lin_List keptSame;
  for (int i = 0; i < m_sameSideFaces.num_entry(); ++i) {
    int out = 0;
    if (CheckSameSideFace(static_cast<AFR_FACE*>(m_sameSideFaces[i]), out) == 1 && out == 1) {
      keptSame.push(m_sameSideFaces[i]);
    }
  }
  m_sameSideFaces = keptSame;
  return 1;
}

int AFR_VBH_ANALYSER::ChooseBottom(AFR_Lin_List& bottoms) {
  if (!m_valid) return 0;
  AFR_Lin_List chosen, others;
  double height = -1.0;
  for (int i = 0; i < m_candidates.num_entry(); ++i) {
    auto* x = static_cast<AFR_FACE*>(m_candidates[i]);
    FRUnitVector n;
    FRPosition root;
    PlaneOf(x, n, root);
    int out = 0;
    if (CheckFaceSide(x, n, root, out) != 1 || out != 1) continue;
    // Faces that are not planar, are tilted or face against the clue normal cannot be the bottom,
    // but are kept to be checked for overhang.
    if (n == FRNullUnitVector || parallel(n, m_normal) == 0 || n % m_normal < -FR_RESABS) {
      others.push(x);
      continue;
    }
    const double h = std::fabs((root - m_origin) % m_normal);
    if (h < FR_RESABS) continue;
    // Heights 5, 3, 3 and 8 run like this: 5 is taken, 3 replaces it, the second 3 joins, and 8 is
    // passed over without going to others. height stays that of the first face in the group.
    if (chosen.num_entry() == 0) {
      height = h;
      chosen.push(x);
    } else if (h <= height - FR_RESABS) {
      chosen.clear();
      height = h;
      chosen.push(x);
    } else if (std::fabs(h - height) < FR_RESABS) {
      chosen.push(x);
    }
  }
  if (chosen.num_entry() == 0) return 0;
  // Faces accepted as overhangs stay in m_overhangFaces even if a later face fails, so that list
  // counts only after a 1.
  if (ValidateAgainst(chosen, m_sameSideFaces) != 1 || ValidateAgainst(chosen, others) != 1)
    return 0;
  bottoms.push(chosen);
  return 1;
}

int AFR_VBH_ANALYSER::ValidateAgainst(const AFR_Lin_List& bottoms, const AFR_Lin_List& faces) {
  if (!m_valid || bottoms.num_entry() == 0 || !bottoms[0]) return 0;
  // The first bottom can speak for the whole group, since ChooseBottom keeps them at one height.
  // Their normals agree with the clue normal, so the side rule keeps its meaning against nb.
  auto* bottom = static_cast<AFR_FACE*>(bottoms[0]);
  FRUnitVector nb;
  FRPosition pb;
  PlaneOf(bottom, nb, pb);
  for (int i = 0; i < faces.num_entry(); ++i) {
    auto* y = static_cast<AFR_FACE*>(faces[i]);
    FRUnitVector ny;
    FRPosition py;
    PlaneOf(y, ny, py);
    if (ny == FRNullUnitVector || parallel(ny, nb) == 0) {
      int out = 0;
      if (OverhangFree(y, out, bottom) != 1 || out != 1) return 0;
      continue;
    }
    int out = 0;
    if (SideOf(py, &nb, &pb, out) == 1) continue;
    // A face on the wrong side of the bottom is refused outright; one level with it (out 0) passes
    // only when overhangs are allowed.
    if (out == -1 || !m_overhangAllowed) return 0;
    (void)m_overhangFaces.add(y);
  }
  return 1;
}

int AFR_VBH_ANALYSER::AppendOverhangFaces(AFR_Lin_List& faces) const {
  faces.push(m_overhangFaces);
  return 1;
}
