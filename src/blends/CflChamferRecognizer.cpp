/*
 * Decides from the angles and widths along a face's outer loop whether the face is an edge
 * chamfer, a chamfer between chamfers or a corner patch. IsEdgeFeature collects candidate springs,
 * PairChamferSprings matches them across the face and sorts them onto two sides, and the verdict
 * is written back as marks on the coedges and the face. These marks are shared state: tests of
 * neighbouring faces read them, so results build on earlier decisions. PostProcess therefore comes
 * after classification, settles springs and crosses that need the verdict on both faces, and may
 * defer doubtful faces to a fillet pass.
 */
#include "blends/CflChamferRecognizer.h"

#include "base/geometry/FRConstants.h"
#include "blends/CflBlendGeometry.h"
#include "blends/CflMessages.h"
#include "blends/detail/CflCoedgeParams.h"
#include "blends/detail/CflCoedgePoints.h"
#include "blends/detail/CflTagData.h"
#include "features/CflFeature.h"
#include "features/CflGeom.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

#include <algorithm>
#include <cmath>

using fr::blends::PointOf;

namespace {

using fr::blends::TagData;

CflFace FaceAcross(const CflCoedge& coedge) {
  return coedge.Tag() == 0 ? CflFace() : CflFace::FromFace(coedge.GetCoedge().owner_face_partner());
}

// Edges of other chamfers between a chamfer's end on a corner and its spring: one or two.
constexpr int kMostEdgesToTheSpring = 4;

// Walking from an end edge of a chamfer along its loop, a spring is reached before anything
// but other chamfers and the patch closing the corner.
bool EndsAtSpring(const CflCoedge& start, int patch, bool forward) {
  CflCoedge c = forward ? start.GetNext() : start.GetPrevious();
  // Running out of steps, meeting a null coedge or coming back to the start all end the walk
  // without a spring.
  for (int step = 0; step < kMostEdgesToTheSpring && c.Tag() != 0 && c.Tag() != start.Tag();
       ++step) {
    // The type is checked before the face across, so a spring ends the walk whatever lies behind
    // it.
    if (c.GetType() == CflCoedgeSpring) return true;
    const CflFace across = FaceAcross(c);
    if (across.Tag() != patch && !across.IsChamfer()) return false;
    c = forward ? c.GetNext() : c.GetPrevious();
  }
  return false;
}

bool IsLine(const CflCoedge& coedge) {
  return coedge.GetCoedge().edge().analytic_type() == mil_curve_line;
}

bool IsRunningOnSmoothly(const CflCoedge& coedge) {
  const MOD_COEDGE c = coedge.GetCoedge();
  return CflIsSmoothContinuation(c.previous(), c) && CflIsSmoothContinuation(c, c.next());
}

// A chamfer cuts its edge off at a setback it holds: a face that turns tangent to its support
// towards an end of the spring runs out into it (a thread's run-out, a swept face) and leaves
// no edge to restore there. Asked of accepted springs only: the end normals are dear on
// large spline faces.
bool TurnsTangentAtAnEnd(const CflCoedge& spring, double least) {
  // The angles are signed, so magnitudes are compared; one end turning tangent is enough.
  return std::fabs(spring.GetStartAngle()) < least || std::fabs(spring.GetEndAngle()) < least;
}

// A chamfer is swept along its springs, so each runs along a parameter line of its face. A
// spline spring read from another system is an approximation that meets that line at a small
// angle, one the tangent test takes for a crossing; it still keeps to the line along its whole
// length, within its precision to either side (twice the precision from its start, which may
// itself lie off by the precision), where a spring that crosses the lines strays off.
bool RunsAlongParamLine(const CflCoedge& coedge) {
  // An exact parameter line needs no sampling.
  if (CflIsIsoParamCoedge(coedge)) return true;
  const CflSurfacePoint* sp = PointOf(coedge);
  const MOD_COEDGE c = coedge.GetCoedge();
  double precision = 0.0;
  double t0 = 0.0;
  double t1 = 0.0;
  double first[2] = {0.0, 0.0};
  // Without a surface point, an edge precision or parameters at the start there is nothing to
  // measure against, and the spring counts as straying.
  if (!sp || !sp->IsValid() || !c.edge().getPrecision(precision) ||
      !c.start_end_params_pos(&t0, &t1, nullptr, nullptr) ||
      !fr::blends::CoedgeSurfaceParams(c, t0, first)) {
    return false;
  }
  const int across = sp->GetAlongParamIndex() == 1 ? 1 : 0;
  const MOD_SURFACE surface = c.owner_face().geometry();
  constexpr int kSamples = 8;
  // The start is left out because both points coincide there; the samples lie at 1/8, 2/8 and so
  // on up to the far end.
  for (int i = 1; i <= kSamples; ++i) {
    double uv[2] = {0.0, 0.0};
    if (!fr::blends::CoedgeSurfaceParams(c, t0 + (t1 - t0) * i / kSamples, uv)) return false;
    double onLine[2] = {uv[0], uv[1]};
    // Taking one parameter from the start puts this point on the parameter line through it. With
    // index 1, a start at (0, 0.2) and a sample at (3, 0.25), the sample is compared with the
    // surface point at (3, 0.2).
    onLine[across] = first[across];
    FRPosition at;
    FRPosition line;
    // Distances are taken in space, not in parameters, since the precision is a length. The kernel
    // resolution is the floor, so a precision of 0 still leaves some allowance.
    if (!surface.evaluate(uv[0], uv[1], 0, 0, &at, nullptr, nullptr) ||
        !surface.evaluate(onLine[0], onLine[1], 0, 0, &line, nullptr, nullptr) ||
        (at - line).len() > 2.0 * std::max(precision, FR_KERN_RESABS)) {
      return false;
    }
  }
  return true;
}

// A chamfer turns the same way at both its springs, so a spring's partner across the face is
// the farthest candidate turning as it does. Where a wall's spring runs on along a step's
// front on one line, the two lie equally far across, and which of them came first in the
// loop, and so the part's handedness, must not decide. Else the farthest of any sense.
bool FindOppositeSpring(const CflCoedge& coedge, const CflCoedgeList& candidates,
                        CflCoedge& opposite) {
  const bool convex = coedge.GetMidAngle() > 0.0;
  CflCoedgeList alike;
  for (const CflCoedge& candidate : candidates) {
    // An angle of exactly 0 is grouped with the negative ones.
    if ((candidate.GetMidAngle() > 0.0) == convex) alike.push_back(candidate);
  }
  return CflFindOppositeCoedge(coedge, alike, opposite) != 0 ||
         CflFindOppositeCoedge(coedge, candidates, opposite) != 0;
}

}  // namespace

// The two notifications bracket the whole pass; their results are discarded.
void CflChamferRecognizer::Recognize(int body, AFRList<CflFeature*>& features) {
  (void)CflNotify(FRCFLCallBackRows::CHAMFER_REC_START, nullptr);
  RecognizeBody(body, features);
  (void)CflNotify(FRCFLCallBackRows::CHAMFER_REC_END, nullptr);
}

void CflChamferRecognizer::RecognizeLocal(const AFRList<int>& faces, AFRList<CflFeature*>& features,
                                          const CflInteractiveControls& controls) {
  if (controls.GetLocalPropagation() != CflPropagateNone && faces.num_entry() != 0) {
    // Classes and deferrals of the wider neighbourhood, as the whole-body pass would leave
    // them.
    CflFaceList scratch;
    for (int i = 0; i < faces.num_entry(); ++i) PropagateFullFromFace(faces[i], scratch);
    // The body comes from the first face alone; the PostProcess below works through the scratch
    // list and does not read that argument.
    PostProcess(MOD_FACE(faces[0]).body().data(), scratch);
  }
  CflRecognizer::RecognizeLocal(faces, features, controls);
}

double CflChamferRecognizer::ChamferWidth(const CflCoedge& coedge) const {
  // A width stored by IsEdgeFeature or IsChainedEdgeFeature wins over measuring. A stored 0 counts
  // as none, so the width is then measured across the outer loop.
  const double stored = coedge.GetWidth();
  if (stored > 0.0) return stored;
  CflCoedgeList outer;
  coedge.GetFace().GetOuterLoopCoedges(outer);
  CflCoedge farthest;
  return CflFindFarthestCoedge(coedge, outer, farthest);
}

// Checks angle, curvature and width in that order and writes width only on success. Relaxed drops
// just the comparison with the neighbour's width.
bool CflChamferRecognizer::ChamferSpringTest(const CflCoedge& coedge, bool relaxed,
                                             double& width) const {
  const double angle = std::fabs(coedge.GetMidAngle());
  if (angle < m_controls.GetMinEdgeAngle() || angle > m_controls.GetMaxEdgeAngle()) return false;
  const CflSurfacePoint* sp = PointOf(coedge);
  if (!sp) return false;
  const double lineCurvature =
      sp->GetAlongParamIndex() == 1 ? sp->GetVLineCurvature() : sp->GetULineCurvature();
  // Both curvatures must exceed the limit to fail the face: one that bends in a single direction,
  // such as a cone between two circles, can still be a chamfer.
  if (std::fabs(sp->GetAcrossCurvature()) > m_controls.GetMaxCurvature() &&
      std::fabs(lineCurvature) > m_controls.GetMaxCurvature()) {
    return false;
  }
  const double w = ChamferWidth(coedge);
  if (w > m_controls.GetMaxWidth()) return false;
  // The neighbour has to be wider by the given ratio. With a ratio of 2 and a face 3 wide, a
  // neighbour 5 wide fails and one 6 wide passes.
  if (!relaxed && m_controls.GetWidthRatio() * w > ChamferWidth(coedge.GetPartner())) return false;
  width = w;
  return true;
}

int CflChamferRecognizer::ClassifyChamferCoedge(const CflCoedge& coedge) const {
  if (coedge.GetType() == CflCoedgeSpring) return 1;
  const CflCoedge partner = coedge.GetPartner();
  if (partner.Tag() == 0) return 0;
  // A spring already claimed by the neighbour stays the neighbour's, unless that neighbour is only
  // a relaxed chamfer; then the edge is measured afresh.
  if (partner.GetType() == CflCoedgeSpring && !FaceAcross(coedge).IsRelaxedChamfer()) return -1;
  double width = 0.0;
  // This face is tried first, so where both sides pass, the answer is 1 from whichever side asks.
  // The tie lasts until one face marks the edge as its spring.
  if (ChamferSpringTest(coedge, false, width)) return 1;
  if (ChamferSpringTest(partner, false, width)) return -1;
  return 0;
}

bool CflChamferRecognizer::AngleCorrection(const CflCoedge& spring, double sum,
                                           double& correction) const {
  const double width = ChamferWidth(spring);
  correction = 0.0;
  // A sum that is tiny against the width needs no correction; leaving here also keeps a zero sum
  // out of the division below.
  if (width <= 0.0 || sum / width < CflGlobals::GetZeroTol()) return true;
  const CflSurfacePoint* support = PointOf(spring.GetPartner());
  const double k = support ? std::fabs(support->GetAcrossCurvature()) : 0.0;
  // A flat support gives d = 0, so x is cos(sum) and the correction vanishes. With curvature 0.1,
  // width 2 and a sum of 1.571, d is about 0.127, x about -0.127 and acos(x) about 1.698, a
  // correction of about 0.128.
  const double d = k * width / sum;
  const double x = std::cos(sum) * (d + 1.0) - d;
  // A strongly curved support or a wide face can push x out of the range of acos: a sum of 2.5
  // with d = 0.5 gives about -1.70. The caller then drops the spring.
  if (x < -1.0 || x > 1.0) return false;
  correction = std::fabs(std::acos(x) - sum);
  return true;
}

// Appends the accepted springs to side1 and side2. A failure can leave the sides partly filled, so
// a caller that tries again must clear them first. In relaxed mode candidates can grow even when
// the pairing fails.
bool CflChamferRecognizer::PairChamferSprings(const CflFace& face, CflCoedgeList& candidates,
                                              CflCoedgeList& side1, CflCoedgeList& side2,
                                              bool relaxed) const {
  // A lone candidate is let through in relaxed mode because its opposite may be added below.
  if (candidates.size() < 2 && !relaxed) return false;
  CflCoedgeList outer;
  face.GetOuterLoopCoedges(outer);
  CflCoedgeList accepted;
  // The list can grow inside the loop, so it is walked by index and the coedge is copied: adding
  // an entry may move the list's storage.
  for (int i = 0; i < static_cast<int>(candidates.size()); ++i) {
    const CflCoedge c = candidates[static_cast<size_t>(i)];
    CflCoedge u;
    const bool found = FindOppositeSpring(c, candidates, u);
    if (!found) {
      if (!relaxed) continue;
      CflCoedge other;
      double width = 0.0;
      // The missing opposite is looked for in the whole outer loop. It must pass the strict test
      // seen from the neighbour and the relaxed one seen from this face, and must not be tangent.
      if (CflFindOppositeCoedge(c, outer, other) && !other.IsIn(candidates) &&
          ChamferSpringTest(other.GetPartner(), false, width) &&
          ChamferSpringTest(other, true, width) && !other.IsTangent()) {
        candidates.push_back(other);
        // Repeats the same candidate now that its opposite is in the list. This ends because only
        // coedges not yet in the list are added, and the outer loop has a limited number of them.
        --i;
      }
      continue;
    }
    const CflSurfacePoint* pc = PointOf(c);
    const CflSurfacePoint* pu = PointOf(u);
    // The loop runs round the face, so opposite springs point opposite ways and their product is
    // near -1. Directions less than 120 degrees apart are no pair.
    if (!pc || !pu || pc->GetParamDirection() % pu->GetParamDirection() > -0.5) continue;
    const double ac = c.GetMidAngle();
    const double au = u.GetMidAngle();
    // FindOppositeSpring may have fallen back on a candidate of the other sense, so the signs must
    // be compared here.
    if ((ac > 0.0) != (au > 0.0)) continue;
    double sum = std::fabs(ac) + std::fabs(au);
    if (m_controls.GetSupportAngleCorrection()) {
      double cc = 0.0;
      double cu = 0.0;
      if (!AngleCorrection(c, sum, cc) || !AngleCorrection(u, sum, cu)) continue;
      // Each support contributes its own correction. Two corrections of 0.128 bring a sum of 1.571
      // down to 1.315 before the limits are applied.
      sum -= cc + cu;
    }
    if (sum < m_controls.GetMinAngle() || sum > m_controls.GetMaxAngle()) continue;
    if (m_controls.GetConstantAngleChamferFlag()) {
      const double mid = std::fabs(ac);
      // The angle is compared at start, middle and end only.
      if (std::fabs(std::fabs(c.GetStartAngle()) - mid) >= FR_RESABS ||
          std::fabs(std::fabs(c.GetEndAngle()) - mid) >= FR_RESABS) {
        continue;
      }
    }
    if (m_controls.GetParallelSpringsCheck()) {
      // The tangent comparison holds only for two straight springs. A line facing a curve goes to
      // the parameter line test, as two curves do.
      if (IsLine(c) && IsLine(u)) {
        if (parallel(c.GetCoedge().mid_tangent(), u.GetCoedge().mid_tangent()) == 0) continue;
      } else if (!RunsAlongParamLine(c) || !RunsAlongParamLine(u)) {
        continue;
      }
    }
    accepted.push_back(c);
  }
  if (accepted.empty()) return false;
  const size_t before = side1.size() + side2.size();
  CflSplitBySide(accepted, side1, side2);
  // The sides may have had entries on arrival, so only the growth is compared. If three springs
  // were accepted and only two could be placed, the face fails.
  if (side1.empty() || side2.empty() || side1.size() + side2.size() - before != accepted.size()) {
    return false;
  }

  const CflCoedge& first1 = side1.front();
  const CflCoedge& first2 = side2.front();
  // A spring that closes on itself, such as a full circle, is its own next and previous coedge and
  // has no ends to run on from.
  const auto hasNeighbours = [](const CflCoedge& c) {
    return c.GetCoedge().next().data() != c.Tag() && c.GetCoedge().previous().data() != c.Tag();
  };
  if (hasNeighbours(first1) && hasNeighbours(first2)) {
    const bool narrower = ChamferWidth(first1.GetPartner()) + FR_RESABS < ChamferWidth(first1) ||
                          ChamferWidth(first2.GetPartner()) + FR_RESABS < ChamferWidth(first2);
    // A face narrower than its neighbours, whose ends run on into theirs, is a strip between
    // them rather than a chamfer.
    if (narrower && IsRunningOnSmoothly(first1) && IsRunningOnSmoothly(first2)) return false;
  }
  // The list is replaced only on success; after a strict failure the caller still has its
  // candidates for the relaxed attempt.
  candidates = accepted;
  return true;
}

int CflChamferRecognizer::IsEdgeFeature(const CflFace& face) {
  if (!face.GetAttrib()) return 0;
  // A face tested before keeps its verdict, so neighbours can ask repeatedly without repeating the
  // measurements. A vertex chamfer answers 0 here.
  if (face.IsChamferTested()) return face.IsChamfer() && face.GetTopolType() == CflEdgeBlend;
  // Set before the tests so that the early returns below leave the face as no chamfer.
  face.SetChamferState(0);
  CflCoedgeList outer;
  face.GetOuterLoopCoedges(outer);
  CflCoedgeList candidates;
  for (const CflCoedge& coedge : outer) {
    if (ClassifyChamferCoedge(coedge) == 1) candidates.push_back(coedge);
  }
  CflCoedgeList side1;
  CflCoedgeList side2;
  int variant = 0;
  if (!PairChamferSprings(face, candidates, side1, side2, false)) {
    if (candidates.empty()) return 0;
    // The strict attempt may have filled the sides before it failed.
    side1.clear();
    side2.clear();
    if (!PairChamferSprings(face, candidates, side1, side2, true)) return 0;
    variant = 1;
  }

  mil_surf_type type = mil_surf_unknown;
  int simplified = 0;
  // If the surface type cannot be read, the test is skipped and the face stays in the running. One
  // spring that is not a line is enough to let a curved face through.
  if (face.GetFace().surf_type(type, simplified) && type != mil_surf_plane) {
    bool allLines = true;
    for (const CflCoedgeList* side : {&side1, &side2}) {
      for (const CflCoedge& coedge : *side) allLines = allLines && IsLine(coedge);
    }
    // A curved face between straight springs is a fillet's shape, not a chamfer's.
    if (allLines) return 0;
  }

  // No coedge has been marked yet, so refusing the face here leaves its neighbours' classification
  // untouched.
  for (const CflCoedgeList* side : {&side1, &side2}) {
    for (const CflCoedge& coedge : *side) {
      if (TurnsTangentAtAnEnd(coedge, m_controls.GetMinEdgeAngle())) return 0;
    }
  }

  for (const CflCoedgeList* side : {&side1, &side2}) {
    // From here on ClassifyChamferCoedge, asked from the neighbouring face, can answer -1 for
    // these edges.
    for (const CflCoedge& coedge : *side) coedge.SetType(CflCoedgeSpring);
  }
  side1.front().SetWidth(ChamferWidth(side1.front()));
  face.SetChamferState(1);
  face.SetTopolType(CflEdgeBlend);
  face.SetChamferVariant(variant);
  (void)CflNotify(FRCFLCallBackRows::CFL_POST_CHAMFER_RECOG, TagData(face.Tag()));
  return 1;
}

// Accepts a face whose outer loop consists only of smooth edges to at least two edge chamfers and
// of springs that all border one support. Marks are written once all these checks have passed,
// apart from the reset state.
int CflChamferRecognizer::IsChainedEdgeFeature(const CflFace& face) {
  if (!face.GetAttrib() || face.IsChamfer()) return 0;
  face.SetChamferState(0);
  CflCoedgeList outer;
  face.GetOuterLoopCoedges(outer);
  CflCoedgeList smooth;
  CflGetTangentCoedges(outer, smooth);
  if (smooth.size() < 2) return 0;
  for (const CflCoedge& coedge : smooth) {
    // The neighbour is classified on demand, so the result does not rely on it having been visited
    // already.
    if (!IsEdgeFeature(FaceAcross(coedge))) return 0;
  }
  CflCoedgeList springs;
  for (const CflCoedge& coedge : outer) {
    if (ClassifyChamferCoedge(coedge) == 1) springs.push_back(coedge);
  }
  if (springs.empty()) return 0;
  const int support = FaceAcross(springs.front()).Tag();
  for (const CflCoedge& spring : springs) {
    if (FaceAcross(spring).Tag() != support) return 0;
  }
  for (const CflCoedge& coedge : outer) {
    if (!coedge.IsIn(smooth) && !coedge.IsIn(springs)) return 0;
  }

  CflCoedgeList side1;
  CflCoedgeList side2;
  CflSplitBySide(springs, side1, side2);
  for (const CflCoedge& spring : springs) spring.SetType(CflCoedgeSpring);
  for (const CflCoedge& coedge : smooth) coedge.SetCross();

  // With springs along one support only, there may be no opposite spring to measure to. The width
  // is found in parameter space instead, from the loop point farthest from the line along the
  // first spring.
  if (!side1.empty()) {
    const CflCoedge& first = side1.front();
    double t0 = 0.0;
    double t1 = 0.0;
    (void)first.GetCoedge().start_end_params_pos(&t0, &t1, nullptr, nullptr);
    const CflSurfacePoint start = first.GetSurfacePointAt(t0);
    const FRPosition p(start.GetU(), start.GetV(), 0.0);
    const FRVector d = start.GetParamDirection();
    double best = 0.0;
    FRPosition foot = p;
    for (const CflCoedge& coedge : outer) {
      double s0 = 0.0;
      double s1 = 0.0;
      (void)coedge.GetCoedge().start_end_params_pos(&s0, &s1, nullptr, nullptr);
      const CflSurfacePoint other = coedge.GetSurfacePointAt(s0);
      const FRVector w = FRPosition(other.GetU(), other.GetV(), 0.0) - p;
      // Removes the part of w along the spring and leaves the part across it. With p at (0, 0), d
      // = (1, 0) and a coedge starting at (3, 2), e is (0, 2) and the foot is (0, 2).
      const FRVector e = w - (w % d) * d;
      if (e.len() > best + FR_KERN_RESNOR) {
        best = e.len();
        foot = p + e;
      }
    }
    FRPosition across;
    // The foot is mapped back to space because parameter distances are not lengths. If the
    // evaluation fails no width is stored, and ChamferWidth measures it when asked.
    if (face.GetFace().geometry().evaluate(foot.x(), foot.y(), 0, 0, &across, nullptr, nullptr)) {
      first.SetWidth((across - start.GetPoint()).len());
    }
  }
  face.SetChamferState(1);
  face.SetTopolType(CflEdgeBlend);
  (void)CflNotify(FRCFLCallBackRows::CFL_POST_CHAMFER_RECOG, TagData(face.Tag()));
  return 1;
}

// Tests the face as an edge chamfer first and ignores the answer: a face that passed can still be
// turned into a vertex chamfer below, which overwrites its state and type.
int CflChamferRecognizer::IsVertexFeature(const CflFace& face) {
  if (!face.GetAttrib()) return 0;
  (void)IsEdgeFeature(face);
  CflCoedgeList outer;
  face.GetOuterLoopCoedges(outer);
  CflCoedgeList crosses;
  AFRList<int> neighbours;
  for (const CflCoedge& coedge : outer) {
    const CflCoedge partner = coedge.GetPartner();
    // An edge that is the neighbour's spring runs along that chamfer and does not end it.
    if (partner.Tag() == 0 || partner.GetType() == CflCoedgeSpring) continue;
    const CflFace across = FaceAcross(coedge);
    if (!IsEdgeFeature(across)) continue;
    // The edge ends the neighbouring chamfer: its springs run into both its ends, directly or
    // across the mitre the chamfer's end shares with another chamfer at the corner.
    if (EndsAtSpring(partner, face.Tag(), true) && EndsAtSpring(partner, face.Tag(), false)) {
      crosses.push_back(coedge);
      neighbours.add(across.Tag());
    }
  }
  // The whole outer loop must consist of chamfer ends. A four-sided face with three chamfer ends
  // and one plain edge is refused, with no cross marked.
  if (neighbours.num_entry() < 3 || crosses.size() != outer.size()) return 0;
  for (const CflCoedge& cross : crosses) cross.SetCross();
  face.SetChamferState(1);
  face.SetTopolType(CflVertexBlend);
  (void)CflNotify(FRCFLCallBackRows::CFL_POST_CHAMFER_RECOG, TagData(face.Tag()));
  return 1;
}

void CflChamferRecognizer::PostProcess(int, CflFaceList& candidates) {
  for (const CflFace& face : candidates) {
    CflCoedgeList outer;
    face.GetOuterLoopCoedges(outer);
    for (const CflCoedge& h : outer) {
      if (h.GetType() != CflCoedgeSpring) continue;
      const CflCoedge g = h.GetNext();
      if (g.GetType() != CflCoedgeSpring) continue;
      const FRUnitVector end = h.GetCoedge().end_dir();
      const FRUnitVector start = g.GetCoedge().start_dir();
      // Two springs that run on smoothly are one spring in two pieces. Only a real corner between
      // them is examined further.
      if (end % start > 1.0 - CflGlobals::GetTangentTol()) continue;
      const bool acrossH = FaceAcross(h).IsChamfer() != 0;
      const bool acrossG = FaceAcross(g).IsChamfer() != 0;
      // At a corner the coedge with a chamfer across gives way, since it is the more likely end
      // edge. With chamfers across both or neither, both stay springs.
      if (acrossH && !acrossG) h.SetType(CflCoedgeNone);
      if (acrossG && !acrossH) g.SetType(CflCoedgeNone);
    }
  }

  // Needs a loop of its own: it reads the spring types next to an edge, and the loop above must
  // have corrected them on all the candidates first.
  for (const CflFace& face : candidates) {
    CflCoedgeList outer;
    face.GetOuterLoopCoedges(outer);
    for (const CflCoedge& f : outer) {
      const CflCoedge partner = f.GetPartner();
      if (partner.Tag() == 0 || f.IsSpringOnEitherSide()) continue;
      if (!FaceAcross(f).IsChamfer() || !face.IsChamfer()) continue;
      const bool p = f.GetNext().GetType() == CflCoedgeSpring;
      const bool q = f.GetPrevious().GetType() == CflCoedgeSpring;
      const bool r = partner.GetNext().GetType() == CflCoedgeSpring;
      const bool t = partner.GetPrevious().GetType() == CflCoedgeSpring;
      // A tangent edge needs a spring beside it on each face. A sharp one, as at a mitre, needs
      // springs at both its ends on both faces.
      const bool cross = f.IsTangent() ? (p || q) && (r || t) : p && q && r && t;
      if (cross) f.SetCross();
    }
  }

  if (!m_filletPassFollows) return;
  CflFaceList& deferred = DeferredChamferFaces();
  for (const CflFace& face : candidates) {
    if (!face.IsRelaxedChamfer()) continue;
    mil_surf_type type = mil_surf_unknown;
    int simplified = 0;
    FRPosition point;
    FRUnitVector axis;
    double radius = 0.0;
    double halfAngle = -1.0;
    // A cylinder is reported as a cone of half angle 0. The starting value of -1 keeps an angle
    // that was not filled in from passing for one.
    const bool cylinder =
        face.GetFace().surf_params(type, simplified, point, axis, radius, halfAngle) &&
        type == mil_surf_cone && halfAngle == 0.0;
    CflCoedgeList crosses;
    face.GetOuterLoopCoedgesOfType(CflCoedgeCross, crosses);
    bool chamferAcrossCross = false;
    for (const CflCoedge& cross : crosses) {
      const CflFace across = FaceAcross(cross);
      // Neighbours already deferred do not count, and the list grows during this loop, so the
      // order of the candidates matters.
      if (across.IsChamfer() && !across.IsIn(deferred)) chamferAcrossCross = true;
    }
    CflCoedgeList springs;
    face.GetOuterLoopCoedgesOfType(CflCoedgeSpring, springs);
    bool firmBlendAcrossSpring = false;
    for (const CflCoedge& spring : springs) {
      const CflFace across = FaceAcross(spring);
      if ((across.IsChamfer() || across.IsFillet()) && !across.IsRelaxedChamfer()) {
        firmBlendAcrossSpring = true;
      }
    }
    // A relaxed chamfer is kept only if it is no cylinder, crosses into a chamfer that is not
    // deferred and has no firm blend across its springs.
    if (cylinder || crosses.empty() || !chamferAcrossCross || firmBlendAcrossSpring) {
      CflAddCandidate(deferred, face);
    }
  }
}

CflGeom* CflChamferRecognizer::MakeGeometry(const CflFace& face, const CflCoedgeList& springs1,
                                            const CflCoedgeList& springs2, const CflCoedgeList&) {
  switch (face.GetTopolType()) {
    case CflEdgeBlend: {
      auto* chamfer = new CflEdgeChamfer();
      if (!springs1.empty()) {
        chamfer->SetAngle1(springs1.front().GetMidAngle());
        chamfer->SetWidth(ChamferWidth(springs1.front()));
      }
      // A chamfer between chamfers can have springs on one side only; the second angle then keeps
      // its initial value.
      if (!springs2.empty()) chamfer->SetAngle2(springs2.front().GetMidAngle());
      return chamfer;
    }
    case CflVertexBlend:
      return new CflVertexChamfer();
    default:
      return nullptr;
  }
}
