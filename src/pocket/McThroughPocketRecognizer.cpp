/*
 * Finds openings that pass right through a part and turns them into pocket features. Clues come
 * from two searches, one over the inner loops of faces and one over mouths that cross several
 * faces' outer loops; both feed CluesFromCoedges, which gathers the walls. Recognize sorts the
 * clues and takes them one at a time through RecognizeFromClue, which checks for earlier pockets,
 * orders the corner edges, collects blends and computes the geometry before a feature is made. The
 * order matters, since a clue whose wall already carries a pocket's attribute is turned away.
 * Clues are heap objects that Recognize owns and deletes before it returns.
 */
#include "base/geometry/FRConstants.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/topology/MDLEdge.h"
#include "param/FRPocketParameterizer.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/McPocketAttribs.h"
#include "pocket/McPocketCandidate.h"
#include "pocket/McPocketMessages.h"
#include "pocket/McPocketRecognizer.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

using namespace FRMcPocketProgressRows;

namespace {

// Coedges round one opening; a longer walk has lost its way.
constexpr int kMaxMouthCoedges = 4096;
// Plane walls closing round a passage; a round one is a hole's.
constexpr int kMinMouthWalls = 3;

// Gives 0 for a null coedge; CluesFromCoedges reads that 0 as a wall with no exit face.
int FaceOf(const MOD_COEDGE& coedge) { return coedge.isNULL() ? 0 : coedge.owner_face().data(); }

// Clues in working order: clues with an entry face first, then shorter loops, then more
// walls; equal clues keep the order they were found in.
bool ClueBefore(const McThroughPocketClue* a, const McThroughPocketClue* b) {
  // Clues from a face's inner loop go before traced mouths: when the two differ, a comes first
  // exactly when b is the mouth.
  const bool aMouth = a->m_mouthCoedges.num_entry() > 0, bMouth = b->m_mouthCoedges.num_entry() > 0;
  if (aMouth != bMouth) return bMouth;
  if (a->m_hasFace != b->m_hasFace) return a->m_hasFace > b->m_hasFace;
  // A loop of 4 coedges goes before one of 6; of two loops with 4 coedges, the one with 5 walls
  // goes before the one with 3.
  if (a->m_numLoopCoedges != b->m_numLoopCoedges) return a->m_numLoopCoedges < b->m_numLoopCoedges;
  return a->m_numWallFaces > b->m_numWallFaces;
}

// A blend springing from none of the opening's walls (a chamfer on the part's corner that a
// passage breaks through) is no blend of the passage: it stays one of the faces the passage
// opens on.
void DropForeignBlends(const McThroughPocketClue* clue, McPocketCandidate& candidate) {
  AFRList<CflFeature*> kept;
  for (int i = 0; i < candidate.m_cflFeatures.num_entry(); ++i) {
    CflFeature* blend = candidate.m_cflFeatures[i];
    // A blend without feature data has no spring faces to compare, so it cannot be shown to be
    // foreign and is kept.
    const CflFeatureData* data = blend ? blend->GetFeatureData() : nullptr;
    bool foreign = false;
    if (data) {
      foreign = true;
      for (const AFRList<int>* springs : {&data->GetSpringFaces1(), &data->GetSpringFaces2()}) {
        for (int k = 0; k < springs->num_entry(); ++k) {
          // One spring face among the clue's walls, on either side of the blend, is enough to keep
          // it.
          if (clue->m_wallFaces.find((*springs)[k])) foreign = false;
        }
      }
    }
    if (!foreign) kept.push(blend);
  }
  candidate.m_cflFeatures = kept;
}

// Smooth convex edges count as convex, so a tangent join is treated like a sharp outer corner when
// a mouth is traced.
bool IsConvexClass(int cls) { return cls == MIL_EDGE_CONVEX || cls == MIL_EDGE_SMOOTH_CONVEX; }

// The mouth coedge after cur round an opening whose edges run over several faces; cur lies
// on a face the opening cuts (an entry face), its partner on a wall. The face's next coedge
// carries the mouth on when it runs along the same wall or along the next wall (walls meet at
// edges that are not convex, as a hole's corners are). Where the face's boundary turns off to
// a face that meets the wall at a convex edge, that face is cut by the opening too, and the
// mouth goes on over it along the same wall. Null where the vertex joins more than three faces.
MOD_COEDGE NextMouthCoedge(const MOD_COEDGE& cur) {
  const MOD_FACE wall = cur.owner_face_partner();
  const MOD_COEDGE n = cur.next();
  if (wall.isNULL() || n.isNULL()) return MOD_COEDGE();
  const MOD_FACE beyond = n.owner_face_partner();
  if (beyond.isNULL()) return MOD_COEDGE();
  // The entry face's boundary has a vertex here but the wall goes on, so the walk simply stays on
  // this face.
  if (beyond.data() == wall.data()) return n;
  // The partner runs the other way round, so its previous coedge ends where cur ends: this is the
  // wall's own edge at that vertex. It must lead to the same face as n does, otherwise a fourth
  // face meets there and the way on is ambiguous.
  const MOD_COEDGE corner = cur.partner().previous();
  if (corner.isNULL() || corner.owner_face_partner().data() != beyond.data()) return MOD_COEDGE();
  // Wall and next face meet at an edge that is not convex, so they are neighbouring walls of the
  // passage and the mouth continues on the same entry face.
  if (!IsConvexClass(corner.edge_mid_convexity())) return n;
  // The face beyond n is another entry face. The partner of n lies on it and ends at the shared
  // vertex, so its next coedge starts there and must have the same wall across it.
  const MOD_COEDGE over = n.partner().next();
  if (over.isNULL() || over.owner_face_partner().data() != wall.data()) return MOD_COEDGE();
  return over;
}

// A passage's walls face in, towards the middle of its mouth, all round it; walls seen from
// outside (a face's outline, a step's corner) face away from it somewhere.
bool EnclosesMouth(const MODENT_LIST& ring) {
  // The ring must not be empty, because the centre is a sum divided by n. FindMouthClues meets
  // this by testing for closure and for at least three walls before it calls.
  const int n = ring.num_ents();
  std::vector<FRPosition> mids;
  FRVector sum(0.0, 0.0, 0.0);
  for (int i = 0; i < n; ++i) {
    mids.push_back(MOD_COEDGE(ring.get(i)).mid_pos());
    sum = sum + FRVector(mids.back().x(), mids.back().y(), mids.back().z());
  }
  // The centre is the mean of the edge midpoints, each with the same weight whatever the length of
  // its edge.
  const FRPosition centre(sum.x() / n, sum.y() / n, sum.z() / n);
  for (int i = 0; i < n; ++i) {
    const MOD_FACE wall = MOD_COEDGE(ring.get(i)).owner_face_partner();
    // With the centre at the origin and an edge midpoint at (5,0,0), a wall normal of (-1,0,0)
    // gives 5 and passes, while (1,0,0) gives -5 and fails the whole ring. A wall exactly side-on
    // gives 0 and fails too.
    if ((centre - mids[static_cast<std::size_t>(i)]) %
            wall.normal(mids[static_cast<std::size_t>(i)]) <=
        0.0) {
      return false;
    }
  }
  return true;
}

// Deletes the clue objects as well as emptying the list, so copies of the pointers, such as the
// sorted vector in Recognize, must not be used afterwards.
void DeleteClues(AFRList<McThroughPocketClue*>& clues) {
  for (int i = 0; i < clues.num_entry(); ++i) delete clues[i];
  clues.clear();
}

}  // namespace

void McPocketRecognizer::SetControls(const FRMcPocketControls& controls) {
  m_controls = controls;
  m_setup.ResetChainSettings();
}

// Appends to results and returns 1 even if the host stopped the run, because the answer from
// Recognize is dropped. RecognizeFaces behaves the same way for a given set of faces.
int McPocketRecognizer::RecognizeBody(int body, AFRList<FRMcPocketFeature*>& results) {
  m_body = MOD_BODY(body);
  MODENT_LIST all;
  (void)m_body.all_faces(all);
  AFRList<int> faces;
  for (int i = 0; i < all.num_ents(); ++i) faces.push(all.get(i));
  (void)Recognize(faces, results);
  return 1;
}

int McPocketRecognizer::RecognizeFaces(int body, const AFRList<int>& faces,
                                       AFRList<FRMcPocketFeature*>& results) {
  m_body = MOD_BODY(body);
  (void)Recognize(faces, results);
  return 1;
}

// A null loop gives a coedge count of 0; for mouth clues CluesFromCoedges then puts the ring's
// size in its place. The three numbers are the keys ClueBefore sorts by. Without a coedge list,
// m_loopCoedges stays empty.
McThroughPocketClue::McThroughPocketClue(const MOD_FACE& face, const MOD_LOOP& loop,
                                         const AFRList<int>& walls, const AFRList<int>& exits,
                                         const AFRList<int>* coedges)
    : m_face(face), m_loop(loop), m_wallFaces(walls), m_exitFaces(exits) {
  if (coedges) m_loopCoedges = *coedges;
  m_hasFace = face.notNULL() ? 1 : 0;
  m_numLoopCoedges = loop.isNULL() ? 0 : loop.num_coedges();
  m_numWallFaces = walls.num_entry();
}

// Returns 0 only when the host refuses at the first progress call. A stop during the loop still
// returns 1 and leaves the pockets found so far in results.
int McThroughPocketRecognizer::Recognize(const AFRList<int>& faces,
                                         AFRList<FRMcPocketFeature*>& results) {
  AFRList<McThroughPocketClue*> clues;
  FindClues(faces, clues);
  FindMouthClues(faces, clues);
  // Non-manifold clues are dropped before the count is reported, so the host hears the number of
  // clues that will really be tried.
  if (m_controls.m_bNonManifold == 0) {
    AFRList<McThroughPocketClue*> kept;
    for (int i = 0; i < clues.num_entry(); ++i) {
      if (FRNonManifoldUtil::IsNonManifoldEntityPresent(clues[i]->m_wallFaces)) {
        delete clues[i];
      } else {
        kept.push(clues[i]);
      }
    }
    // The kept list takes over the surviving pointers; the others were deleted above and must not
    // stay in clues, which is freed as a whole at the end.
    clues = kept;
  }
  int count = clues.num_entry();
  if (fr::pocket::NotifyProgress(FRMCPOCKET_THROUGH_CLUES_TO_PROCESS, &count) == 0) {
    DeleteClues(clues);
    return 0;
  }
  if (count == 0) return 1;
  std::vector<McThroughPocketClue*> ordered;
  for (int i = 0; i < clues.num_entry(); ++i) ordered.push_back(clues[i]);
  // A stable sort keeps equal clues in the order found, so the result does not depend on how the
  // sort handles ties.
  std::stable_sort(ordered.begin(), ordered.end(), ClueBefore);
  for (int i = 0; i < static_cast<int>(ordered.size()); ++i) {
    int index = i;
    if (fr::pocket::NotifyProgress(FRMCPOCKET_THROUGH_CLUE_PROCESSED, &index) == 0) break;
    FRMcPocketFeature* pocket = nullptr;
    if (!RecognizeFromClue(ordered[static_cast<std::size_t>(i)], &pocket)) continue;
    // The pocket is stored before the host is told of it, so it stays in results even if the host
    // answers that call with a stop.
    results.push(pocket);
    if (fr::pocket::NotifyProgress(FRMCPOCKET_POST_FEATURE_RECOG, pocket) == 0) break;
  }
  // The sorted vector holds the same pointers as clues, so they are freed once, through clues, and
  // on both ways out of the loop.
  DeleteClues(clues);
  return 1;
}

// Looks at inner loops alone: an opening wholly inside one face is a hole in that face. Openings
// that cut a face's outer boundary are left to FindMouthClues.
void McThroughPocketRecognizer::FindClues(const AFRList<int>& faces,
                                          AFRList<McThroughPocketClue*>& clues) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    MODENT_LIST outer, inner;
    face.all_loops(outer, inner);
    for (int j = 0; j < inner.num_ents(); ++j) FindLoopClues(face, MOD_LOOP(inner.get(j)), clues);
  }
}

void McThroughPocketRecognizer::FindMouthClues(const AFRList<int>& faces,
                                               AFRList<McThroughPocketClue*>& clues) {
  // A mouth is traced once, from the first of its crossings met.
  std::unordered_set<int> traced;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    MODENT_LIST outer, inner;
    face.all_loops(outer, inner);
    for (int j = 0; j < outer.num_ents(); ++j) {
      MODENT_LIST coedges;
      (void)MOD_LOOP(outer.get(j)).all_coedges(coedges);
      for (int k = 0; k < coedges.num_ents(); ++k) {
        const MOD_COEDGE start(coedges.get(k));
        if (traced.count(start.data())) continue;
        // Only where the face's boundary crosses to another cut face.
        const MOD_COEDGE n = start.next();
        const MOD_FACE wall = start.owner_face_partner();
        // Where the next coedge runs along the same wall, the mouth does not leave the face here,
        // so the costlier trace is not started.
        if (n.isNULL() || wall.isNULL() || n.owner_face_partner().data() == wall.data()) continue;
        const MOD_COEDGE step = NextMouthCoedge(start);
        // A trace starts only where the next step lands on a different face. A mouth over several
        // faces has such crossings, and one of them is enough to find it.
        if (step.isNULL() || step.owner_face().data() == face.data()) continue;
        if (!IsConvexClass(start.edge_mid_convexity())) continue;
        MODENT_LIST ring;
        AFRList<int> entries, walls;
        bool closed = false;
        for (MOD_COEDGE cur = start; !cur.isNULL() && ring.num_ents() < kMaxMouthCoedges;
             cur = NextMouthCoedge(cur)) {
          // Coming back to the start closes the ring. The start is not added a second time, so the
          // ring holds each of its coedges once.
          if (ring.num_ents() > 0 && cur.data() == start.data()) {
            closed = true;
            break;
          }
          if (!ring.add(cur.data())) break;  // round a loop that misses the start
          entries.add(cur.owner_face().data());
          walls.add(cur.owner_face_partner().data());
        }
        // The coedges are marked even when the ring is then rejected, so another crossing on the
        // same ring does not trace it again.
        for (int r = 0; r < ring.num_ents(); ++r) traced.insert(ring.get(r));
        // One face holds a loop; a lone wall is the outline of a face seen from outside it.
        if (!closed || entries.num_entry() < 2 || walls.num_entry() < kMinMouthWalls ||
            !EnclosesMouth(ring)) {
          continue;
        }
        // The null loop marks this as a mouth; the ring and its entry faces stand in for the loop
        // from here on.
        CluesFromCoedges(face, MOD_LOOP(), ring, &entries, clues);
      }
    }
  }
}

void McThroughPocketRecognizer::FindLoopClues(const MOD_FACE& face, const MOD_LOOP& loop,
                                              AFRList<McThroughPocketClue*>& clues) {
  MODENT_LIST coedges;
  (void)loop.all_coedges(coedges);
  CluesFromCoedges(face, loop, coedges, nullptr, clues);
}

// A coedge yields a wall when the edge to the wall is convex and so is the edge at the wall's far
// side, meaning the wall starts at one face and ends at another. One opening can give no clue,
// one, or several when its walls split into runs.
void McThroughPocketRecognizer::CluesFromCoedges(const MOD_FACE& face, const MOD_LOOP& loop,
                                                 const MODENT_LIST& coedges,
                                                 const AFRList<int>* mouthFaces,
                                                 AFRList<McThroughPocketClue*>& clues) {
  const bool strict = m_controls.m_bStrictClues != 0;
  AFRList<int> walls;
  FRMap<int, int> exitOf, coedgeOf;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE a(coedges.get(i));
    MOD_COEDGE w, o, x;
    CflFeature* blend = nullptr;
    int cliff = 0;
    // On success w is the coedge on the wall, which may lie beyond a blend instead of being the
    // partner of a.
    if (!m_setup.IsConvexCoedge(a, w, blend, cliff)) continue;
    m_setup.GetOppositeCoedge(w, o, 0);
    if (o.isNULL()) continue;
    if (!m_setup.IsConvexCoedge(o, x, blend, cliff)) {
      // In strict mode one wall that does not end at a convex edge rejects the whole opening;
      // otherwise just that wall is left out.
      if (strict) return;
      continue;
    }
    const MOD_FACE wall = w.owner_face();
    if (strict) {
      const FRUnitVector entryNormal = a.owner_face().planar_normal();
      MODENT_LIST concaveOuter, concaveInner;
      FRFaceUtil().GetConcaveCoedges(wall, &concaveOuter, &concaveInner);
      if (concaveInner.num_ents() > 0) return;
      const FRUnitVector wallNormal = wall.planar_normal();
      for (int k = 0; k < concaveOuter.num_ents(); ++k) {
        const FRUnitVector t = MOD_COEDGE(concaveOuter.get(k)).mid_tangent();
        // With an entry normal of (0,0,1), a concave edge running along (0,1,0) gives (1,0,0),
        // which rejects a wall with that normal. An edge parallel to the entry normal gives a null
        // vector; the second half of the test keeps that from matching a wall whose planar normal
        // is null as well.
        const FRUnitVector v = normalise(t * entryNormal);
        // A planar wall meeting a floor below the opening: no through wall.
        if (v == wallNormal && !(v == FRNullVector)) return;
      }
    }
    walls.add(wall.data());
    // A wall met by several coedges is listed once, and the last of them sets its exit face and
    // coedge.
    exitOf[wall.data()] = FaceOf(x);
    coedgeOf[wall.data()] = a.data();
  }
  if (walls.num_entry() == 0 || (mouthFaces && walls.num_entry() < kMinMouthWalls)) return;

  // Walls on a non-manifold edge are split into edge-connected runs; only a run that closes
  // round the opening makes a clue.
  std::vector<AFRList<int>> runs;
  if (FRNonManifoldUtil::IsNonManifoldEntityPresent(walls)) {
    AFRList<int> used;
    for (int start = 0; start < walls.num_entry(); ++start) {
      if (used.find(walls[start])) continue;
      AFRList<int> run;
      run.push(walls[start]);
      used.add(walls[start]);
      for (bool grew = true; grew;) {
        grew = false;
        // A run grows from its latest wall alone, so it is a chain in which neighbours share an
        // edge, the order FindWallEdges relies on.
        const MOD_FACE latest(run[run.num_entry() - 1]);
        for (int k = 0; k < walls.num_entry(); ++k) {
          if (run.find(walls[k]) || latest.find_common_coedge(MOD_FACE(walls[k])).isNULL()) {
            continue;
          }
          run.push(walls[k]);
          used.add(walls[k]);
          grew = true;
          break;
        }
      }
      const MOD_FACE first(run[0]);
      // Walls A, B, C, D chained in that order are kept if D also shares an edge with A. A wall
      // standing alone is dropped.
      if (run.num_entry() > 1 &&
          !first.find_common_coedge(MOD_FACE(run[run.num_entry() - 1])).isNULL()) {
        runs.push_back(run);
      }
    }
  } else {
    runs.push_back(walls);
  }
  for (const AFRList<int>& run : runs) {
    AFRList<int> exits, byWall;
    for (int k = 0; k < run.num_entry(); ++k) {
      if (exitOf[run[k]] != 0) exits.add(exitOf[run[k]]);
      byWall.add(coedgeOf[run[k]]);
    }
    auto* clue = new McThroughPocketClue(face, loop, run, exits, &byWall);
    if (mouthFaces) {
      for (int k = 0; k < coedges.num_ents(); ++k) clue->m_mouthCoedges.push(coedges.get(k));
      clue->m_entryFaces = *mouthFaces;
      clue->m_numLoopCoedges = coedges.num_ents();
    }
    clues.push(clue);
  }
}

int McThroughPocketRecognizer::RecognizeFromClue(McThroughPocketClue* clue,
                                                 FRMcPocketFeature** pocket) {
  // The check comes first because it can end the work early, and it may also widen an existing
  // pocket with this clue's walls.
  if (!clue || !CheckExistingPockets(clue)) return 0;
  McPocketCandidate candidate;
  candidate.m_kind = McPocketKindThrough;
  candidate.m_featureFaces = clue->m_wallFaces;
  candidate.m_ringFaces = clue->m_wallFaces;
  if (!FindWallEdges(clue, candidate)) return 0;
  if (clue->m_entryFaces.num_entry() > 0) {
    candidate.m_endFaces = clue->m_entryFaces;
  } else {
    candidate.m_endFaces.push(clue->m_face.data());
  }
  candidate.m_supportFaces = clue->m_exitFaces;
  (void)m_setup.CollectPocketBlends(&candidate, MODENT_LIST());
  // Must follow the collecting of blends and come before the geometry step, which reads the faces
  // of whatever blends are left in the candidate.
  if (clue->m_entryFaces.num_entry() > 0) DropForeignBlends(clue, candidate);
  if (!ComputePocketGeometry(clue, candidate)) return 0;
  if (m_controls.m_bNonManifold == 0 && McPocketHasNonManifoldFaces(&candidate)) return 0;
  FRMcPocketFeature* made = nullptr;
  (void)m_setup.MakePocketFeature(candidate, &made);
  if (!made) return 0;
  // With an out pointer the caller takes over the new feature; without one the call is just a test
  // and the feature is deleted again.
  if (pocket) {
    *pocket = made;
  } else {
    delete made;
  }
  return 1;
}

// Returns 1 when the clue may go on. The first wall found with a feature attribute settles the
// matter, and the answer is then 0 whether or not the pocket was widened.
int McThroughPocketRecognizer::CheckExistingPockets(McThroughPocketClue* clue) {
  if (m_setup.IsSingleHole(clue->m_wallFaces)) return 0;
  const AFRList<int>& walls = clue->m_wallFaces;
  for (int i = 0; i < walls.num_entry(); ++i) {
    McPocketFeatureFaceAttrib* attribute = FindFeatureFaceAttrib(walls[i]);
    if (!attribute) continue;
    FRMcPocketFeature* owner = attribute->GetFeature();
    if (owner) {
      // The opening's walls are already a pocket's: its walls on the surfaces of this
      // clue's other walls become that pocket's too.
      const AFRList<int> taken = owner->GetFeatureFaces();
      AFRList<int> fresh, others, collected;
      for (int k = 0; k < walls.num_entry(); ++k) {
        if (!taken.find(walls[k])) fresh.push(walls[k]);
      }
      for (int k = 0; k < taken.num_entry(); ++k) {
        if (!walls.find(taken[k])) others.push(taken[k]);
      }
      for (int k = 0; k < others.num_entry(); ++k) {
        for (int j = 0; j < fresh.num_entry(); ++j) {
          // If the pocket has walls A and B and the clue has A and C, then C joins the pocket when
          // it lies on the same surface as B, giving A, B, C.
          if (MOD_FACE(others[k]).geometry_is_same(MOD_FACE(fresh[j]))) collected.add(fresh[j]);
        }
      }
      if (collected.num_entry() > 0) {
        AFRList<int> widened = taken;
        widened.push(collected);
        owner->SetFeatureFaces(widened);
        (void)PutFeatureFaceAttributes(owner);
      }
    }
    return 0;
  }
  return 1;
}

// Pairs each wall with the next and the last with the first, so four walls are tried as 0-1, 1-2,
// 2-3 and 3-0. A single wall is paired with itself, which counts as not closing, and is left to
// IsSingleWallOpening.
int McThroughPocketRecognizer::FindWallEdges(McThroughPocketClue* clue,
                                             McPocketCandidate& candidate) {
  const AFRList<int>& walls = candidate.m_featureFaces;
  const int n = walls.num_entry();
  AFRList<int> edges;
  bool closes = n > 0;
  for (int i = 0; i < n && closes; ++i) {
    const MOD_FACE c(walls[i]);
    const MOD_FACE b(walls[(i + 1) % n]);
    if (c.data() == b.data()) {
      closes = false;
      break;
    }
    const MOD_COEDGE shared = c.find_common_coedge(b);
    if (shared.isNULL()) {
      closes = false;
      break;
    }
    int edge = shared.edge().data();
    // With two walls the pairs 0-1 and 1-0 find the same edge, so the second time round the other
    // corner has to be looked for.
    if (n == 2 && edges.find(edge)) {
      // The two walls share a second edge: the one across the wall from the first.
      McPocketSetup plain;
      MOD_COEDGE o;
      plain.GetOppositeCoedge(shared, o, 0);
      if (o.isNULL()) {
        closes = false;
        break;
      }
      const int f1 = o.owner_face().data(), f2 = o.owner_face_partner().data();
      if ((f1 == c.data() && f2 == b.data()) || (f1 == b.data() && f2 == c.data())) {
        edge = o.edge().data();
      }
    }
    edges.add(edge);
  }
  if (!closes && !IsSingleWallOpening(clue)) return 0;
  candidate.m_cornerEdges = edges;
  return 1;
}

// Accepts one wall that goes right round an inner loop, as a cylinder does: its loop may have
// several coedges, but they lie on one face and look onto one other. Mouth clues have no loop and
// fail.
int McThroughPocketRecognizer::IsSingleWallOpening(McThroughPocketClue* clue) {
  if (clue->m_wallFaces.num_entry() != 1 || clue->m_loop.isNULL()) return 0;
  MODENT_LIST coedges;
  (void)clue->m_loop.all_coedges(coedges);
  AFRList<int> owners, across;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE c(coedges.get(i));
    owners.add(c.owner_face().data());
    across.add(c.owner_face_partner().data());
  }
  return owners.num_entry() == 1 && across.num_entry() == 1 ? 1 : 0;
}

int McThroughPocketRecognizer::ComputePocketGeometry(McThroughPocketClue* clue,
                                                     McPocketCandidate& candidate) {
  FRUtilPocketFeature roles;
  roles.SetCreatedShellFaces(candidate.m_featureFaces);
  AFRList<int> blendFaces, ends;
  McPocketGetCflFeatureFaces(candidate.m_cflFeatures, blendFaces);
  roles.SetEndFilletFaces(blendFaces);
  candidate.GetSupportAndEndFaces(ends);
  roles.SetSharedEndFaces(ends);
  FRPocketParameterizer parameterizer;
  FRUnitVector axis;
  if (!parameterizer.GetPocketAxis(&roles, &axis)) return 0;
  const MODENT_LIST loopCoedges = OpeningCoedges(clue);
  if (loopCoedges.num_ents() > 0) {
    const FRUnitVector n = MOD_COEDGE(loopCoedges.get(0)).end_norm();
    // The axis points like the entry face's normal.
    if (axis % n < 0.0) axis = -axis;
  }
  if (candidate.m_cornerEdges.num_entry() == 2 && candidate.m_featureFaces.num_entry() == 2) {
    const MODENT_LIST shared = MOD_FACE(candidate.m_featureFaces[0])
                                   .find_common_coedge_list(MOD_FACE(candidate.m_featureFaces[1]));
    AFRList<int> sharedEdges;
    for (int i = 0; i < shared.num_ents(); ++i) {
      sharedEdges.add(MOD_COEDGE(shared.get(i)).edge().data());
    }
    if (sharedEdges.find(candidate.m_cornerEdges[0]) &&
        sharedEdges.find(candidate.m_cornerEdges[1])) {
      candidate.m_direction = axis;
      McPocketOrientSideFaces(&candidate, loopCoedges);
    }
  }
  FRPocketTaperInfo taper;
  if (!parameterizer.GetPocketTaperInfo(&roles, axis, &taper)) return 0;
  if (m_controls.m_bNonUniformDraft == 0 && !taper.IsUniformDraft()) return 0;
  double depth = 0.0;
  FRPosition top, bottom;
  if (!parameterizer.GetPocketDepth(&roles, axis, depth, &top, &bottom)) return 0;
  candidate.m_direction = axis;
  // With the axis pointing out of the entry face, the base point is the bottom end found by the
  // depth search, so the pocket extends from it along the direction.
  candidate.m_basePoint = bottom;
  return 1;
}

// Gives both kinds of clue one form: the loop's coedges if there is a loop, otherwise the traced
// mouth.
MODENT_LIST McThroughPocketRecognizer::OpeningCoedges(const McThroughPocketClue* clue) const {
  MODENT_LIST out;
  if (!clue->m_loop.isNULL()) {
    (void)clue->m_loop.all_coedges(out);
  } else {
    for (int i = 0; i < clue->m_mouthCoedges.num_entry(); ++i) out.add(clue->m_mouthCoedges[i]);
  }
  return out;
}

// Applies the same two convexity tests as CluesFromCoedges, but without strict mode or splitting
// into runs. The caller owns the new clue; when no wall qualifies, *clue is left as it was.
void McPocketMakeThroughPocketClue(McPocketSetup& setup, const MOD_FACE& face,
                                   const AFRList<int>& coedges, McThroughPocketClue** clue) {
  if (!clue) return;
  AFRList<int> walls, exits;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    MOD_COEDGE w, o, x;
    CflFeature* blend = nullptr;
    int cliff = 0;
    if (!setup.IsConvexCoedge(MOD_COEDGE(coedges[i]), w, blend, cliff)) continue;
    setup.GetOppositeCoedge(w, o, 0);
    if (o.isNULL() || !setup.IsConvexCoedge(o, x, blend, cliff)) continue;
    walls.add(w.owner_face().data());
    if (!x.isNULL()) exits.add(x.owner_face().data());
  }
  if (walls.num_entry() == 0) return;
  const MOD_LOOP loop = coedges.num_entry() > 0 ? MOD_COEDGE(coedges[0]).loop() : MOD_LOOP();
  *clue = new McThroughPocketClue(face, loop, walls, exits);
}
