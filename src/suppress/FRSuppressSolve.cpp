// Solving a loop hole from its start edge: the connecting edge runs to the opposite point,
// two trailing edges run on from there where the start edge's faces meet the opposite face,
// and the hole is cut into two smaller ones (or joined with another hole) that are solved
// the same way.

#include "base/geometry/FRConstants.h"
#include "geomutil/FRCurveUtil.h"
#include "modeler/operations/MilEulerOperators.h"
#include "modeler/operations/MilSetGeometry.h"
#include "suppress/FRSmartSuppressor.h"
#include "suppress/SuppressGeometry.h"
#include "suppress/detail/ListIndex.h"

#include <utility>

using fr::suppress::GetEndVertexCoedge;
using fr::suppress::GetStartVertexCoedge;

using fr::suppress::detail::Wrap;

namespace {

int EdgeIndex(const AFRList<FRExternalEdge*>& edges, const FRExternalEdge* edge) {
  for (int i = 0; i < edges.num_entry(); ++i) {
    if (edges[i] == edge) return i;
  }
  return -1;
}

int FaceIndex(const AFRList<FRExternalFace*>& faces, const FRExternalFace* face) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (faces[i] == face) return i;
  }
  return -1;
}

// Face j of a ring lies right of edge j and left of edge j + 1.
void LinkRing(const AFRList<FRExternalEdge*>& ring, const AFRList<FRExternalFace*>& faces) {
  const int n = ring.num_entry();
  for (int j = 0; j < faces.num_entry() && n > 0; ++j) {
    if (ring[j % n]) ring[j % n]->SetRightFace(faces[j]);
    if (ring[(j + 1) % n]) ring[(j + 1) % n]->SetLeftFace(faces[j]);
  }
}

FRExternalFace* CopyFace(const FRExternalFace* face) {
  return new FRExternalFace(face ? *face : FRExternalFace());
}

}  // namespace

int FRSmartSuppressor::SolveDelfaceProblem(FRLoopHole* hole, FRLoopHoleResult* result) {
  if (!hole || !result || !result->GetOppositeResult()) return 0;
  try {
    return result->IsOppositeFace() ? SolveFaceSubProblems(hole, result)
                                    : SolveCodefinedSubProblems(hole, result);
  } catch (...) {
    return 0;
  }
}

int FRSmartSuppressor::TryNextOpposite(FRLoopHole* hole, FRLoopHoleResult* result) {
  const AFRList<FROppositeResult*>& list = result->GetOppositeResultList();
  int at = -1;
  for (int i = 0; i < list.num_entry(); ++i) {
    if (list[i] == result->GetOppositeResult()) at = i;
  }
  if (at < 0 || at + 1 >= list.num_entry()) return 0;
  result->SetOppositeResult(list[at + 1]);
  return SolveDelfaceProblem(hole, result);
}

int FRSmartSuppressor::SolveFaceSubProblems(FRLoopHole* hole, FRLoopHoleResult* result) {
  if (!hole || !result) return 0;
  FRExternalEdge* s = result->GetStartEdge();
  FRExternalFace* opposite = result->GetOppositeFace();
  FRLoopHole* other = result->GetOppositeLoopHole();
  if (!s || s->IsDummy() || !opposite || !other) return 0;
  const MOD_COEDGE sCoedge = s->GetCoedge();
  const MOD_VERTEX sVertex = s->GetVertex();
  const MOD_FACE leftFace = s->GetLeftFace();
  const MOD_FACE rightFace = s->GetRightFace();
  const MOD_FACE oFace = opposite->GetFace();
  const double distance = result->GetOppositeDistance();
  const FRPosition p = result->GetOppositePoint();
  const bool sameHole = other == hole;

  const AFRList<FRExternalEdge*> e = hole->GetExternalEdges();
  const AFRList<FRExternalFace*> f = hole->GetExternalFaces();
  const int n = e.num_entry();
  const int h = EdgeIndex(e, s);
  const int k = FaceIndex(sameHole ? f : other->GetExternalFaces(), opposite);
  // A start edge or opposite face that is not in its ring cannot say where to cut it.
  if (h < 0 || k < 0 || f.num_entry() != n) return 0;

  if (!sameHole) {
    const MOD_FACE mine = hole->GetLoopFace();
    const MOD_FACE theirs = other->GetLoopFace();
    AFRList<int> pair, merged;
    pair.push(mine.data());
    pair.push(theirs.data());
    if (!MergeInnerFaces(mine.body(), pair, merged, 0) || merged.num_entry() != 1) return 0;
    (void)m_createdFaces.remove(mine.data());
    (void)m_createdFaces.remove(theirs.data());
    m_createdFaces.push(merged[0]);
    hole->SetLoopFace(MOD_FACE(merged[0]));
    other->SetLoopFace(MOD_FACE(merged[0]));
    other->SetLoopProcess(1);
  }

  // The Y: connecting edge G to V0 at the opposite point, trailing edges ER and EL from V0.
  const MilEulerOperators euler;
  const MilSetGeometry set;
  const MOD_COEDGE fc = s->GetFeatureCoedge();
  MOD_VERTEX v0, vr, vl;
  MOD_EDGE g, er, el;
  if (fc.isNULL() || !euler.CreateEdgeAndVertex(fc.loop(), fc, v0, g)) return 0;
  const MOD_COEDGE t = GetEndVertexCoedge(g, v0);
  // What this solve made is taken down again when it fails before its sub-holes are
  // solved, so that a retry or another opposite entity finds the hole as it was.
  auto takeDown = [&]() {
    bool ok = true;
    if (!el.isNULL()) ok = euler.DeleteEdgeMergeVertices(el, vl) && ok;
    if (!er.isNULL()) ok = euler.DeleteEdgeMergeVertices(er, vr) && ok;
    ok = euler.DeleteEdgeMergeVertices(g, v0) && ok;
    return ok;
  };
  if (!euler.CreateEdgeAndVertex(t.loop(), t, vr, er)) {
    (void)takeDown();
    return 0;
  }
  if (!euler.CreateEdgeAndVertex(t.loop(), t, vl, el)) {
    el = MOD_EDGE();
    (void)takeDown();
    return 0;
  }
  const FRPosition p0 = sVertex.get_point();
  const bool zero = POSEQ(p, p0, FR_KERN_RESABS) == 1;
  // The kernel lays an edge's curve between its vertices' points, so the connecting edge
  // takes its curve once V0 is at the opposite point; one of no length keeps none and is
  // collapsed after the solve.
  (void)set.SetVertexGeometry(v0, p);
  if (!zero) {
    (void)ComputeExtendedEdgeGeometry(g, sCoedge, sVertex, s->GetTrailing(),
                                      distance >= 0.0 ? 1 : 0);
  }
  (void)set.SetVertexGeometry(vr, v0.get_point());
  (void)set.SetVertexGeometry(vl, v0.get_point());
  MOD_COEDGE tr = GetStartVertexCoedge(er, vr);
  MOD_COEDGE tl = GetEndVertexCoedge(el, vl);
  result->SetTrailCoedge(t);
  result->SetTrailCoedge1(tr);
  result->SetTrailCoedge2(tl);

  MODENT_LIST c1, c2;
  bool filled1 = false, filled2 = false;
  int iso1 = 0, iso2 = 0;
  if (sameHole && n > 0) {
    // A face right after the neighbouring edge: the trail may run along that edge's curve.
    auto tryNeighbour = [&](FRExternalEdge* neighbour, MODENT_LIST& list) {
      if (!neighbour || neighbour->IsDummy()) return false;
      MOD_CURVE curve;
      int sense = 1;
      (void)GetExternalEdgeGeometry(neighbour->GetEdge(), neighbour->GetTrailing(), curve, sense);
      FRPosition closest;
      double param = 0.0;
      if (curve.isNULL() || !curve.GetClosestPoint(p, closest, param) ||
          POSEQ(closest, p, m_controls.positionTolerance) != 1) {
        return false;
      }
      const MOD_CURVE copy = curve.copy();
      if (copy.isNULL()) return false;
      list.push(copy.data());
      return true;
    };
    if (k == Wrap(h + 1, n)) filled1 = tryNeighbour(e[Wrap(h + 1, n)], c1);
    if (k == Wrap(h + n - 2, n)) filled2 = tryNeighbour(e[Wrap(h + n - 1, n)], c2);
  }
  if (!filled1 && !ComputeSharpEdgeGeometry(er, rightFace, oFace, p, c1, iso1)) {
    FRCurveUtil::DeleteCurves(c1);
    FRCurveUtil::DeleteCurves(c2);
    (void)takeDown();
    return 0;
  }
  if (!filled2 && !ComputeSharpEdgeGeometry(el, leftFace, oFace, p, c2, iso2)) {
    FRCurveUtil::DeleteCurves(c1);
    FRCurveUtil::DeleteCurves(c2);
    (void)takeDown();
    return 0;
  }
  result->SetTrailCurves1(c1);
  result->SetTrailCurves2(c2);
  const bool senseOk = ComputeEdgeSense(hole, result) && result->GetVertexSense();
  if (!senseOk) {
    (void)takeDown();
    return 0;
  }

  FRExternalEdge* oRight = new FRExternalEdge(tr.partner());
  FRExternalEdge* oLeft = new FRExternalEdge(tl);
  for (FRExternalEdge* trailing : {oRight, oLeft}) {
    trailing->SetTrailing(1);
    trailing->SetParentEdge(s);
  }
  oRight->SetParentSense(1);
  oLeft->SetParentSense(2);
  if (iso1) oRight->SetIso(1);
  if (iso2) oLeft->SetIso(1);

  if (!sameHole) {
    const AFRList<FRExternalEdge*>& we = other->GetExternalEdges();
    const AFRList<FRExternalFace*>& wf = other->GetExternalFaces();
    const int kk = we.num_entry();
    AFRList<FRExternalEdge*> ring;
    ring.push(oLeft);
    for (int i = 1; i <= kk; ++i) {
      FRExternalEdge* w = we[Wrap(k + i, kk)];
      if (!w || w->IsDummy()) break;
      ring.push(new FRExternalEdge(*w));
    }
    const int q = ring.num_entry();
    ring.push(oRight);
    for (int i = 1; i < n; ++i) {
      FRExternalEdge* mine = e[Wrap(h + i, n)];
      if (!mine) break;
      ring.push(new FRExternalEdge(*mine));
    }
    AFRList<FRExternalFace*> faces;
    const int wCount = kk > 1 ? kk + 1 : 1;
    for (int i = 0; i < wCount && kk > 0; ++i) faces.push(CopyFace(wf[Wrap(k + i, kk)]));
    for (int i = 0; i < n; ++i) faces.push(CopyFace(f[Wrap(h + i, n)]));
    FRLoopHole merged(ring, faces);
    // Rings that do not pair one face with each edge cannot say which face an edge borders:
    // such a join is refused.
    if (faces.num_entry() != ring.num_entry()) {
      (void)takeDown();
      return 0;
    }
    LinkRing(ring, faces);
    if (m_controls.computeStartEdge == 1) {
      (void)ComputeExternalEdge(&merged);
    } else {
      merged.SetStartEdge(oLeft);
    }
    if (q < faces.num_entry()) {
      AFRList<FRExternalFace*> forbidden;
      forbidden.push(faces[q]);
      merged.SetForbiddenFaces(forbidden);
    }
    int u = UpdateExternalAnglesLoopDependent(hole, result, &merged);
    if (u) u = DeleteLoopHole(&merged);
    if (!u) return 0;
    if (!euler.DeleteEdgeMergeVertices(er, vr) || !euler.DeleteEdgeMergeVertices(el, vl)) return 0;
    // Recorded so that a collapse of a zero connecting edge and an undo from above reach
    // this solve too.
    if (zero) hole->AddZeroEdge(g.data());
    hole->AddCreatedEdge(g.data());
    hole->AddCreatedEdges(merged.GetCreatedEdges());
    hole->AddZeroEdges(merged.GetZeroEdges());
    hole->SetLoopDone(1);
    other->SetLoopDone(1);
    return 1;
  }

  FRExternalEdge* m = e[k];
  if (!m) {
    delete oRight;
    delete oLeft;
    (void)takeDown();
    return 0;
  }
  AFRList<FRExternalEdge*> rightRing, leftRing;
  rightRing.push(oRight);
  leftRing.push(oLeft);
  bool passed = false;
  for (int i = h + 1; i <= h + n - 1; ++i) {
    FRExternalEdge* edge = e[Wrap(i, n)];
    FRExternalEdge* copy = new FRExternalEdge(edge ? *edge : FRExternalEdge());
    if (!passed) {
      rightRing.push(copy);
      if (edge == m) passed = true;
    } else {
      leftRing.push(copy);
    }
  }
  const int nr = rightRing.num_entry();
  AFRList<FRExternalFace*> rightFaces, leftFaces;
  for (int i = h; i <= h + nr - 1; ++i) rightFaces.push(CopyFace(f[Wrap(i, n)]));
  for (int i = h + nr - 1; i <= h + n - 1; ++i) leftFaces.push(CopyFace(f[Wrap(i, n)]));
  // The j-th face appended (from 1) lies right of edge j - 1 and left of edge j.
  LinkRing(rightRing, rightFaces);
  LinkRing(leftRing, leftFaces);
  FRLoopHole* right = new FRLoopHole(rightRing, rightFaces);
  FRLoopHole* left = new FRLoopHole(leftRing, leftFaces);
  if (m_controls.computeStartEdge == 1) {
    (void)ComputeExternalEdge(right);
    (void)ComputeExternalEdge(left);
  } else {
    right->SetStartEdge(oRight);
    left->SetStartEdge(oLeft);
  }
  const int u = UpdateExternalAngles(hole, result, right, left);
  FRVertexSense* sense = result->GetVertexSense();
  if (u == 1 && right->GetExternalEdges().num_entry() > left->GetExternalEdges().num_entry()) {
    std::swap(right, left);
    std::swap(tr, tl);
    std::swap(er, el);
    std::swap(vr, vl);
    sense->swap();
  }

  int first = DeleteLoopHole(right);
  const bool retry = m_controls.multipleSolutions == 1;
  if (retry && !first) {
    if (!right->GetLoopDone()) {
      (void)AttachTrailingCurve(GetStartVertexCoedge(er, vr), vr, sense->curve1,
                                sense->sense1 == 0 ? 1 : 0, p);
      first = DeleteLoopHole(right);
    }
    if (!first && right->GetLoopDone()) (void)UndoLoopHole(right);
  }
  int second = first ? DeleteLoopHole(left) : 0;
  int ok = first && second ? 1 : 0;
  if (retry && !ok && !left->GetLoopDone() && first) {
    (void)AttachTrailingCurve(GetEndVertexCoedge(el, vl), vl, sense->curve2,
                              sense->sense2 == 0 ? 1 : 0, p);
    second = DeleteLoopHole(left);
    ok = first && second ? 1 : 0;
  }
  if (!retry || ok) {
    if (ok) {
      if (!euler.DeleteEdgeMergeVertices(er, vr) || !euler.DeleteEdgeMergeVertices(el, vl)) {
        delete right;
        delete left;
        return 0;
      }
      hole->AddCreatedEdge(g.data());
      if (zero) hole->AddZeroEdge(g.data());
      hole->AddCreatedEdges(right->GetCreatedEdges());
      hole->AddZeroEdges(right->GetZeroEdges());
      hole->AddCreatedEdges(left->GetCreatedEdges());
      hole->AddZeroEdges(left->GetZeroEdges());
      hole->SetLoopDone(1);
    }
    delete right;
    delete left;
    return ok;
  }

  if (right->GetLoopDone()) (void)UndoLoopHole(right);
  if (left->GetLoopDone()) (void)UndoLoopHole(left);
  delete right;
  delete left;
  if (!takeDown()) return 0;
  return TryNextOpposite(hole, result);
}
