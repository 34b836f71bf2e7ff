// The blind recogniser's straight-edge ring pass: open pockets (kind 3) whose side faces
// form a closed ring round a direction, meeting at straight edges parallel to it, with end
// faces at both ends.

#include "base/geometry/FRConstants.h"
#include "base/geometry/Intersect2d.h"
#include "geomutil/FRCoedgeUtil.h"
#include "geomutil/FREdgeUtil.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRVertexUtil.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/McPocketAttribs.h"
#include "pocket/McPocketCandidate.h"
#include "pocket/blind/McBlindPocketRecognizer.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

bool Claimed(int face) { return FindFeatureFaceAttrib(face) != nullptr; }

// The trimmed end list: its first face and the later ones on the same plane.
bool TrimmedEnds(const AFRList<int>& list, AFRList<int>& out) {
  // Fails on an empty list or if the first face has no planar normal, since there is then no plane
  // to compare with.
  out.clear();
  if (list.num_entry() == 0) return false;
  const MOD_FACE f0(list[0]);
  const FRUnitVector n0 = f0.planar_normal();
  if (n0 == FRNullVector) return false;
  out.push(list[0]);
  for (int i = 1; i < list.num_entry(); ++i) {
    const MOD_FACE f(list[i]);
    // The normal is compared as well as the geometry, so a face on the same plane that looks the
    // other way is left out.
    if (f0.geometry_is_same(f) && f.planar_normal() == n0) out.push(list[i]);
  }
  return true;
}

// Adds an end face to its list, nearest along the direction first.
void AddEndFace(AFRList<int>& list, double& reference, int face, double h, bool first) {
  // A reference near zero counts as not yet set. Heights 5, 3, 7 in turn put the first face in the
  // list, move the second to the front with reference 3, and leave the front alone for the third.
  // Callers rely on entry 0 being the nearest face.
  if (first && std::fabs(reference) < FR_RESABS) {
    list.push(face);
    reference = h;
  } else if (reference - FR_RESABS > h && !list.find(face)) {
    list.ins(face, 0);
    reference = h;
  } else {
    list.add(face);
  }
}

}  // namespace

// Collects one shared edge for each pair of adjacent unclaimed faces. The neighbour comes from the
// topology, so it need not be in the given face list.
int McBlindPocketRecognizer::RecognizeEdgeRingPockets(const AFRList<int>& faces,
                                                      AFRList<FRMcPocketFeature*>& pockets) {
  AFRList<int> edges;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE f(faces[i]);
    if (Claimed(f.data())) continue;
    MODENT_LIST adjacent;
    (void)f.get_adjacent_faces(adjacent);
    for (int k = 0; k < adjacent.num_ents(); ++k) {
      const MOD_FACE g(adjacent.get(k));
      if (Claimed(g.data())) continue;
      const MOD_COEDGE c = f.find_common_coedge(g);
      if (!c.isNULL()) edges.add(c.edge().data());
    }
  }
  return RecognizeRingPocketsFromEdges(edges, pockets);
}

// Groups the straight edges by direction, then traces rings within each group until too few edges
// are left. Each ring that closes and is classified as open yields one pocket, or two when both of
// its ends qualify. The return value is 1 in any case.
int McBlindPocketRecognizer::RecognizeRingPocketsFromEdges(const AFRList<int>& edges,
                                                           AFRList<FRMcPocketFeature*>& pockets) {
  std::vector<std::unique_ptr<McPocketAxisInfo>> groups;
  for (int i = 0; i < edges.num_entry(); ++i) {
    const MOD_EDGE x(edges[i]);
    if (x.analytic_type() != mil_curve_line || x.coedge().isNULL()) continue;
    const FRUnitVector d = MILCoEdge(x.coedge().data()).GetMidDir().GetValue();
    McPocketAxisInfo* group = nullptr;
    for (auto& g : groups) {
      // An edge's direction depends on which coedge was asked, so opposite directions belong to
      // the same group.
      if (g->m_direction == d || g->m_direction == -d) {
        group = g.get();
        break;
      }
    }
    if (group) {
      ++group->m_nCount;
      group->m_edges.add(x.data());
    } else {
      groups.push_back(std::make_unique<McPocketAxisInfo>(d, 1, 0, 0, 0));
      groups.back()->m_edges.push(x.data());
    }
  }
  for (auto& group : groups) {
    AFRList<int> e = group->m_edges;
    FilterRingEdges(e);
    FREdgeUtil().SortEdgesBasedOnLength(e);
    // A ring needs at least three corner edges, so smaller groups cannot yield one.
    if (e.num_entry() <= 2) continue;
    AFRList<int> w = e;
    while (w.num_entry() > 2) {
      McPocketCandidate c;
      const int closed = TraceEdgeRing(MOD_EDGE(w[0]), group->m_direction, c);
      const int before = w.num_entry();
      // The trace reports the edges it visited even when it fails, so they all leave the work list
      // and no ring is traced again from another of its edges.
      w.remove(c.m_cornerEdges);
      // A trace always visits its starting edge; this keeps a refused walk from stalling.
      if (w.num_entry() == before) w.remove_index(0);
      if (!closed) continue;
      ClassifyRingOrientation(c);
      int twin = 0;
      // The orientation has to be classified first, because ChooseRingFloor may reverse the edge
      // order on which the area's sign depends.
      if (c.m_kind != McPocketKindOpen || !ChooseRingFloor(c, twin)) continue;
      FRMcPocketFeature* pocket = nullptr;
      if (!m_setup.MakePocketFeature(c, &pocket) || !pocket) continue;
      pockets.add(pocket);
      if (twin != 1) continue;
      // The twin is the same ring seen from the other end: the direction is negated and every
      // ordered list reversed with it, so that the order still fits the direction.
      c.m_featureFaces.reverse();
      c.m_additionalFaces.reverse();
      c.m_ringFaces.reverse();
      c.m_cornerEdges.reverse();
      c.m_direction = -c.m_direction;
      AFRList<int> ends;
      // The old support faces become the twin's end faces, cut down to those on the first one's
      // surface. They have to be read before m_supportFaces is overwritten below.
      if (c.m_supportFaces.num_entry() > 0) {
        const MOD_FACE f0(c.m_supportFaces[0]);
        ends.push(f0.data());
        for (int k = 1; k < c.m_supportFaces.num_entry(); ++k) {
          if (f0.geometry_is_same(MOD_FACE(c.m_supportFaces[k]))) ends.push(c.m_supportFaces[k]);
        }
      }
      c.m_supportFaces = c.m_endFaces;
      c.m_endFaces = ends;
      c.m_bReversedTwin = 1;
      FRMcPocketFeature* reversed = nullptr;
      if (m_setup.MakePocketFeature(c, &reversed) && reversed) pockets.add(reversed);
    }
  }
  return 1;
}

// Replaces the list by the edges that can be ring corners, in the same order. An edge needs two
// coedges, both on external loops, and must pass the test of its neighbours at both ends.
void McBlindPocketRecognizer::FilterRingEdges(AFRList<int>& edges) {
  AFRList<int> kept;
  FRVertexUtil vertexUtil;
  for (int i = 0; i < edges.num_entry(); ++i) {
    const MOD_EDGE x(edges[i]);
    const MOD_COEDGE c = x.coedge();
    const MOD_COEDGE c2 = c.isNULL() ? MOD_COEDGE() : c.partner();
    if (c.isNULL() || c2.isNULL() || !c.loop().external() || !c2.loop().external()) continue;
    bool dropped = false;
    // The coedges before and after the edge on both of its faces. A concave neighbour is tolerated
    // only if the vertex between it and the edge is concave too; otherwise the edge is dropped.
    const std::pair<MOD_COEDGE, MOD_COEDGE> neighbours[] = {
        {c, c.previous()}, {c, c.next()}, {c2, c2.previous()}, {c2, c2.next()}};
    for (const auto& [ring, m] : neighbours) {
      MOD_COEDGE beyond;
      if (!m_setup.IsConcaveCoedgeNoBlend(m, beyond)) continue;
      if (vertexUtil.GetVertexConvexity(ring, m) != FR_CONVEXITY_CONCAVE) {
        dropped = true;
        break;
      }
    }
    if (!dropped) kept.push(x.data());
  }
  edges = kept;
}

// Walks round the ring: from an edge across its face to the facing edge, then over to the next
// face through that edge's partner. Returns 1 if the walk meets a visited edge again after more
// than two faces. On every exit m_cornerEdges holds the visited edges, which the caller needs for
// its work list.
int McBlindPocketRecognizer::TraceEdgeRing(const MOD_EDGE& edge, const FRVector& v,
                                           McPocketCandidate& candidate) {
  AFRList<int> visited, freeFaces, pocketFaces, ring;
  visited.push(edge.data());
  MOD_COEDGE d = edge.coedge();
  const FRUnitVector along = normalise(v);
  if (d.isNULL()) {
    candidate.m_cornerEdges = visited;
    return 0;
  }
  // Starts on the coedge that runs with the direction, so the sense of the walk does not depend on
  // which coedge the edge returns.
  if (d.mid_tangent() == -along) d = d.partner();
  // The claimed and unclaimed faces are kept apart, while ring holds both in walking order.
  // Claimed faces do not stop the walk.
  auto take = [&](int face) {
    if (Claimed(face)) {
      pocketFaces.add(face);
    } else {
      freeFaces.add(face);
    }
    ring.push(face);
  };
  take(d.owner_face().data());
  // Taken once from the starting edge and passed to the lookup at each step, instead of each
  // edge's own middle.
  FRPosition p = d.mid_pos();
  FRCoedgeUtil coedgeUtil;
  FRFaceUtil faceUtil;
  bool closed = false;
  // Each step visits a new edge: the ring cannot be longer than the body's edges.
  for (int guard = 0; guard < 100000 && !closed; ++guard) {
    MOD_FACE fc = d.owner_face();
    const int protrusions = faceUtil.CheckInnerLoopOfFaceForProtusions(fc);
    MODENT_LIST facing;
    coedgeUtil.GetOppositeFacingCoedgesAtPos(d, &facing, p, protrusions);
    // Nothing faces this edge across the face, so the ring is open here and the trace fails.
    if (facing.num_ents() == 0) break;
    MOD_COEDGE c(facing.get(0));
    if (facing.num_ents() > 1) {
      c = coedgeUtil.GetClosestCoedgeIn3D(d, facing, nullptr, nullptr);
      MOD_COEDGE beyond;
      // On a face with protrusions the closest coedge may belong to one of them. If it is not
      // concave, its whole loop is set aside and the closest coedge of the remaining loops is
      // taken.
      if (protrusions && !c.isNULL() && !m_setup.IsConcaveCoedgeNoBlend(c, beyond)) {
        MODENT_LIST loopCoedges;
        (void)c.loop().all_coedges(loopCoedges);
        MODENT_LIST others;
        for (int k = 0; k < facing.num_ents(); ++k) {
          if (!loopCoedges.find(facing.get(k))) others.push(facing.get(k));
        }
        if (others.num_ents() == 0) break;
        c = coedgeUtil.GetClosestCoedgeIn3D(d, others, nullptr, nullptr);
      }
    }
    if (c.isNULL()) break;
    const FRUnitVector t = c.mid_tangent();
    // A facing edge that is not parallel to the direction cannot be a corner of this ring.
    if (!(t == along) && !(t == -along)) break;
    d = c.partner();
    if (d.isNULL()) break;
    const int x2 = d.edge().data();
    // Tested before the face is taken, so the starting face is not entered twice. On a box with
    // four parallel edges the fourth step returns to the first edge, leaving four faces and four
    // visited edges.
    if (x2 == edge.data() || visited.find(x2)) {
      closed = true;
      break;
    }
    take(d.owner_face().data());
    visited.push(x2);
  }
  if (closed && ring.num_entry() > 2) {
    candidate.m_featureFaces = freeFaces;
    candidate.m_additionalFaces = pocketFaces;
    candidate.m_ringFaces = ring;
    candidate.m_cornerEdges = visited;
    // The candidate points against the traced direction; ClassifyRingOrientation negates it again
    // to get its normal.
    candidate.m_direction = -along;
    return 1;
  }
  candidate.m_cornerEdges = visited;
  return 0;
}

// Projects the edge midpoints onto a plane square to the ring and takes the sign of the polygon's
// area. The corners (0,0), (4,0), (4,2), (0,2) enclose 8, and the reverse order gives the opposite
// sign. A zero area leaves kind 0, which the caller skips like any other kind that is not open.
void McBlindPocketRecognizer::ClassifyRingOrientation(McPocketCandidate& candidate) {
  const FRUnitVector normal = -candidate.m_direction;
  std::vector<FRPosition> points;
  for (int i = 0; i < candidate.m_cornerEdges.num_entry(); ++i) {
    points.push_back(
        MOD_EDGE(candidate.m_cornerEdges[i]).mid_pos().project_on_plane(FRPosition(), normal));
  }
  const double area =
      GetSignedAreaOfPolygon(static_cast<int>(points.size()), points.data(), normal);
  candidate.m_kind = area > 0.0 ? McPocketKindOpen : (area < 0.0 ? McPocketKindReversedBlind : 0);
}

// Finds the end faces ahead of and behind the ring and whether either end is open. Returns 1 if
// both ends are open, and the candidate's face lists are then left unchanged.
int McBlindPocketRecognizer::CollectRingEndFaces(McPocketCandidate& candidate, int& openAhead,
                                                 int& openBehind) {
  const FRUnitVector dir = candidate.m_direction;
  AFRList<int> ahead, behind;
  double ha = 0.0, hb = 0.0;
  FRPosition p0;
  FRVertexUtil vertexUtil;
  for (int i = 0; i < candidate.m_cornerEdges.num_entry(); ++i) {
    if (openAhead == 1 && openBehind == 1) return 1;
    const MOD_EDGE x(candidate.m_cornerEdges[i]);
    MOD_COEDGE w = x.coedge();
    if (w.isNULL() || w.partner().isNULL()) continue;
    MOD_COEDGE w2 = w.partner();
    // Makes w run with the direction. Its next coedge then lies ahead and its previous one behind;
    // on the partner w2, which runs the other way, it is the reverse.
    if (w.mid_tangent() == -dir) std::swap(w, w2);
    // An end counts as open when a neighbouring coedge there is concave but the vertex between it
    // and the ring edge is convex.
    auto opens = [&](const MOD_COEDGE& m, const MOD_COEDGE& a, const MOD_COEDGE& b) {
      MOD_COEDGE beyond;
      return m_setup.IsConcaveCoedgeNoBlend(m, beyond) &&
             vertexUtil.GetVertexConvexity(a, b) == FR_CONVEXITY_CONVEX;
    };
    if (openBehind == 0 &&
        (opens(w.previous(), w.previous(), w) || opens(w2.next(), w2, w2.next()))) {
      openBehind = 1;
    }
    if (openAhead == 0 &&
        (opens(w.next(), w, w.next()) || opens(w2.previous(), w2.previous(), w2))) {
      openAhead = 1;
    }
    // All heights are measured from the middle of the first edge, so they can be compared between
    // edges.
    if (i == 0) p0 = w.mid_pos();
    const MOD_COEDGE wn = w.next(), w2p = w2.previous(), wp = w.previous(), w2n = w2.next();
    const int fa1 = wn.owner_face_partner().data(), fa2 = w2p.owner_face_partner().data();
    const int fb1 = wp.owner_face_partner().data(), fb2 = w2n.owner_face_partner().data();
    auto height = [&](const MOD_COEDGE& c, const FRVector& along) {
      return c.partner().isNULL() ? 0.0 : (c.partner().mid_pos() - p0) % along;
    };
    // Each end is measured along its own outward direction, so at both ends the smaller height is
    // the nearer face.
    const FRVector up = dir, down = -dir;
    // An end face ahead must have the ring's direction as its normal, and one behind the opposite;
    // other faces across the end edges are ignored.
    if (fa1 && MOD_FACE(fa1).planar_normal() == dir) {
      AddEndFace(ahead, ha, fa1, height(wn, up), true);
    }
    // Both faces at a corner often meet the same end face, which must not be entered a second
    // time.
    if (fa2 && fa2 != fa1 && MOD_FACE(fa2).planar_normal() == dir) {
      AddEndFace(ahead, ha, fa2, height(w2p, up), false);
    }
    if (fb1 && MOD_FACE(fb1).planar_normal() == -dir) {
      AddEndFace(behind, hb, fb1, height(wp, down), true);
    }
    if (fb2 && fb2 != fb1 && MOD_FACE(fb2).planar_normal() == -dir) {
      AddEndFace(behind, hb, fb2, height(w2n, down), false);
    }
  }
  // Repeats the test at the top of the loop for the case where the last edge opened the second
  // end.
  if (openAhead == 1 && openBehind == 1) return 1;
  candidate.m_supportFaces = behind;
  candidate.m_endFaces = ahead;
  return 0;
}

// Decides which end closes the pocket and turns the candidate round if needed. Returns 0, and the
// ring is dropped, if both ends are open, either end has no face, or the chosen end face is not
// planar.
int McBlindPocketRecognizer::ChooseRingFloor(McPocketCandidate& candidate, int& twin) {
  twin = 0;
  int openAhead = 0, openBehind = 0;
  if (CollectRingEndFaces(candidate, openAhead, openBehind)) return 0;
  const AFRList<int> a = candidate.m_endFaces, b = candidate.m_supportFaces;
  if (a.num_entry() == 0 || b.num_entry() == 0) return 0;
  const bool bPocket = Claimed(b[0]);
  AFRList<int> trimmed;
  // The direction stays if only the end ahead is open, or if both are closed and the nearest face
  // behind is already claimed. In the remaining cases the candidate is turned round: only the end
  // behind is open, or both are closed and that face is unclaimed.
  if ((!openAhead && !openBehind && bPocket) || (openAhead && !openBehind)) {
    if (!TrimmedEnds(a, trimmed)) return 0;
    candidate.m_endFaces = trimmed;
    candidate.m_supportFaces = b;
    // Both ends are closed and their nearest faces both claimed, so neither end is preferred and
    // the caller also builds the reversed pocket.
    twin = !openAhead && !openBehind && bPocket && Claimed(a[0]) ? 1 : 0;
  } else {
    if (!TrimmedEnds(b, trimmed)) return 0;
    // The lists are reversed together with the direction, and the two ends swap roles. Only the
    // new end faces are trimmed to one plane; the support faces keep their full list.
    candidate.m_direction = -candidate.m_direction;
    candidate.m_featureFaces.reverse();
    candidate.m_additionalFaces.reverse();
    candidate.m_ringFaces.reverse();
    candidate.m_cornerEdges.reverse();
    candidate.m_endFaces = trimmed;
    candidate.m_supportFaces = a;
  }
  return 1;
}
