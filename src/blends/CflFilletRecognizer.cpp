/*
 * Decides which faces are edge or vertex fillets and labels their boundary coedges as springs,
 * crosses, supports or mitres. The edge test sorts the tangent coedges by the curvature on either
 * side, picks the springs of both sides by angle, and writes labels only once nothing can refuse
 * the face any more. The vertex test runs the edge test on the face and its neighbours first,
 * because it counts the cross labels. Coedge types, marks and face states are the shared memory
 * between these steps. A mark means that the curvature changes sign at a spring, and
 * post-processing settles such marks once the candidates are known.
 */
#include "blends/CflFilletRecognizer.h"

#include "base/geometry/FRConstants.h"
#include "blends/CflBlendGeometry.h"
#include "blends/CflMessages.h"
#include "blends/detail/CflCoedgeParams.h"
#include "blends/detail/CflTagData.h"
#include "features/CflFeature.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "blends/detail/CflCoedgePoints.h"

#include <cmath>

using fr::blends::Clamp1;
using fr::blends::PointOf;

namespace {

using fr::blends::TagData;

// The share by which two curvatures of one sign may differ and still be one surface's.
constexpr double kSameBendShare = 0.2;

bool Contains(const CflCoedgeList& list, const CflCoedge& coedge) {
  return coedge.IsIn(list) != 0;
}

void AppendMissing(CflCoedgeList& to, const CflCoedgeList& from) {
  for (const CflCoedge& coedge : from) {
    if (!Contains(to, coedge)) to.push_back(coedge);
  }
}

double Parameter(const CflCoedge& coedge, bool start) {
  double t0 = 0.0;
  double t1 = 0.0;
  (void)coedge.GetCoedge().start_end_params_pos(&t0, &t1, nullptr, nullptr);
  return start ? t0 : t1;
}

// 1 for a cylinder whose loops wind round its axis: a whole turn of surface (a shaft's wall
// between its ends), which no edge blend is, its arc being less than half a turn.
int IsWholeTurnOfCylinder(const MOD_FACE& face) {
  PK_SURF_t surface = PK_ENTITY_null;
  PK_CLASS_t kind = 0;
  // A face whose surface or class cannot be read counts as no cylinder, so a kernel error does not
  // exclude it.
  if (PK_FACE_ask_surf(face.data(), &surface) != PK_ERROR_no_errors ||
      PK_ENTITY_ask_class(surface, &kind) != PK_ERROR_no_errors || kind != PK_CLASS_cyl) {
    return 0;
  }
  int n = 0;
  PK_LOOP_t* loops = nullptr;
  if (PK_FACE_ask_loops(face.data(), &n, &loops) != PK_ERROR_no_errors) return 0;
  int winding = 0;
  for (int i = 0; i < n && !winding; ++i) {
    PK_TOKEN_t type = 0;
    winding =
        PK_LOOP_ask_type(loops[i], &type) == PK_ERROR_no_errors && type == PK_LOOP_type_winding;
  }
  // The kernel allocated the loop array, so it has to be given back through the kernel's own call.
  PK_MEMORY_free(loops);
  return winding;
}

// True when both faces bend across the edge the same way within a fifth of each other: one
// surface running on across a split (a swept face's patches, a thread's run-out), not a blend
// meeting a support it rounds into.
bool BendsOnAsOneSurface(const CflCoedge& coedge, const CflCoedge& partner, double minimum) {
  const CflSurfacePoint* own = PointOf(coedge);
  const CflSurfacePoint* other = partner.GetAttrib() ? PointOf(partner) : nullptr;
  if (!own || !other) return false;
  const double k1 = own->GetAcrossCurvature();
  const double k2 = other->GetAcrossCurvature();
  const double larger = std::fmax(std::fabs(k1), std::fabs(k2));
  // The larger curvature must reach the minimum, so two nearly flat sides do not count as one
  // bend. Curvatures of 0.10 and 0.09 differ by 0.01, under the allowed 0.02, and match; 0.10 and
  // 0.07 do not.
  return larger >= minimum && (k1 > 0.0) == (k2 > 0.0) &&
         std::fabs(k1 - k2) < kSameBendShare * larger;
}

}  // namespace

CflFilletRecognizer::CflFilletRecognizer(const CflFilletControls& controls)
    : m_controls(controls) {
  // The flag is kept globally and IsExcluded reads it from there, so the recogniser built last
  // sets it for the others too.
  CflGlobals::SetRecognizeFilletAtNonManifoldEdgeFlag(
      m_controls.GetRecognizeFilletAtNonManifoldEdgeFlag());
}

void CflFilletRecognizer::Recognize(int body, AFRList<CflFeature*>& features) {
  (void)CflNotify(FRCFLCallBackRows::FILLET_REC_START, nullptr);
  RecognizeBody(body, features);
  (void)CflNotify(FRCFLCallBackRows::FILLET_REC_END, nullptr);
}

// Tells whether the coedge's face bends across it, and by how much. A false answer may or may not
// have written the curvature, so callers must use it only after true.
bool CflFilletRecognizer::SideCurvature(const CflCoedge& coedge, double& curvature) const {
  const CflSurfacePoint* sp = PointOf(coedge);
  if (!sp) return false;
  const double a = sp->GetAlongCurvature();
  const double b = sp->GetAcrossCurvature();
  const double z = CflGlobals::GetZeroTol();
  if ((a <= -z || b <= -z) && (a >= z || b >= z)) {
    // Curvatures of both signs at the edge (a saddle): the face's own profile decides.
    const CflFace face = coedge.GetFace();
    const CflFaceCurvature* profile =
        face.GetCurvature(m_controls.GetFilletTol(), m_controls.GetNumCurvatureSamples());
    if (!profile) return false;
    const int cross = profile->GetCrossDirection();
    curvature = profile->GetMeanCurvature(cross);
    // The profile counts only if its section direction differs from the one the coedge follows;
    // otherwise the face bends along the edge and not across it.
    return cross != sp->GetAlongParamIndex();
  }
  // The bend across must beat the bend along by the set difference: with 0.05, an along value of
  // 0.1 and an across value of -0.5 pass, since 0.15 is below 0.5.
  if (std::fabs(a) + m_controls.GetDiffCurvature() <= std::fabs(b)) {
    curvature = b;
    return true;
  }
  return false;
}

// Answers 1 when this face is the curved side, 2 when the neighbour is, and 0 when neither can be
// told. The value is negative when the two sides curve in opposite senses. Labels stored by an
// earlier test win over a new measurement, so a settled coedge keeps its answer.
int CflFilletRecognizer::ClassifySmoothCoedge(const CflCoedge& coedge) const {
  int stored = 0;
  if (coedge.GetType() == CflCoedgeSpring) {
    stored = 1;
  } else if (coedge.IsSpringOnEitherSide()) {
    stored = 2;
  }
  if (stored != 0) return coedge.IsMarked() ? -stored : stored;

  const CflCoedge partner = coedge.GetPartner();
  const double minimum = m_controls.GetMinCurvature();
  if (BendsOnAsOneSurface(coedge, partner, minimum)) return 0;
  double k1 = 0.0;
  double k2 = 0.0;
  const bool side1 = SideCurvature(coedge, k1) && std::fabs(k1) >= minimum;
  const bool side2 = partner.GetAttrib() && SideCurvature(partner, k2) &&
                     std::fabs(k2) >= minimum;
  if (!side1 && !side2) return 0;
  if (side1 != side2) return side1 ? 1 : 2;

  const double diff = m_controls.GetDiffCurvature();
  if (std::fabs(k1 - k2) < diff) return 0;
  int l = 0;
  // The more strongly curved side is taken as the blend, and the relaxed flag prefers this face
  // whichever is stronger. Magnitudes closer than the difference leave 0, undecided.
  if (std::fabs(std::fabs(k1) - std::fabs(k2)) >= diff) {
    l = std::fabs(k1) > std::fabs(k2) || m_controls.GetRelaxForBendsFlag() ? 1 : 2;
  }
  if ((k1 >= 0.0 && k2 >= 0.0) || (k1 <= 0.0 && k2 <= 0.0)) return l;
  const int iso1 = CflIsIsoParamCoedge(coedge);
  const int iso2 = CflIsIsoParamCoedge(partner);
  // With opposite signs, a coedge that is an isoparametric line on just one of the faces overrides
  // the comparison. Curvatures of 0.5 and -0.5 leave 0 by size, but become -1 if only this side is
  // isoparametric.
  if (iso1 != iso2) l = iso1 ? 1 : 2;
  return -l;
}

// Measures the turn between the face normal at t and the normal at the nearest point of the
// opposite edge, from 0 up to a full turn.
double CflFilletRecognizer::NormalAngle(const CflCoedge& coedge, double t,
                                        const CflCoedge& opposite) const {
  const MILCoEdge mil(coedge.Tag());
  FRPosition p;
  FRUnitVector d;
  FRUnitVector na;
  (void)mil.GetParamInfo2(t, &p, &d, nullptr);
  if (!fr::blends::CoedgeFaceNormal(coedge.GetCoedge(), t, na)) {
    (void)mil.GetParamInfo2(t, nullptr, nullptr, &na);
  }
  FRPosition closest = p;
  double s = 0.0;
  FRUnitVector nb;
  // The parameter s is valid only if the closest point was found, so the order of the two calls
  // matters. If either fails, the face's normal at the closest point known so far is used, which
  // starts as p itself.
  if (!opposite.GetCoedge().edge().getClosestPointOn(p, closest, s) ||
      !fr::blends::CoedgeFaceNormal(opposite.GetCoedge(), s, nb)) {
    nb = opposite.GetCoedge().owner_face().normal(closest);
  }
  const FRVector cross = na * nb;
  // The arctangent of sine and cosine stays accurate near 0 and half a turn, where an arccosine
  // loses precision.
  const double angle = std::atan2(cross.len(), Clamp1(na % nb));
  const double sense = cross % d;
  if (std::fabs(sense) <= FR_KERN_RESNOR) return angle;
  const CflSurfacePoint* sp = PointOf(coedge);
  const double across = sp ? sp->GetAcrossCurvature() : 0.0;
  // When the turn about the edge direction and the across curvature agree in sign, the blend
  // covers the larger arc: 2.0 radians becomes about 4.28. With no surface point the curvature
  // counts as not positive.
  return (sense > 0.0) == (across > 0.0) ? 2.0 * FR_PI - angle : angle;
}

bool CflFilletRecognizer::BlendAngle(const CflCoedge& spring, const CflCoedgeList& springs2,
                                     double& angle) const {
  const CflFace face = spring.GetFace();
  // A stored angle of 0 means not yet known. Any other value is returned as it is, so later calls
  // for a face agree with the angle its edge test saved.
  if (face.GetBlendAngle() != 0.0) {
    angle = face.GetBlendAngle();
    return true;
  }
  CflCoedge opposite;
  if (!CflFindOppositeCoedge(spring, springs2, opposite)) return false;
  angle = NormalAngle(spring, spring.GetCoedge().mid_param(), opposite);
  return true;
}

// Gives the extra angle owed to a curved support, from the ratio d of its curvature to the
// blend's. With 90 degrees and d = 0.5 the cosine becomes -0.5, which is 120 degrees, so the
// correction is 30. A flat support gives d = 0 and no correction up to half a turn.
double CflFilletRecognizer::CorrectionAngle(const CflCoedge& coedge, double angle) const {
  const CflSurfacePoint* own = PointOf(coedge);
  const CflSurfacePoint* other = PointOf(coedge.GetPartner());
  const double k1 = own ? std::fabs(own->GetAcrossCurvature()) : 0.0;
  const double k2 = other ? std::fabs(other->GetAcrossCurvature()) : 0.0;
  if (k1 < CflGlobals::GetZeroTol()) return 0.0;
  const double d = k2 / k1;
  const double f = Clamp1(std::cos(angle) * (d + 1.0) - d);
  return std::fabs(std::acos(f) - angle);
}

// Refuses a boundary that is empty or borders a single other face, since a blend needs two
// supports. Non-manifold edges refuse it as well unless the global flag admits them.
bool CflFilletRecognizer::IsExcluded(const CflFace& face, const CflCoedgeList& coedges) const {
  if (coedges.empty()) return true;
  const int first = coedges.front().GetCoedge().owner_face_partner().data();
  bool single = true;
  for (const CflCoedge& coedge : coedges) {
    if (coedge.GetCoedge().owner_face_partner().data() != first) {
      single = false;
      break;
    }
  }
  if (single) return true;
  if (!CflGlobals::GetRecognizeFilletAtNonManifoldEdgeFlag()) {
    for (const CflCoedge& coedge : coedges) {
      if (MILEdge(coedge.GetCoedge().edge().data()).IsNonManifold()) return true;
    }
  }
  (void)face;
  return false;
}

// Narrows the candidate springs by angle and shape, then splits them into the two sides. On
// success springs is rewritten as side1 followed by side2; on false it is left as it was.
bool CflFilletRecognizer::SelectSprings(const CflFace& face, CflCoedgeList& springs,
                                        const CflCoedgeList& signChange, bool isolated,
                                        CflCoedgeList& side1, CflCoedgeList& side2) const {
  const double limit =
      (isolated ? m_controls.GetMaxAngleIsolated() : m_controls.GetMaxAngleChain()) + FR_RESABS;
  CflCoedgeList outer;
  face.GetOuterLoopCoedges(outer);
  CflCoedgeList accepted;
  CflCoedgeList nonIso;
  for (const CflCoedge& coedge : springs) {
    CflCoedge opposite;
    if (!CflFindOppositeCoedge(coedge, outer, opposite)) continue;
    // A coedge is dropped only if the angle is too large both at its middle and at its start, so
    // one reading within the limit keeps it.
    if (NormalAngle(coedge, coedge.GetCoedge().mid_param(), opposite) > limit &&
        NormalAngle(coedge, Parameter(coedge, true), opposite) > limit) {
      continue;
    }
    if (CflIsIsoParamCoedge(coedge)) {
      accepted.push_back(coedge);
    } else {
      nonIso.push_back(coedge);
    }
  }
  // This pass needs the complete list of isoparametric springs, so it comes second. A coedge it
  // accepts also counts as an accepted neighbour for those after it.
  for (const CflCoedge& coedge : nonIso) {
    const CflCoedge previous = coedge.GetPrevious();
    const CflCoedge next = coedge.GetNext();
    const bool besideAccepted = Contains(accepted, previous) || Contains(accepted, next);
    const bool sharpBeside = !previous.IsTangent() || !next.IsTangent();
    if (!(besideAccepted && sharpBeside)) accepted.push_back(coedge);
  }
  if (accepted.empty()) return false;
  CflSplitBySide(accepted, side1, side2);
  // Where a side has springs without a change of curvature sign, those are its springs.
  for (CflCoedgeList* side : {&side1, &side2}) {
    // A lone spring stays even if the curvature changes sign there, so this filter cannot empty a
    // side.
    if (side->size() <= 1) continue;
    bool plain = false;
    for (const CflCoedge& coedge : *side) plain = plain || !Contains(signChange, coedge);
    if (!plain) continue;
    CflCoedgeList kept;
    for (const CflCoedge& coedge : *side) {
      if (!Contains(signChange, coedge)) kept.push_back(coedge);
    }
    *side = kept;
  }
  springs = side1;
  springs.insert(springs.end(), side2.begin(), side2.end());
  return true;
}

// Returns 1 if the face is an edge blend and, on first success, labels its coedges and stores the
// angle and state. A face already tested is answered from that state, which keeps the repeated
// calls from the vertex test cheap.
int CflFilletRecognizer::IsEdgeFeature(const CflFace& face) {
  if (!face.GetAttrib()) return 0;
  if (face.IsChamfer() &&
      !(face.IsRelaxedChamfer() && face.IsIn(CflRecognizer::DeferredChamferFaces()))) {
    return 0;
  }
  if (face.IsFilletTested()) return face.IsFillet() && face.GetTopolType() == CflEdgeBlend;

  CflCoedgeList all;
  face.GetAllCoedges(all);
  if (IsExcluded(face, all) || IsWholeTurnOfCylinder(face.GetFace())) return 0;
  // Later refusals return without touching the state, so the face keeps this 0 unless the end of
  // the method sets 1.
  face.SetFilletState(0);

  CflCoedgeList smooth;
  CflGetTangentCoedges(all, smooth);
  if (smooth.empty()) return 0;

  CflCoedgeList springs;     // S: this face is the curved side
  CflCoedgeList curvedAcross;  // F: the neighbour is
  CflCoedgeList signChange;  // N
  CflCoedgeList others;      // O
  for (const CflCoedge& coedge : smooth) {
    const int value = ClassifySmoothCoedge(coedge);
    const int magnitude = value < 0 ? -value : value;
    // A value of -1 enters both springs and signChange, and -2 both curvedAcross and signChange. A
    // value of 0 enters no list, but can still become a cross below.
    if (magnitude == 1) springs.push_back(coedge);
    if (magnitude == 2) curvedAcross.push_back(coedge);
    if (value < 0) signChange.push_back(coedge);
  }

  CflCoedgeList crosses;
  const CflCoedge* reference = !springs.empty()        ? &springs.front()
                               : !curvedAcross.empty() ? &curvedAcross.front()
                                                       : nullptr;
  if (reference) {
    const CflSurfacePoint* ref = PointOf(*reference);
    const double half = CflGlobals::GetTangentTol() / 2.0;
    for (const CflCoedge& coedge : smooth) {
      if (Contains(springs, coedge) || Contains(curvedAcross, coedge)) continue;
      const CflSurfacePoint* sp = PointOf(coedge);
      // A cross must follow the other surface parameter than the reference spring; one with the
      // same index runs alongside it.
      if (!sp || !ref || sp->GetAlongParamIndex() == ref->GetAlongParamIndex()) continue;
      if (!m_controls.GetRelaxForBendsFlag() &&
          std::fabs(sp->GetAlongCurvature()) < CflGlobals::GetZeroTol()) {
        continue;
      }
      const FRVector& t = sp->GetTangent();
      const bool offPrincipal = (t * sp->GetAlongPrincipalDir()).len() > half &&
                                (t * sp->GetAcrossPrincipalDir()).len() > half;
      if (offPrincipal && !CflIsIsoParamCoedge(coedge)) continue;
      crosses.push_back(coedge);
    }
  }
  const bool isolated = crosses.empty();

  if (springs.empty() && crosses.size() > 1) {
    // With no spring of its own, a face between several crosses borrows the sign-change coedges.
    // These are all of magnitude 2 here, so the labelling below ends by making them curved
    // supports, and post-processing may turn the marked ones back into springs.
    springs = signChange;
    others = springs;
  }

  CflCoedgeList side1;
  CflCoedgeList side2;
  if (!SelectSprings(face, springs, signChange, isolated, side1, side2)) return 0;

  CflCoedgeList overAngle;
  if (isolated && m_controls.GetSupportAngleCorrection()) {
    double angle = 0.0;
    if (BlendAngle(side1.front(), side2, angle)) {
      for (const CflCoedgeList* side : {&side1, &side2}) {
        for (const CflCoedge& coedge : *side) {
          if (Contains(signChange, coedge) &&
              CorrectionAngle(coedge, angle) + angle > m_controls.GetMaxAngleIsolated()) {
            overAngle.push_back(coedge);
          }
        }
      }
      // The face fails only when the corrected angle is too large at all its springs. If some
      // remain, the others are merely demoted to smooth supports below.
      if (overAngle.size() == side1.size() + side2.size()) return 0;
    }
  }

  // A blend with springs on one side only borrows the coedge opposite its first spring, so that an
  // angle can be measured. Being in others as well, it ends as a support and not as a spring.
  if (side2.empty()) {
    CflCoedgeList outer;
    face.GetOuterLoopCoedges(outer);
    CflCoedge opposite;
    if (CflFindOppositeCoedge(side1.front(), outer, opposite)) {
      side2.push_back(opposite);
      AppendMissing(others, side2);
      AppendMissing(springs, side2);
    }
  }

  if (isolated && !side1.empty() && !side2.empty()) {
    // Supports that meet within the tangent tolerance leave no edge to restore: what lies
    // between them is a sliver or a gently curved patch, not a blend.
    double angle = 0.0;
    if (BlendAngle(side1.front(), side2, angle) && angle < CflGlobals::GetTangentTol()) return 0;
  }

  // Nothing below refuses the face, so labels are not left behind on a rejected one.
  for (const CflCoedge& coedge : springs) {
    if (Contains(signChange, coedge)) coedge.SetMark(1);
  }
  for (const CflCoedge& coedge : side1) {
    coedge.SetType(CflCoedgeSpring);
    coedge.SetSpringSide(1);
  }
  for (const CflCoedge& coedge : side2) {
    coedge.SetType(CflCoedgeSpring);
    coedge.SetSpringSide(0);
  }
  for (const CflCoedge& coedge : crosses) coedge.SetCross();
  // These loops overwrite types set above, so their order decides the result: spring, then smooth
  // or sharp support, then over-angle, and last curved support. The spring side set earlier is not
  // cleared.
  for (const CflCoedge& coedge : others) {
    coedge.SetType(coedge.IsTangent() ? CflCoedgeSmoothSupport : CflCoedgeSharpSupport);
  }
  for (const CflCoedge& coedge : overAngle) coedge.SetType(CflCoedgeSmoothSupport);
  for (const CflCoedge& coedge : others) {
    if (Contains(curvedAcross, coedge)) coedge.SetType(CflCoedgeCurvedSupport);
  }

  if (!side1.empty() && !side2.empty()) {
    double angle = 0.0;
    face.SetBlendAngle(BlendAngle(side1.front(), side2, angle) ? angle : 0.0);
  }
  if (face.IsRelaxedChamfer()) face.SetChamferState(0);
  face.SetFilletState(1);
  face.SetTopolType(CflEdgeBlend);
  (void)CflNotify(FRCFLCallBackRows::CFL_POST_FILLET_RECOG, TagData(face.Tag()));
  return 1;
}

int CflFilletRecognizer::IsVertexFeature(const CflFace& face) {
  if (!face.GetAttrib() || face.IsChamfer()) return 0;
  const int edge = IsEdgeFeature(face);
  CflCoedgeList outer;
  face.GetOuterLoopCoedges(outer);
  if (IsExcluded(face, outer)) return 0;

  const double minimum = m_controls.GetMinCurvature();
  const CflCoedge* firstCross = nullptr;
  int n = 0;
  // The neighbour is put through the edge test before this coedge's type is read. Only crosses
  // that bend both along and across are counted.
  for (const CflCoedge& coedge : outer) {
    (void)IsEdgeFeature(CflFace::FromFace(coedge.GetCoedge().owner_face_partner()));
    const CflSurfacePoint* sp = PointOf(coedge);
    if (coedge.GetType() == CflCoedgeCross && sp &&
        std::fabs(sp->GetAcrossCurvature()) > minimum &&
        std::fabs(sp->GetAlongCurvature()) > minimum) {
      if (!firstCross) firstCross = &coedge;
      ++n;
    }
  }
  if (!firstCross) return 0;
  int m = static_cast<int>(outer.size());

  if (edge == 1) {
    // Corners where the boundary runs on smoothly are no corners of the patch.
    MOD_COEDGE current = firstCross->GetCoedge();
    for (int step = 1; step <= m; ++step) {
      const MOD_COEDGE next = current.next();
      if (next.isNULL()) break;
      if (current.end_dir() == next.start_dir()) {
        --n;
        --m;
      }
      current = next;
    }
    // An edge blend becomes a vertex blend only with three crosses left or a boundary of at most
    // three coedges: n = 2 with m = 4 is refused, while n = 2 with m = 3 goes on.
    if (n < 3 && m > 3) return 0;
  }

  // A boundary lying wholly on one circle needs just one cross; other shapes need at least two.
  bool oneCircle = true;
  FRPosition centre0;
  double radius0 = 0.0;
  for (size_t i = 0; i < outer.size() && oneCircle; ++i) {
    const MOD_EDGE e = outer[i].GetCoedge().edge();
    FRPosition centre;
    FRVector axis;
    double radius = 0.0;
    if (e.analytic_type() != mil_curve_circle || !e.getAnalyticCircleParams(centre, axis, radius)) {
      oneCircle = false;
    } else if (i == 0) {
      centre0 = centre;
      radius0 = radius;
    } else if (!(centre == centre0) || std::fabs(radius - radius0) >= FR_RESABS) {
      oneCircle = false;
    }
  }

  if (!oneCircle && n <= 1) return 0;
  face.SetFilletState(1);
  face.SetTopolType(CflVertexBlend);
  // The edge test may have labelled springs on this face. They are cleared because it now counts
  // as a vertex blend, while its crosses stay.
  for (const CflCoedge& coedge : outer) {
    if (coedge.GetType() == CflCoedgeSpring) coedge.SetType(CflCoedgeNone);
  }
  (void)CflNotify(FRCFLCallBackRows::CFL_POST_FILLET_RECOG, TagData(face.Tag()));
  return 1;
}

bool CflFilletRecognizer::IsMitreEdge(const CflCoedge& coedge) const {
  if (coedge.GetType() == CflCoedgeMitre) return true;
  const MOD_COEDGE c = coedge.GetCoedge();
  const MOD_COEDGE p = c.partner();
  if (c.isNULL() || p.isNULL()) return false;
  const auto tangentAt = [](const FRUnitVector& a, const FRUnitVector& b) {
    return std::atan2((a * b).len(), Clamp1(a % b)) < CflGlobals::GetTangentTol();
  };
  // The face normals at the coedge's ends and at the partner's, which meet the same vertices
  // the other way round.
  double c0 = 0.0, c1 = 0.0, p0 = 0.0, p1 = 0.0;
  (void)c.start_end_params_pos(&c0, &c1, nullptr, nullptr);
  (void)p.start_end_params_pos(&p0, &p1, nullptr, nullptr);
  const auto normalAt = [](const MOD_COEDGE& e, double t, bool start) {
    FRUnitVector n;
    if (!fr::blends::CoedgeFaceNormal(e, t, n)) n = start ? e.start_norm() : e.end_norm();
    return n;
  };
  const bool atStart = tangentAt(normalAt(c, c0, true), normalAt(p, p1, false));
  const bool atEnd = tangentAt(normalAt(c, c1, false), normalAt(p, p0, true));
  // A mitre is smooth at exactly one end, where the two blends run together. Smooth at both ends
  // or at neither, the edge is something else.
  if (atStart == atEnd) return false;
  const CflCoedge partner = coedge.GetPartner();
  // The coedges are compared at the smooth end. The partner runs the other way, so the one before
  // this coedge meets the one after the partner, and both must be springs.
  const CflCoedge own = atStart ? coedge.GetPrevious() : coedge.GetNext();
  const CflCoedge other = atStart ? partner.GetNext() : partner.GetPrevious();
  return own.GetType() == CflCoedgeSpring && other.GetType() == CflCoedgeSpring;
}

namespace {

// The coedge beyond a run step: the neighbour in the given direction, or across a cross
// edge the coedge after it on the neighbouring blend.
CflCoedge StepAlong(const CflCoedge& coedge, bool forward) {
  CflCoedge next = forward ? coedge.GetNext() : coedge.GetPrevious();
  if (next.GetType() == CflCoedgeCross) {
    const CflCoedge across = next.GetPartner();
    next = forward ? across.GetNext() : across.GetPrevious();
  }
  return next;
}

}  // namespace

// Follows marked springs across neighbouring blends and hands whole runs to the face on the other
// side. Runs it cannot settle keep their marks for the caller.
void CflFilletRecognizer::ReleaseSignChangeRuns(const CflCoedgeList& marked,
                                                int candidateCount) const {
  for (const CflCoedge& start : marked) {
    // An earlier run may already have taken in this coedge and cleared its mark.
    if (!start.IsMarked()) continue;
    const CflCoedge u = start.GetPartner();
    int orientation = -1;
    if (start.GetPrevious().GetType() == CflCoedgeCross && u.GetNext().GetType() == CflCoedgeSpring) {
      orientation = 1;
    } else if (start.GetNext().GetType() == CflCoedgeCross &&
               u.GetPrevious().GetType() == CflCoedgeSpring) {
      orientation = 0;
    } else {
      continue;
    }
    const CflSurfacePoint* sp = PointOf(start);
    const CflCoedge crossSide = orientation == 1 ? start.GetPrevious() : start.GetNext();
    const MOD_FACE own = start.GetCoedge().owner_face();
    const MOD_FACE blendAcross = crossSide.GetCoedge().owner_face_partner();
    // Where the across curvature is not positive and the blend beyond the cross has the same
    // geometry, this coedge becomes a curved support, and so do the smooth supports of the blends
    // beyond this face's crosses.
    if (sp && sp->GetAcrossCurvature() <= 0.0 && !blendAcross.isNULL() &&
        own.geometry_is_same(blendAcross)) {
      start.SetType(CflCoedgeCurvedSupport);
      start.SetMark(0);
      CflCoedgeList crosses;
      CflFace::FromFace(own).GetOuterLoopCoedgesOfType(CflCoedgeCross, crosses);
      for (const CflCoedge& cross : crosses) {
        CflCoedgeList supports;
        CflFace::FromFace(cross.GetCoedge().owner_face_partner())
            .GetOuterLoopCoedgesOfType(CflCoedgeSmoothSupport, supports);
        for (const CflCoedge& support : supports) support.SetType(CflCoedgeCurvedSupport);
      }
      continue;
    }

    const bool forward = orientation == 1;
    CflCoedgeList run;
    CflCoedge m = start;
    CflCoedge w = u;
    // The two sides are walked in opposite directions while they remain partners. The step limit
    // ends the walk on a closed ring, and as marked coedges come from the candidates, the run
    // holds at least its start.
    for (int steps = 0; steps < candidateCount; ++steps) {
      run.push_back(m);
      m = StepAlong(m, forward);
      w = StepAlong(w, !forward);
      if (m.Tag() == 0 || w.Tag() == 0 || m.GetPartner() != w) break;
    }
    const CflCoedge firstPartner = run.front().GetPartner();
    const CflCoedge lastPartner = run.back().GetPartner();
    // x and y are the partner side's coedges just beyond the two ends of the run. If they share a
    // face, a smooth non-spring y, or springs on different sides, leave the run marked.
    const CflCoedge x = forward ? firstPartner.GetNext() : firstPartner.GetPrevious();
    const CflCoedge y = forward ? lastPartner.GetPrevious() : lastPartner.GetNext();
    if (x.Tag() != 0 && y.Tag() != 0 &&
        x.GetCoedge().owner_face().data() == y.GetCoedge().owner_face().data()) {
      if (y.GetType() != CflCoedgeSpring && y.IsTangent()) continue;
      if (x.GetType() == CflCoedgeSpring && y.GetType() == CflCoedgeSpring &&
          x.GetSpringSide() != y.GetSpringSide()) {
        continue;
      }
    }
    for (const CflCoedge& member : run) {
      member.SetType(CflCoedgeOppositeSpring);
      member.GetPartner().SetType(CflCoedgeCurvedSupport);
      member.SetMark(0);
    }
  }
}

void CflFilletRecognizer::PostProcess(int, CflFaceList& candidates) {
  // Mitres are settled first, because their test reads spring labels that the steps below may
  // change.
  for (const CflFace& face : candidates) {
    CflCoedgeList outer;
    face.GetOuterLoopCoedges(outer);
    for (const CflCoedge& coedge : outer) {
      if (!coedge.IsTangent() && IsMitreEdge(coedge)) coedge.SetMitre();
    }
  }

  CflCoedgeList marked;
  for (const CflFace& face : candidates) {
    CflCoedgeList outer;
    face.GetOuterLoopCoedges(outer);
    for (const CflCoedge& coedge : outer) {
      if (coedge.IsMarked()) marked.push_back(coedge);
    }
  }
  ReleaseSignChangeRuns(marked, static_cast<int>(candidates.size()));

  for (const CflCoedge& m : marked) {
    // The list was gathered before the runs were released, so the mark has to be checked again.
    if (!m.IsMarked()) continue;
    const CflCoedge u = m.GetPartner();
    const CflFace across = CflFace::FromFace(m.GetCoedge().owner_face_partner());
    const int mt = m.GetType();
    const int ut = u.GetType();
    if ((u.GetNext().GetType() == CflCoedgeCross || u.GetPrevious().GetType() == CflCoedgeCross) &&
        mt == CflCoedgeSpring && ut == CflCoedgeCurvedSupport) {
      m.SetType(CflCoedgeOppositeSpring);
      u.SetType(CflCoedgeCurvedSupport);
    } else if (mt == CflCoedgeSmoothSupport && ut == CflCoedgeCurvedSupport) {
      m.SetType(CflCoedgeOppositeSpring);
    } else if ((mt == CflCoedgeSmoothSupport || mt == CflCoedgeCurvedSupport) &&
               ut == CflCoedgeNone && across.IsFillet()) {
      m.SetType(CflCoedgeOppositeSpring);
    } else if (mt == CflCoedgeCurvedSupport && !across.IsFillet()) {
      // Beside a face that is no fillet, the corrected angle decides: 90 degrees plus a correction
      // of 30 stays a spring under a limit of 120 or more, and becomes a smooth support under a
      // smaller one.
      const double angle = m.GetFace().GetBlendAngle();
      m.SetType(CorrectionAngle(m, angle) + angle <= m_controls.GetMaxAngleIsolated()
                    ? CflCoedgeSpring
                    : CflCoedgeSmoothSupport);
    } else {
      // Combinations not matched above keep both their type and their mark.
      continue;
    }
    m.SetMark(0);
  }
}
