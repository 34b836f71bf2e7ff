/*
 * Tests whether a recognised chamfer or fillet disturbs the geometry around it. One test looks at
 * the blend face itself, for inner loops and, unless it is a chamfer, for corners where its
 * outline turns inwards beside a spring. The other takes each remaining sharp edge of the face,
 * works out how far the blend lies from the sharp corner it replaces, and compares that offset
 * with the room on the neighbouring face. The per-edge test and the offset methods use the feature
 * without checking it, so they must be reached through IsIntruding, which does.
 */
#include "blends/CflFeatureTest.h"

#include "base/geometry/FRConstants.h"
#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRNotificationHub.h"
#include "blends/CflControls.h"
#include "blends/CflFaceAttrib.h"
#include "blends/detail/CflCoedgeParams.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "geomutil/FRCoedgeUtil.h"
#include "geomutil/FREdgeUtil.h"
#include "modeler/attributes/DELFAS_ATTRIBUTE.h"
#include "modeler/operations/MilIntersectors.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <memory>

namespace {

// The value the intrusion test's angles are compared with.
constexpr double kPi = 3.1415926535898;

// Tag 0 stands for no entity and never matches, even if the list holds it.
bool InList(const AFRList<int>& list, int tag) { return tag != 0 && list.find(tag); }

// The tangent at the coedge's start and end parameters.
bool EndTangents(const MOD_COEDGE& coedge, FRUnitVector& start, FRUnitVector& end) {
  const MILCoEdge mil(coedge.data());
  double t0 = 0.0;
  double t1 = 0.0;
  if (mil.GetStartEndParamsPos(&t0, &t1, nullptr, nullptr).GetStatus() != MIL_STATUS_OK) {
    return false;
  }
  return mil.GetParamInfo2(t0, nullptr, &start, nullptr).GetStatus() == MIL_STATUS_OK &&
         mil.GetParamInfo2(t1, nullptr, &end, nullptr).GetStatus() == MIL_STATUS_OK;
}

// 1 unless the planar face across the coedge is bounded beside it by a line and a circle
// whose intersection lies off that face.
int NeighbourEdgesMeetOnFace(const MOD_COEDGE& coedge) {
  // Answers 1 whenever the test does not apply or cannot be made, so only a proven miss makes the
  // caller report an intrusion.
  const MOD_COEDGE p = coedge.partner();
  if (p.isNULL()) return 1;
  const MOD_FACE face = p.owner_face();
  mil_surf_type type = mil_surf_unknown;
  int simplified = 0;
  if (!face.surf_type(type, simplified) || type != mil_surf_plane) return 1;
  // The edges on either side of the partner in its own loop, that is, those bounding the far face
  // next to the blend.
  const MOD_EDGE e1 = p.previous().edge();
  const MOD_EDGE e2 = p.next().edge();
  const mil_curve_type k1 = e1.analytic_type();
  const mil_curve_type k2 = e2.analytic_type();
  const bool lineAndCircle = (k1 == mil_curve_line && k2 == mil_curve_circle) ||
                             (k1 == mil_curve_circle && k2 == mil_curve_line);
  if (!lineAndCircle) return 1;
  int count = 0;
  FRPosition* points = nullptr;
  if (!MilIntersectors().IntersectCurveWithCurve(e1.geometry(), e2.geometry(), count, points)) {
    return 1;
  }
  // Takes over the array the intersector allocated, so it is freed on both returns below.
  const std::unique_ptr<FRPosition[]> owned(points);
  // One intersection on the face is enough; if the curves do not meet at all, the loop is skipped
  // and the answer is 0.
  for (int i = 0; i < count; ++i) {
    if (face.isOnFace(owned[i], 0)) return 1;
  }
  return 0;
}

}  // namespace

int CflFeatureTest::IsInteracting() const {
  if (!m_feature || !m_feature->GetFeatureData()) return 0;
  const CflFeatureData& data = *m_feature->GetFeatureData();
  AFRList<int> springs(data.GetSpringCoedges1());
  springs.push(data.GetSpringCoedges2());
  const MOD_FACE face(data.GetFace());
  // Applies to chamfers and fillets alike; the corner test further down is not run for chamfers.
  if (face.num_internal_loops() >= 1 && face.num_loops() > 1) return 1;
  if (m_feature->GetType() == CflChamfer) return 0;

  MODENT_LIST outer;
  CflGetOuterLoopCoedges(face, outer);
  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_COEDGE c(outer.get(i));
    const MOD_COEDGE n = c.next();
    if (!InList(springs, c.data()) && !InList(springs, n.data())) continue;
    // Both coedges border the same face, so the outline does not pass from one neighbour to
    // another here.
    if (c.owner_face_partner().data() == n.owner_face_partner().data()) continue;
    const MILCoEdge cm(c.data());
    const MILCoEdge nm(n.data());
    double c0 = 0.0, c1 = 0.0, n0 = 0.0, n1 = 0.0;
    if (cm.GetStartEndParamsPos(&c0, &c1, nullptr, nullptr).GetStatus() != MIL_STATUS_OK ||
        nm.GetStartEndParamsPos(&n0, &n1, nullptr, nullptr).GetStatus() != MIL_STATUS_OK) {
      continue;
    }
    FRUnitVector t1, t2, normal;
    // Both tangents belong to the shared vertex: the end of c and the start of n.
    if (cm.GetParamInfo2(c1, nullptr, &t1, nullptr).GetStatus() != MIL_STATUS_OK ||
        nm.GetParamInfo2(n0, nullptr, &t2, nullptr).GetStatus() != MIL_STATUS_OK) {
      continue;
    }
    // The modeler's own normal is only the fallback; when neither can be had, the corner is
    // skipped.
    if (!fr::blends::CoedgeFaceNormal(c, c1, normal) &&
        cm.GetParamInfo2(c1, nullptr, nullptr, &normal).GetStatus() != MIL_STATUS_OK) {
      continue;
    }
    // The cross product of two unit tangents has the sine of the turning angle as its length, so a
    // short one means there is no clear corner to judge.
    const FRVector turn = t1 * t2;
    if (turn.len() < CflGlobals::GetTangentTol()) continue;
    // Negative when the loop turns clockwise about the normal. With the normal along z, going from
    // +x to -y gives -1 and reports an interaction; going from +x to +y gives +1 and passes.
    if (turn % normal <= -FR_RESABS) return 1;
  }
  return 0;
}

int CflFeatureTest::IsIntruding() const {
  if (!m_feature || !m_feature->GetFeatureData() || !m_feature->GetGeom()) return 0;
  const CflAngleType angleType = m_feature->GetGeom()->GetAngleType();
  if (angleType == CflAngleNotDefined) return 0;
  CflFeatureData& data = *m_feature->GetFeatureData();
  MODENT_LIST coedges;
  CflGetAllLoopCoedges(MOD_FACE(data.GetFace()), coedges);
  FREdgeUtil edgeUtil;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    // The blend's own cross and spring coedges are left out; only the other edges of its face can
    // be intruded upon.
    const int tag = coedges.get(i);
    if (InList(data.GetCrossCoedges(), tag) || InList(data.GetSpringCoedges1(), tag) ||
        InList(data.GetSpringCoedges2(), tag)) {
      continue;
    }
    const MOD_COEDGE c(tag);
    if (edgeUtil.IsSmooth(c.edge())) continue;
    const mil_ed_convexity convexity = c.edge_mid_convexity();
    // An undetermined convexity is counted as convex.
    const bool convex = convexity == MIL_EDGE_CONVEX || convexity == MIL_EDGE_SMOOTH_CONVEX ||
                        convexity == MIL_EDGE_KNIFE_CONVEX || convexity == MIL_EDGE_UNDETERMINED;
    // Blends of non-negative size intrude past concave edges, negative ones past convex.
    if (convex != (angleType == CflAngleNegative)) continue;
    if (IsCoedgeIntruding(tag)) return 1;
  }
  return 0;
}

int CflFeatureTest::IsCoedgeIntruding(int tag) const {
  const MOD_COEDGE c(tag);
  const MOD_FACE owner = c.owner_face();
  // Only sends a notification for faces that carry the debug attribute; the result does not depend
  // on it.
  if (query_debug_attrib(MILFace(owner.data()))) {
    afr_notify_application(FRCommonCallBack.MessageCode(FRCommonCallBackRows::DEBUG_APPLICATION),
                           nullptr);
  }
  double offset = 0.0;
  if (m_feature->GetType() == CflChamfer) {
    offset = ChamferOffset();
  } else if (m_feature->GetType() == CflFillet) {
    offset = FilletOffset(tag);
  } else {
    return 0;
  }
  // The offset methods return exactly 0.0 when there is no corner to reach, so the plain
  // comparison is enough.
  if (offset == 0.0) return 0;

  const MOD_COEDGE p = c.partner();
  if (p.isNULL()) return 0;
  FRCoedgeUtil util;
  MODENT_LIST facing;
  util.GetOppositeFacingCoedges(p, &facing, 1);
  MODENT_LIST candidates;
  for (int i = 0; i < facing.num_ents(); ++i) {
    const int f = facing.get(i);
    // The coedges next to the partner touch it at a vertex, so their distance would be zero and
    // almost any offset would seem to exceed it.
    if (f != p.next().data() && f != p.previous().data()) candidates.push(f);
  }
  if (candidates.num_ents() == 0) return 0;
  double distance = -1.0;
  FRPosition closest;
  (void)util.GetClosestCoedgeIn3D(p, candidates, &distance, &closest);
  const FRPosition middle = c.mid_pos();
  const FRUnitVector normal = c.mid_norm();
  const FRUnitVector towards = normalise(middle - closest);
  // The part of the offset that points along the line to the closest coedge; the comparison drops
  // its sign. An offset of 2 at 60 degrees to that line reaches 1, which intrudes at a distance of
  // 0.8 but not at 1.5. Reaching the coedge exactly is still allowed.
  const double reach = offset * (normal % towards);
  if (std::fabs(reach) - FR_RESABS > std::fabs(distance)) return 1;

  const CflFeatureData* data = m_feature->GetFeatureData();
  // The neighbour test below is skipped as soon as either support is smooth or an opposite spring.
  const auto steep = [](CflCoedgeType type) {
    return type == CflCoedgeSmoothSupport || type == CflCoedgeOppositeSpring;
  };
  if (data && !steep(data->GetSupportCoedgeType1()) && !steep(data->GetSupportCoedgeType2()) &&
      NeighbourEdgesMeetOnFace(c) == 0) {
    return 1;
  }
  return 0;
}

double CflFeatureTest::ChamferOffset() const {
  const CflGeom* geom = m_feature->GetGeom();
  // The type check must come before the cast, which is unchecked.
  if (!geom || geom->GetType() != CflEdgeChamferType) return 0.0;
  const auto* chamfer = static_cast<const CflEdgeChamfer*>(geom);
  const double t1 = std::tan(chamfer->GetAngle1());
  const double t2 = std::tan(chamfer->GetAngle2());
  // Supports at equal and opposite angles, or a support at no angle, have no corner to
  // reach: no offset.
  if (std::fabs(t1) < FR_RESNOR || std::fabs(t2) < FR_RESNOR) return 0.0;
  // The width is the base of a triangle with the two angles at its ends, and the offset is its
  // height h, since width = h / tan1 + h / tan2. A width of 2 with two angles of 45 degrees gives
  // 2 / (1 + 1) = 1.
  const double sum = 1.0 / t1 + 1.0 / t2;
  if (std::fabs(sum) < FR_RESNOR) return 0.0;
  return chamfer->GetWidth() / sum;
}

// Distance from the middle of the arc to the corner where its end tangents meet, r / cos(angle /
// 2) - r. A radius of 10 over 90 degrees gives about 4.14.
double CflFeatureTest::FilletOffset(int tag) const {
  const CflGeom* geom = m_feature->GetGeom();
  double radius = 0.0;
  double angle = 0.0;
  if (geom && geom->GetType() == CflConstEdgeFilletType) {
    radius = static_cast<const CflConstEdgeFillet*>(geom)->GetRadius();
    angle = static_cast<const CflConstEdgeFillet*>(geom)->GetAngle();
  } else if (geom && geom->GetType() == CflVertexFilletType) {
    radius = static_cast<const CflVertexFillet*>(geom)->GetRadius();
  }
  // Vertex fillets bring no angle, so it is taken between the tangents at the two ends of the
  // coedge, from 0 to pi. If those cannot be read the angle stays 0, the offset becomes 0 and the
  // edge is not reported.
  if (angle == 0.0) {
    FRUnitVector t0, t1;
    if (EndTangents(MOD_COEDGE(tag), t0, t1)) angle = std::atan2((t0 * t1).len(), t0 % t1);
  }
  // At a half turn the end tangents are parallel and never meet, and the cosine below would be
  // practically zero.
  if (angle > kPi - FR_RESABS && angle < kPi + FR_RESABS) return 0.0;
  return (1.0 / std::cos(angle / 2.0) - 1.0) * radius;
}
