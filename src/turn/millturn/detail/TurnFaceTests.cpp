/*
 * Answers geometric questions about faces of revolution and a turning axis by sampling: a point of
 * the face or curve is taken, its foot on the axis found, and a normal or direction compared with
 * the line between the two. Torus and revolve faces are read through their simplified form, and
 * constant-parameter curves tell which surface parameter runs round the axis and which carries the
 * profile. Near-zero dot products count as undecided and give 0. Functions that report through
 * reference arguments also return a success value, to be checked before the arguments are used.
 */
#include "turn/millturn/detail/TurnFaceTests.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRIntersect.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLSurface.h"
#include "simplify/SimPointTests.h"

#include <cmath>

namespace fr::turn::detail {
namespace {

// Deletes the free curves it holds when it goes.
class ScratchCurves {
 public:
  // Copying is barred because two holders of the same curves would each delete them.
  ScratchCurves() = default;
  ScratchCurves(const ScratchCurves&) = delete;
  ScratchCurves& operator=(const ScratchCurves&) = delete;
  ~ScratchCurves() {
    for (const MOD_CURVE& curve : m_curves) {
      if (!curve.isNULL()) (void)curve.delete_curve();
    }
  }
  const MOD_CURVE& Keep(const MOD_CURVE& curve) {
    // There is room for two curves, which is what each user keeps. A third would take the second
    // slot over without deleting the curve already there, so a function that needs more has to
    // enlarge the array first.
    m_curves[m_count < 2 ? m_count++ : 1] = curve;
    return curve;
  }

 private:
  MOD_CURVE m_curves[2];
  int m_count = 0;
};

FRPosition AxisFoot(const FRPosition& point, const FRPosition& axisPoint, const FRVector& axis) {
  return point.project(axisPoint, axis);
}

// The face's own axis from its simplified parameters.
bool OwnAxis(const MOD_FACE& face, FRPosition& point, FRUnitVector& axis) {
  MILSurfaceType kind = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  double d1 = 0.0, d2 = 0.0;
  // A unit vector has length 1 and a null one 0, so 0.5 tells a real axis from a missing one. The
  // point and axis may have been written even when the result is false.
  return MILFace(face.data())
                 .GetSimplifiedSurfParams2(kind, simplified, point, axis, d1, d2)
                 .GetStatus() == MIL_STATUS_OK &&
         axis.len() > 0.5;
}

// +1 when the face normal at the point leans towards the axis, -1 away, 0 when it is radial,
// axial or undecided (within FR_KERN_RESABS).
int RadialSign(const MOD_FACE& face, const FRPosition& point, const FRPosition& axisPoint,
               const FRUnitVector& axis) {
  const FRUnitVector towards = normalise(AxisFoot(point, axisPoint, axis) - point);
  FRUnitVector normal;
  if (face.geometry().eval_position(point, nullptr, nullptr, nullptr, nullptr, &normal) != 1) {
    return 0;
  }
  // The normal comes from the surface, not the face, so it is turned round when the face's sense
  // is 0. Without this, two faces on the same surface but with opposite senses would get the same
  // sign.
  const double m =
      (MILFace(face.data()).GetSense().GetValue() == 0 ? -1.0 : 1.0) * (normal % towards);
  // Both ends of the range are cut out: a normal straight at the axis (m = 1) is radial and gives
  // 0, as does an axial one (m = 0). A normal leaning 45 degrees towards the axis has m of about
  // 0.707 and gives 1.
  if (m > FR_KERN_RESABS && std::fabs(m - 1.0) >= FR_KERN_RESABS) return 1;
  if (m < -FR_KERN_RESABS && std::fabs(m + 1.0) >= FR_KERN_RESABS) return -1;
  return 0;
}

// The face's parameter across its circles at the point (u for profileInV 0, v otherwise).
bool ProfileParam(const MOD_FACE& face, const FRPosition& point, int profileInV, double& value) {
  double u = 0.0, v = 0.0;
  if (!FaceParams(face, point, u, v)) return false;
  value = profileInV ? v : u;
  return true;
}

}  // namespace

MILSurfaceType SimplifiedKind(const MOD_FACE& face) {
  int simplified = 0;
  MILSurfaceType kind = MIL_SURFACE_UNKNOWN;
  if (face.isNULL()) return kind;
  (void)MILFace(face.data()).GetSimplifiedSurfaceType2(kind, simplified);
  return kind;
}

bool IsSampledKind(const MOD_CURVE& curve) {
  MILCurveType kind = MIL_CURVE_NONE;
  (void)MILCurve(curve.data()).GetType(kind);
  return kind == MIL_CURVE_BCURVE || kind == MIL_CURVE_KERNEL_3006;
}

bool ProfileInterval(const MOD_CURVE& curve, const MOD_FACE& face, const FRPosition& p0,
                     const FRPosition& p1, int profileInV, double tol, double& t0, double& t1) {
  double a = 0.0, b = 0.0;
  // On an open curve these values are returned as they are, so t0 belongs to p0 and may be the
  // larger of the two.
  if (curve.GetParam(p0, t0) != 1 || curve.GetParam(p1, t1) != 1 ||
      !ProfileParam(face, p0, profileInV, a) || !ProfileParam(face, p1, profileInV, b)) {
    return false;
  }
  int closed = 0;
  double period = 0.0;
  (void)ClosedCurvePeriod(curve, closed, period);
  if (!closed) return true;
  double m = 0.0;
  const bool known = ProfileParam(face, curve.eval_position((t0 + t1) / 2.0), profileInV, m);
  // a above b is read as a span running through the seam of the profile parameter, so a middle
  // value between them lies outside it: a = 6, b = 0.5, m = 3.2 wraps. With a = 1, b = 2 the span
  // is plain, and m = 4.5 wraps. When the middle has no parameter, the direct interval is kept.
  const bool wrap = known && ((a > b + tol && b - tol <= m && m <= a + tol) ||
                              (a <= b + tol && (m <= a - tol || m >= b + tol)));
  // After the swap t0 need not belong to p0 any more; callers may rely only on the interval, not
  // on which end is which.
  if (t0 > t1) std::swap(t0, t1);
  if (wrap) {
    // The complementary arc starts at the higher value and ends one period after the lower: 1 and
    // 2 with period 6.28 become 2 and 7.28. The end may therefore pass the curve's own interval.
    const double low = t1;
    t1 = t0 + period;
    t0 = low;
  }
  return true;
}

FRPosition FaceSamplePoint(const MOD_FACE& face) {
  const MILReturn<FRPosition> point = MILFace(face.data()).GetPointOnFace();
  // Only the wrong-kind status leads to the edge fallback; with any other status the returned
  // value is used as it stands.
  if (point.GetStatus() != MIL_STATUS_WRONG_KIND) return point.GetValue();
  MODENT_LIST outer, inner;
  face.all_coedges(&outer, &inner);
  const int first = outer.num_ents() > 0 ? outer.get(0) : (inner.num_ents() > 0 ? inner.get(0) : 0);
  if (first == 0) return FRPosition();
  return MOD_COEDGE(first).edge().mid_pos();
}

namespace {

// The side the face normal at the point faces along the direction (see FaceNormalSide).
int NormalSideAt(const MOD_FACE& face, const FRPosition& point, const FRVector& direction) {
  const double m = face.normal(point) % direction;
  if (m > FR_RESABS) return 1;
  if (m < -FR_RESABS) return 2;
  return 0;
}

}  // namespace

int FaceNormalSide(const MOD_FACE& face, const FRVector& direction) {
  return NormalSideAt(face, FaceSamplePoint(face), direction);
}

int FaceRadialSide(const MOD_FACE& face, const FRPosition& axisPoint, const FRUnitVector& axis) {
  // One sample serves the direction and the normal: finding it is a search over the face.
  const FRPosition sample = FaceSamplePoint(face);
  const FRUnitVector away = normalise(sample - AxisFoot(sample, axisPoint, axis));
  return NormalSideAt(face, sample, away);
}

int SameAxisLine(const FRVector& d1, const FRPosition& p1, const FRVector& d2,
                 const FRPosition& p2) {
  // Both directions must have unit length, since the dot product is compared with 1 from both
  // sides. The absolute value lets opposite directions pass.
  const double directions = std::fabs(d2 % d1);
  if (!(directions > 1.0 - FR_RESABS && directions < 1.0 + FR_RESABS)) return 0;
  // Equal points have no direction between them to normalise, so they are settled first.
  if (p2 == p1) return 1;
  // This measures an angle, not a distance: a second point 1 m along and 0.001 m off the line
  // gives about 1 - 5e-7. The same offset weighs more the closer the points are.
  const double along = std::fabs(normalise(p2 - p1) % d1);
  return along > 1.0 - FR_RESABS && along < 1.0 + FR_RESABS ? 1 : 0;
}

int FaceRevolvedAboutAxis(const MOD_FACE& face, const FRPosition* axisPoint,
                          const FRUnitVector* axis) {
  if (face.isNULL()) return 0;
  const MILSurfaceType kind = SimplifiedKind(face);
  if (kind != MIL_SURFACE_TORUS && kind != MIL_SURFACE_REVOLVE) return 0;
  FRPosition ownPoint;
  FRUnitVector ownAxis;
  if (!OwnAxis(face, ownPoint, ownAxis)) return 0;
  // Both pointers are needed for the coaxiality test; with either one null the turn-over test
  // below runs instead.
  if (axisPoint && axis) return IdenticalAxis(ownPoint, ownAxis, *axisPoint, *axis, FR_RESABS);
  MODENT_LIST outer, inner;
  face.all_coedges(&outer, &inner);
  outer.push(inner);
  int reference = 0;
  for (int i = 0; i < outer.num_ents(); ++i) {
    const FRPosition mid = MOD_COEDGE(outer.get(i)).mid_pos();
    // Unlike RadialSign, a fully radial normal counts here. The first decided coedge sets the
    // reference, and one later coedge of the other sign is enough for 1.
    const double m = face.normal(mid) % normalise(AxisFoot(mid, ownPoint, ownAxis) - mid);
    const int sign = m < -FR_KERN_RESABS ? -1 : (m > FR_KERN_RESABS ? 1 : 0);
    if (sign == 0) continue;
    if (reference == 0) {
      reference = sign;
    } else if (sign != reference) {
      return 1;
    }
  }
  return 0;
}

int ProfileChangesSide(const MOD_CURVE& curve, const MOD_FACE& face, const FRPosition& p0,
                       const FRPosition& p1, const FRPosition& axisPoint, const FRUnitVector& axis,
                       int profileInV) {
  if (curve.isNULL() || face.isNULL()) return 0;
  double t0 = 0.0, t1 = 0.0;
  if (!ProfileInterval(curve, face, p0, p1, profileInV, FR_RESABS, t0, t1)) return 0;
  const int s0 = RadialSign(face, curve.eval_position(t0), axisPoint, axis);
  const int s1 = RadialSign(face, curve.eval_position(t1), axisPoint, axis);
  // Opposite signs at the ends settle it without sampling. Ends that agree, or that are radial or
  // axial and so give 0, say nothing about the stretch between, which the samples then cover.
  if (s0 != 0 && s1 != 0 && s0 != s1) return 1;
  int reference = 0;
  for (int i = 1; i <= 8; ++i) {
    // Samples sit at one to eight tenths of the interval, so 0.1 to 0.8 for 0 to 1, and each is
    // compared with the first.
    const int sign =
        RadialSign(face, curve.eval_position(t0 + i * (t1 - t0) / 10.0), axisPoint, axis);
    if (i == 1) {
      reference = sign;
    } else if (sign != 0 && reference != 0 && sign != reference) {
      return 1;
    }
  }
  return 0;
}

int RevolvedFaceEndCoedges(const MOD_FACE& face, AFRList<int>& startCoedges,
                           AFRList<int>& endCoedges) {
  startCoedges.clear();
  endCoedges.clear();
  if (face.isNULL()) return 0;
  const MILSurfaceType kind = SimplifiedKind(face);
  if (kind != MIL_SURFACE_TORUS && kind != MIL_SURFACE_REVOLVE) return 0;
  FRPosition ownPoint;
  FRUnitVector ownAxis;
  if (!OwnAxis(face, ownPoint, ownAxis)) return 0;
  double uv[4] = {0.0, 0.0, 0.0, 0.0};
  if (face.GetUVBounds(uv) != 1) return 0;
  const MOD_SURFACE surface = face.geometry();
  // Owns both iso curves, so every return below deletes them; neither may be handed out of the
  // function.
  ScratchCurves scratch;
  const MOD_CURVE isos[2] = {scratch.Keep(surface.getConstParamCurve(MIL_PARAM_U, uv[0])),
                             scratch.Keep(surface.getConstParamCurve(MIL_PARAM_V, uv[2]))};
  int profileInV = -1;
  for (int i = 0; i < 2; ++i) {
    const MOD_CURVE& iso = isos[i];
    if (iso.isNULL()) continue;
    FRPosition centre;
    FRVector normal;
    double radius = 0.0;
    bool circular = false;
    if (iso.type() == mil_curve_circle) {
      circular = iso.getCircleParams(centre, normal, radius) == 1 &&
                 normalise(normal) == FRVector(ownAxis);
    } else if (IsSampledKind(iso)) {
      FRUnitVector n;
      circular = CurveCircleAboutAxis(iso, ownAxis, ownPoint, centre, n, radius) == 1;
    }
    // An iso curve of constant u that is a circle about the axis runs along v: u then carries
    // the profile.
    if (circular) profileInV = i == 0 ? 0 : 1;
  }
  if (profileInV < 0) return 0;
  MODENT_LIST outer, inner;
  face.all_coedges(&outer, &inner);
  // Inner loops are searched for a revolve only; a torus is judged by its outer coedges alone.
  if (kind == MIL_SURFACE_REVOLVE) outer.push(inner);
  if (outer.num_ents() == 0) return 0;
  const double low = profileInV ? uv[2] : uv[0];
  const double high = profileInV ? uv[3] : uv[1];
  auto walk = [&](AFRList<int>& list, bool fromLow) {
    double best = 1.0e6;
    for (int i = 0; i < outer.num_ents(); ++i) {
      double parameter = 1.0e6;
      if (!ProfileParam(face, MOD_COEDGE(outer.get(i)).mid_pos(), profileInV, parameter)) {
        parameter = 1.0e6;
      }
      const double d = fromLow ? parameter - low : high - parameter;
      // Keeps all coedges that share the smallest distance, since one end may be made of several
      // edges. Distances 0.5, 0, 0 leave the last two: the second clears the list, the third ties
      // with it and is added.
      if (d < best + FR_KERN_RESABS) {
        if (std::fabs(d - best) >= FR_KERN_RESABS) list.clear();
        list.push(outer.get(i));
        best = d;
      }
    }
  };
  walk(startCoedges, true);
  walk(endCoedges, false);
  if (startCoedges.num_entry() == 0 || endCoedges.num_entry() == 0) {
    startCoedges.clear();
    endCoedges.clear();
    return 0;
  }
  return 1;
}

int FacePointBetween(const MOD_FACE& face, const FRPosition& a, const FRPosition& b,
                     const FRPosition& axisPoint, const FRUnitVector& axis, FRPosition& out) {
  if (face.isNULL() || axis.len() < FR_RESABS) return 0;
  const MOD_SURFACE surface = face.geometry();
  double u = 0.0, v = 0.0;
  if (surface.isNULL() || !FaceParams(face, FaceSamplePoint(face), u, v)) return 0;
  double uv[4] = {0.0, 0.0, 0.0, 0.0};
  if (face.GetUVBounds(uv) != 1) return 0;
  ScratchCurves scratch;
  const MOD_CURVE isos[2] = {scratch.Keep(surface.getConstParamCurve(MIL_PARAM_U, u)),
                             scratch.Keep(surface.getConstParamCurve(MIL_PARAM_V, v))};
  double radius = -1.0;
  int flag = 0;
  // The radius only marks that a circle about the axis was found and ends the loop; what is used
  // afterwards is flag, the index of the iso curve.
  for (int i = 0; i < 2 && radius < 0.0; ++i) {
    const MOD_CURVE& iso = isos[i];
    if (iso.isNULL()) continue;
    FRPosition centre;
    FRVector normal;
    double r = 0.0;
    if (iso.type() == mil_curve_circle) {
      if (iso.getCircleParams(centre, normal, r) == 1 &&
          SameAxisLine(axis, axisPoint, normalise(normal), centre)) {
        radius = r;
        flag = i;
      }
    } else if (IsSampledKind(iso)) {
      FRUnitVector n;
      flag = i;
      if (CurveCircleAboutAxis(iso, axis, axisPoint, centre, n, r)) radius = r;
    }
  }
  // With the circles along u (flag 1) the profile runs along v, sampled at u low; otherwise
  // along u at v high.
  const double from = flag ? v : u;
  const double upper = flag ? uv[3] : uv[1];
  const double step = (flag ? uv[3] - uv[2] : uv[1] - uv[0]) / 10.0;
  for (int i = 1; i <= 9; ++i) {
    // Steps start at the sample point's own parameter, and one that would pass the upper bound is
    // taken downwards instead: from 0.7 with bound 1 and step 0.1 come 0.8, 0.9, 1.0, then 0.3.
    double s = from + i * step;
    if (s > upper + FR_KERN_RESABS) s = from - i * step;
    FRPosition x;
    FRUnitVector normal;
    // Turning a point about the axis does not move its foot, so the parameter along the circles
    // can stay fixed while the other varies.
    const FRParPosition at = flag ? FRParPosition(uv[0], s) : FRParPosition(s, uv[3]);
    if (surface.getPositionNNormal(at, x, normal) != 1) continue;
    const FRPosition g = AxisFoot(x, axisPoint, axis);
    // The directions from the foot to a and b are opposite only when the foot lies on the segment
    // between them, so a and b should be on the axis. For a at 0 and b at 0.1 along it, a foot at
    // 0.04 gives -1 and one at 0.12 gives +1.
    const double d = normalise(a - g) % normalise(b - g);
    if (std::fabs(d + 1.0) < FR_KERN_RESABS) {
      out = x;
      return 1;
    }
  }
  return 0;
}

int ClosedCurvePeriod(const MOD_CURVE& curve, int& closed, double& period) {
  closed = 0;
  FRInterval interval;
  if (curve.isNULL() || curve.getInterval(interval) != 1) return 1;
  // Closure is judged by position alone, without comparing tangents. Since the result is 1 even
  // for a null curve, callers must look at closed before using period.
  if (curve.eval_position(interval.low()) == curve.eval_position(interval.high())) {
    closed = 1;
    period = interval.high() - interval.low();
  }
  return 1;
}

int CurveCircleAboutAxis(const MOD_CURVE& curve, const FRUnitVector& axis,
                         const FRPosition& axisPoint, FRPosition& centre, FRUnitVector& normal,
                         double& radius) {
  if (curve.isNULL()) return 0;
  FRInterval interval;
  if (curve.getInterval(interval) != 1) return 0;
  FRPosition points[5];
  for (int i = 0; i < 5; ++i) {
    // The samples include both ends of the interval. On a closed curve the first and last
    // coincide, which leaves four distinct points at quarter steps.
    points[i] = curve.eval_position(interval.low() + i * (interval.high() - interval.low()) / 4.0);
  }
  FRPosition c;
  FRVector radial;
  FRUnitVector n;
  if (!simArePointsCircular(points, 5, c, radial, n)) return 0;
  // Written before the axis is compared, so a result of 0 can still leave the circle of some other
  // axis in the arguments.
  centre = c;
  normal = n;
  radius = c.distance(points[0]);
  return IdenticalAxis(axisPoint, axis, centre, normal, 0.001);
}

int FaceParams(const MOD_FACE& face, const FRPosition& point, double& u, double& v) {
  double uv[2] = {0.0, 0.0};
  // On failure u and v keep the caller's values, which ProfileParam passes on by leaving its own
  // output untouched.
  if (face.geometry().param(point, uv) != 1) return 0;
  u = uv[0];
  v = uv[1];
  return 1;
}

}  // namespace fr::turn::detail
