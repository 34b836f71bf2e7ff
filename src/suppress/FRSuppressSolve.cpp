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

#include <memory>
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

// What one solve against an opposite face works with: the start edge's ring and the
// opposite face's place in its own, and the Y it builds: the connecting edge from the start
// vertex to the vertex at the opposite point, and the right and left trailing edges from
// there with their coedges.
struct FRSmartSuppressor::FaceSolve {
  // Taken when the solve starts, before any edge is made.
  FRExternalEdge* start = nullptr;
  MOD_COEDGE startCoedge;
  MOD_VERTEX startVertex;
  MOD_FACE leftFace, rightFace, oppositeFace;
  FRLoopHole* other = nullptr;
  bool sameHole = false;
  FRPosition oppositePoint;
  double oppositeDistance = 0.0;
  AFRList<FRExternalEdge*> edges;
  AFRList<FRExternalFace*> faces;
  int ringSize = 0;
  int startIndex = -1;
  int oppositeIndex = -1;

  const MilEulerOperators euler{};
  MOD_VERTEX oppositeVertex, rightVertex, leftVertex;
  MOD_EDGE connecting, rightTrail, leftTrail;
  MOD_COEDGE connectingCoedge, rightTrailCoedge, leftTrailCoedge;
  // The connecting edge has no length: it is collapsed after the solve.
  bool zeroLength = false;
  int rightIso = 0, leftIso = 0;
  FRExternalEdge* rightExternal = nullptr;
  FRExternalEdge* leftExternal = nullptr;

  // What this solve made goes again when it fails before its sub-holes are solved, so that
  // a retry or another opposite entity finds the hole as it was.
  bool TakeDown() {
    bool ok = true;
    if (!leftTrail.isNULL()) ok = euler.DeleteEdgeMergeVertices(leftTrail, leftVertex) && ok;
    if (!rightTrail.isNULL()) ok = euler.DeleteEdgeMergeVertices(rightTrail, rightVertex) && ok;
    ok = euler.DeleteEdgeMergeVertices(connecting, oppositeVertex) && ok;
    return ok;
  }
  bool DeleteTrails() const {
    return euler.DeleteEdgeMergeVertices(rightTrail, rightVertex) &&
           euler.DeleteEdgeMergeVertices(leftTrail, leftVertex);
  }
};

int FRSmartSuppressor::SolveFaceSubProblems(FRLoopHole* hole, FRLoopHoleResult* result) {
  if (!hole || !result) return 0;
  FaceSolve solve;
  solve.start = result->GetStartEdge();
  FRExternalFace* opposite = result->GetOppositeFace();
  solve.other = result->GetOppositeLoopHole();
  if (!solve.start || solve.start->IsDummy() || !opposite || !solve.other) return 0;
  solve.startCoedge = solve.start->GetCoedge();
  solve.startVertex = solve.start->GetVertex();
  solve.leftFace = solve.start->GetLeftFace();
  solve.rightFace = solve.start->GetRightFace();
  solve.oppositeFace = opposite->GetFace();
  solve.oppositeDistance = result->GetOppositeDistance();
  solve.sameHole = solve.other == hole;
  solve.oppositePoint = result->GetOppositePoint();
  solve.edges = hole->GetExternalEdges();
  solve.faces = hole->GetExternalFaces();
  solve.ringSize = solve.edges.num_entry();
  solve.startIndex = EdgeIndex(solve.edges, solve.start);
  solve.oppositeIndex =
      FaceIndex(solve.sameHole ? solve.faces : solve.other->GetExternalFaces(), opposite);
  // A start edge or opposite face that is not in its ring cannot say where to cut it.
  if (solve.startIndex < 0 || solve.oppositeIndex < 0 || solve.faces.num_entry() != solve.ringSize)
    return 0;
  if (!solve.sameHole && !MergeLoopFaces(hole, solve.other)) return 0;
  if (!BuildTrailingEdges(solve, result)) return 0;
  if (!ComputeTrailCurves(solve, result)) return 0;
  if (!ComputeEdgeSense(hole, result) || !result->GetVertexSense()) {
    (void)solve.TakeDown();
    return 0;
  }
  solve.rightExternal = new FRExternalEdge(solve.rightTrailCoedge.partner());
  solve.leftExternal = new FRExternalEdge(solve.leftTrailCoedge);
  for (FRExternalEdge* trailing : {solve.rightExternal, solve.leftExternal}) {
    trailing->SetTrailing(1);
    trailing->SetParentEdge(solve.start);
  }
  solve.rightExternal->SetParentSense(1);
  solve.leftExternal->SetParentSense(2);
  if (solve.rightIso) solve.rightExternal->SetIso(1);
  if (solve.leftIso) solve.leftExternal->SetIso(1);
  return solve.sameHole ? SplitLoopHole(solve, hole, result) : JoinLoopHoles(solve, hole, result);
}

int FRSmartSuppressor::MergeLoopFaces(FRLoopHole* hole, FRLoopHole* other) {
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
  return 1;
}

int FRSmartSuppressor::BuildTrailingEdges(FaceSolve& solve, FRLoopHoleResult* result) {
  FRExternalEdge* start = solve.start;
  const MOD_COEDGE featureCoedge = start->GetFeatureCoedge();
  if (featureCoedge.isNULL() ||
      !solve.euler.CreateEdgeAndVertex(featureCoedge.loop(), featureCoedge, solve.oppositeVertex,
                                       solve.connecting)) {
    return 0;
  }
  solve.connectingCoedge = GetEndVertexCoedge(solve.connecting, solve.oppositeVertex);
  const MOD_COEDGE& connecting = solve.connectingCoedge;
  if (!solve.euler.CreateEdgeAndVertex(connecting.loop(), connecting, solve.rightVertex,
                                       solve.rightTrail)) {
    (void)solve.TakeDown();
    return 0;
  }
  if (!solve.euler.CreateEdgeAndVertex(connecting.loop(), connecting, solve.leftVertex,
                                       solve.leftTrail)) {
    solve.leftTrail = MOD_EDGE();
    (void)solve.TakeDown();
    return 0;
  }
  const MilSetGeometry set;
  solve.zeroLength = POSEQ(solve.oppositePoint, solve.startVertex.get_point(), FR_KERN_RESABS) == 1;
  // The kernel lays an edge's curve between its vertices' points, so the connecting edge
  // takes its curve once its far vertex is at the opposite point; one of no length keeps
  // none and is collapsed after the solve.
  (void)set.SetVertexGeometry(solve.oppositeVertex, solve.oppositePoint);
  if (!solve.zeroLength) {
    (void)ComputeExtendedEdgeGeometry(solve.connecting, solve.startCoedge, solve.startVertex,
                                      start->GetTrailing(), solve.oppositeDistance >= 0.0 ? 1 : 0);
  }
  (void)set.SetVertexGeometry(solve.rightVertex, solve.oppositeVertex.get_point());
  (void)set.SetVertexGeometry(solve.leftVertex, solve.oppositeVertex.get_point());
  solve.rightTrailCoedge = GetStartVertexCoedge(solve.rightTrail, solve.rightVertex);
  solve.leftTrailCoedge = GetEndVertexCoedge(solve.leftTrail, solve.leftVertex);
  result->SetTrailCoedge(solve.connectingCoedge);
  result->SetTrailCoedge1(solve.rightTrailCoedge);
  result->SetTrailCoedge2(solve.leftTrailCoedge);
  return 1;
}

int FRSmartSuppressor::ComputeTrailCurves(FaceSolve& solve, FRLoopHoleResult* result) {
  const int n = solve.ringSize;
  const FRPosition& point = solve.oppositePoint;
  MODENT_LIST rightCurves, leftCurves;
  bool rightFilled = false, leftFilled = false;
  if (solve.sameHole && n > 0) {
    // A face right after the neighbouring edge: the trail may run along that edge's curve.
    auto alongNeighbour = [&](FRExternalEdge* neighbour, MODENT_LIST& curves) {
      if (!neighbour || neighbour->IsDummy()) return false;
      MOD_CURVE curve;
      int sense = 1;
      (void)GetExternalEdgeGeometry(neighbour->GetEdge(), neighbour->GetTrailing(), curve, sense);
      FRPosition closest;
      double param = 0.0;
      if (curve.isNULL() || !curve.GetClosestPoint(point, closest, param) ||
          POSEQ(closest, point, m_controls.positionTolerance) != 1) {
        return false;
      }
      const MOD_CURVE copy = curve.copy();
      if (copy.isNULL()) return false;
      curves.push(copy.data());
      return true;
    };
    const int h = solve.startIndex;
    const int k = solve.oppositeIndex;
    if (k == Wrap(h + 1, n)) rightFilled = alongNeighbour(solve.edges[Wrap(h + 1, n)], rightCurves);
    if (k == Wrap(h + n - 2, n))
      leftFilled = alongNeighbour(solve.edges[Wrap(h + n - 1, n)], leftCurves);
  }
  const auto failed = [&] {
    FRCurveUtil::DeleteCurves(rightCurves);
    FRCurveUtil::DeleteCurves(leftCurves);
    (void)solve.TakeDown();
    return 0;
  };
  if (!rightFilled &&
      !ComputeSharpEdgeGeometry(solve.rightTrail, solve.rightFace, solve.oppositeFace, point,
                                rightCurves, solve.rightIso)) {
    return failed();
  }
  if (!leftFilled && !ComputeSharpEdgeGeometry(solve.leftTrail, solve.leftFace, solve.oppositeFace,
                                               point, leftCurves, solve.leftIso)) {
    return failed();
  }
  result->SetTrailCurves1(rightCurves);
  result->SetTrailCurves2(leftCurves);
  return 1;
}

int FRSmartSuppressor::JoinLoopHoles(FaceSolve& solve, FRLoopHole* hole, FRLoopHoleResult* result) {
  FRLoopHole* other = solve.other;
  const int n = solve.ringSize;
  const int h = solve.startIndex;
  const int k = solve.oppositeIndex;
  const AFRList<FRExternalEdge*>& otherEdges = other->GetExternalEdges();
  const AFRList<FRExternalFace*>& otherFaces = other->GetExternalFaces();
  const int otherSize = otherEdges.num_entry();
  // The ring of the joined hole: the left trail, the other hole's edges after the opposite
  // face, the right trail, then this hole's edges after the start edge.
  AFRList<FRExternalEdge*> ring;
  ring.push(solve.leftExternal);
  for (int i = 1; i <= otherSize; ++i) {
    FRExternalEdge* edge = otherEdges[Wrap(k + i, otherSize)];
    if (!edge || edge->IsDummy()) break;
    ring.push(new FRExternalEdge(*edge));
  }
  const int forbiddenIndex = ring.num_entry();
  ring.push(solve.rightExternal);
  for (int i = 1; i < n; ++i) {
    FRExternalEdge* mine = solve.edges[Wrap(h + i, n)];
    if (!mine) break;
    ring.push(new FRExternalEdge(*mine));
  }
  AFRList<FRExternalFace*> faces;
  const int otherFaceCount = otherSize > 1 ? otherSize + 1 : 1;
  for (int i = 0; i < otherFaceCount && otherSize > 0; ++i)
    faces.push(CopyFace(otherFaces[Wrap(k + i, otherSize)]));
  for (int i = 0; i < n; ++i) faces.push(CopyFace(solve.faces[Wrap(h + i, n)]));
  FRLoopHole merged(ring, faces);
  // Rings that do not pair one face with each edge cannot say which face an edge borders:
  // such a join is refused.
  if (faces.num_entry() != ring.num_entry()) {
    (void)solve.TakeDown();
    return 0;
  }
  LinkRing(ring, faces);
  if (m_controls.computeStartEdge == 1) {
    (void)ComputeExternalEdge(&merged);
  } else {
    merged.SetStartEdge(solve.leftExternal);
  }
  if (forbiddenIndex < faces.num_entry()) {
    AFRList<FRExternalFace*> forbidden;
    forbidden.push(faces[forbiddenIndex]);
    merged.SetForbiddenFaces(forbidden);
  }
  int updated = UpdateExternalAnglesLoopDependent(hole, result, &merged);
  if (updated) updated = DeleteLoopHole(&merged);
  if (!updated) return 0;
  if (!solve.DeleteTrails()) return 0;
  // Recorded so that a collapse of a zero connecting edge and an undo from above reach
  // this solve too.
  if (solve.zeroLength) hole->AddZeroEdge(solve.connecting.data());
  hole->AddCreatedEdge(solve.connecting.data());
  hole->AddCreatedEdges(merged.GetCreatedEdges());
  hole->AddZeroEdges(merged.GetZeroEdges());
  hole->SetLoopDone(1);
  other->SetLoopDone(1);
  return 1;
}

int FRSmartSuppressor::SplitLoopHole(FaceSolve& solve, FRLoopHole* hole, FRLoopHoleResult* result) {
  const int n = solve.ringSize;
  const int h = solve.startIndex;
  FRExternalEdge* oppositeEdge = solve.edges[solve.oppositeIndex];
  if (!oppositeEdge) {
    delete solve.rightExternal;
    delete solve.leftExternal;
    (void)solve.TakeDown();
    return 0;
  }
  // The ring splits at the opposite face: the right part runs from the start edge up to the
  // opposite face's edge, the left part on from there; each starts with its trailing edge.
  AFRList<FRExternalEdge*> rightRing, leftRing;
  rightRing.push(solve.rightExternal);
  leftRing.push(solve.leftExternal);
  bool passedOpposite = false;
  for (int i = h + 1; i <= h + n - 1; ++i) {
    FRExternalEdge* edge = solve.edges[Wrap(i, n)];
    FRExternalEdge* copy = new FRExternalEdge(edge ? *edge : FRExternalEdge());
    if (!passedOpposite) {
      rightRing.push(copy);
      if (edge == oppositeEdge) passedOpposite = true;
    } else {
      leftRing.push(copy);
    }
  }
  const int rightSize = rightRing.num_entry();
  AFRList<FRExternalFace*> rightFaces, leftFaces;
  for (int i = h; i <= h + rightSize - 1; ++i) rightFaces.push(CopyFace(solve.faces[Wrap(i, n)]));
  for (int i = h + rightSize - 1; i <= h + n - 1; ++i)
    leftFaces.push(CopyFace(solve.faces[Wrap(i, n)]));
  // The j-th face appended (from 1) lies right of edge j - 1 and left of edge j.
  LinkRing(rightRing, rightFaces);
  LinkRing(leftRing, leftFaces);
  auto right = std::make_unique<FRLoopHole>(rightRing, rightFaces);
  auto left = std::make_unique<FRLoopHole>(leftRing, leftFaces);
  if (m_controls.computeStartEdge == 1) {
    (void)ComputeExternalEdge(right.get());
    (void)ComputeExternalEdge(left.get());
  } else {
    right->SetStartEdge(solve.rightExternal);
    left->SetStartEdge(solve.leftExternal);
  }
  // The smaller part is solved first.
  const int updated = UpdateExternalAngles(hole, result, right.get(), left.get());
  FRVertexSense* sense = result->GetVertexSense();
  if (updated == 1 &&
      right->GetExternalEdges().num_entry() > left->GetExternalEdges().num_entry()) {
    std::swap(right, left);
    std::swap(solve.rightTrailCoedge, solve.leftTrailCoedge);
    std::swap(solve.rightTrail, solve.leftTrail);
    std::swap(solve.rightVertex, solve.leftVertex);
    sense->swap();
  }

  const bool retry = m_controls.multipleSolutions == 1;
  int first = DeleteLoopHole(right.get());
  if (retry && !first) {
    // The first part again with its trailing edge on the curve the other way round.
    if (!right->GetLoopDone()) {
      (void)AttachTrailingCurve(GetStartVertexCoedge(solve.rightTrail, solve.rightVertex),
                                solve.rightVertex, sense->curve1, sense->sense1 == 0 ? 1 : 0,
                                solve.oppositePoint);
      first = DeleteLoopHole(right.get());
    }
    if (!first && right->GetLoopDone()) (void)UndoLoopHole(right.get());
  }
  int second = first ? DeleteLoopHole(left.get()) : 0;
  int solved = first && second ? 1 : 0;
  if (retry && !solved && !left->GetLoopDone() && first) {
    (void)AttachTrailingCurve(GetEndVertexCoedge(solve.leftTrail, solve.leftVertex),
                              solve.leftVertex, sense->curve2, sense->sense2 == 0 ? 1 : 0,
                              solve.oppositePoint);
    second = DeleteLoopHole(left.get());
    solved = first && second ? 1 : 0;
  }
  if (!retry || solved) {
    if (!solved) return 0;
    if (!solve.DeleteTrails()) return 0;
    hole->AddCreatedEdge(solve.connecting.data());
    if (solve.zeroLength) hole->AddZeroEdge(solve.connecting.data());
    hole->AddCreatedEdges(right->GetCreatedEdges());
    hole->AddZeroEdges(right->GetZeroEdges());
    hole->AddCreatedEdges(left->GetCreatedEdges());
    hole->AddZeroEdges(left->GetZeroEdges());
    hole->SetLoopDone(1);
    return 1;
  }

  if (right->GetLoopDone()) (void)UndoLoopHole(right.get());
  if (left->GetLoopDone()) (void)UndoLoopHole(left.get());
  right.reset();
  left.reset();
  if (!solve.TakeDown()) return 0;
  return TryNextOpposite(hole, result);
}
