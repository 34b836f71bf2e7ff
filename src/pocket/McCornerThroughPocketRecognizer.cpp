// The corner-through recogniser: a notch in a face's outer boundary (the loop turns into the
// material at concave vertices) whose walls run through the part to one exit face.

#include "base/geometry/FRConstants.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "geomutil/FREdgeUtil.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRVertexUtil.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/MilIntersectors.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLVertex.h"
#include "param/FRPocketParameterizer.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/McPocketAttribs.h"
#include "pocket/McPocketCandidate.h"
#include "pocket/McPocketCornerRuns.h"
#include "pocket/McPocketRecognizer.h"
#include "pocket/detail/FaceHolds.h"

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

using Run = AFRList<int>;
using Runs = std::vector<std::unique_ptr<Run>>;

FRPosition StartOf(int coedge) { return MILCoEdge(coedge).GetStartVertex().GetPoint().GetValue(); }

FRPosition EndOf(int coedge) { return MILCoEdge(coedge).GetEndVertex().GetPoint().GetValue(); }

// The dot product of unit vectors is near 1 or -1, so opposite directions count as parallel too. A
// null vector gives 0 and is parallel to nothing.
bool Parallel(const FRUnitVector& a, const FRUnitVector& b) {
  const double d = a % b;
  return std::fabs(d - 1.0) < FR_KERN_RESABS || std::fabs(d + 1.0) < FR_KERN_RESABS;
}

// The chord test with its line made and deleted here.
bool ChordBlocked(const Run& coedges) {
  // A run without coedges, or one that closes on itself, has no chord across its mouth. Both
  // answer blocked, which keeps the merger from accepting such a run.
  if (coedges.num_entry() == 0) return true;
  const FRPosition p1 = StartOf(coedges[0]);
  const FRPosition p2 = EndOf(coedges[coedges.num_entry() - 1]);
  if (p1 == p2) return true;
  MOD_CURVE line = MIL_MODELER::mil_modeler.CreateLineSegment(p1, p2);
  const int blocked = McCornerChordIsBlocked(line, coedges);
  if (!line.isNULL()) (void)line.delete_curve();
  return blocked != 0;
}

Run Joined(const Run& a, const Run& b) {
  Run out = a;
  out.push(b);
  return out;
}

int First(const Run& r) { return r[0]; }
int Last(const Run& r) { return r[r.num_entry() - 1]; }

int LoopSize(int coedge) { return MOD_COEDGE(coedge).loop().num_coedges(); }

int IndexIn(const Run& r, int coedge) {
  int at = 0;
  return r.find(coedge, &at) ? at : -1;
}

// What FindExitFace learnt of one run.
struct ExitInfo {
  // Holds each exit face once, so a single entry means that all coedges of the run lead to the
  // same face.
  AFRList<int> exits;
  // Blends crossed between the starting face and a wall, or between a wall and the exit face, as
  // opposed to the blends met along the walls.
  AFRList<CflFeature*> rimBlends;
  // Set when a blend lies between the starting face and a wall.
  int top = 0;
  // Set when a blend lies between a wall and the exit face.
  int bottom = 0;
  // Set when a crossed blend is a vertex blend, or springs from the face across the run's coedge.
  int attached = 0;
};

// Turns one run of boundary coedges into a pocket candidate. The members fill up from step to step
// and are not reset, so each run needs an object of its own. FindExitFace must succeed before
// CollectSideFaces, which reads the exit it found; the ring and its edges are then built from the
// collected walls, flanks and chains.
class CornerRun {
 public:
  CornerRun(McPocketSetup& setup, const MOD_FACE& face) : m_setup(setup), m_face(face) {}

  int BuildCandidate(const Run& run, McPocketCandidate& cand);
  static int ComputeBasePoint(McPocketCandidate& cand);

 private:
  int FindExitFace(const Run& run);
  void CollectSideFaces(const Run& run);
  bool FindVertexBlends(int vertex, AFRList<CflFeature*>& found);
  void CompleteSideRing(AFRList<int>& ring, const AFRList<int>& pocketFaces);
  void FindSideEdges(const AFRList<int>& ring, AFRList<int>& edges);
  CflFeature* BlendOf(int face) {
    CflFeature* blend = nullptr;
    return m_setup.GetCflFeatureOfFace(face, blend) ? blend : nullptr;
  }
  // A blend is represented by its first face in the chains; 0 means there is no blend or it has no
  // data.
  int FirstFace(const CflFeature* b) const {
    return b && b->GetFeatureData() ? b->GetFeatureData()->GetFace() : 0;
  }
  void MarkAttached(const CflFeature* blend, const MOD_COEDGE& c) {
    if (!blend || !blend->GetFeatureData()) return;
    const int across = c.owner_face_partner().data();
    if (blend->GetTopolType() == CflVertexBlend ||
        blend->GetFeatureData()->GetSpringFaces1().find(across) ||
        blend->GetFeatureData()->GetSpringFaces2().find(across)) {
      m_exit.attached = 1;
    }
  }

  McPocketSetup& m_setup;
  MOD_FACE m_face;
  ExitInfo m_exit;
  AFRList<int> m_walls, m_flanks;
  AFRList<CflFeature*> m_wallBlends;
  // Keyed by a coedge of the starting face: the faces found from that coedge, blends by their
  // first face. CompleteSideRing looks here for faces that can close a gap.
  FRMap<int, AFRList<int>> m_chains;
};

// Crosses from each coedge to its wall, goes to the opposite side of that wall and crosses again
// to the face beyond. Both crossings must be convex, and one failing coedge rejects the whole run.
int CornerRun::FindExitFace(const Run& run) {
  for (int i = 0; i < run.num_entry(); ++i) {
    const MOD_COEDGE c(run[i]);
    MOD_COEDGE w, o, x;
    CflFeature* b1 = nullptr;
    CflFeature* b2 = nullptr;
    CflFeature* exitBlend = nullptr;
    int cliff = 0;
    if (!m_setup.IsConvexCoedge(c, w, b1, cliff) || w.isNULL()) return 0;
    m_setup.GetOppositeCoedge(w, o, 1);
    if (o.isNULL()) return 0;
    const MOD_COEDGE b = m_setup.GetCoedgeAcrossBlend(o, b2, cliff);
    if (b.isNULL() || !m_setup.IsConvexCoedge(b, x, exitBlend, cliff)) return 0;
    m_exit.exits.add(b.owner_face().data());
    if (b1) {
      m_exit.top = 1;
      m_exit.rimBlends.add(b1);
      MarkAttached(b1, c);
    }
    if (b2) {
      m_exit.bottom = 1;
      m_exit.rimBlends.add(b2);
      MarkAttached(b2, c);
    }
  }
  // Coedges that lead to faces 7, 7 and 7 leave one exit and pass; 7, 7 and 9 leave two and the
  // run fails.
  return m_exit.exits.num_entry() == 1 ? 1 : 0;
}

void CornerRun::CollectSideFaces(const Run& run) {
  // Valid only because FindExitFace has returned 1, which guarantees exactly one entry.
  const int exit = m_exit.exits[0];
  MODENT_LIST faceCoedges;
  (void)m_face.GetAllCoedges(&faceCoedges);
  MODENT_LIST allFaces;
  (void)m_face.body().all_faces(allFaces);
  // FindExitFace crosses a single wall, while this walk goes on from wall to wall and so also
  // gathers walls stacked between the starting face and the exit.
  for (int i = 0; i < run.num_entry(); ++i) {
    const MOD_COEDGE c(run[i]);
    AFRList<int>& chain = m_chains[c.data()];
    CflFeature* crossed = nullptr;
    int cliff = 0;
    MOD_COEDGE at = m_setup.GetCoedgeAcrossBlend(c, crossed, cliff);
    if (crossed) m_exit.rimBlends.add(crossed);
    AFRList<int> seen;
    // The walk stops at the exit face; a face met twice or no face onwards ends it too.
    for (int guard = 0; !at.isNULL() && guard <= allFaces.num_ents(); ++guard) {
      const int m = at.owner_face().data();
      if (m == exit || !seen.add(m)) break;
      // A blend goes to m_wallBlends and not to m_walls, so that it does not become a feature face
      // of the candidate or count as a wall when BuildCandidate asks whether there are any.
      if (CflFeature* blend = BlendOf(m)) {
        chain.add(FirstFace(blend));
        m_wallBlends.add(blend);
      } else {
        chain.add(m);
        m_walls.add(m);
      }
      MOD_COEDGE o;
      m_setup.GetOppositeCoedge(at, o, 0);
      if (o.isNULL()) break;
      CflFeature* next = nullptr;
      at = m_setup.GetCoedgeAcrossBlend(o, next, cliff);
      // The blend crossed in the last step before the exit borders the exit face, so it is a rim
      // blend.
      if (!at.isNULL() && at.owner_face().data() == exit && next) m_exit.rimBlends.add(next);
    }
  }
  // Blends at the run's vertices.
  for (int i = 0; i <= run.num_entry(); ++i) {
    // A run of n coedges has n + 1 vertices. With three coedges, steps 0 to 2 take the start
    // vertices and step 3 takes the end vertex of the last coedge.
    const bool end = i == run.num_entry();
    const MOD_COEDGE c(run[end ? i - 1 : i]);
    const MILVertex v =
        end ? MILCoEdge(c.data()).GetEndVertex() : MILCoEdge(c.data()).GetStartVertex();
    AFRList<CflFeature*> found;
    if (!FindVertexBlends(static_cast<int>(v), found)) continue;
    AFRList<int>& chain = m_chains[c.data()];
    AFRList<int> firsts;
    McPocketGetCflFeatureFaces(found, firsts);
    chain.add(firsts);
    // Once one blend here touches the starting face or the exit, the call empties the list and
    // nothing is added to the wall blends. The chain has already taken the first faces of all of
    // them, so the ring can still use them.
    if (!McCornerMoveRimBlends(found, m_exit.rimBlends, m_face, m_exit.exits)) {
      m_wallBlends.add(found);
    }
  }
  // Flank faces beyond both ends of the run.
  const int budget = faceCoedges.num_ents();
  // Shared by both directions, so the two walks together take no more steps than the face has
  // coedges and cannot circle a loop for ever.
  int steps = 0;
  // Backwards comes first, so when two flanks are found m_flanks[0] lies before the run and
  // m_flanks[1] after it, the order in which BuildCandidate places them around the walls.
  for (const bool backwards : {true, false}) {
    MOD_COEDGE v = backwards ? MOD_COEDGE(First(run)).previous() : MOD_COEDGE(Last(run)).next();
    while (!v.isNULL() && steps++ < budget) {
      MOD_COEDGE beyond;
      CflFeature* blend = nullptr;
      int cliff = 0;
      if (!m_setup.IsConvexCoedge(v, beyond, blend, cliff)) break;
      const int x = v.owner_face_partner().data();
      CflFeature* xBlend = BlendOf(x);
      // A blend that runs smoothly into a wall continues that wall and is no flank, so the search
      // moves on to the next coedge. Any other face ends the search in this direction.
      if (xBlend && McCornerIsSmoothToWalls(MOD_FACE(FirstFace(xBlend)), m_walls)) {
        m_chains[v.data()].clear();
        m_chains[v.data()].push(FirstFace(xBlend));
        m_wallBlends.add(xBlend);
        v = backwards ? v.previous() : v.next();
        continue;
      }
      m_chains[v.data()].clear();
      m_chains[v.data()].push(x);
      if (x) m_flanks.add(x);
      break;
    }
  }
}

// Starts from a blend at the vertex that shares an edge with a rim blend, then follows adjoining
// blends from there. Without rim blends nothing can start the chain and the answer is false.
bool CornerRun::FindVertexBlends(int vertex, AFRList<CflFeature*>& found) {
  if (vertex == 0) return false;
  AFRList<int> rimFaces;
  McPocketGetCflFeatureFaces(m_exit.rimBlends, rimFaces);
  MODENT_LIST around;
  (void)MOD_VERTEX(vertex).all_faces(around);
  // Rim faces and walls are known from the start, so the chain cannot turn back into them.
  AFRList<int> known = rimFaces;
  known.add(m_walls);
  int current = 0;
  for (int i = 0; i < around.num_ents() && !current; ++i) {
    const int f = around.get(i);
    if (f == m_face.data() || rimFaces.find(f)) continue;
    CflFeature* blend = BlendOf(f);
    if (!blend) continue;
    for (int k = 0; k < rimFaces.num_entry(); ++k) {
      if (!MOD_FACE(f).find_common_coedge(MOD_FACE(rimFaces[k])).isNULL()) {
        found.add(blend);
        current = FirstFace(blend);
        known.add(current);
        break;
      }
    }
  }
  // Each further step adds at least one new face to the known list, so the chain ends even where
  // blends form a closed ring.
  while (current) {
    MODENT_LIST adjacent;
    (void)MOD_FACE(current).get_adjacent_faces(adjacent);
    int next = 0;
    for (int i = 0; i < adjacent.num_ents() && !next; ++i) {
      const int f = adjacent.get(i);
      if (known.find(f)) continue;
      CflFeature* blend = BlendOf(f);
      if (!blend) continue;
      // A following blend must touch a wall or a rim blend as well as the current blend, which
      // keeps the chain from wandering off over other blended parts of the body.
      AFRList<int> neighbours = rimFaces;
      neighbours.add(m_walls);
      for (int k = 0; k < neighbours.num_entry(); ++k) {
        if (!MOD_FACE(f).find_common_coedge(MOD_FACE(neighbours[k])).isNULL()) {
          found.add(blend);
          next = FirstFace(blend);
          break;
        }
      }
      known.add(f);
    }
    if (next) known.add(next);
    current = next;
  }
  return found.num_entry() > 0;
}

// Fills gaps between neighbours in the ring that do not touch, using a face from the chains that
// adjoins both. Ring A, C with such a face B becomes A, B, C; where no face fits, the gap stays.
void CornerRun::CompleteSideRing(AFRList<int>& ring, const AFRList<int>& pocketFaces) {
  AFRList<int> chained;
  auto pos = m_chains.GetStartPosition();
  while (pos) {
    int key = 0;
    AFRList<int> faces;
    m_chains.GetNextAssoc(pos, key, faces);
    chained.add(faces);
  }
  for (int i = 0; i + 1 < ring.num_entry(); ++i) {
    const MOD_FACE a(ring[i]), b(ring[i + 1]);
    if (MILFace(a.data()).IsAdjoining(MILFace(b.data()))) continue;
    MODENT_LIST adjacent;
    (void)a.get_adjacent_faces(adjacent);
    for (int k = 0; k < adjacent.num_ents(); ++k) {
      const int g = adjacent.get(k);
      if (g == a.data() || g == b.data() || !chained.find(g) || !pocketFaces.find(g)) continue;
      if (!MILFace(g).IsAdjoining(MILFace(b.data()))) continue;
      ring.ins(g, i + 1);
      // Steps over the inserted face, whose contact with both neighbours has just been tested; the
      // next pair starts at b.
      ++i;
      break;
    }
  }
  // Done after all insertions, so the ring leaves in the opposite order to the run. FindSideEdges
  // works on this reversed order, which keeps the corner edges in step with the ring faces.
  ring.reverse();
}

// Picks one edge for each pair of neighbours in the ring. The last face is not paired with the
// first, so n faces give at most n - 1 edges, and a pair without a common edge gives none.
void CornerRun::FindSideEdges(const AFRList<int>& ring, AFRList<int>& edges) {
  for (int i = 0; i + 1 < ring.num_entry(); ++i) {
    const MODENT_LIST shared = MOD_FACE(ring[i]).find_common_coedge_list(MOD_FACE(ring[i + 1]));
    int chosen = 0;
    double best = 0.0;
    for (int k = 0; k < shared.num_ents(); ++k) {
      const MOD_COEDGE c(shared.get(k));
      const double d = std::min(m_face.get_shortest_distance(c.start_pos()),
                                m_face.get_shortest_distance(c.end_pos()));
      // Two faces may share several edges; the one with an end nearest to the starting face wins.
      // Distances 0.02 and 0 choose the second. The test on chosen lets the first edge in, as best
      // holds no real distance yet.
      if (chosen == 0 || d < best) {
        best = d;
        chosen = c.edge().data();
      }
    }
    if (chosen) edges.push(chosen);
  }
}

int CornerRun::BuildCandidate(const Run& run, McPocketCandidate& cand) {
  // The pocket runs against the face's normal, from the starting face into the part.
  const FRUnitVector direction = -m_face.planar_normal();
  if (!FindExitFace(run)) return 0;
  CollectSideFaces(run);
  AFRList<CflFeature*> blends = m_wallBlends;
  if (m_exit.top || m_exit.bottom) blends.add(m_exit.rimBlends);
  // A wall or blend with a feature-face attribute already belongs to a pocket, so the run is
  // turned down. Flanks are not tested, because they enter the candidate as shared faces.
  for (int i = 0; i < m_walls.num_entry(); ++i) {
    if (FindFeatureFaceAttrib(m_walls[i])) return 0;
  }
  AFRList<int> blendFaces;
  McPocketGetCflFeatureFaces(blends, blendFaces);
  for (int i = 0; i < blendFaces.num_entry(); ++i) {
    if (FindFeatureFaceAttrib(blendFaces[i])) return 0;
  }
  // Walks that met nothing but blends leave no wall to carry the pocket.
  if (m_walls.num_entry() == 0) return 0;
  AFRList<int> ring;
  // Flank 11, walls 4 and 5 and flank 12 give the ring 11, 4, 5, 12, which CompleteSideRing later
  // reverses to 12, 5, 4, 11.
  if (m_flanks.num_entry() > 0) ring.push(m_flanks[0]);
  ring.push(m_walls);
  if (m_flanks.num_entry() > 1) ring.push(m_flanks[1]);
  AFRList<int> pocketFaces;
  // Built from the wall blends alone, so a blend found only on the rim cannot be inserted into the
  // ring.
  McPocketGetCflFeatureFaces(m_wallBlends, pocketFaces);
  pocketFaces.add(m_walls);
  pocketFaces.add(m_flanks);
  CompleteSideRing(ring, pocketFaces);
  AFRList<int> sideEdges;
  FindSideEdges(ring, sideEdges);
  cand.m_kind = McPocketKindCornerThrough;
  cand.m_direction = direction;
  cand.m_endFaces = m_exit.exits;
  cand.m_supportFaces.push(m_face.data());
  cand.m_featureFaces = m_walls;
  cand.m_sharedFaces = m_flanks;
  cand.m_ringFaces = ring;
  cand.m_cornerEdges = sideEdges;
  cand.m_cflFeatures = blends;
  cand.m_bCrossedBlend = m_exit.bottom;
  cand.m_bBlendWall = m_exit.attached;
  return ComputeBasePoint(cand);
}

int CornerRun::ComputeBasePoint(McPocketCandidate& cand) {
  // The far end of the walls along the direction.
  FRUtilPocketFeature roles;
  // The walls are measured between the support and exit faces, so the candidate's face lists and
  // direction must be filled in before this call. The depth itself is not kept; a failed
  // measurement rejects the candidate.
  roles.SetCreatedShellFaces(cand.m_featureFaces);
  AFRList<int> ends;
  cand.GetSupportAndEndFaces(ends);
  roles.SetSharedEndFaces(ends);
  FRUnitVector axis = cand.m_direction;
  double depth = 0.0;
  FRPosition top, bottom;
  if (!FRPocketParameterizer().GetPocketDepth(&roles, axis, depth, &top, &bottom)) return 0;
  cand.m_basePoint = bottom;
  return 1;
}

// Run merging.
class RunMerger {
 public:
  explicit RunMerger(Runs& runs) : m_runs(runs) {}
  void MergeRuns();

 private:
  void ExtendRun(Run& run);
  bool IsRunSelfContained(const Run& run);
  // The runs must meet at a vertex, a first and b second, and the mouth of the combined run must
  // be open. The order of the arguments therefore matters, and ApplyRule tries both.
  bool CanJoinRuns(const Run& a, const Run& b) {
    if (a.num_entry() == 0 || b.num_entry() == 0) return false;
    const MILVertex endA = MILCoEdge(Last(a)).GetEndVertex();
    const MILVertex startB = MILCoEdge(First(b)).GetStartVertex();
    return static_cast<int>(endA) == static_cast<int>(startB) && !ChordBlocked(Joined(a, b));
  }
  bool JoinRunsAcrossGap(Run& q, const Run& s);
  bool ApplyRule(std::size_t qi, std::size_t si);
  void Drop(std::size_t i) {
    // The address leaves the set while the run still exists. After the next line, references to
    // this run are dead and later indices have moved down by one.
    m_settled.erase(m_runs[i].get());
    m_runs.erase(m_runs.begin() + static_cast<std::ptrdiff_t>(i));
  }

  // The caller's list, edited in place. The runs sit behind pointers, so erasing one does not move
  // the others and the addresses in m_settled stay valid.
  Runs& m_runs;
  // Runs that are complete as they stand; they neither absorb other runs nor are absorbed.
  std::set<const Run*> m_settled;
};

// Takes in the coedge before and the one after the run where they continue its end directions in a
// straight line. The two are judged together: if the chord of the longer run is blocked, neither
// is kept.
void RunMerger::ExtendRun(Run& run) {
  if (run.num_entry() == 0) return;
  Run copy = run;
  bool grew = false;
  const MOD_COEDGE first(First(run)), last(Last(run));
  const MOD_COEDGE before = first.previous(), after = last.next();
  if (!before.isNULL() && !copy.find(before.data()) &&
      Parallel(before.end_dir(), first.start_dir())) {
    copy.ins(before.data(), 0);
    grew = true;
  }
  // The search in the copy also covers a short loop in which the coedge after the run is the one
  // just put in front.
  if (!after.isNULL() && !copy.find(after.data()) && Parallel(after.start_dir(), last.end_dir())) {
    copy.push(after.data());
    grew = true;
  }
  if (grew && !ChordBlocked(copy)) run = copy;
}

// Tests for a notch cut into one side: the coedges before and after it border faces of the same
// geometry, so the side resumes beyond the notch. It does not count as complete when other runs
// claim both of these coedges.
bool RunMerger::IsRunSelfContained(const Run& run) {
  const MOD_COEDGE p = MOD_COEDGE(First(run)).previous();
  const MOD_COEDGE n = MOD_COEDGE(Last(run)).next();
  if (p.isNULL() || n.isNULL()) return false;
  if (!p.owner_face().geometry_is_same(n.owner_face())) return false;
  const MOD_FACE pAcross = p.owner_face_partner(), nAcross = n.owner_face_partner();
  if (pAcross.isNULL() || nAcross.isNULL() || !pAcross.geometry_is_same(nAcross)) return false;
  bool pMarked = false, nMarked = false;
  for (const auto& other : m_runs) {
    if (other.get() == &run) continue;
    if (other->find(p.data())) {
      pMarked = true;
    } else if (other->find(n.data())) {
      nMarked = true;
    }
  }
  return !(pMarked && nMarked);
}

// Joins two runs of one loop together with the coedges between them, taking the shorter way round.
// In a loop of ten, q = 1, 2 and s = 5, 6 have 3, 4 ahead and four coedges behind, so q becomes 1
// to 6.
bool RunMerger::JoinRunsAcrossGap(Run& q, const Run& s) {
  if (q.num_entry() == 0 || s.num_entry() == 0) return false;
  // Walking from one run can reach the other only inside the same loop.
  if (MOD_COEDGE(First(q)).loop().data() != MOD_COEDGE(First(s)).loop().data()) return false;
  const int size = LoopSize(First(q));
  Run forward, backward;
  for (MOD_COEDGE c = MOD_COEDGE(Last(q)).next(); !c.isNULL() && c.data() != First(s);
       c = c.next()) {
    if (forward.num_entry() > size) return false;
    forward.push(c.data());
  }
  for (MOD_COEDGE c = MOD_COEDGE(First(q)).previous(); !c.isNULL() && c.data() != Last(s);
       c = c.previous()) {
    if (backward.num_entry() > size) return false;
    backward.push(c.data());
  }
  auto chordOf = [](const Run& r) { return normalise(EndOf(Last(r)) - StartOf(First(r))); };
  if (forward.num_entry() < backward.num_entry()) {
    const MOD_COEDGE f(forward.num_entry() ? First(forward) : First(s));
    // A gap that sets off along the line of q's own mouth is the plain side between two separate
    // notches, so the runs stay apart.
    if (Parallel(chordOf(q), f.start_dir())) return false;
    const Run head = Joined(q, forward);
    if (!CanJoinRuns(head, s)) return false;
    q = Joined(head, s);
    return true;
  }
  if (backward.num_entry() < forward.num_entry()) {
    const MOD_COEDGE g(backward.num_entry() ? Last(backward) : First(q));
    if (Parallel(chordOf(s), g.end_dir())) return false;
    const Run head = Joined(s, backward);
    if (!CanJoinRuns(head, q)) return false;
    q = Joined(head, q);
    return true;
  }
  // Gaps of equal length offer no shorter way, and the runs are not joined.
  return false;
}

// Tries the rules in order and stops at the first that fits, which drops exactly one run. Shared
// end coedges come first, then runs that meet at a vertex, then overlaps, and last the join across
// a gap. Each branch returns right after Drop, because q or s no longer exists.
bool RunMerger::ApplyRule(std::size_t qi, std::size_t si) {
  Run& q = *m_runs[qi];
  Run& s = *m_runs[si];
  auto tail = [](const Run& r, int from) {
    Run out;
    for (int i = from; i < r.num_entry(); ++i) out.push(r[i]);
    return out;
  };
  // The shared coedge is kept once: s = 1, 2, 3 and q = 3, 4, 5 make 1 to 5.
  if (First(q) == Last(s)) {
    s.push(tail(q, 1));
    Drop(qi);
    return true;
  }
  if (Last(q) == First(s)) {
    q.push(tail(s, 1));
    Drop(si);
    return true;
  }
  if (CanJoinRuns(q, s)) {
    q.push(s);
    Drop(si);
    return true;
  }
  if (CanJoinRuns(s, q)) {
    s.push(q);
    Drop(qi);
    return true;
  }
  const int kFirst = IndexIn(q, First(s)), kLast = IndexIn(q, Last(s));
  // Both ends of s lie in q, so s adds nothing.
  if (kFirst >= 0 && kLast >= 0) {
    Drop(si);
    return true;
  }
  // The overlap is taken from s: q = 1, 2, 3, 4 and s = 3, 4, 5 give kFirst = 2, so q keeps 1, 2
  // and then receives 3, 4, 5.
  if (kFirst >= 0) {
    Run cut;
    for (int i = 0; i < kFirst; ++i) cut.push(q[i]);
    cut.push(s);
    q = cut;
    Drop(si);
    return true;
  }
  // The mirror case: q = 3, 4, 5, 6 and s = 1, 2, 3, 4 give kLast = 1, so s receives 5, 6.
  if (kLast >= 0) {
    s.push(tail(q, kLast + 1));
    Drop(qi);
    return true;
  }
  if (JoinRunsAcrossGap(q, s)) {
    Drop(si);
    return true;
  }
  return false;
}

void RunMerger::MergeRuns() {
  if (m_runs.size() <= 1) return;
  for (;;) {
    // A merged run has new ends that may extend or settle differently, so the whole pass repeats
    // until it no longer reduces the number of runs.
    const std::size_t before = m_runs.size();
    for (auto& run : m_runs) {
      ExtendRun(*run);
      if (IsRunSelfContained(*run)) m_settled.insert(run.get());
    }
    // Every rule drops a run, so the scans end.
    for (bool changed = true; changed;) {
      changed = false;
      for (std::size_t qi = 0; qi < m_runs.size() && !changed; ++qi) {
        if (m_settled.count(m_runs[qi].get())) continue;
        // A run as long as its loop is the entire boundary, which leaves no mouth to a notch.
        if (m_runs[qi]->num_entry() >= LoopSize(First(*m_runs[qi]))) {
          Drop(qi);
          changed = true;
          break;
        }
        for (std::size_t si = 0; si < m_runs.size() && !changed; ++si) {
          if (si == qi || m_settled.count(m_runs[si].get())) continue;
          // A successful rule shifts the indices, so both scans stop and start again from the
          // first run.
          changed = ApplyRule(qi, si);
        }
      }
    }
    if (m_runs.size() == before || m_runs.size() <= 1) break;
  }
}

// Walks the outer loop and collects coedges joined by concave vertices. The first concave vertex
// adds the coedges on both sides, each following one adds the next coedge, and any other vertex
// closes the run: coedges b, c, d with concave vertices between them form one run.
Runs FindConcaveRuns(const MOD_FACE& face) {
  Runs runs;
  MODENT_LIST outer;
  FRFaceUtil().GetAllCoedges(face, &outer, nullptr);
  if (outer.num_ents() == 0) return runs;
  const MOD_COEDGE start(outer.get(0));
  FRVertexUtil vertexUtil;
  std::unique_ptr<Run> open;
  MOD_COEDGE c = start;
  const int size = LoopSize(start.data());
  for (int step = 0; step < size; ++step) {
    const MOD_COEDGE n = c.next();
    if (n.isNULL()) break;
    if (vertexUtil.GetVertexConvexity(c, n) == FR_CONVEXITY_CONCAVE) {
      if (!open) {
        open = std::make_unique<Run>();
        open->push(c.data());
      }
      open->push(n.data());
    } else if (open) {
      runs.push_back(std::move(open));
    }
    c = n;
    if (c.data() == start.data()) break;
  }
  // A notch that spans the starting coedge comes out as two runs. With concave vertices on both
  // sides of e0 in a loop of six, they are e0, e1 and e5, e0, which MergeRuns joins at the shared
  // e0.
  if (open) runs.push_back(std::move(open));
  return runs;
}

}  // namespace

// Tests whether the straight line from the start of the run to its end can serve as the open mouth
// of a notch. It is blocked if it passes over the face or crosses an edge of the run between its
// ends; missing input counts as blocked.
int McCornerChordIsBlocked(const MOD_CURVE& line, const AFRList<int>& coedges) {
  if (coedges.num_entry() == 0 || line.isNULL()) return 1;
  const FRPosition p1 = StartOf(coedges[0]);
  const FRPosition p2 = EndOf(coedges[coedges.num_entry() - 1]);
  const FRPosition m((p1.x() + p2.x()) / 2, (p1.y() + p2.y()) / 2, (p1.z() + p2.z()) / 2);
  const FRPosition q1((p1.x() + m.x()) / 2, (p1.y() + m.y()) / 2, (p1.z() + m.z()) / 2);
  const FRPosition q2((m.x() + p2.x()) / 2, (m.y() + p2.y()) / 2, (m.z() + p2.z()) / 2);
  const MOD_FACE face = MOD_COEDGE(coedges[0]).owner_face();
  // Samples the middle and both quarter points: on a chord from 0 to 8 these are 4, 2 and 6. One
  // point on the face is enough to block.
  for (const FRPosition& p : {m, q1, q2}) {
    if (fr::pocket::FaceHoldsPoint(face.data(), p)) return 1;
  }
  MilIntersectors intersect;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const MOD_EDGE edge = MOD_COEDGE(coedges[i]).edge();
    int count = 0;
    FRPosition* points = nullptr;
    if (!intersect.IntersectCurveWithCurve(line, edge.geometry(), count, points) || !points) {
      continue;
    }
    // The intersector hands over the array, so it is owned here and also freed by the early return
    // below.
    const std::unique_ptr<FRPosition[]> owned(points);
    for (int k = 0; k < count; ++k) {
      const FRPosition& x = points[k];
      FRPosition closest;
      double t = 0.0;
      // The intersection used the edge's underlying curve, which can reach past the edge, so the
      // point must also lie on the edge itself.
      if (!edge.getClosestPointOn(x, closest, t) || closest.distance(x) >= FR_KERN_RESABS) continue;
      const FRUnitVector u1 = normalise(p1 - x), u2 = normalise(p2 - x);
      if (u1 == FRNullVector || u2 == FRNullVector) continue;
      // From a point between the ends, the directions to them are opposite and their product is
      // -1. On a chord from 0 to 8 a hit at 3 counts, while at 10 both directions agree and it is
      // passed over.
      if (!(u1 % u2 < -1.0 + FR_KERN_RESABS)) continue;
      if (x == p1 || x == p2) continue;
      return 1;
    }
  }
  return 0;
}

// Moves the blends connected to the starting face or an exit to the rim list and returns 1 with
// found empty. If none is connected, found is left as it was for the caller to use as wall blends.
int McCornerMoveRimBlends(AFRList<CflFeature*>& found, AFRList<CflFeature*>& rimBlends,
                          const MOD_FACE& face, const AFRList<int>& exits) {
  AFRList<CflFeature*> moved;
  for (int i = 0; i < found.num_entry(); ++i) {
    CflFeature* blend = found[i];
    if (!blend || !blend->GetFeatureData()) continue;
    const MOD_FACE first(blend->GetFeatureData()->GetFace());
    bool connected = first.AreConnected(face, 1) != 0;
    for (int k = 0; k < exits.num_entry() && !connected; ++k) {
      connected = first.AreConnected(MOD_FACE(exits[k]), 1) != 0;
    }
    if (connected) moved.add(blend);
  }
  if (moved.num_entry() == 0) return 0;
  rimBlends.add(moved);
  found.remove(moved);
  // The blends not moved are dropped.
  found.clear();
  return 1;
}

// The first wall that shares an edge with the face decides: every shared edge must be smooth,
// convex or concave. A face that touches none of the walls is not smooth to them.
int McCornerIsSmoothToWalls(const MOD_FACE& face, const AFRList<int>& walls) {
  FREdgeUtil edgeUtil;
  for (int i = 0; i < walls.num_entry(); ++i) {
    const MODENT_LIST shared = face.find_common_coedge_list(MOD_FACE(walls[i]));
    if (shared.num_ents() == 0) continue;
    for (int k = 0; k < shared.num_ents(); ++k) {
      const int cls = edgeUtil.GetMidConvexity(MOD_COEDGE(shared.get(k)).edge());
      if (cls != MIL_EDGE_SMOOTH_CONVEX && cls != MIL_EDGE_SMOOTH_CONCAVE) return 0;
    }
    return 1;
  }
  return 0;
}

namespace {

// A pocket of each run that gives a candidate, appended.
void RecognizeRuns(McPocketSetup& setup, const MOD_FACE& face, const Runs& runs,
                   AFRList<FRMcPocketFeature*>& results) {
  for (const auto& run : runs) {
    if (run->num_entry() == 0) continue;
    McPocketCandidate cand;
    // A fresh CornerRun for each run, so that walls, flanks and blends of one run do not leak into
    // the next.
    if (!CornerRun(setup, face).BuildCandidate(*run, cand)) continue;
    FRMcPocketFeature* pocket = nullptr;
    if (setup.MakePocketFeature(cand, &pocket) && pocket) results.push(pocket);
  }
}

}  // namespace

int McCornerThroughPocketRecognizer::Recognize(const AFRList<int>& faces,
                                               AFRList<FRMcPocketFeature*>& results) {
  return RecognizeCorners(faces, results);
}

int McCornerThroughPocketRecognizer::RecognizeCorners(const AFRList<int>& faces,
                                                      AFRList<FRMcPocketFeature*>& results) {
  // The list may already hold pockets from before, so success is judged by growth and not by the
  // list being non-empty.
  const int start = results.num_entry();
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    bool exitOfEarlier = false;
    for (int k = 0; k < results.num_entry() && !exitOfEarlier; ++k) {
      // A through notch can be seen from both its faces. Skipping a face where an earlier corner
      // pocket exits keeps the same notch from being recognised again from the far side.
      exitOfEarlier = results[k] && results[k]->m_kind == McPocketKindCornerThrough &&
                      results[k]->m_endFaces.find(face.data());
    }
    if (exitOfEarlier) continue;
    // The pocket direction comes from the face's plane normal, so a face without one cannot start
    // a corner pocket.
    if (face.planar_normal() == FRNullVector) continue;
    Runs runs = FindConcaveRuns(face);
    if (runs.empty()) continue;
    RunMerger(runs).MergeRuns();
    RecognizeRuns(m_setup, face, runs, results);
  }
  return results.num_entry() > start ? 1 : 0;
}
