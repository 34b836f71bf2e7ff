// Codefined external edges, which lie on one future curve once the base faces are
// extended, and the solve that joins two of them with one new edge.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRInterval.h"
#include "base/messages/FRNotificationHub.h"
#include "modeler/operations/MilEulerOperators.h"
#include "modeler/operations/MilSetGeometry.h"
#include "modeler/topology/MDLSurface.h"
#include "suppress/FRSmartSuppressor.h"
#include "suppress/FRSuppressionMessages.h"
#include "suppress/SuppressChecks.h"
#include "suppress/SuppressGeometry.h"
#include "suppress/detail/ListIndex.h"

using fr::suppress::EndVertexOf;
using fr::suppress::StartVertexOf;

using fr::suppress::detail::IndexOf;

namespace {

MILSurfaceType KindOf(const MOD_FACE& face) {
  // The type stays unknown if the query does not set it, and SameSurface then takes the general
  // geometry comparison rather than the spline one.
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  (void)MILSurface(face.geometry().data()).GetType(type);
  return type;
}

// Two faces stand for one surface: the same surface entity, or the same geometry.
bool SameSurface(const MOD_FACE& a, const MOD_FACE& b) {
  // A missing face matches nothing, not even another missing face.
  if (a.isNULL() || b.isNULL()) return false;
  if (a.geometry().data() == b.geometry().data()) return true;
  // One surface of the other kind is enough to need the spline comparison. Both comparisons must
  // return exactly 1, so a different result counts as not the same.
  if (KindOf(a) == MIL_SURFACE_OTHER || KindOf(b) == MIL_SURFACE_OTHER) {
    return spline_faces_are_same(a, b) == 1;
  }
  return a.geometry_is_same(b) == 1;
}

// The curve's unit tangent at the parameter of the point's closest point, and that point.
bool TangentAt(const MOD_CURVE& curve, const FRPosition& point, FRPosition& closest,
               FRUnitVector& tangent) {
  double t = 0.0;
  // The tangent is left unset when the curve is null or no closest point is found, so callers must
  // give up on false.
  if (curve.isNULL() || !curve.GetClosestPoint(point, closest, t)) return false;
  (void)curve.eval_position(t, &tangent);
  return true;
}

}  // namespace

// Turns an edge's direction along its curve by attaching a copy of that curve with the opposite
// sense; the curve's own parametrisation is unchanged. The old curve goes on the released list. If
// the copy or the attachment fails the edge stays as it was, and the caller is not told.
void FRSmartSuppressor::ReverseEdgeCurve(const MOD_EDGE& edge) {
  const MOD_CURVE old = edge.geometry();
  const MOD_CURVE copy = old.copy();
  if (copy.isNULL()) return;
  if (!MilSetGeometry().SetEdgeGeometry(edge, copy, edge.sense() == 1 ? 0 : 1)) {
    (void)copy.delete_curve();
    return;
  }
  m_releasedGeometry.push(old.data());
}

// Tests whether two external edges would run into one another. Their faces must match crosswise,
// and the second edge's vertex must lie on the curve the first one takes after extension. It
// changes nothing, unlike CheckCodefinedEdges, which may turn trailing edges.
int FRSmartSuppressor::AreExternalEdgesCodefined(FRExternalEdge* first, FRExternalEdge* second) {
  if (!first || !second) return 0;
  // The edges face each other across the opening, so the left side of one is the right side of the
  // other. Comparing left with left would reject a proper pair.
  if (!SameSurface(first->GetLeftFace(), second->GetRightFace())) return 0;
  if (!SameSurface(first->GetRightFace(), second->GetLeftFace())) return 0;
  MOD_CURVE curve;
  int sense = 1;
  (void)GetExternalEdgeGeometry(first->GetEdge(), first->GetTrailing(), curve, sense);
  const FRPosition point = second->GetVertex().get_point();
  FRPosition closest;
  double t = 0.0;
  if (curve.isNULL() || !curve.GetClosestPoint(point, closest, t)) return 0;
  return POSEQ(closest, point, m_controls.positionTolerance) ? 1 : 0;
}

// Checks that the two edges point towards each other along their common curve, and turns trailing
// edges where that helps. It can therefore change geometry even though it reads like a test. A
// result of 0 means they cannot be joined.
int FRSmartSuppressor::CheckCodefinedEdges(FRExternalEdge* first, FRExternalEdge* second) {
  if (!first || !second) return 0;
  const MOD_COEDGE ca = first->GetCoedge();
  const MOD_COEDGE cb = second->GetCoedge();
  if (first->GetEdge().data() == second->GetEdge().data()) return 1;
  const FRPosition pa = first->GetVertex().get_point();
  const FRPosition pb = second->GetVertex().get_point();
  // Edges that already meet at a vertex leave no gap, so there is no direction to compare.
  if (POSEQ(pa, pb, FR_KERN_RESABS)) return 1;
  const bool aTrailing = first->GetTrailing() != 0;
  const bool bTrailing = second->GetTrailing() != 0;
  // Records whether the other edge's vertex lies within this edge rather than beyond its end. The
  // way to that vertex then runs back along the edge, and the tangent is reversed below. Trailing
  // edges are left out, as they have no real extent to lie on.
  const bool pbOnA = !aTrailing && ca.edge().is_on_edge(pb) == 1;
  const bool paOnB = !bTrailing && cb.edge().is_on_edge(pa) == 1;

  MOD_CURVE curveA, curveB;
  int senseA = 1, senseB = 1;
  (void)GetExternalEdgeGeometry(first->GetEdge(), first->GetTrailing(), curveA, senseA);
  (void)GetExternalEdgeGeometry(second->GetEdge(), second->GetTrailing(), curveB, senseB);
  FRPosition qa, qb;
  FRUnitVector ta, tb;
  // Both tangents are taken near the same point, the first edge's vertex. On a curved path,
  // tangents from two different places could not be compared by their signs.
  if (!TangentAt(curveA, pa, qa, ta) || !TangentAt(curveB, pa, qb, tb)) return 0;
  // A curve's tangent follows its parameter, not the coedge. It is turned when the coedge and the
  // curve sense disagree, so that both tangents describe the direction of travel along the loop.
  if (ca.sense() != senseA) ta = -ta;
  if (pbOnA) ta = -ta;
  if (cb.sense() != senseB) tb = -tb;
  if (paOnB) tb = -tb;
  if (!POSEQ(qb, pa, m_controls.positionTolerance)) return 0;

  bool reversedB = false;
  // Edges that meet head on have opposed tangents and a negative product. With both tangents (1,
  // 0, 0) the product is 1: they run the same way and one must be turned. Only a trailing edge may
  // be, because its direction was a choice; two real edges running the same way cannot be joined.
  if (ta % tb > 0.0) {
    if (aTrailing && !bTrailing) {
      ReverseEdgeCurve(first->GetEdge());
    } else if (bTrailing && !aTrailing) {
      ReverseEdgeCurve(second->GetEdge());
    } else if (aTrailing && bTrailing) {
      ReverseEdgeCurve(second->GetEdge());
      reversedB = true;
    } else {
      return 0;
    }
  }
  // Two trailing edges may be opposed to each other and still both lead away from the gap. This
  // part checks that the first edge's direction along the curve leads from its vertex to the
  // second one.
  if (aTrailing && bTrailing) {
    FRInterval interval;
    if (!curveA.getInterval(interval)) return 1;
    const FRPosition start = curveA.eval_position(interval.start_pt());
    const FRPosition end = curveA.eval_position(interval.end_pt());
    double tA = 0.0, tB = 0.0;
    (void)curveA.GetParam(pa, tA);
    (void)curveA.GetParam(pb, tB);
    FRUnitVector t;
    (void)curveA.eval_position(tA, &t);
    const bool closed = POSEQ(start, end, FR_KERN_RESABS) == 1;
    // On a closed curve either way round reaches the other vertex, so a pair that was already
    // opposed is left alone.
    if (closed && !reversedB) return 1;
    int keep = 1;
    if (closed) {
      // Parameters on a closed curve jump at the seam and cannot be put in order. The tangent at
      // the first vertex is compared with the straight line to the second instead.
      if (t % (pb - pa) < 0.0) keep = 0;
    } else if (tA > tB) {
      keep = 0;
    }
    // The test above was made for the curve's direction. If the coedge runs against the curve, the
    // answer is the opposite.
    if (ca.sense() != senseA) keep = 1 - keep;
    // Both are turned together so that they stay opposed. A second edge already turned above gets
    // its first sense back here.
    if (keep == 0) {
      ReverseEdgeCurve(second->GetEdge());
      ReverseEdgeCurve(first->GetEdge());
    }
  }
  return 1;
}

// Joins two edges of the same hole with one new edge and solves what is left on either side as two
// smaller holes. The connecting edge must exist before the rings are built and their angles
// updated. On failure the next opposite candidate is tried if several solutions are allowed.
int FRSmartSuppressor::SolveCodefinedSubProblems(FRLoopHole* hole, FRLoopHoleResult* result) {
  if (!hole || !result || result->GetOppositeLoopHole() != hole) return 0;
  FRExternalEdge* s = result->GetStartEdge();
  FRExternalEdge* o = result->GetOppositeEdge();
  const AFRList<FRExternalEdge*> edges = hole->GetExternalEdges();
  const AFRList<FRExternalFace*> faces = hole->GetExternalFaces();
  const int n = edges.num_entry();
  const int h = IndexOf(edges, s);
  const int j = IndexOf(edges, o);
  if (!s || !o || h < 0 || j < 0 || faces.num_entry() != n) return 0;
  if (!CreateCodefinedEdge(hole, result)) return 0;

  AFRList<FRExternalEdge*> ringA, ringB;
  // Steps from the start edge to the opposite one, counted round the ring. With six edges, the
  // start at 4 and the opposite at 1, the span is 3: edges 5 and 0 go to the first ring, 2 and 3
  // to the second.
  const int span = (j - h + n) % n;
  for (int k = 0; k < n; ++k) {
    FRExternalEdge* e = edges[(h + k) % n];
    if (e == s || e == o || !e) continue;
    // The rings get their own copies, because linking sets new left and right faces and the
    // parent's edges must keep theirs for an undo or another attempt.
    FRExternalEdge* copy = new FRExternalEdge(*e);
    if (k <= span) {
      ringA.push(copy);
    } else {
      ringB.push(copy);
    }
  }
  const int na = ringA.num_entry();
  const int nb = ringB.num_entry();
  AFRList<FRExternalFace*> facesA, facesB;
  auto link = [](AFRList<FRExternalEdge*>& ring, AFRList<FRExternalFace*>& ringFaces,
                 FRExternalFace* face) {
    ringFaces.push(face);
    const int count = ring.num_entry();
    const int k = ringFaces.num_entry();
    if (count == 0) return;
    // Each new face lies to the right of one edge and to the left of the next, wrapping at the
    // end. In a ring of two, the second face is right of the second edge and left of the first,
    // which closes the ring.
    ring[(k - 1) % count]->SetRightFace(face);
    ring[k % count]->SetLeftFace(face);
  };
  for (int k = 1; k <= na; ++k) {
    FRExternalFace* f = faces[(h + k) % n];
    // A missing face is replaced by an empty one so that the ring keeps as many faces as edges.
    link(ringA, facesA, new FRExternalFace(f ? *f : FRExternalFace()));
  }
  // Offset na + 1 is the opposite edge, whose right face is not a face of this ring by itself, so
  // the walk starts one further on. It is added to the closing face below.
  for (int k = na + 2; k <= n - 1; ++k) {
    FRExternalFace* f = faces[(h + k) % n];
    link(ringB, facesB, new FRExternalFace(f ? *f : FRExternalFace()));
  }
  FRLoopHole* first = new FRLoopHole(ringA, facesA);
  FRLoopHole* second = new FRLoopHole(ringB, facesB);
  bool ringsOk = true;
  // The start edge is gone from the ring, so the faces on its two sides now meet. The closing face
  // takes in the start edge's right face, and in the second ring the opposite edge's right face.
  if (na > 0) {
    FRExternalFace* sr = faces[h];
    if (!sr || sr->GetFace().isNULL())
      ringsOk = false;
    else
      facesA[facesA.num_entry() - 1]->AddFace(sr->GetFace().data());
  }
  if (nb > 0) {
    FRExternalFace* or_ = faces[j];
    if (!or_ || or_->GetFace().isNULL())
      ringsOk = false;
    else
      facesB[facesB.num_entry() - 1]->AddFace(or_->GetFace().data());
  }
  if (!ringsOk) {
    delete first;
    delete second;
    return 0;
  }
  if (na > 0) first->SetStartEdge(ringA[0]);
  if (nb > 0) second->SetStartEdge(ringB[0]);

  int ok = 0;
  if (UpdateExternalAngles(hole, result, first, second)) {
    FRLoopHole* a = first;
    FRLoopHole* b = second;
    // The smaller ring is solved first. If it fails, the larger one is not attempted. A ring
    // without edges counts as solved.
    if (a->GetExternalEdges().num_entry() > b->GetExternalEdges().num_entry()) std::swap(a, b);
    const int solvedA = a->GetExternalEdges().num_entry() == 0 ? 1 : DeleteLoopHole(a);
    const int solvedB =
        solvedA ? (b->GetExternalEdges().num_entry() == 0 ? 1 : DeleteLoopHole(b)) : 0;
    ok = solvedA && solvedB ? 1 : 0;
  }
  if (ok) {
    // The parent takes over the created and zero-length edges before the sub-holes are deleted, so
    // that a later undo of the parent still knows them.
    hole->AddCreatedEdges(first->GetCreatedEdges());
    hole->AddZeroEdges(first->GetZeroEdges());
    hole->AddCreatedEdges(second->GetCreatedEdges());
    hole->AddZeroEdges(second->GetZeroEdges());
    hole->SetLoopDone(1);
    delete first;
    delete second;
    return 1;
  }
  if (m_controls.multipleSolutions == 0) {
    delete first;
    delete second;
    return 0;
  }
  // The undo runs backwards: the solved sub-holes first, then the parent with its connecting edge,
  // on which they were built. The sub-holes are deleted only afterwards, since the undo still
  // needs their records.
  if (first->GetLoopDone()) (void)UndoLoopHole(first);
  if (second->GetLoopDone()) (void)UndoLoopHole(second);
  (void)UndoLoopHole(hole);
  delete first;
  delete second;
  return TryNextOpposite(hole, result);
}

// Creates the connecting edge between the two vertices, gives it the start edge's curve, and sets
// surfaces on the faces at its sides that are already fully bounded.
int FRSmartSuppressor::CreateCodefinedEdge(FRLoopHole* hole, FRLoopHoleResult* result) {
  if (!hole || !result) return 0;
  const AFRList<FRExternalEdge*> edges = hole->GetExternalEdges();
  FRExternalEdge* s = result->GetStartEdge();
  FRExternalEdge* o = result->GetOppositeEdge();
  const int n = edges.num_entry();
  const int h = IndexOf(edges, s);
  const int j = IndexOf(edges, o);
  if (!s || !o || h < 0 || j < 0) return 0;
  const MOD_LOOP ls = s->GetFeatureCoedge().loop();
  const MOD_LOOP lo = o->GetFeatureCoedge().loop();
  if (ls.isNULL() || lo.isNULL()) return 0;
  const MOD_FACE loopFace = ls.face();
  // This comes before the topology changes, so a pair that cannot be joined leaves the face and
  // the list of created faces alone.
  if (!CheckCodefinedEdges(s, o)) return 0;
  (void)m_createdFaces.remove(loopFace.data());

  const MOD_VERTEX u = s->GetVertex();
  const MOD_VERTEX t = o->GetVertex();
  const MilEulerOperators euler;
  MOD_EDGE c;
  // Joining two vertices of one loop divides its face; joining two loops makes them one, and the
  // new edge may then have the same face on both sides.
  const bool split = ls.data() == lo.data();
  const int made =
      split ? euler.CreateEdgeSplitFaces(ls, u, t, c) : euler.CreateEdgeMergeLoops(ls, lo, u, t, c);
  if (!made || c.isNULL()) return 0;
  const MOD_COEDGE k = fr::suppress::GetStartVertexCoedge(c, u);
  const MOD_FACE fb = k.owner_face();
  const MOD_FACE fa = k.owner_face_partner();
  m_createdFaces.add(fb.data());
  m_createdFaces.add(fa.data());

  // A distance that is zero or negative reverses the sense which the new edge takes over from the
  // start edge.
  const int keepSense = result->GetOppositeDistance() > 0.0 ? 1 : 0;
  if (!ComputeExtendedEdgeGeometry(c, s->GetCoedge(), StartVertexOf(k), s->GetTrailing(),
                                   keepSense)) {
    return 0;
  }
  const MOD_CURVE curve = c.geometry();
  const FRPosition pu = u.get_point();
  const FRPosition pt = t.get_point();
  FRPosition closest;
  double param = 0.0;
  // The curve comes from the start edge alone, so both ends must be shown to lie on it before the
  // edge is recorded as created.
  if (curve.isNULL() || !curve.GetClosestPoint(pu, closest, param) ||
      !POSEQ(closest, pu, m_controls.positionTolerance) ||
      !curve.GetClosestPoint(pt, closest, param) ||
      !POSEQ(closest, pt, m_controls.positionTolerance)) {
    return 0;
  }
  // An edge whose ends coincide is listed as zero-length as well as created.
  if (POSEQ(c.start_vertex().get_point(), c.end_vertex().get_point(), FR_KERN_RESABS)) {
    hole->AddZeroEdge(c.data());
  }
  hole->AddCreatedEdge(c.data());

  const MOD_FACE sl = s->GetLeftFace();
  const MOD_FACE sr = s->GetRightFace();
  if (split) {
    AFRList<int> facesFirst, facesSecond, edgesFirst, edgesSecond;
    const int span = (j - h + n) % n;
    for (int i = 1; i < n; ++i) {
      FRExternalEdge* e = edges[(h + i) % n];
      // The edges strictly between start and opposite belong to the first side, those after the
      // opposite to the second. The opposite edge itself borders both sides and is left out.
      if (!e || e == o || e->GetEdge().isNULL()) continue;
      (i < span ? edgesFirst : edgesSecond).add(e->GetEdge().data());
    }
    facesFirst.add(sr.data());
    facesFirst.add(o->GetLeftFace().data());
    facesSecond.add(o->GetRightFace().data());
    facesSecond.add(sl.data());
    (void)AssignLoops(fa, fb, facesSecond, edgesSecond);
    (void)AssignLoops(fb, fa, facesFirst, edgesFirst);
  }

  // These begin as success because a face that is not yet complete gets its surface later and must
  // not count as a failure now.
  int gb = 1, ga = 1;
  const bool completeB = IsCreatedFaceComplete(fb) == 1;
  const bool completeA = IsCreatedFaceComplete(fa) == 1;
  if (completeB) gb = SetCodefinedGeometry(fb, sl);
  if (completeA) ga = SetCodefinedGeometry(fa, sr);
  int r = gb && ga ? 1 : 0;
  // The result is offered to the application only when every created face has a surface. While one
  // is still open, the solve simply goes on.
  if (m_controls.multipleSolutions == 1 && r == 1) {
    if ((completeB && fr::suppress::CheckCreatedFace(fb) != 1) ||
        (completeA && fr::suppress::CheckCreatedFace(fa) != 1)) {
      return 0;
    }
    bool closed = true;
    for (int i = 0; i < m_createdFaces.num_entry() && closed; ++i) {
      closed = !MOD_FACE(m_createdFaces[i]).geometry().isNULL();
    }
    if (closed) {
      r = afr_notify_application(FRSuppressionCallback.MessageCode(
                                     FRSuppressionCallbackRows::FR_SUPPRESSION_POST_SUPPRESS),
                                 nullptr);
    }
  }
  return r;
}

// Decides whether a created face is ready for a surface. It is not while an edge has the face on
// both sides, or while two different base faces follow each other directly along the boundary,
// with no new edge between them.
int FRSmartSuppressor::IsCreatedFaceComplete(const MOD_FACE& face) {
  MODENT_LIST coedges;
  (void)face.GetAllCoedges(&coedges);
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE c(coedges.get(i));
    const MOD_FACE across = c.owner_face_partner();
    if (across.data() == face.data()) return 0;
    const MOD_FACE nextAcross = c.next().owner_face_partner();
    if (across.data() != nextAcross.data() && m_baseFaces.find(across.data()) &&
        m_baseFaces.find(nextAcross.data())) {
      return 0;
    }
  }
  return 1;
}

// Puts the reference's surface on the new face and chooses its sense. The reference's own sense is
// the first guess; it is reversed if the new face turns out to overlap the reference instead of
// continuing it.
int FRSmartSuppressor::SetCodefinedGeometry(const MOD_FACE& face, const MOD_FACE& reference) {
  if (reference.isNULL()) return 0;
  int sense = reference.sense();
  MODENT_LIST coedges;
  (void)face.GetAllCoedges(&coedges);
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE c(coedges.get(i));
    // An edge shared with the reference lies on it in either case, and would force the reversal if
    // it were tested.
    if (c.owner_face_partner().data() == reference.data()) continue;
    if (POSEQ(c.start_pos(), c.end_pos(), FR_KERN_RESABS)) continue;
    // One boundary midpoint on the reference is enough to show the overlap, so the search stops
    // there and the sense is reversed just once.
    if (reference.isOnFace(c.mid_pos(), 1) == 1) {
      sense = sense ? 0 : 1;
      break;
    }
  }
  return MilSetGeometry().SetFaceGeometry(face, reference.geometry(), sense);
}
