// Revolve profiles: the generator of a face of revolution in the half-plane of a section
// face, between the face's two limits, about the controls' revolve axis.

#include "param/FRParamUtils.h"

#include "base/geometry/FRConstants.h"
#include "param/FRFaceWithLimits.h"
#include "param/detail/ProfileGeometry.h"

#include <cmath>

namespace {

// Owns a curve made during a calculation and deletes it on scope exit, so the early returns in
// GetRevolveProfile need no cleanup of their own. Copying is disabled because two holders of one
// curve would both delete it.
struct CurveHolder {
  MOD_CURVE curve;
  explicit CurveHolder(MOD_CURVE c) : curve(c) {}
  CurveHolder(const CurveHolder&) = delete;
  CurveHolder& operator=(const CurveHolder&) = delete;
  ~CurveHolder() {
    if (!curve.isNULL()) (void)curve.delete_curve();
  }
  // Hands the curve to the caller, who must then delete it. The member is reset to a null curve so
  // that the destructor leaves the released one alone.
  MOD_CURVE release() {
    MOD_CURVE out = curve;
    curve = MOD_CURVE();
    return out;
  }
};

// The surface parameters of a point of the face's surface.
bool ParamsOf(const MOD_SURFACE& surface, const FRPosition& p, double uv[2]) {
  return surface.param(p, uv) == 1;
}

}  // namespace

int FRParamUtils::HasRevolveAxis() const {
  FRUnitVector direction;
  FRPosition point;
  m_controls.GetRevolveAxisInfo(direction, point);
  // A null direction is how the controls say that no axis is set.
  return direction == FRNullVector ? 0 : 1;
}

// Measures from the point to its foot on the axis: for the z axis through the origin, (3,4,7)
// projects to (0,0,7) and the result is 5. Without an axis the result is 0, the same as for a
// point on it, so check HasRevolveAxis first where the difference matters.
double FRParamUtils::GetDistanceOfPointFromRevAxis(const FRPosition& point) {
  FRUnitVector direction;
  FRPosition origin;
  m_controls.GetRevolveAxisInfo(direction, origin);
  if (direction == FRNullVector) return 0.0;
  return point.distance(point.project(origin, direction));
}

// Calls a curve closed when the two ends of its interval fall on the same point. The return value
// is 1 in all cases, so read closed instead. period is written only for a closed curve and must be
// initialised by the caller; either pointer may be null.
int FRParamUtils::GetCurvePeriodicity(MOD_CURVE& curve, int* closed, double* period) {
  FRInterval interval;
  if (curve.isNULL() || curve.getInterval(interval) != 1) {
    if (closed) *closed = 0;
    return 1;
  }
  const FRPosition low = curve.eval_position(interval.low());
  const FRPosition high = curve.eval_position(interval.high());
  if (low == high) {
    if (closed) *closed = 1;
    if (period) *period = interval.high() - interval.low();
  } else if (closed) {
    *closed = 0;
  }
  return 1;
}

// Accepts a curve as a circle about the revolve axis when ten evenly spaced points, both ends
// included, are equally far from that axis. radius and centre are written only on success.
int FRParamUtils::CheckSplineCurveCircular(MOD_CURVE& curve, double* radius, FRPosition* centre) {
  if (!radius || !centre || curve.isNULL()) return 0;
  FRInterval interval;
  if (curve.getInterval(interval) != 1) return 0;
  // Nine steps join ten points: an interval from 0 to 9 gives step 1 and samples at 0 to 9.
  const double step = (interval.high() - interval.low()) / 9.0;
  const FRPosition first = curve.eval_position(interval.low());
  const double r0 = GetDistanceOfPointFromRevAxis(first);
  for (int i = 1; i < 10; ++i) {
    const FRPosition p = curve.eval_position(interval.low() + i * step);
    // Written as a negated less-than so that a distance that isn't a number fails as well.
    if (!(std::fabs(GetDistanceOfPointFromRevAxis(p) - r0) < FR_RESABS)) return 0;
  }
  FRUnitVector direction;
  FRPosition origin;
  m_controls.GetRevolveAxisInfo(direction, origin);
  *radius = r0;
  *centre = first.project(origin, direction);
  return 1;
}

// Finds the stretch of the generator between the two limits of the record. Each limit is reduced
// to its running surface parameter, evaluated again at the generator's fixed parameter, and then
// turned into a parameter of the curve.
int FRParamUtils::GetCurveInterval(MOD_FACE& face, const FRFaceWithLimits* record,
                                   MOD_CURVE& curve, double u, double v, int running,
                                   FRInterval& interval) {
  if (!record) return 0;
  const MOD_SURFACE surface = face.geometry();
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  (void)face.GetUVBounds(box);
  const int r = running == 1 ? 1 : 0;  // index of the running parameter in (u, v)
  // The box holds low and high of u, then low and high of v, so r = 1 reads entries 2 and 3.
  const double boxLow = box[2 * r], boxHigh = box[2 * r + 1];

  FRPosition limit[2];
  for (int k = 0; k < 2; ++k) {
    // A limit without a point of its own is represented by the middle of its edge.
    if ((k == 0 ? record->GetPoint1(limit[0]) : record->GetPoint2(limit[1])) == 1) continue;
    int edge = 0;
    if (k == 0) {
      (void)record->GetEdge1(edge);
    } else {
      (void)record->GetEdge2(edge);
    }
    limit[k] = MOD_EDGE(edge).mid_pos();
  }
  double uv0[2] = {0.0, 0.0}, uv1[2] = {0.0, 0.0};
  (void)ParamsOf(surface, limit[0], uv0);
  (void)ParamsOf(surface, limit[1], uv1);
  double start = uv0[r], end = uv1[r];
  // Limits further apart than the face itself can't both be right, so the face's bounds replace
  // them. With bounds 0 to 3 and limits 0.5 and 6, the span 5.5 exceeds 3 and the stretch becomes
  // 0 to 3.
  if (std::fabs(end - start) > (boxHigh - boxLow) + FR_KERN_RESABS) {
    start = boxLow;
    end = boxHigh;
  }
  // The limit points may lie at another angle about the axis than the generator. Keeping only
  // their running parameter and taking the other from the generator moves them onto it.
  const double fixed = r == 1 ? u : v;
  FRPosition startPoint, endPoint;
  FRUnitVector normal;
  (void)surface.eval_UVparam(r == 1 ? fixed : start, r == 1 ? start : fixed, &startPoint, &normal);
  (void)surface.eval_UVparam(r == 1 ? fixed : end, r == 1 ? end : fixed, &endPoint, &normal);
  double suv[2] = {0.0, 0.0}, euv[2] = {0.0, 0.0};
  (void)ParamsOf(surface, startPoint, suv);
  (void)ParamsOf(surface, endPoint, euv);
  // These are read back through the same surface query as the midpoint below, so that ChooseArc
  // compares like with like.
  const double s = suv[r], e = euv[r];

  double t1 = 0.0, t2 = 0.0;
  (void)curve.GetParam(startPoint, t1);
  (void)curve.GetParam(endPoint, t2);

  int closed = 0;
  double period = 0.0;
  (void)GetCurvePeriodicity(curve, &closed, &period);
  if (closed) {
    // On a closed curve the two parameters bound two arcs, and this point shows which one lies
    // between t1 and t2 as they stand.
    const FRPosition midPoint = curve.eval_position((t1 + t2) / 2.0);
    double muv[2] = {0.0, 0.0};
    (void)ParamsOf(surface, midPoint, muv);
    fr::param::detail::ChooseArc(s, e, muv[r], t1 > t2, period, t1, t2);
  }
  // Not sorted: an open curve's interval runs from the first limit to the second.
  interval = FRInterval();
  interval.set_low(t1);
  interval.set_high(t2);
  return 1;
}

// Looks for a circle about the axis among the two constant-parameter curves through a point of the
// face, moves to where that circle meets the section's half-plane, and takes the other
// constant-parameter curve there as generator. On success the caller owns curve and must delete
// it; on failure curve is left unchanged.
int FRParamUtils::GetRevolveProfile(MOD_FACE& face, const FRFaceWithLimits* record,
                                    MOD_CURVE& curve, FRInterval& interval,
                                    MOD_FACE& sectionFace) {
  // Without an axis every sampled radius is 0 and any curve would pass as a circle.
  if (!record || !HasRevolveAxis()) return 0;
  MILSurfaceType kind = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  (void)MILFace(face.data()).GetSimplifiedSurfaceType(kind, simplified);
  // Spheres are refused here, before a curve is made.
  if (kind == MIL_SURFACE_SPHERE) return 0;

  FRUnitVector axis;
  FRPosition axisPoint;
  m_controls.GetRevolveAxisInfo(axis, axisPoint);
  const MOD_SURFACE surface = face.geometry();
  const FRPosition inside = face.getPointOnFace();
  double uv[2] = {0.0, 0.0};
  if (!ParamsOf(surface, inside, uv)) return 0;
  CurveHolder cu(surface.getConstParamCurve(MIL_PARAM_U, uv[0]));
  CurveHolder cv(surface.getConstParamCurve(MIL_PARAM_V, uv[1]));

  // A circle about the axis: its axis along the revolve axis and its centre on it.
  double radius = -1.0;
  FRPosition centre;
  auto circleOf = [&](MOD_CURVE& c) {
    if (c.isNULL()) return false;
    const mil_curve_type type = c.type();
    if (type == mil_curve_circle) {
      FRPosition at;
      FRVector circleAxis;
      double r = 0.0;
      if (c.getCircleParams(at, circleAxis, r) != 1) return false;
      const FRUnitVector unit = normalise(circleAxis);
      // A circle's axis may point either way along the revolve axis, so both directions are
      // accepted.
      if (!(unit == axis) && !(unit == -axis)) return false;
      if (at.distance(at.project(axisPoint, axis)) >= FR_RESABS) return false;
      radius = r;
      centre = at;
      return true;
    }
    if (type == mil_curve_bcurve || type == mil_curve_kernel_3006) {
      return CheckSplineCurveCircular(c, &radius, &centre) == 1;
    }
    return false;
  };
  int running = 0;
  // A circle at constant u leaves u to vary along the generator, so running stays 0; a circle at
  // constant v makes it 1.
  if (!circleOf(cu.curve)) {
    if (!circleOf(cv.curve)) return 0;
    running = 1;
  }
  if (radius == -1.0) return 0;

  const FRPosition sectionPoint = sectionFace.getPointOnFace();
  // Points from the axis to the section face and so picks the half-plane. For the z axis, section
  // point (0,4,2), centre (0,0,5) and radius 3, the target is (0,3,5).
  const FRVector radial = sectionPoint - sectionPoint.project(axisPoint, axis);
  const FRPosition target = centre + normalise(radial) * radius;
  FRPosition onSurface;
  if (surface.GetClosestPoint(target, onSurface) != 1) return 0;
  // The plane of the section reaches beyond its face, so the generator point must be tested
  // against the face itself.
  if (sectionFace.isOnFace(onSurface, 0) != 1) return 0;
  double tuv[2] = {0.0, 0.0};
  if (!ParamsOf(surface, onSurface, tuv)) return 0;
  // The other family through the generator point: constant v when the circle ran in u.
  CurveHolder generator(running == 0 ? surface.getConstParamCurve(MIL_PARAM_V, tuv[1])
                                      : surface.getConstParamCurve(MIL_PARAM_U, tuv[0]));
  if (generator.curve.isNULL()) return 0;
  if (!GetCurveInterval(face, record, generator.curve, tuv[0], tuv[1], running, interval)) {
    return 0;
  }
  curve = generator.release();
  return 1;
}

// Adds one segment to a profile that the caller has already created; record and profile are not
// replaced.
int FRParamUtils::GetIsoRevolveProfile(const FRFaceWithLimits*& record, FRProfile*& profile,
                                       const MOD_BODY& section) {
  if (!record || !profile || section.isNULL() || !HasRevolveAxis()) return 0;
  MOD_FACE sectionFace = section.face();
  if (sectionFace.isNULL()) return 0;
  MOD_FACE face(record->GetFace());
  MOD_CURVE curve;
  FRInterval interval;
  if (!GetRevolveProfile(face, record, curve, interval, sectionFace)) return 0;
  // The interval isn't sorted, so low and high give the segment's start and end in the order
  // GetCurveInterval chose.
  const FRPosition start = curve.eval_position(interval.low());
  const FRPosition end = curve.eval_position(interval.high());
  profile->add(new FRProfileSegment(curve.data(), start.get_coords(), end.get_coords()));
  // The segment holds its own copy of the generator.
  (void)curve.delete_curve();
  return 1;
}
