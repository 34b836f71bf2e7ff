/*
 * Finds, for a face of revolution about Z, the curve that generates it in the XZ plane and the
 * parameter interval the face covers. AddCoaxialFace drives this: it takes an arc for a sphere or
 * an iso curve for other surfaces, checks that the curve stays in the plane, and otherwise cuts
 * the face with a rectangular sheet. The result is stored as a record with its axial extent.
 * Curves that are kept pass through Made, which leaves their deletion to ReleaseWorkingData;
 * helper curves and sheets are deleted where they were made. The faces must already be in the
 * frame where the axis is Z.
 */
#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRConstants.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "param/FRFaceWithLimits.h"
#include "param/FRParamUtils.h"
#include "turn/millturn/AafrRevolveProfileBuilder.h"
#include "turn/millturn/detail/TurnFaceTests.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsAxisLine(const FRVector& direction) {
  const FRVector z(0.0, 0.0, 1.0);
  return direction == z || direction == -z;
}

// An interval holding low and high as given, unordered (an open iso curve may run down).
FRInterval RawInterval(double low, double high) {
  FRInterval interval(low);
  interval.set_high(high);
  return interval;
}

// GeneratingCurve tests these kinds by sampling points instead of reading circle parameters.
bool IsSampledCurveKind(const MOD_CURVE& curve) {
  MILCurveType kind = MIL_CURVE_NONE;
  (void)MILCurve(curve.data()).GetType(kind);
  return kind == MIL_CURVE_BCURVE || kind == MIL_CURVE_KERNEL_3006;
}

FRPosition SurfacePoint(const MOD_SURFACE& surface, double u, double v) {
  FRPosition point;
  FRUnitVector normal;
  (void)surface.eval_UVparam(u, v, &point, &normal);
  return point;
}

// The surface parameter along which the iso curve runs at a point: v for profileInV 1.
bool RunningParam(const MOD_SURFACE& surface, const FRPosition& point, int profileInV,
                  double& value) {
  double uv[2] = {0.0, 0.0};
  // On failure value keeps what the caller put there.
  if (surface.param(point, uv) != 1) return false;
  value = uv[profileInV ? 1 : 0];
  return true;
}

}  // namespace

// Requires a surface axis parallel to Z, in either sense, and a reference point on the Z line; a
// parallel axis beside it does not count.
int AafrRevolveProfileBuilder::IsCoaxialFace(const MOD_FACE& face) {
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  FRPosition point;
  FRUnitVector axis;
  double d1 = 0.0, d2 = 0.0;
  (void)MILFace(face.data()).GetSimplifiedSurfParams2(type, simplified, point, axis, d1, d2);
  const bool onAxis = std::fabs(point.x()) < FR_RESABS && std::fabs(point.y()) < FR_RESABS;
  if ((type == MIL_SURFACE_CONE || type == MIL_SURFACE_SPHERE || type == MIL_SURFACE_TORUS ||
       type == MIL_SURFACE_REVOLVE) &&
      IsAxisLine(axis) && onAxis) {
    return 1;
  }
  // A sphere looks the same about any line through its centre, so the direction of its stored axis
  // is irrelevant.
  return type == MIL_SURFACE_SPHERE && onAxis ? 1 : 0;
}

// Returns 0 without adding a record when no generating curve can be found; Build then decides
// whether the face is passed over or measured as a radial one.
int AafrRevolveProfileBuilder::AddCoaxialFace(const MOD_FACE& face) {
  MOD_CURVE curve;
  FRInterval range;
  if (!GeneratingCurve(face, curve, range)) return 0;
  // Both ends and the middle are tested, since a curve may start and end in the plane y = 0 and
  // still bulge out of it.
  const double probes[3] = {range.low(), range.high(), (range.low() + range.high()) / 2.0};
  for (double t : probes) {
    if (std::fabs(curve.eval_position(t).y()) >= FR_RESABS) {
      // The iso curve leaves the half-plane: cut the face with the half-plane instead.
      (void)curve.delete_curve();
      m_curves.erase(std::remove(m_curves.begin(), m_curves.end(), curve.data()), m_curves.end());
      if (!SectionGeneratingCurve(face, curve, range)) return 0;
      // The remaining probes are parameters of the replaced curve and mean nothing on the new one.
      break;
    }
  }
  const FRPosition a = curve.eval_position(range.low());
  const FRPosition b = curve.eval_position(range.high());
  CoaxialFaceRecord record;
  // The axial range is put in rising order while the curve's own range keeps its direction: ends
  // at z = 8 and z = 3 give 3 to 8.
  record.axialRange =
      b.z() + FR_RESABS >= a.z() ? RawInterval(a.z(), b.z()) : RawInterval(b.z(), a.z());
  record.face = face;
  record.curve = curve;
  record.range = range;
  m_coaxial.push_back(record);
  return 1;
}

// Takes the two iso curves through a point of the face. The one that is a circle about the axis
// shows which parameter runs around; the generating curve is then the iso curve of the other
// family, taken where the surface meets the half-plane.
int AafrRevolveProfileBuilder::GeneratingCurve(const MOD_FACE& face, MOD_CURVE& curve,
                                               FRInterval& range) {
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  (void)MILFace(face.data()).GetSimplifiedSurfaceType(type, simplified);
  if (type == MIL_SURFACE_SPHERE) return SphereGeneratingArc(face, curve, range);

  const MOD_SURFACE surface = face.geometry();
  double uvQ[2] = {0.0, 0.0};
  if (surface.isNULL() || surface.param(face.getPointOnFace(), uvQ) != 1) return 0;
  MOD_CURVE isoU = surface.getConstParamCurve(MIL_PARAM_U, uvQ[0]);
  MOD_CURVE isoV = surface.getConstParamCurve(MIL_PARAM_V, uvQ[1]);
  double radius = -1.0, z = 0.0;
  int profileInV = 0;
  auto circleAboutAxis = [&](const MOD_CURVE& iso) {
    if (iso.isNULL()) return false;
    if (iso.type() == mil_curve_circle) {
      FRPosition centre;
      FRVector normal;
      double r = 0.0;
      if (iso.getCircleParams(centre, normal, r) == 1 && IsAxisLine(normalise(normal))) {
        radius = r;
        z = centre.z();
        return true;
      }
      return false;
    }
    FRPosition centre;
    double r = 0.0;
    if (IsSampledCurveKind(iso) && AxisCircleBySamples(iso, r, centre)) {
      radius = r;
      z = centre.z();
      return true;
    }
    return false;
  };
  // A circle at constant U means that V runs around the axis, so the profile runs in U and
  // profileInV stays 0. The V curve is tried only if the U curve is no such circle.
  bool found = circleAboutAxis(isoU);
  if (!found && circleAboutAxis(isoV)) {
    found = true;
    profileInV = 1;
  }
  int result = 0;
  FRPosition x;
  // Moves from the arbitrary face point to the half-plane: for a circle of radius 10 at z = 4 the
  // surface point nearest to (10,0,4) is taken, and it must have y near 0 for the curve through it
  // to serve.
  if (found &&
      MILSurface(surface.data()).GetClosestPoint(FRPosition(radius, 0.0, z), x).GetValue() == 1 &&
      std::fabs(x.y()) < FR_RESABS) {
    double uvX[2] = {0.0, 0.0};
    if (surface.param(x, uvX) == 1) {
      // The generating curve runs across the circles through X.
      const MOD_CURVE generating = profileInV ? surface.getConstParamCurve(MIL_PARAM_U, uvX[0])
                                              : surface.getConstParamCurve(MIL_PARAM_V, uvX[1]);
      if (!generating.isNULL()) {
        curve = Made(generating);
        result = GeneratingCurveRange(face, curve, uvX[0], uvX[1], profileInV, range);
      }
    }
  }
  // The two probe curves are not listed through Made, so they have to be deleted here. A return
  // added between their creation and this point would leave them behind.
  if (!isoU.isNULL()) (void)isoU.delete_curve();
  if (!isoV.isNULL()) (void)isoV.delete_curve();
  return result;
}

// Builds a full circle in the plane y = 0 and limits it to the heights of the face's box.
int AafrRevolveProfileBuilder::SphereGeneratingArc(const MOD_FACE& face, MOD_CURVE& curve,
                                                   FRInterval& range) {
  FRPosition c;
  double r = 0.0;
  if (MILFace(face.data()).GetSimplifiedSphereParams(c, r).GetStatus() != MIL_STATUS_OK ||
      r <= 0.0) {
    return 0;
  }
  const FRBox box = face.get_box();
  const double z0 = box.z_range().low(), z1 = box.z_range().high();
  const MOD_CURVE circle = MIL_MODELER::mil_modeler.CreateCircle(
      c, FRUnitVector::FromNormalised(0.0, 1.0, 0.0), r, FRPosition(0.0, 0.0, c.z() - r));
  if (circle.isNULL()) return 0;
  (void)Made(circle);
  auto clampedAcos = [](double x) { return std::acos(std::max(-1.0, std::min(1.0, x))); };
  FRPosition s(0.0, 0.0, c.z() - r), e(0.0, 0.0, c.z() + r);
  // The angle is measured from the lower pole. With r = 5, centre height 0 and z0 = -3, the ratio
  // is 0.6 and the sine 0.8, so the arc starts at (4,0,-3). If the box reaches below the pole, the
  // pole itself stays the start. The upper end is found in the same way.
  if (!(c.z() - z0 > r)) s = FRPosition(r * std::sin(clampedAcos((c.z() - z0) / r)), 0.0, z0);
  if (!(z1 - c.z() > r)) e = FRPosition(r * std::sin(clampedAcos((z1 - c.z()) / r)), 0.0, z1);
  double ts = 0.0, te = 0.0;
  // Nothing needs deleting on this return, because the circle is already listed through Made.
  if (circle.GetParam(s, ts) != 1 || circle.GetParam(e, te) != 1) return 0;
  int closed = 0;
  double period = 0.0;
  (void)ClosedCurvePeriod(circle, closed, period);
  // Ordered so that the second arc can be written as te to ts + period. With parameters 1 and 5
  // and period 6.28 the arcs measure 4 and 2.28 in parameter, and on a circle the shorter one is 5
  // to 7.28.
  if (ts > te) std::swap(ts, te);
  // The face's arc is the shorter of the two between the end points.
  range = closed && circle.length(te, ts + period) < circle.length(ts, te)
              ? RawInterval(te, ts + period)
              : RawInterval(ts, te);
  curve = circle;
  return 1;
}

// Turns the face's bounds in the running surface parameter into an interval on the curve. A torus
// or revolve may first have one bound pulled in to its extreme point; on a closed curve the arc
// that lies on the face must then be chosen.
int AafrRevolveProfileBuilder::GeneratingCurveRange(const MOD_FACE& face, const MOD_CURVE& curve,
                                                    double u, double v, int profileInV,
                                                    FRInterval& range) {
  const MOD_SURFACE surface = face.geometry();
  double uv[4] = {0.0, 0.0, 0.0, 0.0};
  (void)face.GetUVBounds(uv);
  // The two ends of the curve in surface parameters and the running parameter's values there.
  double first = profileInV ? uv[2] : uv[0];
  double second = profileInV ? uv[3] : uv[1];
  auto at = [&](double running) {
    return profileInV ? SurfacePoint(surface, u, running) : SurfacePoint(surface, running, v);
  };

  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  FRPosition root;
  FRUnitVector axis;
  double d1 = 0.0, d2 = 0.0;
  (void)MILFace(face.data()).GetSimplifiedSurfParams2(type, simplified, root, axis, d1, d2);
  bool turnsOver = false;
  if (type == MIL_SURFACE_TORUS || type == MIL_SURFACE_REVOLVE) {
    turnsOver = fr::turn::detail::FaceRevolvedAboutAxis(face, nullptr, nullptr) ||
                fr::turn::detail::ProfileChangesSide(curve, face, at(first), at(second), root, axis,
                                                     profileInV);
  }
  if (turnsOver) {
    // The face turns over its largest or smallest axial extent: its profile stops at its
    // extreme point along the axis on the side the normal turns from.
    const FRPosition m = curve.eval_position(first + (second - first) / 100.0);
    // A point one hundredth of the way along gives the direction in which the profile sets out
    // along the axis, and whether the face normal there points towards the axis.
    const FRPosition f = curve.eval_position(first);
    const bool toward = face.normal(m) % normalise(m.project(root, axis) - m) > FR_KERN_RESABS;
    const FRUnitVector o = normalise(m - f) % axis > FR_KERN_RESABS ? axis : -axis;
    FRVector tie1, tie2;
    FRPosition extreme;
    if (PerpendicularPair(o, tie1, tie2) && FaceExtremePoint(face, o, tie1, tie2, extreme)) {
      // Swings the extreme point about the axis into the half-plane, keeping height and radius.
      // For (3,4,7) about Z the foot is (0,0,7), the distance 5 and the result (5,0,7).
      const FRPosition foot = extreme.project(root, axis);
      const FRPosition y = foot + FRVector(extreme.distance(foot), 0.0, 0.0);
      FRPosition closest;
      double t = 0.0;
      double running = 0.0;
      // The bound is replaced only if that point really lies on the curve; otherwise the face's
      // own bounds stand.
      if (curve.GetClosestPoint(y, closest, t) == 1 && closest == y &&
          RunningParam(surface, y, profileInV, running)) {
        (toward ? first : second) = running;
      }
    }
  }

  const FRPosition p1 = at(first), p2 = at(second);
  double a = 0.0, b = 0.0, t1 = 0.0, t2 = 0.0;
  (void)RunningParam(surface, p1, profileInV, a);
  (void)RunningParam(surface, p2, profileInV, b);
  // Read back from the surface, the second end can have a smaller parameter than the first; the
  // face then spans the surface's seam.
  const bool wrapped = b + FR_RESABS < a;
  (void)curve.GetParam(p1, t1);
  (void)curve.GetParam(p2, t2);
  int closed = 0;
  double period = 0.0;
  (void)ClosedCurvePeriod(curve, closed, period);
  // An open curve has a single stretch between the two points, so their order is kept even if it
  // runs down.
  if (!closed) {
    range = RawInterval(t1, t2);
    return 1;
  }
  double m = 0.0;
  bool other = true;
  // The midpoint between t1 and t2 shows whether that arc is the face's. With period 6.28, a = t1
  // = 5 and b = t2 = 1, the midpoint 3 lies between b and a, off the face. So other is true, and
  // after the swap the range is 5 to 7.28.
  if (RunningParam(surface, curve.eval_position((t1 + t2) / 2.0), profileInV, m)) {
    other = wrapped ? (b - FR_RESABS <= m && m <= a + FR_RESABS)
                    : (m <= a - FR_RESABS || m >= b + FR_RESABS);
  }
  if (t1 > t2) std::swap(t1, t2);
  range = other ? RawInterval(t2, t1 + period) : RawInterval(t1, t2);
  return 1;
}

// Compares radius and height at ten evenly spaced points, both ends included, with those of the
// first. An arc about the axis passes as well as a full circle. The outputs are written only on
// success.
int AafrRevolveProfileBuilder::AxisCircleBySamples(const MOD_CURVE& curve, double& radius,
                                                   FRPosition& centre) {
  FRInterval interval;
  if (curve.isNULL() || curve.getInterval(interval) != 1) return 0;
  const double step = (interval.high() - interval.low()) / 9.0;
  double r0 = 0.0, z0 = 0.0;
  for (int i = 0; i < 10; ++i) {
    const FRPosition p = curve.eval_position(interval.low() + i * step);
    const double r = RadialDistance(p);
    if (i == 0) {
      r0 = r;
      z0 = p.z();
    } else if (!(std::fabs(r - r0) < FR_RESABS) || !(std::fabs(p.z() - z0) < FR_RESABS)) {
      return 0;
    }
  }
  radius = r0;
  centre = FRPosition(0.0, 0.0, z0);
  return 1;
}

// Fallback for a face bounded by exactly two outer loops, each a single circular edge. Their
// points in the half-plane limit the section, and the cut must yield one profile of one segment.
int AafrRevolveProfileBuilder::SectionGeneratingCurve(const MOD_FACE& face, MOD_CURVE& curve,
                                                      FRInterval& range) {
  MDLEntList outer;
  (void)MILFace(face.data()).GetAllNDGLoops(&outer, nullptr);
  if (outer.GetNumEnts() != 2) return 0;
  const MOD_SURFACE surface = face.geometry();
  FRPosition limits[2];
  for (int i = 0; i < 2; ++i) {
    MDLEntList coedges;
    (void)MILLoop(outer.GetAt(i)).GetAllCoEdges(coedges);
    if (coedges.GetNumEnts() != 1) return 0;
    const MOD_EDGE edge = MOD_COEDGE(coedges.GetAt(0)).edge();
    double radius = 0.0;
    FRPosition centre;
    FRVector axis;
    if (!AxisCircleBySamples(edge.geometry(), radius, centre) &&
        edge.getAnalyticCircleParams(centre, axis, radius) != 1) {
      return 0;
    }
    // The limit has to lie on the surface itself, so the circle's point at y = 0 is replaced by
    // the nearest surface point.
    if (surface.GetClosestPoint(FRPosition(radius, 0.0, centre.z()), limits[i]) != 1) return 0;
  }
  MOD_BODY sheet;
  (void)MakeSectionSheet(face, sheet);
  // The checks that can return early come before the records are allocated; from here on the code
  // runs through to the clean-up at the end.
  if (sheet.isNULL()) return 0;
  MOD_SURFACE limited = surface;
  AFR_Lin_List records;
  records.push(new FRFaceWithLimits(limited, limits[0], limits[1], 0));
  FRParamUtils utils;
  FRParamUtilsControls controls;
  controls.SetSheetBodyCreationFlag(0);
  utils.SetControls(controls);
  FRProfile* profile = nullptr;
  int result = 0;
  if (utils.CreateProfileSketchUsingIntersection(records, sheet, profile, 0, 0) == 1 && profile &&
      profile->num_entry() == 1 && (*profile)[0]) {
    const FRProfileSegment& segment = *(*profile)[0];
    // The segment's curve is copied because its profile is deleted below, while the result has to
    // last until ReleaseWorkingData.
    const MOD_CURVE copy = MOD_CURVE(segment.GetCurve()).copy();
    double start[3], end[3];
    segment.GetStartPos(start);
    segment.GetEndPos(end);
    double ts = 0.0, te = 0.0;
    if (!copy.isNULL() && copy.GetParam(FRPosition(start), ts) == 1 &&
        copy.GetParam(FRPosition(end), te) == 1) {
      int closed = 0;
      double period = 0.0;
      (void)ClosedCurvePeriod(copy, closed, period);
      range = ts > te ? (closed ? RawInterval(te, ts + period) : RawInterval(te, ts))
                      : RawInterval(ts, te);
      curve = Made(copy);
      result = 1;
    } else if (!copy.isNULL()) {
      (void)copy.delete_curve();
    }
  }
  // Reached whether or not the section succeeded, so a failed cut also gives up its records,
  // profile and sheet.
  utils.DeleteFaceInfoList(records);
  utils.DeleteProfiles(profile);
  (void)sheet.delete_body();
  return result;
}

// Makes a rectangle in the plane y = 0, from the axis out past the face's box. The return is 1 in
// either case, so the caller tests the sheet for null.
int AafrRevolveProfileBuilder::MakeSectionSheet(const MOD_FACE& face, MOD_BODY& sheet) {
  const FRBox box = MILFace(face.data()).GetBox().GetValue();
  const double zlo = box.z_range().low(), zhi = box.z_range().high();
  const double xhi = box.x_range().high();
  // The margin grows with the coordinate, and the extra 0.1 keeps it above zero when a bound is 0.
  // For z from 5 to 20 and x up to 10 the sheet spans z from -0.1 to 40.1 and x from 0 to 20.1.
  const double zMinus = zlo - std::fabs(zlo) - 0.1, zPlus = zhi + std::fabs(zhi) + 0.1;
  const double xPlus = xhi + std::fabs(xhi) + 0.1;
  const FRPosition corners[4] = {FRPosition(0.0, 0.0, zMinus), FRPosition(0.0, 0.0, zPlus),
                                 FRPosition(xPlus, 0.0, zPlus), FRPosition(xPlus, 0.0, zMinus)};
  int curves[4] = {0, 0, 0, 0};
  double points[12];
  for (int i = 0; i < 4; ++i) {
    // The index wraps, so the fourth line returns to the first corner and closes the outline.
    curves[i] = MIL_MODELER::mil_modeler.CreateLineSegment(corners[i], corners[(i + 1) % 4]).data();
    for (int k = 0; k < 3; ++k) points[3 * i + k] = corners[i][k];
  }
  MILGeomOrientation orientations[4] = {};
  sheet = MIL_MODELER::mil_modeler.CreateSheetBody(
      4, curves, points, FRUnitVector::FromNormalised(0.0, 1.0, 0.0), orientations, 0.0);
  // The lines served only to make the sheet and are not listed through Made, so they are deleted
  // here.
  for (int curve : curves) {
    if (curve) (void)MOD_CURVE(curve).delete_curve();
  }
  return 1;
}
