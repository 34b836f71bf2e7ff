/*
 * Finds the profile curves of revolved faces, compares axes and directions, and joins profile
 * segments into one chain. Much of the face and curve testing is forwarded to fr::turn::detail.
 * For a profile, an iso circle shows which surface parameter turns about the axis, the other
 * parameter gives the curve, and TfrGetProfileCurveInterval trims it to the face. The profiles are
 * placed in the plane y = 0 with z as the turning axis. Nothing is kept between calls, and a curve
 * handed out belongs to the caller, who must delete it.
 */
#include "turn/TfrProfileUtils.h"

#include "base/geometry/FRConstants.h"
#include "features/FRProfileSegment.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLSurface.h"
#include "turn/detail/SegmentEnds.h"
#include "turn/millturn/detail/TurnFaceTests.h"

#include <cmath>
#include <utility>

namespace detail = fr::turn::detail;

using fr::turn::SegmentEnd;
using fr::turn::SegmentStart;

namespace {

// Deletes the curves it holds when it goes.
struct CurvesGo {
  // Must not be copied, since both copies would delete the same curves.
  MOD_CURVE curves[2];
  ~CurvesGo() {
    for (const MOD_CURVE& c : curves) {
      if (!c.isNULL()) (void)c.delete_curve();
    }
  }
};

// The radius of the iso curve when it is a circle whose normal lies along the axis, or of the
// circle its samples lie on (sampled set: kinds tested by sampling count as found whatever
// the samples gave); -1.0 for none.
double IsoCircle(const MOD_CURVE& iso, const FRPosition& axisPoint, const FRUnitVector& axis,
                 FRPosition& centre, bool& sampled) {
  sampled = false;
  if (iso.isNULL()) return -1.0;
  double radius = -1.0;
  if (iso.type() == mil_curve_circle) {
    FRVector normal;
    double r = 0.0;
    // centre may already be written when the normal fails this test, so it counts only together
    // with a radius other than -1.0.
    if (iso.getCircleParams(centre, normal, r) == 1 && parallel(normal, axis) != 0) radius = r;
  } else if (detail::IsSampledKind(iso)) {
    sampled = true;
    FRUnitVector normal;
    (void)detail::CurveCircleAboutAxis(iso, axis, axisPoint, centre, normal, radius);
  }
  return radius;
}

// Signed angle from the axis to l, positive when axis x l points along e. With the axis along z
// and e along y, l = +x gives 90 degrees and l = -x gives -90.
double Angle(const FRUnitVector& axis, const FRUnitVector& l, const FRUnitVector& e) {
  double alpha = 0.0;
  if (!axis.angle(l, alpha)) return 0.0;
  return normalise(axis * l) == FRVector(e) ? alpha : -alpha;
}

// 1 when an end of a meets an end of b: within tolerance (POSEQ), or closer than gap.
bool EndsMeet(const FRProfileSegment* a, const FRProfileSegment* b, double tolerance,
              const double* gap) {
  const FRPosition ea[2] = {SegmentStart(a), SegmentEnd(a)};
  const FRPosition eb[2] = {SegmentStart(b), SegmentEnd(b)};
  for (const FRPosition& p : ea) {
    for (const FRPosition& q : eb) {
      // A given gap replaces the tolerance, and the comparison is strict: ends exactly gap apart
      // do not meet.
      if (gap ? p.distance(q) < *gap : POSEQ(p, q, tolerance) != 0) return true;
    }
  }
  return false;
}

}  // namespace

int TfrAreAxesCoincident(const FRVector& d1, const FRPosition& p1, const FRVector& d2,
                         const FRPosition& p2) {
  return detail::SameAxisLine(d1, p1, d2, p2);
}

int TfrAreAxesCoincidentSameSense(const FRVector& d1, const FRPosition& p1, const FRVector& d2,
                                  const FRPosition& p2) {
  const double directions = d2 % d1;
  // Both directions must be unit vectors: opposite ones give -1 and fail, but so do two parallel
  // vectors of length 2, which give 4. The negated form also turns away a NaN.
  if (!(directions > 1.0 - FR_RESABS && directions < 1.0 + FR_RESABS)) return 0;
  return detail::SameAxisLine(d1, p1, d2, p2);
}

// Compares a and b by their angle to the axis in the plane through the axis and p: 1 when a's is
// larger, 2 when b's is, 0 when they agree within FR_RESABS. Parts along e are projected out
// first. With the z axis through the origin and p = (5, 0, 0), a = (1, 0, 0) has 90 degrees and b
// = (0, 0, 1) has 0, so the answer is 1. p must lie off the axis, or c has no direction.
int TfrCompareProfileDirections(const FRUnitVector& axis, const FRPosition& p,
                                const FRPosition& axisPoint, const FRVector& a, const FRVector& b) {
  const FRPosition g = p.project(axisPoint, axis);
  const FRUnitVector c = normalise(p - g);
  const FRUnitVector e = normalise(axis * c);
  const FRUnitVector la = normalise((p + a).project_on_plane(p, e) - p);
  const FRUnitVector lb = normalise((p + b).project_on_plane(p, e) - p);
  const double alphaA = Angle(axis, la, e), alphaB = Angle(axis, lb, e);
  if (alphaA > alphaB + FR_RESABS) return 1;
  if (alphaA < alphaB - FR_RESABS) return 2;
  return 0;
}

FRPosition TfrPositionFromArray(const double xyz[3]) { return FRPosition(xyz[0], xyz[1], xyz[2]); }

int TfrPositionToArray(const FRPosition& position, double xyz[3]) {
  xyz[0] = position.x();
  xyz[1] = position.y();
  xyz[2] = position.z();
  return 3;
}

int TfrGetFaceNormalSide(const MOD_FACE& face, const FRVector& direction) {
  return detail::FaceNormalSide(face, direction);
}

int TfrGetFaceRadialSide(const MOD_FACE& face, const FRPosition& axisPoint,
                         const FRUnitVector& axis) {
  return detail::FaceRadialSide(face, axisPoint, axis);
}

int TfrIsFaceNormalAwayFromAxis(const MOD_FACE& face, const FRPosition& axisPoint,
                                const FRUnitVector& axis) {
  if (face.isNULL()) return 0;
  const FRPosition s = MILFace(face.data()).GetPointOnFace().GetValue();
  const FRUnitVector away = normalise(s - s.project(axisPoint, axis));
  // A normal along the axis has no radial part, so a flat end face answers 0 just as an inward
  // normal does. Only the one sample point is tested.
  return face.normal(s) % FRVector(away) > FR_RESABS ? 1 : 0;
}

MOD_FACE TfrFindFirstRevolvedFace(const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MILSurfaceType kind = detail::SimplifiedKind(MOD_FACE(faces[i]));
    if (kind == MIL_SURFACE_TORUS || kind == MIL_SURFACE_CONE || kind == MIL_SURFACE_REVOLVE) {
      return MOD_FACE(faces[i]);
    }
  }
  // With no torus, cone or revolved face in the list the last face stands in, so a non-null answer
  // does not prove a revolved kind. An empty list gives a null face.
  return faces.num_entry() > 0 ? MOD_FACE(faces[faces.num_entry() - 1]) : MOD_FACE();
}

int TfrDoesFaceNormalChangeRadialSide(const MOD_FACE& face, const FRPosition* axisPoint,
                                      const FRUnitVector* axis) {
  const MILSurfaceType kind = detail::SimplifiedKind(face);
  // A cone stops here with 0: its straight profile keeps the normal on one radial side.
  if (kind != MIL_SURFACE_TORUS && kind != MIL_SURFACE_REVOLVE) return 0;
  if (!axisPoint || !axis) return detail::FaceRevolvedAboutAxis(face, nullptr, nullptr);
  MOD_CURVE curve;
  FRInterval interval;
  int flag = 0;
  // On failure curve is never assigned, so there is nothing to delete on this return.
  if (!TfrGetRevolvedFaceProfile(face, *axisPoint, *axis, &curve, &interval, flag)) return 0;
  const int changes =
      TfrProfileChangesRadialSide(curve, face, curve.eval_position(interval.low()),
                                  curve.eval_position(interval.high()), *axisPoint, *axis, flag);
  (void)curve.delete_curve();
  return changes;
}

int TfrProfileChangesRadialSide(const MOD_CURVE& curve, const MOD_FACE& face, const FRPosition& p0,
                                const FRPosition& p1, const FRPosition& axisPoint,
                                const FRUnitVector& axis, int profileInV) {
  return detail::ProfileChangesSide(curve, face, p0, p1, axisPoint, axis, profileInV);
}

int TfrFindRevolvedFaceEndCoedges(const MOD_FACE& face, AFRList<int>& startCoedges,
                                  AFRList<int>& endCoedges) {
  return detail::RevolvedFaceEndCoedges(face, startCoedges, endCoedges);
}

int TfrIsCurveCircleAboutAxis(const MOD_CURVE& curve, const FRUnitVector& axis,
                              const FRPosition& axisPoint, FRPosition& centre, FRUnitVector& normal,
                              double& radius) {
  return detail::CurveCircleAboutAxis(curve, axis, axisPoint, centre, normal, radius);
}

int TfrGetClosedCurvePeriod(const MOD_CURVE& curve, int& closed, double& period) {
  return detail::ClosedCurvePeriod(curve, closed, period);
}

// profileInV tells which parameter runs along the profile: 0 means a curve of constant v running
// in u, 1 a curve of constant u running in v. The outputs are written only on success, and the
// caller then owns the curve.
int TfrGetRevolvedFaceProfile(const MOD_FACE& face, const FRPosition& axisPoint,
                              const FRUnitVector& axis, MOD_CURVE* curve, FRInterval* interval,
                              int& profileInV) {
  if (!curve || !interval || face.isNULL()) return 0;
  // TfrGetSphericalFaceProfile builds a sphere's profile from its centre, radius and box instead.
  if (detail::SimplifiedKind(face) == MIL_SURFACE_SPHERE) return 0;
  const MOD_SURFACE surface = face.geometry();
  double u = 0.0, v = 0.0;
  if (surface.isNULL() || !detail::FaceParams(face, detail::FaceSamplePoint(face), u, v)) return 0;
  // These curves serve only to find the circle; the holder deletes them on every return below.
  CurvesGo isos{
      {surface.getConstParamCurve(MIL_PARAM_U, u), surface.getConstParamCurve(MIL_PARAM_V, v)}};
  FRPosition centre;
  double radius = -1.0;
  int flag = 0;
  // Stops at the first circle about the axis. On a torus both iso curves are circles, but the one
  // round the tube has its normal across the axis and is rejected, so the other one decides.
  for (int i = 0; i < 2 && radius == -1.0; ++i) {
    bool sampled = false;
    FRPosition c;
    const double r = IsoCircle(isos.curves[i], axisPoint, axis, c, sampled);
    if (r != -1.0 || (sampled && i == 1)) flag = i;
    if (r != -1.0) {
      radius = r;
      centre = c;
    }
  }
  if (radius == -1.0) return 0;
  FRPosition n;
  // Moves from the sample point to where the circle meets y = 0: a circle of radius 10 at z = 4
  // probes (10, 0, 4). If the surface's nearest point lies off that plane, the profile would too,
  // so the search gives up.
  if (surface.GetClosestPoint(FRPosition(radius, 0.0, centre.z()), n) != 1) return 0;
  if (!(std::fabs(n.y()) < FR_RESABS)) return 0;
  double un = 0.0, vn = 0.0;
  if (!detail::FaceParams(face, n, un, vn)) return 0;
  // Uses the parameters of n, not those of the sample point, so that the profile passes through
  // the plane y = 0.
  const MOD_CURVE profile = flag == 0 ? surface.getConstParamCurve(MIL_PARAM_V, vn)
                                      : surface.getConstParamCurve(MIL_PARAM_U, un);
  if (profile.isNULL()) return 0;
  const int ok = TfrGetProfileCurveInterval(face, profile, un, vn, flag, interval);
  // The profile has not been handed over yet, so it must be deleted here.
  if (!ok) {
    (void)profile.delete_curve();
    return 0;
  }
  *curve = profile;
  profileInV = flag;
  return ok;
}

int TfrGetSphericalFaceProfile(const MOD_FACE& face, MOD_CURVE& curve, FRInterval& interval) {
  if (face.isNULL()) return 0;
  FRPosition c;
  double r = 0.0;
  if (face.get_analytic_sphere_params(c, r) != 1 || r <= 0.0) return 0;
  const FRBox box = face.get_box();
  const double z0 = box.low().z(), z1 = box.high().z();
  MIL_MODELER modeler;
  // This pole lies on the circle only when the sphere's centre is on the z axis, which the face
  // must satisfy.
  const FRPosition bottom(0.0, 0.0, c.z() - r);
  const MOD_CURVE circle = modeler.CreateCircle(c, FRYAxis, r, bottom);
  if (circle.isNULL()) return 0;
  auto end = [&](double d, double z, double poleZ) {
    // The box may reach past the sphere, where acos has no value, so the end snaps to the pole.
    // Otherwise x is the circle's half width at that height: with r = 5, centre z = 0 and a box
    // from z = -3 to 4, the ends are (4, 0, -3) and (3, 0, 4).
    if (d > r) return FRPosition(0.0, 0.0, poleZ);
    return FRPosition(r * std::sin(std::acos(d / r)), 0.0, z);
  };
  const FRPosition lowEnd = end(c.z() - z0, z0, c.z() - r);
  const FRPosition highEnd = end(z1 - c.z(), z1, c.z() + r);
  double t0 = 0.0, t1 = 0.0;
  if (circle.GetParam(lowEnd, t0) != 1 || circle.GetParam(highEnd, t1) != 1) {
    (void)circle.delete_curve();
    return 0;
  }
  curve = circle;
  interval = FRInterval(t0, t1);
  return 1;
}

int TfrGetProfileCurveInterval(const MOD_FACE& face, const MOD_CURVE& curve, double u, double v,
                               int profileInV, FRInterval* interval) {
  if (!interval || face.isNULL() || curve.isNULL()) return 0;
  double uv[4] = {0.0, 0.0, 0.0, 0.0};
  if (face.GetUVBounds(uv) != 1) return 0;
  const MOD_SURFACE surface = face.geometry();
  FRPosition pa, pb;
  const bool alongV = profileInV != 0;
  // Holds one parameter and takes the other to both bounds of the face. With profileInV set, u =
  // 0.5 and v bounds 2 and 7, the points are at (0.5, 2) and (0.5, 7); the v argument is then
  // ignored.
  if (surface.eval_UVparam(alongV ? u : uv[0], alongV ? uv[2] : v, &pa, nullptr) != 1 ||
      surface.eval_UVparam(alongV ? u : uv[1], alongV ? uv[3] : v, &pb, nullptr) != 1) {
    return 0;
  }
  double tA = 0.0, tB = 0.0;
  if (!detail::ProfileInterval(curve, face, pa, pb, profileInV, FR_KERN_RESABS, tA, tB)) return 0;
  interval->set_low(tA);
  interval->set_high(tB);
  return 1;
}

int TfrFindFacePointBetween(const MOD_FACE& face, const FRPosition& a, const FRPosition& b,
                            const FRPosition& axisPoint, const FRUnitVector& axis,
                            FRPosition& out) {
  return detail::FacePointBetween(face, a, b, axisPoint, axis, out);
}

int TfrSegmentsTouch(const FRProfileSegment* s, const FRProfileSegment* first,
                     const FRProfileSegment* last, int& atFirst, int& atLast, double tolerance,
                     int gapMode, const double* gap) {
  atFirst = atLast = 0;
  if (!s || !first || (gapMode && !gap)) return 0;
  const double* within = gapMode ? gap : nullptr;
  // The first segment wins: when s meets both ends of the chain, only atFirst is set. A null last
  // is allowed, for a chain of one.
  if (EndsMeet(first, s, tolerance, within)) {
    atFirst = 1;
    return 1;
  }
  if (last && EndsMeet(last, s, tolerance, within)) {
    atLast = 1;
    return 1;
  }
  return 0;
}

int TfrBridgeSegments(const FRProfileSegment* s, const FRProfileSegment* first,
                      const FRProfileSegment* last, double distance, int& atFirst, int& atLast,
                      MOD_CURVE& line, FRPosition& start, FRPosition& end) {
  atFirst = atLast = 0;
  if (!s || !first || !last) return 0;
  auto bridge = [&](const FRProfileSegment* from, int& flag) {
    const FRPosition f[2] = {SegmentStart(from), SegmentEnd(from)};
    const FRPosition t[2] = {SegmentStart(s), SegmentEnd(s)};
    for (const FRPosition& p : f) {
      for (const FRPosition& q : t) {
        // Takes the first pair of ends closer than distance, not the closest pair. The line runs
        // from the chain's end p to q on s, and belongs to the caller after a hit.
        if (p.distance(q) >= distance) continue;
        MIL_MODELER modeler;
        line = modeler.CreateLineSegment(p, q);
        start = p;
        end = q;
        if (line.isNULL()) return false;
        flag = 1;
        return true;
      }
    }
    return false;
  };
  if (bridge(first, atFirst)) return 1;
  return bridge(last, atLast) ? 1 : 0;
}

// Grows a chain from the first segment, adding at most one segment at each end per round. Touching
// ends are tried first, then ends within gap, then a bridging line; a looser pass runs only when
// the stricter ones attached nothing. The list is rewritten only if every segment found a place
// and at least one bridge was made; otherwise it keeps its order.
void TfrJoinProfileSegments(AFRList<FRProfileSegment*>* list, const FRUnitVector& axis,
                            const FRPosition& /*axisPoint*/, double gap) {
  if (!list || axis.len() < FR_RESABS || list->num_entry() <= 1) return;
  AFRList<FRProfileSegment*> pool;
  for (int i = 0; i < list->num_entry(); ++i) {
    if (!pool.find((*list)[i])) pool.add((*list)[i]);
  }
  // A segment listed twice makes the pool shorter than the list, and the list is then left alone.
  if (pool.num_entry() != list->num_entry()) return;
  int n = list->num_entry();
  AFRList<FRProfileSegment*> chain;
  AFRList<FRProfileSegment*> bridges;
  chain.add(pool[0]);
  pool.remove(pool[0]);
  bool bridged = false;
  bool attached = true;
  while (chain.num_entry() < n && attached) {
    attached = false;
    FRProfileSegment* first = chain[0];
    FRProfileSegment* last = chain[chain.num_entry() - 1];
    if (!first || !last) break;
    const bool single = chain.num_entry() == 1;
    bool gotFirst = false, gotLast = false;
    for (int pass = 0; pass < 3 && !attached; ++pass) {
      for (int i = 0; i < pool.num_entry() && !(gotFirst && gotLast);) {
        FRProfileSegment* s = pool[i];
        int atFirst = 0, atLast = 0;
        MOD_CURVE line;
        FRPosition from, to;
        int hit = 0;
        if (pass < 2) {
          hit = TfrSegmentsTouch(s, first, single ? nullptr : last, atFirst, atLast, FR_KERN_RESABS,
                                 pass, &gap);
        } else {
          // TfrBridgeSegments refuses a null last, so a chain of one passes its only segment
          // twice; atLast is cleared afterwards to keep a single meaning for the hit.
          hit = TfrBridgeSegments(s, first, single ? first : last, FR_RESABS, atFirst, atLast, line,
                                  from, to);
          if (single) atLast = 0;
        }
        if (!hit || (atFirst && gotFirst) || (atLast && gotLast) || (!atFirst && !atLast)) {
          // A bridge can be built for an end already taken in this round, so its line is deleted
          // before s is passed over.
          if (!line.isNULL()) (void)line.delete_curve();
          ++i;
          continue;
        }
        // Removing s moves the next segment into place i, which is why i does not advance after a
        // hit.
        pool.remove(s);
        FRProfileSegment* bridge = nullptr;
        if (!line.isNULL()) {
          double p[3], q[3];
          (void)TfrPositionToArray(from, p);
          (void)TfrPositionToArray(to, q);
          const int tag = line.data();
          bridge = new FRProfileSegment(tag, p, q);
          (void)line.delete_curve();
          bridges.add(bridge);
          // A bridge takes a place in the chain, so the target grows too: 3 segments and 1 bridge
          // are complete at 4.
          ++n;
          bridged = true;
        }
        // A lone segment has no front or back yet, so its first neighbour goes after it.
        if (atFirst && chain.num_entry() == 1) {
          if (bridge) chain.add(bridge);
          chain.add(s);
        } else if (atFirst) {
          // The bridge goes in before s so that it ends up between: A, B becomes L, A, B and then
          // C, L, A, B.
          if (bridge) chain.ins(bridge, 0);
          chain.ins(s, 0);
        } else {
          if (bridge) chain.add(bridge);
          chain.add(s);
        }
        (atFirst ? gotFirst : gotLast) = true;
        attached = true;
      }
    }
  }
  if (chain.num_entry() == n && bridged) {
    // From here the bridge segments belong to the list's owner along with the rest.
    list->clear();
    for (int i = 0; i < chain.num_entry(); ++i) list->add(chain[i]);
    return;
  }
  // The list was not changed, so nothing else refers to these bridges.
  for (int i = 0; i < bridges.num_entry(); ++i) delete bridges[i];
}

int TfrGetSimplifiedAxis(const MOD_FACE& face, MILSurfaceType& kind, FRPosition& point,
                         FRUnitVector& axis) {
  int simplified = 0;
  double d1 = 0.0, d2 = 0.0;
  // kind, point and axis count only when the answer is 1; the simplified flag and the two numbers
  // are dropped.
  return MILFace(face.data())
                     .GetSimplifiedSurfParams2(kind, simplified, point, axis, d1, d2)
                     .GetStatus() == MIL_STATUS_OK
             ? 1
             : 0;
}
