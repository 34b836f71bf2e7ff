// The blind recogniser's floor analysis: one loop of a floor face into a candidate (walls,
// ring, blends, corner edges, rim and support faces), the rejection of floors that are no
// pocket, and the rebuilding of a pocket in place.

#include "base/geometry/FRConstants.h"
#include "base/geometry/Intersect2d.h"
#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRNotificationHub.h"
#include "base/messages/FROutcome.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "geomutil/FRBoundary.h"
#include "geomutil/FRCoedgeUtil.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRRegion.h"
#include "geomutil/FRVertexUtil.h"
#include "modeler/operations/MilIntersectors.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/McPocketAttribs.h"
#include "pocket/McPocketCandidate.h"
#include "pocket/McPocketMessages.h"
#include "pocket/blind/McBlindPocketRecognizer.h"
#include "pocket/detail/FaceHolds.h"
#include "pocket/detail/SharedHelpers.h"

#include <climits>
#include <cmath>
#include <memory>

using fr::pocket::detail::AngleTypeOf;

namespace {

// Needs a blend that passes HasData, as the data is used unchecked. The reference points into the
// blend's own data.
const AFRList<int>& BaseFaces(const CflFeature* blend) {
  return blend->GetFeatureData()->GetSpringFaces1();
}

const AFRList<int>& SecondSpringFaces(const CflFeature* blend) {
  return blend->GetFeatureData()->GetSpringFaces2();
}

bool HasData(const CflFeature* blend) { return blend && blend->GetFeatureData(); }

// A tag of 0 stands for no face and shares an edge with nothing.
bool ShareEdge(int a, int b) {
  return a != 0 && b != 0 && !MOD_FACE(a).find_common_coedge(MOD_FACE(b)).isNULL();
}

// Gives 0 when the candidate has no floor, which callers turn into a null face and test for.
int FirstFloor(const McPocketCandidate& cand) {
  return cand.m_floorFaces.num_entry() > 0 ? cand.m_floorFaces[0] : 0;
}

int IndexOf(const AFRList<int>& list, int x) {
  int at = 0;
  return list.find(x, &at) ? at : -1;
}

}  // namespace

// Each step reads what earlier ones left in the candidate, so the order is fixed: walls first,
// then repair of the ring, corner edges, splitting of walls, blends and rim. Returns 0 when the
// loop gives no pocket.
int McBlindPocketRecognizer::AnalyseFloorLoop(const MOD_FACE& floor, const MODENT_LIST& loop,
                                              int isInner, int innerPocketFound,
                                              FRMcPocketFeature** out) {
  McPocketCandidate cand;
  cand.m_kind = McPocketKindBlind;
  if (isInner == 1) {
    cand.m_kind = McPocketKindReversedBlind;
    if (!CheckInnerLoopWalls(cand, loop)) return 0;
  }
  cand.m_floorFaces.push(floor.data());
  CollectLoopWalls(cand, loop);
  // A floor with no concave walls of its own, next to an inner pocket already found, is marked so
  // that it can be told from an ordinary open floor.
  if (cand.m_kind == McPocketKindBlind && innerPocketFound == 1 &&
      cand.m_featureFaces.num_entry() == 0) {
    cand.m_bBesideInnerPocket = 1;
  }
  if (IsTurnedEndFloor(cand)) cand.m_bTurnedEnd = 1;
  // Stray blends leave the ring before its gaps are filled, because filling compares neighbouring
  // entries and a blend between two walls would hide that they belong together.
  RemoveRingBlends(cand);
  CompleteRingAcrossBlends(cand);
  CloseRingAboveOpenSides(cand, loop);
  // Must run before SplitAdditionalWalls, which uses the corner edges to decide which walls to
  // move out of the feature faces.
  CollectCornerEdges(cand);
  if (cand.m_kind != McPocketKindReversedBlind) SplitAdditionalWalls(cand);
  (void)m_setup.CollectPocketBlends(&cand, loop);
  McPocketOrientSideFaces(&cand, loop);
  // Comes after the blends and the split, since the boundary is built from the remaining feature
  // walls and the blends, and the last search for support faces looks at the additional walls.
  CollectRimFaces(cand);
  if (IsRejectedFloor(cand)) {
    // The floor is remembered as postponed and not just dropped; floors abandoned as non-manifold
    // below are not put in this list.
    m_postponedFloors.add(floor.data());
    return 0;
  }
  if (m_controls.m_bNonManifold == 0 && McPocketHasNonManifoldFaces(&cand)) m_bAbandonFloor = 1;
  if (m_bAbandonFloor == 1) return 0;
  return m_setup.MakePocketFeature(cand, out);
}

// Works from the pocket's first bottom face and its outer loop. The out argument already holds the
// pocket when the analysis starts, unlike a first recognition.
int McBlindPocketRecognizer::ReanalyseFeature(FRMcPocketFeature* pocket) {
  if (!pocket || pocket->m_bottomFaces.num_entry() == 0) return 0;
  const MOD_FACE floor(pocket->m_bottomFaces[0]);
  MODENT_LIST loop;
  const MOD_LOOP outer = floor.external_loop();
  if (!outer.isNULL()) (void)outer.all_coedges(loop);
  return AnalyseFloorLoop(floor, loop, 0, 0, &pocket);
}

// For an inner loop the walls must rise from the floor, so at least one concave coedge is needed.
// Returns 0 to give up the loop.
int McBlindPocketRecognizer::CheckInnerLoopWalls(McPocketCandidate& cand, const MODENT_LIST& loop) {
  if (!m_setup.HasConcaveCoedge(loop)) return 0;
  for (int i = 0; i < loop.num_ents(); ++i) {
    MOD_COEDGE x;
    CflFeature* blend = nullptr;
    int cliff = 0;
    if (!m_setup.IsConcaveCoedge(MOD_COEDGE(loop.get(i)), x, blend, cliff)) continue;
    MOD_COEDGE o;
    m_setup.GetOppositeCoedge(x, o, 1);
    MOD_COEDGE beyond;
    // A boss wall should end in a convex edge at its top. One that does not marks the top as open,
    // and the loop is then accepted only if generic protrusions are allowed.
    if (!o.isNULL() && !m_setup.IsConvexCoedge(o, beyond, blend, cliff)) {
      cand.m_bOpenBossTop = 1;
      if (m_controls.m_bGenericProtrusions == 0) return 0;
    }
  }
  return 1;
}

// Sorts the faces round the floor into three lists: feature faces behind concave edges, shared
// faces behind convex ones, and the ring with both kinds in loop order.
void McBlindPocketRecognizer::CollectLoopWalls(McPocketCandidate& cand, const MODENT_LIST& loop) {
  AFRList<int> feature, shared, ring;
  int first = 0, previous = 0;
  bool started = false;
  const int n = loop.num_ents();
  for (int i = 0; i < n; ++i) {
    const MOD_COEDGE c(loop.get(i));
    MOD_COEDGE x;
    CflFeature* blend = nullptr;
    int blocked = 0;
    bool concave = m_setup.IsConcaveCoedge(c, x, blend, blocked) != 0;
    if (!concave) {
      // The failed concave test may have written to these two, so they are cleared before the
      // convex test uses them.
      blend = nullptr;
      blocked = 0;
      if (!m_setup.IsConvexCoedge(c, x, blend, blocked)) continue;
    }
    if (blend) cand.m_bCrossedBlend = 1;
    if (blocked) {
      // This flag later switches off both the completing of the ring and the search for corner
      // edges.
      cand.m_bBlendWall = 1;
      continue;
    }
    // A blend was reported, but the coedge reached is still the plain partner, so nothing was
    // crossed and there is no wall to take.
    if (x.isNULL() || (blend && x.data() == c.partner().data())) continue;
    const int w = x.owner_face().data();
    // A blend reached across another blend stands as the wall itself.
    if (blend) {
      if (CflFeature* wallBlend = BlendOf(w)) {
        if (HasData(wallBlend)) {
          const int entered = c.owner_face_partner().data();
          if (BaseFaces(wallBlend).find(entered) || SecondSpringFaces(wallBlend).find(entered) ||
              wallBlend->GetTopolType() == CflVertexBlend) {
            cand.m_bBlendWall = 1;
          }
        }
        // Whether or not the flag was set, a blend reached across another blend joins none of the
        // three lists.
        continue;
      }
    }
    if (concave) {
      feature.add(w);
    } else {
      shared.add(w);
    }
    if (!started) {
      ring.push(w);
      first = w;
      started = true;
    } else if (w != previous && !(i == n - 1 && w == first)) {
      ring.push(w);
    }
    previous = w;
  }
  cand.m_featureFaces = feature;
  cand.m_sharedFaces = shared;
  cand.m_ringFaces = ring;
}

// Detects the flat end of a turned part: a plane floor without feature walls, convex all round and
// unobstructed, next to a cone or torus centred on the turning axis.
int McBlindPocketRecognizer::IsTurnedEndFloor(McPocketCandidate& cand) {
  if (cand.m_kind != McPocketKindBlind || cand.m_featureFaces.num_entry() > 0 ||
      m_controls.m_bMillTurnFlat == 0) {
    return 0;
  }
  const FRVector d = m_controls.m_turnAxisDirection;
  // A zero direction means no turning axis was given, and normalising it below would have no
  // meaning.
  if (d.x() == 0.0 && d.y() == 0.0 && d.z() == 0.0) return 0;
  const FRPosition p(m_controls.m_turnAxisPoint.x(), m_controls.m_turnAxisPoint.y(),
                     m_controls.m_turnAxisPoint.z());
  const MOD_FACE floor(FirstFloor(cand));
  if (floor.isNULL() || floor.analytic_type() != mil_surf_plane || BlendOf(floor.data())) return 0;
  CflFeature* blend = nullptr;
  int cliff = 0;
  if (!m_setup.AreAllCoedgesConvex(floor, blend, cliff) || !m_setup.IsFaceUnobstructed(floor)) {
    return 0;
  }
  const FRUnitVector axisDirection = normalise(d);
  MODENT_LIST adjacent;
  (void)floor.get_adjacent_faces(adjacent);
  for (int i = 0; i < adjacent.num_ents(); ++i) {
    const MOD_FACE face(adjacent.get(i));
    FRPosition point;
    FRUnitVector axis;
    double r1 = 0.0, r2 = 0.0;
    const mil_surf_type type = face.analytic_type();
    int ok = 0;
    if (type == mil_surf_cone) {
      ok = face.get_analytic_cyl_params(point, r1, r2, axis) == 1;
    } else if (type == mil_surf_torus) {
      ok = face.get_analytic_torus_params(point, r1, r2, axis) == 1;
    }
    // Being parallel is not enough: the surface's axis point must also lie on the turning axis, or
    // an off-centre boss would qualify.
    if (ok && parallel(axis, axisDirection) && point.is_on_line(axisDirection, p)) return 1;
  }
  return 0;
}

void McBlindPocketRecognizer::RemoveRingBlends(McPocketCandidate& cand) {
  AFRList<int>& ring = cand.m_ringFaces;
  const int n = ring.num_entry();
  AFRList<int> out;
  // Blends are gathered in a separate list and removed after the loop, so that prev and next are
  // always read from the untouched ring.
  for (int i = 0; i < n; ++i) {
    const int r = ring[i];
    CflFeature* blend = BlendOf(r);
    if (!blend) continue;
    const int prev = ring[(i + n - 1) % n];
    const int next = ring[(i + 1) % n];
    const bool torus = MOD_FACE(r).analytic_type() == mil_surf_torus;
    // Two cases leave the ring: a blend with the same wall on both sides, as f in A, f, A, B, and
    // a torus blend whose two neighbours share an edge of their own.
    if ((prev == next && n > 2) || (ShareEdge(prev, next) && torus)) {
      out.add(r);
      cand.m_cflFeatures.add(blend);
    }
  }
  ring.remove(out);
  cand.m_sharedFaces.remove(out);
  cand.m_featureFaces.remove(out);
  // Removal can leave equal neighbours: A, f, A, B becomes A, A, B and then A, B. The index stays
  // put after a removal so that longer repeats shrink too, and the last entry is compared with the
  // first.
  for (int i = 0; ring.num_entry() > 1 && i < ring.num_entry();) {
    if (ring[i] == ring[(i + 1) % ring.num_entry()]) {
      ring.remove_index(i);
    } else {
      ++i;
    }
  }
}

void McBlindPocketRecognizer::CompleteRingAcrossBlends(McPocketCandidate& cand) {
  if (cand.m_bBlendWall) return;
  InsertCornerBlends(cand);
  BridgeRingGaps(cand);
  if (cand.m_kind == McPocketKindReversedBlind || cand.m_bCrossedBlend == 0) return;
  // The pairs come from a copy, because FillRingGapBehindBlend inserts into the candidate's ring
  // while this loop runs.
  const AFRList<int> ring = cand.m_ringFaces;
  const int n = ring.num_entry();
  for (int i = 0; i < n; ++i) FillRingGapBehindBlend(cand, ring[i], ring[(i + 1) % n]);
}

void McBlindPocketRecognizer::InsertCornerBlends(McPocketCandidate& cand) {
  const MOD_FACE floor(FirstFloor(cand));
  if (floor.isNULL()) return;
  MODENT_LIST vertices;
  (void)floor.all_vertices(vertices);
  // Blends are put in only where some floor vertex joins more than three edges; with three or
  // fewer at each vertex the ring is left alone.
  bool manyEdged = false;
  for (int i = 0; i < vertices.num_ents() && !manyEdged; ++i) {
    MODENT_LIST edges;
    (void)MOD_VERTEX(vertices.get(i)).all_edges(edges);
    manyEdged = edges.num_ents() > 3;
  }
  if (!manyEdged) return;
  AFRList<int> adjacent;
  FRFaceUtil().GetAdjacentFaces(cand.m_ringFaces, adjacent);
  for (int k = 0; k < adjacent.num_entry(); ++k) {
    const int g = adjacent[k];
    CflFeature* blend = BlendOf(g);
    AFRList<int>& ring = cand.m_ringFaces;
    if (!HasData(blend) || ring.find(g) || blend->GetFeatureData()->IsCliff() == 1) continue;
    if (BaseFaces(blend).num_entry() == 0 || SecondSpringFaces(blend).num_entry() == 0) continue;
    // The first spring face on each side stands for that side when the blend's place in the ring
    // is looked up.
    const int s1 = BaseFaces(blend)[0], s2 = SecondSpringFaces(blend)[0];
    const int i = IndexOf(ring, s1), j = IndexOf(ring, s2);
    const int last = ring.num_entry() - 1;
    bool put = false;
    if (i >= 0 && j >= 0) {
      // The blend goes between its two walls. In the ring A, B, C, D a blend between B and C is
      // inserted at index 2, while one between D and A is appended, as the ring closes there.
      if ((i == 0 && j == last) || (j == 0 && i == last)) {
        ring.push(g);
        put = true;
      } else if (std::abs(i - j) == 1) {
        ring.ins(g, std::max(i, j));
        put = true;
      }
    }
    const bool f1 = cand.m_featureFaces.find(s1), f2 = cand.m_featureFaces.find(s2);
    const bool h1 = cand.m_sharedFaces.find(s1), h2 = cand.m_sharedFaces.find(s2);
    // Between two feature walls the blend becomes a feature face even if it found no place in the
    // ring; between two shared faces it must have been placed.
    if (f1 && f2) {
      cand.m_featureFaces.add(g);
    } else if (h1 && h2 && put) {
      cand.m_sharedFaces.add(g);
    }
  }
}

// Closes gaps between ring neighbours that share no edge, using the other spring faces of a blend
// that runs from the floor to one of them.
void McBlindPocketRecognizer::BridgeRingGaps(McPocketCandidate& cand) {
  if (cand.m_bCrossedBlend == 0) return;
  const MOD_FACE floor(FirstFloor(cand));
  if (floor.isNULL()) return;
  MODENT_LIST loop;
  const MOD_LOOP first = floor.loop();
  if (!first.isNULL()) (void)first.all_coedges(loop);
  AFRList<int>& ring = cand.m_ringFaces;
  for (int i = 0; i < ring.num_entry(); ++i) {
    // Read again on each pass because the ring may have grown; inserted faces are then checked
    // against their neighbours as well.
    const int n = ring.num_entry();
    const int a = ring[i], b = ring[(i + 1) % n];
    if (a == b || ShareEdge(a, b)) continue;
    AFRList<int> s;
    int side = 0;  // 1 feature, 2 shared
    for (int k = 0; k < loop.num_ents(); ++k) {
      CflFeature* blend = nullptr;
      int cliff = 0;
      const MOD_COEDGE x = m_setup.GetCoedgeAcrossBlend(MOD_COEDGE(loop.get(k)), blend, cliff);
      if (!HasData(blend) || x.isNULL()) continue;
      const int face = x.owner_face().data();
      if (face != a && face != b) continue;
      if (BaseFaces(blend).find(face) && BaseFaces(blend).num_entry() > 1) {
        s = BaseFaces(blend);
      } else if (SecondSpringFaces(blend).find(face) && SecondSpringFaces(blend).num_entry() > 1) {
        s = SecondSpringFaces(blend);
      } else {
        continue;
      }
      // The list that holds the known face decides where the bridging faces go, and the face
      // itself is taken out so that it cannot bridge to itself.
      side = cand.m_featureFaces.find(face) ? 1 : (cand.m_sharedFaces.find(face) ? 2 : 0);
      s.remove(face);
      break;
    }
    AFRList<int> bridge;
    int current = a;
    for (int j = 0; j < s.num_entry();) {
      const int y = s[j];
      // The bridge is chained from a: each new face must touch the last one taken or lie on the
      // same surface. It is a single pass, so a face passed over is not tried again.
      if (ShareEdge(y, current) || MOD_FACE(y).geometry_is_same(MOD_FACE(current))) {
        current = y;
        bridge.push(y);
        s.remove_index(j);
      } else {
        ++j;
      }
    }
    if (bridge.num_entry() == 0) continue;
    if (i + 1 == n) {
      ring.add(bridge);
    } else {
      // In the ring A, B, C with a gap after A, the bridge X, Y gives A, X, Y, B, C. A face
      // already in the ring is left where it is.
      int at = i + 1;
      for (int j = 0; j < bridge.num_entry(); ++j) {
        if (!ring.find(bridge[j])) ring.ins(bridge[j], at++);
      }
    }
    if (side == 1) cand.m_featureFaces.add(bridge);
    if (side == 2) cand.m_sharedFaces.add(bridge);
  }
}

// Finds the blend faces between the floor and the walls a and b, then looks along those blends for
// a face lying between the two walls.
void McBlindPocketRecognizer::FillRingGapBehindBlend(McPocketCandidate& cand, int a, int b) {
  if (a == b || ShareEdge(a, b)) return;
  const MOD_FACE floor(FirstFloor(cand));
  if (floor.isNULL()) return;
  const MOD_LOOP outer = floor.external_loop();
  if (outer.isNULL()) return;
  MODENT_LIST loop;
  (void)outer.all_coedges(loop);
  int ca = 0, cb = 0;
  for (int k = 0; k < loop.num_ents(); ++k) {
    const MOD_COEDGE c(loop.get(k));
    CflFeature* blend = nullptr;
    int cliff = 0;
    const MOD_COEDGE x = m_setup.GetCoedgeAcrossBlend(c, blend, cliff);
    if (x.isNULL() || x.data() == c.partner().data()) continue;
    const int face = x.owner_face().data();
    // Remembers the face directly across the floor edge, which is the blend and not the wall
    // behind it.
    if (face == a) ca = c.owner_face_partner().data();
    if (face == b) cb = c.owner_face_partner().data();
  }
  if (cb) {
    CflFeature* blend = BlendOf(cb);
    if (!blend) return;
    // From b's blend the loop is walked forwards and from a's blend backwards. If the face before
    // b is no blend, the method ends without trying a.
    AddFacesBehindBlend(cand, blend, 1, a, b);
  }
  if (ca) {
    CflFeature* blend = BlendOf(ca);
    if (!blend) return;
    AddFacesBehindBlend(cand, blend, 0, a, b);
  }
}

void McBlindPocketRecognizer::AddFacesBehindBlend(McPocketCandidate& cand, CflFeature* blend,
                                                  int forward, int a, int b) {
  if (!HasData(blend)) return;
  const CflFeatureData* data = blend->GetFeatureData();
  AFRList<int> start = data->GetSpringCoedges1();
  AFRList<int> stop = data->GetSpringCoedges2();
  // The walk has to begin on the floor's side of the blend, so the two sides change places when
  // the floor is among the second spring faces.
  if (data->GetSpringFaces2().find(FirstFloor(cand))) std::swap(start, stop);
  if (start.num_entry() == 0) return;
  const MOD_COEDGE m(start[0]);
  AFRList<int> collected;
  MOD_COEDGE c = forward ? m.next() : m.previous();
  // A loop of the blend face is finite: the walk ends at the stop side or back at m.
  for (int guard = 0; !c.isNULL() && c.data() != m.data() && !stop.find(c.data()) && guard < 10000;
       ++guard) {
    if (start.find(c.data())) {
      // Another coedge of the starting side shows that the walk is still on that side, so what was
      // gathered is thrown away. For a loop S1, S2, E, T, with S the start side and T the stop
      // side, just E remains.
      collected.clear();
    } else {
      collected.push(c.data());
    }
    c = forward ? c.next() : c.previous();
  }
  collected.remove(data->GetCrossCoedges());
  // A backward walk gathers the coedges in reverse; turning them round gives both directions the
  // same loop order.
  if (!forward) collected.reverse();
  AFRList<int> q;
  for (int i = 0; i < collected.num_entry(); ++i) {
    const MOD_FACE face = MOD_COEDGE(collected[i]).owner_face_partner();
    if (face.notNULL()) q.add(face.data());
  }
  // The call also removes faces already in the ring from q, so on success q holds exactly the one
  // new face that is added and inserted.
  if (IsSingleFaceBehindBlend(cand, blend, a, b, q)) {
    cand.m_sharedFaces.add(q);
    InsertIntoRing(cand, a, b, q);
  }
}

// Changes its faces argument by taking out those already in the ring. More than one left, or none,
// gives 0.
int McBlindPocketRecognizer::IsSingleFaceBehindBlend(McPocketCandidate& cand, CflFeature* blend,
                                                     int a, int b, AFRList<int>& faces) {
  faces.remove(cand.m_ringFaces);
  if (faces.num_entry() != 1) return 0;
  // Blends of another angle type are accepted at once; a negative one has to pass the intersection
  // test below.
  if (AngleTypeOf(blend) != CflAngleNegative) return 1;
  if (!HasData(blend)) return 0;
  int w = 0;
  if (BaseFaces(blend).find(a) || SecondSpringFaces(blend).find(a)) {
    w = a;
  } else if (BaseFaces(blend).find(b) || SecondSpringFaces(blend).find(b)) {
    w = b;
  }
  const MOD_FACE floor(FirstFloor(cand));
  if (w == 0 || floor.isNULL()) return 0;
  MODENT_LIST curves;
  // Extends the floor and the wall w to where they would meet without the blend. The face is
  // accepted if that curve strikes it inside its bounds.
  if (!MilIntersectors().IntersectSurfaceWithSurface(floor.geometry(), MOD_FACE(w).geometry(),
                                                     curves) ||
      curves.num_ents() == 0) {
    return 0;
  }
  const MOD_FACE y(faces[0]);
  int count = 0;
  FRPosition* points = nullptr;
  int answer = 0;
  if (MilIntersectors().IntersectSurfaceWithCurve(y.geometry(), MOD_CURVE(curves.get(0)), count,
                                                  points) &&
      points) {
    for (int i = 0; i < count && !answer; ++i) {
      if (fr::pocket::FaceHoldsPoint(y.data(), points[i])) answer = 1;
    }
  }
  // The points array and the curves made by the intersections belong to this method and are
  // released here, whatever the answer.
  delete[] points;
  for (int i = 0; i < curves.num_ents(); ++i) (void)MOD_CURVE(curves.get(i)).delete_curve();
  return answer;
}

void McBlindPocketRecognizer::InsertIntoRing(McPocketCandidate& cand, int a, int b,
                                             const AFRList<int>& faces) {
  AFRList<int>& ring = cand.m_ringFaces;
  const int i = IndexOf(ring, a), j = IndexOf(ring, b);
  // If either wall is missing from the ring, or the two are no longer neighbours, the ring is left
  // unchanged.
  if (i < 0 || j < 0) return;
  const int last = ring.num_entry() - 1;
  if ((i == 0 && j == last) || (j == 0 && i == last)) {
    ring.push(faces);
  } else if (std::abs(i - j) == 1) {
    int at = std::max(i, j);
    // The position moves on with each insertion, so several faces keep their order: X and Y
    // between B and C in A, B, C give A, B, X, Y, C.
    for (int k = 0; k < faces.num_entry(); ++k) ring.ins(faces[k], at++);
  }
}

// Picks one edge for each pair of neighbours in the ring, including last and first. A pair without
// a usable edge adds nothing, so there can be fewer corner edges than walls.
void McBlindPocketRecognizer::CollectCornerEdges(McPocketCandidate& cand) {
  if (cand.m_bBlendWall || cand.m_floorFaces.num_entry() == 0) return;
  const MOD_FACE floor(FirstFloor(cand));
  FRPosition root;
  FRUnitVector normal;
  (void)m_setup.GetPlaneParams(floor, root, normal);
  const AFRList<int>& ring = cand.m_ringFaces;
  const int n = ring.num_entry();
  AFRList<int> corners;
  int previousCorner = 0;
  for (int i = 0; i < n; ++i) {
    const MOD_FACE a(ring[i]), b(ring[(i + 1) % n]);
    const MODENT_LIST shared = a.find_common_coedge_list(b);
    int chosen = 0;
    if (shared.num_ents() == 1) {
      chosen = MOD_COEDGE(shared.get(0)).edge().data();
    } else if (shared.num_ents() > 1) {
      // Walls that share several edges need a choice: two pieces of one surface take the edge
      // nearest the floor, two different surfaces take the longest.
      const bool same = a.geometry_is_same(b) != 0;
      double best = same ? 2147483647.0 : 0.0;
      for (int k = 0; k < shared.num_ents(); ++k) {
        const MOD_EDGE edge = MOD_COEDGE(shared.get(k)).edge();
        // Skipping edges already chosen lets a ring of two walls find both corners: the pair 0-1
        // takes one shared edge and 1-0 the other.
        if (corners.find(edge.data())) continue;
        if (same) {
          const double d = MILFace(floor.data()).GetShortestDistance(edge.mid_pos()).GetValue();
          // The tolerance keeps the first of several edges that are equally near, so rounding does
          // not decide between them.
          if (d < best - FR_KERN_RESABS) {
            best = d;
            chosen = edge.data();
          }
        } else {
          const double length = edge.length();
          if (length > best + FR_KERN_RESABS) {
            best = length;
            chosen = edge.data();
          }
        }
      }
    } else {
      // The two meet only at a corner vertex: take the edge there that runs most nearly
      // along the floor normal.
      MODENT_LIST vertices;
      (void)a.all_vertices(vertices);
      MODENT_LIST bVertices;
      (void)b.all_vertices(bVertices);
      const MOD_FACE g = cand.m_featureFaces.find(a.data()) ? a : b;
      MODENT_LIST gEdges;
      (void)g.all_edges(gEdges);
      for (int k = 0; k < vertices.num_ents() && !chosen; ++k) {
        const MOD_VERTEX v(vertices.get(k));
        MODENT_LIST edges;
        (void)v.all_edges(edges);
        // Only a vertex that belongs to both faces and joins more than three edges can be such a
        // corner.
        if (edges.num_ents() <= 3 || !bVertices.find(v.data())) continue;
        double best = -1.0;
        for (int e = 0; e < edges.num_ents(); ++e) {
          // The edge must bound the chosen wall, and the one used for the corner just before is
          // left out so that two corners in a row do not share it.
          if (!gEdges.find(edges.get(e)) || edges.get(e) == previousCorner) continue;
          const MOD_EDGE edge(edges.get(e));
          // The value is 1 for an edge standing straight up from the floor and 0 for one lying in
          // its plane; the sign is dropped because the edge may run either way.
          const double along = std::fabs(edge.coedge().mid_tangent() % normal);
          if (along > best + FR_RESABS) {
            best = along;
            chosen = edge.data();
          }
        }
        if (chosen) cand.m_bVertexCorner = 1;
      }
    }
    if (chosen) {
      previousCorner = chosen;
      corners.add(chosen);
    }
  }
  cand.m_cornerEdges = corners;
}

// Moves walls that reach beyond the pocket out of the feature faces, into two additional lists.
// The first pass looks at corner edges, the second at the ends of the edge on the floor.
void McBlindPocketRecognizer::SplitAdditionalWalls(McPocketCandidate& cand) {
  const MOD_FACE floor(FirstFloor(cand));
  if (floor.isNULL()) return;
  FRPosition p0;
  FRUnitVector normal;
  (void)m_setup.GetPlaneParams(floor, p0, normal);
  FRVertexUtil vertexUtil;
  FRFaceUtil faceUtil;
  AFRList<int> additional = cand.m_additionalFaces, additional2 = cand.m_additionalFaces2;
  const AFRList<int> walls = cand.m_featureFaces;
  for (int w = 0; w < walls.num_entry(); ++w) {
    MODENT_LIST outer;
    faceUtil.GetAllCoedges(MOD_FACE(walls[w]), &outer, nullptr);
    for (int k = 0; k < outer.num_ents(); ++k) {
      const MOD_COEDGE t(outer.get(k));
      const MOD_COEDGE n = t.next();
      if (vertexUtil.GetVertexConvexity(t, n) != FR_CONVEXITY_CONCAVE) continue;
      const bool tCorner = cand.m_cornerEdges.find(t.edge().data());
      const bool nCorner = cand.m_cornerEdges.find(n.edge().data());
      if (!tCorner && !nCorner) continue;
      // Takes whichever of the two coedges is the corner edge, and n if both are.
      const MOD_COEDGE m = tCorner && !nCorner ? t : n;
      CflFeature* blend = nullptr;
      int cliff = 0;
      const MOD_COEDGE across = m_setup.GetCoedgeAcrossBlend(m, blend, cliff);
      if (!across.isNULL() && cand.m_featureFaces.find(across.owner_face().data())) {
        additional.add(walls[w]);
      } else if (normalise(m.mid_pos() - p0) % normal < FR_RESABS) {
        additional2.add(walls[w]);
      }
    }
  }
  for (int w = 0; w < walls.num_entry(); ++w) {
    const MOD_FACE wall(walls[w]);
    const MOD_COEDGE h = wall.find_common_coedge(floor);
    if (h.isNULL()) continue;
    bool moved = false;
    auto concaveEnd = [&](const MOD_COEDGE& g, bool nextSide) {
      if (vertexUtil.GetVertexConvexity(h, g) != FR_CONVEXITY_CONCAVE) return false;
      // A blend on the floor turning up at the corner is no concave end.
      CflFeature* blend = BlendOf(g.owner_face_partner().data());
      if (HasData(blend) &&
          (BaseFaces(blend).find(floor.data()) || SecondSpringFaces(blend).find(floor.data()))) {
        const MOD_COEDGE beyond = nextSide ? g.next() : g.previous();
        const FRUnitVector tangent = beyond.mid_tangent();
        // Going forwards the blend's next edge rises along the floor normal, while going backwards
        // it is met from its other end, so the tangent is compared with the opposite direction.
        if (nextSide ? tangent == normal : tangent == -normal) return false;
      }
      return true;
    };
    for (const bool nextSide : {true, false}) {
      const MOD_COEDGE g = nextSide ? h.next() : h.previous();
      if (concaveEnd(g, nextSide)) {
        // A wall the first pass put in the second list stays there alone.
        if (!additional2.find(walls[w])) additional.add(walls[w]);
        moved = true;
        break;
      }
    }
    // When the edge on the floor lies on an inner loop of the wall, the wall surrounds the
    // pocket's end and extends past it on all sides of that loop.
    if (!moved && !h.loop().external()) additional.add(walls[w]);
  }
  // The walls are taken out only after both passes, because the first pass still looks up the face
  // across each corner among the feature faces.
  cand.m_featureFaces.remove(additional);
  cand.m_featureFaces.remove(additional2);
  cand.m_additionalFaces = additional;
  cand.m_additionalFaces2 = additional2;
}

void McBlindPocketRecognizer::CollectRimFaces(McPocketCandidate& cand) {
  BuildPocketBoundary(cand);
  CollectSupportFaces(cand, 0);
  // The second mode, which can accept blend faces as supports, is tried only when the first finds
  // nothing.
  if (cand.m_supportFaces.num_entry() == 0) CollectSupportFaces(cand, 1);
  CollectSupportFacesBehindWalls(cand);
}

void McBlindPocketRecognizer::BuildPocketBoundary(McPocketCandidate& cand) {
  AFRList<CflFeature*> blends;
  for (int i = 0; i < cand.m_cflFeatures.num_entry(); ++i) {
    if (AngleTypeOf(cand.m_cflFeatures[i]) != CflAngleNonNegative) {
      blends.push(cand.m_cflFeatures[i]);
    }
  }
  AFRList<int> faces;
  McPocketGetCflFeatureFaces(blends, faces);
  faces.add(cand.m_featureFaces);
  faces.add(cand.m_floorFaces);
  // Drops the tag 0 that stands for no face, before the region is built from the list.
  faces.remove(0);
  const FRRegion region(faces);
  const AFRList<FRBoundary*>& loops = region.GetOuterLoops();
  // Without an outer loop the candidate has no boundary, and CollectSupportFaces then returns
  // without adding anything.
  if (loops.num_entry() == 0) return;
  int chosen = 0;
  if (loops.num_entry() > 1) {
    const MOD_FACE floor(FirstFloor(cand));
    FRPosition root;
    FRUnitVector normal;
    (void)m_setup.GetPlaneParams(floor, root, normal);
    double best = -1.0;
    for (int i = 0; i < loops.num_entry(); ++i) {
      AFRList<int> coedges;
      loops[i]->GetBoundaryCoedges(coedges);
      for (int k = 0; k < coedges.num_entry(); ++k) {
        const FRPosition foot = MOD_COEDGE(coedges[k]).mid_pos().project(root, normal);
        const double d = foot.distance(root);
        // Of several outer loops, the one reaching farthest from the floor's root point, measured
        // in the floor plane, is taken: with reaches of 12 and 30 it is the second.
        if (d > best + FR_RESABS) {
          best = d;
          chosen = i;
        }
      }
    }
  }
  AFRList<int> coedges;
  loops[chosen]->GetBoundaryCoedges(coedges);
  cand.m_boundary = std::make_unique<FRBoundary>(coedges);
}

void McBlindPocketRecognizer::CollectSupportFaces(McPocketCandidate& cand, int mode) {
  if (!cand.m_boundary) return;
  const MOD_FACE floor(FirstFloor(cand));
  const FRUnitVector floorNormal = m_setup.GetPlanarNormal(floor);
  AFRList<int> rim;
  cand.m_boundary->GetBoundaryCoedges(rim);
  MODENT_LIST floorCoedges;
  (void)floor.GetAllCoedges(&floorCoedges);
  AFRList<int> supports;
  for (int i = 0; i < rim.num_entry(); ++i) {
    // Edges of the floor itself are open sides of the pocket and not its rim, so they have no
    // support face.
    if (floorCoedges.find(rim[i])) continue;
    const MOD_COEDGE e(rim[i]);
    MOD_COEDGE x;
    CflFeature* blend = nullptr;
    int blocked = 0;
    if (!m_setup.IsConvexCoedge(e, x, blend, blocked) || x.isNULL()) continue;
    MOD_FACE t = x.owner_face();
    if (BlendOf(t.data())) {
      // In mode 1 a blend counts as support if it lies directly across the rim edge and either
      // holds that edge in an inner loop or borders a feature wall without being a shared face.
      const bool accepted =
          mode == 1 && x.data() == e.partner().data() &&
          (!x.loop().external() ||
           (cand.m_featureFaces.find(e.owner_face().data()) && !cand.m_sharedFaces.find(t.data())));
      if (!accepted) {
        // A blend that is not accepted is passed over, unless the convexity test reported it as
        // blocked; then the face on its far side is tried in its place.
        if (!blocked) continue;
        MOD_COEDGE o;
        m_setup.GetOppositeCoedge(x, o, 0);
        if (o.isNULL() || o.partner().isNULL()) continue;
        t = o.partner().owner_face();
      }
    }
    // The face must be turned towards the same side as the floor. A top parallel to the floor
    // gives 1 and passes; a face at right angles to it gives 0 and does not.
    if (x.mid_norm() % floorNormal >= FR_RESABS && !cand.m_floorFaces.find(t.data())) {
      supports.add(t.data());
    }
  }
  cand.m_supportFaces = supports;
}

// Last resort for pockets whose walls were moved to the additional lists: goes from the floor edge
// up the wall to its far edge and takes the face beyond that.
void McBlindPocketRecognizer::CollectSupportFacesBehindWalls(McPocketCandidate& cand) {
  if (cand.m_supportFaces.num_entry() > 0) return;
  if (cand.m_additionalFaces.num_entry() == 0 && cand.m_additionalFaces2.num_entry() == 0) return;
  const MOD_FACE floor(FirstFloor(cand));
  MODENT_LIST outer;
  FRFaceUtil().GetAllCoedges(floor, &outer, nullptr);
  for (int i = 0; i < outer.num_ents(); ++i) {
    MOD_COEDGE x;
    CflFeature* blend = nullptr;
    int cliff = 0;
    if (!m_setup.IsConcaveCoedge(MOD_COEDGE(outer.get(i)), x, blend, cliff) || x.isNULL()) continue;
    const int wall = x.owner_face().data();
    if (!cand.m_additionalFaces.find(wall) && !cand.m_additionalFaces2.find(wall)) continue;
    MOD_COEDGE o, y;
    m_setup.GetOppositeCoedge(x, o, 1);
    if (!o.isNULL() && m_setup.IsConvexCoedge(o, y, blend, cliff) && !y.isNULL()) {
      cand.m_supportFaces.add(y.owner_face().data());
    }
  }
}

// Returns 1 when the floor should not become a pocket. Reversed pockets pass at once, and a
// candidate without a floor is rejected at once.
int McBlindPocketRecognizer::IsRejectedFloor(McPocketCandidate& cand) {
  if (cand.m_kind == McPocketKindReversedBlind) return 0;
  if (cand.m_floorFaces.num_entry() == 0) return 1;
  const bool noAdditional =
      cand.m_additionalFaces.num_entry() == 0 && cand.m_additionalFaces2.num_entry() == 0;
  // A floor with feature walls, with no additional walls, or already used as a support face is
  // refused only if its walls make up a single hole.
  if (cand.m_featureFaces.num_entry() > 0 || noAdditional ||
      FindSupportFaceAttrib(FirstFloor(cand))) {
    AFRList<int> faces = cand.m_featureFaces;
    faces.add(cand.m_additionalFaces);
    faces.add(cand.m_additionalFaces2);
    return m_setup.IsSingleHole(faces);
  }
  if (m_controls.m_bAdvancedFeatures == 1) {
    AFRList<int> additional;
    cand.GetAdditionalFaces(additional);
    const FRUnitVector floorNormal = m_setup.GetPlanarNormal(MOD_FACE(FirstFloor(cand)));
    FRMcPocketFeature* owner = additional.num_entry() ? GetPocketOfFace(additional[0]) : nullptr;
    // The floor is kept when the first additional wall belongs to a pocket whose direction runs
    // along the floor normal, either way.
    if (owner) {
      const FRUnitVector d = normalise(owner->m_direction);
      if (d == floorNormal || d == -floorNormal) return 0;
    }
    if (HasOpposedAdditionalWall(cand)) return 0;
  }
  // The host records the floor as one that could not be recognised.
  FROutcome insufficient(
      fr::pocket::ErrorCode(FRMcPocketErrorRows::MCPOCKET_RECOGNITION_FAILED_insufficient_data));
  (void)afr_notify_application(FRErrorModule.MessageCode(FRErrorModuleRows::FR_FAILED),
                               &insufficient);
  return 1;
}

// Looks from the first additional wall for an edge facing it, then asks IsClosedRingFromEdge
// whether the edges found from there close round the floor.
int McBlindPocketRecognizer::HasOpposedAdditionalWall(McPocketCandidate& cand) {
  const MOD_FACE floor(FirstFloor(cand));
  AFRList<int> additional;
  cand.GetAdditionalFaces(additional);
  if (floor.isNULL() || additional.num_entry() == 0) return 0;
  const MOD_FACE a(additional[0]);
  const MOD_COEDGE b = floor.find_common_coedge(a);
  if (b.isNULL() || b.partner().isNULL()) return 0;
  const FRPosition m = b.mid_pos();
  MOD_COEDGE o;
  m_setup.GetOppositeCoedge(b.partner(), o, 0);
  if (o.isNULL()) return 0;
  FRPosition q;
  double t = 0.0;
  (void)o.edge().getClosestPointOn(m, q, t);
  // The search starts halfway up the wall: a floor edge midpoint at (0,0,0) and a nearest point of
  // (0,0,10) on the far edge give (0,0,5) and the direction (0,0,1).
  FRPosition c((m.x() + q.x()) / 2.0, (m.y() + q.y()) / 2.0, (m.z() + q.z()) / 2.0);
  FRUnitVector d = normalise(q - m);
  MODENT_LIST facing;
  MOD_FACE wall = a;
  FRCoedgeUtil().GetOppositeFacingCoedgesAtPos(wall, &facing, c, d, 0);
  if (facing.num_ents() == 0) return 0;
  const MOD_COEDGE k(facing.get(0));
  if (!k.loop().external() || k.partner().isNULL() || !k.partner().loop().external()) return 0;
  return IsClosedRingFromEdge(k.edge(), cand);
}

// Steps from edge to facing edge round the floor and accepts the ring if it has at least three
// edges and encloses a positive area.
int McBlindPocketRecognizer::IsClosedRingFromEdge(const MOD_EDGE& edge,
                                                  McPocketCandidate& candidate) {
  const MOD_FACE floor(FirstFloor(candidate));
  FRPosition root;
  FRUnitVector n;
  if (floor.isNULL()) return 0;
  (void)m_setup.GetPlaneParams(floor, root, n);
  MOD_COEDGE c = edge.coedge();
  if (c.isNULL()) return 0;
  // The walk needs a coedge that does not run against the floor normal, so in that case it starts
  // on the partner.
  if (c.mid_tangent() == -n) c = c.partner();
  AFRList<int> visited;
  visited.push(edge.data());
  FRCoedgeUtil util;
  for (int guard = 0; guard < 10000; ++guard) {
    MODENT_LIST facing;
    FRPosition at = c.mid_pos();
    util.GetOppositeFacingCoedgesAtPos(c, &facing, at, 0);
    if (facing.num_ents() == 0) return 0;
    MOD_COEDGE next(facing.get(0));
    if (facing.num_ents() > 1) next = util.GetFarthestCoedgeIn3D(c, facing, nullptr, nullptr);
    // The facing edge must run against the floor normal; its partner then runs along it again,
    // ready for the next step.
    if (!(next.mid_tangent() == -n)) return 0;
    c = next.partner();
    if (c.isNULL()) return 0;
    const int e = c.edge().data();
    // Meeting an edge seen before ends the walk, even if it is not the starting one, so the loop
    // cannot circle.
    if (e == edge.data() || visited.find(e)) break;
    visited.push(e);
  }
  if (visited.num_entry() <= 2) return 0;
  std::vector<FRPosition> points;
  for (int i = 0; i < visited.num_entry(); ++i) {
    // Heights are removed by projecting the edge midpoints onto one plane across the normal, so
    // that edges of different lengths still form a flat polygon.
    points.push_back(MOD_EDGE(visited[i]).mid_pos().project_on_plane(FRPosition(), n));
  }
  // A square of side 10 gives 100 or -100 depending on the sense in which its corners were
  // visited, and just the positive sense is accepted.
  return GetSignedAreaOfPolygon(static_cast<int>(points.size()), points.data(), n) > 0.0 ? 1 : 0;
}
