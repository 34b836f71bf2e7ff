/*
 * Answers geometric questions about the boundary of a blend face, working in the (u, v) plane and
 * going to space for widths and circles. The searches and the side split turn each coedge's cached
 * middle point into a flat place and compare offsets and directions there. The two radius
 * functions ask the face's curvature which parameter runs across the blend, take three surface
 * points along it and fit a circle. Loop order and smooth continuation are read from the coedges
 * themselves, not from the cached points.
 */
#include "blends/CflBlendGeometry.h"

#include "base/geometry/FRConstants.h"
#include "blends/CflControls.h"
#include "blends/CflFaceAttrib.h"
#include "blends/detail/CflCoedgeParams.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"
#include "simplify/SimPointTests.h"

#include <cmath>

namespace {

// The tolerance every "beats the best so far" test of the (u, v) plane uses.
constexpr double kPlaneTol = 1e-11;

// A middle point in the (u, v) plane, held in 3D types with z = 0 for p so that the vector
// operators apply. valid stays false when the coedge has no usable middle point.
struct ParamPlace {
  FRPosition p;
  FRVector d;
  bool valid = false;
};

ParamPlace PlaceOf(const CflCoedge& coedge) {
  ParamPlace place;
  const CflSurfacePoint* sp = coedge.GetSurfacePoint();
  if (!sp || !sp->IsValid()) return place;
  place.p = FRPosition(sp->GetU(), sp->GetV(), 0.0);
  place.d = sp->GetParamDirection();
  place.valid = true;
  return place;
}

// The part of w across the line along d.
FRVector Across(const FRVector& w, const FRVector& d) { return w - (w % d) * d; }

// 1 when the section runs along u; other values are treated as along v, which is also the answer
// for a face without curvature data.
int CrossDirectionOf(const CflCoedge& coedge, double tolerance, int samples) {
  const CflFace face = CflFace::FromFace(coedge.GetCoedge().owner_face());
  const CflFaceCurvature* curvature = face.GetCurvature(tolerance, samples);
  return curvature ? curvature->GetCrossDirection() : 2;
}

int FitCircle(const FRPosition points[3], double& radius, FRPosition* centre, FRUnitVector* axis) {
  FRPosition c;
  FRVector radial;
  FRUnitVector normal;
  if (!simArePointsCircular(points, 3, c, radial, normal)) {
    radius = 0.0;
    return 0;
  }
  radius = radial.len();
  if (centre) *centre = c;
  if (axis) *axis = normal;
  return 1;
}

}  // namespace

int CflIsIsoParamCoedge(const CflCoedge& coedge) {
  const CflSurfacePoint* sp = coedge.GetSurfacePoint();
  if (!sp || !sp->IsValid()) return 0;
  // The cross product shrinks to zero as the parameter line's derivative and the tangent become
  // parallel, in either sense.
  const FRVector cross = sp->GetAlongParamDeriv() * sp->GetTangent();
  return cross.len() < CflGlobals::GetTangentTol() / 100.0 ? 1 : 0;
}

double CflFindFarthestCoedge(const CflCoedge& coedge, const CflCoedgeList& list,
                             CflCoedge& farthest) {
  const ParamPlace h = PlaceOf(coedge);
  const CflSurfacePoint* sp = coedge.GetSurfacePoint();
  if (!h.valid || !sp) return 0.0;
  double best = 0.0;
  FRPosition foot(0.0, 0.0, 0.0);
  // A copy, so that writing farthest cannot change the list being walked, should it be one of its
  // elements.
  const CflCoedgeList members(list);
  for (const CflCoedge& member : members) {
    const ParamPlace m = PlaceOf(member);
    if (!m.valid) continue;
    // With the handle at (0, 0) and unit direction (1, 0), a member at (3, 4) gives e = (0, 4):
    // distance 4 and foot (0, 4). The projection in Across holds for a unit direction only.
    const FRVector e = Across(m.p - h.p, h.d);
    const double d = e.len();
    // The margin keeps the earlier member when two are equally far up to rounding.
    if (d > best + kPlaneTol) {
      best = d;
      foot = h.p + e;
      farthest = member;
    }
  }
  FRPosition across;
  const MOD_SURFACE surface = coedge.GetCoedge().owner_face().geometry();
  if (!surface.evaluate(foot.x(), foot.y(), 0, 0, &across, nullptr, nullptr)) return 0.0;
  return (across - sp->GetPoint()).len();
}

int CflFindOppositeCoedge(const CflCoedge& coedge, const CflCoedgeList& list,
                          CflCoedge& opposite) {
  const ParamPlace h = PlaceOf(coedge);
  if (!h.valid) return 0;
  double best = 0.0;
  int found = 0;
  for (const CflCoedge& member : list) {
    const ParamPlace m = PlaceOf(member);
    if (!m.valid) continue;
    const double d = Across(m.p - h.p, h.d).len();
    // Opposed directions score positive: a dot product of -1 at distance 4 gives 4, one of -0.5 at
    // distance 6 only 3. A member running the same way scores below zero and cannot beat the
    // initial 0.
    const double value = -(m.d % h.d) * d;
    if (value > best + kPlaneTol) {
      best = value;
      opposite = member;
      found = 1;
    }
  }
  return found;
}

void CflSplitBySide(const CflCoedgeList& list, CflCoedgeList& side1, CflCoedgeList& side2) {
  if (list.empty()) return;
  const ParamPlace first = PlaceOf(list.front());
  for (const CflCoedge& member : list) {
    const ParamPlace m = PlaceOf(member);
    const double s = m.d % first.d;
    if (s > FR_RESABS) {
      side1.push_back(member);
    } else if (s < -FR_RESABS) {
      side2.push_back(member);
    }
  }
}

// In a loop A, B, C, D with start B, a list {A, D} is met in the order C, D, A and becomes {D, A}.
int CflOrderCoedgesFrom(CflCoedgeList& list, const CflCoedge& start) {
  CflCoedgeList work(list);
  const CflCoedgeList backup(list);
  list.clear();
  MOD_COEDGE c = start.GetCoedge();
  const int startTag = c.data();
  if (startTag == 0) {
    list = backup;
    return work.empty() ? 1 : 0;
  }
  while (true) {
    if (work.empty()) return 1;
    c = c.next();
    if (c.isNULL()) break;
    for (const CflCoedge& member : work) {
      if (member.Tag() == c.data()) {
        list.push_back(member);
        break;
      }
    }
    CflRemoveFromList(work, CflCoedge(nullptr, c));
    if (c.data() == startTag) break;
  }
  list = backup;
  return 0;
}

int CflCrossSectionRadiusAtCoedge(const CflCoedge& coedge, double tolerance, int samples,
                                  double& radius, FRPosition& point) {
  radius = 0.0;
  const MOD_COEDGE x = coedge.GetCoedge();
  if (x.isNULL()) return 0;
  const int dir = CrossDirectionOf(coedge, tolerance, samples);
  const MILCoEdge mil(x.data());
  double t0 = 0.0;
  double t1 = 0.0;
  if (mil.GetStartEndParamsPos(&t0, &t1, nullptr, nullptr).GetStatus() != MIL_STATUS_OK) return 0;
  const double t[3] = {t0, (t0 + t1) * 0.5, t1};
  double u[3];
  double v[3];
  for (int i = 0; i < 3; ++i) {
    double uv[2] = {0.0, 0.0};
    if (!fr::blends::CoedgeSurfaceParams(x, t[i], uv)) return 0;
    u[i] = uv[0];
    v[i] = uv[1];
  }
  const MOD_FACE face = x.owner_face();
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  if (!face.GetUVBounds(box)) return 0;
  double du[3];
  double dv[3];
  for (int i = 0; i < 3; ++i) {
    du[i] = CflBoundaryDistance(u[i], box[0], box[1]);
    dv[i] = CflBoundaryDistance(v[i], box[2], box[3]);
  }
  const int iu = CflIndexOfMinimum(du, 3);
  const int iv = CflIndexOfMinimum(dv, 3);
  // The sample nearest a parameter boundary sets the value held fixed. With dir 1, v samples 0.9,
  // 0.95 and 1.0 in bounds 0 to 1 have distances 0.1, 0.05 and 0, so all three points take v = 1.0
  // and keep their own u.
  for (int i = 0; i < 3; ++i) {
    if (dir == 1) {
      v[i] = v[iv];
    } else {
      u[i] = u[iu];
    }
  }
  const MOD_SURFACE surface = face.geometry();
  FRPosition q[3];
  for (int i = 0; i < 3; ++i) {
    if (!surface.eval_UVparam(u[i], v[i], &q[i], nullptr)) return 0;
  }
  // This sample kept both of its own parameters, so the point belongs to the coedge. It is set
  // even when the fit below fails.
  point = dir == 1 ? q[iv] : q[iu];
  return FitCircle(q, radius, nullptr, nullptr);
}

int CflCrossSectionRadiusAtPoint(const CflCoedge& coedge, double tolerance, int samples,
                                 const FRPosition& point, double& radius, FRPosition* centre,
                                 FRUnitVector* axis) {
  radius = 0.0;
  const MOD_COEDGE x = coedge.GetCoedge();
  if (x.isNULL()) return 0;
  const int dir = CrossDirectionOf(coedge, tolerance, samples);
  const MOD_FACE face = x.owner_face();
  const MOD_SURFACE surface = face.geometry();
  double uv[2] = {0.0, 0.0};
  if (!surface.param(point, uv)) return 0;
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  if (!face.GetUVBounds(box)) return 0;
  const double uMid = (box[0] + box[1]) * 0.5;
  const double vMid = (box[2] + box[3]) * 0.5;
  double u[3];
  double v[3];
  // The section spans the face's whole range in one parameter, with the other held at the point's
  // own value.
  if (dir == 1) {
    u[0] = box[0], u[1] = uMid, u[2] = box[1];
    v[0] = v[1] = v[2] = uv[1];
  } else {
    u[0] = u[1] = u[2] = uv[0];
    v[0] = box[2], v[1] = vMid, v[2] = box[3];
  }
  FRPosition q[3];
  for (int i = 0; i < 3; ++i) {
    if (!surface.eval_UVparam(u[i], v[i], &q[i], nullptr)) return 0;
  }
  return FitCircle(q, radius, centre, axis);
}

int CflIsSmoothContinuation(const MOD_COEDGE& first, const MOD_COEDGE& second) {
  if (first.isNULL() || second.isNULL()) return 0;
  MOD_COEDGE a = first;
  MOD_COEDGE b = second;
  // The tests below need a to come before b, so arguments given the other way round are swapped.
  if (a.next().data() == b.data()) {
    // already in loop order
  } else if (a.previous().data() == b.data()) {
    a = second;
    b = first;
  } else {
    return 0;
  }
  if (parallel(a.end_dir(), b.start_dir()) == 0) return 0;
  const int farA = a.owner_face_partner().data();
  const int farB = b.owner_face_partner().data();
  // Tag 0 stands for no far face, so two absent faces do not count as the same one.
  if (farA != 0 && farA == farB) return 1;
  const MOD_COEDGE pa = a.partner();
  const MOD_COEDGE pb = b.partner();
  if (pa.isNULL() || pb.isNULL()) return 0;
  // Partners run the other way, so the vertex shared by a and b is the start of pa and the end of
  // pb.
  if (parallel(pa.start_norm(), pb.end_norm()) != 1) return 0;
  const mil_ed_convexity ca = a.edge_end_convexity();
  const mil_ed_convexity cb = b.edge_start_convexity();
  // Without this, two undetermined edges would compare as equal.
  if (ca == MIL_EDGE_UNDETERMINED || cb == MIL_EDGE_UNDETERMINED) return 0;
  return ca == cb ? 1 : 0;
}

void CflCoedgeTagsToList(const CflCoedgeList& list, AFRList<int>& tags) {
  for (const CflCoedge& member : list) tags.push(member.Tag());
}

// For 0.9 between 0 and 1 the distances are 0.9 and 0.1, giving 0.1. A value outside the bounds
// also gets a positive distance.
double CflBoundaryDistance(double value, double bound1, double bound2) {
  return std::fmin(std::fabs(value - bound1), std::fabs(value - bound2));
}

int CflIndexOfMinimum(const double* values, int n) {
  int best = 0;
  for (int i = 1; i < n; ++i) {
    if (values[i] < values[best]) best = i;
  }
  return best;
}
