/*
 * Works out, for each coedge of a face's boundary, how its edge and its two end vertices bend and
 * which face lies across once chamfers and fillets are looked through. Kernel readings are made on
 * first use and kept in the record until one of the Forget methods drops them, and an edge's
 * convexity is shared with the partner record. Vertex convexity combines the edges that meet at
 * the vertex, or the turn of the boundary there, and computing it also sets the curvature marks
 * that the concave and blend tests read. Loops and partners must therefore be linked before
 * vertices are asked for.
 */
#include "core/AfrCoedge.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRParBox.h"
#include "base/geometry/FRVector.h"
#include "core/AfrCflData.h"
#include "core/AfrFace.h"
#include "core/AfrLoop.h"
#include "core/control/AfrControls.h"
#include "geomutil/FREdgeUtil.h"
#include "geomutil/FRVertexUtil.h"
#include "kernel/fr_kernel_fin.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>

namespace {
// The turn angle's pi as the core has always written it.
constexpr double kPi = 3.14159265358979;

int CountConcave(AFR_CONVEXITY a, AFR_CONVEXITY b, AFR_CONVEXITY c) {
  return (a == CONCAVE) + (b == CONCAVE) + (c == CONCAVE);
}

// Shifts a parameter difference across the seam of a periodic direction: a jump of more
// than half the range is the short way round the other side.
double Unwrap(double d, double range) {
  // With a range of 6.28, a step of 6.0 becomes -0.28 and a step of -6.0 becomes 0.28. The
  // tolerance makes a jump of exactly half the range count as too long as well.
  if (std::fabs(d) > range / 2.0 - FR_RESABS) return d <= FR_RESABS ? d + range : d - range;
  return d;
}

// The coedge's start, middle and end in its face's parameters, read from the face's own curve
// of the edge: exact and cheap, where finding the points' parameters on a spline surface is a
// search. False when the face holds no such curve.
bool FinParams(const MOD_COEDGE& coedge, double uv0[2], double uvm[2], double uv1[2]) {
  double t0 = 0.0, t1 = 0.0;
  if (!coedge.start_end_params_pos(&t0, &t1, nullptr, nullptr)) return false;
  // The middle is halfway in the curve's parameter, not in length. On failure some outputs may
  // already be written, so callers must fill all three again.
  const double t[3] = {t0, 0.5 * (t0 + t1), t1};
  double* const out[3] = {uv0, uvm, uv1};
  for (int k = 0; k < 3; ++k) {
    PK_UV_t uv{};
    if (FR_KERNEL_FIN_eval_uv(coedge.data(), t[k], &uv) != PK_ERROR_no_errors) return false;
    out[k][0] = uv.param[0];
    out[k][1] = uv.param[1];
  }
  return true;
}
}  // namespace

// The answer is one of two values and UNKNOWN_ANGLE is neither, so records can use UNKNOWN_ANGLE
// to mean not read yet.
AFR_CONVEXITY ComputeEdgeConvexity(const MOD_COEDGE& coedge, double* angle) {
  double a = 0.0;
  const mil_ed_convexity cls = coedge.edge_mid_convexity(&a);
  if (angle) *angle = a;
  return MILIsConvexEdgeClass(cls) ? AFR_EDGE_CONVEX : AFR_EDGE_NOT_CONVEX;
}

int ComputeTurn(const FRVector& d1, const FRVector& d2, const FRVector& n) {
  // Parallel directions have no cross product to normalise, so they leave early as no turn.
  if (parallel(d1, d2) != 0) return 0;
  const FRUnitVector u = normalise(d1 * d2);
  // With the normal along +z, going from +x to +y gives a product of 1 and answers 0, while +x to
  // -y gives -1 and answers 1. Callers take 1 as concave.
  return u % n <= FR_RESABS ? 1 : 0;
}

AFR_COEDGE::AFR_COEDGE(const MOD_COEDGE& coedge, AFR_COEDGE* previous, AFR_COEDGE* next,
                       AFR_CONVEXITY edgeConvexity)
    : m_coedge(coedge), m_previous(previous), m_next(next), m_edgeConvexity(edgeConvexity) {
  // The record hooks itself between its neighbours, replacing the links they had. Null neighbours
  // leave that end open.
  if (previous) previous->m_next = this;
  if (next) next->m_previous = this;
}

struct AFR_COEDGE::Samples {
  unsigned have = 0;  // bit 0: mid position; bit 10: the range; bit i: tenth i
  double t0 = 0.0, t1 = 0.0;
  FRPosition mid;
  FRPosition tenth[10];
};

// Defined here because m_samples can be destroyed only where Samples is a complete type.
AFR_COEDGE::~AFR_COEDGE() = default;

AFR_COEDGE::Samples& AFR_COEDGE::SamplesOf() {
  if (!m_samples) m_samples = std::make_unique<Samples>();
  return *m_samples;
}

const FRPosition& AFR_COEDGE::GetMidPos() {
  Samples& s = SamplesOf();
  if (!(s.have & 1u)) {
    s.mid = m_coedge.mid_pos();
    s.have |= 1u;
  }
  return s.mid;
}

// i must run from 1 to 9: bit 0 marks the mid position and bit 10 the range, so 0 and 10 would
// clash with them. For a range of 0 to 2, i = 5 reads the point at 1.0. The reference lasts until
// ForgetReadings.
const FRPosition& AFR_COEDGE::GetTenthPos(int i) {
  Samples& s = SamplesOf();
  if (!(s.have & (1u << 10))) {
    (void)m_coedge.start_end_params_pos(&s.t0, &s.t1, nullptr, nullptr);
    s.have |= 1u << 10;
  }
  if (!(s.have & (1u << i))) {
    s.tenth[i] = m_coedge.param_pos(s.t0 + i * (s.t1 - s.t0) / 10.0);
    s.have |= 1u << i;
  }
  return s.tenth[i];
}

void AFR_COEDGE::ForgetVertexReadings() {
  m_startConvexity = m_endConvexity = UNKNOWN_ANGLE;
  // The marks must go with the vertices: ComputeVertexConvexity sets them to 1 but does not take
  // them back.
  m_concaveCurvature = m_convexCurvature = 0;
}

// Both records of an edge must forget together, otherwise GetEdgeConvexity takes the old value
// back from the partner.
void AFR_COEDGE::ForgetReadings() {
  ForgetVertexReadings();
  m_edgeConvexity = UNKNOWN_ANGLE;
  m_edgeAngle = 0.0;
  m_read = 0;
  m_samples.reset();
}

AFR_FACE* AFR_COEDGE::GetFace() const { return m_loop ? m_loop->GetFace() : nullptr; }

AFR_FACE* AFR_COEDGE::GetFaceAcross() const {
  return m_partner && m_partner->m_loop ? m_partner->m_loop->GetFace() : nullptr;
}

AFR_CONVEXITY AFR_COEDGE::GetEdgeConvexity(double* angle) {
  if (m_edgeConvexity == UNKNOWN_ANGLE && m_partner) {
    m_edgeConvexity = m_partner->m_edgeConvexity;
    m_edgeAngle = m_partner->m_edgeAngle;
  }
  if (m_edgeConvexity == UNKNOWN_ANGLE) {
    m_edgeConvexity = ComputeEdgeConvexity(m_coedge, &m_edgeAngle);
    // Handing the result to the partner saves the second kernel reading and keeps both sides of
    // the edge in agreement.
    if (m_partner) {
      m_partner->m_edgeConvexity = m_edgeConvexity;
      m_partner->m_edgeAngle = m_edgeAngle;
    }
  }
  if (angle) *angle = m_edgeAngle;
  return m_edgeConvexity;
}

AFR_FACE* AFR_COEDGE::GetEffectiveFaceAcross() const {
  AFR_FACE* across = GetFaceAcross();
  if (!across) return nullptr;
  AFR_FACE* result = across;
  if (across->IsCflMarked()) {
    AFR_Lin_List beyond;
    across->GetFacesAcrossBlend(GetFace(), beyond);
    // Starting from null means a blend that leads nowhere gives no face. Just the first face
    // beyond is tried, and if that is a blend too the answer stays null, so at most one blend is
    // looked through.
    result = nullptr;
    if (beyond.num_entry() > 0) {
      auto* first = static_cast<AFR_FACE*>(beyond[0]);
      if (first && !first->IsCflMarked()) result = first;
    }
  }
  return result && !result->GetFace().isNULL() ? result : nullptr;
}

int AFR_COEDGE::IsSkipped() const {
  return fr::core::FilletedFeatureOn() && !GetEffectiveFaceAcross() ? 1 : 0;
}

AFR_COEDGE* AFR_COEDGE::GetEffectiveNext() const {
  for (AFR_COEDGE* r = m_next; r; r = r->m_next) {
    // Coming back to this record ends the walk even if it is skipped itself. A loop whose other
    // records are all skipped thus returns its start instead of running on.
    if (r == this || !r->IsSkipped()) return r;
  }
  return nullptr;
}

AFR_COEDGE* AFR_COEDGE::GetEffectivePrevious() const {
  for (AFR_COEDGE* r = m_previous; r; r = r->m_previous) {
    if (r == this || !r->IsSkipped()) return r;
  }
  return nullptr;
}

// A blend across, or else the blend this record lies on, answers for the edge. In those cases
// angle is not written, so callers must not read it unless they set it first.
AFR_CONVEXITY AFR_COEDGE::GetEffectiveConvexity(double* angle) {
  AFR_FACE* across = GetFaceAcross();
  if (across && across->IsCflMarked()) return across->GetCflConvexity();
  AFR_FACE* own = GetFace();
  if (own && own->IsCflMarked()) return own->GetCflConvexity();
  return GetEdgeConvexity(angle);
}

AFR_COEDGE* AFR_COEDGE::GetEffectivePartner() const {
  AFR_FACE* across = GetFaceAcross();
  if (!across) return nullptr;
  if (!across->IsCflMarked()) return m_partner;
  AFR_FACE* beyond = GetEffectiveFaceAcross();
  if (!beyond || !beyond->GetLoops() || !beyond->GetLoops()->GetFirst()) return nullptr;
  AFR_LOOP* loop = beyond->GetLoops();
  // The search stays in the first loop of the face beyond and wants the record that faces the same
  // blend. The edge count bounds the walk, which has no other stop on a closed ring.
  const int n = loop->GetLoop().num_edges();
  AFR_COEDGE* r = loop->GetFirst();
  for (int i = 0; i < n && r; ++i, r = r->m_next) {
    if (r->GetFaceAcross() == across) return r;
  }
  return nullptr;
}

AFR_CONVEXITY AFR_COEDGE::GetStartVertexConvexity() {
  if (m_startConvexity == UNKNOWN_ANGLE) ComputeVertexConvexities();
  return m_startConvexity;
}

AFR_CONVEXITY AFR_COEDGE::GetEndVertexConvexity() {
  if (m_endConvexity == UNKNOWN_ANGLE) ComputeVertexConvexities();
  return m_endConvexity;
}

void AFR_COEDGE::ComputeVertexConvexities() {
  // Without a partner both ends stay unknown and the next request tries again, so asking before
  // the partners are linked does no lasting harm.
  if (!m_partner) return;
  if (m_startConvexity == UNKNOWN_ANGLE) m_startConvexity = ComputeVertexConvexity(m_previous);
  if (m_endConvexity == UNKNOWN_ANGLE) m_endConvexity = ComputeVertexConvexity(m_next);
}

namespace {
// The slot, filled by ask the first time its bit is missing from read.
template <class T, class Ask>
const T& AskOnce(unsigned& read, unsigned bit, T& slot, Ask ask) {
  if (!(read & bit)) {
    slot = ask();
    read |= bit;
  }
  return slot;
}
}  // namespace

const FRUnitVector& AFR_COEDGE::StartDir() {
  return AskOnce(m_read, kStartDir, m_startDir, [&] { return m_coedge.start_dir(); });
}

const FRUnitVector& AFR_COEDGE::EndDir() {
  return AskOnce(m_read, kEndDir, m_endDir, [&] { return m_coedge.end_dir(); });
}

const FRUnitVector& AFR_COEDGE::StartNorm() {
  return AskOnce(m_read, kStartNorm, m_startNorm, [&] { return m_coedge.start_norm(); });
}

const FRUnitVector& AFR_COEDGE::EndNorm() {
  return AskOnce(m_read, kEndNorm, m_endNorm, [&] { return m_coedge.end_norm(); });
}

mil_curve_type AFR_COEDGE::CurveType() {
  return AskOnce(m_read, kCurve, m_curveType, [&] { return m_coedge.curve_type(); });
}

int AFR_COEDGE::OwnSurfaceType() {
  return AskOnce(m_read, kSurface, m_ownSurfaceType,
                 [&] { return static_cast<int>(m_coedge.owner_face().geometry().type()); });
}

// One slot serves both modes, so a record must be asked with the same planar value each time; the
// caller chooses by the face's surface type. The signs differ: a planar 1 is a concave bend, a
// curved -1 is.
int AFR_COEDGE::OwnBend(bool planar) {
  if (m_read & kBend) return m_bend;
  // Marked as read before the work is done, so a curve whose parameters cannot be found keeps 0
  // and is not searched for again.
  m_read |= kBend;
  m_bend = 0;
  if (planar) {
    const FRPosition p0 = m_coedge.start_pos(), pm = m_coedge.mid_pos(), p1 = m_coedge.end_pos();
    const FRUnitVector d1 = normalise(pm - p0), d2 = normalise(p1 - pm);
    m_bend = ComputeTurn(d1, d2, m_coedge.mid_norm()) ? 1 : -1;
    return m_bend;
  }
  const MOD_FACE ownFace = m_coedge.owner_face();
  const MOD_SURFACE surface = ownFace.geometry();
  double uv0[2], uvm[2], uv1[2];
  if (FinParams(m_coedge, uv0, uvm, uv1) ||
      (surface.param(m_coedge.start_pos(), uv0) && surface.param(m_coedge.mid_pos(), uvm) &&
       surface.param(m_coedge.end_pos(), uv1))) {
    FRParBox range;
    (void)surface.getUVRange(range);
    const double ur = range.u_range().length(), vr = range.v_range().length();
    const double g1u = Unwrap(uvm[0] - uv0[0], ur), g1v = Unwrap(uvm[1] - uv0[1], vr);
    const double g2u = Unwrap(uv1[0] - uvm[0], ur), g2v = Unwrap(uv1[1] - uvm[1], vr);
    // Cross product of the two steps in the parameter plane: (1, 0) then (0, 1) gives 1, a left
    // turn. A face whose sense is 0 runs against its surface, so the sign is turned round.
    double c = g1u * g2v - g1v * g2u;
    if (ownFace.sense() == 0) c = -c;
    m_bend = c < -FR_RESABS ? -1 : c > FR_RESABS ? 1 : 0;
  }
  return m_bend;
}

AFR_CONVEXITY AFR_COEDGE::ComputeVertexConvexity(AFR_COEDGE* q) {
  if (!q) return UNKNOWN_ANGLE;
  AFR_FACE* a = GetFaceAcross();
  AFR_FACE* b = q->GetFaceAcross();
  if (!a || !b) return UNKNOWN_ANGLE;
  // The same face lies across both edges, so there is no face pair to compare and the vertex
  // counts as convex.
  if (a == b) return CONVEX;

  const bool qIsPrevious = q == m_previous;
  const AFR_CONVEXITY e0 = GetEdgeConvexity();
  const AFR_CONVEXITY e1 = q->GetEdgeConvexity();
  AFR_CONVEXITY e2 = GetFacePairConvexity(a, b);

  if (e2 == UNKNOWN_ANGLE) {
    // The faces across share no edge: how the boundary turns at the vertex decides.
    if (m_coedge.isNULL() || q->m_coedge.isNULL()) return UNKNOWN_ANGLE;
    if (qIsPrevious) return ComputeTurn(q->EndDir(), StartDir(), StartNorm()) ? CONCAVE : CONVEX;
    return ComputeTurn(EndDir(), q->StartDir(), EndNorm()) ? CONCAVE : CONVEX;
  }

  const mil_curve_type t = CurveType();
  const int s = OwnSurfaceType();
  if (s == 0) {
    // Only a planar face's corner is decided by its edges' convexities; the surface
    // comparison only matters when it would change the pair's convexity.
    if (e0 == e1 && e2 != e0 && a->GetSurfaceType() == 0 &&
        a->GetFace().geometry_is_same(b->GetFace()))
      e2 = e0;
    AFR_CONVEXITY result = e2;
    // Example: at a pocket floor's corner all three edges are concave, so e2 flips to CONVEX. With
    // e0 and e1 concave and e2 convex the result is CONCAVE. With at most one concave edge e2
    // stands as it is.
    if (CountConcave(e0, e1, e2) > 1) {
      result = e2 == CONCAVE ? CONVEX : e2 == CONVEX ? CONCAVE : UNKNOWN_ANGLE;
    }
    if (t != 0) {
      // A curved edge of a planar face: which way it bends about the face normal.
      if (OwnBend(true) > 0) {
        if (result == CONVEX) m_concaveCurvature = 1;
      } else {
        m_convexCurvature = 1;
      }
    }
    return result;
  }

  AFR_CONVEXITY result = UNKNOWN_ANGLE;
  FRVector d1, d2, n;
  if (!qIsPrevious) {
    d1 = EndDir();
    d2 = q->StartDir();
    n = EndNorm();
  } else {
    d1 = q->EndDir();
    d2 = StartDir();
    n = q->EndNorm();
  }
  // Directions in line show no turn, so where two different faces lie across, the vertex itself is
  // asked. If that is undecided, ComputeTurn answers 0 for parallel directions and the result is
  // CONVEX.
  if (parallel(d1, d2) != 0 &&
      m_coedge.owner_face_partner().data() != q->m_coedge.owner_face_partner().data()) {
    const FRConvexity v = FRVertexUtil().GetVertexConvexity(m_coedge, q->m_coedge);
    result = v == FR_CONVEXITY_CONVEX    ? CONVEX
             : v == FR_CONVEXITY_CONCAVE ? CONCAVE
                                         : (ComputeTurn(d1, d2, n) ? CONCAVE : CONVEX);
  } else {
    result = ComputeTurn(d1, d2, n) ? CONCAVE : CONVEX;
  }

  if (t != 0 && a->GetSurfaceType() != 0) {
    // A curved edge of a curved face: which way it bends in the face's parameter plane.
    const int bend = OwnBend(false);
    if (bend < 0) {
      if (result == CONVEX) m_concaveCurvature = 1;
    } else if (bend > 0) {
      m_convexCurvature = 1;
    }
  }
  return result;
}

int AFR_COEDGE::IsConcaveMarked(AFR_COEDGE* record) {
  if (!record) return 0;
  // The vertex getters come first because they are what sets m_concaveCurvature; testing the mark
  // before them could read a stale 0.
  return record->GetStartVertexConvexity() == CONCAVE ||
                 record->GetEndVertexConvexity() == CONCAVE || record->m_concaveCurvature == 1
             ? 1
             : 0;
}

// Reads the concave mark without computing it, so the vertex convexities must have been asked for
// beforehand.
int AFR_COEDGE::IsBlendExplained() const {
  AFR_FACE* q = GetFaceAcross();
  AFR_FACE* r = GetFace();
  if (m_concaveCurvature != 1 || !q || !r || (!q->IsCflMarked() && !r->IsCflMarked())) return 0;
  if (q->IsCflMarked()) {
    const AFR_CFL_DATA* data = q->GetCflData();
    if (!data) return 1;
    // A blend across explains the bend unless this face is one of its supports, since a support's
    // edge along the blend is an ordinary side.
    return data->Side1().find(r) || data->Side2().find(r) ? 0 : 1;
  }
  const AFR_CFL_DATA* data = r->GetCflData();
  // Here the record lies on the blend itself, where the reverse holds: an edge to a support is
  // explained. Other neighbours explain it when their surface type is 0.
  if (data && (data->Side1().find(q) || data->Side2().find(q))) return 1;
  return q->GetSurfaceType() == 0 ? 1 : 0;
}

double AFR_COEDGE::GetTurnAngle() const {
  double angle = 0.0;
  if (m_next) (void)FRVector(m_coedge.end_dir()).angle(m_next->m_coedge.start_dir(), angle);
  // Going straight on gives pi and a right-angled corner gives half of it. Without a next record
  // the answer is also pi.
  return kPi - angle;
}

AFR_COEDGE* FindCommonCoedge(AFR_FACE* a, AFR_FACE* b, AFR_LOOP** loop) {
  if (loop) *loop = nullptr;
  if (!a || !b) return nullptr;
  for (AFR_LOOP* l = a->GetLoops(); l; l = l->GetNext()) {
    AFR_COEDGE* first = l->GetFirst();
    AFR_COEDGE* r = first;
    while (r) {
      // Compares the direct face across, not the one beyond a blend. Faces that share several
      // edges give the first met in loop order.
      if (r->GetFaceAcross() == b) {
        if (loop) *loop = l;
        return r;
      }
      r = r->GetNext();
      if (r == first) break;
    }
  }
  return nullptr;
}

AFR_CONVEXITY GetFacePairConvexity(AFR_FACE* a, AFR_FACE* b) {
  AFR_COEDGE* common = FindCommonCoedge(a, b);
  // UNKNOWN_ANGLE here means the faces share no edge, and ComputeVertexConvexity relies on it to
  // fall back to the turn at the vertex.
  return common ? common->GetEdgeConvexity() : UNKNOWN_ANGLE;
}

// Works on kernel faces and keeps nothing, so each call computes the convexity anew.
AFR_CONVEXITY GetKernelFacePairConvexity(const MOD_FACE& a, const MOD_FACE& b) {
  const MOD_COEDGE common = a.find_common_coedge(b);
  return common.isNULL() ? UNKNOWN_ANGLE : ComputeEdgeConvexity(common);
}
